#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pair of linked pseudo-terminals made by socat: the reader opens one end by its path, the test
// plays the device on the other. socat is started by the object and killed, by its own process, when
// the object goes.
class TParPty
{
public:
    TParPty();
    ~TParPty();
    TParPty(const TParPty &) = delete;
    TParPty &operator=(const TParPty &) = delete;

    // Starts socat and waits until both ends exist; false (with the reason in erro()) when it cannot.
    bool inicia();
    const QString &erro() const { return FErro; }

    // the end the reader opens
    QString leitor() const { return FPasta.filePath(QStringLiteral("leitor")); }
    // the end the test writes to, as the device would
    QString dispositivo() const { return FPasta.filePath(QStringLiteral("dispositivo")); }

    // Writes everything to the device's end, letting the event loop run while the line is full (the
    // reader on the other end runs on this same thread). False when the write fails.
    bool envia(const QByteArray &bytes);

    // Kills socat: both ends go away, as a device pulled out would.
    void encerra();

private:
    QTemporaryDir FPasta;
    QProcess FSocat;
    int FDispositivo = -1;
    QString FErro;
};

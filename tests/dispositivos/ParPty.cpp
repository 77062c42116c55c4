/*
 * Runs socat to link two pseudo-terminals, exposed as symlinks in a temporary folder, and waits
 * for its ready line on stderr before opening the device end with a non-blocking descriptor. envia
 * pushes bytes through that descriptor, pumping this thread's event loop whenever the terminal is
 * full. encerra closes the descriptor and kills socat, and the destructor calls it too. envia
 * needs a successful inicia first; until then FDispositivo is -1 and envia returns false.
 */
#include "tests/dispositivos/ParPty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TParPty::TParPty() = default;

TParPty::~TParPty()
{
    encerra();
}

bool TParPty::inicia()
{
    if (!FPasta.isValid()) {
        FErro = QStringLiteral("pasta temporária indisponível");
        return false;
    }
    // Keeps stderr apart from stdout so the ready line can be read on its own.
    FSocat.setProcessChannelMode(QProcess::SeparateChannels);
    FSocat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                           QStringLiteral("pty,raw,echo=0,link=%1").arg(leitor()),
                                           QStringLiteral("pty,raw,echo=0,link=%1").arg(dispositivo())});
    if (!FSocat.waitForStarted(10000)) {
        FErro = QStringLiteral("socat não iniciou: %1").arg(FSocat.errorString());
        return false;
    }
    // socat reports on stderr when it has both ends and starts moving data
    QByteArray relato;
    // Gives up after 20 seconds, or sooner if socat exits, and puts everything socat printed so
    // far into the error.
    const QDeadlineTimer prazo(20000);
    while (!relato.contains("starting data transfer loop")) {
        if (prazo.hasExpired() || FSocat.state() != QProcess::Running) {
            FErro = QStringLiteral("socat não ficou pronto: %1").arg(QString::fromLocal8Bit(relato));
            return false;
        }
        // Short waits let the deadline and the process state be checked about every 100 ms.
        FSocat.waitForReadyRead(100);
        relato += FSocat.readAllStandardError();
    }
    // O_NOCTTY stops the terminal from becoming this process's controlling terminal; O_NONBLOCK
    // makes a full line return EAGAIN instead of blocking the thread that also has to read the
    // other end.
    FDispositivo = ::open(QFile::encodeName(dispositivo()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (FDispositivo < 0) {
        FErro = QStringLiteral("não abriu %1").arg(dispositivo());
        return false;
    }
    return true;
}

bool TParPty::envia(const QByteArray &bytes)
{
    if (FDispositivo < 0)
        return false;
    qsizetype feito = 0;
    // One 60-second deadline for the whole buffer, not for each write.
    const QDeadlineTimer prazo(60000);
    while (feito < bytes.size()) {
        const ssize_t n = ::write(FDispositivo, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n > 0) {
            feito += n;
            continue;
        }
        // EAGAIN, EWOULDBLOCK, EINTR and a zero-byte write are retried; any other error fails the
        // send.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (prazo.hasExpired())
            return false;
        // the line is full: let the reader on this thread drain it
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

void TParPty::encerra()
{
    // Reset to -1 so a second call, such as the destructor after an explicit encerra, does not
    // close the descriptor again.
    if (FDispositivo >= 0) {
        ::close(FDispositivo);
        FDispositivo = -1;
    }
    // Only a running socat is killed, and the wait for it to exit is capped at 10 seconds.
    if (FSocat.state() != QProcess::NotRunning) {
        FSocat.kill();
        FSocat.waitForFinished(10000);
    }
}

#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>

// The EcoTrace stand-in (ecotrace-sim) run for one test on a free loopback port.
class TSimuladorTeste
{
public:
    explicit TSimuladorTeste(const QStringList &argumentos = {});
    ~TSimuladorTeste();

    quint16 porta() const { return FPorta; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPorta); }

    // queues answers: {"<path or *>": [{"status": ..., "corpo": ..., "atraso_ms": ...}, ...]}
    void roteiro(const QString &json);
    // forgets answers, requests and tokens
    void limpa();
    // every request so far: [{"verbo", "alvo", "cabecalhos", "corpo"}]
    QJsonArray requisicoes();

    // A loopback port nothing listens on.
    static quint16 portaFechada();

private:
    QByteArray controle(const QString &verbo, const QString &caminho, const QByteArray &corpo);

    QProcess FProcesso;
    quint16 FPorta = 0;
};

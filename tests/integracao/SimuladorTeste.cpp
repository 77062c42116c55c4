/*
 * Runs the simulator as a child process for one test. The constructor starts it on port 0 with any
 * extra arguments and reads its standard output until a loopback address with the chosen port
 * appears. The destructor stops the process. roteiro, limpa and requisicoes talk to its
 * /__controle paths over HTTP, using the project's own client with 5 s time-outs.
 */
#include "tests/integracao/SimuladorTeste.h"

#include "data/Erro.h"
#include "integration/UClienteHTTP.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>

TSimuladorTeste::TSimuladorTeste(const QStringList &argumentos)
{
    FProcesso.setProgram(QStringLiteral(ZELTA_BIN_DIR "/ecotrace-sim"));
    // Port 0 lets the simulator pick a free port; the real port is learned from what it prints.
    FProcesso.setArguments(QStringList{QStringLiteral("--porta"), QStringLiteral("0")} + argumentos);
    FProcesso.start();
    if (!FProcesso.waitForStarted(5000))
        throw EErro(QStringLiteral("ecotrace-sim não iniciou: ") + FProcesso.errorString());
    QByteArray saida;
    static const QRegularExpression porta(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    // Each wait allows 5 s for new output. If none comes, or the process closes, the loop ends and
    // the output collected so far, plus standard error, goes into the exception.
    while (FProcesso.waitForReadyRead(5000)) {
        saida += FProcesso.readAllStandardOutput();
        const auto m = porta.match(QString::fromUtf8(saida));
        if (m.hasMatch()) {
            FPorta = quint16(m.captured(1).toUInt());
            return;
        }
    }
    throw EErro(QStringLiteral("ecotrace-sim não informou a porta: ") + QString::fromUtf8(saida) +
                QString::fromUtf8(FProcesso.readAllStandardError()));
}

TSimuladorTeste::~TSimuladorTeste()
{
    // terminate first; kill only if the process is still running after 3 s.
    FProcesso.terminate();
    if (!FProcesso.waitForFinished(3000)) {
        FProcesso.kill();
        FProcesso.waitForFinished(3000);
    }
}

QByteArray TSimuladorTeste::controle(const QString &verbo, const QString &caminho, const QByteArray &corpo)
{
    TClienteHTTP c;
    c.ConnectTimeout = 5000;
    c.ReadTimeout = 5000;
    c.Method = verbo;
    c.adicionaCabecalho("Content-Type", "application/json");
    const TRespostaHTTP r = c.envia(url() + caminho, corpo);
    // Any control call that fails throws with the path, the transport error and the reply body, so
    // the test fails with the simulator's own words.
    if (!r.sucesso())
        throw EErro(QStringLiteral("controle do ecotrace-sim falhou (%1): %2 %3")
                        .arg(caminho, r.erroTransporte, QString::fromUtf8(r.corpo)));
    return r.corpo;
}

void TSimuladorTeste::roteiro(const QString &json)
{
    controle(QStringLiteral("POST"), QStringLiteral("/__controle/roteiro"), json.toUtf8());
}

void TSimuladorTeste::limpa()
{
    controle(QStringLiteral("POST"), QStringLiteral("/__controle/limpa"), "{}");
}

QJsonArray TSimuladorTeste::requisicoes()
{
    return QJsonDocument::fromJson(
               controle(QStringLiteral("GET"), QStringLiteral("/__controle/requisicoes"), {}))
        .array();
}

// The port was free when bound and is closed again before returning, so nothing listens on it
// unless another process takes it in the meantime.
quint16 TSimuladorTeste::portaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

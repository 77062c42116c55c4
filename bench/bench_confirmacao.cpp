// bench_confirmacao [N] [postgresql:...]: the confirmation of an animal on the demo slaughter day,
// from F12 until the screen is ready for the next animal, with the EcoTrace stand-in answering on
// loopback and the label going to a file port: p50 and p99 of N confirmations on SQLite and, when a
// server address is given, on PostgreSQL (database bench_confirmacao is created and dropped there).
// The bare SQL of the registration's transaction (registration id, sequence, insert, one history row,
// commit) and the two bare HTTP exchanges of a confirmation (authentication and correlation, each on
// a blocking socket against the same stand-in) are timed alone in the same run; the confirmation is
// printed beside their sum as a ratio. Prints the figures; never fails on a slow machine.
// With --banco "SERVER NAME" (an existing database holding the demo day, a plant's: zelta-erp create ...
// --demo --planta) the same confirmations run on a copy of it and are printed beside the demo figures of
// its engine, with the ratio plant / demo.
#include "bench/BenchComum.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "erp/CriaBanco.h"
#include "integration/UMetodosECOTRACE.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {
QTextStream saida(stdout);

// The EcoTrace stand-in on a free loopback port, for the run.
class TSimulador
{
public:
    TSimulador()
    {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        FPorta = livre.serverPort();
        livre.close();
        FProcesso.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ecotrace-sim"),
                        {QStringLiteral("--porta"), QString::number(FPorta)});
        if (!FProcesso.waitForStarted())
            throw EErro(QStringLiteral("ecotrace-sim não iniciou."));
        const QDeadlineTimer prazo(10000);
        while (!prazo.hasExpired()) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, FPorta);
            if (s.waitForConnected(200))
                return;
            QThread::msleep(50);
        }
        throw EErro(QStringLiteral("ecotrace-sim não atende."));
    }
    ~TSimulador()
    {
        FProcesso.kill();
        FProcesso.waitForFinished();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPorta); }
    quint16 porta() const { return FPorta; }

private:
    QProcess FProcesso;
    quint16 FPorta = 0;
};

QString numero(double ms)
{
    return QString::number(ms, 'f', 2);
}

// One HTTP exchange the plainest way: a new connection, the request in one write, the reply read up
// to its Content-Length.
QByteArray trocaNua(quint16 porta, const QByteArray &caminho, const QByteArray &cabecalhos,
                    const QByteArray &corpo)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(2000))
        throw EErro(QStringLiteral("HTTP nu: sem conexão"));
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    s.write("POST " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta) +
            "\r\nContent-Type: application/json\r\n" + cabecalhos +
            "Connection: close\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    QByteArray resposta;
    for (;;) {
        if (!s.waitForReadyRead(2000))
            throw EErro(QStringLiteral("HTTP nu: sem resposta"));
        resposta += s.readAll();
        const qsizetype fim = resposta.indexOf("\r\n\r\n");
        if (fim < 0)
            continue;
        const qsizetype i = resposta.toLower().indexOf("content-length:");
        const qsizetype tamanho =
            resposta.mid(i + 15, resposta.indexOf('\r', i) - i - 15).trimmed().toLongLong();
        if (resposta.size() >= fim + 4 + tamanho)
            return resposta.mid(fim + 4, tamanho);
    }
}

// The two exchanges of a confirmation: the token, then the correlation with it.
double httpNu(quint16 porta, const QByteArray &autenticacao, const QByteArray &correlacionamento)
{
    QElapsedTimer t;
    t.start();
    const QByteArray token =
        QJsonDocument::fromJson(trocaNua(porta, "/Ecotrace/Autenticacao", QByteArray(), autenticacao))
            .object()
            .value(QStringLiteral("token"))
            .toString()
            .toUtf8();
    if (token.isEmpty())
        throw EErro(QStringLiteral("HTTP nu: sem token"));
    trocaNua(porta, "/Ecotrace/CorrelacionamentoAbate", "x-access-token: " + token + "\r\n",
             correlacionamento);
    return t.nsecsElapsed() / 1e6;
}

QPair<double, double> mede(const QString &motor, const QString &serverName, int n,
                           const TSimulador &simulador)
{
    TGlobal_Library biblioteca;
    biblioteca.DBXConnection().Database = serverName;
    biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    biblioteca.conecta();
    {
        TConsultaAvulsa q(biblioteca);
        q.sql(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = :u WHERE NOME = 'ECOTRACE'"));
        q.param(QStringLiteral("u"), TValor(simulador.url()));
        q.executa();
    }

    bench::TTelaMuda tela;
    TPontoControleLogica logica(tela);
    logica.FormCreate();
    logica.FormShow();
    bench::portaLPT1(logica);

    // animals without ear tag ("NR"), as many as the day's lots take, each completed as the operator
    // would: sex, age band, breed, genre and the reception stamp
    QList<double> tempos;
    for (int i = 0; i < n; ++i) {
        logica.acionaAtalho(Atalho::F2);
        for (const char *codigo : {"NR", "S1", "I3", "R1", "G1"})
            logica.ProcessaCodigo(QString::fromLatin1(codigo));
        bench::carimbo(logica, TValor(7101));
        QElapsedTimer t;
        t.start();
        logica.btnConfirmaClick();
        tempos << t.nsecsElapsed() / 1e6;
        if (tela.texto(QStringLiteral("lblMensagem")) != QLatin1String("CONFIRMADO!"))
            throw EErro(QStringLiteral("Confirmação %1 não registrou: %2 %3")
                            .arg(i + 1)
                            .arg(tela.texto(QStringLiteral("lblMensagem")),
                                 tela.texto(QStringLiteral("lblMensagemTecnica"))));
    }

    // the bare SQL of the same transaction, with statements kept prepared as the screen keeps them
    const TComandoAvulso sqlMaior(
        QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA_ABATE), 0) + 1 S FROM ZELTA_PEC.REGISTRO_ABATE "
                       "WHERE DATA_ABATE = :d AND CODIGO_EMPRESA = 1"));
    const TComandoAvulso sqlInsere(
        QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                       "CODIGO_EMPRESA, NUMERO_BRINCO, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO) "
                       "VALUES (:id, :d, 1, 'NR', 1001, :s, 'M')"));
    const TComandoAvulso sqlHistorico(
        QStringLiteral("INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                       "ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, "
                       "RESULTADO_CLASSIFICACAO) VALUES (:h, :id, 'CONTUSAO', 'CAL', 'NE')"));
    TConsultaMantida maior(sqlMaior), insere(sqlInsere), historico(sqlHistorico);
    QList<double> sql;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        TTransacao transacao(biblioteca);
        const double id = ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE"));
        maior.param(QStringLiteral("d"), TValor(logica.dataAbate()));
        maior.abre();
        const TValor sequencia = maior.campo(0);
        maior.fecha();
        insere.param(QStringLiteral("id"), TValor(id));
        insere.param(QStringLiteral("d"), TValor(logica.dataAbate()));
        insere.param(QStringLiteral("s"), sequencia);
        insere.executa();
        historico.param(QStringLiteral("h"),
                        TValor(ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_HISTORICO_ANOMALIA"))));
        historico.param(QStringLiteral("id"), TValor(id));
        historico.executa();
        transacao.confirma();
        sql << t.nsecsElapsed() / 1e6;
    }

    // the same two exchanges the confirmation makes, with bodies of the same size
    QByteArray autenticacao, correlacionamento;
    {
        TConsultaAvulsa q(biblioteca);
        q.sql(QStringLiteral("SELECT USUARIO, SENHA FROM ZELTA_MAT.INTEGRACAO_API WHERE NOME = 'ECOTRACE'"));
        q.abre();
        autenticacao = QJsonDocument(QJsonObject{{QStringLiteral("cnpj"), QStringLiteral("12345678000195")},
                                                 {QStringLiteral("email"), q.campo(0).comoTexto()},
                                                 {QStringLiteral("password"), q.campo(1).comoTexto()}})
                           .toJson(QJsonDocument::Compact);
        correlacionamento =
            "{\"v_dt_abate\":\"2024-05-17\",\"v_forn_cpf_cnpj\":\"12345678000195\",\"v_forn_ie\":\"ISENTO\","
            "\"v_forn_nfes\":\"123\\u002C\\u0020456\",\"v_nr_lote_abate\":\"5001-1\",\"v_nr_sequencial\":15,"
            "\"v_nr_sequencial_final\":44,\"v_nr_escala_abate\":1}";
    }
    QList<double> http;
    for (int i = 0; i < n; ++i)
        http << httpNu(simulador.porta(), autenticacao, correlacionamento);

    // the label's bytes written to its port alone: the size of one label of this run, to the same file
    QList<double> etiqueta;
    {
        const QString porta =
            QString::fromLocal8Bit(qgetenv("PONTOCONTROLE_SETTINGS")).section(QLatin1Char('/'), 0, -2) +
            QStringLiteral("/etiqueta.prn");
        const qint64 tamanho = QFileInfo(porta).size() / qMax(1, n);
        const QByteArray bytes(qMax<qint64>(tamanho, 1), 'Z');
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            QFile f(porta);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                f.write(bytes);
                f.flush();
            }
            etiqueta << t.nsecsElapsed() / 1e6;
        }
    }

    // the client's whole call as the confirmation makes it (credentials, registry, the two requests,
    // the log row), to tell the HTTP from the rest
    QList<double> ecotrace;
    for (int i = 0; i < n; ++i) {
        TConjuntoDados ds(
            {{QStringLiteral("data_abate"), false},
             {QStringLiteral("st_forn_cpf_cnpj"), false},
             {QStringLiteral("nr_lote_abate"), false},
             {QStringLiteral("nr_sequencial"), false}},
            {{TValor(logica.dataAbate()), TValor("12345678000195"), TValor("5001-1"), TValor(i + 1)}});
        QElapsedTimer t;
        t.start();
        TFMXEcoTrace cliente(QString(), 0);
        cliente.setCodigoEmpresaAutenticacao(1);
        cliente.setSQLConexao(&biblioteca);
        cliente.setIdentificador(QStringLiteral("bench"));
        if (!cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&ds))
            throw EErro(QStringLiteral("EcoTrace não entregou"));
        ecotrace << t.nsecsElapsed() / 1e6;
    }

    const double p50 = bench::percentil(tempos, 0.5), p50Sql = bench::percentil(sql, 0.5),
                 p50Http = bench::percentil(http, 0.5), p99 = bench::percentil(tempos, 0.99);
    const double p99Partes =
        bench::percentil(sql, 0.99) + bench::percentil(http, 0.99) + bench::percentil(etiqueta, 0.99);
    saida << motor << ", confirmação (F12 até o próximo animal, EcoTrace e etiqueta): p50 " << numero(p50)
          << " ms, p99 " << numero(bench::percentil(tempos, 0.99)) << " ms\n"
          << motor << ", só o SQL da transação: p50 " << numero(p50Sql) << " ms, p99 "
          << numero(bench::percentil(sql, 0.99)) << " ms\n"
          << motor << ", só as duas trocas HTTP (cliente mínimo, mesmo simulador): p50 " << numero(p50Http)
          << " ms, p99 " << numero(bench::percentil(http, 0.99)) << " ms\n"
          << motor << ", a chamada EcoTrace inteira (credenciais, registro, duas trocas, linha de log): p50 "
          << numero(bench::percentil(ecotrace, 0.5)) << " ms, p99 "
          << numero(bench::percentil(ecotrace, 0.99)) << " ms\n"
          << motor << ", só os bytes da etiqueta na porta: p50 " << numero(bench::percentil(etiqueta, 0.5))
          << " ms, p99 " << numero(bench::percentil(etiqueta, 0.99)) << " ms\n"
          << motor << ": confirmação / (SQL + HTTP nu) = "
          << QString::number(p50Sql + p50Http > 0 ? p50 / (p50Sql + p50Http) : 0, 'f', 2) << "\n"
          << motor << ": meta p99 <= 40 ms: " << numero(p99) << " ms, "
          << (p99 <= 40 ? "atingida" : "NÃO atingida") << "\n"
          << motor
          << ": meta p99 <= 1,5 x soma das partes nuas (p99 SQL + HTTP + etiqueta = " << numero(p99Partes)
          << " ms): " << QString::number(p99Partes > 0 ? p99 / p99Partes : 0, 'f', 2) << " x, "
          << (p99 <= 1.5 * p99Partes ? "atingida" : "NÃO atingida") << "\n";
    saida.flush();
    return {p50, bench::percentil(tempos, 0.99)};
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the demo's keyboard-only station: no serial reader is opened
    qputenv("ClientName", "ESTACAO-DEMO");
    const bench::TArgumentos a(app.arguments(), 30);
    const int n = std::clamp(a.n, 1, 45);
    const QString postgres = a.postgres.isEmpty() ? QString() : bench::servidorPostgres(a.postgres);
    QPair<double, double> demoSqlite, demoPostgres;
    try {
        QTemporaryDir pasta;
        bench::etiquetaEmArquivo(pasta.path());
        TSimulador simulador;
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        {
            const QString banco = QStringLiteral("sqlite:%1/erp").arg(pasta.path());
            erp::CriaBancoERP(banco, opcoes);
            demoSqlite = mede(QStringLiteral("SQLite"), banco, n, simulador);
        }
        if (!postgres.isEmpty()) {
            bench::apagaPostgres(postgres, QStringLiteral("bench_confirmacao"));
            const QString banco = erp::TrocaBancoPostgres(postgres, QStringLiteral("bench_confirmacao"));
            erp::CriaBancoERP(banco, opcoes);
            try {
                demoPostgres = mede(QStringLiteral("PostgreSQL"), banco, n, simulador);
            } catch (...) {
                bench::apagaPostgres(postgres, QStringLiteral("bench_confirmacao"));
                throw;
            }
            bench::apagaPostgres(postgres, QStringLiteral("bench_confirmacao"));
        }
        if (!a.banco.isEmpty()) {
            // the plant's database stays as it was: the confirmations go to a copy
            const QString motor = a.bancoPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
            const bench::TCopiaBanco copia(a.banco, pasta.path());
            const QPair<double, double> planta =
                mede(motor + QStringLiteral(" (planta)"), copia.serverName(), n, simulador);
            const QPair<double, double> demo = a.bancoPostgres() ? demoPostgres : demoSqlite;
            saida << motor << ", planta / demonstração: confirmação p50 "
                  << bench::razao(planta.first, demo.first) << ", p99 "
                  << bench::razao(planta.second, demo.second) << "\n";
        }
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

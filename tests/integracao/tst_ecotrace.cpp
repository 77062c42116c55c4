/*
 * Drives the integration client TFMXEcoTrace against peers on loopback. The peers are the
 * simulator process, an in-process server that sends scripted or broken replies, an in-process
 * proxy and, for TLS cases, extra simulators with certificates made by openssl. A PostgreSQL test
 * database holds the API row, the resources and the log table. init resets the simulator, the
 * scripted server, the API URL, the password and the log before each test, so a test sees only its
 * own requests and rows. Tests compare what the client returned or threw, which requests reached
 * the peer, and the rows in ZELTA_MAT.INTEGRACAO_LOG.
 */
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "integration/UBancoIntegracao.h"
#include "integration/UJSON.h"
#include "integration/UMetodosECOTRACE.h"
#include "integration/USegredos.h"
#include "tests/integracao/ProxyTeste.h"
#include "tests/integracao/ServidorRoteirizado.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/BancoTeste.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// The password that init stores in the API row. The authentication body must carry it, and no log
// row or error message may.
const QString Senha = QStringLiteral("demo-ecotrace-2024");
// The message expected, both thrown and logged, when nothing listens at the API's address.
const QString FalhaSocket = QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado");
// Names a 1000 ms read time-out; the simulator delays of 2500 ms used below exceed it.
const QString LeituraEsgotada = QStringLiteral(
    "Tempo de leitura esgotado (1000 ms sem resposta do servidor); a requisição foi enviada e o serviço pode "
    "tê-la recebido.");

// One row of the log table as log() reads it; recurso becomes -1 when its column is null.
struct TLinhaLog
{
    qint64 recurso = 0;
    QString identificador;
    QString situacao;
    QString envio;
    TValor retorno;
    QString mensagem;
};

// Settings of the module for as long as it lives.
class TAjustes
{
public:
    // Writes the given keys to an INI file in its own temporary folder and points
    // PONTOCONTROLE_SETTINGS at it. The destructor unsets the variable, and the folder is removed
    // after that, with the member.
    explicit TAjustes(const QList<std::pair<QString, QVariant>> &valores)
    {
        const QString ini = FPasta.filePath("pontocontrole1.ini");
        {
            // QSettings writes the file when it is destroyed at the end of this block. The file is
            // therefore complete before its permissions are narrowed to the owner and the variable
            // is set.
            QSettings s(ini, QSettings::IniFormat);
            for (const auto &[chave, valor] : valores)
                s.setValue(chave, valor);
        }
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PONTOCONTROLE_SETTINGS", ini.toUtf8());
    }
    ~TAjustes() { qunsetenv("PONTOCONTROLE_SETTINGS"); }

private:
    QTemporaryDir FPasta;
};

// runs openssl; a failure fails the test that asked
bool openssl(const QStringList &argumentos, QByteArray *erro)
{
    // Waits at most 30 s. Only a normal exit with code 0 counts as success, and standard error is
    // handed back for the failure message.
    QProcess p;
    p.start("openssl", argumentos);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *erro = p.readAllStandardError();
    return ok;
}

QJsonObject objeto(const QString &texto)
{
    // Text that is not a JSON object gives an empty object, so later member checks fail as
    // comparisons rather than crashing.
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}
} // namespace

// The EcoTrace client against the real stand-in service on loopback.
class TstEcoTrace : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TGlobal_Library> lib;
    std::unique_ptr<TSimuladorTeste> sim;
    std::unique_ptr<TServidorRoteirizado> roteirizado;

    void executa(const QString &sql) { TBancoTeste::executa(*lib, sql); }

    // Sets the base URL of API row 1. init points it back at the simulator before each test, so a
    // test that changes it affects only itself.
    void apontaPara(const QString &url)
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = :u WHERE ID_INTEGRACAO_API = 1"));
        q.param(QStringLiteral("u"), url);
        q.executa();
    }

    std::unique_ptr<TFMXEcoTrace> cliente()
    {
        // A client for company 1 on this test's connection. The identifier set here is what the
        // log rows carry, as correlacionamentoEntregue checks.
        auto c = std::make_unique<TFMXEcoTrace>(QString(), 0);
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(lib.get());
        c->setIdentificador(QStringLiteral("Lote: 101 Sequência: 15"));
        return c;
    }

    QList<TLinhaLog> log()
    {
        // Rows come in insertion order (by log ID), so index 0 is the first attempt's row.
        TConsultaAvulsa q(*lib);
        q.sql(
            QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, IDENTIFICADOR, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
                           "MENSAGEM_RETORNO FROM ZELTA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        q.abre();
        QList<TLinhaLog> linhas;
        while (!q.eof()) {
            TLinhaLog l;
            l.recurso = q.campo(0).isNull() ? -1 : q.campo(0).comoInteiro();
            l.identificador = q.campo(1).comoTexto();
            l.situacao = q.campo(2).comoTexto();
            l.envio = q.campo(3).comoTexto();
            l.retorno = q.campo(4);
            l.mensagem = q.campo(5).comoTexto();
            linhas << l;
            q.proximo();
        }
        return linhas;
    }

    TConjuntoDados correlacionamento()
    {
        TConsultaAvulsa q(*lib);
        // One row for lot 1001. The supplier columns and the sequence are literal values; the
        // date, the lot number and the scale come from the lot row, for example the lot "5001-1"
        // that correlacionamentoEntregue expects.
        q.sql(QStringLiteral(
            "SELECT LA.DATA AS data_abate, CAST('12.345.678/0001-95' AS VARCHAR(20)) AS "
            "st_forn_cpf_cnpj, CAST('ISENTO' AS VARCHAR(20)) AS st_forn_ie, "
            "CAST('123, 456' AS VARCHAR(20)) AS forn_nfs, LA.ID_LOTE_ECOTRACE AS nr_lote_abate, "
            "15 AS nr_sequencial, 15 AS nr_sequencial_final, LA.SEQUENCIA AS id_escala_abate "
            "FROM ZELTA_PEC.LOTE_ABATE LA WHERE LA.ID_LOTE_ABATE = 1001"));
        q.abre();
        return TConjuntoDados::le(q);
    }

    // the error the correlation raised after its attempts; empty when it raised none
    QString erroDoCorrelacionamento(TFMXEcoTrace &c)
    {
        // Only EErro is caught and the method's boolean result is dropped. A failure reported by
        // returning false, without an exception, therefore also gives an empty string.
        TConjuntoDados ds = correlacionamento();
        try {
            c.EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
        } catch (const EErro &e) {
            return e.mensagem();
        }
        return QString();
    }

    // rows asking for carcass barcodes
    static TConjuntoDados pedidoCodigoBarras(const QList<QList<TValor>> &linhas)
    {
        // Each inner list gives one row's values in this column order. For example, {11, date, 15,
        // "5001-1", 1} asks for carcass 11, sequence 15, lot 5001-1, side 1.
        return TConjuntoDados({{"ID_CARCACA_PESAGEM", false},
                               {"dt_abate", false},
                               {"nr_sequencial", false},
                               {"nr_lote_abate", false},
                               {"nr_lado", false}},
                              linhas);
    }

    void defineSenha(const QString &senha)
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET SENHA = :s WHERE ID_INTEGRACAO_API = 1"));
        q.param(QStringLiteral("s"), senha);
        q.executa();
    }

    QString corpoCorrelacionamento()
    {
        // Builds the body the client is expected to send, using the same JSON builder and field
        // map. Tests can then compare it byte for byte with what was sent and what was logged.
        TConjuntoDados ds = correlacionamento();
        return MontaJSONRegistro(&ds, MapaCorrelacionamentoAbate());
    }

    // no password and no token reached a log row
    void semSegredosNoLog()
    {
        // Tokens are taken from the x-access-token headers the simulator recorded. This check
        // therefore covers only tests whose requests went to the simulator.
        QStringList tokens;
        for (const auto &r : sim->requisicoes()) {
            const QString t = r.toObject().value("cabecalhos").toObject().value("x-access-token").toString();
            if (!t.isEmpty())
                tokens << t;
        }
        for (const TLinhaLog &l : log())
            for (const QString &texto : {l.envio, l.retorno.comoTexto(), l.mensagem, l.identificador}) {
                QVERIFY2(!texto.contains(Senha), qPrintable(texto));
                for (const QString &t : tokens)
                    QVERIFY2(!texto.contains(t), qPrintable(texto));
            }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        // One database, one connection, one simulator and one scripted server serve every test in
        // the suite. Without a PostgreSQL test server the suite is skipped before any of them is
        // made.
        banco = std::make_unique<TBancoTeste>(true);
        lib = banco->conecta(QStringLiteral("1"));
        sim = std::make_unique<TSimuladorTeste>();
        roteirizado = std::make_unique<TServidorRoteirizado>();
    }
    void init()
    {
        // Clears the scripted answers, recorded requests and tokens on the simulator, and the
        // script and requests on the scripted server. It also restores the URL and password that
        // tests change and empties the log, so counts and row indexes start from zero.
        sim->limpa();
        roteirizado->limpa();
        apontaPara(sim->url());
        defineSenha(Senha);
        executa(QStringLiteral("DELETE FROM ZELTA_MAT.INTEGRACAO_LOG"));
    }
    void cleanupTestCase()
    {
        roteirizado.reset();
        sim.reset();
        lib.reset();
        banco.reset();
    }

    void correlacionamentoEntregue()
    {
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));

        const QJsonArray r = sim->requisicoes();
        // Exactly two requests. The first is the authentication POST with a JSON body of cnpj,
        // email and password. The second is the send, carrying the x-access-token obtained from it
        // and a Host header that includes the simulator's port.
        QCOMPARE(r.size(), 2);
        const QJsonObject auth = r.at(0).toObject();
        QCOMPARE(auth.value("verbo").toString(), "POST");
        QCOMPARE(auth.value("alvo").toString(), "/Ecotrace/Autenticacao");
        QCOMPARE(auth.value("corpo").toString(),
                 "{\"cnpj\":\"12345678000195\",\"email\":\"integracao@zeltacarnes.com.br\",\"password\":\"" +
                     Senha + "\"}");
        QCOMPARE(auth.value("cabecalhos").toObject().value("content-type").toString(), "application/json");
        QCOMPARE(auth.value("cabecalhos").toObject().value("cache-control").toString(), "no-cache");

        const QJsonObject envio = r.at(1).toObject();
        QCOMPARE(envio.value("verbo").toString(), "POST");
        QCOMPARE(envio.value("alvo").toString(), "/Ecotrace/CorrelacionamentoAbate");
        QCOMPARE(envio.value("cabecalhos").toObject().value("host").toString(),
                 QStringLiteral("127.0.0.1:%1").arg(sim->porta()));
        QCOMPARE(envio.value("cabecalhos").toObject().value("content-type").toString(), "application/json");
        QVERIFY(!envio.value("cabecalhos").toObject().value("x-access-token").toString().isEmpty());
        const QString corpo = envio.value("corpo").toString();
        QCOMPARE(corpo, corpoCorrelacionamento());
        const QJsonObject o = objeto(corpo);
        QCOMPARE(o.value("v_forn_nfes").toString(), "123, 456");
        QCOMPARE(o.value("v_nr_lote_abate").toString(), "5001-1");
        QCOMPARE(o.value("v_nr_sequencial").toInt(), 15);
        // v_dt_abate is expected to be the current date, so the lot row's DATA must hold today's
        // date.
        QCOMPARE(o.value("v_dt_abate").toString(), QDate::currentDate().toString("yyyy-MM-dd"));

        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        // One row for one send: Executada, resource 1, exactly the body sent, the service's msg
        // and the client's identifier. MSGRetorno equals the stored reply.
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Executada"));
        QCOMPARE(linhas.at(0).recurso, 1);
        QCOMPARE(linhas.at(0).envio, corpo);
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Registro recebido"));
        QCOMPARE(linhas.at(0).identificador, QStringLiteral("Lote: 101 Sequência: 15"));
        QCOMPARE(c->MSGRetorno(), linhas.at(0).retorno.comoTexto());
        semSegredosNoLog();
    }

    void sucessoFalsoEntregueComLinhaDeFalha()
    {
        // A reply with success false still counts as delivered: the method returns true and
        // nothing is retried (two requests). The row, however, is a failure carrying the service's
        // msg.
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[{\"corpo\":{\"msg\":\"Lote não encontrado\","
                     "\"success\":false}}]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        QCOMPARE(sim->requisicoes().size(), 2);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Lote não encontrado"));
    }

    void respostasDeSucessoIncomuns_data()
    {
        // Each row gives the scripted reply, how many log rows it should produce, and the message
        // expected in the first of them.
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty reply: its row")
            << "{\"corpo\":\"\"}" << 1 << "O serviço aceitou a requisição com uma resposta vazia.";
        QTest::newRow("plain text") << "{\"corpo\":\"OK\",\"tipo\":\"text/plain\"}" << 1 << "OK";
        QTest::newRow("JSON without success") << "{\"corpo\":{\"msg\":\"recebido\"}}" << 1 << "recebido";
    }
    void respostasDeSucessoIncomuns()
    {
        QFETCH(QString, resposta);
        QFETCH(int, linhas);
        QFETCH(QString, mensagem);
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[" + resposta + "]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        QCOMPARE(sim->requisicoes().size(), 2);
        const auto l = log();
        QCOMPARE(l.size(), linhas);
        if (linhas) {
            QCOMPARE(l.at(0).situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.at(0).mensagem, mensagem);
            // The reply column is null for the empty and the plain-text replies. It holds the JSON
            // reply, whose message "recebido" is the only one containing that word.
            QCOMPARE(l.at(0).retorno.isNull(), !mensagem.contains(QLatin1String("recebido")));
        }
    }

    void servicoInalcancavel()
    {
        // portaFechada gives a port nothing listens on, so every attempt fails to connect.
        apontaPara(QStringLiteral("http://127.0.0.1:%1").arg(TSimuladorTeste::portaFechada()));
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        try {
            c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), FalhaSocket);
        }
        const auto linhas = log();
        // Three attempts give three rows. Each holds the socket message, the error JSON built from
        // it, and the body that would have been sent.
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.retorno.comoTexto(), TFMXEcoTrace::MontaJSONErro(FalhaSocket));
            QCOMPARE(l.mensagem, FalhaSocket);
            QCOMPARE(l.envio, corpoCorrelacionamento());
        }
    }

    void errosDoServico_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("mensagem");
        // The message comes from "error" when it is present, even beside "message" as in this row.
        // Otherwise it comes from "message" or "code"; otherwise a non-JSON body is used as text,
        // and otherwise the whole JSON object. Quotes inside the message come out unescaped.
        QTest::newRow("error member")
            << "{\"status\":500,\"corpo\":{\"message\":\"m\",\"error\":\"Lote inválido\"}}"
            << QStringLiteral("Lote inválido");
        QTest::newRow("message member") << "{\"status\":400,\"corpo\":{\"message\":\"Campo obrigatório\"}}"
                                        << QStringLiteral("Campo obrigatório");
        QTest::newRow("code member") << "{\"status\":403,\"corpo\":{\"code\":77}}"
                                     << "77";
        QTest::newRow("not JSON") << "{\"status\":502,\"corpo\":\"Bad gateway\",\"tipo\":\"text/plain\"}"
                                  << "Bad gateway";
        QTest::newRow("JSON without those members") << "{\"status\":500,\"corpo\":{\"x\":1}}"
                                                    << "{\"x\":1}";
        QTest::newRow("a quote in the message")
            << "{\"status\":400,\"corpo\":{\"error\":\"Campo \\\"x\\\" obrigatório\"}}"
            << QStringLiteral("Campo \"x\" obrigatório");
    }
    void errosDoServico()
    {
        QFETCH(QString, resposta);
        QFETCH(QString, mensagem);
        // Three copies of the same reply, one per attempt. The authentication path is unscripted
        // and answers with a fresh token each time.
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[" + resposta + "," + resposta + "," + resposta +
                     "]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        try {
            c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // each attempt authenticates first: six requests at most
        const QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 6);
        for (int i = 0; i < 6; i += 2)
            QCOMPARE(r.at(i).toObject().value("alvo").toString(), "/Ecotrace/Autenticacao");
        const auto linhas = log();
        // One failure row per attempt; each row's reply column is the error JSON made from the
        // same message.
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.mensagem, mensagem);
            QCOMPARE(l.retorno.comoTexto(), TFMXEcoTrace::MontaJSONErro(mensagem));
        }
        semSegredosNoLog();
    }

    void servicoLentoCustaUmaEsperaPorTentativa()
    {
        // Each answer waits 2500 ms, past the 1000 ms read time-out, so each of the three attempts
        // ends in one time-out: six requests and three rows.
        const QString lenta = "{\"atraso_ms\":2500,\"corpo\":{\"msg\":\"tarde\",\"success\":true}}";
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[" + lenta + "," + lenta + "," + lenta + "]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY_THROWS_EXCEPTION(EErro, c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        QCOMPARE(sim->requisicoes().size(), 6);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.at(0).mensagem, LeituraEsgotada);
    }

    void autenticacaoLentaOuRecusada()
    {
        // The first attempt times out on a slow token, the second gets 401 with an error member,
        // and the third gets 401 with plain text. The exception carries the third attempt's
        // message. No send is ever made, hence only three requests.
        sim->roteiro("{\"/Ecotrace/Autenticacao\":[{\"atraso_ms\":2500,\"corpo\":{\"token\":\"x\"}},"
                     "{\"status\":401,\"corpo\":{\"error\":\"Credenciais inválidas\"}},"
                     "{\"status\":401,\"corpo\":\"sem acesso\",\"tipo\":\"text/plain\"}]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        try {
            c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Autenticação falhou: sem acesso"));
        }
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Autenticação falhou: ") + LeituraEsgotada);
        QCOMPARE(linhas.at(1).mensagem, QStringLiteral("Credenciais inválidas"));
        QCOMPARE(sim->requisicoes().size(), 3);
    }

    void respostasGrandesOuProfundasRecusadas()
    {
        // 200 opening brackets, then 200 closing ones. The first authentication reply therefore
        // holds a token nested 200 deep and fails with a nesting message. The next two attempts
        // get a default token and then an 11,000,000-byte body, which is over the 10 MB the rows
        // name.
        const QString profunda = QString(200, '[') + QString(200, ']');
        sim->roteiro("{\"/Ecotrace/Autenticacao\":[{\"corpo\":\"{\\\"token\\\":" + profunda +
                     "}\"}],"
                     "\"/Ecotrace/CorrelacionamentoAbate\":[{\"tamanho_corpo\":11000000},"
                     "{\"tamanho_corpo\":11000000}]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY_THROWS_EXCEPTION(EErro, c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QVERIFY2(linhas.at(0).mensagem.contains(QStringLiteral("aninhamento")),
                 qPrintable(linhas.at(0).mensagem));
        QVERIFY2(linhas.at(1).mensagem.contains(QStringLiteral("10 MB")), qPrintable(linhas.at(1).mensagem));
        QVERIFY2(linhas.at(2).mensagem.contains(QStringLiteral("10 MB")), qPrintable(linhas.at(2).mensagem));
    }

    void semConjuntoNenhumaRequisicao()
    {
        auto c = cliente();
        // A null data set builds no JSON: the method returns false, sends no request, and writes
        // one row whose sent text and reply say so.
        QVERIFY(!c->EnviaCorrelacionamentoAbateEcotraceMETODO(nullptr));
        QCOMPARE(sim->requisicoes().size(), 0);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).envio,
                 QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
        QCOMPARE(
            linhas.at(0).retorno.comoTexto(),
            QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO.\","
                           "\"success\":\"false\"}"));
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Falha na Execução"));
    }

    void recursoNaoCadastradoLogaComChaveZero()
    {
        // With no resource under the method's name, nothing is sent and the failure is logged with
        // resource 0.
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'Antigo' "
                               "WHERE ID_INTEGRACAO_RECURSO = 1"));
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        const bool r = c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
        // The name is restored before any check, so a failing check does not leave the resource
        // renamed for later tests.
        executa(QStringLiteral(
            "UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'EnviaCorrelacionamentoAbate' "
            "WHERE ID_INTEGRACAO_RECURSO = 1"));
        QVERIFY(!r);
        QCOMPARE(sim->requisicoes().size(), 0);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).recurso, 0);
        QCOMPARE(linhas.at(0).mensagem,
                 QStringLiteral("EnviaCorrelacionamentoAbate , Recurso não encontrado/não cadastrado"));
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Falha na Execução"));
    }

    void enderecoAbsolutoUsadoComoEsta()
    {
        // the same service under another host name than the base URL's
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                               "'http://localhost:%1/Ecotrace/CorrelacionamentoAbate' "
                               "WHERE ID_INTEGRACAO_RECURSO = 1")
                    .arg(sim->porta()));
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        const bool r = c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
        // Restored before the checks, for the same reason as in
        // recursoNaoCadastradoLogaComChaveZero.
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                               "'/Ecotrace/CorrelacionamentoAbate' WHERE ID_INTEGRACAO_RECURSO = 1"));
        QVERIFY(r);
        const QJsonObject envio = sim->requisicoes().at(1).toObject();
        // The Host header shows the host name from the stored absolute address, not the IP of the
        // base URL, while the path stays the same.
        QCOMPARE(envio.value("cabecalhos").toObject().value("host").toString(),
                 QStringLiteral("localhost:%1").arg(sim->porta()));
        QCOMPARE(envio.value("alvo").toString(), "/Ecotrace/CorrelacionamentoAbate");
    }

    // the stand-in answers as the service would: an address that is not a resource, or a verb the
    // resource does not take, fails every attempt
    void simuladorRecusaCaminhoEVerbo_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("misspelt path") << "/Ecotrace/CorrelacionamentoAbat"
                                       << "Recurso não encontrado: /Ecotrace/CorrelacionamentoAbat";
        // The barcode resource takes GET, as codigoDeBarrasDuasLinhas shows, so the POST this
        // method sends there is refused.
        QTest::newRow("wrong verb") << "/Ecotrace/CodigoBarras"
                                    << "Método POST não permitido em /Ecotrace/CodigoBarras";
    }
    void simuladorRecusaCaminhoEVerbo()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, mensagem);
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '%1' "
                               "WHERE ID_INTEGRACAO_RECURSO = 1")
                    .arg(endereco));
        const QString erro = erroDoCorrelacionamento(*cliente());
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                               "'/Ecotrace/CorrelacionamentoAbate' WHERE ID_INTEGRACAO_RECURSO = 1"));
        QCOMPARE(erro, mensagem);
        // Both faults fail all three attempts: six requests, and three rows carrying the
        // simulator's message.
        QCOMPARE(sim->requisicoes().size(), 6);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.mensagem, mensagem);
        }
    }

    void idApiDepoisDaConexaoNaoMudaORegistro()
    {
        executa(QStringLiteral("INSERT INTO ZELTA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                               "VALUES (7, 'OUTRA', 'http://127.0.0.1:1')"));
        executa(QStringLiteral(
            "INSERT INTO ZELTA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, STORED_PROCEDURE) VALUES (70, 7, 'EnviaCorrelacionamentoAbate', "
            "'/da/outra')"));
        auto c = std::make_unique<TFMXEcoTrace>(QString(), 0);
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(lib.get());
        // API 7 and its resource 70 carry another URL and path. Setting API 7 after the connection
        // must not change the API used: the send still goes to API 1's path, and
        // ULTIMOIDINTEGRACAO stays 1.
        c->setIdApiIntegracao(7);
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        QCOMPARE(c->RecursoAPI()->ULTIMOIDINTEGRACAO(), 1);
        QCOMPARE(sim->requisicoes().at(1).toObject().value("alvo").toString(),
                 "/Ecotrace/CorrelacionamentoAbate");
        executa(QStringLiteral("DELETE FROM ZELTA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 70"));
        executa(QStringLiteral("DELETE FROM ZELTA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 7"));
    }

    void logFicaQuandoATransacaoEDesfeita()
    {
        auto c = cliente();
        {
            // The lot update and the send run inside a transaction that is then undone. The log
            // row must still be there afterwards, marked Executada.
            TTransacao t(*lib);
            executa(QStringLiteral(
                "UPDATE ZELTA_PEC.LOTE_ABATE SET OBSERVACAO = 'x' WHERE ID_LOTE_ABATE = 1001"));
            TConjuntoDados ds = correlacionamento();
            QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
            t.desfaz();
        }
        QCOMPARE(log().size(), 1);
        QCOMPARE(log().at(0).situacao, QStringLiteral("Executada"));
    }

    void senhaEcoadaPeloServicoNaoVaiAoLog()
    {
        // The service echoes the password in its 401 error on all three attempts. The message must
        // show it replaced by eight asterisks, and semSegredosNoLog then checks the rows.
        const QString eco = "{\"status\":401,\"corpo\":{\"error\":\"senha " + Senha + " recusada\"}}";
        sim->roteiro("{\"/Ecotrace/Autenticacao\":[" + eco + "," + eco + "," + eco + "]}");
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        try {
            c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QVERIFY(!e.mensagem().contains(Senha));
            QCOMPARE(e.mensagem(), QStringLiteral("senha ******** recusada"));
        }
        QCOMPARE(log().size(), 3);
        semSegredosNoLog();
    }

    // a named database: the log row's message falls back on "error" there, on the whole reply on a
    // connection
    void bancoNomeadoEConexao_data()
    {
        QTest::addColumn<bool>("nomeado");
        QTest::newRow("named database") << true;
        QTest::newRow("connection") << false;
    }
    void bancoNomeadoEConexao()
    {
        QFETCH(bool, nomeado);
        // Registers the test server under the name ERP_ECOTRACE with default company 1. A client
        // given that name instead of a connection reports IsDBX false.
        TParametrosConexao p;
        p.Database = banco->serverName();
        p.Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        BancoIntegracao::registraBanco(QStringLiteral("ERP_ECOTRACE"), p);
        // Success is false and only an "error" member is present, so the two ways of choosing the
        // row's message give different texts.
        const QString resposta = "{\"error\":\"Lote fechado\",\"success\":false}";
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[{\"corpo\":" + resposta + "}]}");
        auto c = std::make_unique<TFMXEcoTrace>(QString(), 0);
        c->setCodigoEmpresaAutenticacao(1);
        if (nomeado)
            c->setDataBaseNameLog(QStringLiteral("ERP_ECOTRACE"));
        else
            c->setSQLConexao(lib.get());
        QCOMPARE(c->IsDBX(), !nomeado);
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(linhas.at(0).mensagem, nomeado ? QStringLiteral("Lote fechado") : resposta);
        QCOMPARE(linhas.at(0).recurso, 1);
    }

    // ---------------------------------------------------------------------------------------------
    void codigoDeBarrasDuasLinhas()
    {
        // Emptied first so that the read-back below finds only this test's rows.
        executa(QStringLiteral("DELETE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        TConjuntoDados ds = pedidoCodigoBarras(
            {{11, QDate(2024, 5, 17), 15, "5001-1", 1}, {12, QDate(2024, 5, 17), 15, "5001-1", 2}});
        auto c = cliente();
        QVERIFY(c->SolicitaCodigoBarrasEcotraceMETODO(&ds));
        const QJsonArray r = sim->requisicoes();
        // One authentication and one GET per data row, so four requests. The query string carries
        // the date, sequence, lot and side, and the GET has no body.
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.at(1).toObject().value("verbo").toString(), "GET");
        QCOMPARE(r.at(1).toObject().value("alvo").toString(),
                 "/Ecotrace/CodigoBarras?in_dt_abate=2024-05-17&in_nr_sequencial=15&in_nr_lote_abate=5001-1"
                 "&in_nr_lado=1");
        QCOMPARE(r.at(3).toObject().value("alvo").toString(),
                 "/Ecotrace/CodigoBarras?in_dt_abate=2024-05-17&in_nr_sequencial=15&in_nr_lote_abate=5001-1"
                 "&in_nr_lado=2");
        QCOMPARE(r.at(1).toObject().value("corpo").toString(), QString());

        TConsultaAvulsa q(*lib);
        // The code, seal type and three weights are not in the request, so the stored values come
        // from the simulator's reply.
        q.sql(QStringLiteral(
            "SELECT ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, "
            "TIPO_SELO, PESO_VIVO, PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO "
            "FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE ORDER BY ID_CARCACA_PESAGEM"));
        q.abre();
        QCOMPARE(q.campo(0).comoInteiro(), 11);
        QCOMPARE(q.campo(1).comoTexto(), QStringLiteral("0789000000151"));
        QCOMPARE(q.campo(2).comoDataHora().date(), QDate(2024, 5, 17));
        QCOMPARE(q.campo(3).comoInteiro(), 15);
        QCOMPARE(q.campo(4).comoTexto(), QStringLiteral("5001-1"));
        QCOMPARE(q.campo(5).comoTexto(), QStringLiteral("SISBOV"));
        QCOMPARE(q.campo(6).comoNumero(), 520.5);
        QCOMPARE(q.campo(7).comoNumero(), 142.25);
        QCOMPARE(q.campo(8).comoNumero(), 141.5);
        QCOMPARE(q.campo(9).comoInteiro(), 1);
        q.proximo();
        QCOMPARE(q.campo(0).comoInteiro(), 12);
        QCOMPARE(q.campo(9).comoInteiro(), 2);
        q.proximo();
        QVERIFY(q.eof());

        const auto linhas = log();
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Código Solicitado com Sucesso"));
        // The identifier reads "Sequência: <seq> Banda: <side> Lote: <lot>". The sent column holds
        // the query string without the path, and the barcode resource is 3.
        QCOMPARE(linhas.at(0).identificador, QStringLiteral("Sequência: 15 Banda: 1 Lote: 5001-1"));
        QCOMPARE(linhas.at(1).identificador, QStringLiteral("Sequência: 15 Banda: 2 Lote: 5001-1"));
        QCOMPARE(linhas.at(0).envio,
                 QStringLiteral(
                     "in_dt_abate=2024-05-17&in_nr_sequencial=15&in_nr_lote_abate=5001-1&in_nr_lado=1"));
        QCOMPARE(linhas.at(0).recurso, 3);
    }

    void codigoDeBarrasIncompletoRepetido()
    {
        executa(QStringLiteral("DELETE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        // A reply whose msg is itself JSON text without cod_barra. semPesoCarcaca is the same
        // reply with "cod_barra":"99" inserted before tipo_selo, still without a carcass weight.
        const QString semCodigo =
            "{\"corpo\":{\"msg\":\"{\\\"dt_abate\\\":\\\"2024-05-17T00:00:00.000\\\",\\\"nr_sequencial\\\":"
            "15,"
            "\\\"nr_lote_abate\\\":\\\"A&B\\\",\\\"tipo_selo\\\":\\\"X\\\",\\\"pesoVivo\\\":1,"
            "\\\"pesoPagadoria\\\":2,\\\"nr_lado\\\":1}\",\"success\":true}}";
        const QString semPesoCarcaca =
            QString(semCodigo).replace("\\\"tipo_selo", "\\\"cod_barra\\\":\\\"99\\\",\\\"tipo_selo");
        sim->roteiro("{\"/Ecotrace/CodigoBarras\":[" + semCodigo + "," + semPesoCarcaca + "]}");
        // The lot "A&B #1" holds &, a space and #, which are expected as %26, %20 and %23.
        TConjuntoDados ds = pedidoCodigoBarras({{21, QDate(2024, 5, 17), 15, "A&B #1", 1}});
        auto c = cliente();
        QVERIFY(c->SolicitaCodigoBarrasEcotraceMETODO(&ds));
        const QJsonArray r = sim->requisicoes();
        // Attempt one gets the reply without a code and fails while storing it; attempt two gets
        // the second reply and succeeds. That gives four requests and two rows.
        QCOMPARE(r.size(), 4);
        // a value that would break the query string goes percent-encoded
        QCOMPARE(
            r.at(1).toObject().value("alvo").toString(),
            "/Ecotrace/CodigoBarras?in_dt_abate=2024-05-17&in_nr_sequencial=15&in_nr_lote_abate=A%26B%20%231"
            "&in_nr_lado=1");
        const auto linhas = log();
        QCOMPARE(linhas.size(), 2);
        // the reply that failed to be stored is what the failed row shows as sent
        QVERIFY(linhas.at(0).envio.contains(QStringLiteral("pesoPagadoria")));
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(linhas.at(1).situacao, QStringLiteral("Executada"));

        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral(
            "SELECT CODIGO_BARRA, PESO_CARCACA, DATA_ABATE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        q.abre();
        QCOMPARE(q.campo(0).comoTexto(), QStringLiteral("99"));
        // The missing carcass weight is stored as 0.
        QCOMPARE(q.campo(1).comoNumero(), 0.0);
        QCOMPARE(q.campo(2).comoDataHora().date(), QDate(2024, 5, 17));
    }

    void escalaComDuasLinhas()
    {
        // Two production orders and one invoice; both orders share the invoice list.
        TConjuntoDados ds({{"NUMERO_ORDEM_PRODUCAO", false},
                           {"DATA_ABATE", false},
                           {"PROPRIEDADE_CIDADE", false},
                           {"QUANTIDADE", false}},
                          {{"501", QDate(2024, 5, 17), QStringLiteral("ARAGUAÍNA"), 30},
                           {"502", QDate(2024, 5, 17), QStringLiteral("São Félix"), 12}});
        TConjuntoDados notas(
            {{"CHAVE_ACESSO", false}, {"NUMERO_NOTA_FISCAL_PRODUTOR", false}, {"SERIE", false}},
            {{"3524", "100", "1"}});
        auto c = cliente();
        QVERIFY(c->EscalaAbateEcotraceMETODO(&ds, &notas));
        const QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(1).toObject().value("alvo").toString(), "/Ecotrace/EscalaAbate");
        const QString corpo = r.at(1).toObject().value("corpo").toString();
        QVERIFY2(corpo.contains(QStringLiteral("\"faz_cidade\":\"ARAGUAÍNA\"")), qPrintable(corpo));
        QVERIFY(corpo.contains(QStringLiteral("\"faz_cidade\":\"São Félix\"")));
        const QJsonArray a = QJsonDocument::fromJson(corpo.toUtf8()).array();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).toObject().value("nr_op").toString(), "501");
        QCOMPARE(a.at(1).toObject().value("qtde").toInt(), 12);
        // The single invoice list is repeated inside each element of the array.
        QCOMPARE(a.at(0).toObject().value("notas_fiscais"), a.at(1).toObject().value("notas_fiscais"));
        QCOMPARE(
            a.at(0).toObject().value("notas_fiscais").toArray().at(0).toObject().value("chave").toString(),
            "3524");
        QCOMPARE(log().size(), 1);
    }

    void escalaSemLinhas()
    {
        TConjuntoDados ds({{"NUMERO_ORDEM_PRODUCAO", false}}, {});
        TConjuntoDados notas({{"CHAVE_ACESSO", false}}, {});
        auto c = cliente();
        // No production rows means no JSON: the method returns false, sends no request, and writes
        // one row that says so.
        QVERIFY(!c->EscalaAbateEcotraceMETODO(&ds, &notas));
        QCOMPARE(sim->requisicoes().size(), 0);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).envio,
                 QStringLiteral("Problema com a geração do JSON em EscalaAbateEcotraceMETODO"));
        QCOMPARE(linhas.at(0).retorno.comoTexto(),
                 QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO.\","
                                "\"success\":false}"));
    }

    void escalaComFalhaTemOPrefixo()
    {
        const QString erro = "{\"status\":500,\"corpo\":{\"error\":\"fora do ar\"}}";
        // All three attempts get a 500 with an error member. The message is a fixed sentence, a
        // CR, and then the service's error.
        sim->roteiro("{\"/Ecotrace/EscalaAbate\":[" + erro + "," + erro + "," + erro + "]}");
        TConjuntoDados ds({{"NUMERO_ORDEM_PRODUCAO", false}}, {{"1"}});
        TConjuntoDados notas({{"CHAVE_ACESSO", false}}, {});
        auto c = cliente();
        QVERIFY(!c->EscalaAbateEcotraceMETODO(&ds, &notas));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        // the carriage return is escaped in the reply text, which stays JSON
        const QString mensagem =
            QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha "
                           "na comunicação! Por favor, contacte o Setor de TI!\r"
                           "fora do ar");
        QCOMPARE(linhas.at(0).mensagem, mensagem);
        QCOMPARE(linhas.at(0).retorno.comoTexto(), TFMXEcoTrace::MontaJSONErro(mensagem));
    }

    void consultaSequencial()
    {
        // A different service: a token from /auth/get-token with only email and password, then a
        // GET with sequence, side and the date part of the QDateTime. The GET carries an
        // Authorization: Bearer header with that token.
        auto c = cliente();
        QString retorno = QStringLiteral("antigo");
        QVERIFY(c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 5, 17), QTime(10, 0)),
                                               QStringLiteral("15"), 2, retorno));
        const QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).toObject().value("alvo").toString(), "/auth/get-token");
        QCOMPARE(r.at(0).toObject().value("corpo").toString(),
                 "{\"email\":\"integracao@zeltacarnes.com.br\",\"password\":\"" + Senha + "\"}");
        QCOMPARE(r.at(1).toObject().value("verbo").toString(), "GET");
        QCOMPARE(r.at(1).toObject().value("alvo").toString(),
                 "/api/slaughter/sequence?sequenceNr=15&sideNr=2&slaughterDt=2024-05-17");
        // retorno started as "antigo" and must be replaced by the reply, whose sequenceNr echoes
        // the "15" that was asked for.
        const QString token = objeto(retorno).value("sequenceNr").toString();
        QCOMPARE(token, "15");
        QVERIFY(r.at(1)
                    .toObject()
                    .value("cabecalhos")
                    .toObject()
                    .value("authorization")
                    .toString()
                    .startsWith("Bearer tk"));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).envio, QStringLiteral("sequenceNr=15&sideNr=2&slaughterDt=2024-05-17"));
        // The log's sent text is the query string; this resource is 9.
        QCOMPARE(linhas.at(0).recurso, 9);
    }

    void consultaSequencialRecusada()
    {
        // Two authentication failures are scripted. A default token then lets the third attempt
        // reach the sequence path, which returns 404. Result: three rows, one per attempt, and an
        // empty retorno.
        sim->roteiro(
            "{\"/auth/get-token\":[{\"status\":401,\"corpo\":{\"message\":\"negado\"}},"
            "{\"status\":500,\"corpo\":\"\"}],"
            "\"/api/slaughter/sequence\":[{\"status\":404,\"corpo\":{\"message\":\"sem sequencial\"}}]}");
        auto c = cliente();
        QString retorno;
        QVERIFY(!c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 5, 17), QTime()), QStringLiteral("15"),
                                                2, retorno));
        QVERIFY(retorno.isEmpty());
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Autenticação falhou. Código: 401 Mensagem: negado"));
        QCOMPARE(linhas.at(1).mensagem,
                 QStringLiteral("Autenticação falhou. Código: 500 Mensagem:  Erro desconhecido"));
        QCOMPARE(linhas.at(2).mensagem,
                 QStringLiteral(
                     "O Serviço (/api/slaughter/sequence) falhou. Código: 404 Mensagem: sem sequencial"));
    }

    void classificacaoTresLinhas()
    {
        // Each of the three rows is sent on its own after an authentication. That gives six
        // requests and three log rows, and leaves the data set at its end.
        TConjuntoDados ds({{"nr_sequencial", false}, {"peso", false}}, {{1, 100.5}, {2, 101.0}, {3, 99.25}});
        auto c = cliente();
        QVERIFY(c->EnviaClassificaoAbateEcotraceMETODO(&ds));
        QVERIFY(ds.Eof());
        const QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 6);
        // Weights go as strings, so 99.25 is sent as "99.25". Index 5 is the third row's POST and
        // index 3 the second's.
        QCOMPARE(objeto(r.at(5).toObject().value("corpo").toString()).value("in_peso").toString(), "99.25");
        QCOMPARE(objeto(r.at(3).toObject().value("corpo").toString()).value("in_nr_sequencial").toInt(), 2);
        QCOMPARE(log().size(), 3);
    }

    void pesosECancelamentos()
    {
        TConjuntoDados ds({{"DATA_ABATE", false},
                           {"SEQUENCIA", false},
                           {"CARCACA", false},
                           {"PESO", false},
                           {"ID_LOTE_ECOTRACE", false}},
                          {{QDate(2024, 5, 17), 1, 1, 140.5, "L1"}, {QDate(2024, 5, 17), 2, 2, 141.0, "L2"}});
        auto c = cliente();
        // Each of the three methods sends a single POST here, giving six requests with
        // authentication at the even indexes. The resgate body comes from the first row, with the
        // weight written with two decimals as "140.50".
        QVERIFY(c->AtualizaPesoResgateEcotraceMETODO(&ds));
        QVERIFY(c->AtualizaPesoEcotraceMETODO(&ds));
        QVERIFY(c->CancelaPesoEcotraceMETODO(&ds));
        const QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 6);
        QCOMPARE(r.at(1).toObject().value("alvo").toString(), "/Ecotrace/PesoResgate");
        QCOMPARE(
            r.at(1).toObject().value("corpo").toString(),
            "{\"in_dt_abate\":\"2024-05-17\",\"in_nr_sequencial\":1,\"in_nr_banda\":1,\"in_peso\":\"140.50\","
            "\"in_nr_lote_abate\":\"L1\"}");
        QCOMPARE(r.at(3).toObject().value("alvo").toString(), "/Ecotrace/AtualizaPeso");
        // the cancellation sends the last row
        QCOMPARE(r.at(5).toObject().value("corpo").toString(),
                 "{\"in_dt_abate\":\"2024-05-17\",\"in_nr_sequencial\":2,\"in_nr_banda\":2,"
                 "\"in_nr_lote_abate\":\"L2\"}");
        // A null data set is refused and logged; the last row says no JSON was built.
        QVERIFY(!c->AtualizaPesoResgateEcotraceMETODO(nullptr));
        QCOMPARE(log().last().envio,
                 QStringLiteral("Problema com a geração do JSON em AtualizaPesoResgateMETODO"));
    }

    // an https base URL: the server's certificate is checked; a plant's own CA comes from the settings
    void tlsVerificaOServidor()
    {
        QTemporaryDir pasta;
        const QString cert = pasta.filePath("ecotrace.crt"), chave = pasta.filePath("ecotrace.key");
        QProcess openssl;
        // A self-signed certificate for the loopback IP, valid for two days, that no CA setting
        // trusts yet.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", chave,
                                  "-out", cert});
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAllStandardError());
        TSimuladorTeste seguro({"--tls-certificado", cert, "--tls-chave", chave});
        apontaPara(QStringLiteral("https://127.0.0.1:%1").arg(seguro.porta()));

        const QString ini = pasta.filePath("pontocontrole1.ini");
        // The settings file does not exist yet, so the first client has no CA. It makes three
        // failed attempts whose rows mention the certificate.
        qputenv("PONTOCONTROLE_SETTINGS", ini.toUtf8());
        TConjuntoDados ds = correlacionamento();
        auto c = cliente();
        QVERIFY_THROWS_EXCEPTION(EErro, c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QVERIFY2(linhas.at(0).mensagem.startsWith(QStringLiteral("Autenticação falhou: ")),
                 qPrintable(linhas.at(0).mensagem));
        QVERIFY2(linhas.at(0).mensagem.contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
                 qPrintable(linhas.at(0).mensagem));

        {
            // Naming the certificate itself as the CA lets the second client through, adding a
            // fourth row marked Executada.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("EcoTrace/CertificadosCA", cert);
        }
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto d = cliente();
        const bool entregue = d->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds);
        // Unset before checking, so a failed check leaves no settings path behind for later tests.
        qunsetenv("PONTOCONTROLE_SETTINGS");
        QVERIFY(entregue);
        QCOMPARE(log().size(), 4);
        QCOMPARE(log().last().situacao, QStringLiteral("Executada"));
    }

    void cancelaPesoMorto()
    {
        auto c = cliente();
        // A successful cancellation logs nothing, so the log stays empty; its POST has no body.
        QVERIFY(c->CancelaPesoMortoEcotraceMETODO());
        QJsonArray r = sim->requisicoes();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(1).toObject().value("alvo").toString(), "/Ecotrace/CancelaPesoMorto");
        QCOMPARE(r.at(1).toObject().value("corpo").toString(), QString());
        QCOMPARE(log().size(), 0);

        // Forgets the first exchange, then refuses authentication three times. The method returns
        // false and writes three rows; the sent text is a fixed sentence and the message is the
        // status line.
        sim->limpa();
        const QString recusa = "{\"status\":401,\"corpo\":{\"error\":\"x\"}}";
        sim->roteiro("{\"/Ecotrace/Autenticacao\":[" + recusa + "," + recusa + "," + recusa + "]}");
        auto d = cliente();
        QVERIFY(!d->CancelaPesoMortoEcotraceMETODO());
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(
            linhas.at(0).envio,
            QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("HTTP/1.1 401 Unauthorized"));
    }

    // ---------------------------------------------------------------------------------------------
    // A server that misbehaves on purpose. It counts every request that reaches it: one send per
    // attempt, never a silent re-send.

    std::unique_ptr<TFMXEcoTrace> clienteComTempoMaximo(int ms)
    {
        // The settings file and the variable last only while the client is made. The 1500 ms bound
        // in respostaQuebradaEFalha's expected messages shows the value is read at that time.
        TAjustes ajustes({{"EcoTrace/TempoMaximoTentativa", ms}});
        return cliente();
    }

    void respostaQuebradaEFalha_data()
    {
        QTest::addColumn<QByteArray>("imediato");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("gotejaMs");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("mensagem");
        // The body is 225 bytes: 8 before the 200 x's and 17 after. At one byte per 100 ms the
        // drip row would need 22.5 s, far past its 1500 ms attempt bound.
        const QByteArray corpo = "{\"msg\":\"" + QByteArray(200, 'x') + "\",\"success\":true}";
        const QByteArray completa = TServidorRoteirizado::resposta(200, "OK", corpo);
        const qsizetype fimCabecalho = completa.indexOf("\r\n\r\n") + 4;
        // Content-Length promises 100 bytes, 5 arrive, and then the server closes.
        QTest::newRow("truncated body")
            << QByteArray() << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"msg") << 0
            << false << "HTTP 200: Resposta interrompida: o corpo chegou incompleto.";
        QTest::newRow("cut chunked body")
            << QByteArray()
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"msg\r\n") << 0
            << false << "HTTP 200: Resposta interrompida: o corpo chegou incompleto.";
        // Declared gzip, but the body is plain JSON.
        QTest::newRow("bad compression")
            << QByteArray()
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\n{\"msg\":\"ok\"}")
            << 0 << false << "HTTP 200: A resposta comprimida está corrompida.";
        QTest::newRow("closed after the request")
            << QByteArray() << QByteArray() << 0 << true << "O servidor encerrou a conexão sem responder.";
        // The status code has the letter O where digits belong, so the status line cannot be
        // parsed.
        QTest::newRow("malformed status line")
            << QByteArray() << QByteArray("HTTP/1.1 2OO OK\r\nContent-Length: 2\r\n\r\n{}") << 0 << false
            << "Resposta HTTP inválida do servidor: Unsupported response code in HTTP response";
        // a byte every 100 ms keeps the read time-out (1 s) at bay; the attempt's bound ends it
        QTest::newRow("slow drip past the attempt bound")
            << completa.left(fimCabecalho) << completa.mid(fimCabecalho) << 100 << false
            << "HTTP 200: Tempo máximo da tentativa esgotado (1500 ms); a requisição foi enviada e o serviço "
               "pode tê-la recebido.";
        // Here the status line and headers drip too, and the expected end is the read time-out
        // rather than the attempt bound.
        QTest::newRow("slow headers") << QByteArray() << completa << 100 << false << LeituraEsgotada;
        // The redirect is not followed; the message names its target.
        QTest::newRow("redirect")
            << QByteArray()
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: "
                          "http://127.0.0.1:1/Ecotrace/Outro\r\nContent-Length: 0\r\n\r\n")
            << 0 << false << "HTTP 302 Found (redirecionamento para http://127.0.0.1:1/Ecotrace/Outro)";
        QTest::newRow("error status, empty body")
            << QByteArray() << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n")
            << 0 << false << "HTTP 503 Service Unavailable";
    }
    // Each row's action is scripted for all three attempts, the API is pointed at the scripted
    // server, and a client with a 1500 ms attempt bound is made. The same error must appear in the
    // exception, in all three rows, and in their error JSON.
    void respostaQuebradaEFalha()
    {
        QFETCH(QByteArray, imediato);
        QFETCH(QByteArray, bytes);
        QFETCH(int, gotejaMs);
        QFETCH(bool, fecha);
        QFETCH(QString, mensagem);
        TServidorRoteirizado::TAcao acao;
        acao.imediato = imediato;
        acao.bytes = bytes;
        acao.gotejaMs = gotejaMs;
        acao.fechaSemResponder = fecha;
        for (int i = 0; i < 3; ++i)
            roteirizado->roteiro("/Ecotrace/CorrelacionamentoAbate", acao);
        apontaPara(roteirizado->url());
        auto c = clienteComTempoMaximo(1500);
        QCOMPARE(erroDoCorrelacionamento(*c), mensagem);
        QCOMPARE(roteirizado->contagem("/Ecotrace/Autenticacao"), 3);
        QCOMPARE(roteirizado->contagem("/Ecotrace/CorrelacionamentoAbate"), 3);
        QCOMPARE(roteirizado->contagem(), 6);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.mensagem, mensagem);
            QCOMPARE(l.envio, corpoCorrelacionamento());
            QCOMPARE(l.retorno.comoTexto(), TFMXEcoTrace::MontaJSONErro(mensagem));
        }
        // After the failure, MSGRetorno stays empty.
        QVERIFY(c->MSGRetorno().isEmpty());
    }

    void respostaBemFormadaEntregue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray json = "{\"msg\":\"Registro recebido\",\"success\":true}";
        // The first chunk's size is hex 10 (16 bytes), with a ";x=1" extension. The 42-byte JSON
        // leaves 26 bytes, written as "1a". A zero-size chunk and a trailer header end the body.
        QTest::newRow("chunked, with an extension and a trailer") << QByteArray(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10;x=1\r\n" + json.left(16) + "\r\n" +
            QByteArray::number(json.size() - 16, 16) + "\r\n" + json.mid(16) + "\r\n0\r\nX-Fim: 1\r\n\r\n");
        // qCompress puts a 4-byte length before the zlib stream; dropping it leaves the zlib data
        // that HTTP calls deflate.
        const QByteArray zlib = qCompress(json).mid(4);
        QTest::newRow("deflate") << TServidorRoteirizado::resposta(200, "OK", zlib,
                                                                   "Content-Encoding: deflate\r\n");
        // HTTP/1.0 without a length, so the body ends when the server closes the connection.
        QTest::newRow("ended by the connection") << QByteArray("HTTP/1.0 200 OK\r\n\r\n" + json);
        QTest::newRow("interim reply first") << QByteArray(
            "HTTP/1.1 100 Continue\r\n\r\n" + TServidorRoteirizado::resposta(201, "Created", json));
    }
    // A single scripted reply for the send. Whatever the framing, the client must decode it to the
    // same JSON text, keep it in MSGRetorno, and log one success.
    void respostaBemFormadaEntregue()
    {
        QFETCH(QByteArray, bytes);
        TServidorRoteirizado::TAcao acao;
        acao.bytes = bytes;
        roteirizado->roteiro("/Ecotrace/CorrelacionamentoAbate", acao);
        apontaPara(roteirizado->url());
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        // One authentication and one send: the scripted reply is accepted on the first attempt.
        QCOMPARE(roteirizado->contagem(), 2);
        QCOMPARE(c->MSGRetorno(), QStringLiteral("{\"msg\":\"Registro recebido\",\"success\":true}"));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Executada"));
        QCOMPARE(linhas.at(0).mensagem, QStringLiteral("Registro recebido"));
        // the request went out once, whole, with its length
        const TServidorRoteirizado::TPedido &p = roteirizado->pedidos().at(1);
        QCOMPARE(p.verbo, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(p.corpo), corpoCorrelacionamento());
    }

    // a barcode reply cut off stores nothing and is retried: three requests for the code, no more
    void codigoDeBarrasCortadoNadaGrava()
    {
        executa(QStringLiteral("DELETE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        TServidorRoteirizado::TAcao acao;
        // Content-Length 300 with a much shorter body, then the connection closes, on all three
        // attempts.
        acao.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n{\"msg\":\"{\\\"cod_barra\\\":\\\"0789";
        for (int i = 0; i < 3; ++i)
            roteirizado->roteiro("/Ecotrace/CodigoBarras", acao);
        apontaPara(roteirizado->url());
        TConjuntoDados ds = pedidoCodigoBarras({{11, QDate(2024, 5, 17), 15, "5001-1", 1}});
        auto c = cliente();
        QVERIFY(!c->SolicitaCodigoBarrasEcotraceMETODO(&ds));
        QCOMPARE(roteirizado->contagem("/Ecotrace/CodigoBarras"), 3);
        QCOMPARE(roteirizado->contagem(), 6);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.mensagem,
                     QStringLiteral("HTTP 200: Resposta interrompida: o corpo chegou incompleto."));
        }
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        q.abre();
        // Nothing from the partial replies was stored.
        QCOMPARE(q.campo(0).comoInteiro(), 0);
    }

    // the data are the bytes the service sent, whatever the password looks like
    void codigoDeBarrasGuardadoComoVeio_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::newRow("password inside the barcode") << "0789";
        QTest::newRow("password inside the date") << "2024";
    }
    void codigoDeBarrasGuardadoComoVeio()
    {
        QFETCH(QString, senha);
        // The password is set to a string that occurs inside the data the simulator returns: in
        // the barcode for one row, in the date for the other. The stored code, the reply column
        // and MSGRetorno must keep those bytes unmasked.
        defineSenha(senha);
        executa(QStringLiteral("DELETE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        TConjuntoDados ds = pedidoCodigoBarras({{11, QDate(2024, 5, 17), 15, "5001-1", 1}});
        auto c = cliente();
        QVERIFY(c->SolicitaCodigoBarrasEcotraceMETODO(&ds));
        QCOMPARE(sim->requisicoes().size(), 2);
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT CODIGO_BARRA, DATA_ABATE FROM ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE"));
        q.abre();
        QCOMPARE(q.campo(0).comoTexto(), QStringLiteral("0789000000151"));
        QCOMPARE(q.campo(1).comoDataHora().date(), QDate(2024, 5, 17));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.at(0).situacao, QStringLiteral("Executada"));
        QVERIFY(linhas.at(0).retorno.comoTexto().contains(QStringLiteral("0789000000151")));
        QVERIFY(c->MSGRetorno().contains(QStringLiteral("2024-05-17")));
    }

    // an authentication reply shown in a message keeps its token masked as a member, and the
    // password the service echoed is masked in that message only
    void autenticacaoComSegredosNaResposta()
    {
        TServidorRoteirizado::TAcao acao;
        // A 500 authentication reply holding a token and, in another member, the password, on all
        // three attempts, so no send is ever made.
        acao.bytes = TServidorRoteirizado::resposta(500, "Internal Server Error",
                                                    "{\"token\":\"tk-segredo-9\",\"detalhe\":\"senha " +
                                                        Senha.toUtf8() + "\"}");
        for (int i = 0; i < 3; ++i)
            roteirizado->roteiro("/Ecotrace/Autenticacao", acao);
        apontaPara(roteirizado->url());
        const QString erro = erroDoCorrelacionamento(*cliente());
        // The reply is shown as JSON again, with both values masked and its members in key order:
        // "detalhe" comes before "token", although the server sent "token" first.
        QCOMPARE(erro, QStringLiteral(
                           "Autenticação falhou: {\"detalhe\":\"senha ********\",\"token\":\"********\"}"));
        QCOMPARE(roteirizado->contagem(), 3);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas)
            for (const QString &texto : {l.envio, l.retorno.comoTexto(), l.mensagem}) {
                QVERIFY2(!texto.contains(QStringLiteral("tk-segredo-9")), qPrintable(texto));
                QVERIFY2(!texto.contains(Senha), qPrintable(texto));
            }
    }

    // a token that would add a header of its own is refused before anything leaves
    void tokenComQuebraDeLinhaNaoSai()
    {
        TServidorRoteirizado::TAcao acao;
        // The token holds CR LF followed by another header line.
        acao.bytes = TServidorRoteirizado::resposta(200, "OK", "{\"token\":\"tk\\r\\nX-Outro: 1\"}");
        for (int i = 0; i < 3; ++i)
            roteirizado->roteiro("/Ecotrace/Autenticacao", acao);
        apontaPara(roteirizado->url());
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY_THROWS_EXCEPTION(EErro, c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        // Each of the three attempts stops after authentication, so only three requests arrive and
        // none of them is a send.
        QCOMPARE(roteirizado->contagem("/Ecotrace/CorrelacionamentoAbate"), 0);
        QCOMPARE(roteirizado->contagem(), 3);
        QCOMPARE(log().at(0).mensagem, QStringLiteral("Cabeçalho inválido na requisição: x-access-token"));
    }

    // ---------------------------------------------------------------------------------------------
    // The password and the tokens, echoed by the service in any encoding, reach no log row and no
    // message.
    void ecoDosSegredos_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QStringList>("proibidos");
        const QString senha = QStringLiteral("Sênha-ecø-2024");
        const QByteArray utf8 = senha.toUtf8();
        QByteArray escapada;
        for (const QChar c : senha)
            escapada += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        const QByteArray auth = "/Ecotrace/Autenticacao";
        // The last form is the UTF-8 bytes read as Latin-1, which is how they would show up if
        // taken for Latin-1 text.
        const QStringList formas{senha, QString::fromLatin1(escapada),
                                 QString::fromLatin1(utf8.toPercentEncoding()), QString::fromLatin1(utf8)};
        QTest::newRow("JSON-escaped in a 401 without error or message")
            << auth
            << TServidorRoteirizado::resposta(401, "Unauthorized", "{\"detail\":\"" + escapada + "\"}")
            << formas;
        QTest::newRow("percent-encoded echo")
            << auth
            << TServidorRoteirizado::resposta(401, "Unauthorized", "password=" + utf8.toPercentEncoding(),
                                              "Content-Type: text/plain\r\n")
            << formas;
        QTest::newRow("reason phrase")
            << auth << QByteArray("HTTP/1.1 401 Senha " + utf8 + " errada\r\nContent-Length: 0\r\n\r\n")
            << formas;
        QTest::newRow("Location header")
            << auth
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: /login?password=" + utf8 +
                          "\r\nContent-Length: 0\r\n\r\n")
            << formas;
        QTest::newRow("token under data.token")
            << auth << TServidorRoteirizado::resposta(500, "Erro", "{\"data\":{\"token\":\"seg-data-77\"}}")
            << QStringList{"seg-data-77"};
        QTest::newRow("access_token")
            << auth << TServidorRoteirizado::resposta(500, "Erro", "{\"access_token\":\"seg-acc-88\"}")
            << QStringList{"seg-acc-88"};
        // The echo comes from the resource, so authentication must succeed first; ecoDosSegredos
        // scripts for it the same token this reply echoes.
        QTest::newRow("x-access-token echoed by the resource")
            << QByteArray("/Ecotrace/CorrelacionamentoAbate")
            << TServidorRoteirizado::resposta(401, "Unauthorized",
                                              "{\"detail\":\"x-access-token tk-eco-1 expirado\"}")
            << QStringList{"tk-eco-1"};
    }
    void ecoDosSegredos()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, resposta);
        QFETCH(QStringList, proibidos);
        defineSenha(QStringLiteral("Sênha-ecø-2024"));
        TServidorRoteirizado::TAcao acao;
        acao.bytes = resposta;
        TServidorRoteirizado::TAcao token;
        token.bytes = TServidorRoteirizado::resposta(200, "OK", "{\"token\":\"tk-eco-1\"}");
        // For a resource path, each attempt also needs a token reply, so one is scripted beside
        // each copy of the echo.
        for (int i = 0; i < 3; ++i) {
            roteirizado->roteiro(caminho, acao);
            if (caminho != "/Ecotrace/Autenticacao")
                roteirizado->roteiro("/Ecotrace/Autenticacao", token);
        }
        apontaPara(roteirizado->url());
        const QString erro = erroDoCorrelacionamento(*cliente());
        QVERIFY(!erro.isEmpty());
        // The error must contain the mask, which shows the echo was masked rather than left out.
        QVERIFY2(erro.contains(TSegredos::Mascara), qPrintable(erro));
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas)
            for (const QString &texto : {l.envio, l.retorno.comoTexto(), l.mensagem, erro})
                for (const QString &p : proibidos)
                    QVERIFY2(!texto.contains(p), qPrintable(texto));
    }

    // a reply nested far deeper than the reader takes fails the attempt
    void jsonProfundoFalhaATentativa()
    {
        TServidorRoteirizado::TAcao acao;
        // 100,000 levels of nesting; each of the three attempts fails with the nesting message.
        acao.bytes =
            TServidorRoteirizado::resposta(200, "OK", QByteArray(100000, '[') + QByteArray(100000, ']'));
        for (int i = 0; i < 3; ++i)
            roteirizado->roteiro("/Ecotrace/CorrelacionamentoAbate", acao);
        apontaPara(roteirizado->url());
        const QString erro = erroDoCorrelacionamento(*cliente());
        QVERIFY2(erro.contains(QStringLiteral("aninhamento")), qPrintable(erro));
        QCOMPARE(roteirizado->contagem("/Ecotrace/CorrelacionamentoAbate"), 3);
        const auto linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const TLinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.mensagem, erro);
        }
    }

    // a server that takes the connection and never answers the TLS handshake
    void negociacaoTLSEsgotada()
    {
        // Connections are accepted, but nothing on this side ever answers the TLS handshake. The
        // client's 1000 ms handshake time-out therefore ends each of three attempts.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
        apontaPara(QStringLiteral("https://127.0.0.1:%1").arg(mudo.serverPort()));
        const QString erro = erroDoCorrelacionamento(*cliente());
        QCOMPARE(erro, QStringLiteral("Autenticação falhou: Tempo esgotado na negociação TLS com o servidor "
                                      "(1000 ms): o servidor aceitou a conexão e não concluiu o handshake."));
        QCOMPARE(log().size(), 3);
    }

    // a service slower than the default read time-out, with the time-outs set for it: one attempt
    void servicoLentoComTemposAjustados()
    {
        // 1500 ms is past the default 1000 ms read time-out but under the 3000 ms set here, so the
        // first attempt succeeds: two requests, one row.
        const QString lenta = "{\"atraso_ms\":1500,\"corpo\":{\"msg\":\"tarde\",\"success\":true}}";
        sim->roteiro("{\"/Ecotrace/CorrelacionamentoAbate\":[" + lenta + "]}");
        TAjustes ajustes({{"EcoTrace/TempoLeitura", 3000},
                          {"EcoTrace/TempoConexao", 2000},
                          {"EcoTrace/TempoMaximoTentativa", 6000}});
        auto c = cliente();
        TConjuntoDados ds = correlacionamento();
        QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&ds));
        QCOMPARE(sim->requisicoes().size(), 2);
        QCOMPARE(log().size(), 1);
        QCOMPARE(log().at(0).situacao, QStringLiteral("Executada"));
    }

    // the plant's proxy: from the settings or the environment; CONNECT for https; a proxy that
    // refuses or wants credentials says so
    void proxy_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("doAmbiente");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("mensagem");
        // Each row gives TLS or plain HTTP, the proxy taken from the settings or from the
        // environment, the status the proxy refuses with (0 for none), and the expected message
        // (empty on success).
        QTest::newRow("http, from the settings") << false << false << 0 << QString();
        QTest::newRow("http, from the environment") << false << true << 0 << QString();
        QTest::newRow("https through CONNECT") << true << false << 0 << QString();
        QTest::newRow("https, from the environment") << true << true << 0 << QString();
        QTest::newRow("credentials asked (http)")
            << false << false << 407
            << "Autenticação falhou: O proxy exige autenticação (HTTP 407): informe usuário e senha no "
               "endereço do proxy (EcoTrace/Proxy).";
        QTest::newRow("credentials asked (CONNECT)")
            << true << false << 407
            << "Autenticação falhou: O proxy exige autenticação (HTTP 407): informe usuário e senha no "
               "endereço do proxy (EcoTrace/Proxy).";
        QTest::newRow("refused (CONNECT)")
            << true << false << 403
            << "Autenticação falhou: O proxy recusou a conexão com o servidor (HTTP 403).";
    }
    void proxy()
    {
        QFETCH(bool, tls);
        QFETCH(bool, doAmbiente);
        QFETCH(int, recusa);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        const QString cert = pasta.filePath("s.crt"), chave = pasta.filePath("s.key");
        QByteArray erro;
        // The certificate's common name is not the loopback IP, but its subjectAltName is.
        QVERIFY2(
            openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=ecotrace",
                     "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", chave, "-out", cert},
                    &erro),
            erro);
        std::unique_ptr<TSimuladorTeste> seguro;
        // For plain HTTP the base URL stays the shared simulator's.
        if (tls) {
            seguro = std::make_unique<TSimuladorTeste>(
                QStringList{"--tls-certificado", cert, "--tls-chave", chave});
            apontaPara(QStringLiteral("https://127.0.0.1:%1").arg(seguro->porta()));
        }
        TProxyTeste proxy;
        proxy.recusaCom(recusa);
        // The certificate is named as the CA in every row, so a failure can come only from the
        // proxy.
        QList<std::pair<QString, QVariant>> valores{{"EcoTrace/CertificadosCA", cert}};
        if (!doAmbiente)
            valores.append({"EcoTrace/Proxy", proxy.url()});
        else
            qputenv(tls ? "https_proxy" : "http_proxy", proxy.url().toUtf8());
        TAjustes ajustes(valores);
        auto c = cliente();
        const QString falha = erroDoCorrelacionamento(*c);
        // Unset before the checks, so a failed check leaves no proxy behind for later tests.
        qunsetenv("https_proxy");
        qunsetenv("http_proxy");
        QCOMPARE(falha, mensagem);
        QVERIFY(!proxy.pedidos().isEmpty());
        for (const QByteArray &p : proxy.pedidos())
            QVERIFY2(p.startsWith(tls ? "CONNECT 127.0.0.1:" : "POST http://127.0.0.1:"), p.constData());
        if (mensagem.isEmpty()) {
            // A success passes two requests through the proxy. A refusal stops each attempt at
            // authentication, giving three requests and three rows.
            QCOMPARE(proxy.pedidos().size(), 2);
            QCOMPARE(log().size(), 1);
            QCOMPARE(log().at(0).situacao, QStringLiteral("Executada"));
        } else {
            QCOMPARE(proxy.pedidos().size(), 3);
            const auto linhas = log();
            QCOMPARE(linhas.size(), 3);
            QCOMPARE(linhas.at(0).mensagem, mensagem);
        }
    }

    // a host in the environment's no_proxy is reached directly
    void noProxyDoAmbiente()
    {
        TProxyTeste proxy;
        qputenv("http_proxy", proxy.url().toUtf8());
        // no_proxy names the loopback IP, which is the simulator's host, so both requests go
        // straight to it.
        qputenv("no_proxy", "127.0.0.1");
        auto c = cliente();
        const QString falha = erroDoCorrelacionamento(*c);
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
        QCOMPARE(falha, QString());
        QCOMPARE(proxy.pedidos().size(), 0);
        QCOMPARE(sim->requisicoes().size(), 2);
    }

    // host names as RFC 6125 says: with a subjectAltName the common name is ignored; a plant's CA made
    // with openssl's usual commands is taken from the settings
    void certificados_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("subjectAltName of another host, CN of this one") << "san-outro" << false;
        QTest::newRow("subjectAltName of this host") << "san" << true;
        QTest::newRow("no subjectAltName, CN of this host") << "cn" << true;
        QTest::newRow("a private CA made the usual way") << "ca" << true;
    }
    // Makes the row's certificate, runs a TLS simulator with it, and names the trusted certificate
    // in the settings. It then expects either one delivered send or three refused attempts.
    void certificados()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, aceito);
        QTemporaryDir pasta;
        const QString cert = pasta.filePath("s.crt"), chave = pasta.filePath("s.key");
        // Except in the "ca" row, the trusted certificate is the server's own.
        QString autoridade = cert;
        QByteArray erro;
        // A CA certificate signs the server's certificate, whose subjectAltName comes from the
        // extension file; only the CA is named in the settings.
        if (tipo == QLatin1String("ca")) {
            autoridade = pasta.filePath("ca.crt");
            const QString chaveCA = pasta.filePath("ca.key"), pedido = pasta.filePath("s.csr"),
                          ext = pasta.filePath("ext.cnf");
            QFile f(ext);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("subjectAltName=IP:127.0.0.1\n");
            f.close();
            QVERIFY2(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                              "/CN=CA da Planta", "-keyout", chaveCA, "-out", autoridade},
                             &erro),
                     erro);
            QVERIFY2(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=ecotrace", "-keyout",
                              chave, "-out", pedido},
                             &erro),
                     erro);
            // -CAcreateserial writes the serial file beside the CA, inside the temporary folder.
            QVERIFY2(openssl({"x509", "-req", "-in", pedido, "-CA", autoridade, "-CAkey", chaveCA,
                              "-CAcreateserial", "-days", "2", "-out", cert, "-extfile", ext},
                             &erro),
                     erro);
        } else {
            // The common name is the loopback IP. "san" adds a matching subjectAltName,
            // "san-outro" one for a different DNS name, and "cn" none.
            const QString san = tipo == QLatin1String("san") ? "subjectAltName=IP:127.0.0.1"
                                                             : "subjectAltName=DNS:nada.invalid";
            QStringList argumentos{"req",   "-x509",         "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                   "-subj", "/CN=127.0.0.1", "-keyout", chave,      "-out",   cert};
            if (tipo != QLatin1String("cn"))
                argumentos << "-addext" << san;
            QVERIFY2(openssl(argumentos, &erro), erro);
        }
        TSimuladorTeste seguro({"--tls-certificado", cert, "--tls-chave", chave});
        apontaPara(QStringLiteral("https://127.0.0.1:%1").arg(seguro.porta()));
        TAjustes ajustes({{"EcoTrace/CertificadosCA", autoridade}});
        const QString falha = erroDoCorrelacionamento(*cliente());
        if (aceito) {
            QCOMPARE(falha, QString());
            QCOMPARE(log().size(), 1);
        } else {
            // A refused certificate fails all three attempts.
            QVERIFY2(
                falha.startsWith(QStringLiteral("Autenticação falhou: Certificado do servidor recusado")),
                qPrintable(falha));
            QCOMPARE(log().size(), 3);
        }
    }
};

QTEST_GUILESS_MAIN(TstEcoTrace)
#include "tst_ecotrace.moc"

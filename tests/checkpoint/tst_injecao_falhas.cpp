// Faults injected into a confirmation, one statement at a time: each statement the confirmation runs
// fails in turn (the server's error; on PostgreSQL also the connection dropped under it; on SQLite the
// disk full), and the process is killed at each of them in a child. Afterwards the registration, its
// history, its log rows and what EcoTrace received are all-or-nothing, the database passes its
// integrity checks, and (in the same process) the screen takes the next animal.
#include "data/ComandoSql.h"
#include "data/Erro.h"
#include "tests/checkpoint/CenaConfirmacao.h"
#include "tests/integracao/SimuladorTeste.h"

#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <unistd.h>

namespace {

// the fault of this run: the entry, which of its runs, and how it fails
enum class TModo
{
    Erro,
    Conexao,
    DiscoCheio,
    Morte
};
struct TFalha
{
    bool gravando = false;
    QStringList executados;
    QString alvo;
    int vez = 0;
    int contagem = 0;
    TModo modo = TModo::Erro;
    bool disparou = false;
};
TFalha falha;

constexpr int CodigoMorte = 86;

void gancho(const TComandoSql &comando)
{
    if (falha.gravando)
        falha.executados << comando.nome();
    if (falha.alvo.isEmpty() || comando.nome() != falha.alvo || ++falha.contagem != falha.vez)
        return;
    falha.disparou = true;
    switch (falha.modo) {
    case TModo::Morte:
        ::_exit(CodigoMorte);
    case TModo::Conexao: {
        // the server drops this session under the statement
        QSqlQuery q(TGlobal_Library::instancia()->banco());
        q.exec(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
        throw EErro(QStringLiteral("server closed the connection unexpectedly (falha injetada em %1)")
                        .arg(comando.nome()));
    }
    case TModo::DiscoCheio:
        throw EErro(QStringLiteral("database or disk is full (falha injetada em %1)").arg(comando.nome()));
    case TModo::Erro:
        throw EErro(QStringLiteral("falha injetada em %1").arg(comando.nome()));
    }
}

// the animal of every run: its chronology and a chute motive give it two history rows
const QStringList HistoricoEsperado{QStringLiteral("CONTUSAO|CAL|NE"), QStringLiteral("CRONOL|CAL|")};

void preparaAnimal(TCena &c)
{
    c.animalCompleto(Dia14);
    c.logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
}

QString nomeModo(TModo m)
{
    switch (m) {
    case TModo::Erro:
        return QStringLiteral("erro");
    case TModo::Conexao:
        return QStringLiteral("conexão");
    case TModo::DiscoCheio:
        return QStringLiteral("disco cheio");
    case TModo::Morte:
        return QStringLiteral("morte");
    }
    return QString();
}

} // namespace

class TstInjecaoFalhas : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSimuladorTeste> simulador;
    // the statements of one confirmation, each with the number of its run: "NOME#2"
    QStringList pontos;
    int injetadas = 0;

    int correlacoesRecebidas()
    {
        int n = 0;
        for (const auto &r : simulador->requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("CorrelacionamentoAbate")))
                ++n;
        }
        return n;
    }

    // What a fault may leave, seen from a new connection: the animal registered whole or not at all,
    // no history without its registration, a log row for every request EcoTrace received, and a
    // sound database.
    void confereTudoOuNada(TCena &c, const QString &contexto, int *registrados)
    {
        c.lib = c.banco.conecta(QStringLiteral("1"));
        const int r =
            c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                        .arg(Dia14));
        QVERIFY2(r <= 1, qPrintable(contexto));
        if (r == 1) {
            const double id =
                c.valor(
                     QStringLiteral(
                         "SELECT ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                         .arg(Dia14))
                    .comoNumero();
            QVERIFY2(c.historico(id) == HistoricoEsperado,
                     qPrintable(contexto + QLatin1Char(' ') + c.historico(id).join(QLatin1Char(','))));
        }
        QCOMPARE(
            c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA H WHERE NOT EXISTS "
                                   "(SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE R "
                                   "WHERE R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE)")),
            0);
        // a registration that stays has the log rows of the correlations EcoTrace received
        const int correlacoes = correlacoesRecebidas();
        const int logs = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")) - logsAntes;
        QVERIFY2(r == 0 || logs >= correlacoes,
                 qPrintable(QStringLiteral("%1: %2 correlações recebidas, %3 linhas de log novas")
                                .arg(contexto)
                                .arg(correlacoes)
                                .arg(logs)));
        if (!c.banco.postgres())
            for (const QString &esquema :
                 {QStringLiteral("main"), QStringLiteral("zelta_pec"), QStringLiteral("zelta_mat")}) {
                QSqlQuery q(c.lib->banco());
                QVERIFY(q.exec(QStringLiteral("PRAGMA %1.integrity_check").arg(esquema)));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            }
        *registrados = r;
    }
    int logsAntes = 0;

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        CatalogoSql::defineGanchoExecucao(&gancho);
        if (!qEnvironmentVariableIsEmpty("ZELTA_INJECAO_SERVIDOR"))
            return; // a child: it only dies at its point
        simulador = std::make_unique<TSimuladorTeste>();
        // the statements one confirmation runs, in order
        TCena c(simulador->url());
        preparaAnimal(c);
        falha = TFalha();
        falha.gravando = true;
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        falha.gravando = false;
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QHash<QString, int> vezes;
        for (const QString &nome : std::as_const(falha.executados))
            pontos << QStringLiteral("%1#%2").arg(nome).arg(++vezes[nome]);
        QVERIFY2(pontos.size() > 5, qPrintable(pontos.join(QLatin1Char(' '))));
        qInfo("%d comandos numa confirmação: %s", int(pontos.size()),
              qPrintable(pontos.join(QLatin1Char(' '))));
    }
    void cleanupTestCase()
    {
        CatalogoSql::defineGanchoExecucao(nullptr);
        qInfo("falhas injetadas: %d", injetadas);
    }

    // each statement fails in turn inside the process: all-or-nothing, and the screen goes on
    void falhaEmCadaComando()
    {
        QList<TModo> modos{TModo::Erro};
        modos << (TBancoTeste::motor() == QLatin1String("postgresql") ? TModo::Conexao : TModo::DiscoCheio);
        for (const TModo modo : std::as_const(modos))
            for (const QString &ponto : std::as_const(pontos)) {
                const QString contexto = QStringLiteral("%1 em %2").arg(nomeModo(modo), ponto);
                simulador->limpa();
                TCena c(simulador->url());
                logsAntes = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
                preparaAnimal(c);
                falha = TFalha();
                falha.alvo = ponto.section(QLatin1Char('#'), 0, 0);
                falha.vez = ponto.section(QLatin1Char('#'), 1).toInt();
                falha.modo = modo;
                c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
                QVERIFY2(falha.disparou, qPrintable(contexto));
                ++injetadas;
                falha.alvo.clear();
                // the operator always learns something
                QVERIFY2(!c.tela.texto(QStringLiteral("lblMensagem")).isEmpty() || !c.tela.erros.isEmpty(),
                         qPrintable(contexto));
                for (const QString &e : std::as_const(c.tela.erros))
                    QVERIFY2(!e.trimmed().isEmpty(), qPrintable(contexto));
                int registrados = 0;
                auto *lib = c.lib.release();
                confereTudoOuNada(c, contexto, &registrados);
                // the screen's own data module goes on (it reconnects by itself after a lost connection)
                c.lib.reset(lib);
                if (QTest::currentTestFailed())
                    return;
                if (registrados == 0) {
                    // F12 again: the same animal goes through
                    c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
                    QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                             qPrintable(contexto + QLatin1Char(' ') + c.mensagens()));
                }
                // and the next animal too
                c.logica->trataEntrada([&c] { c.logica->ProcessaCodigo(Dia16Femea); });
                QVERIFY2(c.logica->operacao().leuBrinco,
                         qPrintable(contexto + QLatin1Char(' ') + c.mensagens()));
            }
    }

    // the process killed at each statement: what the database keeps is all-or-nothing
    void morteEmCadaComando()
    {
        for (const QString &ponto : std::as_const(pontos)) {
            const QString contexto = QStringLiteral("morte em %1").arg(ponto);
            simulador->limpa();
            TBancoTeste banco(true);
            {
                const auto lib = banco.conecta(QStringLiteral("1"));
                TConsultaAvulsa q(*lib);
                q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
                q.abre();
                logsAntes = int(q.campo(0).comoNumero());
            }
            QProcess filho;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZELTA_INJECAO_SERVIDOR"), banco.serverName());
            env.insert(QStringLiteral("ZELTA_INJECAO_PONTO"), ponto);
            env.insert(QStringLiteral("ZELTA_INJECAO_ECOTRACE"), simulador->url());
            filho.setProcessEnvironment(env);
            filho.setProcessChannelMode(QProcess::MergedChannels);
            filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("filho")});
            QVERIFY2(filho.waitForFinished(60000), qPrintable(contexto));
            QVERIFY2(filho.exitCode() == CodigoMorte,
                     qPrintable(contexto + QLatin1Char(' ') + QString::fromUtf8(filho.readAll())));
            ++injetadas;
            TCena c(banco.serverName(), simulador->url(), QString());
            int registrados = 0;
            confereTudoOuNada(c, contexto, &registrados);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // (run in a child by morteEmCadaComando: the confirmation dies at its point)
    void filho()
    {
        const QString servidor = qEnvironmentVariable("ZELTA_INJECAO_SERVIDOR");
        if (servidor.isEmpty())
            QSKIP("só num processo filho");
        TCena c(servidor, qEnvironmentVariable("ZELTA_INJECAO_ECOTRACE"), QString());
        preparaAnimal(c);
        const QString ponto = qEnvironmentVariable("ZELTA_INJECAO_PONTO");
        falha = TFalha();
        falha.alvo = ponto.section(QLatin1Char('#'), 0, 0);
        falha.vez = ponto.section(QLatin1Char('#'), 1).toInt();
        falha.modo = TModo::Morte;
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QFAIL("a confirmação terminou sem passar pelo ponto da falha");
    }
};

QTEST_GUILESS_MAIN(TstInjecaoFalhas)
#include "tst_injecao_falhas.moc"

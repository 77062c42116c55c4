// Drives the real host program with the real module, as the ERP's desktop program would.
#include "data/ConsultaAvulsa.h"
#include "tests/dispositivos/ParPty.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/BancoTeste.h"

#include <QDeadlineTimer>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs zelta-host as a child process with the libpontocontrole1.so module from ZELTA_BIN_DIR, and
// checks its exit code and merged output. The test database is created once in initTestCase.
class TstHost : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Holds the connection files written by arquivoConexao; they go away with the test object.
    QTemporaryDir pasta;

    // The static counter gives each call its own file name (conexao1.txt, conexao2.txt, ...), so
    // no earlier file is overwritten. conteudo is written as raw bytes, so the CRLF line ends
    // reach the host as given. The file is closed when f leaves scope, and a failed open aborts
    // the whole run.
    QString arquivoConexao(const QByteArray &conteudo)
    {
        static int n = 0;
        const QString caminho = pasta.filePath(QStringLiteral("conexao%1.txt").arg(++n));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("não gravou %s", qPrintable(caminho));
        f.write(conteudo);
        return caminho;
    }

    // Waits up to 60 s and returns the exit code. It returns -1 on timeout, after killing the
    // process and leaving saida untouched, and -2 on a crash. The tests expect 0, 1 or 2, so
    // either negative value fails them.
    int roda(const QStringList &args, QString *saida)
    {
        QProcess p;
        // Merging the channels lets one string hold both normal output and error messages for the
        // checks.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZELTA_BIN_DIR "/zelta-host"), args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return -1;
        }
        *saida = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    static QString modulo() { return QStringLiteral(ZELTA_BIN_DIR "/libpontocontrole1.so"); }

private Q_SLOTS:
    // A QSKIP here skips every slot, so no slot dereferences the null banco.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
    }
    void cleanupTestCase() { banco.reset(); }

    // A valid connection with --open none must exit 0. Any 'zelta-host:' text in the output counts
    // as a failure.
    void conectaEEncerra()
    {
        // The connection text says DEFAULT COMPANY=1 while --empresa asks for 2; the run only has
        // to succeed.
        const QString con = arquivoConexao("SERVER NAME=" + banco->serverName().toUtf8() +
                                           "\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n");
        QString saida;
        QCOMPARE(roda({QStringLiteral("--module"), modulo(), QStringLiteral("--connection"), con,
                       QStringLiteral("--empresa"), QStringLiteral("2"), QStringLiteral("--open"),
                       QStringLiteral("none")},
                      &saida),
                 0);
        QVERIFY2(!saida.contains(QStringLiteral("zelta-host:")), qPrintable(saida));
    }

    // A non-numeric --empresa must end with exit code 2 and a message naming the rejected value.
    void empresaInvalidaRecusada()
    {
        const QString con = arquivoConexao("SERVER NAME=" + banco->serverName().toUtf8() + "\r\n");
        QString saida;
        QCOMPARE(roda({QStringLiteral("--module"), modulo(), QStringLiteral("--connection"), con,
                       QStringLiteral("--empresa"), QStringLiteral("dois"), QStringLiteral("--open"),
                       QStringLiteral("none")},
                      &saida),
                 2);
        QVERIFY2(saida.contains(QStringLiteral("empresa inválida: dois")), qPrintable(saida));
    }

    // One animal end to end through the host program and the real module: the station's reader is a
    // pseudo-terminal, the EcoTrace stand-in answers, the row is committed. Company 2 reads badges
    // at the second checkpoint: an animal without ear tag ("NR") and the confirm code are all it takes.
    void umAnimalPeloLeitor()
    {
        // The pseudo-terminal acts as the station's serial reader; the UPDATE below writes its
        // device name as PORTA_LEITOR.
        TParPty leitor;
        QVERIFY2(leitor.inicia(), qPrintable(leitor.erro()));
        TSimuladorTeste simulador;
        TBancoTeste demo(true);
        auto lib = demo.conecta(QStringLiteral("2"));
        // Both statements run in one call separated by ';'. The first points company 2's demo
        // station at the pseudo-terminal, with frames delimited by '[' and ']'. The second points
        // the API integration at the simulator.
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, "
                                 "TIPO_LEITOR = 'S', PORTA_LEITOR = '%1', STRING_INICIO_LEITOR = '[', "
                                 "STRING_FIM_LEITOR = ']', BITS_SEGUNDOS_LEITOR = 9600 "
                                 "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = 2;"
                                 "UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = '%2'")
                      .arg(leitor.leitor(), simulador.url()));
        // Counts company 2's registrations; a count above antes means the host committed a new
        // one.
        auto conta = [&lib] {
            TConsultaAvulsa q(*lib);
            q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2"));
            q.abre();
            return int(q.campo(0).comoNumero());
        };
        const int antes = conta();

        const QString con = arquivoConexao("SERVER NAME=" + demo.serverName().toUtf8() +
                                           "\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n");
        QProcess host;
        host.setProcessChannelMode(QProcess::MergedChannels);
        // The offscreen platform runs the screen without a display. ClientName carries the same
        // name that the UPDATE above matched as ESTACAO.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
        host.setProcessEnvironment(env);
        // the company comes from --empresa, not from the connection text
        host.start(QStringLiteral(ZELTA_BIN_DIR "/zelta-host"),
                   {QStringLiteral("--module"), modulo(), QStringLiteral("--connection"), con,
                    QStringLiteral("--empresa"), QStringLiteral("2"), QStringLiteral("--open"),
                    QStringLiteral("nonmodal")});
        QVERIFY(host.waitForStarted());
        // the screen opens the reader when it starts: send until the animal is registered
        QDeadlineTimer prazo(60000);
        bool registrou = false;
        // Each round sends the tag frame, then the code frame, with pauses between them. Rounds
        // repeat until a new row appears, the host exits or the 60 s deadline passes.
        while (!prazo.hasExpired() && host.state() == QProcess::Running && !registrou) {
            leitor.envia("[NR]");
            QTest::qWait(500);
            leitor.envia("[900000]");
            QTest::qWait(1000);
            registrou = conta() > antes;
        }
        // The output is read before termination so a failed check can print it.
        const QString saida = QString::fromUtf8(host.readAll());
        host.terminate();
        if (!host.waitForFinished(10000))
            host.kill();
        QVERIFY2(registrou, qPrintable(saida));
        // Exactly one new row: the repeated rounds must not register the animal twice.
        QCOMPARE(conta(), antes + 1);
        TConsultaAvulsa q(*lib);
        // Sorted newest first, so campo reads the row just registered.
        q.sql(QStringLiteral(
            "SELECT NUMERO_BRINCO, RESULTADO_CLASSIFICACAO, ID_LOTE_ABATE FROM ZELTA_PEC.REGISTRO_ABATE "
            "WHERE CODIGO_EMPRESA = 2 ORDER BY ID_REGISTRO_ABATE DESC"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("NUMERO_BRINCO")), TValor("NR"));
        QCOMPARE(q.campo(QStringLiteral("RESULTADO_CLASSIFICACAO")), TValor("NR"));
        QCOMPARE(q.campo(QStringLiteral("ID_LOTE_ABATE")), TValor(2001));
    }

    // Each bad connection text must make the host exit with 1 and print the given fragment.
    void falhas_data()
    {
        QTest::addColumn<QByteArray>("conexao");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("no database at the folder")
            << QByteArray("SERVER NAME=sqlite:/nao/existe\r\n") << "não encontrado";
        // A connection text without SERVER NAME leaves the server empty.
        QTest::newRow("no server name") << QByteArray("USER NAME=x\r\n") << "vazio";
        QTest::newRow("oracle without driver") << QByteArray("SERVER NAME=ORCL\r\nUSER NAME=z\r\n") << "QOCI";
    }
    void falhas()
    {
        QFETCH(QByteArray, conexao);
        QFETCH(QString, trecho);
        QString saida;
        QCOMPARE(roda({QStringLiteral("--module"), modulo(), QStringLiteral("--connection"),
                       arquivoConexao(conexao), QStringLiteral("--open"), QStringLiteral("none")},
                      &saida),
                 1);
        QVERIFY2(saida.contains(trecho), qPrintable(saida));
    }

    // A missing connection file must also end with exit code 1 and name the connection file in its
    // message.
    void arquivoDeConexaoAusente()
    {
        QString saida;
        QCOMPARE(roda({QStringLiteral("--module"), modulo(), QStringLiteral("--connection"),
                       pasta.filePath(QStringLiteral("nao-existe.txt")), QStringLiteral("--open"),
                       QStringLiteral("none")},
                      &saida),
                 1);
        QVERIFY2(saida.contains(QStringLiteral("arquivo de conexão")), qPrintable(saida));
    }

    // A module path that does not exist must end with exit code 1 and a message about loading the
    // module.
    void moduloAusente()
    {
        QString saida;
        QCOMPARE(roda({QStringLiteral("--module"), pasta.filePath(QStringLiteral("nada.so")),
                       QStringLiteral("--connection"), arquivoConexao("SERVER NAME=x"),
                       QStringLiteral("--open"), QStringLiteral("none")},
                      &saida),
                 1);
        QVERIFY2(saida.contains(QStringLiteral("carregar o módulo")), qPrintable(saida));
    }
};

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"

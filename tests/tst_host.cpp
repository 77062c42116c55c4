// Drives the real host program with the real module, as the ERP's desktop program would.
#include "tests/suporte/BancoTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstHost : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    QTemporaryDir pasta;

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

    int roda(const QStringList &args, QString *saida)
    {
        QProcess p;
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
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
    }
    void cleanupTestCase() { banco.reset(); }

    void conectaEEncerra()
    {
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

    void falhas_data()
    {
        QTest::addColumn<QByteArray>("conexao");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("no database at the folder")
            << QByteArray("SERVER NAME=sqlite:/nao/existe\r\n") << "não encontrado";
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

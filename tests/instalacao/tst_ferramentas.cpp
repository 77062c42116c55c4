// Every program of the project on its command line, as IT tries them: --help and --version answer
// and exit 0 touching nothing, an unknown option exits 2 with the usage, and zelta-erp takes no
// password as an argument.
#include "ZeltaVersao.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct TSaida
{
    int codigo = -1;
    QString saida, erro;
};

TSaida Executa(const QString &programa, const QStringList &argumentos, const QString &pasta,
               const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(ZELTA_BIN) + QLatin1Char('/') + programa, argumentos);
    TSaida s;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}

const QStringList Programas{QStringLiteral("zelta-host"),     QStringLiteral("zelta-erp"),
                            QStringLiteral("zelta-sql"),      QStringLiteral("zelta-pesquisa"),
                            QStringLiteral("zelta-capturas"), QStringLiteral("zelta-linha"),
                            QStringLiteral("ecotrace-sim")};
} // namespace

class TstFerramentas : public QObject
{
    Q_OBJECT
private slots:
    void opcoes_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("opcao");
        QTest::addColumn<int>("codigo");
        for (const QString &programa : Programas) {
            const QByteArray nome = programa.toUtf8();
            QTest::newRow(nome + " --help") << programa << QStringLiteral("--help") << 0;
            QTest::newRow(nome + " -h") << programa << QStringLiteral("-h") << 0;
            QTest::newRow(nome + " --version") << programa << QStringLiteral("--version") << 0;
            QTest::newRow(nome + " --opcao-que-nao-existe")
                << programa << QStringLiteral("--opcao-que-nao-existe") << 2;
        }
    }

    void opcoes()
    {
        QFETCH(QString, programa);
        QFETCH(QString, opcao);
        QFETCH(int, codigo);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const TSaida s = Executa(programa, {opcao}, pasta.path());
        QCOMPARE(s.codigo, codigo);
        // nothing made in the working folder (zelta-capturas once made a folder named "--help")
        QVERIFY2(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 qPrintable(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')));
        if (opcao == QLatin1String("--version")) {
            QCOMPARE(s.saida.trimmed(), programa + QLatin1Char(' ') + QStringLiteral(ZELTA_VERSAO));
        } else if (codigo == 0) {
            QVERIFY2(s.saida.contains(QLatin1String("--")), qPrintable(s.saida));
        } else {
            QVERIFY(s.saida.isEmpty());
            // the usage, after what was wrong
            QVERIFY2(s.erro.contains(programa) && s.erro.contains(QLatin1String("opcao-que-nao-existe")) &&
                         s.erro.contains(QLatin1String("--help")),
                     qPrintable(s.erro));
        }
    }

    // the database password never on the command line, where the process list shows it
    void senhaDoErp()
    {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString banco = QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("erp"));
        TSaida s =
            Executa(QStringLiteral("zelta-erp"),
                    {QStringLiteral("create"), banco, QStringLiteral("--password"), QStringLiteral("x")},
                    pasta.path());
        QCOMPARE(s.codigo, 2);
        QVERIFY(!QFileInfo::exists(pasta.filePath(QStringLiteral("erp"))));

        s = Executa(QStringLiteral("zelta-erp"),
                    {QStringLiteral("create"), banco, QStringLiteral("--password-file"),
                     pasta.filePath(QStringLiteral("nao-existe"))},
                    pasta.path());
        QCOMPARE(s.codigo, 2);
        QVERIFY2(s.erro.contains(QLatin1String("arquivo de senha")), qPrintable(s.erro));
        QVERIFY(!QFileInfo::exists(pasta.filePath(QStringLiteral("erp"))));

        QFile senha(pasta.filePath(QStringLiteral("senha")));
        QVERIFY(senha.open(QIODevice::WriteOnly));
        senha.write("segredo\n");
        senha.close();
        s = Executa(QStringLiteral("zelta-erp"),
                    {QStringLiteral("create"), banco, QStringLiteral("--password-file"), senha.fileName()},
                    pasta.path());
        QCOMPARE(s.codigo, 0);
        QVERIFY(!s.saida.contains(QLatin1String("segredo")) && !s.erro.contains(QLatin1String("segredo")));
    }
};

QTEST_GUILESS_MAIN(TstFerramentas)
#include "tst_ferramentas.moc"

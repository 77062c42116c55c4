// Every program of the project on its command line, as IT tries them: --help and --version answer
// and exit 0 touching nothing, an unknown option exits 2 with the usage, and zelta-erp takes no
// password as an argument.
#include "ZeltaVersao.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The result of one run. codigo stays -1 when the program did not finish within the wait or ended
// by a crash, so -1 can never match an expected 0, 1 or 2. saida and erro hold its standard output
// and standard error, decoded as UTF-8.
struct TSaida
{
    int codigo = -1;
    QString saida, erro;
};

// Starts the named program from the ZELTA_BIN folder with the arguments passed as a list, so no
// shell sees them and "--opcao-que-nao-existe" arrives as typed. It waits up to 30 s.
TSaida Executa(const QString &programa, const QStringList &argumentos, const QString &pasta,
               const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(ZELTA_BIN) + QLatin1Char('/') + programa, argumentos);
    TSaida s;
    // On a time-out the child is killed and reaped before returning, so the QProcess is not
    // destroyed with a process still running. The result then keeps codigo -1 and empty texts.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    // A crash also gives -1, which the failure messages print as "abortou".
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// no display at all: the programs with windows must still read their command line (Qt aborts when it
// makes the application without a display and without a platform named)
QProcessEnvironment SemTela()
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, so no platform name inherited from the environment spares the
    // programs the abort described above.
    for (const char *nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        ambiente.remove(QString::fromLatin1(nome));
    return ambiente;
}

// Seven programs. opcoes_data gives each of them four options in two environments: 7 × 4 × 2 = 56
// rows.
const QStringList Programas{QStringLiteral("zelta-host"),     QStringLiteral("zelta-erp"),
                            QStringLiteral("zelta-sql"),      QStringLiteral("zelta-pesquisa"),
                            QStringLiteral("zelta-capturas"), QStringLiteral("zelta-linha"),
                            QStringLiteral("ecotrace-sim")};
} // namespace

class TstFerramentas : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the program, one option, the expected exit code (0 for -h, --help and
    // --version, 2 for an unknown option), and whether the run has its display variables removed.
    void opcoes_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("opcao");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("semTela");
        for (const bool semTela : {false, true}) {
            for (const QString &programa : Programas) {
                // Row names are the program, " sem tela" when the display is removed, and then the
                // option, for example "zelta-sql sem tela -h", so no two rows share a name.
                const QByteArray nome = programa.toUtf8() + (semTela ? " sem tela" : "");
                QTest::newRow(nome + " --help") << programa << QStringLiteral("--help") << 0 << semTela;
                QTest::newRow(nome + " -h") << programa << QStringLiteral("-h") << 0 << semTela;
                QTest::newRow(nome + " --version") << programa << QStringLiteral("--version") << 0 << semTela;
                QTest::newRow(nome + " --opcao-que-nao-existe")
                    << programa << QStringLiteral("--opcao-que-nao-existe") << 2 << semTela;
            }
        }
    }

    void opcoes()
    {
        QFETCH(QString, programa);
        QFETCH(QString, opcao);
        QFETCH(int, codigo);
        QFETCH(bool, semTela);
        // A fresh, empty folder per row serves as the working directory and is removed when the
        // row ends. The check below fails on any entry left in it, hidden ones included.
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const TSaida s = semTela ? Executa(programa, {opcao}, pasta.path(), SemTela())
                                 : Executa(programa, {opcao}, pasta.path());
        QVERIFY2(
            s.codigo == codigo,
            qPrintable(QStringLiteral("saiu com %1 (-1: abortou): %2").arg(s.codigo).arg(s.erro.left(500))));
        // nothing made in the working folder (zelta-capturas once made a folder named "--help")
        QVERIFY2(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 qPrintable(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')));
        // --version must print exactly "<program> <ZELTA_VERSAO>", apart from surrounding blanks.
        // A help text only has to mention some option starting with "--". An unknown option must
        // leave standard output empty and report on standard error.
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

    // A command line that would open windows for a person, without a display: a plain refusal that
    // says why, never Qt's abort, and nothing made. zelta-host --open none opens no window and runs.
    void semTela_data()
    {
        // Arguments that start with @ are replaced in semTela by paths inside its temporary
        // folder, which exists only while the row runs. mensagem is a fragment the refusal must
        // print; it is empty for the row expected to succeed.
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QString conexao = QStringLiteral("@conexao");
        QTest::newRow("zelta-host modal")
            << QStringLiteral("zelta-host")
            << QStringList{QStringLiteral("--module"), QStringLiteral("@modulo"),
                           QStringLiteral("--connection"), conexao}
            << 1 << QStringLiteral("só --open none");
        QTest::newRow("zelta-host nonmodal")
            << QStringLiteral("zelta-host")
            << QStringList{QStringLiteral("--module"),     QStringLiteral("@modulo"),
                           QStringLiteral("--connection"), conexao,
                           QStringLiteral("--open"),       QStringLiteral("nonmodal")}
            << 1 << QStringLiteral("só --open none");
        QTest::newRow("zelta-host none")
            << QStringLiteral("zelta-host")
            << QStringList{QStringLiteral("--module"),     QStringLiteral("@modulo"),
                           QStringLiteral("--connection"), conexao,
                           QStringLiteral("--open"),       QStringLiteral("none")}
            << 0 << QString();
        QTest::newRow("zelta-pesquisa")
            << QStringLiteral("zelta-pesquisa")
            << QStringList{QStringLiteral("--connection"), conexao, QStringLiteral("--sql"),
                           QStringLiteral("SELECT 1 AS A FROM DUAL")}
            << 2 << QStringLiteral("não há tela gráfica");
        QTest::newRow("zelta-linha --fica")
            << QStringLiteral("zelta-linha")
            << QStringList{QStringLiteral("--banco"), QStringLiteral("@banco"), QStringLiteral("--fica"),
                           QStringLiteral("--saida"), QStringLiteral("@saida")}
            << 1 << QStringLiteral("--fica");
    }

    // Builds a demo database with zelta-erp and a connection file naming it, which the @conexao
    // and @banco arguments will point to. It then runs the row's command line without a display
    // and checks the exit code, the message and the folder.
    void semTela()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString banco = QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("erp"));
        // Setup must succeed first; otherwise a refusal seen later could come from a missing
        // database.
        QCOMPARE(Executa(QStringLiteral("zelta-erp"),
                         {QStringLiteral("create"), banco, QStringLiteral("--demo")}, pasta.path())
                     .codigo,
                 0);
        QFile conexao(pasta.filePath(QStringLiteral("conexao.txt")));
        QVERIFY(conexao.open(QIODevice::WriteOnly));
        // A connection file of KEY=VALUE lines ending in CR LF. It names the database just made,
        // with an empty user and password and company 1.
        conexao.write("SERVER NAME=" + banco.toUtf8() +
                      "\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n");
        conexao.close();
        // Listed after the database and the connection file exist, so on a refusal only entries
        // made by the program under test count as a change.
        const QStringList antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (QString &a : argumentos) {
            if (a == QLatin1String("@conexao"))
                a = conexao.fileName();
            else if (a == QLatin1String("@modulo"))
                a = QStringLiteral(ZELTA_BIN "/libpontocontrole1.so");
            else if (a == QLatin1String("@banco"))
                a = banco;
            else if (a == QLatin1String("@saida"))
                a = pasta.filePath(QStringLiteral("saida"));
        }
        QProcessEnvironment ambiente = SemTela();
        // The variable names a path inside the temporary folder, which is removed with the folder
        // when the row ends.
        ambiente.insert(QStringLiteral("PONTOCONTROLE_ESTADO"), pasta.filePath(QStringLiteral("estado")));
        const TSaida s = Executa(programa, argumentos, pasta.path(), ambiente);
        QVERIFY2(
            s.codigo == codigo,
            qPrintable(QStringLiteral("saiu com %1 (-1: abortou): %2").arg(s.codigo).arg(s.erro.left(500))));
        // Only refusals are checked for their message and for an unchanged folder; the row
        // expected to exit 0 is free to write there.
        if (codigo != 0) {
            QVERIFY2(s.erro.contains(mensagem) && s.erro.contains(programa), qPrintable(s.erro));
            QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        }
    }

    // the database password never on the command line, where the process list shows it
    void senhaDoErp()
    {
        // Three runs of zelta-erp create. A password given as an argument is refused with 2 before
        // the database file exists. A missing password file is refused the same way, with a
        // message about it. A readable password file succeeds, and the password must appear in
        // neither output.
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

// The test itself runs on a QCoreApplication; only the programs it starts deal with displays.
QTEST_GUILESS_MAIN(TstFerramentas)
#include "tst_ferramentas.moc"

// zelta-pesquisa against the demo database: the tool loads the real module (dlopen) in this process and
// opens its dialog; a timer plays the operator.
#include "tests/dialogos/ApoioDialogos.h"
#include "tests/suporte/BancoTeste.h"
#include "tools/pesquisa/U_ZeltaPesquisa.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

namespace {
// Entities that own a rural property, ordered by ID_ENTIDADE so the row order, and with it the
// number of Down presses each case needs, stays the same from run to run.
const QString SqlProdutores =
    QStringLiteral("SELECT ID_ENTIDADE, NOME, CIDADE FROM ZELTA_VEN.ENTIDADE WHERE ID_ENTIDADE IN "
                   "(SELECT ID_ENTIDADE FROM ZELTA_PEC.PROPRIEDADE_RURAL) ORDER BY ID_ENTIDADE");
}

// Each test runs the tool inside this process through ExecutaZeltaPesquisa while a watcher plays
// the operator on the modal dialog, then checks the exit status, standard output and standard
// error.
class TstZeltaPesquisa : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Whatever strings end up in sentinela.inesperadas during a test make that test fail in
    // cleanup().
    TSentinela sentinela;
    // Holds the connection file for the whole test case; conexao is its path inside this folder.
    QTemporaryDir pasta;
    QString conexao;

    // Builds the argument list (program name, the module path, the connection file, then the extra
    // options), captures both streams into strings and returns the tool's exit status.
    int roda(const QStringList &extra, QString *saida, QString *erro)
    {
        QString s, e;
        QTextStream ts(&s), te(&e);
        const int r =
            ExecutaZeltaPesquisa(QStringList{QStringLiteral("zelta-pesquisa"), QStringLiteral("--module"),
                                             QStringLiteral(ZELTA_BIN_DIR "/libpontocontrole1.so"),
                                             QStringLiteral("--connection"), conexao} +
                                     extra,
                                 ts, te);
        // QTextStream buffers its writes, so without these flushes s and e could still be empty or
        // cut short when they are copied out.
        ts.flush();
        te.flush();
        *saida = s;
        *erro = e;
        return r;
    }

private Q_SLOTS:
    // Skips the whole case when no test server is reachable, then writes a CRLF connection file
    // with the test server's name, a blank user and password, and company 1.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>(true);
        conexao = pasta.filePath(QStringLiteral("conexao.txt"));
        QFile f(conexao);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=" + banco->serverName().toUtf8() +
                "\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n");
    }
    // The list is copied and cleared before the check, because a failing QVERIFY returns at once
    // and would otherwise leave the same messages to fail every later test.
    void cleanup()
    {
        const QStringList inesperadas = sentinela.inesperadas;
        sentinela.inesperadas.clear();
        QVERIFY2(inesperadas.isEmpty(), qPrintable(inesperadas.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() { banco.reset(); }

    // a person filters by name, moves to a row and presses Enter: the value is printed
    void filtraEEscolhe_data()
    {
        // opcoes are extra tool options, texto is typed into the search box, descidas is the
        // number of Down presses in the grid (negative means the Enter in the search box alone
        // must close the dialog), and saida is the expected standard output.
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("descidas");
        QTest::addColumn<QString>("saida");
        // "boa vista" matches a single producer, whose id 2 is printed; "ltda" matches several,
        // and one Down from the first match picks id 8; --campo 2 prints the second selected
        // column, NOME.
        QTest::newRow("one producer: closes by itself") << QStringList{} << "boa vista" << -1 << "2\n";
        QTest::newRow("several: the second by Enter") << QStringList{} << "ltda" << 1 << "8\n";
        QTest::newRow("the name column") << QStringList{QStringLiteral("--campo"), QStringLiteral("2")}
                                         << "jos" << -1 << "JOSÉ CARLOS PEREIRA\n";
    }
    void filtraEEscolhe()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, texto);
        QFETCH(int, descidas);
        QFETCH(QString, saida);
        QString coluna;
        // The combo text is read before anything is typed, so the later check sees the column the
        // dialog starts searching on.
        auto vigia = QuandoModal<QDialog>(
            [&](QDialog *d) {
                coluna = d->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText().toUpper();
                auto *busca = d->findChild<QLineEdit *>(QStringLiteral("Word_Search"));
                busca->setFocus();
                QTest::keyClicks(busca, texto);
                QTest::keyClick(busca, Qt::Key_Return);
                // With a negative count the grid is left untouched; otherwise the Down presses
                // move from the first match and Return chooses the current row.
                if (descidas < 0)
                    return;
                auto *grade = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
                for (int i = 0; i < descidas; ++i)
                    QTest::keyClick(grade, Qt::Key_Down);
                QTest::keyClick(grade, Qt::Key_Return);
            },
            QStringLiteral("F_PesquisaGlobal7"));
        QString s, e;
        const int r = roda(QStringList{QStringLiteral("--sql"), SqlProdutores} + opcoes, &s, &e);
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        // coluna was filled inside the watcher's lambda, so it can only be checked once the run
        // has ended.
        QCOMPARE(coluna, QStringLiteral("NOME"));
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(r, 0);
        QCOMPARE(s, saida);
    }

    // Escape in the grid cancels: status 1 and nothing on either stream.
    void cancela()
    {
        auto vigia = QuandoModal<QDialog>(
            [](QDialog *d) {
                QTest::keyClick(d->findChild<QTableView *>(QStringLiteral("DBGrid1")), Qt::Key_Escape);
            },
            QStringLiteral("F_PesquisaGlobal7"));
        QString s, e;
        QCOMPARE(roda({QStringLiteral("--sql"), SqlProdutores}, &s, &e), 1);
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(s.isEmpty());
        QVERIFY(e.isEmpty());
    }

    // the report dialog: a list, one value per line
    void relatorio()
    {
        // The report dialog with --multipla. Select-all then OK prints the ID_ENTIDADE of each
        // row, not the leading SEL column: ids up to 3 give "1\n2\n3\n".
        auto vigia = QuandoModal<QDialog>(
            [](QDialog *d) {
                QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("b_SelecionarTodos")),
                                  Qt::LeftButton);
                QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("B_OK")), Qt::LeftButton);
            },
            QStringLiteral("F_PesquisaGlobal7Report"));
        QString s, e;
        const int r = roda({QStringLiteral("--sql"),
                            QStringLiteral("SELECT 0 AS SEL, ID_ENTIDADE, NOME FROM ZELTA_VEN.ENTIDADE "
                                           "WHERE ID_ENTIDADE <= 3 ORDER BY ID_ENTIDADE"),
                            QStringLiteral("--relatorio"), QStringLiteral("--multipla")},
                           &s, &e);
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(r, 0);
        QCOMPARE(s, QStringLiteral("1\n2\n3\n"));
    }

    // a statement the server refuses: the message and status 2, nothing on standard output, and no
    // message box waits for a click (a script runs the program)
    void erroDoServidor_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::newRow("generic dialog") << QStringList();
        QTest::newRow("report dialog") << QStringList{QStringLiteral("--relatorio")};
    }
    void erroDoServidor()
    {
        QFETCH(QStringList, opcoes);
        QString caixa;
        // Watches for a message box instead of the search dialog; any text it shows lands in caixa
        // and is printed if one appeared.
        auto vigia = FechaCaixaMensagem(&caixa);
        QString s, e;
        const int r =
            roda(QStringList{QStringLiteral("--sql"), QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE")} +
                     opcoes,
                 &s, &e);
        *vigia.encerrado = true;
        QVERIFY2(!*vigia.visto, qPrintable(caixa));
        // The refused statement gives status 2 and a message on standard error that starts with
        // the program's prefix, in both the generic and the report dialog.
        QCOMPARE(r, 2);
        QVERIFY(s.isEmpty());
        QVERIFY2(e.startsWith(QStringLiteral("zelta-pesquisa: ")), qPrintable(e));
    }

    // the program itself: wrong arguments
    void argumentos()
    {
        // Runs the built program as a separate process with only --connection (no module and no
        // statement), which must give status 2 and the usage text on standard error within 30
        // seconds.
        QProcess p;
        p.start(QStringLiteral(ZELTA_BIN_DIR "/zelta-pesquisa"), {QStringLiteral("--connection"), conexao});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(p.readAllStandardError().contains("uso: zelta-pesquisa"));
    }
};

QTEST_MAIN(TstZeltaPesquisa)
#include "tst_zelta_pesquisa.moc"

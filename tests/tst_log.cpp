/*
 * Checks the day log that TGlobal_Library::SaveLog writes into the folder given by pastaLog(): how
 * the file is named from a prefix and a date, how each line is formatted, appending within a day
 * and switching files at midnight, and what happens when the folder or the file cannot be used.
 * init deletes the folder before every test so each one sees only its own writes, and
 * cleanupTestCase removes it at the end. conteudo reads a file back as raw bytes, so line endings
 * and character encoding are compared exactly.
 */
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstLog : public QObject
{
    Q_OBJECT
    QString pasta;

    // Returns the text "<sem arquivo>" when the file cannot be opened, so a missing file shows up
    // in a failed QCOMPARE as that marker instead of as empty bytes.
    QByteArray conteudo(const QString &arquivo)
    {
        QFile f(QDir(pasta).filePath(arquivo));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<sem arquivo>");
        return f.readAll();
    }

private Q_SLOTS:
    void init()
    {
        pasta = TGlobal_Library::pastaLog();
        // Runs before every test and before every data row, so no row reads lines left by an
        // earlier one.
        QDir(pasta).removeRecursively();
    }
    void cleanupTestCase() { QDir(TGlobal_Library::pastaLog()).removeRecursively(); }

    void pastaAoLadoDoPrograma()
    {
        // The trailing separator matters: later tests use pasta.chopped(1) to get the folder path
        // without it.
        QCOMPARE(pasta, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("LogPDV")) +
                            QDir::separator());
    }

    void linhas_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QByteArray>("esperado");
        // Every row is written at 15/12/2026 07:08:09; a plain message is written as "dd/MM/yyyy
        // hh:mm:ss - " plus the text, and every line ends in CR LF.
        QTest::newRow("plain line gets the date")
            << "Leitor aberto" << QByteArray("15/12/2026 07:08:09 - Leitor aberto\r\n");
        QTest::newRow("INICIO unchanged")
            << "== INICIO do turno ==" << QByteArray("== INICIO do turno ==\r\n");
        QTest::newRow("FIM with an empty line") << "FIM do turno" << QByteArray("FIM do turno\r\n\r\n");
        // The text holds both words and no blank line follows, so the INICIO rule is applied and
        // the FIM rule is not.
        QTest::newRow("INICIO wins over FIM") << "INICIO e FIM" << QByteArray("INICIO e FIM\r\n");
        // Only the upper-case word counts: "inicio" is dated like any plain line.
        QTest::newRow("inicio in lower case is dated")
            << "inicio" << QByteArray("15/12/2026 07:08:09 - inicio\r\n");
        // Each accented letter is expected as a single byte, not as a two-byte UTF-8 sequence.
        QTest::newRow("accents in the 8-bit code page")
            << "FIM: ação" << QByteArray("FIM: a\xe7\xe3o\r\n\r\n");
    }
    void linhas()
    {
        QFETCH(QString, msg);
        QFETCH(QByteArray, esperado);
        TGlobal_Library lib;
        lib.SaveLog(msg, QString(), QDateTime(QDate(2026, 12, 15), QTime(7, 8, 9)));
        // With an empty prefix the file is Notificacoes_ plus the date as yyMMdd: 2026-12-15 gives
        // 261215.
        QCOMPARE(conteudo(QStringLiteral("Notificacoes_261215.txt")), esperado);
    }

    void mesmoDiaAcrescentaNovoDiaNovoArquivo()
    {
        TGlobal_Library lib;
        // One second after 05/01/2026 23:59:59 is 06/01/2026 00:00:00, so "c" goes to a new day's
        // file. A given prefix is used with no underscore, unlike the default name.
        const QDateTime dia1(QDate(2026, 1, 5), QTime(23, 59, 59));
        lib.SaveLog(QStringLiteral("a"), QStringLiteral("Balanca"), dia1);
        lib.SaveLog(QStringLiteral("b"), QStringLiteral("Balanca"), dia1);
        lib.SaveLog(QStringLiteral("c"), QStringLiteral("Balanca"), dia1.addSecs(1));
        QCOMPARE(conteudo(QStringLiteral("Balanca260105.txt")),
                 QByteArray("05/01/2026 23:59:59 - a\r\n05/01/2026 23:59:59 - b\r\n"));
        QCOMPARE(conteudo(QStringLiteral("Balanca260106.txt")), QByteArray("06/01/2026 00:00:00 - c\r\n"));
        // Exactly the two day files: the rollover creates nothing else.
        QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), 2);
    }

    void pastaQueNaoPodeSerCriadaEhIgnorada()
    {
        // a plain file where the folder should be: nothing is written and nothing is raised
        QDir().mkpath(QFileInfo(pasta.chopped(1)).absolutePath());
        // A plain file at the folder's own path stops the folder from being created; SaveLog must
        // return without throwing and leave that file in place.
        QFile bloqueio(pasta.chopped(1));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        TGlobal_Library lib;
        lib.SaveLog(QStringLiteral("x"), QString());
        QVERIFY(QFileInfo(pasta.chopped(1)).isFile());
        QFile::remove(pasta.chopped(1));
    }

    void arquivoQueNaoAbreLevantaErro()
    {
        QDir().mkpath(pasta);
        // a folder in place of the day's file
        QDir(pasta).mkdir(QStringLiteral("X261215.txt"));
        TGlobal_Library lib;
        QVERIFY_THROWS_EXCEPTION(EErro, lib.SaveLog(QStringLiteral("x"), QStringLiteral("X"),
                                                    QDateTime(QDate(2026, 12, 15), QTime(1, 0))));
    }
};

// No QApplication is needed, because the test uses no widgets.
QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"

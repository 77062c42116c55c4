/*
 * Checks the ERP database builder in three parts: erp::SeparaComandos splitting a script into
 * statements, erp::TraduzDDL rewriting one DDL statement for SQLite or PostgreSQL, and
 * erp::CriaBancoERP creating a database on the test server or as .db files in a folder. The server
 * tests get a database from TBancoTeste, whose flag asks for demo rows. They read it back through
 * TConsultaAvulsa in the order sql, abre, campo, and are skipped when TBancoTeste::semServidor
 * reports no server. The SQLite test opens each created file with the sqlite3 C API, then connects
 * through TGlobal_Library to read a view across the attached files.
 */
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "erp/CriaBanco.h"
#include "tests/suporte/BancoTeste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

class TstErp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a script with the statements expected back. A statement comes back trimmed
    // and without its ';', and text after the last ';' still counts as a statement.
    void separaComandos_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("esperado");
        // The newline after 'A;' does not reach 'B', so the leading whitespace of a statement is
        // dropped.
        QTest::newRow("two") << "A;\nB;" << QStringList{"A", "B"};
        QTest::newRow("quoted ;") << "INSERT INTO T VALUES ('a;b');"
                                  << QStringList{"INSERT INTO T VALUES ('a;b')"};
        // A doubled quote inside a literal is an escaped quote and does not end it, so the ';'
        // after it stays in the literal. X has no ';' but is still returned.
        QTest::newRow("doubled quote") << "SELECT 'it''s;';X" << QStringList{"SELECT 'it''s;'", "X"};
        // A line comment is dropped whole, including the ';' inside it, and yields no statement.
        QTest::newRow("comment ;") << "-- a; b\nC;" << QStringList{"C"};
        // Inside $$ ... $$ the semicolons belong to the body; only the ';' after the closing $$
        // ends the statement.
        QTest::newRow("dollar body") << "CREATE F AS $$ BEGIN x; y; END $$;Z"
                                     << QStringList{"CREATE F AS $$ BEGIN x; y; END $$", "Z"};
        // A tagged body opened with $b$ runs until the same tag closes it.
        QTest::newRow("tagged dollar body") << "DO $b$ a; $b$;" << QStringList{"DO $b$ a; $b$"};
    }
    void separaComandos()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, esperado);
        QCOMPARE(erp::SeparaComandos(script), esperado);
    }

    // Each row holds one source statement and its two expected forms; traduzDDL compares each form
    // as a one-element list.
    void traduzDDL_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        // Under SQLite, NUMBER(n) without a scale becomes INTEGER, a scale gives REAL, a bare
        // NUMBER gives NUMERIC, VARCHAR2 gives TEXT and DATE gives DATETIME. PostgreSQL keeps
        // precision and scale as numeric and maps DATE to timestamp(0).
        QTest::newRow("types")
            << "CREATE TABLE ZELTA.T (A NUMBER(10), B NUMBER(12,3), C NUMBER, D VARCHAR2(20), E DATE)"
            << "CREATE TABLE ZELTA.T (A INTEGER, B REAL, C NUMERIC, D TEXT, E DATETIME)"
            << "CREATE TABLE ZELTA.T (A numeric(10), B numeric(12,3), C numeric, D varchar(20), "
               "E timestamp(0))";
        // A scale of 0 counts as no scale for SQLite (INTEGER), while PostgreSQL keeps
        // numeric(4,0) as written.
        QTest::newRow("scale 0 is a whole number") << "CREATE TABLE ZELTA.T (A NUMBER(4,0))"
                                                   << "CREATE TABLE ZELTA.T (A INTEGER)"
                                                   << "CREATE TABLE ZELTA.T (A numeric(4,0))";
        // The engines place the schema differently. SQLite keeps it on the index name and drops it
        // from the table, and PostgreSQL does the reverse.
        QTest::newRow("index") << "CREATE INDEX ZELTA_PEC.IX_A ON ZELTA_PEC.DIA (SUBSTR(NUMERO_DIA, 8, 6))"
                               << "CREATE INDEX ZELTA_PEC.IX_A ON DIA (SUBSTR(NUMERO_DIA, 8, 6))"
                               << "CREATE INDEX IX_A ON ZELTA_PEC.DIA (SUBSTR(NUMERO_DIA, 8, 6))";
        // SQLite has no sequences, so the sequence becomes a row in sequencias.SEQUENCIAS keyed by
        // its schema-qualified name, with VALOR written as 1 - 1 and INCREMENTO 1. PostgreSQL gets
        // a real sequence starting with 1.
        QTest::newRow("sequence")
            << "CREATE SEQUENCE ZELTA_PEC.SQ_X"
            << "INSERT INTO sequencias.SEQUENCIAS (NOME, VALOR, INCREMENTO) VALUES ('ZELTA_PEC.SQ_X', "
               "1 - 1, 1)"
            << "CREATE SEQUENCE ZELTA_PEC.SQ_X START WITH 1";
    }
    void traduzDDL()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(erp::TraduzDDL(ddl, erp::Motor::SQLite), QStringList{sqlite});
        QCOMPARE(erp::TraduzDDL(ddl, erp::Motor::PostgreSQL), QStringList{postgres});
    }

    // With demo rows requested, each listed table must hold at least one row.
    void criaBancoComDemonstracao()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(true);
        auto lib = banco.conecta();
        TConsultaAvulsa q(*lib);
        for (const QString &tabela :
             {QStringLiteral("ZELTA_PEC.LOTE_ABATE"), QStringLiteral("ZELTA_PEC.DIA"),
              QStringLiteral("ZELTA_PEC.PARAMETROS"), QStringLiteral("ZELTA.CONFIG_ZELTA"),
              QStringLiteral("ZELTA_PCP.PARAMETRO_BALANCA")}) {
            q.sql(QStringLiteral("SELECT COUNT(*) N FROM ") + tabela);
            q.abre();
            // The table name is the failure message, so a failing run names the empty table.
            QVERIFY2(q.campo(QStringLiteral("N")).comoNumero() > 0, qPrintable(tabela));
        }
        // both D.I.A. number lengths are there
        q.sql(QStringLiteral("SELECT COUNT(DISTINCT LENGTH(NUMERO_DIA)) N FROM ZELTA_PEC.DIA"));
        q.abre();
        // COUNT(DISTINCT LENGTH(...)) is 2 only when exactly two different lengths occur;
        // comoNumero returns a double, hence 2.0.
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 2.0);
    }

    // Without demo rows, the schema exists but the table is empty.
    void bancoVazioNaoTemLinhas()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(false);
        auto lib = banco.conecta();
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_PEC.LOTE_ABATE"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 0.0);
    }

    // A second CriaBancoERP on a server that already holds the database must throw EErro and leave
    // the existing rows in place.
    void naoCriaDuasVezes()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(false);
        {
            // This connection is released at the end of the block, before CriaBancoERP runs.
            auto lib = banco.conecta();
            // The marker row lets the check afterwards tell whether the database was dropped or
            // rebuilt.
            TBancoTeste::executa(
                *lib, QStringLiteral("INSERT INTO ZELTA_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) "
                                     "VALUES (5, 5, 'NELORE')"));
        }
        try {
            erp::CriaBancoERP(banco.serverName(), {});
            // Reached only when no exception was thrown.
            QFAIL("criou por cima de um banco existente");
        } catch (const EErro &e) {
            // Either of the two messages is accepted.
            QVERIFY2(e.mensagem().contains(QStringLiteral("Já existe")) ||
                         e.mensagem().contains(QStringLiteral("já contém")),
                     qPrintable(e.mensagem()));
        }
        // the existing data are untouched
        auto lib = banco.conecta();
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_PEC.RACA WHERE ID_RACA = 5"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 1.0);
    }

    // a plant's IT staff open, back up and check each file with the sqlite3 tool: every file opens
    // alone and passes the integrity check, and the views still work with the files attached
    void arquivosSQLiteAbremSozinhos()
    {
        QTemporaryDir tmp;
        // The erp subfolder does not exist yet, so the entryList below sees only what CriaBancoERP
        // created.
        const QString pasta = tmp.filePath(QStringLiteral("erp"));
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        // The 'sqlite:' prefix followed by a folder asks for .db files in that folder instead of a
        // server database.
        erp::CriaBancoERP(QStringLiteral("sqlite:") + pasta, opcoes);
        const QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.db")}, QDir::Files);
        QVERIFY(arquivos.contains(QStringLiteral("zelta_pec.db")));
        QVERIFY(arquivos.contains(QStringLiteral("sequencias.db")));
        for (const QString &a : arquivos) {
            sqlite3 *db = nullptr;
            // Each file is opened read-only and on its own, with nothing attached, so a view that
            // needs another file fails here.
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(QDir(pasta).filePath(a)).constData(), &db,
                                     SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
            sqlite3_stmt *st = nullptr;
            const int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
            QVERIFY2(rc == SQLITE_OK,
                     qPrintable(a + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))));
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            // The text is copied into a QString before sqlite3_finalize, which frees the memory
            // that sqlite3_column_text points to.
            const QString resultado =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            // every view of the file can be read alone too
            QStringList visoes;
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'view'", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                visoes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            for (const QString &v : visoes) {
                // Preparing and stepping COUNT(*) through a view makes SQLite resolve every table
                // the view names inside this one file.
                const QByteArray sql = "SELECT COUNT(*) FROM " + v.toUtf8();
                QVERIFY2(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK,
                         qPrintable(a + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))));
                QCOMPARE(sqlite3_step(st), SQLITE_ROW);
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
            // resultado was copied out earlier, so it can be checked after the file is closed.
            QVERIFY2(resultado == QLatin1String("ok"), qPrintable(a + QStringLiteral(": ") + resultado));
        }
        // attached under their schema names, the views answer as before
        TParametrosConexao p;
        // The same 'sqlite:' folder string that built the files serves as the connection's
        // Database.
        p.Database = QStringLiteral("sqlite:") + pasta;
        TGlobal_Library lib;
        lib.DBXConnection() = p;
        lib.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        lib.conecta();
        TConsultaAvulsa q(lib);
        // The view is named with its schema, so this works only if each file is attached under its
        // schema name.
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE"));
        q.abre();
        QVERIFY(q.campo(QStringLiteral("N")).comoNumero() > 0);
    }

    // Each of the three bad targets must throw EErro: a path that is a regular file, a bare name
    // without the prefix, and the prefix with no folder.
    void pastaInvalidaNaoDeixaNada()
    {
        QTemporaryDir tmp;
        // a file where the folder should be
        QFile f(tmp.filePath(QStringLiteral("ocupado")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY_THROWS_EXCEPTION(EErro, erp::CriaBancoERP(QStringLiteral("sqlite:") + f.fileName(), {}));
        QVERIFY_THROWS_EXCEPTION(EErro, erp::CriaBancoERP(QStringLiteral("orcl_prod"), {}));
        QVERIFY_THROWS_EXCEPTION(EErro, erp::CriaBancoERP(QStringLiteral("sqlite:"), {}));
    }
};

QTEST_GUILESS_MAIN(TstErp)
#include "tst_erp.moc"

#include "data/Consulta.h"
#include "data/Erro.h"
#include "erp/CriaBanco.h"
#include "tests/suporte/BancoTeste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TstErp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void separaComandos_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("two") << "A;\nB;" << QStringList{"A", "B"};
        QTest::newRow("quoted ;") << "INSERT INTO T VALUES ('a;b');"
                                  << QStringList{"INSERT INTO T VALUES ('a;b')"};
        QTest::newRow("doubled quote") << "SELECT 'it''s;';X" << QStringList{"SELECT 'it''s;'", "X"};
        QTest::newRow("comment ;") << "-- a; b\nC;" << QStringList{"C"};
        QTest::newRow("dollar body") << "CREATE F AS $$ BEGIN x; y; END $$;Z"
                                     << QStringList{"CREATE F AS $$ BEGIN x; y; END $$", "Z"};
        QTest::newRow("tagged dollar body") << "DO $b$ a; $b$;" << QStringList{"DO $b$ a; $b$"};
    }
    void separaComandos()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, esperado);
        QCOMPARE(erp::SeparaComandos(script), esperado);
    }

    void traduzDDL_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("types")
            << "CREATE TABLE ZELTA.T (A NUMBER(10), B NUMBER(12,3), C NUMBER, D VARCHAR2(20), E DATE)"
            << "CREATE TABLE ZELTA.T (A INTEGER, B REAL, C NUMERIC, D TEXT, E DATETIME)"
            << "CREATE TABLE ZELTA.T (A numeric(10), B numeric(12,3), C numeric, D varchar(20), "
               "E timestamp(0))";
        QTest::newRow("scale 0 is a whole number") << "CREATE TABLE ZELTA.T (A NUMBER(4,0))"
                                                   << "CREATE TABLE ZELTA.T (A INTEGER)"
                                                   << "CREATE TABLE ZELTA.T (A numeric(4,0))";
        QTest::newRow("index") << "CREATE INDEX ZELTA_PEC.IX_A ON ZELTA_PEC.DIA (SUBSTR(NUMERO_DIA, 8, 6))"
                               << "CREATE INDEX ZELTA_PEC.IX_A ON DIA (SUBSTR(NUMERO_DIA, 8, 6))"
                               << "CREATE INDEX IX_A ON ZELTA_PEC.DIA (SUBSTR(NUMERO_DIA, 8, 6))";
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

    void criaBancoComDemonstracao()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(true);
        auto lib = banco.conecta();
        TConsulta q(*lib);
        for (const QString &tabela :
             {QStringLiteral("ZELTA_PEC.LOTE_ABATE"), QStringLiteral("ZELTA_PEC.DIA"),
              QStringLiteral("ZELTA_PEC.PARAMETROS"), QStringLiteral("ZELTA.CONFIG_ZELTA"),
              QStringLiteral("ZELTA_PCP.PARAMETRO_BALANCA")}) {
            q.sql(QStringLiteral("SELECT COUNT(*) N FROM ") + tabela);
            q.abre();
            QVERIFY2(q.campo(QStringLiteral("N")).comoNumero() > 0, qPrintable(tabela));
        }
        // both D.I.A. number lengths are there
        q.sql(QStringLiteral("SELECT COUNT(DISTINCT LENGTH(NUMERO_DIA)) N FROM ZELTA_PEC.DIA"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 2.0);
    }

    void bancoVazioNaoTemLinhas()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(false);
        auto lib = banco.conecta();
        TConsulta q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_PEC.LOTE_ABATE"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 0.0);
    }

    void naoCriaDuasVezes()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        TBancoTeste banco(false);
        {
            auto lib = banco.conecta();
            TBancoTeste::executa(
                *lib, QStringLiteral("INSERT INTO ZELTA_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) "
                                     "VALUES (5, 5, 'NELORE')"));
        }
        try {
            erp::CriaBancoERP(banco.serverName(), {});
            QFAIL("criou por cima de um banco existente");
        } catch (const EErro &e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("Já existe")) ||
                         e.mensagem().contains(QStringLiteral("já contém")),
                     qPrintable(e.mensagem()));
        }
        // the existing data are untouched
        auto lib = banco.conecta();
        TConsulta q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_PEC.RACA WHERE ID_RACA = 5"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("N")).comoNumero(), 1.0);
    }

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

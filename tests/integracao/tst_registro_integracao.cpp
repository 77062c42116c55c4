/*
 * Checks, against a fresh demo ERP database whose default company is 1, how integration
 * credentials and resource paths are looked up and how the integration log routine behaves around
 * transactions. initTestCase adds two API rows (one whose URL has a port and a path, one with no
 * port), two resources under API 2 (one padded, one blank) and a new CNPJ text for company 2, and
 * every later test reads these rows, so they rely on it running first. Each credential case is
 * checked twice: through the open data module and through a database registered by name. The log
 * tests compare row counts of INTEGRACAO_LOG before and after writing through linhasLog and
 * gravaLog.
 */
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "integration/UBancoIntegracao.h"
#include "integration/UFMXAutenticacao.h"
#include "integration/UFMXRecursosAPI.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/LogIntegracaoTeste.h"

#include <QTest>

// The integration registry and credentials, and the integration log routine of the ERP database.
class TstRegistroIntegracao : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TGlobal_Library> lib;

    void executa(const QString &sql) { TBancoTeste::executa(*lib, sql); }

    // Counts through lib, so a call made while a transaction is open on lib runs inside that
    // transaction.
    int linhasLog()
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA_MAT.INTEGRACAO_LOG"));
        q.abre();
        return int(q.campo(0).comoInteiro());
    }

    void gravaLog(TGlobal_Library &b, const QString &identificador)
    {
        GravaLogIntegracao(b, identificador);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skips only when the PostgreSQL backend is chosen and no server is set. On the default
        // sqlite backend it never skips.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        // The demo database supplies the rows the tests expect beyond those inserted below, such
        // as the ECOTRACE API, resource 1 and lot 1001.
        banco = std::make_unique<TBancoTeste>(true);
        lib = banco->conecta(QStringLiteral("1"));
        // The "key wins" and "upper-cased" rows expect host "h2.exemplo" and port "8443/base/"
        // from this URL. The port keeps the path up to its last slash and drops "caminho".
        executa(QStringLiteral(
            "INSERT INTO ZELTA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
            "VALUES (2, 'outra', 'b@x', 's2', 'https://h2.exemplo:8443/base/caminho')"));
        // Without a port in the URL, the expected port is the empty text.
        executa(QStringLiteral(
            "INSERT INTO ZELTA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
            "VALUES (3, 'SEMPORTA', 'c@x', 's3', 'http://h3.exemplo')"));
        // The padded path is expected back trimmed, as "/outra/correlacao".
        executa(QStringLiteral(
            "INSERT INTO ZELTA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, STORED_PROCEDURE) VALUES (20, 2, 'EnviaCorrelacionamentoAbate', "
            "'  /outra/correlacao  ')"));
        // A path of blanks only is expected to fail as a resource that is not registered.
        executa(QStringLiteral(
            "INSERT INTO ZELTA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, STORED_PROCEDURE) VALUES (21, 2, 'EscalaAbate', '   ')"));
        // The expected CNPJ for company 2 is "12345 AB000276": dots, slash and dash are removed,
        // while spaces and letters are kept.
        executa(QStringLiteral(
            "UPDATE ZELTA_FIS.EMPRESA SET CGC = '12.345 AB/0002-76' WHERE CODIGO_EMPRESA = 2"));
    }
    void cleanupTestCase()
    {
        // The connection is released before the database it points at, because the database's
        // destructor may drop it.
        lib.reset();
        banco.reset();
    }

    void credenciais_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("porta");
        // An id of 0 looks the API up by name; any other id selects that row whatever the name.
        QTest::newRow("by name") << 1 << "ECOTRACE" << 0 << "12345678000195"
                                 << "integracao@zeltacarnes.com.br"
                                 << "127.0.0.1"
                                 << "8089";
        QTest::newRow("key wins over the name; path in the port") << 1 << "ECOTRACE" << 2 << "12345678000195"
                                                                  << "b@x"
                                                                  << "h2.exemplo"
                                                                  << "8443/base/";
        QTest::newRow("name matched upper-cased") << 1 << "OUTRA" << 0 << "12345678000195"
                                                  << "b@x"
                                                  << "h2.exemplo"
                                                  << "8443/base/";
        QTest::newRow("no port") << 1 << "SEMPORTA" << 0 << "12345678000195"
                                 << "c@x"
                                 << "h3.exemplo"
                                 << "";
        QTest::newRow("other characters kept") << 2 << "ECOTRACE" << 0 << "12345 AB000276"
                                               << "integracao@zeltacarnes.com.br"
                                               << "127.0.0.1"
                                               << "8089";
        // A company with no row gives an empty CNPJ, and the other fields are still found.
        QTest::newRow("no company") << 99 << "ECOTRACE" << 0 << ""
                                    << "integracao@zeltacarnes.com.br"
                                    << "127.0.0.1"
                                    << "8089";
    }
    void credenciais()
    {
        QFETCH(int, empresa);
        QFETCH(QString, nome);
        QFETCH(int, id);
        QFETCH(QString, cnpj);
        QFETCH(QString, email);
        QFETCH(QString, host);
        QFETCH(QString, porta);
        // Built on the open data module: the test expects IsDBX, the module as SQLCONNECTION and
        // an empty DBNAME.
        TFMXAutenticacao a(lib.get(), empresa, nome, id);
        QCOMPARE(a.CNPJ(), cnpj);
        QCOMPARE(a.EMAIL(), email);
        QCOMPARE(a.HOST(), host);
        QCOMPARE(a.PORTA(), porta);
        QVERIFY(a.IsDBX());
        QCOMPARE(a.SQLCONNECTION(), lib.get());
        QVERIFY(a.DBNAME().isEmpty());

        // the same through a named database
        BancoIntegracao::registraBanco(QStringLiteral("ERP_INTEGRACAO"), [&] {
            TParametrosConexao p;
            p.Database = banco->serverName();
            p.Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
            return p;
        }());
        // Built by database name: no connection pointer, IsDBX false, and the same values as the
        // module-based lookup.
        TFMXAutenticacao n(QStringLiteral("ERP_INTEGRACAO"), empresa, nome, id);
        QCOMPARE(n.CNPJ(), cnpj);
        QCOMPARE(n.EMAIL(), email);
        QCOMPARE(n.PORTA(), porta);
        QCOMPARE(n.SENHA(), a.SENHA());
        QCOMPARE(n.BASEURL(), a.BASEURL());
        QVERIFY(!n.IsDBX());
        QCOMPARE(n.DBNAME(), QStringLiteral("ERP_INTEGRACAO"));
        QVERIFY(!n.SQLCONNECTION());
    }

    void semURL_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("id");
        // Both rows expect the same message naming ECOTRACE, even the row that asked for NENHUMA.
        QTest::newRow("key without row") << "ECOTRACE" << 99;
        QTest::newRow("name without row") << "NENHUMA" << 0;
    }
    void semURL()
    {
        QFETCH(QString, nome);
        QFETCH(int, id);
        try {
            TFMXAutenticacao a(lib.get(), 1, nome, id);
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
        }
    }

    // Setting DBNAME clears the connection and setting the connection clears DBNAME, so the two
    // modes never hold together.
    void settersDeModo()
    {
        TFMXAutenticacao a(lib.get(), 1, QStringLiteral("ECOTRACE"), 0);
        a.setDBNAME(QStringLiteral("OUTRO"));
        QVERIFY(!a.IsDBX());
        QVERIFY(!a.SQLCONNECTION());
        a.setSQLCONNECTION(lib.get());
        QVERIFY(a.IsDBX());
        QVERIFY(a.DBNAME().isEmpty());
    }

    void recursos()
    {
        // Each resource lookup records the id of the row it found in ULTIMOIDINTEGRACAO, which the
        // following checks read after each call.
        TFMXRecursosAPI r(lib.get(), QStringLiteral("ECOTRACE"), 0);
        QCOMPARE(r.EnviaCorrelacionamentoAbate(), QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), 1);
        QCOMPARE(r.ConsultaSequencialIA(), QStringLiteral("/api/slaughter/sequence"));
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), 9);

        // changing the name later changes nothing about the rows found
        r.setNOMEAPI(QStringLiteral("OUTRA"));
        r.setDBNAME(QStringLiteral("QUALQUER"));
        QCOMPARE(r.EnviaCorrelacionamentoAbate(), QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));

        // by key: trimmed address; blanks only are not an address
        TFMXRecursosAPI k(lib.get(), QStringLiteral("ECOTRACE"), 2);
        QCOMPARE(k.EnviaCorrelacionamentoAbate(), QStringLiteral("/outra/correlacao"));
        QCOMPARE(k.ULTIMOIDINTEGRACAO(), 20);
        try {
            k.EscalaAbate();
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("EscalaAbate , Recurso não encontrado/não cadastrado"));
        }
        // The blank row is still found, so its id 21 is recorded even though the call throws. A
        // lookup that finds no row records 0.
        QCOMPARE(k.ULTIMOIDINTEGRACAO(), 21);
        try {
            k.CancelaPeso();
            QFAIL("sem exceção");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("CancelaPeso , Recurso não encontrado/não cadastrado"));
        }
        QCOMPARE(k.ULTIMOIDINTEGRACAO(), 0);
        // still usable
        QCOMPARE(k.EnviaCorrelacionamentoAbate(), QStringLiteral("/outra/correlacao"));

        // no row is named after the operation of the sequence query
        TFMXRecursosAPI s(lib.get(), QStringLiteral("ECOTRACE"), 0);
        QVERIFY_THROWS_EXCEPTION(EErro, s.LocalizaRecurso(QStringLiteral("ConsultaSequencialIA")));
    }

    void recursosBancoNomeado()
    {
        TParametrosConexao p;
        p.Database = banco->serverName();
        // Registered in lower case but opened in upper case, with a lower-case API name, so both
        // names are expected to match regardless of case. No DEFAULT COMPANY is given here.
        BancoIntegracao::registraBanco(QStringLiteral("erp_log"), p);
        TFMXRecursosAPI r(QStringLiteral("ERP_LOG"), QStringLiteral("ecotrace"), 0);
        QVERIFY(!r.IsDBX());
        QCOMPARE(r.SolicitaCodigoBarras(), QStringLiteral("/Ecotrace/CodigoBarras"));
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), 3);
        r.setDBNAME(QStringLiteral("OUTRO_BANCO"));
        QCOMPARE(r.CancelaPesoMorto(), QStringLiteral("/Ecotrace/CancelaPesoMorto"));
    }

    // ---------------------------------------------------------------------------------------------
    void logGravadoComODiaEAHora()
    {
        // The date text that GravaLogIntegracao passes, with a double space, is expected to be
        // read day first.
        const int antes = linhasLog();
        gravaLog(*lib, QStringLiteral("dia e hora"));
        QCOMPARE(linhasLog(), antes + 1);
        TConsultaAvulsa q(*lib);
        q.sql(
            QStringLiteral("SELECT DATA_HORA, ID_INTEGRACAO_API, JSON_RETORNO FROM ZELTA_MAT.INTEGRACAO_LOG "
                           "WHERE IDENTIFICADOR = 'dia e hora'"));
        q.abre();
        QCOMPARE(q.campo(0).comoDataHora(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        // The row is expected to carry resource 1's API id, and the null reply stays null.
        QCOMPARE(q.campo(1).comoInteiro(), 1);
        QVERIFY(q.campo(2).isNull());
    }

    // the log row stays when the caller's transaction is rolled back, whether or not the
    // transaction had already read the log's schema
    void logSobreviveAoRollback_data()
    {
        QTest::addColumn<bool>("leuAntes");
        QTest::newRow("schema untouched") << false;
        QTest::newRow("schema read first") << true;
    }
    void logSobreviveAoRollback()
    {
        QFETCH(bool, leuAntes);
        // A distinct identifier for each data row keeps the two runs' rows apart.
        const QString id = QStringLiteral("rollback %1").arg(leuAntes);
        const int antes = linhasLog();
        {
            TTransacao t(*lib);
            // This update is the caller's own work, which must be undone by the rollback while the
            // log row stays.
            TBancoTeste::executa(*lib,
                                 QStringLiteral("UPDATE ZELTA_PEC.LOTE_ABATE SET OBSERVACAO = 'desfeita' "
                                                "WHERE ID_LOTE_ABATE = 1001"));
            if (leuAntes)
                QCOMPARE(linhasLog(), antes);
            gravaLog(*lib, id);
            t.desfaz();
        }
        // The count rises by one even though t was rolled back, and the query below shows the
        // update is gone.
        QCOMPARE(linhasLog(), antes + 1);
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.LOTE_ABATE WHERE OBSERVACAO = 'desfeita'"));
        q.abre();
        QCOMPARE(q.campo(0).comoInteiro(), 0);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :i"));
        q.param(QStringLiteral("i"), id);
        q.abre();
        QCOMPARE(q.campo(0).comoInteiro(), 1);

        // another connection sees it too
        auto outra = banco->conecta();
        TConsultaAvulsa o(*outra);
        o.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :i"));
        o.param(QStringLiteral("i"), id);
        o.abre();
        QCOMPARE(o.campo(0).comoInteiro(), 1);
    }

    void logConfirmadoComATransacao()
    {
        const int antes = linhasLog();
        {
            TTransacao t(*lib);
            // Inside the open transaction, nothing has been written yet.
            QCOMPARE(linhasLog(), antes);
            gravaLog(*lib, QStringLiteral("confirmada"));
            t.confirma();
        }
        QCOMPARE(linhasLog(), antes + 1);
    }

    void logAoFecharAConexaoNoMeioDaTransacao()
    {
        const int antes = linhasLog();
        {
            // This connection opens a raw transaction rather than a TTransacao and reads the log
            // before writing. It then disconnects without committing, and the row must still be
            // there afterwards.
            auto outra = banco->conecta();
            QVERIFY(outra->banco().transaction());
            TConsultaAvulsa q(*outra);
            q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
            q.abre();
            q.fecha();
            gravaLog(*outra, QStringLiteral("conexão fechada"));
            outra->desconecta();
        }
        QCOMPARE(linhasLog(), antes + 1);
    }
};

// Runs the slots without a GUI application, which these database tests do not need.
QTEST_GUILESS_MAIN(TstRegistroIntegracao)
#include "tst_registro_integracao.moc"

/*
 * Checks how TGlobal_Library opens its database connection: the company taken from the DEFAULT
 * COMPANY parameter, the active role, the error text for each way a connection can fail, and the
 * PostgreSQL server-name forms. It also covers the copied connection for threads and the Oracle
 * dialect's texts and role-password checks. Every slot relies on the shared TBancoTeste built in
 * initTestCase. Tests that need PostgreSQL skip themselves when the fixture reports another
 * backend.
 */
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "tests/suporte/BancoTeste.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TstConexao : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP here skips every test in the class, so no slot below runs with a null banco.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
    }
    void cleanupTestCase() { banco.reset(); }

    void empresaDaConexao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("empresa");
        // The text given to conecta becomes the DEFAULT COMPANY parameter (as
        // conexaoThreadsCopiaParametros checks). Blanks around a number are ignored, and a
        // non-number or an empty text gives company 0.
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("missing") << "" << 0;
    }
    void empresaDaConexao()
    {
        QFETCH(QString, texto);
        QFETCH(int, empresa);
        auto lib = banco->conecta(texto);
        QVERIFY(lib->conectado());
        // RetornaEmpresa takes no connection, so it reports the company set by the connection just
        // opened.
        QCOMPARE(RetornaEmpresa(), empresa);
    }

    void setEmpresaTrocaAEmpresa()
    {
        auto lib = banco->conecta(QStringLiteral("1"));
        // SetEmpresa changes the current company without reconnecting; the next line shows the
        // change is visible at once.
        lib->SetEmpresa(33);
        QCOMPARE(RetornaEmpresa(), 33);
        // a new connection starts again from its own DEFAULT COMPANY
        lib->conecta();
        QCOMPARE(RetornaEmpresa(), 1);
    }

    void papelAtivo()
    {
        auto lib = banco->conecta();
        // The skip comes after connecting, so the SQLite run still proves a plain connection
        // opens.
        if (!banco->postgres())
            QSKIP("SQLite não tem papéis");
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT CURRENT_USER U FROM DUAL"));
        q.abre();
        // The session's CURRENT_USER must be the ERP role rather than the login user, so opening
        // the connection switches role. PostgreSQL reports the name in lower case.
        QCOMPARE(q.campo(QStringLiteral("U")).comoTexto(), QStringLiteral("zelta_user"));
    }

    void falhasDeConexao_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("trecho");
        // Each row pairs a server name, and a user where needed, with a fragment the error message
        // must contain. Port 9 on the loopback address is used so the PostgreSQL attempt fails.
        QTest::newRow("empty server name") << ""
                                           << ""
                                           << "vazio";
        QTest::newRow("sqlite without folder") << "sqlite:"
                                               << ""
                                               << "pasta";
        QTest::newRow("sqlite folder without database") << "sqlite:/nonexistent/erp"
                                                        << ""
                                                        << "não encontrado";
        QTest::newRow("oracle driver missing") << "ORCL_PRODUCAO"
                                               << "zelta"
                                               << "QOCI";
        QTest::newRow("postgres unreachable") << "postgresql://127.0.0.1:9/erp"
                                              << "zelta"
                                              << "PostgreSQL";
    }
    void falhasDeConexao()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, usuario);
        QFETCH(QString, trecho);
        TGlobal_Library lib;
        lib.DBXConnection().Database = serverName;
        lib.DBXConnection().UserName = usuario;
        // A known password is set only so the test can check that no error message ever repeats
        // it.
        lib.DBXConnection().Password = QStringLiteral("segredo-do-banco");
        try {
            lib.conecta();
            // Reached only when conecta returns without throwing EErro.
            QFAIL("conectou");
        } catch (const EErro &e) {
            QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
            QVERIFY(!e.mensagem().contains(QStringLiteral("segredo-do-banco")));
        }
        // After a failure the library reports itself closed, and no named QSqlDatabase connection
        // is left registered.
        QVERIFY(!lib.conectado());
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void enderecoPostgresEmFormaDeUrl()
    {
        if (!banco->postgres())
            QSKIP("só para o PostgreSQL");
        // the same server and database, written as an address
        QMap<QString, QString> opcoes;
        // Splits the fixture's server name after its first ':' into blank-separated key=value
        // pairs. section(1) keeps any further '=' in the value, so "host=/tmp" maps host to
        // "/tmp".
        for (const QString &par : banco->serverName()
                                      .mid(banco->serverName().indexOf(QLatin1Char(':')) + 1)
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts))
            opcoes.insert(par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1));
        // The host goes in the query string, and the part before '/' is left empty, so a socket
        // folder path can be given as the host.
        const QString url =
            QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
                .arg(opcoes.value(QStringLiteral("user")), opcoes.value(QStringLiteral("dbname")),
                     opcoes.value(QStringLiteral("host")), opcoes.value(QStringLiteral("port")));
        TGlobal_Library lib;
        lib.DBXConnection().Database = url;
        lib.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("9"));
        lib.conecta();
        QCOMPARE(RetornaEmpresa(), 9);
    }

    void enderecoPostgresComBrancos_data()
    {
        // Runs the same check once with the key=value form and once with the address form.
        QTest::addColumn<bool>("url");
        QTest::newRow("key=value") << false;
        QTest::newRow("address") << true;
    }

    void enderecoPostgresComBrancos()
    {
        if (!banco->postgres())
            QSKIP("só para o PostgreSQL");
        QFETCH(bool, url);
        QMap<QString, QString> opcoes;
        for (const QString &par : banco->serverName()
                                      .mid(banco->serverName().indexOf(QLatin1Char(':')) + 1)
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts))
            opcoes.insert(par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1));
        // the server's socket folder reached through a folder whose name has blanks
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString comBrancos = pasta.filePath(QStringLiteral("pasta com brancos"));
        // A symbolic link whose name has blanks points at the server's socket folder, so the host
        // value itself must carry blanks. The test fails if the link cannot be made.
        QVERIFY(QFile::link(opcoes.value(QStringLiteral("host")), comBrancos));
        QString serverName;
        // The address form percent-encodes the blank in the password, the host path and the
        // application name. The key=value form quotes values and escapes inner quotes with a
        // backslash, and puts blanks around one '='.
        if (url)
            serverName =
                QStringLiteral("postgresql://%1:a%20b@/%2?host=%3&port=%4&application_name=zelta%20teste")
                    .arg(opcoes.value(QStringLiteral("user")), opcoes.value(QStringLiteral("dbname")),
                         QString::fromLatin1(QUrl::toPercentEncoding(comBrancos)),
                         opcoes.value(QStringLiteral("port")));
        else
            serverName =
                QStringLiteral("postgresql:host='%1' port=%2 dbname=%3 user=%4 password='a b' "
                               "application_name = 'zelta \\'teste\\''")
                    .arg(comBrancos, opcoes.value(QStringLiteral("port")),
                         opcoes.value(QStringLiteral("dbname")), opcoes.value(QStringLiteral("user")));
        TGlobal_Library lib;
        lib.DBXConnection().Database = serverName;
        lib.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("9"));
        lib.conecta();
        QCOMPARE(RetornaEmpresa(), 9);
        QSqlQuery q(lib.banco());
        QVERIFY(q.exec(QStringLiteral("SELECT current_setting('application_name')")) && q.next());
        // The expected application names differ because the key=value form keeps the escaped
        // quotes around teste.
        QCOMPARE(q.value(0).toString(),
                 url ? QStringLiteral("zelta teste") : QStringLiteral("zelta 'teste'"));
    }

    void enderecoPostgresInvalido()
    {
        TGlobal_Library lib;
        // An unclosed quote must be rejected as an invalid server name, before any connection is
        // attempted.
        lib.DBXConnection().Database = QStringLiteral("postgresql:host='sem fim");
        try {
            lib.conecta();
            QFAIL("conectou");
        } catch (const EErro &e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("SERVER NAME PostgreSQL inválido")),
                     qPrintable(e.mensagem()));
        }
        QVERIFY(!lib.conectado());
    }

    void usuarioInexistenteNoPostgres()
    {
        if (!banco->postgres())
            QSKIP("só o PostgreSQL tem usuários");
        TGlobal_Library lib;
        lib.DBXConnection().Database = banco->serverName();
        // An unknown login user on a reachable server must throw EErro and leave the library
        // closed.
        lib.DBXConnection().UserName = QStringLiteral("ninguem_aqui");
        QVERIFY_THROWS_EXCEPTION(EErro, lib.conecta());
        QVERIFY(!lib.conectado());
    }

    void falhaNaPreparacaoFechaAConexao()
    {
        // an ERP database whose company procedure is gone: the set-up fails and nothing stays open
        TBancoTeste outro;
        {
            auto l = outro.conecta();
            if (outro.postgres())
                TBancoTeste::executa(*l,
                                     QStringLiteral("RESET ROLE;DROP FUNCTION zelta.set_nls_parameters()"));
        }
        // The skip comes after the block, so on SQLite the extra database is still built and
        // closed.
        if (!outro.postgres())
            QSKIP("no SQLite as rotinas são registradas pela própria conexão");
        TGlobal_Library l2;
        l2.DBXConnection().Database = outro.serverName();
        QVERIFY_THROWS_EXCEPTION(EErro, l2.conecta());
        QVERIFY(!l2.conectado());
    }

    void conexaoThreadsCopiaParametros()
    {
        auto lib = banco->conecta(QStringLiteral("5"));
        QVERIFY(!lib->conexaoThreadsAberta());
        // The threads connection opens only on request.
        lib->abreConexaoThreads();
        QVERIFY(lib->conexaoThreadsAberta());
        // The threads connection copies the server name and DEFAULT COMPANY, and it alone gets
        // EnableBCD=False. FormCreate closes it again.
        QCOMPARE(lib->SQLconectionThreads().Database, banco->serverName());
        QCOMPARE(lib->SQLconectionThreads().Params.value(QStringLiteral("DEFAULT COMPANY")),
                 QStringLiteral("5"));
        QCOMPARE(lib->SQLconectionThreads().Params.value(QStringLiteral("EnableBCD")),
                 QStringLiteral("False"));
        QVERIFY(!lib->DBXConnection().Params.contains(QStringLiteral("EnableBCD")));
        lib->FormCreate();
        QVERIFY(!lib->conexaoThreadsAberta());
    }

    void dialetoOracleTextos()
    {
        // The Oracle dialect is built from the server-name prefix alone, so no Oracle server is
        // needed to check its SQL texts.
        auto d = CriaDialeto(QStringLiteral("ORCL"));
        QCOMPARE(d->bloco(QStringLiteral("ZELTA.SET_NLS_PARAMETERS")),
                 QStringLiteral("BEGIN ZELTA.SET_NLS_PARAMETERS; END;"));
        QCOMPARE(d->bloco(QStringLiteral("ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa)")),
                 QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;"));
        QCOMPARE(d->proximoValor(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE")),
                 QStringLiteral("SELECT ZELTA_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL"));
        QCOMPARE(d->empresaAtual(), QStringLiteral("ZELTA.PKG_ZELTA.Get_Empresa"));
        QCOMPARE(d->agora(), QStringLiteral("SYSDATE"));
        // The role password goes inside double quotes in SET ROLE, which is why the next test
        // rejects quotes and control characters.
        QCOMPARE(d->comandosPapel(QStringLiteral("s3nh@")),
                 QStringList{QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY \"s3nh@\"")});
    }

    void senhaDoPapelOracle_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("trecho");
        // Rows cover an empty password, a double quote that would end the quoted password, and a
        // newline.
        QTest::newRow("missing") << ""
                                 << "não está configurada";
        QTest::newRow("quote would break out") << "x\" IDENTIFIED BY y"
                                               << "não permitidos";
        QTest::newRow("control character") << "ab\ncd"
                                           << "não permitidos";
    }
    void senhaDoPapelOracle()
    {
        QFETCH(QString, senha);
        QFETCH(QString, trecho);
        auto d = CriaDialeto(QStringLiteral("ORCL"));
        try {
            d->comandosPapel(senha);
            QFAIL("aceitou");
        } catch (const EErro &e) {
            QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
            // Skipped for an empty password, since every message contains the empty text.
            if (!senha.isEmpty())
                QVERIFY(!e.mensagem().contains(senha));
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI. The moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"

// The search dialogs' statement on a real database, as Oracle answers it: accented names under the
// three case choices (also on a PostgreSQL database whose character type is "C"), a caller's
// statement with comments, date and decimal columns searched in the text the grid shows, and whole
// numbers of 18 digits read back exactly.
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "dialogs/U_ConsultaPesquisa.h"
#include "erp/CriaBanco.h"
#include "tests/suporte/BancoTeste.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {
// the catalog entry the dialogs' statements run as
const TComandoAvulso SqlTeste(QStringLiteral("SELECT 1"));

// Four rows: ids 1 and 2 hold the same accented name in lower and in upper case, id 3 holds a
// mixed-case name with two accented letters, and the 18-digit id also carries the only negative
// value. The dates put 14/12 on id 1 (2026) and on the 18-digit id (2025). A TEMP table lives only
// as long as its session, so conecta runs this again whenever its probe query fails on a new
// connection.
const char *const Fixture =
    "CREATE TEMP TABLE TESTE_PESQUISA (ID NUMERIC(18), NOME VARCHAR(40), DIA TIMESTAMP, "
    "VALOR NUMERIC(12,2));\n"
    "INSERT INTO TESTE_PESQUISA VALUES (1, 'joão', '2026-12-14 00:00:00', 1234.5);\n"
    "INSERT INTO TESTE_PESQUISA VALUES (2, 'JOÃO DA SILVA', '2026-12-15 08:30:00', 0.25);\n"
    "INSERT INTO TESTE_PESQUISA VALUES (3, 'Ângela Müller', '2026-01-02 00:00:00', 10);\n"
    "INSERT INTO TESTE_PESQUISA VALUES (123456789012345678, 'Maria', '2025-12-14 00:00:00', "
    "-7.1);\n";

// the statement as the generic dialog lays it out around the caller's SELECT
QStringList instrucao(const TDialeto &d, const QString &sql)
{
    // The caller's SELECT becomes a subquery aliased "q" in the dialect's own alias syntax. The
    // where and order-by markers follow it, and the last line orders by the unquoted name ID. That
    // fixed order lets every expected id list below be written in ID order.
    return {QStringLiteral("SELECT * FROM ("),
            sql,
            QLatin1Char(')') + d.aliasSubconsulta(QStringLiteral("q")),
            TConsultaPesquisa::MarcadorWhere,
            TConsultaPesquisa::MarcadorOrderBy,
            LinhaOrdem(d.nomeNaoCitado(QStringLiteral("ID")))};
}

// runs the search and gives the ids found, in order
QStringList pesquisa(const QString &sql, const QString &coluna, TCaixaPesquisa caixa, const QString &operador,
                     const QString &texto)
{
    // pesquisa reads the dialect through TGlobal_Library::instancia(), so conecta must have made
    // the data module before any call.
    const TDialeto &d = TGlobal_Library::instancia()->dialeto();
    TConsultaPesquisa c(SqlTeste);
    c.linhas() = instrucao(d, sql);
    // This first open has no filter; it is what gives the field list and types that indiceCampo
    // and tipoCampo read below.
    c.abre();
    const int i = c.indiceCampo(coluna);
    // QList::value falls back to the given column name when the index is out of range. The
    // column's type goes to LinhaFiltro so that dates and numbers get their own predicate; the
    // tests below check this per case.
    const TPredicado filtro =
        LinhaFiltro(d, c.campos().value(i, coluna), caixa, operador, texto, c.tipoCampo(i));
    // The predicate's text and its value are handed over separately, and only the second abre runs
    // the statement with the filter in place.
    c.trocaFiltro(filtro.texto, filtro.valor);
    c.abre();
    QStringList ids;
    // Column 0 is ID because SqlTabela lists it first; for the last fixture row this gives the
    // full 18-digit text.
    for (int l = 0; l < c.numLinhas(); ++l)
        ids << c.valor(l, 0).comoTexto();
    return ids;
}

// The column order matters: pesquisa reads column 0 as the id, and inteirosDe18Digitos reads
// column 3 as VALOR.
const QString SqlTabela = QStringLiteral("SELECT ID, NOME, DIA, VALOR FROM TESTE_PESQUISA");

// a PostgreSQL database whose character type is "C", with the ERP's schemas
class TBancoC
{
public:
    // The name takes 16 hex digits of a fresh UUID, so separate runs do not clash. PostgreSQL
    // accepts a collation and character type different from the template's only when the template
    // is template0. The connection string for the new database then gets the ERP's schemas through
    // CriaBancoERP.
    TBancoC()
    {
        FBanco = QStringLiteral("zt_c_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        manutencao(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                  "LC_CTYPE 'C'")
                       .arg(FBanco));
        FServerName = erp::TrocaBancoPostgres(qEnvironmentVariable("ZELTA_TEST_PG"), FBanco);
        erp::CriaBancoERP(FServerName, erp::TOpcoesCriacao());
    }
    // WITH (FORCE) ends sessions still attached to the database, such as the data module's. Any
    // error is swallowed because an exception leaving a destructor would terminate the program.
    ~TBancoC()
    {
        try {
            manutencao(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FBanco));
        } catch (const EErro &) {
        }
    }
    const QString &serverName() const { return FServerName; }

private:
    // manutencao connects to the server's "postgres" database, since a database cannot be created
    // or dropped from a session connected to it. The inner block destroys the QSqlDatabase and
    // QSqlQuery copies before removeDatabase, which Qt requires. The error text is kept and thrown
    // only after the named connection has been removed.
    static void manutencao(const QString &sql)
    {
        const QString nome = QStringLiteral("manutencao_c");
        QString erro;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            TParametrosConexao p;
            p.Database =
                erp::TrocaBancoPostgres(qEnvironmentVariable("ZELTA_TEST_PG"), QStringLiteral("postgres"));
            CriaDialeto(p.Database)->abre(db, p);
            QSqlQuery q(db);
            if (!q.exec(sql))
                erro = q.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        if (!erro.isEmpty())
            throw EErro(erro);
    }
    QString FBanco;
    QString FServerName;
};
} // namespace

// banco is the shared test database. bancoC is built lazily, only by the first row that asks for
// "C", and then kept for the rest of the run. biblioteca is the data module of the current row.
class TstPesquisaBanco : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TBancoC> bancoC;
    std::unique_ptr<TGlobal_Library> biblioteca;

    // the data module on the database of the row: "" the test's, "C" the one with character type "C"
    void conecta(const QString &qual)
    {
        // The old data module is released before a new one is made, so at most one exists at a
        // time.
        biblioteca.reset();
        if (qual == QLatin1String("C")) {
            if (!bancoC)
                bancoC = std::make_unique<TBancoC>();
            biblioteca = std::make_unique<TGlobal_Library>();
            biblioteca->DBXConnection().Database = bancoC->serverName();
            biblioteca->DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
            biblioteca->conecta();
        } else {
            biblioteca = banco->conecta();
        }
        // The count fails when the table is missing, as on a new session or on the "C" database,
        // and only then is the fixture loaded.
        try {
            TConsultaAvulsa q(*biblioteca);
            q.sql(QStringLiteral("SELECT COUNT(*) FROM TESTE_PESQUISA"));
            q.abre();
        } catch (const EErro &) {
            TBancoTeste::executa(*biblioteca, QString::fromUtf8(Fixture));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
    }
    void cleanupTestCase()
    {
        biblioteca.reset();
        bancoC.reset();
        banco.reset();
    }

    // accented letters under the three case choices, as Oracle's UPPER and LOWER change them
    void acentos_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ids");
        // An empty name means the test's own database. The "C" variant is added only on
        // PostgreSQL, and its rows get a " (C)" suffix so their names stay distinct.
        QStringList bancos{QString()};
        if (TBancoTeste::motor() == QLatin1String("postgresql"))
            bancos << QStringLiteral("C");
        for (const QString &b : bancos) {
            const QString s = b.isEmpty() ? QStringLiteral("") : QStringLiteral(" (C)");
            const auto linha = [&](const char *nome) { return qPrintable(QLatin1String(nome) + s); };
            // Under Maiusculas both sides are upper-cased, so 'joão' meets both 'joão' and 'JOÃO
            // DA SILVA'. In the "C" rows this still holds, which needs the accented letter's case
            // to change there as well.
            QTest::newRow(linha("Maiusculas joão")) << b << int(TCaixaPesquisa::Maiusculas) << "Iniciado"
                                                    << QStringLiteral("joão") << QStringList{"1", "2"};
            QTest::newRow(linha("Minusculas JOÃO")) << b << int(TCaixaPesquisa::Minusculas) << "Iniciado"
                                                    << QStringLiteral("JOÃO") << QStringList{"1", "2"};
            QTest::newRow(linha("Minusculas ângela")) << b << int(TCaixaPesquisa::Minusculas) << "="
                                                      << QStringLiteral("ângela müller") << QStringList{"3"};
            QTest::newRow(linha("Maiusculas müller")) << b << int(TCaixaPesquisa::Maiusculas) << "Contendo"
                                                      << QStringLiteral("müller") << QStringList{"3"};
            // Identico keeps case: 'joão' starts only id 1, 'JOÃO' is found only in id 2, and
            // 'ângela müller' is not equal to 'Ângela Müller'.
            QTest::newRow(linha("Identico joão")) << b << int(TCaixaPesquisa::Identico) << "Iniciado"
                                                  << QStringLiteral("joão") << QStringList{"1"};
            QTest::newRow(linha("Identico JOÃO")) << b << int(TCaixaPesquisa::Identico) << "Contendo"
                                                  << QStringLiteral("JOÃO") << QStringList{"2"};
            QTest::newRow(linha("Identico other case")) << b << int(TCaixaPesquisa::Identico) << "="
                                                        << QStringLiteral("ângela müller") << QStringList{};
        }
    }
    void acentos()
    {
        QFETCH(QString, banco);
        QFETCH(int, caixa);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QStringList, ids);
        // The test reconnects for each row because rows switch between the two databases.
        conecta(banco);
        QCOMPARE(pesquisa(SqlTabela, QStringLiteral("NOME"), TCaixaPesquisa(caixa), operador, texto), ids);
    }

    // a ":word" in a comment or a quoted text of the caller's statement is no parameter
    void comentariosDoChamador_data()
    {
        QTest::addColumn<QString>("sql");
        // Each statement hides a ":word" where it is not a parameter. In the third, an apostrophe
        // inside a block comment must not open a string. The last ends in a line comment, which
        // must not swallow the ")" that instrucao adds after the statement.
        QTest::newRow("block comment") << "SELECT /* versao:2 */ ID, NOME FROM TESTE_PESQUISA";
        QTest::newRow("line comment") << "SELECT ID, NOME -- hora:minuto\nFROM TESTE_PESQUISA";
        QTest::newRow("quote in a comment")
            << "SELECT ID, NOME /* it's a:b */ FROM TESTE_PESQUISA WHERE NOME <> ':x'";
        QTest::newRow("comment at the end") << "SELECT ID, NOME FROM TESTE_PESQUISA -- fim:1";
    }
    void comentariosDoChamador()
    {
        QFETCH(QString, sql);
        conecta(QString());
        // Upper-cased "silva" is contained only in id 2's name, whatever comments the statement
        // carries.
        QCOMPARE(pesquisa(sql, QStringLiteral("NOME"), TCaixaPesquisa::Maiusculas, QStringLiteral("Contendo"),
                          QStringLiteral("silva")),
                 QStringList{"2"});
    }

    // dates and decimals are searched in the text the grid shows
    void comoAGradeMostra_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ids");
        // The separator comes from the format module, so these rows match the text the grid shows
        // under the current format.
        const QString decimal = QString(FormatoModulo().DecimalSeparator);
        // The date is matched as shown, day/month/year. "14/12" is in 14/12/2026 (id 1) and
        // 14/12/2025 (the 18-digit id), but not in 15/12 or 02/01.
        QTest::newRow("date contains day/month") << "DIA" << int(TCaixaPesquisa::Maiusculas) << "Contendo"
                                                 << "14/12" << QStringList{"1", "123456789012345678"};
        // The stored ISO form is not what is searched, so "12-14" matches no row.
        QTest::newRow("date in ISO form finds nothing")
            << "DIA" << int(TCaixaPesquisa::Identico) << "Contendo"
            << "12-14" << QStringList{};
        // The shown text of id 2 ends in its time, and the whole text with that time is found by
        // Finalizado.
        QTest::newRow("date with its time") << "DIA" << int(TCaixaPesquisa::Minusculas) << "Finalizado"
                                            << "15/12/2026 08:30:00" << QStringList{"2"};
        // With >= the text is read as a date. 14/12/2026 and 15/12/2026 qualify, while 02/01/2026
        // and 14/12/2025 fall before.
        QTest::newRow("date compared as a date") << "DIA" << int(TCaixaPesquisa::Identico) << ">="
                                                 << "14/12/2026" << QStringList{"1", "2"};
        // 1234.5 in a NUMERIC(12,2) column is shown as "1234" + separator + "5", with no trailing
        // zero, and "=" matches that text.
        QTest::newRow("decimal as shown")
            << "VALOR" << int(TCaixaPesquisa::Identico) << "="
            << QStringLiteral("1234") + decimal + QStringLiteral("5") << QStringList{"1"};
        QTest::newRow("decimal without trailing zeros")
            << "VALOR" << int(TCaixaPesquisa::Maiusculas) << "Finalizado" << decimal + QStringLiteral("25")
            << QStringList{"2"};
        // The whole value 10 is shown as "10" with no separator, so "=" with "10" finds id 3.
        QTest::newRow("whole decimal without separator") << "VALOR" << int(TCaixaPesquisa::Maiusculas) << "="
                                                         << "10" << QStringList{"3"};
        // -7.1 is shown with its sign, so its text starts with "-7".
        QTest::newRow("negative decimal") << "VALOR" << int(TCaixaPesquisa::Identico) << "Iniciado"
                                          << "-7" << QStringList{"123456789012345678"};
        // An 18-digit id is beyond the 2^53 that a double holds exactly, so this match needs the
        // full integer text.
        QTest::newRow("18-digit id") << "ID" << int(TCaixaPesquisa::Identico) << "="
                                     << "123456789012345678" << QStringList{"123456789012345678"};
        QTest::newRow("18-digit id contains") << "ID" << int(TCaixaPesquisa::Maiusculas) << "Finalizado"
                                              << "5678" << QStringList{"123456789012345678"};
    }
    void comoAGradeMostra()
    {
        QFETCH(QString, coluna);
        QFETCH(int, caixa);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QStringList, ids);
        conecta(QString());
        QCOMPARE(pesquisa(SqlTabela, coluna, TCaixaPesquisa(caixa), operador, texto), ids);
    }

    // a text that is no number or date, compared with such a column, is refused as Oracle refuses it
    void comparacaoInvalida()
    {
        conecta(QString());
        // Both refusals surface from pesquisa as EErro: "abc" compared with the decimal column and
        // "ontem" compared with the date column.
        QVERIFY_THROWS_EXCEPTION(EErro, pesquisa(SqlTabela, QStringLiteral("VALOR"), TCaixaPesquisa::Identico,
                                                 QStringLiteral("="), QStringLiteral("abc")));
        QVERIFY_THROWS_EXCEPTION(EErro, pesquisa(SqlTabela, QStringLiteral("DIA"), TCaixaPesquisa::Identico,
                                                 QStringLiteral("<"), QStringLiteral("ontem")));
    }

    // whole numbers of 18 digits come back exactly, as the grid shows them
    void inteirosDe18Digitos()
    {
        conecta(QString());
        TConsultaPesquisa c(SqlTeste);
        // The statement has no filter, so all four fixture rows come back in ID order.
        c.linhas() = instrucao(TGlobal_Library::instancia()->dialeto(), SqlTabela);
        c.abre();
        QCOMPARE(c.numLinhas(), 4);
        // Row 3 is the 18-digit id because instrucao orders by ID.
        QCOMPARE(c.valor(3, 0).comoTexto(), QStringLiteral("123456789012345678"));
        QCOMPARE(c.valor(3, 0).comoInteiro(), Q_INT64_C(123456789012345678));
        // Doubles near 1.2e17 are 16 apart, so a value that passed through double could not tell
        // these two ids apart; the comparison has to keep all 18 digits.
        QVERIFY(c.valor(3, 0) != TValor(qint64(123456789012345677)));
        // Row 1 is id 2, whose VALOR is 0.25; comoDecimal gives its text with a dot.
        QCOMPARE(c.valor(1, 3).comoDecimal(), QStringLiteral("0.25"));
    }
};

// No widget is created here, so the test needs no GUI application.
QTEST_GUILESS_MAIN(TstPesquisaBanco)
#include "tst_pesquisa_banco.moc"

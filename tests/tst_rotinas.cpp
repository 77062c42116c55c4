/*
 * Tests the general routines that work on a shared database connection: station names from the
 * ClientName variable or the computer name, the digit check, company and server clock,
 * configuration lookup, sequences, the IN-clause list table and single-value lookup. initTestCase
 * installs the file-failure layer, skips the whole case when no test server is reachable, builds
 * the database and connects as company "3". Every later slot relies on that connection staying
 * open in `lib`. cleanupTestCase drops the connection before the database object that produced it.
 */
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/VfsFalhas.h"

#include <QTest>

class TstRotinas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Connection for company "3"; empresaERelogio expects RetornaEmpresa to report that company.
    std::unique_ptr<TGlobal_Library> lib;

    // Counts rows of the list table under one key through `lib`, with the key bound as :c. With
    // "*" every row counts. With a column name only rows whose value in that column is not null
    // count, so clausulaIn can tell which column a value landed in.
    double contaClausula(int chave, const QString &coluna)
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(%1) N FROM ZELTA.CLAUSULA_IN WHERE CHAVE = :c").arg(coluna));
        q.param(QStringLiteral("c"), chave);
        q.abre();
        return q.campo(QStringLiteral("N")).comoNumero();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before any connection is opened; sequenciaFalhaDoBanco arms and disarms it
        // later.
        VfsFalhas::instala();
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        lib = banco->conecta(QStringLiteral("3"));
    }
    void cleanupTestCase()
    {
        lib.reset();
        banco.reset();
    }

    void nomeEstacao_data()
    {
        // Each row gives an optional ClientName value and the results expected from NomeEstacao
        // and NomeEstacaoLimpo for the computer name "pc-balanca". An absent or empty value,
        // "Console" in that exact case, "MS Sans Serif" and a padded two-letter value all fall
        // back to the upper-cased computer name. Lower-case "console" counts as a name, and
        // accepted names are upper-cased but keep their blanks.
        QTest::addColumn<bool>("temCliente");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("limpo");
        QTest::newRow("missing") << false << ""
                                 << "PC-BALANCA"
                                 << "PC-BALANCA";
        QTest::newRow("empty") << true << ""
                               << "PC-BALANCA"
                               << "PC-BALANCA";
        QTest::newRow("Console") << true << "Console"
                                 << "PC-BALANCA"
                                 << "PC-BALANCA";
        QTest::newRow("console in lower case is a name") << true << "console"
                                                         << "CONSOLE"
                                                         << "CONSOLE";
        QTest::newRow("MS Sans Serif") << true << "MS Sans Serif"
                                       << "PC-BALANCA"
                                       << "PC-BALANCA";
        QTest::newRow("two letters padded") << true << "  ab  "
                                            << "PC-BALANCA"
                                            << "PC-BALANCA";
        QTest::newRow("seven letters lower case") << true << "abatedr"
                                                  << "ABATEDR"
                                                  << "ABATEDR";
        QTest::newRow("usable name kept untrimmed") << true << " tc01 "
                                                    << " TC01 "
                                                    << " TC01 ";
        QTest::newRow("15 characters") << true << "abcdefghijklmno"
                                       << "ABCDEFGHIJKLMNO"
                                       << "ABCDEFGHIJKLMNO";
        // At 16 characters only NomeEstacao falls back and NomeEstacaoLimpo keeps the name; 15
        // characters pass both.
        QTest::newRow("16 characters") << true << "abcdefghijklmnop"
                                       << "PC-BALANCA"
                                       << "ABCDEFGHIJKLMNOP";
        // The garbled rows go the other way: NomeEstacao keeps and upper-cases them (U+00FF
        // becomes U+0178), while NomeEstacaoLimpo falls back.
        QTest::newRow("garbled ?") << true << "TC?01"
                                   << "TC?01"
                                   << "PC-BALANCA";
        QTest::newRow("garbled y diaeresis")
            << true << QStringLiteral("TC\u00ff01") << QStringLiteral("TC\u017801") << "PC-BALANCA";
    }
    void nomeEstacao()
    {
        QFETCH(bool, temCliente);
        QFETCH(QString, cliente);
        QFETCH(QString, nome);
        QFETCH(QString, limpo);
        // The optional separates a missing variable (nullopt) from one set to an empty value; the
        // table expects both to fall back.
        const std::optional<QString> c = temCliente ? std::optional<QString>(cliente) : std::nullopt;
        QCOMPARE(NomeEstacao(c, QStringLiteral("pc-balanca")), nome);
        QCOMPARE(NomeEstacaoLimpo(c, QStringLiteral("pc-balanca")), limpo);
    }

    void nomeEstacaoDoAmbiente()
    {
        // The overloads without arguments read the process environment, so each qputenv takes
        // effect on the next call. The variable is unset at the end so later reads see it absent.
        qputenv("ClientName", "Console");
        QCOMPARE(NomeEstacao(), NomeComputador().toUpper());
        qputenv("ClientName", "tc-abate");
        QCOMPARE(NomeEstacao(), QStringLiteral("TC-ABATE"));
        qunsetenv("ClientName");
        QCOMPARE(NomeEstacaoLimpo(), NomeComputador().toUpper());
        QVERIFY(NomeComputador().size() <= 15);
    }

    void contemNaoDigito_data()
    {
        // Only ASCII 0 to 9 count as digits: signs, blanks, separators and the Arabic-Indic digit
        // U+0663 are non-digits, and empty text has none.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digits") << "0123456789" << false;
        QTest::newRow("letter") << "12a" << true;
        QTest::newRow("blank") << "12 3" << true;
        QTest::newRow("sign") << "-12" << true;
        QTest::newRow("separator") << "1,5" << true;
        QTest::newRow("other script digit") << QStringLiteral("1\u0663") << true;
    }
    void contemNaoDigito()
    {
        QFETCH(QString, texto);
        QFETCH(bool, esperado);
        QCOMPARE(ContemNaoDigito(texto), esperado);
    }

    void empresaERelogio()
    {
        QCOMPARE(RetornaEmpresa(), 3);
        const QDateTime servidor = DataHoraServidor();
        QVERIFY(servidor.isValid());
        // Server and local clocks must agree within 120 seconds; on failure the message shows the
        // server time.
        QVERIFY2(qAbs(servidor.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(servidor.toString()));
    }

    void configZelta()
    {
        // Emptying the table first means the lookup below finds no row, which must read as null
        // rather than throw.
        TBancoTeste::executa(*lib, QStringLiteral("DELETE FROM ZELTA.CONFIG_ZELTA"));
        QVERIFY(BuscaConfigZelta(QStringLiteral("TIPO_SEQUENCIA_ABATE")).isNull());
        TBancoTeste::executa(
            *lib, QStringLiteral("INSERT INTO ZELTA.CONFIG_ZELTA (ID_CONFIG_ZELTA, TIPO_SEQUENCIA_ABATE, "
                                 "codigo_pais_empresa, BUSCAR_SEQ_RASTREABILIDADE) "
                                 "VALUES (1, 'E', 5860, NULL)"));
        QCOMPARE(BuscaConfigZelta(QStringLiteral("TIPO_SEQUENCIA_ABATE")), TValor("E"));
        // The number reads back as 5860 and the stored NULL as null. A column the table lacks
        // throws EErro instead of returning null.
        QCOMPARE(BuscaConfigZelta(QStringLiteral("codigo_pais_empresa")).comoNumero(), 5860.0);
        QVERIFY(BuscaConfigZelta(QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE")).isNull());
        QVERIFY_THROWS_EXCEPTION(EErro, BuscaConfigZelta(QStringLiteral("COLUNA_QUE_NAO_EXISTE")));
    }

    void sequencia()
    {
        // The padded and plain names draw from one sequence, so two draws in a row differ by
        // exactly 1, say 41 then 42.
        const double a = ProximoValorSequence(QStringLiteral("  ZELTA_PEC.SQ_REGISTRO_ABATE "));
        const double b = ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE"));
        QCOMPARE(b, a + 1);
    }

    void sequenciaFalha_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        // The message quotes the trimmed name, and text that is no sequence name is reported like
        // a missing one. Blanks alone trim to nothing, leaving two spaces between "Sequence" and
        // "não".
        QTest::newRow("missing") << " ZELTA_PEC.SQ_NAO_EXISTE "
                                 << "Sequence ZELTA_PEC.SQ_NAO_EXISTE não existe!";
        QTest::newRow("not a name") << "X FROM DUAL; DROP TABLE Y"
                                    << "Sequence X FROM DUAL; DROP TABLE Y não existe!";
        QTest::newRow("empty") << "  "
                               << "Sequence  não existe!";
    }
    void sequenciaFalha()
    {
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        try {
            ProximoValorSequence(nome);
            QFAIL("não falhou");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
    }

    // A sequence that exists but cannot be drawn (a full disk, a read-only database) is not reported
    // as missing: the operator's sentence for the cause, and the driver's text.
    void sequenciaFalhaDoBanco()
    {
        const QString nome = QStringLiteral("ZELTA_PEC.SQ_HISTORICO_ANOMALIA");
        // Both branches make writing fail while the sequence still exists. PostgreSQL makes the
        // session read-only; the other path arms a disk-full failure on writes for
        // "sequencias.db".
        if (banco->postgres()) {
            TBancoTeste::executa(*lib, QStringLiteral("SET default_transaction_read_only = on"));
        } else {
            VfsFalhas::TPlano plano;
            plano.trecho = "sequencias.db";
            plano.operacoes = VfsFalhas::Escrita;
            plano.efeito = VfsFalhas::Efeito::DiscoCheio;
            plano.persistente = true;
            VfsFalhas::arma(plano);
        }
        // Stays empty if nothing is thrown, and the startsWith check below then fails.
        QString mensagem;
        try {
            ProximoValorSequence(nome);
        } catch (const EErro &e) {
            mensagem = e.mensagem();
        }
        // The failure is removed before any check, because a failing QVERIFY returns from the slot
        // and would leave it active for the later draws and slots.
        VfsFalhas::desarma();
        if (banco->postgres())
            TBancoTeste::executa(*lib, QStringLiteral("SET default_transaction_read_only = off"));
        QVERIFY2(!mensagem.contains(QStringLiteral("não existe")), qPrintable(mensagem));
        QVERIFY2(
            mensagem.startsWith(QStringLiteral("Não foi possível obter o próximo valor da sequence ") + nome),
            qPrintable(mensagem));
        // DescricaoFalhaBanco turns the driver message into the operator's sentence, which differs
        // by backend because the causes differ.
        QCOMPARE(
            DescricaoFalhaBanco(mensagem),
            banco->postgres()
                ? QStringLiteral("O banco de dados não aceita gravação (somente leitura). Nada foi gravado.")
                : QStringLiteral("O disco do banco de dados está cheio. Nada foi gravado."));
        // the file is writable again: the sequence goes on
        const double a = ProximoValorSequence(nome);
        // Two draws after recovery differ by 1, so the failed draw left the sequence usable.
        QCOMPARE(ProximoValorSequence(nome), a + 1);
    }

    void clausulaIn_data()
    {
        // Each row names the column a value of that QVariant type should land in: integer and
        // floating types in NUMERO, QString and QByteArray in CARACTER, QDate and QDateTime in
        // DATA. An empty column marks a type that must be rejected: bool, 64-bit integer and an
        // invalid QVariant.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("int") << QVariant(int(42)) << "NUMERO";
        QTest::newRow("short") << QVariant::fromValue(short(4)) << "NUMERO";
        QTest::newRow("byte") << QVariant::fromValue(uchar(200)) << "NUMERO";
        QTest::newRow("double") << QVariant(2.5) << "NUMERO";
        QTest::newRow("float") << QVariant(1.25f) << "NUMERO";
        QTest::newRow("text") << QVariant(QStringLiteral("SB")) << "CARACTER";
        QTest::newRow("8-bit text") << QVariant(QByteArray("NR")) << "CARACTER";
        QTest::newRow("date") << QVariant(QDate(2026, 12, 15)) << "DATA";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30))) << "DATA";
        QTest::newRow("boolean") << QVariant(true) << "";
        QTest::newRow("64-bit integer") << QVariant(qlonglong(1)) << "";
        QTest::newRow("null") << QVariant() << "";
    }
    void clausulaIn()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, coluna);
        // Key 11 keeps one row throughout, so the end of the slot can show that clearing key 10
        // leaves it alone.
        LimpaClausulaIn(10);
        LimpaClausulaIn(11);
        InsereClausulaIn(11, 1);
        if (coluna.isEmpty()) {
            try {
                // A rejected type throws with a fixed message and adds no row.
                InsereClausulaIn(10, valor);
                QFAIL("aceitou o tipo");
            } catch (const EErro &e) {
                QCOMPARE(e.mensagem(), QStringLiteral("Tipo de dado inválido!"));
            }
            QCOMPARE(contaClausula(10, QStringLiteral("*")), 0.0);
            return;
        }
        InsereClausulaIn(10, valor);
        // The same value twice gives two rows: duplicates are kept.
        InsereClausulaIn(10, valor);
        QCOMPARE(contaClausula(10, QStringLiteral("*")), 2.0);
        QCOMPARE(contaClausula(10, coluna), 2.0);
        // the value reads back in its column
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT %1 V FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 10").arg(coluna));
        q.abre();
        const TValor lido = q.campo(QStringLiteral("V"));
        // QVariant turns a QDate into that day's midnight, so the date row compares against
        // 15/12/2026 00:00. Both rows hold the same value, so the first one read stands for both.
        if (coluna == QLatin1String("DATA"))
            QCOMPARE(lido.comoDataHora(), valor.toDateTime());
        else if (coluna == QLatin1String("NUMERO"))
            QCOMPARE(lido.comoNumero(), valor.toDouble());
        else
            QCOMPARE(lido.comoTexto(), valor.toString());
        // emptying one list leaves the others alone
        LimpaClausulaIn(10);
        QCOMPARE(contaClausula(10, QStringLiteral("*")), 0.0);
        QCOMPARE(contaClausula(11, QStringLiteral("*")), 1.0);
    }

    void listasSaoDaConexao()
    {
        // two stations on one database fill the same key at once: each sees only its own list
        LimpaClausulaIn(10);
        InsereClausulaIn(10, 1);
        auto outra = banco->conecta(QStringLiteral("3"));
        if (!banco->postgres())
            QSKIP("um banco SQLite serve uma estação só");
        // The count below holds only if these calls now go through `outra`. Clearing and two
        // inserts there leave the first station's single row untouched, while contaClausula still
        // counts through `lib`.
        LimpaClausulaIn(10);
        InsereClausulaIn(10, 2);
        InsereClausulaIn(10, 3);
        QCOMPARE(contaClausula(10, QStringLiteral("*")), 0.0 + 1.0); // counted on the first station
    }

    void buscaValor()
    {
        // Key 20 gets CARACTER 'ativo' through the list routine and NUMERO 1 through a direct
        // update.
        LimpaClausulaIn(20);
        InsereClausulaIn(20, QStringLiteral("ativo"));
        TBancoTeste::executa(*lib,
                             QStringLiteral("UPDATE ZELTA.CLAUSULA_IN SET NUMERO = 1 WHERE CHAVE = 20"));
        // Arguments are the table, the column read, the key column, the key value and an optional
        // extra condition.
        QCOMPARE(BuscaValor(QStringLiteral("ZELTA.CLAUSULA_IN"), QStringLiteral("CARACTER"),
                            QStringLiteral("CHAVE"), TValor(20), QString()),
                 TValor("ativo"));
        // The value read equals TValor("1") because TValor compares a number and numeric text by
        // value.
        QCOMPARE(BuscaValor(QStringLiteral("ZELTA.CLAUSULA_IN"), QStringLiteral("NUMERO"),
                            QStringLiteral("CHAVE"), TValor(20), QStringLiteral("CARACTER = 'ativo'")),
                 TValor("1"));
        // A condition no row meets and a NULL column both read as null, with no exception.
        QVERIFY(BuscaValor(QStringLiteral("ZELTA.CLAUSULA_IN"), QStringLiteral("CARACTER"),
                           QStringLiteral("CHAVE"), TValor(20), QStringLiteral("NUMERO = 2"))
                    .isNull());
        QVERIFY(BuscaValor(QStringLiteral("ZELTA.CLAUSULA_IN"), QStringLiteral("DATA"),
                           QStringLiteral("CHAVE"), TValor(20), QString())
                    .isNull());
    }
};

// A core application without widgets is enough for these checks.
QTEST_GUILESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"

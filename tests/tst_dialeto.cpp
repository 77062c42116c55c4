// What the stand-in backends must do as the ERP's Oracle database does: empty texts are Null, dates
// have no zone, the server clock is read per statement, sequences never go back, LIKE tells case
// apart and Nulls sort last. Runs on SQLite and PostgreSQL, and in ./test also with the
// workstation in America/Sao_Paulo and the server in UTC.
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "data/U_FuncoesGerais.h"
#include "data/SequenciasSQLite.h"
#include "tests/suporte/BancoTeste.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <sqlite3.h>

class TstDialeto : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TGlobal_Library> lib;

    TValor valor(const QString &sql, const QList<QPair<QString, TValor>> &params = {})
    {
        TConsultaAvulsa q(*lib);
        q.sql(sql);
        for (const auto &[nome, v] : params)
            q.param(nome, v);
        q.abre();
        return q.eof() ? TValor() : q.campo(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        lib = banco->conecta(QStringLiteral("1"));
    }
    void cleanupTestCase()
    {
        lib.reset();
        banco.reset();
    }
    void init() { LimpaClausulaIn(77); }

    void textoVazioEhNulo_data()
    {
        QTest::addColumn<TValor>("v");
        QTest::addColumn<bool>("nulo");
        QTest::newRow("empty text") << TValor(QStringLiteral("")) << true;
        QTest::newRow("null text") << TValor(QString()) << true;
        QTest::newRow("Null") << TValor::Nulo() << true;
        QTest::newRow("never assigned") << TValor() << true;
        QTest::newRow("a blank is a text") << TValor(" ") << false;
        QTest::newRow("text") << TValor("SB") << false;
    }
    void textoVazioEhNulo()
    {
        QFETCH(TValor, v);
        QFETCH(bool, nulo);
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (77, :t)"));
        q.param(QStringLiteral("t"), v);
        q.executa();
        QCOMPARE(valor(QStringLiteral(
                           "SELECT COUNT(*) N FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77 AND CARACTER IS NULL"))
                     .comoNumero(),
                 nulo ? 1.0 : 0.0);
        const TValor lido = valor(QStringLiteral("SELECT CARACTER FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77"));
        QCOMPARE(lido.isNull(), nulo);
    }

    // a date written and read back is the same wall clock, whatever zone the session of the server
    // and the workstation are in; a text column that looks like a date stays a text
    void datasSemFuso_data()
    {
        QTest::addColumn<QString>("zonaSessao"); // the server session's zone (PostgreSQL only)
        QTest::newRow("session in the workstation's zone") << QString();
        QTest::newRow("session in UTC") << "UTC";
        QTest::newRow("session in Tokyo") << "Asia/Tokyo";
    }
    void datasSemFuso()
    {
        QFETCH(QString, zonaSessao);
        if (!zonaSessao.isEmpty()) {
            if (!banco->postgres())
                QSKIP("o SQLite não tem sessão com fuso");
            TBancoTeste::executa(*lib, QStringLiteral("SET TIME ZONE '%1'").arg(zonaSessao));
        }
        // the session's zone goes back to the connection's whatever happens here
        const auto volta = qScopeGuard([&] {
            if (!zonaSessao.isEmpty())
                TBancoTeste::executa(*lib, QStringLiteral("SELECT set_config('TimeZone', '%1', false)")
                                               .arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
        });
        // late in the evening, the hour a shift in the zone turns into the next day
        const QDateTime d(QDate(2026, 12, 15), QTime(23, 30, 5));
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, DATA, CARACTER) VALUES (77, :d, :t)"));
        q.param(QStringLiteral("d"), d);
        q.param(QStringLiteral("t"), TValor("2026-12-15 23:30:05"));
        q.executa();
        q.sql(QStringLiteral("SELECT DATA, CARACTER FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77 AND DATA = :d"));
        q.param(QStringLiteral("d"), TValor(d));
        q.abre();
        QVERIFY2(!q.eof(), "a data gravada não é encontrada pelo mesmo valor");
        const TValor data = q.campo(QStringLiteral("DATA"));
        QVERIFY(data.isDataHora());
        QCOMPARE(data.comoDataHora().date(), d.date());
        QCOMPARE(data.comoDataHora().time(), d.time());
        const TValor texto = q.campo(QStringLiteral("CARACTER"));
        QVERIFY(texto.isTexto());
        QCOMPARE(texto.comoTexto(), QStringLiteral("2026-12-15 23:30:05"));
        // the day of the date, as the lot queries compare it
        q.sql(QStringLiteral("SELECT COUNT(*) N FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77 AND ") +
              lib->dialeto().truncaData(QStringLiteral("DATA")) + QStringLiteral(" = :dia"));
        q.param(QStringLiteral("dia"), TValor(d.date()));
        q.abre();
        QCOMPARE(q.campo(0).comoNumero(), 1.0);
    }

    // the server clock is the plant's wall clock, whole seconds, read anew by each statement even
    // inside one transaction (as SYSDATE)
    void relogioDoServidor()
    {
        const QDateTime local = QDateTime::currentDateTime();
        const QDateTime servidor = DataHoraServidor();
        QCOMPARE(servidor.time().msec(), 0);
        const qint64 diferenca = QDateTime(servidor.date(), servidor.time(), Qt::UTC)
                                     .secsTo(QDateTime(local.date(), local.time(), Qt::UTC));
        QVERIFY2(qAbs(diferenca) < 120,
                 qPrintable(servidor.toString(Qt::ISODate) + QLatin1Char(' ') + local.toString(Qt::ISODate)));
        TTransacao t(*lib);
        const QDateTime antes = DataHoraServidor();
        QThread::msleep(1100);
        const QDateTime depois = DataHoraServidor();
        QVERIFY2(depois > antes,
                 qPrintable(antes.toString(Qt::ISODate) + QLatin1Char(' ') + depois.toString(Qt::ISODate)));
    }

    // a registration id drawn inside a transaction that is rolled back is never handed out again
    void sequenciaNaoVoltaComRollback()
    {
        const double antes = ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE"));
        double dentro = 0;
        {
            TTransacao t(*lib);
            // the transaction has written elsewhere before drawing, as the confirmation does
            InsereClausulaIn(77, 1);
            dentro = ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE"));
            t.desfaz();
        }
        QCOMPARE(dentro, antes + 1);
        QCOMPARE(ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE")), antes + 2);
        // a second station on the same database draws from the same sequence
        auto outra = banco->conecta(QStringLiteral("1"));
        TConsultaAvulsa q(*outra);
        q.sql(outra->dialeto().proximoValor(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE")));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("SEQUENCIAL")).comoNumero(), antes + 3);
    }

    void likeDistingueMaiusculas_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<double>("achados");
        QTest::newRow("same case") << "Nel%" << 1.0;
        QTest::newRow("other case") << "nel%" << 0.0;
        QTest::newRow("upper case") << "NEL%" << 0.0;
        QTest::newRow("accent") << "%ção" << 1.0;
    }
    void likeDistingueMaiusculas()
    {
        QFETCH(QString, padrao);
        QFETCH(double, achados);
        TConsultaAvulsa q(*lib);
        q.sql(
            QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (77, 'Nelore Seleção')"));
        q.executa();
        QCOMPARE(valor(QStringLiteral(
                           "SELECT COUNT(*) N FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77 AND CARACTER LIKE :p"),
                       {{QStringLiteral("p"), TValor(padrao)}})
                     .comoNumero(),
                 achados);
    }

    void nulosPorUltimo()
    {
        for (const auto &[n, t] : {std::pair{1, "B"}, std::pair{2, ""}, std::pair{3, "A"}}) {
            TConsultaAvulsa q(*lib);
            q.sql(QStringLiteral(
                "INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (77, :n, :t)"));
            q.param(QStringLiteral("n"), n);
            q.param(QStringLiteral("t"), TValor(QString::fromLatin1(t)));
            q.executa();
        }
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT NUMERO FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77 ORDER BY ") +
              OrdemNulosNoFim(QStringLiteral("CARACTER")));
        q.abre();
        QStringList ordem;
        for (const auto &linha : q.todasAsLinhas())
            ordem << linha.value(QStringLiteral("NUMERO")).comoTexto();
        QCOMPARE(ordem, (QStringList{"3", "1", "2"}));
    }

    // Oracle's || treats a NULL part as an empty text, and an empty text is NULL (also in a CASE)
    void concatenacaoComoOracle_data()
    {
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("esperado"); // "<NULL>" for Null
        QTest::newRow("lot without sequence")
            << QStringList{"CAST(123 AS VARCHAR(20))", "'-'", "NULL"} << "123-";
        QTest::newRow("null in the middle") << QStringList{"'A'", "NULL", "'B'"} << "AB";
        QTest::newRow("all null") << QStringList{"NULL", "NULL"} << "<NULL>";
        QTest::newRow("empty texts") << QStringList{"''", "''"} << "<NULL>";
        QTest::newRow("numbers") << QStringList{"CAST(7 AS VARCHAR(5))", "'/'", "CAST(12 AS VARCHAR(5))"}
                                 << "7/12";
    }
    void concatenacaoComoOracle()
    {
        QFETCH(QStringList, partes);
        QFETCH(QString, esperado);
        const TValor v = valor(QStringLiteral("SELECT ") + lib->dialeto().concatena(partes) +
                               QStringLiteral(" AS R FROM DUAL"));
        QCOMPARE(v.isNull() ? QStringLiteral("<NULL>") : v.comoTexto(), esperado);
    }
    void textoVazioEmCaseEhNulo()
    {
        const TValor v =
            valor(QStringLiteral("SELECT ") +
                  lib->dialeto().vazioNulo(QStringLiteral("CASE WHEN 1 = 1 THEN '' ELSE 'X' END")) +
                  QStringLiteral(" AS R FROM DUAL"));
        QVERIFY(v.isNull());
        const TValor x =
            valor(QStringLiteral("SELECT ") +
                  lib->dialeto().vazioNulo(QStringLiteral("CASE WHEN 1 = 0 THEN '' ELSE 'X' END")) +
                  QStringLiteral(" AS R FROM DUAL"));
        QCOMPARE(x.comoTexto(), QStringLiteral("X"));
    }

    // UPPER and LOWER change every letter, accented ones included, as Oracle's do
    void caixaDeTodasAsLetras_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("maiusculas");
        QTest::addColumn<QString>("minusculas");
        QTest::newRow("accents") << QStringLiteral("joão Ângela") << QStringLiteral("JOÃO ÂNGELA")
                                 << QStringLiteral("joão ângela");
        QTest::newRow("cedilla and umlaut")
            << QStringLiteral("Seleção Müller") << QStringLiteral("SELEÇÃO MÜLLER")
            << QStringLiteral("seleção müller");
    }
    void caixaDeTodasAsLetras()
    {
        QFETCH(QString, texto);
        QFETCH(QString, maiusculas);
        QFETCH(QString, minusculas);
        const TDialeto &d = lib->dialeto();
        const QString t = d.colunaComoTexto(QStringLiteral("CARACTER"));
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (77, :t)"));
        q.param(QStringLiteral("t"), TValor(texto));
        q.executa();
        QCOMPARE(valor(QStringLiteral("SELECT ") + d.maiusculas(t) +
                       QStringLiteral(" AS R FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77"))
                     .comoTexto(),
                 maiusculas);
        QCOMPARE(valor(QStringLiteral("SELECT ") + d.minusculas(t) +
                       QStringLiteral(" AS R FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 77"))
                     .comoTexto(),
                 minusculas);
    }

    // a function that cannot be registered stops the connection instead of being left out
    void registroDeRotinaQueFalha()
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        erp::registraSequenciasSQLite(db);
        // a statement still running keeps its functions from being redefined
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                    "SELECT months_between('2026-12-15', '2026-01-15') FROM n",
                                    -1, &st, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, erp::registraSequenciasSQLite(db));
        sqlite3_finalize(st);
        sqlite3_close(db);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, erp::registraSequenciasSQLite(nullptr));
    }
};

QTEST_GUILESS_MAIN(TstDialeto)
#include "tst_dialeto.moc"

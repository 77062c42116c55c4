// The search dialogs' statement text: filter and sort regions, predicates and quoting, per backend.
#include "data/ConsultaAvulsa.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "dialogs/U_ConsultaPesquisa.h"

#include <QTest>

// QtTest runs each private slot as a test case, and each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TstConsultaPesquisa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the operator as the list names it, the text as typed, the statement fragment
    // expected and the bound value expected; the LIKE operators trim the text and add % where the
    // match is open, so " abc " with Contendo becomes "%abc%".
    void predicado_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valor");
        QTest::newRow("Contendo") << "Contendo"
                                  << " abc "
                                  << "LIKE :textoPesquisa"
                                  << "%abc%";
        QTest::newRow("Iniciado") << "Iniciado"
                                  << "abc"
                                  << "LIKE :textoPesquisa"
                                  << "abc%";
        QTest::newRow("Finalizado") << "Finalizado"
                                    << "abc"
                                    << "LIKE :textoPesquisa"
                                    << "%abc";
        // The quotes in the text must land only in the bound value, unchanged, while the fragment
        // keeps just the :textoPesquisa placeholder.
        QTest::newRow("<>") << "<>"
                            << "x' OR '1'='1"
                            << "<> :textoPesquisa"
                            << "x' OR '1'='1";
        QTest::newRow(">=") << ">="
                            << "5"
                            << ">= :textoPesquisa"
                            << "5";
    }
    void predicado()
    {
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QString, sql);
        QFETCH(QString, valor);
        // Predicado keeps the statement fragment and the value apart, so the typed text never
        // becomes part of the statement itself.
        const TPredicado p = Predicado(operador, texto);
        QCOMPARE(p.texto, sql);
        QCOMPARE(p.valor.comoTexto(), valor);
    }

    // only the list's operators reach the statement
    void operadorDesconhecido()
    {
        // An operator outside the list, or an empty one, must throw EErro rather than be copied
        // into the statement.
        QVERIFY_THROWS_EXCEPTION(EErro, Predicado(QStringLiteral("= 1 OR 1"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EErro, Predicado(QString(), QStringLiteral("x")));
    }

    // the Oracle text as the ERP writes it; PostgreSQL reads the column as text where a text function
    // or LIKE needs it
    void linhaFiltro_data()
    {
        // servidor picks the dialect through CriaDialeto; caixa holds a TCaixaPesquisa as int so
        // it can sit in a data column.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valor");
        // Maiusculas applies UPPER to the column and uppercases the value, so " aBç " is trimmed
        // to "aBç", raised to "ABÇ" and wrapped as "%ABÇ%"; the column NO"ME is quoted by doubling
        // its inner quote.
        QTest::newRow("Oracle, Maiusculas") << "ORCL" << int(TCaixaPesquisa::Maiusculas) << "Contendo"
                                            << "WHERE UPPER(\"NO\"\"ME\") LIKE :textoPesquisa"
                                            << "%ABÇ%";
        QTest::newRow("Oracle, Minusculas") << "ORCL" << int(TCaixaPesquisa::Minusculas) << "="
                                            << "WHERE LOWER(\"NO\"\"ME\") = :textoPesquisa"
                                            << "abç";
        QTest::newRow("Oracle, Identico") << "ORCL" << int(TCaixaPesquisa::Identico) << "Iniciado"
                                          << "WHERE \"NO\"\"ME\" LIKE :textoPesquisa"
                                          << "aBç%";
        // On PostgreSQL the column is cast to varchar with the und-x-icu collation before UPPER,
        // and LIKE carries ESCAPE '' as well.
        QTest::newRow("PostgreSQL, Maiusculas")
            << "postgresql:dbname=x" << int(TCaixaPesquisa::Maiusculas) << "Contendo"
            << "WHERE UPPER(CAST(\"NO\"\"ME\" AS varchar) COLLATE \"und-x-icu\") LIKE :textoPesquisa ESCAPE "
               "''"
            << "%ABÇ%";
        QTest::newRow("PostgreSQL, Identico, LIKE")
            << "postgresql:dbname=x" << int(TCaixaPesquisa::Identico) << "Finalizado"
            << "WHERE CAST(\"NO\"\"ME\" AS varchar) LIKE :textoPesquisa ESCAPE ''"
            << "%aBç";
        // With = and Identico no text function or LIKE is involved, so the column is compared
        // uncast.
        QTest::newRow("PostgreSQL, Identico, =")
            << "postgresql:dbname=x" << int(TCaixaPesquisa::Identico) << "="
            << "WHERE \"NO\"\"ME\" = :textoPesquisa"
            << "aBç";
        // SQLite gets neither the cast nor the ESCAPE clause, only UPPER around the column.
        QTest::newRow("SQLite") << "sqlite:/nenhuma" << int(TCaixaPesquisa::Maiusculas) << "<"
                                << "WHERE UPPER(\"NO\"\"ME\") < :textoPesquisa"
                                << "ABÇ";
    }
    void linhaFiltro()
    {
        QFETCH(QString, servidor);
        QFETCH(int, caixa);
        QFETCH(QString, operador);
        QFETCH(QString, sql);
        QFETCH(QString, valor);
        const auto dialeto = CriaDialeto(servidor);
        // The column name carries a double quote to test identifier quoting; the text has spaces
        // and mixed case to test trimming and case handling.
        const TPredicado p = LinhaFiltro(*dialeto, QStringLiteral("NO\"ME"), TCaixaPesquisa(caixa), operador,
                                         QStringLiteral(" aBç "));
        QCOMPARE(p.texto, sql);
        QCOMPARE(p.valor.comoTexto(), valor);
    }

    void linhaOrdem()
    {
        // The CASE gives 1 to null rows and 0 to the rest, so nulls sort after every non-null
        // value, then by the column itself.
        QCOMPARE(LinhaOrdem(QStringLiteral("A\"B")),
                 QStringLiteral("ORDER BY CASE WHEN \"A\"\"B\" IS NULL THEN 1 ELSE 0 END, \"A\"\"B\""));
    }

    // a new filter replaces the old one and keeps the sort; a new sort keeps the filter
    void regioes()
    {
        const TComandoAvulso comando(QStringLiteral("SELECT 1 A FROM DUAL"));
        TConsultaPesquisa c(comando);
        // The caller's statement is wrapped as a subquery and followed by the two marker lines,
        // each of which the dialog's clause goes right after.
        c.linhas() = QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT 1 A FROM DUAL"),
                                 QStringLiteral(")"), TConsultaPesquisa::MarcadorWhere,
                                 TConsultaPesquisa::MarcadorOrderBy};
        c.trocaFiltro(QStringLiteral("WHERE F1"), TValor(1));
        c.trocaOrdem(QStringLiteral("ORDER BY O1"));
        c.trocaFiltro(QStringLiteral("WHERE F2"), TValor(2));
        // Index 3 onward holds the markers and their clauses; F1 is gone and O1 survived the
        // second filter.
        QCOMPARE(c.linhas().mid(3),
                 (QStringList{TConsultaPesquisa::MarcadorWhere, QStringLiteral("WHERE F2"),
                              TConsultaPesquisa::MarcadorOrderBy, QStringLiteral("ORDER BY O1")}));
        c.trocaOrdem(QStringLiteral("ORDER BY O2"));
        QCOMPARE(c.linhas().mid(3),
                 (QStringList{TConsultaPesquisa::MarcadorWhere, QStringLiteral("WHERE F2"),
                              TConsultaPesquisa::MarcadorOrderBy, QStringLiteral("ORDER BY O2")}));
        // the caller's statement may carry the markers' text itself: the last ones are the dialog's
        c.linhas()[1] = QStringLiteral("SELECT 1 A /* Clausula WHERE */ /* Clausula ORDER BY */ FROM DUAL");
        c.trocaFiltro(QStringLiteral("WHERE F3"), TValor(3));
        QCOMPARE(c.linhas().size(), 7);
        QCOMPARE(c.linhas().at(4), QStringLiteral("WHERE F3"));
    }
};

// Builds main without a GUI application object, which these statement-text tests do not need.
QTEST_GUILESS_MAIN(TstConsultaPesquisa)
#include "tst_consulta_pesquisa.moc"

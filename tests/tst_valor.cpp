/*
 * Checks TValor, a value that can be null, never assigned, a number, text or a date. The slots
 * cover how such values compare across kinds and read as text and number, and how they cross to
 * and from QVariant. They also cover how dates map to day counts and how long integers and
 * decimals keep every digit. Most slots pair a _data table with a slot that fetches each row. The
 * last slot changes the module-wide decimal separator and sets it back.
 */
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/Valor.h"

#include <QTest>

// Lets TValor serve as a QTest column type.
Q_DECLARE_METATYPE(TValor)

class TstValor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comparacao_data()
    {
        QTest::addColumn<TValor>("a");
        QTest::addColumn<TValor>("b");
        QTest::addColumn<int>("esperado"); // -1 a<b, 0 equal, 1 a>b
        // Null sorts below everything, even empty text and a never-assigned value. A
        // never-assigned value equals 0 and empty text yet sorts below 3.
        const TValor nulo = TValor::Nulo();
        QTest::newRow("null = null") << nulo << nulo << 0;
        QTest::newRow("null < number") << nulo << TValor(-5.0) << -1;
        QTest::newRow("null < empty text") << nulo << TValor(QString()) << -1;
        QTest::newRow("text > null") << TValor("a") << nulo << 1;
        QTest::newRow("null < never assigned") << nulo << TValor() << -1;
        QTest::newRow("empty text is not null") << TValor(QString()) << nulo << 1;
        // A number against numeric text compares numerically, so 2 < "10" although "2" > "10" as
        // text. Against non-numeric text such as "SB" the number sorts first. Text against text is
        // case-sensitive: "a" (97) > "A" (65).
        QTest::newRow("1 = '1'") << TValor(1) << TValor("1") << 0;
        QTest::newRow("'1' = 1") << TValor("1") << TValor(1.0) << 0;
        QTest::newRow("2 > '10' is false: numeric") << TValor(2) << TValor("10") << -1;
        QTest::newRow("number vs non-number text") << TValor(1) << TValor("SB") << -1;
        QTest::newRow("texts case-sensitive") << TValor("a") << TValor("A") << 1;
        QTest::newRow("never assigned = never assigned") << TValor() << TValor() << 0;
        QTest::newRow("never assigned = 0") << TValor() << TValor(0) << 0;
        QTest::newRow("never assigned = ''") << TValor() << TValor(QString()) << 0;
        QTest::newRow("never assigned < 3") << TValor() << TValor(3) << -1;
        QTest::newRow("numbers") << TValor(2.5) << TValor(2.25) << 1;
        QTest::newRow("dates") << TValor(QDate(2026, 1, 2)) << TValor(QDate(2026, 1, 1)) << 1;
    }
    void comparacao()
    {
        QFETCH(TValor, a);
        QFETCH(TValor, b);
        QFETCH(int, esperado);
        QCOMPARE(a == b, esperado == 0);
        QCOMPARE(a < b, esperado < 0);
        QCOMPARE(a > b, esperado > 0);
        // symmetric
        QCOMPARE(b == a, esperado == 0);
        QCOMPARE(b<a, esperado> 0);
    }

    void leitura_data()
    {
        QTest::addColumn<TValor>("v");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numeroOk");
        QTest::addColumn<double>("numero");
        // A never-assigned value reads as "" and 0, while null reads as "" but has no number.
        // Numeric text keeps its blanks as text yet reads as 42, and empty text has no number.
        QTest::newRow("never assigned") << TValor() << "" << true << 0.0;
        QTest::newRow("null") << TValor::Nulo() << "" << false << 0.0;
        QTest::newRow("integer") << TValor(12) << "12" << true << 12.0;
        QTest::newRow("fraction") << TValor(1.5) << "1.5" << true << 1.5;
        QTest::newRow("numeric text") << TValor(" 42 ") << " 42 " << true << 42.0;
        QTest::newRow("non-numeric text") << TValor("abc") << "abc" << false << 0.0;
        QTest::newRow("empty text") << TValor(QString()) << "" << false << 0.0;
        QTest::newRow("big id") << TValor(qint64(1234567890123)) << "1234567890123" << true
                                << 1234567890123.0;
    }
    void leitura()
    {
        QFETCH(TValor, v);
        QFETCH(QString, texto);
        QFETCH(bool, numeroOk);
        QFETCH(double, numero);
        QCOMPARE(v.comoTexto(), texto);
        if (numeroOk)
            QCOMPARE(v.comoNumero(), numero);
        else
            QVERIFY_THROWS_EXCEPTION(EErro, v.comoNumero());
        // what is no number counts as 0
        QCOMPARE(v.comoNumeroOuZero(), numeroOk ? numero : 0.0);
    }

    void variantNuloViraNull()
    {
        // An invalid QVariant and a typed but null QString both become null. A never-assigned
        // TValor goes out as an invalid QVariant.
        QVERIFY(TValor::deVariant(QVariant()).isNull());
        QVERIFY(TValor::deVariant(QVariant(QMetaType::fromType<QString>())).isNull());
        QVERIFY(TValor::deVariant(QVariant(qlonglong(7))).isNumero());
        QVERIFY(!TValor().paraVariant().isValid());
    }

    // day counts as the ERP keeps them: 30/12/1899 is day 0; the result must not depend on the
    // workstation's zone (the suite also runs under America/Sao_Paulo, whose 1899 offset is -3:06:28)
    void dias_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<double>("dias");
        QTest::newRow("origem") << QDate(1899, 12, 30) << QTime(0, 0) << 0.0;
        QTest::newRow("dia e meio") << QDate(1899, 12, 31) << QTime(12, 0) << 1.5;
        // Before the origin the whole part counts days back and the fraction still adds the time
        // of day. So 29/12/1899 06:00 is day -1 plus 0.25, written -1.25, not the -0.75 of a plain
        // count of hours.
        QTest::newRow("antes da origem") << QDate(1899, 12, 29) << QTime(6, 0) << -1.25;
        // 15/12/2025 is 46006 days after the origin, and 06:00 adds 6/24 = 0.25.
        QTest::newRow("dia de abate") << QDate(2025, 12, 15) << QTime(6, 0) << 46006.25;
        // the nights Brazil's daylight saving started and ended (the local clock skipped or repeated
        // an hour)
        QTest::newRow("inicio horario de verao") << QDate(2018, 11, 4) << QTime(12, 0) << 43408.5;
        // Whole calendar days plus the clock time as a fraction, whatever hour the local clock
        // skipped or repeated: 23:30 adds 23.5/24, and the next midnight is exactly 43149.
        QTest::newRow("fim horario de verao") << QDate(2018, 2, 17) << QTime(23, 30) << 43148.0 + 23.5 / 24;
        QTest::newRow("meia-noite seguinte") << QDate(2018, 2, 18) << QTime(0, 0) << 43149.0;
    }

    void dias()
    {
        QFETCH(QDate, data);
        QFETCH(QTime, hora);
        QFETCH(double, dias);
        // Round trip: the count goes back to the same date and time, and a TValor built from the
        // date-time reads as that count.
        QCOMPARE(TValor::paraDias(QDateTime(data, hora)), dias);
        const QDateTime volta = TValor::deDias(dias);
        QCOMPARE(volta.date(), data);
        QCOMPARE(volta.time(), hora);
        QCOMPARE(TValor(QDateTime(data, hora)).comoNumero(), dias);
    }

    void datasComoTexto()
    {
        // Dates print as dd/MM/yyyy and parse back to the start of that day; day 32 fails with
        // EErro.
        QCOMPARE(TValor(QDate(2026, 12, 15)).comoTexto(), QStringLiteral("15/12/2026"));
        QCOMPARE(TValor("15/12/2026").comoDataHora(), QDate(2026, 12, 15).startOfDay());
        QVERIFY_THROWS_EXCEPTION(EErro, TValor("32/12/2026").comoDataHora());
    }

    // whole numbers beyond a double's 53 bits and decimals with many digits keep every digit
    void numerosExatos_data()
    {
        QTest::addColumn<TValor>("v");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decimal");
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so it must
        // survive as an integer.
        QTest::newRow("17 digits from the driver")
            << TValor::deVariant(QVariant(qlonglong(12345678901234567))) << "12345678901234567"
            << "12345678901234567";
        QTest::newRow("18 digits as digits")
            << TValor::deDecimal(QStringLiteral("123456789012345678")) << "123456789012345678"
            << "123456789012345678";
        QTest::newRow("negative 18 digits")
            << TValor::deDecimal(QStringLiteral("-999999999999999999")) << "-999999999999999999"
            << "-999999999999999999";
        QTest::newRow("unsigned from the driver")
            << TValor::deVariant(QVariant(qulonglong(9007199254740993ULL))) << "9007199254740993"
            << "9007199254740993";
        QTest::newRow("decimal keeps its digits")
            << TValor::deDecimal(QStringLiteral("12345678901234.123456")) << "12345678901234.123456"
            << "12345678901234.123456";
        // Text drops trailing scale zeros and leading zeros, keeps the sign and adds a 0 before
        // the point. So "-007.10" reads "-7.1" and ".25" reads "0.25".
        QTest::newRow("trailing zeros of the scale")
            << TValor::deDecimal(QStringLiteral("1234.50")) << "1234.5"
            << "1234.5";
        QTest::newRow("leading zeros") << TValor::deDecimal(QStringLiteral("-007.10")) << "-7.1"
                                       << "-7.1";
        QTest::newRow("below one") << TValor::deDecimal(QStringLiteral(".25")) << "0.25"
                                   << "0.25";
        QTest::newRow("a double") << TValor(0.1) << "0.1"
                                  << "0.1";
    }
    void numerosExatos()
    {
        QFETCH(TValor, v);
        QFETCH(QString, texto);
        QFETCH(QString, decimal);
        QVERIFY(v.isNumero());
        QCOMPARE(v.comoTexto(), texto);
        QCOMPARE(v.comoDecimal(), decimal);
        // Each value also equals TValor of its own text.
        QCOMPARE(v, TValor(texto));
    }

    void inteirosComparadosExatamente()
    {
        // Above 2^53 doubles lie 2 apart, so 12345678901234567 has no exact double. It must still
        // differ from and sort below 12345678901234568, whether that arrives as a 64-bit integer
        // or as text.
        const TValor a = TValor::deDecimal(QStringLiteral("12345678901234567"));
        const TValor b = TValor(qint64(12345678901234568));
        QVERIFY(a != b);
        QVERIFY(a < b);
        QVERIFY(a != TValor("12345678901234568"));
        QVERIFY(a == TValor("12345678901234567"));
        QCOMPARE(a.comoInteiro(), Q_INT64_C(12345678901234567));
        // A whole decimal leaves as a LongLong QVariant with all its digits.
        QCOMPARE(a.paraVariant().metaType().id(), QMetaType::LongLong);
        QCOMPARE(a.paraVariant().toLongLong(), Q_INT64_C(12345678901234567));
        QCOMPARE(TValor(7) == TValor(7.0), true);
        QVERIFY_THROWS_EXCEPTION(EErro, TValor::deDecimal(QStringLiteral("12a")));
        QVERIFY_THROWS_EXCEPTION(EErro, TValor::deDecimal(QStringLiteral("-")));
    }

    void decimaisComparadosPelosDigitos_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<TValor>("b");
        QTest::addColumn<int>("esperado");
        // These values exceed double precision, so only a digit-by-digit comparison orders them.
        // Fractions compare by position, not length: 1.25 < 1.3 even though 25 > 3, and .50 equals
        // .5.
        const auto d = [](const char *t) { return TValor::deDecimal(QString::fromLatin1(t)); };
        QTest::newRow("last decimal digit") << "12345678901234567.5" << d("12345678901234567.4") << 1;
        QTest::newRow("equal digits") << "12345678901234567.5" << d("12345678901234567.50") << 0;
        QTest::newRow("negatives") << "-12345678901234567.5" << d("-12345678901234567.4") << -1;
        QTest::newRow("signs") << "-0.1" << d("0.1") << -1;
        QTest::newRow("longer whole part") << "123456789012345678.1" << d("12345678901234567.9") << 1;
        QTest::newRow("against a whole number")
            << "12345678901234567.1" << TValor(qint64(12345678901234567)) << 1;
        // Number-like text on the other side is compared as a decimal too.
        QTest::newRow("against its text") << "12345678901234567.5" << TValor("12345678901234567.4") << 1;
        QTest::newRow("same text") << "12345678901234567.5" << TValor("12345678901234567.5") << 0;
        QTest::newRow("shorter fraction") << "1.25" << d("1.3") << -1;
    }

    void decimaisComparadosPelosDigitos()
    {
        QFETCH(QString, a);
        QFETCH(TValor, b);
        QFETCH(int, esperado);
        const TValor va = TValor::deDecimal(a);
        QCOMPARE(va == b, esperado == 0);
        QCOMPARE(va < b, esperado < 0);
        QCOMPARE(va > b, esperado > 0);
        QCOMPARE(b<va, esperado> 0);
    }

    void separadorDecimalDoModulo()
    {
        // FormatoModulo is shared state. With a comma, numbers print and parse with a comma and a
        // dot no longer parses, so "1,0" equals 1.
        FormatoModulo().DecimalSeparator = QLatin1Char(',');
        QCOMPARE(TValor(1.5).comoTexto(), QStringLiteral("1,5"));
        QCOMPARE(TValor("2,25").comoNumero(), 2.25);
        QVERIFY_THROWS_EXCEPTION(EErro, TValor("2.25").comoNumero());
        QCOMPARE(TValor(1) == TValor("1,0"), true);
        QCOMPARE(TValor::deDecimal(QStringLiteral("12345678901234.5")).comoTexto(),
                 QStringLiteral("12345678901234,5"));
        // comoDecimal ignores the module setting and keeps the dot.
        QCOMPARE(TValor::deDecimal(QStringLiteral("12345678901234.5")).comoDecimal(),
                 QStringLiteral("12345678901234.5"));
        // Puts the dot back for anything that runs later.
        FormatoModulo().DecimalSeparator = QLatin1Char('.');
    }
};

QTEST_GUILESS_MAIN(TstValor)
#include "tst_valor.moc"

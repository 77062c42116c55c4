// The label texts without a database: Oracle's TO_CHAR/RPAD as the fixed-width labels use them, the
// ZPL placeholders, the hexadecimal UTF-16 decoding and the parameters of a label query.
#include "data/ComandoSql.h"
#include "data/Erro.h"
#include "labels/U_EtiquetaZPLD7.h"
#include "labels/U_FormatoOracle.h"

#include <QTest>

class TstFormatoEtiqueta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numero_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("oracle");

        // TO_CHAR(n, f, 'NLS_NUMERIC_CHARACTERS='',.''') as Oracle answers it
        QTest::newRow("sequence") << 7.0 << "999990"
                                  << "      7";
        // G and D print the session's group and decimal characters, so 1234.5 becomes "1.234,50";
        // the ten format characters plus one sign position give eleven, filled on the left with
        // three blanks.
        QTest::newRow("groups and decimals") << 1234.5 << "999G990D00"
                                             << "   1.234,50";
        // The minus takes the sign position just before the first digit, so the width stays eleven
        // and one fewer blank is left.
        QTest::newRow("negative") << -1234.5 << "999G990D00"
                                  << "  -1.234,50";
        // A 0 before D forces a digit there, so 0.5 prints "0,50" after three blanks: one for the
        // sign and one for each unused 9.
        QTest::newRow("zero forced") << 0.5 << "990D00"
                                     << "   0,50";
        // With only 9s before D, the zero integer part of 0.5 is left blank: four blanks, then
        // ",50".
        QTest::newRow("no leading zero") << 0.5 << "999D99"
                                         << "    ,50";
        // A whole zero still shows one "0", in the last digit place, after the blank sign position
        // and two unused 9s.
        QTest::newRow("whole zero") << 0.0 << "999"
                                    << "   0";
        // 12345 has five digits for three places, so each position, the sign's included, becomes
        // "#": four of them.
        QTest::newRow("too large") << 12345.0 << "999"
                                   << "####";
        // FM drops the padding and the trailing zeros of the 9 places after D, so 1.5 is "1,5"
        // with nothing around it.
        QTest::newRow("fill mode") << 1.5 << "FM990D99"
                                   << "1,5";
        // With FM and no fraction digits left, the decimal character is still printed: "1,".
        QTest::newRow("fill mode whole") << 1.0 << "FM990D99"
                                         << "1,";
        QTest::newRow("leading zeros") << 5.0 << "0000"
                                       << " 0005";
        // The expected "2,68" needs 2.675 rounded half away from zero as a decimal, although the
        // double nearest to 2.675 lies just below it.
        QTest::newRow("half away from zero") << 2.675 << "90D00"
                                             << "  2,68";
        QTest::newRow("millions") << 1234567.891 << "FM999G999G990D00"
                                  << "1.234.567,89";
        // Comma and period written in the format print as themselves, whatever the session's
        // characters are.
        QTest::newRow("literal separators") << 1234.5 << "9,990.00"
                                            << " 1,234.50";
        // S puts "+" before the first digit of a positive number; the leading blank is the unused
        // third 9.
        QTest::newRow("leading S") << 42.0 << "S999"
                                   << " +42";
        // MI moves the sign to the end, so no sign position remains in front; the single blank is
        // the unused 9.
        QTest::newRow("trailing MI") << -42.0 << "999MI"
                                     << " 42-";
        // the examples of Oracle's documentation (number format models), with the session's comma
        // where the format says D and Brazil's currencies where it says L, C or U
        QTest::newRow("doc: 0 99.99") << 0.0 << "99.99"
                                      << "   .00";
        QTest::newRow("doc: 0.1 99.99") << 0.1 << "99.99"
                                        << "   .10";
        // The minus sits right before the point when no integer digit is printed: "  -.20".
        QTest::newRow("doc: -0.2 99.99") << -0.2 << "99.99"
                                         << "  -.20";
        QTest::newRow("doc: 0 90.99") << 0.0 << "90.99"
                                      << "  0.00";
        QTest::newRow("doc: -0.2 90.99") << -0.2 << "90.99"
                                         << " -0.20";
        QTest::newRow("doc: 0 9999") << 0.0 << "9999"
                                     << "    0";
        // B blanks the whole result when the value is zero, keeping its width: five blanks for
        // "B9999".
        QTest::newRow("doc: 0 B9999") << 0.0 << "B9999"
                                      << "     ";
        QTest::newRow("doc: 1 B9999") << 1.0 << "B9999"
                                      << "    1";
        QTest::newRow("doc: 0 B90.99") << 0.0 << "B90.99"
                                       << "      ";
        // 0.5 is not zero, so B does not blank it, yet the integer zero is dropped even under the
        // 0 place: "   .50".
        QTest::newRow("B, zero integer part") << 0.5 << "B90.99"
                                              << "   .50";
        QTest::newRow("doc: 123.456 999.999") << 123.456 << "999.999"
                                              << " 123.456";
        QTest::newRow("doc: -123.456 999.999") << -123.456 << "999.999"
                                               << "-123.456";
        // After the point, digits up to the 0 place are kept and trailing zeros beyond it are cut:
        // 123.45 stays "123.45", while 123 is shown as "123.00".
        QTest::newRow("doc: FM999.009") << 123.456 << "FM999.009"
                                        << "123.456";
        QTest::newRow("doc: 123.45 FM999.009") << 123.45 << "FM999.009"
                                               << "123.45";
        QTest::newRow("doc: 123 FM999.009") << 123.0 << "FM999.009"
                                            << "123.00";
        // EEEE writes one digit before the point, with the mantissa rounded to the format's
        // decimals: 123.456 is 1.2 times ten to the 2nd, so "1.2E+02" after two blanks.
        QTest::newRow("doc: 9.9EEEE") << 123.456 << "9.9EEEE"
                                      << "  1.2E+02";
        // An exponent of three digits takes one more character, so only one blank is left in
        // front.
        QTest::newRow("doc: 1E+123 9.9EEEE") << 1e123 << "9.9EEEE"
                                             << " 1.0E+123";
        QTest::newRow("doc: FM9.9EEEE") << 123.456 << "FM9.9EEEE"
                                        << "1.2E+02";
        QTest::newRow("EEEE negative, small") << -0.000123 << "9.99EEEE"
                                              << " -1.23E-04";
        // 9.99 rounded to one decimal is 10.0, so the mantissa becomes 1.0 and the exponent rises
        // to +01.
        QTest::newRow("EEEE rounding up") << 9.99 << "FM9.9EEEE"
                                          << "1.0E+01";
        QTest::newRow("doc: 9999999999S") << 1234567890.0 << "9999999999S"
                                          << "1234567890+";
        QTest::newRow("S negative") << -1234.0 << "S9999"
                                    << "-1234";
        QTest::newRow("dollar") << 1234.0 << "$9999"
                                << " $1234";
        // The sign goes before the floating "$": "-$12", with two blanks from the unused 9s.
        QTest::newRow("dollar negative") << -12.0 << "$9999"
                                         << "  -$12";
        QTest::newRow("local currency") << 123.45 << "FML999D99"
                                        << "R$123,45";
        // Without FM, L takes a fixed width, so "R$1" follows nine blanks, twelve characters in
        // all.
        QTest::newRow("local currency, width") << 1.0 << "L9" << QString(9, QLatin1Char(' ')) + "R$1";
        QTest::newRow("ISO currency") << 123.0 << "FMC999"
                                      << "BRL123";
        QTest::newRow("dual currency") << 123.0 << "FMU999"
                                       << "R$123";
        QTest::newRow("trailing currency") << 12.0 << "FM99L"
                                           << "12R$";
        // PR puts a negative number between angle brackets and a positive one between two blanks;
        // with FM those blanks go.
        QTest::newRow("PR negative") << -1234.0 << "9999PR"
                                     << "<1234>";
        QTest::newRow("PR positive") << 1234.0 << "9999PR"
                                     << " 1234 ";
        QTest::newRow("PR fill mode") << 1234.0 << "FM9999PR"
                                      << "1234";
        QTest::newRow("MI negative") << -1234.0 << "9999MI"
                                     << "1234-";
        // V multiplies by ten for each 9 after it and prints no point: 12.34 with two 9s gives
        // 1234, and 12.345 gives 1234.5, rounded to 1235.
        QTest::newRow("V") << 12.34 << "99V99"
                           << " 1234";
        QTest::newRow("V rounds") << 12.345 << "99V99"
                                  << " 1235";
        QTest::newRow("RN") << 1234.0 << "FMRN"
                            << "MCCXXXIV";
        // Without FM, RN is fifteen characters wide, so "xiv" follows twelve blanks; 4000 cannot
        // be written this way, so all fifteen become "#".
        QTest::newRow("rn") << 14.0 << "rn" << QString(12, QLatin1Char(' ')) + "xiv";
        QTest::newRow("RN out of range") << 4000.0 << "RN" << QString(15, QLatin1Char('#'));
        // TM prints the shortest text of the number with the session's decimal character; below
        // one the integer zero is dropped: -0.5 gives "-,5".
        QTest::newRow("TM") << 1234.5 << "TM"
                            << "1234,5";
        QTest::newRow("TM below one") << -0.5 << "TM9"
                                      << "-,5";
        QTest::newRow("TME") << 1234.5 << "TME"
                             << "1,2345E+03";
        // X prints hexadecimal in the case of the X: 255 is FF. 4096 needs four hex digits for two
        // places, so the result is "###", the two places plus the sign position.
        QTest::newRow("X") << 255.0 << "XXXX"
                           << "   FF";
        QTest::newRow("x with zeros") << 255.0 << "0xxx"
                                      << " 00ff";
        QTest::newRow("X fill mode") << 4095.0 << "FMXXXX"
                                     << "FFF";
        QTest::newRow("X too small") << 4096.0 << "XX"
                                     << "###";
    }
    // value_or turns a NULL result into "<NULL>", so a missing value fails against the expected
    // text and the failure message shows it.
    void numero()
    {
        QFETCH(double, numero);
        QFETCH(QString, formato);
        QFETCH(QString, oracle);
        QCOMPARE(ToCharNumero(numero, formato).value_or(QStringLiteral("<NULL>")), oracle);
    }

    // An empty format gives NULL, not an empty text; malformed models throw EErro: X after a 9, an
    // unknown letter, and V after a decimal point.
    void numeroSemFormato()
    {
        QVERIFY(!ToCharNumero(7, QString()).has_value());
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharNumero(7, QStringLiteral("9X9")));
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharNumero(7, QStringLiteral("99Q")));
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharNumero(7, QStringLiteral("9.9V9")));
    }

    // every digit of a number given as digits: 18-digit whole numbers and long decimals
    void numeroExato_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("oracle");
        // These numbers are passed as text because their 18 digits are beyond what a double holds
        // exactly (2 to the 53rd is about 9.0E15).
        QTest::newRow("18 digits") << "123456789012345678"
                                   << "FM999999999999999999"
                                   << "123456789012345678";
        QTest::newRow("18 digits, groups") << "-123456789012345678"
                                           << "FM999G999G999G999G999G999"
                                           << "-123.456.789.012.345.678";
        QTest::newRow("long decimal") << "12345678901234.123456"
                                      << "FM99999999999999D999999"
                                      << "12345678901234,123456";
        // Rounding .5 up carries through all seventeen 9s to 1 followed by 17 zeros, which fills
        // the 18 places and leaves only the sign position blank.
        QTest::newRow("rounded at the last digit") << "99999999999999999.5"
                                                   << "999999999999999999"
                                                   << " 100000000000000000";
    }
    // The same call as numero, with the number as a QString so that the digits of each row reach
    // the formatting as written.
    void numeroExato()
    {
        QFETCH(QString, numero);
        QFETCH(QString, formato);
        QFETCH(QString, oracle);
        QCOMPARE(ToCharNumero(numero, formato).value_or(QStringLiteral("<NULL>")), oracle);
    }

    void data_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("oracle");
        // One fixed moment, a Tuesday at 19:05:09, serves most rows, so each expected text can be
        // checked against the same numbers.
        const QDateTime m(QDate(2026, 12, 15), QTime(19, 5, 9));
        QTest::newRow("date") << m << "DD/MM/YYYY"
                              << "15/12/2026";
        QTest::newRow("date and time") << m << "DD/MM/YYYY HH24:MI:SS"
                                       << "15/12/2026 19:05:09";
        // Month and day names come out in Portuguese, upper case when the element is: "DEZ", and
        // "TER" for the day.
        QTest::newRow("month name") << m << "DD-MON-YY"
                                    << "15-DEZ-26";
        QTest::newRow("month initcap") << m << "Mon/YYYY"
                                       << "Dez/2026";
        QTest::newRow("fill mode") << QDateTime(QDate(2026, 3, 5), QTime(0, 0)) << "FMDD/MM"
                                   << "5/3";
        // HH counts twelve hours, so 19 h is 07 with PM.
        QTest::newRow("twelve hours") << m << "HH:MI AM"
                                      << "07:05 PM";
        QTest::newRow("quoted text") << m << "\"Abate\" DD"
                                     << "Abate 15";
        QTest::newRow("day name") << m << "DY"
                                  << "TER";
        // the elements of Oracle's date format models, worked out from its documentation for
        // Tuesday 15/12/2026 19:05:09 (day 349 of the year, ISO week 51, Julian day 2461390)
        QTest::newRow("WW") << m << "WW"
                            << "50";
        QTest::newRow("IW") << m << "IW"
                            << "51";
        // The last days of December can belong to week 1 of the next ISO year, and IYYY follows
        // that year, not the calendar one.
        QTest::newRow("IW, days of the next ISO year") << QDateTime(QDate(2024, 12, 30), QTime()) << "IYYY-IW"
                                                       << "2025-01";
        // W counts seven-day blocks from the first of the month: day 15 gives (15 - 1) / 7 + 1 =
        // 3.
        QTest::newRow("W") << m << "W"
                           << "3";
        QTest::newRow("Q") << m << "Q"
                           << "4";
        QTest::newRow("J") << m << "J"
                           << "2461390";
        // SSSSS is seconds since midnight, five digits with leading zeros: 19 × 3600 + 5 × 60 + 9
        // = 68709, and 7 seconds gives "00007".
        QTest::newRow("SSSSS") << m << "SSSSS"
                               << "68709";
        QTest::newRow("SSSSS at midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 7)) << "SSSSS"
                                           << "00007";
        QTest::newRow("TH") << m << "DDTH"
                            << "15TH";
        QTest::newRow("th") << QDateTime(QDate(2026, 3, 2), QTime()) << "fmDDth"
                            << "2nd";
        // Days 11 to 13 take TH, not the ST, ND or RD of their last digit.
        QTest::newRow("TH eleventh") << QDateTime(QDate(2026, 3, 11), QTime()) << "DDTH"
                                     << "11TH";
        QTest::newRow("SP") << m << "DDSP"
                            << "FIFTEEN";
        // The case of the element's letters sets the case of the spelled words: Dd gives
        // "Fifteen", DD gives "FIFTEEN".
        QTest::newRow("Sp") << m << "DdSP"
                            << "Fifteen";
        QTest::newRow("SPTH") << m << "DDSPTH"
                              << "FIFTEENTH";
        QTest::newRow("year spelled") << m << "YYYYSP"
                                      << "TWO THOUSAND TWENTY-SIX";
        QTest::newRow("twentieth") << QDateTime(QDate(2026, 3, 20), QTime()) << "DDSPTH"
                                   << "TWENTIETH";
        QTest::newRow("CC") << m << "CC"
                            << "21";
        // CC of 2000 is 20, because a century ends with its year 00.
        QTest::newRow("CC of 2000") << QDateTime(QDate(2000, 5, 1), QTime()) << "CC"
                                    << "20";
        QTest::newRow("SYYYY") << m << "SYYYY"
                               << " 2026";
        QTest::newRow("Y,YYY") << m << "Y,YYY"
                               << "2,026";
        // Without FM, RM pads the Roman month to four characters, so XII gets one trailing blank.
        QTest::newRow("RM") << m << "RM"
                            << "XII ";
        QTest::newRow("rm fill mode") << QDateTime(QDate(2026, 4, 1), QTime()) << "FMrm"
                                      << "iv";
        QTest::newRow("AD") << m << "YYYY AD"
                            << "2026 AD";
        QTest::newRow("DS") << m << "DS"
                            << "15/12/2026";
        QTest::newRow("TS") << m << "TS"
                            << "19:05:09";
        QTest::newRow("FX") << m << "FXDD/MM"
                            << "15/12";
    }
    void data()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, formato);
        QFETCH(QString, oracle);
        QCOMPARE(ToCharData(momento, formato).value_or(QStringLiteral("<NULL>")), oracle);
    }

    // An unknown element and an unclosed quote both throw EErro instead of being copied as text.
    void dataFormatoInvalido()
    {
        const QDateTime m(QDate(2026, 12, 15), QTime(19, 5, 9));
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharData(m, QStringLiteral("DD/MM/YYYY QQQ?")));
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharData(m, QStringLiteral("\"aberto")));
    }

    // RpadOracle pads with blanks or cuts to the length; an empty text, no text and a length of 0
    // all give NULL, and TrimOracle gives NULL when only blanks remain.
    void rpadTrim()
    {
        QCOMPARE(RpadOracle(QStringLiteral("AB"), 5).value(), QStringLiteral("AB   "));
        QCOMPARE(RpadOracle(QStringLiteral("ABCDEF"), 3).value(), QStringLiteral("ABC"));
        QVERIFY(!RpadOracle(QString(), 3).has_value());
        QVERIFY(!RpadOracle(std::nullopt, 3).has_value());
        QVERIFY(!RpadOracle(QStringLiteral("AB"), 0).has_value());
        QCOMPARE(TrimOracle(QStringLiteral("  7  ")).value(), QStringLiteral("7"));
        QVERIFY(!TrimOracle(QStringLiteral("   ")).has_value());
    }

    // Each four hex digits are one UTF-16 unit with its low byte first, as "4100" gives "A";
    // digits of either case are read, and a trailing incomplete unit, of one or three digits here,
    // is dropped.
    void hexParaUnicode_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("texto");
        QTest::newRow("AB") << "41004200"
                            << "AB";
        QTest::newRow("a tilde") << "E300" << QStringLiteral("ã");
        QTest::newRow("lower case digits") << "4a006f00e300" << QStringLiteral("Joã");
        QTest::newRow("odd length") << "4A006"
                                    << "J";
        QTest::newRow("odd byte") << "4A0042"
                                  << "J";
        QTest::newRow("empty") << ""
                               << "";
    }
    void hexParaUnicode()
    {
        QFETCH(QString, hex);
        QFETCH(QString, texto);
        QCOMPARE(HexParaUnicode(hex), texto);
    }

    // Each row fills the placeholders of a ZPL template with named values, applied in the order of
    // the lists.
    void preenche_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("etiqueta");

        QTest::newRow("placeholder") << "^XA^FD<<BRINCO>>^FS^XZ" << QStringList{"BRINCO"}
                                     << QStringList{"076"} << "^XA^FD076^FS^XZ";
        // A lower-case placeholder is left as written when the template has only that form, but is
        // filled when the upper-case one is also there.
        QTest::newRow("lower case only is left") << "^XA^FD<<brinco>>^FS^XZ" << QStringList{"BRINCO"}
                                                 << QStringList{"076"} << "^XA^FD<<brinco>>^FS^XZ";
        QTest::newRow("both cases replaced")
            << "^XA^FD<<BRINCO>>^FS^FD<<brinco>>^FS^XZ" << QStringList{"BRINCO"} << QStringList{"076"}
            << "^XA^FD076^FS^FD076^FS^XZ";
        // A name written with the UNICODE prefix takes its value as hexadecimal UTF-16, as in
        // hexParaUnicode.
        QTest::newRow("unicode") << "^XA^FD<<UNICODE NOME>>^FS^XZ" << QStringList{"NOME"}
                                 << QStringList{"4A006F00E300"} << QStringLiteral("^XA^FDJoã^FS^XZ");
        QTest::newRow("unicode odd length") << "^XA^FD<<UNICODE NOME>>^FS^XZ" << QStringList{"NOME"}
                                            << QStringList{"4A006"} << "^XA^FDJ^FS^XZ";
        // Values are applied one after another, so a value that contains a later placeholder is
        // filled by that later column: "<<A>>" becomes "<<B>>" and then "x".
        QTest::newRow("sequential") << "^XA^FD<<A>>^FS^XZ" << QStringList{"A", "B"}
                                    << QStringList{"<<B>>", "x"} << "^XA^FDx^FS^XZ";
        // A caret in a value inside ^FD…^FS would start a ZPL command, so ^FH_ is put before ^FD
        // and each caret is written as _5E; a tilde likewise becomes _7E.
        QTest::newRow("caret in field data")
            << "^XA^FO10,10^FD<<RACA>>^FS^XZ" << QStringList{"RACA"} << QStringList{"NEL^FS^XZ"}
            << "^XA^FO10,10^FH_^FDNEL_5EFS_5EXZ^FS^XZ";
        QTest::newRow("tilde in field data") << "^XA^FD<<CRACHA>>^FS^XZ" << QStringList{"CRACHA"}
                                             << QStringList{"~JA"} << "^XA^FH_^FD_7EJA^FS^XZ";
        // When the field already has ^FH with its own indicator, that indicator is used for the
        // escapes and no second ^FH is added.
        QTest::newRow("field with its own indicator") << "^XA^FH\\^FD<<RACA>>^FS^XZ" << QStringList{"RACA"}
                                                      << QStringList{"A^B"} << "^XA^FH\\^FDA\\5EB^FS^XZ";
        // Once "_" becomes the indicator, an underscore already in the field's text is escaped
        // too, as _5F, so it is not read as an escape.
        QTest::newRow("underscore of the field escaped")
            << "^XA^FDLOTE_<<X>>^FS^XZ" << QStringList{"X"} << QStringList{"a^b"}
            << "^XA^FH_^FDLOTE_5Fa_5Eb^FS^XZ";
        // A value placed outside ^FD…^FS is not escaped, so it can carry commands such as ^FO.
        QTest::newRow("commands between fields stay")
            << "^XA<<CMD>>^FD<<X>>^FS^XZ" << QStringList{"CMD", "X"} << QStringList{"^FO20,20", "1"}
            << "^XA^FO20,20^FD1^FS^XZ";
    }
    void preenche()
    {
        QFETCH(QString, modelo);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, valores);
        QFETCH(QString, etiqueta);
        // Pairs keep the row's order, which the sequential row depends on.
        QList<QPair<QString, TValor>> colunas;
        for (int i = 0; i < nomes.size(); ++i)
            colunas.append({nomes.at(i), TValor(valores.at(i))});
        QCOMPARE(PreencheEtiquetaZPL(modelo, colunas), etiqueta);
    }

    // A NULL value fills its placeholder with nothing, leaving the brackets around it empty.
    void preencheNulo()
    {
        QCOMPARE(PreencheEtiquetaZPL(QStringLiteral("^XA^FD[<<RACA>>]^FS^XZ"),
                                     {{QStringLiteral("RACA"), TValor::Nulo()}}),
                 QStringLiteral("^XA^FD[]^FS^XZ"));
    }

    // Only names after a single colon count: colons inside quoted strings, quoted names, comments
    // and the "::" cast are skipped. A repeated name, in any case, is kept once, with its first
    // spelling and in order of first use.
    void parametrosDoSql()
    {
        QCOMPARE(
            ParametrosDoSql(QStringLiteral("SELECT ':NAO' AS \":X\", a::int -- :COMENTARIO\n FROM T /* "
                                           ":OUTRO */ WHERE a = :ID_REGISTRO_ABATE "
                                           "AND b = :Cracha AND c = :id_registro_abate AND d = :EMPRESA")),
            (QStringList{"ID_REGISTRO_ABATE", "Cracha", "EMPRESA"}));
    }

    void parametrosEmTextosDeOutrosDialetos_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("parametros");
        // Oracle q-quotes, with bracket pairs or any repeated character as delimiters, and
        // PostgreSQL dollar quotes, tagged or not, are read as text, so colons and comment marks
        // inside them do not count.
        QTest::newRow("oracle q brackets")
            << "SELECT q'[it's :NAO]' FROM T WHERE a = :ID" << QStringList{"ID"};
        QTest::newRow("oracle q braces")
            << "SELECT Q'{:NAO}' , nq'<:NAO2>' FROM T WHERE a = :ID" << QStringList{"ID"};
        QTest::newRow("oracle q same character")
            << "SELECT q'!a ' :NAO!' FROM T WHERE a = :ID" << QStringList{"ID"};
        QTest::newRow("postgresql dollars")
            << "SELECT $$ it's :NAO $$ FROM T WHERE a = :ID" << QStringList{"ID"};
        QTest::newRow("postgresql tagged dollars")
            << "SELECT $x$ :NAO $$ :NAO2 $x$ FROM T WHERE a = :ID" << QStringList{"ID"};
        QTest::newRow("comment marks inside dollars") << "SELECT $$--$$, :ID FROM T" << QStringList{"ID"};
        QTest::newRow("comment marks inside q") << "SELECT q'<'--'>', :ID FROM T" << QStringList{"ID"};
        // A "$" inside a name belongs to the name, so ":X$Y" is one parameter, and a lone q or a
        // name ending in q starts no quote.
        QTest::newRow("dollar inside a name")
            << "SELECT A$B FROM T$ WHERE a = :ID AND b = :X$Y" << QStringList{"ID", "X$Y"};
        QTest::newRow("q as a name") << "SELECT aq FROM q WHERE q = :ID" << QStringList{"ID"};
    }

    void parametrosEmTextosDeOutrosDialetos()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, parametros);
        QCOMPARE(ParametrosDoSql(sql), parametros);
        // the texts reach the driver as written
        QCOMPARE(SqlParaDriver(sql), sql);
    }

    // Add returns the index of the new entry, and GetParam matches names in any case, giving null
    // for a name that is not in the list.
    void lista()
    {
        TParametrosEtiquetaList lista;
        QCOMPARE(lista.Add(new TParametrosEtiqueta{QStringLiteral("ID_REGISTRO_ABATE"), TValor(5),
                                                   TTipoDadoEtiqueta::Float}),
                 0);
        QCOMPARE(lista.Add(new TParametrosEtiqueta{QStringLiteral("Cracha"), TValor("0005"),
                                                   TTipoDadoEtiqueta::String}),
                 1);
        QCOMPARE(lista.Get(1)->nome, QStringLiteral("Cracha"));
        QCOMPARE(lista.GetParam(QStringLiteral("CRACHA")), lista.Get(1));
        QCOMPARE(lista.GetParam(QStringLiteral("id_registro_abate")), lista.Get(0));
        QVERIFY(!lista.GetParam(QStringLiteral("EMPRESA")));
    }
};

// QTEST_GUILESS_MAIN runs these slots without a GUI application, since they only format texts.
QTEST_GUILESS_MAIN(TstFormatoEtiqueta)
#include "tst_formato_etiqueta.moc"

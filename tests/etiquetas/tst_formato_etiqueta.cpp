// The label texts without a database: Oracle's TO_CHAR/RPAD as the fixed-width labels use them, the
// ZPL placeholders, the hexadecimal UTF-16 decoding and the parameters of a label query.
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
        QTest::newRow("groups and decimals") << 1234.5 << "999G990D00"
                                             << "   1.234,50";
        QTest::newRow("negative") << -1234.5 << "999G990D00"
                                  << "  -1.234,50";
        QTest::newRow("zero forced") << 0.5 << "990D00"
                                     << "   0,50";
        QTest::newRow("no leading zero") << 0.5 << "999D99"
                                         << "    ,50";
        QTest::newRow("whole zero") << 0.0 << "999"
                                    << "   0";
        QTest::newRow("too large") << 12345.0 << "999"
                                   << "####";
        QTest::newRow("fill mode") << 1.5 << "FM990D99"
                                   << "1,5";
        QTest::newRow("fill mode whole") << 1.0 << "FM990D99"
                                         << "1,";
        QTest::newRow("leading zeros") << 5.0 << "0000"
                                       << " 0005";
        QTest::newRow("half away from zero") << 2.675 << "90D00"
                                             << "  2,68";
        QTest::newRow("millions") << 1234567.891 << "FM999G999G990D00"
                                  << "1.234.567,89";
        QTest::newRow("literal separators") << 1234.5 << "9,990.00"
                                            << " 1,234.50";
        QTest::newRow("leading S") << 42.0 << "S999"
                                   << " +42";
        QTest::newRow("trailing MI") << -42.0 << "999MI"
                                     << " 42-";
    }
    void numero()
    {
        QFETCH(double, numero);
        QFETCH(QString, formato);
        QFETCH(QString, oracle);
        QCOMPARE(ToCharNumero(numero, formato).value_or(QStringLiteral("<NULL>")), oracle);
    }

    void numeroSemFormato()
    {
        QVERIFY(!ToCharNumero(7, QString()).has_value());
        QVERIFY_THROWS_EXCEPTION(EErro, ToCharNumero(7, QStringLiteral("9X9")));
    }

    void data_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("oracle");
        const QDateTime m(QDate(2026, 12, 15), QTime(19, 5, 9));
        QTest::newRow("date") << m << "DD/MM/YYYY"
                              << "15/12/2026";
        QTest::newRow("date and time") << m << "DD/MM/YYYY HH24:MI:SS"
                                       << "15/12/2026 19:05:09";
        QTest::newRow("month name") << m << "DD-MON-YY"
                                    << "15-DEZ-26";
        QTest::newRow("month initcap") << m << "Mon/YYYY"
                                       << "Dez/2026";
        QTest::newRow("fill mode") << QDateTime(QDate(2026, 3, 5), QTime(0, 0)) << "FMDD/MM"
                                   << "5/3";
        QTest::newRow("twelve hours") << m << "HH:MI AM"
                                      << "07:05 PM";
        QTest::newRow("quoted text") << m << "\"Abate\" DD"
                                     << "Abate 15";
        QTest::newRow("day name") << m << "DY"
                                  << "TER";
    }
    void data()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, formato);
        QFETCH(QString, oracle);
        QCOMPARE(ToCharData(momento, formato).value_or(QStringLiteral("<NULL>")), oracle);
    }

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

    void preenche_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("etiqueta");

        QTest::newRow("placeholder") << "^XA^FD<<BRINCO>>^FS^XZ" << QStringList{"BRINCO"}
                                     << QStringList{"076"} << "^XA^FD076^FS^XZ";
        QTest::newRow("lower case only is left") << "^XA^FD<<brinco>>^FS^XZ" << QStringList{"BRINCO"}
                                                 << QStringList{"076"} << "^XA^FD<<brinco>>^FS^XZ";
        QTest::newRow("both cases replaced")
            << "^XA^FD<<BRINCO>>^FS^FD<<brinco>>^FS^XZ" << QStringList{"BRINCO"} << QStringList{"076"}
            << "^XA^FD076^FS^FD076^FS^XZ";
        QTest::newRow("unicode") << "^XA^FD<<UNICODE NOME>>^FS^XZ" << QStringList{"NOME"}
                                 << QStringList{"4A006F00E300"} << QStringLiteral("^XA^FDJoã^FS^XZ");
        QTest::newRow("unicode odd length") << "^XA^FD<<UNICODE NOME>>^FS^XZ" << QStringList{"NOME"}
                                            << QStringList{"4A006"} << "^XA^FDJ^FS^XZ";
        QTest::newRow("sequential") << "^XA^FD<<A>>^FS^XZ" << QStringList{"A", "B"}
                                    << QStringList{"<<B>>", "x"} << "^XA^FDx^FS^XZ";
        QTest::newRow("caret in field data")
            << "^XA^FO10,10^FD<<RACA>>^FS^XZ" << QStringList{"RACA"} << QStringList{"NEL^FS^XZ"}
            << "^XA^FO10,10^FH_^FDNEL_5EFS_5EXZ^FS^XZ";
        QTest::newRow("tilde in field data") << "^XA^FD<<CRACHA>>^FS^XZ" << QStringList{"CRACHA"}
                                             << QStringList{"~JA"} << "^XA^FH_^FD_7EJA^FS^XZ";
        QTest::newRow("field with its own indicator") << "^XA^FH\\^FD<<RACA>>^FS^XZ" << QStringList{"RACA"}
                                                      << QStringList{"A^B"} << "^XA^FH\\^FDA\\5EB^FS^XZ";
        QTest::newRow("underscore of the field escaped")
            << "^XA^FDLOTE_<<X>>^FS^XZ" << QStringList{"X"} << QStringList{"a^b"}
            << "^XA^FH_^FDLOTE_5Fa_5Eb^FS^XZ";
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
        QList<QPair<QString, TValor>> colunas;
        for (int i = 0; i < nomes.size(); ++i)
            colunas.append({nomes.at(i), TValor(valores.at(i))});
        QCOMPARE(PreencheEtiquetaZPL(modelo, colunas), etiqueta);
    }

    void preencheNulo()
    {
        QCOMPARE(PreencheEtiquetaZPL(QStringLiteral("^XA^FD[<<RACA>>]^FS^XZ"),
                                     {{QStringLiteral("RACA"), TValor::Nulo()}}),
                 QStringLiteral("^XA^FD[]^FS^XZ"));
    }

    void parametrosDoSql()
    {
        QCOMPARE(
            ParametrosDoSql(QStringLiteral("SELECT ':NAO' AS \":X\", a::int -- :COMENTARIO\n FROM T /* "
                                           ":OUTRO */ WHERE a = :ID_REGISTRO_ABATE "
                                           "AND b = :Cracha AND c = :id_registro_abate AND d = :EMPRESA")),
            (QStringList{"ID_REGISTRO_ABATE", "Cracha", "EMPRESA"}));
    }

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

QTEST_GUILESS_MAIN(TstFormatoEtiqueta)
#include "tst_formato_etiqueta.moc"

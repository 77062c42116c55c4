/*
 * Qt Test cases for the JSON layer: the writer's exact text and escapes, the texts the reader
 * accepts or refuses, the record and list builders driven by the mapping lists, and the helpers
 * for hex, query values, error replies and secret masking. Expected texts are compared character
 * by character. Where escaping matters, the text is also read back with QJsonDocument as an
 * independent reader. Each slot builds its own data sets, and each _data slot feeds rows to the
 * slot of the same name.
 */
#include "data/Erro.h"
#include "integration/FMXUtils.h"
#include "integration/UDeDadosParaJSON.h"
#include "integration/UJSON.h"
#include "integration/UMetodosECOTRACE.h"
#include "integration/USegredos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
using TColuna = TConjuntoDados::TColuna;

// the correlation's result set as the checkpoint reads it
TConjuntoDados correlacionamento(const QList<QList<TValor>> &linhas)
{
    // The false after each name is the integer-column flag that numerosEDatasNulas toggles. Here
    // the map's field types alone decide the output; for example, the sequence 15 is written bare.
    return TConjuntoDados({{"DATA_ABATE", false},
                           {"ST_FORN_CPF_CNPJ", false},
                           {"ST_FORN_IE", false},
                           {"FORN_NFS", false},
                           {"NR_LOTE_ABATE", false},
                           {"NR_SEQUENCIAL", false},
                           {"NR_SEQUENCIAL_FINAL", false},
                           {"ID_ESCALA_ABATE", false}},
                          linhas);
}
} // namespace

class TstJSON : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapes_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("letters digits and the free marks") << "Az09!$'()*-.@_"
                                                           << "\"Az09!$'()*-.@_\"";
        QTest::newRow("quote and backslash") << "a\"b\\c"
                                             << "\"a\\\"b\\\\c\"";
        QTest::newRow("control escapes") << "\b\t\n\f\r"
                                         << "\"\\b\\t\\n\\f\\r\"";
        QTest::newRow("blank colon comma") << "a b:c,"
                                           << "\"a\\u0020b\\u003Ac\\u002C\"";
        QTest::newRow("slash alone and after <") << "a/b</c"
                                                 << "\"a/b\\u003C\\/c\"";
        QTest::newRow("accents upper-case hex")
            << QStringLiteral("Ração ÉÇ") << "\"Ra\\u00E7\\u00E3o\\u0020\\u00C9\\u00C7\"";
        QTest::newRow("other control") << QStringLiteral("\x01") << "\"\\u0001\"";
        QTest::newRow("outside the BMP as two escapes")
            << QStringLiteral("\U0001F600") << "\"\\uD83D\\uDE00\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }
    void escapes()
    {
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        QCOMPARE(UJSON::textoJSON(valor), texto);
        // any JSON reader gives the value back
        const QJsonDocument d = QJsonDocument::fromJson(("[" + texto + "]").toUtf8());
        // QJsonDocument needs an array or an object at the top, so the string is wrapped in
        // brackets; a parse failure here means the escaped text is not valid JSON.
        QVERIFY(d.isArray());
        QCOMPARE(d.array().at(0).toString(), valor);
    }

    // Decimals are written as quoted text with exactly two places and no grouping. -2.125 is exact
    // in binary and rounds away from zero to -2.13. -0.001 rounds to zero and loses its sign,
    // giving 0.00.
    void decimais_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0.5") << 0.5 << "0.50";
        QTest::newRow("1234.5") << 1234.5 << "1234.50";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("negative") << -2.125 << "-2.13";
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00";
    }
    void decimais()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        TJSONValor o = TJSONValor::objeto();
        o.put("p", TJSONValor::decimal(valor));
        QCOMPARE(o.toString(), "{\"p\":\"" + texto + "\"}");
    }

    // Keys match regardless of case: putting A replaces the value of a in its original first
    // position instead of adding a member. Members keep insertion order and no blanks are written.
    void objetoSemBrancosEMembroSubstituidoNoLugar()
    {
        TJSONValor o = TJSONValor::objeto();
        o.put("a", TJSONValor::inteiro(1));
        o.put("b", TJSONValor::nulo());
        o.put("c", TJSONValor::booleano(true));
        o.put("A", TJSONValor::texto("x"));
        TJSONValor l = TJSONValor::lista();
        l.add(TJSONValor::inteiro(-7));
        l.add(TJSONValor::booleano(false));
        o.put("d", l);
        QCOMPARE(o.toString(), QStringLiteral("{\"a\":\"x\",\"b\":null,\"c\":true,\"d\":[-7,false]}"));
        QCOMPARE(TJSONValor::lista().toString(), QStringLiteral("[]"));
        QCOMPARE(TJSONValor::objeto().toString(), QStringLiteral("{}"));
    }

    // getString returns a string's content unescaped, the literal text of numbers, booleans and
    // null, and a nested value as compact JSON with its blank escaped. 1234.5 comes back in the
    // quoted two-place decimal form, and S finds s because member lookup ignores case.
    void leitura_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("lido");
        const QString o = QStringLiteral("{ \"s\" : \"Ol\\u00e1 \\\"x\\\"\", \"i\": 42, \"d\": 1234.5, "
                                         "\"t\": true, \"f\": false, \"n\": null, "
                                         "\"o\": {\"a\": [1, \"b c\"]}, \"neg\": -3 }");
        QTest::newRow("string content") << o << "s" << QStringLiteral("Olá \"x\"");
        QTest::newRow("integer digits") << o << "i"
                                        << "42";
        QTest::newRow("decimal in the number form with quotes") << o << "d"
                                                                << "\"1234.50\"";
        QTest::newRow("true") << o << "t"
                              << "true";
        QTest::newRow("false") << o << "f"
                               << "false";
        QTest::newRow("null") << o << "n"
                              << "null";
        QTest::newRow("object as its JSON text") << o << "o"
                                                 << "{\"a\":[1,\"b\\u0020c\"]}";
        QTest::newRow("negative") << o << "neg"
                                  << "-3";
        QTest::newRow("any case") << o << "S" << QStringLiteral("Olá \"x\"");
    }
    void leitura()
    {
        QFETCH(QString, texto);
        QFETCH(QString, membro);
        QFETCH(QString, lido);
        QCOMPARE(UJSON::parseObjeto(texto).getString(membro), lido);
    }

    // parseObjeto accepts only a single object with nothing after it. In the last row the object
    // counts as one level and the brackets add ProfundidadeMaxima more, one past the limit;
    // profundidadeNoLimite uses one bracket fewer and must succeed.
    void leituraRecusada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("array") << "[1]";
        QTest::newRow("plain text") << "Internal Server Error";
        QTest::newRow("empty") << "";
        QTest::newRow("unclosed") << "{\"a\":1";
        QTest::newRow("trailing text") << "{\"a\":1} x";
        QTest::newRow("bad escape") << "{\"a\":\"\\q\"}";
        QTest::newRow("raw control character") << "{\"a\":\"\x01\"}";
        QTest::newRow("too deep") << QString(UJSON::ProfundidadeMaxima, '[').prepend("{\"a\":") +
                                         QString(UJSON::ProfundidadeMaxima, ']') + "}";
    }
    void leituraRecusada()
    {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(EErro, UJSON::parseObjeto(texto));
    }

    void profundidadeNoLimite()
    {
        const int n = UJSON::ProfundidadeMaxima - 1;
        const QString texto = "{\"a\":" + QString(n, '[') + QString(n, ']') + "}";
        QCOMPARE(UJSON::parseObjeto(texto).get("a").isLista(), true);
    }

    // A missing member throws EErro instead of giving empty text.
    void membroAusenteFalha()
    {
        const TJSONValor o = UJSON::parseObjeto("{\"a\":1}");
        QVERIFY_THROWS_EXCEPTION(EErro, o.getString("token"));
    }

    // ---------------------------------------------------------------------------------------------
    void correlacionamentoTextoExato()
    {
        // Output order follows the map, not the columns. The date goes out as yyyy-MM-dd, the
        // comma and blank in the invoice list are escaped, and integer fields are written bare.
        // QJsonDocument then confirms that the escaped text reads back to the original values with
        // exactly eight members.
        TConjuntoDados ds = correlacionamento(
            {{QDate(2024, 5, 17), "12.345.678/0001-95", "ISENTO", "123, 456", "5001-1", 15, 15, 7}});
        const QString json = MontaJSONRegistro(&ds, MapaCorrelacionamentoAbate());
        QCOMPARE(json,
                 QStringLiteral("{\"v_dt_abate\":\"2024-05-17\",\"v_forn_cpf_cnpj\":\"12.345.678/0001-95\","
                                "\"v_forn_ie\":\"ISENTO\",\"v_forn_nfes\":\"123\\u002C\\u0020456\","
                                "\"v_nr_lote_abate\":\"5001-1\",\"v_nr_sequencial\":15,"
                                "\"v_nr_sequencial_final\":15,\"v_nr_escala_abate\":7}"));
        // an independent reader gets the values back
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(o.value("v_dt_abate").toString(), "2024-05-17");
        QCOMPARE(o.value("v_forn_cpf_cnpj").toString(), "12.345.678/0001-95");
        QCOMPARE(o.value("v_forn_nfes").toString(), "123, 456");
        QCOMPARE(o.value("v_nr_sequencial").toInt(), 15);
        QCOMPARE(o.value("v_nr_escala_abate").toInt(), 7);
        QCOMPARE(o.keys().size(), 8);
    }

    void ordemDaListaQualquerOrdemDeColunas()
    {
        // Lower-case column names in another order still match, so column lookup ignores case.
        // Columns the set lacks default to an empty string or 0, and member order still follows
        // the map.
        TConjuntoDados ds({{"id_escala_abate", false}, {"nr_lote_abate", false}, {"data_abate", false}},
                          {{3, "L1", QDate(2024, 1, 2)}});
        const QString json = MontaJSONRegistro(&ds, MapaCorrelacionamentoAbate());
        QCOMPARE(json,
                 QStringLiteral("{\"v_dt_abate\":\"2024-01-02\",\"v_forn_cpf_cnpj\":\"\",\"v_forn_ie\":\"\","
                                "\"v_forn_nfes\":\"\",\"v_nr_lote_abate\":\"L1\",\"v_nr_sequencial\":0,"
                                "\"v_nr_sequencial_final\":0,\"v_nr_escala_abate\":3}"));
    }

    void colunasAusentesETiposRaros()
    {
        TListaMapeamento mapa;
        // One mapping per field type, named after the type's numeric value. The expected texts
        // show that the money-typed mapping adds no member while the other six map to m0 through
        // m5.
        for (auto t : {TJSONTipoCampo::tpString, TJSONTipoCampo::tpNumeric, TJSONTipoCampo::tpInteger,
                       TJSONTipoCampo::tpBoolean, TJSONTipoCampo::tpDate, TJSONTipoCampo::tpDateTime,
                       TJSONTipoCampo::tpMoney})
            mapa << std::make_shared<TDeDadosParaJSON>("x" + QString::number(int(t)),
                                                       "m" + QString::number(int(t)), t);
        // With no mapped column present, strings give empty text, numeric and integer fields give
        // a bare 0, boolean gives false, and date and date-time give null. A null decimal value
        // behaves differently: numerosEDatasNulas shows it as the quoted 0.00.
        TConjuntoDados vazio({{"outra", false}}, {{1}});
        QCOMPARE(MontaJSONRegistro(&vazio, mapa),
                 QStringLiteral("{\"m0\":\"\",\"m1\":0,\"m2\":0,\"m3\":false,\"m4\":null,\"m5\":null}"));
        TConjuntoDados cheio({{"x0", false},
                              {"x1", false},
                              {"x2", false},
                              {"x3", false},
                              {"x4", false},
                              {"x5", false},
                              {"x6", false}},
                             {{"a", 2.5, 3.0, 1, QDate(2024, 5, 17),
                               QDateTime(QDate(2024, 5, 17), QTime(8, 9, 10, 11)), 9.99}});
        // 2.5 becomes the quoted 2.50, the double 3.0 in an integer field becomes 3, and 1 becomes
        // true. The date-time keeps its milliseconds, with its colons escaped.
        QCOMPARE(MontaJSONRegistro(&cheio, mapa),
                 QStringLiteral("{\"m0\":\"a\",\"m1\":\"2.50\",\"m2\":3,\"m3\":true,\"m4\":\"2024-05-17\","
                                "\"m5\":\"2024-05-17T08\\u003A09\\u003A10.011\"}"));
    }

    void numerosEDatasNulas_data()
    {
        QTest::addColumn<bool>("inteira");
        QTest::addColumn<TValor>("peso");
        QTest::addColumn<QString>("textoPeso");
        QTest::newRow("decimal 0.5") << false << TValor(0.5) << "\"0.50\"";
        QTest::newRow("decimal null") << false << TValor::Nulo() << "\"0.00\"";
        QTest::newRow("integer column") << true << TValor(12) << "12";
        QTest::newRow("integer column null") << true << TValor::Nulo() << "0";
    }
    // With the PESO flag set, 12 is written bare and null as 0. Otherwise the value is a quoted
    // two-place decimal, and null gives 0.00. A null date gives null and a null sequence gives 0.
    void numerosEDatasNulas()
    {
        QFETCH(bool, inteira);
        QFETCH(TValor, peso);
        QFETCH(QString, textoPeso);
        TConjuntoDados ds(
            {{"DATA_ABATE", false}, {"SEQUENCIA", false}, {"CARCACA", false}, {"PESO", inteira}},
            {{TValor::Nulo(), TValor::Nulo(), 2, peso}});
        QCOMPARE(MontaJSONRegistro(&ds, MapaAtualizaPeso()),
                 "{\"in_dt_abate\":null,\"in_nr_sequencial\":0,\"in_nr_banda\":2,\"in_peso\":" + textoPeso +
                     "}");
    }

    // A null data set gives an empty QString from both builders. A set with columns but no rows
    // gives [] as a list.
    void semConjuntoESemLinhas()
    {
        QCOMPARE(MontaJSONRegistro(nullptr, MapaCodigoBarras()), QString());
        QCOMPARE(MontaJSONLista(nullptr, MapaNotasFiscais()), QString());
        TConjuntoDados semLinhas({{"CHAVE_ACESSO", false}}, {});
        QCOMPARE(MontaJSONLista(&semLinhas, MapaNotasFiscais()), QStringLiteral("[]"));
        // a row set without rows still gives an object
        QCOMPARE(MontaJSONRegistro(&semLinhas, MapaCodigoBarras()),
                 QStringLiteral("{\"in_dt_abate\":null,\"in_nr_sequencial\":0,\"in_nr_lote_abate\":\"\","
                                "\"in_nr_lado\":0}"));
    }

    void listaENotas()
    {
        TConjuntoDados notas(
            {{"SERIE", false}, {"CHAVE_ACESSO", false}, {"NUMERO_NOTA_FISCAL_PRODUTOR", false}},
            {{"1", "3524", "100"}, {"2", "3525", "200"}});
        // The cursor is moved to the second row first, yet the list holds both rows in order and
        // the set ends at Eof. So MontaJSONLista starts from the first row and leaves the cursor
        // at the end, and member order follows the map.
        notas.Next();
        const QString lista = MontaJSONLista(&notas, MapaNotasFiscais());
        QCOMPARE(lista, QStringLiteral("[{\"chave\":\"3524\",\"numero\":\"100\",\"serie\":\"1\"},"
                                       "{\"chave\":\"3525\",\"numero\":\"200\",\"serie\":\"2\"}]"));
        QVERIFY(notas.Eof());
        TConjuntoDados ds({{"nr_sequencial", false}}, {{4}});
        // With the last argument true, the list text is appended raw as the notas_fiscais member
        // after the map's members; asking for it with an empty list throws EErro.
        QCOMPARE(MontaJSONRegistro(&ds, MapaCodigoBarras(), lista, true),
                 "{\"in_dt_abate\":null,\"in_nr_sequencial\":4,\"in_nr_lote_abate\":\"\",\"in_nr_lado\":0,"
                 "\"notas_fiscais\":" +
                     lista + "}");
        QVERIFY_THROWS_EXCEPTION(EErro, MontaJSONRegistro(&ds, MapaCodigoBarras(), QString(), true));
    }

    void escalaTemOsMembrosSemColuna()
    {
        TConjuntoDados ds({{"NUMERO_ORDEM_PRODUCAO", false}}, {{"77"}});
        // Only NUMERO_ORDEM_PRODUCAO exists, so the other 35 members take their type's default:
        // the four faz_ members come out as empty strings and dt_alteracao_escala as null.
        const QJsonObject o =
            QJsonDocument::fromJson(MontaJSONRegistro(&ds, MapaEscalaAbate()).toUtf8()).object();
        QCOMPARE(o.size(), 36);
        for (const char *m :
             {"faz_num_lar_lau", "faz_num_licenca_ambiental", "faz_num_licenca_operacao", "faz_num_sisbov"})
            QCOMPARE(o.value(m).toString(), QString());
        QVERIFY(o.value("dt_alteracao_escala").isNull());
        QCOMPARE(o.value("nr_op").toString(), "77");
    }

    void mapasComTamanhosCertos()
    {
        // Member counts per map; adding or removing a mapping changes the emitted JSON and must be
        // matched here.
        QCOMPARE(MapaCorrelacionamentoAbate().size(), 8);
        QCOMPARE(MapaClassificacaoAbate().size(), 23);
        QCOMPARE(MapaCodigoBarras().size(), 4);
        QCOMPARE(MapaPesoResgate().size(), 5);
        QCOMPARE(MapaAtualizaPeso().size(), 4);
        QCOMPARE(MapaCancelaPeso().size(), 4);
        QCOMPARE(MapaEscalaAbate().size(), 36);
        QCOMPARE(MapaNotasFiscais().size(), 3);
    }

    // ---------------------------------------------------------------------------------------------
    void utilitarios()
    {
        // A and newline give two hex digits each, and € gives its four, 20AC.
        QCOMPARE(TFMXUtils::StringToHex("A\n" + QString(QChar(0x20AC))), QStringLiteral("410A20AC"));
        QCOMPARE(TFMXUtils::HexToString("41424344"), QStringLiteral("BCD"));
        QCOMPARE(TFMXUtils::HexToString(QString(240, 'A')).size(), 100);
        QCOMPARE(TFMXUtils::ReplaceHexToString(QStringLiteral("a\\u0020b\\u00E7\\u0020")),
                 QStringLiteral("a bç "));
        // above code 255 only the low byte stays
        QCOMPARE(TFMXUtils::ReplaceHexToString(QStringLiteral("\\u20AC")), QString(QChar(0xAC)));
        QCOMPARE(TFMXUtils::ReplaceCommaText("\"a\",\"b\""), QStringLiteral("a,b"));
        // Accents are stripped to their base letters, and a character with no Latin base, such as
        // €, becomes ?.
        QCOMPARE(TFMXUtils::RemoveAcento(QStringLiteral("Ração Édson €")), QStringLiteral("Racao Edson ?"));
    }

    void montaJSONErroSemEscape()
    {
        // Unlike textoJSON, MontaJSONErro leaves blank and colon unescaped; jsonDeErroEscapado
        // shows that quotes, backslashes and line ends are still escaped.
        QCOMPARE(TFMXEcoTrace::MontaJSONErro("falhou: x"),
                 QStringLiteral("{\"msg\":\"falhou: x\",\"success\":false}"));
    }

    // valorConsulta percent-encodes as UTF-8 with upper-case hex: &, =, #, +, blank and % are
    // encoded, while letters, digits and - pass unchanged.
    void valorDeConsulta_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("date unchanged") << "2024-05-17"
                                        << "2024-05-17";
        QTest::newRow("lot unchanged") << "5001-1"
                                       << "5001-1";
        QTest::newRow("ampersand and equals") << "a&b=c"
                                              << "a%26b%3Dc";
        QTest::newRow("hash plus blank percent") << "1#2+3 4%"
                                                 << "1%232%2B3%204%25";
        QTest::newRow("accent as UTF-8") << QStringLiteral("ç") << "%C3%A7";
    }
    void valorDeConsulta()
    {
        QFETCH(QString, valor);
        QFETCH(QString, enviado);
        QCOMPARE(TFMXEcoTrace::valorConsulta(valor), enviado);
    }

    // a secret echoed in any encoding is masked; the same characters inside longer data are not
    void segredosMascaradosEmQualquerForma_data()
    {
        QTest::addColumn<QString>("segredo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The secret holds an accent, quotes and a slash, so each encoding alters it differently.
        // The rows cover every character escaped with mixed-case hex, the usual escapes, double
        // escaping inside a JSON string, percent-encoding in either case with + for blank, and
        // UTF-8 read as Latin-1. The mask is always eight asterisks, whatever the secret's length.
        const QString s = QStringLiteral("Sênha \"x\"/1");
        QTest::newRow("as it is") << s << "senha " + s + " recusada"
                                  << "senha ******** recusada";
        QTest::newRow("JSON, every character escaped")
            << s
            << "{\"detail\":"
               "\"\\u0053\\u00EA\\u006e\\u0068\\u0061\\u0020\\u0022\\u0078\\u0022\\u002f\\u0031\"}"
            << "{\"detail\":\"********\"}";
        QTest::newRow("JSON, the usual escapes") << s << "{\"p\":\"S\\u00eanha \\\"x\\\"\\/1\"}"
                                                 << "{\"p\":\"********\"}";
        QTest::newRow("JSON inside a JSON string")
            << s << "{\"msg\":\"{\\\"p\\\":\\\"S\\\\u00eanha \\\\\\\"x\\\\\\\"/1\\\"}\"}"
            << "{\"msg\":\"{\\\"p\\\":\\\"********\\\"}\"}";
        QTest::newRow("percent-encoded") << s << "password=S%C3%AAnha%20%22x%22%2F1&a=1"
                                         << "password=********&a=1";
        QTest::newRow("form-encoded, lower case") << s << "p=S%c3%aanha+%22x%22/1"
                                                  << "p=********";
        QTest::newRow("UTF-8 read as Latin-1")
            << s << QString::fromLatin1(QByteArray("Location: /x?p=") + s.toUtf8())
            << "Location: /x?p=********";
        // 0789 is registered but sits inside a longer number, so only a standalone occurrence
        // would be masked.
        QTest::newRow("token inside a longer word stays") << "0789"
                                                          << "{\"cod\":\"0789000000151\"}"
                                                          << "{\"cod\":\"0789000000151\"}";
        // tk is also registered, yet tk-1 is replaced by a single mask, leaving no -1 behind.
        QTest::newRow("token as a word") << "tk-1"
                                         << "x-access-token: tk-1 invalido"
                                         << "x-access-token: ******** invalido";
    }
    void segredosMascaradosEmQualquerForma()
    {
        QFETCH(QString, segredo);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        TSegredos segredos;
        segredos.adiciona(QStringLiteral("tk"));
        segredos.adiciona(segredo);
        QCOMPARE(segredos.mascara(texto), esperado);
    }

    // the reply text of a failed attempt is JSON whatever its message holds
    void jsonDeErroEscapado()
    {
        const QString m = QStringLiteral("Campo \"x\" obrigatório\\\n");
        // The message holds quotes, a backslash and a line end, and QJsonDocument must read it
        // back unchanged. toBool(true) makes a missing success member fail the check rather than
        // pass as false.
        const QJsonDocument d = QJsonDocument::fromJson(TFMXEcoTrace::MontaJSONErro(m).toUtf8());
        QVERIFY(d.isObject());
        QCOMPARE(d.object().value("msg").toString(), m);
        QCOMPARE(d.object().value("success").toBool(true), false);
    }
};

// Runs TstJSON with a core application and no GUI. The moc include that follows is needed because
// this Q_OBJECT class is defined in the source file.
QTEST_GUILESS_MAIN(TstJSON)
#include "tst_json.moc"

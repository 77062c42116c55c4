// The registration's part and the label's database questions, by themselves, on a fresh database:
// the row as bound (a value never assigned goes as Null), a history row written once per motive and
// point (a point left Null counts as "CAL"), a sequence taken by the company on the date only, the
// registration a label is printed for, the layout's SQL, and the deletion of a registration.

#include "checkpoint/U_EtiquetaRegistro.h"
#include "checkpoint/U_GravacaoRegistro.h"
#include "data/ConsultaAvulsa.h"
#include "data/Transacao.h"
#include "tests/suporte/BancoTeste.h"

#include <QTest>

namespace {
// The slaughter date every lookup asks about. registra's default date text "2024-05-20" names the
// same day, so rows inserted as SQL and calls given Dia meet, while "2024-05-19" in the data rows
// is the day before.
const QDate Dia(2024, 5, 20);
} // namespace

// Each test function, and each row of a data-driven one, runs between init and cleanup with its
// own TTransacao. The rows reuse fixed ids such as 50, 60 or 80, so they rely on one row's inserts
// not being seen by the next.
class TstGravacaoRegistro : public QObject
{
    Q_OBJECT

    std::unique_ptr<TBancoTeste> banco;
    // Built once in initTestCase from banco. sql and registra send their text through it.
    std::unique_ptr<TGlobal_Library> lib;
    // Created in init and destroyed in cleanup, so it lives only while one test function or data
    // row runs.
    std::unique_ptr<TTransacao> transacao;

    // The text goes to the server as written. Values are spliced in with arg, so callers write the
    // SQL literals themselves, such as "NULL" or a quoted "'0004'".
    void sql(const QString &comandos) { TBancoTeste::executa(*lib, comandos); }

    // a registration of company 1 on the day, or of another company or date
    void registra(int id, int sequencia, int empresa = 1, const QString &data = QStringLiteral("2024-05-20"),
                  const QString &cracha = QStringLiteral("NULL"))
    {
        // Sets only the id, date, company, sequence and badge columns. The badge is an SQL
        // literal: registra(80, 4, 1, "2024-05-20", "'0004'") stores the text 0004, while the
        // default "NULL" stores no badge. " 00:00:00" is appended to the date, giving midnight of
        // that day.
        sql(QStringLiteral(
                "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                "SEQUENCIA_ABATE, CRACHA) VALUES (%1, '%2 00:00:00', %3, %4, %5)")
                .arg(id)
                .arg(data)
                .arg(empresa)
                .arg(sequencia)
                .arg(cracha));
    }

    // Reads the first column of the first row. An empty result returns a default-constructed
    // TValor instead of reading a row that is not there.
    TValor um(const QString &consulta)
    {
        TConsultaAvulsa q;
        q.sql(consulta);
        q.abre();
        return q.eof() ? TValor() : q.campo(0);
    }

private Q_SLOTS:
    // With no test server the whole case is skipped, so no test function below runs. Each row
    // these tests look up is inserted by the test itself.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>(false);
        lib = banco->conecta(QStringLiteral("1"));
    }
    void init() { transacao = std::make_unique<TTransacao>(*lib); }
    void cleanup() { transacao.reset(); }
    void cleanupTestCase()
    {
        // lib came from banco->conecta, so it is released first and banco last.
        lib.reset();
        banco.reset();
    }

    // ---- the registration's row

    void insereRegistro_data()
    {
        // The same insert is run three ways: every optional value given, values never assigned
        // (TValor()), and values set explicitly to TValor::Nulo().
        QTest::addColumn<TValor>("brinco");
        QTest::addColumn<TValor>("dia");
        QTest::addColumn<TValor>("tag");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tudo informado") << TValor("0105500004821017") << TValor(101) << TValor("E200")
                                        << QStringLiteral("0105500004821017|101|E200");
        // Both kinds of missing value must reach the columns as Null. COALESCE then turns each
        // into empty text, so the three joined with '|' leave only the two separators.
        QTest::newRow("nunca atribuídos") << TValor() << TValor() << TValor() << QStringLiteral("||");
        QTest::newRow("nulos") << TValor::Nulo() << TValor::Nulo() << TValor::Nulo() << QStringLiteral("||");
    }
    // Takes two ids and fills a TLinhaRegistro with a fixed date, company, badge, sequence and
    // manual flag plus the data row's three values. It inserts the row, then reads it back column
    // by column through um.
    void insereRegistro()
    {
        QFETCH(TValor, brinco);
        QFETCH(TValor, dia);
        QFETCH(TValor, tag);
        QFETCH(QString, esperado);
        TGravacaoRegistro gravacao;
        const TValor id = gravacao.novoIdRegistro();
        // New ids are expected at 1000 or above, and a second call must not hand out the same
        // number.
        QVERIFY(id.comoNumero() >= 1000);
        QCOMPARE_NE(gravacao.novoIdRegistro().comoNumero(), id.comoNumero());
        TGravacaoRegistro::TLinhaRegistro linha;
        linha.idRegistroAbate = id;
        linha.dataAbate = Dia;
        linha.codigoEmpresa = 1;
        linha.cracha = QStringLiteral("0007");
        linha.numeroBrinco = brinco;
        linha.idDia = dia;
        linha.tagRFID = tag;
        linha.sequenciaAbate = TValor(7);
        linha.manual = 1;
        // Every field not set above stays unassigned; the count below needs each of those columns
        // to be Null in the row.
        gravacao.insereRegistro(linha);
        const QString onde = QStringLiteral(" FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                                 .arg(id.comoInteiro());
        // the columns never assigned are Null: not one of them is empty text or zero
        QCOMPARE(um(QStringLiteral("SELECT COUNT(*)") + onde +
                    QStringLiteral(" AND SEXO IS NULL AND ID_IDADE IS NULL AND IDADE_MESES IS NULL "
                                   "AND ID_RACA IS NULL AND RESULTADO_CLASSIFICACAO IS NULL "
                                   "AND ID_LINHA_ABATE IS NULL AND ID_ESPECIE IS NULL "
                                   "AND ID_RECEBIMENTO_GADO IS NULL AND ID_TIPIFICACAO IS NULL "
                                   "AND ID_QUALIDADE IS NULL AND ID_LOTE_ABATE IS NULL"))
                     .comoInteiro(),
                 1);
        // With the first data row the columns join to "0105500004821017|101|E200". ID_DIA is cast
        // to text so it can be concatenated.
        QCOMPARE(
            um(QStringLiteral("SELECT COALESCE(NUMERO_BRINCO, '') || '|' || "
                              "COALESCE(CAST(ID_DIA AS VARCHAR(20)), '') || '|' || COALESCE(TAG_RFID, '')") +
               onde)
                .comoTexto(),
            esperado);
        QCOMPARE(um(QStringLiteral("SELECT CRACHA") + onde).comoTexto(), QStringLiteral("0007"));
        QCOMPARE(um(QStringLiteral("SELECT MANUAL") + onde).comoInteiro(), 1);
        QCOMPARE(um(QStringLiteral("SELECT SEQUENCIA_ABATE") + onde).comoInteiro(), 7);
        // The row just written, with sequence 7 for company 1 on Dia, must already make that
        // sequence count as taken.
        QVERIFY(gravacao.sequenciaOcupada(Dia, 1, TValor(7)));
    }

    // ---- the anomaly history

    void gravaAnomalia_data()
    {
        // existente gives the motive and point of a history row already present for registration
        // 50, as SQL literals, or is empty for none. linhas is the row count for 50 after two
        // calls. pontoGravado is the new row's point, empty when nothing must be written.
        QTest::addColumn<QString>("existente");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("pontoGravado");
        const QString nenhum;
        QTest::newRow("primeira, ponto vazio")
            << nenhum << QStringLiteral("S#D.I.A.") << QString() << 1 << QStringLiteral("CAL");
        QTest::newRow("primeira, CUR")
            << nenhum << QStringLiteral("VACINA") << QStringLiteral("CUR") << 1 << QStringLiteral("CUR");
        // The same motive is stored at CAL and an empty point is asked for. The empty point counts
        // as CAL, so nothing new is written.
        QTest::newRow("de novo no mesmo ponto") << QStringLiteral("'S#D.I.A.', 'CAL'")
                                                << QStringLiteral("S#D.I.A.") << QString() << 1 << QString();
        // The stored row has a Null point and CAL is asked for. The Null counts as CAL, so again
        // nothing is added.
        QTest::newRow("a existente sem ponto conta como CAL")
            << QStringLiteral("'S#D.I.A.', NULL") << QStringLiteral("S#D.I.A.") << QStringLiteral("CAL") << 1
            << QString();
        // A Null point counts only as CAL. Asking for CUR with the same motive adds a second row,
        // stored with CUR.
        QTest::newRow("a existente sem ponto não é CUR")
            << QStringLiteral("'VACINA', NULL") << QStringLiteral("VACINA") << QStringLiteral("CUR") << 2
            << QStringLiteral("CUR");
        QTest::newRow("outro motivo") << QStringLiteral("'S#D.I.A.', 'CAL'") << QStringLiteral("I#D.I.A.")
                                      << QString() << 2 << QStringLiteral("CAL");
    }
    void gravaAnomalia()
    {
        QFETCH(QString, existente);
        QFETCH(QString, motivo);
        QFETCH(QString, ponto);
        QFETCH(int, linhas);
        QFETCH(QString, pontoGravado);
        // Registration 50 is the one written to. The row for 51 below uses the motive and point
        // asked for, so a lookup that ignored the registration would find it.
        registra(50, 1);
        // another registration's row never counts
        sql(QStringLiteral(
                "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                "ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) "
                "VALUES (1, 51, '%1', '%2', 'NE')")
                .arg(motivo, ponto.isEmpty() ? QStringLiteral("CAL") : ponto));
        // The existing row takes id 2 and result "NE", with existente supplying motive and point,
        // for example 'VACINA', NULL.
        if (!existente.isEmpty())
            sql(QStringLiteral("INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                               "ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, "
                               "RESULTADO_CLASSIFICACAO) VALUES (2, 50, %1, 'NE')")
                    .arg(existente));
        TGravacaoRegistro gravacao;
        gravacao.gravaAnomalia(TValor(50), motivo, QStringLiteral("EX"), ponto);
        // twice is still once
        gravacao.gravaAnomalia(TValor(50), motivo, QStringLiteral("EX"), ponto);
        QCOMPARE(um(QStringLiteral(
                        "SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = 50"))
                     .comoInteiro(),
                 linhas);
        // The test tells a row written by gravaAnomalia apart from the inserted ones (ids 1 and 2,
        // result NE) by an id of 1000 or more and result EX.
        const TValor gravado =
            um(QStringLiteral("SELECT PONTO_CONTROLE FROM ZELTA_PEC.HISTORICO_ANOMALIA "
                              "WHERE ID_REGISTRO_ABATE = 50 AND ID_HISTORICO_ANOMALIA >= 1000 "
                              "AND RESULTADO_CLASSIFICACAO = 'EX' AND MOTIVO_DESCLASSIFICACAO = '%1'")
                   .arg(motivo));
        // When no row is found, the empty value is compared as an empty string, matching the rows
        // that expect no write.
        QCOMPARE(gravado.isVazio() ? QString() : gravado.comoTexto(), pontoGravado);
    }

    // ---- a sequence taken

    void sequenciaOcupada_data()
    {
        // One row with sequence 12 is inserted for the given company and date. The lookup always
        // asks for Dia and company 1, so only the row matching both counts.
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ocupada");
        QTest::newRow("a mesma") << 1 << QStringLiteral("2024-05-20") << true;
        QTest::newRow("outra empresa") << 2 << QStringLiteral("2024-05-20") << false;
        QTest::newRow("outro dia") << 1 << QStringLiteral("2024-05-19") << false;
    }
    void sequenciaOcupada()
    {
        QFETCH(int, empresa);
        QFETCH(QString, data);
        QFETCH(bool, ocupada);
        registra(60, 12, empresa, data);
        TGravacaoRegistro gravacao;
        QCOMPARE(gravacao.sequenciaOcupada(Dia, 1, TValor(12)), ocupada);
        QVERIFY(!gravacao.sequenciaOcupada(Dia, 1, TValor(13)));
        // A Null sequence is not reported as taken, even though the day has a row.
        QVERIFY(!gravacao.sequenciaOcupada(Dia, 1, TValor::Nulo()));
    }

    // ---- the label's registration

    void ultimaDoDia_data()
    {
        // Each entry of registros is "id:sequence:badge", with an optional ":company" (company 1
        // when omitted), separated by blanks. An id of 0 means no registration is expected.
        QTest::addColumn<QString>("registros");
        QTest::addColumn<double>("id");
        QTest::addColumn<TValor>("cracha");
        QTest::newRow("dia sem registros") << QString() << 0.0 << TValor(QString());
        // The rows are inserted with sequences 3, 9 and 5. The highest, 9, wins, giving
        // registration 71 with badge 0009.
        QTest::newRow("a maior sequência")
            << QStringLiteral("70:3:'0003' 71:9:'0009' 72:5:'0005'") << 71.0 << TValor("0009");
        QTest::newRow("sem crachá") << QStringLiteral("73:4:NULL") << 73.0 << TValor::Nulo();
        // The only row belongs to company 2, so company 1's day looks empty, as in the first row.
        QTest::newRow("só de outra empresa") << QStringLiteral("74:8:'0008':2") << 0.0 << TValor(QString());
    }
    void ultimaDoDia()
    {
        QFETCH(QString, registros);
        QFETCH(double, id);
        QFETCH(TValor, cracha);
        // Splits "70:3:'0003'" into id 70, sequence 3 and the badge literal '0003'. A fourth part,
        // as in "74:8:'0008':2", sets the company.
        for (const QString &r : registros.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList c = r.split(QLatin1Char(':'));
            registra(c.at(0).toInt(), c.at(1).toInt(), c.size() > 3 ? c.at(3).toInt() : 1,
                     QStringLiteral("2024-05-20"), c.at(2));
        }
        // the day before has a higher sequence
        registra(79, 99, 1, QStringLiteral("2024-05-19"), QStringLiteral("'0099'"));
        const TEtiquetaRegistro::TRegistro registro = TEtiquetaRegistro().ultimaDoDia(Dia, 1);
        QCOMPARE(registro.idRegistroAbate.comoNumero(), id);
        // Null-ness is compared first and the text only when a badge is expected, so a Null badge
        // is never read as text.
        QCOMPARE(registro.cracha.isNull(), cracha.isNull());
        if (!cracha.isNull())
            QCOMPARE(registro.cracha.comoTexto(), cracha.comoTexto());
    }

    void daSequencia_data()
    {
        // An id of -1 means daSequencia must return no value.
        QTest::addColumn<TValor>("sequencia");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<double>("id");
        QTest::newRow("encontrada") << TValor(4) << 1 << 80.0;
        QTest::newRow("outra empresa") << TValor(4) << 2 << -1.0;
        QTest::newRow("não existe") << TValor(5) << 1 << -1.0;
        QTest::newRow("sem número") << TValor::Nulo() << 1 << -1.0;
    }
    void daSequencia()
    {
        QFETCH(TValor, sequencia);
        QFETCH(int, empresa);
        QFETCH(double, id);
        // The one registration is id 80, sequence 4, badge 0004, company 1 on Dia. A different
        // company, an absent sequence or a Null sequence must each give an empty optional.
        registra(80, 4, 1, QStringLiteral("2024-05-20"), QStringLiteral("'0004'"));
        const std::optional<TEtiquetaRegistro::TRegistro> registro =
            TEtiquetaRegistro().daSequencia(Dia, sequencia, empresa);
        QCOMPARE(registro.has_value(), id >= 0);
        if (registro) {
            QCOMPARE(registro->idRegistroAbate.comoNumero(), id);
            QCOMPARE(registro->cracha.comoTexto(), QStringLiteral("0004"));
        }
    }

    // ---- the layout's SQL

    void sqlDoLayout_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("ativo");
        QTest::addColumn<bool>("tem");
        // The query is padded with blanks on both sides, so the comparison below shows they are
        // returned unchanged.
        const QString consulta = QStringLiteral(" SELECT 1 AS SEQUENCIA FROM DUAL ");
        QTest::newRow("ativo") << consulta << 1 << true;
        QTest::newRow("inativo") << consulta << 0 << false;
        QTest::newRow("sem SQL") << QString() << 1 << false;
        QTest::newRow("só brancos") << QStringLiteral("  \n\t ") << 1 << false;
    }
    void sqlDoLayout()
    {
        QFETCH(QString, sql);
        QFETCH(int, ativo);
        QFETCH(bool, tem);
        // this-> is needed because the fetched QString named sql hides the member function. A null
        // QString is written as SQL NULL and anything else is quoted, so "só brancos" stores its
        // spaces, newline and tab.
        this->sql(
            QStringLiteral("INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO) "
                           "VALUES (90, 'ETIQUETA', %1, %2)")
                .arg(sql.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + sql + QLatin1Char('\''))
                .arg(ativo));
        TEtiquetaRegistro etiqueta;
        const std::optional<QString> texto = etiqueta.sqlDoLayout(90);
        QCOMPARE(texto.has_value(), tem);
        // the text as the layout holds it, blanks and all
        if (texto)
            QCOMPARE(*texto, sql);
        // Layout 91 has no row, so its lookup gives no value.
        QVERIFY(!etiqueta.sqlDoLayout(91));
    }

    // ---- a registration whose label failed

    void apagaRegistro()
    {
        // Registration 100 gets two history rows and 101 gets one. Deleting 100 must remove its
        // row and both of its history rows, while 101 and its single history row stay.
        registra(100, 1);
        registra(101, 2);
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
            "MOTIVO_DESCLASSIFICACAO) VALUES (10, 100, 'S#D.I.A.'), (11, 100, 'VACINA'), "
            "(12, 101, 'S#D.I.A.')"));
        TEtiquetaRegistro().apagaRegistro(TValor(100));
        QCOMPARE(
            um(QStringLiteral(
                   "SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE IN (100, 101)"))
                .comoInteiro(),
            1);
        QCOMPARE(um(QStringLiteral(
                        "SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = 100"))
                     .comoInteiro(),
                 0);
        QCOMPARE(um(QStringLiteral(
                        "SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = 101"))
                     .comoInteiro(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TstGravacaoRegistro)
#include "tst_gravacao_registro.moc"

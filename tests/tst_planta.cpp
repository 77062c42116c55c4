// A plant's database: the demo day inside years of history (zelta-erp create --demo --planta), here as a
// small grown fixture of the same shapes. The history is what its sizes say and leaves the demo day as it
// was; the statements written for a large history return exactly what their plain forms return, on the
// demo and on the grown fixture.
#include "checkpoint/ITelaPontoControle.h"
#include "data/ComandoSql.h"
#include "data/Consulta.h"
#include "data/ConsultaAvulsa.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "erp/Planta.h"
#include "tests/suporte/BancoTeste.h"

#include <QTest>

namespace {

// The scale of the plant history; TTamanhoPlanta::escala(Fator) gives 100 lots, as historico
// asserts.
constexpr double Fator = 0.002;

erp::TOpcoesCriacao opcoes(bool planta)
{
    // The demo is always created; planta chooses whether the history is added around it.
    erp::TOpcoesCriacao o;
    o.demo = true;
    o.planta = planta;
    o.fatorPlanta = Fator;
    return o;
}

// Runs an ad hoc statement on lib with its named parameters bound and returns every row.
QList<TLinha> linhas(TGlobal_Library &lib, const QString &sql,
                     const QList<QPair<QString, TValor>> &params = {})
{
    TConsultaAvulsa q(lib);
    q.sql(sql);
    for (const auto &p : params)
        q.param(p.first, p.second);
    q.abre();
    return q.todasAsLinhas();
}

TValor valor(TGlobal_Library &lib, const QString &sql)
{
    const QList<TLinha> l = linhas(lib, sql);
    // Takes the first value of the first row; a query that returns no rows gives a null value
    // instead of failing.
    return l.isEmpty() ? TValor::Nulo() : l.constFirst().first();
}

// the same rows, column by column (by value: a number equals its text)
QString diferenca(const QList<TLinha> &a, const QList<TLinha> &b)
{
    // Returns an empty string when both lists hold the same rows in the same order. Otherwise it
    // describes the first difference found: the row count, a row's column names, or one value.
    if (a.size() != b.size())
        return QStringLiteral("%1 linhas contra %2").arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).keys() != b.at(i).keys())
            return QStringLiteral("colunas diferentes na linha %1").arg(i);
        for (auto it = a.at(i).cbegin(); it != a.at(i).cend(); ++it)
            if (!(it.value() == b.at(i).value(it.key())) ||
                it.value().isNull() != b.at(i).value(it.key()).isNull())
                return QStringLiteral("linha %1, %2: %3 contra %4")
                    .arg(i)
                    .arg(it.key(), it.value().comoTexto(), b.at(i).value(it.key()).comoTexto());
    }
    return QString();
}

QList<TLinha> doCatalogo(const char *nome, const QList<QPair<QString, TValor>> &params)
{
    // Looks up the named statement in CatalogoSql and throws if it is missing, so a wrong name
    // fails the test instead of comparing nothing.
    const TComandoSql *c = CatalogoSql::procura(QString::fromLatin1(nome));
    if (!c)
        throw EErro(QStringLiteral("sem a entrada ") + QString::fromLatin1(nome));
    // Unlike linhas, this runs through TConsulta, which is given no library here.
    TConsulta q;
    q.sql(*c);
    for (const auto &p : params)
        q.param(p.first, p.second);
    q.abre();
    return q.todasAsLinhas();
}

// the plain forms of the statements, as they were written before the plant's history
const QString GtaSimples = QStringLiteral(
    "SELECT COALESCE(SUM(G.FAIXA1_M), 0) FAIXA1_M, COALESCE(SUM(G.FAIXA1_F), 0) FAIXA1_F, "
    "COALESCE(SUM(G.FAIXA2_M), 0) FAIXA2_M, COALESCE(SUM(G.FAIXA2_F), 0) FAIXA2_F, "
    "COALESCE(SUM(G.FAIXA3_M), 0) FAIXA3_M, COALESCE(SUM(G.FAIXA3_F), 0) FAIXA3_F, "
    "COALESCE(SUM(G.FAIXA4_M), 0) FAIXA4_M, COALESCE(SUM(G.FAIXA4_F), 0) FAIXA4_F, "
    "COALESCE(SUM(G.FAIXA5_M), 0) FAIXA5_M, COALESCE(SUM(G.FAIXA5_F), 0) FAIXA5_F, "
    "COALESCE(SUM(COALESCE(G.FAIXA1_M, 0) + COALESCE(G.FAIXA2_M, 0) + COALESCE(G.FAIXA3_M, 0) + "
    "COALESCE(G.FAIXA4_M, 0) + COALESCE(G.FAIXA5_M, 0)), 0) QTD_MACHO, "
    "COALESCE(SUM(COALESCE(G.FAIXA1_F, 0) + COALESCE(G.FAIXA2_F, 0) + COALESCE(G.FAIXA3_F, 0) + "
    "COALESCE(G.FAIXA4_F, 0) + COALESCE(G.FAIXA5_F, 0)), 0) QTD_FEMEA, "
    "(SELECT COUNT(*) FROM ZELTA_PEC.DIA DD JOIN ZELTA_PEC.GTA GD ON GD.ID_GTA = DD.ID_GTA "
    "WHERE EXISTS (SELECT 1 FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
    "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE "
    "AND RI.ID_RECEBIMENTO_GADO = GD.ID_RECEBIMENTO_GADO)) QUANTIDADE_DIA "
    "FROM ZELTA_PEC.GTA G "
    "WHERE EXISTS (SELECT 1 FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
    "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE "
    "AND RI.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO)");

// The day's grid: a company's registrations on one date, newest id first. SIGLA takes the
// destination of PROCEDENCIA_CALHA, or the lot's destination when that one is null.
const QString SequenciaGeradaSimples = QStringLiteral(
    "SELECT R.SEQUENCIA_ABATE, L.SEQUENCIA NUMERO_LOTE, R.NUMERO_BRINCO, COALESCE(DC.SIGLA, DL.SIGLA) SIGLA, "
    "R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, R.IDADE_MESES, I.DESCRICAO IDADE_DESCRICAO, R.SEXO "
    "FROM ZELTA_PEC.REGISTRO_ABATE R "
    "JOIN ZELTA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE "
    "LEFT JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
    "LEFT JOIN ZELTA_PEC.DESTINO_ABATE DC ON DC.ID_DESTINO_ABATE = R.PROCEDENCIA_CALHA "
    "LEFT JOIN ZELTA_PEC.DESTINO_ABATE DL ON DL.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
    "WHERE R.CODIGO_EMPRESA = :codigo_empresa AND R.DATA_ABATE = :data_abate "
    "ORDER BY R.ID_REGISTRO_ABATE DESC");

// Lists the distinct, non-null producer invoice numbers of an order, linked either directly or
// through its receipts, in ascending order. The test joins them with ", " to compare them with
// CONCATENA_NOTA_PRODUTOR.
const QString NotasSimples = QStringLiteral(
    "SELECT DISTINCT NF.NUMERO_NOTA_FISCAL_PRODUTOR NUMERO FROM ZELTA_PEC.NOTA_FISCAL_PRODUTOR NF "
    "WHERE (NF.ID_ORDEM_COMPRA_GADO = :o OR NF.ID_RECEBIMENTO_GADO IN "
    "(SELECT RG.ID_RECEBIMENTO_GADO FROM ZELTA_PEC.RECEBIMENTO_GADO RG "
    "WHERE RG.ID_ORDEM_COMPRA_GADO = :o)) AND NF.NUMERO_NOTA_FISCAL_PRODUTOR IS NOT NULL "
    "ORDER BY 1");

} // namespace

class TstPlanta : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
    }

    // the history has the sizes of its description, around a demo day left as it was
    void historico()
    {
        // Builds a database with the history added around the demo.
        TBancoTeste banco(opcoes(true));
        const auto lib = banco.conecta();
        const erp::TTamanhoPlanta t = erp::TTamanhoPlanta::escala(Fator);
        QCOMPARE(t.lotes, qint64(100));
        // The other expected counts all derive from the sizes in t; registros is the number of
        // history registrations.
        const qint64 registros = t.lotes * t.registrosPorLote;
        const auto conta = [&](const QString &tabela, const QString &chave) {
            // History rows are told apart by keys above 100000, and demo rows by keys below
            // 100000.
            return valor(*lib, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 100000").arg(tabela, chave))
                .comoInteiro();
        };
        QCOMPARE(conta(QStringLiteral("ZELTA_PEC.LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE")), t.lotes);
        QCOMPARE(conta(QStringLiteral("ZELTA_PEC.GTA"), QStringLiteral("ID_GTA")),
                 t.lotes * t.recebimentosPorLote);
        QCOMPARE(conta(QStringLiteral("ZELTA_PEC.NOTA_FISCAL_PRODUTOR"),
                       QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")),
                 t.lotes * t.recebimentosPorLote);
        QCOMPARE(conta(QStringLiteral("ZELTA_PEC.DIA"), QStringLiteral("ID_DIA")),
                 t.lotes * t.recebimentosPorLote * t.diasPorGta);
        QCOMPARE(conta(QStringLiteral("ZELTA_PEC.REGISTRO_ABATE"), QStringLiteral("ID_REGISTRO_ABATE")),
                 registros);
        QCOMPARE(
            conta(QStringLiteral("ZELTA_PEC.HISTORICO_ANOMALIA"), QStringLiteral("ID_HISTORICO_ANOMALIA")),
            registros / 3);
        QCOMPARE(conta(QStringLiteral("ZELTA_MAT.INTEGRACAO_LOG"), QStringLiteral("ID_INTEGRACAO_LOG")),
                 registros * 3 / 2);

        // every registration of the history carries a D.I.A. of its own lot, with its number and sex,
        // each document once
        QCOMPARE(valor(*lib,
                       QStringLiteral("SELECT COUNT(DISTINCT R.ID_DIA) FROM ZELTA_PEC.REGISTRO_ABATE R "
                                      "JOIN ZELTA_PEC.DIA D ON D.ID_DIA = R.ID_DIA "
                                      "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                                      "JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI ON RI.ID_RECEBIMENTO_GADO = "
                                      "G.ID_RECEBIMENTO_GADO "
                                      "JOIN ZELTA_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_RECEBIMENTO_GADO_ITEM = "
                                      "RI.ID_RECEBIMENTO_GADO_ITEM AND LC.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                                      "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                                      "AND L.DATA = R.DATA_ABATE "
                                      "WHERE R.ID_REGISTRO_ABATE > 100000 AND R.NUMERO_BRINCO = D.NUMERO_DIA "
                                      "AND R.SEXO = D.SEXO"))
                     .comoInteiro(),
                 registros);
        // the history lies before the demo's two days, and no document of it shares a number or a
        // SISBOV short number with the demo's, whose ear tags identify as before
        QCOMPARE(valor(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.LOTE_ABATE H "
                                            "JOIN ZELTA_PEC.LOTE_ABATE D ON D.ID_LOTE_ABATE < 100000 "
                                            "WHERE H.ID_LOTE_ABATE > 100000 AND H.DATA >= D.DATA"))
                     .comoInteiro(),
                 qint64(0));
        // Compares the six characters from position 10, the six from position 8, and the whole
        // number; none of the three may match between a history D.I.A. and a demo one.
        for (const QString &curto :
             {QStringLiteral("SUBSTR(%1.NUMERO_DIA, 10, 6)"), QStringLiteral("SUBSTR(%1.NUMERO_DIA, 8, 6)"),
              QStringLiteral("%1.NUMERO_DIA")})
            QCOMPARE(valor(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.DIA H JOIN ZELTA_PEC.DIA D "
                                                "ON %1 = %2 WHERE H.ID_DIA > 100000 AND D.ID_DIA < 100000")
                                     .arg(curto.arg(QStringLiteral("H")), curto.arg(QStringLiteral("D"))))
                         .comoInteiro(),
                     qint64(0));
        // the demo's today as it was: its lots, registrations and documents
        QCOMPARE(valor(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE "
                                            "ID_REGISTRO_ABATE < 100000"))
                     .comoInteiro(),
                 qint64(15));
        // new keys come after the history's
        const double proximo = ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE"));
        // The next sequence value must exceed the largest key, so new registrations cannot collide
        // with history keys.
        QVERIFY(proximo >
                valor(*lib, QStringLiteral("SELECT MAX(ID_REGISTRO_ABATE) FROM ZELTA_PEC.REGISTRO_ABATE"))
                    .comoNumero());
    }

    void resultadosIguais_data()
    {
        QTest::addColumn<bool>("planta");
        QTest::newRow("demo") << false;
        QTest::newRow("planta") << true;
    }
    // the lot's GTAs, the day's grid and the producer invoices of each purchase order
    void resultadosIguais()
    {
        QFETCH(bool, planta);
        TBancoTeste banco(opcoes(planta));
        const auto lib = banco.conecta();

        int lotes = 0;
        // 999999999 matches no lot, so the empty case is compared as well: the aggregate with no
        // GROUP BY still returns one row of zeros.
        for (const TLinha &l : linhas(*lib, QStringLiteral("SELECT ID_LOTE_ABATE FROM ZELTA_PEC.LOTE_ABATE "
                                                           "UNION SELECT 999999999 FROM DUAL"))) {
            const QList<QPair<QString, TValor>> p{{QStringLiteral("ID_LOTE_ABATE"), l.first()}};
            const QString d = diferenca(doCatalogo("CarregaGta.GtasDoLote", p), linhas(*lib, GtaSimples, p));
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("lote %1: %2").arg(l.first().comoTexto(), d)));
            ++lotes;
        }
        // The demo alone gives 7: its 6 lots plus the id that matches nothing. With the history
        // added it gives 107: 100 history lots plus those 7.
        QCOMPARE(lotes, planta ? 107 : 7);

        int dias = 0;
        for (const TLinha &l : linhas(*lib, QStringLiteral("SELECT DISTINCT CODIGO_EMPRESA, DATA_ABATE "
                                                           "FROM ZELTA_PEC.REGISTRO_ABATE"))) {
            const QList<QPair<QString, TValor>> p{
                {QStringLiteral("codigo_empresa"), l.value(QStringLiteral("CODIGO_EMPRESA"))},
                {QStringLiteral("data_abate"), l.value(QStringLiteral("DATA_ABATE"))}};
            const QList<TLinha> grade = doCatalogo("Q_SequenciaGerada", p);
            // A non-empty grid keeps two empty results from passing as equal.
            QVERIFY(!grade.isEmpty());
            const QString d = diferenca(grade, linhas(*lib, SequenciaGeradaSimples, p));
            QVERIFY2(
                d.isEmpty(),
                qPrintable(
                    QStringLiteral("dia %1: %2").arg(l.value(QStringLiteral("DATA_ABATE")).comoTexto(), d)));
            ++dias;
        }
        // The count is at least 3 days for the demo alone and at least 5 with the history added.
        QVERIFY(dias >= (planta ? 5 : 3));

        // The dialect writes the call to the package function in the syntax of the engine under
        // test.
        const std::unique_ptr<TDialeto> dialeto = CriaDialeto(banco.serverName());
        const QString concatena =
            QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO, %1 NOTAS FROM ZELTA_PEC.ORDEM_COMPRA_GADO O")
                .arg(dialeto->funcao(
                    QStringLiteral("ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR"),
                    QStringLiteral("O.ID_ORDEM_COMPRA_GADO")));
        int comNotas = 0;
        for (const TLinha &l : linhas(*lib, concatena)) {
            QStringList notas;
            for (const TLinha &n :
                 linhas(*lib, NotasSimples,
                        {{QStringLiteral("o"), l.value(QStringLiteral("ID_ORDEM_COMPRA_GADO"))}}))
                notas << n.first().comoTexto();
            const TValor obtido = l.value(QStringLiteral("NOTAS"));
            // The function is expected to return null exactly when the order has no invoices, and
            // otherwise the numbers joined by ", " in ascending order.
            QCOMPARE(obtido.isNull(), notas.isEmpty());
            QCOMPARE(obtido.comoTexto(), notas.join(QStringLiteral(", ")));
            comNotas += notas.isEmpty() ? 0 : 1;
        }
        // The demo alone gives 6 orders with invoices; with the history added there are 100 more.
        QCOMPARE(comNotas, planta ? 106 : 6);
    }
};

QTEST_GUILESS_MAIN(TstPlanta)
#include "tst_planta.moc"

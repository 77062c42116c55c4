// The lots and sequencing part's statements and the answers they give.
//
// Sequence windows: on a slaughter date the company's lots are taken in ascending order of their
// schedule position; a lot's window runs from (heads of the earlier lots + 1) to (heads of the earlier
// lots + its own heads). The running sum of head counts is a window function over a subquery that
// first gives each lot its head count.

#include "checkpoint/U_LotesAbate.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"

namespace {

// A value bound as a parameter: the never-assigned value goes as Null.
TValor parametro(const TValor &v)
{
    // Reads the slaughter lots of a date and the numbers that sequencing needs. These are the
    // day's lots with head counts and destination rules, the lot whose window holds the next
    // sequence, a single lot, its permits and destination codes, the species allowed for an
    // animal, the next sequence in a lot's window or in the whole day, and the day's generated
    // sequences with a short summary for telling whether a grid is current. Statements read per
    // animal or per grid refresh are kept in TConsultas; the rest run on a fresh TConsulta per
    // call. The SQL is composed from somaCurrais, colunasDestino and OrdemEscala.
    return v.isVazio() ? TValor::Nulo() : v;
}

// A column read as a number: Null (and the never-assigned value) read as 0.
TValor comoNumero(const TValor &v)
{
    // The result is always a number TValor, so callers can compare it with 0 or take comoInteiro:
    // a Null count reads 0.0 and a count of 12 reads 12.0.
    return v.isNull() || v.isVazio() ? TValor(0.0) : TValor(v.comoNumero());
}

// ---------------------------------------------------------------------------------------------
// SQL pieces shared by the lot queries (the lot is L, its destination D)

// Heads that the lot's pens hold: all of them, or only those whose species has the given sex; with
// soDaOrdem only the reception items of the lot's own purchase order count.
QString somaCurrais(const QString &sexo = QString(), bool soDaOrdem = false)
{
    // Builds a scalar subquery correlated to the outer lot, so each enclosing statement must alias
    // its lot as L. Joins are added only as the filters need them. With no sex and soDaOrdem false
    // it is the plain pen sum; sex "M" with soDaOrdem adds the item, reception and species joins
    // and both conditions. COALESCE makes a lot without pens count 0.
    QString s = QStringLiteral("(SELECT COALESCE(SUM(LC.QUANTIDADE), 0) "
                               "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC ");
    if (!sexo.isEmpty() || soDaOrdem)
        s += QStringLiteral("JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                            "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM ");
    if (soDaOrdem)
        s += QStringLiteral(
            "JOIN ZELTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = RI.ID_RECEBIMENTO_GADO ");
    if (!sexo.isEmpty())
        s += QStringLiteral("JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RI.ID_ESPECIE_GADO ");
    s += QStringLiteral("WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE");
    if (soDaOrdem)
        s += QStringLiteral(" AND RG.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO");
    if (!sexo.isEmpty())
        s += QStringLiteral(" AND EG.SEXO = '%1'").arg(sexo);
    return s + QLatin1Char(')');
}

// The destination's code and chronology rule, and the destination the lot falls to because of the
// anomalies recorded before slaughter; SIGLA_DESTINO_REBAIXADA is that destination's code when there
// is one, else the lot's own.
QString colunasDestino(const TDialeto &d)
{
    // The same function-call text goes into both %1 places below: once as the demoted
    // destination's id and once to look up its code. The other columns read D as the lot's
    // destination.
    const QString proxima =
        d.funcao(QStringLiteral("ZELTA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"),
                 QStringLiteral("0, 0, L.ID_LOTE_ABATE"));
    return QStringLiteral("D.SIGLA SIGLA_DESTINO, "
                          "D.UTILIZA_CRONOLOGIA DESTINO_UTILIZA_CRONOLOGIA, "
                          "D.FORMA_CLASSIFICACAO_CRONOLOGIA, "
                          "D.EXIGENCIA_CRONOLOGIA, "
                          "D.MES_MININO_CRONOLOGIA, "
                          "D.MES_MAXIMO_CRONOLOGIA, "
                          "D.MOTIVO_DESCLASS_CRONOLOGIA, "
                          "%1 ID_DESTINO_ABATE_REBAIXADO, "
                          "COALESCE((SELECT DR.SIGLA FROM ZELTA_PEC.DESTINO_ABATE DR "
                          "WHERE DR.ID_DESTINO_ABATE = %1), D.SIGLA) SIGLA_DESTINO_REBAIXADA")
        .arg(proxima);
}

const QStringList &nomesColunasDestino()
{
    // These are colunasDestino's output names, in its order. The schedule statement lists its
    // outer columns by these names, so a column added there reaches the result only if it is also
    // added here.
    static const QStringList n{QStringLiteral("SIGLA_DESTINO"),
                               QStringLiteral("DESTINO_UTILIZA_CRONOLOGIA"),
                               QStringLiteral("FORMA_CLASSIFICACAO_CRONOLOGIA"),
                               QStringLiteral("EXIGENCIA_CRONOLOGIA"),
                               QStringLiteral("MES_MININO_CRONOLOGIA"),
                               QStringLiteral("MES_MAXIMO_CRONOLOGIA"),
                               QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"),
                               QStringLiteral("ID_DESTINO_ABATE_REBAIXADO"),
                               QStringLiteral("SIGLA_DESTINO_REBAIXADA")};
    return n;
}

// Order of the day's schedule: by position (lots without one last, as Oracle sorts them), then by
// lot number and id so that the running sums never depend on the backend.
const QString OrdemEscala = QStringLiteral("ORDEM_NULA, SEQUENCIA_LOTE, ") +
                            OrdemNulosNoFim(QStringLiteral("NUMERO_LOTE")) +
                            QStringLiteral(", ID_LOTE_ABATE");
// OrdemEscala sorts by ORDEM_NULA, so each subquery it orders selects this column; lots with a
// position get 0 and come first.
const QString ColunaOrdemNula = QStringLiteral("CASE WHEN L.SEQUENCIA IS NULL THEN 1 ELSE 0 END ORDEM_NULA");

// ---------------------------------------------------------------------------------------------
// The statements

QString sqlPesquisaLote(const TDialeto &d)
{
    // The lot-level name comes first, then the purchase order's, and the agent's name only when
    // the order has no owner entity; a Null from one function falls through to the next.
    const QString nomePecuarista =
        QStringLiteral("COALESCE(%1, %2, CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN EA.NOME END)")
            .arg(d.funcao(QStringLiteral("ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"),
                          QStringLiteral("L.ID_LOTE_ABATE")),
                 d.funcao(QStringLiteral("ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA"),
                          QStringLiteral("O.ID_ORDEM_COMPRA_GADO")));
    const QString procedencia =
        QStringLiteral("COALESCE(%1, %2)")
            .arg(d.funcao(QStringLiteral("ZELTA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"),
                          QStringLiteral("L.ID_LOTE_ABATE")),
                 d.funcao(QStringLiteral("ZELTA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL"),
                          QStringLiteral("O.ID_ORDEM_COMPRA_GADO")));
    // Head counts here take only the reception items of the lot's own purchase order (soDaOrdem),
    // while the schedule and single-lot statements sum every pen. Abated heads count the lot's
    // registrations on :DATA_ABATE. The arguments fill %1 to %8 in order, and the ORDER BY writes
    // the nulls-last order inline.
    return QStringLiteral(
               "SELECT L.SEQUENCIA SEQUENCIA_LOTE, "
               "L.NUMERO_LOTE, "
               "L.RASTREADO, "
               "CASE WHEN L.RASTREADO = 1 THEN 'RASTR.' ELSE '' END DESCRICAO_RASTREADO, "
               "SUBSTR(%1, 1, 40) CURRAL, "
               "%2 QUANTIDADE_CABECAS, "
               "%3 QTDE_MACHO, "
               "%4 QTDE_FEMEA, "
               "(SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE R "
               "WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.DATA_ABATE = :DATA_ABATE) "
               "QUANTIDADE_CABECAS_ABATIDAS, "
               "L.ID_LOTE_ABATE, "
               "L.ID_ORDEM_COMPRA_GADO, "
               "SUBSTR(%5, 1, 200) PECUARISTA, "
               "SUBSTR(%6, 1, 200) PROCEDENCIA, "
               "PR.DESCRICAO PROPRIEDADE_RURAL, "
               "%7, "
               "(SELECT COUNT(DISTINCT RI.ID_ESPECIE_GADO) "
               "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
               "JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
               "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM "
               "WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE_ESPECIE, "
               "SUBSTR(%8, 1, 200) ESPECIE "
               "FROM ZELTA_PEC.LOTE_ABATE L "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
               "JOIN ZELTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA "
               "LEFT JOIN ZELTA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_AGENTE "
               "LEFT JOIN ZELTA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
               "LEFT JOIN ZELTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
               "WHERE L.DATA = :DATA_ABATE "
               "AND O.CODIGO_EMPRESA = :EMPRESA "
               "ORDER BY CASE WHEN L.SEQUENCIA IS NULL THEN 1 ELSE 0 END, L.SEQUENCIA, "
               "CASE WHEN L.NUMERO_LOTE IS NULL THEN 1 ELSE 0 END, L.NUMERO_LOTE")
        .arg(d.funcao(QStringLiteral("ZELTA_PEC.PKG_LOTE_ABATE.CURRAIS"), QStringLiteral("L.ID_LOTE_ABATE")),
             somaCurrais(QString(), true), somaCurrais(QStringLiteral("M"), true),
             somaCurrais(QStringLiteral("F"), true), nomePecuarista, procedencia, colunasDestino(d),
             d.funcao(QStringLiteral("ZELTA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO"),
                      QStringLiteral("O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE")));
}

// The lot of the date whose window holds the next sequence of the day (SEQUENCIA_LIDA): the highest
// sequence registered on the date plus 1, for company EMPRESA_SEQUENCIA or, when it is 0, for all.
QString sqlLoteAbateAutomaticoEscala(const TDialeto &d)
{
    // These columns are repeated in both outer layers, so every lot column reaches the result by
    // name, followed by the destination columns.
    QStringList colunas{QStringLiteral("ID_LOTE_ABATE"),
                        QStringLiteral("ID_ORDEM_COMPRA_GADO"),
                        QStringLiteral("NUMERO_LOTE"),
                        QStringLiteral("SEQUENCIA_LOTE"),
                        QStringLiteral("ORDEM_NULA"),
                        QStringLiteral("QUANTIDADE_CABECAS"),
                        QStringLiteral("QTDE_MACHO"),
                        QStringLiteral("QTDE_FEMEA"),
                        QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"),
                        QStringLiteral("SEQUENCIA_LIDA")};
    colunas << nomesColunasDestino();
    const QString lista = colunas.join(QStringLiteral(", "));

    // Innermost layer: one row per lot of the date and company, with its heads and SEQUENCIA_LIDA,
    // which is the same on every row. With EMPRESA_SEQUENCIA 0 the OR holds for every
    // registration, so the maximum spans all companies; the CAST makes the parameter compare as a
    // number.
    const QString lotes =
        QStringLiteral(
            "SELECT L.ID_LOTE_ABATE, "
            "L.ID_ORDEM_COMPRA_GADO, "
            "L.NUMERO_LOTE, "
            "L.SEQUENCIA SEQUENCIA_LOTE, "
            "%1, "
            "%2 QUANTIDADE_CABECAS, "
            "%3 QTDE_MACHO, "
            "%4 QTDE_FEMEA, "
            "(SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE R "
            "WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.DATA_ABATE = :DATA_ABATE) "
            "QUANTIDADE_CABECAS_ABATIDAS, "
            "(SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) + 1 FROM ZELTA_PEC.REGISTRO_ABATE R "
            "WHERE R.DATA_ABATE = :DATA_ABATE "
            "AND (R.CODIGO_EMPRESA = :EMPRESA_SEQUENCIA "
            "OR CAST(:EMPRESA_SEQUENCIA AS NUMERIC) = 0)) SEQUENCIA_LIDA, "
            "%5 "
            "FROM ZELTA_PEC.LOTE_ABATE L "
            "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "LEFT JOIN ZELTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
            "WHERE L.DATA = :DATA_ABATE "
            "AND O.CODIGO_EMPRESA = :EMPRESA")
            .arg(ColunaOrdemNula, somaCurrais(), somaCurrais(QStringLiteral("M")),
                 somaCurrais(QStringLiteral("F")), colunasDestino(d));

    // Middle layer: the running sum of heads in schedule order. Lots of 30, 20 and 10 heads give
    // MAXIMA_SEQ_LOTE 30, 50, 60 and MINIMA_SEQ 1, 31, 51. A lot of 0 heads after the first gets
    // MINIMA 31 and MAXIMA 30, so BETWEEN never selects it.
    const QString janelas =
        QStringLiteral("SELECT %1, "
                       "SUM(QUANTIDADE_CABECAS) OVER (ORDER BY %2 ROWS UNBOUNDED PRECEDING) MAXIMA_SEQ_LOTE, "
                       "SUM(QUANTIDADE_CABECAS) OVER (ORDER BY %2 ROWS UNBOUNDED PRECEDING) "
                       "- QUANTIDADE_CABECAS + 1 MINIMA_SEQ "
                       "FROM (%3)%4")
            .arg(lista, OrdemEscala, lotes, d.aliasSubconsulta(QStringLiteral("LOTES")));

    // Outer layer: keeps the lots whose window holds SEQUENCIA_LIDA. With the sums above and a
    // highest sequence of 34, SEQUENCIA_LIDA 35 selects the 20-head lot; from 61 on no row comes
    // back. ACHOU is the constant 1 on each returned row.
    return QStringLiteral("SELECT %1, MAXIMA_SEQ_LOTE, MINIMA_SEQ, 1 ACHOU "
                          "FROM (%2)%3 "
                          "WHERE SEQUENCIA_LIDA BETWEEN MINIMA_SEQ AND MAXIMA_SEQ_LOTE "
                          "ORDER BY %4")
        .arg(lista, janelas, d.aliasSubconsulta(QStringLiteral("JANELAS")), OrdemEscala);
}

QString sqlLoteAbate(const TDialeto &d)
{
    // One lot by id, with no date or company filter. Its abated count spans the lot's
    // registrations on every date, and its head counts sum every pen of the lot.
    return QStringLiteral("SELECT L.ID_LOTE_ABATE, "
                          "L.SEQUENCIA SEQUENCIA_LOTE, "
                          "L.NUMERO_LOTE, "
                          "L.ID_ORDEM_COMPRA_GADO, "
                          "%1, "
                          "%2 QUANTIDADE_CABECAS, "
                          "(SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE R "
                          "WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE_CABECAS_ABATIDAS, "
                          "%3 QTDE_MACHO, "
                          "%4 QTDE_FEMEA "
                          "FROM ZELTA_PEC.LOTE_ABATE L "
                          "LEFT JOIN ZELTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
                          "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE")
        .arg(colunasDestino(d), somaCurrais(), somaCurrais(QStringLiteral("M")),
             somaCurrais(QStringLiteral("F")));
}

// The window of one lot among the lots of the company's purchase orders slaughtered on DATA, and the
// highest sequence registered for that lot on any date.
QString sqlSeqLote(const TDialeto &d)
{
    // Lots here are chosen by the purchase order's DATA_ABATE and company, not by the lot's own
    // date as in the schedule statement. SEQ_LIDA_LOTE is the lot's highest sequence over all
    // dates, or 0 when there is none. ColunaOrdemNula is selected because OrdemEscala sorts by
    // ORDEM_NULA.
    const QString lotes = QStringLiteral("SELECT L.ID_LOTE_ABATE, "
                                         "L.SEQUENCIA SEQUENCIA_LOTE, "
                                         "L.NUMERO_LOTE, "
                                         "%1, "
                                         "%2 QUANTIDADE_CABECAS, "
                                         "(SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) "
                                         "FROM ZELTA_PEC.REGISTRO_ABATE R "
                                         "WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE) SEQ_LIDA_LOTE "
                                         "FROM ZELTA_PEC.LOTE_ABATE L "
                                         "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O "
                                         "ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                                         "WHERE O.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                                         "AND O.DATA_ABATE = :DATA")
                              .arg(ColunaOrdemNula, somaCurrais());
    const QString janelas =
        QStringLiteral("SELECT ID_LOTE_ABATE, SEQ_LIDA_LOTE, "
                       "SUM(QUANTIDADE_CABECAS) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) "
                       "- QUANTIDADE_CABECAS + 1 MINIMA_SEQ "
                       "FROM (%2)%3")
            .arg(OrdemEscala, lotes, d.aliasSubconsulta(QStringLiteral("LOTES")));
    // Windows are summed over all the date's lots before the filter keeps one lot, so MINIMA_SEQ
    // still counts the heads of the lots before it.
    return QStringLiteral("SELECT SEQ_LIDA_LOTE, MINIMA_SEQ FROM (%1)%2 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")
        .arg(janelas, d.aliasSubconsulta(QStringLiteral("JANELAS")));
}

// The date's highest sequence; with company 0 the OR lets every company's rows count. MAX over no
// rows is Null, which COALESCE turns into 0.
const QString SqlSeqGlobal = QStringLiteral("SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) SEQUENCIAL_ABATE "
                                            "FROM ZELTA_PEC.REGISTRO_ABATE R "
                                            "WHERE R.DATA_ABATE = :DATA "
                                            "AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                                            "OR CAST(:CODIGO_EMPRESA AS NUMERIC) = 0)");

// The day's registrations of the company for the generated-sequences grid, newest first. The lot's
// position and the destination codes are read per row, by key, so that the plan starts from the day's
// registrations whatever the size of the lot history.
const QString ColunasSequenciaGerada =
    QStringLiteral("SELECT R.SEQUENCIA_ABATE, "
                   "(SELECT L.SEQUENCIA FROM ZELTA_PEC.LOTE_ABATE L "
                   "WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE) NUMERO_LOTE, "
                   "R.NUMERO_BRINCO, "
                   "COALESCE((SELECT DC.SIGLA FROM ZELTA_PEC.DESTINO_ABATE DC "
                   "WHERE DC.ID_DESTINO_ABATE = R.PROCEDENCIA_CALHA), "
                   "(SELECT DL.SIGLA FROM ZELTA_PEC.LOTE_ABATE L "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DL ON DL.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
                   "WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE)) SIGLA, "
                   "R.ID_REGISTRO_ABATE, "
                   "R.ID_LOTE_ABATE, "
                   "R.IDADE_MESES, "
                   "I.DESCRICAO IDADE_DESCRICAO, "
                   "R.SEXO ");
const QString RegistrosDoDia = QStringLiteral("FROM ZELTA_PEC.REGISTRO_ABATE R "
                                              "JOIN ZELTA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE "
                                              "WHERE R.CODIGO_EMPRESA = :codigo_empresa "
                                              "AND R.DATA_ABATE = :data_abate");
// Newest id first. sequenciasApos uses the same columns and filter, so its rows fit on top of this
// list.
const QString SqlSequenciaGerada =
    ColunasSequenciaGerada + RegistrosDoDia + QStringLiteral(" ORDER BY R.ID_REGISTRO_ABATE DESC");
// the rows registered after the newest one the grid shows
const QString SequenciasNovas = ColunasSequenciaGerada + RegistrosDoDia +
                                QStringLiteral(" AND R.ID_REGISTRO_ABATE > :id_registro_abate "
                                               "ORDER BY R.ID_REGISTRO_ABATE DESC");
// how many rows the grid would list and the first three moments of their keys about a reference key: the
// grid is current when they match its own
const QString ResumoSequencias =
    QStringLiteral(
        "SELECT COUNT(*) QUANTIDADE, "
        "COALESCE(SUM(R.ID_REGISTRO_ABATE - :referencia), 0) SOMA_1, "
        "COALESCE(SUM((R.ID_REGISTRO_ABATE - :referencia) * (R.ID_REGISTRO_ABATE - :referencia)), 0) "
        "SOMA_2, "
        "COALESCE(SUM((R.ID_REGISTRO_ABATE - :referencia) * (R.ID_REGISTRO_ABATE - :referencia) * "
        "(R.ID_REGISTRO_ABATE - :referencia)), 0) SOMA_3 ") +
    RegistrosDoDia;

// The permits (GTA) of the receptions whose items lie in the lot's pens, each counted once; written
// as a list of the lot's receptions so that the plan starts from the lot.
const QString GtasDoLote = QStringLiteral("%1.ID_RECEBIMENTO_GADO IN (SELECT RI.ID_RECEBIMENTO_GADO "
                                          "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                                          "JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                                          "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM "
                                          "WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

QString sqlGta()
{
    QStringList colunas, machos, femeas;
    // Ten band columns, FAIXA1_M to FAIXA5_F. For band 2 with sex F, colunas gets
    // COALESCE(SUM(G.FAIXA2_F), 0) FAIXA2_F and femeas gets COALESCE(G.FAIXA2_F, 0). QTD_FEMEA
    // therefore adds each GTA's five female bands, then sums across GTAs.
    for (int faixa = 1; faixa <= 5; ++faixa)
        for (const QString &sexo : {QStringLiteral("M"), QStringLiteral("F")}) {
            const QString coluna = QStringLiteral("FAIXA%1_%2").arg(faixa).arg(sexo);
            colunas << QStringLiteral("COALESCE(SUM(G.%1), 0) %1").arg(coluna);
            (sexo == QLatin1String("M") ? machos : femeas) << QStringLiteral("COALESCE(G.%1, 0)").arg(coluna);
        }
    // GtasDoLote's %1 is the GTA alias: GD inside the D.I.A. count and G in the main filter, both
    // tied to the same :ID_LOTE_ABATE. The select has only aggregates and no GROUP BY, so it
    // yields one row of sums.
    return QStringLiteral(
               "SELECT %1, "
               "COALESCE(SUM(%2), 0) QTD_MACHO, "
               "COALESCE(SUM(%3), 0) QTD_FEMEA, "
               "(SELECT COUNT(*) FROM ZELTA_PEC.DIA DD "
               "WHERE DD.ID_GTA IN (SELECT GD.ID_GTA FROM ZELTA_PEC.GTA GD WHERE %4)) QUANTIDADE_DIA "
               "FROM ZELTA_PEC.GTA G "
               "WHERE %5")
        .arg(colunas.join(QStringLiteral(", ")), machos.join(QStringLiteral(" + ")),
             femeas.join(QStringLiteral(" + ")), GtasDoLote.arg(QStringLiteral("GD")),
             GtasDoLote.arg(QStringLiteral("G")));
}

// One row per identification code of the lot's destination, in whatever order the database
// returns, since no ORDER BY is set.
const QString SqlSiglas =
    QStringLiteral("SELECT V.SIGLA, V.IDENTIFICACAO_SIGLA "
                   "FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                   "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA "
                   "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE");

const TComandoSql Q_PesquisaLote{QStringLiteral("Q_PesquisaLote"), &sqlPesquisaLote,
                                 "DATA_ABATE data, EMPRESA inteiro"};
// EMPRESA_SEQUENCIA and EMPRESA are separate parameters: the first chooses the registrations whose
// highest sequence counts, the second chooses the lots.
const TComandoSql Q_LoteAbateAutomaticoEscala{QStringLiteral("Q_LoteAbateAutomaticoEscala"),
                                              &sqlLoteAbateAutomaticoEscala,
                                              "DATA_ABATE data, EMPRESA_SEQUENCIA inteiro, EMPRESA inteiro"};
const TComandoSql Q_LoteAbate{QStringLiteral("Q_LoteAbate"), &sqlLoteAbate, "ID_LOTE_ABATE número"};
const TComandoSql Q_SeqLote{QStringLiteral("Q_SeqLote"), &sqlSeqLote,
                            "CODIGO_EMPRESA inteiro, DATA data, ID_LOTE_ABATE número"};
const TComandoSql Q_SeqGlobal{QStringLiteral("Q_SeqGlobal"), SqlSeqGlobal,
                              "DATA data, CODIGO_EMPRESA inteiro"};
// These placeholder names are lower case, and the methods below bind them in lower case.
const TComandoSql Q_SequenciaGerada{QStringLiteral("Q_SequenciaGerada"), SqlSequenciaGerada,
                                    "codigo_empresa inteiro, data_abate data"};
const TComandoSql SqlSequenciasNovas{QStringLiteral("AtualizaSequenciasGeradas.Novas"), SequenciasNovas,
                                     "codigo_empresa inteiro, data_abate data, id_registro_abate número"};
const TComandoSql SqlResumoSequencias{QStringLiteral("AtualizaSequenciasGeradas.Resumo"), ResumoSequencias,
                                      "referencia número, codigo_empresa inteiro, data_abate data"};
const TComandoSql SqlGtaDoLote{QStringLiteral("CarregaGta.GtasDoLote"), sqlGta(), "ID_LOTE_ABATE número"};
const TComandoSql SqlSiglasDoLote{QStringLiteral("CarregaSiglasRastreabilidade.SiglasDoLote"), SqlSiglas,
                                  "ID_LOTE_ABATE número"};

// Q_Genero, run for every animal whose age band is known, so the screen keeps it prepared: the active species
// of the sex typed ("X": any sex) whose genre is allowed for the age band (key list 10); all of them when the
// company slaughters genres not negotiated, else only those of the items of the lot's purchase order.
QString genero(const TDialeto &d)
{
    // The company test writes the dialect's current-company expression into the text (%1) rather
    // than binding it, and descriptions sort with Null last. generos sends an empty sex as X,
    // which the OR turns into any sex; the CAST gives :sexo a text type for that comparison.
    return QStringLiteral("SELECT E.ID_ESPECIE_GADO, E.DESCRICAO "
                          "FROM ZELTA_PEC.ESPECIE_GADO E "
                          "WHERE E.ATIVO = 1 "
                          "AND (E.SEXO = :sexo OR CAST(:sexo AS VARCHAR(20)) = 'X') "
                          "AND E.ID_GENERO IN (SELECT C.NUMERO FROM ZELTA.CLAUSULA_IN C WHERE C.CHAVE = 10) "
                          "AND (EXISTS (SELECT 1 FROM ZELTA_PEC.PARAMETROS P "
                          "WHERE P.CODIGO_EMPRESA = %1 AND P.ABATE_GENERO_NAO_NEGOCIADO = 1) "
                          "OR EXISTS (SELECT 1 FROM ZELTA_PEC.LOTE_ABATE L "
                          "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM OI "
                          "ON OI.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                          "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE "
                          "AND OI.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO)) "
                          "ORDER BY %2")
        .arg(d.empresaAtual(), OrdemNulosNoFim(QStringLiteral("E.DESCRICAO")));
}
const TComandoSql Q_Genero{QStringLiteral("Q_Genero"), &genero, "sexo texto, ID_LOTE_ABATE número"};

} // namespace

// Statements read per animal or per grid refresh are kept here; the others run on a new TConsulta
// each call.
struct TLotesAbate::TConsultas
{
    // the schedule's lot, read after every animal
    TConsultaMantida loteEscala{Q_LoteAbateAutomaticoEscala};
    TConsultaMantida generos{Q_Genero};
    // the refreshes of the generated-sequences grid
    TConsultaMantida resumo{SqlResumoSequencias};
    TConsultaMantida novas{SqlSequenciasNovas};
};

TLotesAbate::TLotesAbate() = default;
TLotesAbate::~TLotesAbate() = default;

TLotesAbate::TConsultas &TLotesAbate::consultas()
{
    // Built on the first call and reused afterwards.
    if (!FConsultas)
        FConsultas = std::make_unique<TConsultas>();
    return *FConsultas;
}

QList<TLinha> TLotesAbate::lotesDoDia(const TValor &empresa, const QDate &dataAbate)
{
    // Q_PesquisaLote
    TConsulta q;
    // A fresh statement per call, since the day's lot list is not read per animal.
    q.sql(Q_PesquisaLote);
    q.param(QStringLiteral("EMPRESA"), empresa);
    q.param(QStringLiteral("DATA_ABATE"), dataAbate);
    q.abre();
    return q.todasAsLinhas();
}

std::optional<TLinha> TLotesAbate::loteDaEscala(const TValor &empresa, const QDate &dataAbate,
                                                const TValor &empresaSequencia)
{
    // Q_LoteAbateAutomaticoEscala
    TConsultaMantida &q = consultas().loteEscala;
    q.param(QStringLiteral("EMPRESA"), empresa);
    q.param(QStringLiteral("DATA_ABATE"), TValor(dataAbate));
    q.param(QStringLiteral("EMPRESA_SEQUENCIA"), empresaSequencia);
    q.abre();
    // All matching rows are read and the first is kept, the earliest in schedule order; nullopt
    // when no window holds the next sequence.
    const QList<TLinha> linhas = q.todasAsLinhas();
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.constFirst();
}

std::optional<TLinha> TLotesAbate::lote(const TValor &idLoteAbate)
{
    // Q_LoteAbate
    TConsulta q;
    q.sql(Q_LoteAbate);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.abre();
    const QList<TLinha> linhas = q.todasAsLinhas();
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.constFirst();
}

QList<TLotesAbate::TSiglaDoDestino> TLotesAbate::siglasDoLote(double idLoteAbate)
{
    TConsulta q;
    q.sql(SqlSiglasDoLote);
    // The id arrives as a double and is bound directly, so no Null mapping applies.
    q.param(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    q.abre();
    QList<TSiglaDoDestino> siglas;
    // Walks the rows with proximo until eof, one TSiglaDoDestino per row.
    for (; !q.eof(); q.proximo())
        siglas << TSiglaDoDestino{q.campo(QStringLiteral("SIGLA")).comoTexto(),
                                  q.campo(QStringLiteral("IDENTIFICACAO_SIGLA")).comoTexto()};
    return siglas;
}

TGta TLotesAbate::gtasDoLote(const TValor &idLoteAbate)
{
    TConsulta q;
    q.sql(SqlGtaDoLote);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.abre();
    TGta g;
    // With no row, the TGta comes back as default-constructed.
    if (q.eof())
        return g;
    // Each column goes through comoNumero, so a Null band reads 0.
    const auto numero = [&q](const char *coluna) { return comoNumero(q.campo(QString::fromLatin1(coluna))); };
    g.faixa1_m = numero("FAIXA1_M");
    g.faixa1_f = numero("FAIXA1_F");
    g.faixa2_m = numero("FAIXA2_M");
    g.faixa2_f = numero("FAIXA2_F");
    g.faixa3_m = numero("FAIXA3_M");
    g.faixa3_f = numero("FAIXA3_F");
    g.faixa4_m = numero("FAIXA4_M");
    g.faixa4_f = numero("FAIXA4_F");
    g.faixa5_m = numero("FAIXA5_M");
    g.faixa5_f = numero("FAIXA5_F");
    // The sex totals are narrowed to qint32 through comoInteiro; the D.I.A. count stays a double.
    g.qtdMacho = qint32(numero("QTD_MACHO").comoInteiro());
    g.qtdFemea = qint32(numero("QTD_FEMEA").comoInteiro());
    g.qtdDIAGTA = numero("QUANTIDADE_DIA").comoNumero();
    return g;
}

QList<TLinha> TLotesAbate::generos(const QString &sexo, const TValor &idLoteAbate)
{
    TConsultaMantida &q = consultas().generos;
    // An empty sex is sent as X, which the statement reads as any sex.
    q.param(QStringLiteral("sexo"), sexo.isEmpty() ? QStringLiteral("X") : sexo);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.abre();
    return q.todasAsLinhas();
}

double TLotesAbate::proximaSequenciaNaJanela(const TValor &empresa, const QDate &dataAbate,
                                             const TValor &idLoteAbate)
{
    // Q_SeqLote
    TConsulta q;
    q.sql(Q_SeqLote);
    q.param(QStringLiteral("DATA"), dataAbate);
    q.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.abre();
    // a lot outside the purchase orders of the date gives no row: both read as 0
    const double lida = q.eof() ? 0 : comoNumero(q.campo(QStringLiteral("SEQ_LIDA_LOTE"))).comoNumero();
    const double minima = q.eof() ? 0 : comoNumero(q.campo(QStringLiteral("MINIMA_SEQ"))).comoNumero();
    // Continues after the lot's highest registered sequence, or else starts at its window's first
    // number. With window 31–50 and registrations up to 33 it gives 34, and with none it gives 31.
    // A lot without a row gives 0.
    return lida != 0 ? lida + 1 : minima;
}

double TLotesAbate::proximaSequenciaDoDia(const TValor &empresa, const QDate &dataAbate)
{
    // Q_SeqGlobal
    TConsulta q;
    q.sql(Q_SeqGlobal);
    q.param(QStringLiteral("DATA"), dataAbate);
    q.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.abre();
    // One more than the date's highest sequence, so a date with no registrations gives 0 + 1 = 1.
    return q.eof() ? 1 : comoNumero(q.campo(QStringLiteral("SEQUENCIAL_ABATE"))).comoNumero() + 1;
}

QList<TLinha> TLotesAbate::sequenciasDoDia(const TValor &empresa, const QDate &dataAbate)
{
    // Q_SequenciaGerada
    TConsulta q;
    q.sql(Q_SequenciaGerada);
    q.param(QStringLiteral("codigo_empresa"), empresa);
    q.param(QStringLiteral("data_abate"), dataAbate);
    q.abre();
    return q.todasAsLinhas();
}

QList<TLinha> TLotesAbate::sequenciasApos(const TValor &empresa, const QDate &dataAbate, double idRegistro)
{
    TConsultaMantida &q = consultas().novas;
    q.param(QStringLiteral("codigo_empresa"), empresa);
    q.param(QStringLiteral("data_abate"), TValor(dataAbate));
    // idRegistro is wrapped as a number TValor, so only rows with a larger id return, newest
    // first.
    q.param(QStringLiteral("id_registro_abate"), TValor(idRegistro));
    q.abre();
    return q.todasAsLinhas();
}

std::array<double, 4> TLotesAbate::resumoSequencias(const TValor &empresa, const QDate &dataAbate,
                                                    double referencia)
{
    TConsultaMantida &q = consultas().resumo;
    q.param(QStringLiteral("referencia"), TValor(referencia));
    q.param(QStringLiteral("codigo_empresa"), empresa);
    q.param(QStringLiteral("data_abate"), TValor(dataAbate));
    q.abre();
    // QUANTIDADE and the three sums about referencia. For ids 101, 102 and 105 with referencia
    // 100, the values are 3, 1+2+5 = 8, 1+4+25 = 30 and 1+8+125 = 134.
    const std::array<double, 4> resumo{
        q.campo(QStringLiteral("QUANTIDADE")).comoNumero(), q.campo(QStringLiteral("SOMA_1")).comoNumero(),
        q.campo(QStringLiteral("SOMA_2")).comoNumero(), q.campo(QStringLiteral("SOMA_3")).comoNumero()};
    q.fecha();
    return resumo;
}

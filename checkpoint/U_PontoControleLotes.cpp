// Slaughter lots and sequencing: choosing the lot (by the operator or from the slaughter schedule),
// what comes with it (head counts, destination, GTA counts, identification codes, genres), the next
// slaughter sequence, the list of sequences generated on the date and the reset between animals.
//
// Sequence windows: on a slaughter date the company's lots are taken in ascending order of their
// schedule position; a lot's window runs from (heads of the earlier lots + 1) to (heads of the earlier
// lots + its own heads). The running sum of head counts is a window function over a subquery that
// first gives each lot its head count.

#include "checkpoint/U_PontoControleLogica.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString ListaGenero = QStringLiteral("DBLkGenero");

// ---------------------------------------------------------------------------------------------
// SQL pieces shared by the lot queries (the lot is L, its destination D)

// Heads that the lot's pens hold: all of them, or only those whose species has the given sex; with
// soDaOrdem only the reception items of the lot's own purchase order count.
QString somaCurrais(const QString &sexo = QString(), bool soDaOrdem = false)
{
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
const QString ColunaOrdemNula = QStringLiteral("CASE WHEN L.SEQUENCIA IS NULL THEN 1 ELSE 0 END ORDEM_NULA");

// ---------------------------------------------------------------------------------------------
// The statements

QString sqlPesquisaLote(const TDialeto &d)
{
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

    const QString janelas =
        QStringLiteral("SELECT %1, "
                       "SUM(QUANTIDADE_CABECAS) OVER (ORDER BY %2 ROWS UNBOUNDED PRECEDING) MAXIMA_SEQ_LOTE, "
                       "SUM(QUANTIDADE_CABECAS) OVER (ORDER BY %2 ROWS UNBOUNDED PRECEDING) "
                       "- QUANTIDADE_CABECAS + 1 MINIMA_SEQ "
                       "FROM (%3)%4")
            .arg(lista, OrdemEscala, lotes, d.aliasSubconsulta(QStringLiteral("LOTES")));

    return QStringLiteral("SELECT %1, MAXIMA_SEQ_LOTE, MINIMA_SEQ, 1 ACHOU "
                          "FROM (%2)%3 "
                          "WHERE SEQUENCIA_LIDA BETWEEN MINIMA_SEQ AND MAXIMA_SEQ_LOTE "
                          "ORDER BY %4")
        .arg(lista, janelas, d.aliasSubconsulta(QStringLiteral("JANELAS")), OrdemEscala);
}

QString sqlLoteAbate(const TDialeto &d)
{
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
    return QStringLiteral("SELECT SEQ_LIDA_LOTE, MINIMA_SEQ FROM (%1)%2 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")
        .arg(janelas, d.aliasSubconsulta(QStringLiteral("JANELAS")));
}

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
    for (int faixa = 1; faixa <= 5; ++faixa)
        for (const QString &sexo : {QStringLiteral("M"), QStringLiteral("F")}) {
            const QString coluna = QStringLiteral("FAIXA%1_%2").arg(faixa).arg(sexo);
            colunas << QStringLiteral("COALESCE(SUM(G.%1), 0) %1").arg(coluna);
            (sexo == QLatin1String("M") ? machos : femeas) << QStringLiteral("COALESCE(G.%1, 0)").arg(coluna);
        }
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

const QString SqlSiglas =
    QStringLiteral("SELECT V.SIGLA, V.IDENTIFICACAO_SIGLA "
                   "FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                   "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA "
                   "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE");

const TComandoSql Q_PesquisaLote{QStringLiteral("Q_PesquisaLote"), &sqlPesquisaLote,
                                 "DATA_ABATE data, EMPRESA inteiro"};
const TComandoSql Q_LoteAbateAutomaticoEscala{QStringLiteral("Q_LoteAbateAutomaticoEscala"),
                                              &sqlLoteAbateAutomaticoEscala,
                                              "DATA_ABATE data, EMPRESA_SEQUENCIA inteiro, EMPRESA inteiro"};
const TComandoSql Q_LoteAbate{QStringLiteral("Q_LoteAbate"), &sqlLoteAbate, "ID_LOTE_ABATE número"};
const TComandoSql Q_SeqLote{QStringLiteral("Q_SeqLote"), &sqlSeqLote,
                            "CODIGO_EMPRESA inteiro, DATA data, ID_LOTE_ABATE número"};
const TComandoSql Q_SeqGlobal{QStringLiteral("Q_SeqGlobal"), SqlSeqGlobal,
                              "DATA data, CODIGO_EMPRESA inteiro"};
const TComandoSql Q_SequenciaGerada{QStringLiteral("Q_SequenciaGerada"), SqlSequenciaGerada,
                                    "codigo_empresa inteiro, data_abate data"};
const TComandoSql SqlSequenciasNovas{QStringLiteral("AtualizaSequenciasGeradas.Novas"), SequenciasNovas,
                                     "codigo_empresa inteiro, data_abate data, id_registro_abate número"};
const TComandoSql SqlResumoSequencias{QStringLiteral("AtualizaSequenciasGeradas.Resumo"), ResumoSequencias,
                                      "referencia número, codigo_empresa inteiro, data_abate data"};
const TComandoSql SqlGtaDoLote{QStringLiteral("CarregaGta.GtasDoLote"), sqlGta(), "ID_LOTE_ABATE número"};
const TComandoSql SqlSiglasDoLote{QStringLiteral("CarregaSiglasRastreabilidade.SiglasDoLote"), SqlSiglas,
                                  "ID_LOTE_ABATE número"};

// ---------------------------------------------------------------------------------------------
// Values

// A value bound as a parameter: the never-assigned value goes as Null.
TValor parametro(const TValor &v)
{
    return v.isVazio() ? TValor::Nulo() : v;
}

// A column read as a number: Null (and the never-assigned value) read as 0.
TValor comoNumero(const TValor &v)
{
    return v.isNull() || v.isVazio() ? TValor(0.0) : TValor(v.comoNumero());
}

// A whole number, or 0 when the value is Null or no number.
qint64 inteiroOuZero(const TValor &v)
{
    if (v.isNull())
        return 0;
    try {
        return v.comoInteiro();
    } catch (const EErro &) {
        return 0;
    }
}

// The lot columns that every lot choice copies into the record.
void copiaLote(TRegistroAbate &r, const TLinha &lote)
{
    r.idOrdemCompraGado = lote.value(QStringLiteral("ID_ORDEM_COMPRA_GADO"), TValor::Nulo());
    r.numeroLoteAbate = lote.value(QStringLiteral("NUMERO_LOTE"), TValor::Nulo());
    r.sequenciaLote = lote.value(QStringLiteral("SEQUENCIA_LOTE"), TValor::Nulo());
    const TValor sigla = lote.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA"), TValor::Nulo());
    r.destino.siglaDestinoAbate = sigla;
    r.destino.siglaDestinoRebaixada = sigla;
    r.destino.exigenciaCronologia = lote.value(QStringLiteral("EXIGENCIA_CRONOLOGIA"), TValor::Nulo());
    r.destino.mesMinimoCronologia = lote.value(QStringLiteral("MES_MININO_CRONOLOGIA"), TValor::Nulo());
    r.destino.mesMaximoCronologia = lote.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA"), TValor::Nulo());
    r.destino.motivoDesclassCronologia =
        lote.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"), TValor::Nulo());
}

// Q_Genero, run for every animal whose age band is known, so the screen keeps it prepared: the active species
// of the sex typed ("X": any sex) whose genre is allowed for the age band (key list 10); all of them when the
// company slaughters genres not negotiated, else only those of the items of the lot's purchase order.
QString genero(const TDialeto &d)
{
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

struct TPontoControleLogica::TConsultasLotes
{
    TConsultaMantida generos{Q_Genero};
};

void TPontoControleLogica::TLiberaConsultas::operator()(TConsultasLotes *consultas) const
{
    delete consultas;
}

TPontoControleLogica::TConsultasLotes &TPontoControleLogica::consultasLotes()
{
    if (!FConsultasLotes)
        FConsultasLotes.reset(new TConsultasLotes);
    return *FConsultasLotes;
}

// ---------------------------------------------------------------------------------------------
// Choosing the lot

void TPontoControleLogica::SelecionaLote()
{
    FLoteMantido = false;

    // whatever the outcome, also after an error; a lot kept as it was keeps its step
    const auto conclui = [this] {
        operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.comoTexto().isEmpty();
        // a station that reads labels goes on to the ear tag: after the lot's step, or now when the
        // choice was made outside one
        if (Eh(Parametros.tipo_leitor, TValor("L")) && !FLoteMantido)
            passoAPseguir(Atalho::F2);
        CarregaGta();
        CarregaRegrasDesclassificacao();
        CarregaGeneros();
        AtualizaSequenciasGeradas();
    };

    try {
        // Q_PesquisaLote
        QList<TLinha> lotes;
        {
            TConsulta q;
            q.sql(Q_PesquisaLote);
            q.param(QStringLiteral("EMPRESA"), Parametros.defaultCompany);
            q.param(QStringLiteral("DATA_ABATE"), dataAbate());
            q.abre();
            lotes = q.todasAsLinhas();
        }
        const int escolhido = FApresentador.escolheLote(lotes);
        const bool escolheu = escolhido >= 0 && escolhido < lotes.size();
        if (!escolheu && operacaoTela.selecionouLoteAbate) {
            // the dialog left without a choice: the lot and the animal on screen stay as they were
            FLoteMantido = true;
        } else {
            LimpaRegistroAbate();
            LimpaTagRFID();
        }
        if (escolheu) {
            const TLinha &lote = lotes.at(escolhido);
            RegistroAbate.idLoteAbate =
                comoNumero(lote.value(QStringLiteral("ID_LOTE_ABATE"), TValor::Nulo()));
            copiaLote(RegistroAbate, lote);
            RegistroAbate.quantidadeCbLote = lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo());
            RegistroAbate.quantidadeCbAbatidaLote =
                lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo());
            RegistroAbate.qtdeFemeaRecebimento =
                comoNumero(lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo()));
            RegistroAbate.qtdeMachoRecebimento =
                comoNumero(lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo()));
            CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate.comoNumero());
        }
    } catch (...) {
        conclui();
        throw;
    }
    conclui();
}

void TPontoControleLogica::SelecionaLoteEscala()
{
    selecionaLoteEscala(false);
}

void TPontoControleLogica::selecionaLoteEscala(bool entreAnimais)
{
    const TValor loteAnterior = RegistroAbate.idLoteAbate;
    const TDestino destinoAnterior = RegistroAbate.destino;
    const bool tinhaLote = operacaoTela.selecionouLoteAbate;
    LimpaRegistroAbate();
    LimpaTagRFID();

    {
        // Q_LoteAbateAutomaticoEscala
        if (!FLoteEscala)
            FLoteEscala = std::make_unique<TConsultaMantida>(Q_LoteAbateAutomaticoEscala);
        TConsultaMantida &q = *FLoteEscala;
        q.param(QStringLiteral("EMPRESA"), TValor(Parametros.defaultCompany));
        q.param(QStringLiteral("DATA_ABATE"), TValor(dataAbate()));
        q.param(QStringLiteral("EMPRESA_SEQUENCIA"),
                TValor(Eh(Parametros.tipo_sequencia_abate, TValor("E")) ? Parametros.defaultCompany : 0));
        q.abre();
        const QList<TLinha> linhas = q.todasAsLinhas();
        if (!linhas.isEmpty()) {
            const TLinha &lote = linhas.constFirst();
            RegistroAbate.idLoteAbate = lote.value(QStringLiteral("ID_LOTE_ABATE"), TValor::Nulo());
            copiaLote(RegistroAbate, lote);
            RegistroAbate.quantidadeCbLote = lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo());
            RegistroAbate.quantidadeCbAbatidaLote =
                lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo());
            RegistroAbate.qtdeFemeaRecebimento = lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo());
            RegistroAbate.qtdeMachoRecebimento = lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo());
        } else {
            copiaLote(RegistroAbate, TLinha());
            RegistroAbate.idLoteAbate = TValor::Nulo();
            RegistroAbate.quantidadeCbLote = TValor::Nulo();
            RegistroAbate.quantidadeCbAbatidaLote = TValor::Nulo();
            RegistroAbate.qtdeFemeaRecebimento = TValor::Nulo();
            RegistroAbate.qtdeMachoRecebimento = TValor::Nulo();
        }
    }

    operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.comoTexto().isEmpty();
    if (!RegistroAbate.idLoteAbate.isNull()) {
        const bool mesmoDestino = entreAnimais && tinhaLote && RegistroAbate.idLoteAbate == loteAnterior &&
                                  RegistroAbate.destino == destinoAnterior;
        if (!mesmoDestino)
            CarregaSiglasRastreabilidade(comoNumero(RegistroAbate.idLoteAbate).comoNumero());
        // the lot's GTAs and genres are the ERP's to change at any time: read again
        CarregaGta();
        CarregaGeneros();
        if (!mesmoDestino)
            CarregaRegrasDesclassificacao();
    }
}

void TPontoControleLogica::AtualizaLote()
{
    if (operacaoTela.selecionouLoteAbate) {
        // Q_LoteAbate; opening it reloads the genres of the lot
        TConsulta q;
        q.sql(Q_LoteAbate);
        q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
        q.abre();
        const QList<TLinha> linhas = q.todasAsLinhas();
        CarregaGeneros();
        // a lot that is gone reads as Null, and its counts as 0
        const TLinha lote = linhas.isEmpty() ? TLinha() : linhas.constFirst();
        copiaLote(RegistroAbate, lote);
        RegistroAbate.quantidadeCbLote =
            comoNumero(lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo()));
        RegistroAbate.quantidadeCbAbatidaLote =
            comoNumero(lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo()));
        RegistroAbate.qtdeFemeaRecebimento = lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo());
        RegistroAbate.qtdeMachoRecebimento = lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo());

        FApresentador.defineTexto(QStringLiteral("lblDescricaoLote"),
                                  RegistroAbate.sequenciaLote.comoTexto());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoQtd"),
                                  RegistroAbate.quantidadeCbAbatidaLote.comoTexto() + QStringLiteral(" - ") +
                                      RegistroAbate.quantidadeCbLote.comoTexto());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoDestino"),
                                  lote.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA")).comoTexto());
    }
    CarregaGta();
    CarregaRegrasDesclassificacao();
}

bool TPontoControleLogica::loteEncerrado() const
{
    return RegistroAbate.quantidadeCbAbatidaLote >= RegistroAbate.quantidadeCbLote;
}

// ---------------------------------------------------------------------------------------------
// What comes with the lot

void TPontoControleLogica::CarregaSiglasRastreabilidade(double idLoteAbate)
{
    TConsulta q;
    q.sql(SqlSiglasDoLote);
    q.param(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    q.abre();
    if (q.eof()) {
        SiglaRastreabilidade.NR = QStringLiteral("NR");
        SiglaRastreabilidade.SB = QStringLiteral("SB");
        SiglaRastreabilidade.SB_EX = QStringLiteral("SB-EX");
        return;
    }
    // a category without a row keeps the code it had
    for (; !q.eof(); q.proximo()) {
        const QString sigla = q.campo(QStringLiteral("SIGLA")).comoTexto();
        const QString identificacao = q.campo(QStringLiteral("IDENTIFICACAO_SIGLA")).comoTexto();
        if (sigla == QLatin1String("NR"))
            SiglaRastreabilidade.NR = identificacao;
        else if (sigla == QLatin1String("SB"))
            SiglaRastreabilidade.SB = identificacao;
        else if (sigla == QLatin1String("SB-EX"))
            SiglaRastreabilidade.SB_EX = identificacao;
    }
}

void TPontoControleLogica::CarregaGta()
{
    TConsulta q;
    q.sql(SqlGtaDoLote);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
    q.abre();
    TGta &g = RegistroAbate.Gta;
    if (q.eof()) {
        g = TGta();
        return;
    }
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
    g.qtdMacho = qint32(numero("QTD_MACHO").comoInteiro());
    g.qtdFemea = qint32(numero("QTD_FEMEA").comoInteiro());
    g.qtdDIAGTA = numero("QUANTIDADE_DIA").comoNumero();
}

void TPontoControleLogica::CarregaGeneros()
{
    if (!Eh(Parametros.informa_genero_primeiro_ponto, TValor(1)))
        return;
    FApresentador.mostra(QStringLiteral("pnlGeneroContainer"), true);

    const QString sexo = FApresentador.texto(QStringLiteral("edtSexo")).trimmed();
    TConsultaMantida &q = consultasLotes().generos;
    q.param(QStringLiteral("sexo"), sexo.isEmpty() ? QStringLiteral("X") : sexo);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
    q.abre();
    const QList<TLinha> generos = q.todasAsLinhas();
    FApresentador.defineLista(ListaGenero, generos, QStringLiteral("ID_ESPECIE_GADO"),
                              QStringLiteral("DESCRICAO"));

    // the genre chosen before is dropped when the new list no longer offers it
    const TValor &escolhido = RegistroAbate.especie.idEspecieGado;
    if (inteiroOuZero(escolhido) > 0) {
        const bool presente = std::any_of(generos.cbegin(), generos.cend(), [&escolhido](const TLinha &g) {
            return g.value(QStringLiteral("ID_ESPECIE_GADO"), TValor::Nulo()) == escolhido;
        });
        if (!presente) {
            RegistroAbate.especie.idEspecieGado = TValor::Nulo();
            FApresentador.defineChave(ListaGenero, TValor::Nulo());
        }
    }
}

void TPontoControleLogica::AtribuiGenero()
{
    if (!Eh(Parametros.informa_genero_primeiro_ponto, TValor(1))) {
        RegistroAbate.especie.idEspecieGado = TValor::Nulo();
        RegistroAbate.especie.descricao = TValor::Nulo();
        return;
    }
    const TValor chave = FApresentador.chave(ListaGenero);
    RegistroAbate.especie.idEspecieGado = chave;
    // the text the list shows for that key
    TValor descricao = TValor::Nulo();
    if (!chave.isNull())
        for (const TLinha &g : FApresentador.lista(ListaGenero))
            if (g.value(QStringLiteral("ID_ESPECIE_GADO"), TValor::Nulo()) == chave) {
                descricao = g.value(QStringLiteral("DESCRICAO"), TValor::Nulo());
                break;
            }
    RegistroAbate.especie.descricao = descricao;
}

// ---------------------------------------------------------------------------------------------
// The slaughter sequence

void TPontoControleLogica::CalculaSequenciaAbate()
{
    const TValor &busca = Parametros.buscaSequenciaRastreabilidade;
    // a Null setting (or no configuration row) counts as zero: the day mode
    const bool modoJanela =
        !busca.isNull() && !(busca == TValor(0)) && Eh(Parametros.tipo_sequencia_abate, TValor("E"));

    double sequencia = 0;
    if (modoJanela) {
        // Q_SeqLote
        TConsulta q;
        q.sql(Q_SeqLote);
        q.param(QStringLiteral("DATA"), dataAbate());
        q.param(QStringLiteral("CODIGO_EMPRESA"), Parametros.defaultCompany);
        q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
        q.abre();
        // a lot outside the purchase orders of the date gives no row: both read as 0
        const double lida = q.eof() ? 0 : comoNumero(q.campo(QStringLiteral("SEQ_LIDA_LOTE"))).comoNumero();
        const double minima = q.eof() ? 0 : comoNumero(q.campo(QStringLiteral("MINIMA_SEQ"))).comoNumero();
        sequencia = lida != 0 ? lida + 1 : minima;
    } else {
        // Q_SeqGlobal
        TConsulta q;
        q.sql(Q_SeqGlobal);
        q.param(QStringLiteral("DATA"), dataAbate());
        q.param(QStringLiteral("CODIGO_EMPRESA"),
                Eh(Parametros.tipo_sequencia_abate, TValor("E")) ? Parametros.defaultCompany : 0);
        q.abre();
        sequencia = q.eof() ? 1 : comoNumero(q.campo(QStringLiteral("SEQUENCIAL_ABATE"))).comoNumero() + 1;
    }
    RegistroAbate.sequenciaAbate = sequencia;

    // where the company's country identifies animals by their slaughter sequence
    if (BuscaConfigZelta(QStringLiteral("CODIGO_PAIS_EMPRESA")) == TValor("5860"))
        RegistroAbate.numeroBrinco = QString::number(qint64(std::nearbyint(sequencia)));

    FApresentador.defineTexto(QStringLiteral("lblDescricaoSeqAbate"),
                              RegistroAbate.sequenciaAbate.comoTexto());
}

// The keys of the rows the generated-sequences grid shows, newest first, and the statements that refresh
// it, prepared for the life of the screen.
struct TSequenciasGeradas
{
    TConsultaMantida resumo{SqlResumoSequencias};
    TConsultaMantida novas{SqlSequenciasNovas};
    bool valido = false;
    TValor empresa;
    QDate data;
    QList<double> chaves;

    // count and moments of the keys, as the summary gives them for the database's rows
    static std::array<double, 4> momentos(const QList<double> &chaves, double referencia)
    {
        std::array<double, 4> m{double(chaves.size()), 0, 0, 0};
        for (const double c : chaves) {
            const double d = c - referencia;
            m[1] += d;
            m[2] += d * d;
            m[3] += d * d * d;
        }
        return m;
    }
};

// The grid lists the day's registrations newest first. After the first reading only the rows above the
// newest one shown are read and put on top, once a summary of the day's rows (their count and the moments
// of their keys) says that nothing else changed; a row deleted, or one committed late by another station
// under an older key, makes it read the day whole again.
void TPontoControleLogica::AtualizaSequenciasGeradas()
{
    if (!FApresentador.visivel(QStringLiteral("pnlSequenciaGerada")))
        return;
    if (!FSequenciasGeradas)
        FSequenciasGeradas = std::make_shared<TSequenciasGeradas>();
    TSequenciasGeradas &g = *FSequenciasGeradas;
    const QString grade = QStringLiteral("gridSequenciaGerada");
    const QDate data = dataAbate();
    const auto chave = [](const TLinha &l) {
        return l.value(QStringLiteral("ID_REGISTRO_ABATE"), TValor::Nulo()).comoNumero();
    };

    if (g.valido && g.data == data && g.empresa == Parametros.defaultCompany) {
        const double referencia = g.chaves.isEmpty() ? 0 : g.chaves.constFirst();
        g.resumo.param(QStringLiteral("referencia"), TValor(referencia));
        g.resumo.param(QStringLiteral("codigo_empresa"), Parametros.defaultCompany);
        g.resumo.param(QStringLiteral("data_abate"), TValor(data));
        g.resumo.abre();
        const std::array<double, 4> banco{g.resumo.campo(QStringLiteral("QUANTIDADE")).comoNumero(),
                                          g.resumo.campo(QStringLiteral("SOMA_1")).comoNumero(),
                                          g.resumo.campo(QStringLiteral("SOMA_2")).comoNumero(),
                                          g.resumo.campo(QStringLiteral("SOMA_3")).comoNumero()};
        g.resumo.fecha();
        if (banco == TSequenciasGeradas::momentos(g.chaves, referencia))
            return;
        if (banco[0] > g.chaves.size()) {
            g.novas.param(QStringLiteral("codigo_empresa"), Parametros.defaultCompany);
            g.novas.param(QStringLiteral("data_abate"), TValor(data));
            g.novas.param(QStringLiteral("id_registro_abate"), TValor(referencia));
            g.novas.abre();
            const QList<TLinha> novas = g.novas.todasAsLinhas();
            QList<double> chaves;
            for (const TLinha &l : novas)
                chaves << chave(l);
            chaves += g.chaves;
            if (banco == TSequenciasGeradas::momentos(chaves, referencia)) {
                FApresentador.acrescentaGrade(grade, novas);
                g.chaves = chaves;
                return;
            }
        }
    }

    // Q_SequenciaGerada
    g.valido = false;
    TConsulta q;
    q.sql(Q_SequenciaGerada);
    q.param(QStringLiteral("codigo_empresa"), Parametros.defaultCompany);
    q.param(QStringLiteral("data_abate"), data);
    q.abre();
    const QList<TLinha> linhas = q.todasAsLinhas();
    FApresentador.defineGrade(grade, linhas);
    g.chaves.clear();
    for (const TLinha &l : linhas)
        g.chaves << chave(l);
    g.data = data;
    g.empresa = Parametros.defaultCompany;
    g.valido = true;
}

// ---------------------------------------------------------------------------------------------
// Between animals

void TPontoControleLogica::LimpaRegistroAbate()
{
    const TRegistroAbate &anterior = RegistroAbate;
    // The animal's record is made anew, every value of the animal Null, so nothing of one animal can
    // reach the next: the lot's context stays whole, with the destination's rules, and the RFID
    // identifier (read before the ear tag, cleared on its own); after an animal without a usable ear
    // tag, what it passes on.
    TRegistroAbate r;
    r.contexto() = anterior.contexto();
    r.anomalias = anterior.anomalias.regras();
    r.tagRFID = anterior.tagRFID;

    // an animal without a usable ear tag passes its code, sex, age band and breed on to the next
    // one, unless the parameter says to clear them always
    const bool passaAdiante =
        SiglaRastreabilidade.contem(vDIAOld) && !Eh(Parametros.limpa_brinco_primeiro_ponto, TValor(1));
    if (passaAdiante) {
        r.numeroBrinco = anterior.numeroBrinco;
        r.sexo = anterior.sexo;
        r.idade = anterior.idade;
        r.raca = anterior.raca;
        r.DIA.sexo = anterior.DIA.sexo;
        r.DIA.idade = anterior.DIA.idade;
        r.DIA.Raca = anterior.DIA.Raca;
    }
    RegistroAbate = std::move(r);

    // the screen shows what the record holds
    for (const char *lista : {"DBLkGenero", "dblkCarimbo", "DBLkTipificacao", "DBLkQualidade"})
        FApresentador.defineChave(QString::fromLatin1(lista), TValor::Nulo());
    FApresentador.defineTexto(QStringLiteral("edtCracha"), QStringLiteral("?"));
    if (!passaAdiante) {
        FApresentador.defineChave(QStringLiteral("dblkRaca"), TValor::Nulo());
        FApresentador.defineTexto(QStringLiteral("edtSexo"), QString());
        FApresentador.defineTexto(QStringLiteral("edtIdade"), QString());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
    }

    // F8 fills the manual disqualification list again
    limpaListaMotivos();
    operacaoTela.leuBrinco = false;
}

void TPontoControleLogica::LimpaTagRFID()
{
    RegistroAbate.tagRFID = TValor::Nulo();
    FApresentador.defineTexto(QStringLiteral("edtIdentificadorRFID"), QStringLiteral("?"));
    operacaoTela.erroLeituraRFID = false;
}

/*
 * Builds the SQL text of each statement the checkpoint runs per animal and gathers one kept query
 * per statement in a struct the screen holds. Shared fragments (the D.I.A. match, the
 * reception-in-lot test, the unused-D.I.A. test and the destination's disqualifying motive) are
 * plain strings or small builders spliced into several statements, so changing one changes every
 * statement that uses it. Statements whose text needs the database dialect are given to
 * TComandoSql as a function of TDialeto. The rest are given as finished text, two of them built by
 * calling their builder during static initialisation. Each catalog entry pairs a name, the text
 * and a list of the bound parameters with their types.
 */
#pragma once

// The statements the checkpoint runs for every animal: identification, classification and the
// destination's rules. They are kept prepared for the life of the screen and run again with new
// values (see TConsultaMantida); each is an entry of the statement catalog, defined here once for the
// whole program.

#include "data/Consulta.h"
#include "data/Dialeto.h"

namespace SqlPontoControle {

// the D.I.A. whose number is :DIA or whose characters 10 to 15 are :DIA
inline const QString DiaInformado =
    QStringLiteral("(D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)");

// the reception %1.ID_RECEBIMENTO_GADO has items in the pens of lot :%2
inline QString recepcaoNoLote(const QString &alias, const QString &lote)
{
    // The alias and the parameter name are substituted as text by QString::arg, not bound. With
    // alias G and lote LOTE the test reads G.ID_RECEBIMENTO_GADO and binds :LOTE, so the alias
    // must be one the outer query defines. One item in any pen of the lot is enough for the test
    // to hold.
    return QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                          "JOIN ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                          "ON LC.ID_RECEBIMENTO_GADO_ITEM = RI.ID_RECEBIMENTO_GADO_ITEM "
                          "WHERE RI.ID_RECEBIMENTO_GADO = %1.ID_RECEBIMENTO_GADO "
                          "AND LC.ID_LOTE_ABATE = :%2)")
        .arg(alias, lote);
}

// Q_VerificaDia: the D.I.A.s of the lot, through the pens of its receptions or, where the company
// registers the GTA with the lot, through the GTA itself. The months come from the document or
// from its birth date.
inline QString verificaDia(const TDialeto &d)
{
    // The select runs up to its WHERE with the D.I.A. match and ends in a space, so each branch
    // can append its own AND clause. The same text is used twice, once per branch.
    const QString colunas =
        QStringLiteral(
            "SELECT D.ID_DIA, D.SEXO, COALESCE(D.IDADE_MESES, %1) IDADE_MESES, D.ID_RACA, "
            "R.DESCRICAO DESCRICAO_RACA "
            "FROM ZELTA_PEC.DIA D "
            "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
            "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
            "JOIN ZELTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA "
            "LEFT JOIN ZELTA_PEC.RACA R ON R.ID_RACA = D.ID_RACA "
            "WHERE %2 ")
            .arg(d.mesesEntre(d.agora(), QStringLiteral("D.DATA_NASCIMENTO")), DiaInformado);
    // The branches are split by P.CADASTRAR_GTA_LOTE_ABATE, so for one company only one branch can
    // return rows. A flag other than 0 or 1 matches neither branch. UNION, not UNION ALL, also
    // drops a row repeated inside a branch. Both branches bind :LOTE and :DIA.
    return colunas + QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 0 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) + QStringLiteral(" UNION ") + colunas +
           QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 1 AND G.ID_LOTE_ABATE = :LOTE");
}
// Given as a builder taking the dialect, since both the current time and the months-between
// expression come from TDialeto.
inline const TComandoSql Q_VerificaDia{QStringLiteral("Q_VerificaDia"), &verificaDia,
                                       "DIA texto, LOTE número"};

// Q_Idade by months (MES = 1) and by code (MES = 0)
inline const QString IdadePorMeses =
    QStringLiteral("SELECT ID_IDADE, CODIGO_IDADE FROM ZELTA_PEC.IDADE "
                   "WHERE MESES_INICIO <= :IDADE_MESES AND MESES_FIM >= :IDADE_MESES "
                   "ORDER BY MESES_INICIO, ID_IDADE");
// The reverse of the lookup by months: it finds the band by its code and returns its month limits.
inline const QString IdadePorCodigo = QStringLiteral(
    "SELECT ID_IDADE, MESES_INICIO, MESES_FIM FROM ZELTA_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE");
// Both bounds are inclusive, so a months value on a border matches two bands. The ORDER BY puts
// the band that starts earliest first, with ID_IDADE breaking ties. For example, 24 months against
// bands 12–24 and 24–36 returns 12–24 first.
inline const TComandoSql Q_IdadeMeses{QStringLiteral("Q_Idade.MESES"), IdadePorMeses, "IDADE_MESES número"};
// The .MESES and .CODIGO suffixes keep the two Q_Idade entries apart in the catalog.
inline const TComandoSql Q_IdadeCodigo{QStringLiteral("Q_Idade.CODIGO"), IdadePorCodigo,
                                       "CODIGO_IDADE texto"};

// Q_RegistroAbate with TIPO "DIA" and with TIPO "BRINCO"
inline const QString RegistroAbateDia =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_DIA = :ID_DIA");
// The tag is searched only within the given lot and date. A tag equal to one of the traceability
// codes of the lot's destination (V.IDENTIFICACAO_SIGLA) is excluded, so an animal entered under
// such a code never matches an earlier row carrying the same code. :ID_LOTE_ABATE is used twice:
// once to filter the lot and once to find its destination.
inline const QString RegistroAbateBrinco =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_LOTE_ABATE = :ID_LOTE_ABATE "
                   "AND R.NUMERO_BRINCO = :NUMERO_BRINCO "
                   "AND NOT EXISTS (SELECT 1 FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                   "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA "
                   "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE AND V.IDENTIFICACAO_SIGLA = R.NUMERO_BRINCO)");
// Matches the D.I.A. on the slaughter date in any lot. The LEFT JOIN keeps a registration whose
// lot row is missing, with SEQUENCIA_LOTE then null.
inline const TComandoSql Q_RegistroAbateDia{QStringLiteral("Q_RegistroAbate.DIA"), RegistroAbateDia,
                                            "DATA_ABATE data, ID_DIA número"};
inline const TComandoSql Q_RegistroAbateBrinco{QStringLiteral("Q_RegistroAbate.BRINCO"), RegistroAbateBrinco,
                                               "DATA_ABATE data, ID_LOTE_ABATE número, NUMERO_BRINCO texto"};

// Q_Desclassificacao, one row per anomaly before slaughter (the caller joins and removes
// duplicates): the GTA branch and the D.I.A. branch, each for motives the destination
// :SIGLA_DESTINO disqualifies for
inline const QString MotivoDesclassificaDestino =
    QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO DM "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
                   "WHERE DM.ID_MOTIVO_DESCLASSIFICACAO = M.ID_MOTIVO_DESCLASSIFICACAO "
                   "AND DM.DESCLASSIFICA = 1 AND DA.SIGLA = :SIGLA_DESTINO)");
// GTA anomalies count only when the D.I.A.'s GTA is flagged disqualified and one of its receptions
// lies in lot :ID_LOTE_ABATE. D.I.A. anomalies need the D.I.A. itself flagged. ORIGEM (1 for GTA,
// 2 for D.I.A.) and then the history id order the rows, so GTA rows come first. UNION ALL keeps
// the repeats.
inline QString desclassificacao()
{
    // MotivoDesclassificaDestino is appended to both branches, so :SIGLA_DESTINO and :DIA are each
    // used twice. Only motives the destination marks with DESCLASSIFICA = 1 pass.
    return QStringLiteral("SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "1 ORIGEM, H.ID_HISTORICO_ANOMALIA_GTA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_GTA H ON H.ID_GTA = G.ID_GTA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND G.DESCLASSIFICADO = 1 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("ID_LOTE_ABATE")) + QStringLiteral(" AND ") +
           MotivoDesclassificaDestino +
           QStringLiteral(" UNION ALL "
                          "SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "2 ORIGEM, H.ID_HISTORICO_ANOMALIA_DIA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_DIA H ON H.ID_DIA = D.ID_DIA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND D.DESCLASSIFICADO = 1 AND ") +
           MotivoDesclassificaDestino + QStringLiteral(" ORDER BY ORIGEM, ID_HISTORICO");
}
// desclassificacao() is called here, so the text is fixed during static initialisation and does
// not depend on the dialect.
inline const TComandoSql Q_Desclassificacao{QStringLiteral("Q_Desclassificacao"), desclassificacao(),
                                            "DIA número, ID_LOTE_ABATE número, SIGLA_DESTINO texto"};

// Q_VerificaDiaCurral
inline const QString VerificaDiaCurral =
    QStringLiteral("SELECT RC.SEXO, RC.ID_IDADE, I.CODIGO_IDADE, RC.ID_RACA "
                   "FROM ZELTA_PEC.REGISTRO_CURRAL RC "
                   "JOIN ZELTA_PEC.DIA D ON D.ID_DIA = RC.ID_DIA "
                   "LEFT JOIN ZELTA_PEC.IDADE I ON I.ID_IDADE = RC.ID_IDADE "
                   "WHERE RC.ID_LOTE_ABATE = :LOTE AND ") +
    DiaInformado + QStringLiteral(" ORDER BY RC.ID_REGISTRO_CURRAL");
// Returns what the pen recorded for the D.I.A. in the lot, in ID_REGISTRO_CURRAL order. The LEFT
// JOIN leaves CODIGO_IDADE null when the pen row has no age, or an age missing from IDADE.
inline const TComandoSql Q_VerificaDiaCurral{QStringLiteral("Q_VerificaDiaCurral"), VerificaDiaCurral,
                                             "LOTE número, DIA texto"};

// D.I.A.s no slaughter registration has used yet
inline const QString DiaLivre =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_DIA = D.ID_DIA)");

// Q_14Digitos: unregistered D.I.A.s of any purchase order whose short number is :SISBOV, the newest
// slaughter date first (as Oracle sorts a descending date: without a date first), with the count of
// such D.I.A.s on the same date
inline QString quatorzeDigitos(const TDialeto &d)
{
    // The short number is read at a position that depends on the length: characters 8 to 13 of a
    // 14-character number, or 10 to 15 of a 16-character one. Numbers of other lengths never
    // match. For example, :SISBOV 123456 matches a 16-character number whose characters 10–15 are
    // 123456. QTDE_DATA counts the matches that share a slaughter date, with null dates counted
    // together. The outer ORDER BY uses DATA_ABATE and ID_DIA, which the subquery selects only for
    // this purpose.
    return QStringLiteral(
               "SELECT NUMERO_DIA, QTDE_DATA FROM ("
               "SELECT D.NUMERO_DIA, O.DATA_ABATE, D.ID_DIA, "
               "COUNT(*) OVER (PARTITION BY O.DATA_ABATE) QTDE_DATA "
               "FROM ZELTA_PEC.DIA D "
               "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
               "WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV) "
               "OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV)) "
               "AND ") +
           DiaLivre +
           QStringLiteral(
               ")%1 ORDER BY CASE WHEN DATA_ABATE IS NULL THEN 0 ELSE 1 END, DATA_ABATE DESC, ID_DIA")
               .arg(d.aliasSubconsulta(QStringLiteral("DIAS")));
}
// The derived table's alias is written by the dialect through aliasSubconsulta.
inline const TComandoSql Q_14Digitos{QStringLiteral("Q_14Digitos"), &quatorzeDigitos, "SISBOV texto"};

// Q_SISBOV and Q_SISBOVLote
inline const QString Sisbov =
    QStringLiteral("SELECT D.NUMERO_DIA, COUNT(*) OVER () QUANTIDADE "
                   "FROM ZELTA_PEC.DIA D "
                   "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                   "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
                   "WHERE O.CODIGO_EMPRESA = :EMPRESA AND O.DATA_ABATE = :DATA_ABATE "
                   "AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
    DiaLivre + QStringLiteral(" ORDER BY D.ID_DIA");
// Unlike Q_SISBOV, it ignores company and date, limits the search to D.I.A.s whose GTA has
// receptions in the lot, and returns no count.
inline QString sisbovLote()
{
    // Characters 10 to 15 are always read, without the length test that Q_14Digitos applies.
    return QStringLiteral("SELECT D.NUMERO_DIA FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
           DiaLivre + QStringLiteral(" AND ") + recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) +
           QStringLiteral(" ORDER BY D.ID_DIA");
}
// COUNT(*) OVER () repeats the total number of matching D.I.A.s on every row, so the first row
// already tells one match from several.
inline const TComandoSql Q_SISBOV{QStringLiteral("Q_SISBOV"), Sisbov,
                                  "EMPRESA inteiro, DATA_ABATE data, SISBOV texto"};
// sisbovLote() is called once here, which fixes its text.
inline const TComandoSql Q_SISBOVLote{QStringLiteral("Q_SISBOVLote"), sisbovLote(),
                                      "SISBOV texto, LOTE número"};

// Compares the CRACHA column but binds the value under the name :BRINCO.
inline const QString VerificaCracha =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "WHERE R.CRACHA = :BRINCO AND R.DATA_ABATE = :DATA");
// Matches the tag within the lot only, with no date filter.
inline const QString VerificaIdentificadorRFIDLote =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "WHERE R.ID_LOTE_ABATE = :LOTE AND R.TAG_RFID = :TAG_RFID");
// the badge already used on the slaughter date
inline const TComandoSql SqlCrachaNaData{QStringLiteral("ValidaCracha.CrachaNaData"), VerificaCracha,
                                         "BRINCO texto, DATA data"};
// the RFID identifier already read in the lot
inline const TComandoSql SqlTagRFIDNoLote{QStringLiteral("VerificaTagRFIDLote.TagNoLote"),
                                          VerificaIdentificadorRFIDLote, "LOTE número, TAG_RFID texto"};

// Q_ValidaIdadeGenero: genres allowed for the age band (0: any band) of the species (0: any); a
// genre without bands is allowed for all
inline const QString GenerosDaIdade = QStringLiteral(
    "SELECT DISTINCT GE.ID_GENERO FROM ZELTA_PEC.GENERO GE "
    "JOIN ZELTA_PEC.ESPECIE_GADO E ON E.ID_GENERO = GE.ID_GENERO "
    "WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR CAST(:ID_ESPECIE_GADO AS NUMERIC) = 0) "
    "AND (EXISTS (SELECT 1 FROM ZELTA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = GE.ID_GENERO "
    "AND (GI.ID_IDADE = :ID_IDADE OR CAST(:ID_IDADE AS NUMERIC) = 0)) "
    "OR NOT EXISTS (SELECT 1 FROM ZELTA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = GE.ID_GENERO))");
// the same genres into temporary key list 10, in one statement
inline const QString InsereGenerosDaIdade =
    QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 10, ID_GENERO FROM (") +
    GenerosDaIdade + QStringLiteral(") GENEROS");
// Deletes only the rows of key 10 from the shared CLAUSULA_IN table and leaves other keys
// untouched. The delete prefix comes from the dialect.
inline QString limpaLista10(const TDialeto &d)
{
    return d.apagaDe() + QStringLiteral("ZELTA.CLAUSULA_IN WHERE CHAVE = 10");
}
// A zero for either id turns that filter off. A genre with band rows passes only when one of them
// is :ID_IDADE or the age is 0. For example, species 0 and age 5 give every genre that has a band
// 5 row plus every genre with no band rows. DISTINCT removes the repeats caused by several species
// sharing a genre.
inline const TComandoSql Q_ValidaIdadeGenero{QStringLiteral("Q_ValidaIdadeGenero"), GenerosDaIdade,
                                             "ID_ESPECIE_GADO número, ID_IDADE número"};
// The insert only adds rows, so list 10 keeps the genres of an earlier animal unless
// SqlLimpaLista10 ran first.
inline const TComandoSql SqlInsereLista10{QStringLiteral("CarregaGenerosPermitidos.InsereLista10"),
                                          InsereGenerosDaIdade, "ID_ESPECIE_GADO número, ID_IDADE número"};
// No parameter list, since the delete binds nothing.
inline const TComandoSql SqlLimpaLista10{QStringLiteral("CarregaGenerosPermitidos.LimpaLista10"),
                                         &limpaLista10};

// ---- classification

// Q_MotivoDesclassifica
inline const QString MotivoDesclassifica =
    QStringLiteral("SELECT DM.DESCLASSIFICA FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO DM "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
                   "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M "
                   "ON M.ID_MOTIVO_DESCLASSIFICACAO = DM.ID_MOTIVO_DESCLASSIFICACAO "
                   "WHERE M.SIGLA = :sigla_motivo AND DA.SIGLA = :sigla_destino "
                   "AND (M.ATIVO = 1 OR M.ATIVO IS NULL)");
// Returns no row when the motive is unknown, inactive or not configured for the destination, and
// returns the DESCLASSIFICA flag otherwise. A motive with ATIVO null counts as active.
inline const TComandoSql Q_MotivoDesclassifica{QStringLiteral("Q_MotivoDesclassifica"), MotivoDesclassifica,
                                               "sigla_motivo texto, sigla_destino texto"};

// Q_FaixaAnimaisAbatidos
inline const QString FaixaAnimaisAbatidos =
    QStringLiteral("SELECT COALESCE(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) QTD_MACHO, "
                   "COALESCE(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) QTD_FEMEA "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE");
// COALESCE turns the sums into 0 for a lot with no registrations. An animal whose sex is neither M
// nor F is counted in neither total.
inline const TComandoSql Q_FaixaAnimaisAbatidos{QStringLiteral("Q_FaixaAnimaisAbatidos"),
                                                FaixaAnimaisAbatidos, "ID_LOTE_ABATE número"};

// Q_LinhaAbate: the breed's line, else the standard line
inline const QString LinhaAbate =
    QStringLiteral("SELECT R.ID_LINHA_ABATE FROM ZELTA_PEC.RACA R "
                   "WHERE R.ID_RACA = :id_raca AND R.ID_LINHA_ABATE IS NOT NULL "
                   "UNION ALL "
                   "SELECT L.ID_LINHA_ABATE FROM ZELTA_PEC.LINHA_ABATE L WHERE L.PADRAO = 1 "
                   "AND NOT EXISTS (SELECT 1 FROM ZELTA_PEC.RACA R "
                   "WHERE R.ID_RACA = :id_raca AND R.ID_LINHA_ABATE IS NOT NULL)");
// The second branch runs only when the breed has no line. So either the breed's line comes back,
// or every line flagged PADRAO = 1 does.
inline const TComandoSql Q_LinhaAbate{QStringLiteral("Q_LinhaAbate"), LinhaAbate, "id_raca número"};

// Lists only active types, ordered by description, with those lacking a description last.
inline const QString Tipificacao = QStringLiteral("SELECT ID_TIPIFICACAO_CARCACA, DESCRICAO "
                                                  "FROM ZELTA_PEC.TIPIFICACAO_CARCACA WHERE ATIVO = 1 "
                                                  "ORDER BY CASE WHEN DESCRICAO IS NULL THEN 1 ELSE 0 END, "
                                                  "DESCRICAO");
// Unlike types, all qualities are listed, with no active filter.
inline const QString Qualidade =
    QStringLiteral("SELECT ID_QUALIDADE_CARCACA, DESCRICAO "
                   "FROM ZELTA_PEC.QUALIDADE_CARCACA "
                   "ORDER BY CASE WHEN DESCRICAO IS NULL THEN 1 ELSE 0 END, DESCRICAO");
// Same lookup as Q_Idade.CODIGO, but it returns only the id.
inline const QString IdadeCadastrada =
    QStringLiteral("SELECT ID_IDADE FROM ZELTA_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE");
// Returns the weighing classifications of the company for the given species id. No row means none
// is configured.
inline const QString ClassificacaoPesagem =
    QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM FROM ZELTA_PEC.CLASSIFICACAO_PESAGEM "
                   "WHERE CODIGO_EMPRESA = :codigo_empresa AND ID_ESPECIE_GADO = :id_especie_gado");
inline const QString SexoGenero =
    QStringLiteral("SELECT SEXO FROM ZELTA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :id_especie_gado");
// Neither list binds a parameter, so both entries omit the parameter list.
inline const TComandoSql SqlTipificacoes{QStringLiteral("Q_Tipificacao"), Tipificacao};
inline const TComandoSql SqlQualidades{QStringLiteral("Q_Qualidade"), Qualidade};
inline const TComandoSql SqlIdadeCadastrada{QStringLiteral("IdadeCadastrada.PorCodigo"), IdadeCadastrada,
                                            "CODIGO_IDADE texto"};
inline const TComandoSql SqlClassificacaoPesagem{QStringLiteral("ExisteClassificacaoPesagem.PorGenero"),
                                                 ClassificacaoPesagem,
                                                 "codigo_empresa inteiro, id_especie_gado número"};
inline const TComandoSql SqlSexoGenero{QStringLiteral("SexoConfereGenero.SexoDoGenero"), SexoGenero,
                                       "id_especie_gado número"};

// Q_Genero (with the lot choice)
QString genero(const TDialeto &d);
// Declared only here, then used as a dialect builder that binds the sex and the lot id.
inline const TComandoSql Q_Genero{QStringLiteral("Q_Genero"), &genero, "sexo texto, ID_LOTE_ABATE número"};

} // namespace SqlPontoControle

// Each member wraps the catalog entry of the same purpose, so a new statement needs both an entry
// above and a member here. Members are constructed in declaration order.
struct TConsultasPontoControle
{
    TConsultaMantida verificaDia{SqlPontoControle::Q_VerificaDia};
    TConsultaMantida idadePorMeses{SqlPontoControle::Q_IdadeMeses};
    TConsultaMantida idadePorCodigo{SqlPontoControle::Q_IdadeCodigo};
    TConsultaMantida registroAbateDia{SqlPontoControle::Q_RegistroAbateDia};
    TConsultaMantida registroAbateBrinco{SqlPontoControle::Q_RegistroAbateBrinco};
    // Runs the statement fixed at static initialisation; its duplicate rows reach the caller
    // unchanged.
    TConsultaMantida desclassificacao{SqlPontoControle::Q_Desclassificacao};
    TConsultaMantida verificaDiaCurral{SqlPontoControle::Q_VerificaDiaCurral};
    TConsultaMantida quatorzeDigitos{SqlPontoControle::Q_14Digitos};
    TConsultaMantida sisbov{SqlPontoControle::Q_SISBOV};
    TConsultaMantida sisbovLote{SqlPontoControle::Q_SISBOVLote};
    TConsultaMantida verificaCracha{SqlPontoControle::SqlCrachaNaData};
    TConsultaMantida verificaRFIDLote{SqlPontoControle::SqlTagRFIDNoLote};
    // generosDaIdade, insereGenerosDaIdade and limpaLista10 handle the same genres: generosDaIdade
    // returns them as rows, and the other two load them into list 10.
    TConsultaMantida generosDaIdade{SqlPontoControle::Q_ValidaIdadeGenero};
    TConsultaMantida insereGenerosDaIdade{SqlPontoControle::SqlInsereLista10};
    TConsultaMantida limpaLista10{SqlPontoControle::SqlLimpaLista10};
    TConsultaMantida motivoDesclassifica{SqlPontoControle::Q_MotivoDesclassifica};
    TConsultaMantida faixaAnimaisAbatidos{SqlPontoControle::Q_FaixaAnimaisAbatidos};
    TConsultaMantida linhaAbate{SqlPontoControle::Q_LinhaAbate};
    TConsultaMantida tipificacao{SqlPontoControle::SqlTipificacoes};
    TConsultaMantida qualidade{SqlPontoControle::SqlQualidades};
    TConsultaMantida idadeCadastrada{SqlPontoControle::SqlIdadeCadastrada};
    TConsultaMantida classificacaoPesagem{SqlPontoControle::SqlClassificacaoPesagem};
    TConsultaMantida sexoGenero{SqlPontoControle::SqlSexoGenero};
    // The only member here whose text is built from a builder that is declared but not defined in
    // this file.
    TConsultaMantida generos{SqlPontoControle::Q_Genero};
};

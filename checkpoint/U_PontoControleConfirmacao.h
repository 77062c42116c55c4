#pragma once

// The statements of the confirmation, kept prepared for the life of the screen, and the one of the
// report to EcoTrace; each is an entry of the statement catalog.

#include "data/Consulta.h"
#include "data/Dialeto.h"

namespace SqlConfirmacao {

// Q_InsereRegistro: one row per column of the registration, every value bound
inline const QString InsereRegistro = QStringLiteral(
    "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, "
    "NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, "
    "RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, "
    "ID_TIPIFICACAO, ID_QUALIDADE) VALUES (:ID_REGISTRO_ABATE, :DATA_ABATE, :CODIGO_EMPRESA, :CRACHA, "
    ":NUMERO_BRINCO, :ID_DIA, :ID_LOTE_ABATE, :SEQUENCIA_ABATE, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA, "
    ":RESULTADO_CLASSIFICACAO, :MANUAL, :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID, "
    ":ID_TIPIFICACAO, :ID_QUALIDADE)");
inline const TComandoSql Q_InsereRegistro{
    QStringLiteral("Q_InsereRegistro"), InsereRegistro,
    "ID_REGISTRO_ABATE número, DATA_ABATE data, CODIGO_EMPRESA inteiro, CRACHA texto, NUMERO_BRINCO texto, "
    "ID_DIA número, ID_LOTE_ABATE número, SEQUENCIA_ABATE número, SEXO texto, ID_IDADE número, "
    "IDADE_MESES número, ID_RACA número, RESULTADO_CLASSIFICACAO texto, MANUAL inteiro, "
    "ID_LINHA_ABATE número, ID_ESPECIE número, ID_RECEBIMENTO_GADO número, TAG_RFID texto, "
    "ID_TIPIFICACAO número, ID_QUALIDADE número"};

// Q_AuxiliarUpd: an anomaly history row, once per registration, motive and point
inline const QString AuxiliarUpd = QStringLiteral(
    "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
    "MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) "
    "SELECT CAST(:ID_HISTORICO_ANOMALIA AS NUMERIC(12)), CAST(:ID_REGISTRO_ABATE AS NUMERIC(12)), "
    "CAST(:MOTIVO_DESCLASSIFICACAO AS VARCHAR(20)), CAST(:PONTO_CONTROLE AS VARCHAR(3)), "
    "CAST(:RESULTADO_CLASSIFICACAO AS VARCHAR(2)) FROM DUAL "
    "WHERE NOT EXISTS (SELECT 1 FROM ZELTA_PEC.HISTORICO_ANOMALIA H "
    "WHERE H.ID_REGISTRO_ABATE = CAST(:ID_REGISTRO_ABATE AS NUMERIC(12)) "
    "AND H.MOTIVO_DESCLASSIFICACAO = CAST(:MOTIVO_DESCLASSIFICACAO AS VARCHAR(20)) "
    "AND COALESCE(H.PONTO_CONTROLE, 'CAL') = CAST(:PONTO_CONTROLE AS VARCHAR(3)))");
inline const TComandoSql Q_AuxiliarUpd{QStringLiteral("Q_AuxiliarUpd"), AuxiliarUpd,
                                       "ID_HISTORICO_ANOMALIA número, ID_REGISTRO_ABATE número, "
                                       "MOTIVO_DESCLASSIFICACAO texto, PONTO_CONTROLE texto, "
                                       "RESULTADO_CLASSIFICACAO texto"};

// Q_Correlacionamento: what EcoTrace is told of the registration; the farm and the owner are
// required (inner joins). The genre is not: it is not told, and a point that does not ask for it
// registers the animal without one.
inline QString correlacionamento(const TDialeto &d)
{
    return QStringLiteral(
               "SELECT R.DATA_ABATE AS \"data_abate\", "
               "COALESCE(PR.CNPJ_PROPRIEDADE, EP.CPF_CNPJ) AS \"st_forn_cpf_cnpj\", "
               "COALESCE(PR.INSCRICAO_PRODUTOR, EP.RG_INSCRICAO) AS \"st_forn_ie\", "
               "%1 AS \"forn_nfs\", "
               "%2 AS \"nr_lote_abate\", "
               "R.SEQUENCIA_ABATE AS \"nr_sequencial\", "
               "(SELECT MIN(R2.SEQUENCIA_ABATE) FROM ZELTA_PEC.REGISTRO_ABATE R2 "
               "WHERE R2.ID_LOTE_ABATE = :id_lote_abate_1) + "
               "(SELECT COALESCE(SUM(LC.QUANTIDADE), 0) FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
               "WHERE LC.ID_LOTE_ABATE = :id_lote_abate_2) - 1 AS \"nr_sequencial_final\", "
               "L.SEQUENCIA AS \"id_escala_abate\", "
               "R.ID_REGISTRO_ABATE AS \"id_registro_abate\" "
               "FROM ZELTA_PEC.REGISTRO_ABATE R "
               "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
               "LEFT JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE "
               "JOIN ZELTA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
               "JOIN ZELTA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
               "WHERE R.ID_REGISTRO_ABATE = :id_registro_abate")
        .arg(d.funcao(QStringLiteral("ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR"),
                      QStringLiteral("O.ID_ORDEM_COMPRA_GADO")),
             // a lot without its sequence is "123-", as Oracle's || gives it
             d.concatena({QStringLiteral("CAST(O.ID_ORDEM_COMPRA_GADO AS VARCHAR(20))"),
                          QStringLiteral("'-'"), QStringLiteral("CAST(L.SEQUENCIA AS VARCHAR(10))")}));
}
inline const TComandoSql Q_Correlacionamento{QStringLiteral("Q_Correlacionamento"), &correlacionamento,
                                             "id_lote_abate_1 número, id_lote_abate_2 número, "
                                             "id_registro_abate número"};

// the slaughter sequence is taken on the date by the company (another station's row)
inline const TComandoSql SqlSequenciaOcupada{
    QStringLiteral("btnConfirmaClick.SequenciaOcupada"),
    QStringLiteral("SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DATA_ABATE "
                   "AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIA_ABATE = :SEQUENCIA_ABATE"),
    "DATA_ABATE data, CODIGO_EMPRESA inteiro, SEQUENCIA_ABATE número"};

} // namespace SqlConfirmacao

struct TConsultasConfirmacao
{
    TConsultaMantida sequenciaOcupada{SqlConfirmacao::SqlSequenciaOcupada};
    TConsultaMantida insereRegistro{SqlConfirmacao::Q_InsereRegistro};
    TConsultaMantida auxiliarUpd{SqlConfirmacao::Q_AuxiliarUpd};
};

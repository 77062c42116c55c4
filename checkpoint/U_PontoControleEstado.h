#pragma once

#include "data/Valor.h"

#include <QString>

// Parameters that steer the checkpoint, loaded once when the screen is shown.
struct TParametros
{
    int defaultCompany = 0;
    TValor pontoLeituraCracha;
    TValor metodoIdentificaAnimalAbate;
    TValor idLayoutEtqIdentificaAbate;
    QString portaImpressora;
    TValor modoDesclassificacaoRastreab;
    TValor motivoDesclassificacaoCanaleta;
    TValor utilizaSeqLoteAutomatica;
    TValor buscaSequenciaRastreabilidade;
    TValor permiteAlterarSeq;
    TValor limpa_brinco_primeiro_ponto;
    TValor tipo_leitor;
    QString estacao;
    TValor tipo_sequencia_abate;
    TValor obriga_raca_primeiro_ponto;
    TValor informa_genero_primeiro_ponto;
    TValor tolerancia_mes;
    TValor utiliza_tolerancia_descl_idade;
    TValor layout_etiqueta_ativo;
    TValor exibi_quadro_sequencia_gerada;
    TValor informar_veiculo_ponto1;
    TValor ponto_desclass_cronologia;
    TValor novo_layout;
    TValor NaoAlteraClassifPontoAnt;
};

// The lot destination's codes for an animal without a usable ear tag.
struct TSiglaRastreabilidade
{
    QString NR = QStringLiteral("NR");
    QString SB_EX = QStringLiteral("SB-EX");
    QString SB = QStringLiteral("SB");

    bool contem(const QString &codigo) const { return codigo == NR || codigo == SB_EX || codigo == SB; }
};

// Operation flags of the screen.
struct TOperacao
{
    int atalhoAcionado = 0;
    bool selecionouLoteAbate = false;
    int brincoManual = 0;
    bool leuBrinco = false;
    bool leuCracha = false;
    bool erroLeituraRFID = false;
};

// Steps of the entry flow, as the virtual-key code of their function key.
namespace Atalho {
enum TPasso : int
{
    Enter = -1,
    Inicio = 0,
    ProximoAnimal = 1,
    F1 = 112,
    F2 = 113,
    F3 = 114,
    F4 = 115,
    F5 = 116,
    F6 = 117,
    F7 = 118,
    F8 = 119,
    F9 = 120,
    F10 = 121,
    F11 = 122,
    F12 = 123
};
} // namespace Atalho

// True when a nullable parameter equals the value: Null never does, 1 equals "1", and a parameter
// never assigned reads as 0 (and as an empty text).
inline bool Eh(const TValor &parametro, const TValor &valor)
{
    return parametro == valor;
}

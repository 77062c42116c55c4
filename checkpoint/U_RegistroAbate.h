#pragma once

#include "data/Valor.h"

#include <QList>
#include <QString>

// The animal being registered at the checkpoint, with its lot context and its anomalies.

struct TDestino
{
    TValor siglaDestinoAbate;
    TValor exigenciaCronologia;
    TValor mesMinimoCronologia;
    TValor mesMaximoCronologia;
    TValor motivoDesclassCronologia;
    TValor siglaDestinoRebaixada;
};

struct TSexo
{
    TValor value;
};

struct TIdade
{
    TValor idFaixa;
    TValor codigoFaixa;
    TValor meses;
    TValor faixaInicial;
    TValor faixaFinal;
};

struct TRaca
{
    TValor idRaca;
    TValor descricao;
};

struct TEspecieGado
{
    TValor idEspecieGado;
    TValor descricao;
};

struct TTipificacao
{
    TValor idTipificacao;
    TValor descricao;
};

struct TQualidade
{
    TValor idQualidade;
    TValor descricao;
};

struct TDia
{
    TValor idDIA;
    TSexo sexo;
    TIdade idade;
    TRaca Raca;
};

struct TGta
{
    qint32 qtdMacho = 0;
    qint32 qtdFemea = 0;
    TValor faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f;
    double qtdDIAGTA = 0;
};

struct TAnomaliaItem
{
    QString siglaMotivo;
    bool validar = false;
    bool desclassificado = false;
    QString resultadoClassificacao;

    // counts against the animal only when the destination validates it and it is present
    bool conta() const { return validar && desclassificado; }
};

using TListaPreAbate = QList<TAnomaliaItem>;

struct TAnomalia
{
    QString formaClassificacao;
    TListaPreAbate preAbate;
    TAnomaliaItem DIA;
    TAnomaliaItem sexo;
    TAnomaliaItem idade;
    TAnomaliaItem raca;
    TAnomaliaItem cronologia;
    bool validarPreAbate = false;
    bool desclassificadoPreAbate = false;
    bool desclassificadoCanaleta = false;
    TAnomaliaItem sexoRecebimento;
    // the chute motives read as DM codes for this animal
    QStringList motivosLidos;
};

struct TRegistroAbate
{
    TValor idRegistroAbate;
    TValor idOrdemCompraGado;
    TValor idLoteAbate;
    TDestino destino;
    TValor numeroLoteAbate;
    TValor quantidadeCbLote;
    TValor quantidadeCbAbatidaLote;
    TValor sequenciaLote;
    TValor sequenciaAbate;
    TValor numeroCracha;
    TValor numeroBrinco;
    TValor resultadoClassificacao;
    TSexo sexo;
    TIdade idade;
    TRaca raca;
    TEspecieGado especie;
    TDia DIA;
    TGta Gta;
    TAnomalia anomalias;
    TValor idLinhaAbate;
    TValor id_recebimento_gado;
    TValor qtdeMachoRecebimento;
    TValor qtdeFemeaRecebimento;
    TValor tagRFID;
    TTipificacao Tipificacao;
    TQualidade Qualidade;
};

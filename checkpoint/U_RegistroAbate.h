#pragma once

#include "data/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lot's context: what choosing a lot (or a slaughter date) gives, replaced whole by the next
// choice, and the same for every animal of the lot.
struct TDestino
{
    TValor siglaDestinoAbate;
    TValor exigenciaCronologia;
    TValor mesMinimoCronologia;
    TValor mesMaximoCronologia;
    TValor motivoDesclassCronologia;
    TValor siglaDestinoRebaixada;

    bool operator==(const TDestino &) const = default;
};

struct TGta
{
    qint32 qtdMacho = 0;
    qint32 qtdFemea = 0;
    TValor faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f;
    double qtdDIAGTA = 0;

    bool operator==(const TGta &) const = default;
};

// What the checkpoint learns of one animal: every value is Null until the animal is given it, so a
// record made anew for the next animal holds nothing of the last one, however many fields it has.
struct TSexo
{
    TValor value = TValor::Nulo();

    bool operator==(const TSexo &) const = default;
};

struct TIdade
{
    TValor idFaixa = TValor::Nulo();
    TValor codigoFaixa = TValor::Nulo();
    TValor meses = TValor::Nulo();
    TValor faixaInicial = TValor::Nulo();
    TValor faixaFinal = TValor::Nulo();

    bool operator==(const TIdade &) const = default;
};

struct TRaca
{
    TValor idRaca = TValor::Nulo();
    TValor descricao = TValor::Nulo();

    bool operator==(const TRaca &) const = default;
};

struct TEspecieGado
{
    TValor idEspecieGado = TValor::Nulo();
    TValor descricao = TValor::Nulo();

    bool operator==(const TEspecieGado &) const = default;
};

struct TTipificacao
{
    TValor idTipificacao = TValor::Nulo();
    TValor descricao = TValor::Nulo();

    bool operator==(const TTipificacao &) const = default;
};

struct TQualidade
{
    TValor idQualidade = TValor::Nulo();
    TValor descricao = TValor::Nulo();

    bool operator==(const TQualidade &) const = default;
};

struct TDia
{
    TValor idDIA = TValor::Nulo();
    TSexo sexo;
    TIdade idade;
    TRaca Raca;

    bool operator==(const TDia &) const = default;
};

struct TAnomaliaItem
{
    // the destination's rule for the motive
    QString siglaMotivo;
    bool validar = false;
    QString resultadoClassificacao;
    // the animal has the anomaly
    bool desclassificado = false;

    // counts against the animal only when the destination validates it and it is present
    bool conta() const { return validar && desclassificado; }
    // the rule alone, for a new animal
    TAnomaliaItem regra() const
    {
        TAnomaliaItem novo;
        novo.siglaMotivo = siglaMotivo;
        novo.validar = validar;
        novo.resultadoClassificacao = resultadoClassificacao;
        return novo;
    }

    bool operator==(const TAnomaliaItem &) const = default;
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

    // The destination's rules alone (which anomalies count and how they are recorded), for a new
    // animal: nothing of whether this animal had them.
    TAnomalia regras() const
    {
        TAnomalia novo;
        novo.formaClassificacao = formaClassificacao;
        novo.validarPreAbate = validarPreAbate;
        novo.DIA = DIA.regra();
        novo.sexo = sexo.regra();
        novo.idade = idade.regra();
        novo.raca = raca.regra();
        novo.cronologia = cronologia.regra();
        novo.sexoRecebimento = sexoRecebimento.regra();
        return novo;
    }

    bool operator==(const TAnomalia &) const = default;
};

// the lot's context
struct TContextoLote
{
    TValor idOrdemCompraGado;
    TValor idLoteAbate;
    TDestino destino;
    TValor numeroLoteAbate;
    TValor quantidadeCbLote;
    TValor quantidadeCbAbatidaLote;
    TValor sequenciaLote;
    // the slaughter sequence the next animal of the lot gets
    TValor sequenciaAbate;
    TGta Gta;
    TValor qtdeMachoRecebimento;
    TValor qtdeFemeaRecebimento;

    bool operator==(const TContextoLote &) const = default;
};

// the animal at the checkpoint
struct TAnimalAbate
{
    TValor idRegistroAbate = TValor::Nulo();
    TValor numeroCracha = TValor::Nulo();
    TValor numeroBrinco = TValor::Nulo();
    TValor resultadoClassificacao = TValor::Nulo();
    TSexo sexo;
    TIdade idade;
    TRaca raca;
    TEspecieGado especie;
    TDia DIA;
    // the destination's rules and this animal's anomalies
    TAnomalia anomalias;
    TValor idLinhaAbate = TValor::Nulo();
    TValor id_recebimento_gado = TValor::Nulo();
    TValor tagRFID = TValor::Nulo();
    TTipificacao Tipificacao;
    TQualidade Qualidade;

    bool operator==(const TAnimalAbate &) const = default;
};

// The animal being registered at the checkpoint, in its lot's context. Choosing a lot replaces the
// context; each new animal is a new TAnimalAbate that takes from the last one only what passes on.
struct TRegistroAbate : TContextoLote, TAnimalAbate
{
    TContextoLote &contexto() { return *this; }
    const TContextoLote &contexto() const { return *this; }
    TAnimalAbate &animal() { return *this; }
    const TAnimalAbate &animal() const { return *this; }
};

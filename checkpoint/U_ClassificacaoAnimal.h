#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "data/Valor.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The classification's part: what the database says of an animal's age band, sex, genre and breed,
// and of the lot destination's disqualification rules. It takes what it needs and returns answers;
// it knows nothing of the screen or of the animal being registered. Its statements are prepared on
// first use and kept for the life of the screen.
class TClassificacaoAnimal
{
public:
    TClassificacaoAnimal();
    ~TClassificacaoAnimal();
    TClassificacaoAnimal(const TClassificacaoAnimal &) = delete;
    TClassificacaoAnimal &operator=(const TClassificacaoAnimal &) = delete;

    // an age band by its code: its id and the months it spans
    struct TFaixa
    {
        TValor id, mesesInicio, mesesFim;
    };
    // nullopt when no band has the code
    std::optional<TFaixa> faixaPorCodigo(const TValor &codigo);
    bool IdadeCadastrada(const QString &codigo);

    // the destination's answer for a motive: nullopt when it does not list it, else whether it
    // disqualifies
    std::optional<bool> desclassificaNoDestino(const QString &motivo, const TValor &siglaDestino);

    // the heads of each sex registered in a lot so far
    struct TAbatidos
    {
        double machos = 0, femeas = 0;
    };
    TAbatidos abatidosNoLote(const TValor &idLoteAbate);

    // The genres allowed for an age band (0: any) and a species (0: any): whether a genre is, and the
    // genres into key list 10 (emptied first by LimpaGenerosPermitidos), which the genre list reads.
    bool generoPermitidoNaIdade(const TValor &idFaixa, const TValor &idEspecieGado);
    void LimpaGenerosPermitidos();
    void CarregaGenerosPermitidos(const TValor &idIdade, const TValor &idEspecieGado);
    bool ExisteClassificacaoPesagem(const TValor &codigoEmpresa, const TValor &idEspecieGado);
    // the genre's sex is the one given, or the genre has none
    bool SexoConfereGenero(const TValor &idEspecieGado, const TValor &sexo);

    // the breed's slaughter line, else the standard line; nullopt when there is neither
    std::optional<TValor> linhaAbate(const TValor &idRaca);

    // the carcass lists of F1 and F11
    QList<TLinha> tipificacoes();
    QList<TLinha> qualidades();

private:
    struct TConsultas;
    std::unique_ptr<TConsultas> FConsultas;
    TConsultas &consultas();
};

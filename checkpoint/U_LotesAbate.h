#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "checkpoint/U_RegistroAbate.h"
#include "data/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

// The lots and sequencing part: what the database says of the slaughter lots of a date (the lots to
// choose from, the schedule's lot, one lot's counts and destination), of what comes with a lot (its
// GTAs, its identification codes, its genres), of the next slaughter sequence and of the day's
// registrations the generated-sequences grid lists. It takes what it needs and returns answers; it
// knows nothing of the screen or of the animal being registered. The statements run for every animal
// are prepared on first use and kept for the life of the screen.
class TLotesAbate
{
public:
    TLotesAbate();
    ~TLotesAbate();
    TLotesAbate(const TLotesAbate &) = delete;
    TLotesAbate &operator=(const TLotesAbate &) = delete;

    // The company's lots of the slaughter date, as the lot search lists them (in schedule order):
    // position, number, pens, head counts (those of the lot's own purchase order), heads slaughtered
    // on the date, cattleman, origin, species and the destination's columns.
    QList<TLinha> lotesDoDia(const TValor &empresa, const QDate &dataAbate);

    // The lot of the date whose sequence window holds the next sequence of the day (the highest
    // sequence registered on the date plus 1, for company empresaSequencia or, when it is 0, for all);
    // nullopt when no window holds it.
    std::optional<TLinha> loteDaEscala(const TValor &empresa, const QDate &dataAbate,
                                       const TValor &empresaSequencia);

    // One lot by its id: its counts (heads slaughtered on any date) and destination; nullopt when the
    // lot is gone.
    std::optional<TLinha> lote(const TValor &idLoteAbate);

    // The codes the lot's destination gives an animal without a usable ear tag, one per category
    // (NR, SB, SB-EX); empty when the destination gives none.
    struct TSiglaDoDestino
    {
        QString sigla, identificacao;
    };
    QList<TSiglaDoDestino> siglasDoLote(double idLoteAbate);

    // What the GTAs of the receptions in the lot's pens announce: heads by age band and sex (Null
    // read as 0), males, females and their D.I.A.s; a GTA of nobody reads as zeros.
    TGta gtasDoLote(const TValor &idLoteAbate);

    // The active species of the sex given (empty: any) whose genre key list 10 allows, that the lot
    // may slaughter (ID_ESPECIE_GADO, DESCRICAO), by description.
    QList<TLinha> generos(const QString &sexo, const TValor &idLoteAbate);

    // The next slaughter sequence: in the lot's window among the lots of the company's purchase orders
    // slaughtered on the date (the lot's highest sequence plus 1, or where its window starts; 0 for a
    // lot outside them), or of the day (the highest sequence on the date plus 1, for the company or,
    // when it is 0, for all).
    double proximaSequenciaNaJanela(const TValor &empresa, const QDate &dataAbate, const TValor &idLoteAbate);
    double proximaSequenciaDoDia(const TValor &empresa, const QDate &dataAbate);

    // The company's registrations of the date for the generated-sequences grid, newest first: all of
    // them, or only those whose key is above idRegistro.
    QList<TLinha> sequenciasDoDia(const TValor &empresa, const QDate &dataAbate);
    QList<TLinha> sequenciasApos(const TValor &empresa, const QDate &dataAbate, double idRegistro);
    // how many those registrations are and the first three moments of their keys about referencia
    std::array<double, 4> resumoSequencias(const TValor &empresa, const QDate &dataAbate, double referencia);

private:
    struct TConsultas;
    std::unique_ptr<TConsultas> FConsultas;
    TConsultas &consultas();
};

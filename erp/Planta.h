#pragma once

#include "erp/CriaBanco.h"

#include <QDate>
#include <QStringList>

namespace erp {

// Sizes of a plant's history, as years of slaughter leave it in the ERP database.
struct TTamanhoPlanta
{
    qint64 lotes = 50000; // slaughter lots, one purchase order each
    qint64 recebimentosPorLote =
        3;                        // receptions per lot, each with one item, one pen, one GTA and one invoice
    qint64 diasPorGta = 33;       // D.I.A. documents per GTA
    qint64 registrosPorLote = 40; // slaughter registrations per lot
    qint64 lotesPorDia = 46;      // lots on each slaughter day
    qint64 logsPorRegistro2 = 3;  // integration-log rows per two registrations
    qint64 produtores = 5000;     // producers, each with one farm

    // the sizes multiplied by fator (at least one of each), for small grown fixtures
    static TTamanhoPlanta escala(double fator);
};

// The statements that put a plant's history (the days before the demo's yesterday) into an ERP
// database of the given engine that already holds the demo day; run them before the indexes are made.
// Keys stay clear of the demo's and of the sequences, which the last statements move past the history.
QStringList ComandosPlanta(Motor motor, const TTamanhoPlanta &tamanho, const QDate &hoje);

} // namespace erp

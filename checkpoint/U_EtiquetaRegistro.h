#pragma once

#include "data/Valor.h"

#include <QDate>
#include <QString>
#include <optional>

// The label's database questions: the registration a label is printed for (the one just made, the
// day's last, a sequence of the day), the SQL of the label's layout, and the deletion of a
// registration whose label failed. It takes what it needs and answers; it knows nothing of the
// screen or of the animal being registered, and opens no transaction (the deletion runs inside the
// caller's). A label is printed once per animal at most: its statements are run as they are asked,
// not kept.
class TEtiquetaRegistro
{
public:
    // The registration a label is printed for.
    struct TRegistro
    {
        TValor idRegistroAbate;
        TValor cracha;
    };

    // the registration of the company's highest sequence on the date; a day without registrations
    // gives the registration of id 0 with an empty badge
    TRegistro ultimaDoDia(const QDate &dataAbate, int codigoEmpresa);
    // the registration of a sequence of the company on the date; nullopt when there is none
    std::optional<TRegistro> daSequencia(const QDate &dataAbate, const TValor &sequenciaAbate,
                                         int codigoEmpresa);

    // the SQL of the layout, while it is active; nullopt when the layout is inactive or unknown, or
    // its SQL is empty or only blanks
    std::optional<QString> sqlDoLayout(qint64 idLayout);

    // the registration goes, with its anomaly history
    void apagaRegistro(const TValor &idRegistroAbate);
};

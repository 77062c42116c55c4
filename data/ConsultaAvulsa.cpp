/*
 * Gives a statement outside the catalog its text, with no catalog entry attached.
 */
#include "data/ConsultaAvulsa.h"

void TConsultaAvulsa::sql(const QString &texto)
{
    defineTexto(nullptr, texto);
}

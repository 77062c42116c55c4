#pragma once

#include "data/Consulta.h"

// A statement outside the module's catalog: for the programs around the module (test fixtures,
// the virtual production line, benchmarks, the database builder). The module itself never links
// this class; everything it runs is an entry of the catalog (TComandoSql).
class TConsultaAvulsa : public TConsulta
{
public:
    using TConsulta::TConsulta;
    using TConsulta::sql;
    void sql(const QString &texto);
};

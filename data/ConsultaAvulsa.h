#pragma once

#include "data/Consulta.h"

// A statement outside the module's catalog: for the programs around the module (test fixtures,
// the virtual production line, benchmarks, the database builder). The module itself never links
// this class; everything it runs is an entry of the catalog (TComandoSql).
class TConsultaAvulsa : public TConsulta
{
public:
    using TConsulta::sql;
    using TConsulta::TConsulta;
    void sql(const QString &texto);
};

// A statement outside the catalog for a kept statement or a label query of those programs.
class TComandoAvulso : public TComandoSql
{
public:
    explicit TComandoAvulso(QString texto) : TComandoSql(TAvulso{}, std::move(texto)) {}
};

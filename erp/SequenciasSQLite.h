#pragma once

struct sqlite3;

namespace erp {
// Sequences and the few server functions the ERP's SQL relies on, for a SQLite connection:
//   nextval('SCHEMA.NAME')      next value of a sequence kept in the table SEQUENCIAS
//   months_between(d1, d2)      months between two dates, fractional as the ERP computes them
//   numero_br(x, decimals)      number text with ',' decimal separator and '.' groups
void registraSequenciasSQLite(sqlite3 *db);
} // namespace erp

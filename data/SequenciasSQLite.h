#pragma once

#include <string>

struct sqlite3;

namespace erp {
// The file, beside the ERP's main file, that keeps the sequences' table SEQUENCIAS.
inline constexpr const char *ArquivoSequencias = "sequencias.db";
// Its path for a connection whose main file is the ERP's erp.db.
std::string arquivoSequencias(sqlite3 *db);

// Sequences and the few server functions the ERP's SQL relies on, for a SQLite connection:
//   nextval('SCHEMA.NAME')      next value of a sequence kept in the table SEQUENCIAS of the
//                               sequences' file, committed at once whatever the caller's transaction
//   months_between(d1, d2)      months between two dates, fractional as the ERP computes them
//   numero_br(x, decimals)      number text with ',' decimal separator and '.' groups
// Throws std::runtime_error when a function cannot be registered.
void registraSequenciasSQLite(sqlite3 *db);
} // namespace erp

#pragma once

struct sqlite3;

namespace erp {

// Registers zelta_mat_pkg_integracao_log_inserir_log_ecotrace on a SQLite connection as an
// autonomous write: the row is committed on a private connection to the ZELTA_MAT file, so a
// rollback of the caller's transaction never takes it away.
//
// A private connection can only write when the caller's connection holds no lock on that file (in
// rollback-journal mode a reader's lock stops any other writer until the reader's transaction
// ends). When the caller's open transaction has already touched ZELTA_MAT, the row waits in the
// connection's state and is written as soon as that transaction ends, committed or rolled back,
// or when the connection closes.
void registraLogIntegracaoSQLite(sqlite3 *db);

} // namespace erp

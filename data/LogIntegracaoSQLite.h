#pragma once

struct sqlite3;

namespace erp {

// Registers zelta_mat_pkg_integracao_log_inserir_log_ecotrace on a SQLite connection as an
// autonomous write: the row is committed on a private connection to the ZELTA_MAT file before the
// routine returns, so neither a rollback of the caller's transaction nor the end of the process
// takes it away.
//
// A private connection can only write when the caller's connection holds no lock on that file (in
// rollback-journal mode a reader's lock stops any other writer until the reader's transaction
// ends). When the caller's open transaction has already touched ZELTA_MAT, the row is committed to
// the pending file integracao_log_pendente.db beside it, and moves into the log, in one transaction
// over both files, as soon as that transaction ends (committed or rolled back) or the connection
// closes. Rows a process left there when it ended in the middle move at the next connection's
// start, once ZELTA_MAT is attached.
void registraLogIntegracaoSQLite(sqlite3 *db);

} // namespace erp

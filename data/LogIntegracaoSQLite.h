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
// closes (a move that fails is tried again after the next statement). Rows a process left there
// when it ended in the middle move at the next connection's start, once ZELTA_MAT is attached. When
// the row cannot be kept in the pending file either (a full disk, a read-only or damaged file, a
// lock held too long), the routine fails and says why: a row kept only in memory would be lost.
//
// The private connections to both files stay open for the connection's life, and are opened again
// after a failure.
void registraLogIntegracaoSQLite(sqlite3 *db);

} // namespace erp

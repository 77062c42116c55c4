/*
 * Declares registraRotinasSQLite, which takes a SQLite connection handle.
 */
#pragma once
struct sqlite3;
namespace erp { void registraRotinasSQLite(sqlite3 *db); }

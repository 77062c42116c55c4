#pragma once

#include <QString>

// The operational log IT reads: one line per event (start and stop with the version, a database lost
// and back, a label that failed, a flooding reader, a refused reading, an EcoTrace failure), each with
// the time and the station, never a secret. The file is pontocontrole1.log in PONTOCONTROLE_LOG, else
// /var/log/zelta-pontocontrole when installed there and writable, else the state folder
// (Configuracao::pastaEstado()); at 1 MiB it moves to pontocontrole1.log.1 (up to .4, the oldest goes).
namespace LogOperacional {

// Path of the log file, or empty when there is nowhere to write.
QString arquivo();
// Appends one event. Never fails: an unwritable log goes to stderr.
void Registra(const QString &evento);

} // namespace LogOperacional

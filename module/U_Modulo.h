#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The module's life from load to unload, behind the four exports.
namespace Modulo {

// Lines of the host's connection text: CR LF, a lone CR or a lone LF each end a line.
QStringList LinhasConexao(const QString &texto);
// The value of the first line whose name matches (without regard to case); empty when missing.
QString ValorConexao(const QStringList &linhas, const QString &nome);

// True when the local clock is more than 0.125 day (3 hours) away from the server's, either way.
bool RelogioDivergente(const QDateTime &servidor, const QDateTime &local);
inline const char *AvisoRelogio = "Data/hora do servidor é muito diferente do computador local.";

// Load: creates the module-wide objects and sets the date format.
void Carrega();
void DBSyncXE(const QString &textoConexao);
void SetEmpresa(double codigo);
void Ex_F_PontoControleRastreabilidade1(bool modal);
void LibExit();

} // namespace Modulo

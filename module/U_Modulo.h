#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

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

// A lookup in the module's own search dialogs, opened as a caller in the same process opens them
// (zelta-pesquisa, with which the ERP's developers try their lookup statements).
struct TPedidoPesquisa
{
    QString Sql;
    // result column, 1 for the first (in the report dialog SEL is not counted)
    int Campo = 1;
    int ColunaPadrao = 2;
    int OperadorPadrao = 3; // "Contendo"
    bool Relatorio = false;
    bool MultiplaSelecao = false;
};
// The chosen value, or the report dialog's list, as text; nullopt when the operator cancels. Throws
// EErro when the module is not connected or the statement fails.
std::optional<QStringList> Pesquisa(const TPedidoPesquisa &pedido);

} // namespace Modulo

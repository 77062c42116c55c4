/*
 * Keeps a process-wide registry of alias names, stored upper-cased, with their connection
 * parameters. abre looks a name up without regard to case, falls back to using the name as
 * Database, and returns a connected data module. TAcessoBanco either owns such a module or borrows
 * the caller's connection.
 */
#include "integration/UBancoIntegracao.h"

#include "data/Erro.h"

#include <QHash>

namespace BancoIntegracao {
namespace {
QHash<QString, TParametrosConexao> &bancos()
{
    static QHash<QString, TParametrosConexao> mapa;
    return mapa;
}
} // namespace

void registraBanco(const QString &nome, const TParametrosConexao &parametros)
{
    // Registering a name that is already present replaces its parameters.
    bancos().insert(nome.toUpper(), parametros);
}

void removeBanco(const QString &nome)
{
    bancos().remove(nome.toUpper());
}

std::unique_ptr<TGlobal_Library> abre(const QString &nome)
{
    // A blank or whitespace-only name throws before any lookup.
    if (nome.trimmed().isEmpty())
        throw EErro(QStringLiteral("Banco de dados da integração não informado."));
    TParametrosConexao p;
    const auto i = bancos().constFind(nome.toUpper());
    if (i != bancos().constEnd())
        p = *i;
    else
        p.Database = nome;
    auto biblioteca = std::make_unique<TGlobal_Library>();
    biblioteca->DBXConnection() = p;
    biblioteca->conecta();
    return biblioteca;
}

} // namespace BancoIntegracao

TAcessoBanco::TAcessoBanco(TGlobal_Library *conexao, const QString &nomeBanco)
{
    // A database name takes precedence over a given connection, so with both the connection is
    // ignored. FPropria owns the opened module, and FBiblioteca points at whichever connection is
    // used.
    if (!nomeBanco.isEmpty()) {
        FPropria = BancoIntegracao::abre(nomeBanco);
        FBiblioteca = FPropria.get();
    } else if (conexao) {
        FBiblioteca = conexao;
    } else {
        throw EErro(QStringLiteral("A integração não tem conexão com o banco de dados."));
    }
}

#pragma once

#include "data/Dialeto.h"
#include "data/U_Global_Library.h"

#include <QString>
#include <memory>

// Access of the integration classes to the ERP database, in one of two modes: a connection given by
// the caller (the data module's, not owned), or a named database. A named database is an alias
// registered here with its connection parameters; a name that is not registered is taken as a
// "SERVER NAME" itself. Each statement in named mode runs on a connection opened for it and closed
// right after.
namespace BancoIntegracao {

void registraBanco(const QString &nome, const TParametrosConexao &parametros);
void removeBanco(const QString &nome);

// A data module connected to the named database; throws EErro when it cannot connect.
std::unique_ptr<TGlobal_Library> abre(const QString &nome);

} // namespace BancoIntegracao

// The database a statement of the integration runs on: the given connection, or a new connection to
// the named database that lives as long as this object.
class TAcessoBanco
{
public:
    TAcessoBanco(TGlobal_Library *conexao, const QString &nomeBanco);
    TGlobal_Library &biblioteca() { return *FBiblioteca; }

private:
    std::unique_ptr<TGlobal_Library> FPropria;
    TGlobal_Library *FBiblioteca = nullptr;
};

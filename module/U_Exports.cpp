// The module's exports, called by the host on its user-interface thread. Errors are not caught here:
// they reach the host as exceptions carrying the Portuguese message.
#include "module/U_Modulo.h"

#include <QString>

#define ZELTA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
__attribute__((constructor)) void carregaModulo()
{
    Modulo::Carrega();
}
} // namespace

ZELTA_EXPORT void DBSyncXE(void *, void *, const char *textoConexao)
{
    Modulo::DBSyncXE(QString::fromLocal8Bit(textoConexao ? textoConexao : ""));
}

ZELTA_EXPORT void SetEmpresa(double codigoEmpresa)
{
    Modulo::SetEmpresa(codigoEmpresa);
}

ZELTA_EXPORT void Ex_F_PontoControleRastreabilidade1(void *, bool modal)
{
    Modulo::Ex_F_PontoControleRastreabilidade1(modal);
}

ZELTA_EXPORT void LibExit()
{
    Modulo::LibExit();
}

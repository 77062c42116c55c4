// The module's exports, called by the host on its user-interface thread. Errors are not caught here:
// they reach the host as exceptions carrying the Portuguese message.
#include "module/U_Modulo.h"

#include <QString>
#include <cstdlib>
#include <cstring>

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

// Not part of the host's contract: for programs that load the module to try a lookup statement in
// its search dialogs (zelta-pesquisa). Opens the generic search dialog, or the report search dialog
// when relatorio is non-zero, on the UTF-8 statement sql. Returns 1 when the operator confirms, with
// *resultado holding the values one per line (UTF-8, to be freed with Ex_LiberaPesquisa), 0 when he
// cancels. Errors reach the caller as exceptions, as in the other exports.
ZELTA_EXPORT int Ex_PesquisaGlobal7(const char *sql, int campo, int colunaPadrao, int operadorPadrao,
                                    int relatorio, int multiplaSelecao, char **resultado)
{
    if (resultado)
        *resultado = nullptr;
    Modulo::TPedidoPesquisa pedido;
    pedido.Sql = QString::fromUtf8(sql ? sql : "");
    pedido.Campo = campo;
    pedido.ColunaPadrao = colunaPadrao;
    pedido.OperadorPadrao = operadorPadrao;
    pedido.Relatorio = relatorio != 0;
    pedido.MultiplaSelecao = multiplaSelecao != 0;
    const std::optional<QStringList> valores = Modulo::Pesquisa(pedido);
    if (!valores)
        return 0;
    if (resultado) {
        const QByteArray texto = valores->join(QLatin1Char('\n')).toUtf8();
        *resultado = static_cast<char *>(std::malloc(size_t(texto.size()) + 1));
        if (*resultado)
            std::memcpy(*resultado, texto.constData(), size_t(texto.size()) + 1);
    }
    return 1;
}

ZELTA_EXPORT void Ex_LiberaPesquisa(char *texto)
{
    std::free(texto);
}

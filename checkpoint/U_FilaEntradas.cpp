#include "checkpoint/U_FilaEntradas.h"

TFilaEntradas::TFilaEntradas(TTratadorErro erro, TAvisoDescarte descarte)
    : FErro(std::move(erro)), FDescarte(std::move(descarte))
{
}

void TFilaEntradas::roda(const std::function<void()> &entrada)
{
    try {
        entrada();
    } catch (...) {
        FErro(std::current_exception());
    }
}

bool TFilaEntradas::executa(std::function<void()> entrada, TTipo tipo)
{
    if (FOcupada) {
        if (tipo == TTipo::Leitura) {
            if (FLeiturasPendentes >= MaximoLeiturasPendentes) {
                ++FDescartadas;
                return false;
            }
            ++FLeiturasPendentes;
        }
        FPendentes.push_back({std::move(entrada), tipo});
        return true;
    }
    FOcupada = true;
    roda(entrada);
    while (!FPendentes.empty()) {
        TEntrada proxima = std::move(FPendentes.front());
        FPendentes.pop_front();
        if (proxima.tipo == TTipo::Leitura)
            --FLeiturasPendentes;
        roda(proxima.executa);
    }
    FOcupada = false;
    if (FDescartadas > 0) {
        const int descartadas = FDescartadas;
        FDescartadas = 0;
        FDescarte(descartadas);
    }
    return true;
}

/*
 * Runs inputs one at a time. executa runs an input at once when the queue is neither busy nor
 * held, and otherwise stores it. esvazia then runs stored inputs in order until none are left or
 * the queue is held, clears the busy flag, and reports dropped readings once nothing waits. roda
 * hands any exception to the error handler, so a failing input never stops the inputs after it.
 * Only readings count toward the bound of 64.
 */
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
    // A held queue stores an input even when nothing is running.
    if (FOcupada || FRetencoes > 0) {
        if (tipo == TTipo::Leitura) {
            // With 64 readings waiting, the 65th is dropped and counted; other inputs are never
            // dropped.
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
    esvazia();
    return true;
}

void TFilaEntradas::executaPropagando(const std::function<void()> &tarefa)
{
    // Inside another input the task runs at once, without being stored, and its exception reaches
    // the caller.
    if (FOcupada) {
        tarefa();
        return;
    }
    FOcupada = true;
    try {
        tarefa();
    } catch (...) {
        // On failure the busy flag is cleared before rethrowing, and whatever waits stays stored
        // until the next input.
        FOcupada = false;
        throw;
    }
    esvazia();
}

void TFilaEntradas::retem()
{
    ++FRetencoes;
}

void TFilaEntradas::libera()
{
    if (FRetencoes == 0)
        return;
    // Only the last libera, made while idle, runs what waited; during an input, the running
    // esvazia picks it up.
    if (--FRetencoes > 0 || FOcupada)
        return;
    FOcupada = true;
    esvazia();
}

void TFilaEntradas::esvazia()
{
    // called with FOcupada set; leaves it clear
    while (!FPendentes.empty() && FRetencoes == 0) {
        TEntrada proxima = std::move(FPendentes.front());
        FPendentes.pop_front();
        if (proxima.tipo == TTipo::Leitura)
            --FLeiturasPendentes;
        roda(proxima.executa);
    }
    FOcupada = false;
    // The drop count is reset before the report, so a reading dropped during the report starts a
    // new count.
    if (FDescartadas > 0 && FPendentes.empty()) {
        const int descartadas = FDescartadas;
        FDescartadas = 0;
        FDescarte(descartadas);
    }
}

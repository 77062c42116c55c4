#pragma once

#include <QString>
#include <deque>
#include <exception>
#include <functional>

// The inputs that run checkpoint code (readings, keys, timers, clicks) are handled one at a time.
// An input that arrives while another is being handled (a reader packet or a timer delivered by a
// wait inside it: the EcoTrace request, a dialog, a repaint that processes events) is kept and
// handled after it ends, in arrival order; nothing runs inside an operation. Readings waiting are
// bounded: beyond the bound a reading is dropped and counted.
class TFilaEntradas
{
public:
    enum class TTipo
    {
        Leitura,
        Outra
    };
    // an input's failure, reported once the input ended; it must not raise
    using TTratadorErro = std::function<void(std::exception_ptr)>;
    // readings dropped while the queue was full, reported once the queue is empty again
    using TAvisoDescarte = std::function<void(int)>;

    static constexpr int MaximoLeiturasPendentes = 64;

    TFilaEntradas(TTratadorErro erro, TAvisoDescarte descarte);

    // Runs the input now, or after the one being handled (or once the queue is let go, while it is
    // held). False when the input was dropped.
    bool executa(std::function<void()> entrada, TTipo tipo = TTipo::Outra);
    // Runs a task as the input being handled, its failure raised to the caller: what arrives
    // meanwhile waits behind it. For the screen's start-up, whose failure keeps the screen closed.
    void executaPropagando(const std::function<void()> &tarefa);
    // Holds every input back (they wait in arrival order) until each retem has its libera: the
    // screen is not ready for them yet.
    void retem();
    void libera();
    bool retida() const { return FRetencoes > 0; }
    // an input is being handled
    bool ocupada() const { return FOcupada; }
    int pendentes() const { return int(FPendentes.size()); }

private:
    struct TEntrada
    {
        std::function<void()> executa;
        TTipo tipo;
    };
    void roda(const std::function<void()> &entrada);
    // runs what waits, in arrival order, while nothing holds the queue
    void esvazia();

    TTratadorErro FErro;
    TAvisoDescarte FDescarte;
    bool FOcupada = false;
    int FRetencoes = 0;
    std::deque<TEntrada> FPendentes;
    int FLeiturasPendentes = 0;
    int FDescartadas = 0;
};

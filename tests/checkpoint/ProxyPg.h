#pragma once

// A small TCP proxy on loopback between the module and a PostgreSQL server reached by its Unix
// socket, for tests: it counts the messages the client sends and, armed, drops or stalls the
// connection at the Nth of them, as a network or a server going away would.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TProxyPg
{
public:
    enum class Acao
    {
        CortaAntes,  // the connection closes instead of passing the message on
        CortaDepois, // the message reaches the server, its answer never comes back
        Atrasa,      // the message waits a while, then goes on
        AtrasaECorta // the message waits a while, then the connection closes
    };

    // socket: the server's Unix socket file (".../.s.PGSQL.<port>")
    explicit TProxyPg(std::string socket);
    ~TProxyPg();
    TProxyPg(const TProxyPg &) = delete;
    TProxyPg &operator=(const TProxyPg &) = delete;

    int porta() const { return FPorta; }

    // Counts the client's messages from now on; with enesima > 0, acts on that one.
    void arma(long enesima, Acao acao, int esperaMs = 300);
    void desarma();
    long contagem();
    bool disparou();
    // the messages counted since arma(): their type letter, and "C" for a COMMIT
    std::string tipos();

private:
    struct TPar
    {
        int cliente = -1;
        int servidor = -1;
        std::string entrada; // from the client, not passed on yet
        bool inicio = true;  // start-up messages have no type letter
        long retidoAte = 0;  // a stalled message waits until then (ms of the steady clock)
        bool cortarAposRetido = false;
    };

    void laco();
    // passes on the whole messages of the client's buffer; false when the pair must close
    bool repassa(TPar &par);

    int FEscuta = -1;
    int FPorta = 0;
    std::string FSocket;
    std::atomic<bool> FParar{false};
    std::thread FThread;
    std::vector<TPar> FPares;

    std::mutex FTrava;
    bool FArmado = false;
    long FEnesima = 0;
    Acao FAcao = Acao::CortaAntes;
    int FEsperaMs = 300;
    long FContagem = 0;
    bool FDisparou = false;
    std::string FTipos;
};

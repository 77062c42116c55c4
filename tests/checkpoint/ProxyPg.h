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
    // whose messages are counted: the client's (its statements) or the server's (the answers)
    enum class Lado
    {
        Cliente,
        Servidor
    };

    // socket: the server's Unix socket file (".../.s.PGSQL.<port>")
    explicit TProxyPg(std::string socket);
    ~TProxyPg();
    TProxyPg(const TProxyPg &) = delete;
    TProxyPg &operator=(const TProxyPg &) = delete;

    int porta() const { return FPorta; }

    // Counts the client's messages from now on; with enesima > 0, acts on that one.
    void arma(long enesima, Acao acao, int esperaMs = 300, Lado lado = Lado::Cliente);
    void desarma();
    long contagem();
    bool disparou();
    // the messages counted since arma(): their type letter, and "*" for a COMMIT (the client's
    // statement, the server's answer)
    std::string tipos();

private:
    struct TPar
    {
        int cliente = -1;
        int servidor = -1;
        std::string entrada; // from the client, not passed on yet
        std::string saida;   // from the server, not passed on yet
        // the server's one-letter answer to an SSL or GSS request comes next
        bool respostaSsl = false;
        bool inicio = true; // start-up messages have no type letter
        long retidoAte = 0; // a stalled message waits until then (ms of the steady clock)
        bool cortarAposRetido = false;
    };

    void laco();
    // passes on the whole messages of the client's buffer; false when the pair must close
    bool repassa(TPar &par);
    bool devolve(TPar &par);
    // counts a message of a side; the action to take on it, if any
    bool conta(Lado lado, char tipo, bool commit, Acao *acao, int *espera);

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
    Lado FLado = Lado::Cliente;
    int FEsperaMs = 300;
    long FContagem = 0;
    bool FDisparou = false;
    std::string FTipos;
};

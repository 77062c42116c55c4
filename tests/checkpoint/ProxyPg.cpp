/*
 * Runs a loopback TCP proxy in front of a PostgreSQL Unix socket, so tests can disturb one chosen
 * message of the wire protocol. A single background thread (laco) accepts clients, opens one
 * socket connection per client and splits the traffic into whole messages: repassa handles client
 * to server and devolve handles server to client. A test calls arma to choose a side, an ordinal
 * and an action. conta then counts that side's messages under FTrava and fires on the Nth, making
 * the pair hold, drop or close. contagem, disparou and tipos read the results under the same
 * mutex.
 */
#include "tests/checkpoint/ProxyPg.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

long agoraMs()
{
    // The steady clock keeps hold deadlines unaffected by wall-clock changes.
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

uint32_t inteiro32(const std::string &s, size_t i)
{
    uint32_t v;
    // The value is big-endian on the wire; memcpy avoids an unaligned read.
    std::memcpy(&v, s.data() + i, 4);
    return ntohl(v);
}

bool enviaTudo(int fd, const char *p, size_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, and a partial
        // send loops for the rest.
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

} // namespace

TProxyPg::TProxyPg(std::string socket) : FSocket(std::move(socket))
{
    FEscuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays 0, so the kernel picks a free port, which getsockname reads back into FPorta.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (FEscuta < 0 || ::bind(FEscuta, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(FEscuta, 16) != 0 || ::getsockname(FEscuta, reinterpret_cast<sockaddr *>(&a), &n) != 0)
        throw std::runtime_error("proxy: não foi possível escutar no loopback");
    FPorta = ntohs(a.sin_port);
    // The thread starts last, once the listening socket and FPorta are ready.
    FThread = std::thread([this] { laco(); });
}

TProxyPg::~TProxyPg()
{
    // The loop checks FParar every poll round, at most 10 ms apart, and is joined before the
    // descriptors it uses are closed.
    FParar = true;
    FThread.join();
    for (TPar &p : FPares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
    ::close(FEscuta);
}

void TProxyPg::arma(long enesima, Acao acao, int esperaMs, Lado lado)
{
    const std::lock_guard<std::mutex> g(FTrava);
    FArmado = true;
    FLado = lado;
    FEnesima = enesima;
    FAcao = acao;
    FEsperaMs = esperaMs;
    // Arming restarts the count and FTipos, so the ordinal counts from the next message on the
    // chosen side.
    FContagem = 0;
    FDisparou = false;
    FTipos.clear();
}

void TProxyPg::desarma()
{
    const std::lock_guard<std::mutex> g(FTrava);
    FArmado = false;
}

long TProxyPg::contagem()
{
    const std::lock_guard<std::mutex> g(FTrava);
    return FContagem;
}

bool TProxyPg::disparou()
{
    const std::lock_guard<std::mutex> g(FTrava);
    return FDisparou;
}

std::string TProxyPg::tipos()
{
    const std::lock_guard<std::mutex> g(FTrava);
    return FTipos;
}

bool TProxyPg::repassa(TPar &par)
{
    for (;;) {
        // A held message stays at the front of entrada, and laco stops polling the client
        // meanwhile, so nothing overtakes it. When the hold ends, AtrasaECorta closes the pair
        // without sending; Atrasa sends the message without counting it again.
        if (par.retidoAte) {
            if (agoraMs() < par.retidoAte)
                return true;
            par.retidoAte = 0;
            if (par.cortarAposRetido)
                return false;
            // the stalled message goes on now
            const size_t tamanho = 1 + inteiro32(par.entrada, 1);
            if (!enviaTudo(par.servidor, par.entrada.data(), tamanho))
                return false;
            par.entrada.erase(0, tamanho);
            continue;
        }
        if (par.inicio) {
            // start-up: length, protocol code, parameters (an SSL or GSS request comes first)
            if (par.entrada.size() < 8)
                return true;
            // The start-up length includes itself and there is no type byte.
            const size_t tamanho = inteiro32(par.entrada, 0);
            if (par.entrada.size() < tamanho)
                return true;
            const uint32_t codigo = inteiro32(par.entrada, 4);
            // Either request code keeps inicio set, so the start-up message that follows also
            // passes uncounted, and respostaSsl lets devolve pass the one-byte reply. Any other
            // code ends the start-up phase.
            if (codigo != 80877103 && codigo != 80877104)
                par.inicio = false;
            else
                par.respostaSsl = true;
            if (!enviaTudo(par.servidor, par.entrada.data(), tamanho))
                return false;
            par.entrada.erase(0, tamanho);
            continue;
        }
        if (par.entrada.size() < 5)
            return true;
        // A regular message is a type byte plus a length that counts itself: a length of 9 means
        // 10 bytes.
        const size_t tamanho = 1 + inteiro32(par.entrada, 1);
        if (par.entrada.size() < tamanho)
            return true;
        Acao acao = Acao::Atrasa;
        int espera = 0;
        // A 'Q' message whose text starts with COMMIT is logged as '*' in FTipos instead of 'Q'.
        const bool age =
            conta(Lado::Cliente, par.entrada[0],
                  par.entrada[0] == 'Q' && par.entrada.compare(5, 6, "COMMIT") == 0, &acao, &espera);
        if (age) {
            switch (acao) {
            case Acao::CortaAntes:
                return false;
            case Acao::CortaDepois:
                // CortaDepois delivers the message and then closes the pair.
                enviaTudo(par.servidor, par.entrada.data(), tamanho);
                return false;
            case Acao::Atrasa:
            case Acao::AtrasaECorta:
                par.retidoAte = agoraMs() + espera;
                par.cortarAposRetido = acao == Acao::AtrasaECorta;
                continue;
            }
        }
        if (!enviaTudo(par.servidor, par.entrada.data(), tamanho))
            return false;
        par.entrada.erase(0, tamanho);
    }
}

bool TProxyPg::conta(Lado lado, char tipo, bool commit, Acao *acao, int *espera)
{
    const std::lock_guard<std::mutex> g(FTrava);
    if (!FArmado || lado != FLado)
        return false;
    ++FContagem;
    FTipos += commit ? '*' : tipo;
    // An enesima of 0 or less only counts. A positive one fires once per arming, since the count
    // then moves past it.
    if (FEnesima <= 0 || FContagem != FEnesima)
        return false;
    FDisparou = true;
    *acao = FAcao;
    *espera = FEsperaMs;
    return true;
}

// Passes on the whole messages of the server's buffer; false when the pair must close. An answer
// acted upon is held (a stall) or lost on the way.
bool TProxyPg::devolve(TPar &par)
{
    for (;;) {
        // The reply to the start-up request is a single byte with no length, passed without
        // counting.
        if (par.respostaSsl) {
            if (par.saida.empty())
                return true;
            if (!enviaTudo(par.cliente, par.saida.data(), 1))
                return false;
            par.saida.erase(0, 1);
            par.respostaSsl = false;
            continue;
        }
        if (par.saida.size() < 5)
            return true;
        const size_t tamanho = 1 + inteiro32(par.saida, 1);
        if (par.saida.size() < tamanho)
            return true;
        Acao acao = Acao::Atrasa;
        int espera = 0;
        // A 'C' reply carrying COMMIT is logged as '*'.
        if (conta(Lado::Servidor, par.saida[0], par.saida[0] == 'C' && par.saida.compare(5, 6, "COMMIT") == 0,
                  &acao, &espera)) {
            // The sleep runs on the proxy's only thread, so every pair waits it out. Afterwards
            // Atrasa delivers the reply, and every other action closes the pair without delivering
            // it.
            if (acao == Acao::Atrasa || acao == Acao::AtrasaECorta)
                std::this_thread::sleep_for(std::chrono::milliseconds(espera));
            if (acao != Acao::Atrasa)
                return false;
        }
        if (!enviaTudo(par.cliente, par.saida.data(), tamanho))
            return false;
        par.saida.erase(0, tamanho);
    }
}

void TProxyPg::laco()
{
    char buffer[65536];
    while (!FParar) {
        std::vector<pollfd> fds;
        fds.push_back({FEscuta, POLLIN, 0});
        for (const TPar &p : FPares) {
            // While a pair holds a message its client is not polled, so the client's bytes wait in
            // the kernel.
            fds.push_back({p.cliente, short(p.retidoAte ? 0 : POLLIN), 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        ::poll(fds.data(), nfds_t(fds.size()), 10);
        // Pairs accepted in this round have no pollfd entry yet, so they are carried over
        // untouched.
        const size_t antes = FPares.size();
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(FEscuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un u{};
                u.sun_family = AF_UNIX;
                std::strncpy(u.sun_path, FSocket.c_str(), sizeof u.sun_path - 1);
                if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&u), sizeof u) == 0) {
                    const int um = 1;
                    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
                    TPar par;
                    par.cliente = c;
                    par.servidor = s;
                    FPares.push_back(std::move(par));
                } else {
                    ::close(c);
                    if (s >= 0)
                        ::close(s);
                }
            }
        }
        std::vector<TPar> vivos;
        for (size_t i = antes; i < FPares.size(); ++i)
            vivos.push_back(std::move(FPares[i]));
        for (size_t i = 0; i < antes; ++i) {
            TPar &p = FPares[i];
            // The entries were built in pair order: pair i's client is at 1+2i and its server at
            // 2+2i.
            const pollfd &fc = fds[1 + 2 * i];
            const pollfd &fs = fds[2 + 2 * i];
            bool vivo = true;
            if (fs.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p.servidor, buffer, sizeof buffer, 0);
                if (n > 0)
                    p.saida.append(buffer, size_t(n));
                // A server close (n == 0) or a receive error ends the pair. Server data is handled
                // before client data.
                vivo = n > 0 && devolve(p);
            }
            if (vivo && (fc.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(p.cliente, buffer, sizeof buffer, 0);
                if (n > 0)
                    p.entrada.append(buffer, size_t(n));
                else
                    vivo = false;
            }
            // repassa runs even without new bytes, so an expired hold is released or cut.
            if (vivo)
                vivo = repassa(p);
            if (vivo) {
                vivos.push_back(std::move(p));
            } else {
                ::shutdown(p.cliente, SHUT_RDWR);
                ::close(p.cliente);
                ::close(p.servidor);
            }
        }
        // FPares keeps only the live pairs; the others were shut and closed above.
        FPares = std::move(vivos);
    }
}

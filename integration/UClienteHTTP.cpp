/*
 * Sends one HTTP request through libcurl for TClienteHTTP::envia. envia checks the target and the
 * headers, builds a curl easy handle, and runs it through a private multi handle on a worker
 * thread while the calling thread waits in a QEventLoop. Every libcurl callback writes into one
 * TTroca. It records whether the request has left, when the server last showed life, and which of
 * the three bounds ran out, and executa reads it between calls to curl_multi_perform. After the
 * thread is joined, textoFalha turns the curl code, the TTroca and the handle's connection info
 * into a message; on success the status, reason phrase, body and Location go into the
 * TRespostaHTTP.
 */
#include "integration/UClienteHTTP.h"

#include "data/Configuracao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

// std::call_once runs curl_global_init at most once per process, even when several threads make
// their first request at the same moment.
void iniciaCurl()
{
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts only a non-empty name made of ASCII letters, digits, '-', '_' and '.'. For example,
// "X-Token" passes, while "X Token" and an empty name fail.
bool nomeDeCabecalho(const QByteArray &nome)
{
    if (nome.isEmpty())
        return false;
    for (const char c : nome)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// a header value that cannot end the header early or start another one
bool valorDeCabecalho(const QByteArray &valor)
{
    for (const char c : valor)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// headers the client writes itself
bool cabecalhoProprio(const QByteArray &nome)
{
    // The match ignores case. envia skips a caller's header with one of these names rather than
    // failing the request.
    for (const char *proprio :
         {"Host", "Content-Length", "Connection", "Transfer-Encoding", "Accept-Encoding", "Expect"})
        if (nome.compare(proprio, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The state of one exchange, shared by libcurl's callbacks on the worker thread; the caller reads it
// once the thread has ended.
struct TTroca
{
    // Which bound ended the exchange. Once set, esgotou never changes it, so the first bound to
    // run out is the one reported.
    enum class Estouro
    {
        Nenhum,
        Conexao,
        Leitura,
        Total
    };

    // Both defaults are overwritten by envia with ConnectTimeout and ReadTimeout, each raised to
    // at least 1.
    int conexaoMs = 1000;
    int leituraMs = 1000;
    // The deadline for the whole request: TempoMaximo, or the client's shared deadline when that
    // comes first.
    QDeadlineTimer limite;
    // desdeInicio times the connection phase; desdeSinal restarts at each sign of life and times
    // the read phase.
    QElapsedTimer desdeInicio;
    QElapsedTimer desdeSinal;
    // The upload byte count progresso saw last, so that only a change in it counts as a sign of
    // life.
    curl_off_t enviadoAntes = 0;
    // Set by antesDoPedido; from then on the read bound applies instead of the connection bound.
    bool enviado = false;
    // Set when the body would pass the size limit, so a CURLE_WRITE_ERROR can be told apart from
    // other write failures.
    bool excedeu = false;
    // the last socket opened, and whether it had connected when the connection's wait ran out
    curl_socket_t soquete = CURL_SOCKET_BAD;
    bool tcpConectado = false;
    Estouro estouro = Estouro::Nenhum;
    QByteArray corpo;
    QByteArray frase;
    QByteArray localizacao;

    // Called from every callback that sees traffic in either direction.
    void sinal() { desdeSinal.restart(); }

    // the bound that ran out, if any
    bool esgotou()
    {
        // Sticky: after the first expiry the answer stays true without checking the timers again.
        if (estouro != Estouro::Nenhum)
            return true;
        // The whole-request deadline is tested first, so it is the one reported when it and a
        // phase bound have both passed.
        if (limite.hasExpired())
            estouro = Estouro::Total;
        else if (!enviado && desdeInicio.elapsed() >= conexaoMs) {
            // getpeername succeeds only on a connected socket. tcpConectado therefore tells
            // textoFalha whether TCP had connected even when libcurl has not yet recorded a
            // connect time.
            estouro = Estouro::Conexao;
            sockaddr_storage par{};
            socklen_t tamanho = sizeof par;
            tcpConectado = soquete != CURL_SOCKET_BAD &&
                           getpeername(soquete, reinterpret_cast<sockaddr *>(&par), &tamanho) == 0;
        } else if (enviado && desdeSinal.elapsed() >= leituraMs)
            estouro = Estouro::Leitura;
        return estouro != Estouro::Nenhum;
    }

    // ms until the nearest bound
    qint64 ateOLimite() const
    {
        // remainingTime is negative for a deadline that never expires, and then only the phase
        // counts. Example: enviado, leituraMs 1000, 300 ms since the last signal gives fase 700;
        // with 250 ms left overall the result is 250. The floor of 1 keeps an overdue bound from
        // giving a zero or negative wait, and the next round's esgotou reports it.
        const qint64 fase = enviado ? leituraMs - desdeSinal.elapsed() : conexaoMs - desdeInicio.elapsed();
        const qint64 total = limite.remainingTime();
        return qMax<qint64>(1, total < 0 ? fase : qMin(fase, total));
    }
};

// libcurl's write callback, which always passes a size argument of 1. Returning less than n makes
// libcurl stop with CURLE_WRITE_ERROR, and excedeu records why. A chunk that would cross the limit
// is refused whole: none of it is appended.
size_t recebeCorpo(char *dados, size_t, size_t n, void *p)
{
    auto *t = static_cast<TTroca *>(p);
    t->sinal();
    if (t->corpo.size() + qint64(n) > TClienteHTTP::TamanhoMaximoResposta) {
        t->excedeu = true;
        return 0;
    }
    t->corpo.append(dados, qsizetype(n));
    return n;
}

// libcurl hands each header line as it came; only the reason phrase and Location are kept
size_t recebeCabecalho(char *dados, size_t, size_t n, void *p)
{
    auto *t = static_cast<TTroca *>(p);
    t->sinal();
    // trimmed removes the trailing CR LF and surrounding blanks.
    const QByteArray linha = QByteArray(dados, qsizetype(n)).trimmed();
    if (linha.startsWith("HTTP/")) {
        // a new status line (an interim reply, the proxy's tunnel, the final reply)
        const QList<QByteArray> partes = linha.split(' ');
        // Skips the version, the code and two spaces. "HTTP/1.1 404 Not Found" skips 8 + 3 + 2
        // characters and keeps "Not Found"; "HTTP/1.1 204" has only two parts and gives an empty
        // phrase.
        t->frase = partes.size() > 2 ? linha.mid(partes.at(0).size() + partes.at(1).size() + 2).trimmed()
                                     : QByteArray();
        // Clearing at each status line keeps only the final reply's Location, not one from an
        // interim reply or a proxy tunnel.
        t->localizacao.clear();
    } else if (linha.size() > 9 && linha.left(9).compare("Location:", Qt::CaseInsensitive) == 0) {
        t->localizacao = linha.mid(9).trimmed();
    }
    // Any other return value would make libcurl abort the transfer.
    return n;
}

// libcurl's transfer-info callback, called repeatedly even while no data moves; the last argument
// is the bytes uploaded so far. A nonzero return makes libcurl abort with
// CURLE_ABORTED_BY_CALLBACK, so a bound that runs out also ends the transfer from inside.
int progresso(void *p, curl_off_t, curl_off_t, curl_off_t, curl_off_t enviadoAgora)
{
    auto *t = static_cast<TTroca *>(p);
    if (enviadoAgora != t->enviadoAntes) {
        t->enviadoAntes = enviadoAgora;
        t->sinal();
    }
    return t->esgotou() ? 1 : 0;
}

// the request is about to be written on its connection
int antesDoPedido(void *p, char *, char *, int, int)
{
    auto *t = static_cast<TTroca *>(p);
    // Counting the send as a sign of life starts the read bound from this moment.
    t->enviado = true;
    t->sinal();
    return CURL_PREREQFUNC_OK;
}

curl_socket_t abreSoquete(void *p, curlsocktype, curl_sockaddr *endereco)
{
    auto *t = static_cast<TTroca *>(p);
    // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started with exec. The
    // descriptor is kept so esgotou can query it with getpeername.
    t->soquete = socket(endereco->family, endereco->socktype | SOCK_CLOEXEC, endereco->protocol);
    return t->soquete;
}

QByteArray leArquivo(const QString &caminho, bool *ok)
{
    QFile f(caminho);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Appended whenever the request may already have reached the service.
const QString PodeTerRecebido = QStringLiteral("; a requisição foi enviada e o serviço pode tê-la recebido.");

// The words for a failed exchange.
QString textoFalha(CURLcode codigo, const TTroca &t, CURL *h, const char *detalhe, const QString &limiteTotal)
{
    // CONNECTCODE is the proxy's answer to the tunnel request, and it stays 0 when no tunnel was
    // answered.
    long conexaoProxy = 0;
    curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &conexaoProxy);
    curl_off_t conectou = 0, negociou = 0;
    // A connect time of 0 means TCP never completed; an appconnect time of 0 means the TLS
    // handshake did not finish.
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conectou);
    curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &negociou);
    char *url = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &url);
    const bool tls = url && QByteArray(url).startsWith("https:");
    const QString texto = QString::fromUtf8(detalhe).trimmed();

    TTroca::Estouro estouro = t.estouro;
    // Handles the case where libcurl's own time-outs fired, which are set 500 ms past ours, before
    // ours were seen. The phase is then chosen from whether the request had left.
    if (estouro == TTroca::Estouro::Nenhum && codigo == CURLE_OPERATION_TIMEDOUT)
        estouro = t.enviado ? TTroca::Estouro::Leitura : TTroca::Estouro::Conexao;
    switch (estouro) {
    case TTroca::Estouro::Total:
        // limiteTotal comes from envia and names either TempoMaximo or the attempt's deadline.
        return limiteTotal + (t.enviado ? PodeTerRecebido : QStringLiteral("."));
    case TTroca::Estouro::Leitura:
        return QStringLiteral("Tempo de leitura esgotado (%1 ms sem resposta do servidor)").arg(t.leituraMs) +
               PodeTerRecebido;
    case TTroca::Estouro::Conexao:
        // Neither libcurl nor getpeername saw a connection, so the TCP connect itself ran out.
        if (conectou <= 0 && !t.tcpConectado)
            return QStringLiteral("Socket Error # 10060 Connection timed out.");
        // Connected over https, no handshake, and no tunnel answer: the server stalled TLS. Any
        // other connection-phase case, such as a tunnel still pending, gets the generic text.
        if (tls && negociou <= 0 && conexaoProxy == 0)
            return QStringLiteral(
                       "Tempo esgotado na negociação TLS com o servidor (%1 ms): o servidor aceitou "
                       "a conexão e não concluiu o handshake.")
                .arg(t.conexaoMs);
        return QStringLiteral("Tempo de conexão esgotado (%1 ms) antes do envio da requisição.")
            .arg(t.conexaoMs);
    case TTroca::Estouro::Nenhum:
        break;
    }
    // The proxy's answer is checked before the curl code, so it takes priority over whatever curl
    // code came with it.
    if (conexaoProxy == 407)
        return QStringLiteral("O proxy exige autenticação (HTTP 407): informe usuário e senha no endereço do "
                              "proxy (EcoTrace/Proxy).");
    if (conexaoProxy >= 300)
        return QStringLiteral("O proxy recusou a conexão com o servidor (HTTP %1).").arg(conexaoProxy);
    switch (codigo) {
    case CURLE_WRITE_ERROR:
        // Only a write error caused by the size limit gets its own text; other write errors fall
        // through to the generic message.
        if (t.excedeu)
            return QStringLiteral("A resposta excede o limite de 10 MB.");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Socket Error # 11001 Host not found.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Socket Error # 10061 Connection refused. ") + texto;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Proxy não encontrado: ") + texto;
    case CURLE_PROXY:
        return QStringLiteral("Falha no proxy: ") + texto;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("Certificado do servidor recusado: ") + texto;
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na negociação TLS com o servidor: ") + texto;
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Resposta interrompida: o corpo chegou incompleto.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("O servidor encerrou a conexão sem responder.");
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("A resposta comprimida está corrompida.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Resposta HTTP inválida do servidor: ") + texto;
    case CURLE_RECV_ERROR:
        return QStringLiteral("Falha ao receber a resposta: ") + texto;
    case CURLE_SEND_ERROR:
        return QStringLiteral("Falha ao enviar a requisição: ") + texto;
    default:
        break;
    }
    // The fallback uses libcurl's description of the code plus its detail buffer.
    return QStringLiteral("Falha na comunicação HTTP (%1): %2")
        .arg(QString::fromUtf8(curl_easy_strerror(codigo)), texto);
}

// Runs the transfer to its end or to the first bound that runs out.
CURLcode executa(CURL *h, TTroca &t)
{
    // A multi handle is used instead of curl_easy_perform so that the loop can test our bounds
    // between steps and stop waiting early.
    CURLM *m = curl_multi_init();
    curl_multi_add_handle(m, h);
    CURLcode codigo = CURLE_OK;
    bool terminou = false;
    while (!terminou) {
        int ativos = 0;
        curl_multi_perform(m, &ativos);
        int n = 0;
        // Drains every pending message; only a DONE message for the single handle ends the loop
        // with its result.
        while (CURLMsg *msg = curl_multi_info_read(m, &n))
            if (msg->msg == CURLMSG_DONE) {
                codigo = msg->data.result;
                terminou = true;
            }
        // If no transfer is active and no DONE arrived, the loop also ends, with codigo still
        // CURLE_OK.
        if (terminou || ativos == 0)
            break;
        // esgotou also sets t.estouro, which envia and textoFalha read once the thread has ended.
        if (t.esgotou()) {
            codigo = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits for socket activity, but no longer than the nearest bound and never more than 200
        // ms. For example, 50 ms left means a 50 ms poll.
        curl_multi_poll(m, nullptr, 0, int(qMin<qint64>(t.ateOLimite(), 200)), nullptr);
    }
    // Removing the easy handle before cleaning up the multi handle leaves it usable for
    // curl_easy_getinfo in envia.
    curl_multi_remove_handle(m, h);
    curl_multi_cleanup(m);
    return codigo;
}

} // namespace

TRespostaHTTP TClienteHTTP::envia(const QString &alvo, const QByteArray &corpo)
{
    TRespostaHTTP r;
    // TolerantMode accepts some malformed percent-encoding instead of rejecting it.
    QUrl url = QUrl::fromEncoded(alvo.toUtf8(), QUrl::TolerantMode);
    // A relative target with no previous URL stays relative and is refused just below.
    if (url.isRelative() && FUrlAnterior.isValid())
        url = FUrlAnterior.resolved(url);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        r.erroTransporte = QStringLiteral("Endereço inválido: ") + alvo;
        return r;
    }
    // Recorded before anything is sent, so a later relative target resolves against this URL even
    // if this request fails.
    FUrlAnterior = url;
    // Any Method other than GET, in any case, is sent as POST.
    const bool get = Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;

    // A negative TempoMaximo becomes 0 and expires at once. With TempoMaximo 3000 and the shared
    // deadline 1200 ms away, the shared deadline wins and the message names the attempt. A Forever
    // deadline never wins.
    QDeadlineTimer limiteTotal(qMax(0, TempoMaximo));
    QString textoLimite = QStringLiteral("Tempo máximo da requisição esgotado (%1 ms)").arg(TempoMaximo);
    if (FPrazo.deadlineNSecs() < limiteTotal.deadlineNSecs()) {
        limiteTotal = FPrazo;
        textoLimite = QStringLiteral("Tempo máximo da tentativa esgotado (%1 ms)").arg(FPrazoMs);
    }
    // Returns before any connection is made, so pedidoEnviado stays false.
    if (limiteTotal.hasExpired()) {
        r.erroTransporte = textoLimite + QLatin1Char('.');
        return r;
    }

    iniciaCurl();
    // The unique_ptr frees the handle on every early return.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    if (!h) {
        r.erroTransporte = QStringLiteral("Não foi possível iniciar o cliente HTTP.");
        return r;
    }
    // An "Expect:" with no value removes the "Expect: 100-continue" that libcurl would add to a
    // POST body, so the body is sent without waiting for an interim reply.
    curl_slist *lista = curl_slist_append(nullptr, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(lista, &curl_slist_free_all);
    for (const auto &[nome, valor] : std::as_const(FCabecalhos)) {
        // The first bad header fails the whole request, and its name is cut to 40 characters in
        // the message.
        if (!nomeDeCabecalho(nome) || !valorDeCabecalho(valor)) {
            r.erroTransporte = QStringLiteral("Cabeçalho inválido na requisição: %1")
                                   .arg(QString::fromLatin1(nome.left(40)));
            return r;
        }
        // release hands the list to curl_slist_append, and reset takes back the head it returns,
        // so the unique_ptr goes on owning the whole list.
        if (!cabecalhoProprio(nome))
            cabecalhos.reset(lista =
                                 curl_slist_append(cabecalhos.release(), (nome + ": " + valor).constData()));
    }

    // certificate authorities: the system's, plus the plant's own when the setting names a file
    QByteArray autoridades;
    // An empty setting leaves libcurl on its default authorities, since no CA blob is set.
    const QString arquivoCA = Configuracao::valor(QStringLiteral("EcoTrace/CertificadosCA")).toString();
    if (!arquivoCA.isEmpty()) {
        bool ok = false;
        const QByteArray extras = leArquivo(arquivoCA, &ok);
        if (!ok) {
            r.erroTransporte =
                QStringLiteral("Não foi possível ler o arquivo de certificados (EcoTrace/CertificadosCA): ") +
                arquivoCA;
            return r;
        }
        char *sistema = nullptr;
        // A CA blob replaces libcurl's default CA file, so that file is read and the extra
        // certificates are appended after a newline. If the default file cannot be read, only the
        // extras are used.
        curl_easy_getinfo(h.get(), CURLINFO_CAINFO, &sistema);
        if (sistema)
            autoridades = leArquivo(QString::fromLocal8Bit(sistema), &ok);
        autoridades += '\n' + extras;
    }
    // An empty setting leaves libcurl to take the proxy from the environment variables.
    const QByteArray proxy =
        Configuracao::valor(QStringLiteral("EcoTrace/Proxy")).toString().trimmed().toUtf8();
    const QByteArray urlTexto = url.toEncoded();

    TTroca t;
    // Values below 1 become 1, so a zero or negative setting still gives a bound.
    t.conexaoMs = qMax(1, ConnectTimeout);
    t.leituraMs = qMax(1, ReadTimeout);
    t.limite = limiteTotal;
    // libcurl writes its own failure detail here; it stays empty on success.
    char detalhe[CURL_ERROR_SIZE] = {0};
    CURL *c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, urlTexto.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A new connection every time, closed afterwards, so no request rides on an earlier
    // connection.
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Redirects are returned to the caller through the status and localizacao.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_NONE));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    // libcurl's own bounds, a little past ours: ours end the wait and tell which one ran out
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(t.conexaoMs) + 500);
    // remainingTime is -1 for a deadline that never expires, and then no overall libcurl time-out
    // is set.
    const qint64 resta = limiteTotal.remainingTime();
    if (resta >= 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax<qint64>(1, resta)) + 500);
    // Every callback below receives &t as its user pointer.
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, abreSoquete);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebeCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, recebeCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    // Without this, libcurl never calls progresso, and a stalled transfer would not be checked
    // from inside.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, antesDoPedido);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
    if (!autoridades.isEmpty()) {
        // With CURL_BLOB_NOCOPY, libcurl reads autoridades in place, so it must outlive the
        // transfer; it lives until envia returns.
        curl_blob blob{autoridades.data(), size_t(autoridades.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!proxy.isEmpty())
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    if (get) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        // libcurl does not copy CURLOPT_POSTFIELDS; the caller's corpo must stay unchanged until
        // envia returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.constData());
    }

    // The transfer on a worker thread; this thread goes on delivering events meanwhile, the user's
    // included, as they happen: a screen that must not act on them during the exchange keeps them
    // back in their order (the checkpoint's input queue does). Holding the user's input back here
    // instead would deliver it after the readings that came later.
    CURLcode codigo = CURLE_OK;
    // Both timers start only now, so setup time counts against neither phase.
    t.desdeInicio.start();
    t.desdeSinal.start();
    // Without a QCoreApplication there is no event loop to run, so the transfer runs on this
    // thread.
    if (QCoreApplication::instance()) {
        QEventLoop laco;
        // The worker captures by reference. The queued quit is delivered once laco.exec runs, even
        // if the worker finishes before exec starts.
        std::thread trabalho([&] {
            codigo = executa(c, t);
            QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
        });
        laco.exec();
        // Joining before reading codigo and t ensures the worker has finished writing them.
        trabalho.join();
    } else {
        codigo = executa(c, t);
    }
    // A request counts as sent even if the exchange then failed.
    if (t.enviado)
        ++FEnviadas;
    r.pedidoEnviado = t.enviado;

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A bound recorded in t fails the request even if libcurl returned CURLE_OK.
    if (codigo != CURLE_OK || t.estouro != TTroca::Estouro::Nenhum) {
        QString erro = textoFalha(codigo, t, c, detalhe, textoLimite);
        // a failure after the status line is still a failure; the status tells how far it got
        if (status > 0)
            erro = QStringLiteral("HTTP %1: %2").arg(status).arg(erro);
        r.erroTransporte = erro;
        r.status = int(status);
        return r;
    }
    // Through a plain-http proxy, a 407 arrives as the final response rather than as a tunnel
    // answer, and it is reported as a failure too.
    if (status == 407) {
        r.erroTransporte = QStringLiteral("O proxy exige autenticação (HTTP 407): informe usuário e senha no "
                                          "endereço do proxy (EcoTrace/Proxy).");
        r.status = int(status);
        return r;
    }
    // Any status, including 4xx and 5xx, lands here; TRespostaHTTP::sucesso decides whether it
    // counts.
    r.status = int(status);
    r.frase = QString::fromLatin1(t.frase);
    r.corpo = t.corpo;
    r.localizacao = t.localizacao;
    return r;
}

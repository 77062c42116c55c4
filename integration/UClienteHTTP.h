#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QUrl>

// What came back from an HTTP request. A transport failure (no connection, a time-out, a reply cut
// off or malformed, a reply too large, a proxy that refused) carries its error text; when it happened
// after the status line, the status is kept for the diagnosis, but the request still failed.
struct TRespostaHTTP
{
    int status = 0;
    QString frase; // reason phrase of the status line
    QByteArray corpo;
    QByteArray localizacao; // the Location header (redirects)
    QString erroTransporte;
    // the request had left when the exchange failed: the service may have received it
    bool pedidoEnviado = false;
    bool falhaTransporte() const { return !erroTransporte.isEmpty(); }
    bool sucesso() const { return !falhaTransporte() && status >= 200 && status < 300; }
};

// A synchronous HTTP/1.1 client for the integration, on libcurl: a new connection per request, never
// reused, and each call sends the request exactly once, whatever the server does, so every request
// that reaches a service is one the caller asked for and counted. Redirects are not followed and no
// HTTP authentication is negotiated.
//
// The exchange runs on a worker thread; the caller's thread waits in a local event loop that keeps
// repainting but takes no user input, so an input that arrives meanwhile waits for the caller's
// handler to end, as with any other wait inside it. Three bounds: ConnectTimeout until the request
// can leave (connection, proxy tunnel and TLS handshake), ReadTimeout between two signs of life of
// the server (a whole header line or body bytes of the reply, or bytes of the request leaving),
// and the whole request at most TempoMaximo or the deadline of definePrazo, whichever comes first.
//
// TLS peers are verified against the system's certificate authorities plus those of the setting
// EcoTrace/CertificadosCA (a PEM file), host names as RFC 6125 says. The proxy is the setting
// EcoTrace/Proxy, else the environment's https_proxy / http_proxy / no_proxy. Replies in gzip or
// deflate are decompressed.
class TClienteHTTP
{
public:
    TClienteHTTP() = default;
    TClienteHTTP(const TClienteHTTP &) = delete;
    TClienteHTTP &operator=(const TClienteHTTP &) = delete;

    // Largest reply accepted, after decompression.
    static constexpr qint64 TamanhoMaximoResposta = 10 * 1024 * 1024;

    int ConnectTimeout = 1000;
    int ReadTimeout = 1000;
    // bound on one request as a whole, connection to last byte
    int TempoMaximo = 3000;
    // A deadline shared by the requests that follow (one attempt of an operation, of ms in all);
    // limpaPrazo drops it.
    void definePrazo(QDeadlineTimer prazo, int ms)
    {
        FPrazo = prazo;
        FPrazoMs = ms;
    }
    void limpaPrazo()
    {
        FPrazo = QDeadlineTimer(QDeadlineTimer::Forever);
        FPrazoMs = 0;
    }
    // "POST" or "GET": the verb of the next request; stays as it is after the request
    QString Method = QStringLiteral("POST");

    // Extra request headers, in order.
    void limpaCabecalhos() { FCabecalhos.clear(); }
    void adicionaCabecalho(const QByteArray &nome, const QByteArray &valor)
    {
        FCabecalhos.append({nome, valor});
    }

    // Sends a request with the current method; a relative target is resolved (RFC 3986) against the
    // URL of the previous request. The body goes only with POST.
    TRespostaHTTP envia(const QString &alvo, const QByteArray &corpo);
    // URL of the last request sent
    const QUrl &urlAnterior() const { return FUrlAnterior; }
    // requests that left this client (one counts when it is about to be written on its connection)
    int requisicoesEnviadas() const { return FEnviadas; }

private:
    QList<std::pair<QByteArray, QByteArray>> FCabecalhos;
    QUrl FUrlAnterior;
    int FEnviadas = 0;
    QDeadlineTimer FPrazo = QDeadlineTimer(QDeadlineTimer::Forever);
    int FPrazoMs = 0;
};

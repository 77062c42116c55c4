#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QUrl>

// What came back from an HTTP request. A transport failure (no connection, a time-out, a reply cut
// off or malformed, a reply too large) carries its error text; when it happened after the status
// line, the status is kept for the diagnosis, but the request still failed.
struct TRespostaHTTP
{
    int status = 0;
    QString frase; // reason phrase of the status line
    QByteArray corpo;
    QByteArray localizacao; // the Location header (redirects)
    QString erroTransporte;
    bool falhaTransporte() const { return !erroTransporte.isEmpty(); }
    bool sucesso() const { return !falhaTransporte() && status >= 200 && status < 300; }
};

// A synchronous HTTP/1.1 client for the integration, over one TCP (or TLS) connection per request:
// each call sends the request exactly once and never again on its own, whatever the server does, so
// every request that reaches a service is one the caller asked for and counted. The connection is
// closed after the reply ("Connection: close"); nothing is kept between requests.
//
// The wait runs in a local event loop (user input excluded) with its own timer and three bounds:
// ConnectTimeout until the connection is up, ReadTimeout between two signs of life of the server
// (any byte of the reply, header or body, or of the request leaving), and the whole request at most
// TempoMaximo or the deadline of definePrazo, whichever comes first. A server that drips bytes costs at most
// that.
//
// TLS peers are verified against the system's certificate authorities plus those of the setting
// EcoTrace/CertificadosCA (a PEM file). Replies in gzip or deflate are decompressed.
class TClienteHTTP
{
public:
    TClienteHTTP() = default;
    TClienteHTTP(const TClienteHTTP &) = delete;
    TClienteHTTP &operator=(const TClienteHTTP &) = delete;

    // Largest reply accepted.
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
    // requests that left this client (a request counts once the connection took its first byte)
    int requisicoesEnviadas() const { return FEnviadas; }

private:
    QList<std::pair<QByteArray, QByteArray>> FCabecalhos;
    QUrl FUrlAnterior;
    int FEnviadas = 0;
    QDeadlineTimer FPrazo = QDeadlineTimer(QDeadlineTimer::Forever);
    int FPrazoMs = 0;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// What came back from an HTTP request. A transport failure (no connection, time-out, a reply too
// large) has no status and carries its error text.
struct TRespostaHTTP
{
    int status = 0;
    QString frase; // reason phrase of the status line
    QByteArray corpo;
    QString erroTransporte;
    bool falhaTransporte() const { return !erroTransporte.isEmpty(); }
    bool sucesso() const { return !falhaTransporte() && status >= 200 && status < 300; }
};

// A synchronous HTTP client for the integration: each request is waited for in a local event loop
// that has its own timer, so a silent server costs at most the time-outs and never hangs the caller.
// TLS peers are verified against the system's certificate authorities plus those of the setting
// EcoTrace/CertificadosCA (a PEM file).
class TClienteHTTP
{
public:
    TClienteHTTP();
    ~TClienteHTTP();
    TClienteHTTP(const TClienteHTTP &) = delete;
    TClienteHTTP &operator=(const TClienteHTTP &) = delete;

    // Largest reply accepted.
    static constexpr qint64 TamanhoMaximoResposta = 10 * 1024 * 1024;

    int ConnectTimeout = 1000;
    int ReadTimeout = 1000;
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

private:
    std::unique_ptr<QNetworkAccessManager> FGerenciador;
    QList<std::pair<QByteArray, QByteArray>> FCabecalhos;
    QUrl FUrlAnterior;
};

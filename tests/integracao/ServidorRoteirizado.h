#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

// A local HTTP server in the test's own process that misbehaves on purpose. Each request is read
// whole (request line, headers, Content-Length body) and recorded; then the next scripted action
// for its path runs: raw bytes written at once or dripped one byte at a time, or the connection
// closed without a word. A path without a script answers well: the authentication path with a new
// token, any other with {"msg":"ok","success":true}.
class TServidorRoteirizado : public QObject
{
public:
    struct TPedido
    {
        QByteArray verbo, caminho, corpo;
        QList<std::pair<QByteArray, QByteArray>> cabecalhos;
    };
    struct TAcao
    {
        QByteArray imediato; // written at once, first
        QByteArray bytes;    // then these, as they stand (status line, headers, body)
        int gotejaMs = 0;    // > 0: bytes go one byte every gotejaMs
        bool fechaSemResponder = false;
        // run when the request has arrived, before the action: it may change the action (answer
        // by what the request carries) or the server (refuse the connections that follow)
        std::function<void(const TPedido &, TAcao &)> antes;
    };

    TServidorRoteirizado();
    ~TServidorRoteirizado() override;

    QString url() const;
    // Refuses every connection from now on (nothing listens on the port), until aceita() listens on
    // the same port again.
    void recusa();
    void aceita();
    void roteiro(const QByteArray &caminho, const TAcao &acao) { FRoteiro[caminho].append(acao); }
    void limpa();
    // forgets the scripted actions only (the requests stay recorded)
    void esqueceRoteiro() { FRoteiro.clear(); }
    // requests that reached the server, all or those of one path
    int contagem(const QByteArray &caminho = QByteArray()) const;
    const QList<TPedido> &pedidos() const { return FPedidos; }

    // A complete reply with Content-Length.
    static QByteArray resposta(int status, const QByteArray &frase, const QByteArray &corpo,
                               const QByteArray &cabecalhosExtras = QByteArray());

private:
    void recebe(QTcpSocket *s);
    void atende(QTcpSocket *s, const TPedido &p);

    QTcpServer FServidor;
    quint16 FPorta = 0;
    QHash<QByteArray, QList<TAcao>> FRoteiro;
    QList<TPedido> FPedidos;
    QHash<QTcpSocket *, QByteArray> FEntrada;
    int FTokens = 0;
};

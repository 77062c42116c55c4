/*
 * Implements the scripted server. The constructor listens on a loopback port the system picks and
 * keeps the port number, so recusa and aceita can close and reopen the same port. recebe gathers
 * each socket's bytes in FEntrada until the header and the Content-Length body are complete,
 * records the request, and passes it to atende. atende takes the next scripted action for the
 * path, or a default answer. It then closes without replying, writes everything at once, or writes
 * one byte per timer tick before closing.
 */
#include "tests/integracao/ServidorRoteirizado.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

TServidorRoteirizado::TServidorRoteirizado()
{
    FServidor.listen(QHostAddress::LocalHost, 0);
    // Kept so that url() stays valid and aceita can reopen this same port after recusa.
    FPorta = FServidor.serverPort();
    connect(&FServidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = FServidor.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { recebe(s); });
            // The socket's buffered, unfinished request is dropped together with the socket.
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                FEntrada.remove(s);
                s->deleteLater();
            });
        }
    });
}

TServidorRoteirizado::~TServidorRoteirizado() = default;

QString TServidorRoteirizado::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPorta);
}

void TServidorRoteirizado::recusa()
{
    // Only stops listening; connections already accepted keep going until they finish.
    FServidor.close();
}

void TServidorRoteirizado::aceita()
{
    if (!FServidor.isListening())
        FServidor.listen(QHostAddress::LocalHost, FPorta);
}

void TServidorRoteirizado::limpa()
{
    FRoteiro.clear();
    FPedidos.clear();
}

int TServidorRoteirizado::contagem(const QByteArray &caminho) const
{
    // An empty path counts every request. Otherwise the path is compared without its query, as
    // recebe stored it, so "/x?a=1" counts for "/x".
    if (caminho.isEmpty())
        return int(FPedidos.size());
    int n = 0;
    for (const TPedido &p : FPedidos)
        n += p.caminho == caminho;
    return n;
}

QByteArray TServidorRoteirizado::resposta(int status, const QByteArray &frase, const QByteArray &corpo,
                                          const QByteArray &cabecalhosExtras)
{
    // For example, resposta(200, "OK", "{}") gives the status line, "Content-Type:
    // application/json", "Content-Length: 2", a blank line and "{}". Extra headers go before
    // Content-Length and must end in CR LF themselves.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + frase + "\r\nContent-Type: application/json\r\n" +
           cabecalhosExtras + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

void TServidorRoteirizado::recebe(QTcpSocket *s)
{
    QByteArray &entrada = FEntrada[s];
    entrada += s->readAll();
    const qsizetype fimCabecalho = entrada.indexOf("\r\n\r\n");
    if (fimCabecalho < 0)
        return;
    TPedido p;
    // Lines are split at LF; trimming removes the CR left at each line's end.
    const QList<QByteArray> linhas = entrada.left(fimCabecalho).split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    p.verbo = primeira.value(0);
    p.caminho = primeira.value(1);
    if (const qsizetype q = p.caminho.indexOf('?'); q >= 0)
        p.caminho.truncate(q);
    qsizetype tamanho = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype c = linhas.at(i).indexOf(':');
        const QByteArray nome = linhas.at(i).left(c).trimmed(), valor = linhas.at(i).mid(c + 1).trimmed();
        p.cabecalhos.append({nome, valor});
        if (nome.compare("Content-Length", Qt::CaseInsensitive) == 0)
            tamanho = valor.toLongLong();
    }
    // For example, a header ending at offset 100 with Content-Length 20 needs 124 bytes before the
    // request counts. Until then the bytes stay buffered for the next read.
    if (entrada.size() < fimCabecalho + 4 + tamanho)
        return;
    p.corpo = entrada.mid(fimCabecalho + 4, tamanho);
    entrada.clear();
    FPedidos.append(p);
    atende(s, p);
}

void TServidorRoteirizado::atende(QTcpSocket *s, const TPedido &p)
{
    TAcao acao;
    // Scripted actions for a path are used in the order they were added, one per request. When
    // they run out, the default answers apply, and each default token is new: tk-1, tk-2 and so
    // on. limpa does not reset this count.
    if (QList<TAcao> &fila = FRoteiro[p.caminho]; !fila.isEmpty())
        acao = fila.takeFirst();
    else if (p.caminho == "/Ecotrace/Autenticacao")
        acao.bytes = resposta(200, "OK", "{\"token\":\"tk-" + QByteArray::number(++FTokens) + "\"}");
    else
        acao.bytes = resposta(200, "OK", "{\"msg\":\"ok\",\"success\":true}");
    if (acao.antes)
        acao.antes(p, acao);

    if (acao.fechaSemResponder) {
        s->disconnectFromHost();
        return;
    }
    s->write(acao.imediato);
    if (acao.gotejaMs <= 0) {
        s->write(acao.bytes);
        s->disconnectFromHost();
        return;
    }
    // one byte at a time, for as long as the client listens
    auto *relogio = new QTimer(s);
    auto posicao = std::make_shared<qsizetype>(0);
    QPointer<QTcpSocket> vivo(s);
    connect(relogio, &QTimer::timeout, s, [vivo, relogio, posicao, bytes = acao.bytes] {
        if (!vivo || vivo->state() != QAbstractSocket::ConnectedState) {
            relogio->stop();
            return;
        }
        vivo->write(bytes.mid(*posicao, 1));
        vivo->flush();
        if (++*posicao >= bytes.size()) {
            relogio->stop();
            vivo->disconnectFromHost();
        }
    });
    relogio->start(acao.gotejaMs);
}

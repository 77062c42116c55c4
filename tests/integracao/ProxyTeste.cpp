/*
 * Handles the connections of the loopback proxy. The constructor listens on a port the system
 * picks and sends each accepted socket's reads to recebe. recebe buffers a client's bytes until
 * the blank line that ends the header, records the request line, and then does one of two things:
 * it answers with the refusal status, or it hands the target and the bytes to send first over to
 * liga. liga opens a socket to the target and relays bytes both ways until either side
 * disconnects.
 */
#include "tests/integracao/ProxyTeste.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

TProxyTeste::TProxyTeste()
{
    FServidor.listen(QHostAddress::LocalHost, 0);
    connect(&FServidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = FServidor.nextPendingConnection()) {
            // Parented to the proxy, so sockets still open when the proxy is destroyed go with it.
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { recebe(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

TProxyTeste::~TProxyTeste() = default;

QString TProxyTeste::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FServidor.serverPort());
}

void TProxyTeste::recebe(QTcpSocket *cliente)
{
    // Once liga has set up the relay, this same readyRead signal also reaches liga's handler.
    // Returning here without reading leaves the bytes for that handler.
    if (cliente->property("ligado").toBool())
        return;
    // The bytes of an unfinished header wait in the socket's "entrada" property between reads.
    QByteArray entrada = cliente->property("entrada").toByteArray() + cliente->readAll();
    const qsizetype fim = entrada.indexOf("\r\n\r\n");
    if (fim < 0) {
        cliente->setProperty("entrada", entrada);
        return;
    }
    cliente->setProperty("ligado", true);
    const QByteArray linha = entrada.left(entrada.indexOf("\r\n"));
    FPedidos << linha;
    if (FRecusa) {
        cliente->write("HTTP/1.1 " + QByteArray::number(FRecusa) + " Recusado\r\n" +
                       (FRecusa == 407 ? "Proxy-Authenticate: Basic realm=\"planta\"\r\n" : "") +
                       "Content-Length: 0\r\nConnection: close\r\n\r\n");
        cliente->disconnectFromHost();
        return;
    }
    const QList<QByteArray> partes = linha.split(' ');
    if (partes.size() < 3) {
        cliente->abort();
        return;
    }
    if (partes.at(0) == "CONNECT") {
        const QByteArray alvo = partes.at(1);
        const qsizetype doisPontos = alvo.lastIndexOf(':');
        // The target is split at its last colon, so "host:443" gives the host and port 443. Bytes
        // the client sent right after the CONNECT header go to the target once the connection is
        // up.
        liga(cliente, alvo.left(doisPontos), quint16(alvo.mid(doisPontos + 1).toUInt()), entrada.mid(fim + 4),
             true);
        return;
    }
    // an absolute URL: the request goes on in origin form
    const QUrl url(QString::fromLatin1(partes.at(1)));
    QByteArray caminho = url.path(QUrl::FullyEncoded).toLatin1();
    if (url.hasQuery())
        caminho += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // A request line whose target is an absolute URL with path /a and query b=1 becomes "POST
    // /a?b=1 HTTP/1.1". The rest of the received bytes follow from the CR LF after the original
    // line, so the headers and any body go on unchanged.
    const QByteArray pedido = partes.at(0) + ' ' + (caminho.isEmpty() ? "/" : caminho) + ' ' + partes.at(2) +
                              entrada.mid(linha.size());
    liga(cliente, url.host().toLatin1(), quint16(url.port(80)), pedido, false);
}

void TProxyTeste::liga(QTcpSocket *cliente, const QByteArray &host, quint16 porta,
                       const QByteArray &primeiros, bool tunel)
{
    // A child of the client socket, so it is deleted with it.
    auto *destino = new QTcpSocket(cliente);
    connect(destino, &QTcpSocket::connected, cliente, [=] {
        if (tunel)
            cliente->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!primeiros.isEmpty())
            destino->write(primeiros);
    });
    connect(destino, &QTcpSocket::readyRead, cliente, [=] { cliente->write(destino->readAll()); });
    connect(cliente, &QTcpSocket::readyRead, destino, [=] { destino->write(cliente->readAll()); });
    connect(destino, &QTcpSocket::disconnected, cliente, [=] { cliente->disconnectFromHost(); });
    connect(cliente, &QTcpSocket::disconnected, destino, [=] { destino->disconnectFromHost(); });
    // An error aborts the client only while the target is not connected, that is, when the
    // connection to the target failed.
    connect(destino, &QTcpSocket::errorOccurred, cliente, [=](QAbstractSocket::SocketError) {
        if (destino->state() != QAbstractSocket::ConnectedState)
            cliente->abort();
    });
    destino->connectToHost(QString::fromLatin1(host), porta);
}

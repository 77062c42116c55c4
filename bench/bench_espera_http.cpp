// How long the integration's HTTP client waits for a service that does not answer: a port nothing
// listens on, a server that accepts and stays silent, a server that answers the headers and then
// stalls, and a server that drips its reply one byte every 200 ms (a header line that takes longer
// than the read time-out to complete is no sign of life: the read time-out ends it). Prints the time of each wait.
//
//   bench_espera_http [rounds]
#include "integration/UClienteHTTP.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? QByteArray(argv[1]).toInt() : 3;

    QTcpServer fechado;
    fechado.listen(QHostAddress::LocalHost, 0);
    const quint16 portaFechada = fechado.serverPort();
    fechado.close();

    // accepts and never answers
    QTcpServer mudo;
    mudo.listen(QHostAddress::LocalHost, 0);
    QList<QTcpSocket *> guardados;
    QObject::connect(&mudo, &QTcpServer::newConnection, [&] {
        while (mudo.hasPendingConnections())
            guardados << mudo.nextPendingConnection();
    });

    // answers the status line and headers, then stalls in the body
    QTcpServer lento;
    lento.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&lento, &QTcpServer::newConnection, [&] {
        while (lento.hasPendingConnections()) {
            QTcpSocket *s = lento.nextPendingConnection();
            guardados << s;
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                         "100\r\n\r\n{\"a\":");
            });
        }
    });

    // one byte every 200 ms, headers and body alike
    QTcpServer gotejando;
    gotejando.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&gotejando, &QTcpServer::newConnection, [&] {
        while (gotejando.hasPendingConnections()) {
            QTcpSocket *s = gotejando.nextPendingConnection();
            guardados << s;
            auto *relogio = new QTimer(s);
            QObject::connect(relogio, &QTimer::timeout, s, [s, relogio, i = 0]() mutable {
                static const QByteArray resposta =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + QByteArray(2000, 'x');
                if (s->state() != QAbstractSocket::ConnectedState || i >= resposta.size()) {
                    relogio->stop();
                    return;
                }
                s->write(resposta.mid(i++, 1));
            });
            relogio->start(200);
        }
    });

    struct TCaso
    {
        const char *nome;
        quint16 porta;
    };
    const TCaso casos[] = {{"porta fechada", portaFechada},
                           {"servidor mudo", mudo.serverPort()},
                           {"corpo parado", lento.serverPort()},
                           {"gotejando", gotejando.serverPort()}};
    for (const TCaso &caso : casos) {
        for (int i = 0; i < rodadas; ++i) {
            TClienteHTTP c;
            c.adicionaCabecalho("Content-Type", "application/json");
            QElapsedTimer t;
            t.start();
            c.Method = i % 2 ? QStringLiteral("GET") : QStringLiteral("POST");
            const TRespostaHTTP r = c.envia(QStringLiteral("http://127.0.0.1:%1/x").arg(caso.porta), "{}");
            std::printf("%-14s %-4s %5lld ms  %s\n", caso.nome, qPrintable(c.Method),
                        static_cast<long long>(t.elapsed()),
                        qPrintable(r.falhaTransporte() ? r.erroTransporte : QString::number(r.status)));
        }
    }
    qDeleteAll(guardados);
    return 0;
}

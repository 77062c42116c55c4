#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP proxy on loopback in the test's own process: CONNECT opens a tunnel (https), any other
// request is forwarded to the host of its absolute URL (http). It records each request line. Set to
// refuse, it answers every request with that status instead (407 asks for credentials).
class TProxyTeste : public QObject
{
public:
    TProxyTeste();
    ~TProxyTeste() override;

    QString url() const;
    // 0: forwards; 403, 407...: refuses with that status
    void recusaCom(int status) { FRecusa = status; }
    const QList<QByteArray> &pedidos() const { return FPedidos; }
    void limpa() { FPedidos.clear(); }

private:
    void recebe(QTcpSocket *cliente);
    void liga(QTcpSocket *cliente, const QByteArray &host, quint16 porta, const QByteArray &primeiros,
              bool tunel);

    QTcpServer FServidor;
    QList<QByteArray> FPedidos;
    int FRecusa = 0;
};

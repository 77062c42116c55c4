#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// Stand-in for the EcoTrace service on loopback, for the demo and the tests.
//
// Service paths: POST /Ecotrace/Autenticacao and POST /auth/get-token hand out a token. The other
// resources are those the ERP registers (/Ecotrace/CorrelacionamentoAbate, ClassificacaoAbate,
// EscalaAbate, PesoResgate, AtualizaPeso, CancelaPeso, CancelaPesoMorto by POST;
// /Ecotrace/CodigoBarras and /api/slaughter/sequence by GET): any other path is a 404 and another
// verb a 405 (with Allow), both with {"error": ..., "code": ...}, before any queued answer. A resource
// wants a token it issued ("x-access-token" or "Authorization: Bearer") and answers 401 without one.
// By default a resource answers {"msg":"...","success":true}; the barcode resource answers with a
// barcode record in "msg"; the sequence resource with the sequence asked for.
//
// Control paths (not recorded):
//   POST /__controle/roteiro      {"<path or *>": [answer, ...]} queues answers for a path; an
//                                 answer is {"status": 500, "corpo": "...", "tipo": "text/plain",
//                                 "atraso_ms": 1500, "cabecalhos": {...}}; "corpo" may also be a
//                                 JSON value, sent as its JSON text; "tamanho_corpo": N sends N
//                                 bytes instead
//   POST /__controle/limpa        forgets answers, requests and tokens
//   GET  /__controle/requisicoes  every request so far: [{"verbo", "alvo", "cabecalhos", "corpo"}]
class TSimuladorEcoTrace : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit TSimuladorEcoTrace(QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct TResposta
    {
        int status = 200;
        QByteArray corpo;
        QByteArray tipo = "application/json";
        int atrasoMs = 0;
        QList<std::pair<QByteArray, QByteArray>> cabecalhos;
    };

    bool controle(const QHttpServerRequest &request, QTcpSocket *socket, const QString &caminho);
    TResposta respostaPadrao(const QHttpServerRequest &request, const QString &caminho);
    void responde(const QHttpServerRequest &request, QTcpSocket *socket, const TResposta &r);
    QString tokenDoPedido(const QHttpServerRequest &request) const;

    QHash<QString, QList<TResposta>> FRoteiro;
    QJsonArray FRequisicoes;
    QSet<QString> FTokens;
    int FContador = 0;
};

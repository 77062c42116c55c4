/*
 * Serves a scripted HTTP service on a socket: each request to a service path is logged, checked
 * against a fixed table of paths and verbs, and answered either from a per-path queue of scripted
 * answers or by a default that issues and checks tokens. Paths under /__controle/ skip the log and
 * the checks, and let a test fill the queue, read the log or wipe the state. handleRequest routes,
 * respostaPadrao builds the defaults, controle edits FRoteiro, FRequisicoes and FTokens, and
 * responde writes to the socket, at once or after a delay. The queue, log and token set live in
 * the server object and last across connections until /__controle/limpa.
 */
#include "tools/ecotrace-sim/SimuladorEcoTrace.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Gives the method's name for the request log and for the Allow header of a 405; a method not
// listed here is logged as OUTRO.
QByteArray verbo(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OUTRO";
    }
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The service's resources and the verb each takes, as the ERP registers them.
struct TRecurso
{
    const char *caminho;
    QHttpServerRequest::Method verbo;
};
// recurso() matches the decoded path exactly and with case, so a trailing slash, as in
// "/Ecotrace/CodigoBarras/", makes a known resource a 404.
constexpr TRecurso Recursos[] = {
    {"/Ecotrace/Autenticacao", QHttpServerRequest::Method::Post},
    {"/auth/get-token", QHttpServerRequest::Method::Post},
    {"/Ecotrace/CorrelacionamentoAbate", QHttpServerRequest::Method::Post},
    {"/Ecotrace/ClassificacaoAbate", QHttpServerRequest::Method::Post},
    {"/Ecotrace/CodigoBarras", QHttpServerRequest::Method::Get},
    {"/Ecotrace/EscalaAbate", QHttpServerRequest::Method::Post},
    {"/Ecotrace/PesoResgate", QHttpServerRequest::Method::Post},
    {"/Ecotrace/AtualizaPeso", QHttpServerRequest::Method::Post},
    {"/Ecotrace/CancelaPeso", QHttpServerRequest::Method::Post},
    {"/Ecotrace/CancelaPesoMorto", QHttpServerRequest::Method::Post},
    {"/api/slaughter/sequence", QHttpServerRequest::Method::Get},
};

// A linear scan that returns a pointer into the static table, valid for the program's whole run,
// or null for an unknown path.
const TRecurso *recurso(const QString &caminho)
{
    for (const TRecurso &r : Recursos)
        if (caminho == QLatin1String(r.caminho))
            return &r;
    return nullptr;
}
} // namespace

TSimuladorEcoTrace::TSimuladorEcoTrace(QObject *parent) : QAbstractHttpServer(parent) {}

// Headers are scanned in arrival order and the first x-access-token or Bearer header wins. Header
// names match without case, but the "Bearer " prefix must match exactly, and mid(7) drops its
// seven characters, so "Authorization: Bearer tk1-00ab…" yields "tk1-00ab…". Without such a header
// the result is empty, which respostaPadrao treats as no token.
QString TSimuladorEcoTrace::tokenDoPedido(const QHttpServerRequest &request) const
{
    for (const auto &[nome, valor] : request.headers()) {
        if (nome.compare("x-access-token", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(valor);
        if (nome.compare("Authorization", Qt::CaseInsensitive) == 0 && valor.startsWith("Bearer "))
            return QString::fromUtf8(valor.mid(7));
    }
    return QString();
}

bool TSimuladorEcoTrace::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // answers go out at once, not held back waiting for the client's acknowledgement
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The decoded path drives routing, while the log below keeps the encoded path and query, so a
    // test sees the target as the client sent it.
    const QString caminho = request.url().path();
    if (caminho.startsWith(QLatin1String("/__controle/")))
        return controle(request, socket, caminho);

    QJsonObject registro;
    registro.insert(QStringLiteral("verbo"), QString::fromLatin1(verbo(request.method())));
    QString alvo = request.url().path(QUrl::FullyEncoded);
    if (request.url().hasQuery())
        alvo += QLatin1Char('?') + request.url().query(QUrl::FullyEncoded);
    registro.insert(QStringLiteral("alvo"), alvo);
    QJsonObject cabecalhos;
    // Names are lowercased so a test can look them up without case; a header sent twice keeps only
    // its last value in this object.
    for (const auto &[nome, valor] : request.headers())
        cabecalhos.insert(QString::fromLatin1(nome).toLower(), QString::fromUtf8(valor));
    registro.insert(QStringLiteral("cabecalhos"), cabecalhos);
    registro.insert(QStringLiteral("corpo"), QString::fromUtf8(request.body()));
    // Logged before any check, so requests later refused with 404, 405 or 401 also show up in
    // /__controle/requisicoes.
    FRequisicoes.append(registro);

    TResposta r;
    // an address that is none of the service's resources, or a verb the resource does not take, is
    // refused as the service refuses it, whatever was queued
    const TRecurso *conhecido = recurso(caminho);
    if (!conhecido) {
        r.status = 404;
        r.corpo = json({{QStringLiteral("error"), QStringLiteral("Recurso não encontrado: ") + caminho},
                        {QStringLiteral("code"), 404}});
        responde(request, socket, r);
        return true;
    }
    const bool autenticacao =
        caminho == QLatin1String("/Ecotrace/Autenticacao") || caminho == QLatin1String("/auth/get-token");
    // the authentication paths keep their own rule: anything but a POST with credentials is a 401
    if (!autenticacao && request.method() != conhecido->verbo) {
        r.status = 405;
        r.corpo =
            json({{QStringLiteral("error"), QStringLiteral("Método %1 não permitido em %2")
                                                .arg(QString::fromLatin1(verbo(request.method())), caminho)},
                  {QStringLiteral("code"), 405}});
        r.cabecalhos.append({QByteArrayLiteral("Allow"), verbo(conhecido->verbo)});
        responde(request, socket, r);
        return true;
    }
    QList<TResposta> *fila = nullptr;
    // The path's own queue comes first, and "*" only when the path has none or it is empty; each
    // request takes one answer, sent as is with no token check. Example: queuing
    // {"/Ecotrace/PesoResgate":[{"status":500},{}]} gives that path a 500, then a 200 with an
    // empty JSON-typed body, then the default answer again.
    if (FRoteiro.contains(caminho) && !FRoteiro[caminho].isEmpty())
        fila = &FRoteiro[caminho];
    else if (FRoteiro.contains(QStringLiteral("*")) && !FRoteiro[QStringLiteral("*")].isEmpty())
        fila = &FRoteiro[QStringLiteral("*")];
    if (fila)
        r = fila->takeFirst();
    else
        r = respostaPadrao(request, caminho);
    responde(request, socket, r);
    return true;
}

void TSimuladorEcoTrace::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    TResposta r;
    r.status = 404;
    r.corpo = json({{QStringLiteral("error"), QStringLiteral("Recurso inexistente")}});
    responde(request, socket, r);
}

// The two authentication paths issue a token; every other resource first needs a token held in
// FTokens and then answers by its path.
TSimuladorEcoTrace::TResposta TSimuladorEcoTrace::respostaPadrao(const QHttpServerRequest &request,
                                                                 const QString &caminho)
{
    TResposta r;
    if (caminho == QLatin1String("/Ecotrace/Autenticacao") || caminho == QLatin1String("/auth/get-token")) {
        const QJsonObject corpo = QJsonDocument::fromJson(request.body()).object();
        if (request.method() != QHttpServerRequest::Method::Post ||
            corpo.value(QStringLiteral("email")).toString().isEmpty() ||
            corpo.value(QStringLiteral("password")).toString().isEmpty()) {
            r.status = 401;
            r.corpo = json({{QStringLiteral("error"), QStringLiteral("Credenciais inválidas")},
                            {QStringLiteral("message"), QStringLiteral("Credenciais inválidas")}});
            return r;
        }
        // The counter keeps each token distinct even if the random part repeats; the first reads
        // "tk1-" followed by 16 zero-padded hex digits. Tokens stay valid until /__controle/limpa,
        // and the counter is never reset, so numbering goes on after a wipe.
        const QString token = QStringLiteral("tk%1-%2")
                                  .arg(++FContador)
                                  .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        FTokens.insert(token);
        r.corpo = json({{QStringLiteral("token"), token}});
        return r;
    }
    const QString token = tokenDoPedido(request);
    if (token.isEmpty() || !FTokens.contains(token)) {
        r.status = 401;
        r.corpo = json({{QStringLiteral("error"), QStringLiteral("Token inválido ou ausente")},
                        {QStringLiteral("code"), 401}});
        return r;
    }
    const QUrlQuery consulta(request.url());
    // Missing or non-numeric values become 0 through toInt, and the sequence is padded to eight
    // digits, while the side goes into the code as raw text: in_nr_sequencial=42 and in_nr_lado=1
    // give cod_barra "0789000000421". The weights are fixed.
    if (caminho.contains(QLatin1String("CodigoBarras"))) {
        const QString data = consulta.queryItemValue(QStringLiteral("in_dt_abate"), QUrl::FullyDecoded);
        const QString seq = consulta.queryItemValue(QStringLiteral("in_nr_sequencial"), QUrl::FullyDecoded);
        const QString lote = consulta.queryItemValue(QStringLiteral("in_nr_lote_abate"), QUrl::FullyDecoded);
        const QString lado = consulta.queryItemValue(QStringLiteral("in_nr_lado"), QUrl::FullyDecoded);
        QJsonObject registro{
            {QStringLiteral("cod_barra"),
             QStringLiteral("0789%1%2").arg(seq.toInt(), 8, 10, QLatin1Char('0')).arg(lado)},
            {QStringLiteral("dt_abate"), data + QStringLiteral("T00:00:00.000")},
            {QStringLiteral("nr_sequencial"), seq.toInt()},
            {QStringLiteral("nr_lote_abate"), lote},
            {QStringLiteral("tipo_selo"), QStringLiteral("SISBOV")},
            {QStringLiteral("pesoVivo"), 520.5},
            {QStringLiteral("pesoCarcaca"), 142.25},
            {QStringLiteral("pesoPagadoria"), 141.5},
            {QStringLiteral("nr_lado"), lado.toInt()},
        };
        // The record goes into "msg" as JSON text, a string rather than a nested object, so a
        // client has to parse the body and then parse msg again.
        r.corpo = json(
            {{QStringLiteral("msg"), QString::fromUtf8(json(registro))}, {QStringLiteral("success"), true}});
        return r;
    }
    if (caminho.contains(QLatin1String("ConsultaSequencial")) ||
        caminho.contains(QLatin1String("/sequence"))) {
        // Echoes the query's values back as strings; an absent item comes back empty, and found is
        // always true.
        r.corpo =
            json({{QStringLiteral("sequenceNr"), consulta.queryItemValue(QStringLiteral("sequenceNr"))},
                  {QStringLiteral("sideNr"), consulta.queryItemValue(QStringLiteral("sideNr"))},
                  {QStringLiteral("slaughterDt"), consulta.queryItemValue(QStringLiteral("slaughterDt"))},
                  {QStringLiteral("found"), true}});
        return r;
    }
    r.corpo = json(
        {{QStringLiteral("msg"), QStringLiteral("Registro recebido")}, {QStringLiteral("success"), true}});
    return r;
}

// Control paths take any verb and are never logged or checked for a token.
bool TSimuladorEcoTrace::controle(const QHttpServerRequest &request, QTcpSocket *socket,
                                  const QString &caminho)
{
    TResposta r;
    if (caminho == QLatin1String("/__controle/requisicoes")) {
        r.corpo = QJsonDocument(FRequisicoes).toJson(QJsonDocument::Compact);
    } else if (caminho == QLatin1String("/__controle/limpa")) {
        FRoteiro.clear();
        FRequisicoes = QJsonArray();
        FTokens.clear();
        r.corpo = "{}";
    } else if (caminho == QLatin1String("/__controle/roteiro")) {
        QJsonParseError erro;
        const QJsonDocument d = QJsonDocument::fromJson(request.body(), &erro);
        // An empty body, bad JSON or a top-level array is a 400 carrying the parser's message.
        if (!d.isObject()) {
            r.status = 400;
            r.corpo = json({{QStringLiteral("error"), erro.errorString()}});
        } else {
            const QJsonObject o = d.object();
            // Answers are appended to what a key already has and never replace it; a key whose
            // value is not an array queues nothing. Keys are later matched against the decoded
            // request path, or are "*".
            for (auto i = o.begin(); i != o.end(); ++i)
                for (const QJsonValue &v : i.value().toArray()) {
                    const QJsonObject a = v.toObject();
                    TResposta resposta;
                    // status defaults to 200 and tipo to application/json; a corpo that is
                    // missing, null, a number or a boolean leaves the body empty.
                    resposta.status = a.value(QStringLiteral("status")).toInt(200);
                    const QJsonValue corpo = a.value(QStringLiteral("corpo"));
                    if (corpo.isString())
                        resposta.corpo = corpo.toString().toUtf8();
                    else if (corpo.isObject())
                        resposta.corpo = QJsonDocument(corpo.toObject()).toJson(QJsonDocument::Compact);
                    else if (corpo.isArray())
                        resposta.corpo = QJsonDocument(corpo.toArray()).toJson(QJsonDocument::Compact);
                    resposta.tipo =
                        a.value(QStringLiteral("tipo")).toString(QStringLiteral("application/json")).toUtf8();
                    resposta.atrasoMs = a.value(QStringLiteral("atraso_ms")).toInt(0);
                    // A positive tamanho_corpo overrides any corpo with that many 'x' bytes; for
                    // example, 3 gives "xxx".
                    if (const int tamanho = a.value(QStringLiteral("tamanho_corpo")).toInt(0); tamanho > 0)
                        resposta.corpo = QByteArray(tamanho, 'x');
                    const QJsonObject cab = a.value(QStringLiteral("cabecalhos")).toObject();
                    for (auto c = cab.begin(); c != cab.end(); ++c)
                        resposta.cabecalhos.append({c.key().toUtf8(), c.value().toString().toUtf8()});
                    FRoteiro[i.key()].append(resposta);
                }
            r.corpo = "{}";
        }
    } else {
        r.status = 404;
        r.corpo = "{}";
    }
    responde(request, socket, r);
    return true;
}

void TSimuladorEcoTrace::responde(const QHttpServerRequest &request, QTcpSocket *socket, const TResposta &r)
{
    // Held in a shared pointer so the writer's copy kept by the delay timer still owns the
    // responder after this call returns.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto escreve = [responder, r] {
        QList<std::pair<QByteArray, QByteArray>> cabecalhos;
        // Content-Type goes first and scripted headers follow, so a scripted Content-Type is sent
        // as a second header rather than replacing it; Content-Length always comes from the body's
        // actual size.
        cabecalhos.append({QByteArrayLiteral("Content-Type"), r.tipo});
        cabecalhos.append(r.cabecalhos);
        responder->writeStatusLine(QHttpServerResponder::StatusCode(r.status));
        for (const auto &[nome, valor] : cabecalhos)
            responder->writeHeader(nome, valor);
        responder->writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(r.corpo.size()));
        responder->writeBody(r.corpo);
    };
    if (r.atrasoMs <= 0) {
        escreve();
        return;
    }
    // a slow service: the answer goes out later, if the client is still there
    QPointer<QTcpSocket> vivo(socket);
    // The timer is tied to this server, so it is dropped if the server goes first; the QPointer
    // turns null if the socket is deleted, so a client that hung up gets nothing written.
    QTimer::singleShot(r.atrasoMs, this, [vivo, escreve] {
        if (vivo && vivo->state() == QAbstractSocket::ConnectedState)
            escreve();
    });
}

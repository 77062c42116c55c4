/*
 * Sends slaughter records to a remote JSON API and records each exchange in a database log. Most
 * operations go through enviaRegistro or tentativas: registro (a TFMXRecursosAPI) picks the
 * resource, the JSON is built from a dataset, and up to three attempts each authenticate anew and
 * send. TTentativa sets FPrazoTentativa for one attempt, and envia hands that deadline to the HTTP
 * client. The password and every token seen are added to FSegredos, which masks them in messages
 * and log rows. FMSGRetorno carries the last successful reply from ExecutaRequisicao to its
 * caller, and FErroLog the last failure of GravaLogIntegracao. A database is set through
 * setSQLConexao or setDataBaseNameLog first, since registro and credenciais throw without one.
 */
#include "integration/UMetodosECOTRACE.h"

#include "data/Configuracao.h"
#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "integration/FMXUtils.h"
#include "integration/UBancoIntegracao.h"
#include "integration/UDeDadosParaJSON.h"
#include "integration/UFMXAutenticacao.h"
#include "integration/UJSON.h"
#include "integration/USegredos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString NomeAPI = QStringLiteral("ECOTRACE");
const QString SocketErro = QStringLiteral("Socket Error - Servidor não Localizado");

// a transport failure's text as the client reports it
QString textoTransporte(const QString &erro)
{
    // Any text containing "socket error", in any case, is replaced by the fixed message.
    return erro.toUpper().contains(QLatin1String("SOCKET ERROR")) ? SocketErro : erro;
}

QString textoResposta(const TRespostaHTTP &r)
{
    // The body is read as UTF-8, so invalid bytes become replacement characters rather than
    // failing.
    return QString::fromUtf8(r.corpo);
}

// An error status in words, for a reply that says nothing of its own: "HTTP 503 Service
// Unavailable", and where a redirect pointed.
QString descricaoStatus(const TRespostaHTTP &r)
{
    // trimmed drops the trailing space when the reply has no reason phrase, giving "HTTP 503". A
    // redirect adds its target, as in "HTTP 302 Found (redirecionamento para /login)".
    QString t = QStringLiteral("HTTP %1 %2").arg(r.status).arg(r.frase).trimmed();
    if (r.status >= 300 && r.status < 400)
        t += r.localizacao.isEmpty()
                 ? QStringLiteral(" (redirecionamento sem destino)")
                 : QStringLiteral(" (redirecionamento para %1)").arg(QString::fromLatin1(r.localizacao));
    return t;
}

// The message of an error status: what the reply's text says, and the status itself where the
// reply says nothing or redirects.
QString mensagemDoStatus(const TRespostaHTTP &r, const QString &doCorpo)
{
    // A body of whitespace only counts as saying nothing.
    if (doCorpo.trimmed().isEmpty())
        return descricaoStatus(r);
    // A redirect's body alone would not say where it pointed, so the status and target come first.
    if (r.status >= 300 && r.status < 400)
        return descricaoStatus(r) + QStringLiteral(": ") + doCorpo;
    return doCorpo;
}

// An authentication reply's token, masked as the JSON member it is, for a message that shows the
// reply; any other text is returned as it is.
QString mascaraToken(const QString &texto)
{
    // Anything that is not a JSON object, including invalid JSON, is returned unchanged.
    QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
    if (!d.isObject())
        return texto;
    QJsonObject o = d.object();
    bool mascarou = false;
    for (auto i = o.begin(); i != o.end(); ++i)
        if (i.key().compare(QLatin1String("token"), Qt::CaseInsensitive) == 0) {
            i.value() = QStringLiteral("********");
            mascarou = true;
        }
    // Re-serialising compacts the text and orders keys as QJsonObject does, so the text is rebuilt
    // only when something was masked.
    return mascarou ? QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) : texto;
}

// The password, in the message of an authentication error only, where a service may echo it.
QString mascaraSenha(QString mensagem, const QString &senha)
{
    if (senha.isEmpty())
        return mensagem;
    mensagem.replace(senha, QStringLiteral("********"));
    // as a JSON text would carry it
    const QString escapado =
        QString::fromUtf8(QJsonDocument(QJsonArray{senha}).toJson(QJsonDocument::Compact)).mid(2).chopped(2);
    if (escapado != senha)
        mensagem.replace(escapado, QStringLiteral("********"));
    return mensagem;
}

// The token of a successful authentication reply; an error reading it is an authentication error,
// its message kept clear of the password.
QString tokenDaResposta(const QString &resposta, const QString &senha)
{
    try {
        // A reading failure here is an EErro whose text may quote the reply, so the text is masked
        // before it is rethrown.
        return UJSON::parseObjeto(resposta).getString(QStringLiteral("token"));
    } catch (const EErro &e) {
        throw EErro(mascaraSenha(mascaraToken(e.mensagem()), senha));
    }
}

// A text inside a JSON string: quotes, backslashes and control characters escaped, the rest as it is.
QString escapaJSON(const QString &texto)
{
    // Only quotes, backslashes and C0 controls are escaped. Non-ASCII characters pass as they are,
    // which JSON allows.
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"':
            r += QStringLiteral("\\\"");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        case '\n':
            r += QStringLiteral("\\n");
            break;
        case '\r':
            r += QStringLiteral("\\r");
            break;
        case '\t':
            r += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r;
}

// A reply nested deeper than the JSON reader takes: it is refused rather than counted as delivered.
bool aninhamentoExcessivo(const QString &texto)
{
    // Brackets inside strings are skipped, and a backslash skips the next character, so "[["
    // inside a value does not count. The scan stops at the first level beyond the limit.
    int profundidade = 0;
    bool emTexto = false, escape = false;
    for (const QChar c : texto) {
        if (emTexto) {
            if (escape)
                escape = false;
            else if (c == QLatin1Char('\\'))
                escape = true;
            else if (c == QLatin1Char('"'))
                emTexto = false;
        } else if (c == QLatin1Char('"')) {
            emTexto = true;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            if (++profundidade > UJSON::ProfundidadeMaxima)
                return true;
        } else if (c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --profundidade;
        }
    }
    return false;
}

// The values an authentication reply holds under a member named like a token, at any depth
// ("token", "access_token", "data": {"token": ...}): each is a secret from then on.
void tokensDaResposta(const QJsonValue &v, TSegredos &segredos, bool deToken = false)
{
    // deToken applies to the direct value of a key containing "token". An array under such a key
    // passes the flag on, so "tokens": ["a","b"] adds both, while an object's members are judged
    // by their own names.
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto i = o.begin(); i != o.end(); ++i)
            tokensDaResposta(i.value(), segredos,
                             i.key().contains(QLatin1String("token"), Qt::CaseInsensitive));
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            tokensDaResposta(e, segredos, deToken);
    } else if (deToken && v.isString()) {
        segredos.adiciona(v.toString());
    }
}

void tokensDaResposta(const QString &texto, TSegredos &segredos)
{
    QJsonParseError erro{};
    // Text that is not valid JSON adds no secrets.
    const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error == QJsonParseError::NoError)
        tokensDaResposta(d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array()), segredos);
}

// A wait of the client, in ms, from the settings: the key's value, else the default.
int tempoConfigurado(const QString &chave, int padrao)
{
    bool ok = false;
    const int ms = Configuracao::valor(chave, padrao).toInt(&ok);
    // Values are clamped to 100–600000 ms, so 50 becomes 100. A non-numeric setting falls back to
    // the default.
    return ok ? qBound(100, ms, 600000) : padrao;
}

// Bound on one attempt of an operation (its authentication and its request), in ms: the setting
// EcoTrace/TempoMaximoTentativa, 3000 by default.
int tempoMaximoTentativa()
{
    bool ok = false;
    const int ms = Configuracao::valor(QStringLiteral("EcoTrace/TempoMaximoTentativa"), 3000).toInt(&ok);
    // Same clamping as tempoConfigurado, with 3000 ms when the setting is not a number.
    return ok ? qBound(100, ms, 600000) : 3000;
}

// A numeric member of a reply as a number: a JSON number, or a text holding one. Anything else
// fails rather than reaching a numeric column as text.
TValor numeroDoMembro(const TJSONValor &o, const QString &nome)
{
    // Accepted values are an integer, a decimal, null, or text holding a number. A comma decimal
    // such as "12,5" becomes 12.5, and blank text becomes null. "1.234,5" becomes "1.234.5", does
    // not parse and throws.
    const TJSONValor &v = o.get(nome);
    if (v.tipo() == TJSONValor::Tipo::Inteiro)
        return TValor(v.comoInteiro());
    if (v.tipo() == TJSONValor::Tipo::Decimal)
        return TValor(v.comoDecimal());
    if (v.isNulo())
        return TValor::Nulo();
    if (v.tipo() == TJSONValor::Tipo::Texto) {
        const QString t = QString(v.comoString()).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
        if (t.isEmpty())
            return TValor::Nulo();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return TValor(d);
    }
    throw EErro(QStringLiteral("Valor numérico inválido em %1: %2").arg(nome, v.texto()));
}

// one row of the integration log per exchange with the API
const TComandoSql SqlGravaLogIntegracao{
    QStringLiteral("TFMXEcoTrace.GravaLogIntegracao"),
    [](const TDialeto &d) {
        return d.bloco(
            QStringLiteral("zelta_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, "
                           ":datahora, :identificador, "
                           ":chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno)"));
    },
    "id_integracao_recurso inteiro, datahora texto, identificador texto, chave inteiro, situacao texto, "
    "json_envio texto, json_retorno texto, mensagem_retorno texto"};

// the bar code the API gave a carcass, with its weights
const TComandoSql SqlGravaCodigoBarras{
    QStringLiteral("TFMXEcoTrace.GravaCodigoBarras"),
    QStringLiteral("INSERT INTO ZELTA_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, "
                   "DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, "
                   "PESO_PAGADORIA, NUMERO_LADO) VALUES (:ID_CARCACA_PESAGEM, :CODIGO_BARRA, :DATA_ABATE, "
                   ":SEQUENCIAL, :NUMERO_LOTE_ABATE, :TIPO_SELO, :PESO_VIVO, :PESO_CARCACA, "
                   ":PESO_PAGADORIA, :NUMERO_LADO)"),
    "ID_CARCACA_PESAGEM inteiro, CODIGO_BARRA texto, DATA_ABATE data, SEQUENCIAL número, "
    "NUMERO_LOTE_ABATE texto, TIPO_SELO texto, PESO_VIVO número, PESO_CARCACA número, "
    "PESO_PAGADORIA número, NUMERO_LADO número"};

} // namespace

// The constructor's arguments are unused. Timeouts are read from the settings once here and
// reapplied on each request by envia.
TFMXEcoTrace::TFMXEcoTrace(const QString &, int)
    : FRestClient(std::make_unique<TClienteHTTP>()), FTempoMaximoTentativa(tempoMaximoTentativa()),
      FTempoConexao(tempoConfigurado(QStringLiteral("EcoTrace/TempoConexao"), 1000)),
      FTempoLeitura(tempoConfigurado(QStringLiteral("EcoTrace/TempoLeitura"), 1000))
{
    FRestClient->ConnectTimeout = FTempoConexao;
    FRestClient->ReadTimeout = FTempoLeitura;
    FRestClient->TempoMaximo = FTempoMaximoTentativa;
}

TFMXEcoTrace::TTentativa::TTentativa(TFMXEcoTrace &c) : FCliente(c)
{
    // The deadline starts when the attempt's object is built, and authentication and request share
    // it. The destructor sets it back to Forever, so requests made outside an attempt have no
    // overall deadline.
    c.FPrazoTentativa = QDeadlineTimer(c.FTempoMaximoTentativa);
}

TFMXEcoTrace::TTentativa::~TTentativa()
{
    FCliente.FPrazoTentativa = QDeadlineTimer(QDeadlineTimer::Forever);
}

TRespostaHTTP TFMXEcoTrace::envia(TClienteHTTP &http, const QString &alvo, const QByteArray &corpo)
{
    // The settings are copied on every request because the second stack creates new clients, which
    // would otherwise lack them.
    http.TempoMaximo = FTempoMaximoTentativa;
    http.ConnectTimeout = FTempoConexao;
    http.ReadTimeout = FTempoLeitura;
    if (FPrazoTentativa.isForever())
        http.limpaPrazo();
    else
        http.definePrazo(FPrazoTentativa, FTempoMaximoTentativa);
    return http.envia(alvo, corpo);
}

TFMXEcoTrace::~TFMXEcoTrace() = default;

void TFMXEcoTrace::setSQLConexao(TGlobal_Library *v)
{
    // Setting the same connection again keeps the current registry. A new one clears the named
    // database and rebuilds the registry.
    if (v == FSQLConnection)
        return;
    FDataBaseNameLog.clear();
    FSQLConnection = v;
    FIsDBX = true;
    FRecursoAPI.reset();
    // A null connection leaves no registry, so the next registro call throws.
    if (v)
        FRecursoAPI = std::make_unique<TFMXRecursosAPI>(v, NomeAPI, FIdApiIntegracao);
}

void TFMXEcoTrace::setDataBaseNameLog(const QString &v)
{
    if (v == FDataBaseNameLog)
        return;
    FDataBaseNameLog = v;
    FRecursoAPI.reset();
    // The named database replaces any connection; the registry is rebuilt even for an empty name.
    FRecursoAPI = std::make_unique<TFMXRecursosAPI>(v, NomeAPI, FIdApiIntegracao);
    FSQLConnection = nullptr;
    FIsDBX = false;
}

TFMXRecursosAPI &TFMXEcoTrace::registro()
{
    if (!FRecursoAPI)
        throw EErro(QStringLiteral("A integração ECOTRACE não tem conexão com o banco de dados."));
    return *FRecursoAPI;
}

std::unique_ptr<TFMXAutenticacao> TFMXEcoTrace::credenciais(int idApi)
{
    // A named database takes precedence over a connection object.
    std::unique_ptr<TFMXAutenticacao> a;
    if (!FDataBaseNameLog.isEmpty())
        a = std::make_unique<TFMXAutenticacao>(FDataBaseNameLog, FCodigoEmpresaAutenticacao, NomeAPI, idApi);
    else if (FSQLConnection)
        a = std::make_unique<TFMXAutenticacao>(FSQLConnection, FCodigoEmpresaAutenticacao, NomeAPI, idApi);
    else
        throw EErro(QStringLiteral("A integração ECOTRACE não tem conexão com o banco de dados."));
    // The password becomes a secret before any request, so no later message or log row can show
    // it.
    FSegredos.adiciona(a->SENHA());
    return a;
}

// ------------------------------------------------------------------------------------------------
QString TFMXEcoTrace::MontaJSONErro(const QString &AMensagem)
{
    // The message is escaped so quotes or line breaks in it keep the JSON valid.
    return QStringLiteral("{\"msg\":\"") + escapaJSON(AMensagem) + QStringLiteral("\",\"success\":false}");
}

QString TFMXEcoTrace::valorConsulta(const QString &valor)
{
    // Everything except unreserved characters and those listed is encoded. '&', '=', '+', '#' and
    // space therefore cannot break the query, so "A&B" becomes "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(valor, QByteArrayLiteral("!$'()*,;:@/")));
}

// ------------------------------------------------------------------------------------------------
QByteArray TFMXEcoTrace::preparaAutenticacao(const TFMXAutenticacao &a)
{
    // Headers are cleared so the access-token header of a previous request is not sent with the
    // credentials.
    FRestClient->limpaCabecalhos();
    FRestClient->adicionaCabecalho("Cache-Control", "no-cache");
    FRestClient->adicionaCabecalho("Content-Type", "application/json");
    TJSONValor corpo = TJSONValor::objeto();
    corpo.put(QStringLiteral("cnpj"), TJSONValor::texto(a.CNPJ()));
    corpo.put(QStringLiteral("email"), TJSONValor::texto(a.EMAIL()));
    corpo.put(QStringLiteral("password"), TJSONValor::texto(a.SENHA()));
    return corpo.toString().toUtf8();
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO()
{
    const auto a = credenciais(0);
    const QByteArray corpo = preparaAutenticacao(*a);
    FRestClient->Method = QStringLiteral("POST");
    const TRespostaHTTP r =
        envia(*FRestClient, a->BASEURL() + QStringLiteral("/Ecotrace/Autenticacao"), corpo);
    // Tokens in the reply are learned before any check, so every message built below masks them,
    // even for an error status.
    tokensDaResposta(textoResposta(r), FSegredos);
    if (r.falhaTransporte())
        throw EErro(
            FSegredos.mascara(QStringLiteral("Autenticação falhou: ") + textoTransporte(r.erroTransporte)));
    if (!r.sucesso()) {
        const QString texto = textoResposta(r);
        QString mensagem;
        // A reply that is not a JSON object, or lacks these members, leaves mensagem empty and
        // falls back to the status text.
        try {
            const TJSONValor o = UJSON::parseObjeto(texto);
            if (o.has(QStringLiteral("error")))
                mensagem = o.getString(QStringLiteral("error"));
            else if (o.has(QStringLiteral("message")))
                mensagem = o.getString(QStringLiteral("message"));
        } catch (const EErro &) {
        }
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("Autenticação falhou: ") + mensagemDoStatus(r, mascaraToken(texto));
        // The password is masked in its plain and JSON-escaped forms, then every known secret
        // through FSegredos.
        throw EErro(FSegredos.mascara(mascaraSenha(mensagem, a->SENHA())));
    }
    // A successful reply with an empty body yields an empty token rather than an error.
    if (r.corpo.isEmpty())
        return QString();
    try {
        const QString token = tokenDaResposta(textoResposta(r), a->SENHA());
        FSegredos.adiciona(token);
        return token;
    } catch (const EErro &e) {
        // The token learned above is masked too, should the reading error quote it.
        throw EErro(FSegredos.mascara(e.mensagem()));
    }
}

QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO()
{
    const auto a = credenciais(0);
    const QByteArray bytes = preparaAutenticacao(*a);
    QString resposta;
    // Up to three attempts, each under its own deadline. Every failure writes a log row, and after
    // three failures the method returns an empty token instead of throwing.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        TTentativa prazo(*this);
        FRestClient->Method = QStringLiteral("POST");
        const TRespostaHTTP r =
            envia(*FRestClient, a->BASEURL() + QStringLiteral("/Ecotrace/Autenticacao"), bytes);
        tokensDaResposta(textoResposta(r), FSegredos);
        if (r.sucesso()) {
            resposta = textoResposta(r);
            break;
        }
        const QString erro = r.falhaTransporte()
                                 ? textoTransporte(r.erroTransporte)
                                 : QStringLiteral("HTTP/1.1 %1 %2").arg(r.status).arg(r.frase).trimmed();
        GravaLogIntegracao(
            QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
            QStringLiteral("{\"msg\": \"%1\", \"success\": false}").arg(escapaJSON(erro)));
    }
    // Empty both after three failures and after a success with an empty body.
    if (resposta.isEmpty())
        return QString();
    // Unlike the failures above, a success reply whose token cannot be read throws.
    const QString token = tokenDaResposta(resposta, a->SENHA());
    FSegredos.adiciona(token);
    return token;
}

// ------------------------------------------------------------------------------------------------
void TFMXEcoTrace::ExecutaRequisicao(const QString &AToken, const QString &AJSON)
{
    FRestClient->limpaCabecalhos();
    FRestClient->adicionaCabecalho("Cache-Control", "no-cache");
    FRestClient->adicionaCabecalho("Content-type", "application/json");
    FRestClient->adicionaCabecalho("x-access-token", AToken.toUtf8());
    const QByteArray corpo = AJSON.toUtf8();
    // For GET, AJSON is already a query string and is appended after '?' with no body. Other
    // methods send it as the body.
    const bool get = FRestClient->Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    const TRespostaHTTP r = get ? envia(*FRestClient, FServico + QLatin1Char('?') + AJSON, QByteArray())
                                : envia(*FRestClient, FServico, corpo);
    if (r.sucesso()) {
        // the reply as the service sent it: this is what is parsed, stored and logged
        const QString texto = textoResposta(r);
        // The raw text is checked before it reaches FMSGRetorno, so an over-deep reply is never
        // parsed, stored or logged as delivered.
        if (aninhamentoExcessivo(texto))
            throw EErro(
                QStringLiteral("Resposta do serviço recusada: JSON com aninhamento acima de %1 níveis.")
                    .arg(UJSON::ProfundidadeMaxima));
        FMSGRetorno = texto;
        return;
    }
    QString mensagem;
    if (r.falhaTransporte()) {
        mensagem = textoTransporte(r.erroTransporte);
    } else {
        const QString texto = textoResposta(r);
        try {
            const TJSONValor o = UJSON::parseObjeto(texto);
            // The first of "error", "message" and "code" present is taken, in that order.
            for (const char *membro : {"error", "message", "code"})
                if (o.has(QLatin1String(membro))) {
                    mensagem = o.getString(QLatin1String(membro));
                    break;
                }
        } catch (const EErro &) {
        }
        // With none of them, the whole body text stands as the message.
        mensagem = mensagemDoStatus(r, mensagem.isEmpty() ? texto : mensagem);
    }
    // Closing the slaughter schedule gets a fixed prefix ahead of the service's text.
    if (FIntegracao == TIntegracao::tiEscalaAbate)
        mensagem =
            QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                           "Por favor, contacte o Setor de TI!\r") +
            mensagem;
    throw EErro(FSegredos.mascara(mensagem));
}

void TFMXEcoTrace::EnviaRecurso(TIntegracao ATipo, TOperacaoRegistro AOperacao, const QString &AToken,
                                const QString &AJSON)
{
    FIntegracao = ATipo;
    // The member pointer selects which resource URL the registry returns. FIntegracao is set first
    // so the error text and log row know the operation.
    FServico = (registro().*AOperacao)();
    ExecutaRequisicao(AToken, AJSON);
}

bool TFMXEcoTrace::tentativas(TIntegracao ATipo, TOperacaoRegistro AOperacao, const QString &AJSON,
                              QString *ultimoErro)
{
    // Three attempts, each with its own deadline and a fresh token. Each failure writes a log row
    // and overwrites ultimoErro, so the caller sees the last one.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        TTentativa prazo(*this);
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO();
            EnviaRecurso(ATipo, AOperacao, token, AJSON);
            // AEntregue makes GravaLogIntegracao write the row even when the service replied with
            // nothing.
            GravaLogIntegracao(AJSON, FMSGRetorno, true);
            return true;
        } catch (const std::exception &e) {
            const QString mensagem =
                FSegredos.mascara(dynamic_cast<const EErro *>(&e) ? static_cast<const EErro &>(e).mensagem()
                                                                  : QString::fromUtf8(e.what()));
            GravaLogIntegracao(AJSON, MontaJSONErro(mensagem));
            if (ultimoErro)
                *ultimoErro = mensagem;
        }
    }
    return false;
}

// ------------------------------------------------------------------------------------------------
void TFMXEcoTrace::GravaLogIntegracao(const QString &AJSONEnvioClaro, const QString &AJSONRetornoClaro,
                                      bool AEntregue)
{
    // Cleared first, so FErroLog describes only this call.
    FErroLog.clear();
    try {
        // an empty reply writes no row, except the one of a delivered request: every request the
        // service took has its row
        const bool semResposta = AJSONRetornoClaro.trimmed().isEmpty();
        if (semResposta && !AEntregue)
            return;
        const bool nomeado = !FDataBaseNameLog.isEmpty();
        // Without any database the row is skipped silently, and FErroLog stays empty.
        if (!nomeado && !FSQLConnection)
            return;
        const QString AJSONEnvio = FSegredos.mascara(AJSONEnvioClaro);
        const QString retorno = FSegredos.mascara(AJSONRetornoClaro);
        TValor jsonRetorno = TValor::Nulo();
        QString mensagem;
        bool sucesso = false;
        if (semResposta) {
            mensagem = QStringLiteral("O serviço aceitou a requisição com uma resposta vazia.");
        } else
            try {
                const TJSONValor o = UJSON::parseObjeto(retorno);
                // jsonRetorno stays null when the reply is not a JSON object, and the raw text
                // goes to the message instead.
                jsonRetorno = retorno;
                if (o.has(QStringLiteral("msg")))
                    mensagem = o.getString(QStringLiteral("msg"));
                else if (nomeado && o.has(QStringLiteral("error")))
                    mensagem = o.getString(QStringLiteral("error"));
                else
                    mensagem = retorno;
                // a reply without "success" counts as failed
                const QString s =
                    o.has(QStringLiteral("success")) ? o.getString(QStringLiteral("success")) : QString();
                // Only "false" or a missing or empty value count as failure, so a text such as "0"
                // counts as success.
                sucesso = !(s == QLatin1String("false") || s.isEmpty());
            } catch (const EErro &) {
                jsonRetorno = TValor::Nulo();
                mensagem = retorno;
                sucesso = false;
            }
        QString identificador = FIdentificador;
        if (FIntegracao == TIntegracao::tiCodigoDeBarra) {
            // The identifier is built from fields set just before the request, as in "Sequência:
            // 12 Banda: 1 Lote: 7".
            identificador = FSeqCodBarras + FBandaCodBarras + FLoteCodBarras;
            if (sucesso)
                mensagem = QStringLiteral("Código Solicitado com Sucesso");
        }
        // The registry's last integration id fills both id_integracao_recurso and chave, and 0 is
        // used without a registry.
        const int recurso = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO() : 0;

        TAcessoBanco acesso(FSQLConnection, FDataBaseNameLog);
        TConsulta q(acesso.biblioteca());
        q.sql(SqlGravaLogIntegracao);
        q.param(QStringLiteral("id_integracao_recurso"), recurso);
        q.param(QStringLiteral("datahora"),
                QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss")));
        q.param(QStringLiteral("identificador"), identificador);
        q.param(QStringLiteral("chave"), recurso);
        q.param(QStringLiteral("situacao"),
                sucesso ? QStringLiteral("Executada") : QStringLiteral("Falha na Execução"));
        q.param(QStringLiteral("json_envio"), AJSONEnvio);
        q.param(QStringLiteral("json_retorno"), jsonRetorno);
        q.param(QStringLiteral("mensagem_retorno"), mensagem);
        q.executa();
    } catch (const std::exception &e) {
        // the operation goes on without its row; a caller that cannot (a registration that would
        // stay without the row saying EcoTrace was told) reads FErroLog
        const auto *erro = dynamic_cast<const EErro *>(&e);
        FErroLog = erro ? erro->mensagem() : QString::fromUtf8(e.what());
        // A database error with no text still leaves FErroLog non-empty, so callers that test it
        // see the failure.
        if (FErroLog.trimmed().isEmpty())
            FErroLog = QStringLiteral("o banco de dados não informou o motivo.");
    }
}

void TFMXEcoTrace::problemaJSON(const QString &ANome)
{
    GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + ANome,
                       QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em ") + ANome +
                           QStringLiteral(".\",\"success\":false}"));
}

// ------------------------------------------------------------------------------------------------
bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(const TConjuntoDados *ADataSet)
{
    static const QString problema =
        QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO");
    QString json;
    try {
        registro().EnviaCorrelacionamentoAbate();
        FRestClient->Method = QStringLiteral("POST");
        json = MontaJSONRegistro(ADataSet, MapaCorrelacionamentoAbate());
    } catch (const EErro &e) {
        // The success member here is the text "false", which GravaLogIntegracao also reads as a
        // failure.
        GravaLogIntegracao(problema, QStringLiteral("{\"msg\":\"") + escapaJSON(e.mensagem()) +
                                         QStringLiteral("\",\"success\":\"false\"}"));
        return false;
    }
    if (json.isEmpty()) {
        GravaLogIntegracao(problema,
                           QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em "
                                          "EnviaCorrelacionamentoAbateMETODO.\",\"success\":\"false\"}"));
        return false;
    }
    QString ultimoErro;
    if (tentativas(TIntegracao::tiCorrelacionamento, &TFMXRecursosAPI::EnviaCorrelacionamentoAbate, json,
                   &ultimoErro)) {
        // delivered, but without the log row that says so the registration must not stay
        if (!FErroLog.isEmpty())
            throw EErro(QStringLiteral("O EcoTrace recebeu o correlacionamento, mas o log da integração não "
                                       "pôde ser gravado: ") +
                        FErroLog);
        return true;
    }
    // After three failed attempts the last error is thrown rather than returning false.
    throw EErro(ultimoErro);
}

bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(TConjuntoDados *ADataSet)
{
    // Rows are read from the dataset's current position onward. A row whose JSON cannot be built
    // is logged and skipped, and the result is true when at least one row was delivered.
    registro().EnviaClassificacaoAbate();
    FRestClient->Method = QStringLiteral("POST");
    if (!ADataSet)
        return false;
    bool entregue = false;
    while (!ADataSet->Eof()) {
        QString json;
        try {
            json = MontaJSONRegistro(ADataSet, MapaClassificacaoAbate());
        } catch (const EErro &e) {
            GravaLogIntegracao(
                QStringLiteral("Problema com a geração do JSON em EnviaClassificaoAbateEcotraceMETODO"),
                MontaJSONErro(e.mensagem()));
            ADataSet->Next();
            continue;
        }
        if (tentativas(TIntegracao::tiClassificacaoAbate, &TFMXRecursosAPI::EnviaClassificacaoAbate, json))
            entregue = true;
        ADataSet->Next();
    }
    return entregue;
}

bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(TConjuntoDados *ADataSet)
{
    if (!ADataSet)
        return false;
    // Starts from the first row. Unlike the classification loop, a row whose JSON cannot be built
    // stops the whole run.
    ADataSet->First();
    bool entregue = false;
    while (!ADataSet->Eof()) {
        TJSONValor registroJSON;
        try {
            registroJSON = MontaObjetoRegistro(*ADataSet, MapaCodigoBarras());
        } catch (const EErro &e) {
            GravaLogIntegracao(
                QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
                MontaJSONErro(e.mensagem()));
            break;
        }
        const QString data = registroJSON.getString(QStringLiteral("in_dt_abate"));
        const QString sequencia = registroJSON.getString(QStringLiteral("in_nr_sequencial"));
        const QString lote = registroJSON.getString(QStringLiteral("in_nr_lote_abate"));
        const QString lado = registroJSON.getString(QStringLiteral("in_nr_lado"));
        const QString consulta = QStringLiteral("in_dt_abate=") + valorConsulta(data) +
                                 QStringLiteral("&in_nr_sequencial=") + valorConsulta(sequencia) +
                                 QStringLiteral("&in_nr_lote_abate=") + valorConsulta(lote) +
                                 QStringLiteral("&in_nr_lado=") + valorConsulta(lado);
        // Each row gets up to three attempts. The identifier fields are set before the request so
        // its log row names the carcass.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            TTentativa prazo(*this);
            QString resposta;
            try {
                const QString token = AutenticacaoExceptionEcoTraceMETODO();
                FRestClient->Method = QStringLiteral("GET");
                FSeqCodBarras = QStringLiteral("Sequência: ") + sequencia;
                FLoteCodBarras = QStringLiteral(" Lote: ") + lote;
                FBandaCodBarras = QStringLiteral(" Banda: ") + lado;
                EnviaRecurso(TIntegracao::tiCodigoDeBarra, &TFMXRecursosAPI::SolicitaCodigoBarras, token,
                             consulta);
                resposta = FMSGRetorno;
                // The bar code is stored before the log row is written. resposta is set only after
                // the request succeeds, so a failure while storing logs the service reply in place
                // of the query, and the attempt repeats with a new request.
                GravaCodigoBarras(resposta, ADataSet->valor(QStringLiteral("ID_CARCACA_PESAGEM")));
                GravaLogIntegracao(consulta, resposta);
                entregue = true;
                break;
            } catch (const EErro &e) {
                GravaLogIntegracao(resposta.isEmpty() ? consulta : resposta, MontaJSONErro(e.mensagem()));
            }
        }
        ADataSet->Next();
    }
    return entregue;
}

void TFMXEcoTrace::GravaCodigoBarras(const QString &AResposta, const TValor &AIdCarcacaPesagem)
{
    const TJSONValor resposta = UJSON::parseObjeto(AResposta);
    // The reply's "msg" member is itself JSON text and is parsed a second time.
    const TJSONValor r = UJSON::parseObjeto(resposta.getString(QStringLiteral("msg")));

    QString dt = r.getString(QStringLiteral("dt_abate"));
    // A year-month-day date with an optional time is cut at 'T', then rearranged by fixed
    // positions into day/month/year. Text in any other layout yields an invalid date and throws
    // below.
    const qsizetype t = dt.indexOf(QLatin1Char('T'));
    if (t >= 0)
        dt = dt.left(t);
    dt.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QString dataTexto = dt.mid(8, 2) + QLatin1Char('/') + dt.mid(5, 2) + QLatin1Char('/') + dt.left(4);
    // the database takes the date as a date: a text in the day/month/year form is not read alike by
    // every server
    const QDate data = QDate::fromString(dataTexto, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        throw EErro(QStringLiteral("Data de abate inválida na resposta do código de barras: %1")
                        .arg(r.getString(QStringLiteral("dt_abate"))));
    const QString codigo = r.getString(QStringLiteral("cod_barra"));
    // numbers go as numbers: a text that is no number would otherwise land in a numeric column on
    // the servers that do not check
    const TValor sequencial = numeroDoMembro(r, QStringLiteral("nr_sequencial"));
    const QString lote = r.getString(QStringLiteral("nr_lote_abate"));
    const QString selo = r.getString(QStringLiteral("tipo_selo"));
    const TValor pesoVivo = numeroDoMembro(r, QStringLiteral("pesoVivo"));
    const TValor pesoCarcaca =
        r.has(QStringLiteral("pesoCarcaca")) ? numeroDoMembro(r, QStringLiteral("pesoCarcaca")) : TValor(0);
    const TValor pesoPagadoria = numeroDoMembro(r, QStringLiteral("pesoPagadoria"));
    const TValor lado = numeroDoMembro(r, QStringLiteral("nr_lado"));

    TAcessoBanco acesso(FSQLConnection, FDataBaseNameLog);
    TConsulta q(acesso.biblioteca());
    q.sql(SqlGravaCodigoBarras);
    q.param(QStringLiteral("ID_CARCACA_PESAGEM"),
            AIdCarcacaPesagem.isNullOuVazio() ? TValor::Nulo() : TValor(AIdCarcacaPesagem.comoInteiro()));
    q.param(QStringLiteral("CODIGO_BARRA"), codigo);
    q.param(QStringLiteral("DATA_ABATE"), data);
    q.param(QStringLiteral("SEQUENCIAL"), sequencial);
    q.param(QStringLiteral("NUMERO_LOTE_ABATE"), lote);
    q.param(QStringLiteral("TIPO_SELO"), selo);
    q.param(QStringLiteral("PESO_VIVO"), pesoVivo);
    q.param(QStringLiteral("PESO_CARCACA"), pesoCarcaca);
    q.param(QStringLiteral("PESO_PAGADORIA"), pesoPagadoria);
    q.param(QStringLiteral("NUMERO_LADO"), lado);
    q.executa();
}

bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(TConjuntoDados *ADataSet, TConjuntoDados *ANotaFiscalDS)
{
    static const QString nome = QStringLiteral("EscalaAbateEcotraceMETODO");
    registro().EscalaAbate();
    // An empty or missing dataset writes a log row and sends nothing.
    if (!ADataSet || ADataSet->numLinhas() == 0) {
        problemaJSON(nome);
        return false;
    }
    QStringList objetos;
    ADataSet->First();
    while (!ADataSet->Eof()) {
        const QString notas = MontaJSONLista(ANotaFiscalDS, MapaNotasFiscais());
        objetos << MontaJSONRegistro(ADataSet, MapaEscalaAbate(), notas, true);
        ADataSet->Next();
    }
    const QString json =
        QLatin1Char('[') + TFMXUtils::ReplaceHexToString(objetos.join(QLatin1Char(','))) + QLatin1Char(']');
    return tentativas(TIntegracao::tiEscalaAbate, &TFMXRecursosAPI::EscalaAbate, json);
}

bool TFMXEcoTrace::enviaRegistro(const TConjuntoDados *ADataSet, TIntegracao ATipo,
                                 TOperacaoRegistro AOperacao, const TListaMapeamento &AMapa,
                                 const QString &ANome)
{
    (registro().*AOperacao)();
    // The registry is consulted before the JSON is built, so a missing database throws through
    // registro first.
    const QString json = MontaJSONRegistro(ADataSet, AMapa);
    if (json.isEmpty()) {
        problemaJSON(ANome);
        return false;
    }
    return tentativas(ATipo, AOperacao, json);
}

bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(const TConjuntoDados *ADataSet)
{
    return enviaRegistro(ADataSet, TIntegracao::tiPesoResgate, &TFMXRecursosAPI::AtualizaPesoResgate,
                         MapaPesoResgate(), QStringLiteral("AtualizaPesoResgateMETODO"));
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(const TConjuntoDados *ADataSet)
{
    return enviaRegistro(ADataSet, TIntegracao::tiAtualizaPeso, &TFMXRecursosAPI::AtualizaPeso,
                         MapaAtualizaPeso(), QStringLiteral("AtualizaPesoEcotraceMETODO"));
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(TConjuntoDados *ADataSet)
{
    registro().CancelaPeso();
    FRestClient->Method = QStringLiteral("POST");
    // The dataset is placed on its last row before enviaRegistro builds the JSON.
    if (ADataSet)
        ADataSet->Last();
    return enviaRegistro(ADataSet, TIntegracao::tiCancelaPeso, &TFMXRecursosAPI::CancelaPeso,
                         MapaCancelaPeso(), QStringLiteral("CancelaPesoMETODO"));
}

bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO()
{
    registro().CancelaPesoMorto();
    FRestClient->Method = QStringLiteral("POST");
    // This variant of authentication logs its own failures and returns an empty token rather than
    // throwing.
    const QString token = AutenticacaoEcoTraceMETODO();
    if (token.isEmpty()) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
        return false;
    }
    FRestClient->Method = QStringLiteral("POST");
    // Sent once, outside tentativas, so an error from the request reaches the caller directly and
    // no log row is written for it.
    EnviaRecurso(TIntegracao::tiCancelaPesoMorto, &TFMXRecursosAPI::CancelaPesoMorto, token, QString());
    return true;
}

// ------------------------------------------------------------------------------------------------
// the second HTTP stack
QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA()
{
    // A new client per call, so no header from a previous request is carried over.
    RESTClient = std::make_unique<TClienteHTTP>();
    const auto a = credenciais(FIdApiIntegracao);
    TJSONValor corpo = TJSONValor::objeto();
    corpo.put(QStringLiteral("email"), TJSONValor::texto(a->EMAIL()));
    corpo.put(QStringLiteral("password"), TJSONValor::texto(a->SENHA()));
    RESTClient->adicionaCabecalho("Content-Type", "application/json");
    RESTClient->Method = QStringLiteral("POST");
    const TRespostaHTTP r =
        envia(*RESTClient, a->BASEURL() + QStringLiteral("/auth/get-token"), corpo.toString().toUtf8());
    tokensDaResposta(textoResposta(r), FSegredos);
    if (r.falhaTransporte())
        throw EErro(FSegredos.mascara(r.erroTransporte));
    // Only 200 counts as success here, not any 2xx.
    if (r.status != 200) {
        if (r.corpo.isEmpty())
            throw EErro(
                QStringLiteral("Autenticação falhou. Código: %1 Mensagem:  Erro desconhecido").arg(r.status));
        // The EErro thrown inside the try is caught by its own handler, so both a parse failure
        // and the built message leave masked of token and password.
        try {
            const QString mensagem =
                UJSON::parseObjeto(textoResposta(r)).getString(QStringLiteral("message"));
            throw EErro(
                QStringLiteral("Autenticação falhou. Código: %1 Mensagem: %2").arg(r.status).arg(mensagem));
        } catch (const EErro &e) {
            throw EErro(mascaraSenha(mascaraToken(e.mensagem()), a->SENHA()));
        }
    }
    const QString token = tokenDaResposta(textoResposta(r), a->SENHA());
    FSegredos.adiciona(token);
    return token;
}

bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDateTime &ADataAbate, const QString &ASequencia,
                                               int ABanda, QString &ARetorno)
{
    registro().ConsultaSequencialIA();
    ARetorno.clear();
    // The sequence is percent-encoded, the band written in decimal and the date as year-month-day.
    const QString consulta = QStringLiteral("sequenceNr=") + valorConsulta(ASequencia) +
                             QStringLiteral("&sideNr=") + QString::number(ABanda) +
                             QStringLiteral("&slaughterDt=") +
                             ADataAbate.toString(QStringLiteral("yyyy-MM-dd"));
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        TTentativa prazo(*this);
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO_IA();
            FIntegracao = TIntegracao::tiConsultaSequencialIA;
            const QString recurso = registro().ConsultaSequencialIA();
            const auto a = credenciais(FIdApiIntegracao);
            // A new client for the query, so the authentication request's Content-Type header is
            // not sent again.
            RESTClient = std::make_unique<TClienteHTTP>();
            RESTClient->Method = QStringLiteral("GET");
            RESTClient->adicionaCabecalho("Authorization", "Bearer " + token.toUtf8());
            const TRespostaHTTP r =
                envia(*RESTClient, a->BASEURL() + recurso + QLatin1Char('?') + consulta, QByteArray());
            if (r.falhaTransporte())
                throw EErro(r.erroTransporte);
            if (r.status != 200) {
                if (r.corpo.isEmpty())
                    throw EErro(
                        QStringLiteral("O Serviço (%1) falhou. Código: %2 Mensagem: Erro desconhecido")
                            .arg(recurso)
                            .arg(r.status));
                const QString mensagem =
                    UJSON::parseObjeto(textoResposta(r)).getString(QStringLiteral("message"));
                throw EErro(QStringLiteral("O Serviço (%1) falhou. Código: %2 Mensagem: %3")
                                .arg(recurso)
                                .arg(r.status)
                                .arg(mensagem));
            }
            FMSGRetorno = textoResposta(r);
            // AEntregue ensures a log row even when the service replied with an empty body.
            GravaLogIntegracao(consulta, FMSGRetorno, true);
            ARetorno = FMSGRetorno;
            return true;
        } catch (const EErro &e) {
            GravaLogIntegracao(consulta, MontaJSONErro(e.mensagem()));
        }
    }
    // False after three failures, with ARetorno still empty since it was cleared at the start.
    return false;
}

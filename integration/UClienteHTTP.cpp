#include "integration/UClienteHTTP.h"

#include "data/Configuracao.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {

// The text of a transport failure. Failures of the connection itself carry "Socket Error", as the
// socket layers of the ERP's workstations report them.
QString textoFalha(QNetworkReply::NetworkError erro, const QString &texto)
{
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Socket Error # 10061 Connection refused.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Socket Error # 11001 Host not found.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Socket Error # 10054 Connection reset by peer.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Socket Error # 10051 Network is unreachable. ") + texto;
    default:
        return texto;
    }
}

QSslConfiguration configuracaoTLS()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString arquivo = Configuracao::valor(QStringLiteral("EcoTrace/CertificadosCA")).toString();
    if (!arquivo.isEmpty()) {
        const QList<QSslCertificate> extras = QSslCertificate::fromPath(arquivo, QSsl::Pem);
        if (!extras.isEmpty())
            c.addCaCertificates(extras);
    }
    return c;
}

} // namespace

TClienteHTTP::TClienteHTTP() : FGerenciador(std::make_unique<QNetworkAccessManager>())
{
    FGerenciador->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TClienteHTTP::~TClienteHTTP() = default;

TRespostaHTTP TClienteHTTP::envia(const QString &alvo, const QByteArray &corpo)
{
    TRespostaHTTP r;
    QUrl url = QUrl::fromEncoded(alvo.toUtf8(), QUrl::TolerantMode);
    if (url.isRelative() && FUrlAnterior.isValid())
        url = FUrlAnterior.resolved(url);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        r.erroTransporte = QStringLiteral("Endereço inválido: ") + alvo;
        return r;
    }
    FUrlAnterior = url;

    QNetworkRequest pedido(url);
    for (const auto &[nome, valor] : std::as_const(FCabecalhos))
        pedido.setRawHeader(nome, valor);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        pedido.setSslConfiguration(configuracaoTLS());
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    const bool get = Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<QNetworkReply> resposta(get ? FGerenciador->get(pedido)
                                                : FGerenciador->post(pedido, corpo));

    // waiting: the connect time-out until the first sign of the server, then the read time-out
    // between signs; the loop's own timer checks both, so nothing can keep it waiting
    QEventLoop laco;
    QElapsedTimer desdeUltimoSinal;
    desdeUltimoSinal.start();
    bool conectou = false;
    QString falhaPropria;
    auto sinal = [&] {
        conectou = true;
        desdeUltimoSinal.restart();
    };
    QObject::connect(resposta.get(), &QNetworkReply::metaDataChanged, &laco, sinal);
    // the request went out: the connection is up, the read time-out applies from here
    QObject::connect(resposta.get(), &QNetworkReply::requestSent, &laco, sinal);
    QObject::connect(resposta.get(), &QNetworkReply::uploadProgress, &laco, [&](qint64 enviados, qint64) {
        if (enviados > 0)
            sinal();
    });
    QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, &laco, [&](qint64 recebidos, qint64) {
        sinal();
        if (recebidos > TamanhoMaximoResposta && falhaPropria.isEmpty()) {
            falhaPropria = QStringLiteral("Resposta do servidor maior que o limite de %1 MB.")
                               .arg(TamanhoMaximoResposta / (1024 * 1024));
            resposta->abort();
        }
    });
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QTimer relogio;
    relogio.setInterval(50);
    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
        const int limite = conectou ? ReadTimeout : ConnectTimeout;
        if (desdeUltimoSinal.elapsed() >= limite && !resposta->isFinished()) {
            falhaPropria = conectou ? QStringLiteral("Read timed out.")
                                    : QStringLiteral("Socket Error # 10060 Connection timed out.");
            resposta->abort();
        }
        if (resposta->isFinished())
            laco.quit();
    });
    relogio.start();
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    relogio.stop();

    const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
    if (falhaPropria.isEmpty() && tamanho.isValid() && tamanho.toLongLong() > TamanhoMaximoResposta)
        falhaPropria = QStringLiteral("Resposta do servidor maior que o limite de %1 MB.")
                           .arg(TamanhoMaximoResposta / (1024 * 1024));
    if (!falhaPropria.isEmpty()) {
        r.erroTransporte = falhaPropria;
        return r;
    }
    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        r.erroTransporte = textoFalha(resposta->error(), resposta->errorString());
        return r;
    }
    r.status = status.toInt();
    r.frase = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.corpo = resposta->read(TamanhoMaximoResposta + 1);
    if (r.corpo.size() > TamanhoMaximoResposta) {
        r.corpo.clear();
        r.status = 0;
        r.erroTransporte = QStringLiteral("Resposta do servidor maior que o limite de %1 MB.")
                               .arg(TamanhoMaximoResposta / (1024 * 1024));
    }
    return r;
}

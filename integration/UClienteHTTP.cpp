#include "integration/UClienteHTTP.h"

#include "data/Configuracao.h"
#include "integration/ULeitorRespostaHTTP.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// The text of a transport failure. Failures of the connection itself carry "Socket Error", as the
// socket layers of the ERP's workstations report them.
QString textoFalha(QAbstractSocket::SocketError erro, const QString &texto)
{
    switch (erro) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Socket Error # 10061 Connection refused.");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Socket Error # 11001 Host not found.");
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::UnknownSocketError:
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

bool nomeDeCabecalho(const QByteArray &nome)
{
    if (nome.isEmpty())
        return false;
    for (const char c : nome)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// a header value that cannot end the header early or start another one
bool valorDeCabecalho(const QByteArray &valor)
{
    for (const char c : valor)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// headers the client writes itself
bool cabecalhoProprio(const QByteArray &nome)
{
    for (const char *proprio :
         {"Host", "Content-Length", "Connection", "Transfer-Encoding", "Accept-Encoding"})
        if (nome.compare(proprio, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TRespostaHTTP TClienteHTTP::envia(const QString &alvo, const QByteArray &corpo)
{
    TRespostaHTTP r;
    QUrl url = QUrl::fromEncoded(alvo.toUtf8(), QUrl::TolerantMode);
    if (url.isRelative() && FUrlAnterior.isValid())
        url = FUrlAnterior.resolved(url);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        r.erroTransporte = QStringLiteral("Endereço inválido: ") + alvo;
        return r;
    }
    FUrlAnterior = url;
    const bool tls = esquema == QLatin1String("https");
    const quint16 porta = quint16(url.port(tls ? 443 : 80));
    const bool get = Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;

    // the whole request, written at once
    QByteArray caminho = url.path(QUrl::FullyEncoded).toLatin1();
    if (caminho.isEmpty())
        caminho = "/";
    if (url.hasQuery())
        caminho += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(porta);
    QByteArray pedido = (get ? QByteArrayLiteral("GET ") : QByteArrayLiteral("POST ")) + caminho +
                        QByteArrayLiteral(" HTTP/1.1\r\nHost: ") + host + "\r\n";
    for (const auto &[nome, valor] : std::as_const(FCabecalhos)) {
        if (!nomeDeCabecalho(nome) || !valorDeCabecalho(valor)) {
            r.erroTransporte = QStringLiteral("Cabeçalho inválido na requisição: %1")
                                   .arg(QString::fromLatin1(nome.left(40)));
            return r;
        }
        if (!cabecalhoProprio(nome))
            pedido += nome + ": " + valor + "\r\n";
    }
    pedido += "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n";
    if (!get)
        pedido += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    pedido += "\r\n";
    if (!get)
        pedido += corpo;

    std::unique_ptr<QTcpSocket> socket;
    QSslSocket *ssl = nullptr;
    if (tls) {
        auto s = std::make_unique<QSslSocket>();
        ssl = s.get();
        ssl->setSslConfiguration(configuracaoTLS());
        ssl->setPeerVerifyName(url.host());
        socket = std::move(s);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }

    TLeitorRespostaHTTP leitor(TamanhoMaximoResposta);
    QEventLoop laco;
    QTimer relogio;
    relogio.setSingleShot(true);
    QElapsedTimer desdeUltimoSinal;
    desdeUltimoSinal.start();
    QDeadlineTimer limiteTotal(qMax(0, TempoMaximo));
    QString textoLimite = QStringLiteral("Tempo máximo da requisição esgotado (%1 ms).").arg(TempoMaximo);
    if (FPrazo.deadlineNSecs() < limiteTotal.deadlineNSecs()) {
        limiteTotal = FPrazo;
        textoLimite = QStringLiteral("Tempo máximo da tentativa esgotado (%1 ms).").arg(FPrazoMs);
    }
    if (limiteTotal.hasExpired()) {
        r.erroTransporte = textoLimite;
        return r;
    }
    bool conectado = false;
    bool terminou = false;
    QString falhaPropria;

    auto termina = [&](const QString &falha) {
        if (terminou)
            return;
        terminou = true;
        falhaPropria = falha;
        laco.quit();
    };
    // the timer fires at the nearest bound
    auto agenda = [&] {
        if (terminou)
            return;
        const qint64 espera = (conectado ? ReadTimeout : ConnectTimeout) - desdeUltimoSinal.elapsed();
        const qint64 total = limiteTotal.remainingTime();
        relogio.start(
            int(qBound(qint64(0), total < 0 ? espera : qMin(espera, total), qint64(24 * 3600 * 1000))));
    };
    auto sinal = [&] {
        desdeUltimoSinal.restart();
        agenda();
    };
    auto le = [&] {
        const QByteArray dados = socket->readAll();
        if (dados.isEmpty())
            return;
        sinal();
        leitor.recebe(dados);
        if (leitor.completa() || leitor.falhou())
            termina(QString());
    };
    auto fim = [&] {
        le();
        leitor.fimDaConexao();
        termina(QString());
    };
    auto pronto = [&] {
        conectado = true;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        ++FEnviadas;
        socket->write(pedido);
        sinal();
    };

    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
        if (limiteTotal.hasExpired())
            termina(textoLimite);
        else if (desdeUltimoSinal.elapsed() >= (conectado ? ReadTimeout : ConnectTimeout))
            termina(conectado ? QStringLiteral("Read timed out.")
                              : QStringLiteral("Socket Error # 10060 Connection timed out."));
        else
            agenda();
    });
    if (ssl) {
        QObject::connect(ssl, &QSslSocket::connected, &laco, [&] { sinal(); });
        QObject::connect(ssl, &QSslSocket::encrypted, &laco, pronto);
        QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, &laco, [&](qint64) { sinal(); });
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &laco, pronto);
        QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &laco, [&](qint64) { sinal(); });
    }
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &laco, le);
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &laco, fim);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &laco, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError && conectado)
            fim();
        else
            termina(textoFalha(e, socket->errorString()));
    });

    if (ssl)
        ssl->connectToHostEncrypted(url.host(), porta);
    else
        socket->connectToHost(url.host(), porta);
    agenda();
    if (!terminou)
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    relogio.stop();
    QObject::disconnect(socket.get(), nullptr, &laco, nullptr);
    socket->abort();

    QString erro = falhaPropria;
    if (erro.isEmpty() && leitor.falhou())
        erro = leitor.erro();
    if (!erro.isEmpty()) {
        // a failure after the status line is still a failure; the status tells how far it got
        if (leitor.cabecalhoLido())
            erro = QStringLiteral("HTTP %1: %2").arg(leitor.status()).arg(erro);
        r.erroTransporte = erro;
        r.status = leitor.cabecalhoLido() ? leitor.status() : 0;
        return r;
    }
    r.status = leitor.status();
    r.frase = QString::fromLatin1(leitor.frase());
    r.corpo = leitor.corpo();
    r.localizacao = leitor.cabecalho("Location");
    return r;
}

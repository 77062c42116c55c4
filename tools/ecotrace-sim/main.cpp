// ecotrace-sim [--porta N] [--tls-certificado PEM --tls-chave PEM]: the stand-in EcoTrace service on
// 127.0.0.1 (default port 8089).
#include "tools/ecotrace-sim/SimuladorEcoTrace.h"

#include "data/LinhaComando.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecotrace-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Serviço EcoTrace simulado, só em 127.0.0.1."));
    // Port 0 lets the system choose a free port; the line printed after listen shows the one
    // actually bound.
    QCommandLineOption porta(QStringList{QStringLiteral("porta")},
                             QStringLiteral("Porta TCP (padrão 8089; 0 = livre)."), QStringLiteral("N"),
                             QStringLiteral("8089"));
    p.addOption(porta);
    QCommandLineOption certificado(QStringList{QStringLiteral("tls-certificado")},
                                   QStringLiteral("Certificado PEM: atende por HTTPS."),
                                   QStringLiteral("ARQUIVO"));
    QCommandLineOption chave(QStringList{QStringLiteral("tls-chave")},
                             QStringLiteral("Chave privada PEM do certificado."), QStringLiteral("ARQUIVO"));
    p.addOption(certificado);
    p.addOption(chave);
    QTextStream saida(stdout), erro(stderr);
    // When LinhaComando::Processa hands back an exit code, the program ends with it before any
    // option is used.
    if (const auto fim = LinhaComando::Processa(p, app.arguments(), saida, erro))
        return *fim;
    bool ok = false;
    const int numero = p.value(porta).toInt(&ok);
    // toInt fails on empty or non-numeric text, and the range check keeps the value within quint16
    // before the cast passed to listen.
    if (!ok || numero < 0 || numero > 65535) {
        std::fprintf(stderr, "ecotrace-sim: porta inválida: %s\n", qPrintable(p.value(porta)));
        return 2;
    }
    TSimuladorEcoTrace simulador;
    QString esquema = QStringLiteral("http");
    // Only --tls-certificado turns HTTPS on; without --tls-chave the key file has an empty name,
    // cannot open, and the run ends with 2. The key is read as RSA only.
    if (p.isSet(certificado)) {
        QFile c(p.value(certificado)), k(p.value(chave));
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ecotrace-sim: não foi possível ler o certificado ou a chave\n");
            return 2;
        }
        const QSslCertificate cert(&c, QSsl::Pem);
        const QSslKey key(&k, QSsl::Rsa, QSsl::Pem);
        if (cert.isNull() || key.isNull()) {
            std::fprintf(stderr, "ecotrace-sim: certificado ou chave inválidos\n");
            return 2;
        }
        simulador.sslSetup(cert, key);
        esquema = QStringLiteral("https");
    }
    const quint16 escutando = simulador.listen(QHostAddress::LocalHost, quint16(numero));
    if (escutando == 0) {
        std::fprintf(stderr, "ecotrace-sim: não foi possível escutar em 127.0.0.1:%d\n", numero);
        return 1;
    }
    std::printf("ecotrace-sim escutando em %s://127.0.0.1:%u\n", qPrintable(esquema), unsigned(escutando));
    // stdout is buffered when it is a pipe, so the flush lets a process that started the server
    // read the address line before the event loop blocks.
    std::fflush(stdout);
    return app.exec();
}

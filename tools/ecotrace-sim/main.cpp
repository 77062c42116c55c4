// ecotrace-sim [--porta N]: the stand-in EcoTrace service on 127.0.0.1 (default port 8089).
#include "tools/ecotrace-sim/SimuladorEcoTrace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecotrace-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Serviço EcoTrace simulado, só em 127.0.0.1."));
    p.addHelpOption();
    QCommandLineOption porta(QStringList{QStringLiteral("porta")},
                             QStringLiteral("Porta TCP (padrão 8089; 0 = livre)."), QStringLiteral("N"),
                             QStringLiteral("8089"));
    p.addOption(porta);
    p.process(app);
    bool ok = false;
    const int numero = p.value(porta).toInt(&ok);
    if (!ok || numero < 0 || numero > 65535) {
        std::fprintf(stderr, "ecotrace-sim: porta inválida: %s\n", qPrintable(p.value(porta)));
        return 2;
    }
    TSimuladorEcoTrace simulador;
    const quint16 escutando = simulador.listen(QHostAddress::LocalHost, quint16(numero));
    if (escutando == 0) {
        std::fprintf(stderr, "ecotrace-sim: não foi possível escutar em 127.0.0.1:%d\n", numero);
        return 1;
    }
    std::printf("ecotrace-sim escutando em http://127.0.0.1:%u\n", unsigned(escutando));
    std::fflush(stdout);
    return app.exec();
}

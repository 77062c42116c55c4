// bench_leitura [N] [postgresql:...] [--banco "SERVER NAME"]: the checkpoint's start-up (from connecting to
// the screen ready on the day's lot, median of 5) and, from a scanned code to the checkpoint's message, for
// a 16-character D.I.A., a 6-character SISBOV short number, an acronym and an unknown ear tag: p50 and p99
// of N scans each (after a few to warm up). On the demo slaughter day on SQLite and, when a server address
// is given, on PostgreSQL (database bench_leitura is created and dropped there). With --banco, the same on
// an existing database holding the demo day (a plant's: zelta-erp create ... --demo --planta), inside a
// transaction rolled back at the end, printed beside the demo figures of its engine with the ratio
// plant / demo. The first scan of each code, which prepares the statements the screen keeps, is shown
// apart. Prints the figures; never fails on a slow machine.
#include "bench/BenchComum.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "data/U_Global_Library.h"
#include "erp/CriaBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
QTextStream saida(stdout);

struct TCaso
{
    const char *rotulo;
    QString codigo;
};
const TCaso Casos[] = {
    {"D.I.A. de 16 caracteres", QStringLiteral("0105500004821130")},
    {"número curto SISBOV", QStringLiteral("482106")},
    {"sigla", QStringLiteral("NR")},
    {"brinco desconhecido", QStringLiteral("0105500009999999")},
};

struct TFiguras
{
    double partida = 0;                     // start-up, median
    QMap<QString, QPair<double, double>> p; // case -> p50, p99
};

QString ms(double v)
{
    return QString::number(v, 'f', 2);
}

TFiguras mede(const QString &motor, const QString &serverName, int n)
{
    TFiguras f;
    QList<double> partidas;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        TGlobal_Library biblioteca;
        bench::conecta(biblioteca, serverName);
        TTransacao transacao(biblioteca);
        const bench::TPontoControleMudo ponto;
        partidas << t.nsecsElapsed() / 1e6;
    }
    f.partida = bench::percentil(partidas, 0.5);
    saida << motor << ", partida (conexão até a tela pronta no lote do dia): p50 " << ms(f.partida)
          << " ms\n";

    TGlobal_Library biblioteca;
    bench::conecta(biblioteca, serverName);
    // what the scans write (the key lists) goes when the transaction is rolled back
    TTransacao transacao(biblioteca);

    bench::TPontoControleMudo ponto;
    TPontoControleLogica &logica = ponto.logica;
    const bench::TTelaMuda &tela = ponto.tela;
    if (!logica.operacao().selecionouLoteAbate)
        throw EErro(QStringLiteral("O dia de demonstração não tem lote na escala."));

    for (const TCaso &caso : Casos) {
        QList<double> tempos;
        double primeira = 0;
        for (int i = 0; i < n + 5; ++i) {
            logica.acionaAtalho(Atalho::F2);
            QElapsedTimer t;
            t.start();
            logica.ComDataPacketPacket(caso.codigo);
            const double v = t.nsecsElapsed() / 1e6;
            if (tela.texto(QStringLiteral("lblMensagem")).isEmpty())
                throw EErro(QStringLiteral("Leitura sem mensagem: ") + caso.codigo);
            if (i == 0)
                primeira = v;
            if (i >= 5)
                tempos << v;
        }
        const QString rotulo = QString::fromUtf8(caso.rotulo);
        f.p[rotulo] = {bench::percentil(tempos, 0.5), bench::percentil(tempos, 0.99)};
        saida << motor << ", " << rotulo << " (\"" << tela.texto(QStringLiteral("lblMensagem")) << "\"): p50 "
              << ms(f.p[rotulo].first) << " ms, p99 " << ms(f.p[rotulo].second) << " ms, primeira leitura "
              << ms(primeira) << " ms\n";
        saida.flush();
    }
    return f;
}

void comparacao(const QString &motor, const TFiguras &demo, const TFiguras &planta)
{
    saida << motor << ", planta / demonstração: partida " << bench::razao(planta.partida, demo.partida);
    for (auto it = planta.p.cbegin(); it != planta.p.cend(); ++it)
        saida << "; " << it.key() << " p50 " << bench::razao(it.value().first, demo.p.value(it.key()).first)
              << ", p99 " << bench::razao(it.value().second, demo.p.value(it.key()).second);
    saida << "\n";
    saida.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the demo's keyboard-only station: no serial reader is opened
    qputenv("ClientName", "ESTACAO-DEMO");
    const bench::TArgumentos a(app.arguments(), 200);
    try {
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        TFiguras sqlite, postgres;
        {
            QTemporaryDir pasta;
            const QString banco = QStringLiteral("sqlite:%1/erp").arg(pasta.path());
            erp::CriaBancoERP(banco, opcoes);
            sqlite = mede(QStringLiteral("SQLite"), banco, a.n);
        }
        if (!a.postgres.isEmpty()) {
            const QString servidor = bench::servidorPostgres(a.postgres);
            bench::apagaPostgres(servidor, QStringLiteral("bench_leitura"));
            const QString banco = erp::TrocaBancoPostgres(servidor, QStringLiteral("bench_leitura"));
            erp::CriaBancoERP(banco, opcoes);
            try {
                postgres = mede(QStringLiteral("PostgreSQL"), banco, a.n);
            } catch (...) {
                bench::apagaPostgres(servidor, QStringLiteral("bench_leitura"));
                throw;
            }
            bench::apagaPostgres(servidor, QStringLiteral("bench_leitura"));
        }
        if (!a.banco.isEmpty()) {
            const QString motor = a.bancoPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
            const TFiguras planta = mede(motor + QStringLiteral(" (planta)"), a.banco, a.n);
            comparacao(motor, a.bancoPostgres() ? postgres : sqlite, planta);
        }
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

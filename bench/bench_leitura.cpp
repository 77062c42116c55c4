// bench_leitura [N] [postgresql:...]: from a scanned code to the checkpoint's message, on the demo
// slaughter day, for a 16-character D.I.A., a 6-character SISBOV short number, an acronym and an
// unknown ear tag: p50 and p99 of N scans each (after a few to warm up), on SQLite and, when a server
// address is given, on PostgreSQL (database bench_leitura is created and dropped there). The first
// scan of each code, which prepares the statements the screen keeps, is shown apart. Prints the
// figures; never fails on a slow machine.
#include "bench/BenchComum.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "erp/CriaBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
QTextStream saida(stdout);

void mede(const QString &motor, const QString &serverName, int n)
{
    TGlobal_Library biblioteca;
    biblioteca.DBXConnection().Database = serverName;
    biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    biblioteca.conecta();

    bench::TTelaMuda tela;
    TPontoControleLogica logica(tela);
    logica.FormCreate();
    logica.FormShow();
    if (!logica.operacaoTela.selecionouLoteAbate)
        throw EErro(QStringLiteral("O dia de demonstração não tem lote na escala."));

    struct TCaso
    {
        const char *rotulo;
        QString codigo;
    };
    const TCaso casos[] = {
        {"D.I.A. de 16 caracteres", QStringLiteral("0105500004821130")},
        {"número curto SISBOV", QStringLiteral("482106")},
        {"sigla", QStringLiteral("NR")},
        {"brinco desconhecido", QStringLiteral("0105500009999999")},
    };
    for (const TCaso &caso : casos) {
        QList<double> tempos;
        double primeira = 0;
        for (int i = 0; i < n + 5; ++i) {
            logica.operacaoTela.atalhoAcionado = Atalho::F2;
            QElapsedTimer t;
            t.start();
            logica.ComDataPacketPacket(caso.codigo);
            const double ms = t.nsecsElapsed() / 1e6;
            if (tela.texto(QStringLiteral("lblMensagem")).isEmpty())
                throw EErro(QStringLiteral("Leitura sem mensagem: ") + caso.codigo);
            if (i == 0)
                primeira = ms;
            if (i >= 5)
                tempos << ms;
        }
        saida << motor << ", " << QString::fromUtf8(caso.rotulo) << " (\""
              << tela.texto(QStringLiteral("lblMensagem")) << "\"): p50 "
              << QString::number(bench::percentil(tempos, 0.5), 'f', 2) << " ms, p99 "
              << QString::number(bench::percentil(tempos, 0.99), 'f', 2) << " ms, primeira leitura "
              << QString::number(primeira, 'f', 2) << " ms\n";
        saida.flush();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the demo's keyboard-only station: no serial reader is opened
    qputenv("ClientName", "ESTACAO-DEMO");
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const QString postgres = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        {
            QTemporaryDir pasta;
            const QString banco = QStringLiteral("sqlite:%1/erp").arg(pasta.path());
            erp::CriaBancoERP(banco, opcoes);
            mede(QStringLiteral("SQLite"), banco, n);
        }
        if (!postgres.isEmpty()) {
            bench::apagaPostgres(postgres, QStringLiteral("bench_leitura"));
            const QString banco = erp::TrocaBancoPostgres(postgres, QStringLiteral("bench_leitura"));
            erp::CriaBancoERP(banco, opcoes);
            try {
                mede(QStringLiteral("PostgreSQL"), banco, n);
            } catch (...) {
                bench::apagaPostgres(postgres, QStringLiteral("bench_leitura"));
                throw;
            }
            bench::apagaPostgres(postgres, QStringLiteral("bench_leitura"));
        }
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

// bench_turno [N] [postgresql:...] [--banco "SERVER NAME"]: a long shift: N animals (5000 unless given)
// confirmed one after the other through the checkpoint logic on the demo day, with the label going to a file
// port and the generated-sequences grid refreshed after each, on SQLite, on PostgreSQL when a server is
// given (database bench_turno is created and dropped there), or on a copy of an existing database holding
// the demo day (--banco, a plant's). The day's first lot is widened to take them all and the EcoTrace
// integration is switched off in that database, so that the figures are the checkpoint's and the
// database's own. Prints the resident memory (RSS) at the start and at each hundred, the mean time per
// animal of each hundred, and how much the memory grew after the first hundred. Never fails on a slow
// machine.
#include "bench/BenchComum.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "erp/CriaBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream saida(stdout);

void turno(const QString &motor, const QString &serverName, int n)
{
    TGlobal_Library biblioteca;
    bench::conecta(biblioteca, serverName);
    for (const char *preparo :
         {"UPDATE ZELTA_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE = 100000 WHERE ID_LOTE_ABATE_CURRAL = 2",
          "UPDATE ZELTA_MAT.INTEGRACAO_API SET NOME = 'ECOTRACE-DESLIGADO' WHERE NOME = 'ECOTRACE'"}) {
        TConsultaAvulsa q(biblioteca);
        q.sql(QString::fromLatin1(preparo));
        q.executa();
    }

    bench::TPontoControleMudo ponto;
    TPontoControleLogica &logica = ponto.logica;
    const bench::TTelaMuda &tela = ponto.tela;

    const qint64 inicio = bench::rssKb();
    qint64 aposCem = 0;
    saida << motor << ", RSS no início: " << inicio << " KB\n";
    QElapsedTimer centena;
    centena.start();
    for (int i = 1; i <= n; ++i) {
        logica.acionaAtalho(Atalho::F2);
        for (const char *codigo : {"NR", "S1", "I3", "R1", "G1"})
            logica.ProcessaCodigo(QString::fromLatin1(codigo));
        bench::carimbo(logica, TValor(7101));
        logica.btnConfirmaClick();
        if (tela.texto(QStringLiteral("lblMensagem")) != QLatin1String("CONFIRMADO!"))
            throw EErro(QStringLiteral("Animal %1 não registrado: %2 %3")
                            .arg(i)
                            .arg(tela.texto(QStringLiteral("lblMensagem")),
                                 tela.texto(QStringLiteral("lblMensagemTecnica"))));
        if (i % 100 == 0 || i == n) {
            const qint64 rss = bench::rssKb();
            if (i == 100)
                aposCem = rss;
            const int naCentena = i % 100 == 0 ? 100 : i % 100;
            saida << motor << ", animais " << i << ": RSS " << rss << " KB, "
                  << QString::number(centena.nsecsElapsed() / 1e6 / naCentena, 'f', 2) << " ms por animal\n";
            saida.flush();
            centena.restart();
        }
    }
    if (aposCem > 0)
        saida << motor
              << ", crescimento do RSS depois dos primeiros cem animais: " << bench::rssKb() - aposCem
              << " KB em " << n - 100 << " animais\n";
    saida.flush();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the demo's keyboard-only station: no serial reader is opened
    qputenv("ClientName", "ESTACAO-DEMO");
    const bench::TArgumentos a(app.arguments(), 5000);
    try {
        QTemporaryDir pasta;
        bench::etiquetaEmArquivo(pasta.path());
        if (!a.banco.isEmpty()) {
            const bench::TCopiaBanco copia(a.banco, pasta.path());
            turno(a.bancoPostgres() ? QStringLiteral("PostgreSQL (planta)")
                                    : QStringLiteral("SQLite (planta)"),
                  copia.serverName(), a.n);
            return 0;
        }
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        if (a.postgres.isEmpty()) {
            const QString banco = QStringLiteral("sqlite:%1/erp").arg(pasta.path());
            erp::CriaBancoERP(banco, opcoes);
            turno(QStringLiteral("SQLite"), banco, a.n);
            return 0;
        }
        const QString servidor = bench::servidorPostgres(a.postgres);
        bench::apagaPostgres(servidor, QStringLiteral("bench_turno"));
        const QString banco = erp::TrocaBancoPostgres(servidor, QStringLiteral("bench_turno"));
        erp::CriaBancoERP(banco, opcoes);
        try {
            turno(QStringLiteral("PostgreSQL"), banco, a.n);
        } catch (...) {
            bench::apagaPostgres(servidor, QStringLiteral("bench_turno"));
            throw;
        }
        bench::apagaPostgres(servidor, QStringLiteral("bench_turno"));
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

// bench_leitura [N] [postgresql:...]: from a scanned code to the checkpoint's message, on the demo
// slaughter day, for a 16-character D.I.A., a 6-character SISBOV short number, an acronym and an
// unknown ear tag: p50 and p99 of N scans each (after a few to warm up), on SQLite and, when a server
// address is given, on PostgreSQL (database bench_leitura is created and dropped there). The first
// scan of each code, which prepares the statements the screen keeps, is shown apart. Prints the
// figures; never fails on a slow machine.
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

// A screen that shows nothing: the logic's own work is what is measured.
class TTelaMuda : public ITelaPontoControle
{
public:
    void defineTexto(const QString &c, const QString &t) override { FTextos[c] = t; }
    QString texto(const QString &c) const override { return FTextos.value(c); }
    void defineCor(const QString &, quint32) override {}
    void defineCorFonte(const QString &, quint32) override {}
    void defineTamanhoFonte(const QString &, int) override {}
    void mostra(const QString &c, bool v) override { FVisiveis[c] = v; }
    bool visivel(const QString &c) const override { return FVisiveis.value(c, true); }
    void habilita(const QString &c, bool h) override { FHabilitados[c] = h; }
    bool habilitado(const QString &c) const override { return FHabilitados.value(c, true); }
    void foca(const QString &, bool) override {}
    int medida(const QString &, TMedida) const override { return 100; }
    void defineMedida(const QString &, TMedida, int) override {}
    void limpaLinhas(const QString &c) override { FLinhas[c].clear(); }
    void adicionaLinha(const QString &c, const QString &l) override { FLinhas[c] << l; }
    QStringList linhas(const QString &c) const override { return FLinhas.value(c); }
    void marcaItem(const QString &, int, bool) override {}
    bool itemMarcado(const QString &, int) const override { return false; }
    void defineLista(const QString &c, const QList<TLinha> &l, const QString &chave, const QString &) override
    {
        FListas[c] = l;
        FColunas[c] = chave;
    }
    QList<TLinha> lista(const QString &c) const override { return FListas.value(c); }
    TValor chave(const QString &c) const override { return FChaves.value(c, TValor::Nulo()); }
    void defineChave(const QString &c, const TValor &v) override { FChaves[c] = v; }
    void abreLista(const QString &, bool) override {}
    bool listaAberta(const QString &) const override { return false; }
    void defineGrade(const QString &, const QList<TLinha> &) override {}
    std::optional<QString> caixaEntrada(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    int escolheLote(const QList<TLinha> &) override { return -1; }
    void aviso(const QString &, int, bool) override {}
    void ativaTimer(const QString &, bool) override {}
    void advertencia(const QString &, const QString &) override {}
    void mensagemCaixa(const QString &) override {}
    bool escolheImpressora(QString &) override { return false; }
    void impressaoGRF() override {}
    void ajustaBarraFerramentas() override {}
    void processaEventos() override {}

private:
    QHash<QString, QString> FTextos;
    QHash<QString, bool> FVisiveis, FHabilitados;
    QHash<QString, QStringList> FLinhas;
    QHash<QString, QList<TLinha>> FListas;
    QHash<QString, QString> FColunas;
    QHash<QString, TValor> FChaves;
};

double percentil(QList<double> ms, double p)
{
    std::sort(ms.begin(), ms.end());
    const int i = std::clamp(int(p * ms.size() + 0.5) - 1, 0, int(ms.size()) - 1);
    return ms.at(i);
}

void mede(const QString &motor, const QString &serverName, int n)
{
    TGlobal_Library biblioteca;
    biblioteca.DBXConnection().Database = serverName;
    biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    biblioteca.conecta();

    TTelaMuda tela;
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
              << QString::number(percentil(tempos, 0.5), 'f', 2) << " ms, p99 "
              << QString::number(percentil(tempos, 0.99), 'f', 2) << " ms, primeira leitura "
              << QString::number(primeira, 'f', 2) << " ms\n";
        saida.flush();
    }
}

void apagaPostgres(const QString &servidor)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        db.setConnectOptions(
            servidor.mid(servidor.indexOf(QLatin1Char(':')) + 1).replace(QLatin1Char(' '), QLatin1Char(';')));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages = warning"));
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS bench_leitura"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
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
            apagaPostgres(postgres);
            const QString banco = erp::TrocaBancoPostgres(postgres, QStringLiteral("bench_leitura"));
            erp::CriaBancoERP(banco, opcoes);
            try {
                mede(QStringLiteral("PostgreSQL"), banco, n);
            } catch (...) {
                apagaPostgres(postgres);
                throw;
            }
            apagaPostgres(postgres);
        }
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

#pragma once

// What the checkpoint benchmarks share: a silent screen, percentiles, a scratch PostgreSQL database.
#include "checkpoint/ITelaPontoControle.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace bench {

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
    void erro(const QString &texto) override { qWarning("erro: %s", qPrintable(texto)); }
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

inline double percentil(QList<double> ms, double p)
{
    std::sort(ms.begin(), ms.end());
    const int i = std::clamp(int(p * ms.size() + 0.5) - 1, 0, int(ms.size()) - 1);
    return ms.at(i);
}

// Drops the benchmark's database on the server given as "postgresql:<libpq options>".
inline void apagaPostgres(const QString &servidor, const QString &banco)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        db.setConnectOptions(
            servidor.mid(servidor.indexOf(QLatin1Char(':')) + 1).replace(QLatin1Char(' '), QLatin1Char(';')));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages = warning"));
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

} // namespace bench

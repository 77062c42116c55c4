#pragma once

// What the checkpoint benchmarks share: a silent screen, percentiles, a scratch PostgreSQL database.
#include "checkpoint/ITelaPontoControle.h"
#include "checkpoint/U_PontoControleLogica.h"

#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <algorithm>

namespace bench {

// A screen that shows nothing: the logic's own work is what is measured.
class TTelaMuda : public ITelaPontoControle
{
public:
    void defineTexto(const QString &c, const QString &t) override { FTextos[c] = t; }
    // the message lines, for the benchmark's own check of each outcome
    QString texto(const QString &c) const { return FTextos.value(c); }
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
    void limpaLinhas(const QString &) override {}
    void adicionaLinha(const QString &, const QString &) override {}
    void marcaItem(const QString &, int, bool) override {}
    void defineLista(const QString &, const QList<TLinha> &, const QString &, const QString &) override {}
    void defineChave(const QString &, const TValor &) override {}
    void abreLista(const QString &, bool) override {}
    void defineGrade(const QString &, const QList<TLinha> &) override {}
    void acrescentaGrade(const QString &, const QList<TLinha> &) override {}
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
};

// the label goes to LPT1
inline void portaLPT1(TPontoControleLogica &logica)
{
    TParametros p = logica.parametros();
    p.portaImpressora = QStringLiteral("LPT1");
    logica.defineParametros(p);
}

// The reception stamp the operator would choose, given to the animal on screen (through the seam the
// tests use: the benchmark's station asks no stamp of the operator).
inline void carimbo(TPontoControleLogica &logica, const TValor &idRecebimento)
{
    TAnimalAbate animal = logica.registro().animal();
    animal.id_recebimento_gado = idRecebimento;
    const TOperacao &o = logica.operacao();
    logica.defineAnimalParaTeste(animal, o.leuBrinco, o.leuCracha, o.erroLeituraRFID);
}

// The checkpoint on a silent screen, shown (its start-up run), its label going to LPT1.
struct TPontoControleMudo
{
    TTelaMuda tela;
    TPontoControleLogica logica{tela};
    TPontoControleMudo()
    {
        logica.FormCreate();
        logica.FormShow();
        portaLPT1(logica);
    }
};

inline double percentil(QList<double> ms, double p)
{
    std::sort(ms.begin(), ms.end());
    const int i = std::clamp(int(p * ms.size() + 0.5) - 1, 0, int(ms.size()) - 1);
    return ms.at(i);
}

// The module's data module connected to an ERP database as company 1.
inline void conecta(TGlobal_Library &biblioteca, const QString &serverName)
{
    biblioteca.DBXConnection().Database = serverName;
    biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    biblioteca.conecta();
}

// The module's settings file in pasta, with the label port LPT1 going to a file there.
inline void etiquetaEmArquivo(const QString &pasta)
{
    const QString ini = pasta + QStringLiteral("/pontocontrole1.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Portas/LPT1"), pasta + QStringLiteral("/etiqueta.prn"));
    }
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(ini));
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

// The arguments the checkpoint benchmarks share: [N] [postgresql:...] [--banco "SERVER NAME"]. --banco names
// an existing database (a plant's, made by zelta-erp create ... --demo --planta) measured beside the demo
// day of the same run.
struct TArgumentos
{
    int n = 0;
    QString postgres;
    QString banco;

    TArgumentos(const QStringList &args, int nPadrao)
    {
        n = nPadrao;
        QStringList posicionais;
        for (int i = 1; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--banco") && i + 1 < args.size())
                banco = args.at(++i);
            else
                posicionais << args.at(i);
        }
        if (!posicionais.isEmpty())
            n = std::max(1, posicionais.at(0).toInt());
        if (posicionais.size() > 1)
            postgres = posicionais.at(1);
        // a plant on PostgreSQL: the demo day is made on the same server
        if (postgres.isEmpty() && banco.startsWith(QLatin1String("postgresql:")) &&
            !banco.startsWith(QLatin1String("postgresql://")))
            postgres = banco;
    }
    bool bancoPostgres() const { return banco.startsWith(QLatin1String("postgresql")); }
};

// plant / demo, as the figures are printed
inline QString razao(double planta, double demo)
{
    return demo > 0 ? QString::number(planta / demo, 'f', 2) : QStringLiteral("-");
}

// The resident memory of this process, in KB.
inline qint64 rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The PostgreSQL server of a "postgresql:... dbname=..." SERVER NAME, as its maintenance database.
inline QString servidorPostgres(const QString &banco)
{
    const QString dbname = banco.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    return QString(banco).replace(QStringLiteral("dbname=") + dbname, QStringLiteral("dbname=postgres"));
}

// A copy of an existing ERP database for a benchmark that writes: the folder of a SQLite one, copied into
// pasta, or a PostgreSQL database made from it as a template (nobody may be connected to it meanwhile).
// Returns the copy's SERVER NAME.
inline QString copiaBanco(const QString &banco, const QString &pasta, QString *bancoPg)
{
    if (banco.startsWith(QLatin1String("sqlite:"))) {
        const QDir origem(banco.mid(7));
        const QString destino = pasta + QStringLiteral("/copia");
        QDir().mkpath(destino);
        for (const QString &arquivo : origem.entryList(QStringList{QStringLiteral("*.db")}, QDir::Files))
            if (!QFile::copy(origem.filePath(arquivo), destino + QLatin1Char('/') + arquivo))
                throw EErro(QStringLiteral("Não foi possível copiar %1.").arg(origem.filePath(arquivo)));
        return QStringLiteral("sqlite:") + destino;
    }
    const QString dbname = banco.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    if (banco.startsWith(QLatin1String("postgresql://")) || dbname.isEmpty())
        throw EErro(QStringLiteral("--banco no PostgreSQL: use a forma postgresql:host=... dbname=..."));
    *bancoPg = QStringLiteral("bench_copia_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString servidor = servidorPostgres(banco);
    bool ok = false;
    QString erro;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_copia"));
        db.setConnectOptions(
            servidor.mid(servidor.indexOf(QLatin1Char(':')) + 1).replace(QLatin1Char(' '), QLatin1Char(';')));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(*bancoPg, dbname));
            erro = q.lastError().text();
        } else {
            erro = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_copia"));
    if (!ok)
        throw EErro(QStringLiteral("Não foi possível copiar o banco %1: %2").arg(dbname, erro));
    return QString(banco).replace(QStringLiteral("dbname=") + dbname, QStringLiteral("dbname=") + *bancoPg);
}

// A copy of an existing ERP database for the life of the object (see copiaBanco); a PostgreSQL copy is
// dropped at the end.
class TCopiaBanco
{
public:
    TCopiaBanco(const QString &banco, const QString &pasta) : FBanco(banco)
    {
        FServerName = copiaBanco(banco, pasta, &FBancoPg);
    }
    ~TCopiaBanco()
    {
        if (!FBancoPg.isEmpty())
            apagaPostgres(servidorPostgres(FBanco), FBancoPg);
    }
    TCopiaBanco(const TCopiaBanco &) = delete;
    TCopiaBanco &operator=(const TCopiaBanco &) = delete;
    const QString &serverName() const { return FServerName; }

private:
    QString FBanco, FBancoPg, FServerName;
};

} // namespace bench

// bench_cria_banco [N] [postgresql:...]: how long creating a fresh ERP database takes, empty and with the
// demo day, on SQLite (and on PostgreSQL when a server address is given: databases bench_erp_<i> are
// created and dropped there). Prints the figures; never fails on a slow machine.
#include "data/Erro.h"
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

// The list is sorted so the last value is the maximum and the value at size / 2 is the median. For
// an even count it takes the upper of the two middle values: with 20 timings, index 10, the
// eleventh. The count is at least 1 here, so the mean never divides by zero.
void relata(const QString &rotulo, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double soma = 0;
    for (double v : ms)
        soma += v;
    saida << rotulo << ": " << ms.size() << " bancos, média " << QString::number(soma / ms.size(), 'f', 1)
          << " ms, mediana " << QString::number(ms.at(ms.size() / 2), 'f', 1) << " ms, máximo "
          << QString::number(ms.last(), 'f', 1) << " ms\n";
    saida.flush();
}

// This only changes the address when it holds "dbname=postgres". For example, "postgresql:host=h
// dbname=postgres" with bench_erp_3 becomes "postgresql:host=h dbname=bench_erp_3". Any other
// address comes back unchanged.
QString comBanco(QString servidor, const QString &banco)
{
    return servidor.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + banco);
}

// The libpq options after the first colon become Qt connect options, with spaces turned into
// semicolons. A connection that fails to open is passed over silently.
void apagaPostgres(const QString &servidor, const QString &banco)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        db.setConnectOptions(
            servidor.mid(servidor.indexOf(QLatin1Char(':')) + 1).replace(QLatin1Char(' '), QLatin1Char(';')));
        if (db.open()) {
            QSqlQuery q(db);
            // This keeps the server's notice quiet when DROP DATABASE IF EXISTS finds nothing to
            // drop.
            q.exec(QStringLiteral("SET client_min_messages = warning"));
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(banco));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // N defaults to 20 and is never below 1, so relata always gets at least one timing.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const QString postgres = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        for (bool demo : {false, true}) {
            QList<double> tempos;
            // Each pass gets a fresh folder, so the N databases erp0 … erpN-1 of a pass never
            // reuse a file.
            QTemporaryDir pasta;
            for (int i = 0; i < n; ++i) {
                erp::TOpcoesCriacao opcoes;
                opcoes.demo = demo;
                QElapsedTimer t;
                t.start();
                erp::CriaBancoERP(QStringLiteral("sqlite:%1/erp%2").arg(pasta.path()).arg(i), opcoes);
                tempos << t.nsecsElapsed() / 1e6;
            }
            relata(demo ? QStringLiteral("SQLite, dia de demonstração") : QStringLiteral("SQLite, vazio"),
                   tempos);
        }
        if (!postgres.isEmpty()) {
            for (bool demo : {false, true}) {
                QList<double> tempos;
                for (int i = 0; i < n; ++i) {
                    const QString banco = QStringLiteral("bench_erp_%1").arg(i);
                    // Dropping first clears a database left by an earlier run. Dropping again
                    // after the timing keeps the server clean, so only the creation itself is
                    // timed.
                    apagaPostgres(postgres, banco);
                    erp::TOpcoesCriacao opcoes;
                    opcoes.demo = demo;
                    QElapsedTimer t;
                    t.start();
                    erp::CriaBancoERP(comBanco(postgres, banco), opcoes);
                    tempos << t.nsecsElapsed() / 1e6;
                    apagaPostgres(postgres, banco);
                }
                relata(demo ? QStringLiteral("PostgreSQL, dia de demonstração")
                            : QStringLiteral("PostgreSQL, vazio"),
                       tempos);
            }
        }
    } catch (const EErro &e) {
        QTextStream(stderr) << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}

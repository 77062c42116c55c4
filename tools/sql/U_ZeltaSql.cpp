/*
 * Implements the zelta-sql command: it parses its options and either prints the whole statement
 * catalog as one backend writes it, or reconciles the statement names that test runs noted in a
 * folder against the catalog. NomesDoCatalogo builds the catalog's name set by asking every entry
 * for its text under each of the three backend dialects. confereExecucoes compares that set with
 * the noted names. Exit status is 0 on success, 1 on a mismatch or a thrown exception, and 2 on
 * bad arguments or an unreadable file.
 */
#include "tools/sql/U_ZeltaSql.h"

#include "data/ComandoSql.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/LinhaComando.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

namespace {

// a dialect of each backend, for writing statements only (nothing is opened)
std::unique_ptr<TDialeto> dialetoDoMotor(const QString &motor)
{
    // Input is trimmed and lowercased, so " Oracle " matches. Any other name yields nullptr, which
    // ExecutaZeltaSql reports with exit status 2.
    const QString m = motor.trimmed().toLower();
    if (m == QLatin1String("oracle"))
        return CriaDialeto(QStringLiteral("ORCL"));
    if (m == QLatin1String("postgresql"))
        return CriaDialeto(QStringLiteral("postgresql:dbname=zelta"));
    if (m == QLatin1String("sqlite"))
        return CriaDialeto(QStringLiteral("sqlite:."));
    return nullptr;
}

// Reads each executados-*.txt file in name order. A line starting with '!' records a parameter
// mismatch, kept without the mark. Any other non-empty line is a statement name, stored in a set
// so that repeats across processes count once.
int confereExecucoes(const QString &pasta, QTextStream &saida, QTextStream &erro)
{
    const QSet<QString> catalogo = NomesDoCatalogo();
    QSet<QString> executados;
    QStringList divergencias;
    const QDir dir(pasta);
    const QStringList arquivos = dir.entryList({QStringLiteral("executados-*.txt")}, QDir::Files, QDir::Name);
    for (const QString &nome : arquivos) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            erro << "Não foi possível ler " << f.fileName() << ": " << f.errorString() << Qt::endl;
            return 2;
        }
        for (const QByteArray &linha : f.readAll().split('\n')) {
            const QString l = QString::fromUtf8(linha.trimmed());
            if (l.startsWith(QLatin1Char('!')))
                divergencias << l.mid(1);
            else if (!l.isEmpty())
                executados.insert(l);
        }
    }
    // Unknown names are those executed but not in the catalog; the not-executed list is the
    // catalog minus what was executed. Both lists are sorted so the output is stable.
    QStringList desconhecidos(executados.cbegin(), executados.cend());
    desconhecidos.removeIf([&](const QString &n) { return catalogo.contains(n); });
    desconhecidos.sort();
    QStringList naoExecutados(catalogo.cbegin(), catalogo.cend());
    naoExecutados.removeIf([&](const QString &n) { return executados.contains(n); });
    naoExecutados.sort();

    // Unknown names are subtracted, so the first number counts only catalog entries that ran. For
    // example, 5 distinct names with 1 unknown against a catalog of 10 prints "4 de 10".
    saida << "Comandos executados: " << executados.size() - desconhecidos.size() << " de " << catalogo.size()
          << " do catálogo (" << arquivos.size() << " processos)." << Qt::endl;
    // Entries that were never run are only reported and do not change the exit status.
    if (!naoExecutados.isEmpty())
        saida << "Não executados nesta rodada: " << naoExecutados.join(QStringLiteral(", ")) << Qt::endl;
    divergencias.removeDuplicates();
    divergencias.sort();
    for (const QString &d : std::as_const(divergencias))
        erro << "Parâmetros que o catálogo não declara assim: " << d << Qt::endl;
    if (!desconhecidos.isEmpty())
        erro << "Comandos executados que o catálogo não conhece: " << desconhecidos.join(QStringLiteral(", "))
             << Qt::endl;
    return desconhecidos.isEmpty() && divergencias.isEmpty() ? 0 : 1;
}

} // namespace

// An entry is counted if its text is non-empty on at least one backend, so a statement written for
// only one database still appears. Only known backend names are passed here, so d is never null.
QSet<QString> NomesDoCatalogo()
{
    QSet<QString> nomes;
    for (const QString &motor :
         {QStringLiteral("oracle"), QStringLiteral("postgresql"), QStringLiteral("sqlite")}) {
        const std::unique_ptr<TDialeto> d = dialetoDoMotor(motor);
        for (const TComandoSql *c : CatalogoSql::entradas())
            if (!c->texto(*d).isEmpty())
                nomes.insert(c->nome());
    }
    return nomes;
}

int ExecutaZeltaSql(const QStringList &argumentos, QTextStream &saida, QTextStream &erro)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imprime todos os comandos SQL que o módulo pode executar, como os executa em um banco."));
    const QCommandLineOption dialeto(QStringLiteral("dialect"),
                                     QStringLiteral("Banco de dados: oracle, postgresql ou sqlite."),
                                     QStringLiteral("banco"));
    const QCommandLineOption confere(
        QStringLiteral("confere-execucoes"),
        QStringLiteral("Confere os comandos anotados por uma rodada de testes nesta pasta com o catálogo."),
        QStringLiteral("pasta"));
    parser.addOption(dialeto);
    parser.addOption(confere);
    // A returned value means parsing already finished, for example with help or an error, and that
    // value is the exit status.
    if (const auto fim = LinhaComando::Processa(parser, argumentos, saida, erro))
        return *fim;
    try {
        // When both options are given, --confere-execucoes takes precedence over --dialect.
        if (parser.isSet(confere))
            return confereExecucoes(parser.value(confere), saida, erro);
        if (!parser.isSet(dialeto)) {
            erro << "Informe o banco de dados: --dialect oracle|postgresql|sqlite" << Qt::endl;
            return 2;
        }
        const std::unique_ptr<TDialeto> d = dialetoDoMotor(parser.value(dialeto));
        if (!d) {
            erro << "Banco de dados desconhecido: \"" << parser.value(dialeto)
                 << "\" (use oracle, postgresql ou sqlite)." << Qt::endl;
            return 2;
        }
        saida << CatalogoSql::imprime(*d);
        saida.flush();
        return 0;
    } catch (const std::exception &e) {
        erro << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

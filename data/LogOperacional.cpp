/*
 * Appends one timestamped, station-tagged line per event to a log file that is rotated by size,
 * and writes the line to stderr when the file cannot be used. A function-local mutex serializes
 * callers, so rotation and appending never interleave between threads.
 */
#include "data/LogOperacional.h"

#include "data/Configuracao.h"
#include "data/U_FuncoesGerais.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>

namespace LogOperacional {

namespace {
constexpr qint64 TamanhoMaximo = 1024 * 1024;
constexpr int ArquivosGuardados = 4;

// Rotation first removes .4, then shifts .3 to .4, .2 to .3 and .1 to .2, then renames the live
// file to .1. For example, once the file reaches 1 MiB, the old .3 becomes .4 and the current file
// becomes .1.
void gira(const QString &caminho)
{
    if (QFileInfo(caminho).size() < TamanhoMaximo)
        return;
    QFile::remove(caminho + QStringLiteral(".%1").arg(ArquivosGuardados));
    for (int i = ArquivosGuardados - 1; i >= 1; --i)
        QFile::rename(caminho + QStringLiteral(".%1").arg(i), caminho + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(caminho, caminho + QStringLiteral(".1"));
}
} // namespace

QString arquivo()
{
    QString pasta = qEnvironmentVariable("PONTOCONTROLE_LOG");
    if (pasta.isEmpty()) {
        const QFileInfo instalada(QStringLiteral("/var/log/zelta-pontocontrole"));
        pasta =
            instalada.isDir() && instalada.isWritable() ? instalada.filePath() : Configuracao::pastaEstado();
    }
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        return QString();
    return QDir(pasta).filePath(QStringLiteral("pontocontrole1.log"));
}

void Registra(const QString &evento)
{
    static QMutex trava;
    const QMutexLocker travado(&trava);
    QString texto = evento;
    // Carriage returns and newlines become spaces, so each event stays on exactly one line.
    texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray linha =
        QStringLiteral("%1 [%2] %3\n")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), NomeEstacao(), texto)
            .toUtf8();
    const QString caminho = arquivo();
    if (!caminho.isEmpty()) {
        gira(caminho);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(linha) == linha.size())
            return;
    }
    // This is reached when no path is available, the open fails, or the write is short.
    std::fputs(linha.constData(), stderr);
}

} // namespace LogOperacional

/*
 * Locates the settings file, refuses it when other accounts may read or write it, and reads single
 * settings and port mappings from it. It also picks a state folder and explains permission
 * failures on devices. Every read goes through arquivo and podeLer, so the environment override
 * and the refusal apply to each lookup, and the file is opened anew each time.
 */
#include "data/Configuracao.h"

#include "data/LogOperacional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>
#include <cerrno>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace Configuracao {

QString pastaModulo()
{
    Dl_info info{};
    // dladdr on this function's own address names the file that holds it, so the folder follows
    // the shared library. If that fails, the current folder is used.
    if (dladdr(reinterpret_cast<void *>(&pastaModulo), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString primeiroExistente(const QStringList &candidatos)
{
    for (const QString &c : candidatos)
        if (QFileInfo::exists(c))
            return c;
    // With an empty list, value(0) gives an empty string.
    return candidatos.value(0);
}

QString arquivo()
{
    const QString env = qEnvironmentVariable("PONTOCONTROLE_SETTINGS");
    if (!env.isEmpty())
        return env;
    return primeiroExistente({QDir(pastaModulo()).filePath(QStringLiteral("pontocontrole1.ini")),
                              QStringLiteral("/etc/zelta-pontocontrole/pontocontrole1.ini")});
}

QString recusa(const QString &caminho)
{
    const QFileInfo fi(caminho);
    // Only the bits for other accounts cause a refusal, not the owner or group bits. A missing
    // file is not refused, so the lookups just fall back to their defaults.
    if (!fi.exists() || !(fi.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)))
        return QString();
    return QStringLiteral("O arquivo de configuração %1 pode ser lido por qualquer usuário e não foi usado: "
                          "restrinja-o ao dono e ao grupo dos operadores (chmod 640).")
        .arg(QDir::toNativeSeparators(caminho));
}

QString pastaEstado()
{
    QString pasta = qEnvironmentVariable("PONTOCONTROLE_ESTADO");
    if (pasta.isEmpty()) {
        const QFileInfo instalada(QStringLiteral("/var/lib/zelta-pontocontrole"));
        // The installed folder is used only if it already exists and is writable.
        if (instalada.isDir() && instalada.isWritable()) {
            pasta = instalada.filePath();
        } else {
            QString base = qEnvironmentVariable("XDG_STATE_HOME");
            if (base.isEmpty() && !qEnvironmentVariableIsEmpty("HOME"))
                base = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".local/state"));
            if (base.isEmpty())
                return QString();
            pasta = QDir(base).filePath(QStringLiteral("zelta-pontocontrole"));
        }
    }
    // mkpath also succeeds for an existing folder.
    if (!QDir().mkpath(pasta))
        return QString();
    return pasta;
}

QString dicaPermissao(const QString &dispositivo)
{
    const QByteArray caminho = QFile::encodeName(dispositivo);
    // A hint is given only when access fails with EACCES. Success, an empty name, or another error
    // such as a missing device gives empty. The || stops at success, so errno is read only after a
    // failure.
    if (dispositivo.isEmpty() || ::access(caminho.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return QString();
    QString grupo = QFileInfo(dispositivo).group();
    if (grupo.isEmpty() || grupo == QLatin1String("root"))
        grupo = dispositivo.contains(QLatin1String("/lp")) ? QStringLiteral("lp") : QStringLiteral("dialout");
    const passwd *pw = ::getpwuid(::getuid());
    const QString conta = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::getuid());
    return QStringLiteral("A conta %1 não tem permissão para abrir %2: ela precisa pertencer ao grupo %3 "
                          "(adduser %1 %3) e entrar de novo.")
        .arg(conta, dispositivo, grupo);
}

namespace {
// A refused file is not read: said once per file.
bool podeLer(const QString &caminho)
{
    const QString motivo = recusa(caminho);
    if (motivo.isEmpty())
        return true;
    // Only the last refused path is remembered, so two refused files used in turn each warn every
    // time.
    static QString avisado;
    if (avisado != caminho) {
        avisado = caminho;
        qWarning("%s", qPrintable(motivo));
        LogOperacional::Registra(motivo);
    }
    return false;
}
} // namespace

QVariant valor(const QString &chave, const QVariant &padrao)
{
    const QString caminho = arquivo();
    if (!podeLer(caminho))
        return padrao;
    QSettings s(caminho, QSettings::IniFormat);
    return s.value(chave, padrao);
}

QString senhaPapel()
{
    return valor(QStringLiteral("Database/RolePassword")).toString();
}

QString dispositivoDaPorta(const QString &nomeWindows)
{
    QString padrao;
    if (nomeWindows == QLatin1String("PRN")) {
        // PRN takes LPT1's mapping as its default, and a PRN setting still overrides it.
        padrao = dispositivoDaPorta(QStringLiteral("LPT1"));
    } else {
        // The digits after the three-letter prefix. Example: COM3 gives /dev/ttyS2, and LPT1 gives
        // /dev/usb/lp0.
        const int numero = nomeWindows.mid(3).toInt();
        padrao = nomeWindows.startsWith(QLatin1String("LPT"))
                     ? QStringLiteral("/dev/usb/lp%1").arg(numero - 1)
                     : QStringLiteral("/dev/ttyS%1").arg(numero - 1);
    }
    return valor(QStringLiteral("Portas/") + nomeWindows, padrao).toString().trimmed();
}

QString dispositivoCompartilhado(const QString &nomeUNC)
{
    QString chave = nomeUNC.trimmed();
    // Example: \\servidor\zebra becomes servidor/zebra, the form allKeys gives for the INI key
    // servidor\zebra.
    chave.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (chave.startsWith(QLatin1Char('/')))
        chave.remove(0, 1);
    if (chave.isEmpty())
        return QString();
    const QString caminho = arquivo();
    if (!podeLer(caminho))
        return QString();
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Portas"));
    // The keys are scanned one by one with case ignored, and the first match wins.
    for (const QString &k : s.allKeys())
        if (k.compare(chave, Qt::CaseInsensitive) == 0)
            return s.value(k).toString().trimmed();
    return QString();
}

} // namespace Configuracao

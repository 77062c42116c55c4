#include "data/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>
#include <dlfcn.h>

namespace Configuracao {

QString pastaModulo()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&pastaModulo), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString arquivo()
{
    const QString env = qEnvironmentVariable("PONTOCONTROLE_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QDir(pastaModulo()).filePath(QStringLiteral("pontocontrole1.ini"));
}

namespace {
void avisaPermissoes(const QString &caminho)
{
    static QString avisado;
    if (avisado == caminho)
        return;
    const QFileInfo fi(caminho);
    if (fi.exists() && (fi.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup))) {
        avisado = caminho;
        qWarning("Arquivo de configuração %s pode ser lido por outros usuários; restrinja-o ao dono "
                 "(chmod 600).",
                 qPrintable(QDir::toNativeSeparators(caminho)));
    }
}
} // namespace

QVariant valor(const QString &chave, const QVariant &padrao)
{
    const QString caminho = arquivo();
    avisaPermissoes(caminho);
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
        padrao = dispositivoDaPorta(QStringLiteral("LPT1"));
    } else {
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
    chave.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (chave.startsWith(QLatin1Char('/')))
        chave.remove(0, 1);
    if (chave.isEmpty())
        return QString();
    const QString caminho = arquivo();
    avisaPermissoes(caminho);
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Portas"));
    for (const QString &k : s.allKeys())
        if (k.compare(chave, Qt::CaseInsensitive) == 0)
            return s.value(k).toString().trimmed();
    return QString();
}

} // namespace Configuracao

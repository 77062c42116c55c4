#pragma once

#include <QString>
#include <QVariant>

// The module's settings: one INI file, named by the environment variable PONTOCONTROLE_SETTINGS,
// else pontocontrole1.ini beside the module. Secrets in it have no built-in value and are never
// logged.
namespace Configuracao {

// Path of the settings file in use.
QString arquivo();
// Folder of the module's shared library (of the running program when linked statically).
QString pastaModulo();
// A setting, or padrao when absent.
QVariant valor(const QString &chave, const QVariant &padrao = QVariant());
// The application role's password (Database/RolePassword); empty when not configured.
QString senhaPapel();
// The device behind a Windows port name ("COM3", "LPT1", "PRN", upper case): the setting Portas/<name>,
// else COMn -> /dev/ttyS(n-1), LPTn -> /dev/usb/lp(n-1), PRN -> wherever LPT1 goes.
QString dispositivoDaPorta(const QString &nomeWindows);
// The device behind a shared Windows printer ("\\servidor\zebra"): the setting Portas/servidor/zebra
// (in the INI file, key servidor\zebra of the [Portas] section; case ignored), else empty.
QString dispositivoCompartilhado(const QString &nomeUNC);

} // namespace Configuracao

#pragma once

#include <QString>
#include <QVariant>

// The module's settings: one INI file, named by the environment variable PONTOCONTROLE_SETTINGS,
// else pontocontrole1.ini beside the module, else /etc/zelta-pontocontrole/pontocontrole1.ini.
// Secrets in it have no built-in value and are never logged: a file every account may read is
// refused (one readable by the operators' group, 0640, is fine).
namespace Configuracao {

// Path of the settings file in use.
QString arquivo();
// The first of the candidates that exists, else the first one.
QString primeiroExistente(const QStringList &candidatos);
// Why the settings file at caminho cannot be used (readable or writable by every account), or empty.
QString recusa(const QString &caminho);
// Folder of the station's own files (the readers' and the printer's port files, scratch label
// files): PONTOCONTROLE_ESTADO, else /var/lib/zelta-pontocontrole when installed there and writable,
// else the user's state folder ($XDG_STATE_HOME or ~/.local/state)/zelta-pontocontrole. Created when
// missing; empty when there is none.
QString pastaEstado();
// When this account may not open the device for permission, the sentence that says which group it
// needs (the device's own group: dialout for serial ports, lp for printers); empty otherwise.
QString dicaPermissao(const QString &dispositivo);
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

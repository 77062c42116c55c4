// zelta-relatorio: the kill sheet of a slaughter day (see U_ZeltaRelatorio.h).
#include "relatorios/U_ZeltaRelatorio.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // the PDF needs fonts, not a screen: without a display the program runs on the offscreen platform
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelta-relatorio"));
    QTextStream mensagens(stdout);
    QTextStream erro(stderr);
    return ExecutaZeltaRelatorio(app.arguments(), mensagens, erro);
}

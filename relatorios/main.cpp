// zelta-relatorio: the kill sheet of a slaughter day (see U_ZeltaRelatorio.h).
#include "relatorios/U_ZeltaRelatorio.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    // only the PDF needs Qt Gui (its fonts), never a screen: it runs on the offscreen platform when there
    // is no display
    const auto ehPdf = [](const char *valor) {
        return QString::fromLocal8Bit(valor).trimmed().compare(QLatin1String("pdf"), Qt::CaseInsensitive) ==
               0;
    };
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        if ((std::strcmp(argv[i], "--formato") == 0 && i + 1 < argc && ehPdf(argv[i + 1])) ||
            (std::strncmp(argv[i], "--formato=", 10) == 0 && ehPdf(argv[i] + 10)))
            pdf = true;
    std::unique_ptr<QCoreApplication> app;
    if (pdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zelta-relatorio"));
    QTextStream mensagens(stdout);
    QTextStream erro(stderr);
    return ExecutaZeltaRelatorio(QCoreApplication::arguments(), mensagens, erro);
}

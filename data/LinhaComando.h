#pragma once
// What every program of the project does with its command line: --help prints the usage and exits 0
// touching nothing, --version prints the version, an unknown option or a missing value exits 2 with
// the usage on stderr.
#include "ZeltaVersao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>
#include <optional>

namespace LinhaComando {

// True when the command line asks only for the usage or the version.
inline bool PedeAjuda(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char *opcao : {"-h", "--help", "-help", "-v", "--version"})
            if (std::strcmp(argv[i], opcao) == 0)
                return true;
    }
    return false;
}

// A program with windows answers --help and --version without a display.
inline void AjudaSemTela(int argc, char **argv)
{
    if (PedeAjuda(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Adds --help and --version to the parser and parses. Returns the exit status when the program is to
// stop there (0 after the usage or the version, 2 after a wrong option), nothing when it goes on.
// uso replaces the parser's own usage text when given.
inline std::optional<int> Processa(QCommandLineParser &parser, const QStringList &argumentos,
                                   QTextStream &saida, QTextStream &erro, const QString &uso = QString())
{
    const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda e sai."));
    const QCommandLineOption versao(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                    QStringLiteral("Mostra a versão e sai."));
    parser.addOption(ajuda);
    parser.addOption(versao);
    const QString nome = QCoreApplication::applicationName();
    const bool entendeu = parser.parse(argumentos);
    const QString textoUso =
        uso.isEmpty()
            ? parser.helpText()
            : uso + QStringLiteral("  -h, --help: esta ajuda;  -v, --version: a versão do programa\n");
    if (entendeu && parser.isSet(ajuda)) {
        saida << textoUso;
        saida.flush();
        return 0;
    }
    if (entendeu && parser.isSet(versao)) {
        saida << nome << ' ' << ZELTA_VERSAO << '\n';
        saida.flush();
        return 0;
    }
    if (!entendeu) {
        erro << nome << ": " << parser.errorText() << '\n' << textoUso;
        erro.flush();
        return 2;
    }
    return std::nullopt;
}

} // namespace LinhaComando

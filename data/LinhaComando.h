#pragma once
// What every program of the project does with its command line: --help prints the usage and exits 0
// touching nothing, --version prints the version, an unknown option or a missing value exits 2 with
// the usage on stderr.
#include "ZeltaVersao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <optional>

namespace LinhaComando {

namespace detalhe {
inline bool &semTela()
{
    static bool sem = false;
    return sem;
}
} // namespace detalhe

// A program with windows reads its command line without a display: with no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM, Qt would abort when the application is made, before --help, --version or a wrong
// option could be answered. The offscreen platform is taken instead, and SemTela() tells the program
// afterwards that no window it opens can be seen. Call it before the QApplication is made.
inline void PreparaTela()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        detalhe::semTela() = true;
    }
}

// True when PreparaTela found no display: a program that shows windows to a person stops with
// MensagemSemTela instead of opening them where nobody sees them.
inline bool SemTela()
{
    return detalhe::semTela();
}

inline QString MensagemSemTela(const QString &programa)
{
    return QStringLiteral("%1: não há tela gráfica (DISPLAY e WAYLAND_DISPLAY não definidas): as janelas "
                          "não teriam onde aparecer. Rode numa sessão gráfica, ou numa tela virtual "
                          "(xvfb-run %1 ...).\n")
        .arg(programa);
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

/*
 * Runs a module's search dialog from the command line and prints the chosen value. It checks the
 * options, refuses to run without a display, reads the connection text from a file, loads the
 * module with dlopen and resolves four exported functions. It then calls them in order: connection
 * setup, the search, release of the returned buffer, and the module's exit before unloading. Exit
 * code 0 means a confirmed search, 1 an unconfirmed one, and 2 bad usage, a load failure or an
 * exception.
 */
#include "tools/pesquisa/U_ZeltaPesquisa.h"

#include "data/LinhaComando.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <exception>

namespace {
using FnDBSyncXE = void (*)(void *, void *, const char *);
using FnLibExit = void (*)();
using FnPesquisa = int (*)(const char *, int, int, int, int, int, char **);
using FnLibera = void (*)(char *);

const char *const Uso = "uso: zelta-pesquisa --connection FILE --sql \"SELECT ...\" [--campo N] [--relatorio "
                        "[--multipla]] [--coluna-padrao N] [--operador-padrao N] [--module PATH]\n";

// the module beside the program (the build folder), else where the package installs it
QString ModuloPadrao()
{
    const QDir programa(QCoreApplication::applicationDirPath());
    const QString aoLado = programa.filePath(QStringLiteral("libpontocontrole1.so"));
    // The installed path is built relative to the program's folder and then cleaned, so ".."
    // segments in ZELTA_MODULO_INSTALADO collapse into a plain path.
    const QString instalado =
        QDir::cleanPath(programa.filePath(QStringLiteral(ZELTA_MODULO_INSTALADO "/libpontocontrole1.so")));
    // The path beside the program wins when it exists, and also when neither exists, so a failing
    // dlopen then names the build-folder path.
    return QFileInfo::exists(aoLado) || !QFileInfo::exists(instalado) ? aoLado : instalado;
}

// An unset option passes and keeps the default already in *valor. A set one must parse as an
// integer of at least minimo: "--campo 0" or "--campo x" fails, and *valor is overwritten even
// then.
bool inteiro(const QCommandLineParser &args, const QCommandLineOption &opcao, int minimo, int *valor)
{
    if (!args.isSet(opcao))
        return true;
    bool ok = false;
    *valor = args.value(opcao).toInt(&ok);
    return ok && *valor >= minimo;
}
} // namespace

int ExecutaZeltaPesquisa(const QStringList &argumentos, QTextStream &saida, QTextStream &erro)
{
    QCommandLineParser args;
    const QCommandLineOption conexao(QStringLiteral("connection"),
                                     QStringLiteral("Arquivo com o texto de conexão (linhas NOME=valor)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption sql(QStringLiteral("sql"), QStringLiteral("Instrução SELECT da pesquisa."),
                                 QStringLiteral("SELECT"));
    const QCommandLineOption campo(QStringLiteral("campo"),
                                   QStringLiteral("Coluna devolvida, 1 para a primeira (padrão 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption relatorio(QStringLiteral("relatorio"),
                                       QStringLiteral("Usa a pesquisa de relatórios (devolve uma lista)."));
    const QCommandLineOption multipla(QStringLiteral("multipla"),
                                      QStringLiteral("Com --relatorio: seleção múltipla pela coluna SEL."));
    const QCommandLineOption colunaPadrao(QStringLiteral("coluna-padrao"),
                                          QStringLiteral("Coluna inicial da pesquisa (padrão 2)."),
                                          QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption operadorPadrao(
        QStringLiteral("operador-padrao"),
        QStringLiteral("Operador inicial, 1 Iniciado ... 3 Contendo (padrão 3)."), QStringLiteral("N"),
        QStringLiteral("3"));
    const QCommandLineOption modulo(
        QStringLiteral("module"),
        QStringLiteral("Biblioteca do módulo (padrão: a que está ao lado do programa)."),
        QStringLiteral("PATH"));
    args.addOptions({conexao, sql, campo, relatorio, multipla, colunaPadrao, operadorPadrao, modulo});
    if (const auto fim = LinhaComando::Processa(args, argumentos, saida, erro, QString::fromUtf8(Uso)))
        return *fim;
    // These match the options' defaults, because inteiro only writes a value when the option is
    // set.
    int nCampo = 1, nColuna = 2, nOperador = 3;
    // An SQL of only spaces counts as missing, the operator must lie in 1..9, and --multipla is
    // only accepted together with --relatorio.
    if (!args.isSet(conexao) || !args.isSet(sql) || args.value(sql).trimmed().isEmpty() ||
        !inteiro(args, campo, 1, &nCampo) || !inteiro(args, colunaPadrao, 1, &nColuna) ||
        !inteiro(args, operadorPadrao, 1, &nOperador) || nOperador > 9 ||
        (args.isSet(multipla) && !args.isSet(relatorio))) {
        erro << Uso;
        return 2;
    }
    // the search dialogs wait for a person's choice
    if (LinhaComando::SemTela()) {
        erro << LinhaComando::MensagemSemTela(QStringLiteral("zelta-pesquisa"));
        return 2;
    }

    QFile arquivo(args.value(conexao));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro << "zelta-pesquisa: não foi possível ler o arquivo de conexão " << arquivo.fileName() << ": "
             << arquivo.errorString() << "\n";
        return 2;
    }
    const QByteArray textoConexao = arquivo.readAll();
    arquivo.close();

    const QString caminho = args.isSet(modulo) ? args.value(modulo) : ModuloPadrao();
    // RTLD_NOW resolves every symbol of the module at load, so a missing dependency fails here
    // rather than in the middle of the search.
    void *biblioteca = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        erro << "zelta-pesquisa: não foi possível carregar o módulo: " << dlerror() << "\n";
        return 2;
    }
    auto dbSync = reinterpret_cast<FnDBSyncXE>(dlsym(biblioteca, "DBSyncXE"));
    auto libExit = reinterpret_cast<FnLibExit>(dlsym(biblioteca, "LibExit"));
    auto pesquisa = reinterpret_cast<FnPesquisa>(dlsym(biblioteca, "Ex_PesquisaGlobal7"));
    auto libera = reinterpret_cast<FnLibera>(dlsym(biblioteca, "Ex_LiberaPesquisa"));
    // All four functions are needed; when any is missing, the module is unloaded before returning.
    if (!dbSync || !libExit || !pesquisa || !libera) {
        erro << "zelta-pesquisa: o módulo não exporta as funções esperadas.\n";
        dlclose(biblioteca);
        return 2;
    }

    int resultado = 2;
    try {
        // The connection text goes as the raw bytes of the file; the QByteArray keeps it
        // NUL-terminated.
        dbSync(nullptr, nullptr, textoConexao.constData());
        char *valores = nullptr;
        const QByteArray textoSql = args.value(sql).toUtf8();
        // On confirmation valores holds a string allocated by the module, which goes back through
        // the module's own release function once copied.
        const int confirmado =
            pesquisa(textoSql.constData(), nCampo, nColuna, nOperador, args.isSet(relatorio) ? 1 : 0,
                     args.isSet(multipla) ? 1 : 0, &valores);
        if (confirmado) {
            const QString texto = QString::fromUtf8(valores ? valores : "");
            libera(valores);
            // an empty list writes nothing; a single empty value an empty line
            if (!args.isSet(relatorio) || !texto.isEmpty())
                saida << texto << "\n";
            resultado = 0;
        } else {
            resultado = 1;
        }
    } catch (const std::exception &e) {
        erro << "zelta-pesquisa: " << QString::fromUtf8(e.what()) << "\n";
        resultado = 2;
    }
    // Flushed before the module's exit runs, so the printed value is out even if that call throws.
    saida.flush();
    // The exit runs whether the search succeeded or threw, and an exception from it turns the
    // result into 2.
    try {
        libExit();
    } catch (const std::exception &e) {
        erro << "zelta-pesquisa: " << QString::fromUtf8(e.what()) << "\n";
        resultado = 2;
    }
    // Unloaded last, because every resolved function pointer points into the module.
    dlclose(biblioteca);
    return resultado;
}

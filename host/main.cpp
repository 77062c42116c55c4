// zelta-host: stands in for the ERP's desktop program. Loads the checkpoint module, hands it the
// connection text, sets the company, opens the checkpoint and tears the module down.
#include "data/LinhaComando.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <dlfcn.h>
#include <exception>

namespace {
using FnDBSyncXE = void (*)(void *, void *, const char *);
using FnSetEmpresa = void (*)(double);
using FnExecuta = void (*)(void *, bool);
using FnLibExit = void (*)();

// One stream on stderr, created on first use, that every error message shares.
QTextStream &erro()
{
    static QTextStream err(stderr);
    return err;
}
} // namespace

int main(int argc, char **argv)
{
    LinhaComando::PreparaTela();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelta-host"));
    QTextStream saida(stdout);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Carrega o módulo do ponto de controle e abre a tela."));
    const QCommandLineOption modulo(QStringLiteral("module"), QStringLiteral("Biblioteca do módulo."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption conexao(QStringLiteral("connection"),
                                     QStringLiteral("Arquivo com o texto de conexão (linhas NOME=valor)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Empresa a selecionar."),
                                     QStringLiteral("N"));
    const QCommandLineOption abrir(QStringLiteral("open"), QStringLiteral("modal, nonmodal ou none."),
                                   QStringLiteral("MODO"), QStringLiteral("modal"));
    args.addOptions({modulo, conexao, empresa, abrir});
    // When Processa returns a code, the program ends with it before any option is checked.
    if (const auto fim = LinhaComando::Processa(args, app.arguments(), saida, erro()))
        return *fim;

    const QString modo = args.value(abrir);
    // --module and --connection are required, and --open defaults to modal. Usage errors exit with
    // 2, failures at run time with 1.
    if (!args.isSet(modulo) || !args.isSet(conexao) ||
        !QStringList{QStringLiteral("modal"), QStringLiteral("nonmodal"), QStringLiteral("none")}.contains(
            modo)) {
        erro()
            << "uso: zelta-host --module PATH --connection FILE [--empresa N] [--open modal|nonmodal|none]\n";
        return 2;
    }
    bool empresaOk = true;
    // The company is read as a double. With no --empty option it stays 0 and SetEmpresa is never
    // called.
    const double codigoEmpresa = args.isSet(empresa) ? args.value(empresa).toDouble(&empresaOk) : 0;
    if (!empresaOk) {
        erro() << "zelta-host: empresa inválida: " << args.value(empresa) << "\n";
        return 2;
    }

    // the checkpoint's screen is for the operator: without a display only --open none can run
    if (modo != QLatin1String("none") && LinhaComando::SemTela()) {
        erro() << LinhaComando::MensagemSemTela(QStringLiteral("zelta-host"))
               << "zelta-host: sem tela, só --open none (conecta e encerra) pode rodar.\n";
        return 1;
    }

    QFile arquivo(args.value(conexao));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro() << "zelta-host: não foi possível ler o arquivo de conexão " << arquivo.fileName() << ": "
               << arquivo.errorString() << "\n";
        return 1;
    }
    // The whole file goes to the module unchanged, as a zero-terminated byte text.
    const QByteArray textoConexao = arquivo.readAll();
    arquivo.close();

    // RTLD_NOW resolves every symbol at load, so a module with an unresolved dependency fails here
    // rather than in the middle of the run. RTLD_LOCAL keeps the module's symbols out of later
    // lookups.
    void *biblioteca = dlopen(QFile::encodeName(args.value(modulo)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        erro() << "zelta-host: não foi possível carregar o módulo: " << dlerror() << "\n";
        return 1;
    }
    auto dbSync = reinterpret_cast<FnDBSyncXE>(dlsym(biblioteca, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<FnSetEmpresa>(dlsym(biblioteca, "SetEmpresa"));
    auto executa = reinterpret_cast<FnExecuta>(dlsym(biblioteca, "Ex_F_PontoControleRastreabilidade1"));
    auto libExit = reinterpret_cast<FnLibExit>(dlsym(biblioteca, "LibExit"));
    // All four entry points are required. If any one is missing, the library is closed before the
    // exit.
    if (!dbSync || !setEmpresa || !executa || !libExit) {
        erro() << "zelta-host: o módulo não exporta as funções esperadas.\n";
        dlclose(biblioteca);
        return 1;
    }

    int resultado = 0;
    try {
        // The order is connection, then company, then screen, and null is passed for the first two
        // parameters.
        dbSync(nullptr, nullptr, textoConexao.constData());
        if (args.isSet(empresa))
            setEmpresa(codigoEmpresa);
        // In modal mode no event loop is started here. Nonmodal runs the event loop until the
        // application quits. None only connects.
        if (modo == QLatin1String("modal")) {
            executa(nullptr, true);
        } else if (modo == QLatin1String("nonmodal")) {
            executa(nullptr, false);
            app.exec();
        }
    } catch (const std::exception &e) {
        erro() << "zelta-host: " << QString::fromUtf8(e.what()) << "\n";
        resultado = 1;
    }
    // LibExit runs even after a failure, in its own try so that its error is reported too.
    try {
        libExit();
    } catch (const std::exception &e) {
        erro() << "zelta-host: " << QString::fromUtf8(e.what()) << "\n";
        resultado = 1;
    }
    // The library is unloaded only after LibExit, once none of its code is called any more.
    dlclose(biblioteca);
    return resultado;
}

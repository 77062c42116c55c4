// zelta-erp: creates a stand-in for the ERP database on SQLite or PostgreSQL.
#include "data/Erro.h"
#include "data/LinhaComando.h"
#include "erp/CriaBanco.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {
// The database password: the first line of --password-file, else PGPASSWORD (libpq's own variable);
// never an argument, which every account on the machine sees in the process list.
bool LeSenha(const QString &arquivo, QString *senha, QTextStream &err)
{
    // With no file the password is PGPASSWORD, which is empty when that variable is unset.
    if (arquivo.isEmpty()) {
        *senha = qEnvironmentVariable("PGPASSWORD");
        return true;
    }
    // Only the first line is read, and both '\n' and '\r' are removed, so files with CRLF line
    // endings work.
    QFile f(arquivo);
    // An unreadable file ends the program with exit code 2, the same as a usage error.
    if (!f.open(QIODevice::ReadOnly)) {
        err << "zelta-erp: não foi possível ler o arquivo de senha " << arquivo << ": " << f.errorString()
            << "\n";
        return false;
    }
    *senha = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelta-erp"));
    QTextStream err(stderr), out(stdout);
    const QString uso = QStringLiteral(
        "uso: zelta-erp create <SERVER NAME> [--demo [--planta [--escala F]] [--data AAAA-MM-DD]] "
        "[--user USUARIO] [--password-file ARQUIVO]\n"
        "  SERVER NAME: sqlite:<pasta> | postgresql://usuario@host:porta/banco | postgresql:<opções libpq>\n"
        "  senha do banco: primeira linha de --password-file, senão a variável PGPASSWORD\n"
        "  --data: o dia de demonstração (padrão: hoje)\n");
    QCommandLineParser p;
    const QCommandLineOption demo(QStringLiteral("demo")), planta(QStringLiteral("planta"));
    const QCommandLineOption escala(QStringLiteral("escala"), QString(), QStringLiteral("F"));
    const QCommandLineOption usuario(QStringLiteral("user"), QString(), QStringLiteral("USUARIO"));
    const QCommandLineOption arquivoSenha(QStringLiteral("password-file"), QString(),
                                          QStringLiteral("ARQUIVO"));
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("AAAA-MM-DD"));
    p.addOptions({demo, planta, escala, usuario, arquivoSenha, data});
    // When the shared parser yields a value, for example after printing help, the program ends
    // with it.
    if (const auto fim = LinhaComando::Processa(p, app.arguments(), out, err, uso))
        return *fim;
    const QStringList args = p.positionalArguments();
    erp::TOpcoesCriacao opcoes;
    opcoes.demo = p.isSet(demo);
    opcoes.planta = p.isSet(planta);
    opcoes.usuario = p.value(usuario);
    // Starting at true lets a run without --escala pass the check below.
    bool escalaOk = true;
    if (p.isSet(escala))
        opcoes.fatorPlanta = p.value(escala).toDouble(&escalaOk);
    // An unparseable date leaves hoje invalid, which the check below reports as a usage error.
    if (p.isSet(data))
        opcoes.hoje = QDate::fromString(p.value(data), Qt::ISODate);
    // Usage errors exit with 2, while failures while creating the database exit with 1.
    if (args.size() != 2 || args.at(0) != QLatin1String("create") || !escalaOk || opcoes.fatorPlanta <= 0 ||
        (p.isSet(data) && !opcoes.hoje.isValid())) {
        err << uso;
        return 2;
    }
    if (!LeSenha(p.value(arquivoSenha), &opcoes.senha, err))
        return 2;
    // The timer covers only the creation of the database, not argument parsing.
    QElapsedTimer t;
    t.start();
    try {
        erp::CriaBancoERP(args.at(1), opcoes);
    } catch (const EErro &e) {
        err << "zelta-erp: " << e.mensagem() << "\n";
        return 1;
    }
    // --planta is tested first, so its message wins even when --demo is also set.
    out << "Banco ERP criado"
        << (opcoes.planta ? " com o dia de demonstração no histórico de uma planta"
            : opcoes.demo ? " com os dados de demonstração"
                          : "")
        << " em " << t.elapsed() << " ms.\n";
    return 0;
}

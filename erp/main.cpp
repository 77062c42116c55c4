// zelta-erp: creates a stand-in for the ERP database on SQLite or PostgreSQL.
#include "data/Erro.h"
#include "erp/CriaBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    const QStringList args = app.arguments().mid(1);
    auto uso = [&] {
        err << "uso: zelta-erp create <SERVER NAME> [--demo [--planta [--escala F]]] [--user USUARIO] "
               "[--password SENHA]\n"
               "  SERVER NAME: sqlite:<pasta> | postgresql://usuario@host:porta/banco | postgresql:<opções "
               "libpq>\n";
        return 2;
    };
    if (args.size() < 2 || args.at(0) != QLatin1String("create"))
        return uso();
    erp::TOpcoesCriacao opcoes;
    for (int i = 2; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--demo"))
            opcoes.demo = true;
        else if (args.at(i) == QLatin1String("--planta"))
            opcoes.planta = true;
        else if (args.at(i) == QLatin1String("--escala") && i + 1 < args.size() &&
                 args.at(i + 1).toDouble() > 0)
            opcoes.fatorPlanta = args.at(++i).toDouble();
        else if (args.at(i) == QLatin1String("--user") && i + 1 < args.size())
            opcoes.usuario = args.at(++i);
        else if (args.at(i) == QLatin1String("--password") && i + 1 < args.size())
            opcoes.senha = args.at(++i);
        else
            return uso();
    }
    if (opcoes.planta && !opcoes.demo) {
        err << "zelta-erp: --planta faz o histórico de uma planta em torno do dia de demonstração: use-o com "
               "--demo.\n";
        return 2;
    }
    QElapsedTimer t;
    t.start();
    try {
        erp::CriaBancoERP(args.at(1), opcoes);
    } catch (const EErro &e) {
        err << "zelta-erp: " << e.mensagem() << "\n";
        return 1;
    }
    out << "Banco ERP criado"
        << (opcoes.planta ? " com o dia de demonstração no histórico de uma planta"
            : opcoes.demo ? " com os dados de demonstração"
                          : "")
        << " em " << t.elapsed() << " ms.\n";
    return 0;
}

// zelta-pesquisa: tries a lookup statement in the module's search dialogs, as a caller of the module
// would open them, and prints what the operator chose.
#include "tools/pesquisa/U_ZeltaPesquisa.h"

#include "data/LinhaComando.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LinhaComando::PreparaTela();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelta-pesquisa"));
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    return ExecutaZeltaPesquisa(app.arguments(), saida, erro);
}

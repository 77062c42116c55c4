// zelta-sql: prints every SQL statement the module can run, as it runs them on one backend.
#include "tools/sql/U_ZeltaSql.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelta-sql"));
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    return ExecutaZeltaSql(app.arguments(), saida, erro);
}

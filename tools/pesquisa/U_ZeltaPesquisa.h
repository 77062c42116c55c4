#pragma once

#include <QStringList>
#include <QTextStream>

// zelta-pesquisa: loads the module as the host does, connects it with a connection file, opens one of
// its search dialogs on a statement as a caller would and writes the chosen value (or the report
// dialog's list, one value per line) to saida.
//
// Exit status: 0 confirmed, 1 cancelled (nothing written), 2 wrong arguments or a failure (the
// message goes to erro).
int ExecutaZeltaPesquisa(const QStringList &argumentos, QTextStream &saida, QTextStream &erro);

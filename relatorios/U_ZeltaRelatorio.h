#pragma once

#include <QStringList>
#include <QTextStream>

// zelta-relatorio --banco "SERVER NAME" [--empresa N] [--data DD/MM/AAAA] --formato html|pdf|csv
//                 --saida ARQUIVO
// writes the kill sheet of one slaughter day (the server's today by default) of one company (1 by
// default). "--saida -" writes CSV or HTML to standard output. Status 0 when the sheet was written
// (an empty day too), 2 when the request is refused (a bad date, an unknown company, a missing or
// wrong option), 1 when the database or the output failed.
int ExecutaZeltaRelatorio(const QStringList &argumentos, QTextStream &mensagens, QTextStream &erro);

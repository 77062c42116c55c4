#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

// zelta-sql --dialect oracle|postgresql|sqlite
//     the statement catalog on that backend
// zelta-sql --confere-execucoes PASTA
//     checks that every statement a test run ran (the names the programs noted in PASTA, see
//     CatalogoSql::anotaExecucao) is in the catalog; lists the entries no one ran
int ExecutaZeltaSql(const QStringList &argumentos, QTextStream &saida, QTextStream &erro);

// The names of every entry, on any backend.
QSet<QString> NomesDoCatalogo();

#pragma once

#include "data/Valor.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Stand-alone routines every screen uses. Each database routine runs its own statement on the main
// connection of the data module and keeps no state between calls.

QString NomeEstacao();
QString NomeEstacaoLimpo();
// The rules of both, given the "ClientName" variable (nullopt when missing) and the computer name.
QString NomeEstacao(const std::optional<QString> &clientName, const QString &computador);
QString NomeEstacaoLimpo(const std::optional<QString> &clientName, const QString &computador);
// The computer's name, at most 15 characters.
QString NomeComputador();

int RetornaEmpresa();
QDateTime DataHoraServidor();
// The column's value in the first row of ZELTA.CONFIG_ZELTA, or Null when it has no row.
TValor BuscaConfigZelta(const QString &coluna);
double ProximoValorSequence(const QString &nome);
// First column of the first row as text, or Null when there is no row. The names and the condition
// come from the caller's code, never from the operator.
TValor BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                  const TValor &valorChave, const QString &condicao);

void LimpaClausulaIn(int chave);
// Numbers (16- and 32-bit integers, floats, unsigned bytes) go to NUMERO, dates to DATA, texts to
// CARACTER; any other type throws "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant &valor);

bool ContemNaoDigito(const QString &texto);

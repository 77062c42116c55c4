#pragma once

#include "data/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>

class TGlobal_Library;
class TComandoSql;
class TConsulta;

// A result set read whole, with a cursor: what the integration's operations take as their data.
// Columns are found by name without regard to case; each knows whether it is an integer column
// (integers of up to 32 bits) as the driver reported it.
class TConjuntoDados
{
public:
    struct TColuna
    {
        QString nome;
        bool inteira = false;
    };

    TConjuntoDados() = default;
    TConjuntoDados(QList<TColuna> colunas, QList<QList<TValor>> linhas);

    // Runs a query on a data module's connection and reads every row; parameters by name (without
    // the colon). Throws EErro with the server's message.
    static TConjuntoDados abre(TGlobal_Library &biblioteca, const TComandoSql &comando,
                               const QList<std::pair<QString, TValor>> &parametros = {});
    // Every row of a query that has been opened, from its current row to the end.
    static TConjuntoDados le(TConsulta &q);

    const QList<TColuna> &colunas() const { return FColunas; }
    int numLinhas() const { return int(FLinhas.size()); }
    // index of the column of that name (any case), -1 when there is none
    int indiceColuna(const QString &nome) const;

    void First() { FAtual = 0; }
    void Next()
    {
        if (FAtual < FLinhas.size())
            ++FAtual;
    }
    void Last() { FAtual = FLinhas.isEmpty() ? 0 : FLinhas.size() - 1; }
    bool Eof() const { return FAtual >= FLinhas.size(); }
    int linhaAtual() const { return int(FAtual); }

    // value of a column in the current row; Null past the end
    TValor valor(int coluna) const;
    TValor valor(const QString &nome) const;

private:
    QList<TColuna> FColunas;
    QList<QList<TValor>> FLinhas;
    qsizetype FAtual = 0;
};

/*
 * Loads a query result entirely into memory. abre opens a TConsulta with named parameters and
 * passes it to le. le records each column's name and whether the driver's type is an integer of at
 * most 32 bits, then copies every row from the query's current position. The valor accessors read
 * the row at the cursor FAtual, giving Null past the end or for a column out of range.
 */
#include "integration/UConjuntoDados.h"

#include "data/Consulta.h"
#include "data/Erro.h"

TConjuntoDados::TConjuntoDados(QList<TColuna> colunas, QList<QList<TValor>> linhas)
    : FColunas(std::move(colunas)), FLinhas(std::move(linhas))
{
}

TConjuntoDados TConjuntoDados::abre(TGlobal_Library &biblioteca, const TComandoSql &comando,
                                    const QList<std::pair<QString, TValor>> &parametros)
{
    TConsulta q(biblioteca);
    q.sql(comando);
    for (const auto &[nome, valor] : parametros)
        q.param(nome, valor);
    q.abre();
    return le(q);
}

TConjuntoDados TConjuntoDados::le(TConsulta &q)
{
    QList<TColuna> colunas;
    for (int i = 0; i < q.numCampos(); ++i) {
        const int tipo = q.tipoCampo(i).id();
        // QMetaType::LongLong and ULongLong are not in the set, so 64-bit integer columns count as
        // not integer.
        const bool inteira = tipo == QMetaType::Int || tipo == QMetaType::UInt || tipo == QMetaType::Short ||
                             tipo == QMetaType::UShort || tipo == QMetaType::Char ||
                             tipo == QMetaType::SChar || tipo == QMetaType::UChar;
        colunas.append({q.nomeCampo(i), inteira});
    }
    QList<QList<TValor>> linhas;
    while (!q.eof()) {
        QList<TValor> linha;
        linha.reserve(colunas.size());
        for (int i = 0; i < colunas.size(); ++i)
            linha.append(q.campo(i));
        linhas.append(linha);
        // This leaves q at its end.
        q.proximo();
    }
    return TConjuntoDados(colunas, linhas);
}

int TConjuntoDados::indiceColuna(const QString &nome) const
{
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas.at(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TValor TConjuntoDados::valor(int coluna) const
{
    if (Eof() || coluna < 0 || coluna >= FColunas.size())
        return TValor::Nulo();
    const QList<TValor> &linha = FLinhas.at(FAtual);
    return coluna < linha.size() ? linha.at(coluna) : TValor::Nulo();
}

TValor TConjuntoDados::valor(const QString &nome) const
{
    const int i = indiceColuna(nome);
    // Unlike the index form, an unknown name throws instead of returning Null.
    if (i < 0)
        throw EErro(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    return valor(i);
}

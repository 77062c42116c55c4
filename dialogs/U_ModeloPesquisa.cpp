/*
 * Presents the rows held by a TConsultaPesquisa as a read-only table, with an optional tick-box
 * column that changes through the check state. Each grid column is translated by colunaResultado
 * into a result column, so data, headerData, flags and setData all work by result index. The model
 * stores no rows itself. Because the rows live in the query object, recarrega after reopening or
 * closing it tells views to re-read everything.
 */
#include "dialogs/U_ModeloPesquisa.h"

TModeloPesquisa::TModeloPesquisa(TConsultaPesquisa &dados, QObject *parent)
    : QAbstractTableModel(parent), FDados(dados)
{
}

// A reset, since the column count and every cell may change with the map.
void TModeloPesquisa::defineMapa(const QVector<int> &mapa)
{
    beginResetModel();
    FMapa = mapa;
    endResetModel();
}

// Example with map {2, 0, 5} over three fields: grid column 0 shows field 2, column 1 shows field
// 0, and column 2 is blank because 5 is out of range.
int TModeloPesquisa::colunaResultado(int colunaGrade) const
{
    if (FMapa.isEmpty())
        return colunaGrade < FDados.numCampos() ? colunaGrade : -1;
    if (colunaGrade < 0 || colunaGrade >= FMapa.size())
        return -1;
    const int c = FMapa.at(colunaGrade);
    return c < FDados.numCampos() ? c : -1;
}

// Only that header section is announced as changed; the title overrides the field name even on an
// unmapped column.
void TModeloPesquisa::defineTitulo(int colunaGrade, const QString &titulo)
{
    FTitulos.insert(colunaGrade, titulo);
    Q_EMIT headerDataChanged(Qt::Horizontal, colunaGrade, colunaGrade);
}

void TModeloPesquisa::recarrega()
{
    // An empty reset makes views ask again for every count and cell from the query object.
    beginResetModel();
    endResetModel();
}

void TModeloPesquisa::defineValor(int linha, int coluna, const TValor &valor)
{
    FDados.defineValor(linha, coluna, valor);
    // The whole row is announced because the result column may appear in any grid column, several
    // or none.
    if (linha >= 0 && linha < rowCount())
        Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

int TModeloPesquisa::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : FDados.numLinhas();
}

int TModeloPesquisa::columnCount(const QModelIndex &pai) const
{
    if (pai.isValid())
        return 0;
    return FMapa.isEmpty() ? FDados.numCampos() : int(FMapa.size());
}

QVariant TModeloPesquisa::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return QVariant();
    const int coluna = colunaResultado(indice.column());
    if (coluna < 0)
        return QVariant();
    const TValor v = FDados.valor(indice.row(), coluna);
    // The tick column answers only the check state, with 1 ticked and anything else unticked, and
    // it shows no text.
    if (indice.column() == FColunaMarca) {
        if (papel == Qt::CheckStateRole)
            return v == TValor(1) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    switch (papel) {
    case Qt::DisplayRole:
        return v.comoTexto();
    case Qt::TextAlignmentRole:
        return v.isNumero() ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // The row colour comes from the callback when one is set; otherwise the view uses its
        // default.
        return FCorTexto ? QVariant(FCorTexto(indice.row())) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TModeloPesquisa::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole) {
        // A set title wins; otherwise the header shows the mapped field's name, or empty for an
        // unmapped column.
        if (FTitulos.contains(secao))
            return FTitulos.value(secao);
        const int coluna = colunaResultado(secao);
        return coluna < 0 ? QString() : FDados.campos().at(coluna);
    }
    return QVariant();
}

Qt::ItemFlags TModeloPesquisa::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The tick column is checkable only when it maps to a result column.
    if (indice.isValid() && indice.column() == FColunaMarca && colunaResultado(indice.column()) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TModeloPesquisa::setData(const QModelIndex &indice, const QVariant &valor, int papel)
{
    if (!indice.isValid() || indice.column() != FColunaMarca || papel != Qt::CheckStateRole)
        return false;
    const int coluna = colunaResultado(indice.column());
    if (coluna < 0)
        return false;
    // Any state other than Checked, including partially checked, stores 0.
    const bool marcado = valor.toInt() == Qt::Checked;
    // Goes through defineValor so the row's dataChanged reaches the views.
    defineValor(indice.row(), coluna, TValor(marcado ? 1 : 0));
    return true;
}

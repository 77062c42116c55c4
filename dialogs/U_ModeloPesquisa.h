#pragma once

#include "dialogs/U_ConsultaPesquisa.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>
#include <functional>

// The search dialogs' grid over the rows of a TConsultaPesquisa. Each grid column shows one result
// column (by default the result columns in order); one grid column may be a tick box whose ticked and
// unticked values are 1 and 0.
class TModeloPesquisa : public QAbstractTableModel
{
    Q_OBJECT
public:
    TModeloPesquisa(TConsultaPesquisa &dados, QObject *parent = nullptr);

    // Grid column -> result column (-1: nothing); an empty map shows every result column in order.
    void defineMapa(const QVector<int> &mapa);
    int colunaResultado(int colunaGrade) const;
    // The grid column drawn as a tick box (-1: none).
    void defineColunaMarca(int colunaGrade) { FColunaMarca = colunaGrade; }
    // A column title other than the field name.
    void defineTitulo(int colunaGrade, const QString &titulo);
    void limpaTitulos() { FTitulos.clear(); }
    // Text colour of a row.
    void defineCorTexto(std::function<QColor(int linha)> cor) { FCorTexto = std::move(cor); }

    // The rows changed underneath (the statement was reopened or closed).
    void recarrega();
    void defineValor(int linha, int colunaResultado, const TValor &valor);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int papel = Qt::EditRole) override;

private:
    TConsultaPesquisa &FDados;
    QVector<int> FMapa;
    int FColunaMarca = -1;
    QMap<int, QString> FTitulos;
    std::function<QColor(int)> FCorTexto;
};

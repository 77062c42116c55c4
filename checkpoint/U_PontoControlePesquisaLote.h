#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "forms/C_Single_Form.h"

class QTableWidget;
class QToolButton;

// The lot search dialog: the lots of the slaughter date in a read-only grid; the operator picks one
// with Ok (F12, Enter or a double click) or leaves with Cancela (F11 or Esc).
class TF_PontoControlePesquisaLote : public TCF_Single_Form7
{
    Q_OBJECT
public:
    // lotes: the rows of the lot query, keyed by upper-case column names
    explicit TF_PontoControlePesquisaLote(const QList<TLinha> &lotes, QWidget *parent = nullptr);

    QTableWidget *gridLotes = nullptr;
    QToolButton *B_Ok = nullptr;

    // The grid's columns: caption and the column of the lot query it shows.
    static const QList<QPair<QString, QString>> &colunas();

    // After exec(): the row the operator confirmed, or -1 when he cancelled.
    int indiceEscolhido() const { return FIndice; }

protected Q_SLOTS:
    void B_SairClick() override;
    void B_OkClick();

protected:
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    int FIndice = -1;
};

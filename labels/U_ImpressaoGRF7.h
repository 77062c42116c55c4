#pragma once

#include "data/Valor.h"
#include "forms/C_Single_Form.h"

#include <QList>
#include <QMap>

class QTabWidget;
class QTableWidget;
class QToolButton;

// A row of a query: column name (upper case) -> value.
using TLinhaGRF = QMap<QString, TValor>;

// "Impressão Etiquetas GRF": the GRF graphics packages of the ERP, those of the layouts in key list 99
// ticked, sent to the port of the printer-port file, one log row per file sent.
class TF_ImpressaoGRF7 : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_ImpressaoGRF7(QWidget *parent = nullptr);

    QToolButton *btnConfirmar = nullptr;
    QToolButton *btnPorta = nullptr;
    QTabWidget *PageControl = nullptr;
    QTableWidget *GridPacotes = nullptr;
    QTableWidget *GridLayouts = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;

    // Q_Grf: every package with its SELECIONADO (0 or 1), in id order; the ticks live here only
    const QList<TLinhaGRF> &Q_Grf() const { return FPacotes; }
    // Q_Layout: the layouts of key list 99
    const QList<TLinhaGRF> &Q_Layout() const { return FLayouts; }

public Q_SLOTS:
    void btnConfirmarClick();
    void btnPortaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void FormShow();
    void showEvent(QShowEvent *evento) override;
    void B_SairClick() override;

    // The dialogs of the screen, apart so that they can be answered without a person.
    virtual bool Pergunta(const QString &texto);
    virtual void MostraErro(const QString &texto);
    virtual void MostraAdvertencia(const QString &texto);
    virtual void MostraInformacao(const QString &texto);
    virtual void MostraPorta();

private:
    void preencheGrade();
    void marca(int linha, int valor);
    // sends the ticked packages; returns whether the dialog is done
    bool envia();

    QList<TLinhaGRF> FPacotes;
    QList<TLinhaGRF> FLayouts;
    bool FPreenchendo = false;
};

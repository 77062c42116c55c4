#pragma once

#include "data/Valor.h"
#include "dialogs/U_ConsultaPesquisa.h"
#include "dialogs/U_PainelPesquisa.h"
#include "forms/C_Global_Form7.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class TModeloPesquisa;

// Style of the search dialog: the grid alone, or the grid with the search panel.
enum class pgStyle
{
    pgSingle,
    pgWordSearch
};

// The ERP's generic lookup dialog: shows the rows of any SELECT statement, lets the operator narrow
// them by one column with an operator and a typed text, re-sort them by a column title, and returns
// one column of the chosen row. One instance lives from the module's load to its unload.
class TF_PesquisaGlobal7 : public TCF_Global_Form7, public TPainelPesquisa, public TMenusPesquisa
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    QTableView *DBGrid1 = nullptr;

    // public fields the dialog itself does not read
    int ResultField = 0;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;

    // Shows the dialog modally on the caller's statement and returns the value of column ResultField
    // (1 for the first column, "ROWID" counted) of the row current when the operator confirms; Null
    // when he cancels. DefaultField and DefaultOperator (both from 1) choose the column and the
    // operator of the search panel; OrderField, when given, the starting sort column. A database error
    // while opening the statement reaches the caller as EErro.
    TValor Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                const QString &OrderField = QString());

    static TPredicado Predicado(const QString &operador, const QString &valor)
    {
        return ::Predicado(operador, valor);
    }

    // The statement and its rows (the client-side copy the grid shows).
    const TConsultaPesquisa &cdsMain() const { return FDados; }
    // True after Open when the operator confirmed.
    bool Confirmado() const { return FConfirmado; }
    // Row current in the grid (-1 when there is none).
    int linhaAtual() const;

    // The search: replaces the filter line and reopens; one row left confirms the dialog, several put
    // the first current. Throws EErro on a database error.
    void Localiza();
    // The sort by a grid column's field name; the filter stays. Throws EErro on a database error.
    void Ordena(int coluna);

public Q_SLOTS:
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void DBGrid3D1DblClick() { DBGrid1DblClick(); }
    void OK1Click() { B_OKClick(); }
    void Cancela1Click() { B_CancelaClick(); }
    void Pesquisar1Click();
    void Localizar1Click() { B_LocalizaClick(); }
    void B_LocalizaClick();
    void DBGrid1TitleClick(int coluna);
    void Word_SearchChange();
    void FormShow();
    void cdsMainAfterOpen();
    void B_SairClick() { reject(); }
    void B_SairClick2() { reject(); }

protected:
    bool FormKeyDown(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    bool Word_SearchKeyDown(QKeyEvent *evento);

private:
    // reopens the statement, keeping the grid in step; throws EErro
    void reabre();
    void mostraErro(const QString &mensagem);
    TCaixaPesquisa caixaEscolhida() const;

    TConsultaPesquisa FDados;
    TModeloPesquisa *FModelo = nullptr;
    pgStyle FEstilo = pgStyle::pgWordSearch;
    bool FConfirmado = false;
};

extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

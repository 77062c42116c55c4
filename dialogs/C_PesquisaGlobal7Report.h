#pragma once

#include "dialogs/C_PesquisaGlobal7.h"
#include "dialogs/U_ConsultaPesquisa.h"
#include "dialogs/U_PainelPesquisa.h"
#include "forms/C_Global_Form7.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class TModeloPesquisa;

// What the caller of the report search dialog sets before each Open. LimpaParametros puts back the
// values below.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1; // not read by the dialog
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3; // "Contendo"
    // column of the active flag (1 active, 0 inactive); empty: no situation filter
    QString nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch; // not read: the search panel is always shown
    // tick several rows through the column SEL, which must then be the statement's first column
    bool utilizaMultiplasSelecao = false;
};

// The lookup dialog of the report screens: like the generic search dialog it shows the rows of a
// caller's statement and filters them by one column, but it can let the operator tick several rows,
// restrict them to active or inactive records, and returns a list of values. One instance lives from
// the module's load to its unload.
class TF_PesquisaGlobal7Report : public TCF_Global_Form7, public TPainelPesquisa, public TMenusPesquisa
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    static constexpr int ColunasGrade = 11;

    QWidget *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    // 11 columns: 0 the tick box (grdColunSelecionado), 1 to 9 the data, 10 the active flag (grdAtivo,
    // hidden)
    QTableView *cxGrid1DBTableView1 = nullptr;

    TParametrosPesquisa parametrosPesquisa;
    // the result column, counted from 0 over the data columns (SEL not counted)
    int ResultField = 0;
    // true while a click on a situation box runs the search
    bool vAtualizandoCheck = false;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;

    // Prepares and shows the dialog modally on parametrosPesquisa. On OK: the chosen values as text;
    // on Cancel: nothing. An error inside Open is shown to the operator and also gives nothing
    // (UltimoErro() then holds its message).
    std::optional<QStringList> Open();
    const QString &UltimoErro() const { return FUltimoErro; }
    // A caller with nobody at the screen (a script) takes the error of Open from UltimoErro() and no
    // message box waits for a click.
    void defineErroSemCaixa(bool semCaixa) { FErroSemCaixa = semCaixa; }

    static TPredicado Predicado(const QString &operador, const QString &valor)
    {
        return ::Predicado(operador, valor);
    }

    const TConsultaPesquisa &cdsMain() const { return FDados; }
    // True after Open when the operator confirmed.
    bool Confirmado() const { return FConfirmado; }
    const TModeloPesquisa *modelo() const { return FModelo; }
    int linhaAtual() const;

    struct TCoresCelula
    {
        QColor fundo; // invalid: the grid's own
        QColor texto;
    };
    // Colours of a row: white on dark blue when selected; otherwise black, or red for a record that is
    // not active while the situation boxes are shown.
    TCoresCelula cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const;

    // The search; throws EErro on a database error.
    void Localiza();

public Q_SLOTS:
    void FormShow();
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void Pesquisar1Click();
    void Localizar1Click() { B_LocalizaClick(); }
    void OK1Click() { B_OKClick(); }
    void Cancela1Click() { B_CancelaClick(); }
    void DBGrid1DblClick() { B_OKClick(); }
    void DBGrid3D1DblClick() { B_OKClick(); }
    void cxGrid1DBTableView1DblClick();
    void Word_SearchChange();
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void B_SairClick() { reject(); }
    void B_SairClick2() { reject(); }

protected:
    void FormCreate();
    // closing by anything but OK forgets the caller's parameters
    bool FormCloseQuery(int resultado);
    void done(int resultado) override;
    bool FormKeyDown(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void MontaConsultaBase();
    void LimpaParametros();
    void reabre();
    void mudaSituacao();
    // sets SEL on every row: 1, 0, or toggled (-1)
    void marcaTodos(int modo);
    bool multiplaSelecao() const { return !pnlMultiplasSelecao->isHidden(); }
    bool situacaoVisivel() const { return !pnlAtivo->isHidden(); }
    TCaixaPesquisa caixaEscolhida() const;

    TConsultaPesquisa FDados;
    TModeloPesquisa *FModelo = nullptr;
    bool FConfirmado = false;
    QString FUltimoErro;
    bool FErroSemCaixa = false;
};

extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

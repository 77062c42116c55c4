/*
 * A modal search dialog that runs a caller's SELECT wrapped as a subquery, shows its rows in a
 * grid and returns one column of the chosen row. Open builds the wrapped statement and opens it
 * through reabre. It then fills the column and operator lists, runs the dialog with exec, and
 * reads the result only when B_OKClick has set FConfirmado; the dataset is closed again before
 * Open returns. Localiza applies a filter built from the chosen column, case, operator and typed
 * text, and Ordena applies an order on the clicked column. Both reopen through reabre, which
 * refreshes the model and redoes the column layout. Errors from searching or sorting are shown to
 * the operator, while an error in Open's first opening reaches the caller.
 */
#include "dialogs/C_PesquisaGlobal7.h"

#include "data/ComandoSql.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "dialogs/U_ModeloPesquisa.h"
#include "dialogs/U_PainelPesquisa.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

namespace {
// The widest a column may be after sizing to its contents, in pixels.
constexpr int LarguraMaximaColuna = 300;

// The statement around the caller's SELECT, without a filter; sorted by the column ordem when one is
// named (as the caller's statement writes it).
QStringList instrucaoPesquisa(const TDialeto &dialeto, const QString &sql, const QString &ordem)
{
    // The caller's statement stays untouched inside the parentheses; the marker lines follow the
    // dialect's alias for the subquery.
    QStringList linhas{QStringLiteral("SELECT * FROM ("), sql,
                       QLatin1Char(')') + dialeto.aliasSubconsulta(QStringLiteral("q")),
                       TConsultaPesquisa::MarcadorWhere, TConsultaPesquisa::MarcadorOrderBy};
    // A blank or spaces-only ordem leaves the statement unsorted. Otherwise the trimmed name, for
    // example "ID" from " ID ", goes through nomeNaoCitado before LinhaOrdem.
    if (!ordem.trimmed().isEmpty())
        linhas << LinhaOrdem(dialeto.nomeNaoCitado(ordem.trimmed()));
    return linhas;
}

// a search of the entities by a part of the name, sorted by their id
QString exemploPesquisa(const TComandoSql &comando, const TDialeto &d)
{
    TConsultaPesquisa c(comando);
    FiltroDeExemplo(
        c, d,
        instrucaoPesquisa(d, QStringLiteral("SELECT ID_ENTIDADE, NOME, CIDADE FROM ZELTA_VEN.ENTIDADE"),
                          QStringLiteral("ID_ENTIDADE")));
    return c.texto();
}

// The command's text is produced from the example search for whichever dialect asks for it.
const TComandoSql SqlPesquisaGlobal7{
    QStringLiteral("PesquisaGlobal7"),
    [](const TDialeto &d) { return exemploPesquisa(SqlPesquisaGlobal7, d); }, "textoPesquisa texto",
    QStringLiteral(
        "a instrução SELECT do programa chamador; o filtro (coluna, caixa e operador escolhidos) e a "
        "ordem (coluna escolhida)")};
} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : TCF_Global_Form7(parent), FDados(SqlPesquisaGlobal7)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(506, 360);

    // Fills the TPainelPesquisa part of this object with what CriaPainelPesquisa builds;
    // TMenusPesquisa below is filled the same way and needs DBGrid1 and Word_Search in place
    // first.
    static_cast<TPainelPesquisa &>(*this) = CriaPainelPesquisa(this);

    DBGrid1 = new QTableView(Corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ConfiguraGradePesquisa(DBGrid1);
    // The model reads FDados, so each opening or closing of FDados in this file is followed by
    // FModelo->recarrega.
    FModelo = new TModeloPesquisa(FDados, this);
    DBGrid1->setModel(FModelo);

    auto *layout = new QVBoxLayout(Corpo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    static_cast<TMenusPesquisa &>(*this) = CriaMenusPesquisa(this, DBGrid1, Word_Search);

    LigaComandosPesquisa(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TF_PesquisaGlobal7::DBGrid1DblClick);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaGlobal7::DBGrid1TitleClick);
    Word_SearchChange();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

TValor TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                pgStyle Style, const QString &OrderField)
{
    // The previous search's rows are closed and the model refreshed before the statement is
    // replaced.
    FDados.fecha();
    FModelo->recarrega();
    FDados.linhas() = instrucaoPesquisa(TGlobal_Library::instancia()->dialeto(), SQL, OrderField);
    FDados.limpaParametro();
    // An error opening the caller's statement leaves Open before the dialog is shown.
    reabre();

    FEstilo = Style;
    if (Style == pgStyle::pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Localizar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(FDados.campos());
        // the default column is counted before "ROWID" leaves the list
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Only the last ROWID entry is removed. The column stays in FDados, and cdsMainAfterOpen
        // hides it in the grid.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Localizar1->setEnabled(false);
    }
    AjustaBarraFerramentas(ToolBar1);
    Word_SearchChange();

    // Reset before exec so that an earlier OK does not carry over; within this file only B_OKClick
    // sets it.
    FConfirmado = false;
    exec();
    TValor resultado = TValor::Nulo();
    const bool confirmado = FConfirmado;
    // The row and column count are taken before FDados is closed.
    const int linha = linhaAtual();
    const int colunas = FDados.numCampos();
    // Example: with 3 columns and ResultField 2, the value comes from column index 1 of the
    // current row. A confirmed dialog with no current row returns Nulo.
    if (confirmado && ResultField >= 1 && ResultField <= colunas && linha >= 0)
        resultado = FDados.valor(linha, ResultField - 1);
    FDados.fecha();
    FModelo->recarrega();
    // A bad ResultField is reported only after closing, and only when the operator confirmed; a
    // cancelled dialog returns Nulo whatever ResultField is.
    if (confirmado && (ResultField < 1 || ResultField > colunas))
        throw EErro(QStringLiteral("A pesquisa não tem a coluna %1 (a instrução tem %2 colunas).")
                        .arg(ResultField)
                        .arg(colunas));
    return resultado;
}

int TF_PesquisaGlobal7::linhaAtual() const
{
    return LinhaAtualDaGrade(DBGrid1, FDados.numLinhas());
}

TCaixaPesquisa TF_PesquisaGlobal7::caixaEscolhida() const
{
    return CaixaEscolhida(RadioMaiuscula, RadioMinuscula);
}

void TF_PesquisaGlobal7::reabre()
{
    try {
        FDados.abre();
    } catch (...) {
        // On failure the model is still refreshed to match the dataset, and the error goes on to
        // the caller.
        FModelo->recarrega();
        throw;
    }
    FModelo->recarrega();
    // The layout is redone after every opening, whether for a filter or for a sort.
    cdsMainAfterOpen();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    int primeiraVisivel = -1;
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        const bool rowid = FDados.campos().at(c).toUpper() == QLatin1String("ROWID");
        DBGrid1->setColumnHidden(c, rowid);
        // The current cell goes to the first column that is not ROWID; if every column is ROWID,
        // no cell is set.
        if (!rowid && primeiraVisivel < 0)
            primeiraVisivel = c;
    }
    // columns as wide as their contents, within reason
    DBGrid1->resizeColumnsToContents();
    // Example: a column sized to 420 pixels is cut back to 300, while narrower ones keep the width
    // of their contents.
    for (int c = 0; c < FModelo->columnCount(); ++c)
        if (DBGrid1->columnWidth(c) > LarguraMaximaColuna)
            DBGrid1->setColumnWidth(c, LarguraMaximaColuna);
    // the dataset stands on its first row
    if (FDados.numLinhas() > 0 && primeiraVisivel >= 0)
        DBGrid1->setCurrentIndex(FModelo->index(0, primeiraVisivel));
}

void TF_PesquisaGlobal7::Localiza()
{
    TCursorEspera espera;
    // The filter's type comes from the column picked in ComboBox1, found in FDados by its name.
    const TPredicado filtro = LinhaFiltro(TGlobal_Library::instancia()->dialeto(), ComboBox1->currentText(),
                                          caixaEscolhida(), ComboBox2->currentText(), Word_Search->text(),
                                          FDados.tipoCampo(FDados.indiceCampo(ComboBox1->currentText())));
    // An error in building or running the filter reaches B_LocalizaClick, which shows it.
    FDados.trocaFiltro(filtro.texto, filtro.valor);
    reabre();
    // one row left is the answer; with several the first is current already
    if (FDados.numLinhas() == 1)
        B_OKClick();
}

void TF_PesquisaGlobal7::Ordena(int coluna)
{
    // A click outside the dataset's columns, such as -1, is ignored.
    if (coluna < 0 || coluna >= FDados.numCampos())
        return;
    TCursorEspera espera;
    FDados.trocaOrdem(LinhaOrdem(FDados.campos().at(coluna)));
    reabre();
}

void TF_PesquisaGlobal7::mostraErro(const QString &mensagem)
{
    MostraErroPesquisa(this, mensagem);
}

void TF_PesquisaGlobal7::B_OKClick()
{
    FConfirmado = true;
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal7::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::Pesquisar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    try {
        Localiza();
    } catch (const EErro &e) {
        mostraErro(e.mensagem());
    }
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int coluna)
{
    try {
        Ordena(coluna);
    } catch (const EErro &e) {
        mostraErro(e.mensagem());
    }
}

void TF_PesquisaGlobal7::Word_SearchChange()
{
    // The search button is enabled only while the box has text; the Localizar1 menu item is set by
    // Open instead.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::FormShow()
{
    if (FEstilo == pgStyle::pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *evento)
{
    TCF_Global_Form7::showEvent(evento);
    // Only non-spontaneous shows, those the program causes (such as through exec), move the focus;
    // a re-show from the window system leaves the focus where it was.
    if (!evento->spontaneous())
        FormShow();
}

bool TF_PesquisaGlobal7::Word_SearchKeyDown(QKeyEvent *)
{
    Pesquisar1Click();
    return true;
}

bool TF_PesquisaGlobal7::FormKeyDown(QKeyEvent *evento)
{
    // Any modifier hands the key to the base form, so Ctrl+Enter or Shift+Escape get no special
    // handling here.
    if (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return TCF_Global_Form7::FormKeyDown(evento);
    QWidget *foco = focusWidget();
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the search box runs the search and moves the focus to the grid. In the grid,
        // Enter confirms like OK1Click, and elsewhere the base form decides.
        if (foco == Word_Search)
            return Word_SearchKeyDown(evento);
        if (foco == DBGrid1) {
            OK1Click();
            return true;
        }
        return TCF_Global_Form7::FormKeyDown(evento);
    case Qt::Key_Escape:
        // Escape cancels wherever the focus is.
        Cancela1Click();
        return true;
    case Qt::Key_F3:
        // F3 is consumed even when searching is disabled, so the base form never sees it.
        if (Localizar1->isEnabled())
            Localizar1Click();
        return true;
    default:
        return TCF_Global_Form7::FormKeyDown(evento);
    }
}

/*
 * Builds the widgets the search dialogs share onto a TCF_Global_Form7, plus small helpers that
 * read them. CriaPainelPesquisa adds the toolbar buttons and a panel with column, operator, text
 * and case choices. Its operator list comes from OperadoresPesquisa, and CaixaEscolhida turns its
 * case radios into a TCaixaPesquisa for LinhaFiltro. CriaMenusPesquisa attaches the context menus,
 * ConfiguraGradePesquisa makes the grid read-only with row selection, and TCursorEspera shows the
 * wait cursor for the lifetime of one object.
 */
#include "dialogs/U_PainelPesquisa.h"

#include "dialogs/U_ConsultaPesquisa.h"
#include "forms/C_Global_Form7.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TPainelPesquisa CriaPainelPesquisa(TCF_Global_Form7 *form)
{
    TPainelPesquisa p;
    QStyle *estilo = form->style();
    // No click is connected here; the caller wires the buttons through the returned struct.
    p.B_OK = form->NovoBotaoBarra(QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Confirmar"),
                                  estilo->standardIcon(QStyle::SP_DialogOkButton));
    p.B_Cancela =
        form->NovoBotaoBarra(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                             QStringLiteral("Cancelar"), estilo->standardIcon(QStyle::SP_DialogCancelButton));
    p.B_Localiza = form->NovoBotaoBarra(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                        QStringLiteral("Localiza um registro"),
                                        estilo->standardIcon(QStyle::SP_FileDialogContentsView));
    p.B_Tabela = form->NovoBotaoBarra(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(),
                                      estilo->standardIcon(QStyle::SP_FileDialogDetailedView));
    p.B_Tabela->hide();
    // Each toolbar item, including the form's two separators, gets a distinct tag from 0 to 5
    // before the toolbar is adjusted.
    DefineTag(p.B_OK, 0);
    DefineTag(p.B_Cancela, 1);
    DefineTag(p.B_Localiza, 2);
    DefineTag(p.B_Tabela, 3);
    DefineTag(form->Template_Separator1, 4);
    DefineTag(form->Panel_Separator_1, 5);
    AjustaBarraFerramentas(form->ToolBar1);

    p.Panel1 = new QWidget(form->Corpo);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    p.ComboBox1 = new QComboBox(p.Panel1);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox1->setMinimumWidth(120);
    p.ComboBox2 = new QComboBox(p.Panel1);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Filled in OperadoresPesquisa's order, so its texts are exactly the operators Predicado
    // accepts.
    p.ComboBox2->addItems(OperadoresPesquisa());
    p.Word_Search = new QLineEdit(p.Panel1);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.Panel1);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Upper case is the default case choice, which matches CaixaEscolhida's first test.
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.Panel1);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), p.Panel1);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto *layout = new QVBoxLayout(p.Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *linha1 = new QHBoxLayout;
    // Stretch factors 2, 1 and 3 divide the first row between the column, the operator and the
    // text.
    linha1->addWidget(p.ComboBox1, 2);
    linha1->addWidget(p.ComboBox2, 1);
    linha1->addWidget(p.Word_Search, 3);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(p.RadioMaiuscula);
    linha2->addWidget(p.RadioMinuscula);
    linha2->addWidget(p.RadioIdentico);
    linha2->addStretch(1);
    layout->addLayout(linha1);
    layout->addLayout(linha2);
    return p;
}

void ConfiguraGradePesquisa(QTableView *grade)
{
    // The grid is read-only and selects one whole row at a time; with tab navigation off, Tab
    // leaves the grid instead of moving between cells.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setTabKeyNavigation(false);
    grade->setWordWrap(false);
    grade->verticalHeader()->hide();
    // Each row is the font's line height plus 6 pixels.
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setSectionsClickable(true);
    grade->horizontalHeader()->setHighlightSections(false);
}

void MostraErroPesquisa(QWidget *pai, const QString &mensagem)
{
    QMessageBox::critical(pai, QStringLiteral("Erro"), mensagem, QMessageBox::Ok);
}

// Override cursors stack in Qt, so nested objects restore correctly as each destructor pops one.
TCursorEspera::TCursorEspera()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorEspera::~TCursorEspera()
{
    QApplication::restoreOverrideCursor();
}

// Both menus are children of form, and every connection uses form as its context, so the
// connections end when the form is destroyed.
TMenusPesquisa CriaMenusPesquisa(QWidget *form, QWidget *grade, QLineEdit *pesquisa)
{
    TMenusPesquisa m;
    auto acao = [](QMenu *menu, const QString &texto, const char *nome, const QKeySequence &tecla) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(tecla);
        return a;
    };
    m.PopupMenu1 = new QMenu(form);
    m.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m.Localizar1 = acao(m.PopupMenu1, QStringLiteral("&Localizar"), "Localizar1", QKeySequence(Qt::Key_F3));
    m.OK1 = acao(m.PopupMenu1, QStringLiteral("OK"), "OK1", QKeySequence(Qt::Key_Return));
    m.Cancela1 = acao(m.PopupMenu1, QStringLiteral("Cancela"), "Cancela1", QKeySequence(Qt::Key_Escape));
    m.PopupMenu2 = new QMenu(form);
    m.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m.Pesquisar1 =
        acao(m.PopupMenu2, QStringLiteral("Localizar"), "Pesquisar1", QKeySequence(Qt::Key_Return));
    // The form and the grid share PopupMenu1; each opens it at the click point mapped to screen
    // coordinates from the widget that was clicked.
    for (QWidget *w : {form, grade}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            w, &QWidget::customContextMenuRequested, form,
            [menu = m.PopupMenu1, w](const QPoint &ponto) { menu->popup(w->mapToGlobal(ponto)); });
    }
    // A custom policy on the line edit replaces its standard edit menu with PopupMenu2.
    pesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        pesquisa, &QWidget::customContextMenuRequested, form,
        [menu = m.PopupMenu2, pesquisa](const QPoint &ponto) { menu->popup(pesquisa->mapToGlobal(ponto)); });
    return m;
}

// Maiúsculas is tested first. With neither of the two checked the result is Identico, so the third
// radio is never read.
TCaixaPesquisa CaixaEscolhida(const QRadioButton *maiuscula, const QRadioButton *minuscula)
{
    if (maiuscula->isChecked())
        return TCaixaPesquisa::Maiusculas;
    if (minuscula->isChecked())
        return TCaixaPesquisa::Minusculas;
    return TCaixaPesquisa::Identico;
}

// An empty result gives -1 even if the view still reports an old current index; otherwise the
// current row, or -1 when there is none.
int LinhaAtualDaGrade(const QTableView *grade, int linhas)
{
    if (linhas == 0)
        return -1;
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

#pragma once

#include "dialogs/U_ConsultaPesquisa.h"

#include <QAction>
#include <QLineEdit>
#include <QString>
#include <QToolButton>

class QAction;
class QComboBox;
class QMenu;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;
class TCF_Global_Form7;

// The parts both search dialogs share: the toolbar buttons and the search panel (column, operator,
// search text and case choice).
struct TPainelPesquisa
{
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Tabela = nullptr;
    QWidget *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
};

// Builds the toolbar buttons in ToolBar1 and the search panel in the form's body (not yet laid out).
TPainelPesquisa CriaPainelPesquisa(TCF_Global_Form7 *form);

// The two menus both search dialogs show: of the form and the grid (Localizar, OK, Cancela) and of the
// search text (Localizar), with the keys they stand for.
struct TMenusPesquisa
{
    QMenu *PopupMenu1 = nullptr;
    QAction *Localizar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar1 = nullptr;
};

// Builds them on the form and opens them on a right click over the form, the grid and the search text.
// The keys themselves are read by the form; the menus only show them.
TMenusPesquisa CriaMenusPesquisa(QWidget *form, QWidget *grade, QLineEdit *pesquisa);

// The case choice of the search panel.
TCaixaPesquisa CaixaEscolhida(const QRadioButton *maiuscula, const QRadioButton *minuscula);

// The grid's current row, -1 when the search has no row or none is current.
int LinhaAtualDaGrade(const QTableView *grade, int linhas);

// A read-only grid with row selection and clickable column titles.
void ConfiguraGradePesquisa(QTableView *grade);

// Shows a database error in the platform's error box.
void MostraErroPesquisa(QWidget *pai, const QString &mensagem);

// Hourglass cursor while it lives.
class TCursorEspera
{
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};

// Connects the buttons, menu items and search text both dialogs share to the dialog's handlers of
// the same names.
template <typename TDialogo> void LigaComandosPesquisa(TDialogo *d)
{
    QObject::connect(d->B_OK, &QToolButton::clicked, d, &TDialogo::B_OKClick);
    QObject::connect(d->B_Cancela, &QToolButton::clicked, d, &TDialogo::B_CancelaClick);
    QObject::connect(d->B_Localiza, &QToolButton::clicked, d, &TDialogo::B_LocalizaClick);
    QObject::connect(d->Localizar1, &QAction::triggered, d, &TDialogo::Localizar1Click);
    QObject::connect(d->OK1, &QAction::triggered, d, &TDialogo::OK1Click);
    QObject::connect(d->Cancela1, &QAction::triggered, d, &TDialogo::Cancela1Click);
    QObject::connect(d->Pesquisar1, &QAction::triggered, d, &TDialogo::Pesquisar1Click);
    QObject::connect(d->Word_Search, &QLineEdit::textChanged, d, &TDialogo::Word_SearchChange);
}

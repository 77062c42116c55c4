/*
 * Builds the single-screen base on top of the base form: the constructor adds the exit button and
 * the pop-up menu, packs the toolbar by Tag, and then hides the two filter items through
 * FormCreate. Clicking B_Sair closes the form. Sair1, from the menu or Ctrl+F4, clicks B_Sair, so
 * both exits end in B_SairClick, which is virtual. LimpaAtalhosMenu only blanks the items'
 * shortcut keys and leaves the items in place.
 */
#include "forms/C_Single_Form.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

TCF_Single_Form7::TCF_Single_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    B_Sair =
        NovoBotaoBarra(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                       style()->standardIcon(QStyle::SP_DialogCloseButton));
    QFont fonte = B_Sair->font();
    fonte.setBold(true);
    B_Sair->setFont(fonte);
    QPalette paleta = B_Sair->palette();
    paleta.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    B_Sair->setPalette(paleta);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_Single_Form7::B_SairClick);

    // the exit button first, then the separators
    DefineTag(B_Sair, 0);
    DefineTag(Template_Separator1, 1);
    DefineTag(Panel_Separator_1, 2);
    // Packing has to follow the DefineTag calls, because the Tags decide the order: B_Sair, with
    // Tag 0, lands at the left edge and the two separators follow it.
    AjustaBarraFerramentas(ToolBar1);

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = Main_PopupMenu->addAction(QStringLiteral("Localizar"));
    Localizar->setObjectName(QStringLiteral("Localizar"));
    Localizar->setShortcut(QKeySequence(Qt::Key_F9));
    LimparFiltro = Main_PopupMenu->addAction(QStringLiteral("Limpar Filtro"));
    LimparFiltro->setObjectName(QStringLiteral("LimparFiltro"));
    LimparFiltro->setShortcut(QKeySequence(Qt::Key_F10));
    Separador_PopupMenu = Main_PopupMenu->addSeparator();
    Sair1 = Main_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Sair1, &QAction::triggered, this, &TCF_Single_Form7::Sair1Click);

    // the items' shortcuts work anywhere in the form, and a right click opens the menu
    addActions(Main_PopupMenu->actions());
    for (QAction *item : Main_PopupMenu->actions())
        item->setShortcutContext(Qt::WindowShortcut);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { Main_PopupMenu->popup(mapToGlobal(ponto)); });

    // FormCreate runs last because it uses Localizar and LimparFiltro, which must exist by then.
    FormCreate();
}

void TCF_Single_Form7::FormCreate()
{
    Localizar->setVisible(false);
    LimparFiltro->setVisible(false);
}

void TCF_Single_Form7::LimpaAtalhosMenu()
{
    for (QAction *item : Main_PopupMenu->actions())
        item->setShortcut(QKeySequence());
}

void TCF_Single_Form7::B_SairClick()
{
    close();
}

void TCF_Single_Form7::Sair1Click()
{
    // The menu exit goes through the button's click, so an override of B_SairClick also governs
    // Sair1 and Ctrl+F4.
    B_Sair->click();
}

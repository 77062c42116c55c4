#pragma once

#include "forms/C_Global_Form7.h"

class QAction;
class QMenu;
class QToolButton;

// Base of the module's single screens: the base form plus the exit button B_Sair and the pop-up menu
// Main_PopupMenu (Localizar F9, Limpar Filtro F10, a separator, Sair Ctrl+F4). Localizar and
// LimparFiltro are hidden: no screen of the module carries the filter they act on. Screens that need
// F9, F10 or Ctrl+F4 for themselves clear the shortcuts.
class TCF_Single_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *parent = nullptr);

    QToolButton *B_Sair = nullptr;
    QMenu *Main_PopupMenu = nullptr;
    QAction *Localizar = nullptr;
    QAction *LimparFiltro = nullptr;
    QAction *Separador_PopupMenu = nullptr;
    QAction *Sair1 = nullptr;

    // Clears the shortcut keys of every item of Main_PopupMenu.
    void LimpaAtalhosMenu();

protected Q_SLOTS:
    virtual void B_SairClick();
    void Sair1Click();

protected:
    void FormCreate();
};

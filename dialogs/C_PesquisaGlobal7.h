#pragma once

#include <QDialog>

// The module's generic search dialog. It lives from the module's load to its unload; no screen of
// this module opens it yet.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

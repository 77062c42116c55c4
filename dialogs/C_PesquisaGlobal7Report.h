#pragma once

#include <QDialog>

// The report search dialog with its tick-box selection. Like the generic search dialog it lives from
// the module's load to its unload.
class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

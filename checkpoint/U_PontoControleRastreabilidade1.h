#pragma once

#include <QDialog>
#include <QPointer>

// The first traceability checkpoint of the slaughter line.
class TF_PontoControleRastreabilidade1 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PontoControleRastreabilidade1(QWidget *parent = nullptr);
};

// The checkpoint form of the last opening.
extern QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;

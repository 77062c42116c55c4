#include "checkpoint/U_PontoControleRastreabilidade1.h"

#include <QLabel>
#include <QVBoxLayout>

QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    resize(1194, 713);
    auto *layout = new QVBoxLayout(this);
    auto *aviso = new QLabel(QStringLiteral("Ponto de Controle da Rastreabilidade #1"), this);
    aviso->setObjectName(QStringLiteral("lblMensagem"));
    aviso->setAlignment(Qt::AlignCenter);
    layout->addWidget(aviso);
}

/*
 * Provides a modal port picker with a fixed list of eight ports and an OK button.
 * EscolhePortaImpressora preselects the caller's port, runs the dialog, and copies the choice back
 * only when OK closed it.
 */
#include "labels/U_Impressora.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Impressora::TF_Impressora(QWidget *parent) : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_Impressora"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    lblPorta = new QLabel(QStringLiteral("Porta"), Corpo);
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    cbPortaImpressao = new QComboBox(Corpo);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    cbPortaImpressao->setEditable(false);
    cbPortaImpressao->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                                QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                                QStringLiteral("COM2"), QStringLiteral("COM3")});
    // The dialog starts with nothing selected, so PortaSelecionada is empty until a port is picked
    // or SelecionaPorta finds a match.
    cbPortaImpressao->setCurrentIndex(-1);
    lblPorta->setBuddy(cbPortaImpressao);
    btnOk = new QPushButton(QStringLiteral("&OK"), Corpo);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnOk->setMinimumWidth(90);
    connect(btnOk, &QPushButton::clicked, this, &TF_Impressora::btnOkClick);

    auto *linhaPorta = new QHBoxLayout;
    linhaPorta->addWidget(lblPorta);
    linhaPorta->addWidget(cbPortaImpressao, 1);
    auto *linhaBotao = new QHBoxLayout;
    linhaBotao->addStretch(1);
    linhaBotao->addWidget(btnOk);
    auto *corpo = new QVBoxLayout(Corpo);
    corpo->setContentsMargins(16, 16, 16, 12);
    corpo->setSpacing(14);
    corpo->addLayout(linhaPorta);
    corpo->addStretch(1);
    corpo->addLayout(linhaBotao);

    setTabOrder(cbPortaImpressao, btnOk);
    resize(330, 150);
}

void TF_Impressora::SelecionaPorta(const QString &porta)
{
    // findText gives -1 for a text that is not in the list, which clears the selection.
    cbPortaImpressao->setCurrentIndex(cbPortaImpressao->findText(porta, Qt::MatchExactly));
}

QString TF_Impressora::PortaSelecionada() const
{
    return cbPortaImpressao->currentText();
}

void TF_Impressora::btnOkClick()
{
    accept();
}

void TF_Impressora::FormShow()
{
    // The result goes back to 0 (Rejected) on each show, so only a click on OK during this showing
    // counts as Accepted.
    setResult(0);
    cbPortaImpressao->setFocus(); // nothing to do when it cannot take the focus
}

void TF_Impressora::showEvent(QShowEvent *evento)
{
    TCF_Single_Form7::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

bool EscolhePortaImpressora(QString &porta, QWidget *pai)
{
    TF_Impressora dialogo(pai);
    dialogo.SelecionaPorta(porta);
    // Any close other than OK returns false and leaves porta as it was.
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    porta = dialogo.PortaSelecionada();
    return true;
}

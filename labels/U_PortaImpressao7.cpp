/*
 * Edits the port stored in the printer-port file. On a show made by the program, the combo's text
 * is loaded with the stored port; OK refuses an empty text, writes the port, and closes with
 * Accepted. Errors appear in the dialog's own message box and leave it open.
 */
#include "labels/U_PortaImpressao7.h"

#include "data/Erro.h"
#include "labels/U_SaidaImpressora.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TF_PortaImpressao7::TF_PortaImpressao7(QWidget *parent) : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));

    B_OK = NovoBotaoBarra(QStringLiteral("B_OK"), QStringLiteral("&OK"),
                          QStringLiteral("Gravar a porta escolhida"),
                          style()->standardIcon(QStyle::SP_DialogApplyButton));
    QFont fonte = B_OK->font();
    fonte.setBold(true);
    B_OK->setFont(fonte);
    connect(B_OK, &QToolButton::clicked, this, &TF_PortaImpressao7::B_OKClick);
    // OK beside the exit button, then the separators
    DefineTag(B_OK, 0);
    DefineTag(B_Sair, 1);
    DefineTag(Template_Separator1, 2);
    DefineTag(Panel_Separator_1, 3);
    AjustaBarraFerramentas(ToolBar1);

    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), Corpo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text is never added to the list, but currentText still returns it.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                         QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"),
                         QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                         QStringLiteral("COM4")});
    // Both the selection and the edit text start empty, so an empty text means that no port has
    // been stored or read.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());

    auto *grupo = new QVBoxLayout(GroupBox1);
    grupo->addWidget(ComboBox1);
    auto *corpo = new QVBoxLayout(Corpo);
    corpo->setContentsMargins(12, 10, 12, 12);
    corpo->addWidget(GroupBox1);
    corpo->addStretch(1);

    resize(300, 130);
}

void TF_PortaImpressao7::FormShow()
{
    try {
        // A missing file leaves the text empty.
        if (const std::optional<QString> porta = LePortaImpressao())
            ComboBox1->setEditText(*porta);
    } catch (const EErro &) {
        // an unreadable file is a port not chosen yet
    }
    ComboBox1->setFocus();
}

void TF_PortaImpressao7::showEvent(QShowEvent *evento)
{
    TCF_Single_Form7::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void TF_PortaImpressao7::MostraErro(const QString &mensagem)
{
    QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Erro"), mensagem, QMessageBox::Ok, this);
    caixa.exec();
}

void TF_PortaImpressao7::B_OKClick()
{
    // The text of the editable combo is taken exactly as shown, picked or typed.
    const QString porta = ComboBox1->currentText();
    if (porta.isEmpty()) {
        MostraErro(QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    try {
        // When writing fails, the message is shown and the dialog stays open, so the user can try
        // again.
        GravaPortaImpressao(porta);
    } catch (const EErro &erro) {
        MostraErro(erro.mensagem());
        return;
    }
    accept();
}

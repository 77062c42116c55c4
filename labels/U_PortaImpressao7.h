#pragma once

#include "forms/C_Single_Form.h"

class QComboBox;
class QGroupBox;
class QToolButton;

// The port of the graphics upload ("Porta Impressão"): a port picked or typed, kept in the
// printer-port file PORT.INI of the working folder. OK writes the file and closes with the result
// Accepted; "Sair" closes without writing anything.
class TF_PortaImpressao7 : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_PortaImpressao7(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QToolButton *B_OK = nullptr;

public Q_SLOTS:
    void B_OKClick();

protected:
    void FormShow();
    void showEvent(QShowEvent *evento) override;

private:
    void MostraErro(const QString &mensagem);
};

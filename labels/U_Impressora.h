#pragma once

#include "forms/C_Single_Form.h"

class QComboBox;
class QLabel;
class QPushButton;

// The printer choice of the checkpoint ("Configurações de Impressão"): a fixed list of ports and OK.
// OK closes with the result Accepted; "Sair" closes without.
class TF_Impressora : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_Impressora(QWidget *parent = nullptr);

    QLabel *lblPorta = nullptr;
    QComboBox *cbPortaImpressao = nullptr;
    QPushButton *btnOk = nullptr;

    // Selects the item equal to porta; none when porta is not in the list.
    void SelecionaPorta(const QString &porta);
    // The list's text: the chosen port, or empty when nothing is selected.
    QString PortaSelecionada() const;

public Q_SLOTS:
    void btnOkClick();

protected:
    void FormShow();
    void showEvent(QShowEvent *evento) override;
};

// The checkpoint's use of the dialog: shows it modally with porta selected and, only when it is closed
// with OK, puts the chosen port into porta. Returns whether it was closed with OK.
bool EscolhePortaImpressora(QString &porta, QWidget *pai = nullptr);

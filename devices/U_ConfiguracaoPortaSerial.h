#pragma once

#include "devices/U_LeitorSerial.h"

#include <QDialog>
#include <optional>

class QComboBox;
class TLeitoresCodigo;

// The serial settings dialog of a reader's setup button: port name, baud rate, data bits, stop bits,
// parity and flow control.
class TF_ConfiguracaoPortaSerial : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ConfiguracaoPortaSerial(const TConfiguracaoPorta &atual, QWidget *pai = nullptr);

    // the settings as the dialog shows them
    TConfiguracaoPorta configuracao() const;
    // Shows settings in the dialog. A baud rate outside the list is shown as typed.
    void mostra(const TConfiguracaoPorta &configuracao);

    QComboBox *cbPorta;
    QComboBox *cbBaudRate;
    QComboBox *cbDataBits;
    QComboBox *cbStopBits;
    QComboBox *cbParity;
    QComboBox *cbFlowControl;

    void accept() override;

private:
    // the dialog's own message when a field holds no usable value; empty when all are fine
    QString problema() const;
};

// Asks for a port's settings in the dialog: the chosen settings, or nothing when cancelled.
std::optional<TConfiguracaoPorta> PerguntaConfiguracaoPorta(const TConfiguracaoPorta &atual, QWidget *pai);

// The reader's setup button ("Leitor CodBar", "Leitor RFID"): ConfiguraLeitor with the dialog.
void ConfiguraLeitor(TLeitorSerial &porta, QWidget *pai);

// A warning box with one OK button over pai; the text is shown as it is (a port name holding "<" is
// no markup). The checkpoint shows the readers' warnings with it.
void MostraAdvertencia(QWidget *pai, const QString &titulo, const QString &texto);

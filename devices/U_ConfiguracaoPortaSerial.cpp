/*
 * Builds and runs a modal dialog for a reader's serial port settings: port name, baud rate, data
 * bits, stop bits, parity and flow control. The constructor fills six combo boxes, then calls
 * mostra to load the given settings. accept checks the fields through problema, and configuracao
 * reads them back. PerguntaConfiguracaoPorta runs the dialog with exec, reads the result while the
 * dialog still exists and deletes it itself. ConfiguraLeitor hands that question to the
 * ConfiguraLeitor overload that takes a callback. MostraAdvertencia shows a warning as plain text.
 */
#include "devices/U_ConfiguracaoPortaSerial.h"

#include "devices/U_LeitoresCodigo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// Stores the enum value as item data, so the list shows Portuguese text while lookups and reads
// use the value.
void adiciona(QComboBox *cb, const QString &texto, int valor)
{
    cb->addItem(texto, valor);
}

void seleciona(QComboBox *cb, int valor)
{
    // findData gives -1 when no item holds the value; the selection then stays as it was, which is
    // the first item after construction (for example "5" for an unknown data bits value).
    const int i = cb->findData(valor);
    if (i >= 0)
        cb->setCurrentIndex(i);
}

} // namespace

TF_ConfiguracaoPortaSerial::TF_ConfiguracaoPortaSerial(const TConfiguracaoPorta &atual, QWidget *pai)
    : QDialog(pai)
{
    setWindowTitle(QStringLiteral("Configurações da Porta Serial"));

    cbPorta = new QComboBox(this);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    // Editable, so a device name outside the list can be typed in.
    cbPorta->setEditable(true);
    // The four COM names always come first; detected ports are added by system location (such as
    // /dev/ttyUSB0) only when not already listed, so no name appears twice.
    QStringList portas{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                       QStringLiteral("COM4")};
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (!portas.contains(info.systemLocation()))
            portas.append(info.systemLocation());
    cbPorta->addItems(portas);

    cbBaudRate = new QComboBox(this);
    cbBaudRate->setObjectName(QStringLiteral("cbBaudRate"));
    cbBaudRate->setEditable(true);
    for (const int v :
         {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000})
        cbBaudRate->addItem(QString::number(v));
    // The validator only lets digits in the range 1 to 99999999 be typed, but an empty field still
    // passes it, so problema checks the rate again.
    cbBaudRate->setValidator(new QIntValidator(1, 99999999, cbBaudRate));

    cbDataBits = new QComboBox(this);
    cbDataBits->setObjectName(QStringLiteral("cbDataBits"));
    for (const int v : {5, 6, 7, 8})
        adiciona(cbDataBits, QString::number(v), v);

    cbStopBits = new QComboBox(this);
    cbStopBits->setObjectName(QStringLiteral("cbStopBits"));
    adiciona(cbStopBits, QStringLiteral("1"), QSerialPort::OneStop);
    adiciona(cbStopBits, QStringLiteral("1,5"), QSerialPort::OneAndHalfStop);
    adiciona(cbStopBits, QStringLiteral("2"), QSerialPort::TwoStop);

    cbParity = new QComboBox(this);
    cbParity->setObjectName(QStringLiteral("cbParity"));
    adiciona(cbParity, QStringLiteral("Nenhuma"), QSerialPort::NoParity);
    adiciona(cbParity, QStringLiteral("Ímpar"), QSerialPort::OddParity);
    adiciona(cbParity, QStringLiteral("Par"), QSerialPort::EvenParity);
    adiciona(cbParity, QStringLiteral("Marca"), QSerialPort::MarkParity);
    adiciona(cbParity, QStringLiteral("Espaço"), QSerialPort::SpaceParity);

    cbFlowControl = new QComboBox(this);
    cbFlowControl->setObjectName(QStringLiteral("cbFlowControl"));
    adiciona(cbFlowControl, QStringLiteral("Nenhum"), QSerialPort::NoFlowControl);
    adiciona(cbFlowControl, QStringLiteral("Hardware (RTS/CTS)"), QSerialPort::HardwareControl);
    adiciona(cbFlowControl, QStringLiteral("Software (XON/XOFF)"), QSerialPort::SoftwareControl);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Porta"), cbPorta);
    campos->addRow(QStringLiteral("Velocidade (bps)"), cbBaudRate);
    campos->addRow(QStringLiteral("Bits de dados"), cbDataBits);
    campos->addRow(QStringLiteral("Bits de parada"), cbStopBits);
    campos->addRow(QStringLiteral("Paridade"), cbParity);
    campos->addRow(QStringLiteral("Controle de fluxo"), cbFlowControl);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);

    // Must come after every combo box is filled, because seleciona can only select items that
    // already exist.
    mostra(atual);
}

void TF_ConfiguracaoPortaSerial::mostra(const TConfiguracaoPorta &c)
{
    // On an editable combo this sets the edit text, so a port or rate missing from the list is
    // still shown (250000 appears as "250000").
    cbPorta->setCurrentText(c.Porta);
    cbBaudRate->setCurrentText(QString::number(c.BaudRate));
    seleciona(cbDataBits, c.DataBits);
    seleciona(cbStopBits, c.StopBits);
    seleciona(cbParity, c.Parity);
    seleciona(cbFlowControl, c.FlowControl);
}

TConfiguracaoPorta TF_ConfiguracaoPortaSerial::configuracao() const
{
    TConfiguracaoPorta c;
    c.Porta = cbPorta->currentText().trimmed();
    // toInt gives 0 for text that is not a number; accept refuses such a rate before the dialog
    // can close as accepted.
    c.BaudRate = cbBaudRate->currentText().trimmed().toInt();
    // Casts back the int that adiciona stored as item data.
    c.DataBits = QSerialPort::DataBits(cbDataBits->currentData().toInt());
    c.StopBits = QSerialPort::StopBits(cbStopBits->currentData().toInt());
    c.Parity = QSerialPort::Parity(cbParity->currentData().toInt());
    c.FlowControl = QSerialPort::FlowControl(cbFlowControl->currentData().toInt());
    return c;
}

QString TF_ConfiguracaoPortaSerial::problema() const
{
    if (cbPorta->currentText().trimmed().isEmpty())
        return QStringLiteral("Informe a porta de comunicação.");
    bool ok = false;
    const int velocidade = cbBaudRate->currentText().trimmed().toInt(&ok);
    // Rejects text that does not parse, including an empty field, and rates of zero or less.
    if (!ok || velocidade <= 0)
        return QStringLiteral("Informe uma velocidade válida, em bits por segundo.");
    return QString();
}

// Only OK passes through here; Cancel goes straight to reject. With a bad field the warning is
// shown and the dialog stays open.
void TF_ConfiguracaoPortaSerial::accept()
{
    const QString mensagem = problema();
    if (!mensagem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), mensagem);
        return;
    }
    QDialog::accept();
}

std::optional<TConfiguracaoPorta> PerguntaConfiguracaoPorta(const TConfiguracaoPorta &atual, QWidget *pai)
{
    // The QPointer becomes null if the dialog is destroyed during exec, for example together with
    // its parent.
    QPointer<TF_ConfiguracaoPortaSerial> dialogo = new TF_ConfiguracaoPortaSerial(atual, pai);
    // Keeps the dialog alive after exec, so configuracao can still be read; it is deleted
    // explicitly below.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    const int resultado = dialogo->exec();
    if (!dialogo)
        return std::nullopt; // the parent went away while the dialog was open
    std::optional<TConfiguracaoPorta> escolhida;
    if (resultado == QDialog::Accepted)
        escolhida = dialogo->configuracao();
    delete dialogo;
    return escolhida;
}

void ConfiguraLeitor(TLeitorSerial &porta, QWidget *pai)
{
    // The lambda keeps only pai, so every question opens a fresh dialog over the same parent.
    ConfiguraLeitor(porta,
                    [pai](const TConfiguracaoPorta &atual) { return PerguntaConfiguracaoPorta(atual, pai); });
}

void MostraAdvertencia(QWidget *pai, const QString &titulo, const QString &texto)
{
    QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, pai);
    // Without PlainText, a text that looks like markup could be drawn as rich text.
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}

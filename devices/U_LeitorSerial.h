#pragma once

#include "devices/U_DelimitadorPacotes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

// The six basic settings of a reader's serial port. The defaults are a port object's values before
// anything is applied.
struct TConfiguracaoPorta
{
    QString Porta = QStringLiteral("COM1");
    qint32 BaudRate = 9600;
    QSerialPort::DataBits DataBits = QSerialPort::Data8;
    QSerialPort::StopBits StopBits = QSerialPort::OneStop;
    QSerialPort::Parity Parity = QSerialPort::NoParity;
    QSerialPort::FlowControl FlowControl = QSerialPort::NoFlowControl;

    bool operator==(const TConfiguracaoPorta &) const = default;
};
Q_DECLARE_METATYPE(TConfiguracaoPorta)

// The device a port name reaches. A path is used as it is; "COM1".."COMn" (in any case, also written
// \\.\COM3) map through the module setting "Portas/COMn", by default /dev/ttyS0 for COM1, /dev/ttyS1
// for COM2 and so on; any other name is left to the serial library, which looks it up under /dev.
QString DispositivoPortaSerial(const QString &porta);

// True when the port's device can be opened for reading and writing with no sharing (not held by
// this or another program). The device is closed again at once.
bool PortaExiste(const QString &porta);

// The warning of a reader whose readings came faster than they were handled: says the port and how
// many readings may wait.
QString MensagemExcessoLeituras(const QString &porta);

// One serial code reader: its port (QSerialPort, owned) and its packet framer. Readings are delivered
// on the thread that owns the object, which must be the user-interface thread, one at a time and in
// arrival order, also when a handler lets pending events run.
//
// Readings wait in a bounded queue and are handed over one per turn of the event loop, so the
// operator's keys and clicks are answered between two readings however fast the device sends. A
// reading that finds LeiturasEmEspera others waiting is dropped; the first one dropped raises
// excesso, and drops that follow within SilencioEntreEnxurradasMs of the last one belong to the same
// flood and raise nothing.
class TLeitorSerial : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype LeiturasEmEspera = 64;
    static constexpr qint64 SilencioEntreEnxurradasMs = 3000;

    // nome: the name of the reader's port object, also its section of the reader-settings file
    explicit TLeitorSerial(const QString &nome, QObject *pai = nullptr);
    ~TLeitorSerial() override;

    QString nome() const { return objectName(); }

    const TConfiguracaoPorta &configuracao() const { return FConfiguracao; }
    // New settings take effect at the next opening.
    void setConfiguracao(const TConfiguracaoPorta &configuracao) { FConfiguracao = configuracao; }

    // the packet framer attached to the port
    TDelimitadorPacotes &pacote() { return FPacote; }
    const TDelimitadorPacotes &pacote() const { return FPacote; }

    bool aberta() const { return FPorta.isOpen(); }
    // the port as the serial library holds it (device, applied settings), read-only
    const QSerialPort &porta() const { return FPorta; }

    // Opens the port with the current settings (DTR and RTS off) and discards whatever is pending in
    // its buffers and in the framer. Throws EErro with the reason when the port cannot be opened; the
    // port is then closed.
    void abre();
    // Discards pending input and output and closes the port, when it is open.
    void fecha();

    // Hands a reading to the handlers through the same queue as the framed ones (manual entry).
    void entrega(const QString &leitura);

    // Raises advertencia (a warning for the operator, about this reader).
    void avisa(const QString &texto) { Q_EMIT advertencia(texto); }

    // readings waiting for their turn
    qsizetype emEspera() const { return FFila.size(); }
    // readings dropped because too many were waiting, since the object was made
    qint64 descartadas() const { return FDescartadas; }

Q_SIGNALS:
    // one framed reading, start and stop texts removed
    void leitura(const QString &texto);
    // the port was opened or closed (also when the device failed while open)
    void estadoAlterado(bool aberta);
    void advertencia(const QString &texto);
    // readings came faster than they were handled and some were dropped (a text for the operator)
    void excesso(const QString &texto);

private:
    void leBytes();
    void recebeDados();
    void entregaPendentes();
    void agendaEntrega();
    void enfileira(const QString &leitura);
    void erroPorta(QSerialPort::SerialPortError erro);
    void fechaPorFalha();

    TConfiguracaoPorta FConfiguracao;
    QSerialPort FPorta;
    TDelimitadorPacotes FPacote;
    QStringList FFila;
    bool FEntregando = false;
    bool FEntregaAgendada = false;
    bool FFalhaPendente = false;
    QElapsedTimer FUltimoDescarte;
    qint64 FDescartadas = 0;
};

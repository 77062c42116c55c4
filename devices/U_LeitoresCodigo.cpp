/*
 * Opens, configures and closes the checkpoint's two serial code readers from the station settings.
 * AbreLeitor and AbreLeitor2 close a port that is already open through FechaPortaLeitor, which
 * saves its settings first. They then copy the reader's line settings into the port object with
 * AplicaConfiguracaoLeitor, set the framer's start and stop texts and open the port.
 * TLeitoresCodigo decides which reader opens from TipoLeitor and AtivaLeitor2, and forwards each
 * port's readings, warnings and flood warnings as its own signals.
 */
#include "devices/U_LeitoresCodigo.h"

#include "devices/U_ConfiguracaoPortas.h"

QString MensagemPortaIndisponivel(const QString &porta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

void AplicaConfiguracaoLeitor(TLeitorSerial &porta, const QString &nomePorta, int bitsSegundos, int bitsDados,
                              double bitsParada, TParidadePeriferico paridade, TControleFluxo controleFluxo)
{
    // Starts from the port object's current settings, so a rejected baud rate or data-bit count
    // keeps the value already in place (9600 and Data8 on a fresh object).
    TConfiguracaoPorta c = porta.configuracao();
    c.Porta = nomePorta;
    switch (bitsSegundos) {
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
        c.BaudRate = bitsSegundos;
        break;
    default:
        break;
    }
    // QSerialPort::DataBits values equal their bit counts (Data5 is 5 through Data8 is 8), so the
    // integer casts straight across: 7 gives Data7, while 0 or 9 leave the current value.
    if (bitsDados >= 5 && bitsDados <= 8)
        c.DataBits = QSerialPort::DataBits(bitsDados);
    // Exact comparisons: 1 and 1.5 pick their settings, and anything else becomes two stop bits,
    // including the 0 that a null column loads as.
    if (bitsParada == 1)
        c.StopBits = QSerialPort::OneStop;
    else if (bitsParada == 1.5)
        c.StopBits = QSerialPort::OneAndHalfStop;
    else
        c.StopBits = QSerialPort::TwoStop;
    switch (paridade) {
    case ppNenhum:
        c.Parity = QSerialPort::NoParity;
        break;
    case ppPar:
        c.Parity = QSerialPort::EvenParity;
        break;
    case ppImpar:
        c.Parity = QSerialPort::OddParity;
        break;
    case ppMarca:
        c.Parity = QSerialPort::MarkParity;
        break;
    case ppEspaco:
        c.Parity = QSerialPort::SpaceParity;
        break;
    }
    switch (controleFluxo) {
    case cfNenhum:
        c.FlowControl = QSerialPort::NoFlowControl;
        break;
    case cfHardware:
        c.FlowControl = QSerialPort::HardwareControl;
        break;
    case cfSoftware:
        c.FlowControl = QSerialPort::SoftwareControl;
        break;
    }
    porta.setConfiguracao(c);
}

bool AbreLeitor(TLeitorSerial &ComPort, const TParametrizacaoPeriferico &p)
{
    // The close has to come before PortaExiste, which opens the device with no sharing: the
    // reader's own open port would otherwise count as taken.
    if (ComPort.aberta())
        FechaPortaLeitor(ComPort);
    if (!PortaExiste(p.PortaComunicacaoLeitor)) {
        ComPort.avisa(MensagemPortaIndisponivel(p.PortaComunicacaoLeitor));
        return false;
    }
    AplicaConfiguracaoLeitor(ComPort, p.PortaComunicacaoLeitor, p.BitsSegundosLeitor, p.BitsDadosLeitor,
                             p.BitsParadaLeitor, p.ParidadeLeitor, p.ControleFluxoLeitor);
    ComPort.pacote().setStartString(p.StringInicioLeitor);
    ComPort.pacote().setStopString(p.StringFimLeitor);
    try {
        ComPort.abre();
    } catch (...) {
        return false;
    }
    return true;
}

bool AbreLeitor2(TLeitorSerial &ComPortRFID, const TParametrizacaoPeriferico &p)
{
    if (ComPortRFID.aberta())
        FechaPortaLeitor(ComPortRFID);
    // There is no existence check for reader 2, so a missing port and a failed open both end in
    // the catch, which raises the same unavailability warning.
    AplicaConfiguracaoLeitor(ComPortRFID, p.PortaComunicacaoLeitor2, p.BitsSegundosLeitor2,
                             p.BitsDadosLeitor2, p.BitsParadaLeitor2, p.ParidadeLeitor2,
                             p.ControleFluxoLeitor2);
    // Empty texts leave the framer's earlier start and stop texts in place, whereas reader 1
    // always overwrites them.
    if (!p.StringInicioLeitor2.isEmpty())
        ComPortRFID.pacote().setStartString(p.StringInicioLeitor2);
    if (!p.StringFimLeitor2.isEmpty())
        ComPortRFID.pacote().setStopString(p.StringFimLeitor2);
    try {
        ComPortRFID.abre();
    } catch (...) {
        ComPortRFID.avisa(MensagemPortaIndisponivel(p.PortaComunicacaoLeitor2));
        return false;
    }
    return true;
}

void FechaPortaLeitor(TLeitorSerial &ComPort)
{
    if (!ComPort.aberta())
        return;
    GravaConfiguracaoPorta(ComPort, QString(), ArquivoConfiguracaoPortas);
    ComPort.fecha();
}

void ConfiguraLeitor(TLeitorSerial &porta, const TPerguntaConfiguracao &pergunta)
{
    try {
        // fecha does not save. The save comes after the operator's answer, so the file gets the
        // new settings, or the unchanged ones when pergunta is empty or gives nothing.
        porta.fecha();
        if (pergunta)
            if (const std::optional<TConfiguracaoPorta> escolhida = pergunta(porta.configuracao()))
                porta.setConfiguracao(*escolhida);
        GravaConfiguracaoPorta(porta, QString(), ArquivoConfiguracaoPortas);
        // A throw from abre or from the save lands in the empty catch, and the port stays closed.
        porta.abre();
    } catch (...) {
        // the setup's failures are not the operator's business: the lamp shows the outcome
    }
}

TLeitoresCodigo::TLeitoresCodigo(QObject *pai) : QObject(pai)
{
    connect(&ComPort, &TLeitorSerial::leitura, this, &TLeitoresCodigo::leitura);
    connect(&ComPortRFID, &TLeitorSerial::leitura, this, &TLeitoresCodigo::leituraRFID);
    // Both ports feed one advertencia and one excessoLeituras, so a handler can tell the readers
    // apart only by the text.
    connect(&ComPort, &TLeitorSerial::advertencia, this, &TLeitoresCodigo::advertencia);
    connect(&ComPortRFID, &TLeitorSerial::advertencia, this, &TLeitoresCodigo::advertencia);
    connect(&ComPort, &TLeitorSerial::excesso, this, &TLeitoresCodigo::excessoLeituras);
    connect(&ComPortRFID, &TLeitorSerial::excesso, this, &TLeitoresCodigo::excessoLeituras);
}

TLeitoresCodigo::~TLeitoresCodigo()
{
    // the ports close with their objects, without saving: that is FechaLeitores' business
    ComPort.disconnect(this);
    ComPortRFID.disconnect(this);
}

bool TLeitoresCodigo::AbreLeitorCodigoBarras(const TParametrizacaoPeriferico &p)
{
    // The text must be exactly "S": TipoLeitor is loaded as read, not upper-cased, so "s" leaves
    // the reader closed.
    if (p.TipoLeitor != QLatin1String("S"))
        return false;
    return AbreLeitor(ComPort, p);
}

bool TLeitoresCodigo::AbreLeitorRFID(const TParametrizacaoPeriferico &p)
{
    if (p.TipoLeitor2 != QLatin1String("S") || p.AtivaLeitor2 != 1)
        return false;
    return AbreLeitor2(ComPortRFID, p);
}

void TLeitoresCodigo::AbreLeitores(const TParametrizacaoPeriferico &p)
{
    if (p.TerminalSemPortaSerial != 0)
        return;
    // The two opens are independent, so a barcode reader that fails to open does not stop the RFID
    // one.
    AbreLeitorCodigoBarras(p);
    AbreLeitorRFID(p);
}

void TLeitoresCodigo::FechaLeitores(const TParametrizacaoPeriferico &p)
{
    if (p.TipoLeitor == QLatin1String("S"))
        FechaPortaLeitor(ComPort);
    if (p.TipoLeitor2 == QLatin1String("S") && p.AtivaLeitor2 == 1)
        FechaPortaLeitor(ComPortRFID);
}

#include "devices/U_LeitorSerial.h"

#include "data/Configuracao.h"
#include "data/Erro.h"
#include "data/LogOperacional.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

QString DispositivoPortaSerial(const QString &porta)
{
#ifdef Q_OS_WIN
    return porta;
#else
    QString nome = porta;
    if (nome.startsWith(QLatin1String("\\\\.\\")))
        nome = nome.mid(4);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (!m.hasMatch()) {
        // a bare Linux device name (ttyUSB0) is a device under /dev
        if (nome.startsWith(QLatin1String("tty")) && !nome.contains(QLatin1Char('/')))
            return QStringLiteral("/dev/") + nome;
        return nome;
    }
    return Configuracao::dispositivoDaPorta(QStringLiteral("COM%1").arg(m.captured(1).toInt()));
#endif
}

bool PortaExiste(const QString &porta)
{
    const QString dispositivo = DispositivoPortaSerial(porta);
    if (dispositivo.isEmpty())
        return false;
    QSerialPort p;
    p.setPortName(dispositivo);
    if (!p.open(QIODevice::ReadWrite))
        return false;
    p.close();
    return true;
}

namespace {

QString nomeParaMensagem(const QString &porta)
{
    const QString dispositivo = DispositivoPortaSerial(porta);
    if (dispositivo.isEmpty() || dispositivo == porta)
        return porta;
    return QStringLiteral("%1 (%2)").arg(porta, dispositivo);
}

QString motivoFalha(QSerialPort::SerialPortError erro, const QString &porta)
{
    const QString nome = nomeParaMensagem(porta);
    switch (erro) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("A porta %1 não foi encontrada.").arg(nome);
    case QSerialPort::PermissionError:
        if (const QString dica = Configuracao::dicaPermissao(DispositivoPortaSerial(porta)); !dica.isEmpty())
            return QStringLiteral("A porta %1 não pode ser acessada. ").arg(nome) + dica;
        return QStringLiteral("A porta %1 está em uso ou não pode ser acessada.").arg(nome);
    case QSerialPort::OpenError:
        return QStringLiteral("A porta %1 já está aberta.").arg(nome);
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("A porta %1 não aceita as configurações pedidas.").arg(nome);
    default:
        return QStringLiteral("Não foi possível abrir a porta %1.").arg(nome);
    }
}

} // namespace

TLeitorSerial::TLeitorSerial(const QString &nome, QObject *pai) : QObject(pai)
{
    setObjectName(nome);
    connect(&FPorta, &QSerialPort::readyRead, this, &TLeitorSerial::recebeDados);
    connect(&FPorta, &QSerialPort::errorOccurred, this, &TLeitorSerial::erroPorta);
}

TLeitorSerial::~TLeitorSerial()
{
    // the port goes with this object; nothing it signals on its way out concerns us any more
    QObject::disconnect(&FPorta, nullptr, this, nullptr);
    FPorta.close();
}

void TLeitorSerial::abre()
{
    fecha();
    const QString dispositivo = DispositivoPortaSerial(FConfiguracao.Porta);
    if (dispositivo.isEmpty())
        throw EErro(QStringLiteral("A porta do leitor não foi informada."));
    FPorta.setPortName(dispositivo);
    FPorta.setBaudRate(FConfiguracao.BaudRate);
    FPorta.setDataBits(FConfiguracao.DataBits);
    FPorta.setStopBits(FConfiguracao.StopBits);
    FPorta.setParity(FConfiguracao.Parity);
    FPorta.setFlowControl(FConfiguracao.FlowControl);
    if (!FPorta.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError erro = FPorta.error();
        FPorta.close();
        FPorta.clearError();
        throw EErro(motivoFalha(erro, FConfiguracao.Porta));
    }
    // Lines off unless the handshake drives RTS. Devices without modem lines (a pseudo-terminal)
    // refuse these; that is no reason not to read.
    FPorta.setDataTerminalReady(false);
    if (FConfiguracao.FlowControl != QSerialPort::HardwareControl)
        FPorta.setRequestToSend(false);
    FPorta.clear(QSerialPort::AllDirections);
    FPorta.clearError();
    FPacote.limpa();
    FFalhaPendente = false;
    Q_EMIT estadoAlterado(true);
}

void TLeitorSerial::fecha()
{
    if (!FPorta.isOpen())
        return;
    FPorta.clear(QSerialPort::AllDirections);
    FPorta.close();
    FPorta.clearError();
    FPacote.limpa();
    FFila.clear();
    Q_EMIT estadoAlterado(false);
}

void TLeitorSerial::erroPorta(QSerialPort::SerialPortError erro)
{
    // a device that went away (cable pulled, adapter removed) keeps failing every read: close it,
    // outside the serial library's own notification
    if (!FPorta.isOpen() || FFalhaPendente)
        return;
    if (erro == QSerialPort::ReadError || erro == QSerialPort::ResourceError ||
        erro == QSerialPort::WriteError) {
        FFalhaPendente = true;
        QMetaObject::invokeMethod(this, &TLeitorSerial::fechaPorFalha, Qt::QueuedConnection);
    }
}

void TLeitorSerial::fechaPorFalha()
{
    if (!FFalhaPendente)
        return;
    FFalhaPendente = false;
    if (!FPorta.isOpen())
        return;
    FPorta.close();
    FPorta.clearError();
    FPacote.limpa();
    Q_EMIT estadoAlterado(false);
}

void TLeitorSerial::entrega(const QString &leitura)
{
    enfileira(leitura);
    entregaPendentes();
}

QString MensagemExcessoLeituras(const QString &porta)
{
    return QStringLiteral("O leitor da porta %1 enviou leituras mais depressa do que podem ser tratadas: "
                          "além de %2 à espera, as leituras foram descartadas. Leia de novo o animal "
                          "que não apareceu na tela.")
        .arg(porta)
        .arg(TLeitorSerial::LeiturasEmEspera);
}

void TLeitorSerial::enfileira(const QString &leitura)
{
    if (FFila.size() < LeiturasEmEspera) {
        FFila.append(leitura);
        return;
    }
    ++FDescartadas;
    // one warning per flood: drops that follow one another within a few seconds are the same flood
    const bool novaEnxurrada =
        !FUltimoDescarte.isValid() || FUltimoDescarte.elapsed() >= SilencioEntreEnxurradasMs;
    FUltimoDescarte.start();
    if (!novaEnxurrada)
        return;
    const QString texto = MensagemExcessoLeituras(FConfiguracao.Porta);
    qWarning("%s", qUtf8Printable(texto));
    LogOperacional::Registra(texto);
    Q_EMIT excesso(texto);
}

void TLeitorSerial::leBytes()
{
    while (FPorta.isOpen() && !FFalhaPendente && FPorta.bytesAvailable() > 0) {
        const QByteArray bytes = FPorta.read(4096);
        if (bytes.isEmpty())
            break;
        for (const QString &leitura : FPacote.recebe(bytes))
            enfileira(leitura);
    }
}

void TLeitorSerial::recebeDados()
{
    leBytes();
    entregaPendentes();
}

void TLeitorSerial::agendaEntrega()
{
    if (FEntregaAgendada)
        return;
    FEntregaAgendada = true;
    // a zero timer: the window system's input and the other timers get their turn first
    QTimer::singleShot(0, this, [this] {
        FEntregaAgendada = false;
        entregaPendentes();
    });
}

void TLeitorSerial::entregaPendentes()
{
    // A handler may let pending events run (and so more input arrive) before it returns: the
    // readings framed meanwhile wait in the queue, and are handed over after it, one per turn.
    if (FEntregando)
        return;
    if (FFila.isEmpty())
        leBytes(); // input the serial library buffered while a handler ran
    if (FFila.isEmpty())
        return;
    FEntregando = true;
    QPointer<TLeitorSerial> vivo(this);
    struct TFimEntrega
    {
        QPointer<TLeitorSerial> &leitor;
        ~TFimEntrega()
        {
            if (leitor)
                leitor->FEntregando = false;
        }
    } fim{vivo};
    const QString texto = FFila.takeFirst();
    Q_EMIT leitura(texto);
    if (vivo)
        agendaEntrega();
}

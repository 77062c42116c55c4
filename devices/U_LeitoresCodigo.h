#pragma once

#include "devices/U_LeitorSerial.h"
#include "devices/U_ParametrizacaoPeriferico.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Caption of the warning box of a reader that cannot be opened.
inline const QString TituloAdvertenciaLeitor = QStringLiteral(".:: Advertência ::.");

// "Porta de Comunicação parametrizada "COM3" não existe ou está indisponível."
QString MensagemPortaIndisponivel(const QString &porta);

// Applies the station's settings of a reader to its port object: the port name; the baud rate when
// it is 2400, 4800, 9600, 14400, 19200 or 38400 (otherwise the current one stays); the data bits
// when 5 to 8 (otherwise unchanged); stop bits 1, 1.5 or 2 for any other value; parity; flow control.
void AplicaConfiguracaoLeitor(TLeitorSerial &porta, const QString &nomePorta, int bitsSegundos, int bitsDados,
                              double bitsParada, TParidadePeriferico paridade, TControleFluxo controleFluxo);

// Opens the barcode reader with the reader-1 fields of the station settings. A port that does not
// exist or is taken raises the port's advertencia (MensagemPortaIndisponivel) and gives false; a
// failure while opening an existing port gives false without a word.
bool AbreLeitor(TLeitorSerial &ComPort, const TParametrizacaoPeriferico &parametros);

// Opens the second (RFID) reader with the reader-2 fields. The start and stop texts are set only when
// they are not empty. A failure to open raises the port's advertencia and gives false.
bool AbreLeitor2(TLeitorSerial &ComPortRFID, const TParametrizacaoPeriferico &parametros);

// When the port is open: saves its settings into the reader-settings file (failures ignored),
// discards pending input and output and closes it.
void FechaPortaLeitor(TLeitorSerial &ComPort);

// The reader's setup button: closes the port (without saving), asks for the six basic settings
// (pergunta gets the current ones and gives the chosen ones, or nothing when the operator cancels),
// stores them in the reader-settings file and opens the port again. Every failure is ignored; the
// framer keeps its start and stop texts.
using TPerguntaConfiguracao = std::function<std::optional<TConfiguracaoPorta>(const TConfiguracaoPorta &)>;
void ConfiguraLeitor(TLeitorSerial &porta, const TPerguntaConfiguracao &pergunta);

// The checkpoint's two code readers: the barcode reader ComPort and the RFID reader ComPortRFID, each
// with its framer. Readings arrive on the user-interface thread through leitura and leituraRFID.
class TLeitoresCodigo : public QObject
{
    Q_OBJECT
public:
    explicit TLeitoresCodigo(QObject *pai = nullptr);
    ~TLeitoresCodigo() override;

    TLeitorSerial ComPort{QStringLiteral("ComPort")};
    TLeitorSerial ComPortRFID{QStringLiteral("ComPortRFID")};

    TDelimitadorPacotes &ComDataPacket() { return ComPort.pacote(); }
    TDelimitadorPacotes &ComDataPacketRFID() { return ComPortRFID.pacote(); }

    // AbreLeitor for the barcode reader when TipoLeitor is "S"; false otherwise.
    bool AbreLeitorCodigoBarras(const TParametrizacaoPeriferico &parametros);
    // AbreLeitor2 for the RFID reader when TipoLeitor2 is "S" and AtivaLeitor2 is 1; false otherwise.
    bool AbreLeitorRFID(const TParametrizacaoPeriferico &parametros);
    // Start-up: both of the above, unless TerminalSemPortaSerial is non-zero.
    void AbreLeitores(const TParametrizacaoPeriferico &parametros);
    // Closing the screen: FechaPortaLeitor for the barcode reader when TipoLeitor is "S" and for the RFID
    // reader when TipoLeitor2 is "S" and AtivaLeitor2 is 1, whatever TerminalSemPortaSerial says.
    void FechaLeitores(const TParametrizacaoPeriferico &parametros);

Q_SIGNALS:
    // a reading of the barcode reader (the checkpoint's ComDataPacketPacket)
    void leitura(const QString &texto);
    // a reading of the RFID reader (the checkpoint's ComDataPacketRFIDPacket)
    void leituraRFID(const QString &texto);
    // a warning for the operator, to be shown in a box captioned TituloAdvertenciaLeitor
    void advertencia(const QString &texto);
    // a reader sent readings faster than they were handled and the excess was dropped: a warning for
    // the operator that needs no answer (a box would stop the line), raised once per flood
    void excessoLeituras(const QString &texto);
};

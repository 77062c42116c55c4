#pragma once

#include <QString>

// Parity of a device's serial line, in the order the station settings list it.
enum TParidadePeriferico
{
    ppNenhum,
    ppPar,
    ppImpar,
    ppMarca,
    ppEspaco
};

// Flow control of a device's serial line: none, RTS/CTS hardware handshake, XON/XOFF.
enum TControleFluxo
{
    cfNenhum,
    cfHardware,
    cfSoftware
};

// The workstation's device parameters (scale, barcode reader, second reader, pH meter, label spool),
// one row of ZELTA_PCP.PARAMETRO_BALANCA per workstation and company. The defaults are the values of
// a workstation without a row.
struct TParametrizacaoPeriferico
{
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString PortaComunicacao;
    int TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    int UtilizaEstabilizacaoBalanca = 1;
    int UtilizaEstabilizacaoBalancao = 1;
    int TamanhoString = 0;
    int NumeroDecimais = 0;
    int CaracterInicio = 0;
    int CaracterFim = 0;
    int PosicoesInicioPeso = 0;
    int PosicoesInicioEstab = 0;
    int QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    int BitsSegundos = 0;
    int BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;

    // barcode reader (reader 1)
    QString PortaComunicacaoLeitor;
    QString TipoLeitor; // "S": serial device
    QString StringInicioLeitor;
    QString StringFimLeitor;
    int BitsSegundosLeitor = 0;
    int BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    int EnviarFeedBackLeitorSerial = 0;

    // second reader (RFID at the checkpoint)
    int AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    int BitsSegundosLeitor2 = 0;
    int BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    int EnviarFeedBackLeitorSerial2 = 0;

    // pH meter
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    int BitsSegundosLeitorPH = 0;
    int BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    int TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    int TamanhoMedicaoPH = 0;
    int PosicaoInicioMedicaoPH = 0;
    int NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    int TerminalSemPortaSerial = 0; // non-zero: the workstation has no serial ports
    int terminalDIF = 0;

    bool operator==(const TParametrizacaoPeriferico &) const = default;
};

// Loads the row of the workstation nomeEstacao and the company codigoEmpresa, or the defaults when
// there is none. Database errors reach the caller unchanged.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(int codigoEmpresa, const QString &nomeEstacao);

// ---- conversions of the station row's texts

// Locale-aware upper-casing of the whole text.
QString MaiusculaLocal(const QString &texto);
// Upper-casing of a port name. A device path (holding '/') keeps its case: Linux device names are
// case-sensitive, Windows names (COM2, LPT1) are not.
QString MaiusculaPorta(const QString &porta);
// "NENHUM", "PAR", "ÍMPAR", "MARCA" in any case; any other text, an empty one included, is ppEspaco.
TParidadePeriferico ParidadeDoTexto(const QString &texto);
// "NENHUM", "HARDWARE", "SOFTWARE" in any case; any other text is cfNenhum.
TControleFluxo ControleFluxoDoTexto(const QString &texto);

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Printer ports.
//
// A port is a plain name. "TSPRN" is a print document on the workstation's default printer, unless the
// setting Portas/TSPRN names a file or device to write to instead. Any other
// name is opened as a file for writing, truncating it. The device names of the Windows workstation
// (PRN, LPT1 to LPT4, COM1 to COM4, in any case, optionally followed by ":") stand for the file or
// device named by the setting Portas/<NAME>; without one, LPTn is /dev/usb/lp(n-1), COMn is
// /dev/ttyS(n-1) and PRN goes where LPT1 goes. Every other name (a Linux path such as /dev/ttyUSB0, a
// relative file name) is used as it is. A path under /dev/ is never created: a device that is not there
// is a port that cannot be opened. No serial line settings are applied.

// The Windows device name in upper case (without a trailing ":"), or an empty text when porta is not
// one of them.
QString NomeDispositivoWindows(const QString &porta);
// The file or device that a port other than "TSPRN" writes to; empty when the name leads nowhere.
// Windows names (PRN, LPTn, COMn, also as "\\.\COMn") and shared printers ("\\servidor\zebra") go
// through the port settings; Linux paths are kept as they are.
QString CaminhoPortaImpressora(const QString &porta);
// How long a write waits for a device that takes no byte before it fails (5 s unless changed).
void DefineEsperaImpressora(int milissegundos);

// A print document on the default printer, as the screen layer provides it.
class TDocumentoImpressao
{
public:
    virtual ~TDocumentoImpressao() = default;
    // Starts the document.
    virtual bool Inicia() = 0;
    // Prints one line of text and moves to the next line.
    virtual bool EscreveLinha(const QString &linha) = 0;
    // Finishes the document, which sends it to the printer.
    virtual bool Termina() = 0;
};
// Makes a document for the default printer; returns null when the workstation has none.
using TFabricaDocumentoImpressao = std::function<std::unique_ptr<TDocumentoImpressao>()>;
// Sets how "TSPRN" documents are made. Without a factory "TSPRN" cannot be prepared.
void DefineFilaImpressaoPadrao(TFabricaDocumentoImpressao fabrica);

enum class TCodificacaoTexto
{
    Utf8,
    Ansi
};

// The workstation's 8-bit code page (Windows-1252); characters outside it become "?".
QByteArray CodificaAnsi(const QString &texto);
QString DecodificaAnsi(const QByteArray &bytes);
// The text without the blanks and control characters at both ends.
QString SemBrancosNasPontas(const QString &texto);

// One open-write-close cycle on a port. Each step raises EErro with the operator's message of that
// step; the destructor closes quietly what is still open.
class TSaidaImpressora
{
public:
    // Prepares the output (resolves the port, makes the print document).
    explicit TSaidaImpressora(const QString &porta, TCodificacaoTexto codificacao = TCodificacaoTexto::Utf8);
    ~TSaidaImpressora();
    TSaidaImpressora(const TSaidaImpressora &) = delete;
    TSaidaImpressora &operator=(const TSaidaImpressora &) = delete;

    // Opens it: starts the print document, or creates or truncates the file, or opens the device.
    void Abre();
    // Writes the text as it is and one line break (CR LF on a file or device, a new line in a document).
    void Escreve(const QString &texto);
    // Closes it, also after a failed write; finishes the print document.
    void Fecha();

    const QString &Porta() const { return FPorta; }
    // The file or device written to (empty for "TSPRN").
    const QString &Caminho() const { return FCaminho; }

private:
    QString FPorta;
    QString FCaminho;
    TCodificacaoTexto FCodificacao;
    std::unique_ptr<TDocumentoImpressao> FDocumento;
    int FDescritor = -1;
    bool FDocumentoAberto = false;
};

// Writes one label text to a port: a text blank after trimming opens nothing; otherwise the port is
// opened, the text (UTF-8) and a line break are written and the port is closed, whatever happened to the
// write. Raises EErro with "Problemas ao abrir conexão com a porta <porta> da impressora !",
// "Problemas ao abrir a porta <porta> da impressora !", "Problemas ao enviar dados para a impressora !"
// or "Problemas ao fechar a conexão com a impressora !" (this last one replaces a failed write's).
void EnviaImpressora(const QString &texto, const QString &porta);

// The printer-port file of the graphics upload: PORT.INI in the working folder, one line
// "[PORTA] " + port, with no line break, in the 8-bit code page.
QString ArquivoPortaImpressao();
// Replaces the file with one holding the port. Raises EErro when it cannot be written.
void GravaPortaImpressao(const QString &porta);
// The port of the file: its first line less the first 7 characters, trimmed; nullopt when there is no
// file. Raises EErro when the file is there but cannot be read.
std::optional<QString> LePortaImpressao();

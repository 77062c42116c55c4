#pragma once

// What a confirmation sends out of the checkpoint once the registration is written: the report to
// EcoTrace and the identification label. The checkpoint owns the production ones; another pair can
// be put in their place (a test's, that records what it got and fails when told to).

#include <QString>
#include <QStringList>

class TConjuntoDados;
class TGlobal_Library;

// The correlation of the registration being confirmed, as EcoTrace is to be told of it: where the
// integration is (resolved from its authentication), on whose behalf, and the correlation row
// already read (the registration is not committed yet, and is visible on this connection).
struct TCorrelacionamentoEcoTrace
{
    QString host;
    int porta = 0;
    int codigoEmpresa = 0;
    // the connection of the integration's registry and log rows
    TGlobal_Library *conexao = nullptr;
    // "Lote <lot> - Sequêncial <sequence>", the identifier of the request in the integration log
    QString identificador;
    const TConjuntoDados *correlacionamento = nullptr;
};

// Sends the correlation to EcoTrace. Raises EErro with the reason when the service cannot be told
// (every attempt failed, the log row could not be written); a failure it only records in the
// integration log does not raise.
class IEnvioEcoTrace
{
public:
    virtual ~IEnvioEcoTrace() = default;
    virtual void enviaCorrelacionamento(const TCorrelacionamentoEcoTrace &envio) = 0;
};

// Writes a label, already built, to a printer port. Raises EErro with the port's own message
// ("Problemas ao abrir a porta ... da impressora !" and the like) when it cannot.
class IImpressoraEtiqueta
{
public:
    virtual ~IImpressoraEtiqueta() = default;
    // a ZPL label: its text (UTF-8) and a line break; a text blank after trimming opens nothing
    virtual void enviaZPL(const QString &porta, const QString &zpl) = 0;
    // a fixed-width label: its lines in the workstation's 8-bit code page, each with a line break
    virtual void imprimeLinhas(const QString &porta, const QStringList &linhas) = 0;
};

// The production ones: the EcoTrace client (TFMXEcoTrace) and the printer port (TSaidaImpressora).
class TEnvioEcoTrace : public IEnvioEcoTrace
{
public:
    void enviaCorrelacionamento(const TCorrelacionamentoEcoTrace &envio) override;
};

class TImpressoraEtiqueta : public IImpressoraEtiqueta
{
public:
    void enviaZPL(const QString &porta, const QString &zpl) override;
    void imprimeLinhas(const QString &porta, const QStringList &linhas) override;
};

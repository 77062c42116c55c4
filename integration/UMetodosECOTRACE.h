#pragma once

#include "integration/UClienteHTTP.h"
#include "integration/UConjuntoDados.h"
#include "integration/UDeDadosParaJSON.h"
#include "integration/UFMXRecursosAPI.h"
#include "integration/USegredos.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <memory>

class TGlobal_Library;
class TFMXAutenticacao;

// Kind of the request last sent, as the integration log records it.
enum class TIntegracao
{
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA
};

// The module's client of the EcoTrace traceability service. Every operation builds its body from a
// result set through a mapping list, looks its resource up in the integration registry, obtains a
// fresh token, sends, and writes one integration-log row per attempt; up to three attempts.
//
// Calling order: construct; set CodigoEmpresaAutenticacao; IdApiIntegracao when not 0; SQLConexao or
// DataBaseNameLog (this builds the registry); Identificador; then any operation. Calls are
// synchronous; each wait for the service is bounded by the connect and read time-outs
// (EcoTrace/TempoConexao and EcoTrace/TempoLeitura, 1000 ms by default), and
// each attempt as a whole (authentication and request) by EcoTrace/TempoMaximoTentativa (3000 ms by
// default), so an operation of three attempts waits at most three times that.
//
// What the service sends and receives is never altered: replies are parsed, stored and logged as
// they came. Secrets stay out of logs and messages: the authentication body and the token header are
// never logged, and the password and every token received are masked by value, in whatever encoded
// form a reply, a header or a status line echoes them (TSegredos).
class TFMXEcoTrace
{
public:
    // The base URL and port are accepted and not used: addresses come from the ERP database.
    TFMXEcoTrace(const QString &ABaseURL, int APorta);
    ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace &) = delete;
    TFMXEcoTrace &operator=(const TFMXEcoTrace &) = delete;

    // ---- properties
    const QString &JSONEnvio() const { return FJSONEnvio; }
    void setJSONEnvio(const QString &v) { FJSONEnvio = v; }
    const QString &MSGRetorno() const { return FMSGRetorno; }
    void setMSGRetorno(const QString &v) { FMSGRetorno = v; }
    const QString &DataBaseNameLog() const { return FDataBaseNameLog; }
    void setDataBaseNameLog(const QString &v);
    TGlobal_Library *SQLConexao() const { return FSQLConnection; }
    void setSQLConexao(TGlobal_Library *v);
    bool IsDBX() const { return FIsDBX; }
    void setIsDBX(bool v) { FIsDBX = v; }
    int CodigoEmpresaAutenticacao() const { return FCodigoEmpresaAutenticacao; }
    void setCodigoEmpresaAutenticacao(int v) { FCodigoEmpresaAutenticacao = v; }
    int IdApiIntegracao() const { return FIdApiIntegracao; }
    void setIdApiIntegracao(int v) { FIdApiIntegracao = v; }
    const QString &SeqCodBarras() const { return FSeqCodBarras; }
    void setSeqCodBarras(const QString &v) { FSeqCodBarras = v; }
    const QString &LoteCodBarras() const { return FLoteCodBarras; }
    void setLoteCodBarras(const QString &v) { FLoteCodBarras = v; }
    const QString &BandaCodBarras() const { return FBandaCodBarras; }
    void setBandaCodBarras(const QString &v) { FBandaCodBarras = v; }
    const QString &Identificador() const { return FIdentificador; }
    void setIdentificador(const QString &v) { FIdentificador = v; }
    bool verificaAPIECOTRace() const { return FverificaAPIECOTRace; }
    void setverificaAPIECOTRace(bool v) { FverificaAPIECOTRace = v; }

    // the registry (none before a mode is set) and the kind of the last request
    TFMXRecursosAPI *RecursoAPI() const { return FRecursoAPI.get(); }
    TIntegracao Integracao() const { return FIntegracao; }
    const QString &Servico() const { return FServico; }

    // ---- operations: true when a request was delivered
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(const TConjuntoDados *ADataSet);
    bool EnviaClassificaoAbateEcotraceMETODO(TConjuntoDados *ADataSet);
    bool SolicitaCodigoBarrasEcotraceMETODO(TConjuntoDados *ADataSet);
    bool EscalaAbateEcotraceMETODO(TConjuntoDados *ADataSet, TConjuntoDados *ANotaFiscalDS);
    bool AtualizaPesoResgateEcotraceMETODO(const TConjuntoDados *ADataSet);
    bool AtualizaPesoEcotraceMETODO(const TConjuntoDados *ADataSet);
    bool CancelaPesoEcotraceMETODO(TConjuntoDados *ADataSet);
    bool CancelaPesoMortoEcotraceMETODO();
    bool ConsultaSequencialMETODO_IA(const QDateTime &ADataAbate, const QString &ASequencia, int ABanda,
                                     QString &ARetorno);

    // ---- authentication: the token
    QString AutenticacaoExceptionEcoTraceMETODO();
    QString AutenticacaoEcoTraceMETODO();
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // The reply text logged for a failed attempt (the message escaped as a JSON string).
    static QString MontaJSONErro(const QString &AMensagem);
    // A value of a query string: percent-encoded where it could break the query; a value that needs
    // no encoding stays as it is.
    static QString valorConsulta(const QString &valor);

private:
    using TOperacaoRegistro = QString (TFMXRecursosAPI::*)();

    std::unique_ptr<TFMXAutenticacao> credenciais(int idApi);
    // the client's headers for the authentication request and its body, from the credentials a
    QByteArray preparaAutenticacao(const TFMXAutenticacao &a);
    TFMXRecursosAPI &registro();
    void ExecutaRequisicao(const QString &AToken, const QString &AJSON);
    void EnviaRecurso(TIntegracao ATipo, TOperacaoRegistro AOperacao, const QString &AToken,
                      const QString &AJSON);
    // the attempt pattern; the last error in *ultimoErro when every attempt failed
    bool tentativas(TIntegracao ATipo, TOperacaoRegistro AOperacao, const QString &AJSON,
                    QString *ultimoErro = nullptr);
    // one row; the password and the tokens masked in whatever form they appear. A delivered request
    // (AEntregue) has its row even when the reply was empty.
    void GravaLogIntegracao(const QString &AJSONEnvio, const QString &AJSONRetorno, bool AEntregue = false);
    // why the last log row could not be written (empty: it was, or there was nothing to write)
    QString FErroLog;
    void GravaCodigoBarras(const QString &AResposta, const TValor &AIdCarcacaPesagem);
    // the problem row of an operation without a request text
    void problemaJSON(const QString &ANome);
    bool enviaRegistro(const TConjuntoDados *ADataSet, TIntegracao ATipo, TOperacaoRegistro AOperacao,
                       const TListaMapeamento &AMapa, const QString &ANome);
    // One attempt of an operation: its requests share one deadline, EcoTrace/TempoMaximoTentativa
    // from the attempt's start.
    class TTentativa
    {
    public:
        explicit TTentativa(TFMXEcoTrace &c);
        ~TTentativa();
        TTentativa(const TTentativa &) = delete;
        TTentativa &operator=(const TTentativa &) = delete;

    private:
        TFMXEcoTrace &FCliente;
    };
    // one request on a stack, within the attempt's deadline
    TRespostaHTTP envia(TClienteHTTP &http, const QString &alvo, const QByteArray &corpo);

    QString FSeqCodBarras;
    QString FLoteCodBarras;
    QString FBandaCodBarras;
    QString FIdentificador;
    bool FverificaAPIECOTRace = false;
    std::unique_ptr<TClienteHTTP> FRestClient;
    QString FJSONEnvio;
    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    int FCodigoEmpresaAutenticacao = 0;
    int FIdApiIntegracao = 0;
    TGlobal_Library *FSQLConnection = nullptr;
    bool FIsDBX = false;
    TIntegracao FIntegracao = TIntegracao::tiCorrelacionamento;
    // the second HTTP stack (sequence query): made anew for each use
    std::unique_ptr<TClienteHTTP> RESTClient;
    int FTempoMaximoTentativa = 3000;
    // EcoTrace/TempoConexao and EcoTrace/TempoLeitura, 1000 ms by default
    int FTempoConexao = 1000;
    int FTempoLeitura = 1000;
    // the password and every token seen, masked in every log row and message
    TSegredos FSegredos;
    QDeadlineTimer FPrazoTentativa = QDeadlineTimer(QDeadlineTimer::Forever);
};

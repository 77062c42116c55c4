#pragma once

#include "checkpoint/U_ApresentadorPontoControle.h"
#include "checkpoint/U_FilaEntradas.h"
#include "checkpoint/U_GravacaoRegistro.h"
#include "checkpoint/U_IdentificacaoAnimal.h"
#include "checkpoint/U_PontoControleEstado.h"
#include "checkpoint/U_RegistroAbate.h"
#include "checkpoint/U_SaidasConfirmacao.h"
#include "data/Erro.h"
#include "devices/U_LeitoresCodigo.h"
#include "devices/U_ParametrizacaoPeriferico.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QTime>
#include <QTimer>
#include <memory>
#include <optional>

// The checkpoint's state and operations, apart from its screen: the screen is reached only through
// the presenter (TApresentadorPontoControle), and what the operator types or chooses there arrives
// as inputs. Database errors are not caught here; they reach the caller of the operation.
class ITelaPontoControle;
class TClassificacaoAnimal;
class TLotesAbate;
struct TSequenciasGeradas;

class TPontoControleLogica : public QObject
{
    Q_OBJECT
public:
    explicit TPontoControleLogica(ITelaPontoControle &tela, QObject *pai = nullptr);
    ~TPontoControleLogica() override;

    // ---- state
    // What the checkpoint holds, to be read: the station's parameters, the screen's step and flags,
    // the lot destination's codes for an animal without ear tag, the record (the lot's context and
    // the animal) and the peripherals' set-up. It changes only through the operations below.
    const TParametros &parametros() const { return Parametros; }
    const TOperacao &operacao() const { return operacaoTela; }
    const TSiglaRastreabilidade &siglas() const { return SiglaRastreabilidade; }
    const TRegistroAbate &registro() const { return RegistroAbate; }
    const TParametrizacaoPeriferico &periferico() const { return parametroPeriferico; }
    // the ear tag of the last animal registered (empty at the start and after the date changes)
    const QString &brincoAnterior() const { return vDIAOld; }
    // the reprint modes: a copy of a chosen registration's label, the last label again
    bool segundaViaAberta() const { return segundaVia; }
    bool ultimaEtiquetaAberta() const { return ultimaEtiqueta; }
    // the label of the last registration was printed
    bool imprimiuEtiqueta() const { return vImprimiuEtiqueta; }
    // the label layout whose GRF graphics the printer holds (0: none)
    double layoutGrf() const { return FLayout_EXP_GRF; }
    // what the keyboard-wedge scanner has typed so far of a code
    const QString &codigoTeclado() const { return vCodigoBarraUSB; }
    // what the operator typed to search the breed list
    const QString &pesquisaDaRaca() const { return pesquisaRaca; }
    // the chute motives of Q_MotivoDesclassificacao (SIGLA, DESCRICAO)
    const QList<TLinha> &motivosDaCanaleta() const { return motivosDesclassificacao; }

    // The station's parameters replaced whole (CarregaParametros reads them from the database; a
    // tool or a test sets the station up with its own).
    void defineParametros(const TParametros &parametros);
    // the peripherals' set-up replaced whole
    void definePeriferico(const TParametrizacaoPeriferico &periferico);
    // Runs the step the operator asked for (a function key's, Atalho::Inicio, Atalho::ProximoAnimal)
    // and, one after the other, the steps it hands on.
    void acionaAtalho(int passo);
    // The lot's context replaced whole, as choosing a lot (or a date) does; escolhido: the lot counts
    // as chosen on the screen.
    void defineContextoLote(const TContextoLote &contexto, bool escolhido);
    // ---- for tests only: an animal half-way through its steps, a state no short input path gives.
    // The animal part of the record replaced whole, with how its ear tag and badge came (read or not)
    // and whether its RFID tag was refused.
    void defineAnimalParaTeste(const TAnimalAbate &animal, bool brincoLido, bool crachaLido = false,
                               bool erroRFID = false);
    // the ear tag of the animal before (what the next animal's clearing looks at)
    void defineBrincoAnteriorParaTeste(const QString &brinco) { vDIAOld = brinco; }
    // the step the screen waits at, without running it (what the band and the keys go by)
    void definePassoParaTeste(int passo) { operacaoTela.atalhoAcionado = passo; }

private:
    TParametros Parametros;
    TOperacao operacaoTela;
    TSiglaRastreabilidade SiglaRastreabilidade;
    TRegistroAbate RegistroAbate;
    TParametrizacaoPeriferico parametroPeriferico;
    QString pesquisaRaca, pesquisaGenero, pesquisaMotivo, pesquisaCarimbo, pesquisaTipificacao,
        pesquisaQualidade;
    bool segundaVia = false;
    bool ultimaEtiqueta = false;
    bool vImprimiuEtiqueta = false;
    QString vDIAOld;
    int vAlturaForm = 0;
    QString vCodigoBarraUSB;
    int LoteCorrelacionamentoEcoTrace = 0;
    double FLayout_EXP_GRF = 0;
    // Q_TestaMetodo: the EcoTrace integration's id while the form is open (Null when not registered)
    bool Q_TestaMetodoAberto = false;
    TValor idIntegracaoEcoTrace;
    QList<TLinha> motivosDesclassificacao;

public:
    // (re)reads Q_TestaMetodo into idIntegracaoEcoTrace
    void AbreTestaMetodo();
    // The manual disqualification list as the checkpoint holds it: its items (motives' acronyms) and
    // which are ticked. The screen shows it; what the operator ticks there arrives as an input.
    const QStringList &motivosDaLista() const { return FMotivosLista; }
    bool motivoMarcado(int indice) const { return FMotivosMarcados.value(indice, false); }
    // the operator ticked or cleared an item of the list on the screen
    void MotivoMarcadoPeloOperador(int indice, bool marcado);
    // the slaughter date shown in edtDataAbate
    QDate dataAbate() const { return FDataAbate; }
    void defineDataAbate(const QDate &data);

    TLeitoresCodigo &leitores() { return FLeitores; }

    // ---- inputs
    // Every input that runs checkpoint code (a reading, a key, a timer, a click) goes through here:
    // it runs now, or, when it arrives while another input is being handled, right after that one
    // ends, in arrival order. A failure is shown on the screen's error display.
    void trataEntrada(std::function<void()> entrada, TFilaEntradas::TTipo tipo = TFilaEntradas::TTipo::Outra);
    // Runs an input now, whatever is being handled, with its failure shown on the error display: for
    // the field events the checkpoint's own steps cause (a focus change) and for inputs handed back
    // from the queue.
    void executaMostrandoErro(const std::function<void()> &entrada);
    // an input is being handled (a wait inside it may be delivering events), or the screen holds
    // inputs back: what arrives now must wait its turn
    bool ocupada() const { return FEntradas.ocupada() || FEntradas.retida(); }
    // The screen is not ready for inputs (it is being opened): they wait, in arrival order, until
    // liberaEntradas.
    void retemEntradas();
    void liberaEntradas();

    // ---- life of the form
    void FormCreate();
    void FormShow();
    void FormClose();
    void CarregaParametros();
    void SetLayout_EXP_GRF(double idLayout);
    void AjustaLayoutTela();
    void AjustaQuadroSequencias();

    // ---- lots and sequencing
    void SelecionaLote();
    void SelecionaLoteEscala();
    void AtualizaLote();
    void CarregaSiglasRastreabilidade(double idLoteAbate);
    void CarregaGta();
    void CarregaGeneros();
    void AtribuiGenero();
    void CalculaSequenciaAbate();
    void AtualizaSequenciasGeradas();
    void LimpaRegistroAbate();
    void LimpaTagRFID();
    // the lot is full: its registered heads reach its head count
    bool loteEncerrado() const;
    // the lots part: what the database says of the date's lots, what comes with a lot, the next
    // slaughter sequence and the day's registrations
    TLotesAbate &lotes() { return *FLotes; }

    // ---- classification (the destination's rules and the reception stamps)
    void CarregaRegrasDesclassificacao();
    void CarregaCarimbos(const TValor &idLoteAbate);
    void LimpaDesclassificacaoManual();

    // ==== animal identification (U_PontoControleIdentificacao.cpp) ====
    // The code as the ear-tag step reads it; nullopt when the processing of the code is abandoned
    // (an ambiguous short number, after its notice).
    std::optional<QString> NormalizaBrinco(const QString &codigo);
    void ValidaBrinco(const QString &codigo);
    void ValidaCracha(const QString &codigo);
    void ValidaCodigoDigitado();
    static QString NormalizaTagRFID(const QString &bruto);
    void TrataLeituraRFID(const QString &bruto);
    bool VerificaTagRFIDLote();
    // ==== end of animal identification ====

    // ==== classification and disqualification (U_PontoControleClassificacao.cpp) ====
    void AtualizaFaixaIdade();
    void AvaliaIdade();
    void AvaliaSexo();
    bool AvaliaSexoGta();
    void AtualizaRaca();
    void AvaliaRaca();
    void AtualizaTipificacao();
    void ConfirmaTipificacao();
    void AtualizaQualidade();
    void ConfirmaQualidade();
    void VerificaIdadeGenero();
    void AtualizaCarimbo();
    void MarcaDesclassificacaoCanaleta();
    void CarregaLinhaAbate();
    // the classification's part: what the database says of age bands, genres, breeds and the
    // destination's rules
    TClassificacaoAnimal &classificacao() { return *FClassificacao; }
    // the identification's part: what the database knows of an ear tag, a badge, an RFID identifier
    TIdentificacaoAnimal &identificacao() { return *FIdentificacao; }
    // ==== end of classification and disqualification ====

    // ==== entry flow: codes, readers, keys and fields (U_PontoControleFluxo.cpp) ====
    // A reading as the entry flow takes it: NUL bytes and the framing around it (line ends, STX,
    // ETX, blanks) removed; nullopt, with the reason, when it holds a character that no barcode or
    // RFID tag carries.
    static std::optional<QString> LimpaLeitura(const QString &bruto, QString *recusa = nullptr);
    // the widths of the registration's columns the codes go to
    static constexpr int LarguraBrinco = 20; // NUMERO_BRINCO
    static constexpr int LarguraCracha = 30; // CRACHA
    void ProcessaCodigo(const QString &codigo);
    // a packet of the barcode reader and of the RFID reader
    void ComDataPacketPacket(const QString &Str);
    void ComDataPacketRFIDPacket(const QString &Str);
    // a character key while the form previews keys (the keyboard-wedge scanner); true when the key
    // is discarded
    bool FormKeyPress(QChar tecla, bool enter);
    void TimerLimpaMensagemTimer();
    // Shift+Ctrl+B
    void CodigoBarrasManual();
    // the confirmation of the animal (F12, the Confirm button, the code "900000")
    void btnConfirmaClick();
    // field events: the field got or lost the focus; Enter (Atalho::Enter) or F1-F12 in a field
    void CampoEntra(const QString &campo);
    void CampoSai(const QString &campo);
    void CampoTecla(const QString &campo, int tecla);
    // a key typed in a lookup list: the arrows (virtual keys 37-40) clear the search, any other key
    // is appended to it and the first row starting with the search text becomes the current one
    void CampoDigitaLista(const QString &campo, int teclaVirtual);
    // a lookup's drop-down closed: its search starts again
    void ListaFechada(const QString &campo);
    // What the screen reports as it happens: the text of a field changed (typed, pasted, or given),
    // the row chosen in a lookup changed. The checkpoint reads the fields' values from these, never
    // back from the widgets.
    void CampoAlterado(const QString &campo, const QString &texto)
    {
        FApresentador.campoAlterado(campo, texto);
    }
    void ChaveEscolhida(const QString &campo, const TValor &chave)
    {
        FApresentador.chaveEscolhida(campo, chave);
    }
    // what the checkpoint holds of its screen's fields (read-only)
    const TApresentadorPontoControle &apresentador() const { return FApresentador; }
    // the operator edited the ear tag or the badge field: what was read there no longer stands
    void BrincoEditado() { operacaoTela.leuBrinco = false; }
    void CrachaEditado() { operacaoTela.leuCracha = false; }
    // a key typed into the ear-tag field: the ear tag is a typed one
    void BrincoDigitado() { operacaoTela.brincoManual = 1; }
    // M or F typed into the sex field
    void SexoDigitado(const QString &letra) { RegistroAbate.sexo.value = TValor(letra); }
    // the field a step is waiting for input in (empty: none, the form keeps the keys)
    const QString &campoEsperado() const { return FCampoEsperado; }
    // ==== end of entry flow ====

    // ---- entry flow
    // Runs the step in operacaoTela.atalhoAcionado and, one after the other, the steps it hands on.
    void ExecutaAtalho();
    // how many steps are running now (a step never runs inside another: at most 1)
    int passosEmExecucao() const { return FPassosEmExecucao; }
    void DesabilitaCampos();
    void DestacaAtalhos();
    void AtualizaConfirma();
    void PintaAnomalias();
    void FechaListas();
    void AtualizaRotulosLote();
    // keys of the form: F1 to F12 as virtual-key codes 112 to 123; shift/ctrl modifiers
    void FormKeyDown(int tecla, bool shift, bool ctrl);
    // Shift+Ctrl+D
    void AlteraDataAbate();

    // The operator message line: white for guidance, red for refusals. A message keeps its colour
    // until another replaces it or the line is emptied.
    void mensagem(const QString &texto, quint32 cor = Cor::Branco);
    // both message lines emptied
    void limpaMensagens();
    // what the status band shows now
    const TFaixaEstado &faixa() const { return FFaixa; }
    // the step the screen waits for, in words, and the lot's line (both on the band)
    QString palavrasDoPasso() const;

    // ==== confirmation and registration (U_PontoControleConfirmacao.cpp)
    // The report of the registration being confirmed to EcoTrace; raises when the client gives up.
    void EnviaCorrelacionamentoEcoTrace();
    // Where the report to EcoTrace and the label go: the production ones unless others are put in
    // their place (a null one puts the production one back).
    void defineEcoTrace(std::unique_ptr<IEnvioEcoTrace> envio);
    void defineImpressoraEtiqueta(std::unique_ptr<IImpressoraEtiqueta> impressora);
    // the registration's part: the registration's row, its anomaly history, a sequence taken
    TGravacaoRegistro &gravacao() { return *FGravacao; }

private:
    std::unique_ptr<IEnvioEcoTrace> FEnvioEcoTrace = std::make_unique<TEnvioEcoTrace>();
    std::unique_ptr<IImpressoraEtiqueta> FImpressoraEtiqueta = std::make_unique<TImpressoraEtiqueta>();

public:
    // ==== end of confirmation and registration

    // ==== identification label, its reprints, the printer and the GRF graphics
    // (U_PontoControleEtiqueta.cpp)
    // A print abandoned after a notice: a print failure that shows nothing more.
    class EImpressaoAbandonada : public EErro
    {
    public:
        EImpressaoAbandonada() : EErro(QStringLiteral("Operação abortada")) {}
    };
    // Prints the label of the registration just confirmed, or of the one the reprint mode chooses.
    // A failure is raised after the message lines are set (and, for a new registration, after the
    // registration is deleted).
    void ImprimeEtiquetaIdentificacao();
    void B_UltimaEtiquetaClick();
    void B_SegundaViaClick();
    // Enter in edtSequenciaAbate
    void edtSequenciaAbateEnter();
    void B_ImpressoraClick();
    void B_CarregarGRFClick();
    // ==== end of the identification label

    // ---- the database connection lost under the screen
    // After a failure: when the connection no longer answers, the band says so and the connection is
    // re-established before the next input (and every few seconds until it answers). True when lost.
    bool verificaConexao(const QString &textoFalha);
    bool conexaoPerdida() const { return FConexaoPerdida; }
    static constexpr int IntervaloReconexaoMs = 3000;
    // one attempt to open the connection again; true when it answers
    bool restabeleceConexao();

private:
    // ---- the status band
    TFaixaEstado FFaixa;
    TFaixaEstado FFaixaPublicada;
    bool FFaixaJaPublicada = false;
    // the step whose datum the message on the line asked for (0: none); the message goes once it
    // is given
    int FPassoPedido = 0;
    // the registration found by the last "already read" check, in words ("Seq. 3 · Lote 1 · 08:14")
    QString FRegistroAnterior;
    // the time of each registration confirmed at this station, by its id
    QHash<qint64, QTime> FHorasConfirmadas;
    void publicaFaixa();
    bool requisitoAtendido(int passo) const;
    // the ear tag's check found a registration: describes it from the open statement's row
    void guardaRegistroAnterior(const TValor &idRegistro, const TValor &sequencia, const TValor &lote);
    QString textoBrincoJaLido() const;
    // a refused ear tag's document data (sex, age, breed) are not the animal's: off the record and
    // the screen
    void limpaDadosDoBrincoRecusado();

    void mostraErro(std::exception_ptr erro);
    // the start-up sequence (FormShow)
    void inicia();
    TFilaEntradas FEntradas;
    bool FConexaoPerdida = false;
    QTimer *FTimerReconexao = nullptr;
    // the reading the lost connection interrupted, to be read again (empty: none)
    QString FLeituraPerdida;
    // the manual disqualification list: its items and ticks, shown on the screen
    QStringList FMotivosLista;
    QList<bool> FMotivosMarcados;
    void limpaListaMotivos();
    void adicionaNaListaMotivos(const QString &motivo);
    void marcaNaListaMotivos(int indice, bool marcado);
    // every chute motive in the list, none ticked (the start and F8)
    void listaTodosOsMotivos();
    quint32 FCorMensagem = Cor::Branco;

    // the field clearing of steps 0, 1 and 114 when the last ear tag was not an acronym
    void limpaCamposAnimal(bool limpaMeses);
    void abreMotivosDesclassificacao();
    void preencheLegendaIdade();

    // the presenter: the only one that calls the screen
    TApresentadorPontoControle FApresentador;
    TLeitoresCodigo FLeitores;
    QDate FDataAbate;

    // The parts: each owns its statements, prepared once and kept for the life of the screen.
    std::unique_ptr<TIdentificacaoAnimal> FIdentificacao;
    std::unique_ptr<TClassificacaoAnimal> FClassificacao;
    std::unique_ptr<TLotesAbate> FLotes;
    std::unique_ptr<TGravacaoRegistro> FGravacao = std::make_unique<TGravacaoRegistro>();
    // What a part's statements give the others.
    // identification: the animal is registered on the slaughter date already, by its D.I.A. (in any
    // lot) or by its ear tag in the lot (a code of the lot's destination never is: not looked for)
    bool registroAnteriorEncontrado(const std::optional<TIdentificacaoAnimal::TRegistroAnterior> &registro);
    bool diaJaRegistrado(const TValor &idDia);
    bool brincoJaRegistradoNoLote(const TValor &brinco);

    // ==== entry flow and identification: private state ====
    QString FCampoEsperado;
    // the field the input being handled took the focus from (empty: none)
    QString FCampoDeixado;
    // gives the focus to the field the step waits in; its text is selected (to be typed over) only
    // when the operator comes to it, not when the step gives it back to them
    void focaCampoEsperado(bool selecionaTexto);
    void recusaLeitura(const QString &motivo);
    // the step before the one being run, and whether the lot dialog left the lot as it was
    int FPassoAnterior = Atalho::Inicio;
    bool FLoteMantido = false;
    // the code being processed came from a reader or a scanner, not from a field the operator typed
    bool FLidoPorLeitor = false;
    void processaLido(const QString &codigo);
    // runs a step the operator asked for (a key, a code), remembering the one it leaves
    void aciona(int passo);
    // the step machine: each step runs alone and returns the step to run after it (if any)
    void executaPassos(std::optional<int> passo);
    std::optional<int> executaPasso();
    // a step an operation of the step asked to follow it (the ear tag after a lot, for a station
    // that reads labels)
    std::optional<int> FPassoSeguinte;
    // how many steps are running (0: an operation was called outside the step machine)
    int FPassosEmExecucao = 0;
    // a step to run after the one running, or now when none is
    void passoAPseguir(int passo);
    // F12: the confirmation, and the step it leads to
    std::optional<int> passoConfirma();
    // the next animal's step after a registration, then the confirmation's end
    std::optional<int> proximoAnimalConfirmado();
    // what a registration does once the next animal's step ran (the band's "CONFIRMADO!")
    std::function<void()> FConclusaoConfirmacao;
    // a confirmation's failure, raised once the steps it handed on ran
    std::exception_ptr FErroConfirmacao;
    // an ear tag read at a step that takes none: said in red with the error sound, nothing taken
    void recusaBrincoForaDoPasso(const QString &codigo);
    bool cabeNoRegistro(const QString &codigo, int largura, const QString &oque);
    // the step machine's own pieces
    bool executaPassoCampo(int passo);
    void passoCracha();
    void proximoPasso();
    void atualizaMesesIdade();
    bool leuBrincoOuAvisa(bool voltaAoBrinco);
    bool localizaNaLista(const QString &lista, const QString &coluna, const QString &numero);
    QString &pesquisaDe(const QString &campo);
    // ==== end of entry flow and identification: private state ====

    // ==== confirmation: private pieces ====
    // steps 1 to 7 of the confirmation; true when the animal was registered
    bool confirma();
    enum class TResultadoRegistro
    {
        Registrado,
        Recusado,
        Falhou,
        SequenciaOcupada
    };
    static constexpr int MaximoTentativasSequencia = 5;
    // 7: one attempt at the registration in its transaction
    TResultadoRegistro registra();
    bool brincoJaRegistrado();
    bool sequenciaOcupada();
    void recusaBrincoJaLido();
    void mensagemTecnica(const QString &texto);
    // the generated-sequences grid between refreshes (U_PontoControleLotes.cpp)
    std::shared_ptr<TSequenciasGeradas> FSequenciasGeradas;
    // Choosing the schedule's lot; between two animals of the same lot (its destination unchanged)
    // what belongs to the lot's destination (its codes for an animal without ear tag, its
    // disqualification rules) is not read again.
    void selecionaLoteEscala(bool entreAnimais);
    QString crachaDoRegistro() const;
    bool confirmacaoRecusada();
    QString resultadoDaClassificacao() const;
    void insereRegistro();
    void gravaAnomalia(const QString &motivo, const QString &resultado, const QString &ponto = QString());
    void gravaHistoricoAnomalias();
    // ==== end of confirmation: private pieces ====
};

#pragma once

#include "checkpoint/ITelaPontoControle.h"
#include "checkpoint/U_PontoControleEstado.h"
#include "checkpoint/U_RegistroAbate.h"
#include "data/Erro.h"
#include "devices/U_LeitoresCodigo.h"
#include "devices/U_ParametrizacaoPeriferico.h"

#include <QDate>
#include <QObject>

// The checkpoint's state and operations, apart from its screen: the screen is reached only through
// ITelaPontoControle. Database errors are not caught here; they reach the caller of the operation.
class TPontoControleLogica : public QObject
{
    Q_OBJECT
public:
    explicit TPontoControleLogica(ITelaPontoControle &tela, QObject *pai = nullptr);
    ~TPontoControleLogica() override;

    // ---- state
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
    // the chute motives of Q_MotivoDesclassificacao (SIGLA, DESCRICAO)
    QList<TLinha> motivosDesclassificacao;
    // the slaughter date shown in edtDataAbate
    QDate dataAbate() const { return FDataAbate; }
    void defineDataAbate(const QDate &data);

    TLeitoresCodigo &leitores() { return FLeitores; }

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

    // ---- classification (the destination's rules and the reception stamps)
    void CarregaRegrasDesclassificacao();
    void CarregaCarimbos(const TValor &idLoteAbate);
    void LimpaDesclassificacaoManual();

    // ---- entry flow
    void ExecutaAtalho();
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

    // The operator message line: white for guidance, red for refusals.
    void mensagem(const QString &texto, quint32 cor = Cor::Branco);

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

private:
    // the field clearing of steps 0, 1 and 114 when the last ear tag was not an acronym
    void limpaCamposAnimal(bool limpaMeses);
    void abreMotivosDesclassificacao();
    void preencheLegendaIdade();

    ITelaPontoControle &FTela;
    TLeitoresCodigo FLeitores;
    QDate FDataAbate;
};

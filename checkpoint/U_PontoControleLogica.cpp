/*
 * Runs the slaughter checkpoint screen's logic: it owns the input queue, the code readers and the
 * identification, classification and lot helpers, and drives the form only through FApresentador.
 * Every reading, reader warning and reconnection tick reaches the logic through trataEntrada,
 * which reopens a lost database connection before running anything. Screen steps (the function
 * keys and the Inicio and ProximoAnimal steps) run in the executaPassos loop, each returning the
 * next one, while FPassoSeguinte carries a step that was asked for while another was running.
 * Messages set both the message label and the status band (FFaixa), and the band is sent to the
 * screen only when it changes. inicia loads parameters, lists and devices before the first reset
 * step.
 */
#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"
#include "checkpoint/U_LotesAbate.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/LogOperacional.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"

#include <QScopeGuard>
#include <utility>

#include <QDateTime>

namespace {
// shortcut panels, edit panels and entry fields of the form
const QStringList &paineisAtalho()
{
    // Function-local statics are built on the first call and shared by every later one;
    // DesabilitaCampos walks all three lists to reset colours.
    static const QStringList p{
        QStringLiteral("pnlAtalhoTipificacao"), QStringLiteral("pnlAtalhoBrinco"),
        QStringLiteral("pnlAtalhoLote"),        QStringLiteral("pnlAtalhoCracha"),
        QStringLiteral("pnlAtalhoSexo"),        QStringLiteral("pnlAtalhoIdade"),
        QStringLiteral("pnlAtalhoRaca"),        QStringLiteral("pnlAtalhoDesclassificacao"),
        QStringLiteral("pnlAtalhoGenero"),      QStringLiteral("pnlAtalhoCarimbo"),
        QStringLiteral("pnlAtalhoQualidade"),   QStringLiteral("pnlAtalhoConfirma")};
    return p;
}

const QStringList &paineisEdicao()
{
    static const QStringList p{QStringLiteral("pnlTipificacao"), QStringLiteral("pnlBrinco"),
                               QStringLiteral("pnlLote"),        QStringLiteral("pnlCracha"),
                               QStringLiteral("pnlSexo"),        QStringLiteral("pnlIdade"),
                               QStringLiteral("pnlRaca"),        QStringLiteral("pnlDesclassificacao"),
                               QStringLiteral("pnlGenero"),      QStringLiteral("pnlCarimbo"),
                               QStringLiteral("pnlQualidade")};
    return p;
}

const QStringList &campos()
{
    static const QStringList c{QStringLiteral("DBLkTipificacao"),
                               QStringLiteral("edtBrinco"),
                               QStringLiteral("edtCracha"),
                               QStringLiteral("edtSexo"),
                               QStringLiteral("edtIdade"),
                               QStringLiteral("dblkRaca"),
                               QStringLiteral("dblkDesclassificacao"),
                               QStringLiteral("DBLkGenero"),
                               QStringLiteral("dblkCarimbo"),
                               QStringLiteral("DBLkQualidade")};
    return c;
}

// the shortcut panel of each function key
QString painelDoAtalho(int atalho)
{
    // Any other value returns an empty name, which DestacaAtalhos takes as nothing to highlight.
    switch (atalho) {
    case Atalho::F1:
        return QStringLiteral("pnlAtalhoTipificacao");
    case Atalho::F2:
        return QStringLiteral("pnlAtalhoBrinco");
    case Atalho::F3:
        return QStringLiteral("pnlAtalhoLote");
    case Atalho::F4:
        return QStringLiteral("pnlAtalhoCracha");
    case Atalho::F5:
        return QStringLiteral("pnlAtalhoSexo");
    case Atalho::F6:
        return QStringLiteral("pnlAtalhoIdade");
    case Atalho::F7:
        return QStringLiteral("pnlAtalhoRaca");
    case Atalho::F8:
        return QStringLiteral("pnlAtalhoDesclassificacao");
    case Atalho::F9:
        return QStringLiteral("pnlAtalhoGenero");
    case Atalho::F10:
        return QStringLiteral("pnlAtalhoCarimbo");
    case Atalho::F11:
        return QStringLiteral("pnlAtalhoQualidade");
    case Atalho::F12:
        return QStringLiteral("pnlAtalhoConfirma");
    }
    return QString();
}

// Q_TestaMetodo: the EcoTrace integration's id
const TComandoSql Q_TestaMetodo{
    QStringLiteral("Q_TestaMetodo"),
    QStringLiteral("select id_integracao_api from zelta_mat.integracao_api where nome = 'ECOTRACE'")};
// the breed list
const TComandoSql Q_Raca{QStringLiteral("Q_Raca"), QStringLiteral("SELECT * FROM ZELTA_PEC.RACA ORDER BY ") +
                                                       OrdemNulosNoFim(QStringLiteral("DESCRICAO"))};
// the checkpoint's own Q_Grf: the label layout's graphics, which an ERP database may lack
const TComandoSql Q_GrfPontoControle{
    QStringLiteral("Q_Grf.PontoControle"),
    QStringLiteral("SELECT G.ID_PACOTE_GRF FROM ZELTA_VEN.LAYOUT_EXP_GRF G "
                   "JOIN ZELTA_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = G.ID_PACOTE_GRF "
                   "WHERE G.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
    "ID_LAYOUT_EXP número"};
// the chute motives
const TComandoSql Q_MotivoDesclassificacao{
    QStringLiteral("Q_MotivoDesclassificacao"),
    QStringLiteral("SELECT SIGLA, SUBSTR(DESCRICAO, 1, 20) DESCRICAO FROM ZELTA_PEC.MOTIVO_DESCLASSIFICACAO "
                   "WHERE VISIB_CALHA = 1 AND (ATIVO = 1 OR ATIVO IS NULL) ORDER BY ") +
        OrdemNulosNoFim(QStringLiteral("SIGLA"))};
// the age bands of the legend
const TComandoSql SqlLegendaIdade{
    QStringLiteral("preencheLegendaIdade.Idades"),
    QStringLiteral("SELECT CODIGO_IDADE, DESCRICAO FROM ZELTA_PEC.IDADE ORDER BY ") +
        OrdemNulosNoFim(QStringLiteral("MESES_INICIO"))};
// the company's checkpoint parameters
const TComandoSql SqlParametros{
    QStringLiteral("CarregaParametros.Parametros"),
    QStringLiteral(
        "SELECT P.PONTO_LEITURA_CRACHA_RASTREAB, P.METODO_IDENTIFICA_ANIMAL_ABATE, "
        "P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE, P.MODO_DESCLASSIFICACAO_RASTREAB, "
        "P.MOTIVO_DESCLASSIFICA_CANALETA, "
        "P.UTILIZA_SEQ_ESCALA_ABATE, P.PERMITE_ALTERAR_SEQ_ABATE, P.LIMPA_BRINCO_PRIMEIRO_PONTO, "
        "P.OBRIGA_RACA_PRIMEIRO_PONTO, P.INFORMA_GENERO_PRIMEIRO_PONTO, COALESCE(P.TOLERANCIA_MES, 0) "
        "TOLERANCIA_MES, P.UTILIZA_TOLERANCIA_DESCL_IDADE, L.ATIVO LAYOUT_ATIVO, P.EXIBIR_QUADRO_PONTO1, "
        "P.INFORMAR_VEICULO_PONTO1, P.PONTO_DESCLASS_CRONOLOGIA, L.NOVO_LAYOUT, "
        "COALESCE(P.NAO_ALTERA_CLASSIF_PONTO_ANT, 0) NAO_ALTERA_CLASSIF_PONTO_ANT "
        "FROM ZELTA_PEC.PARAMETROS P "
        "LEFT JOIN ZELTA_VEN.LAYOUT_EXP L ON P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE = L.ID_LAYOUT_EXP "
        "WHERE P.CODIGO_EMPRESA = :EMPRESA"),
    "EMPRESA número"};
// the station's reader type
const TComandoSql SqlTipoLeitor{
    QStringLiteral("CarregaParametros.TipoLeitor"),
    QStringLiteral("SELECT tipo_leitor FROM zelta_pcp.parametro_balanca "
                   "WHERE estacao = :estacao AND codigo_empresa = :codigo_empresa"),
    "estacao texto, codigo_empresa número"};
// the stamps of the vehicles that brought the lot's cattle
const TComandoSql Q_Carimbo{
    QStringLiteral("Q_Carimbo"),
    QStringLiteral("SELECT E.CARIMBO CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE, "
                   "MIN(R.ID_RECEBIMENTO_GADO) ID_RECEBIMENTO_GADO "
                   "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                   "JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI ON RI.ID_RECEBIMENTO_GADO_ITEM = "
                   "LC.ID_RECEBIMENTO_GADO_ITEM "
                   "JOIN ZELTA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = RI.ID_RECEBIMENTO_GADO "
                   "JOIN ZELTA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.EQUIPAMENTO_CODIGO "
                   "WHERE LC.ID_LOTE_ABATE = :id_lote_abate "
                   "GROUP BY E.CARIMBO, LC.ID_LOTE_ABATE ORDER BY ") +
        OrdemNulosNoFim(QStringLiteral("E.CARIMBO")),
    "id_lote_abate número"};
} // namespace

// FEntradas gets two callbacks: failures go to mostraErro, and overflow reports the number of
// dropped readings in red on the band and in the operational log. Three dropped readings give "3
// leitura(s) descartada(s): ...".
TPontoControleLogica::TPontoControleLogica(ITelaPontoControle &tela, QObject *pai)
    : QObject(pai), FEntradas([this](std::exception_ptr e) { mostraErro(e); },
                              [this](int descartadas) {
                                  const QString texto =
                                      QStringLiteral("%1 leitura(s) descartada(s): chegaram mais leituras "
                                                     "do que o ponto de controle consegue tratar.")
                                          .arg(descartadas);
                                  mensagem(texto, Cor::Vermelho);
                                  LogOperacional::Registra(texto);
                              }),
      FApresentador(tela), FLeitores(this), FIdentificacao(std::make_unique<TIdentificacaoAnimal>()),
      FClassificacao(std::make_unique<TClassificacaoAnimal>()), FLotes(std::make_unique<TLotesAbate>())
{
    // a reader's warning box: inside what is being handled (the start-up opening the ports) it opens
    // there; otherwise it is an input of its own, so that readings made while it is open wait for it
    connect(&FLeitores, &TLeitoresCodigo::advertencia, this, [this](const QString &texto) {
        const auto caixa = [this, texto] { FApresentador.advertencia(TituloAdvertenciaLeitor, texto); };
        if (FEntradas.ocupada())
            caixa();
        else
            trataEntrada(caixa);
    });
    // the readers' readings go straight into the input queue, each one code for the entry flow
    connect(&FLeitores, &TLeitoresCodigo::leitura, this, [this](const QString &texto) {
        // Readings are queued with the Leitura type; boxes and band messages use the call's
        // default type.
        trataEntrada([this, texto] { ComDataPacketPacket(texto); }, TFilaEntradas::TTipo::Leitura);
    });
    connect(&FLeitores, &TLeitoresCodigo::leituraRFID, this, [this](const QString &texto) {
        trataEntrada([this, texto] { ComDataPacketRFIDPacket(texto); }, TFilaEntradas::TTipo::Leitura);
    });
    // a reader flooding the station: said on the band, never in a box that would stop the line
    connect(&FLeitores, &TLeitoresCodigo::excessoLeituras, this, [this](const QString &texto) {
        // The flooding notice is itself queued, so it is shown in order with the readings that
        // came before it.
        trataEntrada([this, texto] { mensagem(texto, Cor::Vermelho); });
    });
}

TPontoControleLogica::~TPontoControleLogica() = default;

// Both start-up and AlteraDataAbate set the date through here, so the stored date and the field
// always change together.
void TPontoControleLogica::defineDataAbate(const QDate &data)
{
    FDataAbate = data;
    FApresentador.defineTexto(QStringLiteral("edtDataAbate"), data.toString(FormatoModulo().ShortDateFormat));
}

// FCorMensagem keeps the colour so that DesabilitaCampos can repaint the label after its reset.
// FPassoPedido goes back to 0, so the new text is no longer taken as a request for a datum.
void TPontoControleLogica::mensagem(const QString &texto, quint32 cor)
{
    FCorMensagem = cor;
    FApresentador.defineTexto(QStringLiteral("lblMensagem"), texto);
    FApresentador.defineCorFonte(QStringLiteral("lblMensagem"), cor);
    const bool esperava = FFaixa.tipo == TFaixaEstado::TTipo::Aguardando;
    FFaixa.texto = texto;
    FFaixa.titulo = TituloFaixa(texto);
    FFaixa.complemento.clear();
    FFaixa.instrucao.clear();
    FPassoPedido = 0;
    if (FConexaoPerdida) {
        // the connection is being opened again: the band waits, counting the seconds
        FFaixa.tipo = TFaixaEstado::TTipo::Aguardando;
        // The start time is kept across messages while the band keeps waiting, so the seconds
        // count from the first loss, not from the latest message.
        if (!esperava || !FFaixa.esperaDesdeMs)
            FFaixa.esperaDesdeMs = QDateTime::currentMSecsSinceEpoch();
        FFaixa.instrucao = QStringLiteral("Aguarde: a tela volta sozinha quando o banco de dados responder.");
    } else {
        FFaixa.esperaDesdeMs = 0;
        // Only red with visible text is a refusal and plays the error sound; red with blank text
        // is shown as guidance.
        const bool recusa = cor == Cor::Vermelho && !texto.trimmed().isEmpty();
        FFaixa.tipo = recusa ? TFaixaEstado::TTipo::Recusado : TFaixaEstado::TTipo::Orientacao;
        // a refusal is heard as well as seen
        if (recusa)
            FApresentador.somErro();
    }
    publicaFaixa();
}

// Also blanks the technical label. While the connection is lost, the band's type and wait start
// are kept, so clearing messages never hides the waiting band.
void TPontoControleLogica::limpaMensagens()
{
    FCorMensagem = Cor::Branco;
    FApresentador.defineTexto(QStringLiteral("lblMensagem"), QString());
    FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"), QString());
    FApresentador.defineCorFonte(QStringLiteral("lblMensagem"), Cor::Branco);
    FFaixa.texto.clear();
    FFaixa.titulo.clear();
    FFaixa.complemento.clear();
    FFaixa.instrucao.clear();
    FPassoPedido = 0;
    if (!FConexaoPerdida) {
        FFaixa.tipo = TFaixaEstado::TTipo::Orientacao;
        FFaixa.esperaDesdeMs = 0;
    }
    publicaFaixa();
}

// Only the ear tag, badge, sex, age, breed, genre and stamp steps have a datum to check; any other
// step gives false. palavrasDoPasso and DestacaAtalhos use this.
bool TPontoControleLogica::requisitoAtendido(int passo) const
{
    const TRegistroAbate &r = RegistroAbate;
    switch (passo) {
    case Atalho::F2:
        return operacaoTela.leuBrinco;
    case Atalho::F4:
        return operacaoTela.leuCracha;
    case Atalho::F5:
        return !r.sexo.value.isNull();
    case Atalho::F6:
        return !r.idade.idFaixa.isNullOuVazio();
    case Atalho::F7:
        return !r.raca.idRaca.isNullOuVazio();
    case Atalho::F9:
        return !r.especie.idEspecieGado.isNullOuVazio();
    case Atalho::F10:
        return !r.id_recebimento_gado.isNullOuVazio();
    default:
        return false;
    }
}

// Decides in priority order: no lot, closed lot, a step the operator is on, an unread ear tag,
// then the first datum the parameters demand (badge, sex, age, breed, genre, stamp), and otherwise
// the confirmation. With the ear tag read, pontoLeituraCracha 1, method "C" and no badge, the
// answer is "LEIA O CRACHÁ (F4)". The steps F2, F3, F4 and F12 fall through to these checks.
QString TPontoControleLogica::palavrasDoPasso() const
{
    if (!operacaoTela.selecionouLoteAbate)
        return QStringLiteral("SELECIONE O LOTE (F3)");
    if (loteEncerrado())
        return QStringLiteral("LOTE ENCERRADO: ESCOLHA O PRÓXIMO (F3)");
    switch (operacaoTela.atalhoAcionado) {
    case Atalho::F1:
        return QStringLiteral("INFORME A TIPIFICAÇÃO (F1)");
    case Atalho::F11:
        return QStringLiteral("INFORME A QUALIDADE (F11)");
    case Atalho::F5:
        return QStringLiteral("INFORME O SEXO (F5)");
    case Atalho::F6:
        return QStringLiteral("INFORME A IDADE (F6)");
    case Atalho::F7:
        return QStringLiteral("INFORME A RAÇA (F7)");
    case Atalho::F8:
        return QStringLiteral("DESCLASSIFICAÇÃO MANUAL (F8)");
    case Atalho::F9:
        return QStringLiteral("ESCOLHA O GÊNERO (F9)");
    case Atalho::F10:
        return QStringLiteral("ESCOLHA O CARIMBO (F10)");
    default:
        break;
    }
    if (!operacaoTela.leuBrinco)
        return QStringLiteral("LEIA O BRINCO");
    // the ear tag is read: the first datum the confirmation still demands, else the confirmation
    const bool crachaAqui = Eh(Parametros.pontoLeituraCracha, TValor(1));
    if (crachaAqui && Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C")) && !operacaoTela.leuCracha)
        return QStringLiteral("LEIA O CRACHÁ (F4)");
    if (crachaAqui && !requisitoAtendido(Atalho::F5))
        return QStringLiteral("INFORME O SEXO (F5)");
    if (crachaAqui && !requisitoAtendido(Atalho::F6))
        return QStringLiteral("INFORME A IDADE (F6)");
    if (Eh(Parametros.obriga_raca_primeiro_ponto, TValor(1)) && !requisitoAtendido(Atalho::F7))
        return QStringLiteral("INFORME A RAÇA (F7)");
    if (Eh(Parametros.informa_genero_primeiro_ponto, TValor(1)) && !requisitoAtendido(Atalho::F9))
        return QStringLiteral("ESCOLHA O GÊNERO (F9)");
    if (Eh(Parametros.informar_veiculo_ponto1, TValor(1)) && !requisitoAtendido(Atalho::F10))
        return QStringLiteral("ESCOLHA O CARIMBO (F10)");
    return QStringLiteral("CONFIRME (F12)");
}

// Recomputes the band's lot fields on every call. With 10 head and 8 slaughtered, restam is 2 and
// the two-head warning is shown; a closed lot overrides the count.
void TPontoControleLogica::publicaFaixa()
{
    const TRegistroAbate &r = RegistroAbate;
    FFaixa.passo = palavrasDoPasso();
    FFaixa.temLote = operacaoTela.selecionouLoteAbate;
    // Null or empty values count as 0, so a lot without counts shows 0 of 0.
    const auto inteiro = [](const TValor &v) { return v.isNullOuVazio() ? 0 : int(v.comoInteiro()); };
    FFaixa.lote = FFaixa.temLote ? r.sequenciaLote.comoTexto() : QString();
    FFaixa.abatidos = FFaixa.temLote ? inteiro(r.quantidadeCbAbatidaLote) : 0;
    FFaixa.cabecas = FFaixa.temLote ? inteiro(r.quantidadeCbLote) : 0;
    FFaixa.avisoLote.clear();
    if (FFaixa.temLote) {
        const int restam = FFaixa.cabecas - FFaixa.abatidos;
        if (loteEncerrado())
            FFaixa.avisoLote = QStringLiteral("LOTE ENCERRADO!");
        else if (restam == 1)
            FFaixa.avisoLote = QStringLiteral("ATENÇÃO: RESTA 1 CABEÇA NO LOTE");
        else if (restam == 2)
            FFaixa.avisoLote = QStringLiteral("ATENÇÃO: RESTAM 2 CABEÇAS NO LOTE");
    }
    // The first call always publishes, even when the band equals the default one; after that, an
    // unchanged band is not sent again.
    if (FFaixaJaPublicada && FFaixa == FFaixaPublicada)
        return;
    FFaixaJaPublicada = true;
    FFaixaPublicada = FFaixa;
    FApresentador.mostraFaixa(FFaixa);
}

// Wraps every input: FCampoDeixado is cleared at the start of each one. While the connection is
// lost, a failed reconnection means the input itself is not run.
void TPontoControleLogica::trataEntrada(std::function<void()> entrada, TFilaEntradas::TTipo tipo)
{
    FEntradas.executa(
        [this, entrada = std::move(entrada)] {
            FCampoDeixado.clear();
            // without a connection nothing of the checkpoint can run: it is opened again first
            if (FConexaoPerdida && !restabeleceConexao())
                return;
            entrada();
        },
        tipo);
}

// Returns false when the database still responds, meaning the failure was something else.
// Otherwise it marks the connection lost, logs the reason (the failure text, or a generic text
// naming the database engine) and starts a retry timer.
bool TPontoControleLogica::verificaConexao(const QString &textoFalha)
{
    TGlobal_Library *biblioteca = TGlobal_Library::instancia();
    if (biblioteca->respondendo())
        return false;
    FConexaoPerdida = true;
    mensagem(QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão..."),
             Cor::Vermelho);
    const QString tecnica = textoFalha.trimmed().isEmpty()
                                ? QStringLiteral("o banco de dados %1 deixou de responder.")
                                      .arg(biblioteca->dialeto().nomeMotor())
                                : textoFalha;
    mensagemTecnica(tecnica);
    LogOperacional::Registra(QStringLiteral("Conexão com o banco de dados perdida: ") + tecnica);
    // The timer is created once, owned by this object, and reused. Each tick queues an empty
    // input, and trataEntrada then tries restabeleceConexao before that input runs.
    if (!FTimerReconexao) {
        FTimerReconexao = new QTimer(this);
        FTimerReconexao->setInterval(IntervaloReconexaoMs);
        connect(FTimerReconexao, &QTimer::timeout, this, [this] { trataEntrada([] {}); });
    }
    FTimerReconexao->start();
    return true;
}

// On failure FConexaoPerdida stays set and the timer keeps running. On success the timer stops and
// the messages are cleared after the flag goes false, so the band returns to guidance. A reading
// interrupted by the drop (FLeituraPerdida) is named in red so that the operator reads it again.
bool TPontoControleLogica::restabeleceConexao()
{
    TGlobal_Library *biblioteca = TGlobal_Library::instancia();
    try {
        biblioteca->reconecta();
    } catch (const std::exception &e) {
        // An EErro gives its own message; any other std::exception gives what().
        const auto *erro = dynamic_cast<const EErro *>(&e);
        mensagem(QStringLiteral("Sem conexão com o banco de dados. Tentando restabelecer a conexão..."),
                 Cor::Vermelho);
        mensagemTecnica(erro ? erro->mensagem() : QString::fromUtf8(e.what()));
        return false;
    }
    FConexaoPerdida = false;
    if (FTimerReconexao)
        FTimerReconexao->stop();
    limpaMensagens();
    if (FLeituraPerdida.isEmpty()) {
        mensagem(QStringLiteral("Conexão com o banco de dados restabelecida."));
    } else {
        mensagem(QStringLiteral("Conexão com o banco de dados restabelecida. Leia de novo o código %1: ele "
                                "não foi aceito.")
                     .arg(FLeituraPerdida.trimmed()),
                 Cor::Vermelho);
        mensagemTecnica(
            QStringLiteral("a leitura foi interrompida quando a conexão caiu; nada dela foi usado."));
        FLeituraPerdida.clear();
    }
    LogOperacional::Registra(QStringLiteral("Conexão com o banco de dados restabelecida."));
    return true;
}

// Catches everything, including exceptions that are not std::exception, and hands it to
// mostraErro; nothing is rethrown to the caller.
void TPontoControleLogica::executaMostrandoErro(const std::function<void()> &entrada)
{
    try {
        entrada();
    } catch (...) {
        mostraErro(std::current_exception());
    }
}

// Handles a failure in this order: an abandoned print is silent, a lost connection starts
// reconnection, a database write failure gets an operator phrase, and anything else opens the
// error box. An exception of unknown type leaves the text empty, so verificaConexao falls back to
// its generic text. If the database still responds, the generic failure sentence is shown.
void TPontoControleLogica::mostraErro(std::exception_ptr erro)
{
    QString texto;
    try {
        std::rethrow_exception(erro);
    } catch (const EImpressaoAbandonada &) {
        // the notice already told the operator
        return;
    } catch (const EErro &e) {
        texto = e.mensagem();
    } catch (const std::exception &e) {
        texto = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // A failure while checking the connection is swallowed, and the error is then shown by the
    // later branches.
    try {
        // the database gone: the band says so, and the connection is opened again
        if (verificaConexao(texto))
            return;
    } catch (...) {
    }
    // the database refusing to write (read-only, full): the band says it in the operator's words
    if (const QString frase = DescricaoFalhaBanco(texto); !frase.isEmpty()) {
        mensagem(frase, Cor::Vermelho);
        mensagemTecnica(texto);
        return;
    }
    if (texto.trimmed().isEmpty())
        texto = QStringLiteral("Ocorreu uma falha sem descrição ao tratar a leitura ou a tecla.");
    try {
        FApresentador.erro(texto);
    } catch (...) {
        // the error display itself failed: nothing more can be shown
    }
}

// ---------------------------------------------------------------------------------------------
// Creation, start-up and close

void TPontoControleLogica::FormCreate()
{
    // vAlturaForm records the form's height at creation; AjustaLayoutTela later shrinks the form
    // from this value.
    vDIAOld.clear();
    vAlturaForm = FApresentador.medida(QStringLiteral("Form"), TMedida::Altura);
    LoteCorrelacionamentoEcoTrace = 0;
}

// No integration row gives a null id. The flag lets inicia skip a second query, and FormClose
// clears it.
void TPontoControleLogica::AbreTestaMetodo()
{
    TConsulta q;
    q.sql(Q_TestaMetodo);
    q.abre();
    idIntegracaoEcoTrace = q.eof() ? TValor::Nulo() : q.campo(0);
    Q_TestaMetodoAberto = true;
}

void TPontoControleLogica::FormShow()
{
    // the start-up is the first input: readings, keys and boxes that arrive while it runs (a warning
    // box of a reader is open, a query waits) wait behind it
    FEntradas.executaPropagando([this] { inicia(); });
}

void TPontoControleLogica::retemEntradas()
{
    FEntradas.retem();
}

void TPontoControleLogica::liberaEntradas()
{
    FEntradas.libera();
}

void TPontoControleLogica::inicia()
{
    // 1-3
    vCodigoBarraUSB.clear();
    // The integration id, the server's date and the print flags come before the parameters; the
    // date is the server's, not the workstation's.
    AbreTestaMetodo();
    defineDataAbate(DataHoraServidor().date());
    segundaVia = false;
    ultimaEtiqueta = false;
    FApresentador.mostra(QStringLiteral("PanelSequenciaAbate"), false);

    // 4-5
    CarregaParametros();
    // The printer button shows only in label mode ("E") at the station where pontoLeituraCracha is
    // 1.
    FApresentador.mostra(QStringLiteral("B_Impressora"),
                         Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E")) &&
                             Eh(Parametros.pontoLeituraCracha, TValor(1)));

    // 6: the breed list and the chute motives
    {
        TConsulta q;
        q.sql(Q_Raca);
        q.abre();
        FApresentador.defineLista(QStringLiteral("dblkRaca"), q.todasAsLinhas(), QStringLiteral("ID_RACA"),
                                  QStringLiteral("DESCRICAO"));
    }
    abreMotivosDesclassificacao();

    // 7: the station's devices
    Parametros.estacao = NomeEstacao();
    // The devices open only after the station name is set, because the peripheral parameters are
    // looked up by company and station.
    parametroPeriferico = CarregaParametrizacaoPeriferico(Parametros.defaultCompany, Parametros.estacao);
    FLeitores.AbreLeitores(parametroPeriferico);

    // 8: the disqualification check list
    listaTodosOsMotivos();

    // 9-11
    AjustaQuadroSequencias();
    // Any method other than "C" turns the badge field into the label field and blanks its F4 key
    // text.
    if (!Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C"))) {
        FApresentador.defineTexto(QStringLiteral("lblCracha"), QStringLiteral("Etiqueta"));
        FApresentador.defineTexto(QStringLiteral("pnlAtalhoCracha"), QString());
    } else {
        FApresentador.defineTexto(QStringLiteral("lblCracha"), QStringLiteral("Crachá"));
        FApresentador.defineTexto(QStringLiteral("pnlAtalhoCracha"), QStringLiteral("F4"));
    }
    preencheLegendaIdade();

    // 12-14: the reset step, the genres, and the lot from the schedule when it is followed
    operacaoTela.atalhoAcionado = Atalho::Inicio;
    // The reset step runs before the genres and the lot are loaded, so the first lot selection
    // starts from a cleared record.
    ExecutaAtalho();
    CarregaGeneros();
    // When the slaughter schedule is followed, its lot is selected at once through F3.
    if (Eh(Parametros.utilizaSeqLoteAutomatica, TValor(1))) {
        operacaoTela.atalhoAcionado = Atalho::F3;
        ExecutaAtalho();
    }

    // 15-18
    AjustaLayoutTela();
    if (!Q_TestaMetodoAberto)
        AbreTestaMetodo();
    FApresentador.ajustaBarraFerramentas();
    // The query only probes that the graphics tables exist, and its rows are not used. Only EErro
    // is caught, and it hides the graphics button.
    try {
        TConsulta q;
        q.sql(Q_GrfPontoControle);
        q.param(QStringLiteral("ID_LAYOUT_EXP"), FLayout_EXP_GRF);
        q.abre();
    } catch (const EErro &) {
        // the graphics tables are optional in an ERP database
        FApresentador.mostra(QStringLiteral("B_CarregarGRF"), false);
    }
}

// Keeps the rows in motivosDesclassificacao; listaTodosOsMotivos later takes the SIGLA column from
// them.
void TPontoControleLogica::abreMotivosDesclassificacao()
{
    TConsulta q;
    q.sql(Q_MotivoDesclassificacao);
    q.abre();
    motivosDesclassificacao = q.todasAsLinhas();
}

// The memo is emptied first, and each band becomes one line "CODE - DESCRIPTION" in ascending
// starting month.
void TPontoControleLogica::preencheLegendaIdade()
{
    const QString legenda = QStringLiteral("mmLegendaIdade");
    FApresentador.limpaLinhas(legenda);
    try {
        TConsulta q;
        q.sql(SqlLegendaIdade);
        q.abre();
        while (!q.eof()) {
            FApresentador.adicionaLinha(legenda, q.campo(QStringLiteral("CODIGO_IDADE")).comoTexto() +
                                                     QStringLiteral(" - ") +
                                                     q.campo(QStringLiteral("DESCRICAO")).comoTexto());
            q.proximo();
        }
    } catch (const EErro &) {
        // the legend is a help for the operator: it stays as far as it got
    }
}

// The parameters listed below are nulled first, so a missing company row or a failing query leaves
// them null and every Eh(..., TValor(1)) test on them false. The printer port is fixed and two
// settings come from the general configuration, outside the query.
void TPontoControleLogica::CarregaParametros()
{
    Parametros.defaultCompany = RetornaEmpresa();
    Parametros.estacao = NomeEstacao();

    const TValor nulo = TValor::Nulo();
    Parametros.pontoLeituraCracha = nulo;
    Parametros.metodoIdentificaAnimalAbate = nulo;
    Parametros.idLayoutEtqIdentificaAbate = nulo;
    Parametros.modoDesclassificacaoRastreab = nulo;
    Parametros.motivoDesclassificacaoCanaleta = nulo;
    Parametros.utilizaSeqLoteAutomatica = nulo;
    Parametros.permiteAlterarSeq = nulo;
    Parametros.limpa_brinco_primeiro_ponto = nulo;
    Parametros.tolerancia_mes = nulo;
    Parametros.utiliza_tolerancia_descl_idade = nulo;
    Parametros.layout_etiqueta_ativo = nulo;
    Parametros.ponto_desclass_cronologia = nulo;
    Parametros.novo_layout = nulo;
    Parametros.NaoAlteraClassifPontoAnt = nulo;
    Parametros.portaImpressora = QStringLiteral("TSPRN");
    Parametros.buscaSequenciaRastreabilidade = BuscaConfigZelta(QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE"));
    Parametros.tipo_sequencia_abate = BuscaConfigZelta(QStringLiteral("TIPO_SEQUENCIA_ABATE"));

    try {
        TConsulta q;
        q.sql(SqlParametros);
        // The company code is bound as a number.
        q.param(QStringLiteral("EMPRESA"), double(Parametros.defaultCompany));
        q.abre();
        if (!q.eof()) {
            auto c = [&q](const char *nome) { return q.campo(QString::fromLatin1(nome)); };
            Parametros.pontoLeituraCracha = c("PONTO_LEITURA_CRACHA_RASTREAB");
            Parametros.metodoIdentificaAnimalAbate = c("METODO_IDENTIFICA_ANIMAL_ABATE");
            Parametros.idLayoutEtqIdentificaAbate = c("ID_LAYOUT_ETQ_IDENTIFICA_ABATE");
            Parametros.modoDesclassificacaoRastreab = c("MODO_DESCLASSIFICACAO_RASTREAB");
            Parametros.motivoDesclassificacaoCanaleta = c("MOTIVO_DESCLASSIFICA_CANALETA");
            Parametros.utilizaSeqLoteAutomatica = c("UTILIZA_SEQ_ESCALA_ABATE");
            Parametros.permiteAlterarSeq = c("PERMITE_ALTERAR_SEQ_ABATE");
            Parametros.limpa_brinco_primeiro_ponto = c("LIMPA_BRINCO_PRIMEIRO_PONTO");
            Parametros.obriga_raca_primeiro_ponto = c("OBRIGA_RACA_PRIMEIRO_PONTO");
            Parametros.informa_genero_primeiro_ponto = c("INFORMA_GENERO_PRIMEIRO_PONTO");
            Parametros.tolerancia_mes = c("TOLERANCIA_MES");
            Parametros.utiliza_tolerancia_descl_idade = c("UTILIZA_TOLERANCIA_DESCL_IDADE");
            Parametros.layout_etiqueta_ativo = c("LAYOUT_ATIVO");
            Parametros.exibi_quadro_sequencia_gerada = c("EXIBIR_QUADRO_PONTO1");
            Parametros.informar_veiculo_ponto1 = c("INFORMAR_VEICULO_PONTO1");
            Parametros.ponto_desclass_cronologia = c("PONTO_DESCLASS_CRONOLOGIA");
            Parametros.novo_layout = c("NOVO_LAYOUT");
            Parametros.NaoAlteraClassifPontoAnt = c("NAO_ALTERA_CLASSIF_PONTO_ANT");
            const TValor layout = Parametros.idLayoutEtqIdentificaAbate;
            // A null label layout becomes 0 for the graphics query in inicia.
            SetLayout_EXP_GRF(layout.isNull() ? 0 : layout.comoNumero());
        }
    } catch (const EErro &) {
        // without parameters every comparison is false: the screen runs in its plainest form
    }

    try {
        TConsulta q;
        q.sql(SqlTipoLeitor);
        q.param(QStringLiteral("estacao"), Parametros.estacao);
        q.param(QStringLiteral("codigo_empresa"), double(Parametros.defaultCompany));
        q.abre();
        if (!q.eof())
            Parametros.tipo_leitor = q.campo(0);
    } catch (const EErro &) {
        // no station row: the reader type stays as it was
    }

    // The motive acronyms are set after the queries, whatever their outcome; AlteraDataAbate keeps
    // them in the new record through regras().
    RegistroAbate.anomalias.DIA.siglaMotivo = QStringLiteral("B#D.I.A.");
    RegistroAbate.anomalias.sexo.siglaMotivo = QStringLiteral("S#D.I.A.");
    RegistroAbate.anomalias.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    RegistroAbate.anomalias.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    RegistroAbate.anomalias.sexoRecebimento.siglaMotivo = QStringLiteral("S#RECEB");
}

void TPontoControleLogica::SetLayout_EXP_GRF(double idLayout)
{
    FLayout_EXP_GRF = idLayout;
}

// w is the form's width without the panel. With a form 1000 wide and a visible panel 200 wide, w
// is 800: showing the panel sets 1000 again and hiding it sets 800, so repeated calls never grow
// the form.
void TPontoControleLogica::AjustaQuadroSequencias()
{
    const QString painel = QStringLiteral("pnlSequenciaGerada");
    const int larguraPainel = FApresentador.medida(painel, TMedida::Largura);
    const int larguraForm = FApresentador.medida(QStringLiteral("Form"), TMedida::Largura);
    const int w = FApresentador.visivel(painel) ? larguraForm - larguraPainel : larguraForm;
    if (Eh(Parametros.exibi_quadro_sequencia_gerada, TValor(1))) {
        FApresentador.mostra(painel, true);
        FApresentador.defineMedida(QStringLiteral("Form"), TMedida::Largura, w + larguraPainel);
        AtualizaSequenciasGeradas();
    } else {
        FApresentador.mostra(painel, false);
        FApresentador.defineMedida(QStringLiteral("Form"), TMedida::Largura, w);
    }
}

// Chooses one of three row layouts from the genre (g) and vehicle (v) parameters. When neither is
// 1, the row is hidden and the form shrinks from vAlturaForm. With g 1 and v 0, the stamp goes and
// the genre is widened by its width. With g 0, the genre goes and the stamp moves left and widens.
// With both 1, nothing changes.
void TPontoControleLogica::AjustaLayoutTela()
{
    const TValor &g = Parametros.informa_genero_primeiro_ponto;
    const TValor &v = Parametros.informar_veiculo_ponto1;
    auto largura = [this](const char *c) {
        return FApresentador.medida(QString::fromLatin1(c), TMedida::Largura);
    };
    auto alarga = [this, &largura](const char *c, int mais) {
        FApresentador.defineMedida(QString::fromLatin1(c), TMedida::Largura, largura(c) + mais);
    };

    if (!Eh(v, TValor(1)) && !Eh(g, TValor(1))) {
        FApresentador.mostra(QStringLiteral("pnlGeneroCarimbo"), false);
        FApresentador.mostra(QStringLiteral("pnlGeneroContainer"), false);
        FApresentador.mostra(QStringLiteral("pnlCarimboContainer"), false);
        FApresentador.defineMedida(
            QStringLiteral("Form"), TMedida::Altura,
            vAlturaForm - FApresentador.medida(QStringLiteral("pnlGeneroCarimbo"), TMedida::Altura));
    } else if (!Eh(g, TValor(0)) && Eh(v, TValor(0))) {
        const int w = largura("pnlCarimboContainer");
        FApresentador.mostra(QStringLiteral("pnlCarimboContainer"), false);
        alarga("pnlGenero", w);
        alarga("DBLkGenero", w);
        alarga("pnlGeneroContainer", w + 10);
    } else if (Eh(g, TValor(0))) {
        const int w = largura("pnlGeneroContainer");
        FApresentador.mostra(QStringLiteral("pnlGeneroContainer"), false);
        // the stamp's column takes the genre's place at the start of the row
        FApresentador.defineMedida(
            QStringLiteral("pnlCarimboContainer"), TMedida::Esquerda,
            FApresentador.medida(QStringLiteral("pnlGeneroContainer"), TMedida::Esquerda));
        FApresentador.defineMedida(QStringLiteral("pnlAtalhoCarimbo"), TMedida::Esquerda,
                                   FApresentador.medida(QStringLiteral("pnlAtalhoRaca"), TMedida::Esquerda));
        FApresentador.defineMedida(QStringLiteral("pnlCarimbo"), TMedida::Esquerda,
                                   FApresentador.medida(QStringLiteral("pnlRaca"), TMedida::Esquerda));
        alarga("pnlCarimbo", w + 3);
        alarga("dblkCarimbo", w - 7);
        alarga("pnlCarimboContainer", w + 3);
    }

    operacaoTela.erroLeituraRFID = false;
    // The second reader's controls show only when it is active. Otherwise they are hidden, and the
    // badge panel and its notice each widen by 128 to fill the space.
    if (parametroPeriferico.AtivaLeitor2 == 1) {
        FApresentador.mostra(QStringLiteral("pnlIdentificadorRFIDContainer"), true);
        FApresentador.mostra(QStringLiteral("btnLeitorRFID"), true);
        FApresentador.habilita(QStringLiteral("btnLeitorRFID"), true);
        FApresentador.mostra(QStringLiteral("ComLedRFID"), true);
    } else {
        FApresentador.mostra(QStringLiteral("btnLeitorRFID"), false);
        FApresentador.habilita(QStringLiteral("btnLeitorRFID"), false);
        FApresentador.mostra(QStringLiteral("ComLedRFID"), false);
        FApresentador.mostra(QStringLiteral("pnlIdentificadorRFIDContainer"), false);
        alarga("pnlCracha", 128);
        alarga("pnlAvisoPontoCracha", 128);
    }

    // The same height and panel choice are set again in DesabilitaCampos on every step.
    const bool classificacao = Eh(Parametros.NaoAlteraClassifPontoAnt, TValor(1));
    FApresentador.defineMedida(QStringLiteral("Form"), TMedida::Altura, classificacao ? 742 : 664);
    FApresentador.mostra(QStringLiteral("pnlTipificacaoQualidade"), classificacao);
}

// Clearing the flag makes the next start query the integration id again; the readers are closed
// with the same peripheral parameters that opened them.
void TPontoControleLogica::FormClose()
{
    Q_TestaMetodoAberto = false;
    FLeitores.FechaLeitores(parametroPeriferico);
}

// ---------------------------------------------------------------------------------------------
// Classification pieces the lot steps call

void TPontoControleLogica::CarregaCarimbos(const TValor &idLoteAbate)
{
    // Only stations that inform the vehicle at this point load stamps. An empty lot id is bound as
    // null, and the list is keyed by reception id and shows the stamp.
    if (!Eh(Parametros.informar_veiculo_ponto1, TValor(1)))
        return;
    TConsulta q;
    q.sql(Q_Carimbo);
    q.param(QStringLiteral("id_lote_abate"), idLoteAbate.isVazio() ? TValor::Nulo() : idLoteAbate);
    q.abre();
    FApresentador.defineLista(QStringLiteral("dblkCarimbo"), q.todasAsLinhas(),
                              QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("CARIMBO_RECEPCAO"));
}

void TPontoControleLogica::LimpaDesclassificacaoManual()
{
    // Unticks each listed motive through marcaNaListaMotivos, so that the screen and
    // FMotivosMarcados agree.
    for (int i = 0; i < FMotivosLista.size(); ++i)
        marcaNaListaMotivos(i, false);
}

void TPontoControleLogica::limpaListaMotivos()
{
    // FMotivosLista and FMotivosMarcados are parallel lists of the same length: this clears both,
    // and adicionaNaListaMotivos appends to both.
    FMotivosLista.clear();
    FMotivosMarcados.clear();
    FApresentador.limpaLinhas(QStringLiteral("dblkDesclassificacao"));
}

void TPontoControleLogica::adicionaNaListaMotivos(const QString &motivo)
{
    FMotivosLista << motivo;
    FMotivosMarcados << false;
    FApresentador.adicionaLinha(QStringLiteral("dblkDesclassificacao"), motivo);
}

void TPontoControleLogica::marcaNaListaMotivos(int indice, bool marcado)
{
    // An index outside the list is ignored.
    if (indice < 0 || indice >= FMotivosMarcados.size())
        return;
    FMotivosMarcados[indice] = marcado;
    FApresentador.marcaItem(QStringLiteral("dblkDesclassificacao"), indice, marcado);
}

void TPontoControleLogica::listaTodosOsMotivos()
{
    limpaListaMotivos();
    for (const TLinha &motivo : std::as_const(motivosDesclassificacao))
        adicionaNaListaMotivos(motivo.value(QStringLiteral("SIGLA")).comoTexto());
}

// Only the ticks are updated here, without calling the screen back.
void TPontoControleLogica::MotivoMarcadoPeloOperador(int indice, bool marcado)
{
    // the screen shows the tick already
    if (indice >= 0 && indice < FMotivosMarcados.size())
        FMotivosMarcados[indice] = marcado;
}

// ---------------------------------------------------------------------------------------------
// Entry flow

void TPontoControleLogica::limpaCamposAnimal(bool limpaMeses)
{
    // Identifier fields go back to "?", the placeholder that ValidaBrinco and ValidaCodigoDigitado
    // read as no input.
    FApresentador.defineTexto(QStringLiteral("edtBrinco"), QStringLiteral("?"));
    FApresentador.defineTexto(QStringLiteral("edtCracha"), QStringLiteral("?"));
    FApresentador.defineTexto(QStringLiteral("edtIdentificadorRFID"), QStringLiteral("?"));
    FApresentador.defineTexto(QStringLiteral("edtSexo"), QString());
    FApresentador.defineTexto(QStringLiteral("edtIdade"), QString());
    // F3 passes false, keeping the months label when only the lot changes.
    if (limpaMeses)
        FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
    for (const char *lista : {"dblkRaca", "DBLkTipificacao", "DBLkQualidade"})
        FApresentador.defineChave(QString::fromLatin1(lista), TValor::Nulo());
    LimpaDesclassificacaoManual();
}

void TPontoControleLogica::AtualizaRotulosLote()
{
    if (!operacaoTela.selecionouLoteAbate) {
        for (const char *r : {"lblDescricaoLote", "lblDescricaoQtd", "lblDescricaoDestino"})
            FApresentador.defineTexto(QString::fromLatin1(r), QStringLiteral("?"));
        return;
    }
    FApresentador.defineTexto(QStringLiteral("lblDescricaoLote"), RegistroAbate.sequenciaLote.comoTexto());
    // Shows "slaughtered - total", for example "8 - 10".
    FApresentador.defineTexto(QStringLiteral("lblDescricaoQtd"),
                              RegistroAbate.quantidadeCbAbatidaLote.comoTexto() + QStringLiteral(" - ") +
                                  RegistroAbate.quantidadeCbLote.comoTexto());
    FApresentador.defineTexto(QStringLiteral("lblDescricaoDestino"),
                              RegistroAbate.destino.siglaDestinoRebaixada.comoTexto());
    publicaFaixa();
}

void TPontoControleLogica::ExecutaAtalho()
{
    executaPassos(operacaoTela.atalhoAcionado);
}

// Loops as long as a step returns a successor. While a confirmation is waiting to conclude
// (FConclusaoConfirmacao), ProximoAnimal goes to proximoAnimalConfirmado instead of the ordinary
// step.
void TPontoControleLogica::executaPassos(std::optional<int> passo)
{
    // Each step hands on the one that follows it (the next animal after a confirmation, the ear tag
    // where the station reads labels); no step runs another inside itself.
    try {
        while (passo) {
            operacaoTela.atalhoAcionado = *passo;
            if (*passo == Atalho::ProximoAnimal && FConclusaoConfirmacao)
                passo = proximoAnimalConfirmado();
            else
                passo = executaPasso();
        }
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        // A failure drops the pending confirmation state. The step the failed one asked for still
        // runs, its own failure is swallowed, and the original failure is raised.
        FErroConfirmacao = nullptr;
        FConclusaoConfirmacao = nullptr;
        // a step the failed step asked for still runs (a lot choice ends on the ear tag, whatever
        // its outcome); the failure is raised after it
        if (const std::optional<int> seguinte = std::exchange(FPassoSeguinte, std::nullopt)) {
            try {
                executaPassos(seguinte);
            } catch (...) {
            }
        }
        std::rethrow_exception(erro);
    }
    // the confirmation's own failure, once the steps it handed on ran
    if (FErroConfirmacao)
        std::rethrow_exception(std::exchange(FErroConfirmacao, nullptr));
}

// Inside a running step the request is only stored, and executaPasso hands it on when that step
// returns; a second request in the same step replaces the first. Outside any step it runs at once.
void TPontoControleLogica::passoAPseguir(int passo)
{
    if (FPassosEmExecucao > 0)
        FPassoSeguinte = passo;
    else
        executaPassos(passo);
}

std::optional<int> TPontoControleLogica::executaPasso()
{
    // The scope guard lowers the counter even when the step throws, so passoAPseguir never stays
    // in deferring mode.
    ++FPassosEmExecucao;
    const auto fim = qScopeGuard([this] { --FPassosEmExecucao; });
    FechaListas();
    DesabilitaCampos();
    FCampoEsperado.clear();
    // When the last code was an acronym, the animal's fields are kept for the next animal instead
    // of being cleared.
    const bool siglaAnterior = SiglaRastreabilidade.contem(vDIAOld);

    switch (operacaoTela.atalhoAcionado) {
    case Atalho::Inicio:
        // Resets to lot selection without selecting one: the screen points to F3, but F3 does not
        // run from here.
        operacaoTela.leuCracha = false;
        // how the ear tag came (typed or read) belongs to the animal, never to the next one
        operacaoTela.brincoManual = 0;
        LimpaRegistroAbate();
        LimpaTagRFID();
        operacaoTela.atalhoAcionado = Atalho::F3;
        operacaoTela.selecionouLoteAbate = false;
        for (const char *r : {"lblDescricaoLote", "lblDescricaoQtd", "lblDescricaoDestino"})
            FApresentador.defineTexto(QString::fromLatin1(r), QStringLiteral("?"));
        if (!siglaAnterior)
            limpaCamposAnimal(true);
        break;

    // Clears the animal, takes the schedule's next lot or refreshes the current lot, and
    // recalculates the sequence. The screen is left pointing at F2 without running it.
    case Atalho::ProximoAnimal:
        operacaoTela.leuCracha = false;
        operacaoTela.brincoManual = 0;
        limpaMensagens();
        LimpaRegistroAbate();
        FApresentador.defineTexto(QStringLiteral("edtBrinco"), QStringLiteral("?"));
        FApresentador.mostra(QStringLiteral("pnlAguardandoBrinco"), true);
        if (!siglaAnterior)
            limpaCamposAnimal(true);
        if (Eh(Parametros.utilizaSeqLoteAutomatica, TValor(1)))
            selecionaLoteEscala(true);
        else
            AtualizaLote();
        AtualizaRotulosLote();
        CalculaSequenciaAbate();
        if (loteEncerrado())
            mensagem(QStringLiteral("LOTE ENCERRADO!"), Cor::Vermelho);
        else if (operacaoTela.selecionouLoteAbate)
            mensagem(QStringLiteral("Aguardando Leitura do BRINCO!"));
        operacaoTela.leuCracha = false;
        operacaoTela.atalhoAcionado = Atalho::F2;
        break;

    case Atalho::F2:
        // Without a lot the screen points to F3 with a message, but F3 does not run.
        if (operacaoTela.selecionouLoteAbate) {
            FApresentador.mostra(QStringLiteral("pnlAguardandoBrinco"), false);
            FApresentador.habilita(QStringLiteral("pnlBrinco"), true);
            FApresentador.habilita(QStringLiteral("edtBrinco"), true);
            FCampoEsperado = QStringLiteral("edtBrinco");
            focaCampoEsperado(true);
        } else {
            operacaoTela.atalhoAcionado = Atalho::F3;
            mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"));
        }
        break;

    case Atalho::F3:
        limpaMensagens();
        if (Eh(Parametros.utilizaSeqLoteAutomatica, TValor(1))) {
            SelecionaLoteEscala();
            mensagem(QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
        } else {
            SelecionaLote();
            // FLoteMantido means the selection was left: the step recorded by aciona is restored
            // and the pending step returned, skipping the common end.
            if (FLoteMantido) {
                // nothing chosen: the animal stays as it was, at the step it was at
                FLoteMantido = false;
                operacaoTela.atalhoAcionado = FPassoAnterior;
                PintaAnomalias();
                AtualizaConfirma();
                FApresentador.foca(QStringLiteral("Form"), false);
                return std::exchange(FPassoSeguinte, std::nullopt);
            }
        }
        // A reader of type "L" stays on the lot step instead of moving on to the ear tag.
        if (operacaoTela.selecionouLoteAbate && !Eh(Parametros.tipo_leitor, TValor("L"))) {
            operacaoTela.atalhoAcionado = Atalho::F2;
            FApresentador.mostra(QStringLiteral("pnlAguardandoBrinco"), true);
            CalculaSequenciaAbate();
            FApresentador.defineTexto(QStringLiteral("edtBrinco"), QStringLiteral("?"));
            if (!SiglaRastreabilidade.contem(vDIAOld))
                limpaCamposAnimal(false);
        }
        AtualizaRotulosLote();
        if (!RegistroAbate.idLoteAbate.isNull())
            CarregaCarimbos(RegistroAbate.idLoteAbate);
        // The reception id is cleared on every lot step, so the stamp has to be chosen again.
        RegistroAbate.id_recebimento_gado = TValor::Nulo();
        break;

    default:
        // executaPassoCampo returns false when the step's row is hidden; then nothing is painted
        // and no next step is returned.
        if (!executaPassoCampo(operacaoTela.atalhoAcionado)) {
            // the step's row is hidden: every field stays closed
            FApresentador.foca(QStringLiteral("Form"), false);
            return std::nullopt;
        }
        break;
    }

    PintaAnomalias();
    AtualizaConfirma();
    // what this step hands on: the step a lot choice asked for, or what the confirmation leads to
    std::optional<int> proximo = std::exchange(FPassoSeguinte, std::nullopt);
    // On F12 the result of passoConfirma replaces any step handed on.
    if (operacaoTela.atalhoAcionado == Atalho::F12)
        proximo = passoConfirma();
    // a step that waits for no field leaves the keys to the form (and to the keyboard-wedge scanner)
    if (FCampoEsperado.isEmpty())
        FApresentador.foca(QStringLiteral("Form"), false);
    FApresentador.processaEventos();
    return proximo;
}

void TPontoControleLogica::aciona(int passo)
{
    // The step in place before is remembered for F3's "nothing chosen" path.
    FPassoAnterior = operacaoTela.atalhoAcionado;
    operacaoTela.atalhoAcionado = passo;
    ExecutaAtalho();
}

void TPontoControleLogica::acionaAtalho(int passo)
{
    aciona(passo);
}

void TPontoControleLogica::defineParametros(const TParametros &parametros)
{
    Parametros = parametros;
}

void TPontoControleLogica::definePeriferico(const TParametrizacaoPeriferico &periferico)
{
    parametroPeriferico = periferico;
}

void TPontoControleLogica::defineContextoLote(const TContextoLote &contexto, bool escolhido)
{
    // Sets the lot context and the chosen flag directly, without any lookup.
    RegistroAbate.contexto() = contexto;
    operacaoTela.selecionouLoteAbate = escolhido;
}

void TPontoControleLogica::defineAnimalParaTeste(const TAnimalAbate &animal, bool brincoLido, bool crachaLido,
                                                 bool erroRFID)
{
    // Sets the animal and the reading flags directly, without the validations the reading path
    // runs.
    RegistroAbate.animal() = animal;
    operacaoTela.leuBrinco = brincoLido;
    operacaoTela.leuCracha = crachaLido;
    operacaoTela.erroLeituraRFID = erroRFID;
}

// Greys every shortcut, repaints every field and disables every edit panel; each step then enables
// only its own. The badge panel is enabled when pontoLeituraCracha is 1, and its notice is shown
// when it is 2.
void TPontoControleLogica::DesabilitaCampos()
{
    for (const QString &p : paineisAtalho())
        FApresentador.defineCor(p, Cor::Prata);
    for (const QString &c : campos()) {
        FApresentador.defineCor(c, Cor::FaceBotao);
        FApresentador.defineCorFonte(c, Cor::Azul);
    }
    for (const QString &p : paineisEdicao()) {
        FApresentador.defineCor(p, Cor::FaceBotao);
        FApresentador.habilita(p, false);
    }
    FApresentador.mostra(QStringLiteral("pnlAguardandoBrinco"), false);
    // a refusal stays red while it is on the line
    FApresentador.defineCorFonte(QStringLiteral("lblMensagem"), FCorMensagem);

    FApresentador.habilita(QStringLiteral("pnlCracha"), Eh(Parametros.pontoLeituraCracha, TValor(1)));
    FApresentador.mostra(QStringLiteral("pnlAvisoPontoCracha"), Eh(Parametros.pontoLeituraCracha, TValor(2)));
    const bool classificacao = Eh(Parametros.NaoAlteraClassifPontoAnt, TValor(1));
    FApresentador.defineMedida(QStringLiteral("Form"), TMedida::Altura, classificacao ? 742 : 664);
    FApresentador.mostra(QStringLiteral("pnlTipificacaoQualidade"), classificacao);
}

void TPontoControleLogica::DestacaAtalhos()
{
    // Every shortcut is greyed first, so only the highlights set below stay.
    for (int atalho :
         {Atalho::F3, Atalho::F2, Atalho::F4, Atalho::F5, Atalho::F6, Atalho::F7, Atalho::F12, Atalho::F9})
        FApresentador.defineCor(painelDoAtalho(atalho), Cor::Prata);

    const int passo = operacaoTela.atalhoAcionado;
    QString destaque;
    switch (passo) {
    case Atalho::Inicio:
    case Atalho::F3:
        destaque = painelDoAtalho(Atalho::F3);
        break;
    case Atalho::ProximoAnimal:
    case Atalho::F2:
        destaque = painelDoAtalho(Atalho::F2);
        break;
    case Atalho::F1:
    case Atalho::F4:
    case Atalho::F5:
    case Atalho::F6:
    case Atalho::F7:
    case Atalho::F9:
    case Atalho::F10:
    case Atalho::F11:
        destaque = painelDoAtalho(passo);
        break;
    default:
        // For F8, F12 and any other step, F12 is highlighted if the confirm button is enabled.
        if (passo == Atalho::F12 || FApresentador.habilitado(QStringLiteral("btnConfirma")))
            destaque = painelDoAtalho(Atalho::F12);
    }
    if (!destaque.isEmpty())
        FApresentador.defineCor(destaque, Cor::Destaque);

    // The animal is ready when the lot is open, the ear tag is read, and the badge (when
    // pontoLeituraCracha is 1) and the RFID pass. All data keys and the confirmation are then
    // highlighted.
    const bool crachaOk = !Eh(Parametros.pontoLeituraCracha, TValor(1)) || operacaoTela.leuCracha;
    const bool rfidOk = parametroPeriferico.AtivaLeitor2 != 1 || !operacaoTela.erroLeituraRFID;
    if (operacaoTela.selecionouLoteAbate && operacaoTela.leuBrinco && !loteEncerrado() && crachaOk && rfidOk)
        for (int atalho :
             {Atalho::F12, Atalho::F5, Atalho::F6, Atalho::F7, Atalho::F9, Atalho::F1, Atalho::F11})
            FApresentador.defineCor(painelDoAtalho(atalho), Cor::Destaque);

    // a message that asked for a datum goes once the datum is given
    if (FPassoPedido && requisitoAtendido(FPassoPedido))
        mensagem(QString());
    publicaFaixa();
}

void TPontoControleLogica::AtualizaConfirma()
{
    // The badge is demanded only at the badge station in badge mode ("C").
    const bool exigeCracha = Eh(Parametros.pontoLeituraCracha, TValor(1)) &&
                             Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C"));
    // Requires no RFID error, a chosen lot, a read ear tag and room in the lot: 10 slaughtered of
    // 10 disables the confirmation.
    const bool habilitado = !operacaoTela.erroLeituraRFID && operacaoTela.selecionouLoteAbate &&
                            operacaoTela.leuBrinco &&
                            RegistroAbate.quantidadeCbAbatidaLote < RegistroAbate.quantidadeCbLote &&
                            (!exigeCracha || operacaoTela.leuCracha);
    FApresentador.habilita(QStringLiteral("btnConfirma"), habilitado);
    DestacaAtalhos();
}

void TPontoControleLogica::PintaAnomalias()
{
    // Anomalies show as white on red, everything else as blue on the button face. Sex also
    // reflects the reception mismatch, and age also reflects the chronology.
    const TAnomalia &a = RegistroAbate.anomalias;
    auto pinta = [this](const char *campo, bool anomalia) {
        const QString c = QString::fromLatin1(campo);
        FApresentador.defineCor(c, anomalia ? Cor::Vermelho : Cor::FaceBotao);
        FApresentador.defineCorFonte(c, anomalia ? Cor::Branco : Cor::Azul);
    };
    pinta("edtBrinco", a.DIA.conta());
    pinta("edtSexo", a.sexo.conta() || a.sexoRecebimento.conta());
    pinta("edtIdade", a.idade.conta() || a.cronologia.conta());
    pinta("dblkRaca", a.raca.conta());
    pinta("dblkDesclassificacao", a.desclassificadoCanaleta);
    FApresentador.processaEventos();
}

void TPontoControleLogica::FechaListas()
{
    // Closes every dropdown, so no open list survives a step change.
    for (const char *lista : {"dblkRaca", "DBLkGenero", "dblkCarimbo", "DBLkTipificacao", "DBLkQualidade",
                              "dblkDesclassificacao"})
        FApresentador.abreLista(QString::fromLatin1(lista), false);
}

void TPontoControleLogica::FormKeyDown(int tecla, bool shift, bool ctrl)
{
    // F8 clears the chute disqualification and lists every motive again before its step runs.
    if (tecla == Atalho::F8) {
        RegistroAbate.anomalias.desclassificadoCanaleta = false;
        listaTodosOsMotivos();
    }
    // Function keys run as steps and end here; Ctrl+Shift+B opens manual barcode entry and
    // Ctrl+Shift+D the date change.
    if (tecla >= Atalho::F1 && tecla <= Atalho::F12) {
        aciona(tecla);
        return;
    }
    if (shift && ctrl && tecla == 'B')
        CodigoBarrasManual();
    else if (shift && ctrl && tecla == 'D')
        AlteraDataAbate();
}

void TPontoControleLogica::AlteraDataAbate()
{
    const auto resposta = FApresentador.caixaEntrada(QStringLiteral("Alteração Data Abate"),
                                                     QStringLiteral("Data Abate:"), QString());
    // A cancelled or blank answer leaves the date as it was.
    if (!resposta || resposta->trimmed().isEmpty())
        return;
    const QString texto = resposta->trimmed();
    // the workstation's short date format, also with one-digit day and month and a two-digit year
    QDate data;
    // The formats are tried in order. A two-digit year parses in the 1900s and is moved on a
    // century below 1950: "1/2/24" gives 2024, while "1/2/75" stays 1975.
    for (const QString &formato :
         {FormatoModulo().ShortDateFormat, QStringLiteral("d/M/yyyy"), QStringLiteral("d/M/yy")}) {
        data = QDate::fromString(texto, formato);
        if (data.isValid()) {
            if (formato.endsWith(QLatin1String("/yy")) && data.year() < 1950)
                data = data.addYears(100);
            break;
        }
    }
    if (!data.isValid()) {
        // never another date in its place: the slaughter date stays
        mensagem(QStringLiteral("DATA INVÁLIDA! A data de abate continua %1.")
                     .arg(dataAbate().toString(FormatoModulo().ShortDateFormat)),
                 Cor::Vermelho);
        mensagemTecnica(QStringLiteral("\"%1\" não é uma data do calendário.").arg(texto));
        return;
    }
    defineDataAbate(data);
    // the lot, its sequence and the generated sequences of the new date replace the old date's whole;
    // an animal on screen belonged to the old date's lot and goes with it
    const bool descartaAnimal = operacaoTela.leuBrinco;
    // the motives' acronyms stay (the parameters give them; the new lot's destination gives the rest)
    TRegistroAbate novo;
    // Only the motive rules survive into the new record. vDIAOld is cleared so that no acronym
    // keeps fields, and the reset step then runs before a new lot is chosen.
    novo.anomalias = RegistroAbate.anomalias.regras();
    RegistroAbate = novo;
    vDIAOld.clear();
    operacaoTela.atalhoAcionado = Atalho::Inicio;
    ExecutaAtalho();
    if (Eh(Parametros.utilizaSeqLoteAutomatica, TValor(1)))
        aciona(Atalho::F3);
    else
        mensagem(QStringLiteral("Data de abate alterada: selecione o Lote (F3)."));
    if (descartaAnimal)
        mensagemTecnica(QStringLiteral("o animal que estava na tela pertencia à data anterior; leia o brinco "
                                       "novamente."));
    AtualizaSequenciasGeradas();
}

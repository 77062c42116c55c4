// The confirmation of the animal: the checks, the registration with its anomaly history in one
// transaction, the report to EcoTrace, the label, and the screen ready for the next animal.
#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"
#include "checkpoint/U_GravacaoRegistro.h"
#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/LogOperacional.h"
#include "data/Transacao.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "integration/UConjuntoDados.h"
#include "integration/UFMXAutenticacao.h"

#include <QDateTime>
#include <exception>

namespace {
// the ear tag was registered since it was read
class EBrincoJaLido : public std::exception
{
};

// ---- the statement of the report to EcoTrace

// Q_Correlacionamento: what EcoTrace is told of the registration; the farm and the owner are
// required (inner joins). The genre is not: it is not told, and a point that does not ask for it
// registers the animal without one.
QString correlacionamento(const TDialeto &d)
{
    return QStringLiteral(
               "SELECT R.DATA_ABATE AS \"data_abate\", "
               "COALESCE(PR.CNPJ_PROPRIEDADE, EP.CPF_CNPJ) AS \"st_forn_cpf_cnpj\", "
               "COALESCE(PR.INSCRICAO_PRODUTOR, EP.RG_INSCRICAO) AS \"st_forn_ie\", "
               "%1 AS \"forn_nfs\", "
               "%2 AS \"nr_lote_abate\", "
               "R.SEQUENCIA_ABATE AS \"nr_sequencial\", "
               "(SELECT MIN(R2.SEQUENCIA_ABATE) FROM ZELTA_PEC.REGISTRO_ABATE R2 "
               "WHERE R2.ID_LOTE_ABATE = :id_lote_abate_1) + "
               "(SELECT COALESCE(SUM(LC.QUANTIDADE), 0) FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
               "WHERE LC.ID_LOTE_ABATE = :id_lote_abate_2) - 1 AS \"nr_sequencial_final\", "
               "L.SEQUENCIA AS \"id_escala_abate\", "
               "R.ID_REGISTRO_ABATE AS \"id_registro_abate\" "
               "FROM ZELTA_PEC.REGISTRO_ABATE R "
               "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
               "LEFT JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE "
               "JOIN ZELTA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
               "JOIN ZELTA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
               "WHERE R.ID_REGISTRO_ABATE = :id_registro_abate")
        .arg(d.funcao(QStringLiteral("ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR"),
                      QStringLiteral("O.ID_ORDEM_COMPRA_GADO")),
             // a lot without its sequence is "123-", as Oracle's || gives it
             d.concatena({QStringLiteral("CAST(O.ID_ORDEM_COMPRA_GADO AS VARCHAR(20))"),
                          QStringLiteral("'-'"), QStringLiteral("CAST(L.SEQUENCIA AS VARCHAR(10))")}));
}
const TComandoSql Q_Correlacionamento{QStringLiteral("Q_Correlacionamento"), &correlacionamento,
                                      "id_lote_abate_1 número, id_lote_abate_2 número, "
                                      "id_registro_abate número"};

} // namespace

QString TPontoControleLogica::crachaDoRegistro() const
{
    // in label mode at a point that reads badges the badge is the sequence, at least four digits
    if (Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E")) &&
        Eh(Parametros.pontoLeituraCracha, TValor(1))) {
        const qint64 sequencia =
            RegistroAbate.sequenciaAbate.isNullOuVazio() ? 0 : RegistroAbate.sequenciaAbate.comoInteiro();
        return QStringLiteral("%1").arg(sequencia, 4, 10, QLatin1Char('0'));
    }
    return RegistroAbate.numeroCracha.comoTexto();
}

bool TPontoControleLogica::confirmacaoRecusada()
{
    auto recusa = [this](const QString &texto, int passo, quint32 cor = Cor::Branco) {
        mensagem(texto, cor);
        // a message asking for a datum goes once the datum is given
        if (texto.startsWith(QLatin1String("Informe ")))
            FPassoPedido = passo;
        operacaoTela.atalhoAcionado = passo;
        DestacaAtalhos();
        return true;
    };
    // 3
    if (!operacaoTela.selecionouLoteAbate)
        return recusa(QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"), Atalho::F3);
    // 4
    if (!operacaoTela.leuBrinco || RegistroAbate.numeroBrinco.comoTexto().trimmed().size() < 2)
        return recusa(QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"), Atalho::F2);
    // 5, in this order
    const bool crachaAqui = Eh(Parametros.pontoLeituraCracha, TValor(1));
    if (crachaAqui && Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C"))) {
        const QString cracha = RegistroAbate.numeroCracha.comoTexto();
        if (!operacaoTela.leuCracha || cracha == QLatin1String("?") || cracha.isEmpty())
            return recusa(QStringLiteral("Informe o CRACHÁ para poder CONFIRMAR!"), Atalho::F4);
    }
    if (crachaAqui && RegistroAbate.sexo.value.isNull())
        return recusa(QStringLiteral("Informe o SEXO para poder CONFIRMAR!"), Atalho::F5);
    if (crachaAqui && RegistroAbate.idade.idFaixa.isNullOuVazio()) {
        const QString idade = FApresentador.texto(QStringLiteral("edtIdade")).trimmed();
        if (idade.isEmpty()) {
            mensagem(QStringLiteral("Informe a IDADE para poder CONFIRMAR!"));
            FPassoPedido = Atalho::F6;
        } else if (!classificacao().IdadeCadastrada(idade))
            mensagem(QStringLiteral("IDADE informada não cadastrada!!"));
        operacaoTela.atalhoAcionado = Atalho::F6;
        DestacaAtalhos();
        return true;
    }
    if (Eh(Parametros.obriga_raca_primeiro_ponto, TValor(1)) && RegistroAbate.raca.idRaca.isNullOuVazio())
        return recusa(QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), Atalho::F7);
    if (Eh(Parametros.informa_genero_primeiro_ponto, TValor(1))) {
        const TValor genero = RegistroAbate.especie.idEspecieGado;
        if (genero.isNullOuVazio())
            return recusa(QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"), Atalho::F9);
        if (!classificacao().ExisteClassificacaoPesagem(TValor(Parametros.defaultCompany), genero))
            return recusa(QStringLiteral("Não existe Classificação Pesagem para o Gênero Selecionado!"),
                          Atalho::F9, Cor::Vermelho);
        if (!classificacao().SexoConfereGenero(genero, TValor(RegistroAbate.sexo.value.comoTexto())))
            return recusa(QStringLiteral("Sexo informado difere do Sexo do Gênero Selecionado!"), Atalho::F5,
                          Cor::Vermelho);
    }
    if (Eh(Parametros.informar_veiculo_ponto1, TValor(1)) &&
        RegistroAbate.id_recebimento_gado.isNullOuVazio())
        return recusa(QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), Atalho::F10, Cor::Vermelho);
    return false;
}

QString TPontoControleLogica::resultadoDaClassificacao() const
{
    const QString brinco = RegistroAbate.numeroBrinco.comoTexto();
    if (brinco == SiglaRastreabilidade.SB || brinco == SiglaRastreabilidade.NR)
        return QStringLiteral("NR");
    if (brinco == SiglaRastreabilidade.SB_EX)
        return QStringLiteral("EX");
    const TAnomalia &a = RegistroAbate.anomalias;
    const bool preAbate = a.validarPreAbate && a.desclassificadoPreAbate;
    if (preAbate || a.DIA.conta() || a.sexo.conta() || a.idade.conta() || a.raca.conta() ||
        a.cronologia.conta())
        return QStringLiteral("NE");
    return QStringLiteral("EX");
}

void TPontoControleLogica::insereRegistro()
{
    // no sequence at the moment of binding: computed again
    if (RegistroAbate.sequenciaAbate.isNullOuVazio() || RegistroAbate.sequenciaAbate.comoNumero() == 0)
        CalculaSequenciaAbate();
    const TRegistroAbate &r = RegistroAbate;
    TGravacaoRegistro::TLinhaRegistro linha;
    linha.idRegistroAbate = r.idRegistroAbate;
    linha.dataAbate = dataAbate();
    linha.codigoEmpresa = Parametros.defaultCompany;
    linha.cracha = crachaDoRegistro();
    linha.numeroBrinco = r.numeroBrinco;
    linha.idDia = r.DIA.idDIA;
    linha.idLoteAbate = r.idLoteAbate;
    linha.sequenciaAbate = r.sequenciaAbate;
    linha.sexo = r.sexo.value;
    linha.idIdade = r.idade.idFaixa;
    linha.idadeMeses = r.idade.meses;
    linha.idRaca = r.raca.idRaca;
    linha.resultadoClassificacao = r.resultadoClassificacao;
    linha.manual = operacaoTela.brincoManual;
    linha.idLinhaAbate = r.idLinhaAbate;
    linha.idEspecie = r.especie.idEspecieGado;
    linha.idRecebimentoGado = r.id_recebimento_gado;
    linha.tagRFID = r.tagRFID;
    linha.idTipificacao = r.Tipificacao.idTipificacao;
    linha.idQualidade = r.Qualidade.idQualidade;
    gravacao().insereRegistro(linha);
}

void TPontoControleLogica::gravaAnomalia(const QString &motivo, const QString &resultado,
                                         const QString &ponto)
{
    gravacao().gravaAnomalia(RegistroAbate.idRegistroAbate, motivo, resultado, ponto);
}

void TPontoControleLogica::gravaHistoricoAnomalias()
{
    const TAnomalia &a = RegistroAbate.anomalias;
    const QString brinco = RegistroAbate.numeroBrinco.comoTexto();
    const bool sigla = SiglaRastreabilidade.contem(brinco);
    const QString resultado = RegistroAbate.resultadoClassificacao.comoTexto();
    if (a.DIA.conta() && !sigla)
        gravaAnomalia(QStringLiteral("B#D.I.A."), resultado);
    if (a.DIA.desclassificado &&
        (brinco == SiglaRastreabilidade.SB || brinco == SiglaRastreabilidade.SB_EX) &&
        RegistroAbate.Gta.qtdDIAGTA > 0 &&
        classificacao().desclassificaNoDestino(SiglaRastreabilidade.SB,
                                               RegistroAbate.destino.siglaDestinoAbate) == true)
        gravaAnomalia(SiglaRastreabilidade.SB, QStringLiteral("NE"));
    if (a.sexo.conta() && !sigla)
        gravaAnomalia(QStringLiteral("S#D.I.A."), resultado);
    if (a.sexoRecebimento.conta())
        gravaAnomalia(QStringLiteral("S#RECEB"), resultado);
    if (a.idade.conta() && !sigla)
        gravaAnomalia(QStringLiteral("I#D.I.A."), resultado);
    if (a.cronologia.conta())
        gravaAnomalia(a.cronologia.siglaMotivo, a.cronologia.resultadoClassificacao);
    if (a.raca.conta() && !sigla)
        gravaAnomalia(QStringLiteral("R#D.I.A."), resultado);
    if (a.desclassificadoCanaleta) {
        // the motives ticked on the list as it stands (F8 lists every chute motive, a "DM" code only
        // the motives it read): each item is a motive's acronym
        const QStringList &itens = motivosDaLista();
        for (int i = 0; i < itens.size(); ++i) {
            if (!motivoMarcado(i))
                continue;
            const QString motivo = itens.at(i).trimmed();
            if (const auto d =
                    classificacao().desclassificaNoDestino(motivo, RegistroAbate.destino.siglaDestinoAbate))
                gravaAnomalia(motivo, *d ? QStringLiteral("NE") : QStringLiteral("EX"));
        }
    }
    if (a.desclassificadoPreAbate && a.validarPreAbate && !sigla)
        for (const TAnomaliaItem &item : a.preAbate)
            if (classificacao().desclassificaNoDestino(item.siglaMotivo,
                                                       RegistroAbate.destino.siglaDestinoAbate) == true)
                gravaAnomalia(item.siglaMotivo, item.resultadoClassificacao, QStringLiteral("CUR"));
}

void TPontoControleLogica::EnviaCorrelacionamentoEcoTrace()
{
    TGlobal_Library &biblioteca = *TGlobal_Library::instancia();
    // 1-2
    TFMXAutenticacao autenticacao(&biblioteca, Parametros.defaultCompany, QStringLiteral("ECOTRACE"), 0);
    bool ok = false;
    const int porta = autenticacao.PORTA().trimmed().toInt(&ok);
    if (!ok)
        throw EErro(QStringLiteral("'%1' não é um número inteiro válido.").arg(autenticacao.PORTA()));
    // 3: the registration is not committed yet, and is visible on this connection
    TConjuntoDados correlacionamento =
        TConjuntoDados::abre(biblioteca, Q_Correlacionamento,
                             {{QStringLiteral("id_lote_abate_1"), RegistroAbate.idLoteAbate},
                              {QStringLiteral("id_lote_abate_2"), RegistroAbate.idLoteAbate},
                              {QStringLiteral("id_registro_abate"), RegistroAbate.idRegistroAbate}});
    correlacionamento.First();
    // without its row EcoTrace would be told of nothing (a sequence 0): the report fails, saying why
    if (correlacionamento.numLinhas() == 0)
        throw EErro(QStringLiteral("O correlacionamento do animal não pôde ser montado para o EcoTrace: a "
                                   "ordem de compra do lote %1 não tem a propriedade rural ou o proprietário "
                                   "cadastrados.")
                        .arg(RegistroAbate.numeroLoteAbate.comoTexto()));
    // 4
    const TValor sequencial = correlacionamento.valor(QStringLiteral("nr_sequencial"));
    TCorrelacionamentoEcoTrace envio;
    envio.host = autenticacao.HOST();
    envio.porta = porta;
    envio.codigoEmpresa = Parametros.defaultCompany;
    envio.conexao = &biblioteca;
    envio.identificador = QStringLiteral("Lote %1 - Sequêncial %2")
                              .arg(correlacionamento.valor(QStringLiteral("nr_lote_abate")).comoTexto())
                              .arg(sequencial.isNullOuVazio() ? 0 : sequencial.comoInteiro());
    envio.correlacionamento = &correlacionamento;
    // 5
    FEnvioEcoTrace->enviaCorrelacionamento(envio);
}

void TPontoControleLogica::defineEcoTrace(std::unique_ptr<IEnvioEcoTrace> envio)
{
    FEnvioEcoTrace = envio ? std::move(envio) : std::make_unique<TEnvioEcoTrace>();
}

void TPontoControleLogica::btnConfirmaClick()
{
    executaPassos(passoConfirma());
}

std::optional<int> TPontoControleLogica::passoConfirma()
{
    // 8, however the confirmation ends: a station that reads labels goes back to the ear tag. A
    // database error of the checks still reaches the screen's error display, after this.
    bool registrou = false;
    try {
        registrou = confirma();
    } catch (...) {
        FErroConfirmacao = std::current_exception();
    }
    // registered: the next animal's step, then the end of the confirmation (proximoAnimalConfirmado)
    if (registrou)
        return Atalho::ProximoAnimal;
    if (Eh(Parametros.tipo_leitor, TValor("L")))
        return Atalho::F2;
    return std::nullopt;
}

std::optional<int> TPontoControleLogica::proximoAnimalConfirmado()
{
    const std::function<void()> conclusao = std::exchange(FConclusaoConfirmacao, nullptr);
    try {
        executaPasso();
        conclusao();
    } catch (const std::exception &e) {
        // registered; the next animal's set-up stopped half-way: its ear tag is still taken
        const auto *erro = dynamic_cast<const EErro *>(&e);
        const QString texto = erro ? erro->mensagem() : QString::fromUtf8(e.what());
        bool perdida = false;
        try {
            perdida = verificaConexao(texto);
        } catch (const std::exception &) {
        }
        if (operacaoTela.atalhoAcionado == Atalho::ProximoAnimal)
            operacaoTela.atalhoAcionado = Atalho::F2;
        if (!perdida)
            mensagem(QStringLiteral("O animal foi registrado, mas a tela não se preparou para o próximo. "
                                    "Leia o próximo brinco."),
                     Cor::Vermelho);
        mensagemTecnica(texto);
    }
    AtualizaSequenciasGeradas();
    if (Eh(Parametros.tipo_leitor, TValor("L")))
        return Atalho::F2;
    return std::nullopt;
}

bool TPontoControleLogica::brincoJaRegistrado()
{
    const TRegistroAbate &r = RegistroAbate;
    if (!r.DIA.idDIA.isNullOuVazio()) {
        // a D.I.A. is registered once per slaughter date, whatever the lot
        return diaJaRegistrado(r.DIA.idDIA);
    }
    const QString brinco = r.numeroBrinco.comoTexto();
    // the codes of animals without a usable ear tag serve any number of animals
    if (brinco.isEmpty() || SiglaRastreabilidade.contem(brinco))
        return false;
    return brincoJaRegistradoNoLote(r.numeroBrinco);
}

void TPontoControleLogica::guardaRegistroAnterior(const TValor &idRegistro, const TValor &sequencia,
                                                  const TValor &lote)
{
    QStringList partes;
    partes << QStringLiteral("Seq. ") +
                  (sequencia.isNullOuVazio() ? QStringLiteral("?") : sequencia.comoTexto());
    partes << QStringLiteral("Lote ") + (lote.isNullOuVazio() ? QStringLiteral("?") : lote.comoTexto());
    // the registration keeps no time of day: only those confirmed at this station have one
    const auto hora = idRegistro.isNullOuVazio() ? FHorasConfirmadas.constEnd()
                                                 : FHorasConfirmadas.constFind(idRegistro.comoInteiro());
    if (hora != FHorasConfirmadas.constEnd())
        partes << hora->toString(QStringLiteral("HH:mm"));
    FRegistroAnterior = partes.join(QStringLiteral(" · "));
}

QString TPontoControleLogica::textoBrincoJaLido() const
{
    if (FRegistroAnterior.isEmpty())
        return QStringLiteral("Brinco já foi lido");
    return QStringLiteral("Brinco já foi lido: ") + FRegistroAnterior;
}

void TPontoControleLogica::limpaDadosDoBrincoRecusado()
{
    TRegistroAbate &r = RegistroAbate;
    r.sexo.value = TValor::Nulo();
    r.idade.idFaixa = TValor::Nulo();
    r.idade.codigoFaixa = TValor::Nulo();
    r.idade.meses = TValor::Nulo();
    r.raca.idRaca = TValor::Nulo();
    r.raca.descricao = TValor::Nulo();
    FApresentador.defineTexto(QStringLiteral("edtSexo"), QString());
    FApresentador.defineTexto(QStringLiteral("edtIdade"), QString());
    FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
    FApresentador.defineChave(QStringLiteral("dblkRaca"), TValor::Nulo());
}

bool TPontoControleLogica::sequenciaOcupada()
{
    return gravacao().sequenciaOcupada(dataAbate(), Parametros.defaultCompany, RegistroAbate.sequenciaAbate);
}

void TPontoControleLogica::mensagemTecnica(const QString &texto)
{
    FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"),
                              QStringLiteral("Mensagem Técnica: ") + texto);
    FApresentador.defineCorFonte(QStringLiteral("lblMensagemTecnica"), Cor::Branco);
    FApresentador.defineTamanhoFonte(QStringLiteral("lblMensagemTecnica"), 11);
}

TPontoControleLogica::TResultadoRegistro TPontoControleLogica::registra()
{
    TGlobal_Library &biblioteca = *TGlobal_Library::instancia();
    // the registration's own insert failed: the reason is looked for once the attempt is undone
    bool falhouInsercao = false;
    // EcoTrace failed: its own message is on the band
    bool falhouEcoTrace = false;
    // committed: what fails afterwards (the label) says so itself
    bool confirmou = false;
    try {
        // 7.1: whatever was left open goes, and the registration starts clean
        if (biblioteca.emTransacao())
            TTransacao::desfazAberta(biblioteca);
        TTransacao transacao(biblioteca);
        // 7.2 - 7.6
        RegistroAbate.idRegistroAbate = gravacao().novoIdRegistro();
        CalculaSequenciaAbate();
        RegistroAbate.resultadoClassificacao = TValor(resultadoDaClassificacao());
        // read again inside the transaction, on the date the row takes: another station (or this
        // one, before the slaughter date changed) may have registered the ear tag since it was read
        if (brincoJaRegistrado())
            throw EBrincoJaLido();
        try {
            insereRegistro();
        } catch (...) {
            falhouInsercao = true;
            throw;
        }
        gravaHistoricoAnomalias();
        // 7.7
        if (!Q_TestaMetodoAberto)
            AbreTestaMetodo();
        if (!idIntegracaoEcoTrace.isNull()) {
            // the lot as the screen shows it: its sequence of the day
            LoteCorrelacionamentoEcoTrace =
                RegistroAbate.sequenciaLote.isNullOuVazio() ? 0 : RegistroAbate.sequenciaLote.comoInteiro();
            try {
                // the band counts the seconds while EcoTrace answers
                mensagem(QStringLiteral("Enviando o animal ao EcoTrace..."));
                FFaixa.tipo = TFaixaEstado::TTipo::Aguardando;
                FFaixa.esperaDesdeMs = QDateTime::currentMSecsSinceEpoch();
                FFaixa.instrucao = QStringLiteral("Aguarde a resposta do EcoTrace.");
                publicaFaixa();
                EnviaCorrelacionamentoEcoTrace();
            } catch (...) {
                falhouEcoTrace = true;
                QString motivo;
                try {
                    throw;
                } catch (const EErro &e) {
                    motivo = e.mensagem();
                } catch (const std::exception &e) {
                    motivo = QString::fromUtf8(e.what());
                } catch (...) {
                }
                LogOperacional::Registra(
                    QStringLiteral("Falha na integração EcoTrace (correlacionamento): ") + motivo);
                mensagem(QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"), Cor::Vermelho);
                FFaixa.instrucao = QStringLiteral(
                    "F12 para tentar de novo: nada foi gravado e o animal continua na tela. Se a falha "
                    "continuar, verifique a rede e avise a supervisão.");
                publicaFaixa();
                operacaoTela.atalhoAcionado = Atalho::F12;
                DestacaAtalhos();
                throw;
            }
        }
        // 7.8
        transacao.confirma();
        // 7.9: a failed print sets its own message lines
        confirmou = true;
        if (Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E"))) {
            // the label of the registration just made, whatever reprint the toolbar had asked for:
            // a second copy waiting for its sequence is given up
            if (segundaVia) {
                segundaVia = false;
                FApresentador.defineTexto(QStringLiteral("edtSequenciaAbate"), QString());
                FApresentador.mostra(QStringLiteral("PanelSequenciaAbate"), false);
            }
            ultimaEtiqueta = false;
            ImprimeEtiquetaIdentificacao();
        }
        // 7.10: the band keeps what the animal just got (its label's sequence, ear tag and result)
        const QString confirmado =
            QStringLiteral("SEQ %1 · %2 · %3")
                .arg(RegistroAbate.sequenciaAbate.comoTexto(), RegistroAbate.numeroBrinco.comoTexto(),
                     RegistroAbate.resultadoClassificacao.comoTexto());
        if (!RegistroAbate.idRegistroAbate.isNullOuVazio())
            FHorasConfirmadas.insert(RegistroAbate.idRegistroAbate.comoInteiro(), QTime::currentTime());
        // the next animal's step runs after this one; then the confirmation ends on the band
        FConclusaoConfirmacao = [this, confirmado] {
            LimpaTagRFID();
            mensagem(QStringLiteral("CONFIRMADO!"));
            FFaixa.tipo = TFaixaEstado::TTipo::Confirmado;
            FFaixa.complemento = confirmado;
            if (loteEncerrado())
                FFaixa.instrucao = QStringLiteral("LOTE ENCERRADO! Escolha o próximo lote (F3).");
            publicaFaixa();
        };
        return TResultadoRegistro::Registrado;
    } catch (const EBrincoJaLido &) {
        recusaBrincoJaLido();
        return TResultadoRegistro::Recusado;
    } catch (const std::exception &e) {
        // the transaction guard has already undone whatever this attempt wrote
        const auto *erro = dynamic_cast<const EErro *>(&e);
        QString texto = erro ? erro->mensagem() : QString::fromUtf8(e.what());
        if (texto.trimmed().isEmpty())
            texto = QStringLiteral("o banco de dados recusou o registro do animal sem dizer o motivo.");
        if (falhouInsercao) {
            // a unique key of the day refused the row: the ear tag or the sequence another station
            // registered meanwhile (its transaction had to end first)
            try {
                if (brincoJaRegistrado()) {
                    recusaBrincoJaLido();
                    return TResultadoRegistro::Recusado;
                }
                if (sequenciaOcupada())
                    return TResultadoRegistro::SequenciaOcupada;
            } catch (const std::exception &) {
                // the connection itself failed: the insert's own error says it
            }
        }
        // the database gone, or refusing to write: the band says why in the operator's words
        bool perdida = false;
        try {
            perdida = verificaConexao(texto);
        } catch (const std::exception &) {
        }
        if (confirmou && operacaoTela.atalhoAcionado == Atalho::ProximoAnimal)
            // registered; the next animal's set-up stopped half-way: its ear tag is still taken
            operacaoTela.atalhoAcionado = Atalho::F2;
        if (!perdida && confirmou && FApresentador.texto(QStringLiteral("lblMensagem")).isEmpty())
            // registered, and the label (if any) said nothing: what failed is the next animal's set-up
            mensagem(QStringLiteral("O animal foi registrado, mas a tela não se preparou para o próximo. "
                                    "Leia o próximo brinco."),
                     Cor::Vermelho);
        if (!perdida && !falhouEcoTrace && !confirmou) {
            const QString frase = DescricaoFalhaBanco(texto);
            mensagem(frase.isEmpty()
                         ? QStringLiteral("O animal não foi registrado: nada foi gravado. Pressione F12 "
                                          "para tentar de novo.")
                         : frase,
                     Cor::Vermelho);
        }
        mensagemTecnica(texto);
        return TResultadoRegistro::Falhou;
    }
}

void TPontoControleLogica::recusaBrincoJaLido()
{
    operacaoTela.leuBrinco = false;
    // the refused animal's RFID identifier is no part of the next animal
    LimpaTagRFID();
    operacaoTela.atalhoAcionado = Atalho::F2;
    mensagem(textoBrincoJaLido(), Cor::Vermelho);
    FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
    publicaFaixa();
    mensagemTecnica(
        QStringLiteral("o brinco %1 já foi registrado nesta data de abate (%2); nada foi gravado.")
            .arg(RegistroAbate.numeroBrinco.comoTexto(), dataAbate().toString(QStringLiteral("dd/MM/yyyy"))));
    DestacaAtalhos();
}

bool TPontoControleLogica::confirma()
{
    // 1
    if (RegistroAbate.numeroBrinco.comoTexto().isEmpty())
        RegistroAbate.numeroBrinco = TValor(FApresentador.texto(QStringLiteral("edtBrinco")));
    vDIAOld = RegistroAbate.numeroBrinco.comoTexto();
    // 2
    if (!VerificaTagRFIDLote()) {
        DestacaAtalhos();
        return false;
    }
    // 3-5
    if (confirmacaoRecusada())
        return false;
    // 6
    operacaoTela.leuBrinco = true;
    if (Eh(Parametros.modoDesclassificacaoRastreab, TValor(2)))
        AvaliaIdade();
    else
        AtualizaFaixaIdade();

    // 7, with the list of generated sequences refreshed at the end whatever happens. A slaughter
    // sequence that another station took between the reading and the insert (the day's unique key
    // refuses the row before anything is sent) is drawn again, a few times.
    for (int tentativa = 1;; ++tentativa) {
        const TResultadoRegistro resultado = registra();
        // registered: the grid is refreshed once the next animal's step ran
        if (resultado == TResultadoRegistro::Registrado)
            return true;
        if (resultado != TResultadoRegistro::SequenciaOcupada)
            break;
        if (tentativa < MaximoTentativasSequencia)
            continue;
        mensagem(QStringLiteral("Outra estação registrou a mesma sequência de abate. Pressione F12 para "
                                "confirmar novamente."),
                 Cor::Vermelho);
        mensagemTecnica(
            QStringLiteral("a sequência de abate %1 foi tomada por outra estação %2 vezes seguidas.")
                .arg(RegistroAbate.sequenciaAbate.comoTexto())
                .arg(tentativa));
        operacaoTela.atalhoAcionado = Atalho::F12;
        DestacaAtalhos();
        break;
    }
    AtualizaSequenciasGeradas();
    return false;
}

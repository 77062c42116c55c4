// Animal identification: the ear tag (D.I.A. number, SISBOV short number or one of the lot
// destination's codes for animals without a usable ear tag), the badge and the RFID identifier.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"
#include "checkpoint/U_IdentificacaoAnimal.h"

#include "data/Erro.h"
#include "data/Formato.h"

namespace {

bool soDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// the earlier registration found, kept for the refusal's text
bool TPontoControleLogica::registroAnteriorEncontrado(
    const std::optional<TIdentificacaoAnimal::TRegistroAnterior> &registro)
{
    if (registro)
        guardaRegistroAnterior(registro->idRegistro, registro->sequencia, registro->sequenciaLote);
    return registro.has_value();
}

bool TPontoControleLogica::diaJaRegistrado(const TValor &idDia)
{
    return registroAnteriorEncontrado(identificacao().registroDoDia(dataAbate(), idDia));
}

bool TPontoControleLogica::brincoJaRegistradoNoLote(const TValor &brinco)
{
    return registroAnteriorEncontrado(
        identificacao().registroDoBrincoNoLote(dataAbate(), RegistroAbate.idLoteAbate, brinco));
}

// Only in the ear-tag step (F2) is the code rewritten; in any other step the trimmed code comes
// back unchanged. It returns nullopt only when a six-digit short number matches more than one ear
// tag, after the operator has been warned.
std::optional<QString> TPontoControleLogica::NormalizaBrinco(const QString &codigo)
{
    QString resultado = codigo.trimmed();
    if (operacaoTela.atalhoAcionado != Atalho::F2)
        return resultado;

    // The prefix tests look at the untrimmed code, so a leading blank keeps a code from being
    // taken as an acronym. A match replaces the whole code with the acronym itself: "SB 0042"
    // becomes SiglaRastreabilidade.SB alone.
    if (codigo.left(3) == QLatin1String("SB ")) {
        resultado = SiglaRastreabilidade.SB;
    } else if (codigo.left(5) == SiglaRastreabilidade.SB_EX) {
        resultado = SiglaRastreabilidade.SB_EX;
    } else if (codigo.left(2) == SiglaRastreabilidade.NR) {
        resultado = SiglaRastreabilidade.NR;
    } else if (resultado.length() == 6) {
        // a SISBOV short number: the full number where the database can tell which one
        if (const auto recente = identificacao().numeroCurtoNaDataMaisRecente(resultado)) {
            // The most recent date's lookup wins when it finds anything; more than one ear tag
            // there makes the short number ambiguous, so nothing is returned and the operator must
            // type the whole number.
            if (recente->quantidade > 1) {
                FApresentador.aviso(
                    QStringLiteral("Operação não permitida! \rIdentificado mais de um brinco com o "
                                   "número informado.\rInforme o brinco inteiro."),
                    15, false);
                return std::nullopt;
            }
            resultado = recente->numero;
        } else if (const auto daEmpresa = identificacao().numeroCurtoDaEmpresaNaData(
                       Parametros.defaultCompany, dataAbate(), resultado)) {
            // Otherwise the company's numbers on the slaughter date are used; when several match,
            // the current lot decides.
            resultado = daEmpresa->numero;
            // The lot lookup uses the trimmed original code, not the number just found; without a
            // match in the lot the company's number stays.
            if (daEmpresa->quantidade > 1)
                if (const auto noLote =
                        identificacao().numeroCurtoNoLote(codigo.trimmed(), RegistroAbate.idLoteAbate))
                    resultado = *noLote;
        }
    }
    // a 16-character number read without its leading zero
    if (resultado.length() == 15)
        resultado.prepend(QLatin1Char('0'));
    // A six-digit short number that no lookup resolved comes back as typed. The padding only runs
    // in the F2 step, because every other step returned earlier.
    return resultado;
}

// Shows the months held in RegistroAbate.idade, not the D.I.A.'s, so it reflects whatever the
// record holds at the time it is called.
void TPontoControleLogica::atualizaMesesIdade()
{
    FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"),
                              RegistroAbate.idade.meses.comoTexto());
}

// Checks a read or typed ear tag in the numbered steps marked below. Every exit goes through
// conclui, so the anomaly colours, the confirmation and the line view match the record whatever
// the outcome. The record is cleared first, so a refused ear tag leaves no data of the previous
// animal behind.
void TPontoControleLogica::ValidaBrinco(const QString &codigo)
{
    TRegistroAbate &r = RegistroAbate;
    TAnomalia &a = r.anomalias;
    // The closing sequence shared by the early returns and the normal end: colours first, then the
    // confirm button and highlights, then the line, then pending screen events.
    const auto conclui = [this] {
        PintaAnomalias();
        AtualizaConfirma();
        CarregaLinhaAbate();
        FApresentador.processaEventos();
    };

    // 1
    LimpaRegistroAbate();
    FApresentador.mostra(QStringLiteral("pnlAguardandoBrinco"), false);

    // 2-4: without a lot, or with the lot full, nothing is looked up
    const QString t = codigo.trimmed();
    // These checks come before any lookup, so nothing is queried while no lot is chosen or while
    // the lot is full.
    if (!operacaoTela.selecionouLoteAbate) {
        mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), Cor::Vermelho);
        conclui();
        return;
    }
    if (loteEncerrado()) {
        mensagem(QStringLiteral("Lote Esgotado !"), Cor::Vermelho);
        conclui();
        return;
    }
    // Empty text or "?" (the placeholder the fields are reset to) counts as no ear tag, and the
    // step goes back to F2.
    if (t.isEmpty() || t == QLatin1String("?")) {
        operacaoTela.atalhoAcionado = Atalho::F2;
        mensagem(QStringLiteral("Informe o Número do BRINCO antes!"));
        conclui();
        return;
    }

    // 5: the lot's D.I.A.
    {
        // Looked up with the code as given, untrimmed, within the selected lot. A miss sets all
        // five D.I.A. fields to null, and the test on idDIA further down then takes the "no
        // D.I.A." branch.
        const auto documento = identificacao().diaDoLote(codigo, r.idLoteAbate);
        r.DIA.idDIA = documento ? documento->idDIA : TValor::Nulo();
        r.DIA.sexo.value = documento ? documento->sexo : TValor::Nulo();
        r.DIA.idade.meses = documento ? documento->meses : TValor::Nulo();
        r.DIA.Raca.idRaca = documento ? documento->idRaca : TValor::Nulo();
        r.DIA.Raca.descricao = documento ? documento->descricaoRaca : TValor::Nulo();
    }
    // Only a document with months gets an age band. The band's allowed genres are cleared, loaded
    // again for that band and shown through CarregaGeneros.
    if (!r.DIA.idade.meses.isNull()) {
        const auto faixa = identificacao().faixaDosMeses(r.DIA.idade.meses);
        r.DIA.idade.idFaixa = faixa ? faixa->id : TValor::Nulo();
        r.DIA.idade.codigoFaixa = faixa ? faixa->codigo : TValor::Nulo();
        classificacao().LimpaGenerosPermitidos();
        classificacao().CarregaGenerosPermitidos(r.DIA.idade.idFaixa, TValor(0));
        CarregaGeneros();
    }

    // 6
    r.numeroBrinco = codigo;
    // An acronym of an animal without a usable ear tag takes no document data. Only a real ear tag
    // copies the D.I.A.'s sex, age and breed into the animal and onto the screen.
    const bool sigla = SiglaRastreabilidade.contem(codigo);
    if (!sigla) {
        r.sexo.value = r.DIA.sexo.value;
        r.idade.idFaixa = r.DIA.idade.idFaixa;
        r.idade.codigoFaixa = r.DIA.idade.codigoFaixa;
        r.idade.meses = r.DIA.idade.meses;
        r.raca.idRaca = r.DIA.Raca.idRaca;
        r.raca.descricao = r.DIA.Raca.descricao;
        FApresentador.defineTexto(QStringLiteral("edtIdade"), r.idade.codigoFaixa.comoTexto());
        atualizaMesesIdade();
        FApresentador.defineTexto(QStringLiteral("edtSexo"), r.sexo.value.comoTexto());
        // Empty ids are sent as null keys, so the lookups show no selection instead of an empty
        // one.
        FApresentador.defineChave(QStringLiteral("dblkRaca"),
                                  r.raca.idRaca.isVazio() ? TValor::Nulo() : r.raca.idRaca);
        FApresentador.defineChave(QStringLiteral("DBLkGenero"), r.especie.idEspecieGado.isVazio()
                                                                    ? TValor::Nulo()
                                                                    : r.especie.idEspecieGado);
    }

    if (!r.DIA.idDIA.isNull()) {
        // 7: a D.I.A. is registered once per slaughter date, whatever the lot
        const bool registrado = diaJaRegistrado(r.DIA.idDIA);
        if (registrado) {
            // The reading flag goes off so the confirmation stays disabled. The RFID tag and the
            // refused tag's data are dropped, and the band says nothing was stored.
            operacaoTela.leuBrinco = false;
            LimpaTagRFID();
            limpaDadosDoBrincoRecusado();
            mensagem(textoBrincoJaLido(), Cor::Vermelho);
            FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
            publicaFaixa();
        } else {
            operacaoTela.leuBrinco = true;
            // The lot's pre-slaughter disqualifications for this D.I.A. and the destination's
            // acronym; an empty list means the ear tag passes.
            const QList<TLinha> linhas = identificacao().desclassificacoesPreAbate(
                r.idLoteAbate, r.DIA.idDIA, r.destino.siglaDestinoAbate);
            if (!linhas.isEmpty()) {
                // Every row's description goes into the message, which is cut to 100 characters.
                // Only distinct (motive, result) pairs become anomaly entries: three rows with two
                // equal pairs give two pairs.
                QStringList descricoes;
                QList<QPair<QString, QString>> distintas;
                for (const TLinha &l : linhas) {
                    descricoes << l.value(QStringLiteral("DESCRICAO")).comoTexto();
                    const QPair<QString, QString> anomalia{
                        l.value(QStringLiteral("MOTIVO")).comoTexto(),
                        l.value(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto()};
                    if (!distintas.contains(anomalia))
                        distintas << anomalia;
                }
                mensagem(descricoes.join(QLatin1Char(',')).left(100), Cor::Vermelho);
                // The animal stays readable (leuBrinco is true) but is marked disqualified before
                // slaughter.
                a.desclassificadoPreAbate = true;
                a.preAbate = TListaPreAbate(linhas.size());
                for (int i = 0; i < distintas.size(); ++i) {
                    a.preAbate[i].siglaMotivo = distintas.at(i).first;
                    a.preAbate[i].resultadoClassificacao = distintas.at(i).second;
                }
            } else {
                a.preAbate.clear();
                mensagem(QStringLiteral("Brinco OK"));
            }
        }
    } else {
        // 8
        a.DIA.desclassificado = true;
        a.sexo.desclassificado = true;
        a.idade.desclassificado = true;
        a.raca.desclassificado = true;
        a.preAbate.clear();
        // the codes of animals without a usable ear tag serve any number of animals of the lot,
        // whether or not the destination's code view lists them
        bool registrado = false;
        // Only a real ear tag is checked for repetition in the lot. An acronym is never looked up,
        // so registrado stays false for it.
        if (!sigla)
            registrado = brincoJaRegistradoNoLote(TValor(codigo));
        if (registrado) {
            operacaoTela.leuBrinco = false;
            LimpaTagRFID();
            limpaDadosDoBrincoRecusado();
            mensagem(textoBrincoJaLido(), Cor::Vermelho);
            FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
            publicaFaixa();
        } else {
            // The animal is accepted without a D.I.A.; the message names the case from the code.
            operacaoTela.leuBrinco = true;
            if (!sigla)
                // the message keeps the colour the line had
                mensagem(QStringLiteral("D.I.A. Não Localizado!"), FCorMensagem);
            else if (codigo == SiglaRastreabilidade.SB_EX)
                mensagem(QStringLiteral("Animal sem Brinco - Exportável!"));
            else if (codigo == SiglaRastreabilidade.SB)
                mensagem(QStringLiteral("Animal Sem Brinco!"));
            else
                mensagem(QStringLiteral("Animal Não Rastreado!"));
        }
    }

    // 9: what the pens registered for the animal prevails over the document
    {
        // Each value the pens registered that differs from the D.I.A. is put into its field, and
        // the current step is run again so that the field's own handling takes it. Age and breed
        // are then evaluated again. The comparison is against the D.I.A.'s values, not against
        // what the record now holds.
        if (const auto curral = identificacao().curralDoAnimal(codigo, r.idLoteAbate)) {
            const TLinha &c = *curral;
            if (!(c.value(QStringLiteral("SEXO")) == r.DIA.sexo.value)) {
                FApresentador.defineTexto(QStringLiteral("edtSexo"),
                                          c.value(QStringLiteral("SEXO")).comoTexto());
                ExecutaAtalho();
            }
            if (!(c.value(QStringLiteral("ID_IDADE")) == r.DIA.idade.idFaixa)) {
                FApresentador.defineTexto(QStringLiteral("edtIdade"),
                                          c.value(QStringLiteral("CODIGO_IDADE")).comoTexto());
                ExecutaAtalho();
                AvaliaIdade();
            }
            if (!(c.value(QStringLiteral("ID_RACA")) == r.DIA.Raca.idRaca)) {
                FApresentador.defineChave(QStringLiteral("dblkRaca"), c.value(QStringLiteral("ID_RACA")));
                ExecutaAtalho();
                AvaliaRaca();
            }
        }
    }

    // 10-11
    AvaliaSexo();
    // The genre is assigned only after the sex has been evaluated, from the values the steps above
    // left.
    AtribuiGenero();
    conclui();
}

// leuCracha is reset first, so a refused or skipped badge never leaves the previous animal's badge
// standing. There are three outcomes: no ear tag yet, label mode, or a badge lookup. The
// confirmation and the highlights are refreshed afterwards in every case.
void TPontoControleLogica::ValidaCracha(const QString &codigo)
{
    operacaoTela.leuCracha = false;
    if (!operacaoTela.leuBrinco) {
        DesabilitaCampos();
        PintaAnomalias();
        // Without an ear tag the badge is ignored and the step goes back to F2.
        operacaoTela.atalhoAcionado = Atalho::F2;
        mensagem(QStringLiteral("Informe o BRINCO para poder continuar!"));
    } else if (Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E"))) {
        // label mode: the label printed at confirmation takes the badge's place
        DesabilitaCampos();
        PintaAnomalias();
        operacaoTela.atalhoAcionado = Atalho::F5;
    } else {
        // A badge already used on this slaughter date is refused and cleared from the record.
        // Otherwise it is stored and the step moves on to sex (F5).
        const bool usado = identificacao().crachaUsadoNaData(codigo, dataAbate());
        operacaoTela.leuCracha = !usado;
        if (usado) {
            RegistroAbate.numeroCracha = TValor::Nulo();
            mensagem(QStringLiteral("Crachá já lido nesta data de abate (") +
                         dataAbate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(") !"),
                     FCorMensagem);
        } else {
            RegistroAbate.numeroCracha = codigo;
            DesabilitaCampos();
            PintaAnomalias();
            operacaoTela.atalhoAcionado = Atalho::F5;
        }
    }
    AtualizaConfirma();
    FApresentador.processaEventos();
}

// Handles typed codes only in the ear-tag (F2) and badge (F4) steps; in any other step it does
// nothing.
void TPontoControleLogica::ValidaCodigoDigitado()
{
    if (operacaoTela.atalhoAcionado == Atalho::F2) {
        const QString t = FApresentador.texto(QStringLiteral("edtBrinco")).trimmed();
        // An ear tag must be all digits or an acronym: "12345A" is refused, "0123" passes. The
        // badge accepts any non-empty text other than "?".
        if (t.isEmpty() || t == QLatin1String("?") || (!soDigitos(t) && !SiglaRastreabilidade.contem(t))) {
            operacaoTela.atalhoAcionado = Atalho::F2;
            mensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"));
            return;
        }
        // ProcessaCodigo gets the field's text untrimmed; the trimmed copy is only used for the
        // check.
        ProcessaCodigo(FApresentador.texto(QStringLiteral("edtBrinco")));
    } else if (operacaoTela.atalhoAcionado == Atalho::F4) {
        const QString t = FApresentador.texto(QStringLiteral("edtCracha")).trimmed();
        if (t.isEmpty() || t == QLatin1String("?")) {
            operacaoTela.atalhoAcionado = Atalho::F4;
            mensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"));
            return;
        }
        ProcessaCodigo(FApresentador.texto(QStringLiteral("edtCracha")));
    }
}

// Cuts a raw tag reading down to at most 15 characters. A reading of 34 or more characters gives
// the 15 starting at index 7 (for 34 characters, positions 7 to 21). A reading of 16 to 33
// characters keeps its first 15, and a shorter one stays whole.
QString TPontoControleLogica::NormalizaTagRFID(const QString &bruto)
{
    const QString t = bruto.trimmed();
    if (t.length() >= 34)
        return t.mid(7, 15);
    if (t.length() > 15)
        return t.left(15);
    return t;
}

void TPontoControleLogica::TrataLeituraRFID(const QString &leitura)
{
    QString recusa;
    // LimpaLeitura either returns the reading or fills recusa with the reason it was refused; a
    // refusal stops here without touching the record.
    const std::optional<QString> lido = LimpaLeitura(leitura, &recusa);
    if (!lido) {
        recusaLeitura(recusa);
        return;
    }
    const QString &bruto = *lido;
    // While the ear tag is awaited, key preview is turned on and the F2 step runs again, which
    // gives the focus back to the ear-tag field.
    if (operacaoTela.atalhoAcionado == Atalho::F2) {
        FApresentador.defineKeyPreview(true);
        operacaoTela.atalhoAcionado = Atalho::F2;
        ExecutaAtalho();
    }
    // identifiers are kept as the tags print them, in capitals (the reading holds only characters a
    // tag carries: LimpaLeitura refused any other before)
    const QString tag = NormalizaTagRFID(bruto).toUpper();
    FApresentador.defineTexto(QStringLiteral("edtIdentificadorRFID"), tag);
    // An empty identifier is stored as null rather than as empty text, and the lot check below
    // then looks up that value.
    RegistroAbate.tagRFID = tag.isEmpty() ? TValor::Nulo() : TValor(tag);
    VerificaTagRFIDLote();
}

// Colours are reset to normal first, so a previous refusal's red goes even when the second reader
// is off. It returns true when the second reader is not active or the tag has not been read in
// this lot. A duplicate nulls the tag, paints the field red, starts the message-clearing timer
// and, through erroLeituraRFID, keeps the confirmation disabled.
bool TPontoControleLogica::VerificaTagRFIDLote()
{
    operacaoTela.erroLeituraRFID = false;
    FApresentador.defineCor(QStringLiteral("pnlEdtIdentificadorRFID"), Cor::FaceBotao);
    FApresentador.defineCor(QStringLiteral("edtIdentificadorRFID"), Cor::FaceBotao);
    FApresentador.defineCorFonte(QStringLiteral("edtIdentificadorRFID"), Cor::Azul);
    if (parametroPeriferico.AtivaLeitor2 != 1)
        return true;

    if (!identificacao().tagRFIDLidaNoLote(RegistroAbate.idLoteAbate, RegistroAbate.tagRFID))
        return true;

    mensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    operacaoTela.erroLeituraRFID = true;
    FApresentador.defineCor(QStringLiteral("pnlEdtIdentificadorRFID"), Cor::Vermelho);
    FApresentador.defineCor(QStringLiteral("edtIdentificadorRFID"), Cor::Vermelho);
    FApresentador.defineCorFonte(QStringLiteral("edtIdentificadorRFID"), Cor::Branco);
    RegistroAbate.tagRFID = TValor::Nulo();
    FApresentador.ativaTimer(QStringLiteral("TimerLimpaMensagem"), true);
    AtualizaConfirma();
    return false;
}

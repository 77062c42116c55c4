// Classification and disqualification: the lot destination's rules, the age band with its
// tolerance and chronology, sex against the D.I.A., the GTAs and the reception, breed,
// typification, quality, the reception stamp and the chute disqualification.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"
#include "data/Erro.h"

namespace {

// the text shown for a key in a lookup's rows
TValor descricaoDaChave(const QList<TLinha> &linhas, const QString &colunaChave, const TValor &chave,
                        const QString &colunaTexto = QStringLiteral("DESCRICAO"))
{
    // A Null key returns Null at once, without scanning the rows.
    if (chave.isNull())
        return TValor::Nulo();
    // The first row whose key column equals the key supplies the text; with no match the result is
    // Null.
    for (const TLinha &l : linhas)
        if (l.value(colunaChave, TValor::Nulo()) == chave)
            return l.value(colunaTexto, TValor::Nulo());
    return TValor::Nulo();
}

} // namespace

void TPontoControleLogica::CarregaRegrasDesclassificacao()
{
    // Pre-slaughter validation is always switched on, while every per-item check starts off. A lot
    // or destination that ends the method early therefore leaves nothing validated.
    TAnomalia &a = RegistroAbate.anomalias;
    a.validarPreAbate = true;
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;

    const TDestino &destino = RegistroAbate.destino;
    // With no lot or no destination acronym the method stops here, and formaClassificacao keeps
    // whatever value it had before.
    if (RegistroAbate.idLoteAbate.isNullOuVazio() || destino.siglaDestinoAbate.isNullOuVazio())
        return;

    // The rule only counts when the lookup returns true; any other answer leaves the check off.
    const auto desclassifica = [this, &destino](const QString &motivo) {
        return classificacao().desclassificaNoDestino(motivo, destino.siglaDestinoAbate) == true;
    };
    // Chronology is left out of this loop. It is enabled only when the destination names its own
    // motive, and otherwise stays off from the reset above.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        item->validar = desclassifica(item->siglaMotivo);
    if (!destino.motivoDesclassCronologia.isNullOuVazio())
        a.cronologia.validar = desclassifica(destino.motivoDesclassCronologia.comoTexto());
    // AvaliaSexo reads this setting: when the D.I.A. check is on, sex is judged against the
    // D.I.A., and otherwise against the GTA counts.
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

// ---------------------------------------------------------------------------------------------
// Age

void TPontoControleLogica::AtualizaFaixaIdade()
{
    // Nothing is read until the ear tag has been read.
    if (!operacaoTela.leuBrinco)
        return;
    TIdade &idade = RegistroAbate.idade;
    const QString codigo = FApresentador.texto(QStringLiteral("edtIdade")).trimmed();
    // A blank code is stored as Null rather than as empty text.
    idade.codigoFaixa = codigo.isEmpty() ? TValor::Nulo() : TValor(codigo);

    // When no band is found, the id and both month limits become Null.
    const auto faixa = classificacao().faixaPorCodigo(idade.codigoFaixa);
    idade.idFaixa = faixa ? faixa->id : TValor::Nulo();
    idade.faixaInicial = faixa ? faixa->mesesInicio : TValor::Nulo();
    idade.faixaFinal = faixa ? faixa->mesesFim : TValor::Nulo();

    // The allowed genres are cleared first so that a previous band's genres never remain. They are
    // reloaded only when a band is found, and CarregaGeneros then refreshes the list.
    classificacao().LimpaGenerosPermitidos();
    if (faixa)
        classificacao().CarregaGenerosPermitidos(idade.idFaixa, TValor(0));
    CarregaGeneros();
}

void TPontoControleLogica::AvaliaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    // The band is refreshed from the screen before it is judged.
    AtualizaFaixaIdade();

    TRegistroAbate &r = RegistroAbate;
    TAnomaliaItem &anomalia = r.anomalias.idade;
    if (!Eh(Parametros.modoDesclassificacaoRastreab, TValor(2))) {
        anomalia.desclassificado = !anomalia.desclassificado;
    } else if (Eh(Parametros.utiliza_tolerancia_descl_idade, TValor(0))) {
        // Without tolerance, the animal is disqualified only when its band differs from the
        // D.I.A.'s band and the D.I.A. has a band at all.
        anomalia.desclassificado = !(r.idade.idFaixa == r.DIA.idade.idFaixa) && !r.DIA.idade.idFaixa.isNull();
    } else {
        // with tolerance: the document's months may fall a few months outside the band given here
        const double tolerancia = Parametros.tolerancia_mes.comoNumeroOuZero();
        // Example: band 12–24 with tolerance 2 accepts 10 to 26 months, so 25 is inside and 27 is
        // outside. A missing band limit or missing months counts as outside.
        bool dentro = false;
        if (!r.idade.faixaInicial.isNullOuVazio() && !r.idade.faixaFinal.isNullOuVazio() &&
            !r.idade.meses.isNullOuVazio()) {
            const double meses = r.idade.meses.comoNumeroOuZero();
            dentro = r.idade.faixaInicial.comoNumero() - tolerancia <= meses &&
                     meses <= r.idade.faixaFinal.comoNumero() + tolerancia;
        }
        // Being outside disqualifies the animal only when the D.I.A. carries a band.
        anomalia.desclassificado = dentro ? false : !r.DIA.idade.idFaixa.isNullOuVazio();
    }

    // chronology, where this checkpoint decides it
    const TDestino &d = r.destino;
    // The chronology flag changes only here: the parameter must be CAL, the destination must
    // require chronology (1) and must name a motive. Otherwise the flag is left as it was.
    if (Eh(Parametros.ponto_desclass_cronologia, TValor("CAL")) && Eh(d.exigenciaCronologia, TValor(1)) &&
        !d.motivoDesclassCronologia.isNullOuVazio()) {
        // Example: with a maximum of 30 months, a band starting at 30 is disqualified under the
        // destination's motive, and one starting at 24 clears both the flag and the motive.
        if (r.idade.faixaInicial >= d.mesMaximoCronologia && !r.idade.faixaInicial.isNullOuVazio()) {
            r.anomalias.cronologia.siglaMotivo = d.motivoDesclassCronologia.comoTexto();
            r.anomalias.cronologia.desclassificado = true;
        } else {
            r.anomalias.cronologia.desclassificado = false;
            r.anomalias.cronologia.siglaMotivo.clear();
        }
    }
    PintaAnomalias();
}

// ---------------------------------------------------------------------------------------------
// Sex

bool TPontoControleLogica::AvaliaSexoGta()
{
    // Example: a GTA announcing 10 males with 10 already slaughtered in the lot gives 10 < 11, so
    // this male is disqualified.
    const auto abatidos = classificacao().abatidosNoLote(RegistroAbate.idLoteAbate);
    const TValor &sexo = RegistroAbate.sexo.value;
    if (sexo == TValor("M"))
        return RegistroAbate.Gta.qtdMacho < abatidos.machos + 1;
    if (sexo == TValor("F"))
        return RegistroAbate.Gta.qtdFemea < abatidos.femeas + 1;
    // A sex other than M or F never disqualifies on the GTA.
    return false;
}

void TPontoControleLogica::AvaliaSexo()
{
    TRegistroAbate &r = RegistroAbate;
    const QString sexo = FApresentador.texto(QStringLiteral("edtSexo")).trimmed();
    // The trimmed screen text is stored as typed.
    r.sexo.value = sexo;

    TAnomaliaItem &anomalia = r.anomalias.sexo;
    // GTA classification uses the head counts, while DIA classification in mode 2 compares the sex
    // with the D.I.A.'s sex when that one is filled.
    if (r.anomalias.formaClassificacao != QLatin1String("DIA"))
        anomalia.desclassificado = AvaliaSexoGta();
    else if (Eh(Parametros.modoDesclassificacaoRastreab, TValor(2)))
        anomalia.desclassificado = !(r.sexo.value == r.DIA.sexo.value) && !r.DIA.sexo.value.isNullOuVazio();
    else
        anomalia.desclassificado = !anomalia.desclassificado;

    // an animal without D.I.A. is held against what the lot's reception declared
    if (r.DIA.idDIA.isNullOuVazio()) {
        // This comparison runs only for an animal without a D.I.A. A missing reception count reads
        // as 0, and a sex other than M or F leaves this flag unchanged.
        const auto abatidos = classificacao().abatidosNoLote(r.idLoteAbate);
        if (sexo == QLatin1String("M"))
            r.anomalias.sexoRecebimento.desclassificado =
                r.qtdeMachoRecebimento.comoNumeroOuZero() < abatidos.machos + 1;
        else if (sexo == QLatin1String("F"))
            r.anomalias.sexoRecebimento.desclassificado =
                r.qtdeFemeaRecebimento.comoNumeroOuZero() < abatidos.femeas + 1;
    }
    PintaAnomalias();
}

// ---------------------------------------------------------------------------------------------
// Breed, typification, quality, genre and stamp

void TPontoControleLogica::AtualizaRaca()
{
    const QString lista = QStringLiteral("dblkRaca");
    // The key comes from the lookup, and its description is found among that lookup's own rows.
    RegistroAbate.raca.idRaca = FApresentador.chave(lista);
    RegistroAbate.raca.descricao =
        descricaoDaChave(FApresentador.lista(lista), QStringLiteral("ID_RACA"), RegistroAbate.raca.idRaca);
}

void TPontoControleLogica::AvaliaRaca()
{
    AtualizaRaca();
    TRegistroAbate &r = RegistroAbate;
    TAnomaliaItem &anomalia = r.anomalias.raca;
    if (!Eh(Parametros.modoDesclassificacaoRastreab, TValor(2)))
        anomalia.desclassificado = !anomalia.desclassificado;
    else
        anomalia.desclassificado =
            !(r.raca.idRaca == r.DIA.Raca.idRaca) && !r.DIA.Raca.idRaca.isNullOuVazio();
    PintaAnomalias();
    // The slaughter line depends on the breed, so it is reloaded after every breed change.
    CarregaLinhaAbate();
}

void TPontoControleLogica::AtualizaTipificacao()
{
    const QString lista = QStringLiteral("DBLkTipificacao");
    RegistroAbate.Tipificacao.idTipificacao = FApresentador.chave(lista);
    RegistroAbate.Tipificacao.descricao =
        descricaoDaChave(FApresentador.lista(lista), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                         RegistroAbate.Tipificacao.idTipificacao);
}

void TPontoControleLogica::ConfirmaTipificacao()
{
    // Only when the parameter is 1 is the value taken from the screen; otherwise the typification
    // is cleared to Null.
    if (Eh(Parametros.NaoAlteraClassifPontoAnt, TValor(1))) {
        AtualizaTipificacao();
    } else {
        RegistroAbate.Tipificacao.idTipificacao = TValor::Nulo();
        RegistroAbate.Tipificacao.descricao = TValor::Nulo();
    }
}

void TPontoControleLogica::AtualizaQualidade()
{
    const QString lista = QStringLiteral("DBLkQualidade");
    RegistroAbate.Qualidade.idQualidade = FApresentador.chave(lista);
    RegistroAbate.Qualidade.descricao =
        descricaoDaChave(FApresentador.lista(lista), QStringLiteral("ID_QUALIDADE_CARCACA"),
                         RegistroAbate.Qualidade.idQualidade);
}

void TPontoControleLogica::ConfirmaQualidade()
{
    // This follows the same rule as the typification: the quality is read from the screen only
    // when the parameter is 1, and cleared to Null otherwise.
    if (Eh(Parametros.NaoAlteraClassifPontoAnt, TValor(1))) {
        AtualizaQualidade();
    } else {
        RegistroAbate.Qualidade.idQualidade = TValor::Nulo();
        RegistroAbate.Qualidade.descricao = TValor::Nulo();
    }
}

void TPontoControleLogica::VerificaIdadeGenero()
{
    // Key preview is switched on before the genre is checked.
    FApresentador.defineKeyPreview(true);
    const TValor idFaixa = RegistroAbate.idade.idFaixa;
    const TValor genero = FApresentador.chave(QStringLiteral("DBLkGenero"));
    // When the genre does not allow the band, the screen fields, the band code and the band id are
    // cleared, while the month limits keep their values.
    if (!classificacao().generoPermitidoNaIdade(idFaixa, genero)) {
        // the age band does not suit the genre
        FApresentador.defineTexto(QStringLiteral("edtIdade"), QString());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
        RegistroAbate.idade.codigoFaixa = TValor::Nulo();
        RegistroAbate.idade.idFaixa = TValor::Nulo();
    }
}

void TPontoControleLogica::AtualizaCarimbo()
{
    // The reception stamp is read only when the parameter is 1; otherwise it is Null.
    RegistroAbate.id_recebimento_gado = Eh(Parametros.informar_veiculo_ponto1, TValor(1))
                                            ? FApresentador.chave(QStringLiteral("dblkCarimbo"))
                                            : TValor::Nulo();
}

void TPontoControleLogica::MarcaDesclassificacaoCanaleta()
{
    // The flag is only ever set here, never cleared.
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaAnomalias();
}

void TPontoControleLogica::CarregaLinhaAbate()
{
    // When no line is found for the breed, idLinhaAbate keeps its previous value.
    if (const auto linha = classificacao().linhaAbate(RegistroAbate.raca.idRaca))
        RegistroAbate.idLinhaAbate = *linha;
}

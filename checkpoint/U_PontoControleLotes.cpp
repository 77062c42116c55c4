// Slaughter lots and sequencing: choosing the lot (by the operator or from the slaughter schedule),
// what comes with it (head counts, destination, GTA counts, identification codes, genres), the next
// slaughter sequence, the list of sequences generated on the date and the reset between animals. What
// the database says of them is the lots part's (TLotesAbate); the checkpoint applies its answers to the
// record and the screen.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_LotesAbate.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString ListaGenero = QStringLiteral("DBLkGenero");

// ---------------------------------------------------------------------------------------------
// Values

// A column read as a number: Null (and the never-assigned value) read as 0.
TValor comoNumero(const TValor &v)
{
    return v.isNull() || v.isVazio() ? TValor(0.0) : TValor(v.comoNumero());
}

// A whole number, or 0 when the value is Null or no number.
qint64 inteiroOuZero(const TValor &v)
{
    if (v.isNull())
        return 0;
    try {
        return v.comoInteiro();
    } catch (const EErro &) {
        return 0;
    }
}

// The lot columns that every lot choice copies into the record.
void copiaLote(TRegistroAbate &r, const TLinha &lote)
{
    r.idOrdemCompraGado = lote.value(QStringLiteral("ID_ORDEM_COMPRA_GADO"), TValor::Nulo());
    r.numeroLoteAbate = lote.value(QStringLiteral("NUMERO_LOTE"), TValor::Nulo());
    r.sequenciaLote = lote.value(QStringLiteral("SEQUENCIA_LOTE"), TValor::Nulo());
    const TValor sigla = lote.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA"), TValor::Nulo());
    r.destino.siglaDestinoAbate = sigla;
    r.destino.siglaDestinoRebaixada = sigla;
    r.destino.exigenciaCronologia = lote.value(QStringLiteral("EXIGENCIA_CRONOLOGIA"), TValor::Nulo());
    r.destino.mesMinimoCronologia = lote.value(QStringLiteral("MES_MININO_CRONOLOGIA"), TValor::Nulo());
    r.destino.mesMaximoCronologia = lote.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA"), TValor::Nulo());
    r.destino.motivoDesclassCronologia =
        lote.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"), TValor::Nulo());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Choosing the lot

void TPontoControleLogica::SelecionaLote()
{
    FLoteMantido = false;

    // whatever the outcome, also after an error; a lot kept as it was keeps its step
    const auto conclui = [this] {
        operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.comoTexto().isEmpty();
        // a station that reads labels goes on to the ear tag: after the lot's step, or now when the
        // choice was made outside one
        if (Eh(Parametros.tipo_leitor, TValor("L")) && !FLoteMantido)
            passoAPseguir(Atalho::F2);
        CarregaGta();
        CarregaRegrasDesclassificacao();
        CarregaGeneros();
        AtualizaSequenciasGeradas();
    };

    try {
        const QList<TLinha> lotes = FLotes->lotesDoDia(TValor(Parametros.defaultCompany), dataAbate());
        const int escolhido = FApresentador.escolheLote(lotes);
        const bool escolheu = escolhido >= 0 && escolhido < lotes.size();
        if (!escolheu && operacaoTela.selecionouLoteAbate) {
            // the dialog left without a choice: the lot and the animal on screen stay as they were
            FLoteMantido = true;
        } else {
            LimpaRegistroAbate();
            LimpaTagRFID();
        }
        if (escolheu) {
            const TLinha &lote = lotes.at(escolhido);
            RegistroAbate.idLoteAbate =
                comoNumero(lote.value(QStringLiteral("ID_LOTE_ABATE"), TValor::Nulo()));
            copiaLote(RegistroAbate, lote);
            RegistroAbate.quantidadeCbLote = lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo());
            RegistroAbate.quantidadeCbAbatidaLote =
                lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo());
            RegistroAbate.qtdeFemeaRecebimento =
                comoNumero(lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo()));
            RegistroAbate.qtdeMachoRecebimento =
                comoNumero(lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo()));
            CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate.comoNumero());
        }
    } catch (...) {
        conclui();
        throw;
    }
    conclui();
}

void TPontoControleLogica::SelecionaLoteEscala()
{
    selecionaLoteEscala(false);
}

void TPontoControleLogica::selecionaLoteEscala(bool entreAnimais)
{
    const TValor loteAnterior = RegistroAbate.idLoteAbate;
    const TDestino destinoAnterior = RegistroAbate.destino;
    const bool tinhaLote = operacaoTela.selecionouLoteAbate;
    LimpaRegistroAbate();
    LimpaTagRFID();

    {
        const std::optional<TLinha> escala = FLotes->loteDaEscala(
            TValor(Parametros.defaultCompany), dataAbate(),
            TValor(Eh(Parametros.tipo_sequencia_abate, TValor("E")) ? Parametros.defaultCompany : 0));
        if (escala) {
            const TLinha &lote = *escala;
            RegistroAbate.idLoteAbate = lote.value(QStringLiteral("ID_LOTE_ABATE"), TValor::Nulo());
            copiaLote(RegistroAbate, lote);
            RegistroAbate.quantidadeCbLote = lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo());
            RegistroAbate.quantidadeCbAbatidaLote =
                lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo());
            RegistroAbate.qtdeFemeaRecebimento = lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo());
            RegistroAbate.qtdeMachoRecebimento = lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo());
        } else {
            copiaLote(RegistroAbate, TLinha());
            RegistroAbate.idLoteAbate = TValor::Nulo();
            RegistroAbate.quantidadeCbLote = TValor::Nulo();
            RegistroAbate.quantidadeCbAbatidaLote = TValor::Nulo();
            RegistroAbate.qtdeFemeaRecebimento = TValor::Nulo();
            RegistroAbate.qtdeMachoRecebimento = TValor::Nulo();
        }
    }

    operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.comoTexto().isEmpty();
    if (!RegistroAbate.idLoteAbate.isNull()) {
        const bool mesmoDestino = entreAnimais && tinhaLote && RegistroAbate.idLoteAbate == loteAnterior &&
                                  RegistroAbate.destino == destinoAnterior;
        if (!mesmoDestino)
            CarregaSiglasRastreabilidade(comoNumero(RegistroAbate.idLoteAbate).comoNumero());
        // the lot's GTAs and genres are the ERP's to change at any time: read again
        CarregaGta();
        CarregaGeneros();
        if (!mesmoDestino)
            CarregaRegrasDesclassificacao();
    }
}

void TPontoControleLogica::AtualizaLote()
{
    if (operacaoTela.selecionouLoteAbate) {
        // reading the lot reloads its genres
        const std::optional<TLinha> lido = FLotes->lote(RegistroAbate.idLoteAbate);
        CarregaGeneros();
        // a lot that is gone reads as Null, and its counts as 0
        const TLinha lote = lido.value_or(TLinha());
        copiaLote(RegistroAbate, lote);
        RegistroAbate.quantidadeCbLote =
            comoNumero(lote.value(QStringLiteral("QUANTIDADE_CABECAS"), TValor::Nulo()));
        RegistroAbate.quantidadeCbAbatidaLote =
            comoNumero(lote.value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"), TValor::Nulo()));
        RegistroAbate.qtdeFemeaRecebimento = lote.value(QStringLiteral("QTDE_FEMEA"), TValor::Nulo());
        RegistroAbate.qtdeMachoRecebimento = lote.value(QStringLiteral("QTDE_MACHO"), TValor::Nulo());

        FApresentador.defineTexto(QStringLiteral("lblDescricaoLote"),
                                  RegistroAbate.sequenciaLote.comoTexto());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoQtd"),
                                  RegistroAbate.quantidadeCbAbatidaLote.comoTexto() + QStringLiteral(" - ") +
                                      RegistroAbate.quantidadeCbLote.comoTexto());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoDestino"),
                                  lote.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA")).comoTexto());
    }
    CarregaGta();
    CarregaRegrasDesclassificacao();
}

bool TPontoControleLogica::loteEncerrado() const
{
    return RegistroAbate.quantidadeCbAbatidaLote >= RegistroAbate.quantidadeCbLote;
}

// ---------------------------------------------------------------------------------------------
// What comes with the lot

void TPontoControleLogica::CarregaSiglasRastreabilidade(double idLoteAbate)
{
    const QList<TLotesAbate::TSiglaDoDestino> siglas = FLotes->siglasDoLote(idLoteAbate);
    if (siglas.isEmpty()) {
        SiglaRastreabilidade.NR = QStringLiteral("NR");
        SiglaRastreabilidade.SB = QStringLiteral("SB");
        SiglaRastreabilidade.SB_EX = QStringLiteral("SB-EX");
        return;
    }
    // a category without a row keeps the code it had
    for (const TLotesAbate::TSiglaDoDestino &s : siglas) {
        const QString &sigla = s.sigla;
        const QString &identificacao = s.identificacao;
        if (sigla == QLatin1String("NR"))
            SiglaRastreabilidade.NR = identificacao;
        else if (sigla == QLatin1String("SB"))
            SiglaRastreabilidade.SB = identificacao;
        else if (sigla == QLatin1String("SB-EX"))
            SiglaRastreabilidade.SB_EX = identificacao;
    }
}

void TPontoControleLogica::CarregaGta()
{
    RegistroAbate.Gta = FLotes->gtasDoLote(RegistroAbate.idLoteAbate);
}

void TPontoControleLogica::CarregaGeneros()
{
    if (!Eh(Parametros.informa_genero_primeiro_ponto, TValor(1)))
        return;
    FApresentador.mostra(QStringLiteral("pnlGeneroContainer"), true);

    const QString sexo = FApresentador.texto(QStringLiteral("edtSexo")).trimmed();
    const QList<TLinha> generos = FLotes->generos(sexo, RegistroAbate.idLoteAbate);
    FApresentador.defineLista(ListaGenero, generos, QStringLiteral("ID_ESPECIE_GADO"),
                              QStringLiteral("DESCRICAO"));

    // the genre chosen before is dropped when the new list no longer offers it
    const TValor &escolhido = RegistroAbate.especie.idEspecieGado;
    if (inteiroOuZero(escolhido) > 0) {
        const bool presente = std::any_of(generos.cbegin(), generos.cend(), [&escolhido](const TLinha &g) {
            return g.value(QStringLiteral("ID_ESPECIE_GADO"), TValor::Nulo()) == escolhido;
        });
        if (!presente) {
            RegistroAbate.especie.idEspecieGado = TValor::Nulo();
            FApresentador.defineChave(ListaGenero, TValor::Nulo());
        }
    }
}

void TPontoControleLogica::AtribuiGenero()
{
    if (!Eh(Parametros.informa_genero_primeiro_ponto, TValor(1))) {
        RegistroAbate.especie.idEspecieGado = TValor::Nulo();
        RegistroAbate.especie.descricao = TValor::Nulo();
        return;
    }
    const TValor chave = FApresentador.chave(ListaGenero);
    RegistroAbate.especie.idEspecieGado = chave;
    // the text the list shows for that key
    TValor descricao = TValor::Nulo();
    if (!chave.isNull())
        for (const TLinha &g : FApresentador.lista(ListaGenero))
            if (g.value(QStringLiteral("ID_ESPECIE_GADO"), TValor::Nulo()) == chave) {
                descricao = g.value(QStringLiteral("DESCRICAO"), TValor::Nulo());
                break;
            }
    RegistroAbate.especie.descricao = descricao;
}

// ---------------------------------------------------------------------------------------------
// The slaughter sequence

void TPontoControleLogica::CalculaSequenciaAbate()
{
    const TValor &busca = Parametros.buscaSequenciaRastreabilidade;
    // a Null setting (or no configuration row) counts as zero: the day mode
    const bool modoJanela =
        !busca.isNull() && !(busca == TValor(0)) && Eh(Parametros.tipo_sequencia_abate, TValor("E"));

    const double sequencia =
        modoJanela
            ? FLotes->proximaSequenciaNaJanela(TValor(Parametros.defaultCompany), dataAbate(),
                                               RegistroAbate.idLoteAbate)
            : FLotes->proximaSequenciaDoDia(
                  TValor(Eh(Parametros.tipo_sequencia_abate, TValor("E")) ? Parametros.defaultCompany : 0),
                  dataAbate());
    RegistroAbate.sequenciaAbate = sequencia;

    // where the company's country identifies animals by their slaughter sequence
    if (BuscaConfigZelta(QStringLiteral("CODIGO_PAIS_EMPRESA")) == TValor("5860"))
        RegistroAbate.numeroBrinco = QString::number(qint64(std::nearbyint(sequencia)));

    FApresentador.defineTexto(QStringLiteral("lblDescricaoSeqAbate"),
                              RegistroAbate.sequenciaAbate.comoTexto());
}

// The keys of the rows the generated-sequences grid shows, newest first, with the company and date they
// are of.
struct TSequenciasGeradas
{
    bool valido = false;
    TValor empresa;
    QDate data;
    QList<double> chaves;

    // count and moments of the keys, as the summary gives them for the database's rows
    static std::array<double, 4> momentos(const QList<double> &chaves, double referencia)
    {
        std::array<double, 4> m{double(chaves.size()), 0, 0, 0};
        for (const double c : chaves) {
            const double d = c - referencia;
            m[1] += d;
            m[2] += d * d;
            m[3] += d * d * d;
        }
        return m;
    }
};

// The grid lists the day's registrations newest first. After the first reading only the rows above the
// newest one shown are read and put on top, once a summary of the day's rows (their count and the moments
// of their keys) says that nothing else changed; a row deleted, or one committed late by another station
// under an older key, makes it read the day whole again.
void TPontoControleLogica::AtualizaSequenciasGeradas()
{
    if (!FApresentador.visivel(QStringLiteral("pnlSequenciaGerada")))
        return;
    if (!FSequenciasGeradas)
        FSequenciasGeradas = std::make_shared<TSequenciasGeradas>();
    TSequenciasGeradas &g = *FSequenciasGeradas;
    const QString grade = QStringLiteral("gridSequenciaGerada");
    const QDate data = dataAbate();
    const auto chave = [](const TLinha &l) {
        return l.value(QStringLiteral("ID_REGISTRO_ABATE"), TValor::Nulo()).comoNumero();
    };

    if (g.valido && g.data == data && g.empresa == Parametros.defaultCompany) {
        const double referencia = g.chaves.isEmpty() ? 0 : g.chaves.constFirst();
        const std::array<double, 4> banco =
            FLotes->resumoSequencias(TValor(Parametros.defaultCompany), data, referencia);
        if (banco == TSequenciasGeradas::momentos(g.chaves, referencia))
            return;
        if (banco[0] > g.chaves.size()) {
            const QList<TLinha> novas =
                FLotes->sequenciasApos(TValor(Parametros.defaultCompany), data, referencia);
            QList<double> chaves;
            for (const TLinha &l : novas)
                chaves << chave(l);
            chaves += g.chaves;
            if (banco == TSequenciasGeradas::momentos(chaves, referencia)) {
                FApresentador.acrescentaGrade(grade, novas);
                g.chaves = chaves;
                return;
            }
        }
    }

    g.valido = false;
    const QList<TLinha> linhas = FLotes->sequenciasDoDia(TValor(Parametros.defaultCompany), data);
    FApresentador.defineGrade(grade, linhas);
    g.chaves.clear();
    for (const TLinha &l : linhas)
        g.chaves << chave(l);
    g.data = data;
    g.empresa = Parametros.defaultCompany;
    g.valido = true;
}

// ---------------------------------------------------------------------------------------------
// Between animals

void TPontoControleLogica::LimpaRegistroAbate()
{
    const TRegistroAbate &anterior = RegistroAbate;
    // The animal's record is made anew, every value of the animal Null, so nothing of one animal can
    // reach the next: the lot's context stays whole, with the destination's rules, and the RFID
    // identifier (read before the ear tag, cleared on its own); after an animal without a usable ear
    // tag, what it passes on.
    TRegistroAbate r;
    r.contexto() = anterior.contexto();
    r.anomalias = anterior.anomalias.regras();
    r.tagRFID = anterior.tagRFID;

    // an animal without a usable ear tag passes its code, sex, age band and breed on to the next
    // one, unless the parameter says to clear them always
    const bool passaAdiante =
        SiglaRastreabilidade.contem(vDIAOld) && !Eh(Parametros.limpa_brinco_primeiro_ponto, TValor(1));
    if (passaAdiante) {
        r.numeroBrinco = anterior.numeroBrinco;
        r.sexo = anterior.sexo;
        r.idade = anterior.idade;
        r.raca = anterior.raca;
        r.DIA.sexo = anterior.DIA.sexo;
        r.DIA.idade = anterior.DIA.idade;
        r.DIA.Raca = anterior.DIA.Raca;
    }
    RegistroAbate = std::move(r);

    // the screen shows what the record holds
    for (const char *lista : {"DBLkGenero", "dblkCarimbo", "DBLkTipificacao", "DBLkQualidade"})
        FApresentador.defineChave(QString::fromLatin1(lista), TValor::Nulo());
    FApresentador.defineTexto(QStringLiteral("edtCracha"), QStringLiteral("?"));
    if (!passaAdiante) {
        FApresentador.defineChave(QStringLiteral("dblkRaca"), TValor::Nulo());
        FApresentador.defineTexto(QStringLiteral("edtSexo"), QString());
        FApresentador.defineTexto(QStringLiteral("edtIdade"), QString());
        FApresentador.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
    }

    // F8 fills the manual disqualification list again
    limpaListaMotivos();
    operacaoTela.leuBrinco = false;
}

void TPontoControleLogica::LimpaTagRFID()
{
    RegistroAbate.tagRFID = TValor::Nulo();
    FApresentador.defineTexto(QStringLiteral("edtIdentificadorRFID"), QStringLiteral("?"));
    operacaoTela.erroLeituraRFID = false;
}

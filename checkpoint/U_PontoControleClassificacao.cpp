// Classification and disqualification: the lot destination's rules, the age band with its
// tolerance and chronology, sex against the D.I.A., the GTAs and the reception, breed,
// typification, quality, the reception stamp and the chute disqualification.

#include "checkpoint/U_PontoControleLogica.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"

namespace {

TValor parametro(const TValor &v)
{
    return v.isVazio() ? TValor::Nulo() : v;
}

// a number, or 0 when the value is Null, empty or no number
double numeroOuZero(const TValor &v)
{
    if (v.isNullOuVazio())
        return 0;
    try {
        return v.comoNumero();
    } catch (const EErro &) {
        return 0;
    }
}

// the text shown for a key in a lookup's rows
TValor descricaoDaChave(const QList<TLinha> &linhas, const QString &colunaChave, const TValor &chave,
                        const QString &colunaTexto = QStringLiteral("DESCRICAO"))
{
    if (chave.isNull())
        return TValor::Nulo();
    for (const TLinha &l : linhas)
        if (l.value(colunaChave, TValor::Nulo()) == chave)
            return l.value(colunaTexto, TValor::Nulo());
    return TValor::Nulo();
}

// ---- the statements of the classification, run for every animal

// Q_Idade by code (MES = 0)
const QString IdadePorCodigo = QStringLiteral(
    "SELECT ID_IDADE, MESES_INICIO, MESES_FIM FROM ZELTA_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE");
const TComandoSql Q_IdadeCodigo{QStringLiteral("Q_Idade.CODIGO"), IdadePorCodigo, "CODIGO_IDADE texto"};

// Q_ValidaIdadeGenero: genres allowed for the age band (0: any band) of the species (0: any); a
// genre without bands is allowed for all
const QString GenerosDaIdade = QStringLiteral(
    "SELECT DISTINCT GE.ID_GENERO FROM ZELTA_PEC.GENERO GE "
    "JOIN ZELTA_PEC.ESPECIE_GADO E ON E.ID_GENERO = GE.ID_GENERO "
    "WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR CAST(:ID_ESPECIE_GADO AS NUMERIC) = 0) "
    "AND (EXISTS (SELECT 1 FROM ZELTA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = GE.ID_GENERO "
    "AND (GI.ID_IDADE = :ID_IDADE OR CAST(:ID_IDADE AS NUMERIC) = 0)) "
    "OR NOT EXISTS (SELECT 1 FROM ZELTA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = GE.ID_GENERO))");
// the same genres into temporary key list 10, in one statement
const QString InsereGenerosDaIdade =
    QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 10, ID_GENERO FROM (") +
    GenerosDaIdade + QStringLiteral(") GENEROS");
QString limpaLista10(const TDialeto &d)
{
    return d.apagaDe() + QStringLiteral("ZELTA.CLAUSULA_IN WHERE CHAVE = 10");
}
const TComandoSql Q_ValidaIdadeGenero{QStringLiteral("Q_ValidaIdadeGenero"), GenerosDaIdade,
                                      "ID_ESPECIE_GADO número, ID_IDADE número"};
const TComandoSql SqlInsereLista10{QStringLiteral("CarregaGenerosPermitidos.InsereLista10"),
                                   InsereGenerosDaIdade, "ID_ESPECIE_GADO número, ID_IDADE número"};
const TComandoSql SqlLimpaLista10{QStringLiteral("CarregaGenerosPermitidos.LimpaLista10"), &limpaLista10};

// Q_MotivoDesclassifica
const QString MotivoDesclassifica =
    QStringLiteral("SELECT DM.DESCLASSIFICA FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO DM "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
                   "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M "
                   "ON M.ID_MOTIVO_DESCLASSIFICACAO = DM.ID_MOTIVO_DESCLASSIFICACAO "
                   "WHERE M.SIGLA = :sigla_motivo AND DA.SIGLA = :sigla_destino "
                   "AND (M.ATIVO = 1 OR M.ATIVO IS NULL)");
const TComandoSql Q_MotivoDesclassifica{QStringLiteral("Q_MotivoDesclassifica"), MotivoDesclassifica,
                                        "sigla_motivo texto, sigla_destino texto"};

// Q_FaixaAnimaisAbatidos
const QString FaixaAnimaisAbatidos =
    QStringLiteral("SELECT COALESCE(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) QTD_MACHO, "
                   "COALESCE(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) QTD_FEMEA "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE");
const TComandoSql Q_FaixaAnimaisAbatidos{QStringLiteral("Q_FaixaAnimaisAbatidos"), FaixaAnimaisAbatidos,
                                         "ID_LOTE_ABATE número"};

// Q_LinhaAbate: the breed's line, else the standard line
const QString LinhaAbate =
    QStringLiteral("SELECT R.ID_LINHA_ABATE FROM ZELTA_PEC.RACA R "
                   "WHERE R.ID_RACA = :id_raca AND R.ID_LINHA_ABATE IS NOT NULL "
                   "UNION ALL "
                   "SELECT L.ID_LINHA_ABATE FROM ZELTA_PEC.LINHA_ABATE L WHERE L.PADRAO = 1 "
                   "AND NOT EXISTS (SELECT 1 FROM ZELTA_PEC.RACA R "
                   "WHERE R.ID_RACA = :id_raca AND R.ID_LINHA_ABATE IS NOT NULL)");
const TComandoSql Q_LinhaAbate{QStringLiteral("Q_LinhaAbate"), LinhaAbate, "id_raca número"};

const QString Tipificacao = QStringLiteral("SELECT ID_TIPIFICACAO_CARCACA, DESCRICAO "
                                           "FROM ZELTA_PEC.TIPIFICACAO_CARCACA WHERE ATIVO = 1 "
                                           "ORDER BY CASE WHEN DESCRICAO IS NULL THEN 1 ELSE 0 END, "
                                           "DESCRICAO");
const QString Qualidade = QStringLiteral("SELECT ID_QUALIDADE_CARCACA, DESCRICAO "
                                         "FROM ZELTA_PEC.QUALIDADE_CARCACA "
                                         "ORDER BY CASE WHEN DESCRICAO IS NULL THEN 1 ELSE 0 END, DESCRICAO");
const QString IdadeCadastrada =
    QStringLiteral("SELECT ID_IDADE FROM ZELTA_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE");
const QString ClassificacaoPesagem =
    QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM FROM ZELTA_PEC.CLASSIFICACAO_PESAGEM "
                   "WHERE CODIGO_EMPRESA = :codigo_empresa AND ID_ESPECIE_GADO = :id_especie_gado");
const QString SexoGenero =
    QStringLiteral("SELECT SEXO FROM ZELTA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :id_especie_gado");
const TComandoSql SqlTipificacoes{QStringLiteral("Q_Tipificacao"), Tipificacao};
const TComandoSql SqlQualidades{QStringLiteral("Q_Qualidade"), Qualidade};
const TComandoSql SqlIdadeCadastrada{QStringLiteral("IdadeCadastrada.PorCodigo"), IdadeCadastrada,
                                     "CODIGO_IDADE texto"};
const TComandoSql SqlClassificacaoPesagem{QStringLiteral("ExisteClassificacaoPesagem.PorGenero"),
                                          ClassificacaoPesagem,
                                          "codigo_empresa inteiro, id_especie_gado número"};
const TComandoSql SqlSexoGenero{QStringLiteral("SexoConfereGenero.SexoDoGenero"), SexoGenero,
                                "id_especie_gado número"};

} // namespace

struct TPontoControleLogica::TConsultasClassificacao
{
    TConsultaMantida idadePorCodigo{Q_IdadeCodigo};
    TConsultaMantida generosDaIdade{Q_ValidaIdadeGenero};
    TConsultaMantida insereGenerosDaIdade{SqlInsereLista10};
    TConsultaMantida limpaLista10{SqlLimpaLista10};
    TConsultaMantida motivoDesclassifica{Q_MotivoDesclassifica};
    TConsultaMantida faixaAnimaisAbatidos{Q_FaixaAnimaisAbatidos};
    TConsultaMantida linhaAbate{Q_LinhaAbate};
    TConsultaMantida tipificacao{SqlTipificacoes};
    TConsultaMantida qualidade{SqlQualidades};
    TConsultaMantida idadeCadastrada{SqlIdadeCadastrada};
    TConsultaMantida classificacaoPesagem{SqlClassificacaoPesagem};
    TConsultaMantida sexoGenero{SqlSexoGenero};
};

void TPontoControleLogica::TLiberaConsultas::operator()(TConsultasClassificacao *consultas) const
{
    delete consultas;
}

TPontoControleLogica::TConsultasClassificacao &TPontoControleLogica::consultasClassificacao()
{
    if (!FConsultasClassificacao)
        FConsultasClassificacao.reset(new TConsultasClassificacao);
    return *FConsultasClassificacao;
}

std::optional<bool> TPontoControleLogica::desclassificaNoDestino(const QString &motivo)
{
    TConsultaMantida &q = consultasClassificacao().motivoDesclassifica;
    q.param(QStringLiteral("sigla_motivo"), TValor(motivo));
    q.param(QStringLiteral("sigla_destino"), RegistroAbate.destino.siglaDestinoAbate);
    q.abre();
    std::optional<bool> resposta;
    if (!q.eof())
        resposta = q.campo(QStringLiteral("DESCLASSIFICA")) == TValor(1);
    q.fecha();
    return resposta;
}

QList<TLinha> TPontoControleLogica::tipificacoesCarcaca()
{
    TConsultaMantida &q = consultasClassificacao().tipificacao;
    q.abre();
    return q.todasAsLinhas();
}

QList<TLinha> TPontoControleLogica::qualidadesCarcaca()
{
    TConsultaMantida &q = consultasClassificacao().qualidade;
    q.abre();
    return q.todasAsLinhas();
}

void TPontoControleLogica::LimpaGenerosPermitidos()
{
    consultasClassificacao().limpaLista10.executa();
}

void TPontoControleLogica::CarregaGenerosPermitidos(const TValor &idIdade, const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultasClassificacao().insereGenerosDaIdade;
    q.param(QStringLiteral("ID_IDADE"), idIdade.isNullOuVazio() ? TValor(0) : idIdade);
    q.param(QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado.isNullOuVazio() ? TValor(0) : idEspecieGado);
    q.executa();
}

void TPontoControleLogica::CarregaRegrasDesclassificacao()
{
    TAnomalia &a = RegistroAbate.anomalias;
    a.validarPreAbate = true;
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;

    const TDestino &destino = RegistroAbate.destino;
    if (RegistroAbate.idLoteAbate.isNullOuVazio() || destino.siglaDestinoAbate.isNullOuVazio())
        return;

    TConsultaMantida &q = consultasClassificacao().motivoDesclassifica;
    const auto desclassifica = [&q, &destino](const QString &motivo) {
        q.param(QStringLiteral("sigla_motivo"), motivo);
        q.param(QStringLiteral("sigla_destino"), destino.siglaDestinoAbate);
        q.abre();
        const bool sim = !q.eof() && q.campo(QStringLiteral("DESCLASSIFICA")) == TValor(1);
        q.fecha();
        return sim;
    };
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        item->validar = desclassifica(item->siglaMotivo);
    if (!destino.motivoDesclassCronologia.isNullOuVazio())
        a.cronologia.validar = desclassifica(destino.motivoDesclassCronologia.comoTexto());
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

// ---------------------------------------------------------------------------------------------
// Age

void TPontoControleLogica::AtualizaFaixaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    TIdade &idade = RegistroAbate.idade;
    const QString codigo = FTela.texto(QStringLiteral("edtIdade")).trimmed();
    idade.codigoFaixa = codigo.isEmpty() ? TValor::Nulo() : TValor(codigo);

    TConsultaMantida &q = consultasClassificacao().idadePorCodigo;
    q.param(QStringLiteral("CODIGO_IDADE"), idade.codigoFaixa);
    q.abre();
    const bool existe = !q.eof();
    idade.idFaixa = existe ? q.campo(QStringLiteral("ID_IDADE")) : TValor::Nulo();
    idade.faixaInicial = existe ? q.campo(QStringLiteral("MESES_INICIO")) : TValor::Nulo();
    idade.faixaFinal = existe ? q.campo(QStringLiteral("MESES_FIM")) : TValor::Nulo();
    q.fecha();

    LimpaGenerosPermitidos();
    if (existe)
        CarregaGenerosPermitidos(idade.idFaixa, TValor(0));
    CarregaGeneros();
}

void TPontoControleLogica::AvaliaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    AtualizaFaixaIdade();

    TRegistroAbate &r = RegistroAbate;
    TAnomaliaItem &anomalia = r.anomalias.idade;
    if (!Eh(Parametros.modoDesclassificacaoRastreab, TValor(2))) {
        anomalia.desclassificado = !anomalia.desclassificado;
    } else if (Eh(Parametros.utiliza_tolerancia_descl_idade, TValor(0))) {
        anomalia.desclassificado = !(r.idade.idFaixa == r.DIA.idade.idFaixa) && !r.DIA.idade.idFaixa.isNull();
    } else {
        // with tolerance: the document's months may fall a few months outside the band given here
        const double tolerancia = numeroOuZero(Parametros.tolerancia_mes);
        bool dentro = false;
        if (!r.idade.faixaInicial.isNullOuVazio() && !r.idade.faixaFinal.isNullOuVazio() &&
            !r.idade.meses.isNullOuVazio()) {
            const double meses = numeroOuZero(r.idade.meses);
            dentro = r.idade.faixaInicial.comoNumero() - tolerancia <= meses &&
                     meses <= r.idade.faixaFinal.comoNumero() + tolerancia;
        }
        anomalia.desclassificado = dentro ? false : !r.DIA.idade.idFaixa.isNullOuVazio();
    }

    // chronology, where this checkpoint decides it
    const TDestino &d = r.destino;
    if (Eh(Parametros.ponto_desclass_cronologia, TValor("CAL")) && Eh(d.exigenciaCronologia, TValor(1)) &&
        !d.motivoDesclassCronologia.isNullOuVazio()) {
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
    TConsultaMantida &q = consultasClassificacao().faixaAnimaisAbatidos;
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
    q.abre();
    const double machos = q.eof() ? 0 : numeroOuZero(q.campo(QStringLiteral("QTD_MACHO")));
    const double femeas = q.eof() ? 0 : numeroOuZero(q.campo(QStringLiteral("QTD_FEMEA")));
    q.fecha();
    const TValor &sexo = RegistroAbate.sexo.value;
    if (sexo == TValor("M"))
        return RegistroAbate.Gta.qtdMacho < machos + 1;
    if (sexo == TValor("F"))
        return RegistroAbate.Gta.qtdFemea < femeas + 1;
    return false;
}

void TPontoControleLogica::AvaliaSexo()
{
    TRegistroAbate &r = RegistroAbate;
    const QString sexo = FTela.texto(QStringLiteral("edtSexo")).trimmed();
    r.sexo.value = sexo;

    TAnomaliaItem &anomalia = r.anomalias.sexo;
    if (r.anomalias.formaClassificacao != QLatin1String("DIA"))
        anomalia.desclassificado = AvaliaSexoGta();
    else if (Eh(Parametros.modoDesclassificacaoRastreab, TValor(2)))
        anomalia.desclassificado = !(r.sexo.value == r.DIA.sexo.value) && !r.DIA.sexo.value.isNullOuVazio();
    else
        anomalia.desclassificado = !anomalia.desclassificado;

    // an animal without D.I.A. is held against what the lot's reception declared
    if (r.DIA.idDIA.isNullOuVazio()) {
        TConsultaMantida &q = consultasClassificacao().faixaAnimaisAbatidos;
        q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(r.idLoteAbate));
        q.abre();
        const double machos = q.eof() ? 0 : numeroOuZero(q.campo(QStringLiteral("QTD_MACHO")));
        const double femeas = q.eof() ? 0 : numeroOuZero(q.campo(QStringLiteral("QTD_FEMEA")));
        q.fecha();
        if (sexo == QLatin1String("M"))
            r.anomalias.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeMachoRecebimento) < machos + 1;
        else if (sexo == QLatin1String("F"))
            r.anomalias.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeFemeaRecebimento) < femeas + 1;
    }
    PintaAnomalias();
}

// ---------------------------------------------------------------------------------------------
// Breed, typification, quality, genre and stamp

void TPontoControleLogica::AtualizaRaca()
{
    const QString lista = QStringLiteral("dblkRaca");
    RegistroAbate.raca.idRaca = FTela.chave(lista);
    RegistroAbate.raca.descricao =
        descricaoDaChave(FTela.lista(lista), QStringLiteral("ID_RACA"), RegistroAbate.raca.idRaca);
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
    CarregaLinhaAbate();
}

void TPontoControleLogica::AtualizaTipificacao()
{
    const QString lista = QStringLiteral("DBLkTipificacao");
    RegistroAbate.Tipificacao.idTipificacao = FTela.chave(lista);
    RegistroAbate.Tipificacao.descricao =
        descricaoDaChave(FTela.lista(lista), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                         RegistroAbate.Tipificacao.idTipificacao);
}

void TPontoControleLogica::ConfirmaTipificacao()
{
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
    RegistroAbate.Qualidade.idQualidade = FTela.chave(lista);
    RegistroAbate.Qualidade.descricao = descricaoDaChave(
        FTela.lista(lista), QStringLiteral("ID_QUALIDADE_CARCACA"), RegistroAbate.Qualidade.idQualidade);
}

void TPontoControleLogica::ConfirmaQualidade()
{
    if (Eh(Parametros.NaoAlteraClassifPontoAnt, TValor(1))) {
        AtualizaQualidade();
    } else {
        RegistroAbate.Qualidade.idQualidade = TValor::Nulo();
        RegistroAbate.Qualidade.descricao = TValor::Nulo();
    }
}

void TPontoControleLogica::VerificaIdadeGenero()
{
    FTela.defineKeyPreview(true);
    const TValor idFaixa = RegistroAbate.idade.idFaixa;
    const TValor genero = FTela.chave(QStringLiteral("DBLkGenero"));
    TConsultaMantida &q = consultasClassificacao().generosDaIdade;
    q.param(QStringLiteral("ID_IDADE"), idFaixa.isNullOuVazio() ? TValor(0) : idFaixa);
    q.param(QStringLiteral("ID_ESPECIE_GADO"), genero.isNullOuVazio() ? TValor(0) : genero);
    const bool permitido = q.existe();
    if (!permitido) {
        // the age band does not suit the genre
        FTela.defineTexto(QStringLiteral("edtIdade"), QString());
        FTela.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QString());
        RegistroAbate.idade.codigoFaixa = TValor::Nulo();
        RegistroAbate.idade.idFaixa = TValor::Nulo();
    }
}

void TPontoControleLogica::AtualizaCarimbo()
{
    RegistroAbate.id_recebimento_gado = Eh(Parametros.informar_veiculo_ponto1, TValor(1))
                                            ? FTela.chave(QStringLiteral("dblkCarimbo"))
                                            : TValor::Nulo();
}

void TPontoControleLogica::MarcaDesclassificacaoCanaleta()
{
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaAnomalias();
}

void TPontoControleLogica::CarregaLinhaAbate()
{
    TConsultaMantida &q = consultasClassificacao().linhaAbate;
    const TValor raca = RegistroAbate.raca.idRaca;
    q.param(QStringLiteral("id_raca"), raca.isNullOuVazio() ? TValor(0) : raca);
    q.abre();
    if (!q.eof())
        RegistroAbate.idLinhaAbate = q.campo(QStringLiteral("ID_LINHA_ABATE"));
    q.fecha();
}

bool TPontoControleLogica::IdadeCadastrada(const QString &codigo)
{
    TConsultaMantida &q = consultasClassificacao().idadeCadastrada;
    q.param(QStringLiteral("CODIGO_IDADE"), codigo.isEmpty() ? TValor::Nulo() : TValor(codigo));
    return q.existe();
}

bool TPontoControleLogica::ExisteClassificacaoPesagem(const TValor &codigoEmpresa,
                                                      const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultasClassificacao().classificacaoPesagem;
    q.param(QStringLiteral("codigo_empresa"), parametro(codigoEmpresa));
    q.param(QStringLiteral("id_especie_gado"), parametro(idEspecieGado));
    return q.existe();
}

bool TPontoControleLogica::SexoConfereGenero(const TValor &idEspecieGado, const TValor &sexo)
{
    TConsultaMantida &q = consultasClassificacao().sexoGenero;
    q.param(QStringLiteral("id_especie_gado"), parametro(idEspecieGado));
    q.abre();
    const bool semLinha = q.eof();
    const bool confere = semLinha || q.campo(QStringLiteral("SEXO")) == sexo;
    q.fecha();
    return confere;
}

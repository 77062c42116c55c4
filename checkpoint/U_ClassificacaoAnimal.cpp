// The classification's statements and the answers they give.

#include "checkpoint/U_ClassificacaoAnimal.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"

namespace {

// An empty value is bound as Null rather than as itself.
TValor parametro(const TValor &v)
{
    return v.isVazio() ? TValor::Nulo() : v;
}

// 0 stands for "any" in the genre statements
TValor ouZero(const TValor &v)
{
    // Null and empty both become 0, so a missing band, species or breed falls into the statements'
    // 0 case.
    return v.isNullOuVazio() ? TValor(0) : v;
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
// The delete is built from the dialect's delete prefix and removes only the rows under key 10,
// leaving other key lists in ZELTA.CLAUSULA_IN alone.
QString limpaLista10(const TDialeto &d)
{
    return d.apagaDe() + QStringLiteral("ZELTA.CLAUSULA_IN WHERE CHAVE = 10");
}
const TComandoSql Q_ValidaIdadeGenero{QStringLiteral("Q_ValidaIdadeGenero"), GenerosDaIdade,
                                      "ID_ESPECIE_GADO número, ID_IDADE número"};
// The genre query is wrapped as a derived table, so each genre id is inserted beside the constant
// key 10, with the same parameters as Q_ValidaIdadeGenero.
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
// A motive counts only when ATIVO is 1 or unset.
const TComandoSql Q_MotivoDesclassifica{QStringLiteral("Q_MotivoDesclassifica"), MotivoDesclassifica,
                                        "sigla_motivo texto, sigla_destino texto"};

// Q_FaixaAnimaisAbatidos
const QString FaixaAnimaisAbatidos =
    QStringLiteral("SELECT COALESCE(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) QTD_MACHO, "
                   "COALESCE(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) QTD_FEMEA "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE");
// With no GROUP BY, the sums give one row even for a lot with no registrations, and COALESCE turns
// their Null into 0.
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
// The two branches exclude each other: the standard line is read only when the breed has no line
// of its own.
const TComandoSql Q_LinhaAbate{QStringLiteral("Q_LinhaAbate"), LinhaAbate, "id_raca número"};

// Rows without a description sort after all the described rows.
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

// One kept statement per query, all created together on the first call to consultas().
struct TClassificacaoAnimal::TConsultas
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

TClassificacaoAnimal::TClassificacaoAnimal() = default;
// Defined here, where TConsultas is complete, because unique_ptr needs the full type to destroy
// it.
TClassificacaoAnimal::~TClassificacaoAnimal() = default;

TClassificacaoAnimal::TConsultas &TClassificacaoAnimal::consultas()
{
    // Built on the first query rather than in the constructor, so an instance that is never asked
    // anything creates no statements.
    if (!FConsultas)
        FConsultas = std::make_unique<TConsultas>();
    return *FConsultas;
}

std::optional<TClassificacaoAnimal::TFaixa> TClassificacaoAnimal::faixaPorCodigo(const TValor &codigo)
{
    TConsultaMantida &q = consultas().idadePorCodigo;
    q.param(QStringLiteral("CODIGO_IDADE"), codigo);
    q.abre();
    std::optional<TFaixa> faixa;
    // Only the first row is read; when there is no row, the result is nullopt.
    if (!q.eof())
        faixa = TFaixa{q.campo(QStringLiteral("ID_IDADE")), q.campo(QStringLiteral("MESES_INICIO")),
                       q.campo(QStringLiteral("MESES_FIM"))};
    q.fecha();
    return faixa;
}

bool TClassificacaoAnimal::IdadeCadastrada(const QString &codigo)
{
    TConsultaMantida &q = consultas().idadeCadastrada;
    // An empty code is bound as Null, which an SQL equality matches to no CODIGO_IDADE, so the
    // answer is false.
    q.param(QStringLiteral("CODIGO_IDADE"), codigo.isEmpty() ? TValor::Nulo() : TValor(codigo));
    return q.existe();
}

std::optional<bool> TClassificacaoAnimal::desclassificaNoDestino(const QString &motivo,
                                                                 const TValor &siglaDestino)
{
    TConsultaMantida &q = consultas().motivoDesclassifica;
    q.param(QStringLiteral("sigla_motivo"), TValor(motivo));
    q.param(QStringLiteral("sigla_destino"), siglaDestino);
    q.abre();
    std::optional<bool> resposta;
    if (!q.eof())
        resposta = q.campo(QStringLiteral("DESCLASSIFICA")) == TValor(1);
    q.fecha();
    return resposta;
}

TClassificacaoAnimal::TAbatidos TClassificacaoAnimal::abatidosNoLote(const TValor &idLoteAbate)
{
    TConsultaMantida &q = consultas().faixaAnimaisAbatidos;
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.abre();
    TAbatidos abatidos;
    // Both counts stay 0 if no row comes back.
    if (!q.eof()) {
        abatidos.machos = q.campo(QStringLiteral("QTD_MACHO")).comoNumeroOuZero();
        abatidos.femeas = q.campo(QStringLiteral("QTD_FEMEA")).comoNumeroOuZero();
    }
    q.fecha();
    return abatidos;
}

bool TClassificacaoAnimal::generoPermitidoNaIdade(const TValor &idFaixa, const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultas().generosDaIdade;
    // ouZero turns a missing band or species into 0, which the statement takes as any. With
    // idFaixa Null and species 4, the band test passes for every genre, so the answer only says
    // whether species 4 has a genre.
    q.param(QStringLiteral("ID_IDADE"), ouZero(idFaixa));
    q.param(QStringLiteral("ID_ESPECIE_GADO"), ouZero(idEspecieGado));
    return q.existe();
}

void TClassificacaoAnimal::LimpaGenerosPermitidos()
{
    // Must run before CarregaGenerosPermitidos, which only inserts. Without it, the rows of an
    // earlier band and species stay in list 10 beside the new ones.
    consultas().limpaLista10.executa();
}

void TClassificacaoAnimal::CarregaGenerosPermitidos(const TValor &idIdade, const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultas().insereGenerosDaIdade;
    q.param(QStringLiteral("ID_IDADE"), ouZero(idIdade));
    q.param(QStringLiteral("ID_ESPECIE_GADO"), ouZero(idEspecieGado));
    // The insert copies straight from the select, so no rows come back to this side.
    q.executa();
}

bool TClassificacaoAnimal::ExisteClassificacaoPesagem(const TValor &codigoEmpresa,
                                                      const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultas().classificacaoPesagem;
    // An empty company or species is bound as Null, which no row equals, so the answer is false.
    q.param(QStringLiteral("codigo_empresa"), parametro(codigoEmpresa));
    q.param(QStringLiteral("id_especie_gado"), parametro(idEspecieGado));
    return q.existe();
}

bool TClassificacaoAnimal::SexoConfereGenero(const TValor &idEspecieGado, const TValor &sexo)
{
    TConsultaMantida &q = consultas().sexoGenero;
    q.param(QStringLiteral("id_especie_gado"), parametro(idEspecieGado));
    q.abre();
    // A species with no row counts as a match, so only a stored sex that differs from sexo gives
    // false.
    const bool semLinha = q.eof();
    const bool confere = semLinha || q.campo(QStringLiteral("SEXO")) == sexo;
    q.fecha();
    return confere;
}

std::optional<TValor> TClassificacaoAnimal::linhaAbate(const TValor &idRaca)
{
    TConsultaMantida &q = consultas().linhaAbate;
    // A missing breed is bound as 0, so the breed branch finds a line only if a breed with id 0
    // has one; otherwise the result comes from the standard line.
    q.param(QStringLiteral("id_raca"), ouZero(idRaca));
    q.abre();
    std::optional<TValor> linha;
    if (!q.eof())
        linha = q.campo(QStringLiteral("ID_LINHA_ABATE"));
    q.fecha();
    return linha;
}

QList<TLinha> TClassificacaoAnimal::tipificacoes()
{
    TConsultaMantida &q = consultas().tipificacao;
    q.abre();
    return q.todasAsLinhas();
}

QList<TLinha> TClassificacaoAnimal::qualidades()
{
    TConsultaMantida &q = consultas().qualidade;
    q.abre();
    return q.todasAsLinhas();
}

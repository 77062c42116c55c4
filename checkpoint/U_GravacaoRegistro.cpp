// The registration's statements: the row of the slaughter registration, its anomaly history and the
// check of a slaughter sequence taken meanwhile.

#include "checkpoint/U_GravacaoRegistro.h"

#include "data/Consulta.h"
#include "data/U_FuncoesGerais.h"

namespace {

// A value bound as a parameter: the never-assigned value goes as Null.
TValor parametro(const TValor &v)
{
    // Writes a slaughter registration row and its anomaly history rows, and tells whether a
    // slaughter sequence is already used. Each job is one fixed SQL statement held in TConsultas,
    // which consultas() builds on the first call and the object owns until it is destroyed. A
    // caller takes an id from novoIdRegistro, fills a TLinhaRegistro for insereRegistro, then
    // passes the same id to gravaAnomalia once per anomaly. No method opens or commits a
    // transaction, so every row lands in the one the caller holds.
    return v.isVazio() ? TValor::Nulo() : v;
}

// Q_InsereRegistro: one row per column of the registration, every value bound
const QString InsereRegistro = QStringLiteral(
    "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, "
    "NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, "
    "RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, "
    "ID_TIPIFICACAO, ID_QUALIDADE) VALUES (:ID_REGISTRO_ABATE, :DATA_ABATE, :CODIGO_EMPRESA, :CRACHA, "
    ":NUMERO_BRINCO, :ID_DIA, :ID_LOTE_ABATE, :SEQUENCIA_ABATE, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA, "
    ":RESULTADO_CLASSIFICACAO, :MANUAL, :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID, "
    ":ID_TIPIFICACAO, :ID_QUALIDADE)");
// The third argument lists each placeholder above with its type word, and insereRegistro binds
// every name listed.
const TComandoSql Q_InsereRegistro{
    QStringLiteral("Q_InsereRegistro"), InsereRegistro,
    "ID_REGISTRO_ABATE número, DATA_ABATE data, CODIGO_EMPRESA inteiro, CRACHA texto, NUMERO_BRINCO texto, "
    "ID_DIA número, ID_LOTE_ABATE número, SEQUENCIA_ABATE número, SEXO texto, ID_IDADE número, "
    "IDADE_MESES número, ID_RACA número, RESULTADO_CLASSIFICACAO texto, MANUAL inteiro, "
    "ID_LINHA_ABATE número, ID_ESPECIE número, ID_RECEBIMENTO_GADO número, TAG_RFID texto, "
    "ID_TIPIFICACAO número, ID_QUALIDADE número"};

// Q_AuxiliarUpd: an anomaly history row, once per registration, motive and point
const QString AuxiliarUpd = QStringLiteral(
    "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
    "MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) "
    "SELECT CAST(:ID_HISTORICO_ANOMALIA AS NUMERIC(12)), CAST(:ID_REGISTRO_ABATE AS NUMERIC(12)), "
    "CAST(:MOTIVO_DESCLASSIFICACAO AS VARCHAR(20)), CAST(:PONTO_CONTROLE AS VARCHAR(3)), "
    "CAST(:RESULTADO_CLASSIFICACAO AS VARCHAR(2)) FROM DUAL "
    "WHERE NOT EXISTS (SELECT 1 FROM ZELTA_PEC.HISTORICO_ANOMALIA H "
    "WHERE H.ID_REGISTRO_ABATE = CAST(:ID_REGISTRO_ABATE AS NUMERIC(12)) "
    "AND H.MOTIVO_DESCLASSIFICACAO = CAST(:MOTIVO_DESCLASSIFICACAO AS VARCHAR(20)) "
    "AND COALESCE(H.PONTO_CONTROLE, 'CAL') = CAST(:PONTO_CONTROLE AS VARCHAR(3)))");
// INSERT ... SELECT FROM DUAL with NOT EXISTS makes the write conditional in one statement: the
// SELECT yields a row only when no history row has the same registration, motive and point.
// COALESCE treats a stored Null point as CAL. For example, if a row with id 7, motive M and a Null
// point exists, a call for id 7, motive M and an empty point (which gravaAnomalia turns into CAL)
// writes nothing. The CASTs give each placeholder an explicit type.
const TComandoSql Q_AuxiliarUpd{QStringLiteral("Q_AuxiliarUpd"), AuxiliarUpd,
                                "ID_HISTORICO_ANOMALIA número, ID_REGISTRO_ABATE número, "
                                "MOTIVO_DESCLASSIFICACAO texto, PONTO_CONTROLE texto, "
                                "RESULTADO_CLASSIFICACAO texto"};

// the slaughter sequence is taken on the date by the company (another station's row)
const TComandoSql SqlSequenciaOcupada{
    QStringLiteral("btnConfirmaClick.SequenciaOcupada"),
    QStringLiteral("SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DATA_ABATE "
                   "AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIA_ABATE = :SEQUENCIA_ABATE"),
    "DATA_ABATE data, CODIGO_EMPRESA inteiro, SEQUENCIA_ABATE número"};

} // namespace

// One set of kept statements per object, created together by consultas().
struct TGravacaoRegistro::TConsultas
{
    TConsultaMantida sequenciaOcupada{SqlSequenciaOcupada};
    TConsultaMantida insereRegistro{Q_InsereRegistro};
    TConsultaMantida auxiliarUpd{Q_AuxiliarUpd};
};

TGravacaoRegistro::TGravacaoRegistro() = default;
TGravacaoRegistro::~TGravacaoRegistro() = default;

TGravacaoRegistro::TConsultas &TGravacaoRegistro::consultas()
{
    // Built on the first call, so an object never asked to write builds no statements; later calls
    // reuse the same instance.
    if (!FConsultas)
        FConsultas = std::make_unique<TConsultas>();
    return *FConsultas;
}

TValor TGravacaoRegistro::novoIdRegistro()
{
    return TValor(ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE")));
}

void TGravacaoRegistro::insereRegistro(const TLinhaRegistro &linha)
{
    TConsultaMantida &q = consultas().insereRegistro;
    // The id is bound as given, without parametro's Null mapping.
    q.param(QStringLiteral("ID_REGISTRO_ABATE"), linha.idRegistroAbate);
    // Date, company, badge and manual flag are plain C++ values wrapped in TValor, so they always
    // carry a value: a TLinhaRegistro left at its defaults sends company 0 and manual 0, never
    // Null.
    q.param(QStringLiteral("DATA_ABATE"), TValor(linha.dataAbate));
    q.param(QStringLiteral("CODIGO_EMPRESA"), TValor(linha.codigoEmpresa));
    q.param(QStringLiteral("CRACHA"), TValor(linha.cracha));
    // From here on each TValor column passes through parametro, so an unset sex or sequence
    // reaches the database as Null.
    q.param(QStringLiteral("NUMERO_BRINCO"), parametro(linha.numeroBrinco));
    q.param(QStringLiteral("ID_DIA"), parametro(linha.idDia));
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(linha.idLoteAbate));
    q.param(QStringLiteral("SEQUENCIA_ABATE"), parametro(linha.sequenciaAbate));
    q.param(QStringLiteral("SEXO"), parametro(linha.sexo));
    q.param(QStringLiteral("ID_IDADE"), parametro(linha.idIdade));
    q.param(QStringLiteral("IDADE_MESES"), parametro(linha.idadeMeses));
    q.param(QStringLiteral("ID_RACA"), parametro(linha.idRaca));
    q.param(QStringLiteral("RESULTADO_CLASSIFICACAO"), parametro(linha.resultadoClassificacao));
    q.param(QStringLiteral("MANUAL"), TValor(linha.manual));
    q.param(QStringLiteral("ID_LINHA_ABATE"), parametro(linha.idLinhaAbate));
    q.param(QStringLiteral("ID_ESPECIE"), parametro(linha.idEspecie));
    q.param(QStringLiteral("ID_RECEBIMENTO_GADO"), parametro(linha.idRecebimentoGado));
    q.param(QStringLiteral("TAG_RFID"), parametro(linha.tagRFID));
    q.param(QStringLiteral("ID_TIPIFICACAO"), parametro(linha.idTipificacao));
    q.param(QStringLiteral("ID_QUALIDADE"), parametro(linha.idQualidade));
    // Nothing here catches a database error, so a rejected row leaves this method through executa.
    q.executa();
}

void TGravacaoRegistro::gravaAnomalia(const TValor &idRegistroAbate, const QString &motivo,
                                      const QString &resultado, const QString &ponto)
{
    TConsultaMantida &q = consultas().auxiliarUpd;
    // The history id is drawn before the statement runs, so it is taken even when NOT EXISTS finds
    // a matching row and nothing is inserted.
    q.param(QStringLiteral("ID_HISTORICO_ANOMALIA"),
            TValor(ProximoValorSequence(QStringLiteral("ZELTA_PEC.SQ_HISTORICO_ANOMALIA"))));
    q.param(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate);
    q.param(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), TValor(motivo));
    // An empty point becomes CAL, matching the statement's COALESCE so that new rows and rows
    // stored with a Null point compare alike.
    q.param(QStringLiteral("PONTO_CONTROLE"), TValor(ponto.isEmpty() ? QStringLiteral("CAL") : ponto));
    q.param(QStringLiteral("RESULTADO_CLASSIFICACAO"), TValor(resultado));
    q.executa();
}

bool TGravacaoRegistro::sequenciaOcupada(const QDate &dataAbate, int codigoEmpresa,
                                         const TValor &sequenciaAbate)
{
    TConsultaMantida &q = consultas().sequenciaOcupada;
    q.param(QStringLiteral("DATA_ABATE"), TValor(dataAbate));
    q.param(QStringLiteral("CODIGO_EMPRESA"), TValor(codigoEmpresa));
    q.param(QStringLiteral("SEQUENCIA_ABATE"), sequenciaAbate);
    // True when any row has that date, company and sequence; the sequence is bound as given, not
    // through parametro.
    return q.existe();
}

// The identification's statements and the answers they give.

#include "checkpoint/U_IdentificacaoAnimal.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"

#include <cmath>

namespace {

// A value bound as a parameter: the never-assigned value goes as Null.
TValor parametro(const TValor &v)
{
    // Answers the identification checks for one animal. It turns an ear tag or a SISBOV short
    // number into a D.I.A., finds its age band, earlier registrations, pre-slaughter anomalies and
    // pen record, and tests whether a badge or RFID tag is already used. Each answer comes from
    // one statement held in TConsultas, which consultas() builds on the first call and reuses for
    // later animals. Each reader binds by name, opens, reads the first row or all rows, and
    // returns nullopt or an empty answer when no row comes back. parametro maps unset lot ids,
    // destination codes and tags to Null.
    return v.isVazio() ? TValor::Nulo() : v;
}

// ---- the statements of the identification, run for every animal

// the D.I.A. whose number is :DIA or whose characters 10 to 15 are :DIA
const QString DiaInformado = QStringLiteral("(D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)");

// the reception %1.ID_RECEBIMENTO_GADO has items in the pens of lot :%2
QString recepcaoNoLote(const QString &alias, const QString &lote)
{
    // %2 is a parameter name without its colon, and the colon is written into the text. With ("G",
    // "LOTE") the condition ends in LC.ID_LOTE_ABATE = :LOTE, so the enclosing statement must bind
    // that name.
    return QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                          "JOIN ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                          "ON LC.ID_RECEBIMENTO_GADO_ITEM = RI.ID_RECEBIMENTO_GADO_ITEM "
                          "WHERE RI.ID_RECEBIMENTO_GADO = %1.ID_RECEBIMENTO_GADO "
                          "AND LC.ID_LOTE_ABATE = :%2)")
        .arg(alias, lote);
}

// Q_VerificaDia: the D.I.A.s of the lot, through the pens of its receptions or, where the company
// registers the GTA with the lot, through the GTA itself. The months come from the document or
// from its birth date.
QString verificaDia(const TDialeto &d)
{
    // The shared head of both branches ends in "WHERE <D.I.A. test> " with a trailing space, so
    // the branch conditions can be appended. When the D.I.A. has no IDADE_MESES, the dialect's
    // months-between expression from its birth date to now takes its place.
    const QString colunas =
        QStringLiteral(
            "SELECT D.ID_DIA, D.SEXO, COALESCE(D.IDADE_MESES, %1) IDADE_MESES, D.ID_RACA, "
            "R.DESCRICAO DESCRICAO_RACA "
            "FROM ZELTA_PEC.DIA D "
            "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
            "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
            "JOIN ZELTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA "
            "LEFT JOIN ZELTA_PEC.RACA R ON R.ID_RACA = D.ID_RACA "
            "WHERE %2 ")
            .arg(d.mesesEntre(d.agora(), QStringLiteral("D.DATA_NASCIMENTO")), DiaInformado);
    // The company's CADASTRAR_GTA_LOTE_ABATE flag picks the branch: 0 goes through the lot's pens,
    // 1 through G.ID_LOTE_ABATE. UNION, unlike UNION ALL, drops rows that come out identical.
    return colunas + QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 0 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) + QStringLiteral(" UNION ") + colunas +
           QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 1 AND G.ID_LOTE_ABATE = :LOTE");
}
// Given as a function of the dialect, unlike the fixed strings, because the months expression in
// its text comes from the dialect.
const TComandoSql Q_VerificaDia{QStringLiteral("Q_VerificaDia"), &verificaDia, "DIA texto, LOTE número"};

// Q_Idade by months (MES = 1)
const QString IdadePorMeses =
    QStringLiteral("SELECT ID_IDADE, CODIGO_IDADE FROM ZELTA_PEC.IDADE "
                   "WHERE MESES_INICIO <= :IDADE_MESES AND MESES_FIM >= :IDADE_MESES "
                   "ORDER BY MESES_INICIO, ID_IDADE");
const TComandoSql Q_IdadeMeses{QStringLiteral("Q_Idade.MESES"), IdadePorMeses, "IDADE_MESES número"};

// Q_RegistroAbate with TIPO "DIA" and with TIPO "BRINCO"
const QString RegistroAbateDia =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_DIA = :ID_DIA");
// Unlike the D.I.A. lookup, which spans every lot, this one is tied to the lot. The NOT EXISTS
// drops any registration whose NUMERO_BRINCO equals an identification code of the lot's
// destination, so a tag equal to such a code never finds an earlier registration.
const QString RegistroAbateBrinco =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_LOTE_ABATE = :ID_LOTE_ABATE "
                   "AND R.NUMERO_BRINCO = :NUMERO_BRINCO "
                   "AND NOT EXISTS (SELECT 1 FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                   "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA "
                   "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE AND V.IDENTIFICACAO_SIGLA = R.NUMERO_BRINCO)");
const TComandoSql Q_RegistroAbateDia{QStringLiteral("Q_RegistroAbate.DIA"), RegistroAbateDia,
                                     "DATA_ABATE data, ID_DIA número"};
const TComandoSql Q_RegistroAbateBrinco{QStringLiteral("Q_RegistroAbate.BRINCO"), RegistroAbateBrinco,
                                        "DATA_ABATE data, ID_LOTE_ABATE número, NUMERO_BRINCO texto"};

// Q_Desclassificacao, one row per anomaly before slaughter (the caller joins and removes
// duplicates): the GTA branch and the D.I.A. branch, each for motives the destination
// :SIGLA_DESTINO disqualifies for
const QString MotivoDesclassificaDestino =
    QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO DM "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
                   "WHERE DM.ID_MOTIVO_DESCLASSIFICACAO = M.ID_MOTIVO_DESCLASSIFICACAO "
                   "AND DM.DESCLASSIFICA = 1 AND DA.SIGLA = :SIGLA_DESTINO)");
QString desclassificacao()
{
    // Both branches select the same five columns, ORIGEM 1 for the GTA's history and 2 for the
    // D.I.A.'s own. The final ORDER BY ORIGEM, ID_HISTORICO therefore lists GTA anomalies first,
    // each group by history id. UNION ALL keeps a motive that appears in both. Only the GTA branch
    // checks that the GTA's reception lies in the lot's pens. A Null SIGLA_DESTINO makes DA.SIGLA
    // = :SIGLA_DESTINO never true, so neither branch returns a row.
    return QStringLiteral("SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "1 ORIGEM, H.ID_HISTORICO_ANOMALIA_GTA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_GTA H ON H.ID_GTA = G.ID_GTA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND G.DESCLASSIFICADO = 1 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("ID_LOTE_ABATE")) + QStringLiteral(" AND ") +
           MotivoDesclassificaDestino +
           QStringLiteral(" UNION ALL "
                          "SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "2 ORIGEM, H.ID_HISTORICO_ANOMALIA_DIA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_DIA H ON H.ID_DIA = D.ID_DIA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND D.DESCLASSIFICADO = 1 AND ") +
           MotivoDesclassificaDestino + QStringLiteral(" ORDER BY ORIGEM, ID_HISTORICO");
}
// desclassificacao() runs once, when the constant is initialised; its text does not depend on the
// dialect.
const TComandoSql Q_Desclassificacao{QStringLiteral("Q_Desclassificacao"), desclassificacao(),
                                     "DIA número, ID_LOTE_ABATE número, SIGLA_DESTINO texto"};

// Q_VerificaDiaCurral
const QString VerificaDiaCurral = QStringLiteral("SELECT RC.SEXO, RC.ID_IDADE, I.CODIGO_IDADE, RC.ID_RACA "
                                                 "FROM ZELTA_PEC.REGISTRO_CURRAL RC "
                                                 "JOIN ZELTA_PEC.DIA D ON D.ID_DIA = RC.ID_DIA "
                                                 "LEFT JOIN ZELTA_PEC.IDADE I ON I.ID_IDADE = RC.ID_IDADE "
                                                 "WHERE RC.ID_LOTE_ABATE = :LOTE AND ") +
                                  DiaInformado + QStringLiteral(" ORDER BY RC.ID_REGISTRO_CURRAL");
const TComandoSql Q_VerificaDiaCurral{QStringLiteral("Q_VerificaDiaCurral"), VerificaDiaCurral,
                                      "LOTE número, DIA texto"};

// D.I.A.s no slaughter registration has used yet
const QString DiaLivre =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_DIA = D.ID_DIA)");

// Q_14Digitos: unregistered D.I.A.s of any purchase order whose short number is :SISBOV, the newest
// slaughter date first (as Oracle sorts a descending date: without a date first), with the count of
// such D.I.A.s on the same date
QString quatorzeDigitos(const TDialeto &d)
{
    // The inner query filters and counts, and the outer one only sorts, so QTDE_DATA counts every
    // matching free D.I.A. of a date. A 14-character number matches on characters 8 to 13, a
    // 16-character one on 10 to 15; other lengths never match. For example, two free D.I.A.s on
    // one date plus one with no date give QTDE_DATA 2, 2 and 1, with the undated one first. The
    // derived table takes the dialect's alias.
    return QStringLiteral(
               "SELECT NUMERO_DIA, QTDE_DATA FROM ("
               "SELECT D.NUMERO_DIA, O.DATA_ABATE, D.ID_DIA, "
               "COUNT(*) OVER (PARTITION BY O.DATA_ABATE) QTDE_DATA "
               "FROM ZELTA_PEC.DIA D "
               "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
               "WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV) "
               "OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV)) "
               "AND ") +
           DiaLivre +
           QStringLiteral(
               ")%1 ORDER BY CASE WHEN DATA_ABATE IS NULL THEN 0 ELSE 1 END, DATA_ABATE DESC, ID_DIA")
               .arg(d.aliasSubconsulta(QStringLiteral("DIAS")));
}
const TComandoSql Q_14Digitos{QStringLiteral("Q_14Digitos"), &quatorzeDigitos, "SISBOV texto"};

// Q_SISBOV and Q_SISBOVLote
const QString Sisbov =
    QStringLiteral("SELECT D.NUMERO_DIA, COUNT(*) OVER () QUANTIDADE "
                   "FROM ZELTA_PEC.DIA D "
                   "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                   "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
                   "WHERE O.CODIGO_EMPRESA = :EMPRESA AND O.DATA_ABATE = :DATA_ABATE "
                   "AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
    DiaLivre + QStringLiteral(" ORDER BY D.ID_DIA");
QString sisbovLote()
{
    return QStringLiteral("SELECT D.NUMERO_DIA FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
           DiaLivre + QStringLiteral(" AND ") + recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) +
           QStringLiteral(" ORDER BY D.ID_DIA");
}
// COUNT(*) OVER () gives every row the total number of matches, so the first row alone tells how
// many free D.I.A.s share the short number on that date for that company.
const TComandoSql Q_SISBOV{QStringLiteral("Q_SISBOV"), Sisbov,
                           "EMPRESA inteiro, DATA_ABATE data, SISBOV texto"};
// Not limited to a company or a date, only to free D.I.A.s whose GTA's reception lies in the lot's
// pens; rows come in D.I.A. id order.
const TComandoSql Q_SISBOVLote{QStringLiteral("Q_SISBOVLote"), sisbovLote(), "SISBOV texto, LOTE número"};

// The placeholder is named BRINCO, but crachaUsadoNaData binds the badge to it.
const QString VerificaCracha = QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                                              "WHERE R.CRACHA = :BRINCO AND R.DATA_ABATE = :DATA");
const QString VerificaIdentificadorRFIDLote =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "WHERE R.ID_LOTE_ABATE = :LOTE AND R.TAG_RFID = :TAG_RFID");
// the badge already used on the slaughter date
const TComandoSql SqlCrachaNaData{QStringLiteral("ValidaCracha.CrachaNaData"), VerificaCracha,
                                  "BRINCO texto, DATA data"};
// the RFID identifier already read in the lot
const TComandoSql SqlTagRFIDNoLote{QStringLiteral("VerificaTagRFIDLote.TagNoLote"),
                                   VerificaIdentificadorRFIDLote, "LOTE número, TAG_RFID texto"};

} // namespace

// Eleven kept statements, one per lookup, all created together on the first call to consultas().
struct TIdentificacaoAnimal::TConsultas
{
    TConsultaMantida verificaDia{Q_VerificaDia};
    TConsultaMantida idadePorMeses{Q_IdadeMeses};
    TConsultaMantida registroAbateDia{Q_RegistroAbateDia};
    TConsultaMantida registroAbateBrinco{Q_RegistroAbateBrinco};
    TConsultaMantida desclassificacao{Q_Desclassificacao};
    TConsultaMantida verificaDiaCurral{Q_VerificaDiaCurral};
    TConsultaMantida quatorzeDigitos{Q_14Digitos};
    TConsultaMantida sisbov{Q_SISBOV};
    TConsultaMantida sisbovLote{Q_SISBOVLote};
    TConsultaMantida verificaCracha{SqlCrachaNaData};
    TConsultaMantida verificaRFIDLote{SqlTagRFIDNoLote};
};

TIdentificacaoAnimal::TIdentificacaoAnimal() = default;
TIdentificacaoAnimal::~TIdentificacaoAnimal() = default;

TIdentificacaoAnimal::TConsultas &TIdentificacaoAnimal::consultas()
{
    if (!FConsultas)
        FConsultas = std::make_unique<TConsultas>();
    return *FConsultas;
}

std::optional<TIdentificacaoAnimal::TDocumento> TIdentificacaoAnimal::diaDoLote(const QString &codigo,
                                                                                const TValor &idLoteAbate)
{
    TConsultaMantida &q = consultas().verificaDia;
    // codigo is bound as text to both :DIA occurrences of the D.I.A. test, so it matches a whole
    // number or characters 10 to 15 of one.
    q.param(QStringLiteral("DIA"), codigo);
    q.param(QStringLiteral("LOTE"), parametro(idLoteAbate));
    q.abre();
    std::optional<TDocumento> documento;
    if (!q.eof()) {
        // Only the first row is read.
        TValor meses = q.campo(QStringLiteral("IDADE_MESES"));
        // whole months
        if (meses.isNumero())
            meses = TValor(std::floor(meses.comoNumero()));
        documento = TDocumento{q.campo(QStringLiteral("ID_DIA")), q.campo(QStringLiteral("SEXO")), meses,
                               q.campo(QStringLiteral("ID_RACA")), q.campo(QStringLiteral("DESCRICAO_RACA"))};
    }
    q.fecha();
    return documento;
}

std::optional<TIdentificacaoAnimal::TFaixaDosMeses> TIdentificacaoAnimal::faixaDosMeses(const TValor &meses)
{
    TConsultaMantida &q = consultas().idadePorMeses;
    // Bound as given, without parametro. Where bands overlap, the first row by MESES_INICIO then
    // ID_IDADE wins: for 27 months, bands 24–36 and 25–30 give 24–36.
    q.param(QStringLiteral("IDADE_MESES"), meses);
    q.abre();
    std::optional<TFaixaDosMeses> faixa;
    if (!q.eof())
        faixa = TFaixaDosMeses{q.campo(QStringLiteral("ID_IDADE")), q.campo(QStringLiteral("CODIGO_IDADE"))};
    q.fecha();
    return faixa;
}

namespace {
// Shared by registroDoDia and registroDoBrincoNoLote, whose statements return the same three
// columns. Only the first row is taken, and the statement is closed before returning.
std::optional<TIdentificacaoAnimal::TRegistroAnterior> registroAnterior(TConsultaMantida &q)
{
    q.abre();
    std::optional<TIdentificacaoAnimal::TRegistroAnterior> registro;
    if (!q.eof())
        registro = TIdentificacaoAnimal::TRegistroAnterior{q.campo(QStringLiteral("ID_REGISTRO_ABATE")),
                                                           q.campo(QStringLiteral("SEQUENCIA_ABATE")),
                                                           q.campo(QStringLiteral("SEQUENCIA_LOTE"))};
    q.fecha();
    return registro;
}
} // namespace

std::optional<TIdentificacaoAnimal::TRegistroAnterior>
TIdentificacaoAnimal::registroDoDia(const QDate &dataAbate, const TValor &idDia)
{
    TConsultaMantida &q = consultas().registroAbateDia;
    q.param(QStringLiteral("DATA_ABATE"), dataAbate);
    // idDia is bound as given, without parametro.
    q.param(QStringLiteral("ID_DIA"), idDia);
    return registroAnterior(q);
}

std::optional<TIdentificacaoAnimal::TRegistroAnterior>
TIdentificacaoAnimal::registroDoBrincoNoLote(const QDate &dataAbate, const TValor &idLoteAbate,
                                             const TValor &brinco)
{
    TConsultaMantida &q = consultas().registroAbateBrinco;
    q.param(QStringLiteral("DATA_ABATE"), dataAbate);
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    q.param(QStringLiteral("NUMERO_BRINCO"), brinco);
    return registroAnterior(q);
}

QList<TLinha> TIdentificacaoAnimal::desclassificacoesPreAbate(const TValor &idLoteAbate, const TValor &idDia,
                                                              const TValor &siglaDestino)
{
    TConsultaMantida &d = consultas().desclassificacao;
    d.param(QStringLiteral("ID_LOTE_ABATE"), parametro(idLoteAbate));
    d.param(QStringLiteral("DIA"), idDia);
    // An unset destination goes as Null, which yields no row from either branch.
    d.param(QStringLiteral("SIGLA_DESTINO"), parametro(siglaDestino));
    d.abre();
    // Every row is returned, including a motive that both branches give.
    return d.todasAsLinhas();
}

std::optional<TLinha> TIdentificacaoAnimal::curralDoAnimal(const QString &codigo, const TValor &idLoteAbate)
{
    TConsultaMantida &q = consultas().verificaDiaCurral;
    q.param(QStringLiteral("DIA"), codigo);
    q.param(QStringLiteral("LOTE"), parametro(idLoteAbate));
    q.abre();
    // All rows are read and the first is kept, which is the earliest pen record by
    // ID_REGISTRO_CURRAL.
    const QList<TLinha> curral = q.todasAsLinhas();
    if (curral.isEmpty())
        return std::nullopt;
    return curral.constFirst();
}

std::optional<TIdentificacaoAnimal::TNumeroCurto>
TIdentificacaoAnimal::numeroCurtoNaDataMaisRecente(const QString &sisbov)
{
    TConsultaMantida &q = consultas().quatorzeDigitos;
    q.param(QStringLiteral("SISBOV"), sisbov);
    q.abre();
    std::optional<TNumeroCurto> numero;
    // Only the first row is used: the undated D.I.A. or the one with the newest date, lowest id
    // first. QTDE_DATA tells whether it was the only candidate on its date.
    if (!q.eof())
        numero = TNumeroCurto{q.campo(QStringLiteral("NUMERO_DIA")).comoTexto(),
                              q.campo(QStringLiteral("QTDE_DATA")).comoNumero()};
    q.fecha();
    return numero;
}

std::optional<TIdentificacaoAnimal::TNumeroCurto>
TIdentificacaoAnimal::numeroCurtoDaEmpresaNaData(const TValor &empresa, const QDate &dataAbate,
                                                 const QString &sisbov)
{
    TConsultaMantida &q = consultas().sisbov;
    q.param(QStringLiteral("DATA_ABATE"), dataAbate);
    // The order of binding differs from the statement's parameter list; each value goes by name.
    q.param(QStringLiteral("EMPRESA"), empresa);
    q.param(QStringLiteral("SISBOV"), sisbov);
    q.abre();
    std::optional<TNumeroCurto> numero;
    if (!q.eof())
        numero = TNumeroCurto{q.campo(QStringLiteral("NUMERO_DIA")).comoTexto(),
                              q.campo(QStringLiteral("QUANTIDADE")).comoNumero()};
    q.fecha();
    return numero;
}

std::optional<QString> TIdentificacaoAnimal::numeroCurtoNoLote(const QString &sisbov,
                                                               const TValor &idLoteAbate)
{
    TConsultaMantida &q = consultas().sisbovLote;
    q.param(QStringLiteral("LOTE"), parametro(idLoteAbate));
    q.param(QStringLiteral("SISBOV"), sisbov);
    q.abre();
    std::optional<QString> numero;
    if (!q.eof())
        numero = q.campo(QStringLiteral("NUMERO_DIA")).comoTexto();
    q.fecha();
    return numero;
}

bool TIdentificacaoAnimal::crachaUsadoNaData(const QString &cracha, const QDate &dataAbate)
{
    TConsultaMantida &q = consultas().verificaCracha;
    q.param(QStringLiteral("BRINCO"), cracha);
    q.param(QStringLiteral("DATA"), dataAbate);
    return q.existe();
}

bool TIdentificacaoAnimal::tagRFIDLidaNoLote(const TValor &idLoteAbate, const TValor &tag)
{
    TConsultaMantida &q = consultas().verificaRFIDLote;
    q.param(QStringLiteral("LOTE"), parametro(idLoteAbate));
    // An unset tag goes as Null; TAG_RFID = Null is never true, so the answer is false.
    q.param(QStringLiteral("TAG_RFID"), parametro(tag));
    return q.existe();
}

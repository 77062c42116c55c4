// The label's statements: the registration to print, the layout's SQL, the deletion of a
// registration whose label failed.

#include "checkpoint/U_EtiquetaRegistro.h"

#include "data/Consulta.h"
#include "data/U_FuncoesGerais.h"
#include "labels/U_SaidaImpressora.h"

namespace {

// the registration of the day's last label
const TComandoSql Q_UltimaEtiqueta{
    QStringLiteral("Q_UltimaEtiqueta"),
    QStringLiteral("SELECT * FROM zelta_pec.registro_abate WHERE data_abate = :data_abate "
                   "AND codigo_empresa = :codigo_empresa AND sequencia_abate = "
                   "(SELECT MAX(sequencia_abate) FROM zelta_pec.registro_abate "
                   "WHERE data_abate = :data_abate_dia AND codigo_empresa = :codigo_empresa_dia)"),
    "data_abate data, codigo_empresa número, data_abate_dia data, codigo_empresa_dia número"};
// the registration of a sequence of the day
const TComandoSql Q_SegundaVia{
    QStringLiteral("Q_SegundaVia"),
    QStringLiteral("SELECT * FROM zelta_pec.registro_abate WHERE data_abate = :data_abate "
                   "AND sequencia_abate = :sequencia_abate AND codigo_empresa = :codigo_empresa"),
    "data_abate data, sequencia_abate número, codigo_empresa número"};
// the registration whose label failed, with its anomaly history
const TComandoSql SqlApagaHistorico{
    QStringLiteral("ImprimeEtiquetaIdentificacao.ApagaHistorico"),
    QStringLiteral("delete from zelta_pec.historico_anomalia where id_registro_abate = :id_registro_abate"),
    "id_registro_abate número"};
// Deletes the registration row itself; apagaRegistro runs it only after the history rows with the
// same id have been deleted.
const TComandoSql SqlApagaRegistro{
    QStringLiteral("ImprimeEtiquetaIdentificacao.ApagaRegistro"),
    QStringLiteral("delete from zelta_pec.registro_abate where id_registro_abate = :id_registro_abate"),
    "id_registro_abate número"};

} // namespace

TEtiquetaRegistro::TRegistro TEtiquetaRegistro::ultimaDoDia(const QDate &dataAbate, int codigoEmpresa)
{
    TConsulta q;
    q.sql(Q_UltimaEtiqueta);
    q.param(QStringLiteral("data_abate"), TValor(dataAbate));
    // The company code is bound as a double, matching the "número" type its parameter list
    // declares.
    q.param(QStringLiteral("codigo_empresa"), double(codigoEmpresa));
    // The subquery has its own parameter names, so the same date and company are bound a second
    // time under the "_dia" names.
    q.param(QStringLiteral("data_abate_dia"), TValor(dataAbate));
    q.param(QStringLiteral("codigo_empresa_dia"), double(codigoEmpresa));
    q.abre();
    // a day without registrations: the label of id 0
    if (q.eof())
        return TRegistro{TValor(0.0), TValor(QString())};
    // The id and the badge come from the first row returned, which is a row holding the day's
    // highest sequence.
    return TRegistro{q.campo(QStringLiteral("id_registro_abate")), q.campo(QStringLiteral("CRACHA"))};
}

std::optional<TEtiquetaRegistro::TRegistro>
TEtiquetaRegistro::daSequencia(const QDate &dataAbate, const TValor &sequenciaAbate, int codigoEmpresa)
{
    TConsulta q;
    q.sql(Q_SegundaVia);
    q.param(QStringLiteral("data_abate"), TValor(dataAbate));
    q.param(QStringLiteral("sequencia_abate"), sequenciaAbate);
    q.param(QStringLiteral("codigo_empresa"), double(codigoEmpresa));
    q.abre();
    // Unlike ultimaDoDia, a sequence that matches no row gives no placeholder registration.
    if (q.eof())
        return std::nullopt;
    return TRegistro{q.campo(QStringLiteral("id_registro_abate")), q.campo(QStringLiteral("CRACHA"))};
}

std::optional<QString> TEtiquetaRegistro::sqlDoLayout(qint64 idLayout)
{
    // The layout id is passed as its decimal text, and "ATIVO = 1" limits the lookup to active
    // layouts.
    const TValor sql = BuscaValor(QStringLiteral("ZELTA_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                  QStringLiteral("ID_LAYOUT_EXP"), TValor(QString::number(idLayout)),
                                  QStringLiteral("ATIVO = 1"));
    // A null value and a text of only blanks both count as no SQL; a valid SQL is returned with
    // its blanks kept.
    if (sql.isNull() || SemBrancosNasPontas(sql.comoTexto()).isEmpty())
        return std::nullopt;
    return sql.comoTexto();
}

void TEtiquetaRegistro::apagaRegistro(const TValor &idRegistroAbate)
{
    // The anomaly history goes first, then the registration, both by the same id; each statement
    // runs on its own, and no transaction is opened here.
    TConsulta historico;
    historico.sql(SqlApagaHistorico);
    historico.param(QStringLiteral("id_registro_abate"), idRegistroAbate);
    historico.executa();
    TConsulta registro;
    registro.sql(SqlApagaRegistro);
    registro.param(QStringLiteral("id_registro_abate"), idRegistroAbate);
    registro.executa();
}

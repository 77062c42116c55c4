/*
 * Finds the address stored for each integration operation in the STORED_PROCEDURE column of the
 * API's resource rows, and keeps the resource key of the last lookup. In connection mode the
 * constructor prepares one query with the upper-cased API name and key bound, and each lookup
 * rebinds only the resource name. In named-database mode each lookup opens the database and builds
 * the query anew from the values saved at construction. Later changes through setDBNAME or
 * setNOMEAPI do not reach the query.
 */
#include "integration/UFMXRecursosAPI.h"

#include "data/Consulta.h"
#include "data/Erro.h"
#include "integration/UBancoIntegracao.h"

namespace {
// the resource of an operation: of the API by its name when no key is given, otherwise by its key
const TComandoSql SqlRecurso{
    QStringLiteral("TFMXRecursosAPI.Recurso"),
    QStringLiteral("SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE"
                   " FROM ZELTA_MAT.INTEGRACAO_RECURSO R"
                   " JOIN ZELTA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"
                   " WHERE UPPER(A.NOME) = :NOME_API AND :ID_API = 0 AND R.NOME_RECURSO = :NOME_RECURSO"
                   " UNION"
                   " SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE"
                   " FROM ZELTA_MAT.INTEGRACAO_RECURSO R"
                   " JOIN ZELTA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"
                   " WHERE A.ID_INTEGRACAO_API = :ID_API AND R.NOME_RECURSO = :NOME_RECURSO"),
    "NOME_API texto, ID_API inteiro, NOME_RECURSO texto"};
} // namespace

// No database work happens here, so a wrong database name shows up only at the first lookup.
TFMXRecursosAPI::TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI)
    : FIsDBX(false), FDBNAME(ADBNAME), FNOMEAPI(ANomeAPI), FBancoConsulta(ADBNAME), FNomeConsulta(ANomeAPI),
      FIdConsulta(AIDAPI)
{
}

TFMXRecursosAPI::TFMXRecursosAPI(TGlobal_Library *ASQLConnection, const QString &ANomeAPI, int AIDAPI)
    : FSQLConnection(ASQLConnection), FIsDBX(true), FNOMEAPI(ANomeAPI), FNomeConsulta(ANomeAPI),
      FIdConsulta(AIDAPI)
{
    if (!ASQLConnection)
        throw EErro(QStringLiteral("A integração não tem conexão com o banco de dados."));
    // The query is built once and reused by every lookup; the API name is upper-cased to match
    // UPPER(A.NOME).
    FBuscaRecursoDBX = std::make_unique<TConsulta>(*ASQLConnection);
    FBuscaRecursoDBX->sql(SqlRecurso);
    FBuscaRecursoDBX->param(QStringLiteral("NOME_API"), ANomeAPI.toUpper());
    FBuscaRecursoDBX->param(QStringLiteral("ID_API"), AIDAPI);
}

TFMXRecursosAPI::~TFMXRecursosAPI() = default;

QString TFMXRecursosAPI::busca(TGlobal_Library &, TConsulta &q, const QString &ANomeRecurso)
{
    // Closing first lets the reused connection-mode query be rebound and reopened after an earlier
    // lookup.
    q.fecha();
    q.param(QStringLiteral("NOME_RECURSO"), ANomeRecurso);
    q.abre();
    QString endereco;
    // No row records key 0 and leaves the address empty, so LocalizaRecurso throws.
    if (q.eof()) {
        FULTIMOIDINTEGRACAO = 0;
    } else {
        const TValor id = q.campo(QStringLiteral("ID_INTEGRACAO_RECURSO"));
        // A null or empty key is recorded as 0.
        FULTIMOIDINTEGRACAO = id.isNullOuVazio() ? 0 : int(id.comoInteiro());
        endereco = q.campo(QStringLiteral("STORED_PROCEDURE")).comoTexto().trimmed();
    }
    q.fecha();
    return endereco;
}

QString TFMXRecursosAPI::LocalizaRecurso(const QString &ANomeRecurso)
{
    QString endereco;
    // FBuscaRecursoDBX exists only in connection mode.
    if (FBuscaRecursoDBX) {
        endereco = busca(*FSQLConnection, *FBuscaRecursoDBX, ANomeRecurso);
    } else {
        // Named-database mode opens the database and rebuilds the query on every lookup.
        auto banco = BancoIntegracao::abre(FBancoConsulta);
        TConsulta q(*banco);
        q.sql(SqlRecurso);
        q.param(QStringLiteral("NOME_API"), FNomeConsulta.toUpper());
        q.param(QStringLiteral("ID_API"), FIdConsulta);
        endereco = busca(*banco, q, ANomeRecurso);
    }
    // An empty address covers both a missing row and a blank address after trimming;
    // FULTIMOIDINTEGRACAO has already been updated when this throws.
    if (endereco.isEmpty())
        throw EErro(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(ANomeRecurso));
    return endereco;
}

QString TFMXRecursosAPI::EnviaCorrelacionamentoAbate()
{
    return LocalizaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate"));
}
QString TFMXRecursosAPI::EnviaClassificacaoAbate()
{
    return LocalizaRecurso(QStringLiteral("EnviaClassificacaoAbate"));
}
QString TFMXRecursosAPI::SolicitaCodigoBarras()
{
    return LocalizaRecurso(QStringLiteral("SolicitaCodigoBarras"));
}
QString TFMXRecursosAPI::EscalaAbate()
{
    return LocalizaRecurso(QStringLiteral("EscalaAbate"));
}
QString TFMXRecursosAPI::AtualizaPesoResgate()
{
    return LocalizaRecurso(QStringLiteral("AtualizaPesoResgate"));
}
QString TFMXRecursosAPI::AtualizaPeso()
{
    return LocalizaRecurso(QStringLiteral("AtualizaPeso"));
}
QString TFMXRecursosAPI::CancelaPeso()
{
    return LocalizaRecurso(QStringLiteral("CancelaPeso"));
}
QString TFMXRecursosAPI::CancelaPesoMorto()
{
    return LocalizaRecurso(QStringLiteral("CancelaPesoMorto"));
}
// The resource name looked up here is "ConsultaSequencial", not the method's name.
QString TFMXRecursosAPI::ConsultaSequencialIA()
{
    return LocalizaRecurso(QStringLiteral("ConsultaSequencial"));
}

/*
 * Emulates database package routines as SQLite scalar functions, and registraRotinasSQLite
 * registers them on a connection. Each routine checks that its arguments are numeric. It then runs
 * SQL on the caller's own connection through TComando, which finalizes the statement and turns a
 * SQLite failure into the routine's error. SET_EMPRESA and Get_Empresa share one reference-counted
 * TEstadoConexao per connection, and the last function released frees it. The date parser and the
 * integration log are registered last.
 */
#include "data/RotinasSQLite.h"

#include "data/LogIntegracaoSQLite.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace erp {
namespace {

// ------------------------------------------------------------------------------------------------
// State of one connection: the working company. Shared by the functions that read or write it;
// the last of them to go (connection closed, function replaced) frees it.
struct TEstadoConexao
{
    // Holders of this state: each registered function that uses it, plus registration's own
    // temporary hold. The holder that brings the count to zero deletes it.
    std::atomic<int> referencias{0};
    // Chooses which of the two company fields getEmpresa returns.
    bool inteira = true;
    sqlite3_int64 empresaInteira = 0;
    double empresaReal = 0.0;
};

// SQLite calls this as each function's destructor. fetch_sub returns the previous count, so a
// previous value of 1 means this was the last holder.
void liberaEstado(void *p)
{
    auto *estado = static_cast<TEstadoConexao *>(p);
    if (estado->referencias.fetch_sub(1) == 1)
        delete estado;
}

// ------------------------------------------------------------------------------------------------
// A statement run inside a routine, on the routine's own connection; always finalized.
class TComando
{
public:
    // Prepares on the connection that runs the routine. A prepare failure stores its message now,
    // because a later call could replace sqlite3_errmsg.
    TComando(sqlite3_context *ctx, const char *sql) : FDb(sqlite3_context_db_handle(ctx))
    {
        FRc = sqlite3_prepare_v2(FDb, sql, -1, &FSt, nullptr);
        if (FRc != SQLITE_OK)
            FErro = sqlite3_errmsg(FDb);
        // A successful prepare of SQL that holds no statement leaves FSt null, and that case
        // counts as not prepared.
        FPreparado = FRc == SQLITE_OK && FSt != nullptr;
    }
    ~TComando() { sqlite3_finalize(FSt); }
    TComando(const TComando &) = delete;
    TComando &operator=(const TComando &) = delete;

    bool preparado() const { return FPreparado; }
    const std::string &erro() const { return FErro; }

    void liga(int i, sqlite3_value *v) { sqlite3_bind_value(FSt, i, v); }
    void ligaTexto(int i, const std::string &t)
    {
        sqlite3_bind_text(FSt, i, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
    }
    void ligaNulo(int i) { sqlite3_bind_null(FSt, i); }

    // next row: true with a row, false at the end or on an error (see falhou())
    bool proxima()
    {
        // After an error, or once SQLITE_DONE is reached, later calls return false without
        // stepping again. A failed prepare therefore never steps a null statement.
        if (FRc != SQLITE_OK && FRc != SQLITE_ROW)
            return false;
        FRc = sqlite3_step(FSt);
        if (FRc == SQLITE_ROW)
            return true;
        if (FRc == SQLITE_DONE)
            return false;
        FErro = sqlite3_errmsg(FDb);
        return false;
    }
    // runs a statement that returns no rows
    bool executa()
    {
        while (proxima()) {
        }
        return !falhou();
    }
    // OK, ROW and DONE are the only codes that count as success.
    bool falhou() const { return FRc != SQLITE_OK && FRc != SQLITE_ROW && FRc != SQLITE_DONE; }

    // the column as an unprotected value: only for sqlite3_result_value and sqlite3_bind_value
    sqlite3_value *coluna(int i) { return sqlite3_column_value(FSt, i); }
    sqlite3_stmt *comando() { return FSt; }
    bool colunaNula(int i) { return sqlite3_column_type(FSt, i) == SQLITE_NULL; }
    std::string colunaTexto(int i)
    {
        const unsigned char *t = sqlite3_column_text(FSt, i);
        // The byte count is read after the text call, so the length matches the UTF-8 form. A null
        // pointer (for example a NULL column) gives an empty string.
        return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(FSt, i)))
                 : std::string();
    }

    // reports the failure as the routine's error
    void reporta(sqlite3_context *ctx, const char *rotina) const
    {
        // When no SQLite error code is held, generic SQLITE_ERROR is used. Masking with 0xff
        // compares only the primary code, so extended out-of-memory codes also go to
        // sqlite3_result_error_nomem.
        const int codigo = FRc == SQLITE_OK || FRc == SQLITE_ROW || FRc == SQLITE_DONE ? SQLITE_ERROR : FRc;
        if ((codigo & 0xff) == SQLITE_NOMEM) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        const std::string msg = std::string("Erro na rotina ") + rotina + ": " + FErro;
        sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
        // Setting the code after the message keeps the message and replaces only the code.
        sqlite3_result_error_code(ctx, codigo);
    }

private:
    sqlite3 *FDb;
    sqlite3_stmt *FSt = nullptr;
    int FRc = SQLITE_OK;
    bool FPreparado = false;
    std::string FErro;
};

// A numeric argument: NULL, or something that reads as a number (a text such as "12" becomes
// that number). Anything else is refused, as PostgreSQL refuses it for a numeric argument.
bool argumentoNumerico(sqlite3_context *ctx, sqlite3_value *v, const char *rotina)
{
    // sqlite3_value_numeric_type applies numeric affinity first. The text "12" therefore counts as
    // an integer, while "abc" or a blob stays text or blob and is refused.
    const int tipo = sqlite3_value_numeric_type(v);
    if (tipo == SQLITE_NULL || tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT)
        return true;
    const unsigned char *t = sqlite3_value_text(v);
    const std::string msg = std::string("Erro na rotina ") + rotina + ": valor numérico inválido \"" +
                            (t ? reinterpret_cast<const char *>(t) : "") + "\"";
    sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
    return false;
}

// true when a numeric argument gives a value: neither NULL nor 0
bool informado(sqlite3_value *v)
{
    // NULL, non-numeric text and blobs count as not given. So do 0, 0.0 and the text '0'.
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0.0;
    default:
        return false;
    }
}

// Runs a statement whose first argument ?1 is bound to arg and whose first column holds texts;
// the result is the texts of the rows (NULLs left out) joined with the separator, in row order,
// or NULL when there is none. Returns false after reporting an error.
bool juntaTextos(sqlite3_context *ctx, const char *rotina, const char *sql, sqlite3_value *arg,
                 const char *separador, bool *algum, std::string *resultado)
{
    TComando c(ctx, sql);
    if (!c.preparado()) {
        c.reporta(ctx, rotina);
        return false;
    }
    c.liga(1, arg);
    *algum = false;
    resultado->clear();
    // NULL rows are skipped without adding a separator. For example, rows 'A', NULL, 'B' with ", "
    // give "A, B".
    while (c.proxima()) {
        if (c.colunaNula(0))
            continue;
        if (*algum)
            *resultado += separador;
        *resultado += c.colunaTexto(0);
        *algum = true;
    }
    // proxima returns false both at the end and on an error, so this check tells the two apart.
    if (c.falhou()) {
        c.reporta(ctx, rotina);
        return false;
    }
    return true;
}

void resultadoTexto(sqlite3_context *ctx, bool algum, const std::string &texto)
{
    // When no non-NULL row was found, the result is NULL, not an empty text.
    if (algum)
        sqlite3_result_text(ctx, texto.c_str(), int(texto.size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
}

// a routine made of one joined list over its only argument
void listaDeUmArgumento(sqlite3_context *ctx, sqlite3_value **argv, const char *rotina, const char *sql,
                        const char *separador)
{
    // On refusal, argumentoNumerico has already set the error, so nothing else is reported.
    if (!argumentoNumerico(ctx, argv[0], rotina))
        return;
    bool algum = false;
    std::string texto;
    if (juntaTextos(ctx, rotina, sql, argv[0], separador, &algum, &texto))
        resultadoTexto(ctx, algum, texto);
}

// ------------------------------------------------------------------------------------------------
// ZELTA.PKG_ZELTA and ZELTA.SET_NLS_PARAMETERS

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The user data is the TEstadoConexao registered together with this function.
    auto *estado = static_cast<TEstadoConexao *>(sqlite3_user_data(ctx));
    const char *rotina = "ZELTA.PKG_ZELTA.SET_EMPRESA";
    if (!argumentoNumerico(ctx, argv[0], rotina))
        return;
    // An argument that passed the check is INTEGER, FLOAT or NULL. NULL falls to the default case
    // and sets company 0.
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_INTEGER:
        estado->inteira = true;
        estado->empresaInteira = sqlite3_value_int64(argv[0]);
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        // a whole number given as a float is kept whole, as the PostgreSQL routine trims its scale
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            estado->inteira = true;
            estado->empresaInteira = sqlite3_int64(d);
        } else {
            estado->inteira = false;
            estado->empresaReal = d;
        }
        break;
    }
    default:
        estado->inteira = true;
        estado->empresaInteira = 0;
        break;
    }
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *estado = static_cast<const TEstadoConexao *>(sqlite3_user_data(ctx));
    // Before any SET_EMPRESA, the initial values make this return integer 0.
    if (estado->inteira)
        sqlite3_result_int64(ctx, estado->empresaInteira);
    else
        sqlite3_result_double(ctx, estado->empresaReal);
}

void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    // dates are ISO texts on SQLite: there is nothing to set
    sqlite3_result_null(ctx);
}

// ------------------------------------------------------------------------------------------------
// ZELTA_PEC.PKG_LOTE_ABATE

void currais(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A pen with no CURRAL row falls back to its id as text. Ordering by length and then by text
    // puts "2" before "10", where plain text order would put "10" first.
    listaDeUmArgumento(ctx, argv, "ZELTA_PEC.PKG_LOTE_ABATE.CURRAIS",
                       "SELECT X.NUMERO FROM ("
                       " SELECT DISTINCT COALESCE(C.NUMERO_CURRAL, CAST(LC.ID_CURRAL AS TEXT)) AS NUMERO"
                       "   FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC"
                       "   LEFT JOIN ZELTA_PEC.CURRAL C ON C.ID_CURRAL = LC.ID_CURRAL"
                       "  WHERE LC.ID_LOTE_ABATE = ?1"
                       "    AND LC.ID_CURRAL IS NOT NULL) X"
                       " ORDER BY LENGTH(X.NUMERO), X.NUMERO",
                       ", ");
}

void nomePecuaristaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    listaDeUmArgumento(
        ctx, argv, "ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE",
        "SELECT DISTINCT E.NOME"
        "  FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC"
        "  JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI"
        "    ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM"
        "  JOIN ZELTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = RI.ID_RECEBIMENTO_GADO"
        "  JOIN ZELTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = RG.ID_ENTIDADE_PROPRIETARIO"
        " WHERE LC.ID_LOTE_ABATE = ?1"
        "   AND E.NOME IS NOT NULL"
        " ORDER BY E.NOME",
        " / ");
}

void nomePecuarista(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // An empty separator with LIMIT 1 returns the single owner's name, or NULL when the order or
    // its entity is missing.
    listaDeUmArgumento(ctx, argv, "ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA",
                       "SELECT E.NOME"
                       "  FROM ZELTA_PEC.ORDEM_COMPRA_GADO O"
                       "  JOIN ZELTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"
                       " WHERE O.ID_ORDEM_COMPRA_GADO = ?1"
                       " LIMIT 1",
                       "");
}

void propriedadeRuralLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The CASE gives the description when there is no city, the city alone when there is no UF,
    // and otherwise "CIDADE/UF". DISTINCT keeps each place once.
    listaDeUmArgumento(
        ctx, argv, "ZELTA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE",
        "SELECT X.LOCAL FROM ("
        " SELECT DISTINCT CASE WHEN P.CIDADE IS NULL THEN P.DESCRICAO"
        "                      WHEN P.UF IS NULL THEN P.CIDADE"
        "                      ELSE P.CIDADE || '/' || P.UF END AS LOCAL"
        "   FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC"
        "   JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI"
        "     ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM"
        "   JOIN ZELTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = RI.ID_RECEBIMENTO_GADO"
        "   JOIN ZELTA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = RG.ID_PROPRIEDADE_RURAL"
        "  WHERE LC.ID_LOTE_ABATE = ?1) X"
        " WHERE X.LOCAL IS NOT NULL"
        " ORDER BY X.LOCAL",
        " / ");
}

void propriedadeRural(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    listaDeUmArgumento(
        ctx, argv, "ZELTA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL",
        "SELECT CASE WHEN P.CIDADE IS NULL THEN P.DESCRICAO"
        "            WHEN P.UF IS NULL THEN P.CIDADE"
        "            ELSE P.CIDADE || '/' || P.UF END"
        "  FROM ZELTA_PEC.ORDEM_COMPRA_GADO O"
        "  JOIN ZELTA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"
        " WHERE O.ID_ORDEM_COMPRA_GADO = ?1"
        " LIMIT 1",
        "");
}

// ------------------------------------------------------------------------------------------------
// ZELTA_PEC.PKG_ESPECIE_GADO

void especieGado(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *rotina = "ZELTA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO";
    for (int i = 0; i < 3; ++i)
        if (!argumentoNumerico(ctx, argv[i], rotina))
            return;
    sqlite3_value *ordem = argv[0], *recebimento = argv[1], *lote = argv[2];
    bool algum = false;
    std::string texto;
    bool ok = true;
    // Only the first argument given is used, in the order lot, then reception, then order; the
    // others are ignored. When all three are NULL or 0, the result is NULL.
    if (informado(lote)) {
        ok = juntaTextos(ctx, rotina,
                         "SELECT DISTINCT EG.DESCRICAO"
                         "  FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC"
                         "  JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI"
                         "    ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM"
                         "  JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RI.ID_ESPECIE_GADO"
                         " WHERE LC.ID_LOTE_ABATE = ?1"
                         " ORDER BY EG.DESCRICAO",
                         lote, ", ", &algum, &texto);
    } else if (informado(recebimento)) {
        ok = juntaTextos(ctx, rotina,
                         "SELECT DISTINCT EG.DESCRICAO"
                         "  FROM ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI"
                         "  JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RI.ID_ESPECIE_GADO"
                         " WHERE RI.ID_RECEBIMENTO_GADO = ?1"
                         " ORDER BY EG.DESCRICAO",
                         recebimento, ", ", &algum, &texto);
    } else if (informado(ordem)) {
        ok = juntaTextos(
            ctx, rotina,
            "SELECT DISTINCT EG.DESCRICAO"
            "  FROM ZELTA_PEC.RECEBIMENTO_GADO RG"
            "  JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI ON RI.ID_RECEBIMENTO_GADO = RG.ID_RECEBIMENTO_GADO"
            "  JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RI.ID_ESPECIE_GADO"
            " WHERE RG.ID_ORDEM_COMPRA_GADO = ?1"
            " ORDER BY EG.DESCRICAO",
            ordem, ", ", &algum, &texto);
        // nothing received yet: the species negotiated in the order
        if (ok && !algum)
            ok = juntaTextos(ctx, rotina,
                             "SELECT DISTINCT EG.DESCRICAO"
                             "  FROM ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM OI"
                             "  JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = OI.ID_ESPECIE_GADO"
                             " WHERE OI.ID_ORDEM_COMPRA_GADO = ?1"
                             " ORDER BY EG.DESCRICAO",
                             ordem, ", ", &algum, &texto);
    }
    // When ok is false, juntaTextos has already set the error.
    if (ok)
        resultadoTexto(ctx, algum, texto);
}

// ------------------------------------------------------------------------------------------------
// ZELTA_PEC.PKG_HISTORICO_ANOMALIA_DIA

// The destination reached by following the downgrades while a pre-slaughter anomaly in scope
// disqualifies the current destination (the same statement as the PostgreSQL routine's).
void retornaProximaProcedencia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *rotina = "ZELTA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA";
    // All three arguments are validated before the statement runs. INICIO takes the lot's
    // destination (?3), or else the destination through the lot or the order of the GTA ?2 (or of
    // the D.I.A.'s GTA when ?2 is NULL or 0). GTAS and MOTIVOS collect the disqualification
    // reasons in scope. CADEIA then follows downgrade links while an active reason disqualifies
    // the current destination. The depth is capped at 10 and self-links are skipped.
    for (int i = 0; i < 3; ++i)
        if (!argumentoNumerico(ctx, argv[i], rotina))
            return;
    // ?1 D.I.A., ?2 GTA, ?3 lot
    TComando c(
        ctx,
        "WITH RECURSIVE"
        " INICIO (ID_DESTINO_ABATE) AS ("
        "  SELECT COALESCE("
        "   (SELECT L.ID_DESTINO_ABATE FROM ZELTA_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = ?3),"
        "   (SELECT COALESCE(LG.ID_DESTINO_ABATE, O.ID_DESTINO_ABATE)"
        "      FROM ZELTA_PEC.GTA G"
        "      LEFT JOIN ZELTA_PEC.LOTE_ABATE LG ON LG.ID_LOTE_ABATE = G.ID_LOTE_ABATE"
        "      LEFT JOIN ZELTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"
        "      LEFT JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O"
        "             ON O.ID_ORDEM_COMPRA_GADO = COALESCE(G.ID_ORDEM_COMPRA_GADO, RG.ID_ORDEM_COMPRA_GADO)"
        "     WHERE G.ID_GTA = COALESCE(NULLIF(?2, 0),"
        "                               (SELECT D.ID_GTA FROM ZELTA_PEC.DIA D WHERE D.ID_DIA = ?1))))"
        " ),"
        " GTAS (ID_GTA) AS ("
        "  SELECT G.ID_GTA FROM ZELTA_PEC.GTA G WHERE G.ID_GTA = ?2"
        "  UNION"
        "  SELECT D.ID_GTA FROM ZELTA_PEC.DIA D WHERE D.ID_DIA = ?1"
        "  UNION"
        "  SELECT G.ID_GTA FROM ZELTA_PEC.GTA G WHERE G.ID_LOTE_ABATE = ?3"
        "  UNION"
        "  SELECT G.ID_GTA"
        "    FROM ZELTA_PEC.GTA G"
        "   WHERE G.ID_RECEBIMENTO_GADO IN (SELECT RI.ID_RECEBIMENTO_GADO"
        "                                     FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC"
        "                                     JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI"
        "                                       ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM"
        "                                    WHERE LC.ID_LOTE_ABATE = ?3)"
        " ),"
        " MOTIVOS (SIGLA) AS ("
        "  SELECT H.MOTIVO_DESCLASSIFICACAO"
        "    FROM ZELTA_PEC.HISTORICO_ANOMALIA_GTA H"
        "    JOIN ZELTA_PEC.GTA G ON G.ID_GTA = H.ID_GTA"
        "   WHERE G.DESCLASSIFICADO = 1"
        "     AND G.ID_GTA IN (SELECT ID_GTA FROM GTAS)"
        "  UNION"
        "  SELECT H.MOTIVO_DESCLASSIFICACAO"
        "    FROM ZELTA_PEC.HISTORICO_ANOMALIA_DIA H"
        "    JOIN ZELTA_PEC.DIA D ON D.ID_DIA = H.ID_DIA"
        "   WHERE D.DESCLASSIFICADO = 1"
        "     AND D.ID_DIA = ?1"
        " ),"
        " CADEIA (ID_DESTINO_ABATE, NIVEL) AS ("
        "  SELECT I.ID_DESTINO_ABATE, 0 FROM INICIO I WHERE I.ID_DESTINO_ABATE IS NOT NULL"
        "  UNION ALL"
        "  SELECT DA.ID_DESTINO_REBAIXAMENTO, C.NIVEL + 1"
        "    FROM CADEIA C"
        "    JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE"
        "   WHERE C.NIVEL < 10"
        "     AND DA.ID_DESTINO_REBAIXAMENTO IS NOT NULL"
        "     AND DA.ID_DESTINO_REBAIXAMENTO <> C.ID_DESTINO_ABATE"
        "     AND EXISTS (SELECT 1"
        "                   FROM MOTIVOS M"
        "                   JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO MD ON MD.SIGLA = M.SIGLA"
        "                   JOIN ZELTA_PEC.DESTINO_ABATE_MOTIVO DAM"
        "                     ON DAM.ID_MOTIVO_DESCLASSIFICACAO = MD.ID_MOTIVO_DESCLASSIFICACAO"
        "                  WHERE DAM.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE"
        "                    AND DAM.DESCLASSIFICA = 1"
        "                    AND COALESCE(MD.ATIVO, 1) = 1)"
        " )"
        " SELECT CASE WHEN C.NIVEL = 0 THEN NULL ELSE C.ID_DESTINO_ABATE END"
        "   FROM CADEIA C"
        "  ORDER BY C.NIVEL DESC"
        "  LIMIT 1");
    // Example: the start is A, A downgrades to B, and a reason marked DESCLASSIFICA=1 exists for
    // A. The chain holds (A,0) and (B,1), so the result is B. With no qualifying reason, only
    // level 0 exists and the result is NULL.
    if (!c.preparado()) {
        c.reporta(ctx, rotina);
        return;
    }
    c.liga(1, argv[0]);
    c.liga(2, argv[1]);
    c.liga(3, argv[2]);
    if (c.proxima()) {
        // The column value is used before the destructor finalizes c, while it is still valid.
        sqlite3_result_value(ctx, c.coluna(0));
        return;
    }
    if (c.falhou()) {
        c.reporta(ctx, rotina);
        return;
    }
    // No row means INICIO found no destination.
    sqlite3_result_null(ctx);
}

// ------------------------------------------------------------------------------------------------
// ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR

void concatenaNotaProdutor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // UNION drops numbers found both on the order and on its receptions. Sorting uses the raw
    // value, so numeric values sort numerically before being cast to text.
    listaDeUmArgumento(ctx, argv, "ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR",
                       // the order's own invoices and its receptions' apart, each through its index
                       "SELECT CAST(X.NUMERO AS TEXT) FROM ("
                       " SELECT NF.NUMERO_NOTA_FISCAL_PRODUTOR AS NUMERO"
                       "   FROM ZELTA_PEC.NOTA_FISCAL_PRODUTOR NF"
                       "  WHERE NF.ID_ORDEM_COMPRA_GADO = ?1"
                       "    AND NF.NUMERO_NOTA_FISCAL_PRODUTOR IS NOT NULL"
                       " UNION"
                       " SELECT NF.NUMERO_NOTA_FISCAL_PRODUTOR"
                       "   FROM ZELTA_PEC.NOTA_FISCAL_PRODUTOR NF"
                       "  WHERE NF.ID_RECEBIMENTO_GADO IN (SELECT RG.ID_RECEBIMENTO_GADO"
                       "                                     FROM ZELTA_PEC.RECEBIMENTO_GADO RG"
                       "                                    WHERE RG.ID_ORDEM_COMPRA_GADO = ?1)"
                       "    AND NF.NUMERO_NOTA_FISCAL_PRODUTOR IS NOT NULL) X"
                       " ORDER BY X.NUMERO",
                       ", ");
}

// ------------------------------------------------------------------------------------------------
// ZELTA_VEN.PKG_LAYOUT_EXP

void setarDataUtilizacao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *rotina = "ZELTA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO";
    if (!argumentoNumerico(ctx, argv[0], rotina))
        return;
    // The usage count treats NULL as 0. An id that matches no row changes nothing and still
    // returns NULL.
    TComando c(ctx, "UPDATE ZELTA_VEN.LAYOUT_EXP"
                    "   SET DATA_UTILIZACAO = datetime('now', 'localtime'),"
                    "       QUANTIDADE_UTILIZACAO = COALESCE(QUANTIDADE_UTILIZACAO, 0) + 1"
                    " WHERE ID_LAYOUT_EXP = ?1");
    if (!c.preparado()) {
        c.reporta(ctx, rotina);
        return;
    }
    c.liga(1, argv[0]);
    if (!c.executa()) {
        c.reporta(ctx, rotina);
        return;
    }
    sqlite3_result_null(ctx);
}

// ------------------------------------------------------------------------------------------------
// ZELTA_MAT.PKG_INTEGRACAO_LOG

bool ehEspaco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// reads minDigitos to maxDigitos digits at p; false when there are fewer, or more
bool leDigitos(const std::string &t, size_t &p, size_t minDigitos, size_t maxDigitos, int &valor)
{
    // Reading stops at maxDigitos, then fails if another digit follows. For example, "123" read
    // with a maximum of 2 is refused rather than split.
    size_t n = 0;
    valor = 0;
    while (p < t.size() && n < maxDigitos && t[p] >= '0' && t[p] <= '9') {
        valor = valor * 10 + (t[p] - '0');
        ++p;
        ++n;
    }
    return n >= minDigitos && !(p < t.size() && t[p] >= '0' && t[p] <= '9');
}

int diasDoMes(int ano, int mes)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2024 and 2000 have 29 days, 1900 has 28. The month must be 1 to 12,
    // which leDataHora checks before calling.
    if (mes == 2 && ((ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0))
        return 29;
    return dias[mes - 1];
}

// "dd/mm/yyyy hh:mm:ss" (blanks allowed around the whole and any number of them, at least one,
// between date and time) as "YYYY-MM-DD HH:MM:SS"; false when it is not such a valid moment
bool leDataHora(const std::string &t, std::string *iso)
{
    // Example: " 5/3/2024   7:08:09 " becomes "2024-03-05 07:08:09".
    size_t p = 0;
    while (p < t.size() && ehEspaco(t[p]))
        ++p;
    int dia, mes, ano, hora, minuto, segundo;
    if (!leDigitos(t, p, 1, 2, dia) || p >= t.size() || t[p++] != '/')
        return false;
    if (!leDigitos(t, p, 1, 2, mes) || p >= t.size() || t[p++] != '/')
        return false;
    if (!leDigitos(t, p, 4, 4, ano))
        return false;
    const size_t antes = p;
    while (p < t.size() && ehEspaco(t[p]))
        ++p;
    // At least one blank must separate the date from the time.
    if (p == antes)
        return false;
    if (!leDigitos(t, p, 1, 2, hora) || p >= t.size() || t[p++] != ':')
        return false;
    if (!leDigitos(t, p, 1, 2, minuto) || p >= t.size() || t[p++] != ':')
        return false;
    if (!leDigitos(t, p, 1, 2, segundo))
        return false;
    while (p < t.size() && ehEspaco(t[p]))
        ++p;
    // Anything other than blanks after the seconds rejects the whole text.
    if (p != t.size())
        return false;
    // The month range is tested before diasDoMes, so the short-circuit keeps its table index in
    // bounds. Values such as 31/04 or 24:00:00 are refused.
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasDoMes(ano, mes) || hora > 23 || minuto > 59 ||
        segundo > 59)
        return false;
    char buf[32];
    // The year has exactly four digits and the other fields at most two, so 32 bytes are enough.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", ano, mes, dia, hora, minuto, segundo);
    *iso = buf;
    return true;
}

std::string textoDe(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

void leDataHoraFuncao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    std::string iso;
    // NULL or an unparsable text gives NULL, not an error.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL && leDataHora(textoDe(argv[0]), &iso))
        sqlite3_result_text(ctx, iso.c_str(), int(iso.size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
}

// ------------------------------------------------------------------------------------------------
// registration

using TFuncao = void (*)(sqlite3_context *, int, sqlite3_value **);

void registra(sqlite3 *db, const char *nome, int argumentos, int opcoes, TFuncao funcao,
              TEstadoConexao *estado = nullptr)
{
    if (estado)
        estado->referencias.fetch_add(1);
    // on failure SQLite itself calls the destructor, which releases the reference just taken
    const int rc = sqlite3_create_function_v2(db, nome, argumentos, SQLITE_UTF8 | opcoes, estado, funcao,
                                              nullptr, nullptr, estado ? liberaEstado : nullptr);
    // A failed registration becomes an exception carrying SQLite's text for the code.
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("Não foi possível registrar a rotina ") + nome +
                                 " no banco SQLite: " + sqlite3_errstr(rc));
}

} // namespace

void registraRotinasSQLite(sqlite3 *db)
{
    if (!db)
        throw std::invalid_argument("registraRotinasSQLite: conexão SQLite nula");

    // the company of this connection, shared by SET_EMPRESA and Get_Empresa
    auto *estado = new TEstadoConexao;
    estado->referencias.fetch_add(1); // held here until both functions hold it
    try {
        // Count walk: new state starts at 1, the two registrations bring it to 3, and the final
        // release leaves 2, held by the functions. If the second registration fails, SQLite's
        // destructor undoes its own hold and the catch drops the first, leaving only the first
        // function's hold. SQLITE_DIRECTONLY keeps the functions that change state out of triggers
        // and views.
        registra(db, "zelta_pkg_zelta_set_empresa", 1, SQLITE_DIRECTONLY, setEmpresa, estado);
        registra(db, "zelta_pkg_zelta_get_empresa", 0, 0, getEmpresa, estado);
    } catch (...) {
        liberaEstado(estado);
        throw;
    }
    liberaEstado(estado);

    registra(db, "zelta_set_nls_parameters", 0, SQLITE_DIRECTONLY, setNlsParameters);

    registra(db, "zelta_pec_pkg_lote_abate_currais", 1, 0, currais);
    registra(db, "zelta_pec_pkg_lote_abate_nome_pecuarista_lote", 1, 0, nomePecuaristaLote);
    registra(db, "zelta_pec_pkg_lote_abate_nome_pecuarista", 1, 0, nomePecuarista);
    registra(db, "zelta_pec_pkg_lote_abate_propriedade_rural_lote", 1, 0, propriedadeRuralLote);
    registra(db, "zelta_pec_pkg_lote_abate_propriedade_rural", 1, 0, propriedadeRural);
    registra(db, "zelta_pec_pkg_especie_gado_especie_gado", 3, 0, especieGado);
    registra(db, "zelta_pec_pkg_historico_anomalia_dia_retorna_proxima_procedencia", 3, 0,
             retornaProximaProcedencia);
    registra(db, "zelta_pec_pkg_nota_fiscal_produtor_concatena_nota_produtor", 1, 0, concatenaNotaProdutor);

    registra(db, "zelta_ven_pkg_layout_exp_setar_data_utilizacao", 1, SQLITE_DIRECTONLY, setarDataUtilizacao);

    // Marked deterministic and innocuous, since it only parses its argument. This lets SQLite use
    // it in indexes, views and triggers.
    registra(db, "zelta_mat_pkg_integracao_log_le_data_hora", 1, SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
             leDataHoraFuncao);
    // the integration log commits its row on its own
    registraLogIntegracaoSQLite(db);
}

} // namespace erp

#include "erp/LogIntegracaoSQLite.h"

#include "erp/RotinasSQLite.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace erp {
namespace {

const char *const Rotina = "ZELTA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE";

// One row of the log: the eight arguments as the caller gave them.
struct TLinhaLog
{
    std::string arquivo; // the ZELTA_MAT file
    sqlite3_value *argumentos[8] = {};

    TLinhaLog() = default;
    TLinhaLog(const TLinhaLog &) = delete;
    TLinhaLog &operator=(const TLinhaLog &) = delete;
    TLinhaLog(TLinhaLog &&outra) noexcept : arquivo(std::move(outra.arquivo))
    {
        for (int i = 0; i < 8; ++i) {
            argumentos[i] = outra.argumentos[i];
            outra.argumentos[i] = nullptr;
        }
    }
    ~TLinhaLog()
    {
        for (sqlite3_value *v : argumentos)
            sqlite3_value_free(v);
    }
};

// Rows of one connection waiting for its transaction to end.
struct TEstadoLog
{
    sqlite3 *conexao = nullptr;
    std::vector<TLinhaLog> pendentes;
};

// Writes a row on a private connection and commits it; the error text on failure.
bool gravaAutonoma(const TLinhaLog &linha, std::string *erro)
{
    sqlite3 *db = nullptr;
    int rc =
        sqlite3_open_v2(linha.arquivo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto falha = [&](const char *onde) {
        *erro = std::string(onde) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        }
        return false;
    };
    if (rc != SQLITE_OK)
        return falha("abertura");
    sqlite3_busy_timeout(db, 10000);
    try {
        // the date reader of the package, among the others
        registraRotinasSQLite(db);
    } catch (const std::exception &e) {
        *erro = e.what();
        sqlite3_close_v2(db);
        return false;
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return falha("início");
    // the key follows the largest one in the table: the log's sequence lives in another file,
    // which the caller's transaction may hold
    static const char *const insere =
        "INSERT INTO INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_API, ID_INTEGRACAO_RECURSO, DATA_HORA,"
        " IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, DATA_REGISTRO)"
        " VALUES ((SELECT COALESCE(MAX(ID_INTEGRACAO_LOG), 999) + 1 FROM INTEGRACAO_LOG),"
        " (SELECT R.ID_INTEGRACAO_API FROM INTEGRACAO_RECURSO R WHERE R.ID_INTEGRACAO_RECURSO = ?1), ?1,"
        " COALESCE(zelta_mat_pkg_integracao_log_le_data_hora(?2), datetime('now', 'localtime')),"
        " substr(?3, 1, 500), ?4, substr(?5, 1, 30), ?6, ?7, ?8, datetime('now', 'localtime'))";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, insere, -1, &st, nullptr) != SQLITE_OK)
        return falha("preparo");
    for (int i = 0; i < 8; ++i)
        sqlite3_bind_value(st, i + 1, linha.argumentos[i]);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return falha("gravação");
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return falha("confirmação");
    sqlite3_close_v2(db);
    return true;
}

bool semTrava(sqlite3 *db)
{
    return sqlite3_txn_state(db, "zelta_mat") == SQLITE_TXN_NONE;
}

void gravaPendentes(TEstadoLog &estado)
{
    std::vector<TLinhaLog> linhas = std::move(estado.pendentes);
    estado.pendentes.clear();
    for (const TLinhaLog &l : linhas) {
        std::string erro;
        // best effort, like every log row: nobody is left to hear of a failure here
        gravaAutonoma(l, &erro);
    }
}

// after each statement of the caller's connection: its transaction may just have ended
int aposComando(unsigned tipo, void *contexto, void *, void *)
{
    auto *estado = static_cast<TEstadoLog *>(contexto);
    if (tipo == SQLITE_TRACE_PROFILE && !estado->pendentes.empty() && semTrava(estado->conexao))
        gravaPendentes(*estado);
    return 0;
}

void liberaEstado(void *p)
{
    auto *estado = static_cast<TEstadoLog *>(p);
    // the connection is closing and its transaction is over
    gravaPendentes(*estado);
    delete estado;
}

bool numerico(sqlite3_context *ctx, sqlite3_value *v)
{
    const int tipo = sqlite3_value_numeric_type(v);
    if (tipo == SQLITE_NULL || tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT)
        return true;
    const unsigned char *t = sqlite3_value_text(v);
    const std::string msg = std::string("Erro na rotina ") + Rotina + ": valor numérico inválido \"" +
                            (t ? reinterpret_cast<const char *>(t) : "") + "\"";
    sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
    return false;
}

void inserirLogEcotrace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // 1 resource, 2 caller's clock, 3 identifier, 4 key, 5 outcome, 6 sent, 7 reply, 8 message
    if (!numerico(ctx, argv[0]) || !numerico(ctx, argv[3]))
        return;
    auto *estado = static_cast<TEstadoLog *>(sqlite3_user_data(ctx));
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    const char *arquivo = sqlite3_db_filename(db, "zelta_mat");
    if (!arquivo || !*arquivo) {
        const std::string msg = std::string("Erro na rotina ") + Rotina + ": esquema ZELTA_MAT não anexado";
        sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
        return;
    }
    TLinhaLog linha;
    linha.arquivo = arquivo;
    for (int i = 0; i < 8; ++i) {
        linha.argumentos[i] = sqlite3_value_dup(argv[i]);
        if (!linha.argumentos[i]) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    if (!semTrava(db)) {
        estado->pendentes.push_back(std::move(linha));
        sqlite3_result_null(ctx);
        return;
    }
    std::string erro;
    if (!gravaAutonoma(linha, &erro)) {
        const std::string msg = std::string("Erro na rotina ") + Rotina + ": " + erro;
        sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
        return;
    }
    sqlite3_result_null(ctx);
}

} // namespace

void registraLogIntegracaoSQLite(sqlite3 *db)
{
    auto *estado = new TEstadoLog;
    estado->conexao = db;
    const int rc = sqlite3_create_function_v2(db, "zelta_mat_pkg_integracao_log_inserir_log_ecotrace", 8,
                                              SQLITE_UTF8 | SQLITE_DIRECTONLY, estado, inserirLogEcotrace,
                                              nullptr, nullptr, liberaEstado);
    // on failure SQLite has already called liberaEstado
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("Não foi possível registrar a rotina ") + Rotina +
                                 " no banco SQLite: " + sqlite3_errstr(rc));
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, aposComando, estado);
}

} // namespace erp

#include "data/LogIntegracaoSQLite.h"

#include "data/RotinasSQLite.h"

#include <filesystem>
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

// The log's state on one connection.
struct TEstadoLog
{
    sqlite3 *conexao = nullptr;
    // the private connections, kept open for the connection's life (opened again after a failure):
    // to the ZELTA_MAT file, for rows written at once and for the moves, and to the pending file
    sqlite3 *log = nullptr;
    std::string arquivoLog;
    sqlite3 *pendente = nullptr;
    std::string arquivoPendente;
    // this connection kept rows in the pending file: they move when its transaction ends
    std::string arquivoComPendentes;
    // a move failed: it is tried again after the next statement, without a long wait
    bool moveFalhou = false;
    // rows a process that died left in the pending file were looked for
    bool recuperou = false;

    ~TEstadoLog()
    {
        sqlite3_close_v2(log);
        sqlite3_close_v2(pendente);
    }
};

// The file where a row waits, committed, while the caller's transaction holds ZELTA_MAT: beside
// the schema's file, so a database folder carries its own.
std::string arquivoPendentes(const std::string &arquivoMat)
{
    const std::string::size_type barra = arquivoMat.find_last_of('/');
    return (barra == std::string::npos ? std::string() : arquivoMat.substr(0, barra + 1)) +
           "integracao_log_pendente.db";
}

// the table of the pending file, in the given schema ("main." or "pendente.")
std::string criaPendentes(const char *esquema)
{
    return std::string("CREATE TABLE IF NOT EXISTS ") + esquema +
           "PENDENTE (ID INTEGER PRIMARY KEY, RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO,"
           " JSON_RETORNO, MENSAGEM_RETORNO)";
}

// A private connection to a file of the folder: the caller's locks are not its locks.
sqlite3 *abrePrivada(const std::string &arquivo, int flags, int esperaMs, std::string *erro)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(arquivo.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *erro = std::string("abertura: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, esperaMs);
    // every commit reaches the disk before it returns
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// Runs a statement of a private connection; on failure the error text, the transaction rolled back.
bool executa(sqlite3 *db, const char *sql, const char *onde, std::string *erro)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *erro = std::string(onde) + ": " + sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// the key follows the largest one in the table: the log's sequence lives in another file, which the
// caller's transaction may hold
const char *const InsereLog =
    "INSERT INTO INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_API, ID_INTEGRACAO_RECURSO, DATA_HORA,"
    " IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, DATA_REGISTRO)"
    " VALUES ((SELECT COALESCE(MAX(ID_INTEGRACAO_LOG), 999) + 1 FROM INTEGRACAO_LOG),"
    " (SELECT R.ID_INTEGRACAO_API FROM INTEGRACAO_RECURSO R WHERE R.ID_INTEGRACAO_RECURSO = ?1), ?1,"
    " COALESCE(zelta_mat_pkg_integracao_log_le_data_hora(?2), datetime('now', 'localtime')),"
    " substr(?3, 1, 500), ?4, substr(?5, 1, 30), ?6, ?7, ?8, datetime('now', 'localtime'))";

// Runs an INSERT whose eight parameters are the routine's arguments.
bool insereArgumentos(sqlite3 *db, const char *sql, sqlite3_value *const argumentos[8], std::string *erro)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *erro = std::string("preparo: ") + sqlite3_errmsg(db);
        return false;
    }
    for (int i = 0; i < 8; ++i)
        sqlite3_bind_value(st, i + 1, argumentos[i]);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *erro = std::string("gravação: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// A private connection to the ZELTA_MAT file, ready to write the log.
sqlite3 *abreLog(const std::string &arquivo, int esperaMs, std::string *erro)
{
    sqlite3 *db = abrePrivada(arquivo, SQLITE_OPEN_READWRITE, esperaMs, erro);
    if (!db)
        return nullptr;
    try {
        // the date reader of the package, among the others
        registraRotinasSQLite(db);
    } catch (const std::exception &e) {
        *erro = e.what();
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The kept private connection to the ZELTA_MAT file, opened when missing.
sqlite3 *conexaoLog(TEstadoLog &estado, const std::string &arquivo, std::string *erro)
{
    if (estado.log && estado.arquivoLog != arquivo) {
        sqlite3_close_v2(estado.log);
        estado.log = nullptr;
    }
    if (!estado.log) {
        estado.log = abreLog(arquivo, 10000, erro);
        estado.arquivoLog = arquivo;
    }
    return estado.log;
}

// After a failure a kept connection is opened again at its next use: a file replaced or repaired
// meanwhile is read afresh.
void descarta(sqlite3 *&db)
{
    sqlite3_close_v2(db);
    db = nullptr;
}

// Writes a row on the private connection and commits it; the error text on failure.
bool gravaAutonoma(TEstadoLog &estado, const TLinhaLog &linha, std::string *erro)
{
    sqlite3 *db = conexaoLog(estado, linha.arquivo, erro);
    if (!db)
        return false;
    const bool ok = executa(db, "BEGIN IMMEDIATE", "início", erro) &&
                    (insereArgumentos(db, InsereLog, linha.argumentos, erro) ||
                     (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), false)) &&
                    executa(db, "COMMIT", "confirmação", erro);
    if (!ok)
        descarta(estado.log);
    return ok;
}

// Keeps a row, committed, in the pending file, before the routine returns: from then on neither a
// rollback nor the end of the process can lose it.
bool gravaPendente(TEstadoLog &estado, const TLinhaLog &linha, std::string *erro)
{
    const std::string arquivo = arquivoPendentes(linha.arquivo);
    if (estado.pendente && estado.arquivoPendente != arquivo)
        descarta(estado.pendente);
    if (!estado.pendente) {
        estado.pendente = abrePrivada(arquivo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 10000, erro);
        if (!estado.pendente)
            return false;
        estado.arquivoPendente = arquivo;
        if (!executa(estado.pendente, criaPendentes("main.").c_str(), "criação", erro)) {
            descarta(estado.pendente);
            return false;
        }
    }
    sqlite3 *db = estado.pendente;
    const bool ok =
        executa(db, "BEGIN IMMEDIATE", "início", erro) &&
        (insereArgumentos(db,
                          "INSERT INTO PENDENTE (RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO,"
                          " JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                          linha.argumentos, erro) ||
         (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), false)) &&
        executa(db, "COMMIT", "confirmação", erro);
    if (!ok)
        descarta(estado.pendente);
    return ok;
}

// Moves every row of the pending file into the log, in the order they came, in one transaction over
// both files (a row is never lost nor written twice). Nothing to do without a pending file.
bool movePendentes(TEstadoLog &estado, const std::string &arquivoMat, int esperaMs, std::string *erro)
{
    const std::string pendentes = arquivoPendentes(arquivoMat);
    if (!std::filesystem::exists(pendentes))
        return true;
    sqlite3 *db = conexaoLog(estado, arquivoMat, erro);
    if (!db)
        return false;
    sqlite3_busy_timeout(db, esperaMs);
    bool ok = false;
    sqlite3_stmt *anexa = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS pendente", -1, &anexa, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(anexa, 1, pendentes.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(anexa) == SQLITE_DONE;
    }
    sqlite3_finalize(anexa);
    if (!ok)
        *erro = std::string("anexo: ") + sqlite3_errmsg(db);
    sqlite3_exec(db, "PRAGMA pendente.synchronous=FULL", nullptr, nullptr, nullptr);
    ok = ok && executa(db, "BEGIN IMMEDIATE", "início", erro) &&
         executa(db, criaPendentes("pendente.").c_str(), "criação", erro);
    if (ok) {
        sqlite3_stmt *le = nullptr;
        ok = sqlite3_prepare_v2(db,
                                "SELECT RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO,"
                                " JSON_RETORNO, MENSAGEM_RETORNO FROM pendente.PENDENTE ORDER BY ID",
                                -1, &le, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(le)) == SQLITE_ROW) {
            sqlite3_value *argumentos[8];
            for (int i = 0; i < 8; ++i)
                argumentos[i] = sqlite3_column_value(le, i);
            ok = insereArgumentos(db, InsereLog, argumentos, erro);
        }
        if (ok && rc != SQLITE_DONE) {
            ok = false;
            *erro = std::string("leitura: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(le);
        if (!ok)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ok = ok && executa(db, "DELETE FROM pendente.PENDENTE", "limpeza", erro) &&
             executa(db, "COMMIT", "confirmação", erro);
    }
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "DETACH DATABASE pendente", nullptr, nullptr, nullptr) != SQLITE_OK && ok) {
        ok = false;
        *erro = std::string("desanexo: ") + sqlite3_errmsg(db);
    }
    sqlite3_busy_timeout(db, 10000);
    if (!ok)
        descarta(estado.log);
    return ok;
}

bool semTrava(sqlite3 *db)
{
    return sqlite3_txn_state(db, "zelta_mat") == SQLITE_TXN_NONE;
}

// The caller's transaction is over: the rows it kept in the pending file move into the log. Nobody
// is left to hear of a failure here: the rows stay, committed, in the pending file, and the move is
// tried again after the next statement (and by the next connection).
void gravaPendentes(TEstadoLog &estado)
{
    if (estado.arquivoComPendentes.empty())
        return;
    std::string erro;
    if (movePendentes(estado, estado.arquivoComPendentes, estado.moveFalhou ? 200 : 10000, &erro)) {
        estado.arquivoComPendentes.clear();
        estado.moveFalhou = false;
    } else {
        estado.moveFalhou = true;
    }
}

// Once per connection, as soon as ZELTA_MAT is attached and free: rows that a process which ended
// in the middle left in the pending file. A file someone else is writing is not waited for.
void recuperaPendentes(TEstadoLog &estado)
{
    const char *arquivo = sqlite3_db_filename(estado.conexao, "zelta_mat");
    if (!arquivo || !*arquivo)
        return;
    estado.recuperou = true;
    std::string erro;
    movePendentes(estado, arquivo, 200, &erro);
}

// after each statement of the caller's connection: its transaction may just have ended
int aposComando(unsigned tipo, void *contexto, void *, void *)
{
    auto *estado = static_cast<TEstadoLog *>(contexto);
    if (tipo != SQLITE_TRACE_PROFILE || !semTrava(estado->conexao))
        return 0;
    if (!estado->recuperou)
        recuperaPendentes(*estado);
    if (!estado->arquivoComPendentes.empty())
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
    std::string erro;
    if (!semTrava(db)) {
        // the caller's transaction holds the file: the row is kept, committed, in the pending file
        // now, and moves into the log when that transaction ends
        if (gravaPendente(*estado, linha, &erro)) {
            estado->arquivoComPendentes = linha.arquivo;
            sqlite3_result_null(ctx);
            return;
        }
        // No private connection can write ZELTA_MAT before that transaction ends, and a row kept
        // only in memory is lost with the process or with a later failure: the caller hears of it
        // (a registration EcoTrace was told of must not commit without its row).
        const std::string msg = std::string("Erro na rotina ") + Rotina +
                                ": o log não pôde ser guardado no arquivo " +
                                arquivoPendentes(linha.arquivo) + " (" + erro + ")";
        sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
        return;
    }
    if (!gravaAutonoma(*estado, linha, &erro)) {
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

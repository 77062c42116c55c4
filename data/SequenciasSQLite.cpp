/*
 * Adds nextval, months_between and numero_br to a SQLite connection as SQL functions. nextval
 * shares one TArquivoSequencias, handed to SQLite as the function's user data and deleted through
 * apagaArquivoSequencias. Its private connection and prepared UPDATE are opened on the first draw,
 * not at registration. Each draw runs in its own immediate transaction on that connection, so the
 * value is committed before the caller gets it. months_between and numero_br keep no state and
 * read only their arguments.
 */
#include "data/SequenciasSQLite.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace erp {
namespace {

// Sequences live in their own file beside the ERP's, reached through a private connection that
// commits each draw at once: like Oracle's, a value drawn inside a transaction that is rolled back is
// never handed out again. The main connection never attaches that file, so it never holds a lock on
// it that the private connection would wait for.
struct TArquivoSequencias
{
    // Set by arquivoSequencias at registration; the file must already exist, because the open
    // below does not create it.
    std::string caminho;
    sqlite3 *conexao = nullptr;
    // Non-null only after a fully successful abre, so it also serves as the opened flag.
    sqlite3_stmt *incrementa = nullptr;

    // Both calls accept null, so an object whose abre never ran or failed is freed without checks.
    ~TArquivoSequencias()
    {
        sqlite3_finalize(incrementa);
        sqlite3_close_v2(conexao);
    }
    // Opens lazily and is idempotent: once the statement is prepared, later calls return at once.
    // On any failure it frees what it made and leaves both pointers null, so the next nextval
    // tries again from scratch.
    bool abre(std::string &erro)
    {
        if (incrementa)
            return true;
        int rc =
            sqlite3_open_v2(caminho.c_str(), &conexao, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_busy_timeout(conexao, 10000);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(conexao,
                                    "UPDATE SEQUENCIAS SET VALOR = VALOR + INCREMENTO "
                                    "WHERE NOME = upper(?1) RETURNING VALOR",
                                    -1, SQLITE_PREPARE_PERSISTENT, &incrementa, nullptr);
        if (rc != SQLITE_OK) {
            // Uses the handle's message when a handle was made, otherwise SQLite's text for the
            // code.
            erro = "arquivo de sequências " + caminho + ": " +
                   (conexao ? sqlite3_errmsg(conexao) : sqlite3_errstr(rc));
            sqlite3_finalize(incrementa);
            incrementa = nullptr;
            sqlite3_close_v2(conexao);
            conexao = nullptr;
            return false;
        }
        return true;
    }
    // The result is ignored; it is used only for ROLLBACK on paths that are already reporting an
    // error.
    void executa(const char *sql) { sqlite3_exec(conexao, sql, nullptr, nullptr, nullptr); }
};

// Destructor for nextval's user data, run by SQLite when the function is dropped or the connection
// closes.
void apagaArquivoSequencias(void *p)
{
    delete static_cast<TArquivoSequencias *>(p);
}

void nextval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *nome = sqlite3_value_text(argv[0]);
    if (!nome) {
        sqlite3_result_error(ctx, "sequence sem nome", -1);
        return;
    }
    auto *arquivo = static_cast<TArquivoSequencias *>(sqlite3_user_data(ctx));
    std::string erro;
    if (!arquivo->abre(erro)) {
        sqlite3_result_error(ctx, erro.c_str(), -1);
        return;
    }
    sqlite3_stmt *st = arquivo->incrementa;
    // IMMEDIATE takes the write lock before the UPDATE, so no other writer can step in between the
    // read and the write.
    int rc = sqlite3_exec(arquivo->conexao, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, reinterpret_cast<const char *>(nome), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const sqlite3_int64 valor = sqlite3_column_int64(st, 0);
            // The second step runs the statement to completion; the UPDATE is finished only once
            // this reports SQLITE_DONE.
            rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc == SQLITE_DONE &&
                sqlite3_exec(arquivo->conexao, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                sqlite3_result_int64(ctx, valor);
                return;
            }
        } else if (rc == SQLITE_DONE) {
            // No row means SEQUENCIAS has no entry with that name; the 'does not exist' wording is
            // what ProximoValorSequence looks for.
            sqlite3_reset(st);
            arquivo->executa("ROLLBACK");
            const std::string msg =
                std::string("sequence ") + reinterpret_cast<const char *>(nome) + " does not exist";
            sqlite3_result_error(ctx, msg.c_str(), -1);
            return;
        }
    }
    // Read before the reset and ROLLBACK, which would replace the connection's message; this path
    // is also reached when COMMIT fails.
    const std::string msg = sqlite3_errmsg(arquivo->conexao);
    sqlite3_reset(st);
    // Rolls back only if BEGIN succeeded and the transaction is still open.
    if (!sqlite3_get_autocommit(arquivo->conexao))
        arquivo->executa("ROLLBACK");
    sqlite3_result_error(ctx, msg.c_str(), -1);
}

// "YYYY-MM-DD[ HH:MM:SS]" -> parts; false when the text is no date
bool lerData(sqlite3_value *v, int &a, int &m, int &d, double &segundos)
{
    const unsigned char *t = sqlite3_value_text(v);
    if (!t)
        return false;
    int hh = 0, mi = 0, ss = 0;
    const int n =
        std::sscanf(reinterpret_cast<const char *>(t), "%d-%d-%d %d:%d:%d", &a, &m, &d, &hh, &mi, &ss);
    // The time is optional: "2024-03-15" gives n 3 and midnight, and a 'T' separator also stops
    // the scan there. The day is checked only against 1..31, not against the month's length.
    if (n < 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    segundos = hh * 3600.0 + mi * 60.0 + ss;
    return true;
}

int diasNoMes(int a, int m)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 gives 29, 1900 gives 28. m must be 1..12, which lerData ensures.
    if (m == 2 && ((a % 4 == 0 && a % 100 != 0) || a % 400 == 0))
        return 29;
    return dias[m - 1];
}

void monthsBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    int a1, m1, d1, a2, m2, d2;
    double s1, s2;
    // If either argument is NULL or unreadable, the result is NULL.
    if (!lerData(argv[0], a1, m1, d1, s1) || !lerData(argv[1], a2, m2, d2, s2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double meses = (a1 - a2) * 12.0 + (m1 - m2);
    // Whole months also when both days are the last of their months: 2024-02-29 against 2024-01-31
    // gives 1.
    const bool ultimos = d1 == diasNoMes(a1, m1) && d2 == diasNoMes(a2, m2);
    // Otherwise, 2024-03-15 against 2024-01-10, both at midnight, gives 2 + 5/31, about 2.1613.
    if (d1 == d2 || ultimos) {
        sqlite3_result_double(ctx, meses);
        return;
    }
    // the rest counts in 31-day months, time of day included
    sqlite3_result_double(ctx, meses + ((d1 - d2) + (s1 - s2) / 86400.0) / 31.0);
}

void numeroBr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double x = sqlite3_value_double(argv[0]);
    int casas = sqlite3_value_int(argv[1]);
    // Decimals outside 0..15 fall back to 0.
    if (casas < 0 || casas > 15)
        casas = 0;
    char buf[64];
    // Formatted from the absolute value so the grouping loop sees only digits; rounding is left to
    // snprintf.
    std::snprintf(buf, sizeof buf, "%.*f", casas, std::fabs(x));
    std::string s(buf);
    const auto ponto = s.find('.');
    std::string inteiro = s.substr(0, ponto);
    std::string frac = ponto == std::string::npos ? std::string() : s.substr(ponto + 1);
    std::string agrupado;
    for (size_t i = 0; i < inteiro.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits to its right:
        // 1234567.891 with 2 decimals becomes 1.234.567,89.
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += '.';
        agrupado += inteiro[i];
    }
    // The minus sign is dropped when the rounded text is all zeros, so -0.004 with 2 decimals
    // gives 0,00, not -0,00.
    std::string r = (x < 0 && std::strspn(buf, "0.") != std::strlen(buf) ? "-" : "") + agrupado;
    if (!frac.empty())
        r += "," + frac;
    sqlite3_result_text(ctx, r.c_str(), -1, SQLITE_TRANSIENT);
}

} // namespace

std::string arquivoSequencias(sqlite3 *db)
{
    // An in-memory or temporary main database gives an empty or null name, and the result is then
    // the bare file name, relative to the working directory.
    const char *principal = db ? sqlite3_db_filename(db, "main") : nullptr;
    std::string caminho = principal ? principal : "";
    const auto barra = caminho.find_last_of('/');
    // Only '/' counts as a separator: /dados/erp.db gives /dados/sequencias.db.
    return (barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1)) + ArquivoSequencias;
}

void registraSequenciasSQLite(sqlite3 *db)
{
    if (!db)
        throw std::invalid_argument("registraSequenciasSQLite: conexão SQLite nula");
    auto verifica = [db](int rc, const char *nome) {
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("Não foi possível registrar a rotina ") + nome + ": " +
                                     sqlite3_errmsg(db));
    };
    // Owned by SQLite from the nextval registration on. That registration uses DIRECTONLY, which
    // keeps nextval out of triggers and views.
    auto *arquivo = new TArquivoSequencias;
    arquivo->caminho = arquivoSequencias(db);
    // on failure SQLite itself calls the destructor with the user data
    verifica(sqlite3_create_function_v2(db, "nextval", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, arquivo, nextval,
                                        nullptr, nullptr, apagaArquivoSequencias),
             "nextval");
    // DETERMINISTIC lets SQLite reuse results and allows these two in indexes and constraints;
    // neither reads anything beyond its arguments.
    verifica(sqlite3_create_function_v2(db, "months_between", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        monthsBetween, nullptr, nullptr, nullptr),
             "months_between");
    verifica(sqlite3_create_function_v2(db, "numero_br", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        numeroBr, nullptr, nullptr, nullptr),
             "numero_br");
}

} // namespace erp

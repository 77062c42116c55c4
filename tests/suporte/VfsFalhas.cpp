/*
 * Injects file-layer faults into SQLite for tests by registering, once and as the default, a VFS
 * that wraps the one that was default before. Each opened file is a TArquivo whose trailing bytes
 * hold the wrapped VFS's own file. Read, write, sync, truncate, lock, open and delete first ask
 * decide whether the armed plan fails them, then forward; every other call forwards directly. arma
 * sets the plan and zeroes the counters, desarma stops faults but keeps the counters, and the
 * accessors read them, all under one mutex.
 */
#include "tests/suporte/VfsFalhas.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <sqlite3.h>
#include <unistd.h>

namespace VfsFalhas {
namespace {

// The VFS that was default when instala ran; opens and deletes are forwarded to it, and Vfs starts
// as a copy of it.
sqlite3_vfs *Base = nullptr;
sqlite3_vfs Vfs;
sqlite3_io_methods Metodos;

// Guards the plan and every counter below, since decide may run on any thread SQLite uses while
// the test reads the counters.
std::mutex Exclusao;
TPlano Plano;
bool Armado = false;
long Contagem = 0;
long Disparos = 0;
// Per-kind counts: slot i holds the operation whose value is 1u << i, so Trava (1u << 4) lands in
// slot 4.
long ContagemDe[7] = {};
std::string UltimoArquivo;

// SQLite allocates Vfs.szOsFile bytes per file; this header takes the front and the wrapped VFS's
// file fills the rest.
struct TArquivo
{
    // Must be the first member so the sqlite3_file pointer SQLite passes can be cast to TArquivo
    // and back.
    sqlite3_file base;
    sqlite3_file *real;
    // Copy of the name, used to filter later calls on this file by trecho; longer names are cut to
    // 511 bytes.
    char nome[512];
};

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<TArquivo *>(f)->real;
}

// Full disk, busy and read-only give one fixed code each; ErroES and Morte give the I/O error of
// the operation, and an open falls to SQLITE_CANTOPEN.
int codigo(Efeito efeito, unsigned operacao)
{
    switch (efeito) {
    case Efeito::DiscoCheio:
        return SQLITE_FULL;
    case Efeito::Ocupado:
        return SQLITE_BUSY;
    case Efeito::SomenteLeitura:
        return SQLITE_READONLY;
    default:
        break;
    }
    switch (operacao) {
    case Leitura:
        return SQLITE_IOERR_READ;
    case Escrita:
        return SQLITE_IOERR_WRITE;
    case Sincronia:
        return SQLITE_IOERR_FSYNC;
    case Truncamento:
        return SQLITE_IOERR_TRUNCATE;
    case Trava:
        return SQLITE_IOERR_LOCK;
    case Apagamento:
        return SQLITE_IOERR_DELETE;
    default:
        return SQLITE_CANTOPEN;
    }
}

// The operations an effect can hit: a lock is refused, a file opens read-only.
unsigned alcance(const TPlano &p)
{
    if (p.efeito == Efeito::Ocupado)
        return p.operacoes & Trava;
    if (p.efeito == Efeito::SomenteLeitura)
        return p.operacoes & Abertura;
    return p.operacoes;
}

// Whether this operation fails, and how: SQLITE_OK when it goes through.
int decide(unsigned operacao, const char *nome, Efeito *efeito = nullptr)
{
    const std::lock_guard<std::mutex> g(Exclusao);
    // Unarmed, or an operation outside the effect's reach, is neither counted nor failed.
    if (!Armado || !(alcance(Plano) & operacao))
        return SQLITE_OK;
    // With a non-empty trecho, only files whose name contains it count; a call without a name
    // never matches then.
    if (!Plano.trecho.empty() && (!nome || !std::strstr(nome, Plano.trecho.c_str())))
        return SQLITE_OK;
    // Counting happens before the Nth test, so contagem() reports every matching operation, failed
    // or not.
    ++Contagem;
    for (int i = 0; i < 7; ++i)
        if (operacao == (1u << i))
            ++ContagemDe[i];
    // With enesima 3: counts 1 and 2 pass, count 3 fails, and counts 4 on pass again unless
    // persistente, which fails each of them too. An enesima below 1 fails nothing unless
    // persistente, which then fails every match.
    if (Contagem < Plano.enesima || (!Plano.persistente && Contagem > Plano.enesima))
        return SQLITE_OK;
    ++Disparos;
    UltimoArquivo = nome ? nome : "";
    // SIGKILL cannot be caught, so the process ends here, before the operation reaches the file.
    if (Plano.efeito == Efeito::Morte)
        ::kill(::getpid(), SIGKILL);
    // The effect is reported only when a fault fires; xOpen needs it to tell a read-only open from
    // a failure.
    if (efeito)
        *efeito = Plano.efeito;
    return codigo(Plano.efeito, operacao);
}

const char *nomeDe(sqlite3_file *f)
{
    return reinterpret_cast<TArquivo *>(f)->nome;
}

// Closes the wrapped file only if its open had set methods, and clears them so a repeated close
// forwards nothing.
int xClose(sqlite3_file *f)
{
    sqlite3_file *r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    r->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o)
{
    // The fault is decided before forwarding, so a failed read or write never reaches the file.
    if (const int rc = decide(Leitura, nomeDe(f)))
        return rc;
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    if (const int rc = decide(Escrita, nomeDe(f)))
        return rc;
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 n)
{
    if (const int rc = decide(Truncamento, nomeDe(f)))
        return rc;
    return real(f)->pMethods->xTruncate(real(f), n);
}
int xSync(sqlite3_file *f, int flags)
{
    if (const int rc = decide(Sincronia, nomeDe(f)))
        return rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *n)
{
    // Size, unlock, lock queries, file controls, shared memory and mapping have no Operacao kind,
    // so they always forward.
    return real(f)->pMethods->xFileSize(real(f), n);
}
int xLock(sqlite3_file *f, int nivel)
{
    if (const int rc = decide(Trava, nomeDe(f)))
        return rc;
    return real(f)->pMethods->xLock(real(f), nivel);
}
int xUnlock(sqlite3_file *f, int nivel)
{
    return real(f)->pMethods->xUnlock(real(f), nivel);
}
int xCheckReservedLock(sqlite3_file *f, int *r)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int i, int n, int e, void volatile **p)
{
    return real(f)->pMethods->xShmMap(real(f), i, n, e, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), o, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int apaga)
{
    return real(f)->pMethods->xShmUnmap(real(f), apaga);
}
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p)
{
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p)
{
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

int xOpen(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *saida)
{
    auto *a = reinterpret_cast<TArquivo *>(f);
    // SQLite calls xClose only when pMethods is set, so it stays null until the wrapped open has
    // set its own.
    a->base.pMethods = nullptr;
    // The wrapped file sits right after this header, inside the same block SQLite allocated.
    a->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + sizeof(TArquivo));
    a->real->pMethods = nullptr;
    a->nome[0] = 0;
    if (nome) {
        std::strncpy(a->nome, nome, sizeof a->nome - 1);
        a->nome[sizeof a->nome - 1] = 0;
    }
    Efeito efeito = Efeito::ErroES;
    if (const int rc = decide(Abertura, nome, &efeito)) {
        // Read-only applies just to main database files, which are reopened below without write or
        // create; for journals and other files this fault returns SQLITE_READONLY.
        if (efeito != Efeito::SomenteLeitura || !(flags & SQLITE_OPEN_MAIN_DB))
            return rc;
        // as a file without write permission: opened for reading only
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // The wrapped VFS opens the trailing file with the possibly rewritten flags.
    const int rc = Base->xOpen(Base, nome, a->real, flags, saida);
    // Our methods are installed only when the wrapped open left something for xClose to close.
    if (a->real->pMethods)
        a->base.pMethods = &Metodos;
    return rc;
}

int xDelete(sqlite3_vfs *, const char *nome, int sincroniza)
{
    if (const int rc = decide(Apagamento, nome))
        return rc;
    return Base->xDelete(Base, nome, sincroniza);
}

} // namespace

void instala()
{
    static std::once_flag uma;
    // call_once makes repeated calls, from any thread, do nothing after the first.
    std::call_once(uma, [] {
        Base = sqlite3_vfs_find(nullptr);
        // Functions not replaced below stay those of the wrapped VFS.
        Vfs = *Base;
        Vfs.zName = "zelta-falhas";
        // Each file gets room for the header plus the wrapped VFS's own file structure.
        Vfs.szOsFile = int(sizeof(TArquivo)) + Base->szOsFile;
        // the system's file structure follows ours, aligned for it
        static_assert(sizeof(TArquivo) % alignof(std::max_align_t) == 0);
        Vfs.xOpen = xOpen;
        Vfs.xDelete = xDelete;
        Vfs.pAppData = nullptr;
        Metodos = sqlite3_io_methods{};
        // Version 3 makes SQLite use the shared-memory and mapping entries, which forward to the
        // wrapped file.
        Metodos.iVersion = 3;
        Metodos.xClose = xClose;
        Metodos.xRead = xRead;
        Metodos.xWrite = xWrite;
        Metodos.xTruncate = xTruncate;
        Metodos.xSync = xSync;
        Metodos.xFileSize = xFileSize;
        Metodos.xLock = xLock;
        Metodos.xUnlock = xUnlock;
        Metodos.xCheckReservedLock = xCheckReservedLock;
        Metodos.xFileControl = xFileControl;
        Metodos.xSectorSize = xSectorSize;
        Metodos.xDeviceCharacteristics = xDeviceCharacteristics;
        Metodos.xShmMap = xShmMap;
        Metodos.xShmLock = xShmLock;
        Metodos.xShmBarrier = xShmBarrier;
        Metodos.xShmUnmap = xShmUnmap;
        Metodos.xFetch = xFetch;
        Metodos.xUnfetch = xUnfetch;
        // The second argument makes this VFS the default for connections opened afterwards without
        // naming one.
        sqlite3_vfs_register(&Vfs, 1);
    });
}

void arma(const TPlano &plano)
{
    const std::lock_guard<std::mutex> g(Exclusao);
    // Arming again replaces the plan and restarts counting, so enesima counts from this call.
    Plano = plano;
    Armado = true;
    Contagem = 0;
    Disparos = 0;
    std::fill(std::begin(ContagemDe), std::end(ContagemDe), 0);
    UltimoArquivo.clear();
}

void desarma()
{
    const std::lock_guard<std::mutex> g(Exclusao);
    // Counters and the last file name stay readable after disarming.
    Armado = false;
}

long contagem()
{
    const std::lock_guard<std::mutex> g(Exclusao);
    return Contagem;
}

long contagemDe(unsigned operacao)
{
    const std::lock_guard<std::mutex> g(Exclusao);
    // Only a single kind matches a slot; Todas or a combination of kinds returns 0.
    for (int i = 0; i < 7; ++i)
        if (operacao == (1u << i))
            return ContagemDe[i];
    return 0;
}

long disparos()
{
    const std::lock_guard<std::mutex> g(Exclusao);
    return Disparos;
}

std::string ultimoArquivo()
{
    const std::lock_guard<std::mutex> g(Exclusao);
    return UltimoArquivo;
}

const char *nomeOperacao(unsigned operacao)
{
    switch (operacao) {
    case Leitura:
        return "leitura";
    case Escrita:
        return "escrita";
    case Sincronia:
        return "sincronia";
    case Truncamento:
        return "truncamento";
    case Trava:
        return "trava";
    case Apagamento:
        return "apagamento";
    case Abertura:
        return "abertura";
    default:
        return "operação";
    }
}

const char *nomeEfeito(Efeito efeito)
{
    switch (efeito) {
    case Efeito::DiscoCheio:
        return "disco cheio";
    case Efeito::ErroES:
        return "erro de E/S";
    case Efeito::Ocupado:
        return "trava negada";
    case Efeito::SomenteLeitura:
        return "somente leitura";
    case Efeito::Morte:
        return "morte";
    }
    return "";
}

} // namespace VfsFalhas

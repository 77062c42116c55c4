#pragma once

#include <string>

// Faults of the file layer under SQLite, for tests. instala() registers, as the default, a VFS
// wrapped around the system's one: every file SQLite opens (database files, journals, the files of
// the routines' private connections) goes through it. Armed with a plan, it fails the Nth operation
// of the chosen kinds on files whose name holds a given text, the way a disk or another process
// would: a full disk, an I/O error, a lock that is not granted, a file opened read-only, or the
// process killed right there.
namespace VfsFalhas {

enum Operacao : unsigned
{
    Leitura = 1u << 0,
    Escrita = 1u << 1,
    Sincronia = 1u << 2,
    Truncamento = 1u << 3,
    Trava = 1u << 4,
    Apagamento = 1u << 5,
    Abertura = 1u << 6,
    Todas = 0x7f
};

enum class Efeito
{
    DiscoCheio,     // SQLITE_FULL
    ErroES,         // SQLITE_IOERR_<operation>
    Ocupado,        // SQLITE_BUSY (locks)
    SomenteLeitura, // the file opens read-only, as a file without write permission does
    Morte           // SIGKILL before the operation
};

struct TPlano
{
    // part of the file name ("" for every file)
    std::string trecho;
    unsigned operacoes = Todas;
    // the operation that fails, counted from 1 among those that match since the plan was armed
    long enesima = 1;
    Efeito efeito = Efeito::ErroES;
    // every matching operation from the Nth on fails, until desarma()
    bool persistente = false;
};

// Idempotent; the wrapped VFS becomes the default for connections opened afterwards.
void instala();
void arma(const TPlano &plano);
void desarma();
// matching operations seen since the plan was armed
long contagem();
// the same, of one kind
long contagemDe(unsigned operacao);
// faults the plan caused
long disparos();
// the name of the file of the last fault ("" when none)
std::string ultimoArquivo();

const char *nomeOperacao(unsigned operacao);
const char *nomeEfeito(Efeito efeito);

} // namespace VfsFalhas

/*
 * Keeps a process-wide list of named SQL statements, scans statement text for bind markers, and
 * checks and records each run of a listed statement. Each TComandoSql adds itself to the list
 * under a mutex when it is constructed and removes itself when it is destroyed, except those built
 * with the TAvulso tag, which never enter the list. CatalogoSql reads that list to find, sort and
 * print entries. ParametrosDoSql and SqlParaDriver share one scanner, fimDoTextoCitado, so both
 * skip quoted texts the same way. The run checks share one lazily created TAnotacoes, and a
 * non-empty folder in it switches them on.
 */
#include "data/ComandoSql.h"

#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Valor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// the registry outlives every entry: entries of other units may be destroyed after this one
QList<const TComandoSql *> &registro()
{
    static QList<const TComandoSql *> *lista = new QList<const TComandoSql *>;
    return *lista;
}

QMutex &travaRegistro()
{
    // Never freed, like the list, so a destructor that runs late still locks a live mutex.
    static QMutex *trava = new QMutex;
    return *trava;
}

} // namespace

// Every catalogued constructor ends here. The entry is appended under the lock, so entries built
// from several units or threads do not race on the list. FParametros keeps the pointer, not a
// copy, so the declaration text must outlive the entry; a string literal does.
TComandoSql::TComandoSql(QString nome, Gerador gerador, const char *parametros)
    : FNome(std::move(nome)), FGerador(std::move(gerador)), FParametros(parametros)
{
    const QMutexLocker trava(&travaRegistro());
    registro().append(this);
}

// The text is captured by value, and the generator ignores the dialect, so the same text is given
// on every backend.
TComandoSql::TComandoSql(QString nome, QString texto, const char *parametros)
    : TComandoSql(
          std::move(nome), [texto](const TDialeto &) { return texto; }, parametros)
{
}

// Registration happens in the delegated constructor first. A non-empty partes is what makes
// variavel() true; an empty one leaves the entry fixed.
TComandoSql::TComandoSql(QString nome, Gerador exemplo, const char *parametros, QString partes)
    : TComandoSql(std::move(nome), std::move(exemplo), parametros)
{
    FPartes = std::move(partes);
}

// Does not delegate to the registering constructor, so the entry is never appended, and FAvulso
// makes the destructor skip removal. The empty declaration makes parametros() return an empty
// list.
TComandoSql::TComandoSql(TAvulso, QString texto)
    : FNome(QStringLiteral("(avulso)")), FGerador([texto](const TDialeto &) { return texto; }),
      FParametros(""), FPartes(QStringLiteral("texto avulso")), FAvulso(true)
{
}

TComandoSql::~TComandoSql()
{
    if (FAvulso)
        return;
    const QMutexLocker trava(&travaRegistro());
    registro().removeOne(this);
}

QString TComandoSql::texto(const TDialeto &d) const
{
    // An empty text means the statement has no form on this backend. It is returned untouched,
    // without the date rewrite, so that imprime can skip it.
    const QString t = FGerador(d);
    return t.isEmpty() ? t : d.comParametrosData(t, parametrosData());
}

QStringList TComandoSql::parametrosData() const
{
    // Parses the declaration again on each call, so a malformed declaration throws EErro here too.
    QStringList nomes;
    for (const TParametroSql &p : parametros())
        if (p.tipo == TTipoParametro::Data)
            nomes << p.nome;
    return nomes;
}

QList<TParametroSql> TComandoSql::parametros() const
{
    // Example: "ID inteiro, DIA data" splits at commas into "ID inteiro" and " DIA data". Each
    // part is trimmed and split at spaces into exactly two words, giving {ID, Inteiro} and {DIA,
    // Data}. A blank declaration gives an empty list.
    QList<TParametroSql> lista;
    const QString declaracao = QString::fromUtf8(FParametros).trimmed();
    if (declaracao.isEmpty())
        return lista;
    for (const QString &item : declaracao.split(QLatin1Char(','))) {
        const QStringList partes = item.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // One word, three words, or a blank item between two commas ("A texto,,B data") all throw
        // here.
        if (partes.size() != 2)
            throw EErro(
                QStringLiteral("Comando %1: parâmetro mal declarado \"%2\".").arg(FNome, item.trimmed()));
        const QString &tipo = partes.at(1);
        TTipoParametro t;
        // Type words must match exactly, case included, so "Texto", or "numero" without the
        // accent, is rejected.
        if (tipo == QLatin1String("texto"))
            t = TTipoParametro::Texto;
        else if (tipo == QLatin1String("inteiro"))
            t = TTipoParametro::Inteiro;
        else if (tipo == QStringLiteral("número"))
            t = TTipoParametro::Numero;
        else if (tipo == QLatin1String("data"))
            t = TTipoParametro::Data;
        else
            throw EErro(
                QStringLiteral("Comando %1: tipo de parâmetro desconhecido \"%2\".").arg(FNome, tipo));
        lista.append({partes.at(0), t});
    }
    return lista;
}

namespace {
bool caractereDeNome(QChar c)
{
    // Marks the characters that continue a name: letters, digits, _, $ and #. It ends a :NAME
    // marker, and it tells whether a quote or $ sits inside an identifier.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// When a quoted text or quoted name starts at i: the position just after it (the end of the
// statement when it is not closed); else -1. Beside '...' and "...", Oracle's q'[...]' (any of
// [] {} () <> or one same character around the text, also nq'...') and PostgreSQL's $$...$$ and
// $tag$...$tag$.
qsizetype fimDoTextoCitado(const QString &sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    // aposNome keeps an identifier from opening a quote. In "seq'", the q follows 'e', so it is
    // not taken as q'...'. In "a$b", the $ follows 'a', so it is not taken as a dollar quote.
    const bool aposNome = i > 0 && caractereDeNome(sql.at(i - 1));
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        const qsizetype fim = sql.indexOf(c, i + 1);
        // An unclosed quote runs to the end of the text. Doubled quotes need no special case:
        // 'it''s' is read as the span 'it' followed by a new span 's'.
        return fim < 0 ? n : fim + 1;
    }
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && sql.at(i + 1) == QLatin1Char('\'')) {
        // nq'...' is accepted only when the n itself starts a word, so in "xnq'" the q is refused.
        const bool nacional = i > 0 &&
                              (sql.at(i - 1) == QLatin1Char('n') || sql.at(i - 1) == QLatin1Char('N')) &&
                              !(i > 1 && caractereDeNome(sql.at(i - 2)));
        if (aposNome && !nacional)
            return -1;
        const QChar abre = sql.at(i + 2);
        if (abre.isSpace())
            return -1;
        QChar fecha = abre;
        if (abre == QLatin1Char('['))
            fecha = QLatin1Char(']');
        else if (abre == QLatin1Char('{'))
            fecha = QLatin1Char('}');
        else if (abre == QLatin1Char('('))
            fecha = QLatin1Char(')');
        else if (abre == QLatin1Char('<'))
            fecha = QLatin1Char('>');
        // The closing mark is the closing character followed by a quote, searched from just after
        // the opener. Example: for q'[]', the mark "]'" is found at i+3, and i+5 is returned.
        const QString final = QString(fecha) + QLatin1Char('\'');
        const qsizetype fim = sql.indexOf(final, i + 3);
        return fim < 0 ? n : fim + 2;
    }
    if (c == QLatin1Char('$') && !aposNome) {
        qsizetype k = i + 1;
        // A tag must start with a letter or an underscore. For "$1", k stops at '1', which is not
        // '$', so no quote is found. For "$$", the tag is empty.
        if (k < n && (sql.at(k).isLetter() || sql.at(k) == QLatin1Char('_'))) {
            while (k < n && (sql.at(k).isLetterOrNumber() || sql.at(k) == QLatin1Char('_')))
                ++k;
        }
        if (k >= n || sql.at(k) != QLatin1Char('$'))
            return -1;
        // The mark holds both dollars (for example "$f$"), and the closing search starts after the
        // opening mark.
        const QString marca = sql.mid(i, k - i + 1);
        const qsizetype fim = sql.indexOf(marca, k + 1);
        return fim < 0 ? n : fim + marca.size();
    }
    return -1;
}
} // namespace

// Walks the text once, skipping quoted spans and both comment kinds, and collects the names that
// follow single colons. Example: "select :A, :a, x::int where y = :B -- :C" gives A and B. The
// second :a matches A with case ignored, :: is skipped, and the comment is never read.
QStringList ParametrosDoSql(const QString &sql)
{
    QStringList nomes;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (const qsizetype fimTexto = fimDoTextoCitado(sql, i); fimTexto >= 0) {
            i = fimTexto;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            i = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == QLatin1Char(':')) {
            // Both colons are stepped over together, so the second one cannot start a marker.
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            qsizetype fim = i + 1;
            while (fim < n && caractereDeNome(sql.at(fim)))
                ++fim;
            // A colon with no name character after it gives an empty name, which is dropped.
            const QString nome = sql.mid(i + 1, fim - i - 1);
            if (!nome.isEmpty() && !nomes.contains(nome, Qt::CaseInsensitive))
                nomes << nome;
            // The scan always advances at least one character, so the loop ends.
            i = std::max(fim, i + 1);
        } else {
            ++i;
        }
    }
    return nomes;
}

// Returns a copy of the same length, and only characters inside comment bodies change. Example:
// "-- it's :x\nselect :y" becomes "-- it s  x\nselect :y", and the real marker :y is kept.
QString SqlParaDriver(const QString &sql)
{
    QString t = sql;
    const qsizetype n = t.size();
    auto limpa = [&t](qsizetype de, qsizetype ate) {
        for (qsizetype k = de; k < ate; ++k) {
            const QChar c = t.at(k);
            if (c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('\'') ||
                c == QLatin1Char('"') || c == QLatin1Char('`'))
                t[k] = QLatin1Char(' ');
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t.at(i);
        if (const qsizetype fimTexto = fimDoTextoCitado(t, i); fimTexto >= 0) {
            i = fimTexto;
        } else if (c == QLatin1Char('-') && i + 1 < n && t.at(i + 1) == QLatin1Char('-')) {
            qsizetype fim = t.indexOf(QLatin1Char('\n'), i);
            if (fim < 0)
                fim = n;
            limpa(i + 2, fim);
            i = fim;
        } else if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*')) {
            qsizetype fim = t.indexOf(QLatin1String("*/"), i + 2);
            if (fim < 0)
                fim = n;
            limpa(i + 2, fim);
            // For an unclosed block comment, fim is n, and min keeps i from passing the end.
            i = std::min(fim + 2, n);
        } else {
            ++i;
        }
    }
    return t;
}

namespace CatalogoSql {

QList<const TComandoSql *> entradas()
{
    QList<const TComandoSql *> lista;
    {
        // The list is copied under the lock and sorted outside it. stable_sort keeps names that
        // differ only in case in the order they were registered.
        const QMutexLocker trava(&travaRegistro());
        lista = registro();
    }
    std::stable_sort(lista.begin(), lista.end(), [](const TComandoSql *a, const TComandoSql *b) {
        return a->nome().compare(b->nome(), Qt::CaseInsensitive) < 0;
    });
    return lista;
}

const TComandoSql *procura(const QString &nome)
{
    // This is an exact, case-sensitive match that returns the first registered entry with that
    // name, with the list locked during the scan.
    const QMutexLocker trava(&travaRegistro());
    for (const TComandoSql *c : std::as_const(registro()))
        if (c->nome() == nome)
            return c;
    return nullptr;
}

QString nomeTipo(TTipoParametro tipo)
{
    // Gives back the same words parametros() parses, so a printed declaration uses the accepted
    // spelling.
    switch (tipo) {
    case TTipoParametro::Texto:
        return QStringLiteral("texto");
    case TTipoParametro::Inteiro:
        return QStringLiteral("inteiro");
    case TTipoParametro::Numero:
        return QStringLiteral("número");
    case TTipoParametro::Data:
        return QStringLiteral("data");
    }
    return QString();
}

QString imprime(const TDialeto &d)
{
    // Example block: an entry X declared "ID inteiro" prints "-- X (:ID inteiro)", then its text,
    // then "--;". Entries that are empty on this dialect are left out. A malformed declaration
    // throws EErro and ends the whole print.
    QString saida;
    for (const TComandoSql *c : entradas()) {
        const QString texto = c->texto(d);
        if (texto.isEmpty())
            continue;
        QStringList parametros;
        for (const TParametroSql &p : c->parametros())
            parametros << QLatin1Char(':') + p.nome + QLatin1Char(' ') + nomeTipo(p.tipo);
        saida += QStringLiteral("-- ") + c->nome() + QStringLiteral(" (") +
                 (parametros.isEmpty() ? QStringLiteral("sem parâmetros")
                                       : parametros.join(QStringLiteral(", "))) +
                 QStringLiteral(")\n");
        if (c->variavel())
            saida += QStringLiteral("-- montado em tempo de execução: ") + c->partesVariaveis() +
                     QStringLiteral("; impresso com valores de exemplo\n");
        saida += texto + QLatin1Char('\n') + QStringLiteral("--;\n");
    }
    return saida;
}

namespace {
// Holds the state shared by the run checks: the folder, the names already noted so that each is
// written once, and the mutex that guards both and the file writes.
struct TAnotacoes
{
    QMutex trava;
    QString pasta = qEnvironmentVariable("ZELTA_SQL_EXECUTADOS");
    QSet<QString> anotados;
    // read without the lock on every run: off, as at the line, the notes cost nothing
    std::atomic<bool> ligadas{!pasta.isEmpty()};
};
TAnotacoes &anotacoes()
{
    // Created on first use, which reads the environment then, and never freed.
    static TAnotacoes *a = new TAnotacoes;
    return *a;
}

// one line of the notes of this process; the caller holds the lock
void anota(TAnotacoes &a, const QString &linha)
{
    // The folder is created again on every write. A file that cannot be opened loses the line
    // without any error.
    QDir().mkpath(a.pasta);
    QFile arquivo(
        QDir(a.pasta).filePath(QStringLiteral("executados-%1.txt").arg(QCoreApplication::applicationPid())));
    if (arquivo.open(QIODevice::Append | QIODevice::Text))
        arquivo.write(linha.toUtf8() + '\n');
}

// whether a value may go to a parameter declared with that type (Null goes anywhere)
bool valorDoTipo(const TValor &valor, TTipoParametro tipo)
{
    // Null or empty values pass any type.
    if (valor.isNullOuVazio())
        return true;
    switch (tipo) {
    case TTipoParametro::Texto:
        return valor.isTexto();
    case TTipoParametro::Inteiro:
        // Example: 3.0 passes as inteiro, and 3.5 fails.
        return valor.isNumero() && std::trunc(valor.comoNumero()) == valor.comoNumero();
    case TTipoParametro::Numero:
        return valor.isNumero();
    case TTipoParametro::Data:
        return valor.isDataHora();
    }
    return false;
}

QString nomeTipoValor(const TValor &valor)
{
    if (valor.isTexto())
        return QStringLiteral("texto");
    if (valor.isNumero())
        return QStringLiteral("número %1").arg(valor.comoNumero());
    if (valor.isDataHora())
        return QStringLiteral("data");
    return QStringLiteral("outro");
}

bool conferindo(const TComandoSql &comando)
{
    // Free-standing and variable entries are never checked, and a folder must be set.
    return !comando.avulso() && !comando.variavel() && !anotacoes().pasta.isEmpty();
}
} // namespace

namespace {
// One pointer shared by all threads. It is read with a relaxed load on every run, and a null value
// means no hook.
std::atomic<TGanchoExecucao> ganchoExecucao{nullptr};
} // namespace

void defineGanchoExecucao(TGanchoExecucao gancho)
{
    ganchoExecucao.store(gancho);
}

// The hook runs before the notes and outside the lock, so it runs even with notes off, and an
// exception from it skips this run's note. Under the lock, the folder is checked again, since
// definePastaExecucoes may have emptied it after the unlocked flag was read.
void anotaExecucao(const TComandoSql &comando)
{
    if (comando.avulso())
        return;
    if (const TGanchoExecucao gancho = ganchoExecucao.load(std::memory_order_relaxed))
        gancho(comando);
    TAnotacoes &a = anotacoes();
    if (!a.ligadas.load(std::memory_order_relaxed))
        return;
    const QMutexLocker travado(&a.trava);
    if (a.pasta.isEmpty() || a.anotados.contains(comando.nome()))
        return;
    // A name is written once per folder setting, because definePastaExecucoes clears the set.
    a.anotados.insert(comando.nome());
    anota(a, comando.nome());
}

void confereValor(const TComandoSql &comando, const QString &parametro, const TValor &valor)
{
    // Called once per bound value. The name lookup is case-sensitive. Example: for "ID inteiro",
    // binding 2.5 notes "!X: :ID declarado inteiro recebeu número 2.5". When the declaration
    // itself is malformed, the EErro message is noted instead.
    TAnotacoes &a = anotacoes();
    if (!a.ligadas.load(std::memory_order_relaxed))
        return;
    const QMutexLocker travado(&a.trava);
    if (!conferindo(comando))
        return;
    QString problema;
    try {
        const QList<TParametroSql> declarados = comando.parametros();
        const auto p = std::find_if(declarados.cbegin(), declarados.cend(),
                                    [&](const TParametroSql &d) { return d.nome == parametro; });
        if (p == declarados.cend())
            problema = QStringLiteral("o parâmetro :%1 não está declarado").arg(parametro);
        else if (!valorDoTipo(valor, p->tipo))
            problema = QStringLiteral(":%1 declarado %2 recebeu %3")
                           .arg(parametro, nomeTipo(p->tipo), nomeTipoValor(valor));
    } catch (const std::exception &e) {
        problema = QString::fromUtf8(e.what());
    }
    if (!problema.isEmpty())
        anota(a, QStringLiteral("!") + comando.nome() + QStringLiteral(": ") + problema);
}

void confereNomes(const TComandoSql &comando, const QList<QPair<QString, QVariant>> &ligados)
{
    TAnotacoes &a = anotacoes();
    if (!a.ligadas.load(std::memory_order_relaxed))
        return;
    const QMutexLocker travado(&a.trava);
    if (!conferindo(comando))
        return;
    try {
        // ligados holds markers with their colon, so mid(1) strips it before the names are
        // compared. One line is noted for each declared parameter left unbound.
        for (const TParametroSql &p : comando.parametros())
            if (std::none_of(ligados.cbegin(), ligados.cend(),
                             [&](const QPair<QString, QVariant> &l) { return l.first.mid(1) == p.nome; }))
                anota(a, QStringLiteral("!") + comando.nome() +
                             QStringLiteral(": executado sem valor para :%1").arg(p.nome));
    } catch (const std::exception &e) {
        anota(a, QStringLiteral("!") + comando.nome() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

QString pastaExecucoes()
{
    TAnotacoes &a = anotacoes();
    const QMutexLocker travado(&a.trava);
    return a.pasta;
}

void definePastaExecucoes(const QString &pasta)
{
    // A non-empty folder turns the notes on and an empty one turns them off. The set of noted
    // names is cleared, so the next run of each entry writes its name again.
    TAnotacoes &a = anotacoes();
    const QMutexLocker travado(&a.trava);
    a.pasta = pasta;
    a.ligadas = !pasta.isEmpty();
    a.anotados.clear();
}

bool executa(QSqlQuery &q, const TComandoSql &comando, const QString &texto,
             const QList<QPair<QString, QVariant>> &valores)
{
    // The run is noted first, so the hook and the note happen even when prepare or exec fails.
    // Without values the text runs as given; otherwise each name gets a colon before binding.
    anotaExecucao(comando);
    if (valores.isEmpty())
        return q.exec(texto);
    if (!q.prepare(texto))
        return false;
    for (const auto &[nome, valor] : valores)
        q.bindValue(QLatin1Char(':') + nome, valor);
    return q.exec();
}

} // namespace CatalogoSql

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDialeto;
class TValor;
class QSqlQuery;

// Kind of a bind parameter, as the statement catalog names it.
enum class TTipoParametro
{
    Texto,
    Inteiro,
    Numero,
    Data
};

struct TParametroSql
{
    QString nome;
    TTipoParametro tipo;
};

// One named SQL statement of the module. Its text is written for the backend of the connection
// by the unit that runs it, through the dialect; every statement the module runs is one of these
// (TConsulta and TConsultaMantida take nothing else), and every one of them is listed in the
// statement catalog (CatalogoSql), which prints them per backend for the database administrator.
//
// A statement whose text has run-time parts (a sequence or column name, a layout's column list, a
// search dialog's filter, a text read from the database) is "variable": its runner builds the text
// and hands it with the entry; the catalog prints it with representative values.
//
// Entries are defined at namespace scope in the unit that runs them, so that each registers itself
// in the catalog when the program (or the module's library) is loaded.
class TComandoSql
{
public:
    using Gerador = std::function<QString(const TDialeto &)>;

    // parametros: "NOME tipo, NOME tipo", tipo one of texto, inteiro, número, data (the names as
    // the statement writes them, without the colon)
    TComandoSql(QString nome, Gerador gerador, const char *parametros = "");
    TComandoSql(QString nome, QString texto, const char *parametros = "");
    // a statement with run-time parts: exemplo writes it with representative values, partes says
    // what is filled at run time
    TComandoSql(QString nome, Gerador exemplo, const char *parametros, QString partes);
    ~TComandoSql();
    TComandoSql(const TComandoSql &) = delete;
    TComandoSql &operator=(const TComandoSql &) = delete;

    const QString &nome() const { return FNome; }
    // the text on the backend of d; for a variable statement with representative values. Empty when
    // the statement does not exist on that backend. Parameters declared as dates are written as the
    // backend takes a zone-less date (TDialeto::comParametrosData).
    QString texto(const TDialeto &d) const;
    // the names of the parameters declared as dates
    QStringList parametrosData() const;
    bool variavel() const { return !FPartes.isEmpty(); }
    const QString &partesVariaveis() const { return FPartes; }
    // the declared parameters; throws EErro when their declaration is malformed
    QList<TParametroSql> parametros() const;
    const char *declaracaoParametros() const { return FParametros; }
    // a statement outside the catalog (TComandoAvulso)
    bool avulso() const { return FAvulso; }

protected:
    struct TAvulso
    {
    };
    // not registered in the catalog
    TComandoSql(TAvulso, QString texto);

private:
    QString FNome;
    Gerador FGerador;
    const char *FParametros;
    QString FPartes;
    bool FAvulso = false;
};

// The names of the ":NAME" parameters of a statement, each once, in order of first appearance.
// Markers inside quoted texts (Oracle's q'[...]' and PostgreSQL's $$...$$ and $tag$...$tag$ among
// them), quoted names and comments, and "::" casts, are not parameters.
QStringList ParametrosDoSql(const QString &sql);

// The text handed to the driver. Qt's scanner of ":NAME" markers skips quoted texts but not comments,
// and a quote inside a comment makes it take the real markers after it for quoted text: inside the
// comments of a statement (a caller's SELECT, a layout's query) the characters that the scanner reads
// (: ? ' " `) become blanks. Everything else is kept as written, optimizer hints included.
QString SqlParaDriver(const QString &sql);

namespace CatalogoSql {

// every entry of the loaded program, ordered by name
QList<const TComandoSql *> entradas();
const TComandoSql *procura(const QString &nome);

// The whole catalog on one backend: per entry a comment line with its name and parameters (and a
// second one naming the run-time parts of a variable statement), the statement, and a line "--;".
QString imprime(const TDialeto &d);

QString nomeTipo(TTipoParametro tipo);

// Notes that an entry is about to run. With the environment variable ZELTA_SQL_EXECUTADOS naming a
// folder, the first run of each entry in a process adds its name to a file of that folder, so a
// test run can check that everything the module ran is in the catalog.
void anotaExecucao(const TComandoSql &comando);
// A test's fault injection: called before every run of a catalogued entry, it may raise (that run
// fails as the server's error would) or end the process. None is set in the module (one load of a
// pointer per run).
using TGanchoExecucao = void (*)(const TComandoSql &comando);
void defineGanchoExecucao(TGanchoExecucao gancho);
// With the notes on, a run of a fixed entry is checked against its declaration: every bound value of
// its parameter's type (Null goes anywhere), no parameter bound that it does not declare, none it
// declares left unbound. Differences are noted for the same check.
void confereValor(const TComandoSql &comando, const QString &parametro, const TValor &valor);
// ligados: the values bound by name (":NOME", value)
void confereNomes(const TComandoSql &comando, const QList<QPair<QString, QVariant>> &ligados);
// The folder of those notes (for a test that checks the check).
QString pastaExecucoes();
void definePastaExecucoes(const QString &pasta);

// Runs one entry on q directly (statements of the connection's own set-up, before the data module
// takes it). Values are bound by name. Returns false with q's error on failure.
bool executa(QSqlQuery &q, const TComandoSql &comando, const QString &texto,
             const QList<QPair<QString, QVariant>> &valores = {});

} // namespace CatalogoSql

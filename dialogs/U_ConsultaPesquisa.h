#pragma once

#include "data/Dialeto.h"
#include "data/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>

class TComandoSql;
class TDialeto;

// The search dialogs' statement and the rows it returned.
//
// The statement is kept as a list of lines in which two comments mark the filter region and the sort
// region, so that each can be replaced without touching the other:
//
//     SELECT * FROM (
//     <the caller's SQL>
//     )
//     /* Clausula WHERE */
//     [WHERE ...]                 the filter line, once a search has run
//     /* Clausula ORDER BY */
//     [ORDER BY ...]              the sort line
//
// The rows are read whole into memory when the statement is opened: the grid shows this copy, and
// the report dialog ticks rows in it without touching the database.
//
// Each dialog runs its statement as its own entry of the statement catalog, one with run-time parts
// (the caller's SELECT, the filter and the sort).
class TConsultaPesquisa
{
public:
    explicit TConsultaPesquisa(const TComandoSql &comando) : FComando(comando) {}

    static const QString MarcadorWhere;
    static const QString MarcadorOrderBy;
    // name of the search text's parameter
    static const QString ParametroPesquisa;

    QStringList &linhas() { return FLinhas; }
    const QStringList &linhas() const { return FLinhas; }
    QString texto() const { return FLinhas.join(QLatin1Char('\n')); }

    // Search step: deletes the lines from the last WHERE marker up to, not including, the last ORDER BY
    // marker, and puts there the WHERE marker and the filter line; valor is bound to the search text's
    // parameter from now on.
    void trocaFiltro(const QString &linhaFiltro, const TValor &valor);
    // Sort step: deletes every line from the last ORDER BY marker to the end, then adds the marker and
    // the sort line. The filter stays.
    void trocaOrdem(const QString &linhaOrdem);
    // Forgets the search text's parameter (a new statement without a filter).
    void limpaParametro() { FTemParametro = false; }

    // Runs the statement on the module's connection and reads every row; throws EErro with the
    // server's message (the earlier rows are then gone).
    void abre();
    void fecha();
    bool ativo() const { return FAtivo; }

    const QStringList &campos() const { return FCampos; }
    int numCampos() const { return int(FCampos.size()); }
    // Column of a name, compared upper-cased; -1 when missing.
    int indiceCampo(const QString &nome) const;
    // Kind of a column (Texto for none).
    TTipoColuna tipoCampo(int coluna) const { return FTipos.value(coluna, TTipoColuna::Texto); }
    int numLinhas() const { return int(FRegistros.size()); }
    TValor valor(int linha, int coluna) const;
    void defineValor(int linha, int coluna, const TValor &valor);

private:
    const TComandoSql &FComando;
    QStringList FLinhas;
    bool FTemParametro = false;
    TValor FParametro;
    bool FAtivo = false;
    QStringList FCampos;
    QList<TTipoColuna> FTipos;
    QList<QList<TValor>> FRegistros;
};

// The case choice of the search panel.
enum class TCaixaPesquisa
{
    Maiusculas,
    Minusculas,
    Identico
};

// The comparison part of a filter: the operator with the parameter's name, and the value to bind.
struct TPredicado
{
    QString texto;
    TValor valor;
};

// The operators of the search panel, in the list's order.
const QStringList &OperadoresPesquisa();

// "Contendo", "Iniciado", "Finalizado": LIKE with the trimmed text between "%" as the name says; any
// other operator ("=", "<", "<=", ">", ">=", "<>") compares with the trimmed text. The text is always
// a bound parameter; "%" and "_" keep their pattern meaning in the LIKE forms.
TPredicado Predicado(const QString &operador, const QString &valor);
bool EhOperadorLike(const QString &operador);

// A column name as a quoted identifier (double quotes inside it doubled).
QString IdentificadorEntreAspas(const QString &nome);

// The filter line "WHERE <column> <predicate>": the column as a quoted identifier, inside UPPER or
// LOWER when a case is chosen (the text is then upper- or lower-cased too, every letter, on every
// backend). A date or number column is searched in the text the grid shows it in (dd/mm/yyyy, the
// module's decimal separator), as Oracle converts it with the session's formats; compared as it is
// ("=", "<", ... with "Idêntico") it takes the text as a date or number, and a text that is none
// raises EErro.
TPredicado LinhaFiltro(const TDialeto &dialeto, const QString &coluna, TCaixaPesquisa caixa,
                       const QString &operador, const QString &texto, TTipoColuna tipo = TTipoColuna::Texto);

// The statement catalog's example of the search dialogs: the caller's SELECT given by linhas, with
// the filter an operator would choose most (names containing a text, in upper case).
void FiltroDeExemplo(TConsultaPesquisa &consulta, const TDialeto &dialeto, const QStringList &linhas);

// The sort line for a column: "ORDER BY" the column as a quoted identifier, empty values last as
// Oracle sorts them.
QString LinhaOrdem(const QString &coluna);

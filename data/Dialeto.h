#pragma once

#include "data/Valor.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

// Parameters of a connection as the host hands them over: database ("SERVER NAME"), user,
// password and extra named parameters ("DEFAULT COMPANY").
struct TParametrosConexao
{
    QString Database;
    QString UserName;
    QString Password;
    QMap<QString, QString> Params;
};

// Kind of a result column, as the fixed-width labels tell numbers, dates and texts apart.
enum class TTipoColuna
{
    Inteiro,
    Flutuante,
    DataHora,
    Texto,
    Outro
};

class QSqlQuery;

// The ERP schemas, in creation order.
const QStringList &EsquemasERP();

// The one place where the database backends differ. Everything else is portable SQL.
class TDialeto
{
public:
    enum class Motor
    {
        SQLite,
        PostgreSQL,
        Oracle
    };

    virtual ~TDialeto() = default;
    virtual Motor motor() const = 0;
    virtual QString nomeMotor() const = 0;
    // Qt SQL driver of the backend
    virtual QString driverQt() const = 0;

    // Configures db from the connection parameters and opens it; throws EErro with a clear message.
    // On failure nothing is left open.
    virtual void abre(QSqlDatabase &db, const TParametrosConexao &p) const = 0;

    // The connection's set-up for the ERP, in order: application role, national-language settings,
    // company. The statements run on db; rolePassword may be empty where the backend takes none.
    virtual QStringList comandosPapel(const QString &senhaPapel) const = 0;

    // A call of a stored procedure, given in its ERP form "SCHEMA.PKG.NAME(:a, :b)" or "SCHEMA.NAME".
    virtual QString bloco(const QString &chamada) const = 0;
    // A function of the ERP used as a value inside SQL, with its argument list (may be empty).
    virtual QString funcao(const QString &nome, const QString &argumentos = QString()) const = 0;
    // The current company inside SQL.
    QString empresaAtual() const { return funcao(QStringLiteral("ZELTA.PKG_ZELTA.Get_Empresa")); }
    // The server clock inside SQL.
    virtual QString agora() const = 0;
    // Statement that reads the next value of a sequence under the column SEQUENCIAL.
    virtual QString proximoValor(const QString &sequencia) const = 0;
    // The date part of a date-time, as a date-time at midnight (TRUNC).
    virtual QString truncaData(const QString &expressao) const = 0;
    // Whole months between two dates (months_between).
    virtual QString mesesEntre(const QString &fim, const QString &inicio) const = 0;
    // Comma-separated aggregate of texts (WM_CONCAT).
    virtual QString agregaTexto(const QString &expressao) const = 0;
    // Alias a subquery in FROM needs on some backends (" q" or "").
    virtual QString aliasSubconsulta(const QString &alias) const = 0;
    // The database user name inside SQL.
    virtual QString usuarioBanco() const = 0;
    // A column read as text inside UPPER, LOWER or LIKE (Oracle and SQLite convert numbers and dates
    // by themselves; PostgreSQL needs the cast).
    virtual QString colunaComoTexto(const QString &expressao) const { return expressao; }
    // The name the server gives a column that Oracle names nome (PostgreSQL folds a name written
    // without quotes, which Oracle keeps in upper case, to lower case; a quoted alias with lower-case
    // letters stays as written; SQLite matches names without regard to case).
    virtual QString nomeNaoCitado(const QString &nome) const { return nome; }
    // What follows a LIKE pattern so that no character of it escapes another (Oracle and SQLite have
    // no escape character unless one is named; PostgreSQL takes the backslash by default).
    virtual QString semEscapeLike() const { return QString(); }
    // Text of a number with a comma as decimal separator and a full stop as group separator, with
    // the given count of decimals (TO_CHAR with NLS_NUMERIC_CHARACTERS).
    virtual QString numeroFormatado(const QString &expressao, int decimais) const = 0;

    // Oracle's concatenation of texts (a || b || ...): a NULL part counts as an empty text, and an
    // empty result is NULL. PostgreSQL's and SQLite's || give NULL as soon as one part is NULL.
    virtual QString concatena(const QStringList &partes) const;
    // A text expression as Oracle gives it: an empty text is NULL (a CASE that gives '').
    virtual QString vazioNulo(const QString &expressao) const
    {
        return QStringLiteral("NULLIF(%1, '')").arg(expressao);
    }
    // A text expression in upper or lower case, every letter as Oracle's UPPER and LOWER change it
    // (accented ones included), whatever the database's character type.
    virtual QString maiusculas(const QString &expressao) const
    {
        return QStringLiteral("UPPER(%1)").arg(expressao);
    }
    virtual QString minusculas(const QString &expressao) const
    {
        return QStringLiteral("LOWER(%1)").arg(expressao);
    }
    // A column as the search dialogs show it: a date as dd/mm/yyyy (with hh:mm:ss when it has a time
    // of day), a number in plain digits with the given decimal separator and no trailing zeros.
    virtual QString dataComoTextoExibido(const QString &expressao) const = 0;
    virtual QString numeroComoTextoExibido(const QString &expressao, QChar separador) const = 0;
    // The statement text with each parameter that carries a zone-less date (named in datas) written as
    // this backend takes such a value; the value itself goes through paraBanco. Oracle binds the
    // wall clock as text inside TO_DATE, since its driver would send a TIMESTAMP WITH TIME ZONE.
    virtual QString comParametrosData(const QString &texto, const QStringList &datas) const
    {
        Q_UNUSED(datas);
        return texto;
    }

    // Start of a DELETE statement (Oracle takes the table right after DELETE).
    virtual QString apagaDe() const { return QStringLiteral("DELETE FROM "); }

    // Value conversion between the module and the driver. As in the ERP's database, an empty text
    // is Null: it is bound as Null on every backend, so IS NULL means the same everywhere. A date
    // is bound as the wall clock's text "yyyy-MM-dd HH:mm:ss" (see comParametrosData).
    virtual QVariant paraBanco(const TValor &v) const;
    // A value read from column `coluna` of the current row of q.
    virtual TValor doBanco(const QSqlQuery &q, int coluna) const;
    // A value read without its column (a driver value alone).
    virtual TValor doBanco(const QVariant &v) const { return TValor::deVariant(v); }

    // ---- fixed-width labels
    // Kind of column i of a query that has been run (its declared type; where the backend declares
    // none, the kind of the current row's value).
    virtual TTipoColuna tipoColuna(const QSqlQuery &consulta, int i) const;
    // The column of one field of a fixed-width layout, named X<registro>. variavel: the field takes the
    // label query's column conteudo (of kind tipo); otherwise it is the fixed text conteudo. Oracle
    // formats and pads it itself (RPAD/TO_CHAR); the other backends hand the value back as it is and
    // the module formats it with Oracle's rules (formataLayoutFixoNoModulo). Empty when the field
    // gives no column (a column of another kind).
    virtual QString colunaLayoutFixo(bool variavel, TTipoColuna tipo, const QString &conteudo,
                                     const TValor &formato, const TValor &tamanho, int registro) const;
    virtual bool formataLayoutFixoNoModulo() const { return true; }
    // True when the database undid the open transaction of db by itself (SQLite does on an I/O
    // error, a full disk or a lack of memory): what runs next would be written outside it.
    virtual bool transacaoDesfeita(const QSqlDatabase &) const { return false; }
    // A name as a delimited identifier and a text as a literal, inner quotes doubled.
    static QString identificadorSql(const QString &nome);
    static QString literalSql(const QString &texto);
};

// An ORDER BY key over a nullable column in the ERP's order: Nulls last in ascending order, as
// Oracle and PostgreSQL sort them (SQLite puts them first). Portable SQL.
inline QString OrdemNulosNoFim(const QString &coluna)
{
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1").arg(coluna);
}

// Chooses the backend from the host's "SERVER NAME": "sqlite:<folder>", "postgresql://..." or
// "postgresql:<libpq options>", anything else an Oracle connect identifier.
std::unique_ptr<TDialeto> CriaDialeto(const QString &serverName);

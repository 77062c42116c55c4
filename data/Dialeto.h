#pragma once

#include "data/Valor.h"

#include <QSqlDatabase>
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
    // The name the server gives a column written without quotes (PostgreSQL folds it to lower case;
    // Oracle's callers already write it in upper case; SQLite matches names without regard to case).
    virtual QString nomeNaoCitado(const QString &nome) const { return nome; }
    // What follows a LIKE pattern so that no character of it escapes another (Oracle and SQLite have
    // no escape character unless one is named; PostgreSQL takes the backslash by default).
    virtual QString semEscapeLike() const { return QString(); }
    // Text of a number with a comma as decimal separator and a full stop as group separator, with
    // the given count of decimals (TO_CHAR with NLS_NUMERIC_CHARACTERS).
    virtual QString numeroFormatado(const QString &expressao, int decimais) const = 0;

    // Start of a DELETE statement (Oracle takes the table right after DELETE).
    virtual QString apagaDe() const { return QStringLiteral("DELETE FROM "); }

    // Value conversion between the module and the driver.
    virtual QVariant paraBanco(const TValor &v) const { return v.paraVariant(); }
    virtual TValor doBanco(const QVariant &v) const { return TValor::deVariant(v); }
};

// Chooses the backend from the host's "SERVER NAME": "sqlite:<folder>", "postgresql://..." or
// "postgresql:<libpq options>", anything else an Oracle connect identifier.
std::unique_ptr<TDialeto> CriaDialeto(const QString &serverName);

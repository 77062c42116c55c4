#pragma once

#include "data/ComandoSql.h"
#include "data/Dialeto.h"
#include "data/Valor.h"

#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

class TGlobal_Library;
class TDialeto;

// A statement on the main connection: created, run and released in the routine that uses it.
// The statement is an entry of the catalog (TComandoSql). Parameters are bound by name; values come
// back as TValor. Every failure throws EErro with the server's message.
class TConsulta
{
public:
    explicit TConsulta(TGlobal_Library &biblioteca);
    // on the module's data module
    TConsulta();
    ~TConsulta();
    TConsulta(const TConsulta &) = delete;
    TConsulta &operator=(const TConsulta &) = delete;

    const TDialeto &dialeto() const;

    // Sets the statement; clears earlier parameters and results.
    void sql(const TComandoSql &comando);
    // A statement with run-time parts, as its runner built it for this backend.
    void sql(const TComandoSql &comando, const QString &textoMontado);
    const QString &textoSql() const { return FTexto; }
    const TComandoSql *comando() const { return FComando; }
    // Binds a parameter by name (without the colon).
    void param(const QString &nome, const TValor &valor);

    // Runs a statement that returns no rows; returns the count of rows it touched.
    int executa();
    // Runs a query and stands on its first row (eof() when there is none).
    void abre();
    bool eof() const { return FEof; }
    void proximo();
    void fecha();

    // Every row from the current one to the end, each as column name (upper case) -> value.
    QList<QMap<QString, TValor>> todasAsLinhas();

    int numCampos() const;
    QString nomeCampo(int i) const;
    // the driver's type of a column
    QMetaType tipoCampo(int i) const;
    TValor campo(const QString &nome) const;
    TValor campo(int i) const;
    // Kind of column i, as the backend declares it (fixed-width labels).
    TTipoColuna tipoColuna(int i) const;

protected:
    // comando is null for a statement outside the catalog (TConsultaAvulsa)
    void defineTexto(const TComandoSql *comando, const QString &texto);

private:
    // runs the statement: prepared when it has parameters, directly otherwise (some statements,
    // such as SET ROLE, cannot be prepared on every server)
    void roda();

    TGlobal_Library &FBiblioteca;
    QSqlQuery FQuery;
    const TComandoSql *FComando = nullptr;
    QString FTexto;
    QList<QPair<QString, QVariant>> FParametros;
    // the parameters bound to dates
    QStringList FNomesData;
    bool FEof = true;
};

// A statement kept prepared for the life of its owner (a screen): prepared on its first run and run
// again with new values afterwards, so that a statement run per animal costs one round trip to the
// server instead of prepare, execute and release. Prepared again, transparently, when the data
// module's connection has been replaced (a reconnect). Values are bound by name; rows come back as
// TValor; failures throw EErro with the server's message, as TConsulta does.
class TConsultaMantida
{
public:
    explicit TConsultaMantida(const TComandoSql &comando);
    ~TConsultaMantida();
    TConsultaMantida(const TConsultaMantida &) = delete;
    TConsultaMantida &operator=(const TConsultaMantida &) = delete;

    const TDialeto &dialeto() const;
    // Binds a parameter by name (without the colon) for the next run.
    void param(const QString &nome, const TValor &valor);

    // Runs the query and stands on its first row (eof() when there is none).
    void abre();
    // Runs a statement that returns no rows; returns the count of rows it touched.
    int executa();
    // Runs the query and tells whether it returns a row; the result is released.
    bool existe();
    bool eof() const { return FEof; }
    void proximo();
    // Releases the current result; the statement stays prepared.
    void fecha();
    QList<QMap<QString, TValor>> todasAsLinhas();
    TValor campo(const QString &nome) const;
    TValor campo(int i) const;
    // How many times the statement was prepared (1 for a statement kept as it should be).
    int preparacoes() const { return FPreparacoes; }

private:
    void roda();

    const TComandoSql &FComando;
    std::unique_ptr<QSqlQuery> FQuery;
    QString FConexao;
    QList<QPair<QString, QVariant>> FParametros;
    bool FEof = true;
    int FPreparacoes = 0;
};

#pragma once

#include "data/Dialeto.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <memory>
#include <optional>

// The module's data module: owns the one connection through which every statement runs, prepares
// each new connection for the ERP and offers the daily notification log.
class TGlobal_Library : public QObject
{
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *owner = nullptr);
    ~TGlobal_Library() override;

    // The data module the module's routines use (the newest one still alive).
    static TGlobal_Library *instancia();

    // ---- DBXConnection
    TParametrosConexao &DBXConnection() { return FParametros; }
    // Opens the main connection and runs its set-up; on failure nothing stays open.
    void conecta();
    void desconecta();
    bool conectado() const;
    // A transaction of the module (TTransacao) is open on the main connection.
    bool emTransacao() const { return FEmTransacao; }
    void defineEmTransacao(bool aberta)
    {
        FEmTransacao = aberta;
        FErroTransacao.clear();
    }
    // A statement is about to run on the main connection: throws EErro when the module's transaction
    // was undone by the database itself after a failure (one a caller may have let pass), with that
    // failure's text, so that nothing runs outside the transaction nor commits half of it.
    void confereTransacao();
    // a statement of the main connection failed with this text
    void notaFalha(const QString &texto);
    QSqlDatabase banco() const;
    // Backend of the open connection; throws when not connected.
    const TDialeto &dialeto() const;

    void SetEmpresa(double codigo_empresa);

    // ---- a connection lost under the module (the server restarted, the network dropped, the
    // database file became unreadable)
    // True when the main connection still answers a trivial statement.
    bool respondendo();
    // Opens the main connection again with its whole set-up and the company last set; the statements
    // kept prepared are prepared again on it at their next run. Throws when the database does not
    // answer yet (nothing stays open then).
    void reconecta();
    void SaveLog(const QString &msg, const QString &Nome);
    // The same, at a given local moment (the day decides the file).
    void SaveLog(const QString &msg, const QString &Nome, const QDateTime &momento);
    // Folder of the notification log: the host program's folder plus LogPDV.
    static QString pastaLog();

    // ---- SQLconectionThreads: a second connection that nothing in the module opens.
    TParametrosConexao &SQLconectionThreads() { return FParametrosThreads; }
    bool conexaoThreadsAberta() const;
    void abreConexaoThreads();
    void fechaConexaoThreads();

    void FormCreate();
    void SQLconectionThreadsBeforeConnect();

    // The company of "DEFAULT COMPANY": the number it holds, 0 when empty or not a number.
    static double empresaPadrao(const QString &texto);

private:
    void DBXConnectionAfterConnect();

    bool FEmTransacao = false;
    // the failure after which the database undid the module's transaction
    QString FErroTransacao;
    // the company SetEmpresa set, given again to a new connection (none: the connection text's)
    std::optional<double> FEmpresa;
    TParametrosConexao FParametros;
    TParametrosConexao FParametrosThreads;
    QString FNomeConexao;
    QString FNomeConexaoThreads;
    std::unique_ptr<TDialeto> FDialeto;
    std::unique_ptr<TDialeto> FDialetoThreads;
};

// A database failure as the operator reads it: a Portuguese sentence for the failures a station meets
// (the connection lost, a read-only or full database file), else empty. The driver's own text goes to
// the technical line.
QString DescricaoFalhaBanco(const QString &textoDriver);

// The module-wide data module, created at load and freed by LibExit.
extern TGlobal_Library *Global_Library;

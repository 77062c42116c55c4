#pragma once

#include "data/U_Global_Library.h"
#include "erp/CriaBanco.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh ERP database for one test, on the backend that ZELTA_TEST_BACKEND names ("sqlite", the
// default, or "postgresql" on the server that ZELTA_TEST_PG points at). Removed again when the
// object goes.
class TBancoTeste
{
public:
    explicit TBancoTeste(bool demo = false);
    // A database another process made (a child of a test works on its parent's): used, never removed.
    explicit TBancoTeste(const QString &serverNameExistente);
    // a database made by the scripts with these options (no template), e.g. a small grown plant
    explicit TBancoTeste(const erp::TOpcoesCriacao &opcoes);
    ~TBancoTeste();
    TBancoTeste(const TBancoTeste &) = delete;
    TBancoTeste &operator=(const TBancoTeste &) = delete;

    // "SERVER NAME" of the new database
    const QString &serverName() const { return FServerName; }
    bool postgres() const { return FPostgres; }

    // A data module connected to the database with the given "DEFAULT COMPANY" text.
    std::unique_ptr<TGlobal_Library> conecta(const QString &empresa = QStringLiteral("1")) const;

    // Runs statements on a data module (fixtures); throws EErro on failure.
    static void executa(TGlobal_Library &biblioteca, const QString &sql);

    // True when the test run has no PostgreSQL server to use (the caller skips).
    static bool semServidor();
    static QString motor();

private:
    QString FServerName;
    QString FBanco;
    bool FPostgres = false;
    bool FDono = true;
    std::unique_ptr<QTemporaryDir> FPasta;
};

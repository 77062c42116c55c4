/*
 * Creates and removes per-test ERP databases. On sqlite, the default, the database is a file in a
 * temporary folder that disappears with the object. On PostgreSQL, a uniquely named database is
 * copied from a template through the server's maintenance database, or built by the scripts when
 * copying fails, and the destructor drops it when the object owns it. conecta and executa give
 * fixtures a connected data module and a way to run multi-statement SQL.
 */
#include "tests/suporte/BancoTeste.h"

#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "erp/CriaBanco.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QString servidorPg()
{
    return qEnvironmentVariable("ZELTA_TEST_PG");
}

// runs one statement on the server's maintenance database
bool manutencao(const QString &sql, QString *erro = nullptr)
{
    // A unique connection name keeps concurrent calls apart. The inner block destroys the
    // QSqlDatabase handle before removeDatabase, which Qt requires so the connection is no longer
    // in use.
    const QString nome = QStringLiteral("manutencao_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        TParametrosConexao p;
        // The same server, with the database swapped for "postgres".
        p.Database = erp::TrocaBancoPostgres(servidorPg(), QStringLiteral("postgres"));
        try {
            CriaDialeto(p.Database)->abre(db, p);
            QSqlQuery q(db);
            ok = q.exec(sql);
            // Failures are reported only through the return value and the optional text: an EErro
            // from opening is caught, not passed on.
            if (!ok && erro)
                *erro = q.lastError().text();
        } catch (const EErro &e) {
            if (erro)
                *erro = e.mensagem();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}
} // namespace

QString TBancoTeste::motor()
{
    const QString m = qEnvironmentVariable("ZELTA_TEST_BACKEND");
    return m.isEmpty() ? QStringLiteral("sqlite") : m;
}

bool TBancoTeste::semServidor()
{
    return motor() == QLatin1String("postgresql") && servidorPg().isEmpty();
}

TBancoTeste::TBancoTeste(bool demo)
    : TBancoTeste([demo] {
          erp::TOpcoesCriacao opcoes;
          opcoes.demo = demo;
          return opcoes;
      }())
{
}

TBancoTeste::TBancoTeste(const erp::TOpcoesCriacao &opcoes)
{
    if (motor() == QLatin1String("postgresql")) {
        if (servidorPg().isEmpty())
            throw EErro(QStringLiteral("ZELTA_TEST_PG não aponta um servidor PostgreSQL de teste."));
        FPostgres = true;
        // Prefix plus 20 lowercase hex characters, so the name can stay unquoted in CREATE
        // DATABASE and DROP DATABASE.
        FBanco = QStringLiteral("zt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
        FServerName = erp::TrocaBancoPostgres(servidorPg(), FBanco);
        // a ready-made template is much faster than running the scripts
        // the templates of the run (a run in another time zone makes its own, whose demo day is that
        // zone's today)
        const QString prefixo = qEnvironmentVariable("ZELTA_TEST_MODELO", QStringLiteral("zelta_modelo"));
        const QString modelo = opcoes.demo ? prefixo + QStringLiteral("_demo") : prefixo;
        // With planta set the scripts always run; otherwise a failed template copy, for example a
        // missing template, falls back to the scripts.
        if (opcoes.planta ||
            !manutencao(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(FBanco, modelo)))
            erp::CriaBancoERP(FServerName, opcoes);
    } else {
        FPasta = std::make_unique<QTemporaryDir>();
        FServerName = QStringLiteral("sqlite:") + FPasta->path() + QStringLiteral("/erp");
        erp::CriaBancoERP(FServerName, opcoes);
    }
}

// FDono false makes the destructor leave the database alone; FBanco stays empty.
TBancoTeste::TBancoTeste(const QString &serverNameExistente)
    : FServerName(serverNameExistente),
      FPostgres(serverNameExistente.startsWith(QLatin1String("postgresql"))), FDono(false)
{
}

TBancoTeste::~TBancoTeste()
{
    // Only owned PostgreSQL databases are dropped here; FORCE ends other sessions still attached.
    // A sqlite file goes with FPasta.
    if (FPostgres && FDono)
        manutencao(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FBanco));
}

std::unique_ptr<TGlobal_Library> TBancoTeste::conecta(const QString &empresa) const
{
    auto b = std::make_unique<TGlobal_Library>();
    b->DBXConnection().Database = FServerName;
    // An empty text adds no DEFAULT COMPANY parameter at all.
    if (!empresa.isEmpty())
        b->DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), empresa);
    b->conecta();
    return b;
}

void TBancoTeste::executa(TGlobal_Library &biblioteca, const QString &sql)
{
    // Each statement runs as its own query, so the first one that fails throws and the rest do not
    // run.
    for (const QString &comando : erp::SeparaComandos(sql)) {
        TConsultaAvulsa q(biblioteca);
        q.sql(comando);
        q.executa();
    }
}

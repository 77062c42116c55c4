/*
 * Creates a new ERP database, either on SQLite as a folder of attached files or on PostgreSQL as
 * schemas in one database, from SQL scripts compiled in as Qt resources. CriaBancoERP picks the
 * engine from the server name. Each path reads the scripts with leRecurso, splits them with
 * SeparaComandos and translates each statement with TraduzDDL. It then runs tables, demo data and
 * indexes, in that order, inside one transaction. On any failure the SQLite path deletes the files
 * it made, and the PostgreSQL path rolls back and drops the database if this call created it.
 */
#include "erp/CriaBanco.h"
#include "erp/Planta.h"

#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/RotinasSQLite.h"
#include "data/SequenciasSQLite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace erp {

QString TrocaBancoPostgres(const QString &serverName, const QString &banco)
{
    // Takes the text after the first colon; with no colon indexOf gives -1 and mid(0) keeps the
    // whole name.
    const QString resto = serverName.mid(serverName.indexOf(QLatin1Char(':')) + 1);
    if (resto.startsWith(QLatin1String("//"))) {
        QUrl u(serverName);
        u.setPath(QLatin1Char('/') + banco);
        return u.toString();
    }
    QString s = serverName;
    static const QRegularExpression dbname(QStringLiteral("dbname=\\S+"));
    // Options without any dbname= come back unchanged, so the connection then goes to the server's
    // default database.
    s.replace(dbname, QStringLiteral("dbname=") + banco);
    return s;
}

namespace {

QString leRecurso(const QString &nome)
{
    // The scripts live under :/erp/sql/ in the program's resources, so a missing one is a build
    // problem and is reported as such.
    QFile f(QStringLiteral(":/erp/sql/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw EErro(QStringLiteral("Script interno %1 não encontrado.").arg(nome));
    return QString::fromUtf8(f.readAll());
}

QString erroSql(const QSqlError &e)
{
    // Prefers the server's own message and falls back to Qt's combined text when the driver gives
    // none.
    return e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
}

void executa(QSqlQuery &q, const QString &comando)
{
    // Cuts the failing command to 400 characters, so a long DDL or data insert does not swamp the
    // message.
    if (!q.exec(comando))
        throw EErro(QStringLiteral("Falha ao criar o banco ERP: %1\nComando: %2")
                        .arg(erroSql(q.lastError()), comando.left(400)));
}

// Replaces the {HOJE} and {ONTEM} placeholders of demo.sql with quoted literals of the form
// 'YYYY-MM-DD 00:00:00', so the demo's dates move with opcoes.hoje.
QString comDatas(QString texto, const QDate &hoje)
{
    // dates are kept whole, with their time of day, so that they compare as equal texts on SQLite
    const auto literal = [](const QDate &d) {
        return QLatin1Char('\'') + d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00'");
    };
    texto.replace(QStringLiteral("{HOJE}"), literal(hoje));
    texto.replace(QStringLiteral("{ONTEM}"), literal(hoje.addDays(-1)));
    return texto;
}

// The schema's statements for one engine, the indexes apart: they are made after the data, which loads
// faster without them.
struct TEsquema
{
    QStringList tabelas, indices;
};

// Splits every file, translates every statement (which may yield several), and sorts the results
// by whether they begin with CREATE [UNIQUE] INDEX. Order within each list follows the files and
// the statements.
TEsquema esquema(const QStringList &arquivos, Motor motor)
{
    static const QRegularExpression indice(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    TEsquema e;
    for (const QString &arquivo : arquivos)
        for (const QString &cmd : SeparaComandos(leRecurso(arquivo)))
            for (const QString &t : TraduzDDL(cmd, motor))
                (indice.match(t).hasMatch() ? e.indices : e.tabelas) << t;
    return e;
}

// The demo day and, when asked, the plant's history around it.
QStringList dados(const TOpcoesCriacao &opcoes, Motor motor)
{
    // Without demo no data is loaded at all; planta only counts together with demo.
    QStringList c;
    if (!opcoes.demo)
        return c;
    c << SeparaComandos(comDatas(leRecurso(QStringLiteral("demo.sql")), opcoes.hoje));
    if (opcoes.planta)
        c << ComandosPlanta(motor, TTamanhoPlanta::escala(opcoes.fatorPlanta), opcoes.hoje);
    return c;
}

// Each instance gets its own Qt connection name from the static counter, so the maintenance
// connection opened inside criaPostgreSQL does not replace the main one. The destructor releases
// FDb before removeDatabase, because Qt keeps a connection in use while any QSqlDatabase still
// refers to it.
class TConexaoTemporaria
{
public:
    TConexaoTemporaria(const QString &driver)
    {
        static int contador = 0;
        FNome = QStringLiteral("zelta_erp_criacao_%1").arg(++contador);
        FDb = QSqlDatabase::addDatabase(driver, FNome);
    }
    ~TConexaoTemporaria()
    {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNome);
    }
    QSqlDatabase &db() { return FDb; }

private:
    QString FNome;
    QSqlDatabase FDb;
};

// ------------------------------------------------------------------------------------------------
void criaSQLite(const QString &pastaTexto, const TOpcoesCriacao &opcoes)
{
    // CriaBancoERP passes the text after "sqlite:", which is empty when no folder was given.
    if (pastaTexto.isEmpty())
        throw EErro(QStringLiteral("SERVER NAME \"sqlite:\" não indica a pasta do banco de dados."));
    QDir pasta(pastaTexto);
    // Lists every file the database spans: main, the sequences file, and one file per ERP schema.
    QStringList arquivos{QStringLiteral("erp.db"), QString::fromLatin1(ArquivoSequencias)};
    for (const QString &e : EsquemasERP())
        arquivos << e + QStringLiteral(".db");
    // Refuses when any of them already exists, so the files apaga later deletes can only be ones
    // this call made.
    for (const QString &a : arquivos)
        if (QFileInfo::exists(pasta.filePath(a)))
            throw EErro(QStringLiteral("Já existe um banco ERP na pasta \"%1\".").arg(pastaTexto));
    if (!QDir().mkpath(pastaTexto))
        throw EErro(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pastaTexto));

    // Also removes the rollback journals, which journal_mode=DELETE names with the "-journal"
    // suffix.
    auto apaga = [&] {
        for (const QString &a : arquivos) {
            QFile::remove(pasta.filePath(a));
            QFile::remove(pasta.filePath(a + QStringLiteral("-journal")));
        }
    };
    try {
        // The connection lives inside the try block. Its destructor therefore closes the files
        // during unwinding, before apaga deletes them in the handler.
        TConexaoTemporaria c(QStringLiteral("QSQLITE"));
        c.db().setDatabaseName(pasta.filePath(QStringLiteral("erp.db")));
        if (!c.db().open())
            throw EErro(QStringLiteral("Não foi possível criar o banco SQLite: ") +
                        erroSql(c.db().lastError()));
        QSqlQuery q(c.db());
        // DELETE mode keeps the journal beside each file under a known name and leaves no -wal
        // files for apaga to miss.
        executa(q, QStringLiteral("PRAGMA journal_mode=DELETE"));
        // the sequences' file is attached only while the database is made: at work it is reached
        // through its own connection (see SequenciasSQLite)
        const QStringList anexos = EsquemasERP() + QStringList{QStringLiteral("sequencias")};
        // Doubles any single quote in the path so that a folder name containing ' stays inside the
        // SQL literal.
        for (const QString &e : anexos)
            executa(q, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                           .arg(pasta
                                    .filePath(e == QLatin1String("sequencias")
                                                  ? QString::fromLatin1(ArquivoSequencias)
                                                  : e + QStringLiteral(".db"))
                                    .replace(QLatin1Char('\''), QStringLiteral("''")),
                                e));
        // nothing to lose while the database is being made: no syncing
        for (const QString &e : QStringList{QStringLiteral("main")} + anexos) {
            executa(q, QStringLiteral("PRAGMA %1.synchronous=OFF").arg(e));
            // a plant's history: room in memory for the indexes being made
            if (opcoes.planta)
                executa(q, QStringLiteral("PRAGMA %1.cache_size=-262144").arg(e));
        }
        const QVariant h = c.db().driver()->handle();
        // The driver's handle wraps the native sqlite3 pointer. The custom functions are
        // registered before any statement runs, so the scripts may call them.
        sqlite3 *nativo = *static_cast<sqlite3 *const *>(h.constData());
        registraRotinasSQLite(nativo);
        registraSequenciasSQLite(nativo);

        // One transaction spans main and every attached file, and COMMIT makes the whole creation
        // land at once.
        executa(q, QStringLiteral("BEGIN"));
        // A one-row DUAL table for Oracle-style SELECT ... FROM DUAL.
        executa(q, QStringLiteral("CREATE TABLE main.DUAL (DUMMY TEXT)"));
        executa(q, QStringLiteral("INSERT INTO main.DUAL (DUMMY) VALUES ('X')"));
        // Must exist before the table statements run, because TraduzDDL turns each CREATE SEQUENCE
        // into an INSERT into this table.
        executa(q, QStringLiteral(
                       "CREATE TABLE sequencias.SEQUENCIAS (NOME TEXT PRIMARY KEY, VALOR INTEGER NOT NULL, "
                       "INCREMENTO INTEGER NOT NULL)"));
        // On SQLite the views of views.sql go into the tabelas list, so they are made before the
        // data. PostgreSQL runs them later, after its routines.
        const TEsquema ddl =
            esquema({QStringLiteral("schema.sql"), QStringLiteral("views.sql")}, Motor::SQLite);
        for (const QString &t : ddl.tabelas)
            executa(q, t);
        for (const QString &cmd : dados(opcoes, Motor::SQLite))
            executa(q, cmd);
        for (const QString &t : ddl.indices)
            executa(q, t);
        executa(q, QStringLiteral("COMMIT"));
        // Releases the statement before the connection is closed and removed.
        q.finish();
    } catch (...) {
        apaga();
        throw;
    }
}

// ------------------------------------------------------------------------------------------------
QString nomeBancoPostgres(const QString &serverName)
{
    // Returns the URL path without its slash, or the value of a dbname= option that starts the
    // text or follows whitespace. For "postgresql:host=h dbname=erp" this gives "erp", and it
    // gives an empty string when there is none.
    const QString resto = serverName.mid(serverName.indexOf(QLatin1Char(':')) + 1);
    if (resto.startsWith(QLatin1String("//")))
        return QUrl(serverName).path().mid(1);
    static const QRegularExpression dbname(QStringLiteral("(?:^|\\s)dbname=(\\S+)"));
    return dbname.match(resto).captured(1);
}

void criaPostgreSQL(const QString &serverName, const TOpcoesCriacao &opcoes)
{
    const auto dialeto = CriaDialeto(serverName);
    TParametrosConexao p;
    p.Database = serverName;
    p.UserName = opcoes.usuario;
    p.Password = opcoes.senha;

    const QString banco = nomeBancoPostgres(serverName);
    // The name is pasted into CREATE DATABASE "...", so only plain identifiers of at most 63
    // characters are created.
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    bool bancoCriado = false;

    // c outlives both try blocks, so removeBanco can close it before dropping the database.
    TConexaoTemporaria c(QStringLiteral("QPSQL"));
    try {
        dialeto->abre(c.db(), p);
    } catch (const EErro &e) {
        // Only a missing database with a valid name is created. Every other failure (login, host,
        // or an invalid name) is rethrown as it came.
        if (!e.mensagem().contains(QLatin1String("does not exist")) || !nomeValido.match(banco).hasMatch())
            throw;
        // the database itself is missing: make it from the server's maintenance database
        {
            // The inner block ends the maintenance connection before the new database is opened.
            TConexaoTemporaria m(QStringLiteral("QPSQL"));
            TParametrosConexao pm = p;
            pm.Database = TrocaBancoPostgres(serverName, QStringLiteral("postgres"));
            CriaDialeto(pm.Database)->abre(m.db(), pm);
            QSqlQuery q(m.db());
            executa(q, QStringLiteral("CREATE DATABASE \"%1\"").arg(banco));
        }
        // Records that this call made the database, so removeBanco drops it only then.
        bancoCriado = true;
        dialeto->abre(c.db(), p);
    }

    // Closes c first, since PostgreSQL refuses to drop a database that still has open connections.
    // It uses exec rather than executa, so a failed drop does not replace the error being
    // rethrown.
    auto removeBanco = [&] {
        if (!bancoCriado)
            return;
        c.db().close();
        TConexaoTemporaria m(QStringLiteral("QPSQL"));
        TParametrosConexao pm = p;
        pm.Database = TrocaBancoPostgres(serverName, QStringLiteral("postgres"));
        CriaDialeto(pm.Database)->abre(m.db(), pm);
        QSqlQuery q(m.db());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(banco));
    };

    try {
        QSqlQuery q(c.db());
        // A zelta schema means the database already holds an ERP, so it is refused without
        // touching anything.
        executa(q, QStringLiteral("SELECT 1 FROM information_schema.schemata WHERE schema_name = 'zelta'"));
        if (q.next())
            throw EErro(QStringLiteral("O banco \"%1\" já contém o esquema ZELTA.").arg(banco));
        executa(q, QStringLiteral("SET client_min_messages = warning"));
        if (opcoes.planta)
            executa(q, QStringLiteral("SET maintenance_work_mem = '256MB'"));
        // PostgreSQL's DDL is transactional, so a ROLLBACK also undoes the schemas, tables and
        // grants made so far.
        executa(q, QStringLiteral("BEGIN"));
        // the application role: cluster-wide, made once and shared by every ERP database
        executa(q, QStringLiteral("DO $$ BEGIN CREATE ROLE zelta_user NOLOGIN; "
                                  "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$"));
        // The DO block catches a duplicate role inside its own block, so an existing zelta_user
        // does not abort the transaction.
        for (const QString &e : EsquemasERP())
            executa(q, QStringLiteral("CREATE SCHEMA ") + e);
        // the tables, their data, their indexes, then what the server adds to them (routines, views)
        const TEsquema ddl = esquema({QStringLiteral("schema.sql")}, Motor::PostgreSQL);
        for (const QString &t : ddl.tabelas)
            executa(q, t);
        for (const QString &cmd : dados(opcoes, Motor::PostgreSQL))
            executa(q, cmd);
        for (const QString &t : ddl.indices)
            executa(q, t);
        // The server-side files run in the listed order, after the tables, data and indexes, with
        // views.sql last.
        for (const QString &arquivo :
             {QStringLiteral("postgresql_funcoes.sql"), QStringLiteral("postgresql_routines.sql"),
              QStringLiteral("postgresql_log_integracao.sql"), QStringLiteral("views.sql")})
            for (const QString &cmd : SeparaComandos(leRecurso(arquivo)))
                for (const QString &t : TraduzDDL(cmd, Motor::PostgreSQL))
                    executa(q, t);
        // public is included so that objects the routine scripts put there are granted as well.
        for (const QString &e : EsquemasERP() + QStringList{QStringLiteral("public")}) {
            executa(q, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO zelta_user").arg(e));
            executa(q, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 "
                                      "TO zelta_user")
                           .arg(e));
            executa(q,
                    QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO zelta_user")
                        .arg(e));
            executa(q, QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO zelta_user").arg(e));
        }
        // Makes the creating user a member of the role, so that user also holds its rights.
        executa(q, QStringLiteral("GRANT zelta_user TO CURRENT_USER"));
        // the planner's statistics, as the server's own maintenance would gather them
        if (opcoes.planta)
            executa(q, QStringLiteral("ANALYZE"));
        executa(q, QStringLiteral("COMMIT"));
    } catch (...) {
        // Its result is ignored: the transaction may already have ended or never begun.
        QSqlQuery(c.db()).exec(QStringLiteral("ROLLBACK"));
        removeBanco();
        throw;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
QStringList SeparaComandos(const QString &script)
{
    // A one-pass scanner. "--" comments become a newline, and quoted text and $tag$ bodies are
    // copied whole. Only the semicolons left outside them end a statement. For example, "DO $$
    // BEGIN x; END $$; SELECT 1" yields two statements.
    QStringList comandos;
    QString atual;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // Stops on the newline; the continue's ++i then skips it, so the comment leaves
            // exactly one newline behind.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            atual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'')) {
            atual += c;
            for (++i; i < n; ++i) {
                atual += script.at(i);
                if (script.at(i) == QLatin1Char('\'')) {
                    // A doubled '' is an escaped quote and keeps the string open. An unclosed
                    // quote runs to the end of the script.
                    if (i + 1 < n && script.at(i + 1) == QLatin1Char('\'')) {
                        atual += script.at(++i);
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char('$')) {
            static const QRegularExpression marca(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
            const auto m = marca.match(script, i);
            if (m.hasMatch()) {
                const QString tag = m.captured(0);
                // Looks for the same tag, so $f$ bodies may contain $$. With no closing tag the
                // rest of the script is copied.
                const qsizetype fim = script.indexOf(tag, i + tag.size());
                const qsizetype ate = fim < 0 ? n : fim + tag.size();
                atual += script.mid(i, ate - i);
                // The loop's ++i then lands just after the closing tag.
                i = ate - 1;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            // Pieces that are blank after trimming, such as ";;" or comment-only text, are
            // dropped.
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}

// Translates sequences, indexes, views and CREATE TABLE. Any other statement is returned
// unchanged.
QStringList TraduzDDL(const QString &comando, Motor motor)
{
    const bool pg = motor == Motor::PostgreSQL;
    static const QRegularExpression sequencia(
        QStringLiteral(
            "^CREATE\\s+SEQUENCE\\s+([A-Za-z0-9_]+)\\.([A-Za-z0-9_$#]+)(?:\\s+START\\s+WITH\\s+(\\d+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+([A-Za-z0-9_]+)\\.([A-Za-z0-9_$#]+)\\s+ON\\s+"
                       "([A-Za-z0-9_]+)\\.([A-Za-z0-9_$#]+)\\s*(\\(.*\\))\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression visao(
        QStringLiteral(
            "^CREATE\\s+(OR\\s+REPLACE\\s+)?VIEW\\s+([A-Za-z0-9_]+)\\.([A-Za-z0-9_$#]+)\\s+AS\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    if (const auto m = sequencia.match(comando); m.hasMatch()) {
        const QString inicio = m.captured(3).isEmpty() ? QStringLiteral("1") : m.captured(3);
        if (pg)
            return {QStringLiteral("CREATE SEQUENCE %1.%2 START WITH %3")
                        .arg(m.captured(1), m.captured(2), inicio)};
        // For example, "CREATE SEQUENCE zelta.s_x START WITH 1000" becomes a row ('ZELTA.S_X',
        // 1000 - 1, 1). Without START WITH, the value is 1 - 1.
        return {QStringLiteral(
                    "INSERT INTO sequencias.SEQUENCIAS (NOME, VALOR, INCREMENTO) VALUES ('%1.%2', %3 - 1, 1)")
                    .arg(m.captured(1).toUpper(), m.captured(2).toUpper(), inicio)};
    }
    if (const auto m = indice.match(comando); m.hasMatch()) {
        // PostgreSQL places an index in its table's schema and takes no schema on the index name.
        // SQLite takes the schema on the index name and none on the table, so "CREATE INDEX
        // zelta.i ON zelta.t (a)" keeps zelta on the opposite side for each engine.
        if (pg)
            return {QStringLiteral("CREATE %1INDEX %2 ON %3.%4 %5")
                        .arg(m.captured(1).toUpper(), m.captured(3), m.captured(4), m.captured(5),
                             m.captured(6))};
        return {
            QStringLiteral("CREATE %1INDEX %2.%3 ON %4 %5")
                .arg(m.captured(1).toUpper(), m.captured(2), m.captured(3), m.captured(5), m.captured(6))};
    }
    if (const auto m = visao.match(comando); m.hasMatch()) {
        // each view reads its own schema's tables only, which a SQLite view in an attached file allows
        if (pg)
            return {QStringLiteral("CREATE OR REPLACE VIEW %1.%2 AS %3")
                        .arg(m.captured(2), m.captured(3), m.captured(4))};
        // SQLite: a view kept in an attached file must not name its own schema, or the file cannot be
        // opened alone; unqualified names in it are resolved in its own file
        QString corpo = m.captured(4);
        // Strips only the view's own schema prefix. In a view of schema zelta, "FROM zelta.t"
        // becomes "FROM t", while other schemas' prefixes stay.
        corpo.replace(QRegularExpression(QStringLiteral("\\b%1\\.").arg(m.captured(2)),
                                         QRegularExpression::CaseInsensitiveOption),
                      QString());
        return {QStringLiteral("CREATE VIEW %1.%2 AS %3").arg(m.captured(2), m.captured(3), corpo)};
    }
    if (!tabela.match(comando).hasMatch())
        return {comando};

    QString t = comando;
    static const QRegularExpression numeroPS(
        QStringLiteral("\\bNUMBER\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numeroP(QStringLiteral("\\bNUMBER\\s*\\(\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numero(QStringLiteral("\\bNUMBER\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varchar(QStringLiteral("\\bVARCHAR2\\s*\\(\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression data(QStringLiteral("\\bDATE\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"),
                                         QRegularExpression::CaseInsensitiveOption);

    // numbers with a scale first, then with a precision only
    QString saida;
    qsizetype pos = 0;
    // NUMBER(p,s) is matched by hand because the SQLite type depends on the scale: NUMBER(10,2)
    // becomes REAL and NUMBER(10,0) becomes INTEGER, while PostgreSQL keeps numeric(10,2).
    for (auto it = numeroPS.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        saida += t.mid(pos, m.capturedStart() - pos);
        const int escala = m.captured(2).toInt();
        if (pg)
            saida += QStringLiteral("numeric(%1,%2)").arg(m.captured(1), m.captured(2));
        else
            saida += escala > 0 ? QStringLiteral("REAL") : QStringLiteral("INTEGER");
        pos = m.capturedEnd();
    }
    t = saida + t.mid(pos);
    // These run after NUMBER(p,s), and NUMBER(p) runs before bare NUMBER. The broader patterns
    // would otherwise also catch the longer forms.
    t.replace(numeroP, pg ? QStringLiteral("numeric(\\1)") : QStringLiteral("INTEGER"));
    t.replace(numero, pg ? QStringLiteral("numeric") : QStringLiteral("NUMERIC"));
    if (!pg) {
        // SQLite keeps any length in a TEXT column: a column's width is a check of its own, so a
        // value the ERP's column cannot hold fails here as it fails on the ERP's server
        static const QRegularExpression colunaVarchar(
            QStringLiteral("^(\\s*)(\\w+)\\s+VARCHAR2\\s*\\(\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        // Applies only where a line begins with the column's name. For example, "  NOME
        // VARCHAR2(60)" becomes "  NOME TEXT CHECK (length(NOME) <= 60)", and any other VARCHAR2
        // becomes plain TEXT below.
        t.replace(colunaVarchar, QStringLiteral("\\1\\2 TEXT CHECK (length(\\2) <= \\3)"));
    }
    t.replace(varchar, pg ? QStringLiteral("varchar(\\1)") : QStringLiteral("TEXT"));
    // timestamp(0) keeps a time of day in whole seconds, and the SQLite DATETIME text matches the
    // " 00:00:00" literals of comDatas.
    t.replace(data, pg ? QStringLiteral("timestamp(0)") : QStringLiteral("DATETIME"));
    t.replace(clob, pg ? QStringLiteral("text") : QStringLiteral("TEXT"));
    t.replace(blob, pg ? QStringLiteral("bytea") : QStringLiteral("BLOB"));
    return {t};
}

// Trims the name and lets the dialect choose the engine. mid(7) drops "sqlite:", so
// "sqlite:/dados/erp" gives the folder "/dados/erp". Oracle falls through to the error.
void CriaBancoERP(const QString &serverName, const TOpcoesCriacao &opcoes)
{
    const QString s = serverName.trimmed();
    const auto dialeto = CriaDialeto(s);
    switch (dialeto->motor()) {
    case TDialeto::Motor::SQLite:
        criaSQLite(s.mid(7), opcoes);
        return;
    case TDialeto::Motor::PostgreSQL:
        criaPostgreSQL(s, opcoes);
        return;
    case TDialeto::Motor::Oracle:
        break;
    }
    throw EErro(
        QStringLiteral("zelta-erp cria bancos SQLite (sqlite:<pasta>) ou PostgreSQL (postgresql:...); "
                       "\"%1\" não é nenhum deles.")
            .arg(s));
}

} // namespace erp

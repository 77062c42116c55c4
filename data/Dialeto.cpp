/*
 * Turns a connection's SERVER NAME into a dialect for SQLite, PostgreSQL or Oracle. Each dialect
 * holds its backend's way of opening the connection, converting values to and from the server, and
 * writing the SQL fragments that statements are built from. CriaDialeto picks the backend by the
 * name's prefix. The SQLite and PostgreSQL dialects share TDialetoPortavel, which runs a procedure
 * call as a SELECT of a function, while the Oracle dialect keeps calls as blocks. Opening SQLite
 * checks for and attaches one file per schema and registers C functions on the native handle;
 * opening PostgreSQL parses a libpq connection text and sets the session's time zone.
 */
#include "data/Dialeto.h"

#include "data/ComandoSql.h"
#include "data/Erro.h"
#include "data/RotinasSQLite.h"
#include "data/SequenciasSQLite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>
#include <sqlite3.h>

QVariant TDialeto::paraBanco(const TValor &v) const
{
    // An empty text goes to the server as a null QVariant, so it is stored as NULL on every
    // backend.
    if (v.isTexto() && v.comoTexto().isEmpty())
        return QVariant();
    // ERP dates have no zone: they travel as the wall clock's text, whole seconds (fractions are
    // dropped, never rounded), which the server takes as a zone-less date-time (PostgreSQL's and
    // Oracle's drivers would send a timestamp with time zone, shifted by the difference between the
    // session's zone and the workstation's; SQLite keeps dates as this text)
    if (v.isDataHora()) {
        // Only whole seconds are written: a time part of 14:07:09.750 travels as "14:07:09",
        // because the HH:mm:ss format has no field for the fraction.
        const QDateTime d = v.comoDataHora();
        return d.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               d.time().toString(QStringLiteral("HH:mm:ss"));
    }
    // Every other value goes as TValor's own QVariant.
    return v.paraVariant();
}

TValor TDialeto::doBanco(const QSqlQuery &q, int coluna) const
{
    // The raw value is read first; the record's field type then tells whether the driver declared
    // the column as Double while handing the value over as text.
    const QVariant v = q.value(coluna);
    // an exact numeric column comes as its digits, which are kept (a double would round them)
    if (v.metaType().id() == QMetaType::QString && !v.isNull() &&
        q.record().field(coluna).metaType().id() == QMetaType::Double)
        return TValor::deDecimal(v.toString());
    // Everything else goes through the QVariant overload, which the SQLite dialect overrides to
    // recognise ISO dates.
    return doBanco(v);
}

const QStringList &EsquemasERP()
{
    // Built on the first call and shared afterwards; the SQLite dialect checks for and attaches
    // the files in this order.
    static const QStringList esquemas{QStringLiteral("zelta"),     QStringLiteral("zelta_pec"),
                                      QStringLiteral("zelta_pcp"), QStringLiteral("zelta_ven"),
                                      QStringLiteral("zelta_mat"), QStringLiteral("zelta_fis"),
                                      QStringLiteral("zelta_fro")};
    return esquemas;
}

namespace {

QString textoErro(const QSqlError &e)
{
    // Joins the driver's and the server's messages as "driver: server", or gives whichever one is
    // not empty; both empty gives an empty text.
    const QString banco = e.databaseText().trimmed();
    const QString driver = e.driverText().trimmed();
    if (banco.isEmpty())
        return driver;
    if (driver.isEmpty())
        return banco;
    return driver + QStringLiteral(": ") + banco;
}

[[noreturn]] void falhaAbertura(QSqlDatabase &db, const QString &motor, const QString &detalhe)
{
    // The half-opened connection is closed before throwing, so a failed set-up step never leaves
    // the caller's QSqlDatabase open.
    db.close();
    throw EErro(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(motor, detalhe));
}

// "SCHEMA.PKG.NAME(args)" -> name and argument list
void separaChamada(const QString &chamada, QString *nome, QString *argumentos)
{
    // Without a parenthesis the whole call is the name and the arguments are empty. Otherwise the
    // arguments run from the first '(' to the last ')', so nested parentheses survive: "PKG.F(1,
    // (2))" gives the name "PKG.F" and the arguments "1, (2)".
    const qsizetype p = chamada.indexOf(QLatin1Char('('));
    if (p < 0) {
        *nome = chamada.trimmed();
        argumentos->clear();
        return;
    }
    *nome = chamada.left(p).trimmed();
    *argumentos = chamada.mid(p + 1, chamada.lastIndexOf(QLatin1Char(')')) - p - 1).trimmed();
}

// A statement of one backend's own connection set-up; none on the others.
TComandoSql::Gerador soNo(TDialeto::Motor motor, const QString &texto)
{
    // The backend and the text are captured by value; rendered by any other dialect, the generator
    // yields an empty text.
    return [motor, texto](const TDialeto &d) { return d.motor() == motor ? texto : QString(); };
}

// rollback journal: a transaction that spans the attached schemas stays atomic
const TComandoSql SqlSQLiteDiario{
    QStringLiteral("ConexaoSQLite.journal_mode"),
    soNo(TDialeto::Motor::SQLite, QStringLiteral("PRAGMA journal_mode=DELETE"))};
// LIKE tells upper from lower case, as Oracle's does
const TComandoSql SqlSQLiteLike{
    QStringLiteral("ConexaoSQLite.case_sensitive_like"),
    soNo(TDialeto::Motor::SQLite, QStringLiteral("PRAGMA case_sensitive_like=ON"))};
// every ERP schema is a file of its own
QString sqlAnexaEsquema(const QString &esquema)
{
    // The schema name is written into the text, because ATTACH takes it as an identifier and it
    // cannot be bound; only the file path is a parameter. The catalog entry below carries the
    // zelta_pec form as its sample, while abre runs this function's text once per schema.
    return QStringLiteral("ATTACH DATABASE :arquivo AS ") + esquema;
}
const TComandoSql SqlSQLiteAnexa{QStringLiteral("ConexaoSQLite.attach"),
                                 soNo(TDialeto::Motor::SQLite, sqlAnexaEsquema(QStringLiteral("zelta_pec"))),
                                 "arquivo texto", QStringLiteral("o esquema (um por esquema do ERP)")};
// the session's zone
const TComandoSql SqlPostgreSQLFuso{
    QStringLiteral("ConexaoPostgreSQL.TimeZone"),
    soNo(TDialeto::Motor::PostgreSQL, QStringLiteral("SELECT set_config('TimeZone', :zona, false)")),
    "zona texto"};

// ---------------------------------------------------------------------------------------------
class TDialetoPortavel : public TDialeto
{
public:
    QString bloco(const QString &chamada) const override
    {
        QString nome, argumentos;
        separaChamada(chamada, &nome, &argumentos);
        // For example, "ZELTA.PKG.CALCULA(:a)" becomes "SELECT " plus funcao("ZELTA.PKG.CALCULA",
        // ":a"), with the name rewritten by each dialect's nomeFuncao.
        return QStringLiteral("SELECT ") + funcao(nome, argumentos);
    }
    QString funcao(const QString &nome, const QString &argumentos) const override
    {
        // The parentheses are written even when the arguments are empty, so a call without
        // arguments reads "name()".
        return nomeFuncao(nome) + QLatin1Char('(') + argumentos + QLatin1Char(')');
    }
    // A derived table gets its alias after a single space.
    QString aliasSubconsulta(const QString &alias) const override { return QLatin1Char(' ') + alias; }

protected:
    // Maps the ERP's dotted name to the name the function has on this backend.
    virtual QString nomeFuncao(const QString &nomeErp) const = 0;
};

// SQLite's own upper() and lower() change ASCII letters only; Oracle's change every letter ("ã" and
// "Ã" included). Each connection gets functions of the same names that do.
void caixaUnicode(sqlite3_context *contexto, int, sqlite3_value **argumentos, bool maiusculas)
{
    // A NULL argument gives NULL, as the built-in functions do.
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argumentos[0]));
    // sqlite3_value_bytes is called after sqlite3_value_text, so the byte count is that of the
    // UTF-8 form just obtained and the text is not cut at an embedded zero byte.
    const QString t = QString::fromUtf8(texto, sqlite3_value_bytes(argumentos[0]));
    // Qt's case mapping covers every Unicode letter, so "ação" becomes "AÇÃO".
    const QByteArray r = (maiusculas ? t.toUpper() : t.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because r is freed when this
    // function returns.
    sqlite3_result_text(contexto, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}
void registraCaixaUnicode(sqlite3 *handle)
{
    // The flags are the ones the built-in upper and lower carry, so the replacements stay usable
    // in index expressions and in expressions stored in the schema.
    const int opcoes = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Lambdas without captures convert to the plain function pointers that
    // sqlite3_create_function_v2 expects.
    auto maiusculas = [](sqlite3_context *c, int n, sqlite3_value **v) { caixaUnicode(c, n, v, true); };
    auto minusculas = [](sqlite3_context *c, int n, sqlite3_value **v) { caixaUnicode(c, n, v, false); };
    // Registering one-argument functions under the built-in names overrides upper and lower on
    // this connection only. A failure throws std::runtime_error, which abre turns into EErro.
    if (sqlite3_create_function_v2(handle, "upper", 1, opcoes, nullptr, maiusculas, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, "lower", 1, opcoes, nullptr, minusculas, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("upper/lower: ") + sqlite3_errmsg(handle));
}

// ---------------------------------------------------------------------------------------------
class TDialetoSQLite : public TDialetoPortavel
{
public:
    // pasta is the text after "sqlite:" in the SERVER NAME: the folder that holds erp.db, the
    // sequence file and one .db file per ERP schema.
    explicit TDialetoSQLite(QString pasta) : FPasta(std::move(pasta)) {}

    Motor motor() const override { return Motor::SQLite; }
    QString nomeMotor() const override { return QStringLiteral("SQLite"); }
    QString driverQt() const override { return QStringLiteral("QSQLITE"); }

    // The connection parameters are not used here; the folder alone locates the database.
    void abre(QSqlDatabase &db, const TParametrosConexao &) const override
    {
        const QString motorTxt = nomeMotor();
        if (FPasta.isEmpty())
            throw EErro(QStringLiteral("SERVER NAME \"sqlite:\" não indica a pasta do banco de dados."));
        const QDir pasta(FPasta);
        // every file must be there: opening would otherwise create an empty database in its place
        const QString principal = pasta.filePath(QStringLiteral("erp.db"));
        // Missing files are gathered first, so that a single error names all of them.
        QStringList faltando;
        if (!QFileInfo(principal).isFile())
            faltando << QStringLiteral("erp.db");
        if (!QFileInfo(pasta.filePath(QString::fromLatin1(erp::ArquivoSequencias))).isFile())
            faltando << QString::fromLatin1(erp::ArquivoSequencias);
        for (const QString &e : EsquemasERP())
            if (!QFileInfo(pasta.filePath(e + QStringLiteral(".db"))).isFile())
                faltando << e + QStringLiteral(".db");
        if (!faltando.isEmpty())
            throw EErro(QStringLiteral("Banco de dados SQLite não encontrado na pasta \"%1\" (faltam: %2).")
                            .arg(QDir::toNativeSeparators(FPasta), faltando.join(QStringLiteral(", "))));

        // erp.db is the main database; each schema is attached to it below.
        db.setDatabaseName(principal);
        // A statement that meets a locked database waits up to 10000 ms before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            falhaAbertura(db, motorTxt, textoErro(db.lastError()));
        QSqlQuery q(db);
        // Each set-up step that fails closes the connection and throws, with the server's message.
        if (!CatalogoSql::executa(q, SqlSQLiteDiario, SqlSQLiteDiario.texto(*this)))
            falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        if (!CatalogoSql::executa(q, SqlSQLiteLike, SqlSQLiteLike.texto(*this)))
            falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        // Each schema file is attached under the schema's own name, so statements can write
        // schema.table. The path is bound as :arquivo and needs no quoting.
        for (const QString &e : EsquemasERP()) {
            if (!CatalogoSql::executa(
                    q, SqlSQLiteAnexa, sqlAnexaEsquema(e),
                    {{QStringLiteral("arquivo"), pasta.filePath(e + QStringLiteral(".db"))}}))
                falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        }
        // SQLite refuses to replace a function while a statement on the connection is still
        // active, so the last set-up statement is released before upper and lower are registered.
        q.finish();
        // C functions can only be registered through the native sqlite3 handle, which Qt exposes
        // through the driver.
        sqlite3 *handle = manipulador(db);
        if (!handle)
            falhaAbertura(db, motorTxt, QStringLiteral("driver SQLite sem acesso à conexão nativa"));
        // Registration errors arrive as std::exception and become the same connection error, which
        // also closes the database.
        try {
            erp::registraRotinasSQLite(handle);
            erp::registraSequenciasSQLite(handle);
            registraCaixaUnicode(handle);
        } catch (const std::exception &e) {
            falhaAbertura(db, motorTxt, QString::fromUtf8(e.what()));
        }
    }

    // SQLite has no roles, so no statements are returned.
    QStringList comandosPapel(const QString &) const override { return {}; }
    // The local wall clock, to the second, in the same text form that dates are stored in.
    QString agora() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString truncaData(const QString &expressao) const override
    {
        // date() drops the time and datetime() writes midnight of the same day back in the stored
        // text form.
        return QStringLiteral("datetime(date(%1))").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
        // The sequence name is written into a quoted literal, in the same text the PostgreSQL
        // dialect uses.
        return QStringLiteral("SELECT nextval('%1') SEQUENCIAL FROM DUAL").arg(sequencia);
    }
    QString mesesEntre(const QString &fim, const QString &inicio) const override
    {
        return QStringLiteral("months_between(%1, %2)").arg(fim, inicio);
    }
    QString agregaTexto(const QString &expressao) const override
    {
        // Values are joined with ','; group_concat gives no guaranteed order.
        return QStringLiteral("group_concat(%1, ',')").arg(expressao);
    }
    // SQLite has no database users, so a constant text stands for the user.
    QString usuarioBanco() const override { return QStringLiteral("'SQLITE'"); }
    // upper and lower are replaced on every connection by functions that change every letter
    QString dataComoTextoExibido(const QString &e) const override
    {
        // A value at midnight shows only the day as dd/mm/yyyy; any other time appends the hours,
        // minutes and seconds.
        return QStringLiteral("CASE WHEN time(%1) = '00:00:00' THEN strftime('%d/%m/%Y', %1) "
                              "ELSE strftime('%d/%m/%Y %H:%M:%S', %1) END")
            .arg(e);
    }
    QString numeroComoTextoExibido(const QString &e, QChar separador) const override
    {
        // A whole number is shown without decimals, so 5.0 gives "5". Any other number takes its
        // text form with the point replaced by separador, so 2.5 with ',' gives "2,5".
        return QStringLiteral("CASE WHEN %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) AS TEXT) "
                              "ELSE replace(CAST(%1 AS TEXT), '.', '%2') END")
            .arg(e, separador);
    }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        // decimais is written into the text as an integer literal.
        return QStringLiteral("numero_br(%1, %2)").arg(expressao).arg(decimais);
    }

    TValor doBanco(const QSqlQuery &q, int coluna) const override
    {
        const QVariant v = q.value(coluna);
        // Only text values need the declared type; numbers and blobs pass straight through.
        if (v.metaType().id() != QMetaType::QString)
            return TValor::deVariant(v);
        // SQLite has no dates: they are kept as ISO text in columns declared DATETIME. A column
        // declared as text stays text even when it looks like a date; an expression (no declared
        // type, e.g. the server clock or MAX of a date) is read as a date when it has the ISO form.
        const QByteArray tipo = tipoDeclarado(q, coluna);
        // Example: in a column declared VARCHAR, a text that looks like a date stays text. A
        // DATETIME column, or an expression with no declared type, goes on to the ISO check.
        if (!tipo.isNull() && !tipo.contains("DATE") && !tipo.contains("TIME"))
            return TValor::deVariant(v);
        return doBanco(v);
    }
    // the type a column of the statement was declared with, in upper case; null for an expression
    static QByteArray tipoDeclarado(const QSqlQuery &q, int coluna)
    {
        // The statement's native handle is reached through the driver's result. Any other driver,
        // or a query with no result, gives a null type.
        const QVariant h = q.result() ? q.result()->handle() : QVariant();
        // The type name is compared first, so the cast below is only made on a real sqlite3_stmt
        // pointer.
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
            return QByteArray();
        sqlite3_stmt *st = *static_cast<sqlite3_stmt *const *>(h.constData());
        // A column past the statement's column count gives a null type instead of an out-of-range
        // read.
        if (!st || coluna >= sqlite3_column_count(st))
            return QByteArray();
        const char *declarado = sqlite3_column_decltype(st, coluna);
        // sqlite3_column_decltype returns NULL for an expression column, which becomes a null
        // QByteArray here.
        return declarado ? QByteArray(declarado).toUpper() : QByteArray();
    }
    TValor doBanco(const QVariant &v) const override
    {
        if (v.metaType().id() == QMetaType::QString) {
            // Accepts yyyy-MM-dd alone, or followed by a space and HH:mm:ss with an optional
            // fraction.
            static const QRegularExpression iso(
                QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d+)?)?$"));
            const QString t = v.toString();
            // Ten characters is a date alone and becomes midnight. A longer match keeps only its
            // first 19 characters, so the fraction is dropped: 14:07:09.5 reads as 14:07:09.
            if (t.size() >= 10 && iso.match(t).hasMatch()) {
                const QDateTime d =
                    t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay()
                                   : QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // A text that matches the pattern but is no real date, such as one with month 13,
                // is not valid and stays text.
                if (d.isValid())
                    return TValor(d);
            }
        }
        return TValor::deVariant(v);
    }

    TTipoColuna tipoColuna(const QSqlQuery &consulta, int i) const override
    {
        // SQLite keeps the declared type of a column taken from a table; Qt maps only a few of them
        const QByteArray declarado = tipoDeclarado(consulta, i);
        // The tests run in this order: "BIGINT" is Inteiro, "DATETIME" reaches the DATE test, and
        // an unmatched type such as VARCHAR is Texto.
        if (!declarado.isNull()) {
            const QString t = QString::fromUtf8(declarado);
            if (t.contains(QLatin1String("INT")))
                return TTipoColuna::Inteiro;
            if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
                return TTipoColuna::DataHora;
            if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
                t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")) ||
                t.contains(QLatin1String("DEC")))
                return TTipoColuna::Flutuante;
            if (t.contains(QLatin1String("BLOB")))
                return TTipoColuna::Outro;
            return TTipoColuna::Texto;
        }
        // an expression: the kind of the current row's value
        if (!consulta.isValid())
            return TTipoColuna::Texto;
        const QVariant valor = consulta.value(i);
        switch (valor.metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return TTipoColuna::Inteiro;
        case QMetaType::Double:
            return TTipoColuna::Flutuante;
        case QMetaType::QByteArray:
            return TTipoColuna::Outro;
        default:
            // A text in ISO date form counts as DataHora; any other text, or any other type,
            // counts as Texto.
            return doBanco(valor).isDataHora() ? TTipoColuna::DataHora : TTipoColuna::Texto;
        }
    }

    bool transacaoDesfeita(const QSqlDatabase &db) const override
    {
        sqlite3 *h = manipulador(db);
        // SQLite is back in autocommit mode whenever no transaction is open, including after it
        // rolled one back by itself. A missing handle gives false.
        return h && sqlite3_get_autocommit(h);
    }

    static sqlite3 *manipulador(const QSqlDatabase &db)
    {
        // The same type-name check as in tipoDeclarado, here for the connection's sqlite3 pointer;
        // any other driver gives null.
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            return nullptr;
        return *static_cast<sqlite3 *const *>(h.constData());
    }

protected:
    QString nomeFuncao(const QString &nomeErp) const override
    {
        // Every dot becomes an underscore, so "ZELTA.PKG.CALCULA" becomes "zelta_pkg_calcula", one
        // flat function name on the connection.
        QString n = nomeErp.toLower();
        n.replace(QLatin1Char('.'), QLatin1Char('_'));
        return n;
    }

private:
    QString FPasta;
};

// ---------------------------------------------------------------------------------------------
// One option of a libpq connection text, its value quoted: the Qt driver adds the options as they
// are, after the parts it quotes itself.
QString opcaoConexao(const QString &chave, QString valor)
{
    // A ';' inside the value would split it into two options when the driver reads the text, so
    // such a value is refused.
    if (valor.contains(QLatin1Char(';')))
        // the Qt driver separates options by ';'
        throw EErro(
            QStringLiteral("SERVER NAME PostgreSQL: o valor de \"%1\" não pode conter \";\".").arg(chave));
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: a'b\c becomes 'a\'b\\c'.
    valor.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return chave + QStringLiteral("='") + valor + QLatin1Char('\'');
}

class TDialetoPostgreSQL : public TDialetoPortavel
{
public:
    // The whole SERVER NAME is kept, prefix included.
    explicit TDialetoPostgreSQL(const QString &serverName) : FServerName(serverName) {}

    Motor motor() const override { return Motor::PostgreSQL; }
    QString nomeMotor() const override { return QStringLiteral("PostgreSQL"); }
    QString driverQt() const override { return QStringLiteral("QPSQL"); }

    void abre(QSqlDatabase &db, const TParametrosConexao &p) const override
    {
        QString host, banco, usuario, senha;
        int porta = -1;
        QStringList opcoes;
        // libpq reads its own connection text, in both of its forms: "key=value ..." (values quoted
        // with '...' when they hold blanks) and the "postgresql://" address
        const QString resto = FServerName.mid(FServerName.indexOf(QLatin1Char(':')) + 1);
        const QByteArray texto = (resto.startsWith(QLatin1String("//")) ? FServerName : resto).toUtf8();
        char *erro = nullptr;
        // PQconninfoParse returns every option libpq knows; val is null for the options the text
        // did not set.
        PQconninfoOption *lidas = PQconninfoParse(texto.constData(), &erro);
        if (!lidas) {
            // A null erro means libpq ran out of memory, and the message says so.
            const QString motivo = erro ? QString::fromUtf8(erro).trimmed() : QString();
            PQfreemem(erro);
            throw EErro(QStringLiteral("SERVER NAME PostgreSQL inválido: %1")
                            .arg(motivo.isEmpty() ? QStringLiteral("memória insuficiente") : motivo));
        }
        // The array ends at the entry whose keyword is null.
        for (const PQconninfoOption *o = lidas; o->keyword; ++o) {
            if (!o->val)
                continue;
            const QString chave = QString::fromUtf8(o->keyword), valor = QString::fromUtf8(o->val);
            // The five settings Qt takes as fields are kept apart; every other option set in the
            // text, such as sslmode, is passed on quoted.
            if (chave == QLatin1String("host"))
                host = valor;
            else if (chave == QLatin1String("port"))
                porta = valor.toInt();
            else if (chave == QLatin1String("dbname"))
                banco = valor;
            else if (chave == QLatin1String("user"))
                usuario = valor;
            else if (chave == QLatin1String("password"))
                senha = valor;
            else
                opcoes << opcaoConexao(chave, valor);
        }
        // The parsed array is freed here, after its values were copied into QStrings.
        PQconninfoFree(lidas);
        // A user or password given in the parameters overrides the one in the SERVER NAME.
        if (!p.UserName.isEmpty())
            usuario = p.UserName;
        if (!p.Password.isEmpty())
            senha = p.Password;
        // A ten-second connect timeout is added unless the text already sets connect_timeout.
        if (std::none_of(opcoes.cbegin(), opcoes.cend(),
                         [](const QString &o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
            opcoes << QStringLiteral("connect_timeout=10");
        db.setHostName(host);
        // The port stays the driver's default when the text sets none, or sets one that is not
        // above zero.
        if (porta > 0)
            db.setPort(porta);
        db.setDatabaseName(banco);
        db.setUserName(usuario);
        db.setPassword(senha);
        db.setConnectOptions(opcoes.join(QLatin1Char(';')));
        if (!db.open())
            falhaAbertura(db, nomeMotor(), textoErro(db.lastError()));
        // The server often runs in UTC while the plant works in its own zone: the session takes the
        // workstation's zone, so the server clock reads the plant's wall clock (as the ERP's server,
        // kept in the plant's zone, does) and the slaughter day does not turn at 21:00.
        const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        // If the zone is unknown to the server, the connection only warns: it stays open and the
        // session keeps the server's own zone.
        if (!zona.isEmpty()) {
            QSqlQuery q(db);
            // set_config with false makes the zone last for the whole session, not just the
            // current transaction.
            if (!CatalogoSql::executa(q, SqlPostgreSQLFuso, SqlPostgreSQLFuso.texto(*this),
                                      {{QStringLiteral("zona"), zona}}))
                qWarning("Fuso horário %s desconhecido do servidor PostgreSQL; a sessão segue o do servidor.",
                         qPrintable(zona));
        }
    }

    QStringList comandosPapel(const QString &) const override
    {
        // the server's own authentication already checked the user; the role needs no password
        return {QStringLiteral("SET ROLE ZELTA_USER")};
    }
    // the server's wall clock read per statement and truncated to the second, as Oracle's SYSDATE
    // (LOCALTIMESTAMP is frozen at the start of the transaction and rounds up to the next second)
    QString agora() const override
    {
        // date_trunc drops the fraction before the cast to timestamp(0), so the cast has nothing
        // to round up, and the result carries no zone.
        return QStringLiteral("CAST(date_trunc('second', clock_timestamp()) AS timestamp(0))");
    }
    QString truncaData(const QString &expressao) const override
    {
        // Gives midnight of the same day, as TRUNC does on Oracle.
        return QStringLiteral("date_trunc('day', %1)").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
        return QStringLiteral("SELECT nextval('%1') SEQUENCIAL FROM DUAL").arg(sequencia);
    }
    QString mesesEntre(const QString &fim, const QString &inicio) const override
    {
        // months_between is not built into PostgreSQL and is called from the zelta schema.
        return QStringLiteral("zelta.months_between(%1, %2)").arg(fim, inicio);
    }
    QString agregaTexto(const QString &expressao) const override
    {
        // The cast lets string_agg take numbers and dates as well as text; values are joined with
        // ','.
        return QStringLiteral("string_agg(CAST(%1 AS varchar), ',')").arg(expressao);
    }
    // CURRENT_USER gives a name created without quotes in lower case; upper turns it into the
    // upper-case form Oracle gives.
    QString usuarioBanco() const override { return QStringLiteral("upper(CURRENT_USER)"); }
    QString colunaComoTexto(const QString &expressao) const override
    {
        return QStringLiteral("CAST(%1 AS varchar)").arg(expressao);
    }
    // a name in upper case is what Oracle keeps of a name written without quotes, which PostgreSQL
    // keeps in lower case; a name with lower-case letters can only be a quoted alias, kept as written
    QString concatena(const QStringList &partes) const override
    {
        // CONCAT skips NULL arguments, so the parts need none of the COALESCE wrapping the base
        // version adds.
        return vazioNulo(QStringLiteral("CONCAT(") + partes.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // ICU's case mapping: every letter, whatever the database's character type ("C" included)
    QString maiusculas(const QString &expressao) const override
    {
        return QStringLiteral("UPPER(%1 COLLATE \"und-x-icu\")").arg(expressao);
    }
    QString minusculas(const QString &expressao) const override
    {
        return QStringLiteral("LOWER(%1 COLLATE \"und-x-icu\")").arg(expressao);
    }
    QString dataComoTextoExibido(const QString &e) const override
    {
        // The time part is compared with midnight: a date alone shows DD/MM/YYYY, and any other
        // value also shows the time.
        return QStringLiteral("CASE WHEN CAST(%1 AS time) = TIME '00:00:00' THEN to_char(%1, 'DD/MM/YYYY') "
                              "ELSE to_char(%1, 'DD/MM/YYYY HH24:MI:SS') END")
            .arg(e);
    }
    QString numeroComoTextoExibido(const QString &e, QChar separador) const override
    {
        // trim_scale drops trailing zeros before the point is replaced by separador: 2.500 becomes
        // "2.5" and 5.00 becomes "5".
        return QStringLiteral("replace(CAST(trim_scale(CAST(%1 AS numeric)) AS varchar), '.', '%2')")
            .arg(e, separador);
    }
    QString nomeNaoCitado(const QString &nome) const override
    {
        // For example, "CODIGO" becomes "codigo", while "Codigo" is kept as written.
        return nome == nome.toUpper() ? nome.toLower() : nome;
    }
    // An empty ESCAPE turns off the backslash that PostgreSQL's LIKE otherwise treats as an escape
    // character.
    QString semEscapeLike() const override { return QStringLiteral(" ESCAPE ''"); }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        return QStringLiteral("zelta.numero_br(%1, %2)").arg(expressao).arg(decimais);
    }

protected:
    QString nomeFuncao(const QString &nomeErp) const override
    {
        // Only the first dot, the one after the schema, is kept; later dots become underscores, so
        // "ZELTA.PKG.CALCULA" becomes "zelta.pkg_calcula".
        QString n = nomeErp.toLower();
        const qsizetype p = n.indexOf(QLatin1Char('.'));
        if (p >= 0)
            n = n.left(p + 1) + n.mid(p + 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        return n;
    }

private:
    QString FServerName;
};

// Each ":NAME" of the text for a name of nomes (outside quoted texts, quoted names and comments)
// written between antes and depois, unless it already is.
QString EnvolveParametros(const QString &texto, const QStringList &nomes, const QString &antes,
                          const QString &depois)
{
    // With no names to wrap, the text is returned unchanged.
    if (nomes.isEmpty())
        return texto;
    // The characters that may follow ':' as part of a parameter name.
    auto ehNome = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c == QLatin1Char('#');
    };
    QString r;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto.at(i);
        qsizetype fim = i + 1;
        // A quote jumps to its closing quote, or to the end if none, so a ':x' inside a text or a
        // quoted name is left alone. A doubled quote, as in 'it''s', is read as two such spans
        // back to back.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype f = texto.indexOf(c, i + 1);
            fim = f < 0 ? n : f + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && texto.at(i + 1) == QLatin1Char('-')) {
            const qsizetype f = texto.indexOf(QLatin1Char('\n'), i);
            fim = f < 0 ? n : f;
        } else if (c == QLatin1Char('/') && i + 1 < n && texto.at(i + 1) == QLatin1Char('*')) {
            const qsizetype f = texto.indexOf(QLatin1String("*/"), i + 2);
            fim = f < 0 ? n : f + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && texto.at(i + 1) == QLatin1Char(':')) {
            fim = i + 2;
        } else if (c == QLatin1Char(':')) {
            while (fim < n && ehNome(texto.at(fim)))
                ++fim;
            const QString nome = texto.mid(i + 1, fim - i - 1);
            // A parameter is not wrapped again when antes comes immediately before it, as when the
            // statement already writes TO_DATE(:X.
            const bool envolvido = r.endsWith(antes, Qt::CaseInsensitive);
            // Example on Oracle with nomes {"DT"}: "WHERE D = :dt" becomes "WHERE D = TO_DATE(:dt,
            // 'YYYY-MM-DD HH24:MI:SS')". Names are matched regardless of case.
            if (!nome.isEmpty() && !envolvido && nomes.contains(nome, Qt::CaseInsensitive)) {
                r += antes + texto.mid(i, fim - i) + depois;
                i = fim;
                continue;
            }
        }
        // Anything else, including a ':' whose name is not listed, is copied as it is.
        r += texto.mid(i, fim - i);
        i = fim;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Production: the ERP's own Oracle database, through Qt's Oracle driver. Statement texts are the
// ERP's as they stand.
class TDialetoOracle : public TDialeto
{
public:
    Motor motor() const override { return Motor::Oracle; }
    QString nomeMotor() const override { return QStringLiteral("Oracle"); }
    QString driverQt() const override { return QStringLiteral("QOCI"); }

    void abre(QSqlDatabase &db, const TParametrosConexao &p) const override
    {
        // Database holds the Oracle connect string; the SERVER NAME itself is not used to open the
        // connection.
        db.setDatabaseName(p.Database);
        db.setUserName(p.UserName);
        db.setPassword(p.Password);
        if (!db.open())
            falhaAbertura(db, nomeMotor(), textoErro(db.lastError()));
    }

    QStringList comandosPapel(const QString &senhaPapel) const override
    {
        if (senhaPapel.isEmpty())
            throw EErro(QStringLiteral("A senha do papel ZELTA_USER não está configurada "
                                       "(chave Database/RolePassword do arquivo de configuração)."));
        // The role password cannot be bound here, so it goes in as a quoted identifier; a quote or
        // a control character inside it could change the statement and is refused.
        for (const QChar c : senhaPapel)
            if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
                throw EErro(QStringLiteral("A senha do papel ZELTA_USER contém caracteres não permitidos."));
        return {QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY \"") + senhaPapel + QLatin1Char('"')};
    }
    QString bloco(const QString &chamada) const override
    {
        // On Oracle a procedure call is run as an anonymous PL/SQL block.
        return QStringLiteral("BEGIN ") + chamada + QStringLiteral("; END;");
    }
    QString funcao(const QString &nome, const QString &argumentos) const override
    {
        // A function without arguments is written as its bare name, without parentheses.
        return argumentos.isEmpty() ? nome : nome + QLatin1Char('(') + argumentos + QLatin1Char(')');
    }
    QString agora() const override { return QStringLiteral("SYSDATE"); }
    QString truncaData(const QString &expressao) const override
    {
        return QStringLiteral("TRUNC(%1)").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
        // The sequence name is written as an identifier: "S_LOTE" gives "SELECT S_LOTE.NEXTVAL
        // SEQUENCIAL FROM DUAL".
        return QStringLiteral("SELECT ") + sequencia + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL");
    }
    QString mesesEntre(const QString &fim, const QString &inicio) const override
    {
        return QStringLiteral("months_between(%1, %2)").arg(fim, inicio);
    }
    QString agregaTexto(const QString &expressao) const override
    {
        return QStringLiteral("WM_CONCAT(%1)").arg(expressao);
    }
    // On Oracle a derived table is written with no alias.
    QString aliasSubconsulta(const QString &) const override { return QString(); }
    // Oracle's DELETE is written without FROM.
    QString apagaDe() const override { return QStringLiteral("DELETE "); }
    QString usuarioBanco() const override { return QStringLiteral("USER"); }
    QString concatena(const QStringList &partes) const override
    {
        // Oracle's || treats NULL as empty text, so the parts need no COALESCE, and vazioNulo
        // returns the expression unchanged.
        return partes.join(QStringLiteral(" || "));
    }
    QString vazioNulo(const QString &expressao) const override { return expressao; }
    QString dataComoTextoExibido(const QString &e) const override
    {
        return QStringLiteral("CASE WHEN %1 = TRUNC(%1) THEN TO_CHAR(%1, 'DD/MM/YYYY') "
                              "ELSE TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS') END")
            .arg(e);
    }
    // FM with a decimal marker always writes the marker: the trailing zeros and then a bare marker go
    QString numeroComoTextoExibido(const QString &e, QChar separador) const override
    {
        // The group separator is whichever of ',' and '.' separador is not, since
        // NLS_NUMERIC_CHARACTERS takes two different characters.
        const QChar grupo = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        // Example with ',': 5 comes out as "5,", and the second RTRIM leaves "5". For 10, the
        // first RTRIM meets the marker before the zero, so the zero is kept.
        return QStringLiteral("RTRIM(RTRIM(TO_CHAR(%1, 'FM99999999999999999999999999990D9999999999', "
                              "'NLS_NUMERIC_CHARACTERS=''%2%3'''), '0'), '%2')")
            .arg(e, separador, grupo);
    }
    QString comParametrosData(const QString &texto, const QStringList &datas) const override
    {
        // Date parameters travel as yyyy-MM-dd HH:mm:ss text (see paraBanco), so on Oracle each
        // one is wrapped in TO_DATE with that same format.
        return EnvolveParametros(texto, datas, QStringLiteral("TO_DATE("),
                                 QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS')"));
    }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        // Example with decimais 2: the mask becomes FM999G999G999G990D00, and 1234.5 is written as
        // "1.234,50".
        return QStringLiteral("TO_CHAR(%1, 'FM999G999G999G990D%2', 'NLS_NUMERIC_CHARACTERS='',.''')")
            .arg(expressao, QString(decimais, QLatin1Char('0')));
    }

    // Oracle pads and formats label columns in SQL, so the module leaves their values as they
    // come.
    bool formataLayoutFixoNoModulo() const override { return false; }
    QString colunaLayoutFixo(bool variavel, TTipoColuna tipo, const QString &conteudo, const TValor &formato,
                             const TValor &tamanho, int registro) const override
    {
        // An empty or null size is written as NULL, and RPAD with a NULL length yields NULL.
        const QString t = tamanho.isNullOuVazio() ? QStringLiteral("NULL") : tamanho.comoTexto();
        const QString x = QStringLiteral(" AS X") + QString::number(registro);
        // A fixed column is literal text: conteudo is quoted and padded to the size, aliased X
        // followed by the record number.
        if (!variavel)
            return QStringLiteral("RPAD(") + literalSql(conteudo) + QStringLiteral(", ") + t +
                   QLatin1Char(')') + x;
        // A variable column names a column: conteudo is quoted as an identifier, and formato is
        // quoted as a literal mask.
        const QString c = identificadorSql(conteudo);
        const QString f = literalSql(formato.comoTexto());
        switch (tipo) {
        case TTipoColuna::Inteiro:
        case TTipoColuna::Flutuante:
            // Numbers use ',' for decimals and '.' for groups; TRIM removes the blank TO_CHAR
            // leaves for the sign before the value is padded.
            return QStringLiteral("RPAD(TRIM(TO_CHAR(") + c + QStringLiteral(", ") + f +
                   QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')), ") + t + QLatin1Char(')') + x;
        case TTipoColuna::DataHora:
            return QStringLiteral("RPAD(TO_CHAR(") + c + QStringLiteral(" , ") + f + QStringLiteral("), ") +
                   t + QLatin1Char(')') + x;
        case TTipoColuna::Texto:
            return QStringLiteral("RPAD(") + c + QStringLiteral(", ") + t + QLatin1Char(')') + x;
        case TTipoColuna::Outro:
            break;
        }
        // Any other kind of column gets no expression, only an empty text.
        return QString();
    }
};

} // namespace

std::unique_ptr<TDialeto> CriaDialeto(const QString &serverName)
{
    // Prefixes match regardless of case. "SQLite:C:/dados" gives the folder "C:/dados", with the
    // seven characters of "sqlite:" cut off.
    const QString s = serverName.trimmed();
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return std::make_unique<TDialetoSQLite>(s.mid(7));
    // Both PostgreSQL prefixes keep the whole name, which the dialect parses itself.
    if (s.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive))
        return std::make_unique<TDialetoPostgreSQL>(s);
    if (s.isEmpty())
        throw EErro(QStringLiteral("O SERVER NAME da conexão está vazio."));
    // Any other non-empty name means Oracle; the name is not kept, since Oracle opens with the
    // Database parameter.
    return std::make_unique<TDialetoOracle>();
}

// ---------------------------------------------------------------------------------------------
// Fixed-width labels

TTipoColuna TDialeto::tipoColuna(const QSqlQuery &consulta, int i) const
{
    // Reads the type the driver declares for the field in the record, not the current value, so it
    // answers even when there is no row.
    switch (consulta.record().field(i).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TTipoColuna::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return TTipoColuna::Flutuante;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TTipoColuna::DataHora;
    case QMetaType::QString:
    case QMetaType::QChar:
        return TTipoColuna::Texto;
    default:
        // Blobs and every other type are Outro; a variable label column of that kind gets no
        // expression.
        return TTipoColuna::Outro;
    }
}

QString TDialeto::colunaLayoutFixo(bool variavel, TTipoColuna tipo, const QString &conteudo, const TValor &,
                                   const TValor &, int registro) const
{
    // the value as it is; the module pads and formats it as Oracle would
    const QString x = QStringLiteral(" AS X") + QString::number(registro);
    if (!variavel)
        return literalSql(conteudo) + x;
    if (tipo == TTipoColuna::Outro)
        return QString();
    return identificadorSql(conteudo) + x;
}

QString TDialeto::concatena(const QStringList &partes) const
{
    QStringList p;
    for (const QString &parte : partes)
        p << QStringLiteral("COALESCE(%1, '')").arg(parte);
    return vazioNulo(p.join(QStringLiteral(" || ")));
}

QString TDialeto::identificadorSql(const QString &nome)
{
    QString n = nome;
    // Doubling an embedded quote keeps the name a single identifier: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString TDialeto::literalSql(const QString &texto)
{
    QString t = texto;
    // Doubling an embedded quote keeps the text a single literal: d'água becomes 'd''água'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

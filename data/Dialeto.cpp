#include "data/Dialeto.h"

#include "data/Erro.h"
#include "erp/RotinasSQLite.h"
#include "erp/SequenciasSQLite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <sqlite3.h>

const QStringList &EsquemasERP()
{
    static const QStringList esquemas{QStringLiteral("zelta"),     QStringLiteral("zelta_pec"),
                                      QStringLiteral("zelta_pcp"), QStringLiteral("zelta_ven"),
                                      QStringLiteral("zelta_mat"), QStringLiteral("zelta_fis"),
                                      QStringLiteral("zelta_fro")};
    return esquemas;
}

namespace {

QString textoErro(const QSqlError &e)
{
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
    db.close();
    throw EErro(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(motor, detalhe));
}

// "SCHEMA.PKG.NAME(args)" -> name and argument list
void separaChamada(const QString &chamada, QString *nome, QString *argumentos)
{
    const qsizetype p = chamada.indexOf(QLatin1Char('('));
    if (p < 0) {
        *nome = chamada.trimmed();
        argumentos->clear();
        return;
    }
    *nome = chamada.left(p).trimmed();
    *argumentos = chamada.mid(p + 1, chamada.lastIndexOf(QLatin1Char(')')) - p - 1).trimmed();
}

// ---------------------------------------------------------------------------------------------
class TDialetoPortavel : public TDialeto
{
public:
    QString bloco(const QString &chamada) const override
    {
        QString nome, argumentos;
        separaChamada(chamada, &nome, &argumentos);
        return QStringLiteral("SELECT ") + funcao(nome, argumentos);
    }
    QString funcao(const QString &nome, const QString &argumentos) const override
    {
        return nomeFuncao(nome) + QLatin1Char('(') + argumentos + QLatin1Char(')');
    }
    QString aliasSubconsulta(const QString &alias) const override { return QLatin1Char(' ') + alias; }

protected:
    virtual QString nomeFuncao(const QString &nomeErp) const = 0;
};

// ---------------------------------------------------------------------------------------------
class TDialetoSQLite : public TDialetoPortavel
{
public:
    explicit TDialetoSQLite(QString pasta) : FPasta(std::move(pasta)) {}

    Motor motor() const override { return Motor::SQLite; }
    QString nomeMotor() const override { return QStringLiteral("SQLite"); }
    QString driverQt() const override { return QStringLiteral("QSQLITE"); }

    void abre(QSqlDatabase &db, const TParametrosConexao &) const override
    {
        const QString motorTxt = nomeMotor();
        if (FPasta.isEmpty())
            throw EErro(QStringLiteral("SERVER NAME \"sqlite:\" não indica a pasta do banco de dados."));
        const QDir pasta(FPasta);
        // every file must be there: opening would otherwise create an empty database in its place
        const QString principal = pasta.filePath(QStringLiteral("erp.db"));
        QStringList faltando;
        if (!QFileInfo(principal).isFile())
            faltando << QStringLiteral("erp.db");
        for (const QString &e : EsquemasERP())
            if (!QFileInfo(pasta.filePath(e + QStringLiteral(".db"))).isFile())
                faltando << e + QStringLiteral(".db");
        if (!faltando.isEmpty())
            throw EErro(QStringLiteral("Banco de dados SQLite não encontrado na pasta \"%1\" (faltam: %2).")
                            .arg(QDir::toNativeSeparators(FPasta), faltando.join(QStringLiteral(", "))));

        db.setDatabaseName(principal);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            falhaAbertura(db, motorTxt, textoErro(db.lastError()));
        QSqlQuery q(db);
        // rollback journal: a transaction that spans the attached schemas stays atomic
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        // LIKE tells upper from lower case, as Oracle's does
        if (!q.exec(QStringLiteral("PRAGMA case_sensitive_like=ON")))
            falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        for (const QString &e : EsquemasERP()) {
            q.prepare(QStringLiteral("ATTACH DATABASE :arquivo AS ") + e);
            q.bindValue(QStringLiteral(":arquivo"), pasta.filePath(e + QStringLiteral(".db")));
            if (!q.exec())
                falhaAbertura(db, motorTxt, textoErro(q.lastError()));
        }
        q.finish();
        sqlite3 *handle = manipulador(db);
        if (!handle)
            falhaAbertura(db, motorTxt, QStringLiteral("driver SQLite sem acesso à conexão nativa"));
        erp::registraRotinasSQLite(handle);
        erp::registraSequenciasSQLite(handle);
    }

    QStringList comandosPapel(const QString &) const override { return {}; }
    QString agora() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString truncaData(const QString &expressao) const override
    {
        return QStringLiteral("datetime(date(%1))").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
        return QStringLiteral("SELECT nextval('%1') SEQUENCIAL FROM DUAL").arg(sequencia);
    }
    QString mesesEntre(const QString &fim, const QString &inicio) const override
    {
        return QStringLiteral("months_between(%1, %2)").arg(fim, inicio);
    }
    QString agregaTexto(const QString &expressao) const override
    {
        return QStringLiteral("group_concat(%1, ',')").arg(expressao);
    }
    QString usuarioBanco() const override { return QStringLiteral("'SQLITE'"); }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        return QStringLiteral("numero_br(%1, %2)").arg(expressao).arg(decimais);
    }

    QVariant paraBanco(const TValor &v) const override
    {
        if (v.isDataHora())
            return v.comoDataHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return v.paraVariant();
    }
    TValor doBanco(const QVariant &v) const override
    {
        // SQLite has no dates: they are kept as ISO text
        if (v.metaType().id() == QMetaType::QString) {
            static const QRegularExpression iso(
                QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d+)?)?$"));
            const QString t = v.toString();
            if (t.size() >= 10 && iso.match(t).hasMatch()) {
                const QDateTime d =
                    t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay()
                                   : QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (d.isValid())
                    return TValor(d);
            }
        }
        return TValor::deVariant(v);
    }

    static sqlite3 *manipulador(const QSqlDatabase &db)
    {
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            return nullptr;
        return *static_cast<sqlite3 *const *>(h.constData());
    }

protected:
    QString nomeFuncao(const QString &nomeErp) const override
    {
        QString n = nomeErp.toLower();
        n.replace(QLatin1Char('.'), QLatin1Char('_'));
        return n;
    }

private:
    QString FPasta;
};

// ---------------------------------------------------------------------------------------------
class TDialetoPostgreSQL : public TDialetoPortavel
{
public:
    explicit TDialetoPostgreSQL(const QString &serverName) : FServerName(serverName) {}

    Motor motor() const override { return Motor::PostgreSQL; }
    QString nomeMotor() const override { return QStringLiteral("PostgreSQL"); }
    QString driverQt() const override { return QStringLiteral("QPSQL"); }

    void abre(QSqlDatabase &db, const TParametrosConexao &p) const override
    {
        QString host, banco, usuario, senha;
        int porta = -1;
        QStringList opcoes;
        const QString resto = FServerName.mid(FServerName.indexOf(QLatin1Char(':')) + 1);
        if (resto.startsWith(QLatin1String("//"))) {
            const QUrl url(FServerName);
            if (!url.isValid())
                throw EErro(QStringLiteral("SERVER NAME não é um endereço PostgreSQL válido."));
            host = url.host();
            porta = url.port(-1);
            banco = url.path().mid(1);
            usuario = url.userName();
            senha = url.password();
            for (const auto &[chave, valor] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
                if (chave == QLatin1String("host"))
                    host = valor;
                else if (chave == QLatin1String("port"))
                    porta = valor.toInt();
                else if (chave == QLatin1String("dbname"))
                    banco = valor;
                else
                    opcoes << chave + QLatin1Char('=') + valor;
            }
        } else {
            for (const QString &par : resto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const qsizetype eq = par.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    throw EErro(
                        QStringLiteral("SERVER NAME PostgreSQL com opção inválida: \"%1\".").arg(par));
                const QString chave = par.left(eq), valor = par.mid(eq + 1);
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
                    opcoes << chave + QLatin1Char('=') + valor;
            }
        }
        if (!p.UserName.isEmpty())
            usuario = p.UserName;
        if (!p.Password.isEmpty())
            senha = p.Password;
        if (std::none_of(opcoes.cbegin(), opcoes.cend(),
                         [](const QString &o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
            opcoes << QStringLiteral("connect_timeout=10");
        db.setHostName(host);
        if (porta > 0)
            db.setPort(porta);
        db.setDatabaseName(banco);
        db.setUserName(usuario);
        db.setPassword(senha);
        db.setConnectOptions(opcoes.join(QLatin1Char(';')));
        if (!db.open())
            falhaAbertura(db, nomeMotor(), textoErro(db.lastError()));
    }

    QStringList comandosPapel(const QString &) const override
    {
        // the server's own authentication already checked the user; the role needs no password
        return {QStringLiteral("SET ROLE ZELTA_USER")};
    }
    QString agora() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString truncaData(const QString &expressao) const override
    {
        return QStringLiteral("date_trunc('day', %1)").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
        return QStringLiteral("SELECT nextval('%1') SEQUENCIAL FROM DUAL").arg(sequencia);
    }
    QString mesesEntre(const QString &fim, const QString &inicio) const override
    {
        return QStringLiteral("zelta.months_between(%1, %2)").arg(fim, inicio);
    }
    QString agregaTexto(const QString &expressao) const override
    {
        return QStringLiteral("string_agg(CAST(%1 AS varchar), ',')").arg(expressao);
    }
    QString usuarioBanco() const override { return QStringLiteral("upper(CURRENT_USER)"); }
    QString colunaComoTexto(const QString &expressao) const override
    {
        return QStringLiteral("CAST(%1 AS varchar)").arg(expressao);
    }
    QString nomeNaoCitado(const QString &nome) const override { return nome.toLower(); }
    QString semEscapeLike() const override { return QStringLiteral(" ESCAPE ''"); }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        return QStringLiteral("zelta.numero_br(%1, %2)").arg(expressao).arg(decimais);
    }

protected:
    QString nomeFuncao(const QString &nomeErp) const override
    {
        QString n = nomeErp.toLower();
        const qsizetype p = n.indexOf(QLatin1Char('.'));
        if (p >= 0)
            n = n.left(p + 1) + n.mid(p + 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        return n;
    }

private:
    QString FServerName;
};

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
        return QStringLiteral("BEGIN ") + chamada + QStringLiteral("; END;");
    }
    QString funcao(const QString &nome, const QString &argumentos) const override
    {
        return argumentos.isEmpty() ? nome : nome + QLatin1Char('(') + argumentos + QLatin1Char(')');
    }
    QString agora() const override { return QStringLiteral("SYSDATE"); }
    QString truncaData(const QString &expressao) const override
    {
        return QStringLiteral("TRUNC(%1)").arg(expressao);
    }
    QString proximoValor(const QString &sequencia) const override
    {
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
    QString aliasSubconsulta(const QString &) const override { return QString(); }
    QString apagaDe() const override { return QStringLiteral("DELETE "); }
    QString usuarioBanco() const override { return QStringLiteral("USER"); }
    QString numeroFormatado(const QString &expressao, int decimais) const override
    {
        return QStringLiteral("TO_CHAR(%1, 'FM999G999G999G990D%2', 'NLS_NUMERIC_CHARACTERS='',.''')")
            .arg(expressao, QString(decimais, QLatin1Char('0')));
    }
};

} // namespace

std::unique_ptr<TDialeto> CriaDialeto(const QString &serverName)
{
    const QString s = serverName.trimmed();
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return std::make_unique<TDialetoSQLite>(s.mid(7));
    if (s.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive))
        return std::make_unique<TDialetoPostgreSQL>(s);
    if (s.isEmpty())
        throw EErro(QStringLiteral("O SERVER NAME da conexão está vazio."));
    return std::make_unique<TDialetoOracle>();
}

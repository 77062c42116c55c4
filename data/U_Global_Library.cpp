/*
 * Keeps a list of live data-module instances and manages two named Qt SQL connections for each:
 * the main one, opened by conecta with a backend dialect and then prepared by
 * DBXConnectionAfterConnect (role commands, national language block, company), and a second one
 * opened from a copy of the main parameters. Each connection is registered under a fresh name from
 * a shared counter; removeConexao closes and unregisters it and empties the stored name, which is
 * what conectado and banco test. The transaction flag and failure text let confereTransacao report
 * a transaction the backend itself rolled back. SaveLog appends lines to a daily file in the
 * LogPDV folder.
 */
#include "data/U_Global_Library.h"

#include "data/Configuracao.h"
#include "data/Consulta.h"
#include "data/Erro.h"
#include "data/Formato.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <atomic>

TGlobal_Library *Global_Library = nullptr;

namespace {
// data modules alive, in creation order: the routines use the newest
QList<TGlobal_Library *> &instancias()
{
    // A function-local static, so the list exists before the first instance registers, whatever
    // the order of static initialisation.
    static QList<TGlobal_Library *> lista;
    return lista;
}
// Shared by both prefixes, so the numeric suffix alone never repeats, e.g. DBXConnection_1 and
// then SQLconectionThreads_2.
std::atomic<int> contadorConexoes{0};

QString novoNomeConexao(const char *prefixo)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(prefixo)).arg(++contadorConexoes);
}

void removeConexao(QString &nome)
{
    // An empty name means nothing is registered, so calling this again after a removal does
    // nothing.
    if (nome.isEmpty())
        return;
    {
        // The handle lives only in this block, so no QSqlDatabase copy is still alive when
        // removeDatabase runs; passing false looks the connection up without opening it.
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    // Clearing the caller's name is what makes conectado, banco and conexaoThreadsAberta see no
    // connection.
    nome.clear();
}

// Opens a connection of the given parameters under a new name; on failure removes it again.
QString abreConexao(const char *prefixo, const TParametrosConexao &p, std::unique_ptr<TDialeto> &dialeto)
{
    // The dialect is built first, so a missing driver throws before any connection name is
    // registered.
    auto novo = CriaDialeto(p.Database);
    if (!QSqlDatabase::isDriverAvailable(novo->driverQt()))
        throw EErro(QStringLiteral("O driver %1 do banco de dados %2 não está instalado nesta estação.")
                        .arg(novo->driverQt(), novo->nomeMotor()));
    QString nome = novoNomeConexao(prefixo);
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(novo->driverQt(), nome);
        novo->abre(db, p);
    } catch (...) {
        // A failure in addDatabase or in the dialect's open unregisters the new name before
        // rethrowing, so a failed attempt leaves nothing behind.
        removeConexao(nome);
        throw;
    }
    // The caller's dialect is replaced only after the connection opened.
    dialeto = std::move(novo);
    return nome;
}
} // namespace

TGlobal_Library::TGlobal_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("Global_Library"));
    // Appended before FormCreate, so from here on instancia returns this object.
    instancias().append(this);
    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    // The second connection is closed before the main one; after removal instancia returns the
    // previously created instance, if any.
    fechaConexaoThreads();
    desconecta();
    instancias().removeOne(this);
}

TGlobal_Library *TGlobal_Library::instancia()
{
    if (instancias().isEmpty())
        throw EErro(QStringLiteral("O módulo de dados não foi criado."));
    // With several instances alive, the last one created wins.
    return instancias().last();
}

void TGlobal_Library::FormCreate()
{
    // At construction the second connection's name is still empty, so this call does nothing then.
    fechaConexaoThreads();
}

// ------------------------------------------------------------------------------------------------
void TGlobal_Library::conecta()
{
    // Any previous main connection is dropped first, so calling conecta twice reopens.
    desconecta();
    // a settings file every account may read would hand them the role's password
    if (const QString motivo = Configuracao::recusa(Configuracao::arquivo()); !motivo.isEmpty())
        throw EErro(motivo);
    FNomeConexao = abreConexao("DBXConnection", FParametros, FDialeto);
    try {
        DBXConnectionAfterConnect();
    } catch (...) {
        // A connection whose set-up failed is removed, so it never stays open half prepared.
        desconecta();
        throw;
    }
}

void TGlobal_Library::desconecta()
{
    removeConexao(FNomeConexao);
    FDialeto.reset();
}

bool TGlobal_Library::conectado() const
{
    return !FNomeConexao.isEmpty() && QSqlDatabase::database(FNomeConexao, false).isOpen();
}

QSqlDatabase TGlobal_Library::banco() const
{
    if (FNomeConexao.isEmpty())
        throw EErro(QStringLiteral("Não há conexão com o banco de dados."));
    // Only an empty name throws; a registered but closed connection is still returned.
    return QSqlDatabase::database(FNomeConexao, false);
}

const TDialeto &TGlobal_Library::dialeto() const
{
    if (!FDialeto)
        throw EErro(QStringLiteral("Não há conexão com o banco de dados."));
    return *FDialeto;
}

double TGlobal_Library::empresaPadrao(const QString &texto)
{
    bool ok = false;
    const double v = TextoParaNumero(texto, &ok);
    // Empty or non-numeric text gives 0, e.g. "" or "abc" give 0 and "3" gives 3.
    return ok ? v : 0;
}

namespace {
// the connection's set-up: application role (its password a placeholder in the catalog), national
// language settings, company
const TComandoSql SqlPapelAplicacao{
    QStringLiteral("ConexaoPapel"),
    [](const TDialeto &d) {
        // Joins the dialect's role commands, built for the literal SENHA_DO_PAPEL, one per line.
        return d.comandosPapel(QStringLiteral("SENHA_DO_PAPEL")).join(QLatin1Char('\n'));
    },
    "", QStringLiteral("a senha do papel ZELTA_USER (Database/RolePassword)")};
const TComandoSql SqlParametrosNls{QStringLiteral("ConexaoNls"), [](const TDialeto &d) {
                                       return d.bloco(QStringLiteral("ZELTA.SET_NLS_PARAMETERS"));
                                   }};
const TComandoSql SqlSetEmpresa{
    QStringLiteral("SetEmpresa"),
    [](const TDialeto &d) { return d.bloco(QStringLiteral("ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa)")); },
    "empresa número"};
// does the connection still answer?
const TComandoSql SqlSonda{QStringLiteral("TGlobal_Library.Sonda"), QStringLiteral("SELECT 1 FROM DUAL")};
} // namespace

bool TGlobal_Library::respondendo()
{
    // Without a registered connection the answer is false without reaching the database.
    if (FNomeConexao.isEmpty())
        return false;
    try {
        TConsulta q(*this);
        q.sql(SqlSonda);
        q.abre();
        // Any std::exception from the probe counts as not answering; answering means the probe
        // returned a row.
        return !q.eof();
    } catch (const std::exception &) {
        return false;
    }
}

void TGlobal_Library::reconecta()
{
    // conecta applies the DEFAULT COMPANY of the parameters; the company last given to SetEmpresa,
    // if any, then replaces it.
    conecta();
    if (FEmpresa) {
        try {
            SetEmpresa(*FEmpresa);
        } catch (...) {
            // If the company cannot be set again, the new connection is dropped so nothing stays
            // open.
            desconecta();
            throw;
        }
    }
    // A transaction flagged on the old connection cannot be open on the new one.
    FEmTransacao = false;
}

void TGlobal_Library::confereTransacao()
{
    // Silent unless a transaction is flagged open, a dialect exists and the dialect reports it
    // undone; with FErroTransacao "disk full" the message reads "... depois de uma falha (disk
    // full); nada foi gravado.".
    if (!FEmTransacao || !FDialeto || !FDialeto->transacaoDesfeita(banco()))
        return;
    throw EErro(QStringLiteral("O banco de dados desfez a transação depois de uma falha%1; nada foi gravado.")
                    .arg(FErroTransacao.isEmpty()
                             ? QString()
                             : QStringLiteral(" (") + FErroTransacao + QLatin1Char(')')));
}

void TGlobal_Library::notaFalha(const QString &texto)
{
    // Only the first failure seen after the rollback is kept; later ones do not replace it until
    // defineEmTransacao clears it.
    if (FEmTransacao && FErroTransacao.isEmpty() && FDialeto && FDialeto->transacaoDesfeita(banco()))
        FErroTransacao = texto;
}

QString DescricaoFalhaBanco(const QString &textoDriver)
{
    // Lower-cased so matching ignores case; the groups are tried in order and the first match
    // wins, e.g. "Database is locked" gives the busy message and unknown text gives an empty
    // string.
    const QString t = textoDriver.toLower();
    const auto contem = [&t](const char *trecho) { return t.contains(QLatin1String(trecho)); };
    if (contem("readonly database") || contem("read-only") || contem("read only"))
        return QStringLiteral("O banco de dados não aceita gravação (somente leitura). Nada foi gravado.");
    if (contem("disk is full") || contem("no space left") || contem("could not extend file"))
        return QStringLiteral("O disco do banco de dados está cheio. Nada foi gravado.");
    if (contem("unable to open database") || contem("disk i/o error") || contem("file is not a database") ||
        contem("database disk image is malformed"))
        return QStringLiteral("O arquivo do banco de dados não pôde ser lido. Nada foi gravado.");
    if (contem("no connection to the server") || contem("server closed the connection") ||
        contem("terminating connection") || contem("connection refused") || contem("could not connect") ||
        contem("connection to server") || contem("not connected") || contem("broken pipe") ||
        contem("the database system is shutting down") || contem("the database system is starting up"))
        return QStringLiteral("A conexão com o banco de dados foi perdida.");
    if (contem("database is locked") || contem("database table is locked") || contem("lock timeout") ||
        contem("could not serialize") || contem("deadlock detected") || contem("could not obtain lock"))
        return QStringLiteral("O banco de dados está ocupado por outra estação e não respondeu a tempo. Nada "
                              "foi gravado.");
    return QString();
}

void TGlobal_Library::DBXConnectionAfterConnect()
{
    TConsulta q(*this);
    // One statement per role command, run in the order the dialect gives them, with the password
    // read from the settings.
    for (const QString &comando : FDialeto->comandosPapel(Configuracao::senhaPapel())) {
        q.sql(SqlPapelAplicacao, comando);
        q.executa();
    }
    q.sql(SqlParametrosNls);
    q.executa();
    q.sql(SqlSetEmpresa);
    // A missing or non-numeric DEFAULT COMPANY sets company 0 through empresaPadrao.
    q.param(QStringLiteral("empresa"),
            empresaPadrao(FParametros.Params.value(QStringLiteral("DEFAULT COMPANY"))));
    q.executa();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    // Stored before the statement runs, so reconecta tries this company even if setting it failed
    // here.
    FEmpresa = codigo_empresa;
    TConsulta q(*this);
    q.sql(SqlSetEmpresa);
    q.param(QStringLiteral("empresa"), codigo_empresa);
    q.executa();
}

// ------------------------------------------------------------------------------------------------
QString TGlobal_Library::pastaLog()
{
    // Without a QCoreApplication the module's own folder is the base; the result ends in a
    // separator.
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : Configuracao::pastaModulo();
    return QDir(base).filePath(QStringLiteral("LogPDV")) + QDir::separator();
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    SaveLog(msg, Nome, QDateTime::currentDateTime());
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome, const QDateTime &momento)
{
    const QString pasta = pastaLog();
    // When the folder cannot be created nothing is written and nothing is thrown, unlike open and
    // write failures below.
    if (!QDir().mkpath(pasta))
        return;
    // One file per day: the name (or Notificacoes_) plus the moment's two-digit year, month and
    // day, then .txt.
    const QString nomeArquivo = (Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome) +
                                momento.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
    QFile arquivo(QDir(pasta).filePath(nomeArquivo));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EErro(QStringLiteral("Erro de entrada/saída ao abrir %1: %2")
                        .arg(QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));

    QString texto;
    // INICIO is tested first, so a message holding both words is written as an INICIO line; only
    // other messages get the "dd/MM/yyyy HH:mm:ss - " prefix, and every line ends in CRLF.
    if (msg.contains(QLatin1String("INICIO")))
        texto = msg + QStringLiteral("\r\n");
    else if (msg.contains(QLatin1String("FIM")))
        texto = msg + QStringLiteral("\r\n\r\n");
    else
        texto = momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg +
                QStringLiteral("\r\n");
    // the ERP's log files are in the 8-bit code page of the workstation (Windows-1252)
    QStringEncoder codificador("windows-1252");
    // Falls back to Latin-1 when the Windows-1252 encoder is unavailable.
    QByteArray bytes = codificador.isValid() ? QByteArray(codificador(texto)) : texto.toLatin1();
    // A short write or a failed flush throws with the file's error text.
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush())
        throw EErro(QStringLiteral("Erro de entrada/saída ao gravar %1: %2")
                        .arg(QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));
    arquivo.close();
}

// ------------------------------------------------------------------------------------------------
void TGlobal_Library::SQLconectionThreadsBeforeConnect()
{
    // Rebuilt from the main parameters before each opening, so changes made through
    // SQLconectionThreads() are overwritten by it.
    FParametrosThreads = FParametros;
    FParametrosThreads.Params.insert(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

bool TGlobal_Library::conexaoThreadsAberta() const
{
    return !FNomeConexaoThreads.isEmpty() && QSqlDatabase::database(FNomeConexaoThreads, false).isOpen();
}

void TGlobal_Library::abreConexaoThreads()
{
    // Any open second connection is closed first, so calling this twice reopens it.
    fechaConexaoThreads();
    SQLconectionThreadsBeforeConnect();
    FNomeConexaoThreads = abreConexao("SQLconectionThreads", FParametrosThreads, FDialetoThreads);
}

void TGlobal_Library::fechaConexaoThreads()
{
    removeConexao(FNomeConexaoThreads);
    FDialetoThreads.reset();
}

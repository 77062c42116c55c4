/*
 * Gives the ERP a workstation name and a few small lookups on the main database. The name comes
 * from the ClientName environment variable when it looks like a real client name, otherwise from
 * the host name, and is always upper case. Each lookup opens a TConsulta on a named TComandoSql
 * whose text the dialect builds. Where the table, column or sequence varies, the call passes text
 * built for its own arguments along with the command. The CLAUSULA_IN helpers clear and fill
 * ZELTA.CLAUSULA_IN rows under an integer key, choosing the column by the value's type.
 */
#include "data/U_FuncoesGerais.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace {
// Longest name kept: the host name is cut to this length, and NomeEstacao discards any longer
// ClientName.
constexpr int TamanhoNomeEstacao = 15;

// Judged on the trimmed text, although callers keep the untrimmed one. Empty text, text shorter
// than 4, "Console" and "MS Sans Serif" are rejected, so "ab" or " Console " fall back to the
// computer name.
bool clienteUsavel(const QString &nome)
{
    const QString t = nome.trimmed();
    return !(t.isEmpty() || t == QLatin1String("Console") || t == QLatin1String("MS Sans Serif") ||
             t.size() < 4);
}

// The dialect supplies the expression for the connection's company, so each backend reads it its
// own way.
const TComandoSql SqlRetornaEmpresa{QStringLiteral("RetornaEmpresa"), [](const TDialeto &d) {
                                        return QStringLiteral("select ") + d.empresaAtual() +
                                               QStringLiteral(" EMPRESA from dual");
                                    }};
const TComandoSql SqlDataHoraServidor{QStringLiteral("DataHoraServidor"), [](const TDialeto &d) {
                                          return QStringLiteral("SELECT ") + d.agora() +
                                                 QStringLiteral(" Data FROM DUAL");
                                      }};

QString sqlBuscaConfigZelta(const QString &coluna)
{
    return QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ZELTA.CONFIG_ZELTA");
}
// The column written here is one example; BuscaConfigZelta builds the text for the column it is
// asked for.
const TComandoSql SqlBuscaConfigZelta{
    QStringLiteral("BuscaConfigZelta"),
    [](const TDialeto &) { return sqlBuscaConfigZelta(QStringLiteral("TIPO_SEQUENCIA_ABATE")); }, "",
    QStringLiteral("a coluna de ZELTA.CONFIG_ZELTA (TIPO_SEQUENCIA_ABATE, BUSCAR_SEQ_RASTREABILIDADE, "
                   "CODIGO_PAIS_EMPRESA)")};

// The sequence name here is likewise one example; ProximoValorSequence builds the text for the
// name it has checked.
const TComandoSql SqlProximoValorSequence{
    QStringLiteral("ProximoValorSequence"),
    [](const TDialeto &d) { return d.proximoValor(QStringLiteral("ZELTA_PEC.SQ_REGISTRO_ABATE")); }, "",
    QStringLiteral("o nome da sequence (ZELTA_PEC.SQ_REGISTRO_ABATE, ZELTA_PEC.SQ_HISTORICO_ANOMALIA, "
                   "zelta_pcp.sq_arquivos_grf_impressao)")};

QString sqlBuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                      const QString &condicao)
{
    // The key is bound to :1, and the condition is wrapped in parentheses so an OR inside it
    // cannot escape the key match, e.g. SELECT SQL FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP =
    // :1 AND (ATIVO = 1).
    QString texto = QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                    QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1");
    if (!condicao.isEmpty())
        texto += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    return texto;
}
const TComandoSql SqlBuscaValor{
    QStringLiteral("BuscaValor"),
    [](const TDialeto &) {
        return sqlBuscaValor(QStringLiteral("ZELTA_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                             QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"));
    },
    "1 texto", QStringLiteral("a tabela, a coluna lida, a coluna chave e a condição")};

const TComandoSql SqlLimpaClausulaIn{
    QStringLiteral("LimpaClausulaIn"),
    [](const TDialeto &d) { return d.apagaDe() + QStringLiteral("ZELTA.CLAUSULA_IN WHERE CHAVE = :Chave"); },
    "Chave inteiro"};

// one statement per column a value can go to
QString sqlInsereClausulaIn(const QString &coluna)
{
    // The column name is spliced into the text, so NUMERO, DATA and CARACTER each get their own
    // command below.
    return QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN ( CHAVE , ") + coluna +
           QStringLiteral(" ) VALUES ( :CHAVE , :DADOS )");
}
const TComandoSql SqlInsereClausulaInNumero{QStringLiteral("InsereClausulaIn.NUMERO"),
                                            sqlInsereClausulaIn(QStringLiteral("NUMERO")),
                                            "CHAVE inteiro, DADOS número"};
const TComandoSql SqlInsereClausulaInData{QStringLiteral("InsereClausulaIn.DATA"),
                                          sqlInsereClausulaIn(QStringLiteral("DATA")),
                                          "CHAVE inteiro, DADOS data"};
const TComandoSql SqlInsereClausulaInCaracter{QStringLiteral("InsereClausulaIn.CARACTER"),
                                              sqlInsereClausulaIn(QStringLiteral("CARACTER")),
                                              "CHAVE inteiro, DADOS texto"};
} // namespace

QString NomeComputador()
{
    return QSysInfo::machineHostName().left(TamanhoNomeEstacao);
}

QString NomeEstacao(const std::optional<QString> &clientName, const QString &computador)
{
    // An unset ClientName and an empty one end the same way, at the computer name.
    QString cliente = clientName.value_or(QString());
    if (cliente.size() > TamanhoNomeEstacao)
        cliente.clear();
    return (clienteUsavel(cliente) ? cliente : computador).toUpper();
}

QString NomeEstacaoLimpo(const std::optional<QString> &clientName, const QString &computador)
{
    const QString cliente = clientName.value_or(QString());
    // Unlike NomeEstacao there is no length cut, but text containing '?' or U+00FF is rejected, so
    // "PC?01" gives the computer name.
    const bool usavel =
        clienteUsavel(cliente) && !cliente.contains(QLatin1Char('?')) && !cliente.contains(QChar(0x00FF));
    return (usavel ? cliente : computador).toUpper();
}

namespace {
std::optional<QString> variavelClientName()
{
    if (!qEnvironmentVariableIsSet("ClientName"))
        return std::nullopt;
    return qEnvironmentVariable("ClientName");
}
} // namespace

QString NomeEstacao()
{
    return NomeEstacao(variavelClientName(), NomeComputador());
}

QString NomeEstacaoLimpo()
{
    return NomeEstacaoLimpo(variavelClientName(), NomeComputador());
}

int RetornaEmpresa()
{
    TConsulta q;
    q.sql(SqlRetornaEmpresa);
    q.abre();
    // Read by the column name EMPRESA and narrowed to int.
    return int(q.campo(QStringLiteral("EMPRESA")).comoInteiro());
}

QDateTime DataHoraServidor()
{
    TConsulta q;
    q.sql(SqlDataHoraServidor);
    q.abre();
    // Server time, not local time, read through the dialect's current-time expression.
    return q.campo(QStringLiteral("Data")).comoDataHora();
}

TValor BuscaConfigZelta(const QString &coluna)
{
    TConsulta q;
    q.sql(SqlBuscaConfigZelta, sqlBuscaConfigZelta(coluna));
    q.abre();
    // A missing configuration row gives NULL rather than an error. The first column is read by
    // position because its name varies.
    if (q.eof())
        return TValor::Nulo();
    return q.campo(0);
}

namespace {
// The backend's answer for a sequence that is not there: Oracle's ORA-02289, PostgreSQL's missing
// relation or schema (in English or Portuguese), the SQLite routine's own text.
bool sequenciaInexistente(const QString &texto)
{
    // Matched on substrings of the message; this covers the SQLite nextval's "sequence X does not
    // exist".
    return texto.contains(QLatin1String("ORA-02289")) || texto.contains(QLatin1String("does not exist")) ||
           texto.contains(QStringLiteral("não existe"));
}
} // namespace

double ProximoValorSequence(const QString &nome)
{
    const QString sequencia = nome.trimmed();
    // Built before the check so every missing-sequence path throws the same text.
    const QString erro = QStringLiteral("Sequence ") + sequencia + QStringLiteral(" não existe!");
    // the name goes into the statement text: only a (schema-qualified) identifier is taken
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)?$"));
    // Accepts only one identifier with an optional schema: ZELTA_PEC.SQ_REGISTRO_ABATE passes,
    // while a.b.c or 'x; drop' fail, and both are reported as a missing sequence.
    if (!identificador.match(sequencia).hasMatch())
        throw EErro(erro);
    try {
        TConsulta q;
        q.sql(SqlProximoValorSequence, q.dialeto().proximoValor(sequencia));
        q.abre();
        // The EErro thrown here is caught below; its text contains "não existe", so it is rethrown
        // as the same missing-sequence message.
        if (q.eof())
            throw EErro(erro);
        // Read by the name SEQUENCIAL, which the dialect's proximoValor text has to produce.
        return q.campo(QStringLiteral("SEQUENCIAL")).comoNumero();
    } catch (const std::exception &e) {
        // EErro's mensagem() is preferred; for other exceptions, what() is decoded as UTF-8.
        const auto *falha = dynamic_cast<const EErro *>(&e);
        const QString texto = falha ? falha->mensagem() : QString::fromUtf8(e.what());
        if (sequenciaInexistente(texto))
            throw EErro(erro);
        // anything else (the connection lost, a full or read-only disk, a lock) is not a missing
        // sequence: the driver's text goes on, for the technical line and for the operator's sentence
        throw EErro(QStringLiteral("Não foi possível obter o próximo valor da sequence %1: %2")
                        .arg(sequencia, texto.trimmed().isEmpty()
                                            ? QStringLiteral("o banco de dados não informou o motivo.")
                                            : texto));
    }
}

TValor BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                  const TValor &valorChave, const QString &condicao)
{
    TConsulta q;
    q.sql(SqlBuscaValor, sqlBuscaValor(tabela, coluna, colunaChave, condicao));
    q.param(QStringLiteral("1"), valorChave);
    q.abre();
    if (q.eof())
        return TValor::Nulo();
    const TValor v = q.campo(0);
    // A non-null value is converted to text by comoTexto; NULL stays NULL.
    return v.isNull() ? v : TValor(v.comoTexto());
}

void LimpaClausulaIn(int chave)
{
    TConsulta q;
    q.sql(SqlLimpaClausulaIn);
    // Removes every row under the key, whichever column each row used.
    q.param(QStringLiteral("Chave"), chave);
    q.executa();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    const TComandoSql *comando;
    // Any type id not listed, such as qlonglong or bool, throws before anything is written.
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        comando = &SqlInsereClausulaInNumero;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        comando = &SqlInsereClausulaInData;
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        comando = &SqlInsereClausulaInCaracter;
        break;
    default:
        throw EErro(QStringLiteral("Tipo de dado inválido!"));
    }
    TConsulta q;
    q.sql(*comando);
    q.param(QStringLiteral("CHAVE"), chave);
    q.param(QStringLiteral("DADOS"), TValor::deVariant(valor));
    q.executa();
}

bool ContemNaoDigito(const QString &texto)
{
    // Stops at the first character outside ASCII 0..9. An empty text gives false, and signs,
    // spaces or non-ASCII digits count as non-digits.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    return false;
}

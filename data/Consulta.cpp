/*
 * Runs catalogued statements on a TGlobal_Library connection, in two ways. TConsulta takes a new
 * text with each sql() call, binds values by name, and reads rows forward only. TConsultaMantida
 * keeps one prepared statement and reuses it until the connection name changes. Both convert
 * values through the dialect, report runs to CatalogoSql, tell the library of a failure before
 * throwing EErro, and track the current row with FEof.
 */
#include "data/Consulta.h"

#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {
QString mensagemErro(const QSqlError &e)
{
    // The server's text is preferred over the driver's. With neither, a fixed sentence is used, so
    // EErro never carries an empty message.
    const QString banco = e.databaseText().trimmed();
    const QString texto = banco.isEmpty() ? e.text().trimmed() : banco;
    return texto.isEmpty() ? QStringLiteral("o banco de dados recusou o comando sem informar o motivo.")
                           : texto;
}

// a parameter by name for the next run: a second value for the same name replaces the first
void defineParametro(QList<QPair<QString, QVariant>> &parametros, const QString &nome, const QVariant &valor)
{
    // Markers are stored with their colon, the form that bindValue and confereNomes take. The
    // match is exact, so :id and :ID are kept as two entries.
    const QString marcador = QLatin1Char(':') + nome;
    for (auto &p : parametros)
        if (p.first == marcador) {
            p.second = valor;
            return;
        }
    parametros.append({marcador, valor});
}
// Moves q to its next row; true past the last one. A driver error while fetching throws.
bool passouDoFim(QSqlQuery &q)
{
    // A false from next() means either the end of the rows or a fetch error, and lastError tells
    // the two apart.
    const bool fim = !q.next();
    if (fim && q.lastError().isValid())
        throw EErro(mensagemErro(q.lastError()));
    return fim;
}

// Every row of consulta from the current one to the end, each as column name (upper case) -> value.
template <typename TC> QList<QMap<QString, TValor>> linhasAteOFim(TC &consulta, const QSqlRecord &registro)
{
    // Map keys are upper case, so columns that differ only in case collapse into one key, and the
    // last one wins.
    QList<QMap<QString, TValor>> linhas;
    QStringList nomes;
    for (int i = 0; i < registro.count(); ++i)
        nomes << registro.fieldName(i).toUpper();
    // Starts from the current row, so rows already passed with proximo are not returned.
    while (!consulta.eof()) {
        QMap<QString, TValor> linha;
        for (int i = 0; i < nomes.size(); ++i)
            linha.insert(nomes.at(i), consulta.campo(i));
        linhas << linha;
        consulta.proximo();
    }
    return linhas;
}
} // namespace

TConsulta::TConsulta(TGlobal_Library &biblioteca) : FBiblioteca(biblioteca), FQuery(biblioteca.banco())
{
    FQuery.setForwardOnly(true);
    // exact numbers come as their digits, whole numbers as 64-bit integers
    FQuery.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// The global library instance must exist.
TConsulta::TConsulta() : TConsulta(*TGlobal_Library::instancia()) {}

TConsulta::~TConsulta()
{
    FQuery.finish();
}

const TDialeto &TConsulta::dialeto() const
{
    return FBiblioteca.dialeto();
}

void TConsulta::sql(const TComandoSql &comando)
{
    defineTexto(&comando, comando.texto(dialeto()));
}

void TConsulta::sql(const TComandoSql &comando, const QString &textoMontado)
{
    if (!comando.variavel())
        throw EErro(
            QStringLiteral("O comando %1 não tem partes montadas em tempo de execução.").arg(comando.nome()));
    defineTexto(&comando, textoMontado);
}

void TConsulta::defineTexto(const TComandoSql *comando, const QString &texto)
{
    // Every sql() starts afresh: the previous statement is finished and the parameters and date
    // names are cleared. Values must therefore be bound after sql().
    FQuery.finish();
    FComando = comando;
    FTexto = texto;
    FParametros.clear();
    FNomesData.clear();
    FEof = true;
}

void TConsulta::param(const QString &nome, const TValor &valor)
{
    if (FComando)
        CatalogoSql::confereValor(*FComando, nome, valor);
    defineParametro(FParametros, nome, dialeto().paraBanco(valor));
    // Date names are kept so that roda can have their markers rewritten even in a text built at
    // run time.
    if (valor.isDataHora() && !FNomesData.contains(nome, Qt::CaseInsensitive))
        FNomesData << nome;
}

void TConsulta::roda()
{
    // The transaction check runs first, then the notes, then exec. With no parameters, the text
    // runs as written, without comment blanking or date rewriting.
    FBiblioteca.confereTransacao();
    if (FComando) {
        CatalogoSql::anotaExecucao(*FComando);
        CatalogoSql::confereNomes(*FComando, FParametros);
    }
    bool ok;
    if (FParametros.isEmpty()) {
        ok = FQuery.exec(FTexto);
    } else {
        // a date bound to a statement whose text was built at run time is written as the backend
        // takes a zone-less date, as the declared ones are
        ok = FQuery.prepare(SqlParaDriver(dialeto().comParametrosData(FTexto, FNomesData)));
        if (ok) {
            for (const auto &[marcador, valor] : std::as_const(FParametros))
                FQuery.bindValue(marcador, valor);
            ok = FQuery.exec();
        }
    }
    if (!ok) {
        const QString erro = mensagemErro(FQuery.lastError());
        FBiblioteca.notaFalha(erro);
        throw EErro(erro);
    }
}

int TConsulta::executa()
{
    roda();
    // Read before finish releases the result.
    const int linhas = FQuery.numRowsAffected();
    FQuery.finish();
    FEof = true;
    return linhas;
}

void TConsulta::abre()
{
    roda();
    // Leaves the query on the first row, or sets FEof for an empty result.
    FEof = passouDoFim(FQuery);
}

void TConsulta::proximo()
{
    // Past the end, further calls do nothing.
    if (!FEof)
        FEof = passouDoFim(FQuery);
}

void TConsulta::fecha()
{
    FQuery.finish();
    FEof = true;
}

QList<QMap<QString, TValor>> TConsulta::todasAsLinhas()
{
    return linhasAteOFim(*this, FQuery.record());
}

int TConsulta::numCampos() const
{
    return FQuery.record().count();
}

QString TConsulta::nomeCampo(int i) const
{
    return FQuery.record().fieldName(i);
}

QMetaType TConsulta::tipoCampo(int i) const
{
    return FQuery.record().field(i).metaType();
}

TValor TConsulta::campo(const QString &nome) const
{
    const int i = FQuery.record().indexOf(nome);
    if (i < 0)
        throw EErro(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    return campo(i);
}

TValor TConsulta::campo(int i) const
{
    if (FEof)
        throw EErro(QStringLiteral("Consulta sem registro corrente."));
    return dialeto().doBanco(FQuery, i);
}

TTipoColuna TConsulta::tipoColuna(int i) const
{
    return dialeto().tipoColuna(FQuery, i);
}

// ---------------------------------------------------------------------------------------------
// Kept statements

TConsultaMantida::TConsultaMantida(const TComandoSql &comando) : FComando(comando) {}

TConsultaMantida::~TConsultaMantida()
{
    if (FQuery)
        FQuery->finish();
}

const TDialeto &TConsultaMantida::dialeto() const
{
    // Reads the current global library on every call, so a replaced library is followed.
    return TGlobal_Library::instancia()->dialeto();
}

void TConsultaMantida::param(const QString &nome, const TValor &valor)
{
    CatalogoSql::confereValor(FComando, nome, valor);
    // No date names are kept: the text is fixed, and texto() rewrites its declared dates at
    // prepare time.
    defineParametro(FParametros, nome, dialeto().paraBanco(valor));
}

void TConsultaMantida::roda()
{
    TGlobal_Library *biblioteca = TGlobal_Library::instancia();
    if (!biblioteca)
        throw EErro(QStringLiteral("Não há conexão com o banco de dados."));
    biblioteca->confereTransacao();
    const QSqlDatabase banco = biblioteca->banco();
    // The connection name decides reuse. A statement prepared under a different name is discarded
    // and prepared again.
    if (!FQuery || FConexao != banco.connectionName()) {
        // first run, or the connection was replaced: prepare on the current one
        if (FQuery)
            FQuery->finish();
        FQuery = std::make_unique<QSqlQuery>(banco);
        FQuery->setForwardOnly(true);
        FQuery->setNumericalPrecisionPolicy(QSql::HighPrecision);
        FConexao = banco.connectionName();
        if (!FQuery->prepare(SqlParaDriver(FComando.texto(biblioteca->dialeto())))) {
            const QString erro = mensagemErro(FQuery->lastError());
            // Dropping the query makes the next run prepare again instead of reusing it.
            FQuery.reset();
            biblioteca->notaFalha(erro);
            throw EErro(erro);
        }
        ++FPreparacoes;
    } else {
        FQuery->finish();
    }
    CatalogoSql::anotaExecucao(FComando);
    CatalogoSql::confereNomes(FComando, FParametros);
    // FParametros is never cleared, so values from an earlier run are bound again unless param
    // replaces them.
    for (const auto &[marcador, valor] : std::as_const(FParametros))
        FQuery->bindValue(marcador, valor);
    if (!FQuery->exec()) {
        const QString erro = mensagemErro(FQuery->lastError());
        biblioteca->notaFalha(erro);
        throw EErro(erro);
    }
}

void TConsultaMantida::abre()
{
    // Set before roda, so a run that throws leaves no current row.
    FEof = true;
    roda();
    FEof = passouDoFim(*FQuery);
    // a statement read to its end holds nothing on the server
    if (FEof)
        FQuery->finish();
}

bool TConsultaMantida::existe()
{
    // Reads at most the first row and then closes.
    abre();
    const bool linha = !FEof;
    fecha();
    return linha;
}

int TConsultaMantida::executa()
{
    FEof = true;
    roda();
    const int linhas = FQuery->numRowsAffected();
    FQuery->finish();
    return linhas;
}

void TConsultaMantida::proximo()
{
    if (FEof)
        return;
    FEof = passouDoFim(*FQuery);
    if (FEof)
        FQuery->finish();
}

void TConsultaMantida::fecha()
{
    if (FQuery)
        FQuery->finish();
    FEof = true;
}

QList<QMap<QString, TValor>> TConsultaMantida::todasAsLinhas()
{
    // Before the first run there is no query, so the result is empty.
    if (!FQuery)
        return {};
    const QList<QMap<QString, TValor>> linhas = linhasAteOFim(*this, FQuery->record());
    fecha();
    return linhas;
}

TValor TConsultaMantida::campo(const QString &nome) const
{
    // Without a query, every name is reported as not found.
    const int i = FQuery ? FQuery->record().indexOf(nome) : -1;
    if (i < 0)
        throw EErro(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    return campo(i);
}

TValor TConsultaMantida::campo(int i) const
{
    if (FEof || !FQuery)
        throw EErro(QStringLiteral("Consulta sem registro corrente."));
    return dialeto().doBanco(*FQuery, i);
}

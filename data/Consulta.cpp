#include "data/Consulta.h"

#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {
QString mensagemErro(const QSqlError &e)
{
    const QString banco = e.databaseText().trimmed();
    return banco.isEmpty() ? e.text().trimmed() : banco;
}
} // namespace

TConsulta::TConsulta(TGlobal_Library &biblioteca) : FBiblioteca(biblioteca), FQuery(biblioteca.banco())
{
    FQuery.setForwardOnly(true);
    FQuery.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

TConsulta::TConsulta() : TConsulta(*TGlobal_Library::instancia()) {}

TConsulta::~TConsulta()
{
    FQuery.finish();
}

const TDialeto &TConsulta::dialeto() const
{
    return FBiblioteca.dialeto();
}

void TConsulta::sql(const QString &texto)
{
    FQuery.finish();
    FTexto = texto;
    FPreparada = false;
    FEof = true;
}

void TConsulta::prepara()
{
    if (FPreparada)
        return;
    if (!FQuery.prepare(FTexto))
        throw EErro(mensagemErro(FQuery.lastError()));
    FPreparada = true;
}

void TConsulta::param(const QString &nome, const TValor &valor)
{
    prepara();
    FQuery.bindValue(QLatin1Char(':') + nome, dialeto().paraBanco(valor));
}

int TConsulta::executa()
{
    prepara();
    if (!FQuery.exec())
        throw EErro(mensagemErro(FQuery.lastError()));
    const int linhas = FQuery.numRowsAffected();
    FQuery.finish();
    FEof = true;
    return linhas;
}

void TConsulta::abre()
{
    prepara();
    if (!FQuery.exec())
        throw EErro(mensagemErro(FQuery.lastError()));
    FEof = !FQuery.next();
    if (FEof && FQuery.lastError().isValid())
        throw EErro(mensagemErro(FQuery.lastError()));
}

void TConsulta::proximo()
{
    if (FEof)
        return;
    FEof = !FQuery.next();
    if (FEof && FQuery.lastError().isValid())
        throw EErro(mensagemErro(FQuery.lastError()));
}

void TConsulta::fecha()
{
    FQuery.finish();
    FEof = true;
}

int TConsulta::numCampos() const
{
    return FQuery.record().count();
}

QString TConsulta::nomeCampo(int i) const
{
    return FQuery.record().fieldName(i);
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
    return dialeto().doBanco(FQuery.value(i));
}

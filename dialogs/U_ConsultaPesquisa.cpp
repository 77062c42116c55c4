/*
 * Keeps the search dialogs' SQL as editable lines, rewrites its filter and sort regions, runs it
 * and holds every returned row in memory. It also builds the filter and sort lines from the
 * panel's choices. LinhaFiltro turns a column, case choice, operator and text into a WHERE line
 * plus the value bound to textoPesquisa, using Predicado for the operator and the dialect for
 * conversions. trocaFiltro and trocaOrdem splice such lines in after the markers. abre then runs
 * texto() with the bound value and replaces the cached fields, types and rows, which valor and
 * defineValor read and edit by index.
 */
#include "dialogs/U_ConsultaPesquisa.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Formato.h"

// The markers are SQL comments, so they stay harmlessly in the statement that runs; the region
// edits find them by substring.
const QString TConsultaPesquisa::MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
const QString TConsultaPesquisa::MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
const QString TConsultaPesquisa::ParametroPesquisa = QStringLiteral("textoPesquisa");

namespace {
// Scans backwards, so the last line holding the marker is found even if the caller's SQL above
// contains the same text; returns -1 when it is absent.
int ultimaLinhaCom(const QStringList &linhas, const QString &marcador)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas.at(i).contains(marcador))
            return i;
    return -1;
}
} // namespace

void TConsultaPesquisa::trocaFiltro(const QString &linhaFiltro, const TValor &valor)
{
    int inicio = ultimaLinhaCom(FLinhas, MarcadorWhere);
    int fim = ultimaLinhaCom(FLinhas, MarcadorOrderBy);
    // Without a WHERE marker nothing is changed and the search fails with EErro.
    if (inicio < 0)
        throw EErro(QStringLiteral("A instrução da pesquisa não tem a marca da cláusula WHERE."));
    // If the ORDER BY marker is missing or sits above the WHERE marker, the filter region runs to
    // the end, so everything after the WHERE marker is replaced.
    if (fim < inicio)
        fim = int(FLinhas.size());
    FLinhas.remove(inicio, fim - inicio);
    FLinhas.insert(inicio, MarcadorWhere);
    FLinhas.insert(inicio + 1, linhaFiltro);
    // abre binds this value from now on, until limpaParametro.
    FParametro = valor;
    FTemParametro = true;
}

void TConsultaPesquisa::trocaOrdem(const QString &linhaOrdem)
{
    // Without a marker nothing is removed, and the marker and sort line are appended at the end.
    const int inicio = ultimaLinhaCom(FLinhas, MarcadorOrderBy);
    if (inicio >= 0)
        FLinhas.remove(inicio, FLinhas.size() - inicio);
    FLinhas << MarcadorOrderBy << linhaOrdem;
}

void TConsultaPesquisa::abre()
{
    fecha();
    TConsulta q;
    q.sql(FComando, texto());
    if (FTemParametro)
        q.param(ParametroPesquisa, FParametro);
    q.abre();
    QStringList campos;
    QList<TTipoColuna> tipos;
    for (int i = 0; i < q.numCampos(); ++i) {
        campos << q.nomeCampo(i);
        tipos << q.tipoColuna(i);
    }
    // Rows are read into locals and stored only once eof is reached. Because fecha ran first, a
    // failure at any point leaves ativo false with no fields or rows.
    QList<QList<TValor>> registros;
    while (!q.eof()) {
        QList<TValor> registro;
        registro.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i)
            registro << q.campo(i);
        registros << registro;
        q.proximo();
    }
    FCampos = campos;
    FTipos = tipos;
    FRegistros = std::move(registros);
    FAtivo = true;
}

void TConsultaPesquisa::fecha()
{
    FAtivo = false;
    FCampos.clear();
    FTipos.clear();
    FRegistros.clear();
}

// Upper-casing both sides makes the match case-insensitive; with duplicate names the first column
// wins.
int TConsultaPesquisa::indiceCampo(const QString &nome) const
{
    const QString procurado = nome.toUpper();
    for (int i = 0; i < FCampos.size(); ++i)
        if (FCampos.at(i).toUpper() == procurado)
            return i;
    return -1;
}

TValor TConsultaPesquisa::valor(int linha, int coluna) const
{
    // Any index out of range gives a null value instead of failing; defineValor ignores such
    // indexes likewise.
    if (linha < 0 || linha >= FRegistros.size() || coluna < 0 || coluna >= FCampos.size())
        return TValor::Nulo();
    return FRegistros.at(linha).at(coluna);
}

void TConsultaPesquisa::defineValor(int linha, int coluna, const TValor &valor)
{
    if (linha < 0 || linha >= FRegistros.size() || coluna < 0 || coluna >= FCampos.size())
        return;
    FRegistros[linha][coluna] = valor;
}

const QStringList &OperadoresPesquisa()
{
    // A function-local static built once on first call; ComboBox2 shows it in this order and
    // Predicado checks operators against it.
    static const QStringList operadores{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operadores;
}

bool EhOperadorLike(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

// Example: Contendo with the text " ab " gives LIKE :textoPesquisa bound to %ab%, Iniciado binds
// ab%, and = gives = :textoPesquisa bound to ab.
TPredicado Predicado(const QString &operador, const QString &valor)
{
    const QString texto = valor.trimmed();
    const QString parametro = QLatin1Char(':') + TConsultaPesquisa::ParametroPesquisa;
    const QString like = QStringLiteral("LIKE ") + parametro;
    if (operador == QLatin1String("Contendo"))
        return {like, TValor(QLatin1Char('%') + texto + QLatin1Char('%'))};
    if (operador == QLatin1String("Iniciado"))
        return {like, TValor(texto + QLatin1Char('%'))};
    if (operador == QLatin1String("Finalizado"))
        return {like, TValor(QLatin1Char('%') + texto)};
    // only the operators of the list reach the statement's text
    if (!OperadoresPesquisa().contains(operador))
        throw EErro(QStringLiteral("Operador de pesquisa inválido: \"%1\".").arg(operador));
    // The operator is copied into the SQL text, so only exact list entries get here; the LIKE
    // forms return earlier without that check.
    return {operador + QLatin1Char(' ') + parametro, TValor(texto)};
}

// Example: a"b becomes "a""b".
QString IdentificadorEntreAspas(const QString &nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Chooses the column expression and the value. The expression is the column converted to its
// displayed text and wrapped in the dialect's upper or lower call. With Idêntico it is the
// displayed text for LIKE and the bare identifier otherwise. The text is cased to match. Predicado
// then supplies the operator and the bound value.
TPredicado LinhaFiltro(const TDialeto &dialeto, const QString &coluna, TCaixaPesquisa caixa,
                       const QString &operador, const QString &texto, TTipoColuna tipo)
{
    const QString identificador = IdentificadorEntreAspas(coluna);
    // the column as the grid shows it
    QString exibido;
    switch (tipo) {
    case TTipoColuna::DataHora:
        exibido = dialeto.dataComoTextoExibido(identificador);
        break;
    case TTipoColuna::Inteiro:
    case TTipoColuna::Flutuante:
        exibido = dialeto.numeroComoTextoExibido(identificador, FormatoModulo().DecimalSeparator);
        break;
    case TTipoColuna::Texto:
    case TTipoColuna::Outro:
        exibido = dialeto.colunaComoTexto(identificador);
        break;
    }
    const bool like = EhOperadorLike(operador);
    QString expressao;
    QString valor;
    switch (caixa) {
    case TCaixaPesquisa::Maiusculas:
        expressao = dialeto.maiusculas(exibido);
        valor = texto.toUpper();
        break;
    case TCaixaPesquisa::Minusculas:
        expressao = dialeto.minusculas(exibido);
        valor = texto.toLower();
        break;
    case TCaixaPesquisa::Identico:
        // A LIKE needs text, so Idêntico matches the displayed form there, while a comparison uses
        // the column as it is.
        expressao = like ? exibido : identificador;
        valor = texto;
        break;
    }
    TPredicado p = Predicado(operador, valor);
    // Only an Idêntico comparison rebinds the value to a number or date; cased searches and LIKE
    // keep the text.
    if (caixa == TCaixaPesquisa::Identico && !like) {
        // the column compared in its own type, as Oracle converts the text to it
        const QString t = valor.trimmed();
        if (tipo == TTipoColuna::Inteiro || tipo == TTipoColuna::Flutuante) {
            // Example with a comma separator: 1,5 becomes 1.5 and 1.500 throws. With a dot
            // separator the replace changes nothing.
            QString digitos = t;
            digitos.replace(FormatoModulo().DecimalSeparator, QLatin1Char('.'));
            if (FormatoModulo().DecimalSeparator != QLatin1Char('.') && t.contains(QLatin1Char('.')))
                throw EErro(QStringLiteral("'%1' não é um número válido.").arg(t));
            p.valor = TValor::deDecimal(digitos);
        } else if (tipo == TTipoColuna::DataHora) {
            p.valor = TValor(TValor(t).comoDataHora());
        }
    }
    // The WHERE keyword and the column expression go in front of Predicado's operator text.
    p.texto = QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + p.texto;
    // The dialect's LIKE suffix is appended only to the LIKE forms.
    if (like)
        p.texto += dialeto.semEscapeLike();
    return p;
}

// Example for NOME: ORDER BY CASE WHEN "NOME" IS NULL THEN 1 ELSE 0 END, "NOME". Null rows get 1
// and sort after every non-null row, and the column itself orders the rest ascending.
QString LinhaOrdem(const QString &coluna)
{
    const QString c = IdentificadorEntreAspas(coluna);
    return QStringLiteral("ORDER BY CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1").arg(c);
}

// The statement's lines are replaced before the filter is spliced in, so the given lines must
// contain the WHERE marker or trocaFiltro throws.
void FiltroDeExemplo(TConsultaPesquisa &consulta, const TDialeto &dialeto, const QStringList &linhas)
{
    consulta.linhas() = linhas;
    const TPredicado filtro =
        LinhaFiltro(dialeto, dialeto.nomeNaoCitado(QStringLiteral("NOME")), TCaixaPesquisa::Maiusculas,
                    QStringLiteral("Contendo"), QStringLiteral("silva"));
    consulta.trocaFiltro(filtro.texto, filtro.valor);
}

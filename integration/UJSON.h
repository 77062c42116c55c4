#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

// The integration's JSON object model. The text it writes follows the service's fixed rules: no
// blanks, everything outside a small set of characters written as \uXXXX, decimal numbers as
// two-decimal strings. Members keep their insertion order; a name already present (compared without
// regard to case) is replaced in place.
class TJSONValor
{
public:
    enum class Tipo
    {
        Nulo,
        Booleano,
        Inteiro,
        Decimal,
        Texto,
        Objeto,
        Lista
    };

    TJSONValor() = default;
    static TJSONValor nulo() { return TJSONValor(); }
    static TJSONValor booleano(bool b);
    static TJSONValor inteiro(qint64 n);
    static TJSONValor decimal(double d);
    static TJSONValor texto(const QString &s);
    static TJSONValor objeto();
    static TJSONValor lista();

    Tipo tipo() const { return FTipo; }
    bool isObjeto() const { return FTipo == Tipo::Objeto; }
    bool isLista() const { return FTipo == Tipo::Lista; }
    bool isNulo() const { return FTipo == Tipo::Nulo; }

    bool comoBooleano() const { return FBooleano; }
    qint64 comoInteiro() const { return FInteiro; }
    double comoDecimal() const { return FDecimal; }
    const QString &comoString() const { return FTexto; }

    // ---- objects
    // Adds a member, or replaces the value of the member of the same name (any case) in place.
    void put(const QString &nome, const TJSONValor &valor);
    bool has(const QString &nome) const;
    // The member of that name (any case); throws EErro when there is none.
    const TJSONValor &get(const QString &nome) const;
    // The member read as text (see texto()); throws EErro when there is none.
    QString getString(const QString &nome) const;
    const QList<std::pair<QString, TJSONValor>> &membros() const { return FMembros; }

    // ---- arrays
    void add(const TJSONValor &valor) { FItens.append(valor); }
    const QList<TJSONValor> &itens() const { return FItens; }

    // The value as the integration reads it: a string gives its content, an integer its digits, a
    // decimal its two-decimal form in quotes, true/false/null those words, an object or an array its
    // JSON text.
    QString texto() const;
    // The JSON text of the value.
    QString toString() const;

private:
    qsizetype indice(const QString &nome) const;
    void escreve(QString &saida) const;

    Tipo FTipo = Tipo::Nulo;
    bool FBooleano = false;
    qint64 FInteiro = 0;
    double FDecimal = 0;
    QString FTexto;
    QList<std::pair<QString, TJSONValor>> FMembros;
    QList<TJSONValor> FItens;
};

namespace UJSON {

// Deepest nesting of objects and arrays a reply may have.
constexpr int ProfundidadeMaxima = 64;

// A JSON string literal, quotes included, by the writing rules.
QString textoJSON(const QString &s);
// A decimal number as the service takes it: at least one integer digit, two decimals, no grouping.
QString decimalJSON(double d);

// Parses a JSON value; throws EErro when the text is not JSON or nests deeper than
// ProfundidadeMaxima.
TJSONValor parse(const QString &texto);
// Parses a JSON object; throws EErro for anything else.
TJSONValor parseObjeto(const QString &texto);

} // namespace UJSON

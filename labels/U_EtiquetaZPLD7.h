#pragma once

#include "data/ComandoSql.h"
#include "data/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Label layouts of the ERP (ZELTA_VEN.LAYOUT_EXP with NOVO_LAYOUT = 1): a data query with named
// parameters and a ZPL text per print-head resolution, with "<<NAME>>" and "<<UNICODE NAME>>"
// placeholders for the columns of the query.

// Data type a label parameter is bound as.
enum class TTipoDadoEtiqueta
{
    Nenhum, // no type set: the parameter cannot be bound
    String,
    Float,
    Integer,
    DataHora
};

// Where a filled label goes: its text and the printer port; raises EErro when it cannot be written.
using TEnvioEtiquetaZPL = std::function<void(const QString &texto, const QString &porta)>;

// A named, typed value handed to a layout's query.
struct TParametrosEtiqueta
{
    QString nome;
    TValor valor = TValor::Nulo();
    TTipoDadoEtiqueta tipoDados = TTipoDadoEtiqueta::Nenhum;
};
using PParametrosEtiqueta = TParametrosEtiqueta *;

// The parameters of one print, in insertion order. Owns its records.
class TParametrosEtiquetaList
{
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList &) = delete;
    TParametrosEtiquetaList &operator=(const TParametrosEtiquetaList &) = delete;

    // Appends a record (the list takes it over) and returns its index.
    int Add(PParametrosEtiqueta Value);
    PParametrosEtiqueta Get(int Index) const;
    // The first record whose name equals ParamName ignoring case; nullptr when there is none.
    PParametrosEtiqueta GetParam(const QString &ParamName) const;
    int Count() const { return int(FItens.size()); }
    PParametrosEtiqueta Items(int Index) const { return Get(Index); }
    PParametrosEtiqueta Params(const QString &ParamName) const { return GetParam(ParamName); }

    // Fills the layout idLayout from its query (or sql when not empty) and sends one label per row
    // to porta, through envia (EnviaImpressora when none is given). True when every row was sent;
    // every failure raises EErro.
    bool ImprimeEtiqueta(const QString &porta, const QString &sql, double idLayout,
                         const TEnvioEtiquetaZPL &envia = {}) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> FItens;
};

// A label query with its parameter collection (the ":NAME" markers of its text, each named once, in
// the order they first appear), as the screens hold it before it is opened.
class TConsultaEtiqueta
{
public:
    struct TParametro
    {
        QString nome;
        TTipoDadoEtiqueta tipo = TTipoDadoEtiqueta::Nenhum;
        TValor valor = TValor::Nulo();
    };

    // Replaces the statement (an entry of the catalog with run-time parts, and its text as built);
    // the parameters are read from the text, all unbound.
    void sql(const TComandoSql &comando, const QString &texto);
    const TComandoSql *comando() const { return FComando; }
    const QString &textoSql() const { return FTexto; }
    const QList<TParametro> &Params() const { return FParametros; }
    // The parameter of that name, ignoring case; nullptr when the text has none.
    TParametro *FindParam(const QString &nome);
    // Binds a parameter of the text; does nothing when the text has no parameter of that name.
    void liga(const QString &nome, TTipoDadoEtiqueta tipo, const TValor &valor);

private:
    const TComandoSql *FComando = nullptr;
    QString FTexto;
    QList<TParametro> FParametros;
};

class TConsulta;
// Binds a parameter to a statement as its type says; a parameter without a type raises EErro.
void LigaParametroEtiqueta(TConsulta &consulta, const QString &nome, TTipoDadoEtiqueta tipo,
                           const TValor &valor);

// The entry point: one record per parameter of query, in order, then ImprimeEtiqueta.
bool ImprimeEtiquetaZPL(const TConsultaEtiqueta &query, const QString &porta, const QString &sql,
                        double idLayout, const TEnvioEtiquetaZPL &envia = {});

// Records in the ERP that the layout has just been used.
void SetarDataUtilizacaoLayout(double idLayout);

// Hexadecimal digits of UTF-16 little-endian code units to text: "41004200" gives "AB"; an odd
// trailing digit or byte is ignored.
QString HexParaUnicode(const QString &hex);

// Fills the placeholders of a ZPL template with the columns of one row (name, value), in column
// order. A ZPL command character (^ or ~) coming from a value never starts a command inside a
// field's data: it is written there with the field's hexadecimal escape (^FH); between commands a
// value goes in as it is.
QString PreencheEtiquetaZPL(const QString &modelo, const QList<QPair<QString, TValor>> &colunas);

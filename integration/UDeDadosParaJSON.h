#pragma once

#include "integration/UConjuntoDados.h"
#include "integration/UJSON.h"

#include <QList>
#include <QString>
#include <memory>

// How a column's value is written into a JSON member.
enum class TJSONTipoCampo
{
    tpString,
    tpNumeric,
    tpInteger,
    tpBoolean,
    tpDate,
    tpDateTime,
    tpMoney
};

// One item of a mapping: a column of a result set, the JSON member that receives its value and the
// JSON type to write it as.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString &v) { FNomeColunaDataSet = v; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString &v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A mapping list: its order is the order of the members in the JSON text. A column name of one
// blank names no column of any result set.
using TListaMapeamento = QList<std::shared_ptr<const TDeDadosParaJSON>>;

// The service's messages, built once.
const TListaMapeamento &MapaCorrelacionamentoAbate();
const TListaMapeamento &MapaClassificacaoAbate();
const TListaMapeamento &MapaCodigoBarras();
const TListaMapeamento &MapaPesoResgate();
const TListaMapeamento &MapaAtualizaPeso();
const TListaMapeamento &MapaCancelaPeso();
const TListaMapeamento &MapaEscalaAbate();
const TListaMapeamento &MapaNotasFiscais();

// One JSON object from the current row (the cursor is not moved). With ComNotas a member
// notas_fiscais holding the array parsed from ANotasFiscais follows the mapped members. No result
// set gives an empty text. Throws EErro when a value cannot be written as its type.
QString MontaJSONRegistro(const TConjuntoDados *ADataSet, const TListaMapeamento &AMapa,
                          const QString &ANotasFiscais = QString(), bool ComNotas = false);
// The same as a JSON object model.
TJSONValor MontaObjetoRegistro(const TConjuntoDados &ADataSet, const TListaMapeamento &AMapa);
// One JSON array with one object per row, from the first row; the cursor ends past the last row.
// No result set gives an empty text; no rows give "[]".
QString MontaJSONLista(TConjuntoDados *ADataSet, const TListaMapeamento &AMapa);

/*
 * Turns rows of a TConjuntoDados into JSON text. Each Mapa* function builds, on its first call, a
 * static list pairing a result-set column with a JSON member and a TJSONTipoCampo.
 * MontaObjetoRegistro writes one member per entry for the current row, through valorPresente when
 * the column exists and valorAusente when it does not. MontaJSONRegistro adds an optional
 * notas_fiscais list, and MontaJSONLista walks every row from the first, leaving the cursor at the
 * end.
 */
#include "integration/UDeDadosParaJSON.h"

#include "data/Erro.h"

namespace {

using T = TJSONTipoCampo;

// Each triple becomes a shared const entry, with the names taken as UTF-8, in the order given.
TListaMapeamento lista(std::initializer_list<std::tuple<const char *, const char *, TJSONTipoCampo>> itens)
{
    TListaMapeamento l;
    for (const auto &[coluna, membro, tipo] : itens)
        l.append(std::make_shared<const TDeDadosParaJSON>(QString::fromUtf8(coluna),
                                                          QString::fromUtf8(membro), tipo));
    return l;
}

// the value written for a column the result set does not have
void valorAusente(TJSONValor &o, const TDeDadosParaJSON &item)
{
    // A missing column still produces its member with a neutral value, so each object carries the
    // map's members even when the query lacks columns. For example, a missing "peso" mapped
    // tpNumeric writes "in_peso": 0. A tpMoney entry writes nothing.
    switch (item.TipoDoCampoJSON()) {
    case T::tpString:
        o.put(item.NomeColunaAPI(), TJSONValor::texto(QString()));
        break;
    case T::tpNumeric:
    case T::tpInteger:
        o.put(item.NomeColunaAPI(), TJSONValor::inteiro(0));
        break;
    case T::tpBoolean:
        o.put(item.NomeColunaAPI(), TJSONValor::booleano(false));
        break;
    case T::tpDate:
    case T::tpDateTime:
        o.put(item.NomeColunaAPI(), TJSONValor::nulo());
        break;
    case T::tpMoney:
        break;
    }
}

qint64 inteiroDe(const TValor &v)
{
    // Null or empty becomes 0 instead of whatever comoInteiro would give.
    return v.isNullOuVazio() ? 0 : v.comoInteiro();
}

void valorPresente(TJSONValor &o, const TDeDadosParaJSON &item, const TValor &v, bool colunaInteira)
{
    const QString &membro = item.NomeColunaAPI();
    switch (item.TipoDoCampoJSON()) {
    case T::tpString:
        o.put(membro, TJSONValor::texto(v.comoTexto()));
        break;
    case T::tpNumeric:
        // The column's integer flag chooses the JSON form. An integer column's 12 is written as
        // the integer 12, while a non-integer column's 250.5 stays a decimal.
        if (colunaInteira)
            o.put(membro, TJSONValor::inteiro(inteiroDe(v)));
        else
            o.put(membro, TJSONValor::decimal(v.isNullOuVazio() ? 0.0 : v.comoNumero()));
        break;
    case T::tpInteger:
        o.put(membro, TJSONValor::inteiro(inteiroDe(v)));
        break;
    case T::tpBoolean: {
        bool b = false;
        // Numbers are true when nonzero. Text is true only for TRUE, T, S or 1 after trimming and
        // uppercasing, so " s " is true and "N" is false. Any other value, null included, is
        // false.
        if (v.isNumero())
            b = v.comoNumero() != 0;
        else if (v.isTexto()) {
            const QString t = v.comoTexto().trimmed().toUpper();
            b = t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") ||
                t == QLatin1String("1");
        }
        o.put(membro, TJSONValor::booleano(b));
        break;
    }
    case T::tpDate:
    case T::tpDateTime:
        // Blank text gives JSON null. Otherwise tpDate writes only the date, and tpDateTime writes
        // the time with milliseconds.
        if (v.comoTexto().trimmed().isEmpty()) {
            o.put(membro, TJSONValor::nulo());
        } else {
            const QDateTime d = v.comoDataHora();
            o.put(membro, TJSONValor::texto(d.toString(item.TipoDoCampoJSON() == T::tpDate
                                                           ? QStringLiteral("yyyy-MM-dd")
                                                           : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))));
        }
        break;
    // tpMoney writes nothing, whether or not the column is present.
    case T::tpMoney:
        break;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
const TListaMapeamento &MapaCorrelacionamentoAbate()
{
    // Built once, on the first call, and reused. The returned reference stays valid for the rest
    // of the program.
    static const TListaMapeamento l = lista({
        {"data_abate", "v_dt_abate", T::tpDate},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", T::tpString},
        {"st_forn_ie", "v_forn_ie", T::tpString},
        {"forn_nfs", "v_forn_nfes", T::tpString},
        {"nr_lote_abate", "v_nr_lote_abate", T::tpString},
        {"nr_sequencial", "v_nr_sequencial", T::tpInteger},
        {"nr_sequencial_final", "v_nr_sequencial_final", T::tpInteger},
        {"id_escala_abate", "v_nr_escala_abate", T::tpInteger},
    });
    return l;
}

const TListaMapeamento &MapaClassificacaoAbate()
{
    static const TListaMapeamento l = lista({
        {"id_acabamento", "in_id_acabamento", T::tpInteger},
        {"id_conformacao", "in_id_conformacao", T::tpInteger},
        {"id_contusao", "in_flag_contusao", T::tpInteger},
        {"data_abate", "in_dt_abate", T::tpDate},
        {"id_destino_abate", "in_id_destino_abate", T::tpInteger},
        {"id_destino_mercado", "in_id_destino_mercado", T::tpNumeric},
        {"st_genero_animal", "in_st_genero_animal", T::tpString},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", T::tpString},
        {"id_escala_abate", "in_nr_escala_abate", T::tpInteger},
        {"id_empresa_abate", "in_id_empresa_abate", T::tpString},
        {"st_forn_ie", "in_st_forn_ie", T::tpString},
        {"id_status_integracao", "in_id_status_integracao", T::tpInteger},
        {"nr_banda", "in_nr_banda", T::tpInteger},
        {"id_maturidade", "in_id_maturidade", T::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", T::tpString},
        {"id_raca", "in_id_raca", T::tpInteger},
        {"nr_sequencial", "in_nr_sequencial", T::tpInteger},
        {"nr_sequencial_final", "in_nr_sequencial_final", T::tpInteger},
        {"st_sisbov", "in_st_sisbov", T::tpString},
        {"st_chip", "in_st_chip", T::tpString},
        {"peso", "in_peso", T::tpNumeric},
        {"in_dif", "in_dif", T::tpString},
        {"cod_barra_ind", "in_cod_barra_ind", T::tpString},
    });
    return l;
}

const TListaMapeamento &MapaCodigoBarras()
{
    static const TListaMapeamento l = lista({
        {"dt_abate", "in_dt_abate", T::tpDate},
        {"nr_sequencial", "in_nr_sequencial", T::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", T::tpString},
        {"nr_lado", "in_nr_lado", T::tpInteger},
    });
    return l;
}

const TListaMapeamento &MapaPesoResgate()
{
    // The upper-case names still match, because indiceColuna ignores case.
    static const TListaMapeamento l = lista({
        {"DATA_ABATE", "in_dt_abate", T::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", T::tpInteger},
        {"CARCACA", "in_nr_banda", T::tpInteger},
        {"PESO", "in_peso", T::tpNumeric},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", T::tpString},
    });
    return l;
}

const TListaMapeamento &MapaAtualizaPeso()
{
    static const TListaMapeamento l = lista({
        {"DATA_ABATE", "in_dt_abate", T::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", T::tpInteger},
        {"CARCACA", "in_nr_banda", T::tpInteger},
        {"PESO", "in_peso", T::tpNumeric},
    });
    return l;
}

const TListaMapeamento &MapaCancelaPeso()
{
    static const TListaMapeamento l = lista({
        {"DATA_ABATE", "in_dt_abate", T::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", T::tpInteger},
        {"CARCACA", "in_nr_banda", T::tpInteger},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", T::tpString},
    });
    return l;
}

const TListaMapeamento &MapaEscalaAbate()
{
    // An entry whose column is " " matches only a column named exactly " ". With no such column,
    // valorAusente writes "" for tpString and null for tpDate.
    static const TListaMapeamento l = lista({
        {"NUMERO_ORDEM_PRODUCAO", "nr_op", T::tpString},
        {"DATA_ABATE", "dt_abate", T::tpDate},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", T::tpString},
        {"PROPRIEDADE_RURAL", "faz_nome", T::tpString},
        {"NUMERO_CAR", "faz_num_car", T::tpString},
        {"INCRA", "faz_num_incra", T::tpString},
        {" ", "faz_num_lar_lau", T::tpString},
        {" ", "faz_num_licenca_ambiental", T::tpString},
        {" ", "faz_num_licenca_operacao", T::tpString},
        {"NIRF", "faz_num_nirf", T::tpString},
        {" ", "faz_num_sisbov", T::tpString},
        {"PROPRIEDADE_ENDERECO", "faz_endereco", T::tpString},
        {"PROPRIEDADE_CIDADE", "faz_cidade", T::tpString},
        {"PROPRIEDADE_ESTADO", "faz_estado", T::tpString},
        {"PROPRIEDADE_CEP", "faz_cep", T::tpString},
        {"ID_LOTE_ECOTRACE", "nr_lote_abate", T::tpString},
        {"SEQUENCIA", "nr_escala_abate", T::tpString},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", T::tpString},
        {"CURRAIS", "nr_currais", T::tpString},
        {"SIGLA", "mercado", T::tpString},
        {"QUANTIDADE", "qtde", T::tpInteger},
        {"ESPECIE", "tipo_animal", T::tpString},
        {"GTAS", "gtas", T::tpString},
        {"NOME_PRODUTOR", "prod_nome_razaosocial", T::tpString},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", T::tpString},
        {"INSCRICAO_PRODUTOR", "prod_num_ie", T::tpString},
        {"NUMERO_RG", "prod_rg", T::tpString},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", T::tpString},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", T::tpDate},
        {"ENDERECO", "prod_endereco", T::tpString},
        {"CIDADE", "prod_cidade", T::tpString},
        {"UF", "prod_estado", T::tpString},
        {"CEP", "prod_cep", T::tpString},
        {"E_MAIL", "prod_email", T::tpString},
        {" ", "dt_alteracao_escala", T::tpDate},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", T::tpString},
    });
    return l;
}

const TListaMapeamento &MapaNotasFiscais()
{
    static const TListaMapeamento l = lista({
        {"CHAVE_ACESSO", "chave", T::tpString},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", T::tpString},
        {"SERIE", "serie", T::tpString},
    });
    return l;
}

// ------------------------------------------------------------------------------------------------
TJSONValor MontaObjetoRegistro(const TConjuntoDados &ADataSet, const TListaMapeamento &AMapa)
{
    TJSONValor o = TJSONValor::objeto();
    for (const auto &item : AMapa) {
        // A member's value is found by column name each time, so column order in the query does
        // not matter.
        const int coluna = ADataSet.indiceColuna(item->NomeColunaDataSet());
        if (coluna < 0)
            valorAusente(o, *item);
        else
            valorPresente(o, *item, ADataSet.valor(coluna), ADataSet.colunas().at(coluna).inteira);
    }
    return o;
}

QString MontaJSONRegistro(const TConjuntoDados *ADataSet, const TListaMapeamento &AMapa,
                          const QString &ANotasFiscais, bool ComNotas)
{
    // A null data set gives an empty string, not an empty JSON object.
    if (!ADataSet)
        return QString();
    TJSONValor o = MontaObjetoRegistro(*ADataSet, AMapa);
    if (ComNotas) {
        // Text that parses to anything but a list throws EErro, so no JSON is returned.
        const TJSONValor notas = UJSON::parse(ANotasFiscais);
        if (!notas.isLista())
            throw EErro(QStringLiteral("O texto das notas fiscais não é uma lista JSON."));
        o.put(QStringLiteral("notas_fiscais"), notas);
    }
    return o.toString();
}

QString MontaJSONLista(TConjuntoDados *ADataSet, const TListaMapeamento &AMapa)
{
    if (!ADataSet)
        return QString();
    TJSONValor lista = TJSONValor::lista();
    // Starts from the first row whatever the cursor was; afterwards the cursor is at Eof.
    ADataSet->First();
    while (!ADataSet->Eof()) {
        TJSONValor o = TJSONValor::objeto();
        // each mapped member in list order; a present column takes the first item naming it
        for (const auto &item : AMapa) {
            const int coluna = ADataSet->indiceColuna(item->NomeColunaDataSet());
            if (coluna < 0) {
                valorAusente(o, *item);
                continue;
            }
            const QString &nomeColuna = ADataSet->colunas().at(coluna).nome;
            // For a present column, the first map entry naming that column supplies the member and
            // the type. If entry A ("peso", "in_peso", tpNumeric) comes before B ("PESO", "outro",
            // tpString), B's turn writes "in_peso" again as a number, and "outro" is never
            // written. MontaObjetoRegistro uses each entry as it stands.
            std::shared_ptr<const TDeDadosParaJSON> primeiro = item;
            for (const auto &outro : AMapa)
                if (outro->NomeColunaDataSet().compare(nomeColuna, Qt::CaseInsensitive) == 0) {
                    primeiro = outro;
                    break;
                }
            valorPresente(o, *primeiro, ADataSet->valor(coluna), ADataSet->colunas().at(coluna).inteira);
        }
        lista.add(o);
        ADataSet->Next();
    }
    return lista.toString();
}

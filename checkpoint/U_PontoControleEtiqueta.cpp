// The identification label of the checkpoint: the label of each registered animal, the reprints of
// the day's last label and of any sequence of the day, the printer choice and the GRF graphics.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_EtiquetaRegistro.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/LogOperacional.h"
#include "data/Transacao.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "labels/U_EtiquetaZPLD7.h"
#include "labels/U_FormatoOracle.h"
#include "labels/U_SaidaImpressora.h"

#include <QHash>
#include <cmath>
#include <optional>

namespace {

// Warning shown when no identification layout is set in the parameters; printing is then
// abandoned.
const QString TextoSemLayout =
    QStringLiteral("É necessário informar o layout a ser impresso no programa \"Parâmetros Compra de Gado\" "
                   "- Aba \"Abate\" - "
                   "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");

// Warning for a layout whose active flag is 0, with the layout id placed inside the parentheses.
QString textoLayoutInativo(const QString &id)
{
    return QStringLiteral("O Layout (") + id +
           QStringLiteral(
               ") parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", alterar o Layout "
               "no cadastro de Parâmetros de Compra Gado!");
}

// Warning for a layout that has no SQL query, naming the layout id.
QString textoSemSql(const QString &id)
{
    return QStringLiteral("É necessário informar o SQL para o Layout ") + id +
           QStringLiteral(
               ", informado em: \"Parâmetros Compra de Gado\" - Aba \"Abate\" - \"Rastreabilidade\" - "
               "\"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");
}

// Q_SQL: the label query, read from the layout (ZELTA_VEN.LAYOUT_EXP.SQL); the catalog shows a query
// of the kind the layouts hold.
const QString ExemploSqlEtiqueta = QStringLiteral(
    "SELECT RA.SEQUENCIA_ABATE AS \"SEQUENCIA\", RA.NUMERO_BRINCO AS \"BRINCO\", LA.SEQUENCIA AS \"LOTE\", "
    "RA.DATA_ABATE AS \"DATA_ABATE\" FROM ZELTA_PEC.REGISTRO_ABATE RA "
    "JOIN ZELTA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE "
    "WHERE RA.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE AND RA.CODIGO_EMPRESA = :EMPRESA");
// The lambda returns only the catalog example. The real text is set when the query is built,
// through Q_SQL.sql(SqlEtiquetaLayout, *sqlLayout) in ImprimeEtiquetaIdentificacao. The parameter
// string lists only ID_REGISTRO_ABATE and EMPRESA, while the description also admits CRACHA and
// DATA_ABATE; ligaParametros binds all four.
const TComandoSql SqlEtiquetaLayout{
    QStringLiteral("Q_SQL"), [](const TDialeto &) { return ExemploSqlEtiqueta; },
    "ID_REGISTRO_ABATE número, EMPRESA número",
    QStringLiteral(
        "o comando SQL do layout da etiqueta (ZELTA_VEN.LAYOUT_EXP.SQL), que pode usar os parâmetros "
        "ID_REGISTRO_ABATE, CRACHA, DATA_ABATE e EMPRESA")};

// Q_Campos: the fields of a fixed-width layout, record by record
const TComandoSql Q_Campos{
    QStringLiteral("Q_Campos"),
    QStringLiteral(
        "SELECT R.ORDEM ORDEM_REGISTRO, L.TIPO, L.FORMATO, L.TAMANHO, L.CONTEUDO "
        "FROM ZELTA_VEN.LAYOUT_EXP_CAMPO L "
        "JOIN ZELTA_VEN.LAYOUT_EXP_REGISTRO R ON R.ID_LAYOUT_EXP_REGISTRO = L.ID_LAYOUT_EXP_REGISTRO "
        "WHERE R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
        "ORDER BY CASE WHEN R.ORDEM IS NULL THEN 1 ELSE 0 END, R.ORDEM, "
        "CASE WHEN L.ORDEM IS NULL THEN 1 ELSE 0 END, L.ORDEM"),
    "ID_LAYOUT_EXP inteiro"};

// The printing query of a fixed-width layout: its columns ("SELECT ..."; empty when the layout gives
// none) over the label query.
QString sqlImpressaoLayoutFixo(const TDialeto &d, const QString &colunas, const QString &sqlLayout)
{
    // The alias of the derived table comes from the dialect, so its syntax follows the database in
    // use.
    const QString alias = d.aliasSubconsulta(QStringLiteral("q"));
    // When no field produced a column, the query still returns one NULL column named LINHA. Each
    // row of the label query then still gives one printed line.
    return colunas.isEmpty()
               ? QStringLiteral("SELECT NULL LINHA FROM (") + sqlLayout + QLatin1Char(')') + alias
               : colunas + QStringLiteral("   FROM (") + sqlLayout + QLatin1Char(')') + alias;
}
// Catalog entry of the printing query. The last argument of each column is the record number, so
// this sample spreads its four fields over records 1, 1, 2 and 3. It is built over the example
// label query.
const TComandoSql SqlImpressaoLayoutFixo{
    QStringLiteral("imprimeLayoutFixo.Impressao"),
    [](const TDialeto &d) {
        const QStringList colunas{d.colunaLayoutFixo(false, TTipoColuna::Texto, QStringLiteral("SEQ: "),
                                                     TValor::Nulo(), TValor(5), 1),
                                  d.colunaLayoutFixo(true, TTipoColuna::Inteiro, QStringLiteral("SEQUENCIA"),
                                                     TValor("999990"), TValor(7), 1),
                                  d.colunaLayoutFixo(true, TTipoColuna::Texto, QStringLiteral("BRINCO"),
                                                     TValor::Nulo(), TValor(16), 2),
                                  d.colunaLayoutFixo(true, TTipoColuna::DataHora,
                                                     QStringLiteral("DATA_ABATE"), TValor("DD/MM/YYYY"),
                                                     TValor(11), 3)};
        return sqlImpressaoLayoutFixo(d, QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")),
                                      ExemploSqlEtiqueta);
    },
    "ID_REGISTRO_ABATE número, EMPRESA número",
    QStringLiteral(
        "uma coluna por campo do layout de largura fixa (ZELTA_VEN.LAYOUT_EXP_CAMPO), sobre o comando "
        "SQL do layout da etiqueta, com os parâmetros deste")};

// One field of a fixed-width layout that became a column of the printing query.
struct TCampoLayoutFixo
{
    // True only when the field's TIPO is "V". Its content then names a column of the label query;
    // otherwise the content is literal text printed as is.
    bool variavel = false;
    // Set from the label query's column kind for variable fields only; fixed fields keep Texto.
    TTipoColuna tipo = TTipoColuna::Texto;
    QString conteudo;
    // Kept as raw values because either may be null; formataCampo treats a null or empty size as
    // no size.
    TValor formato;
    TValor tamanho;
};

// The company number is widened to double to match the Float kind. imprimeLayoutFixo later copies
// this same set of bindings onto the printing query.
void ligaParametros(TConsultaEtiqueta &consulta, const TEtiquetaRegistro::TRegistro &registro,
                    const QDate &dataAbate, int empresa)
{
    consulta.liga(QStringLiteral("ID_REGISTRO_ABATE"), TTipoDadoEtiqueta::Float, registro.idRegistroAbate);
    consulta.liga(QStringLiteral("CRACHA"), TTipoDadoEtiqueta::String, registro.cracha);
    consulta.liga(QStringLiteral("DATA_ABATE"), TTipoDadoEtiqueta::DataHora, TValor(dataAbate));
    consulta.liga(QStringLiteral("EMPRESA"), TTipoDadoEtiqueta::Float, TValor(double(empresa)));
}

// Runs a label query with its parameters as they are bound.
void abreConsulta(TConsulta &q, const TConsultaEtiqueta &consulta)
{
    // The text comes from the bound query, and the command gives its catalog entry. Each parameter
    // is bound after the text is set and before the query is opened.
    q.sql(*consulta.comando(), consulta.textoSql());
    for (const TConsultaEtiqueta::TParametro &p : consulta.Params())
        LigaParametroEtiqueta(q, p.nome, p.tipo, p.valor);
    q.abre();
}

// Null and empty both become no text, so an empty string is treated like NULL, as in Oracle.
std::optional<QString> textoOuNulo(const TValor &v)
{
    if (v.isNullOuVazio())
        return std::nullopt;
    return v.comoTexto();
}

// Null or empty means no size; otherwise the size is the value's integer.
std::optional<int> tamanhoDoCampo(const TValor &tamanho)
{
    if (tamanho.isNullOuVazio())
        return std::nullopt;
    return int(tamanho.comoInteiro());
}

// The field's text as Oracle's RPAD/TRIM/TO_CHAR of the layout gives it.
QString formataCampo(const TCampoLayoutFixo &campo, const TValor &valor)
{
    // Fixed fields print their literal content and ignore the query value. A variable field with a
    // null value keeps no text. The final value_or turns an absent result into an empty string.
    const std::optional<int> tamanho = tamanhoDoCampo(campo.tamanho);
    std::optional<QString> texto;
    if (!campo.variavel) {
        texto = textoOuNulo(TValor(campo.conteudo));
    } else if (!valor.isNullOuVazio()) {
        const QString formato = campo.formato.isNullOuVazio() ? QString() : campo.formato.comoTexto();
        switch (campo.tipo) {
        case TTipoColuna::Inteiro:
        case TTipoColuna::Flutuante:
            // Numbers are trimmed after formatting; dates are not.
            texto = TrimOracle(ToCharNumero(valor.comoDecimal(), formato));
            break;
        case TTipoColuna::DataHora:
            texto = ToCharData(valor.comoDataHora(), formato);
            break;
        case TTipoColuna::Texto:
        case TTipoColuna::Outro:
            texto = textoOuNulo(valor);
            break;
        }
    }
    return RpadOracle(texto, tamanho).value_or(QString());
}

// The record of a column of the printing query: its name up to the first underscore.
QString registroDaColuna(const QString &nome)
{
    // Example: "R1_SEQ" and "r1_brinco" both give "R1" and share a line, while "R2_DATA" starts a
    // new one. A name without an underscore is its own record.
    const qsizetype p = nome.indexOf(QLatin1Char('_'));
    return (p < 0 ? nome : nome.left(p)).toUpper();
}

// The fixed-width label: a line per record of the layout, the fields of each line side by side.
void imprimeLayoutFixo(const TConsultaEtiqueta &consultaEtiqueta, double idLayout, const QString &porta,
                       IImpressoraEtiqueta &impressora)
{
    // The id as text, used only in error messages.
    const QString id = NumeroParaTexto(idLayout);
    const QString sqlLayout = consultaEtiqueta.textoSql();

    // 1. the label query, only for the kinds of its columns
    QHash<QString, TTipoColuna> tipos;
    {
        // Opened only to learn each column's name and kind; no row is read. The block closes q
        // before the field query runs.
        TConsulta q;
        abreConsulta(q, consultaEtiqueta);
        for (int c = 0; c < q.numCampos(); ++c)
            tipos.insert(q.nomeCampo(c), q.tipoColuna(c));
    }

    // 2-3. the printing query, one column per field
    QString colunas;
    QList<TCampoLayoutFixo> campos;
    TConsulta qCampos;
    const TDialeto &dialeto = qCampos.dialeto();
    qCampos.sql(Q_Campos);
    // The layout id arrives as a double and is rounded to the nearest integer for the integer
    // parameter.
    qCampos.param(QStringLiteral("ID_LAYOUT_EXP"), qint64(std::llround(idLayout)));
    qCampos.abre();
    while (!qCampos.eof()) {
        TCampoLayoutFixo campo;
        // Any other TIPO, including null, makes a fixed text field.
        campo.variavel = qCampos.campo(QStringLiteral("TIPO")).comoTexto() == QLatin1String("V");
        campo.conteudo = qCampos.campo(QStringLiteral("CONTEUDO")).comoTexto();
        campo.formato = qCampos.campo(QStringLiteral("FORMATO"));
        campo.tamanho = qCampos.campo(QStringLiteral("TAMANHO"));
        const TValor ordem = qCampos.campo(QStringLiteral("ORDEM_REGISTRO"));
        // A record with no order counts as record 0.
        const int registro = ordem.isNullOuVazio() ? 0 : int(ordem.comoInteiro());
        if (campo.variavel) {
            // the field names a column of the label query, exactly as the query names it
            if (!tipos.contains(campo.conteudo))
                throw EErro(
                    QStringLiteral("O campo \"") + campo.conteudo +
                    QStringLiteral("\" do Layout Etiqueta (") + id +
                    QStringLiteral(") não é uma coluna do Comando SQL do layout. Por favor verifique."));
            campo.tipo = tipos.value(campo.conteudo);
        }
        // The dialect may return an empty expression. The field is then dropped from both colunas
        // and campos, which keeps campos.at(c) matched to column c of the printing query.
        const QString expressao = dialeto.colunaLayoutFixo(campo.variavel, campo.tipo, campo.conteudo,
                                                           campo.formato, campo.tamanho, registro);
        if (!expressao.isEmpty()) {
            // The first expression opens with SELECT and every later one with a comma.
            colunas += (campos.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ")) + expressao;
            campos.append(campo);
        }
        qCampos.proximo();
    }
    const QString impressao = sqlImpressaoLayoutFixo(dialeto, colunas, sqlLayout);

    // 4. the printing query with the same parameters
    TConsultaEtiqueta consultaImpressao;
    // The printing query wraps the label query, so it needs exactly the label query's bindings,
    // copied over unchanged.
    consultaImpressao.sql(SqlImpressaoLayoutFixo, impressao);
    for (const TConsultaEtiqueta::TParametro &p : consultaEtiqueta.Params())
        consultaImpressao.liga(p.nome, p.tipo, p.valor);
    TConsulta q;
    abreConsulta(q, consultaImpressao);

    // 5-7. the whole label is built before the port is opened, so a field that cannot be formatted
    // prints nothing; the use is recorded however this ends
    const bool formataAqui = dialeto.formataLayoutFixoNoModulo() && !campos.isEmpty();
    try {
        QStringList linhas;
        QStringList nomes;
        for (int c = 0; c < q.numCampos(); ++c)
            nomes << q.nomeCampo(c);
        // Columns of the same record are joined with no separator. A change of record closes the
        // line, trimmed at both ends. Example: R1_A "SEQ: ", R1_B "12", R2_C "X" give the lines
        // "SEQ: 12" and "X". The lines of every row go into one list.
        while (!q.eof()) {
            QString linha;
            for (int c = 0; c < nomes.size(); ++c) {
                const TValor valor = q.campo(c);
                const QString texto = formataAqui ? formataCampo(campos.at(c), valor) : valor.comoTexto();
                if (c > 0 && registroDaColuna(nomes.at(c)) != registroDaColuna(nomes.at(c - 1))) {
                    linhas << SemBrancosNasPontas(linha);
                    linha = texto;
                } else {
                    linha += texto;
                }
            }
            linhas << SemBrancosNasPontas(linha);
            q.proximo();
        }
        // The port is reached only after every line is built.
        impressora.imprimeLinhas(porta, linhas);
    } catch (...) {
        // The use date is recorded even on failure. A std::exception while recording it is
        // swallowed, so the print's own error is the one rethrown.
        try {
            SetarDataUtilizacaoLayout(idLayout);
        } catch (const std::exception &) {
        }
        throw;
    }
    // A successful print also records the layout's use date.
    SetarDataUtilizacaoLayout(idLayout);
}

} // namespace

void TPontoControleLogica::ImprimeEtiquetaIdentificacao()
{
    // Captured before anything else runs, because fim clears both modes on exit. The catch block
    // needs to know whether this was a first print.
    const bool impressaoNormal = !segundaVia && !ultimaEtiqueta;
    // 4. however the print ends, the modes are cleared
    struct TFimImpressao
    {
        TPontoControleLogica &logica;
        TApresentadorPontoControle &tela;
        // Runs on the early return and after the catch rethrows. The sequence panel is emptied and
        // hidden only when a second copy was in progress.
        ~TFimImpressao()
        {
            const bool eraSegundaVia = logica.segundaVia;
            logica.segundaVia = false;
            logica.ultimaEtiqueta = false;
            if (eraSegundaVia) {
                tela.defineTexto(QStringLiteral("edtSequenciaAbate"), QString());
                tela.mostra(QStringLiteral("PanelSequenciaAbate"), false);
            }
        }
    } fim{*this, FApresentador};

    try {
        // 1. the registration
        TEtiquetaRegistro etiqueta;
        // By default the label is for the animal on screen.
        TEtiquetaRegistro::TRegistro registro{RegistroAbate.idRegistroAbate, RegistroAbate.numeroCracha};
        if (ultimaEtiqueta) {
            registro = etiqueta.ultimaDoDia(dataAbate(), Parametros.defaultCompany);
        } else if (segundaVia) {
            bool ok = false;
            // A sequence that does not parse is passed as null. When no label is found, the
            // function returns without an exception, and fim still clears the modes.
            const double sequencia =
                TextoParaNumero(FApresentador.texto(QStringLiteral("edtSequenciaAbate")), &ok);
            const std::optional<TEtiquetaRegistro::TRegistro> daSequencia = etiqueta.daSequencia(
                dataAbate(), ok ? TValor(sequencia) : TValor::Nulo(), Parametros.defaultCompany);
            if (!daSequencia) {
                FApresentador.mensagemCaixa(QStringLiteral("Etiqueta não encontrada"));
                return;
            }
            registro = *daSequencia;
        }

        // 2. the layout
        const TValor &idLayout = Parametros.idLayoutEtqIdentificaAbate;
        if (idLayout.isNullOuVazio()) {
            FApresentador.aviso(TextoSemLayout, 15, false);
            throw EImpressaoAbandonada();
        }
        // Printing stops when the layout's active flag equals 0.
        if (Eh(Parametros.layout_etiqueta_ativo, TValor(0))) {
            FApresentador.aviso(textoLayoutInativo(idLayout.comoTexto()), 15, false);
            throw EImpressaoAbandonada();
        }
        const std::optional<QString> sqlLayout = etiqueta.sqlDoLayout(idLayout.comoInteiro());
        if (!sqlLayout) {
            FApresentador.aviso(textoSemSql(idLayout.comoTexto()), 15, false);
            throw EImpressaoAbandonada();
        }

        // 3. the label query with the registration's values
        TConsultaEtiqueta Q_SQL;
        // The layout's own SQL replaces the catalog example text.
        Q_SQL.sql(SqlEtiquetaLayout, *sqlLayout);
        ligaParametros(Q_SQL, registro, dataAbate(), Parametros.defaultCompany);

        // 5. the print
        if (Eh(Parametros.novo_layout, TValor(1)))
            ImprimeEtiquetaZPL(Q_SQL, Parametros.portaImpressora, QString(), idLayout.comoNumero(),
                               [this](const QString &zpl, const QString &porta) {
                                   FImpressoraEtiqueta->enviaZPL(porta, zpl);
                               });
        else
            imprimeLayoutFixo(Q_SQL, idLayout.comoNumero(), Parametros.portaImpressora, *FImpressoraEtiqueta);
        // Set only when the print call returned without throwing.
        vImprimiuEtiqueta = true;
    } catch (const std::exception &e) {
        // An EErro's own message is preferred to what().
        const auto *erro = dynamic_cast<const EErro *>(&e);
        const QString texto = erro ? erro->mensagem() : QString::fromUtf8(e.what());
        mensagem(QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: ") +
                     RegistroAbate.sequenciaAbate.comoTexto(),
                 Cor::Vermelho);
        LogOperacional::Registra(QStringLiteral("Falha na impressão da etiqueta da sequência %1: %2")
                                     .arg(RegistroAbate.sequenciaAbate.comoTexto(), texto));
        const QString tecnica = QStringLiteral("Mensagem Técnica: ") + texto;
        FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"), tecnica);
        FApresentador.defineCorFonte(QStringLiteral("lblMensagemTecnica"), Cor::Branco);
        FApresentador.defineTamanhoFonte(QStringLiteral("lblMensagemTecnica"), 11);
        // Only a first print deletes the registration; a reprint of the last label or of a
        // sequence leaves it in place. The deletion runs in its own transaction and is committed
        // with confirma.
        if (impressaoNormal) {
            // the registration goes, with its anomaly history, committed on its own: the confirmation
            // had already committed it
            try {
                TTransacao transacao(*TGlobal_Library::instancia());
                TEtiquetaRegistro().apagaRegistro(RegistroAbate.idRegistroAbate);
                transacao.confirma();
            } catch (const EErro &exclusao) {
                // the operator must know the registration is still there
                FApresentador.defineTexto(
                    QStringLiteral("lblMensagemTecnica"),
                    tecnica + QStringLiteral(" (o registro de abate não pôde ser excluído: ") +
                        exclusao.mensagem() + QLatin1Char(')'));
            }
        }
        // Rethrown after the screen is updated, so the caller still sees the failure.
        throw;
    }
}

void TPontoControleLogica::defineImpressoraEtiqueta(std::unique_ptr<IImpressoraEtiqueta> impressora)
{
    // A null printer falls back to TImpressoraEtiqueta, so FImpressoraEtiqueta holds a printer
    // after every call.
    FImpressoraEtiqueta = impressora ? std::move(impressora) : std::make_unique<TImpressoraEtiqueta>();
}

void TPontoControleLogica::B_UltimaEtiquetaClick()
{
    // Reprints exist only when the identification method is "E"; otherwise the click does nothing.
    if (!Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E")))
        return;
    ultimaEtiqueta = true;
    ImprimeEtiquetaIdentificacao();
}

void TPontoControleLogica::B_SegundaViaClick()
{
    if (!Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E")))
        return;
    // This only opens the sequence field; the print waits for Enter there, in edtSequenciaAbate.
    segundaVia = true;
    FApresentador.mostra(QStringLiteral("PanelSequenciaAbate"), true);
    FApresentador.defineCorFonte(QStringLiteral("edtSequenciaAbate"), Cor::Azul);
    FApresentador.foca(QStringLiteral("edtSequenciaAbate"), false);
}

void TPontoControleLogica::edtSequenciaAbateEnter()
{
    bool ok = false;
    const double sequencia = TextoParaNumero(FApresentador.texto(QStringLiteral("edtSequenciaAbate")), &ok);
    // A positive number prints the second copy. Zero, a negative value or text that is not a
    // number leaves second-copy mode and empties the field.
    if (ok && sequencia > 0) {
        ImprimeEtiquetaIdentificacao();
        return;
    }
    FApresentador.mostra(QStringLiteral("PanelSequenciaAbate"), false);
    FApresentador.defineTexto(QStringLiteral("edtSequenciaAbate"), QString());
    segundaVia = false;
}

void TPontoControleLogica::B_ImpressoraClick()
{
    // The port is copied, so a cancelled dialog leaves the parameter unchanged.
    QString porta = Parametros.portaImpressora;
    if (FApresentador.escolheImpressora(porta))
        Parametros.portaImpressora = porta;
}

void TPontoControleLogica::B_CarregarGRFClick()
{
    // IN-clause slot 99 is cleared and then filled with FLayout_EXP_GRF before the GRF print
    // screen opens.
    LimpaClausulaIn(99);
    InsereClausulaIn(99, QVariant(FLayout_EXP_GRF));
    FApresentador.impressaoGRF();
}

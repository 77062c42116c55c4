/*
 * Prints the ERP's label layouts. ImprimeEtiqueta reads the workstation's print-head resolution,
 * then the layout's data query and its ZPL templates, and checks both. It binds each parameter of
 * the query from the list of print parameters and opens the query. For each row it fills the
 * chosen template and sends it to the port. While the template is filled, ^ and ~ coming from
 * values are first swapped for marks by protegeComandos; finalizaComandos then writes them back as
 * field escapes, so a value cannot start a ZPL command. ImprimeEtiquetaZPL copies a
 * TConsultaEtiqueta's parameters into a list and delegates to ImprimeEtiqueta.
 */
#include "labels/U_EtiquetaZPLD7.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/U_FuncoesGerais.h"
#include "labels/U_SaidaImpressora.h"

#include <QLocale>

namespace {

// ZPL command characters that came from a value, held apart until the text is complete
constexpr char16_t CircunflexoValor = 0xE000;
// Both marks are private-use code points. A mark is not ^ or ~, so the scans below never take it
// for the start of a command.
constexpr char16_t TilValor = 0xE001;

// Runs on each value before it enters the template, so finalizaComandos can tell value characters
// from the template's own commands.
QString protegeComandos(QString valor)
{
    valor.replace(QLatin1Char('^'), QChar(CircunflexoValor));
    valor.replace(QLatin1Char('~'), QChar(TilValor));
    return valor;
}

bool ehComando(QChar c)
{
    return c == QLatin1Char('^') || c == QLatin1Char('~');
}

// Writes the command characters of the values: inside a field's data (^FD/^FV up to the next command)
// as the field's hexadecimal escape, adding ^FH to a field that has none; elsewhere as they are.
QString finalizaComandos(const QString &texto)
{
    // With no mark in the text, no value brought a command character, and the text is returned as
    // it is.
    if (!texto.contains(QChar(CircunflexoValor)) && !texto.contains(QChar(TilValor)))
        return texto;
    QString saida;
    QChar indicador; // the ^FH indicator of the current field, when it has one
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        // Any character that is not a real command start is copied. Marks found here lie outside
        // field data and go back to plain ^ or ~.
        if (!ehComando(c)) {
            saida += c == QChar(CircunflexoValor) ? QChar(QLatin1Char('^'))
                                                  : (c == QChar(TilValor) ? QChar(QLatin1Char('~')) : c);
            ++i;
            continue;
        }
        // The two letters after the command character, in upper case, so that ^fd and ^FD are
        // treated alike.
        const QString comando = texto.mid(i + 1, 2).toUpper();
        // ^FS closes the field, so a later field does not inherit this field's ^FH indicator.
        if (c == QLatin1Char('^') && comando == QLatin1String("FS")) {
            indicador = QChar();
        } else if (c == QLatin1Char('^') && comando == QLatin1String("FH")) {
            // The indicator is the character just after "^FH". When it is missing or is a command
            // character, the default '_' is taken; for example "^FH\^FD" gives '\' and "^FH^FD"
            // gives '_'.
            const QChar p = i + 3 < texto.size() ? texto.at(i + 3) : QChar();
            indicador = (p.isNull() || ehComando(p) || p == QChar(CircunflexoValor) || p == QChar(TilValor))
                            ? QChar(QLatin1Char('_'))
                            : p;
        } else if (c == QLatin1Char('^') &&
                   (comando == QLatin1String("FD") || comando == QLatin1String("FV"))) {
            // Field data runs up to the next real ^ or ~. Marks are not command characters, so
            // they stay inside the data. For example, "^FDA<mark>B^FS" gives the data "A<mark>B".
            qsizetype fim = i + 3;
            while (fim < texto.size() && !ehComando(texto.at(fim)))
                ++fim;
            QString dados = texto.mid(i + 3, fim - i - 3);
            if (dados.contains(QChar(CircunflexoValor)) || dados.contains(QChar(TilValor))) {
                // The field has no ^FH, so "^FH_" is written before its ^FD. Underscores already
                // in the data become "_5F", the escape of '_' itself; otherwise they would now
                // start hexadecimal escapes.
                if (indicador.isNull()) {
                    // the field gets a hexadecimal indicator; its own indicator characters are escaped
                    indicador = QLatin1Char('_');
                    dados.replace(indicador, QStringLiteral("_5F"));
                    saida += QStringLiteral("^FH_");
                }
                // 5E and 7E are the hexadecimal codes of ^ and ~. With the indicator '_', the
                // value "a^b" is written as "a_5Eb".
                dados.replace(QChar(CircunflexoValor), QString(indicador) + QStringLiteral("5E"));
                dados.replace(QChar(TilValor), QString(indicador) + QStringLiteral("7E"));
            }
            // The command's three characters go out followed by the processed data. The index
            // jumps to the next command character, which the next pass handles.
            saida += texto.mid(i, 3) + dados;
            i = fim;
            continue;
        }
        // Other commands go out one character at a time. Their letters and parameters then pass
        // through the copying branch above.
        saida += c;
        ++i;
    }
    return saida;
}

QString textoId(double idLayout)
{
    // Text form of the layout id, used only in error messages.
    return NumeroParaTexto(idLayout);
}

// Catalog entry that runs the package procedure in a block shaped by the SQL dialect, with the
// layout id bound.
const TComandoSql SqlSetarDataUtilizacaoLayout{
    QStringLiteral("SetarDataUtilizacaoLayout"),
    [](const TDialeto &d) {
        return d.bloco(QStringLiteral("zelta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp)"));
    },
    "id_layout_exp número"};

// the print-head resolution of the workstation's label printer: 1 203 dpi, 2 300 dpi, 3 600 dpi
const TComandoSql SqlResolucaoImpressora{
    QStringLiteral("TParametrosEtiquetaList.ResolucaoImpressora"),
    [](const TDialeto &d) {
        // The current company is written into the text, and only the station is bound. When no row
        // is found, ImprimeEtiqueta keeps its default.
        return QStringLiteral("SELECT RESOLUCAO_IMPRESSORA_ZEBRA FROM zelta_pcp.parametro_balanca "
                              "WHERE codigo_empresa = ") +
               d.empresaAtual() + QStringLiteral(" AND estacao = :estacao");
    },
    "estacao texto"};

// ImprimeEtiqueta reads the columns by position: 0 is the data query and 1 to 3 are the templates
// for 203, 300 and 600 dpi.
const TComandoSql SqlLayoutEtiqueta{
    QStringLiteral("TParametrosEtiquetaList.Layout"),
    QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI "
                   "FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"),
    "ID_LAYOUT_EXP número"};

// the layout's own data query, as the ERP stores it (or as the caller hands it); its parameters are
// the print's, each bound as the print's record says
const TComandoSql SqlConsultaLayout{
    QStringLiteral("TParametrosEtiquetaList.ConsultaLayout"),
    [](const TDialeto &) {
        // This text is only the entry's own default. ImprimeEtiqueta hands the real query text to
        // TConsulta::sql as its second argument.
        return QStringLiteral(
            "SELECT RA.SEQUENCIA_ABATE AS \"SEQUENCIA\", RA.CRACHA AS \"CRACHA\", "
            "RA.NUMERO_BRINCO AS \"BRINCO\" FROM ZELTA_PEC.REGISTRO_ABATE RA "
            "WHERE RA.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE AND RA.CODIGO_EMPRESA = :EMPRESA");
    },
    "ID_REGISTRO_ABATE número, EMPRESA número",
    QStringLiteral("o comando inteiro: o SQL do layout (ZELTA_VEN.LAYOUT_EXP.SQL) ou o que o chamador "
                   "entrega, com os parâmetros da impressão")};

} // namespace

// ---------------------------------------------------------------------------------------------

int TParametrosEtiquetaList::Add(PParametrosEtiqueta Value)
{
    // The list takes ownership through unique_ptr. The returned index is the position of the newly
    // appended record.
    FItens.emplace_back(Value);
    return int(FItens.size()) - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int Index) const
{
    // An index out of range raises EErro instead of reaching the vector.
    if (Index < 0 || Index >= int(FItens.size()))
        throw EErro(QStringLiteral("Índice de parâmetro da etiqueta fora dos limites (%1).").arg(Index));
    return FItens.at(size_t(Index)).get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString &ParamName) const
{
    // Both names are upper-cased with the system locale, so the match ignores case the way that
    // locale does. When a name appears twice, the first record wins.
    const QLocale local = QLocale::system();
    const QString procurado = local.toUpper(ParamName);
    for (const auto &item : FItens)
        if (local.toUpper(item->nome) == procurado)
            return item.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

void TConsultaEtiqueta::sql(const TComandoSql &comando, const QString &texto)
{
    // Only the address of the catalog entry is stored, so that entry must outlive this object.
    FComando = &comando;
    FTexto = texto;
    FParametros.clear();
    // Every parameter starts typed Nenhum with a null value. If one is never passed to liga,
    // LigaParametroEtiqueta later raises EErro for it.
    for (const QString &nome : ParametrosDoSql(texto))
        FParametros.append({nome, TTipoDadoEtiqueta::Nenhum, TValor::Nulo()});
}

TConsultaEtiqueta::TParametro *TConsultaEtiqueta::FindParam(const QString &nome)
{
    for (TParametro &p : FParametros)
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void TConsultaEtiqueta::liga(const QString &nome, TTipoDadoEtiqueta tipo, const TValor &valor)
{
    // A name that the text does not hold is ignored without error.
    if (TParametro *p = FindParam(nome)) {
        p->tipo = tipo;
        p->valor = valor;
    }
}

void LigaParametroEtiqueta(TConsulta &consulta, const QString &nome, TTipoDadoEtiqueta tipo,
                           const TValor &valor)
{
    // Nenhum marks a parameter that was never given a type, so the print is refused with its name.
    if (tipo == TTipoDadoEtiqueta::Nenhum)
        throw EErro(QStringLiteral("Nenhum valor informado para o parâmetro '%1'.").arg(nome));
    // A null or empty value is bound as SQL null whatever the type, so no conversion is attempted
    // on it.
    if (valor.isNull() || valor.isVazio()) {
        consulta.param(nome, TValor::Nulo());
        return;
    }
    switch (tipo) {
    case TTipoDadoEtiqueta::String:
        consulta.param(nome, valor.comoTexto());
        break;
    case TTipoDadoEtiqueta::Float:
        consulta.param(nome, valor.comoNumero());
        break;
    case TTipoDadoEtiqueta::Integer:
        consulta.param(nome, valor.comoInteiro());
        break;
    case TTipoDadoEtiqueta::DataHora:
        consulta.param(nome, valor.comoDataHora());
        break;
    case TTipoDadoEtiqueta::Nenhum:
        break;
    }
}

// ---------------------------------------------------------------------------------------------

QString HexParaUnicode(const QString &hex)
{
    QByteArray bytes;
    // Pairs are counted by flooring, so an odd trailing digit is never read.
    const qsizetype pares = hex.size() / 2;
    for (qsizetype k = 0; k < pares; ++k) {
        bool ok = false;
        const uint b = hex.mid(2 * k, 2).toUInt(&ok, 16);
        if (!ok)
            break; // the digits end at the first pair that is not hexadecimal
        bytes.append(char(b));
    }
    QString r;
    // Bytes are paired little-endian: the first is the low byte. "E9000A" gives the bytes E9 00
    // 0A, which make the single unit 0x00E9; the lone 0A is dropped.
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
        r += QChar(char16_t(uchar(bytes.at(k)) | (uchar(bytes.at(k + 1)) << 8)));
    return r;
}

QString PreencheEtiquetaZPL(const QString &modelo, const QList<QPair<QString, TValor>> &colunas)
{
    QString texto = modelo;
    for (const auto &[nome, valor] : colunas) {
        const QString marcador = QStringLiteral("<<") + nome + QStringLiteral(">>");
        // The placeholder has to appear in exactly this case for the replacement to run. Once it
        // runs, the replacement ignores case, so other spellings are filled too.
        if (texto.contains(marcador, Qt::CaseSensitive))
            texto.replace(marcador, protegeComandos(valor.comoTexto()), Qt::CaseInsensitive);
        const QString marcadorUnicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (texto.contains(marcadorUnicode, Qt::CaseSensitive)) {
            // The value's text is encoded by CodificaAnsi, read as Latin-1, and decoded as
            // UTF-16LE hexadecimal digits by HexParaUnicode.
            const QString hex = QString::fromLatin1(CodificaAnsi(valor.comoTexto()));
            texto.replace(marcadorUnicode, protegeComandos(HexParaUnicode(hex)), Qt::CaseInsensitive);
        }
    }
    // Runs once on the whole text, because field boundaries (^FD to the next command) are known
    // only after every placeholder is filled.
    return finalizaComandos(texto);
}

// ---------------------------------------------------------------------------------------------

void SetarDataUtilizacaoLayout(double idLayout)
{
    TConsulta q;
    q.sql(SqlSetarDataUtilizacaoLayout);
    q.param(QStringLiteral("id_layout_exp"), idLayout);
    q.executa();
}

bool TParametrosEtiquetaList::ImprimeEtiqueta(const QString &porta, const QString &sql, double idLayout,
                                              const TEnvioEtiquetaZPL &envia) const
{
    const QString id = textoId(idLayout);

    // 1. the resolution of the workstation's label printer
    QString resolucao = QStringLiteral("1");
    {
        // The resolution stays "1" (203 dpi) when the station has no parameter row.
        TConsulta q;
        q.sql(SqlResolucaoImpressora);
        q.param(QStringLiteral("estacao"), NomeEstacaoLimpo());
        q.abre();
        if (!q.eof())
            resolucao = q.campo(0).comoTexto();
    }

    // 2. the layout
    QString consulta, zpl203, zpl300, zpl600;
    {
        TConsulta q;
        q.sql(SqlLayoutEtiqueta);
        q.param(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
        q.abre();
        // A missing id, or a layout with NOVO_LAYOUT other than 1, raises EErro here.
        if (q.eof())
            throw EErro(QStringLiteral("Layout Etiqueta (") + id +
                        QStringLiteral(") não localizado. Por favor verifique."));
        consulta = q.campo(0).comoTexto();
        zpl203 = q.campo(1).comoTexto();
        zpl300 = q.campo(2).comoTexto();
        zpl600 = q.campo(3).comoTexto();
    }

    // 3. checks
    if (SemBrancosNasPontas(consulta).isEmpty())
        throw EErro(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
                    QStringLiteral(") está vazio. Por favor verifique."));
    // The lambda only builds the error. Each check below throws what it returns.
    auto vazio = [&id](const QString &dpi) {
        return EErro(QStringLiteral("O campo Código ZPL ") + dpi + QStringLiteral(" do Layout Etiqueta (") +
                     id + QStringLiteral(") está vazio. Por favor verifique."));
    };
    // Only the template of the station's resolution has to be filled; the templates of the other
    // resolutions may be blank.
    if (resolucao == QLatin1String("1") && SemBrancosNasPontas(zpl203).isEmpty())
        throw vazio(QStringLiteral("203 dpi"));
    if (resolucao == QLatin1String("2") && SemBrancosNasPontas(zpl300).isEmpty())
        throw vazio(QStringLiteral("300 dpi"));
    if (resolucao == QLatin1String("3") && SemBrancosNasPontas(zpl600).isEmpty())
        throw vazio(QStringLiteral("600 dpi"));

    // 4. the template of the resolution; any other code leaves it empty
    QString modelo;
    if (resolucao == QLatin1String("1"))
        modelo = zpl203;
    else if (resolucao == QLatin1String("2"))
        modelo = zpl300;
    else if (resolucao == QLatin1String("3"))
        modelo = zpl600;
    if (!sql.isEmpty())
        consulta = sql;

    // 5-8. from here on the use of the layout is recorded however the print ends
    try {
        TConsulta etiqueta;
        etiqueta.sql(SqlConsultaLayout, consulta);
        // Every parameter is looked up before any is bound, so a name missing from the list fails
        // before the query is bound or opened.
        const QStringList parametros = ParametrosDoSql(consulta);
        for (const QString &nome : parametros)
            if (!GetParam(nome))
                throw EErro(QStringLiteral("Parâmetro (") + nome +
                            QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                            QStringLiteral(") não previsto na Rotina de Impressão"));
        for (const QString &nome : parametros) {
            const PParametrosEtiqueta p = GetParam(nome);
            // A record still typed Nenhum makes LigaParametroEtiqueta raise EErro, which reaches
            // the catch below.
            LigaParametroEtiqueta(etiqueta, nome, p->tipoDados, p->valor);
        }
        etiqueta.abre();
        // Column names are read once. Each row pairs them with its values by position, and
        // placeholders are filled in that column order.
        QStringList nomes;
        for (int c = 0; c < etiqueta.numCampos(); ++c)
            nomes << etiqueta.nomeCampo(c);
        while (!etiqueta.eof()) {
            QList<QPair<QString, TValor>> colunas;
            for (int c = 0; c < nomes.size(); ++c)
                colunas.append({nomes.at(c), etiqueta.campo(c)});
            const QString texto = PreencheEtiquetaZPL(modelo, colunas);
            // A given envia replaces EnviaImpressora, so labels can go elsewhere than the printer
            // port.
            if (envia)
                envia(texto, porta);
            else
                EnviaImpressora(texto, porta);
            etiqueta.proximo();
        }
    } catch (...) {
        // On any failure the use of the layout is still recorded. If that recording throws a
        // std::exception, it is swallowed so that the rethrow carries the print's own error.
        try {
            SetarDataUtilizacaoLayout(idLayout);
        } catch (const std::exception &) {
            // the print's own failure is the one the operator must see
        }
        throw;
    }
    // Reached only when every row was sent, so the function returns true or throws.
    SetarDataUtilizacaoLayout(idLayout);
    return true;
}

bool ImprimeEtiquetaZPL(const TConsultaEtiqueta &query, const QString &porta, const QString &sql,
                        double idLayout, const TEnvioEtiquetaZPL &envia)
{
    // The local list owns one new record per query parameter. Name, value and type are carried
    // over in the query's order.
    TParametrosEtiquetaList lista;
    for (const TConsultaEtiqueta::TParametro &p : query.Params())
        lista.Add(new TParametrosEtiqueta{p.nome, p.valor, p.tipo});
    return lista.ImprimeEtiqueta(porta, sql, idLayout, envia);
}

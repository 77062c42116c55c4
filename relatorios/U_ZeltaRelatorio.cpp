/*
 * Implements the zelta-relatorio command line. ExecutaZeltaRelatorio parses the options with
 * QCommandLineParser and checks them in a fixed order. It then connects a TGlobal_Library to the
 * named database for the company, loads the day's TRelatorioAbate, renders it as CSV, HTML or PDF,
 * and writes it through grava. A refused request is thrown as TRecusa and ends with status 2,
 * while other std::exception failures end with 1. Messages go to the erro stream and help to
 * mensagens.
 */
#include "relatorios/U_ZeltaRelatorio.h"

#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "relatorios/U_RelatorioAbate.h"
#include "relatorios/U_RelatorioAbatePdf.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// a refusal of the request: status 2
struct TRecusa
{
    // The text is printed unchanged on the error stream before status 2.
    QString mensagem;
};

QDate leData(const QString &texto)
{
    // The pattern demands exactly two, two and four digits, and isValid rejects impossible days. A
    // day 31 in a 30-day month passes the pattern but is refused. The message quotes the untrimmed
    // input.
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!forma.match(t).hasMatch() || !d.isValid())
        throw TRecusa{QStringLiteral("Data inválida: \"%1\" (use DD/MM/AAAA).").arg(texto)};
    return d;
}

int leEmpresa(const QString &texto)
{
    bool ok = false;
    // Worked examples: " 12 " gives 12, while "0", "-1" and "1a" are refused.
    const int empresa = texto.trimmed().toInt(&ok);
    if (!ok || empresa <= 0)
        throw TRecusa{QStringLiteral("Empresa inválida: \"%1\" (informe o código da empresa).").arg(texto)};
    return empresa;
}

void grava(const QString &saida, const QByteArray &conteudo)
{
    // "-" means standard output. A PDF never arrives here, because that combination is refused
    // earlier.
    if (saida == QLatin1String("-")) {
        QFile f;
        if (!f.open(stdout, QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.flush())
            throw EErro(QStringLiteral("Não foi possível escrever na saída padrão."));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile f(saida);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw EErro(QStringLiteral("Não foi possível gravar %1: %2").arg(saida, f.errorString()));
}

} // namespace

int ExecutaZeltaRelatorio(const QStringList &argumentos, QTextStream &mensagens, QTextStream &erro)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Mapa de abate de um dia: cada lote conciliado (cabeças recebidas, declaradas e registradas, animais "
        "sem brinco legível, brincos digitados, resultados, desclassificações, ritmo e EcoTrace), os "
        "alertas, "
        "os totais do dia e os registros a cada 15 minutos."));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Banco de dados (SERVER NAME)."),
                                   QStringLiteral("servidor"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Empresa (padrão 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Dia de abate, DD/MM/AAAA (padrão: hoje no servidor)."),
                                  QStringLiteral("DD/MM/AAAA"));
    const QCommandLineOption formato(QStringLiteral("formato"), QStringLiteral("html, pdf ou csv."),
                                     QStringLiteral("formato"));
    const QCommandLineOption saida(
        QStringLiteral("saida"),
        QStringLiteral("Arquivo a gravar; \"-\" escreve CSV ou HTML na saída padrão."),
        QStringLiteral("arquivo"));
    parser.addOptions({banco, empresa, data, formato, saida});
    // Parse errors such as an unknown option or a missing value give status 2 before any other
    // check.
    if (!parser.parse(argumentos)) {
        erro << parser.errorText() << Qt::endl;
        return 2;
    }
    // Help is checked first, so --help alone returns 0 even though required options are missing.
    if (parser.isSet(QStringLiteral("help"))) {
        mensagens << parser.helpText();
        return 0;
    }
    try {
        if (!parser.positionalArguments().isEmpty())
            throw TRecusa{
                QStringLiteral("Argumento não reconhecido: %1").arg(parser.positionalArguments().first())};
        // The checks run in this order: stray argument, database, format, output, PDF to standard
        // output, company, date. Only the first failure is reported.
        if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty())
            throw TRecusa{QStringLiteral("Informe o banco de dados: --banco \"SERVER NAME\".")};
        // The format is trimmed and lower-cased, so " PDF " is accepted.
        const QString tipo = parser.value(formato).trimmed().toLower();
        if (tipo != QLatin1String("html") && tipo != QLatin1String("pdf") && tipo != QLatin1String("csv"))
            throw TRecusa{parser.isSet(formato)
                              ? QStringLiteral("Formato desconhecido: \"%1\" (use html, pdf ou csv).")
                                    .arg(parser.value(formato))
                              : QStringLiteral("Informe o formato: --formato html|pdf|csv.")};
        if (!parser.isSet(saida) || parser.value(saida).isEmpty())
            throw TRecusa{
                QStringLiteral("Informe o arquivo de saída: --saida ARQUIVO (ou - para a saída padrão).")};
        if (tipo == QLatin1String("pdf") && parser.value(saida) == QLatin1String("-"))
            throw TRecusa{QStringLiteral("O PDF é gravado em um arquivo: informe --saida ARQUIVO.")};
        const int codigoEmpresa = leEmpresa(parser.value(empresa));
        std::optional<QDate> dia;
        // Without --data the day is taken later from DataHoraServidor, after connecting.
        if (parser.isSet(data))
            dia = leData(parser.value(data));

        TGlobal_Library biblioteca;
        biblioteca.DBXConnection().Database = parser.value(banco);
        biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"),
                                                 QString::number(codigoEmpresa));
        biblioteca.conecta();
        TRelatorioAbate relatorio;
        try {
            // without a day, the server's today
            relatorio =
                CarregaRelatorioAbate(biblioteca, codigoEmpresa, dia ? *dia : DataHoraServidor().date());
        } catch (const ERecusaRelatorio &e) {
            // A refusal from the loader becomes a request refusal, giving status 2 instead of 1.
            throw TRecusa{e.mensagem()};
        }
        const QByteArray conteudo = tipo == QLatin1String("csv")    ? RelatorioCsv(relatorio)
                                    : tipo == QLatin1String("html") ? RelatorioHtml(relatorio)
                                                                    : RelatorioPdf(relatorio);
        grava(parser.value(saida), conteudo);
        // An empty day is still written and returns 0; the note only goes to the error stream.
        if (relatorio.vazio())
            erro << QStringLiteral("Nenhum lote nem registro de abate em %1 na empresa %2.")
                        .arg(relatorio.dia.toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(codigoEmpresa)
                 << Qt::endl;
        return 0;
    } catch (const TRecusa &r) {
        erro << r.mensagem << Qt::endl;
        return 2;
    } catch (const std::exception &e) {
        erro << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

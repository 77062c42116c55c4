// bench_relatorio --banco "SERVER NAME" [--empresa N] [--data DD/MM/AAAA] [--vezes N]: the statements of
// the kill sheet (zelta-relatorio) one by one, median and slowest of N runs, and the whole sheet read
// and written as CSV, HTML and PDF, on a day of the database: the given one, else the day of the
// history with the most registrations of the company (a plant's database: zelta-erp create ... --demo
// --planta). Prints the figures; never fails on a slow machine.
#include "data/ComandoSql.h"
#include "data/Consulta.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "relatorios/U_RelatorioAbate.h"
#include "relatorios/U_RelatorioAbatePdf.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream saida(stdout);

// Formats milliseconds with one decimal, so 12.345 prints as "12.3".
QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

// One measured statement or step: the median and the slowest of its runs, both in milliseconds.
struct TMedida
{
    double mediana = 0;
    double maximo = 0;
};

// Runs f vezes times and times each call separately. After sorting, the median is the element at
// index size/2, which is the upper middle for even counts (with 4 runs it is index 2), and the
// slowest is the last element. vezes must be at least 1, or tempos[0] reads an empty list; main
// enforces this.
template <typename F> TMedida mede(int vezes, F &&f)
{
    QList<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempos << t.nsecsElapsed() / 1e6;
    }
    std::sort(tempos.begin(), tempos.end());
    return {tempos[tempos.size() / 2], tempos.last()};
}

// the day of the history with the most registrations of the company
QDate diaMaisCheio(TGlobal_Library &biblioteca, int empresa)
{
    TConsultaAvulsa q(biblioteca);
    // Days are ordered by count, then by date, both descending, so the newest of several equally
    // full days comes first and only that first row is used.
    q.sql(QStringLiteral("SELECT R.DATA_ABATE, COUNT(*) AS N FROM ZELTA_PEC.REGISTRO_ABATE R "
                         "WHERE R.CODIGO_EMPRESA = :EMPRESA GROUP BY R.DATA_ABATE ORDER BY 2 DESC, 1 DESC"));
    q.param(QStringLiteral("EMPRESA"), TValor(empresa));
    q.abre();
    // An empty result means the company has no registrations on any day, so there is no day to
    // measure.
    if (q.eof())
        throw EErro(QStringLiteral("A empresa %1 não tem registros de abate.").arg(empresa));
    return q.campo(0).comoDataHora().date();
}

} // namespace

int main(int argc, char **argv)
{
    // QGuiApplication needs a platform plugin; offscreen lets it start without a display, and a
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("SERVER NAME"),
                                   QStringLiteral("banco"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("empresa"),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("DD/MM/AAAA"),
                                  QStringLiteral("data"));
    const QCommandLineOption vezes(QStringLiteral("vezes"), QStringLiteral("execuções"), QStringLiteral("N"),
                                   QStringLiteral("11"));
    parser.addOptions({banco, empresa, data, vezes});
    parser.process(app);
    // --banco has no default, so it is required; without it the usage line is printed and the
    // program exits with 2.
    if (!parser.isSet(banco)) {
        saida << "uso: bench_relatorio --banco \"SERVER NAME\" [--empresa N] [--data DD/MM/AAAA] [--vezes N]"
              << Qt::endl;
        return 2;
    }
    try {
        const int codigo = parser.value(empresa).toInt();
        // Forces at least one run, so mede always has a median; --vezes 0 or a non-number becomes
        // 1.
        const int n = std::max(1, parser.value(vezes).toInt());
        TGlobal_Library biblioteca;
        biblioteca.DBXConnection().Database = parser.value(banco);
        biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QString::number(codigo));
        biblioteca.conecta();
        const QDate dia = parser.isSet(data)
                              ? QDate::fromString(parser.value(data), QStringLiteral("dd/MM/yyyy"))
                              : diaMaisCheio(biblioteca, codigo);
        const QDateTime inicio = dia.startOfDay();
        // Parameter values by name, shared by every statement. Each statement picks only the names
        // it declares. The registration window is wider than the day: for day 10 it runs from day
        // 9 00:00 to day 12 00:00, while INICIO to FIM covers day 10 alone.
        const QMap<QString, TValor> valores{{QStringLiteral("EMPRESA"), TValor(codigo)},
                                            {QStringLiteral("EMPRESA_LOTE"), TValor(codigo)},
                                            {QStringLiteral("DATA_ABATE"), TValor(dia)},
                                            {QStringLiteral("DATA_LOTE"), TValor(dia)},
                                            {QStringLiteral("INICIO"), TValor(inicio)},
                                            {QStringLiteral("FIM"), TValor(inicio.addDays(1))},
                                            {QStringLiteral("REGISTRO_INICIO"), TValor(inicio.addDays(-1))},
                                            {QStringLiteral("REGISTRO_FIM"), TValor(inicio.addDays(2))}};
        saida << "Mapa de abate em " << biblioteca.dialeto().nomeMotor() << ", empresa " << codigo << ", dia "
              << dia.toString(QStringLiteral("dd/MM/yyyy")) << " (" << n
              << " execuções, ms: mediana / máximo)" << Qt::endl;
        // Walks the whole SQL catalog but times only the statements whose name starts with
        // "RelatorioAbate.".
        for (const TComandoSql *c : CatalogoSql::entradas()) {
            if (!c->nome().startsWith(QLatin1String("RelatorioAbate.")))
                continue;
            int linhas = 0;
            const TMedida m = mede(n, [&] {
                // A fresh query on every run, so each timing includes setting the statement and
                // binding its parameters, not just fetching. linhas keeps the row count of the
                // last run.
                TConsulta q(biblioteca);
                q.sql(*c);
                for (const TParametroSql &p : c->parametros())
                    q.param(p.nome, valores.value(p.nome));
                q.abre();
                linhas = int(q.todasAsLinhas().size());
            });
            saida << "  " << c->nome().leftJustified(36) << ms(m.mediana).rightJustified(8) << " /"
                  << ms(m.maximo).rightJustified(8) << "   (" << linhas << " linhas)" << Qt::endl;
        }
        TRelatorioAbate relatorio;
        // relatorio keeps the sheet from the last run; the three writers below all reuse it, so
        // writing is timed apart from reading.
        const TMedida leitura = mede(n, [&] { relatorio = CarregaRelatorioAbate(biblioteca, codigo, dia); });
        saida << "  " << QStringLiteral("mapa inteiro (leitura)").leftJustified(36)
              << ms(leitura.mediana).rightJustified(8) << " /" << ms(leitura.maximo).rightJustified(8)
              << "   (" << relatorio.lotes.size() << " lotes, " << relatorio.total.registrados
              << " registros)" << Qt::endl;
        // The three writers share one signature, so each format is timed the same way; tamanho
        // holds the byte size of the last output.
        for (const auto &[nome, escreve] : {std::pair<QString, QByteArray (*)(const TRelatorioAbate &)>{
                                                QStringLiteral("CSV"), &RelatorioCsv},
                                            {QStringLiteral("HTML"), &RelatorioHtml},
                                            {QStringLiteral("PDF"), &RelatorioPdf}}) {
            qsizetype tamanho = 0;
            const TMedida m = mede(n, [&] { tamanho = escreve(relatorio).size(); });
            saida << "  " << QStringLiteral("escrita %1").arg(nome).leftJustified(36)
                  << ms(m.mediana).rightJustified(8) << " /" << ms(m.maximo).rightJustified(8) << "   ("
                  << tamanho << " bytes)" << Qt::endl;
        }
        return 0;
    } catch (const std::exception &e) {
        saida << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

/*
 * Renders a TRelatorioAbate as a PDF held in memory. RelatorioPdf sets up a 72-dpi, A4 landscape
 * QPdfWriter on a QBuffer and runs descreve twice, each time through a TPaginador. The first
 * paginator has no painter: it only moves its cursor FY and counts pages, measuring text with the
 * writer's font metrics. The second draws, and knows the total for the "Página x de N" footer.
 * Each paginator call reserves its height before drawing, so both passes break pages at the same
 * points.
 */
#include "relatorios/U_RelatorioAbatePdf.h"

#include "data/Erro.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// These lengths are in painter units, which equal points only because RelatorioPdf sets the writer
// to 72 dpi. Content runs from Cabecalho down to FAltura minus Rodape.
const double Margem = 34;    // points, about 12 mm
const double Cabecalho = 30; // the title band of each page
const double Rodape = 18;    // the page number band
const double AlturaLinha = 13;

// Lays the sheet out on pages. Run once without drawing to count the pages, then again to draw.
class TPaginador
{
public:
    // The painter is null in the counting pass, where totalPaginas is never shown, so 0 is passed
    // there. Starting a page here means paginas() is at least 1, even for an empty day.
    TPaginador(QPainter *painter, QPdfWriter *writer, const TRelatorioAbate &r, int totalPaginas)
        : FPainter(painter), FWriter(writer), FRelatorio(r), FTotal(totalPaginas)
    {
        // paintRect excludes the margins, so the origin is the margin's top-left corner. For A4
        // landscape (about 842 by 595 pt) with 34 pt margins, FLargura is about 774 and FAltura
        // about 527.
        const QRectF pagina = writer->pageLayout().paintRect(QPageLayout::Point);
        FLargura = pagina.width();
        FAltura = pagina.height();
        iniciaPagina();
    }

    // After a counting run this is the total page count that RelatorioPdf passes to the drawing
    // run.
    int paginas() const { return FPagina; }

    void titulo(const QString &texto, double tamanho)
    {
        const QFont f = fonte(tamanho, true);
        // a title stays with what follows it
        reserva(tamanho + 8 + 4 * AlturaLinha);
        if (FPainter) {
            FPainter->setFont(f);
            // The baseline goes at FY + tamanho, so the top of the glyphs sits near FY.
            FPainter->drawText(QPointF(0, FY + tamanho), texto);
        }
        FY += tamanho + 8;
    }

    // a paragraph wrapped to the page's width
    void paragrafo(const QString &texto, double tamanho = 9, const QColor &cor = Qt::black)
    {
        const QFont f = fonte(tamanho, false);
        // Measuring inside a 10000-point-tall box gives the full wrapped height. It uses the
        // writer, not the painter, so both passes get the same height.
        const QRectF caixa =
            QFontMetricsF(f, FWriter).boundingRect(QRectF(0, 0, FLargura, 10000), Qt::TextWordWrap, texto);
        reserva(caixa.height() + 3);
        if (FPainter) {
            FPainter->setFont(f);
            FPainter->setPen(cor);
            FPainter->drawText(QRectF(0, FY, FLargura, caixa.height() + 1), Qt::TextWordWrap, texto);
            // The pen goes back to black so a red alert does not colour later text.
            FPainter->setPen(Qt::black);
        }
        FY += caixa.height() + 3;
    }

    // a table: widths as shares of the page's width, the header repeated on each new page
    void tabela(const QList<double> &larguras, const QStringList &cabecalho, const QList<QStringList> &linhas,
                const QList<bool> &numericas, int linhasTotal = 0)
    {
        // Widths are shares of the page. In the lot table the shares sum to 24.4, so a share of 1
        // gets about 774 / 24.4, roughly 31.7 pt.
        double soma = 0;
        for (double l : larguras)
            soma += l;
        QList<double> w;
        for (double l : larguras)
            w << FLargura * l / soma;
        // The lambda advances FY even without a painter, which keeps the counting pass in step.
        // fundo marks a header row: grey fill and left-aligned text.
        const auto desenhaLinha = [&](const QStringList &celulas, bool negrito, bool fundo) {
            if (FPainter) {
                FPainter->setFont(fonte(7, negrito));
                double x = 0;
                for (int i = 0; i < w.size(); ++i) {
                    const QRectF caixa(x, FY, w[i], AlturaLinha);
                    if (fundo)
                        FPainter->fillRect(caixa, QColor(0xe8, 0xe8, 0xe8));
                    FPainter->setPen(QColor(0x99, 0x99, 0x99));
                    FPainter->drawRect(caixa);
                    FPainter->setPen(Qt::black);
                    const Qt::Alignment a =
                        (numericas.value(i) && !fundo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                    FPainter->drawText(caixa.adjusted(2, 0, -2, 0), int(a), celulas.value(i));
                    x += w[i];
                }
            }
            FY += AlturaLinha;
        };
        // The table needs room for its header and at least one row before it starts.
        reserva(AlturaLinha * 2);
        desenhaLinha(cabecalho, true, true);
        for (int i = 0; i < linhas.size(); ++i) {
            // Each body row that would enter the footer band starts a new page and redraws the
            // header first.
            if (FY + AlturaLinha > FAltura - Rodape) {
                novaPagina();
                desenhaLinha(cabecalho, true, true);
            }
            // The last linhasTotal rows are bold. With 5 rows and linhasTotal 1, only row 4 is
            // bold; with 0, none is.
            desenhaLinha(linhas[i], i >= linhas.size() - linhasTotal, false);
        }
        FY += 6;
    }

    void grafico(const TGrafico &g)
    {
        // The scale only shrinks: a chart 1000 wide on a 774-point page gets 0.774, applied to its
        // height as well. Narrower charts keep their size.
        const double escala = std::min(1.0, FLargura / g.largura);
        reserva(g.altura * escala + 4);
        if (FPainter) {
            // save/restore keeps the translation and scale from affecting what is drawn after the
            // chart.
            FPainter->save();
            FPainter->translate(0, FY);
            FPainter->scale(escala, escala);
            for (const TFormaGrafico &f : g.formas) {
                const QColor cor(f.cor);
                switch (f.tipo) {
                case TFormaGrafico::Tipo::Retangulo:
                    FPainter->fillRect(f.retangulo, cor);
                    break;
                case TFormaGrafico::Tipo::Linha:
                    FPainter->setPen(QPen(cor, 1));
                    FPainter->drawLine(f.linha);
                    break;
                case TFormaGrafico::Tipo::Texto: {
                    const QFont fonteTexto = fonte(f.tamanhoFonte, false);
                    FPainter->setFont(fonteTexto);
                    FPainter->setPen(cor);
                    const double largura = QFontMetricsF(fonteTexto, FWriter).horizontalAdvance(f.texto);
                    double x = f.ponto.x();
                    // The text is anchored at f.ponto: right alignment ends it there, centred
                    // alignment centres it there, and any other value starts it there.
                    if (f.alinhamento == Qt::AlignRight)
                        x -= largura;
                    else if (f.alinhamento == Qt::AlignHCenter)
                        x -= largura / 2;
                    FPainter->drawText(QPointF(x, f.ponto.y()), f.texto);
                    break;
                }
                }
            }
            FPainter->restore();
        }
        FY += g.altura * escala + 4;
    }

private:
    static QFont fonte(double tamanho, bool negrito)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(tamanho);
        f.setBold(negrito);
        // no ligatures: the PDF's text reads back letter by letter
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    void reserva(double altura)
    {
        // A page breaks only when something already sits below the header band. A block taller
        // than a whole page is therefore drawn on the fresh page instead of asking for page after
        // page.
        if (FY + altura > FAltura - Rodape && FY > Cabecalho + 1)
            novaPagina();
    }

    void novaPagina()
    {
        // Only the drawing pass emits a real page. The counting pass just advances the count in
        // iniciaPagina.
        if (FPainter)
            FWriter->newPage();
        iniciaPagina();
    }

    void iniciaPagina()
    {
        // The page number goes up before the footer is drawn, so the footer shows this page. FY
        // restarts below the header rule drawn at 18.
        ++FPagina;
        FY = Cabecalho;
        if (!FPainter)
            return;
        FPainter->setPen(Qt::black);
        FPainter->setFont(fonte(10, true));
        FPainter->drawText(QPointF(0, 12), FRelatorio.titulo());
        FPainter->setFont(fonte(8, false));
        FPainter->drawText(QRectF(0, 0, FLargura, 16), int(Qt::AlignRight | Qt::AlignTop),
                           QStringLiteral("Mapa de abate por lote"));
        FPainter->drawLine(QLineF(0, 18, FLargura, 18));
        // The footer sits in the bottom 12 points, inside the 18-point Rodape band that content
        // never enters.
        FPainter->drawText(QRectF(0, FAltura - 12, FLargura, 12), int(Qt::AlignHCenter | Qt::AlignBottom),
                           QStringLiteral("Página %1 de %2").arg(FPagina).arg(FTotal));
    }

    QPainter *FPainter;
    QPdfWriter *FWriter;
    const TRelatorioAbate &FRelatorio;
    int FTotal;
    int FPagina = 0;
    double FLargura = 0;
    double FAltura = 0;
    double FY = 0;
};

// The cells are 3 texts, then 15 counts, then 5 trailing cells: 23 in all, in the order of the
// cabecalho in descreve. Both lists must change together. A negative ritmo gives an empty cell.
QStringList celulasDoLote(const TLoteRelatorio &l, bool total)
{
    const double ritmo = l.ritmo();
    QStringList c;
    if (total)
        c << QStringLiteral("Total") << QString() << QString();
    else
        c << QString::number(l.sequenciaLote) << l.numeroLote << l.destino;
    for (int v : {l.cabecas, l.declaradosMachos, l.declaradosFemeas, l.recebidosMachos, l.recebidosFemeas,
                  l.registrados, l.registradosMachos, l.registradosFemeas, l.sb, l.sbEx, l.nr, l.manual, l.ex,
                  l.ne, l.resultadoNr})
        c << QString::number(v);
    c << FormataMomento(l.primeiro) << FormataMomento(l.ultimo)
      << (ritmo < 0 ? QString() : FormataNumero(ritmo, 1)) << QString::number(l.ecotraceEntregues)
      << QString::number(l.semEcotrace);
    return c;
}

void descreve(TPaginador &p, const TRelatorioAbate &r)
{
    p.titulo(QStringLiteral("Mapa de abate por lote"), 14);
    // An empty day yields a single page with the title and one sentence.
    if (r.vazio()) {
        p.paragrafo(QStringLiteral("Nenhum lote nem registro de abate neste dia."), 12);
        return;
    }
    QList<QStringList> linhas;
    for (const TLoteRelatorio &l : r.lotes)
        linhas << celulasDoLote(l, false);
    // The day's total row comes last, and the linhasTotal of 1 passed to tabela makes it bold.
    linhas << celulasDoLote(r.total, true);
    const QStringList cabecalho{
        QStringLiteral("Seq."),     QStringLiteral("Lote"),     QStringLiteral("Destino"),
        QStringLiteral("Cab."),     QStringLiteral("GTA M"),    QStringLiteral("GTA F"),
        QStringLiteral("Rec. M"),   QStringLiteral("Rec. F"),   QStringLiteral("Regist."),
        QStringLiteral("Reg. M"),   QStringLiteral("Reg. F"),   QStringLiteral("SB"),
        QStringLiteral("SB-EX"),    QStringLiteral("NR"),       QStringLiteral("Manual"),
        QStringLiteral("EX"),       QStringLiteral("NE"),       QStringLiteral("Res. NR"),
        QStringLiteral("Primeiro"), QStringLiteral("Último"),   QStringLiteral("Cab./h"),
        QStringLiteral("EcoTrace"), QStringLiteral("Sem EcoT.")};
    // The wider columns are Lote, Destino, Primeiro/Último and the two EcoTrace columns. Only
    // Destino is left-aligned.
    QList<double> larguras(cabecalho.size(), 1.0);
    larguras[1] = 1.3;
    larguras[2] = 1.5;
    larguras[18] = larguras[19] = 1.5;
    larguras[21] = larguras[22] = 1.3;
    QList<bool> numericas(cabecalho.size(), true);
    numericas[2] = false;
    p.tabela(larguras, cabecalho, linhas, numericas, 1);

    p.titulo(QStringLiteral("Desclassificações por motivo"), 11);
    // The per-lot rows come first, then the "Total do dia" rows. The count of total rows is passed
    // as linhasTotal, so those rows are bold.
    if (r.total.desclassificacoes.isEmpty()) {
        p.paragrafo(QStringLiteral("Nenhuma desclassificação no dia."));
    } else {
        QList<QStringList> d;
        for (const TLoteRelatorio &l : r.lotes)
            for (auto i = l.desclassificacoes.cbegin(); i != l.desclassificacoes.cend(); ++i)
                d << QStringList{l.numeroLote, i.key(), QString::number(i.value())};
        for (auto i = r.total.desclassificacoes.cbegin(); i != r.total.desclassificacoes.cend(); ++i)
            d << QStringList{QStringLiteral("Total do dia"), i.key(), QString::number(i.value())};
        p.tabela({1, 2, 1}, {QStringLiteral("Lote"), QStringLiteral("Motivo"), QStringLiteral("Animais")}, d,
                 {false, false, true}, int(r.total.desclassificacoes.size()));
    }

    p.titulo(QStringLiteral("Alertas"), 11);
    // algum records whether any lot had an alert; alerts are printed in dark red.
    bool algum = false;
    for (const TLoteRelatorio &l : r.lotes)
        for (const QString &a : l.alertas) {
            p.paragrafo(QStringLiteral("Lote %1 (seq. %2): %3").arg(l.numeroLote).arg(l.sequenciaLote).arg(a),
                        9, QColor(0xa0, 0, 0));
            algum = true;
        }
    if (!algum)
        p.paragrafo(QStringLiteral("Nenhum alerta."));
    if (!r.ecotraceCadastrado)
        p.paragrafo(
            QStringLiteral("Integração EcoTrace não cadastrada: os registros sem correlacionamento não "
                           "são alertados."));

    p.titulo(QStringLiteral("Ritmo do dia"), 11);
    p.grafico(MontaGrafico(r));
    // Worked example: 120 registered with 115 timed leaves 5 registrations noted under the chart.
    const int semHorario = r.total.registrados - r.total.comHorario;
    if (semHorario > 0)
        p.paragrafo(QStringLiteral("%1 registro(s) sem horário conhecido (sem tentativa de correlacionamento "
                                   "EcoTrace no dia) ficam fora do gráfico e do ritmo.")
                        .arg(semHorario));
}

} // namespace

QByteArray RelatorioPdf(const TRelatorioAbate &relatorio)
{
    // Font metrics need Qt Gui. Under a plain QCoreApplication this throws EErro before any PDF
    // work starts.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EErro(
            QStringLiteral("O PDF precisa das fontes do Qt Gui: o programa não criou uma QGuiApplication."));
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one device unit is one point, so the point constants and paintRect share the
    // painter's coordinates.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Mapa de abate - ") + relatorio.titulo());
    writer.setCreator(QStringLiteral("zelta-relatorio"));
    // A rejected layout throws EErro instead of producing a page of unknown size.
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(Margem, Margem, Margem, Margem), QPageLayout::Point)))
        throw EErro(QStringLiteral("Não foi possível preparar a página A4 do PDF."));

    // first the count of pages, then the pages
    TPaginador contagem(nullptr, &writer, relatorio, 0);
    // The counting pass runs before painter.begin, so it only measures; with a null painter it
    // never calls newPage.
    descreve(contagem, relatorio);
    QPainter painter;
    if (!painter.begin(&writer))
        throw EErro(QStringLiteral("Não foi possível escrever o PDF."));
    // The drawing pass gets the page total from the counting pass.
    TPaginador paginas(&painter, &writer, relatorio, contagem.paginas());
    descreve(paginas, relatorio);
    // end() finishes the document into the buffer, which is why it must come before the byte array
    // is returned.
    painter.end();
    buffer.close();
    return pdf;
}

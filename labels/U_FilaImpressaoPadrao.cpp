/*
 * Prints plain text documents through Qt's printing system. InstalaFilaImpressaoPadrao registers a
 * factory that builds a TDocumentoQPrinter on the station's default printer. The document is then
 * driven in a fixed order: Inicia opens the painter and resets the vertical position, EscreveLinha
 * draws each line below the last one and starts new pages, and Termina ends the painter.
 * EscreveLinha and Termina return false until Inicia has succeeded.
 */
#include "labels/U_FilaImpressaoPadrao.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>

TDocumentoQPrinter::TDocumentoQPrinter(std::unique_ptr<QPrinter> impressora)
    : FImpressora(std::move(impressora))
{
}

TDocumentoQPrinter::~TDocumentoQPrinter()
{
    // A document dropped without Termina is still ended here, so the painter is never destroyed
    // while active.
    if (FPintor.isActive())
        FPintor.end();
}

bool TDocumentoQPrinter::Inicia()
{
    if (!FImpressora || !FPintor.begin(FImpressora.get()))
        return false;
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSize(10);
    FPintor.setFont(fonte);
    FTopo = 0;
    return true;
}

bool TDocumentoQPrinter::EscreveLinha(const QString &linha)
{
    if (!FPintor.isActive())
        return false;
    const QFontMetricsF metricas(FPintor.font(), FImpressora.get());
    const qreal alturaPagina = FImpressora->pageLayout().paintRectPixels(FImpressora->resolution()).height();
    // The test FTopo > 0 makes sure the first line of a page is always drawn, even when it is
    // taller than the page; this avoids an endless run of empty pages.
    if (FTopo > 0 && FTopo + metricas.height() > alturaPagina) {
        if (!FImpressora->newPage())
            return false;
        FTopo = 0;
    }
    FPintor.drawText(QPointF(0, FTopo + metricas.ascent()), linha);
    FTopo += metricas.lineSpacing();
    return true;
}

bool TDocumentoQPrinter::Termina()
{
    if (!FPintor.isActive())
        return false;
    return FPintor.end();
}

void InstalaFilaImpressaoPadrao()
{
    DefineFilaImpressaoPadrao([]() -> std::unique_ptr<TDocumentoImpressao> {
        const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
        // With no default printer or an invalid one, the factory returns nullptr.
        if (padrao.isNull())
            return nullptr;
        auto impressora = std::make_unique<QPrinter>(padrao, QPrinter::HighResolution);
        if (!impressora->isValid())
            return nullptr;
        impressora->setDocName(QStringLiteral("Etiqueta"));
        return std::make_unique<TDocumentoQPrinter>(std::move(impressora));
    });
}

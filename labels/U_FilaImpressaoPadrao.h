#pragma once

#include "labels/U_SaidaImpressora.h"

#include <QFont>
#include <QPainter>
#include <memory>

class QPrinter;

// A "TSPRN" document drawn with Qt's printing: each line of text in a fixed-pitch font, a new page
// when the page is full; finishing the painter sends the document to the printer.
class TDocumentoQPrinter : public TDocumentoImpressao
{
public:
    explicit TDocumentoQPrinter(std::unique_ptr<QPrinter> impressora);
    ~TDocumentoQPrinter() override;

    bool Inicia() override;
    bool EscreveLinha(const QString &linha) override;
    bool Termina() override;

    QPrinter *Impressora() const { return FImpressora.get(); }

private:
    std::unique_ptr<QPrinter> FImpressora;
    QPainter FPintor;
    qreal FTopo = 0;
};

// Makes "TSPRN" print on the workstation's default printer (none: the port cannot be prepared).
// The module calls it once at load, after the application object exists.
void InstalaFilaImpressaoPadrao();

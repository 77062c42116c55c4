#pragma once

#include "relatorios/U_RelatorioAbate.h"

#include <QByteArray>

// The kill sheet as PDF through Qt's own writer: A4 landscape, the plant's name and the day at the
// top of each page and the page number at its foot; the chart is drawn from the same shapes as the
// HTML's. Needs a QGuiApplication (fonts); throws EErro when the PDF cannot be made.
QByteArray RelatorioPdf(const TRelatorioAbate &relatorio);

#pragma once

#include <QChar>
#include <QString>

// Module-wide formatting of dates and numbers. The date format is fixed when the module is loaded;
// the separators are the workstation's.
struct TFormatoModulo
{
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
};

TFormatoModulo &FormatoModulo();

// Reads the separators of the workstation's number format into FormatoModulo().
void CarregaFormatoEstacao();

// Converts a text to a number with the module's decimal separator; ok is false when it is not a number
// (an empty text is not a number). Surrounding blanks are ignored.
double TextoParaNumero(const QString &texto, bool *ok);

// Shortest text of a number with the module's decimal separator (up to 15 significant digits).
QString NumeroParaTexto(double valor);

#include "data/Formato.h"

#include <QLocale>
#include <cmath>

// A function-local static, made on first call and shared by every caller.
TFormatoModulo &FormatoModulo()
{
    static TFormatoModulo formato;
    return formato;
}

void CarregaFormatoEstacao()
{
    const QLocale local = QLocale::system();
    auto &f = FormatoModulo();
    // Falls back to '.' and ',' when the locale gives an empty separator; only the first character
    // is kept.
    f.DecimalSeparator = local.decimalPoint().isEmpty() ? QLatin1Char('.') : local.decimalPoint().at(0);
    f.ThousandSeparator = local.groupSeparator().isEmpty() ? QLatin1Char(',') : local.groupSeparator().at(0);
}

double TextoParaNumero(const QString &texto, bool *ok)
{
    QString t = texto.trimmed();
    const QChar sep = FormatoModulo().DecimalSeparator;
    // With ',' as separator, "1.5" fails here instead of being read as 1.5.
    if (t.isEmpty() || (sep != QLatin1Char('.') && t.contains(QLatin1Char('.')))) {
        *ok = false;
        return 0;
    }
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    // only plain decimal notation, optionally with an exponent: no hex, no "inf"/"nan"
    for (const QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E'))) {
            *ok = false;
            return 0;
        }
    }
    const double v = t.toDouble(ok);
    if (*ok && !std::isfinite(v))
        *ok = false;
    return *ok ? v : 0;
}

QString NumeroParaTexto(double valor)
{
    QString t = QString::number(valor, 'g', 15);
    // E.g. 1e20 gives "1e+20" under 'g'; the 'f' form, trimmed of zeros and the point, gives
    // "100000000000000000000".
    if (t.contains(QLatin1Char('e'))) {
        // plain notation for the magnitudes a plant deals with
        t = QString::number(valor, 'f', 15);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
    }
    if (FormatoModulo().DecimalSeparator != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), FormatoModulo().DecimalSeparator);
    return t;
}

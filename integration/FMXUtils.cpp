#include "integration/FMXUtils.h"

#include <QRegularExpression>

QString TFMXUtils::StringToHex(const QString &S)
{
    QString r;
    for (const QChar c : S)
        r += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return r;
}

QString TFMXUtils::HexToString(const QString &H)
{
    QString r;
    // An odd last digit is ignored, and a pair that is not hex becomes character 0.
    for (qsizetype i = 0; i + 1 < H.size(); i += 2) {
        bool ok = false;
        const int codigo = QStringView(H).mid(i, 2).toInt(&ok, 16);
        r += QChar(char16_t(ok ? codigo : 0));
    }
    return r.mid(1).left(100);
}

QString TFMXUtils::ReplaceHexToString(const QString &H)
{
    static const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    QString r = H;
    for (;;) {
        const QRegularExpressionMatch m = escape.match(r);
        if (!m.hasMatch())
            return r;
        // the four digits decode as two characters, the first of which HexToString drops: what
        // stays is the character of the low byte
        const QString caractere = HexToString(m.captured(1));
        r.replace(m.captured(0), caractere);
    }
}

QString TFMXUtils::ReplaceCommaText(const QString &ALista)
{
    QString r = ALista;
    r.remove(QLatin1Char('"'));
    return r;
}

QString TFMXUtils::RemoveAcento(const QString &AInputString)
{
    QString r;
    r.reserve(AInputString.size());
    for (const QChar c : AInputString) {
        if (c.unicode() < 128) {
            r += c;
            continue;
        }
        // best fit: the base letter of a decomposable character
        const QString d = QString(c).normalized(QString::NormalizationForm_KD);
        // Only a printable ASCII first character of the compatibility decomposition is kept: "é"
        // gives "e", while "ß", which has no decomposition, gives "?".
        if (!d.isEmpty() && d.at(0).unicode() < 128 && d.at(0).unicode() >= 32)
            r += d.at(0);
        else
            r += QLatin1Char('?');
    }
    return r;
}

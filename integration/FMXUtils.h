#pragma once

#include <QString>

// Small text utilities of the integration.
class TFMXUtils
{
public:
    // Each character's code in upper-case hexadecimal, at least two digits, concatenated.
    static QString StringToHex(const QString &S);
    // Each pair of hex digits as the character of that code; the first character of the result is
    // dropped and the rest cut to 100 characters.
    static QString HexToString(const QString &H);
    // Every escape \uXXXX replaced by the character of the escape's last two hex digits.
    static QString ReplaceHexToString(const QString &H);
    // The text without double quotes.
    static QString ReplaceCommaText(const QString &ALista);
    // The text in US-ASCII: accented letters lose their accents, anything else becomes "?".
    static QString RemoveAcento(const QString &AInputString);
};

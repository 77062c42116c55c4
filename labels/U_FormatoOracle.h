#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>

// Oracle's text functions as the fixed-width labels use them, for the backends that have no Oracle
// in them. Each gives exactly the characters that Oracle gives for the same value.

// TO_CHAR(numero, formato, 'NLS_NUMERIC_CHARACTERS=''<decimal><grupo>''') with the Brazilian
// territory's currencies (L and U "R$", C "BRL"). Every element of Oracle's number format model: FM,
// 9 and 0 digits, the group separators G and ",", the decimal markers D and ".", $, B, C, L, U
// (leading or trailing), V, EEEE, a leading or trailing S, a trailing MI or PR, and the formats RN,
// TM/TM9/TME and X (with leading 0s). A value too large for the format gives "#" characters. An
// empty format gives nullopt (Oracle's NULL). A text that is no format model raises EErro.
// numero: plain decimal digits ("-1234.5", "123456789012345678"), every one of them kept.
std::optional<QString> ToCharNumero(const QString &numero, const QString &formato,
                                    QChar decimal = QLatin1Char(','), QChar grupo = QLatin1Char('.'));
// A double, with the 15 significant digits it holds.
std::optional<QString> ToCharNumero(double numero, const QString &formato, QChar decimal = QLatin1Char(','),
                                    QChar grupo = QLatin1Char('.'));

// TO_CHAR(data, formato) with the Brazilian Portuguese date language: YYYY, YYY, YY, Y, RRRR, RR, MM,
// MON, MONTH, DD, DDD, D, DY, DAY, HH, HH12, HH24, MI, SS, AM, PM, A.M., P.M., FM, quoted texts and
// the punctuation - / , . ; : and blanks. An empty format gives nullopt. Other elements raise EErro.
std::optional<QString> ToCharData(const QDateTime &data, const QString &formato);

// TRIM: blanks off both ends; an empty result is NULL.
std::optional<QString> TrimOracle(const std::optional<QString> &texto);

// RPAD(texto, tamanho): padded with blanks or cut to tamanho characters; NULL for a NULL or empty
// text and for a size below 1.
std::optional<QString> RpadOracle(const std::optional<QString> &texto, const std::optional<int> &tamanho);

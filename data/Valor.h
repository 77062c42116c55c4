#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <compare>

// A database value as the checkpoint holds it: Null, a number, a text or a date-time, or the
// never-assigned empty value.
//
// Reading rules: the empty value reads as "" and as the number 0; Null reads as "" and cannot be
// read as a number. Comparison rules: two Nulls are equal, Null differs from every non-Null value and
// sorts before it; an empty text is not Null; a number equals the text of the same value (1 == "1").
// The empty value compares as "" against texts and as 0 against numbers.
class TValor
{
public:
    enum class Tipo
    {
        Vazio,
        Nulo,
        Numero,
        Texto,
        DataHora
    };

    TValor() = default;
    TValor(double numero) : FTipo(Tipo::Numero), FNumero(numero) {}
    TValor(int numero) : TValor(qint64(numero)) {}
    // whole numbers are kept exactly (a double holds them only up to 2^53)
    TValor(qint64 numero)
        : FTipo(Tipo::Numero), FNumero(double(numero)), FInteiro(numero), FInteiroExato(true)
    {
    }
    TValor(const QString &texto) : FTipo(Tipo::Texto), FTexto(texto) {}
    TValor(const char *texto) : FTipo(Tipo::Texto), FTexto(QString::fromUtf8(texto)) {}
    TValor(const QDateTime &dataHora) : FTipo(Tipo::DataHora), FDataHora(dataHora) {}
    TValor(QDate data) : FTipo(Tipo::DataHora), FDataHora(data.startOfDay()) {}

    static TValor Nulo()
    {
        TValor v;
        v.FTipo = Tipo::Nulo;
        return v;
    }
    // A driver value: a null QVariant becomes Null, numbers, texts and date-times keep their kind.
    static TValor deVariant(const QVariant &v);
    // A number given as its decimal digits ("-123.4500", "12345678901234567"), as a driver hands an
    // exact numeric column: whole numbers and decimals keep every digit. Throws EErro for anything
    // else.
    static TValor deDecimal(const QString &digitos);

    Tipo tipo() const { return FTipo; }
    bool isNull() const { return FTipo == Tipo::Nulo; }
    bool isVazio() const { return FTipo == Tipo::Vazio; }
    bool isNumero() const { return FTipo == Tipo::Numero; }
    bool isTexto() const { return FTipo == Tipo::Texto; }
    bool isDataHora() const { return FTipo == Tipo::DataHora; }
    // Null or empty text or never assigned
    bool isNullOuVazio() const { return isNull() || isVazio() || (isTexto() && FTexto.isEmpty()); }

    QString comoTexto() const;
    // Throws EErro for Null and for a text that is not a number.
    double comoNumero() const;
    // comoNumero(), or 0 when the value is Null, empty or no number
    double comoNumeroOuZero() const;
    // comoNumero() rounded half to even, as a whole number (exact for whole numbers of 64 bits).
    qint64 comoInteiro() const;
    // A number in plain decimal digits with "." as decimal point and every digit it was given with
    // ("-12.5", "12345678901234567"); a number held as a double has up to 15 significant digits.
    QString comoDecimal() const;
    // Dates and date-times; a text in the module's date format or ISO form; a number as a day count
    // from 30/12/1899 with the time as the fraction. Throws EErro for anything else.
    QDateTime comoDataHora() const;

    // Null for Null and the empty value; the value itself otherwise.
    QVariant paraVariant() const;

    bool operator==(const TValor &outro) const { return compara(outro) == 0; }
    std::strong_ordering operator<=>(const TValor &outro) const
    {
        const int c = compara(outro);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    // Day count (Delphi TDateTime) of a date-time and back.
    static double paraDias(const QDateTime &dataHora);
    static QDateTime deDias(double dias);

private:
    int compara(const TValor &outro) const;
    QString digitosExatos() const;

    Tipo FTipo = Tipo::Vazio;
    double FNumero = 0;
    // a whole number held exactly
    qint64 FInteiro = 0;
    bool FInteiroExato = false;
    // a decimal held with its digits ("." as decimal point), when it came as digits
    QString FDecimal;
    QString FTexto;
    QDateTime FDataHora;
};

QDebug operator<<(QDebug d, const TValor &v);

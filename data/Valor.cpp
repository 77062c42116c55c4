/*
 * Implements TValor's conversions: deVariant maps driver QVariants onto the value kinds, deDecimal
 * turns decimal digits into an exact whole number or a double plus its canonical digits, and
 * paraDias and deDias turn date-times into day counts from 30/12/1899 and back. The como* readers
 * derive text, number, integer, decimal digits or date from whichever kind is held, using the
 * module's format for separators and dates. compara is the single ordering behind == and <=>,
 * choosing exact integer, digit-by-digit, double or text comparison by what both sides hold.
 */
#include "data/Valor.h"

#include "data/Erro.h"
#include "data/Formato.h"

#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Day counts are calendar arithmetic: a day is always 86,400,000 ms, whatever the workstation's
// time zone or its daylight-saving days (ERP dates have no zone).
constexpr qint64 MsPorDia = 86400000;
qint64 julianoOrigem()
{
    // Computed once; every day count is a difference of Julian days from this origin.
    static const qint64 j = QDate(1899, 12, 30).toJulianDay();
    return j;
}
} // namespace

TValor TValor::deVariant(const QVariant &v)
{
    // Invalid and null QVariants alike become Null.
    if (!v.isValid() || v.isNull())
        return Nulo();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every one of these integer types fits in qint64, so the value is kept exact.
        return TValor(v.toLongLong());
    case QMetaType::ULongLong:
        if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return TValor(v.toLongLong());
        // Above qint64's maximum toLongLong cannot hold the value, so deDecimal keeps it as a
        // double plus its full digits, e.g. 18446744073709551615.
        return deDecimal(QString::number(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return TValor(v.toDouble());
    case QMetaType::Bool:
        // true and false become the numbers 1 and 0.
        return TValor(v.toBool() ? 1 : 0);
    case QMetaType::QDateTime:
        return TValor(v.toDateTime());
    case QMetaType::QDate:
        return TValor(v.toDate());
    case QMetaType::QTime:
        // A bare time is placed on the origin day, so its day count is just the time fraction.
        return TValor(QDateTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::QByteArray:
        // Bytes are read as UTF-8 text.
        return TValor(QString::fromUtf8(v.toByteArray()));
    default:
        return TValor(v.toString());
    }
}

TValor TValor::deDecimal(const QString &digitos)
{
    // Optional sign, digits, optional point and digits, around trimmed spaces; exponents and
    // thousands separators fail, and "." or "-" alone fail because both digit groups are empty.
    static const QRegularExpression forma(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = forma.match(digitos.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw EErro(QStringLiteral("'%1' não é um número válido.").arg(digitos));
    QString inteiro = m.captured(2);
    QString fracao = m.captured(3);
    // Canonical form, e.g. "-007.2500" becomes "-7.25" and "-0.000" becomes "0", since the minus
    // is kept only for a non-zero value.
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    if (inteiro.isEmpty())
        inteiro = QStringLiteral("0");
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    const bool negativo =
        m.captured(1) == QLatin1String("-") && (inteiro != QLatin1String("0") || !fracao.isEmpty());
    const QString canonico = (negativo ? QStringLiteral("-") : QString()) + inteiro +
                             (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao);
    // Digits without a fraction that fit in qint64 become an exact whole number, e.g.
    // "12345678901234567"; everything else is a double plus the canonical digits in FDecimal.
    if (fracao.isEmpty()) {
        bool ok = false;
        const qint64 n = canonico.toLongLong(&ok);
        if (ok)
            return TValor(n);
    }
    TValor v(canonico.toDouble());
    v.FDecimal = canonico;
    return v;
}

double TValor::paraDias(const QDateTime &dataHora)
{
    // as the ERP's day counts: the whole part is the date, the fraction the time of day whatever the
    // sign (-1.25 is 29/12/1899 06:00)
    const qint64 dias = dataHora.date().toJulianDay() - julianoOrigem();
    const double fracao = double(dataHora.time().msecsSinceStartOfDay()) / double(MsPorDia);
    // E.g. 31/12/1899 12:00 gives 1 + 0.5 = 1.5.
    return dias < 0 ? double(dias) - fracao : double(dias) + fracao;
}

QDateTime TValor::deDias(double dias)
{
    // Rounded to whole milliseconds before splitting, so the sign applies to the date only: -1.25
    // gives 108000000 ms, day 1 and rest 21600000, i.e. 29/12/1899 06:00.
    const qint64 ms = std::llround(std::fabs(dias) * double(MsPorDia));
    const qint64 inteiro = ms / MsPorDia;
    const int resto = int(ms % MsPorDia);
    return QDateTime(QDate::fromJulianDay(julianoOrigem() + (dias < 0 ? -inteiro : inteiro)),
                     QTime::fromMSecsSinceStartOfDay(resto));
}

QString TValor::comoTexto() const
{
    switch (FTipo) {
    case Tipo::Vazio:
    case Tipo::Nulo:
        return QString();
    case Tipo::Numero:
        // Exact whole numbers print in plain digits, digit-held decimals with the module's
        // separator, doubles through NumeroParaTexto.
        if (FInteiroExato)
            return QString::number(FInteiro);
        if (!FDecimal.isEmpty()) {
            QString t = FDecimal;
            t.replace(QLatin1Char('.'), FormatoModulo().DecimalSeparator);
            return t;
        }
        return NumeroParaTexto(FNumero);
    case Tipo::Texto:
        return FTexto;
    case Tipo::DataHora:
        // Midnight shows the date alone.
        if (FDataHora.time() == QTime(0, 0))
            return FDataHora.date().toString(FormatoModulo().ShortDateFormat);
        return FDataHora.toString(FormatoModulo().ShortDateFormat + QStringLiteral(" HH:mm:ss"));
    }
    return QString();
}

double TValor::comoNumeroOuZero() const
{
    // Null, the empty value and empty text give 0 without trying; a non-numeric text's EErro is
    // caught and also gives 0.
    if (isNullOuVazio())
        return 0;
    try {
        return comoNumero();
    } catch (const EErro &) {
        return 0;
    }
}

double TValor::comoNumero() const
{
    switch (FTipo) {
    case Tipo::Vazio:
        // The empty value reads as 0, whereas Null throws.
        return 0;
    case Tipo::Nulo:
        throw EErro(QStringLiteral("Valor nulo não pode ser convertido em número."));
    case Tipo::Numero:
        return FNumero;
    case Tipo::Texto: {
        bool ok = false;
        const double v = TextoParaNumero(FTexto, &ok);
        if (!ok)
            throw EErro(QStringLiteral("'%1' não é um número válido.").arg(FTexto));
        return v;
    }
    case Tipo::DataHora:
        // A date-time reads as its day count.
        return paraDias(FDataHora);
    }
    return 0;
}

qint64 TValor::comoInteiro() const
{
    // Exact integers and integer texts are returned without passing through a double, so large
    // values keep every digit; the rest rounds with nearbyint in the default rounding mode, e.g.
    // 2.5 gives 2.
    if (FTipo == Tipo::Numero && FInteiroExato)
        return FInteiro;
    if (FTipo == Tipo::Texto) {
        bool ok = false;
        const qint64 n = FTexto.trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return qint64(std::nearbyint(comoNumero()));
}

QString TValor::comoDecimal() const
{
    if (FTipo == Tipo::Numero && FInteiroExato)
        return QString::number(FInteiro);
    if (FTipo == Tipo::Numero && !FDecimal.isEmpty())
        return FDecimal;
    // A double is formatted in the module's way and its decimal separator turned into ".", e.g.
    // "12,5" becomes "12.5".
    QString t = NumeroParaTexto(comoNumero());
    const QChar sep = FormatoModulo().DecimalSeparator;
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    return t;
}

QDateTime TValor::comoDataHora() const
{
    switch (FTipo) {
    case Tipo::DataHora:
        return FDataHora;
    case Tipo::Numero:
    case Tipo::Vazio:
        // The empty value gives deDias(0), midnight of 30/12/1899.
        return deDias(comoNumero());
    case Tipo::Texto: {
        const QString fmt = FormatoModulo().ShortDateFormat;
        // Formats are tried in this order and the first that parses wins: module date with time,
        // module date, ISO with a space, ISO with T, ISO date.
        for (const QString &f :
             {fmt + QStringLiteral(" HH:mm:ss"), fmt, QStringLiteral("yyyy-MM-dd HH:mm:ss"),
              QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime d = QDateTime::fromString(FTexto.trimmed(), f);
            if (d.isValid())
                return d;
        }
        throw EErro(QStringLiteral("'%1' não é uma data válida.").arg(FTexto));
    }
    case Tipo::Nulo:
        break;
    }
    // Only Null reaches this throw.
    throw EErro(QStringLiteral("Valor nulo não pode ser convertido em data."));
}

QVariant TValor::paraVariant() const
{
    switch (FTipo) {
    case Tipo::Vazio:
    case Tipo::Nulo:
        return QVariant();
    case Tipo::Numero:
        // Exact integers go out as qint64; every other number, digit-held decimals included, goes
        // out as the double.
        if (FInteiroExato)
            return FInteiro;
        return FNumero;
    case Tipo::Texto:
        return FTexto;
    case Tipo::DataHora:
        return FDataHora;
    }
    return QVariant();
}

namespace {
// Two numbers in canonical decimal digits ("-12.5", "7", no leading or trailing zeros) compared digit
// by digit: exact however many digits they have.
int comparaDigitos(const QString &a, const QString &b)
{
    const bool negA = a.startsWith(QLatin1Char('-'));
    const bool negB = b.startsWith(QLatin1Char('-'));
    // Opposite signs decide at once; canonical digits never hold "-0", so zero counts as positive.
    if (negA != negB)
        return negA ? -1 : 1;
    const QString ma = negA ? a.mid(1) : a;
    const QString mb = negB ? b.mid(1) : b;
    const qsizetype pa = ma.indexOf(QLatin1Char('.'));
    const qsizetype pb = mb.indexOf(QLatin1Char('.'));
    const QString ia = pa < 0 ? ma : ma.left(pa);
    const QString ib = pb < 0 ? mb : mb.left(pb);
    int c = 0;
    // Integer parts have no leading zeros, so the longer one is larger and equal lengths compare
    // character by character.
    if (ia.size() != ib.size())
        c = ia.size() < ib.size() ? -1 : 1;
    else if (const int t = QString::compare(ia, ib); t != 0)
        c = t < 0 ? -1 : 1;
    else {
        QString fa = pa < 0 ? QString() : ma.mid(pa + 1);
        QString fb = pb < 0 ? QString() : mb.mid(pb + 1);
        const qsizetype n = std::max(fa.size(), fb.size());
        // Fractions are padded with trailing zeros to the same length, e.g. "5" against "25"
        // becomes "50" against "25".
        fa = fa.leftJustified(n, QLatin1Char('0'));
        fb = fb.leftJustified(n, QLatin1Char('0'));
        if (const int t = QString::compare(fa, fb); t != 0)
            c = t < 0 ? -1 : 1;
    }
    // For two negatives the magnitude order is reversed, e.g. -12.5 against -7 gives -1.
    return negA ? -c : c;
}
} // namespace

// the canonical digits of a number held exactly (a whole number or digits from the driver); empty
// for a number held as a double
QString TValor::digitosExatos() const
{
    // Texts, dates, Null and the empty value have no exact digits.
    if (FTipo != Tipo::Numero)
        return QString();
    if (FInteiroExato)
        return QString::number(FInteiro);
    return FDecimal;
}

int TValor::compara(const TValor &outro) const
{
    auto sinal = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // Two Nulls give 0; Null against any other value gives -1, so it sorts first.
    if (isNull() || outro.isNull())
        return sinal(isNull() ? 0 : 1, outro.isNull() ? 0 : 1);
    if (isVazio() && outro.isVazio())
        return 0;
    // the empty value takes the shape of the other side
    const TValor a = isVazio() ? (outro.isTexto() ? TValor(QString()) : TValor(0.0)) : *this;
    const TValor b = outro.isVazio() ? (isTexto() ? TValor(QString()) : TValor(0.0)) : outro;

    // Date-times count as numbers and are compared through their day counts.
    const bool aNum = a.isNumero() || a.isDataHora();
    const bool bNum = b.isNumero() || b.isDataHora();
    if (aNum && bNum) {
        // whole numbers beyond a double's 53 bits compare exactly
        if (a.FInteiroExato && b.FInteiroExato)
            return sinal(a.FInteiro, b.FInteiro);
        // so do decimals that came as digits
        if (const QString da = a.digitosExatos(), db = b.digitosExatos(); !da.isEmpty() && !db.isEmpty())
            return comparaDigitos(da, db);
        // Mixed exactness, e.g. an exact integer against a plain double, falls back to comparing
        // doubles.
        return sinal(a.comoNumero(), b.comoNumero());
    }
    if (aNum != bNum) {
        // number against text: numerically when the text is a number, else as texts
        const TValor &numero = aNum ? a : b;
        const TValor &texto = aNum ? b : a;
        bool ok = false;
        // A text the module's parser cannot read as a number leaves the pair to the text
        // comparison at the end.
        const double n = TextoParaNumero(texto.FTexto, &ok);
        if (ok) {
            // Only a number held by its digits in FDecimal, not an exact integer, tries the
            // digit-by-digit path.
            if (const QString dn = numero.digitosExatos(); !dn.isEmpty() && !numero.FDecimal.isEmpty()) {
                // a decimal held by its digits against a text in decimal digits: digit by digit
                try {
                    const QString dt = deDecimal(texto.FTexto).digitosExatos();
                    if (!dt.isEmpty()) {
                        const int c = comparaDigitos(dn, dt);
                        return aNum ? c : -c;
                    }
                } catch (const EErro &) {
                    // a number in the module's own format: compared as doubles below
                }
            }
            bool inteiro = false;
            const qint64 exato = texto.FTexto.trimmed().toLongLong(&inteiro);
            // An exact integer against an integer text compares exactly; otherwise both sides
            // compare as doubles.
            const int c = numero.FInteiroExato && inteiro ? sinal(numero.FInteiro, exato)
                                                          : sinal(numero.comoNumero(), n);
            return aNum ? c : -c;
        }
    }
    // The last resort is a case-sensitive comparison of the texts, e.g. "abc" against the number 5
    // compares "abc" with "5".
    return sinal(QString::compare(a.comoTexto(), b.comoTexto(), Qt::CaseSensitive), 0);
}

QDebug operator<<(QDebug d, const TValor &v)
{
    // Restores the stream's spacing once the value is written.
    QDebugStateSaver s(d);
    switch (v.tipo()) {
    case TValor::Tipo::Vazio:
        d.nospace() << "TValor(vazio)";
        break;
    case TValor::Tipo::Nulo:
        d.nospace() << "TValor(Null)";
        break;
    default:
        d.nospace() << "TValor(" << v.comoTexto() << ")";
    }
    return d;
}

/*
 * Reproduces Oracle's TO_CHAR for dates and numbers, and its TRIM and RPAD, for label layouts.
 * Numbers are handled as exact decimal digit strings (TDigitos) rather than doubles: a double is
 * first written with 15 significant digits, then parsed, and all rounding, scaling and scientific
 * notation work on those strings. ToCharNumero first handles the formats that stand alone, then
 * strips sign and currency elements from both ends, turns the remaining characters into digit
 * positions, and lays the rounded digits into them from right to left. ToCharData matches the
 * format against its elements, longest first. An empty format gives nullopt, and an invalid one
 * raises EErro.
 */
#include "labels/U_FormatoOracle.h"

#include "data/Erro.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// Marked noreturn, so the switch and if branches that call it need no return value of their own.
[[noreturn]] void formatoInvalido(const QString &formato)
{
    throw EErro(QStringLiteral("Formato \"%1\" inválido no layout da etiqueta.").arg(formato));
}

enum class TElemento
{
    Nove,
    Zero,
    Grupo,
    Decimal
};

// saida is the character a group or decimal position prints; it stays null for the 9 and 0
// positions.
struct TPosicao
{
    TElemento tipo;
    QChar saida;
};

// A number as exact decimal digits: sign, integer digits without leading zeros (empty for 0) and
// fraction digits.
struct TDigitos
{
    bool negativo = false;
    QString inteiro;
    QString fracao;
};

TDigitos digitosDe(const QString &decimal)
{
    // Accepts an optional sign, digits and an optional fraction; exponents and other characters
    // raise EErro. "-007.50" gives negativo, inteiro "7" and fracao "50". An empty string or "."
    // also matches and gives zero.
    static const QRegularExpression forma(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = forma.match(decimal.trimmed());
    if (!m.hasMatch())
        throw EErro(QStringLiteral("'%1' não é um número válido.").arg(decimal));
    TDigitos d;
    // "-0" comes out negative with no digits, so callers test for zero separately before printing
    // a sign.
    d.negativo = m.captured(1) == QLatin1String("-");
    d.inteiro = m.captured(2);
    d.fracao = m.captured(3);
    while (d.inteiro.startsWith(QLatin1Char('0')))
        d.inteiro.remove(0, 1);
    return d;
}

// A double in plain decimal digits, 15 significant digits taken as written (as the ERP stored them).
QString decimalDe(double numero)
{
    QString t = QString::number(numero, 'g', 15);
    // The 'g' form switches to an exponent for very small or very large values, for example 1e-07.
    // In that case the 'f' form with 30 places writes the double's binary value, not 15
    // significant digits.
    if (t.contains(QLatin1Char('e')))
        t = QString::number(numero, 'f', 30);
    return t;
}

// Digits rounded half away from zero to 'casas' decimals, as Oracle's decimal arithmetic rounds.
void arredonda(const TDigitos &d, int casas, QString *inteiro, QString *fracao)
{
    QString f = d.fracao;
    bool sobe = false;
    // Only the first dropped digit decides the rounding. For 2.345 with 2 decimals, f becomes "34"
    // and sobe is set by the '5'.
    if (f.size() > casas) {
        sobe = f.at(casas) >= QLatin1Char('5');
        f.truncate(casas);
    }
    f = f.leftJustified(casas, QLatin1Char('0'));
    QString todos = d.inteiro + f;
    // The carry runs through the integer and fraction digits joined together. For 9.996 with 2
    // decimals, "999" becomes "000" and the carry passes the first digit.
    if (sobe) {
        qsizetype p = todos.size() - 1;
        for (; p >= 0; --p) {
            if (todos.at(p) == QLatin1Char('9')) {
                todos[p] = QLatin1Char('0');
            } else {
                todos[p] = QChar(todos.at(p).unicode() + 1);
                break;
            }
        }
        // The carry went past the leftmost digit, so a new leading 1 is added: "000" becomes
        // "1000", which splits into inteiro "10" and fracao "00".
        if (p < 0)
            todos.prepend(QLatin1Char('1'));
    }
    // Leading zeros are removed, so an integer part of zero comes back empty; 0.4 with 0 decimals
    // gives inteiro "".
    QString i = todos.left(todos.size() - casas);
    while (i.startsWith(QLatin1Char('0')))
        i.remove(0, 1);
    *inteiro = i;
    *fracao = todos.right(casas);
}

// The digits multiplied by 10^n (the V element).
TDigitos multiplicaPotencia(TDigitos d, int n)
{
    // Moves n fraction digits into the integer part, padding with zeros. 1.5 with n = 3 gives
    // inteiro "1500" and an empty fraction.
    const QString f = d.fracao.leftJustified(n, QLatin1Char('0'));
    d.inteiro += f.left(n);
    d.fracao = f.mid(n);
    while (d.inteiro.startsWith(QLatin1Char('0')))
        d.inteiro.remove(0, 1);
    return d;
}

bool ehZero(const QString &digitos)
{
    // An empty string counts as zero.
    for (const QChar c : digitos)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// The Brazilian territory's currencies: local (L), ISO (C) and dual (U).
const QString MoedaLocal = QStringLiteral("R$");
const QString MoedaIso = QStringLiteral("BRL");
// The dual currency prints the same symbol as the local one.
const QString MoedaDupla = QStringLiteral("R$");
// the currency elements take NLS_CURRENCY's full width
constexpr int LarguraMoeda = 10;

QString romano(qint64 n)
{
    static const QList<QPair<int, const char *>> tabela{
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString r;
    // Greedy over the subtractive table, largest first: 1994 gives M, CM, XC, IV, that is
    // "MCMXCIV".
    for (const auto &[valor, letras] : tabela)
        while (n >= valor) {
            r += QLatin1String(letras);
            n -= valor;
        }
    return r;
}

// TO_CHAR(n, 'RN'): the Roman numeral of a whole number from 1 to 3999, right-aligned in 15
// positions (FM drops the blanks); '#' otherwise.
QString numeroRomano(const TDigitos &d, bool minusculas, bool fm)
{
    QString i, f;
    arredonda(d, 0, &i, &f);
    // More than five integer digits are forced to 100000, which is out of range, so toLongLong is
    // never asked to read a huge number.
    const qint64 n = i.isEmpty() ? 0 : (i.size() > 5 ? 100000 : i.toLongLong());
    // A negative value always gives the blank-filled '#' result, even when it rounds to a valid
    // numeral.
    if (d.negativo || n < 1 || n > 3999)
        return QString(15, QLatin1Char('#'));
    QString r = romano(n);
    if (minusculas)
        r = r.toLower();
    return fm ? r : r.rightJustified(15, QLatin1Char(' '));
}

// TO_CHAR(n, 'XXXX'): hexadecimal of a whole non-negative number; leading 0 elements pad with zeros.
QString numeroHexa(const TDigitos &d, const QString &formato, bool fm)
{
    QString i, f;
    arredonda(d, 0, &i, &f);
    // The width is one position more than the format, for the sign. 255 with "XXXX" gives "FF",
    // right-aligned to "   FF".
    const int largura = int(formato.size()) + 1;
    bool ok = true;
    const quint64 n = i.isEmpty() ? 0 : i.toULongLong(&ok);
    QString h = QString::number(n, 16);
    // The pattern allows only all-upper or all-lower X's, so one upper-case X is enough to make
    // the output upper case.
    if (formato.contains(QLatin1Char('X')))
        h = h.toUpper();
    // A negative value that rounds to zero prints 0; any other negative value overflows to '#'.
    if (d.negativo && !i.isEmpty())
        ok = false;
    if (!ok || h.size() > formato.size())
        return QString(largura, QLatin1Char('#'));
    // Leading zeros pad only up to the format's length; the extra sign position stays blank.
    if (formato.startsWith(QLatin1Char('0')))
        h = h.rightJustified(formato.size(), QLatin1Char('0'));
    return fm ? h : h.rightJustified(largura, QLatin1Char(' '));
}

// Scientific notation of the digits: 'casas' decimals after one leading digit.
QString cientifica(const TDigitos &d, int casas, QChar decimal, int *expoente)
{
    const QString todos = d.inteiro + d.fracao;
    const qsizetype primeiro = [&] {
        for (qsizetype k = 0; k < todos.size(); ++k)
            if (todos.at(k) != QLatin1Char('0'))
                return k;
        return qsizetype(-1);
    }();
    // With no nonzero digit, the result is a zero mantissa with the requested decimals and
    // exponent 0.
    if (primeiro < 0) {
        *expoente = 0;
        return QStringLiteral("0") +
               (casas > 0 ? QString(decimal) + QString(casas, QLatin1Char('0')) : QString());
    }
    int e = int(d.inteiro.size() - 1 - primeiro);
    TDigitos m;
    m.inteiro = todos.mid(primeiro, 1);
    m.fracao = todos.mid(primeiro + 1);
    QString i, f;
    arredonda(m, casas, &i, &f);
    // Rounding 9.996 to 2 decimals gives "10" and "00". One digit moves into the fraction, which
    // is then cut back to 2 places, and the exponent grows by one: 1.00E+01.
    if (i.size() > 1) { // 9.99 rounded up to 10.0
        f = (i.mid(1) + f).left(casas);
        i = i.left(1);
        ++e;
    }
    *expoente = e;
    return i + (casas > 0 ? QString(decimal) + f : QString());
}

// Text minimum (TM, TM9, TME): the fewest characters that hold the value.
QString textoMinimo(const TDigitos &d, bool cientificaSempre, QChar decimal)
{
    QString fr = d.fracao;
    while (fr.endsWith(QLatin1Char('0')))
        fr.chop(1);
    const bool zero = d.inteiro.isEmpty() && fr.isEmpty();
    QString r;
    // More than 64 significant digits force scientific notation even for TM.
    if (cientificaSempre || d.inteiro.size() + fr.size() > 64) {
        TDigitos s = d;
        s.fracao = fr;
        int e = 0;
        // Keeping every digit after the first as a decimal means nothing is rounded away; trailing
        // zeros are removed just after.
        QString m =
            cientifica(s, int(std::max<qsizetype>(0, (s.inteiro + s.fracao).size() - 1)), decimal, &e);
        // no trailing zeros in the mantissa
        if (m.contains(decimal)) {
            while (m.endsWith(QLatin1Char('0')))
                m.chop(1);
            if (m.endsWith(decimal))
                m.chop(1);
        }
        // The exponent always has a sign and at least two digits: E+03 or E-12.
        r = m + QStringLiteral("E") + (e < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
            QStringLiteral("%1").arg(std::abs(e), 2, 10, QLatin1Char('0'));
    } else {
        // A zero value prints "0". A value below one has no leading zero, so 0.5 gives ".5".
        r = (d.inteiro.isEmpty() && fr.isEmpty() ? QStringLiteral("0") : d.inteiro) +
            (fr.isEmpty() ? QString() : QString(decimal) + fr);
    }
    // Negative zero prints no sign.
    return (d.negativo && !zero ? QStringLiteral("-") : QString()) + r;
}

const QStringList &mesesAbreviados()
{
    static const QStringList m{"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                               "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return m;
}

const QStringList &meses()
{
    static const QStringList m{
        QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
        QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
        QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
        QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO")};
    return m;
}

// Sunday first, as the Brazilian territory counts the week
const QStringList &diasAbreviados()
{
    static const QStringList d{QStringLiteral("DOM"), QStringLiteral("SEG"), QStringLiteral("TER"),
                               QStringLiteral("QUA"), QStringLiteral("QUI"), QStringLiteral("SEX"),
                               QStringLiteral("SÁB")};
    return d;
}

const QStringList &dias()
{
    static const QStringList d{QStringLiteral("DOMINGO"),      QStringLiteral("SEGUNDA-FEIRA"),
                               QStringLiteral("TERÇA-FEIRA"),  QStringLiteral("QUARTA-FEIRA"),
                               QStringLiteral("QUINTA-FEIRA"), QStringLiteral("SEXTA-FEIRA"),
                               QStringLiteral("SÁBADO")};
    return d;
}

// a name in the case the format element is written in: MON, Mon or mon
QString comCaixa(const QString &nome, const QString &elemento)
{
    // Only the first two letters of the element decide the case. "Mon" turns "FEV" into "Fev", and
    // "mon" turns it into "fev".
    if (elemento.at(0).isLower())
        return nome.toLower();
    if (elemento.size() > 1 && elemento.at(1).isLower())
        return nome.left(1) + nome.mid(1).toLower();
    return nome;
}

QString larguraMaxima(const QStringList &nomes)
{
    // Returns blanks as long as the longest name; callers use only its length as a padding width.
    qsizetype n = 0;
    for (const QString &s : nomes)
        n = std::max(n, s.size());
    return QString(n, QLatin1Char(' '));
}

// English words of a whole number, as Oracle's SP spells it ("TWO THOUSAND TWENTY-SIX").
QString porExtenso(qint64 n)
{
    static const char *const unidades[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                           "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                           "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                           "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const dezenas[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                          "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    // Recursive, largest unit first: 2026 gives "TWO THOUSAND" plus the words for 26,
    // "TWENTY-SIX".
    if (n < 0)
        return QStringLiteral("MINUS ") + porExtenso(-n);
    if (n < 20)
        return QLatin1String(unidades[n]);
    if (n < 100)
        return QLatin1String(dezenas[n / 10]) +
               (n % 10 ? QLatin1Char('-') + QLatin1String(unidades[n % 10]) : QString());
    const QList<QPair<qint64, const char *>> grandezas{
        {1000000000, "BILLION"}, {1000000, "MILLION"}, {1000, "THOUSAND"}, {100, "HUNDRED"}};
    for (const auto &[valor, nome] : grandezas)
        if (n >= valor)
            return porExtenso(n / valor) + QLatin1Char(' ') + QLatin1String(nome) +
                   (n % valor ? QLatin1Char(' ') + porExtenso(n % valor) : QString());
    return QString();
}

// The ordinal of spelled words: the last word becomes FIRST, SECOND, ..., TWENTIETH.
QString ordinalPorExtenso(const QString &extenso)
{
    static const QList<QPair<const char *, const char *>> irregulares{
        {"ONE", "FIRST"},    {"TWO", "SECOND"}, {"THREE", "THIRD"},   {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    // The last word starts after the later of the last space or hyphen. "TWENTY-ONE" splits into
    // "TWENTY-" and "ONE" and becomes "TWENTY-FIRST", while "TWENTY" becomes "TWENTIETH".
    qsizetype p = std::max(extenso.lastIndexOf(QLatin1Char(' ')), extenso.lastIndexOf(QLatin1Char('-')));
    const QString inicio = extenso.left(p + 1);
    const QString ultima = extenso.mid(p + 1);
    for (const auto &[de, para] : irregulares)
        if (ultima == QLatin1String(de))
            return inicio + QLatin1String(para);
    if (ultima.endsWith(QLatin1Char('Y')))
        return inicio + ultima.chopped(1) + QStringLiteral("IETH");
    return inicio + ultima + QStringLiteral("TH");
}

// English ordinal suffix of a number: ST, ND, RD, TH.
QString sufixoOrdinal(qint64 n)
{
    const qint64 resto = std::abs(n) % 100;
    // 11 to 13 take TH whatever their last digit: 112 gives TH, while 122 gives ND.
    if (resto >= 11 && resto <= 13)
        return QStringLiteral("TH");
    switch (std::abs(n) % 10) {
    case 1:
        return QStringLiteral("ST");
    case 2:
        return QStringLiteral("ND");
    case 3:
        return QStringLiteral("RD");
    default:
        return QStringLiteral("TH");
    }
}

// a text in the case of the element that gave it: all upper, initial capital or all lower
QString caixaDoElemento(const QString &texto, const QString &elemento)
{
    if (elemento.at(0).isLower())
        return texto.toLower();
    // Unlike comCaixa, every word gets a capital after any non-letter: "twenty-six" becomes
    // "Twenty-Six".
    if (elemento.size() > 1 && elemento.at(1).isLower()) {
        // each word with its initial capital
        QString r = texto.toLower();
        for (qsizetype k = 0; k < r.size(); ++k)
            if (k == 0 || !r.at(k - 1).isLetter())
                r[k] = r.at(k).toUpper();
        return r;
    }
    return texto;
}

} // namespace

std::optional<QString> ToCharData(const QDateTime &data, const QString &formato)
{
    if (formato.isEmpty())
        return std::nullopt;
    const QDate d = data.date();
    const QTime t = data.time();
    bool fm = false;
    QString r;
    // MONTH and DAY names are blank-padded to the longest name unless FM is on; MON and DY are
    // never padded.
    auto nome = [&fm](const QString &texto, const QStringList &todos, const QString &elemento) {
        QString n = comCaixa(texto, elemento);
        if (!fm)
            n = n.leftJustified(larguraMaxima(todos).size(), QLatin1Char(' '));
        return n;
    };
    // Longer elements come before their prefixes (SSSSS before SS, HH24 before HH, MONTH before
    // MON, FF1 before FF, Y,YYY before Y). The first match wins, so reordering this list changes
    // how formats are read.
    static const QStringList elementos{
        QStringLiteral("SSSSS"), QStringLiteral("SYYYY"), QStringLiteral("Y,YYY"), QStringLiteral("MONTH"),
        QStringLiteral("A.D."),  QStringLiteral("B.C."),  QStringLiteral("A.M."),  QStringLiteral("P.M."),
        QStringLiteral("HH24"),  QStringLiteral("HH12"),  QStringLiteral("YYYY"),  QStringLiteral("RRRR"),
        QStringLiteral("IYYY"),  QStringLiteral("SCC"),   QStringLiteral("YYY"),   QStringLiteral("IYY"),
        QStringLiteral("MON"),   QStringLiteral("DDD"),   QStringLiteral("DAY"),   QStringLiteral("FF1"),
        QStringLiteral("FF2"),   QStringLiteral("FF3"),   QStringLiteral("FF4"),   QStringLiteral("FF5"),
        QStringLiteral("FF6"),   QStringLiteral("FF7"),   QStringLiteral("FF8"),   QStringLiteral("FF9"),
        QStringLiteral("HH"),    QStringLiteral("MI"),    QStringLiteral("SS"),    QStringLiteral("YY"),
        QStringLiteral("RR"),    QStringLiteral("MM"),    QStringLiteral("DD"),    QStringLiteral("DY"),
        QStringLiteral("IY"),    QStringLiteral("WW"),    QStringLiteral("IW"),    QStringLiteral("CC"),
        QStringLiteral("RM"),    QStringLiteral("AD"),    QStringLiteral("BC"),    QStringLiteral("AM"),
        QStringLiteral("PM"),    QStringLiteral("FM"),    QStringLiteral("FX"),    QStringLiteral("FF"),
        QStringLiteral("DL"),    QStringLiteral("DS"),    QStringLiteral("TS"),    QStringLiteral("Y"),
        QStringLiteral("D"),     QStringLiteral("I"),     QStringLiteral("W"),     QStringLiteral("Q"),
        QStringLiteral("J"),     QStringLiteral("X")};
    int anoIso = 0;
    // The ISO week and ISO year come from QDate::weekNumber. Near the turn of the year, the ISO
    // year can differ from the calendar year.
    const int semanaIso = d.weekNumber(&anoIso);
    const int ano = d.year();
    // A century starts in its year 1: 2000 gives 20 and 2001 gives 21. A negative year counts
    // down, so -50 gives -1.
    const int seculo = ano % 100 == 0 ? ano / 100 : ano / 100 + (ano > 0 ? 1 : -1);
    qsizetype p = 0;
    while (p < formato.size()) {
        const QChar c = formato.at(p);
        // Quoted text is copied literally without its quotes; an unclosed quote makes the format
        // invalid.
        if (c == QLatin1Char('"')) {
            const qsizetype fim = formato.indexOf(QLatin1Char('"'), p + 1);
            if (fim < 0)
                formatoInvalido(formato);
            r += formato.mid(p + 1, fim - p - 1);
            p = fim + 1;
            continue;
        }
        QString achado;
        for (const QString &e : elementos)
            if (formato.mid(p, e.size()).compare(e, Qt::CaseInsensitive) == 0) {
                achado = e;
                break;
            }
        if (achado.isEmpty()) {
            // Only these punctuation marks and the blank pass through unmatched; any other
            // character makes the format invalid.
            if (QStringLiteral("-/,.;: ").contains(c)) {
                r += c;
                ++p;
                continue;
            }
            formatoInvalido(formato);
        }
        // The element as written keeps its case, which decides the case of names, suffixes and
        // meridians.
        const QString escrito = formato.mid(p, achado.size());
        p += achado.size();
        // Hours 0 and 12 both give 12.
        const int hora12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        // Qt counts Monday as 1 and Sunday as 7, so the remainder makes Sunday 0 and the element D
        // gives 1 on a Sunday.
        const int diaSemana = d.dayOfWeek() % 7; // Sunday 0

        // numeric elements: value and width; TH and SP may follow them
        qint64 valor = 0;
        int digitos = -1;
        QString prefixo;
        if (achado == QLatin1String("YYYY") || achado == QLatin1String("RRRR"))
            valor = ano, digitos = 4;
        else if (achado == QLatin1String("SYYYY"))
            valor = std::abs(ano), digitos = 4, prefixo = ano < 0 ? QStringLiteral("-") : QStringLiteral(" ");
        else if (achado == QLatin1String("YYY"))
            valor = ano % 1000, digitos = 3;
        else if (achado == QLatin1String("YY") || achado == QLatin1String("RR"))
            valor = ano % 100, digitos = 2;
        else if (achado == QLatin1String("Y"))
            valor = ano % 10, digitos = 1;
        else if (achado == QLatin1String("IYYY"))
            valor = anoIso, digitos = 4;
        else if (achado == QLatin1String("IYY"))
            valor = anoIso % 1000, digitos = 3;
        else if (achado == QLatin1String("IY"))
            valor = anoIso % 100, digitos = 2;
        else if (achado == QLatin1String("I"))
            valor = anoIso % 10, digitos = 1;
        else if (achado == QLatin1String("CC"))
            valor = std::abs(seculo), digitos = 2;
        else if (achado == QLatin1String("SCC"))
            valor = std::abs(seculo), digitos = 2,
            prefixo = seculo < 0 ? QStringLiteral("-") : QStringLiteral(" ");
        else if (achado == QLatin1String("Q"))
            valor = (d.month() - 1) / 3 + 1, digitos = 1;
        else if (achado == QLatin1String("MM"))
            valor = d.month(), digitos = 2;
        else if (achado == QLatin1String("WW"))
            valor = (d.dayOfYear() - 1) / 7 + 1, digitos = 2;
        else if (achado == QLatin1String("IW"))
            valor = semanaIso, digitos = 2;
        else if (achado == QLatin1String("W"))
            valor = (d.day() - 1) / 7 + 1, digitos = 1;
        else if (achado == QLatin1String("DDD"))
            valor = d.dayOfYear(), digitos = 3;
        else if (achado == QLatin1String("DD"))
            valor = d.day(), digitos = 2;
        else if (achado == QLatin1String("D"))
            valor = diaSemana + 1, digitos = 1;
        else if (achado == QLatin1String("J"))
            valor = d.toJulianDay(), digitos = 7;
        else if (achado == QLatin1String("HH") || achado == QLatin1String("HH12"))
            valor = hora12, digitos = 2;
        else if (achado == QLatin1String("HH24"))
            valor = t.hour(), digitos = 2;
        else if (achado == QLatin1String("MI"))
            valor = t.minute(), digitos = 2;
        else if (achado == QLatin1String("SS"))
            valor = t.second(), digitos = 2;
        else if (achado == QLatin1String("SSSSS"))
            valor = t.msecsSinceStartOfDay() / 1000, digitos = 5;
        // Only numeric elements set digitos; the others leave it at -1 and are handled after this
        // block.
        if (digitos > 0) {
            // the suffixes: SP spells the number, TH adds its ordinal ending
            bool soletra = false, ordinal = false;
            // The compound suffixes are tried first, so that "SPTH" is not read as SP followed by
            // a separate TH element.
            for (const char *sufixo : {"SPTH", "THSP", "SP", "TH"}) {
                const QString s = QLatin1String(sufixo);
                if (formato.mid(p, s.size()).compare(s, Qt::CaseInsensitive) == 0) {
                    soletra = s.contains(QLatin1String("SP"));
                    ordinal = s.contains(QLatin1String("TH"));
                    const QString sufixoEscrito = formato.mid(p, s.size());
                    p += s.size();
                    if (soletra) {
                        const QString extenso =
                            ordinal ? ordinalPorExtenso(porExtenso(valor)) : porExtenso(valor);
                        // The spelled form keeps a "-" sign but drops the blank one, and follows
                        // the case of the element: "Ddspth" on the 21st gives "Twenty-First".
                        r += prefixo.trimmed() + caixaDoElemento(extenso, escrito);
                    } else {
                        // TH alone keeps the zero padding unless FM is on. The suffix's case
                        // follows its first letter: "DDth" on the 3rd gives "03rd".
                        const QString numero =
                            fm ? QString::number(valor)
                               : QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
                        const QString fim = sufixoOrdinal(valor);
                        r += prefixo + numero + (sufixoEscrito.at(0).isLower() ? fim.toLower() : fim);
                    }
                    break;
                }
            }
            // With no suffix, FM drops both the padding and a blank sign prefix.
            if (!soletra && !ordinal)
                r += (fm ? prefixo.trimmed() : prefixo) +
                     (fm ? QString::number(valor)
                         : QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0')));
            continue;
        }

        // FM toggles, so a second FM turns padding back on for the rest of the format.
        if (achado == QLatin1String("FM"))
            fm = !fm;
        else if (achado == QLatin1String("FX"))
            ; // exact matching: no effect on output
        else if (achado == QLatin1String("Y,YYY"))
            r += QString::number(ano / 1000) + QLatin1Char(',') +
                 QStringLiteral("%1").arg(ano % 1000, 3, 10, QLatin1Char('0'));
        else if (achado == QLatin1String("MON"))
            r += comCaixa(mesesAbreviados().at(d.month() - 1), escrito);
        else if (achado == QLatin1String("MONTH"))
            r += nome(meses().at(d.month() - 1), meses(), escrito);
        else if (achado == QLatin1String("RM")) {
            const QString m = escrito.at(0).isLower() ? romano(d.month()).toLower() : romano(d.month());
            // The Roman month is padded to 4 positions, the length of the longest month (VIII),
            // unless FM is on.
            r += fm ? m : m.leftJustified(4, QLatin1Char(' '));
        } else if (achado == QLatin1String("DY"))
            r += comCaixa(diasAbreviados().at(diaSemana), escrito);
        else if (achado == QLatin1String("DAY"))
            r += nome(dias().at(diaSemana), dias(), escrito);
        else if (achado.startsWith(QLatin1String("FF"))) {
            // FF alone means six digits. Only milliseconds are available, so every digit past the
            // third is zero: 45 ms with FF2 gives "045" cut to "04".
            const int n = achado.size() > 2 ? achado.mid(2).toInt() : 6;
            r += QStringLiteral("%1")
                     .arg(t.msec(), 3, 10, QLatin1Char('0'))
                     .leftJustified(n, QLatin1Char('0'))
                     .left(n);
        } else if (achado == QLatin1String("X"))
            r += QLatin1Char(',');
        else if (achado == QLatin1String("DS"))
            r += *ToCharData(data, QStringLiteral("DD/MM/RRRR"));
        else if (achado == QLatin1String("DL"))
            r += *ToCharData(data, QStringLiteral("fmDay, dd \"de\" fmMonth \"de\" yyyy"));
        else if (achado == QLatin1String("TS"))
            r += *ToCharData(data, QStringLiteral("HH24:MI:SS"));
        else if (achado == QLatin1String("AD") || achado == QLatin1String("BC") ||
                 achado == QLatin1String("A.D.") || achado == QLatin1String("B.C.")) {
            // Only a negative year counts as BC.
            const bool ac = ano < 0;
            QString e = achado.contains(QLatin1Char('.'))
                            ? (ac ? QStringLiteral("B.C.") : QStringLiteral("A.D."))
                            : (ac ? QStringLiteral("BC") : QStringLiteral("AD"));
            r += escrito.at(0).isLower() ? e.toLower() : e;
        } else {
            // AM, PM, A.M., P.M.: the meridian of the time, written as the element is
            const bool tarde = t.hour() >= 12;
            QString m = achado.contains(QLatin1Char('.'))
                            ? (tarde ? QStringLiteral("P.M.") : QStringLiteral("A.M."))
                            : (tarde ? QStringLiteral("PM") : QStringLiteral("AM"));
            r += escrito.at(0).isLower() ? m.toLower() : m;
        }
    }
    return r;
}

std::optional<QString> ToCharNumero(double numero, const QString &formato, QChar decimal, QChar grupo)
{
    // Going through the 15-digit text makes rounding act on the digits as written. For example,
    // 2.675 is rounded as "2.675", not as its binary value.
    return ToCharNumero(decimalDe(numero), formato, decimal, grupo);
}

std::optional<QString> ToCharNumero(const QString &numero, const QString &formatoOriginal, QChar decimal,
                                    QChar grupo)
{
    if (formatoOriginal.isEmpty())
        return std::nullopt;
    const TDigitos digitos = digitosDe(numero);
    QString f = formatoOriginal;
    bool fm = false;
    // FM is recognised only at the very start of a number format.
    if (f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fm = true;
        f = f.mid(2);
    }
    // formats that stand alone
    if (f.compare(QLatin1String("RN"), Qt::CaseInsensitive) == 0)
        return numeroRomano(digitos, f.at(0).isLower(), fm);
    if (f.compare(QLatin1String("TM"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("TM9"), Qt::CaseInsensitive) == 0)
        return textoMinimo(digitos, false, decimal);
    if (f.compare(QLatin1String("TME"), Qt::CaseInsensitive) == 0)
        return textoMinimo(digitos, true, decimal);
    static const QRegularExpression hexa(QStringLiteral("^0*(X+|x+)$"));
    if (hexa.match(f).hasMatch())
        return numeroHexa(digitos, f, fm);

    // Where the sign goes: a leading or trailing S, a trailing MI, angle brackets for PR, or, with
    // Nenhum, a minus or blank before the number.
    enum class TSinal
    {
        Nenhum,
        SInicio,
        SFim,
        MI,
        PR
    } sinal = TSinal::Nenhum;
    QString moedaInicio, moedaFim;
    bool dolar = false, brancos = false, eeee = false;
    auto moedaDe = [](QChar c) {
        switch (c.toUpper().unicode()) {
        case 'L':
            return MoedaLocal;
        case 'C':
            return MoedaIso;
        default:
            return MoedaDupla;
        }
    };
    // elements before the digits
    for (bool achou = true; achou && !f.isEmpty();) {
        const QChar c = f.at(0).toUpper();
        achou = true;
        if (c == QLatin1Char('$'))
            dolar = true;
        else if (c == QLatin1Char('B'))
            brancos = true;
        else if (c == QLatin1Char('S') && sinal == TSinal::Nenhum)
            sinal = TSinal::SInicio;
        else if ((c == QLatin1Char('L') || c == QLatin1Char('C') || c == QLatin1Char('U')) &&
                 moedaInicio.isEmpty())
            moedaInicio = moedaDe(c);
        else
            achou = false;
        if (achou)
            f = f.mid(1);
    }
    // elements after the digits
    for (bool achou = true; achou && !f.isEmpty();) {
        achou = true;
        if (f.endsWith(QLatin1String("EEEE"), Qt::CaseInsensitive) && !eeee) {
            eeee = true;
            f.chop(4);
        } else if (f.endsWith(QLatin1String("MI"), Qt::CaseInsensitive) && sinal == TSinal::Nenhum) {
            sinal = TSinal::MI;
            f.chop(2);
        } else if (f.endsWith(QLatin1String("PR"), Qt::CaseInsensitive) && sinal == TSinal::Nenhum) {
            sinal = TSinal::PR;
            f.chop(2);
        } else if (f.endsWith(QLatin1Char('S'), Qt::CaseInsensitive) && sinal == TSinal::Nenhum) {
            sinal = TSinal::SFim;
            f.chop(1);
        } else if ((f.endsWith(QLatin1Char('L'), Qt::CaseInsensitive) ||
                    f.endsWith(QLatin1Char('C'), Qt::CaseInsensitive) ||
                    f.endsWith(QLatin1Char('U'), Qt::CaseInsensitive)) &&
                   moedaFim.isEmpty() && moedaInicio.isEmpty()) {
            moedaFim = moedaDe(f.back());
            f.chop(1);
        } else {
            achou = false;
        }
    }

    QList<TPosicao> inteiro, fracao;
    bool temDecimal = false;
    int multiplicador = 0; // 9s and 0s after V
    bool temV = false;
    for (const QChar c : std::as_const(f)) {
        // Positions before D go to inteiro, and D itself is appended there so that it is laid out
        // in place. Positions after it go to fracao.
        QList<TPosicao> &alvo = temDecimal ? fracao : inteiro;
        switch (c.toUpper().unicode()) {
        case '9':
        case '0':
            alvo.append({c == QLatin1Char('9') ? TElemento::Nove : TElemento::Zero, QChar()});
            // Digits after V count as integer positions and as the scale: "99V99" for 1.5 scales
            // to 150 and lays it into four integer positions.
            if (temV)
                ++multiplicador;
            break;
        case 'G':
        case ',':
            // a separator needs digits on its left, and none comes after the decimal marker
            if (temDecimal || temV || inteiro.isEmpty())
                formatoInvalido(formatoOriginal);
            // ',' and '.' print themselves, while G and D print the grupo and decimal arguments.
            inteiro.append({TElemento::Grupo, c == QLatin1Char(',') ? c : grupo});
            break;
        case 'D':
        case '.':
            if (temDecimal || temV)
                formatoInvalido(formatoOriginal);
            temDecimal = true;
            inteiro.append({TElemento::Decimal, c == QLatin1Char('.') ? c : decimal});
            break;
        case 'V':
            if (temDecimal || temV || eeee)
                formatoInvalido(formatoOriginal);
            temV = true;
            break;
        case 'B':
            brancos = true;
            break;
        case '$':
            dolar = true;
            break;
        default:
            formatoInvalido(formatoOriginal);
        }
    }
    int digitosInteiros = 0;
    for (const TPosicao &p : std::as_const(inteiro))
        if (p.tipo == TElemento::Nove || p.tipo == TElemento::Zero)
            ++digitosInteiros;
    const int casas = int(fracao.size());
    // A format with no 9 or 0 position, such as "FM$", is invalid.
    if (digitosInteiros + casas == 0)
        formatoInvalido(formatoOriginal);
    QString prefixoMoeda = moedaInicio.isEmpty() ? QString() : moedaInicio;
    if (dolar)
        prefixoMoeda = QStringLiteral("$") + prefixoMoeda;
    // Any currency takes the full LarguraMoeda positions and $ takes one more. This width and the
    // sign positions make up largura, the length of the '#' and blank results.
    const int larguraMoeda =
        (moedaInicio.isEmpty() && moedaFim.isEmpty() ? 0 : LarguraMoeda) + (dolar ? 1 : 0);
    const int larguraSinal = sinal == TSinal::PR ? 2 : 1;
    const int largura = int(inteiro.size() + fracao.size()) + larguraSinal + larguraMoeda;

    QString corpo;
    bool negativo = false;
    if (eeee) {
        int e = 0;
        QChar marcador = decimal;
        for (const TPosicao &p : std::as_const(inteiro))
            if (p.tipo == TElemento::Decimal)
                marcador = p.saida;
        const QString mantissa = cientifica(digitos, casas, marcador, &e);
        // The sign is shown only when some digit is nonzero.
        negativo = digitos.negativo && !ehZero(digitos.inteiro + digitos.fracao);
        const QString expoente = QStringLiteral("E") + (e < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                                 QStringLiteral("%1").arg(std::abs(e), 2, 10, QLatin1Char('0'));
        // the exponent takes up to three digits: a two-digit one leaves a blank in front
        corpo = QString(std::max(0, digitosInteiros - 1) + (expoente.size() < 5 ? 1 : 0), QLatin1Char(' ')) +
                mantissa + expoente;
    } else {
        const TDigitos escalado = multiplicaPotencia(digitos, multiplicador);
        QString i, fr;
        arredonda(escalado, casas, &i, &fr);
        const bool zero = i.isEmpty() && ehZero(fr);
        negativo = digitos.negativo && !zero;
        // Overflow fills the whole width with '#': 1234 with "999" gives "####", three positions
        // plus one for the sign.
        if (i.size() > digitosInteiros)
            return QString(largura, QLatin1Char('#'));
        // B: a zero value is all blanks, and a zero integer part has no digits
        if (brancos && zero)
            return fm ? QString() : QString(largura, QLatin1Char(' '));

        // integer positions right to left; a 0 forces zeros from its position to the right
        qsizetype primeiroZero = -1;
        // The first 0 position forces zeros from there to the units: 5 with "0999" gives "0005".
        // With B and a zero integer part, nothing is forced.
        if (!(brancos && i.isEmpty()))
            for (qsizetype k = 0; k < inteiro.size(); ++k)
                if (inteiro.at(k).tipo == TElemento::Zero) {
                    primeiroZero = k;
                    break;
                }
        QList<QChar> saida(inteiro.size(), QLatin1Char(' '));
        qsizetype resta = i.size();
        qsizetype ultimoDigito = -1;
        // Digits are placed from the right and skip group positions, which are filled in
        // afterwards.
        for (qsizetype k = inteiro.size() - 1; k >= 0; --k) {
            const TPosicao &p = inteiro.at(k);
            if (p.tipo == TElemento::Decimal) {
                saida[k] = p.saida;
                continue;
            }
            if (p.tipo == TElemento::Grupo)
                continue;
            if (ultimoDigito < 0)
                ultimoDigito = k;
            if (resta > 0)
                saida[k] = i.at(--resta);
            else if (primeiroZero >= 0 && k >= primeiroZero)
                saida[k] = QLatin1Char('0');
        }
        // a whole zero shows its units digit
        if (i.isEmpty() && casas == 0 && ultimoDigito >= 0 && saida.at(ultimoDigito) == QLatin1Char(' '))
            saida[ultimoDigito] = QLatin1Char('0');
        // A group separator is printed only when the position to its left holds a character: 1234
        // with "9,999" gives "1,234", but 5 gives a blank where the comma stands.
        for (qsizetype k = 0; k < inteiro.size(); ++k)
            if (inteiro.at(k).tipo == TElemento::Grupo)
                saida[k] =
                    (k > 0 && saida.at(k - 1) != QLatin1Char(' ')) ? inteiro.at(k).saida : QLatin1Char(' ');
        for (const QChar c : std::as_const(saida))
            corpo += c;
        QString digitosFracao = fr;
        // Trailing zeros are removed only from 9 positions, and the first 0 position stops the
        // removal: 1.5 with "FM99.90" keeps "1.50".
        if (fm) {
            // fill mode drops the trailing zeros of 9 positions
            qsizetype k = fracao.size() - 1;
            while (k >= 0 && fracao.at(k).tipo == TElemento::Nove &&
                   digitosFracao.at(k) == QLatin1Char('0')) {
                digitosFracao.chop(1);
                --k;
            }
        }
        corpo += digitosFracao;
    }

    // the currency and a leading sign float to the first character of the number
    qsizetype primeiro = 0;
    // The blanks before the first character move into frente, so that the sign and currency sit
    // right against the digits.
    while (primeiro < corpo.size() && corpo.at(primeiro) == QLatin1Char(' '))
        ++primeiro;
    // the currency elements' width not taken by their symbols is blank on the left
    const QString frente =
        QString(std::max<qsizetype>(0, larguraMoeda - prefixoMoeda.size() - moedaFim.size()),
                QLatin1Char(' ')) +
        corpo.left(primeiro);
    const QString numeroTexto = corpo.mid(primeiro);
    QString resultado;
    switch (sinal) {
    case TSinal::Nenhum:
        // A negative number gets '-' just before the currency and digits. For other values, the
        // sign's blank goes to the far left instead.
        resultado = frente + (negativo ? QLatin1Char('-') : QLatin1Char(' ')) + prefixoMoeda + numeroTexto;
        if (!negativo) // the blank of the sign stays on the left
            resultado = QLatin1Char(' ') + frente + prefixoMoeda + numeroTexto;
        break;
    case TSinal::SInicio:
        resultado = frente + (negativo ? QLatin1Char('-') : QLatin1Char('+')) + prefixoMoeda + numeroTexto;
        break;
    case TSinal::SFim:
        resultado =
            frente + prefixoMoeda + numeroTexto + moedaFim + (negativo ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case TSinal::MI:
        resultado =
            frente + prefixoMoeda + numeroTexto + moedaFim + (negativo ? QLatin1Char('-') : QLatin1Char(' '));
        break;
    case TSinal::PR:
        // PR encloses a negative number in angle brackets; any other value gets a blank on each
        // side instead.
        resultado =
            negativo ? frente + QLatin1Char('<') + prefixoMoeda + numeroTexto + moedaFim + QLatin1Char('>')
                     : frente + QLatin1Char(' ') + prefixoMoeda + numeroTexto + moedaFim + QLatin1Char(' ');
        break;
    }
    // A trailing currency follows the digits here because these sign kinds place nothing after the
    // number.
    if (sinal == TSinal::Nenhum || sinal == TSinal::SInicio)
        resultado += moedaFim;
    // With FM, all surrounding whitespace is trimmed, including the blank kept for the sign.
    if (fm)
        resultado = resultado.trimmed();
    return resultado;
}

std::optional<QString> TrimOracle(const std::optional<QString> &texto)
{
    if (!texto)
        return std::nullopt;
    // Only the space character is stripped; tabs and other whitespace stay.
    qsizetype inicio = 0, fim = texto->size();
    while (inicio < fim && texto->at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto->at(fim - 1) == QLatin1Char(' '))
        --fim;
    // A result with no characters left is null, as Oracle treats an empty string as null.
    if (fim == inicio)
        return std::nullopt;
    return texto->mid(inicio, fim - inicio);
}

std::optional<QString> RpadOracle(const std::optional<QString> &texto, const std::optional<int> &tamanho)
{
    // A null or empty text, or a missing or non-positive length, gives null.
    if (!texto || texto->isEmpty() || !tamanho || *tamanho < 1)
        return std::nullopt;
    // "abcdef" padded to 3 is cut to "abc", while "abc" padded to 5 becomes "abc" followed by two
    // blanks.
    if (texto->size() >= *tamanho)
        return texto->left(*tamanho);
    return texto->leftJustified(*tamanho, QLatin1Char(' '));
}

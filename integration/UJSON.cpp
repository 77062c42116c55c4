/*
 * Builds, writes and parses TJSONValor values. The factories set the type tag and one payload
 * field, and escreve appends the compact text recursively, using textoJSON and decimalJSON for
 * strings and decimals. TLeitor walks the text with a single position, chooses the kind of each
 * value by its first character, and counts nesting to stop past ProfundidadeMaxima. Parsed
 * decimals keep double precision but are written back as two-decimal strings, so a round trip
 * changes them. Duplicate member names in parsed text collapse into one member, the last value
 * kept in the first one's place.
 */
#include "integration/UJSON.h"

#include "data/Erro.h"

#include <cmath>

TJSONValor TJSONValor::booleano(bool b)
{
    TJSONValor v;
    v.FTipo = Tipo::Booleano;
    v.FBooleano = b;
    return v;
}

TJSONValor TJSONValor::inteiro(qint64 n)
{
    TJSONValor v;
    v.FTipo = Tipo::Inteiro;
    v.FInteiro = n;
    return v;
}

TJSONValor TJSONValor::decimal(double d)
{
    TJSONValor v;
    v.FTipo = Tipo::Decimal;
    v.FDecimal = d;
    return v;
}

TJSONValor TJSONValor::texto(const QString &s)
{
    TJSONValor v;
    v.FTipo = Tipo::Texto;
    v.FTexto = s;
    return v;
}

TJSONValor TJSONValor::objeto()
{
    TJSONValor v;
    v.FTipo = Tipo::Objeto;
    return v;
}

TJSONValor TJSONValor::lista()
{
    TJSONValor v;
    v.FTipo = Tipo::Lista;
    return v;
}

qsizetype TJSONValor::indice(const QString &nome) const
{
    // A linear search returning the first name equal without regard to case, so each put costs
    // time in proportion to the member count.
    for (qsizetype i = 0; i < FMembros.size(); ++i)
        if (FMembros.at(i).first.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TJSONValor::put(const QString &nome, const TJSONValor &valor)
{
    const qsizetype i = indice(nome);
    // Replacing keeps the first spelling and position: put("ID", x) after put("id", y) leaves one
    // member named "id" holding x.
    if (i >= 0)
        FMembros[i].second = valor;
    else
        FMembros.append({nome, valor});
}

bool TJSONValor::has(const QString &nome) const
{
    return indice(nome) >= 0;
}

const TJSONValor &TJSONValor::get(const QString &nome) const
{
    const qsizetype i = indice(nome);
    if (i < 0)
        throw EErro(QStringLiteral("JSONObject[\"%1\"] não encontrado.").arg(nome));
    return FMembros.at(i).second;
}

QString TJSONValor::getString(const QString &nome) const
{
    return get(nome).texto();
}

// Unlike toString, a string gives its raw content without quotes or escapes, while a decimal still
// gives its quoted form, e.g. 1.5 gives "1.50" with the quotes.
QString TJSONValor::texto() const
{
    switch (FTipo) {
    case Tipo::Texto:
        return FTexto;
    case Tipo::Objeto:
    case Tipo::Lista:
    case Tipo::Decimal:
        return toString();
    case Tipo::Inteiro:
        return QString::number(FInteiro);
    case Tipo::Booleano:
        return FBooleano ? QStringLiteral("true") : QStringLiteral("false");
    case Tipo::Nulo:
        return QStringLiteral("null");
    }
    return QString();
}

QString TJSONValor::toString() const
{
    QString s;
    escreve(s);
    return s;
}

void TJSONValor::escreve(QString &saida) const
{
    switch (FTipo) {
    case Tipo::Nulo:
        saida += QLatin1String("null");
        return;
    case Tipo::Booleano:
        saida += FBooleano ? QLatin1String("true") : QLatin1String("false");
        return;
    case Tipo::Inteiro:
        saida += QString::number(FInteiro);
        return;
    case Tipo::Decimal:
        // Decimals are written as quoted two-decimal strings: 3.14159 becomes "3.14" with its
        // quotes.
        saida += QLatin1Char('"') + UJSON::decimalJSON(FDecimal) + QLatin1Char('"');
        return;
    case Tipo::Texto:
        saida += UJSON::textoJSON(FTexto);
        return;
    case Tipo::Objeto: {
        saida += QLatin1Char('{');
        bool primeiro = true;
        // Members are written in insertion order with no blanks, e.g. {"a":1,"b":"x"}.
        for (const auto &[nome, valor] : FMembros) {
            if (!primeiro)
                saida += QLatin1Char(',');
            primeiro = false;
            saida += UJSON::textoJSON(nome);
            saida += QLatin1Char(':');
            valor.escreve(saida);
        }
        saida += QLatin1Char('}');
        return;
    }
    case Tipo::Lista: {
        saida += QLatin1Char('[');
        bool primeiro = true;
        for (const TJSONValor &v : FItens) {
            if (!primeiro)
                saida += QLatin1Char(',');
            primeiro = false;
            v.escreve(saida);
        }
        saida += QLatin1Char(']');
        return;
    }
    }
}

// ------------------------------------------------------------------------------------------------
namespace UJSON {

QString textoJSON(const QString &s)
{
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('"');
    QChar anterior;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            r += c;
        else {
            switch (u) {
            case '!':
            case '$':
            case '\'':
            case '(':
            case ')':
            case '*':
            case '-':
            case '.':
            case '@':
            case '_':
                r += c;
                break;
            case '"':
                r += QLatin1String("\\\"");
                break;
            case '\\':
                r += QLatin1String("\\\\");
                break;
            case '/':
                if (anterior == QLatin1Char('<'))
                    r += QLatin1Char('\\');
                r += c;
                break;
            case '\b':
                r += QLatin1String("\\b");
                break;
            case '\t':
                r += QLatin1String("\\t");
                break;
            case '\n':
                r += QLatin1String("\\n");
                break;
            case '\f':
                r += QLatin1String("\\f");
                break;
            case '\r':
                r += QLatin1String("\\r");
                break;
            // The escape takes the four hex digits of one UTF-16 unit, so a character outside the
            // BMP is written as two escapes.
            default:
                r += QLatin1String("\\u");
                r += QLatin1Char(hex[(u >> 12) & 0xF]);
                r += QLatin1Char(hex[(u >> 8) & 0xF]);
                r += QLatin1Char(hex[(u >> 4) & 0xF]);
                r += QLatin1Char(hex[u & 0xF]);
            }
        }
        anterior = c;
    }
    r += QLatin1Char('"');
    return r;
}

QString decimalJSON(double d)
{
    // Fixed notation with two decimals and no grouping: 1234.567 gives "1234.57", and -0.004 gives
    // "-0.00", which the next step turns into "0.00".
    QString t = QString::number(d, 'f', 2);
    // a value that rounds to zero carries no sign
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

namespace {

class TLeitor
{
public:
    explicit TLeitor(const QString &texto) : FTexto(texto) {}

    // The whole text must be one value; only trailing whitespace may follow it.
    TJSONValor documento()
    {
        TJSONValor v = valor(0);
        brancos();
        if (FPos != FTexto.size())
            falha(QStringLiteral("texto após o fim do valor"));
        return v;
    }

private:
    [[noreturn]] void falha(const QString &motivo) const
    {
        // The reported position is 1-based.
        throw EErro(QStringLiteral("JSON inválido na posição %1: %2").arg(FPos + 1).arg(motivo));
    }

    // Only the four JSON whitespace characters are skipped.
    void brancos()
    {
        while (FPos < FTexto.size()) {
            const char16_t c = FTexto.at(FPos).unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++FPos;
        }
    }

    // At the end of the text a null QChar is returned, which matches no expected character.
    QChar atual() const { return FPos < FTexto.size() ? FTexto.at(FPos) : QChar(); }

    void espera(char c)
    {
        brancos();
        if (atual() != QLatin1Char(c))
            falha(QStringLiteral("esperado \"%1\"").arg(QLatin1Char(c)));
        ++FPos;
    }

    bool palavra(QLatin1String p)
    {
        // Only the literal is checked, so in "trueX" the "X" is left for the caller to reject.
        if (QStringView(FTexto).mid(FPos, p.size()) == p) {
            FPos += p.size();
            return true;
        }
        return false;
    }

    TJSONValor valor(int profundidade)
    {
        brancos();
        if (FPos >= FTexto.size())
            falha(QStringLiteral("fim inesperado do texto"));
        const QChar c = atual();
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            // Each object or array opened from valor(n) is checked against n, so 64 nested levels
            // are accepted and the 65th fails.
            if (profundidade >= UJSON::ProfundidadeMaxima)
                falha(QStringLiteral("aninhamento acima de %1 níveis").arg(UJSON::ProfundidadeMaxima));
            return c == QLatin1Char('{') ? objeto(profundidade + 1) : lista(profundidade + 1);
        }
        if (c == QLatin1Char('"'))
            return TJSONValor::texto(texto());
        if (palavra(QLatin1String("true")))
            return TJSONValor::booleano(true);
        if (palavra(QLatin1String("false")))
            return TJSONValor::booleano(false);
        if (palavra(QLatin1String("null")))
            return TJSONValor::nulo();
        // Anything else goes to numero, which reports "valor inválido" when no digits follow.
        return numero();
    }

    TJSONValor objeto(int profundidade)
    {
        ++FPos; // {
        TJSONValor o = TJSONValor::objeto();
        brancos();
        // A trailing comma, as in {"a":1,}, fails at the name check because '}' is not '"'.
        if (atual() == QLatin1Char('}')) {
            ++FPos;
            return o;
        }
        for (;;) {
            brancos();
            if (atual() != QLatin1Char('"'))
                falha(QStringLiteral("esperado o nome de um membro"));
            const QString nome = texto();
            espera(':');
            // Going through put, a repeated name (in any case) replaces the earlier value.
            o.put(nome, valor(profundidade));
            brancos();
            if (atual() == QLatin1Char(',')) {
                ++FPos;
                continue;
            }
            espera('}');
            return o;
        }
    }

    TJSONValor lista(int profundidade)
    {
        ++FPos; // [
        TJSONValor a = TJSONValor::lista();
        brancos();
        // In [1,] the value after the comma reaches numero at ']' and fails.
        if (atual() == QLatin1Char(']')) {
            ++FPos;
            return a;
        }
        for (;;) {
            a.add(valor(profundidade));
            brancos();
            if (atual() == QLatin1Char(',')) {
                ++FPos;
                continue;
            }
            espera(']');
            return a;
        }
    }

    int hex4()
    {
        // Checking each character ensures all four positions are hex digits, whatever toInt alone
        // would accept.
        if (FPos + 4 > FTexto.size())
            falha(QStringLiteral("escape \\u incompleto"));
        bool ok = false;
        const int v = QStringView(FTexto).mid(FPos, 4).toInt(&ok, 16);
        for (int i = 0; i < 4; ++i)
            if (!isxdigit(FTexto.at(FPos + i).toLatin1()))
                ok = false;
        if (!ok)
            falha(QStringLiteral("escape \\u inválido"));
        FPos += 4;
        return v;
    }

    QString texto()
    {
        ++FPos; // "
        QString r;
        for (;;) {
            if (FPos >= FTexto.size())
                falha(QStringLiteral("texto sem aspas de fechamento"));
            const QChar c = FTexto.at(FPos++);
            if (c == QLatin1Char('"'))
                return r;
            // Raw control characters below 0x20 are rejected; they must arrive escaped.
            if (c.unicode() < 0x20)
                falha(QStringLiteral("caractere de controle dentro de um texto"));
            if (c != QLatin1Char('\\')) {
                r += c;
                continue;
            }
            if (FPos >= FTexto.size())
                falha(QStringLiteral("escape incompleto"));
            const QChar e = FTexto.at(FPos++);
            switch (e.unicode()) {
            case '"':
            case '\\':
            case '/':
                r += e;
                break;
            case 'b':
                r += QLatin1Char('\b');
                break;
            case 'f':
                r += QLatin1Char('\f');
                break;
            case 'n':
                r += QLatin1Char('\n');
                break;
            case 'r':
                r += QLatin1Char('\r');
                break;
            case 't':
                r += QLatin1Char('\t');
                break;
            case 'u':
                r += QChar(char16_t(hex4()));
                break;
            default:
                falha(QStringLiteral("escape desconhecido"));
            }
        }
    }

    TJSONValor numero()
    {
        const qsizetype inicio = FPos;
        if (atual() == QLatin1Char('-'))
            ++FPos;
        auto digitos = [&] {
            const qsizetype antes = FPos;
            // Only ASCII digits count, because isDigit also accepts other Unicode digits; leading
            // zeros such as "012" are accepted.
            while (FPos < FTexto.size() && FTexto.at(FPos).isDigit() && FTexto.at(FPos).unicode() < 128)
                ++FPos;
            return FPos > antes;
        };
        if (!digitos())
            falha(QStringLiteral("valor inválido"));
        bool inteiro = true;
        if (atual() == QLatin1Char('.')) {
            ++FPos;
            inteiro = false;
            if (!digitos())
                falha(QStringLiteral("número inválido"));
        }
        if (atual() == QLatin1Char('e') || atual() == QLatin1Char('E')) {
            ++FPos;
            inteiro = false;
            if (atual() == QLatin1Char('+') || atual() == QLatin1Char('-'))
                ++FPos;
            if (!digitos())
                falha(QStringLiteral("número inválido"));
        }
        const QStringView t = QStringView(FTexto).mid(inicio, FPos - inicio);
        // An integer that does not fit qint64, e.g. 9223372036854775808, falls through to double
        // and becomes a decimal.
        if (inteiro) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            if (ok)
                return TJSONValor::inteiro(n);
        }
        bool ok = false;
        const double d = t.toDouble(&ok);
        // An overflow such as 1e999 is rejected rather than kept as infinity.
        if (!ok || !std::isfinite(d))
            falha(QStringLiteral("número fora da faixa"));
        return TJSONValor::decimal(d);
    }

    // A reference: the reader must not outlive the text; parse uses it only within one expression.
    const QString &FTexto;
    qsizetype FPos = 0;
};

} // namespace

TJSONValor parse(const QString &texto)
{
    return TLeitor(texto).documento();
}

TJSONValor parseObjeto(const QString &texto)
{
    TJSONValor v = parse(texto);
    // The whole text is parsed first, so a syntax error is reported before this type check.
    if (!v.isObjeto())
        throw EErro(QStringLiteral("O texto JSON não é um objeto."));
    return v;
}

} // namespace UJSON

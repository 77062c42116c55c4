#include "integration/USegredos.h"

const QString TSegredos::Mascara = QStringLiteral("********");

namespace {

QString hexa(uint valor, int digitos)
{
    QString h = QString::number(valor, 16).rightJustified(digitos, QLatin1Char('0'));
    // either case of each hex digit
    QString p;
    for (const QChar c : h)
        p += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
    return p;
}

// every form one character may take in an echo
QString formas(char32_t ponto)
{
    const QString c = QString::fromUcs4(&ponto, 1);
    QStringList alternativas{QRegularExpression::escape(c)};
    // JSON escapes, once or more (a JSON text inside a JSON string)
    QString unidades;
    for (const QChar u : c)
        unidades += QStringLiteral("\\\\+u") + hexa(u.unicode(), 4);
    alternativas << unidades;
    switch (ponto) {
    case U'"':
        alternativas << QStringLiteral("\\\\+\"");
        break;
    case U'\\':
        alternativas << QStringLiteral("\\\\+\\\\");
        break;
    case U'/':
        alternativas << QStringLiteral("\\\\+/");
        break;
    case U'\n':
        alternativas << QStringLiteral("\\\\+n");
        break;
    case U'\t':
        alternativas << QStringLiteral("\\\\+t");
        break;
    case U' ':
        alternativas << QStringLiteral("\\+");
        break;
    default:
        break;
    }
    // percent-encoded UTF-8, and UTF-8 read as Latin-1
    const QByteArray utf8 = c.toUtf8();
    QString porcento, latin1;
    for (const char b : utf8) {
        porcento += QLatin1Char('%') + hexa(uchar(b), 2);
        latin1 += QRegularExpression::escape(QString(QChar(uchar(b))));
    }
    alternativas << porcento;
    if (utf8.size() > 1)
        alternativas << latin1;
    return QStringLiteral("(?:") + alternativas.join(QLatin1Char('|')) + QLatin1Char(')');
}

bool letraOuDigito(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

} // namespace

void TSegredos::adiciona(const QString &segredo)
{
    if (segredo.isEmpty() || FSegredos.contains(segredo))
        return;
    const QList<uint> pontos = segredo.toUcs4();
    QString padrao;
    // within a longer word it is data, not an echo
    if (letraOuDigito(pontos.first()))
        padrao += QStringLiteral("(?<![A-Za-z0-9])");
    for (const uint p : pontos)
        padrao += formas(char32_t(p));
    if (letraOuDigito(pontos.last()))
        padrao += QStringLiteral("(?![A-Za-z0-9])");
    FSegredos << segredo;
    // the longest first, so a secret holding another is masked whole
    qsizetype i = 0;
    while (i < FPadroes.size() && FSegredos.at(i).size() >= segredo.size())
        ++i;
    FSegredos.move(FSegredos.size() - 1, i);
    FPadroes.insert(i, QRegularExpression(padrao));
}

QString TSegredos::mascara(QString texto) const
{
    for (const QRegularExpression &p : FPadroes)
        texto.replace(p, Mascara);
    return texto;
}

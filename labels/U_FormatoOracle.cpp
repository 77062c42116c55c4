#include "labels/U_FormatoOracle.h"

#include "data/Erro.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

[[noreturn]] void formatoInvalido(const QString &formato)
{
    throw EErro(QStringLiteral("Formato \"%1\" não suportado no layout da etiqueta.").arg(formato));
}

// |numero| as plain decimal digits, rounded half away from zero to 'casas' decimals, as Oracle's
// decimal arithmetic rounds the value the ERP stored (15 significant digits are taken as written)
void digitosDecimais(double numero, int casas, QString *inteiro, QString *fracao)
{
    QString t = QString::number(std::fabs(numero), 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = QString::number(std::fabs(numero), 'f', std::min(casas + 1, 30));
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString i = ponto < 0 ? t : t.left(ponto);
    QString f = ponto < 0 ? QString() : t.mid(ponto + 1);
    bool sobe = false;
    if (f.size() > casas) {
        sobe = f.at(casas) >= QLatin1Char('5');
        f.truncate(casas);
    }
    f = f.leftJustified(casas, QLatin1Char('0'));
    QString todos = i + f;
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
        if (p < 0)
            todos.prepend(QLatin1Char('1'));
    }
    i = todos.left(todos.size() - casas);
    f = todos.right(casas);
    while (i.startsWith(QLatin1Char('0')))
        i.remove(0, 1);
    *inteiro = i;
    *fracao = f;
}

enum class TElemento
{
    Nove,
    Zero,
    Grupo,
    Decimal
};

struct TPosicao
{
    TElemento tipo;
    QChar saida;
};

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
    if (elemento.at(0).isLower())
        return nome.toLower();
    if (elemento.size() > 1 && elemento.at(1).isLower())
        return nome.left(1) + nome.mid(1).toLower();
    return nome;
}

QString larguraMaxima(const QStringList &nomes)
{
    qsizetype n = 0;
    for (const QString &s : nomes)
        n = std::max(n, s.size());
    return QString(n, QLatin1Char(' '));
}

} // namespace

std::optional<QString> ToCharNumero(double numero, const QString &formatoOriginal, QChar decimal, QChar grupo)
{
    if (formatoOriginal.isEmpty())
        return std::nullopt;
    QString f = formatoOriginal;
    bool fm = false;
    if (f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fm = true;
        f = f.mid(2);
    }
    enum class TSinal
    {
        Nenhum,
        SInicio,
        SFim,
        MI
    } sinal = TSinal::Nenhum;
    if (f.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        sinal = TSinal::SInicio;
        f = f.mid(1);
    } else if (f.endsWith(QLatin1String("MI"), Qt::CaseInsensitive)) {
        sinal = TSinal::MI;
        f.chop(2);
    } else if (f.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        sinal = TSinal::SFim;
        f.chop(1);
    }

    QList<TPosicao> inteiro, fracao;
    bool temDecimal = false;
    for (const QChar c : std::as_const(f)) {
        QList<TPosicao> &alvo = temDecimal ? fracao : inteiro;
        switch (c.toUpper().unicode()) {
        case '9':
            alvo.append({TElemento::Nove, QChar()});
            break;
        case '0':
            alvo.append({TElemento::Zero, QChar()});
            break;
        case 'G':
        case ',':
            // a separator needs digits on its left, and none comes after the decimal marker
            if (temDecimal || inteiro.isEmpty())
                formatoInvalido(formatoOriginal);
            inteiro.append({TElemento::Grupo, c == QLatin1Char(',') ? c : grupo});
            break;
        case 'D':
        case '.':
            if (temDecimal)
                formatoInvalido(formatoOriginal);
            temDecimal = true;
            inteiro.append({TElemento::Decimal, c == QLatin1Char('.') ? c : decimal});
            break;
        default:
            formatoInvalido(formatoOriginal);
        }
    }
    // the decimal marker travels at the end of the integer positions
    int digitosInteiros = 0;
    for (const TPosicao &p : std::as_const(inteiro))
        if (p.tipo == TElemento::Nove || p.tipo == TElemento::Zero)
            ++digitosInteiros;
    const int casas = int(fracao.size());
    if (digitosInteiros + casas == 0)
        formatoInvalido(formatoOriginal);

    QString i, fr;
    digitosDecimais(numero, casas, &i, &fr);
    const bool zero = i.isEmpty() && !fr.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool negativo = numero < 0 && !zero;
    const int largura = int(inteiro.size() + fracao.size()) + 1;
    if (i.size() > digitosInteiros)
        return QString(largura, QLatin1Char('#'));

    // integer positions right to left; a 0 forces zeros from its position to the right
    qsizetype primeiroZero = -1;
    for (qsizetype k = 0; k < inteiro.size(); ++k)
        if (inteiro.at(k).tipo == TElemento::Zero) {
            primeiroZero = k;
            break;
        }
    QList<QChar> saida(inteiro.size(), QLatin1Char(' '));
    qsizetype resta = i.size();
    qsizetype ultimoDigito = -1;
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
    for (qsizetype k = 0; k < inteiro.size(); ++k)
        if (inteiro.at(k).tipo == TElemento::Grupo)
            saida[k] =
                (k > 0 && saida.at(k - 1) != QLatin1Char(' ')) ? inteiro.at(k).saida : QLatin1Char(' ');

    QString corpo;
    for (const QChar c : std::as_const(saida))
        corpo += c;
    QString digitosFracao = fr;
    if (fm) {
        // fill mode drops the trailing zeros of 9 positions
        qsizetype k = fracao.size() - 1;
        while (k >= 0 && fracao.at(k).tipo == TElemento::Nove && digitosFracao.at(k) == QLatin1Char('0')) {
            digitosFracao.chop(1);
            --k;
        }
    }
    corpo += digitosFracao;

    qsizetype primeiro = 0;
    while (primeiro < corpo.size() && corpo.at(primeiro) == QLatin1Char(' '))
        ++primeiro;
    QString resultado;
    switch (sinal) {
    case TSinal::Nenhum:
        resultado =
            corpo.left(primeiro) + (negativo ? QLatin1Char('-') : QLatin1Char(' ')) + corpo.mid(primeiro);
        if (!negativo) // the blank of the sign stays on the left
            resultado = QLatin1Char(' ') + corpo;
        break;
    case TSinal::SInicio:
        resultado =
            corpo.left(primeiro) + (negativo ? QLatin1Char('-') : QLatin1Char('+')) + corpo.mid(primeiro);
        break;
    case TSinal::SFim:
        resultado = corpo + (negativo ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case TSinal::MI:
        resultado = corpo + (negativo ? QLatin1Char('-') : QLatin1Char(' '));
        break;
    }
    if (fm)
        resultado = resultado.trimmed();
    return resultado;
}

std::optional<QString> ToCharData(const QDateTime &data, const QString &formato)
{
    if (formato.isEmpty())
        return std::nullopt;
    const QDate d = data.date();
    const QTime t = data.time();
    bool fm = false;
    QString r;
    auto numero = [&fm](int valor, int digitos) {
        return fm ? QString::number(valor) : QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
    };
    auto nome = [&fm](const QString &texto, const QStringList &todos, const QString &elemento) {
        QString n = comCaixa(texto, elemento);
        if (!fm)
            n = n.leftJustified(larguraMaxima(todos).size(), QLatin1Char(' '));
        return n;
    };
    static const QStringList elementos{
        QStringLiteral("A.M."), QStringLiteral("P.M."), QStringLiteral("HH24"),  QStringLiteral("HH12"),
        QStringLiteral("YYYY"), QStringLiteral("RRRR"), QStringLiteral("MONTH"), QStringLiteral("YYY"),
        QStringLiteral("MON"),  QStringLiteral("DDD"),  QStringLiteral("DAY"),   QStringLiteral("HH"),
        QStringLiteral("MI"),   QStringLiteral("SS"),   QStringLiteral("YY"),    QStringLiteral("RR"),
        QStringLiteral("MM"),   QStringLiteral("DD"),   QStringLiteral("DY"),    QStringLiteral("AM"),
        QStringLiteral("PM"),   QStringLiteral("FM"),   QStringLiteral("Y"),     QStringLiteral("D")};
    qsizetype p = 0;
    while (p < formato.size()) {
        const QChar c = formato.at(p);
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
            if (QStringLiteral("-/,.;: ").contains(c)) {
                r += c;
                ++p;
                continue;
            }
            formatoInvalido(formato);
        }
        const QString escrito = formato.mid(p, achado.size());
        p += achado.size();
        const int hora12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        const int diaSemana = d.dayOfWeek() % 7; // Sunday 0
        if (achado == QLatin1String("FM"))
            fm = !fm;
        else if (achado == QLatin1String("YYYY") || achado == QLatin1String("RRRR"))
            r += numero(d.year(), 4);
        else if (achado == QLatin1String("YYY"))
            r += numero(d.year() % 1000, 3);
        else if (achado == QLatin1String("YY") || achado == QLatin1String("RR"))
            r += numero(d.year() % 100, 2);
        else if (achado == QLatin1String("Y"))
            r += QString::number(d.year() % 10);
        else if (achado == QLatin1String("MM"))
            r += numero(d.month(), 2);
        else if (achado == QLatin1String("MON"))
            r += comCaixa(mesesAbreviados().at(d.month() - 1), escrito);
        else if (achado == QLatin1String("MONTH"))
            r += nome(meses().at(d.month() - 1), meses(), escrito);
        else if (achado == QLatin1String("DD"))
            r += numero(d.day(), 2);
        else if (achado == QLatin1String("DDD"))
            r += numero(d.dayOfYear(), 3);
        else if (achado == QLatin1String("D"))
            r += QString::number(diaSemana + 1);
        else if (achado == QLatin1String("DY"))
            r += comCaixa(diasAbreviados().at(diaSemana), escrito);
        else if (achado == QLatin1String("DAY"))
            r += nome(dias().at(diaSemana), dias(), escrito);
        else if (achado == QLatin1String("HH") || achado == QLatin1String("HH12"))
            r += numero(hora12, 2);
        else if (achado == QLatin1String("HH24"))
            r += numero(t.hour(), 2);
        else if (achado == QLatin1String("MI"))
            r += numero(t.minute(), 2);
        else if (achado == QLatin1String("SS"))
            r += numero(t.second(), 2);
        else {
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

std::optional<QString> TrimOracle(const std::optional<QString> &texto)
{
    if (!texto)
        return std::nullopt;
    qsizetype inicio = 0, fim = texto->size();
    while (inicio < fim && texto->at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto->at(fim - 1) == QLatin1Char(' '))
        --fim;
    if (fim == inicio)
        return std::nullopt;
    return texto->mid(inicio, fim - inicio);
}

std::optional<QString> RpadOracle(const std::optional<QString> &texto, const std::optional<int> &tamanho)
{
    if (!texto || texto->isEmpty() || !tamanho || *tamanho < 1)
        return std::nullopt;
    if (texto->size() >= *tamanho)
        return texto->left(*tamanho);
    return texto->leftJustified(*tamanho, QLatin1Char(' '));
}

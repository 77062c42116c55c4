/*
 * Keeps the edit's value only as its text. ValorDoTexto parses that text, TextoDoValor formats a
 * value with Decimals and the workstation separator, and TextoExibido adds thousands grouping for
 * display. keyPressEvent turns a key into one character and runs it through a filter, the sign
 * toggle, the separator jump and the decimal limit before QLineEdit types it. Focus-in rewrites
 * the text in canonical form and selects it. Focus-out checks the range and can take the focus
 * back. paintEvent draws the display text itself only while the field is unfocused.
 */
#include "forms/NumEdit.h"

#include "data/Formato.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// horizontal margin QLineEdit keeps between its contents and the text
constexpr int MargemTexto = 2;

// Codes that keyPressEvent gives Ctrl+C, Ctrl+V and Ctrl+X, since Ctrl plus a letter maps to that
// letter's position in the alphabet.
constexpr QChar CtrlC(3);
constexpr QChar CtrlV(22);
constexpr QChar CtrlX(24);
constexpr QChar Retrocesso(8);

bool EhDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar SeparadorDecimal()
{
    return FormatoModulo().DecimalSeparator;
}

// The number with the given decimals in plain notation, "." as separator and no "-" before a zero.
QString NumeroFixo(double valor, int decimais)
{
    // Example: -0.001 with 2 decimals formats as "-0.00"; the text holds only '-', '.' and '0', so
    // the sign is dropped and "0.00" is returned, while "-1.50" keeps its sign.
    QString texto = QString::number(valor, 'f', decimais);
    if (texto.startsWith(QLatin1Char('-'))) {
        bool soZeros = true;
        for (QChar c : texto)
            soZeros = soZeros && (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('0'));
        if (soZeros)
            texto.remove(0, 1);
    }
    return texto;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // every character arrives as a key, through the typing rules
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setText(TextoDoValor(0));
}

double TNumEdit::ValorDoTexto(const QString &texto) const
{
    // the design-time placeholder
    if (!objectName().isEmpty() && texto == objectName())
        return 0;
    const QChar separador = SeparadorDecimal();
    // The leading "0" makes a text with no digits parse as 0 and a bare ",5" parse as 0.5. Example
    // with "," as separator: "-1.234,5" collects "01234.5", because '.' is ignored, and the sign
    // then gives -1234.5.
    QString digitos = QStringLiteral("0");
    bool anexou = false;
    bool temSeparador = false;
    for (QChar c : texto) {
        if (EhDigito(c)) {
            digitos += c;
            anexou = true;
        } else if (c == separador && !temSeparador) {
            digitos += QLatin1Char('.');
            temSeparador = true;
            anexou = true;
        }
    }
    // A trailing separator, as in "12,", becomes "012.0".
    if (temSeparador && digitos.endsWith(QLatin1Char('.')))
        digitos += QLatin1Char('0');
    double valor = digitos.toDouble();
    // A digit string too long for a double is capped at the largest finite value.
    if (!std::isfinite(valor))
        valor = std::numeric_limits<double>::max();
    // The sign counts only when a digit or a separator follows it, so "-" alone reads as 0.
    if (anexou && texto.startsWith(QLatin1Char('-')))
        valor = -valor;
    // Turns -0.0 into 0.0.
    return valor == 0 ? 0.0 : valor;
}

QString TNumEdit::TextoDoValor(double valor) const
{
    QString texto = NumeroFixo(valor, FDecimals);
    texto.replace(QLatin1Char('.'), SeparadorDecimal());
    return texto;
}

QString TNumEdit::TextoExibido() const
{
    if (hasFocus())
        return text();
    if (!FShowSeparator)
        return TextoDoValor(Value());
    const QString fixo = NumeroFixo(Value(), FDecimals);
    const bool negativo = fixo.startsWith(QLatin1Char('-'));
    const qsizetype ponto = fixo.indexOf(QLatin1Char('.'));
    const QString inteiro =
        fixo.mid(negativo ? 1 : 0, (ponto < 0 ? fixo.size() : ponto) - (negativo ? 1 : 0));
    // Grouping example with "." for thousands: "-1234567.89" gives inteiro "1234567". A separator
    // goes before each position that has a multiple of 3 digits left, here positions 1 and 4,
    // which gives "-1.234.567" followed by ",89".
    QString agrupado;
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += FormatoModulo().ThousandSeparator;
        agrupado += inteiro.at(i);
    }
    QString texto = negativo ? QStringLiteral("-") + agrupado : agrupado;
    if (ponto >= 0)
        texto += SeparadorDecimal() + fixo.mid(ponto + 1);
    return texto;
}

double TNumEdit::Value() const
{
    return ValorDoTexto(text());
}

void TNumEdit::setValue(double valor)
{
    setText(TextoDoValor(valor));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimais)
{
    // The value is read before FDecimals changes and is then rewritten, so 1.25 shown with 2
    // decimals becomes "1,250" with 3.
    const double valor = Value();
    FDecimals = std::clamp(decimais, 0, 255);
    setValue(valor);
}

void TNumEdit::setShowSeparator(bool mostra)
{
    FShowSeparator = mostra;
    update();
}

Qt::Alignment TNumEdit::Alignment() const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // Right and Trailing both count as right, so the constructor's AlignRight is reported as
    // AlignRight.
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    if (horizontal & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

bool TNumEdit::TodoSelecionado() const
{
    // Also true for an empty text, since 0 equals 0.
    return selectedText().size() == text().size();
}

int TNumEdit::InicioSelecao() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TNumEdit::Bipe()
{
    QApplication::beep();
}

void TNumEdit::keyPressEvent(QKeyEvent *evento)
{
    // the character this key types, if any
    const Qt::KeyboardModifiers modificadores =
        evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QChar tecla;
    if (evento->key() == Qt::Key_Backspace && !modificadores) {
        tecla = Retrocesso;
    } else if (modificadores == Qt::ControlModifier && evento->key() >= Qt::Key_A &&
               evento->key() <= Qt::Key_Z) {
        // Ctrl+A to Ctrl+Z become codes 1 to 26. Codes other than C, V and X then beep in the
        // filter.
        tecla = QChar(evento->key() - Qt::Key_A + 1);
    } else if (!modificadores && !evento->text().isEmpty() && evento->text().at(0).isPrint()) {
        tecla = evento->text().at(0);
    } else {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    evento->accept();

    const QChar separador = SeparadorDecimal();

    // 1. filter
    if (tecla == QLatin1Char(',') || tecla == QLatin1Char('.'))
        tecla = separador;
    if (!(EhDigito(tecla) || tecla == QLatin1Char('-') || tecla == separador || tecla == Retrocesso ||
          tecla == CtrlC || tecla == CtrlV || tecla == CtrlX)) {
        Bipe();
        return;
    }
    // In a negative value with the cursor before the "-" and nothing selected, every key except
    // "-" is dropped silently, backspace included.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && tecla != QLatin1Char('-'))
        return;
    if (tecla == separador && FDecimals == 0)
        return;

    // 2. the minus sign toggles the sign
    if (tecla == QLatin1Char('-') && !TodoSelecionado()) {
        const double valor = Value();
        const int posicao = cursorPosition();
        // The cursor moves with the sign so that it stays on the same digit. A zero value is left
        // as it is.
        if (valor > 0) {
            setText(QLatin1Char('-') + text());
            setCursorPosition(posicao + 1);
        } else if (valor < 0) {
            setText(text().mid(1));
            setCursorPosition(std::max(posicao - 1, 0));
        }
        return;
    }

    // 3. the decimal separator
    if (tecla == separador) {
        const qsizetype existente = text().indexOf(separador);
        const bool todo = TodoSelecionado();
        if (existente >= 0 && !todo) {
            setCursorPosition(static_cast<int>(existente) + 1);
            return;
        }
        QString texto = text();
        const int posicao = InicioSelecao();
        int tamanho = static_cast<int>(selectedText().size());
        // Example with Decimals 2: text "12345", cursor at 1 and nothing selected leaves 4
        // characters after the cursor. The text is cut to "123", the separator is inserted to give
        // "1,23", and the cursor goes to 2.
        if (!todo && texto.size() - posicao > FDecimals) {
            texto.truncate(posicao + FDecimals);
            tamanho = std::min<int>(tamanho, static_cast<int>(texto.size()) - posicao);
        }
        texto.replace(posicao, tamanho, separador);
        setText(texto);
        setCursorPosition(posicao + 1);
        return;
    }

    // 4. the decimal part never grows beyond Decimals characters
    const QString texto = text();
    const qsizetype separadorEm = texto.indexOf(separador);
    const int posicao = cursorPosition();
    // The cursor is in a decimal part that is already full. Away from the end, the last character
    // is dropped so the key fits: "1,23" with the cursor at 3 and the key 9 gives "1,29". At the
    // end a typed character beeps, while backspace passes.
    if (separadorEm >= 0 && posicao > separadorEm && !hasSelectedText() &&
        texto.size() - separadorEm - 1 >= FDecimals) {
        if (posicao < texto.size()) {
            setText(texto.chopped(1));
            setCursorPosition(posicao);
        } else if (tecla != Retrocesso) {
            Bipe();
            return;
        }
    }

    // A "-" reaches this point only with the whole text selected, and it replaces that text.
    if (tecla == QLatin1Char('-'))
        insert(QStringLiteral("-"));
    else
        QLineEdit::keyPressEvent(evento);
}

void TNumEdit::focusInEvent(QFocusEvent *evento)
{
    QLineEdit::focusInEvent(evento);
    setText(TextoDoValor(Value()));
    selectAll();
    // On a mouse focus the click that follows would drop the selection, so mousePressEvent selects
    // all once after the base handler.
    FSelecionaNoClique = evento->reason() == Qt::MouseFocusReason;
    update();
}

void TNumEdit::mousePressEvent(QMouseEvent *evento)
{
    QLineEdit::mousePressEvent(evento);
    if (FSelecionaNoClique) {
        FSelecionaNoClique = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *evento)
{
    QLineEdit::focusOutEvent(evento);
    FSelecionaNoClique = false;
    update();
    // switching windows or opening a pop-up does not leave the field
    if (evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason)
        return;
    // MinValue and MaxValue both 0 turn the range check off. Both bounds are inclusive.
    if (FMinValue == 0 && FMaxValue == 0)
        return;
    const double valor = Value();
    if (valor <= FMaxValue && valor >= FMinValue)
        return;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        Bipe();
    // The text is selected and the focus taken back, so the user stays in the field to correct it.
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::paintEvent(QPaintEvent *evento)
{
    // While focused, QLineEdit paints the raw text. Otherwise the style draws the frame and
    // TextoExibido is drawn by hand.
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    QPainter pintor(this);
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &pintor, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this) - textMargins();

    const QString texto = TextoExibido();
    const QFontMetrics metricas(font());
    const int largura = metricas.horizontalAdvance(texto);
    int x = area.left() + MargemTexto;
    const Qt::Alignment alinhamento = Alignment();
    // Example: with area.right() 99 and a text 40 pixels wide, x = 99 + 1 - 40 - 2 - 1 = 57.
    if (alinhamento == Qt::AlignRight)
        x = area.right() + 1 - largura - MargemTexto - 1;
    else if (alinhamento == Qt::AlignHCenter)
        x = area.left() + (area.width() - largura) / 2;
    // Centres the font height in the area and moves down to the baseline. With top 0, height 20,
    // font height 15 and ascent 12, base = (20 - 15 + 1) / 2 + 12 = 15.
    const int base = area.top() + (area.height() - metricas.height() + 1) / 2 + metricas.ascent();

    pintor.setClipRect(area);
    pintor.setFont(font());
    pintor.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::Text) : QColor(Qt::gray));
    pintor.drawText(x, base, texto);
}

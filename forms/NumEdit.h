#pragma once

#include <QLineEdit>
#include <functional>

// Single-line edit for a number with a fixed count of decimals.
//
// The value lives in the text: Value() reads it (digits and the first decimal separator count, a
// leading "-" negates, everything else is ignored) and setValue() rewrites it with exactly Decimals()
// decimals and no thousands separators. While the field is not being edited it shows the value itself,
// with thousands separators when ShowSeparator() is on, in grey when disabled, aligned by alignment().
// The separators are the workstation's (FormatoModulo()).
//
// Typing: "," and "." both mean the decimal separator; only digits, "-", the decimal separator,
// backspace and Ctrl+C/V/X are accepted (anything else beeps); "-" toggles the sign; the decimal
// separator jumps over an existing one; the decimal part never grows beyond Decimals() characters.
// Keys that type nothing (arrows, Home, End, Delete, Enter, Esc, Tab, function keys) keep their usual
// meaning.
//
// Range: when MinValue() and MaxValue() are not both 0 and the field is left with a value outside
// them, OnOutOfRange is called (a beep when it is not set), the text is selected and the focus stays.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double valor);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimais);
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool mostra);
    double MinValue() const { return FMinValue; }
    void setMinValue(double valor) { FMinValue = valor; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double valor) { FMaxValue = valor; }
    // Horizontal part of alignment(): Qt::AlignLeft, Qt::AlignRight (the default) or Qt::AlignHCenter.
    Qt::Alignment Alignment() const;

    // Called when the field is left with a value out of range.
    std::function<void(TNumEdit *)> OnOutOfRange;

    // The number a text stands for, by the reading rule above.
    double ValorDoTexto(const QString &texto) const;
    // The value's text while editing: exactly Decimals() decimals, no thousands separators.
    QString TextoDoValor(double valor) const;
    // What the field shows now: the text while it has the focus, else the value as displayed.
    QString TextoExibido() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    // The refusal sound.
    virtual void Bipe();

private:
    bool TodoSelecionado() const;
    int InicioSelecao() const;

    int FDecimals = 2;
    bool FShowSeparator = true;
    double FMinValue = 0;
    double FMaxValue = 0;
    bool FSelecionaNoClique = false;
};

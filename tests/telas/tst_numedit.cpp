/*
 * Tests TNumEdit, a numeric line edit. It reads text into Value using the decimal and thousands
 * separators set in FormatoModulo, and writes setValue results with Decimals places. It shows
 * grouped digits while unfocused but plain text while editing. It filters typed keys with a
 * counted refusal beep, and refuses to give up focus when the value is outside MinValue..MaxValue.
 * TNumEditTeste replaces Bipe with a counter. Janela pairs the edit with a plain QLineEdit, so
 * focus can leave the edit and come back. init resets the shared separators to a decimal comma
 * before every test, because some rows change them.
 */
#include "data/Formato.h"
#include "forms/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Registers Qt::Alignment so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Qt::Alignment)

namespace {

// counts the refusal sounds instead of sounding them
class TNumEditTeste : public TNumEdit
{
public:
    using TNumEdit::TNumEdit;
    int bipes = 0;

protected:
    // Counting instead of sounding lets each test compare the exact number of refusals.
    void Bipe() override { ++bipes; }
};

struct Janela
{
    QWidget janela;
    TNumEditTeste *edit = nullptr;
    // A second focus target. Moving focus here triggers the edit's unfocused display and range
    // check, and Backtab from here returns focus to the edit.
    QLineEdit *outro = nullptr;

    Janela()
    {
        edit = new TNumEditTeste(&janela);
        // This name matters to leitura: text equal to it ("NumEdit1") reads as 0, while
        // "NumEdit12" reads as 12.
        edit->setObjectName(QStringLiteral("NumEdit1"));
        outro = new QLineEdit(&janela);
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(edit);
        layout->addWidget(outro);
        janela.resize(240, 90);
    }
    bool mostra()
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        return QTest::qWaitForWindowActive(&janela);
    }
};

// Only the first character of decimal is used. The thousands separator becomes the other one: ","
// gives '.', and anything else gives ','.
void DefineSeparadores(const QString &decimal)
{
    FormatoModulo().DecimalSeparator = decimal.at(0);
    FormatoModulo().ThousandSeparator = decimal == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
}

// bounding columns of the pixels painted in pure red
std::pair<int, int> ColunasVermelhas(const QImage &imagem)
{
    // The extremes start inverted, at width and -1. If no pixel qualifies, the right column stays
    // -1, which callers read as "nothing red was painted".
    int esquerda = imagem.width();
    int direita = -1;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor cor = imagem.pixelColor(x, y);
            // Loose thresholds accept antialiased edge pixels of red text, not only pure Qt::red.
            if (cor.red() > 150 && cor.green() < 110 && cor.blue() < 110) {
                esquerda = std::min(esquerda, x);
                direita = std::max(direita, x);
            }
        }
    }
    return {esquerda, direita};
}

} // namespace

class TstNumEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so a row that switches to the dot
    // separator cannot affect the next one.
    void init() { DefineSeparadores(QStringLiteral(",")); }

    void leitura_data()
    {
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        // With "," as decimal, "1.234,5" drops the thousands dots and reads 1234.5. "1,2,3" keeps
        // only the first comma as decimal and reads 1.23. A minus counts only at the start, so
        // "7-" reads 7 and "-,5" reads -0.5.
        QTest::newRow("thousands separators dropped") << ","
                                                      << "1.234,5" << 1234.5;
        QTest::newRow("dot station, comma thousands") << "."
                                                      << "1,234.5" << 1234.5;
        QTest::newRow("no digits") << ","
                                   << "abc" << 0.0;
        QTest::newRow("empty") << ","
                               << "" << 0.0;
        QTest::newRow("leading minus") << ","
                                       << "-7" << -7.0;
        QTest::newRow("trailing minus") << ","
                                        << "7-" << 7.0;
        QTest::newRow("minus alone") << ","
                                     << "-" << 0.0;
        QTest::newRow("only the first separator counts") << ","
                                                         << "1,2,3" << 1.23;
        QTest::newRow("separator first") << ","
                                         << "-,5" << -0.5;
        QTest::newRow("separator last") << ","
                                        << "12," << 12.0;
        QTest::newRow("the control's name reads as zero") << ","
                                                          << "NumEdit1" << 0.0;
        QTest::newRow("other names read their digits") << ","
                                                       << "NumEdit12" << 12.0;
    }
    void leitura()
    {
        QFETCH(QString, separador);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        DefineSeparadores(separador);
        Janela j;
        j.edit->setText(texto);
        QCOMPARE(j.edit->Value(), valor);
    }

    // Output is rounded to Decimals places, uses the decimal separator and has no grouping. -0.001
    // at 2 places becomes "0,00", with no minus sign.
    void escritaDoValor_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("texto");
        QTest::newRow("two decimals") << 1234.5 << 2 << "1234,50";
        QTest::newRow("no decimals rounds") << 12345.6 << 0 << "12346";
        QTest::newRow("negative rounded") << -3.14159 << 3 << "-3,142";
        QTest::newRow("tiny negative is zero") << -0.001 << 2 << "0,00";
        QTest::newRow("zero") << 0.0 << 2 << "0,00";
    }
    void escritaDoValor()
    {
        QFETCH(double, valor);
        QFETCH(int, decimais);
        QFETCH(QString, texto);
        Janela j;
        j.edit->setDecimals(decimais);
        j.edit->setValue(valor);
        QCOMPARE(j.edit->text(), texto);
    }

    // Changing Decimals rewrites the current text: "1.234,567" reads 1234.567, which becomes
    // "1234,6" at 1 place and "1235" at 0 places.
    void decimaisReescrevemOTexto()
    {
        Janela j;
        j.edit->setText(QStringLiteral("1.234,567"));
        j.edit->setDecimals(1);
        QCOMPARE(j.edit->text(), QStringLiteral("1234,6"));
        j.edit->setDecimals(0);
        QCOMPARE(j.edit->text(), QStringLiteral("1235"));
    }

    // TextoExibido is the painted string. While unfocused with ShowSeparator on it is grouped
    // (12345 gives "12.345"), but text() stays ungrouped. On focus the painted string equals
    // text() and the whole text is selected.
    void exibicao_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<bool>("milhar");
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QString>("editando");
        QTest::newRow("12345, no decimals") << 12345.0 << 0 << true << "12.345"
                                            << "12345";
        QTest::newRow("millions with decimals") << 1234567.891 << 2 << true << "1.234.567,89"
                                                << "1234567,89";
        QTest::newRow("negative") << -1234.5 << 1 << true << "-1.234,5"
                                  << "-1234,5";
        QTest::newRow("negative, six digits") << -123456.0 << 0 << true << "-123.456"
                                              << "-123456";
        QTest::newRow("three digits") << 999.0 << 0 << true << "999"
                                      << "999";
        QTest::newRow("without separators") << 12345.0 << 0 << false << "12345"
                                            << "12345";
    }
    void exibicao()
    {
        QFETCH(double, valor);
        QFETCH(int, decimais);
        QFETCH(bool, milhar);
        QFETCH(QString, exibido);
        QFETCH(QString, editando);
        Janela j;
        j.edit->setDecimals(decimais);
        j.edit->setShowSeparator(milhar);
        j.edit->setValue(valor);
        QVERIFY(j.mostra());
        j.outro->setFocus();
        QCOMPARE(j.edit->TextoExibido(), exibido);
        QCOMPARE(j.edit->text(), editando);

        // Backtab from outro goes back to the edit, because the edit comes before outro in the
        // focus chain.
        QTest::keyClick(j.outro, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(j.edit->hasFocus());
        QCOMPARE(j.edit->TextoExibido(), editando);
        QCOMPARE(j.edit->selectedText(), editando);
    }

    void pinturaAlinhada_data()
    {
        QTest::addColumn<Qt::Alignment>("alinhamento");
        QTest::newRow("right") << Qt::Alignment(Qt::AlignRight);
        QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft);
        QTest::newRow("centre") << Qt::Alignment(Qt::AlignHCenter);
    }
    // Paints red text in a 300-pixel field and finds the columns the red ink spans. The ink must
    // span less than a third of the width, so it is the digits and not a red frame. Right: it must
    // end within 12 px of the right edge. Left: it must start within 12 px of the left edge.
    // Centre: its midpoint must lie within 6 px of the field's middle.
    void pinturaAlinhada()
    {
        QFETCH(Qt::Alignment, alinhamento);
        Janela j;
        j.edit->setDecimals(0);
        j.edit->setValue(12345);
        j.edit->setAlignment(alinhamento | Qt::AlignVCenter);
        QPalette paleta = j.edit->palette();
        paleta.setColor(QPalette::Text, Qt::red);
        j.edit->setPalette(paleta);
        j.edit->setFixedWidth(300);
        QVERIFY(j.mostra());
        j.outro->setFocus();

        const QImage imagem = j.edit->grab().toImage();
        const auto [esquerda, direita] = ColunasVermelhas(imagem);
        QVERIFY2(direita >= 0, "the value was not painted");
        const int largura = imagem.width();
        const int tinta = direita - esquerda + 1;
        QVERIFY(tinta < largura / 3);
        if (alinhamento == Qt::AlignRight) {
            QVERIFY(largura - 1 - direita < 12);
        } else if (alinhamento == Qt::AlignLeft) {
            QVERIFY(esquerda < 12);
        } else {
            QVERIFY(std::abs((esquerda + direita) / 2 - largura / 2) < 6);
        }
    }

    // Red is set for all three palette groups. Disabling must then leave no red pixel and at least
    // one pixel of exactly Qt::gray, so the disabled text does not come from the palette's Text
    // colour.
    void pinturaCinzaQuandoDesabilitado()
    {
        Janela j;
        j.edit->setValue(8);
        QPalette paleta = j.edit->palette();
        paleta.setColor(QPalette::Active, QPalette::Text, Qt::red);
        paleta.setColor(QPalette::Inactive, QPalette::Text, Qt::red);
        paleta.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
        j.edit->setPalette(paleta);
        QVERIFY(j.mostra());
        j.outro->setFocus();
        QVERIFY(ColunasVermelhas(j.edit->grab().toImage()).second >= 0);

        j.edit->setEnabled(false);
        const QImage imagem = j.edit->grab().toImage();
        QCOMPARE(ColunasVermelhas(imagem).second, -1);
        bool cinza = false;
        for (int y = 0; y < imagem.height() && !cinza; ++y) {
            for (int x = 0; x < imagem.width() && !cinza; ++x) {
                const QColor cor = imagem.pixelColor(x, y);
                cinza = cor == QColor(Qt::gray);
            }
        }
        QVERIFY(cinza);
    }

    void teclas_data()
    {
        QTest::addColumn<QString>("separador");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor");
        // Two additional columns follow: the caret position expected after the keys, and the
        // expected beep count.
        QTest::addColumn<int>("selecao");    // characters selected from the cursor
        QTest::addColumn<QString>("teclas"); // "\b" is backspace
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<int>("cursorFinal");
        QTest::addColumn<int>("bipes");

        QTest::newRow("letter beeps, dropped") << "," << 2 << "12" << 2 << 0 << "a"
                                               << "12" << 2 << 1;
        QTest::newRow("blank beeps, dropped") << "," << 2 << "12" << 2 << 0 << " "
                                              << "12" << 2 << 1;
        QTest::newRow("digit typed") << "," << 2 << "12" << 2 << 0 << "3"
                                     << "123" << 3 << 0;
        QTest::newRow("dot is the separator") << "," << 2 << "12" << 2 << 0 << "."
                                              << "12," << 3 << 0;
        QTest::newRow("comma is the separator") << "." << 2 << "12" << 2 << 0 << ","
                                                << "12." << 3 << 0;
        // A separator typed where one already exists does not insert a second one. The caret moves
        // past the existing one (1 becomes 3).
        QTest::newRow("separator jumps over the one there") << "," << 2 << "12,34" << 1 << 0 << ","
                                                            << "12,34" << 3 << 0;
        // Typing "," at caret 1 in "12345" keeps only Decimals digits after it: "1,23", with the
        // caret after the separator.
        QTest::newRow("separator cuts the extra decimals") << "," << 2 << "12345" << 1 << 0 << ","
                                                           << "1,23" << 2 << 0;
        // the cut comes first: "4" lies beyond the two decimals after the caret
        QTest::newRow("separator replaces a selection") << "," << 2 << "1234" << 1 << 2 << ","
                                                        << "1," << 2 << 0;
        QTest::newRow("separator over all the text") << "," << 2 << "1,5" << 0 << 3 << ","
                                                     << "," << 1 << 0;
        QTest::newRow("no separator with Decimals 0") << "," << 0 << "12" << 2 << 0 << ","
                                                      << "12" << 2 << 0;
        QTest::newRow("minus makes it negative") << "," << 2 << "12" << 1 << 0 << "-"
                                                 << "-12" << 2 << 0;
        // Toggling the sign off removes the leading minus and moves the caret left by one (2
        // becomes 1).
        QTest::newRow("minus makes it positive") << "," << 2 << "-12" << 2 << 0 << "-"
                                                 << "12" << 1 << 0;
        QTest::newRow("minus leaves zero alone") << "," << 2 << "0" << 1 << 0 << "-"
                                                 << "0" << 1 << 0;
        QTest::newRow("minus replaces all the text") << "," << 2 << "12" << 0 << 2 << "-"
                                                     << "-" << 1 << 0;
        QTest::newRow("minus then digits in an empty field") << "," << 2 << "" << 0 << 0 << "-7"
                                                             << "-7" << 2 << 0;
        // Typing before a leading minus is refused silently: the text, the caret and the beep
        // count are all unchanged.
        QTest::newRow("nothing before the minus of a negative") << "," << 2 << "-12" << 0 << 0 << "5"
                                                                << "-12" << 0 << 0;
        QTest::newRow("decimals full, caret at the end") << "," << 2 << "1,23" << 4 << 0 << "4"
                                                         << "1,23" << 4 << 1;
        // With decimals full, typing 9 at caret 2 in "1,23" inserts the digit and drops the last
        // decimal, giving "1,92". At the end of the text the same key is refused with a beep.
        QTest::newRow("decimals full, caret inside") << "," << 2 << "1,23" << 2 << 0 << "9"
                                                     << "1,92" << 3 << 0;
        QTest::newRow("decimals full, backspace at the end") << "," << 2 << "1,23" << 4 << 0 << "\b"
                                                             << "1,2" << 3 << 0;
        QTest::newRow("decimals full, backspace inside") << "," << 2 << "1,23" << 3 << 0 << "\b"
                                                         << "1," << 2 << 0;
        QTest::newRow("decimals not full") << "," << 2 << "1,2" << 3 << 0 << "3"
                                           << "1,23" << 4 << 0;
        // Typing the whole string into an empty field keeps "1234,56". The final 7 exceeds two
        // decimals, which gives the single beep.
        QTest::newRow("a whole number typed") << "," << 2 << "" << 0 << 0 << "1234,567"
                                              << "1234,56" << 7 << 1;
        QTest::newRow("decimals full, selection replaced") << "," << 2 << "1,23" << 2 << 2 << "7"
                                                           << "1,7" << 3 << 0;
    }
    void teclas()
    {
        QFETCH(QString, separador);
        QFETCH(int, decimais);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        QFETCH(int, selecao);
        QFETCH(QString, teclas);
        QFETCH(QString, resultado);
        QFETCH(int, cursorFinal);
        QFETCH(int, bipes);
        DefineSeparadores(separador);
        Janela j;
        j.edit->setDecimals(decimais);
        QVERIFY(j.mostra());
        j.edit->setFocus();
        QVERIFY(j.edit->hasFocus());
        // Text and selection are set only after focus, because focus-in rewrites and selects the
        // text (see focoReescreveESeleciona).
        j.edit->setText(texto);
        if (selecao > 0)
            j.edit->setSelection(cursor, selecao);
        else
            j.edit->setCursorPosition(cursor);

        // Backspace has no printable character, so it is sent by key code. Every other character
        // goes through the char overload of keyClick.
        for (const QChar c : teclas) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(j.edit, Qt::Key_Backspace);
            else
                QTest::keyClick(j.edit, c.toLatin1());
        }
        QCOMPARE(j.edit->text(), resultado);
        QCOMPARE(j.edit->cursorPosition(), cursorFinal);
        QCOMPARE(j.edit->bipes, bipes);
    }

    void teclasDeEdicao()
    {
        Janela j;
        QVERIFY(j.mostra());
        j.edit->setFocus();
        j.edit->setText(QStringLiteral("125"));
        j.edit->setSelection(0, 2);
        // Ctrl+X and Ctrl+V must still cut to and paste from the clipboard. "12" is cut from "125"
        // and pasted at the end, giving "512".
        QTest::keyClick(j.edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(j.edit->text(), QStringLiteral("5"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
        QTest::keyClick(j.edit, Qt::Key_End);
        QTest::keyClick(j.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(j.edit->text(), QStringLiteral("512"));
        QCOMPARE(j.edit->bipes, 0);

        // other control keys are refused with a beep
        QTest::keyClick(j.edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(j.edit->selectedText(), QString());
        QCOMPARE(j.edit->bipes, 1);

        // keys that type nothing keep their meaning
        QTest::keyClick(j.edit, Qt::Key_Home);
        // Home then Delete removes the leading 5 from "512" without a beep.
        QTest::keyClick(j.edit, Qt::Key_Delete);
        QCOMPARE(j.edit->text(), QStringLiteral("12"));
        QCOMPARE(j.edit->bipes, 1);
    }

    // Focus-in re-reads the text and rewrites it with Decimals places: "1.234,5x" reads 1234.5 and
    // becomes "1234,50". The rewritten text is then selected in full.
    void focoReescreveESeleciona()
    {
        Janela j;
        j.edit->setText(QStringLiteral("1.234,5x"));
        QVERIFY(j.mostra());
        j.outro->setFocus();
        QTest::keyClick(j.outro, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(j.edit->hasFocus());
        QCOMPARE(j.edit->text(), QStringLiteral("1234,50"));
        QCOMPARE(j.edit->selectedText(), QStringLiteral("1234,50"));
    }

    // The click that brings focus selects everything. A second click at the same point only places
    // the caret.
    void cliqueQueDaOFocoSelecionaTudo()
    {
        Janela j;
        j.edit->setValue(42);
        QVERIFY(j.mostra());
        j.outro->setFocus();
        QTest::mouseClick(j.edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, j.edit->height() / 2));
        QVERIFY(j.edit->hasFocus());
        QCOMPARE(j.edit->selectedText(), QStringLiteral("42,00"));
        // a later click places the caret as usual
        QTest::mouseClick(j.edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, j.edit->height() / 2));
        QCOMPARE(j.edit->selectedText(), QString());
    }

    // Limits of 0 and 0 mean no range check at all. A maximum of 10 with a minimum of 0 still
    // rejects -1, so a 0 minimum is enforced once a maximum is set.
    void faixa_data()
    {
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("evento"); // OnOutOfRange set
        QTest::addColumn<bool>("foraDaFaixa");
        QTest::newRow("above the maximum") << 1.0 << 10.0 << "11" << true << true;
        QTest::newRow("above the maximum, no handler beeps") << 1.0 << 10.0 << "11" << false << true;
        QTest::newRow("below the minimum") << 1.0 << 10.0 << "0" << true << true;
        QTest::newRow("on the maximum") << 1.0 << 10.0 << "10" << true << false;
        QTest::newRow("on the minimum") << 1.0 << 10.0 << "1" << true << false;
        QTest::newRow("both limits 0: no range") << 0.0 << 0.0 << "999" << true << false;
        QTest::newRow("negative range") << -5.0 << 0.0 << "-6" << true << true;
        QTest::newRow("only a maximum") << 0.0 << 10.0 << "-1" << true << true;
    }
    void faixa()
    {
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        QFETCH(QString, texto);
        QFETCH(bool, evento);
        QFETCH(bool, foraDaFaixa);
        Janela j;
        j.edit->setDecimals(0);
        j.edit->setMinValue(minimo);
        j.edit->setMaxValue(maximo);
        int chamadas = 0;
        // When set, the handler replaces the beep. It must be called once per refusal, with the
        // edit itself as origin.
        if (evento)
            j.edit->OnOutOfRange = [&](TNumEdit *origem) {
                QCOMPARE(origem, j.edit);
                ++chamadas;
            };
        QVERIFY(j.mostra());
        j.edit->setFocus();
        j.edit->setText(texto);
        j.edit->setCursorPosition(texto.size());

        // Tab tries to leave the edit. An out-of-range value must keep focus in the edit and
        // select the whole text, while a valid value lets focus move to outro.
        QTest::keyClick(j.edit, Qt::Key_Tab);
        if (foraDaFaixa) {
            QVERIFY(j.edit->hasFocus());
            QCOMPARE(j.edit->selectedText(), texto);
            QCOMPARE(chamadas, evento ? 1 : 0);
            QCOMPARE(j.edit->bipes, evento ? 0 : 1);
        } else {
            QVERIFY(j.outro->hasFocus());
            QCOMPARE(chamadas, 0);
            QCOMPARE(j.edit->bipes, 0);
        }
    }

    // After the refusal the whole text is selected, so typing "7" replaces "11". The second Tab
    // then leaves the edit, and the single beep comes from the first refusal.
    void foraDaFaixaCorrigidoDeixaSair()
    {
        Janela j;
        j.edit->setDecimals(0);
        j.edit->setMinValue(1);
        j.edit->setMaxValue(10);
        QVERIFY(j.mostra());
        j.edit->setFocus();
        j.edit->setText(QStringLiteral("11"));
        QTest::keyClick(j.edit, Qt::Key_Tab);
        QVERIFY(j.edit->hasFocus());
        QTest::keyClicks(j.edit, QStringLiteral("7"));
        QCOMPARE(j.edit->text(), QStringLiteral("7"));
        QTest::keyClick(j.edit, Qt::Key_Tab);
        QVERIFY(j.outro->hasFocus());
        QCOMPARE(j.edit->bipes, 1);
    }
};

// Same runner as the form tests: QApplication, the slots as tests, and the moc include for the
// class defined in this file.
QTEST_MAIN(TstNumEdit)
#include "tst_numedit.moc"

/*
 * Exercises the form base class with Qt Test: the geometry and names of its toolbar, the items and
 * shortcuts of its popup menu, the ways it closes, and how its key preview handles keys before the
 * focused control does. TFormTeste places three edits, a button and a grid in Corpo. It logs every
 * key its FormKeyDown hook receives and reports one chosen key as consumed. Mostra shows a window
 * and waits until it is active, so that key clicks and focus checks take effect. The last tests
 * call AjustaBarraFerramentas, DefineTag, TagDe and NovoBotaoBarra directly.
 */
#include "forms/C_Single_Form.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// a screen with three edits, a button and a grid
class TFormTeste : public TCF_Single_Form7
{
public:
    QLineEdit *edt1, *edt2, *edt3;
    QPushButton *btn;
    QTableWidget *grade;
    // Holds every key code FormKeyDown receives, in arrival order, so a test can check which keys
    // the preview saw.
    QList<int> teclasVistas;
    // Key code that FormKeyDown reports as consumed. With the default of 0 no key is consumed,
    // because the check requires a nonzero value.
    int teclaEngolida = 0;

    explicit TFormTeste(QWidget *pai = nullptr) : TCF_Single_Form7(pai)
    {
        auto *layout = new QVBoxLayout(Corpo);
        // Qt builds the default focus chain in creation order: edt1, edt2, edt3, btn, grade. The
        // Enter tests expect focus to follow this order.
        edt1 = new QLineEdit(Corpo);
        edt2 = new QLineEdit(Corpo);
        edt3 = new QLineEdit(Corpo);
        btn = new QPushButton(QStringLiteral("Botão"), Corpo);
        grade = new QTableWidget(2, 3, Corpo);
        for (QWidget *w :
             {static_cast<QWidget *>(edt1), static_cast<QWidget *>(edt2), static_cast<QWidget *>(edt3),
              static_cast<QWidget *>(btn), static_cast<QWidget *>(grade)})
            layout->addWidget(w);
        resize(400, 360);
    }

protected:
    // Returning true marks the key as consumed. In keyPreviewVeAntes, teclaEngolida = Key_X and
    // typing "axb" leaves "ab" in the edit.
    bool FormKeyDown(QKeyEvent *evento) override
    {
        teclasVistas << evento->key();
        return teclaEngolida != 0 && evento->key() == teclaEngolida;
    }
};

// Every caller wraps this in QVERIFY. A window that never becomes active fails the test at once,
// instead of later at a confusing focus check.
bool Mostra(QWidget *janela)
{
    janela->show();
    QApplication::setActiveWindow(janela);
    return QTest::qWaitForWindowActive(janela);
}

} // namespace

class TstFormularios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the form bare and 500 wide, with no subclass, so only controls made by the base class
    // are checked.
    void barraDeFerramentas()
    {
        TCF_Single_Form7 form;
        form.resize(500, 200);
        QVERIFY(Mostra(&form));
        for (const char *nome : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Template_Separator1",
                                 "Panel_Separator_1", "Bevel_Panel", "B_Sair", "Main_PopupMenu"})
            QVERIFY2(form.findChild<QObject *>(QLatin1String(nome)), nome);
        QCOMPARE(form.Panel_ToolBar->geometry(), QRect(0, 0, 500, 37));
        QCOMPARE(form.ToolBar1->height(), 30);
        QCOMPARE(form.ToolBar1->width(), 500);
        QCOMPARE(form.Bevel_Panel->width(), 500);
        QCOMPARE(form.B_Sair->size(), QSize(70, 26));
        QCOMPARE(form.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(form.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        // the exit button leads, the separators follow it
        QCOMPARE(form.B_Sair->x(), 0);
        // B_Sair is 70 wide at x 0, so the 4-wide separator starts at 70 and the 1-wide one at 70
        // + 4 = 74.
        QCOMPARE(form.Template_Separator1->x(), 70);
        QCOMPARE(form.Panel_Separator_1->x(), 74);
        QCOMPARE(form.Template_Separator1->width(), 4);
        QCOMPARE(form.Panel_Separator_1->width(), 1);
        // fixed size
        QCOMPARE(form.minimumSize(), form.maximumSize());
    }

    void menuSuspenso()
    {
        TCF_Single_Form7 form;
        // No show is needed here, because actions exist and keep their order without a visible
        // window.
        const QList<QAction *> itens = form.Main_PopupMenu->actions();
        QCOMPARE(itens.size(), 4);
        QCOMPARE(itens.at(0), form.Localizar);
        QCOMPARE(form.Localizar->text(), QStringLiteral("Localizar"));
        QCOMPARE(form.Localizar->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(itens.at(1), form.LimparFiltro);
        QCOMPARE(form.LimparFiltro->text(), QStringLiteral("Limpar Filtro"));
        QCOMPARE(form.LimparFiltro->shortcut(), QKeySequence(Qt::Key_F10));
        QVERIFY(itens.at(2)->isSeparator());
        QCOMPARE(itens.at(3), form.Sair1);
        QCOMPARE(form.Sair1->text(), QStringLiteral("&Sair"));
        QCOMPARE(form.Sair1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        // FormCreate hid the filter items
        QVERIFY(!form.Localizar->isVisible());
        QVERIFY(!form.LimparFiltro->isVisible());
        QVERIFY(form.Sair1->isVisible());
        // Every item is expected to lose its shortcut. The separator also passes, since its
        // shortcut is empty anyway.
        form.LimpaAtalhosMenu();
        for (QAction *item : itens)
            QVERIFY(item->shortcut().isEmpty());
    }

    void sair_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("click on Sair") << "clique";
        QTest::newRow("Ctrl+F4") << "ctrlf4";
    }
    void sair()
    {
        QFETCH(QString, como);
        TFormTeste form;
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        // Both ways of leaving must emit QDialog::finished exactly once, with the Rejected code,
        // and hide the form.
        QSignalSpy fechou(&form, &QDialog::finished);
        if (como == QLatin1String("clique"))
            QTest::mouseClick(form.B_Sair, Qt::LeftButton);
        else
            QTest::keyClick(form.edt1, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(fechou.count(), 1);
        QCOMPARE(fechou.at(0).at(0).toInt(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }

    void atalhosLimposNaoFecham()
    {
        TFormTeste form;
        // Shortcuts are cleared before showing. If Ctrl+F4 then leaves the form open, the close
        // depends on the menu shortcut.
        form.LimpaAtalhosMenu();
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        QTest::keyClick(form.edt1, Qt::Key_F4, Qt::ControlModifier);
        QVERIFY(form.isVisible());
    }

    // QDialog normally rejects on Escape. This form is expected to stay open instead.
    void escNaoFecha()
    {
        TFormTeste form;
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        QTest::keyClick(form.edt1, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    void enterVaiAoProximoControle()
    {
        TFormTeste form;
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        // A returnPressed count of 0 shows the preview consumed Return before the edit saw it.
        // Keypad Enter (KeypadModifier) must advance focus the same way.
        QSignalSpy enterNoCampo(form.edt1, &QLineEdit::returnPressed);
        QTest::keyClick(form.edt1, Qt::Key_Return);
        QVERIFY(form.edt2->hasFocus());
        QCOMPARE(enterNoCampo.count(), 0); // the key was discarded
        QTest::keyClick(form.edt2, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(form.edt3->hasFocus());
    }

    // With preview off, Return reaches the edit: returnPressed fires once, focus stays, and the
    // dialog does not close.
    void enterSemKeyPreviewFicaNoCampo()
    {
        TFormTeste form;
        form.setKeyPreview(false);
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        QSignalSpy enterNoCampo(form.edt1, &QLineEdit::returnPressed);
        QTest::keyClick(form.edt1, Qt::Key_Return);
        QVERIFY(form.edt1->hasFocus());
        QCOMPARE(enterNoCampo.count(), 1);
        QVERIFY(form.isVisible());
    }

    // On a button, Return is expected to click it and keep focus there, not advance like it does
    // in an edit.
    void enterNoBotaoPressiona()
    {
        TFormTeste form;
        QVERIFY(Mostra(&form));
        form.btn->setFocus();
        QSignalSpy clicado(form.btn, &QPushButton::clicked);
        QTest::keyClick(form.btn, Qt::Key_Return);
        QCOMPARE(clicado.count(), 1);
        QVERIFY(form.btn->hasFocus());
    }

    // The row stays at 1 while the column advances. From the last column it wraps to column 0.
    void enterNaGrade_data()
    {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("esperada");
        QTest::newRow("first to second") << 0 << 1;
        QTest::newRow("second to third") << 1 << 2;
        QTest::newRow("last wraps to first") << 2 << 0;
    }
    void enterNaGrade()
    {
        QFETCH(int, coluna);
        QFETCH(int, esperada);
        TFormTeste form;
        QVERIFY(Mostra(&form));
        form.grade->setFocus();
        form.grade->setCurrentCell(1, coluna);
        // activated must report the new column, which shows the grid handled Return only after the
        // column moved.
        QSignalSpy ativado(form.grade, &QAbstractItemView::activated);
        QTest::keyClick(form.grade, Qt::Key_Return);
        QVERIFY(form.grade->hasFocus());
        QCOMPARE(form.grade->currentRow(), 1);
        QCOMPARE(form.grade->currentColumn(), esperada);
        // the grid got the key too, after the column had moved
        QCOMPARE(ativado.count(), 1);
        QCOMPARE(ativado.at(0).at(0).toModelIndex().column(), esperada);
    }

    // With column 1 hidden, Return from column 0 must land on column 2.
    void enterNaGradePulaColunaOculta()
    {
        TFormTeste form;
        form.grade->setColumnHidden(1, true);
        QVERIFY(Mostra(&form));
        form.grade->setFocus();
        form.grade->setCurrentCell(0, 0);
        QTest::keyClick(form.grade, Qt::Key_Return);
        QCOMPARE(form.grade->currentColumn(), 2);
    }

    void keyPreviewVeAntes()
    {
        TFormTeste form;
        form.teclaEngolida = Qt::Key_X;
        QVERIFY(Mostra(&form));
        form.edt1->setFocus();
        QTest::keyClicks(form.edt1, QStringLiteral("axb"));
        QCOMPARE(form.edt1->text(), QStringLiteral("ab"));
        QCOMPARE(form.teclasVistas, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));

        form.teclasVistas.clear();
        // After preview is switched off, FormKeyDown is not called at all. An 'x' then reaches the
        // edit even though teclaEngolida is still Key_X.
        form.setKeyPreview(false);
        QTest::keyClicks(form.edt1, QStringLiteral("x"));
        QCOMPARE(form.edt1->text(), QStringLiteral("abx"));
        QVERIFY(form.teclasVistas.isEmpty());
    }

    // Each form previews only its own keys. Typing in outro reaches neither form's log, only
    // outro's own. Because outro.teclaEngolida is 0, the 'x' is typed.
    void keyPreviewSoDoProprioFormulario()
    {
        TFormTeste form;
        TFormTeste outro;
        form.teclaEngolida = Qt::Key_X;
        QVERIFY(Mostra(&form));
        QVERIFY(Mostra(&outro));
        outro.edt1->setFocus();
        QTest::keyClicks(outro.edt1, QStringLiteral("x"));
        QCOMPARE(outro.edt1->text(), QStringLiteral("x"));
        QVERIFY(form.teclasVistas.isEmpty());
        QCOMPARE(outro.teclasVistas, QList<int>{Qt::Key_X});
    }

    // Each row gives, per control, its width, Tag, hidden flag (nonzero = hidden), starting x and
    // expected x.
    void ajustaBarraFerramentas_data()
    {
        QTest::addColumn<QList<int>>("larguras");
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<QList<int>>("ocultos");
        QTest::addColumn<QList<int>>("iniciais");
        QTest::addColumn<QList<int>>("esperadas");
        // Worked example: Tag 0 (width 70) goes to 0, Tag 1 (width 4) goes to 70, and Tag 2 goes
        // to 70 + 4 = 74, whatever the list order.
        QTest::newRow("placed by Tag, not by order")
            << QList<int>{70, 70, 4} << QList<int>{2, 0, 1} << QList<int>{0, 0, 0} << QList<int>{0, 70, 140}
            << QList<int>{74, 0, 70};
        QTest::newRow("a hidden control takes no room")
            << QList<int>{70, 50, 60} << QList<int>{0, 1, 2} << QList<int>{0, 1, 0} << QList<int>{0, 70, 120}
            << QList<int>{0, 70, 70};
        QTest::newRow("repeated Tag: only the first is placed")
            << QList<int>{70, 50, 60} << QList<int>{0, 0, 1} << QList<int>{0, 0, 0} << QList<int>{5, 300, 400}
            << QList<int>{0, 300, 70};
        QTest::newRow("Tag of N or more is not moved")
            << QList<int>{70, 50, 60} << QList<int>{0, 3, 1} << QList<int>{0, 0, 0} << QList<int>{10, 500, 20}
            << QList<int>{0, 500, 70};
        QTest::newRow("negative Tag is not moved")
            << QList<int>{70, 50} << QList<int>{-1, 0} << QList<int>{0, 0} << QList<int>{33, 90}
            << QList<int>{33, 0};
        // With three controls, Tag 0 is at 0 and Tag 2 follows directly at 70. Tag 4 is 3 or more,
        // so it keeps x = 9.
        QTest::newRow("a gap in the Tags leaves no gap")
            << QList<int>{70, 50, 60} << QList<int>{0, 2, 4} << QList<int>{0, 0, 0} << QList<int>{9, 9, 9}
            << QList<int>{0, 70, 9};
    }
    void ajustaBarraFerramentas()
    {
        QFETCH(QList<int>, larguras);
        QFETCH(QList<int>, tags);
        QFETCH(QList<int>, ocultos);
        QFETCH(QList<int>, iniciais);
        QFETCH(QList<int>, esperadas);
        // The bar is a parentless, unshown widget. Only x may change: every control keeps y = 2.
        QWidget barra;
        QList<QWidget *> controles;
        for (qsizetype i = 0; i < larguras.size(); ++i) {
            auto *controle = new QWidget(&barra);
            controle->setGeometry(iniciais.at(i), 2, larguras.at(i), 26);
            DefineTag(controle, tags.at(i));
            if (ocultos.at(i))
                controle->hide();
            controles << controle;
        }
        AjustaBarraFerramentas(&barra);
        for (qsizetype i = 0; i < controles.size(); ++i) {
            QCOMPARE(controles.at(i)->x(), esperadas.at(i));
            QCOMPARE(controles.at(i)->y(), 2);
        }
    }

    // The new button goes into ToolBar1 at x 75, which is 74 + the separator's width of 1. It has
    // the same 70×26 size as B_Sair and Tag 0.
    void botaoNovoVaiAoFimDaBarra()
    {
        TCF_Single_Form7 form;
        QToolButton *botao =
            form.NovoBotaoBarra(QStringLiteral("B_Teste"), QStringLiteral("&Teste"), QStringLiteral("Dica"));
        QCOMPARE(botao->parentWidget(), form.ToolBar1);
        QCOMPARE(botao->x(), 75);
        QCOMPARE(botao->size(), QSize(70, 26));
        QCOMPARE(TagDe(botao), 0);
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot. Each _data slot feeds its rows
// to the slot of the same name. The .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TstFormularios)
#include "tst_formularios.moc"

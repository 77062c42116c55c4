// The lot search dialog under the offscreen platform: its grid, its buttons and its keys.

#include "checkpoint/U_PontoControlePesquisaLote.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds `quantidade` rows shaped like the lot query's result. Row i gets sequence i+1, lot 70+i,
// order 100+i, pecuarista "PECUARISTA i", heads 10*(i+1) and lot id 500+i. Only row 0 carries
// "RASTR.", and PROCEDENCIA is always null. A count of 0 gives an empty list, which the key tests
// use for the dialog with no lots.
QList<TLinha> Lotes(int quantidade)
{
    QList<TLinha> lotes;
    for (int i = 0; i < quantidade; ++i)
        lotes << TLinha{{QStringLiteral("SEQUENCIA_LOTE"), TValor(i + 1)},
                        {QStringLiteral("NUMERO_LOTE"), TValor(70 + i)},
                        {QStringLiteral("CURRAL"), TValor(QStringLiteral("12, 13"))},
                        {QStringLiteral("ID_ORDEM_COMPRA_GADO"), TValor(100 + i)},
                        {QStringLiteral("PECUARISTA"), TValor(QStringLiteral("PECUARISTA %1").arg(i))},
                        {QStringLiteral("PROCEDENCIA"), TValor::Nulo()},
                        {QStringLiteral("QUANTIDADE_CABECAS"), TValor(10 * (i + 1))},
                        {QStringLiteral("DESCRICAO_RASTREADO"), TValor(i == 0 ? "RASTR." : "")},
                        {QStringLiteral("SIGLA_DESTINO_REBAIXADA"), TValor("UE")},
                        {QStringLiteral("ESPECIE"), TValor("BOI, VACA")},
                        {QStringLiteral("ID_LOTE_ABATE"), TValor(500 + i)}};
    return lotes;
}

// Shows the window, makes it the active one and waits until the platform reports it active, so
// later key clicks reach its focus widget. It returns false if activation never happens, and the
// callers turn that into a failed check.
bool Mostra(QWidget *janela)
{
    janela->show();
    QApplication::setActiveWindow(janela);
    return QTest::qWaitForWindowActive(janela);
}

} // namespace

class TstPesquisaLote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks captions, headers and cell texts against the rows from Lotes(3). The expected first
    // row shows how fields land in columns: the null PROCEDENCIA shows as empty text under
    // "Cidade", and SIGLA_DESTINO_REBAIXADA "UE" appears under "Procedência".
    void grade()
    {
        TF_PontoControlePesquisaLote dlg(Lotes(3));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Pesquisa Lote"));
        QCOMPARE(dlg.B_Sair->text(), QStringLiteral("<F11> &Cancela"));
        QCOMPARE(dlg.B_Ok->text(), QStringLiteral("<F12> &Ok"));
        QCOMPARE(dlg.B_Ok->objectName(), QStringLiteral("B_Ok"));
        QCOMPARE(dlg.gridLotes->objectName(), QStringLiteral("gridLotes"));
        QVERIFY(dlg.B_Ok->isEnabled());

        QTableWidget *g = dlg.gridLotes;
        const QStringList titulos{"Seq",    "Lote",       "Curral", "O.C.",        "Pecuarista",
                                  "Cidade", "Quantidade", "",       "Procedência", "Espécie"};
        QCOMPARE(g->columnCount(), int(titulos.size()));
        for (int c = 0; c < g->columnCount(); ++c)
            QCOMPARE(g->horizontalHeaderItem(c)->text(), titulos.at(c));
        QCOMPARE(g->rowCount(), 3);
        const QStringList primeira{"1", "70", "12, 13", "100", "PECUARISTA 0",
                                   "",  "10", "RASTR.", "UE",  "BOI, VACA"};
        for (int c = 0; c < g->columnCount(); ++c)
            QCOMPARE(g->item(0, c)->text(), primeira.at(c));
        // Row 2 has 10*(2+1) = 30 heads, and row 1 has no tracking mark, so its cell under the
        // untitled column is empty.
        QCOMPARE(g->item(2, 6)->text(), QStringLiteral("30"));
        QCOMPARE(g->item(1, 7)->text(), QString());

        // read-only, whole rows
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!(g->item(0, 0)->flags() & Qt::ItemIsEditable));
        // The dialog opens with the first row current, so choosing without moving picks index 0.
        QCOMPARE(g->currentRow(), 0);
    }

    // Each row gives the number of lots, the row made current (-1 for none), the key and its
    // modifiers, whether the dialog must close, its result and the chosen index. Rows that must
    // not close still expect Rejected, because an untouched QDialog reports a result of 0, which
    // equals QDialog::Rejected.
    void teclas_data()
    {
        QTest::addColumn<int>("lotes");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("indice");

        QTest::newRow("Enter escolhe a linha")
            << 3 << 1 << int(Qt::Key_Return) << 0 << true << int(QDialog::Accepted) << 1;
        QTest::newRow("Enter do teclado numerico")
            << 3 << 2 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << int(QDialog::Accepted) << 2;
        QTest::newRow("Esc cancela") << 3 << 1 << int(Qt::Key_Escape) << 0 << true << int(QDialog::Rejected)
                                     << -1;
        QTest::newRow("F12 escolhe") << 3 << 0 << int(Qt::Key_F12) << 0 << true << int(QDialog::Accepted)
                                     << 0;
        QTest::newRow("F11 cancela") << 3 << 2 << int(Qt::Key_F11) << 0 << true << int(QDialog::Rejected)
                                     << -1;
        QTest::newRow("sem lotes Enter nao faz nada")
            << 0 << -1 << int(Qt::Key_Return) << 0 << false << int(QDialog::Rejected) << -1;
        QTest::newRow("sem lotes Esc cancela")
            << 0 << -1 << int(Qt::Key_Escape) << 0 << true << int(QDialog::Rejected) << -1;
        QTest::newRow("Ctrl+Enter nao escolhe") << 3 << 1 << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                << false << int(QDialog::Rejected) << -1;
    }
    void teclas()
    {
        QFETCH(int, lotes);
        QFETCH(int, linha);
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(bool, fecha);
        QFETCH(int, resultado);
        QFETCH(int, indice);

        // The Ok button is enabled only when there is at least one lot, which is why Enter with no
        // lots leaves the dialog open.
        TF_PontoControlePesquisaLote dlg(Lotes(lotes));
        QCOMPARE(dlg.B_Ok->isEnabled(), lotes > 0);
        QVERIFY(Mostra(&dlg));
        if (linha >= 0)
            dlg.gridLotes->setCurrentCell(linha, 3);
        dlg.gridLotes->setFocus();
        // The key goes straight to the grid, so the grid itself must pass Enter, Esc, F11 and F12
        // to the dialog. Ctrl+Enter must not count as a choice.
        QTest::keyClick(dlg.gridLotes, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        QCOMPARE(dlg.isVisible(), !fecha);
        QCOMPARE(dlg.result(), resultado);
        QCOMPARE(dlg.indiceEscolhido(), indice);
    }

    void botaoDesabilitadoNaoAtende_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::newRow("Esc com Cancela desabilitado") << int(Qt::Key_Escape);
        QTest::newRow("Enter com Ok desabilitado") << int(Qt::Key_Return);
    }
    // The key works only through its button: disabling B_Sair silences Esc and disabling B_Ok
    // silences Enter. The dialog stays open and no index is chosen.
    void botaoDesabilitadoNaoAtende()
    {
        QFETCH(int, tecla);
        TF_PontoControlePesquisaLote dlg(Lotes(2));
        QVERIFY(Mostra(&dlg));
        QToolButton *botao = tecla == Qt::Key_Escape ? dlg.B_Sair : dlg.B_Ok;
        botao->setEnabled(false);
        dlg.gridLotes->setFocus();
        QTest::keyClick(dlg.gridLotes, Qt::Key(tecla));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.indiceEscolhido(), -1);
    }

    void duploClique()
    {
        TF_PontoControlePesquisaLote dlg(Lotes(4));
        QVERIFY(Mostra(&dlg));
        QTableWidget *g = dlg.gridLotes;
        // The cell at row 2, column 4 must be laid out with a valid rectangle before the click
        // positions can be trusted.
        const QRect celula = g->visualRect(g->model()->index(2, 4));
        QVERIFY(celula.isValid());
        // what a double click delivers: press, release, double click
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, celula.center());
        QVERIFY(dlg.isVisible()); // a single click only selects
        QCOMPARE(g->currentRow(), 2);
        // Only the double click accepts; it takes the row selected by the preceding click, giving
        // index 2.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, celula.center());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.indiceEscolhido(), 2);
    }

    // Uses two separate dialogs, so the Cancela case starts from a fresh dialog. Cancelling
    // discards the current row: the index stays -1 even though row 1 was current.
    void botoes()
    {
        TF_PontoControlePesquisaLote ok(Lotes(2));
        QVERIFY(Mostra(&ok));
        ok.gridLotes->setCurrentCell(1, 0);
        ok.B_Ok->click();
        QCOMPARE(ok.result(), int(QDialog::Accepted));
        QCOMPARE(ok.indiceEscolhido(), 1);

        TF_PontoControlePesquisaLote cancela(Lotes(2));
        QVERIFY(Mostra(&cancela));
        cancela.gridLotes->setCurrentCell(1, 0);
        cancela.B_Sair->click();
        QVERIFY(!cancela.isVisible());
        QCOMPARE(cancela.result(), int(QDialog::Rejected));
        QCOMPARE(cancela.indiceEscolhido(), -1);
    }

    // shown modally, as the checkpoint shows it
    void modal_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("indice");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted) << 1;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected) << -1;
    }
    void modal()
    {
        QFETCH(int, tecla);
        QFETCH(int, resultado);
        QFETCH(int, indice);
        TF_PontoControlePesquisaLote dlg(Lotes(3));
        bool achou = false;
        // A zero-delay timer fires only once exec() below has started its own event loop, so at
        // that point the dialog is the active modal widget.
        QTimer::singleShot(0, &dlg, [&] {
            QWidget *modalAtivo = QApplication::activeModalWidget();
            achou = modalAtivo == &dlg;
            // If the dialog is not modal, it is rejected so that exec() returns, and
            // QVERIFY(achou) then reports the failure instead of the test hanging.
            if (!achou) {
                dlg.reject();
                return;
            }
            QApplication::setActiveWindow(&dlg);
            if (!QTest::qWaitForWindowActive(&dlg)) {
                achou = false;
                dlg.reject();
                return;
            }
            dlg.gridLotes->setCurrentCell(1, 0);
            dlg.gridLotes->setFocus();
            QTest::keyClick(dlg.gridLotes, Qt::Key(tecla));
        });
        // a dialog that does not close would hang the test: close it after a while
        QTimer::singleShot(5000, &dlg, [&] { dlg.done(99); });
        // Blocks until the key closes the dialog or the 5-second timer forces result 99. Result 99
        // matches no expected value, so it fails the comparison below.
        const int r = dlg.exec();
        QVERIFY(achou);
        QCOMPARE(r, resultado);
        QCOMPARE(dlg.indiceEscolhido(), indice);
    }
};

QTEST_MAIN(TstPesquisaLote)
#include "tst_pesquisa_lote.moc"

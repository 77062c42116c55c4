// The real checkpoint screen under the offscreen platform, on the demo slaughter day.
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

// The test database is built once and shared. Each slot opens its own connection for company "1",
// kept in a local `lib` while the form lives, and builds a fresh screen.
class TstTelaPontoControle : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;

    // Reads the text of a QLabel or QLineEdit. Any other widget, or a null from an unknown name,
    // gives an empty string, so a wrong name fails the comparison instead of crashing.
    static QString textoDe(QWidget *w)
    {
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        // Fixes the station name before any screen reads it; a ClientName set this way comes back
        // upper-cased as the station name.
        qputenv("ClientName", "ESTACAO-DEMO");
        banco = std::make_unique<TBancoTeste>(true);
    }
    void cleanupTestCase() { banco.reset(); }

    void aberturaComLoteDaEscala()
    {
        auto lib = banco->conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        // FormShow loads the screen's data before the window is shown. The wait makes sizes and
        // visibility real before they are checked.
        form.FormShow();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
        // typification and quality are taken here: the taller form
        QCOMPARE(form.height(), 742);
        QVERIFY(form.logica().operacao().selecionouLoteAbate);
        // the demo day's first lot in the schedule: lot 101, 5 of 20 heads registered, sixth animal next
        QCOMPARE(form.logica().registro().numeroLoteAbate, TValor(101));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoLote"))), QStringLiteral("1"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoQtd"))), QStringLiteral("5 - 20"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoSeqAbate"))), QStringLiteral("6"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("edtBrinco"))), QStringLiteral("?"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblCracha"))), QStringLiteral("Etiqueta"));
        QVERIFY(form.componente(QStringLiteral("pnlSequenciaGerada"))->isVisible());
        QVERIFY(form.componente(QStringLiteral("B_Impressora"))->isVisible());
        // the breed list came from the database
        QVERIFY(qobject_cast<QComboBox *>(form.componente(QStringLiteral("dblkRaca")))->count() > 0);
        form.close();
    }

    void f3EscolheNoDialogo()
    {
        auto lib = banco->conecta(QStringLiteral("1"));
        // With schedule sequencing off, no lot is chosen on opening, so the lot label shows "?"
        // until F3. The setting is put back at the end for the later slots.
        TBancoTeste::executa(*lib,
                             QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0"));
        TF_PontoControleRastreabilidade1 form;
        form.FormShow();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.logica().operacao().selecionouLoteAbate);
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoLote"))), QStringLiteral("?"));

        QString dialogo;
        int tentativas = 0;
        // F3 opens a modal dialog whose event loop runs inside keyClick, so the answer has to come
        // from a timer. It polls every 50 ms, up to 100 times (about 5 s), for the active modal
        // widget, records its title, presses Return and closes the dialog if it stayed open. It is
        // a std::function so it can reschedule itself.
        std::function<void()> atende = [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                if (++tentativas < 100)
                    QTimer::singleShot(50, atende);
                return;
            }
            dialogo = w->windowTitle();
            // Enter takes the selected (first) lot
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
            if (w->isVisible())
                w->close();
        };
        // `dialogo` is read right after the key press, so the dialog must have run and closed by
        // then.
        QTimer::singleShot(50, atende);
        // keys reach the focused control first, as at the line
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(foco, Qt::Key_F3);
        QCOMPARE(dialogo, QStringLiteral("Pesquisa Lote"));
        QVERIFY(form.logica().operacao().selecionouLoteAbate);
        // Enter took the first lot of the dialog: lot 101, first in the schedule
        QCOMPARE(form.logica().registro().numeroLoteAbate, TValor(101));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoLote"))), QStringLiteral("1"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblDescricaoQtd"))), QStringLiteral("5 - 20"));
        // After the choice the screen records F2 as the shortcut acted on, not the F3 that was
        // pressed.
        QCOMPARE(form.logica().operacao().atalhoAcionado, int(Atalho::F2));
        TBancoTeste::executa(*lib,
                             QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 1"));
        form.close();
    }

    void falhaDoBancoAparaceSemDerrubarATela()
    {
        auto lib = banco->conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        form.FormShow();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // the server goes away under the screen: no box stops the line, the band says so and the
        // technical line why
        lib->desconecta();
        // F3 makes the screen go to the database after the connection was dropped.
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(foco, Qt::Key_F3);
        // The band is updated through the event loop, so the check retries for up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(
            qobject_cast<QLabel *>(form.componente(QStringLiteral("lblMensagem")))->text(),
            QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão..."), 5000);
        QCOMPARE(qobject_cast<QLabel *>(form.componente(QStringLiteral("lblMensagemTecnica")))->text(),
                 QStringLiteral("Mensagem Técnica: Não há conexão com o banco de dados."));
        // No modal box is open and the form is still up.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form.isVisible());
        form.close();
    }

    // The generated-sequences grid: the day's registrations newest first; a new one goes on top, the rows
    // shown stay as they were, and a deleted one makes the grid read the day again.
    void gradeAcompanhaODia()
    {
        auto lib = banco->conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        form.FormShow();
        // The grid is filled by FormShow alone; the form is never shown in this slot.
        auto *g = qobject_cast<QTableWidget *>(form.componente(QStringLiteral("gridSequenciaGerada")));
        QVERIFY(g);
        // Snapshot of the grid as one "cell|cell" string per row, with "<nada>" for a missing item
        // so gaps show in the comparison.
        const auto linhas = [g] {
            QStringList l;
            for (int r = 0; r < g->rowCount(); ++r) {
                QStringList celulas;
                for (int c = 0; c < g->columnCount(); ++c)
                    celulas << (g->item(r, c) ? g->item(r, c)->text() : QStringLiteral("<nada>"));
                l << celulas.join(QLatin1Char('|'));
            }
            return l;
        };
        const QStringList demo = linhas();
        // The demo day has five registrations, and the newest, sequence 5, comes first.
        QCOMPARE(demo.size(), 5);
        QVERIFY2(demo.constFirst().startsWith(QStringLiteral("5|1|0105500004821051|UE|")),
                 qPrintable(demo.constFirst()));
        // The item pointer is kept to show that the refresh reuses rows. With one row added on
        // top, the same object is expected at row 2.
        QTableWidgetItem *antes = g->item(1, 2);

        // DATA_ABATE is copied from registration 13 so registration 900 falls on the same day, as
        // sequence 6 of lot 1001.
        TBancoTeste::executa(
            *lib, QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                                 "CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, "
                                 "ID_IDADE) SELECT 900, DATA_ABATE, 1, 1001, 6, 'B900', 'F', 3 "
                                 "FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 13"));
        form.logica().AtualizaSequenciasGeradas();
        // The new registration alone goes on top, with the demo rows below it unchanged.
        QCOMPARE(linhas(), QStringList{QStringLiteral("6|1|B900|UE|25 A 30 MESES|F")} + demo);
        // the rows already shown were kept, not made again
        QCOMPARE(g->item(2, 2), antes);

        // Deleting 900 and 12 leaves the demo rows without their second one, so registration 12 is
        // the second newest.
        TBancoTeste::executa(
            *lib,
            QStringLiteral("DELETE FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE IN (900, 12)"));
        form.logica().AtualizaSequenciasGeradas();
        QStringList semDoze = demo;
        semDoze.removeAt(1);
        QCOMPARE(linhas(), semDoze);
        // Registration 12 is put back, taking the day from registration 13, so the grid reads
        // exactly the demo rows again and later slots see the demo day.
        TBancoTeste::executa(
            *lib, QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                                 "CODIGO_EMPRESA, CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, "
                                 "SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, "
                                 "RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, "
                                 "ID_RECEBIMENTO_GADO, ID_TIPIFICACAO, ID_QUALIDADE) "
                                 "SELECT 12, DATA_ABATE, 1, '0004', '0105500004821040', 104, 1001, 4, "
                                 "'M', 3, 27, 3, 'EX', 0, 2, 4, 7001, 3, 2 "
                                 "FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 13"));
        form.logica().AtualizaSequenciasGeradas();
        QCOMPARE(linhas(), demo);
        form.close();
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TstTelaPontoControle)
#include "tst_tela_ponto_controle.moc"

// The label buttons of the real checkpoint screen under the offscreen platform, on the demo day.
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "labels/U_Impressora.h"
#include "tests/etiquetas/Portas.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// runs acao on the modal dialog of type T that the next step opens; found tells whether it came
template <typename T> void quandoAbrir(bool *achou, const std::function<void(T *)> &acao)
{
    // The zero-delay timer only fires once the event loop runs, which happens inside the modal
    // loop of the dialog that the caller's next step opens. So this must be armed before the click
    // or key press, because that call does not return until the dialog closes.
    QTimer::singleShot(0, [achou, acao] {
        // Polls up to 200 times at 10 ms each, about two seconds in all. If no dialog of type T
        // comes, achou stays false and the caller's QVERIFY reports it.
        for (int tentativa = 0; tentativa < 200; ++tentativa) {
            if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
                *achou = true;
                acao(d);
                return;
            }
            // qWait keeps processing events between polls, so the pending dialog can open and
            // become the active modal widget.
            QTest::qWait(10);
        }
    });
}
} // namespace

class TstTelaEtiqueta : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        banco = std::make_unique<TBancoTeste>(true);
    }
    // Drops the test database before the application object goes away.
    void cleanupTestCase() { banco.reset(); }

    void segundaViaNaImpressoraEscolhida()
    {
        // Holds the company "1" connection until the test ends, so it outlives both screens built
        // below.
        auto lib = banco->conecta(QStringLiteral("1"));
        TPortasTeste portas;
        {
            // The inner block destroys this screen before the second one is built, so the last
            // check sees only what a fresh screen loads.
            TF_PontoControleRastreabilidade1 form;
            form.FormShow();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.logica().parametros().portaImpressora, QStringLiteral("TSPRN"));

            bool achou = false;
            // Armed before the click, since the click runs the printer dialog modally and returns
            // only after OK.
            quandoAbrir<TF_Impressora>(&achou, [](TF_Impressora *d) {
                d->cbPortaImpressao->setCurrentText(QStringLiteral("LPT1"));
                d->btnOk->click();
            });
            qobject_cast<QToolButton *>(form.componente(QStringLiteral("B_Impressora")))->click();
            QVERIFY(achou);
            // The choice of LPT1 in the dialog is written back into this screen's parameters at
            // once.
            QCOMPARE(form.logica().parametros().portaImpressora, QStringLiteral("LPT1"));

            auto *botao = qobject_cast<QToolButton *>(form.componente(QStringLiteral("SpeedButton2")));
            QCOMPARE(botao->text(), QStringLiteral("Segunda Via"));
            QCOMPARE(botao->toolTip(), QStringLiteral("Emitir segunda Via"));
            botao->click();
            QWidget *sequencia = form.componente(QStringLiteral("edtSequenciaAbate"));
            QVERIFY(form.componente(QStringLiteral("PanelSequenciaAbate"))->isVisible());
            QCOMPARE(form.focusWidget(), sequencia);
            // Typing 5 and Return prints the second copy: the label carries the sequence as a
            // ^FD0005^FS field and ends with the ZPL terminator ^XZ followed by CR LF.
            QTest::keyClicks(sequencia, QStringLiteral("5"));
            QTest::keyClick(sequencia, Qt::Key_Return);
            const QByteArray etiqueta = portas.lpt1();
            QVERIFY2(etiqueta.contains("^FD0005^FS") && etiqueta.endsWith("^XZ\r\n"), etiqueta.constData());
            // After printing, the panel hides and the field is emptied for the next request.
            QVERIFY(!form.componente(QStringLiteral("PanelSequenciaAbate"))->isVisible());
            QCOMPARE(qobject_cast<QLineEdit *>(sequencia)->text(), QString());

            // a sequence that is not of the day
            QFile::remove(portas.arquivoLpt1());
            botao->click();
            QTest::keyClicks(sequencia, QStringLiteral("777"));
            achou = false;
            QString texto;
            // Armed before Return, because the "not found" box runs modally inside keyClick.
            quandoAbrir<QMessageBox>(&achou, [&texto](QMessageBox *m) {
                texto = m->text();
                m->accept();
            });
            QTest::keyClick(sequencia, Qt::Key_Return);
            QVERIFY(achou);
            QCOMPARE(texto, QStringLiteral("Etiqueta não encontrada"));
            QVERIFY(!portas.lpt1Existe());
            QVERIFY(!form.componente(QStringLiteral("PanelSequenciaAbate"))->isVisible());
            form.close();
        }
        // the choice lasted for that screen only
        TF_PontoControleRastreabilidade1 outra;
        outra.FormShow();
        // The new screen reads its parameters again and gets TSPRN back.
        QCOMPARE(outra.logica().parametros().portaImpressora, QStringLiteral("TSPRN"));
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets need.
QTEST_MAIN(TstTelaEtiqueta)
#include "tst_tela_etiqueta.moc"

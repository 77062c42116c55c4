/*
 * Qt Test cases for two printer-port dialogs: TF_Impressora, reached through the blocking
 * EscolhePortaImpressora, which offers a fixed list and hands back the pick, and
 * TF_PortaImpressao7, whose editable list writes the port into PORT.INI in the working folder.
 * Dialogs that block are driven by QuandoModal, which keeps polling the event loop until the
 * expected modal window is active and then runs the row's actions through Executa. init gives each
 * case its own working folder, also exported as PONTOCONTROLE_ESTADO, so each row starts without a
 * PORT.INI unless it writes one.
 */
#include "labels/U_Impressora.h"
#include "labels/U_PortaImpressao7.h"
#include "labels/U_SaidaImpressora.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// Watches the event loop until a modal window of type T is up, then runs acao on it. Stops when the
// returned flag is set (by the test, once the window it waits for can no longer come).
template <typename T> std::shared_ptr<bool> QuandoModal(std::function<void(T *)> acao)
{
    // Shared with the caller: set here once the window is found, or by the test after the blocking
    // call returns, so the poll stops either way.
    auto encerrado = std::make_shared<bool>(false);
    // The watcher holds a shared pointer to itself so it can queue itself again after this
    // function has returned.
    auto vigia = std::make_shared<std::function<void()>>();
    *vigia = [encerrado, acao, vigia]() {
        if (*encerrado)
            return;
        if (auto *janela = qobject_cast<T *>(QApplication::activeModalWidget())) {
            *encerrado = true;
            acao(janela);
            return;
        }
        // Not up yet: try again on the next turn of whichever loop runs, including a nested modal
        // one.
        QTimer::singleShot(0, *vigia);
    };
    QTimer::singleShot(0, *vigia);
    return encerrado;
}

bool Ativa(QWidget *janela)
{
    QApplication::setActiveWindow(janela);
    // Waits until the window is active, so the simulated keys reach it.
    return QTest::qWaitForWindowActive(janela);
}

// Runs the actions of a test row on a dialog: key names, "clique:<button>", "digita:<text>", "apaga".
void Executa(QDialog *dialogo, const QStringList &acoes)
{
    for (const QString &acao : acoes) {
        // Recomputed for each action, since a click or key may move focus.
        QWidget *foco = dialogo->focusWidget() ? dialogo->focusWidget() : dialogo;
        if (acao.startsWith(QLatin1String("clique:"))) {
            // mid(7) skips "clique:", seven characters, as it does for "digita:" below; the rest
            // is the object name.
            auto *botao = dialogo->findChild<QAbstractButton *>(acao.mid(7));
            // A failure here only ends this helper; the test records it and its own checks still
            // follow.
            QVERIFY2(botao, qPrintable(acao));
            QTest::mouseClick(botao, Qt::LeftButton);
        } else if (acao.startsWith(QLatin1String("digita:"))) {
            QTest::keyClicks(foco, acao.mid(7));
        } else if (acao == QLatin1String("apaga")) {
            // Ctrl+A then Backspace empties the focused field.
            QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(foco, Qt::Key_Backspace);
        } else if (acao == QLatin1String("Down")) {
            QTest::keyClick(foco, Qt::Key_Down);
        } else if (acao == QLatin1String("End")) {
            QTest::keyClick(foco, Qt::Key_End);
        } else if (acao == QLatin1String("Return")) {
            QTest::keyClick(foco, Qt::Key_Return);
        } else if (acao == QLatin1String("CtrlF4")) {
            QTest::keyClick(foco, Qt::Key_F4, Qt::ControlModifier);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown action ") + acao));
        }
    }
}

QByteArray ConteudoPortIni()
{
    QFile f(QStringLiteral("PORT.INI"));
    // The same marker the data rows use for no file, so an absent file compares equal to it.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<sem arquivo>");
    return f.readAll();
}

} // namespace

class TstDialogosImpressao : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;
    QString pastaOriginal;
    int contador = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        // Restored in cleanupTestCase, since each case moves into a folder under pasta.
        pastaOriginal = QDir::currentPath();
    }
    void init()
    {
        // A numbered folder per case, so a PORT.INI from one row never reaches the next.
        const QString trabalho = pasta.filePath(QString::number(++contador));
        QVERIFY(QDir().mkpath(trabalho));
        // PORT.INI is opened by relative name, so it lands in this folder.
        QVERIFY(QDir::setCurrent(trabalho));
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(trabalho));
    }
    void cleanupTestCase() { QDir::setCurrent(pastaOriginal); }

    void impressoraItens()
    {
        TF_Impressora dialogo;
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Configurações de Impressão"));
        QCOMPARE(dialogo.lblPorta->text(), QStringLiteral("Porta"));
        QCOMPARE(dialogo.btnOk->text(), QStringLiteral("&OK"));
        QVERIFY(!dialogo.cbPortaImpressao->isEditable());
        QStringList itens;
        for (int i = 0; i < dialogo.cbPortaImpressao->count(); ++i)
            itens << dialogo.cbPortaImpressao->itemText(i);
        // Eight fixed ports, in a list that cannot be edited.
        QCOMPARE(itens, (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}));
        QVERIFY(dialogo.B_Sair);

        // showing clears the result and focuses the list
        dialogo.setResult(QDialog::Accepted);
        dialogo.show();
        QCOMPARE(dialogo.result(), 0);
        QCOMPARE(dialogo.focusWidget(), dialogo.cbPortaImpressao);
    }

    void impressoraEscolha_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<int>("indiceMostrado");
        QTest::addColumn<QStringList>("acoes");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("porta");
        // indiceMostrado is where the current port sits in the list, -1 when absent. First row:
        // TSPRN at 1, Down moves to LPT1, and the two Returns reach OK and press it, giving LPT1.
        QTest::newRow("next item, Enter to OK, Enter")
            << "TSPRN" << 1 << QStringList{"Down", "Return", "Return"} << true << "LPT1";
        QTest::newRow("last item, OK clicked")
            << "PRN" << 0 << QStringList{"End", "clique:btnOk"} << true << "COM3";
        QTest::newRow("Sair keeps the port")
            << "COM3" << 7 << QStringList{"Down", "clique:B_Sair"} << false << "COM3";
        QTest::newRow("Ctrl+F4 keeps the port")
            << "LPT2" << 3 << QStringList{"End", "CtrlF4"} << false << "LPT2";
        // A port outside the list selects no item, so OK hands back an empty string.
        QTest::newRow("port not in the list: OK empties it")
            << "/dev/ttyUSB0" << -1 << QStringList{"clique:btnOk"} << true << "";
    }
    void impressoraEscolha()
    {
        QFETCH(QString, atual);
        QFETCH(int, indiceMostrado);
        QFETCH(QStringList, acoes);
        QFETCH(bool, aceito);
        QFETCH(QString, porta);
        bool achou = false;
        // -2 differs from every index the list reports, including -1, so a watcher that never ran
        // is caught.
        int indice = -2;
        bool focoNaLista = false;
        auto encerrado = QuandoModal<TF_Impressora>([&](TF_Impressora *dialogo) {
            achou = true;
            indice = dialogo->cbPortaImpressao->currentIndex();
            // Without an active window the keys would go nowhere; rejecting lets the blocking call
            // return.
            if (!Ativa(dialogo)) {
                dialogo->reject();
                return;
            }
            focoNaLista = dialogo->cbPortaImpressao->hasFocus();
            Executa(dialogo, acoes);
            // Rejecting what is still open keeps the blocking call from waiting forever.
            if (dialogo->isVisible())
                dialogo->reject();
        });
        QString escolhida = atual;
        const bool resultado = EscolhePortaImpressora(escolhida);
        *encerrado = true;
        QVERIFY(achou);
        QCOMPARE(indice, indiceMostrado);
        QVERIFY(focoNaLista);
        QCOMPARE(resultado, aceito);
        QCOMPARE(escolhida, porta);
    }

    void portaItens()
    {
        TF_PortaImpressao7 dialogo;
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Porta Impressão"));
        QCOMPARE(dialogo.GroupBox1->title(), QStringLiteral("Porta"));
        QCOMPARE(dialogo.B_OK->text(), QStringLiteral("&OK"));
        QVERIFY(dialogo.ComboBox1->isEditable());
        QStringList itens;
        for (int i = 0; i < dialogo.ComboBox1->count(); ++i)
            itens << dialogo.ComboBox1->itemText(i);
        // Ten ports here, LPT4 and COM4 included, in an editable list.
        QCOMPARE(itens, (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3",
                                     "COM4"}));
        // OK beside Sair on the toolbar
        QCOMPARE(dialogo.B_OK->parentWidget(), dialogo.ToolBar1);
        // B_Sair starts where B_OK ends, so the two sit side by side from the left edge.
        QCOMPARE(dialogo.B_OK->x(), 0);
        QCOMPARE(dialogo.B_Sair->x(), dialogo.B_OK->width());
    }

    void porta_data()
    {
        QTest::addColumn<QByteArray>("arquivo"); // "<sem arquivo>": none
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QStringList>("acoes");
        QTest::addColumn<bool>("erro");
        QTest::addColumn<int>("resultado"); // -1: still open
        QTest::addColumn<QByteArray>("final");
        const QByteArray nenhum("<sem arquivo>");
        // final is PORT.INI after the case, and -1 in resultado means the dialog stays open. Typed
        // text is written after "[PORTA] " as it stands, case and blanks included.
        QTest::newRow("typed and OK") << nenhum << "" << QStringList{"digita:LPT1", "clique:B_OK"} << false
                                      << 1 << QByteArray("[PORTA] LPT1");
        // From an empty entry, the first Down picks PRN and the second TSPRN.
        QTest::newRow("picked from the list") << nenhum << "" << QStringList{"Down", "Down", "clique:B_OK"}
                                              << false << 1 << QByteArray("[PORTA] TSPRN");
        QTest::newRow("a Linux device keeps its case")
            << nenhum << "" << QStringList{"digita:/dev/ttyUSB0", "clique:B_OK"} << false << 1
            << QByteArray("[PORTA] /dev/ttyUSB0");
        QTest::newRow("one blank is written as it is")
            << nenhum << "" << QStringList{"digita: ", "clique:B_OK"} << false << 1
            << QByteArray("[PORTA]  ");
        QTest::newRow("file shown, replaced")
            << QByteArray("[PORTA] COM2") << "COM2" << QStringList{"apaga", "digita:com4", "clique:B_OK"}
            << false << 1 << QByteArray("[PORTA] com4");
        QTest::newRow("Sair writes nothing")
            << QByteArray("[PORTA] COM2") << "COM2" << QStringList{"digita:9", "clique:B_Sair"} << false << 0
            << QByteArray("[PORTA] COM2");
        QTest::newRow("Ctrl+F4 writes nothing")
            << nenhum << "" << QStringList{"digita:LPT2", "CtrlF4"} << false << 0 << nenhum;
        // A file without the blank after [PORTA] still shows COM2; an empty entry then leaves the
        // file unchanged.
        QTest::newRow("empty: error, file kept, stays open")
            << QByteArray("[PORTA]COM2") << "COM2" << QStringList{"apaga", "clique:B_OK"} << true << -1
            << QByteArray("[PORTA]COM2");
        QTest::newRow("empty and no file: error, nothing written")
            << nenhum << "" << QStringList{"clique:B_OK"} << true << -1 << nenhum;
    }
    void porta()
    {
        QFETCH(QByteArray, arquivo);
        QFETCH(QString, mostrado);
        QFETCH(QStringList, acoes);
        QFETCH(bool, erro);
        QFETCH(int, resultado);
        QFETCH(QByteArray, final);
        // Rows with the marker start with no PORT.INI at all.
        if (arquivo != "<sem arquivo>") {
            QFile f(QStringLiteral("PORT.INI"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(arquivo);
        }
        TF_PortaImpressao7 dialogo;
        // Stays -1 until finished fires, matching the rows where the dialog stays open.
        int finalizado = -1;
        connect(&dialogo, &QDialog::finished, this, [&](int r) { finalizado = r; });
        dialogo.show();
        QVERIFY(Ativa(&dialogo));
        QCOMPARE(dialogo.ComboBox1->currentText(), mostrado);
        QVERIFY(dialogo.ComboBox1->hasFocus());

        // an error box, if one comes, is read and closed with Enter
        QString textoCaixa;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        // Armed before the actions, because clicking B_OK blocks inside the error box's own loop
        // until this callback closes it.
        auto encerrado = QuandoModal<QMessageBox>([&](QMessageBox *caixa) {
            textoCaixa = caixa->text();
            icone = caixa->icon();
            QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Return);
            if (caixa->isVisible())
                caixa->reject();
        });
        Executa(&dialogo, acoes);
        *encerrado = true;

        if (erro) {
            QCOMPARE(textoCaixa, QStringLiteral("A porta de impressão não foi selecionada!"));
            QCOMPARE(icone, QMessageBox::Critical);
        } else {
            // No box came, so the text was never set.
            QCOMPARE(textoCaixa, QString());
        }
        // A dialog kept open is still visible; otherwise finished must have carried the row's
        // code.
        QCOMPARE(dialogo.isVisible(), resultado == -1);
        QCOMPARE(finalizado, resultado);
        QCOMPARE(ConteudoPortIni(), final);
    }
};

QTEST_MAIN(TstDialogosImpressao)
#include "tst_dialogos_impressao.moc"

/*
 * Qt Test cases for the TF_Aviso notice dialog: how MostraAviso cleans and shows its text at a
 * given size with only an OK button, which sound it picks from a per-case settings file, and which
 * answer code each button, key or close gives. Because MostraAviso blocks in the dialog's modal
 * loop, each case first queues ObservaEFechaAviso, which runs inside that loop, records the
 * dialog's state into an Observado and closes it; the test then checks the record. init gives
 * every case an empty settings file through Configura.
 */
#include "dialogs/U_Aviso.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Starts with values opposite to the expected ones (OK hidden, Sim and Não shown, -1 beeps), so a
// case fails if the observer never filled it.
struct Observado
{
    bool achou = false;
    QString texto;
    int tamanho = 0;
    bool simVisivel = true, okVisivel = false, naoVisivel = true;
    bool continuouAbertoComEsc = false;
    TF_Aviso::TSomAviso som = TF_Aviso::SemSom;
    int bipes = -1;
};

// Once the notice is up: records what it shows, tries Esc, then closes it with Enter.
void ObservaEFechaAviso(Observado *obs)
{
    // A zero timer fires only once an event loop runs, which here is the modal loop MostraAviso
    // enters.
    QTimer::singleShot(0, [obs]() {
        auto *aviso = qobject_cast<TF_Aviso *>(QApplication::activeModalWidget());
        // Closing any other notice lets MostraAviso return, so the case fails on achou instead of
        // waiting forever.
        if (!aviso) {
            // never leave a modal loop behind
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *outro = qobject_cast<TF_Aviso *>(w))
                    outro->reject();
            return;
        }
        obs->achou = true;
        obs->texto = aviso->lblAviso->text();
        obs->tamanho = aviso->lblAviso->font().pointSize();
        obs->simVisivel = aviso->btnSim->isVisible();
        obs->okVisivel = aviso->btnOk->isVisible();
        obs->naoVisivel = aviso->btnNao->isVisible();
        obs->som = aviso->SomTocado();
        obs->bipes = aviso->Bipes();
        // Keys go to the focused child, or to the dialog itself when none has focus.
        QWidget *foco = aviso->focusWidget() ? aviso->focusWidget() : aviso;
        QTest::keyClick(foco, Qt::Key_Escape);
        // Read right after Esc: still visible means Esc did not close it.
        obs->continuouAbertoComEsc = aviso->isVisible();
        QTest::keyClick(aviso->focusWidget() ? aviso->focusWidget() : aviso, Qt::Key_Return);
        // A last reject ensures MostraAviso returns even if Enter did not close the dialog.
        if (aviso->isVisible())
            aviso->reject();
    });
}

} // namespace

class TstAviso : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;
    int contador = 0;

    // a fresh settings file for each case
    void Configura(const QString &arquivoSom, const QString &programa)
    {
        // A new numbered file per call, so no case sees keys written by an earlier one.
        const QString caminho = pasta.filePath(QStringLiteral("config%1.ini").arg(++contador));
        {
            QSettings s(caminho, QSettings::IniFormat);
            // A null string leaves the key out of the file altogether.
            if (!arquivoSom.isNull())
                s.setValue(QStringLiteral("Aviso/ArquivoSom"), arquivoSom);
            if (!programa.isNull())
                s.setValue(QStringLiteral("Aviso/ProgramaSom"), programa);
        }
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
        // Set only after the QSettings scope has ended and the file is written, so whatever reads
        // the variable finds the keys.
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(caminho));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(pasta.isValid()); }
    // Before each case: a settings file with neither key.
    void init() { Configura(QString(), QString()); }

    void texto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        // Expected: surrounding blanks and line breaks trimmed, an inner CR or CR LF turned into
        // one LF, and tags shown literally rather than as rich text.
        QTest::newRow("blanks around") << "   Brinco já registrado hoje   "
                                       << "Brinco já registrado hoje";
        QTest::newRow("line breaks around") << "\r\n\tLote sem D.I.A.\r\n"
                                            << "Lote sem D.I.A.";
        QTest::newRow("inner carriage return") << "Brinco não encontrado\rVerifique o lote"
                                               << "Brinco não encontrado\nVerifique o lote";
        QTest::newRow("inner CR LF") << "Linha 1\r\nLinha 2"
                                     << "Linha 1\nLinha 2";
        QTest::newRow("markup shown as text") << "<b>Atenção</b>"
                                              << "<b>Atenção</b>";
    }
    void texto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        Observado obs;
        ObservaEFechaAviso(&obs);
        // Size 15 and no error sound; the call returns only after the observer has closed the
        // dialog.
        MostraAviso(texto, 15, false);
        QVERIFY(obs.achou);
        QCOMPARE(obs.texto, mostrado);
        QCOMPARE(obs.tamanho, 15);
        QVERIFY(obs.okVisivel);
        QVERIFY(!obs.simVisivel);
        QVERIFY(!obs.naoVisivel);
        // without a No button Esc does not close the notice; Enter does
        QVERIFY(obs.continuouAbertoComEsc);
        // the dialog is gone once MostraAviso returns
        for (QWidget *janela : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TF_Aviso *>(janela));
    }

    void som_data()
    {
        QTest::addColumn<bool>("somErro");
        QTest::addColumn<QString>("arquivo"); // "" none, "ausente", "presente"
        QTest::addColumn<QString>("programa");
        QTest::addColumn<int>("som");
        QTest::addColumn<int>("bipes");
        // somErro false gives no sound and no beep whatever is configured; with it, no file set, a
        // missing file or a player that cannot start each fall back to one beep.
        QTest::newRow("no sound asked") << false << "presente"
                                        << "/bin/true" << int(TF_Aviso::SemSom) << 0;
        QTest::newRow("no sound file set: one beep") << true << ""
                                                     << "" << int(TF_Aviso::SomBipe) << 1;
        QTest::newRow("sound file missing: one beep") << true << "ausente"
                                                      << "/bin/true" << int(TF_Aviso::SomBipe) << 1;
        QTest::newRow("sound file played") << true << "presente"
                                           << "/bin/true" << int(TF_Aviso::SomArquivo) << 0;
        QTest::newRow("no player to run: one beep") << true << "presente"
                                                    << "/nao/existe/tocador" << int(TF_Aviso::SomBipe) << 1;
    }
    void som()
    {
        QFETCH(bool, somErro);
        QFETCH(QString, arquivo);
        QFETCH(QString, programa);
        QFETCH(int, som);
        QFETCH(int, bipes);
        QString caminhoSom;
        if (arquivo == QLatin1String("presente")) {
            // A 12-byte file starting with a RIFF/WAVE header is enough to count as present; the
            // rows pair it with /bin/true, which starts and exits with success.
            caminhoSom = pasta.filePath(QStringLiteral("Erro.wav"));
            QFile f(caminhoSom);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("RIFF\0\0\0\0WAVE", 12));
        } else if (arquivo == QLatin1String("ausente")) {
            // A path that is configured but never created.
            caminhoSom = pasta.filePath(QStringLiteral("nao-existe.wav"));
        }
        Configura(caminhoSom, programa);

        Observado obs;
        ObservaEFechaAviso(&obs);
        MostraAviso(QStringLiteral("Falha na leitura"), 15, somErro);
        QVERIFY(obs.achou); // the notice shows whatever the sound did
        QCOMPARE(int(obs.som), som);
        QCOMPARE(obs.bipes, bipes);
    }

    void respostas_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("resposta");
        // Expected codes: Sim 6, OK 1, Não 7, closing by the window 0; Esc gives the Não code even
        // with focus on OK.
        QTest::newRow("click on Sim") << "clique:btnSim" << 6;
        QTest::newRow("click on OK") << "clique:btnOk" << 1;
        QTest::newRow("click on Não") << "clique:btnNao" << 7;
        QTest::newRow("Enter on Sim") << "enter:btnSim" << 6;
        QTest::newRow("Enter on OK") << "enter:btnOk" << 1;
        QTest::newRow("Esc answers Não") << "esc:btnOk" << 7;
        QTest::newRow("close box") << "fechar" << 0;
    }
    void respostas()
    {
        QFETCH(QString, acao);
        QFETCH(int, resposta);
        TF_Aviso aviso;
        // Built directly, so this checks the default text and size before any MostraAviso.
        QCOMPARE(aviso.lblAviso->text(), QStringLiteral("Aviso"));
        QCOMPARE(aviso.size(), QSize(605, 222));
        aviso.show();
        QApplication::setActiveWindow(&aviso);
        QVERIFY(QTest::qWaitForWindowActive(&aviso));
        const QStringList partes = acao.split(QLatin1Char(':'));
        // For "fechar" there is no button name and botao stays null; that branch does not use it.
        QPushButton *botao = partes.size() > 1 ? aviso.findChild<QPushButton *>(partes.at(1)) : nullptr;
        if (partes.at(0) == QLatin1String("clique")) {
            QTest::mouseClick(botao, Qt::LeftButton);
        } else if (partes.at(0) == QLatin1String("enter")) {
            botao->setFocus();
            QTest::keyClick(botao, Qt::Key_Return);
        } else if (partes.at(0) == QLatin1String("esc")) {
            botao->setFocus();
            QTest::keyClick(botao, Qt::Key_Escape);
        } else {
            aviso.close();
        }
        QVERIFY(!aviso.isVisible());
        QCOMPARE(aviso.resposta, resposta);
        // Both the public resposta field and the dialog result must carry the same code.
        QCOMPARE(aviso.result(), resposta);
    }
};

QTEST_MAIN(TstAviso)
#include "tst_aviso.moc"

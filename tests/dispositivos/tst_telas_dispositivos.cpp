/*
 * Exercises the device screens in a widget application. It covers the serial port settings dialog
 * alone and through PerguntaConfiguracaoPorta, the TLampadaLeitor lamp following a TLeitorSerial,
 * ConfiguraLeitor with the real dialog, and the warning box that TLeitoresCodigo raises. Modal
 * dialogs block the test, so quandoAparecer schedules the interaction on a timer that the dialog's
 * own event loop runs. Reader tests open a TParPty pseudo-terminal and use its path as the port.
 * initTestCase points TMPDIR and the PONTOCONTROLE variables at a temporary folder.
 */
#include "devices/U_ConfiguracaoPortaSerial.h"
#include "devices/U_LampadaLeitor.h"
#include "devices/U_LeitoresCodigo.h"
#include "tests/dispositivos/ParPty.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs acao on the first visible top-level widget of type T as soon as one shows up (a modal
// dialog's own event loop runs the timer). encontrou tells the test it happened.
template <typename T>
void quandoAparecer(bool *encontrou, std::function<void(T *)> acao, int tentativas = 200)
{
    // Every 50 ms this scans the top-level widgets. With the default 200 attempts it gives up
    // after about ten seconds, leaving *encontrou false so that the caller's QVERIFY fails. The
    // lambda captures by value, so the bool that encontrou points to must outlive the search.
    QTimer::singleShot(50, [=]() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *alvo = qobject_cast<T *>(w); alvo && alvo->isVisible()) {
                *encontrou = true;
                acao(alvo);
                // Only the first match is handled, and the retries stop there.
                return;
            }
        if (tentativas > 0)
            quandoAparecer<T>(encontrou, acao, tentativas - 1);
    });
}

QColor corDoCentro(QWidget &w)
{
    const QImage img = w.grab().toImage();
    // Renders the widget off screen and returns its middle pixel; for the 18 by 18 lamp that is
    // pixel (9, 9).
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

} // namespace

class TstTelasDispositivos : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;

private Q_SLOTS:
    void initTestCase()
    {
        // The folder must exist before the variables point at it.
        QVERIFY(pasta.isValid());
        // Files the code writes, such as the INI checked in configuraLeitorComDialogo, land in the
        // private folder and are removed with it.
        qputenv("TMPDIR", QFile::encodeName(pasta.path()));
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(pasta.path()));
        // This settings file is not created here.
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(pasta.filePath(QStringLiteral("nenhum.ini"))));
    }

    void dialogoMostraEDevolve_data()
    {
        QTest::addColumn<TConfiguracaoPorta>("configuracao");
        QTest::newRow("defaults") << TConfiguracaoPorta();
        TConfiguracaoPorta c;
        c.Porta = QStringLiteral("/dev/ttyUSB0");
        c.BaudRate = 38400;
        c.DataBits = QSerialPort::Data7;
        c.StopBits = QSerialPort::OneAndHalfStop;
        c.Parity = QSerialPort::MarkParity;
        c.FlowControl = QSerialPort::HardwareControl;
        QTest::newRow("every setting changed") << c;
        TConfiguracaoPorta custom;
        custom.BaudRate = 250000;
        custom.Parity = QSerialPort::SpaceParity;
        custom.FlowControl = QSerialPort::SoftwareControl;
        // The dialog must still show this rate and return it, even though the combo box does not
        // list it.
        QTest::newRow("rate outside the list") << custom;
    }
    void dialogoMostraEDevolve()
    {
        QFETCH(TConfiguracaoPorta, configuracao);
        TF_ConfiguracaoPortaSerial dialogo(configuracao);
        QCOMPARE(dialogo.configuracao(), configuracao);
        // The combo shows the rate as plain decimal text, for example 38400 for the second row.
        QCOMPARE(dialogo.cbBaudRate->currentText(), QString::number(configuracao.BaudRate));
    }

    void dialogoEditado()
    {
        TF_ConfiguracaoPortaSerial dialogo{TConfiguracaoPorta()};
        dialogo.cbPorta->setCurrentText(QStringLiteral("COM3"));
        dialogo.cbBaudRate->setCurrentText(QStringLiteral("19200"));
        dialogo.cbDataBits->setCurrentIndex(dialogo.cbDataBits->findText(QStringLiteral("7")));
        dialogo.cbStopBits->setCurrentIndex(dialogo.cbStopBits->findText(QStringLiteral("2")));
        // Parity is picked by its Portuguese label, which maps to QSerialPort::OddParity.
        dialogo.cbParity->setCurrentIndex(dialogo.cbParity->findText(QStringLiteral("Ímpar")));
        // Index 1 of the flow control list is hardware control, as the last check shows.
        dialogo.cbFlowControl->setCurrentIndex(1);
        const TConfiguracaoPorta c = dialogo.configuracao();
        QCOMPARE(c.Porta, QStringLiteral("COM3"));
        QCOMPARE(c.BaudRate, 19200);
        QCOMPARE(c.DataBits, QSerialPort::Data7);
        QCOMPARE(c.StopBits, QSerialPort::TwoStop);
        QCOMPARE(c.Parity, QSerialPort::OddParity);
        QCOMPARE(c.FlowControl, QSerialPort::HardwareControl);
    }

    void dialogoRecusaCampoVazio_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("velocidade");
        QTest::addColumn<QString>("mensagem");
        // A port of blanks only counts as empty, so the name is trimmed before the check.
        QTest::newRow("no port") << "  "
                                 << "9600"
                                 << "Informe a porta de comunicação.";
        QTest::newRow("no rate") << "COM1"
                                 << ""
                                 << "Informe uma velocidade válida, em bits por segundo.";
    }
    void dialogoRecusaCampoVazio()
    {
        QFETCH(QString, porta);
        QFETCH(QString, velocidade);
        QFETCH(QString, mensagem);
        TF_ConfiguracaoPortaSerial dialogo{TConfiguracaoPorta()};
        // The dialog is shown first, so that its visibility after the refused accept proves it
        // stayed open.
        dialogo.show();
        dialogo.cbPorta->setCurrentText(porta);
        dialogo.cbBaudRate->setCurrentText(velocidade);
        bool viu = false;
        QString texto;
        quandoAparecer<QMessageBox>(&viu, [&](QMessageBox *m) {
            texto = m->text();
            m->accept();
        });
        // accept() validates and shows the message box modally; with a field empty it does not
        // close. The scheduled handler reads the box and dismisses it.
        dialogo.accept();
        QVERIFY(viu);
        QCOMPARE(texto, mensagem);
        QVERIFY(dialogo.isVisible()); // still open for the correction
        // The result is still 0, the value it had before any accept.
        QCOMPARE(dialogo.result(), 0);
    }

    void perguntaConfiguracao_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancelar") << false;
    }
    void perguntaConfiguracao()
    {
        QFETCH(bool, confirma);
        bool viu = false;
        quandoAparecer<TF_ConfiguracaoPortaSerial>(&viu, [confirma](TF_ConfiguracaoPortaSerial *d) {
            d->cbPorta->setCurrentText(QStringLiteral("COM4"));
            auto *botoes = d->findChild<QDialogButtonBox *>();
            // Clicking the real button runs the dialog's own accept or reject path.
            QTest::mouseClick(botoes->button(confirma ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        // The optional holds a value only when the dialog was confirmed.
        const std::optional<TConfiguracaoPorta> r = PerguntaConfiguracaoPorta(TConfiguracaoPorta(), nullptr);
        QVERIFY(viu);
        QCOMPARE(r.has_value(), confirma);
        if (confirma)
            QCOMPARE(r->Porta, QStringLiteral("COM4"));
    }

    void lampadaSegueOLeitor()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial leitor(QStringLiteral("ComPort"));
        TLampadaLeitor lampada;
        lampada.resize(18, 18);
        // The tooltip is already set before any reader is attached.
        QCOMPARE(lampada.toolTip(), QStringLiteral("Leitor Ativado"));
        lampada.acompanha(&leitor);
        QVERIFY(!lampada.ligada());
        // Colour of the lamp while off, kept to compare with after the device goes away.
        const QColor apagada = corDoCentro(lampada);

        TParametrizacaoPeriferico p;
        p.TipoLeitor = QStringLiteral("S");
        // The pseudo-terminal path serves as the port; with type S, AbreLeitor opens it.
        p.PortaComunicacaoLeitor = par.leitor();
        QVERIFY(AbreLeitor(leitor, p));
        QVERIFY(lampada.ligada());
        const QColor acesa = corDoCentro(lampada);
        // Lit means mostly green: green above 150 and red below 100.
        QVERIFY(acesa.green() > 150 && acesa.red() < 100);
        QVERIFY(apagada.green() < acesa.green());

        par.encerra(); // the device goes away
        // Closing the pseudo-terminal must turn the lamp off. QTRY polls while processing events,
        // for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!lampada.ligada(), 20000);
        QCOMPARE(corDoCentro(lampada), apagada);
        // Detaching leaves the lamp off.
        lampada.acompanha(nullptr);
        QVERIFY(!lampada.ligada());
    }

    // The setup button with the real dialog: OK opens the port with the chosen settings.
    void configuraLeitorComDialogo()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial leitor(QStringLiteral("ComPort"));
        TLampadaLeitor lampada;
        lampada.acompanha(&leitor);
        bool viu = false;
        const QString caminho = par.leitor();
        quandoAparecer<TF_ConfiguracaoPortaSerial>(&viu, [caminho](TF_ConfiguracaoPortaSerial *d) {
            d->cbPorta->setCurrentText(caminho);
            d->cbBaudRate->setCurrentText(QStringLiteral("4800"));
            d->accept();
        });
        // ConfiguraLeitor blocks in the dialog until the scheduled handler accepts it. After that,
        // the port is open with the chosen rate and the INI file checked below exists.
        ConfiguraLeitor(leitor, static_cast<QWidget *>(nullptr));
        QVERIFY(viu);
        QVERIFY(leitor.aberta());
        QVERIFY(lampada.ligada());
        QCOMPARE(leitor.configuracao().BaudRate, 4800);
        QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("KORVANTA/PORT.INI"))));
    }

    void advertenciaEmCaixa()
    {
        QWidget tela;
        TLeitoresCodigo leitores;
        // The connection uses tela as its context object, so it ends when tela is destroyed at the
        // end of the test.
        QObject::connect(&leitores, &TLeitoresCodigo::advertencia, &tela, [&tela](const QString &texto) {
            MostraAdvertencia(&tela, TituloAdvertenciaLeitor, texto);
        });
        TParametrizacaoPeriferico p;
        p.TipoLeitor = QStringLiteral("S");
        // a port name that looks like markup is shown as it is
        p.PortaComunicacaoLeitor = QStringLiteral("/dev/<b>nada</b>");

        bool viu = false;
        QString titulo, texto;
        Qt::TextFormat formato = Qt::AutoText;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        quandoAparecer<QMessageBox>(&viu, [&](QMessageBox *m) {
            titulo = m->windowTitle();
            texto = m->text();
            formato = m->textFormat();
            icone = m->icon();
            m->accept();
        });
        // Opening the missing port fails and emits advertencia. The connected slot then shows the
        // box, which the handler records and closes.
        QVERIFY(!leitores.AbreLeitorCodigoBarras(p));
        QVERIFY(viu);
        QCOMPARE(titulo, QStringLiteral(".:: Advertência ::."));
        QCOMPARE(texto,
                 QStringLiteral("Porta de Comunicação parametrizada \"/dev/<b>nada</b>\" não existe ou "
                                "está indisponível."));
        // Plain-text format keeps the <b> tags as visible characters, matching the expected text.
        QCOMPARE(formato, Qt::PlainText);
        QCOMPARE(icone, QMessageBox::Warning);
        QVERIFY(!leitores.ComPort.aberta());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and message boxes need.
QTEST_MAIN(TstTelasDispositivos)
#include "tst_telas_dispositivos.moc"

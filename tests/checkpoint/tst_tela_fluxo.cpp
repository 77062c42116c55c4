// The real checkpoint screen at work on the demo day, under the offscreen platform: a barcode reader
// on a pseudo-terminal, the keyboard and the keyboard-wedge scanner take one animal up to an enabled
// Confirm button; the focus after start-up and after the steps; a database failure while a code is
// handled; the screen layout for every combination of the layout parameters.

#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "tests/dispositivos/ParPty.h"
#include "tests/suporte/BancoTeste.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Gives a label's or line edit's text so checks can compare either kind by text alone. Any other
// widget, or a null pointer, gives an empty string, since qobject_cast returns null for both.
QString textoDe(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

// Closes the next modal message box from the event loop and keeps its text.
class TFechaCaixa
{
public:
    // The timer is armed here, so the object must be built before the call that opens the box. Its
    // first look comes 50 ms later, once the box's own modal loop is running the event loop.
    TFechaCaixa()
    {
        // The lambda captures this, so the object must outlive every pending attempt: up to about
        // 100 tries of 50 ms, roughly five seconds.
        QTimer::singleShot(50, [this] { tenta(); });
    }
    // Empty until a message box has been found and closed.
    QString texto;

private:
    void tenta()
    {
        // A modal dialog that is not a QMessageBox gives null here and is treated as though
        // nothing were open yet.
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa) {
            // The counter starts at zero, so at most 99 retries follow the first look. With
            // nothing modal it gives up after about 5 s and leaves texto empty.
            if (++FTentativas < 100)
                QTimer::singleShot(50, [this] { tenta(); });
            return;
        }
        // The text is taken before close, so the test can still check the message after the modal
        // loop returns.
        texto = caixa->text();
        caixa->close();
    }
    int FTentativas = 0;
};

} // namespace

// Each slot sets up its own test database and form and drives them with keys, reader bytes or
// signals. It then reads back the widgets' text and the logic's state.
class TstTelaFluxo : public QObject
{
    Q_OBJECT
    // keys go where the keyboard's would: to the focused control, else to the form
    static void tecla(QWidget &form, Qt::Key k)
    {
        // Falls back to the form when no widget has focus, so a key still reaches the form's
        // handlers.
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(foco, k);
    }
    static void digita(QWidget &form, const QString &texto)
    {
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        // keyClicks sends one key event per character, so a field's input rules see each letter as
        // typed: "x1m" in the sex field ends as "M".
        QTest::keyClicks(foco, texto);
    }

    // where the keyboard is: the form itself, or an enabled, visible field (empty when right)
    static QString erroFoco(TF_PontoControleRastreabilidade1 &form, const QString &esperado)
    {
        // focusWidget is null while the window is not active, which is why mostra waits for
        // activation before anything checks focus.
        QWidget *foco = QApplication::focusWidget();
        if (!foco)
            return QStringLiteral("sem foco");
        // An empty name means the step wants keys at the form itself, which only reaches its
        // shortcuts with key preview on, so both are checked.
        if (esperado.isEmpty()) {
            if (foco != &form)
                return QStringLiteral("foco em ") + foco->objectName();
            if (!form.KeyPreview())
                return QStringLiteral("sem pré-visualização das teclas");
            return QString();
        }
        // Compared by object name, the same name componente uses to find widgets.
        if (foco->objectName() != esperado)
            return QStringLiteral("foco em ") + foco->objectName();
        // Focus on a disabled or hidden field would swallow keys with nothing on screen to show
        // where they went.
        if (!foco->isEnabled() || !foco->isVisible())
            return QStringLiteral("foco num campo fechado");
        return QString();
    }

    // FormShow, the form's start-up handler, runs before the window is shown. Activation is
    // awaited so focus checks right after start-up see real focus.
    static void mostra(TF_PontoControleRastreabilidade1 &form)
    {
        form.FormShow();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

private Q_SLOTS:
    // ClientName is the station name the parameter rows are keyed on; the updates below match
    // ESTACAO = 'ESTACAO-DEMO'.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
    }

    void umAnimalInteiro_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("brinco");
        QTest::addColumn<QString>("mensagem");
        // company 1 prints a label at confirmation; company 2 reads badges at the second checkpoint
        QTest::newRow("etiqueta") << QStringLiteral("1") << QStringLiteral("0105500004821130")
                                  << QStringLiteral("Brinco OK");
        QTest::newRow("crachá") << QStringLiteral("2") << QStringLiteral("NR")
                                << QStringLiteral("Animal Não Rastreado!");
    }

    void umAnimalInteiro()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, brinco);
        QFETCH(QString, mensagem);
        // The pseudo-terminal pair gives the screen a serial port to open, named by
        // leitor.leitor(), and gives the test the other end to write packets into.
        TParPty leitor;
        QVERIFY2(leitor.inicia(), qPrintable(leitor.erro()));
        TBancoTeste banco(true);
        auto lib = banco.conecta(empresa);
        // Done before the form is built, because the reader port is checked as open right after
        // mostra. '[' and ']' frame each packet, so every reading below is sent as "[code]".
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, "
                                 "TIPO_LEITOR = 'S', PORTA_LEITOR = '%1', STRING_INICIO_LEITOR = '[', "
                                 "STRING_FIM_LEITOR = ']', BITS_SEGUNDOS_LEITOR = 9600 "
                                 "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = %2")
                      .arg(leitor.leitor(), empresa));

        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        TPontoControleLogica &l = form.logica();
        QVERIFY(l.leitores().ComPort.aberta());
        // The screen starts in the F2 step, the one that waits for an ear tag.
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));
        // Confirm stays disabled until the animal's steps are filled; it is checked enabled once
        // ear tag, sex, age band and breed are in.
        auto *confirma = qobject_cast<QPushButton *>(form.componente(QStringLiteral("btnConfirma")));
        QVERIFY(!confirma->isEnabled());

        // the ear tag from the reader
        QVERIFY(leitor.envia("[" + brinco.toLatin1() + "]"));
        // Serial bytes arrive through the event loop, so the label is polled for up to 10 s
        // instead of read at once.
        QTRY_COMPARE_WITH_TIMEOUT(textoDe(form.componente(QStringLiteral("lblMensagem"))), mensagem, 10000);
        QCOMPARE(textoDe(form.componente(QStringLiteral("edtBrinco"))), brinco);
        QVERIFY(l.operacao().leuBrinco);
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));

        // sex by hand: F5 opens the field, the letter is taken in capitals, Enter closes it
        tecla(form, Qt::Key_F5);
        // F5 puts focus in edtSexo and, as the next line checks, turns key preview off so letters
        // reach the field instead of the form's shortcuts.
        QVERIFY2(erroFoco(form, QStringLiteral("edtSexo")).isEmpty(),
                 qPrintable(erroFoco(form, QStringLiteral("edtSexo"))));
        QVERIFY(!form.KeyPreview());
        auto *sexo = qobject_cast<QLineEdit *>(form.componente(QStringLiteral("edtSexo")));
        // Selecting first makes the typed text replace whatever the field shows.
        sexo->selectAll();
        digita(form, QStringLiteral("x1m"));
        QCOMPARE(sexo->text(), QStringLiteral("M"));
        // Enter ends the field's edit and gives the keys back to the form; only then is the value
        // in the logic's registro.
        tecla(form, Qt::Key_Return);
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));
        QCOMPARE(l.registro().sexo.value, TValor("M"));

        // the age band by hand: letters are not taken
        tecla(form, Qt::Key_F6);
        QVERIFY2(erroFoco(form, QStringLiteral("edtIdade")).isEmpty(),
                 qPrintable(erroFoco(form, QStringLiteral("edtIdade"))));
        // Of "a4" only the digit is taken, so the field shows "4" and the band id becomes 4.
        digita(form, QStringLiteral("a4"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("edtIdade"))), QStringLiteral("4"));
        tecla(form, Qt::Key_Return);
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));
        QCOMPARE(l.registro().idade.idFaixa, TValor(4));

        // the breed by the keyboard-wedge scanner: "X", the code, Enter
        digita(form, QStringLiteral("Xr3"));
        // Enter ends the scanner sequence; with focus still on the form, "Xr3" sets breed id 3,
        // shown in the combo as "CRUZAMENTO INDUSTRIAL".
        tecla(form, Qt::Key_Return);
        QCOMPARE(l.registro().raca.idRaca, TValor(3));
        auto *raca = qobject_cast<QComboBox *>(form.componente(QStringLiteral("dblkRaca")));
        QCOMPARE(raca->currentText(), QStringLiteral("CRUZAMENTO INDUSTRIAL"));
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));

        // the breed by type-ahead in the list
        tecla(form, Qt::Key_F7);
        QVERIFY2(erroFoco(form, QStringLiteral("dblkRaca")).isEmpty(),
                 qPrintable(erroFoco(form, QStringLiteral("dblkRaca"))));
        // Type-ahead matches as letters arrive: "ne" selects NELORE, and the logic keeps the
        // search in capitals as "NE".
        digita(form, QStringLiteral("ne"));
        QCOMPARE(raca->currentText(), QStringLiteral("NELORE"));
        QCOMPARE(l.pesquisaDaRaca(), QStringLiteral("NE"));
        // closing the drop-down starts the search again
        raca->showPopup();
        // Opening and closing the popup clears the gathered search, so the next letters start a
        // new match.
        raca->hidePopup();
        QVERIFY(l.pesquisaDaRaca().isEmpty());
        tecla(form, Qt::Key_Return);
        // Enter confirms the type-ahead choice, NELORE, which is breed id 1.
        QCOMPARE(l.registro().raca.idRaca, TValor(1));

        // the manual barcode box takes a code as the reader would
        int tentativas = 0;
        // Retries every 50 ms, up to 100 times, until a modal widget exists. It then writes "s2"
        // into the box's line edit and presses Return. The std::function refers to itself, so it
        // must stay alive while timers are pending; it lives until the slot returns.
        std::function<void()> responde = [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                if (++tentativas < 100)
                    QTimer::singleShot(50, responde);
                return;
            }
            if (auto *e = w->findChild<QLineEdit *>())
                e->setText(QStringLiteral("s2"));
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
        };
        QTimer::singleShot(50, responde);
        // Ctrl+Shift+B opens the manual barcode box. keyClick returns only after responde closes
        // it, so the next check already sees the code's effect: sex "F".
        QTest::keyClick(&form, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(l.registro().sexo.value, TValor("F"));
        // the box gone, the window manager gives the form back the keyboard
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));

        QVERIFY(confirma->isEnabled());
        // every shortcut lights up once nothing more is required (a badge, where this point reads one)
        if (empresa == QLatin1String("2"))
            QCOMPARE(form.componente(QStringLiteral("pnlAtalhoConfirma"))->palette().color(QPalette::Window),
                     QColor(247, 234, 164));
        form.close();
    }

    // whatever a reader sends ends in a message or is ignored: never an error box, never a hang
    void lixoDoLeitor()
    {
        TParPty leitor;
        QVERIFY2(leitor.inicia(), qPrintable(leitor.erro()));
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, "
                                 "TIPO_LEITOR = 'S', PORTA_LEITOR = '%1', STRING_INICIO_LEITOR = '[', "
                                 "STRING_FIM_LEITOR = ']' WHERE ESTACAO = 'ESTACAO-DEMO' "
                                 "AND CODIGO_EMPRESA = 1")
                      .arg(leitor.leitor()));
        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        TPontoControleLogica &l = form.logica();
        QString caixa;
        // A 20 ms timer closes any message box and keeps its text, so a box can't block the test.
        // An empty caixa at the end shows none ever appeared.
        const auto vigia = [&caixa] {
            if (auto *c = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                caixa = c->text();
                c->close();
            }
        };
        QTimer vigilante;
        // The form is the connection's context, so the watch stops if the form is destroyed first.
        connect(&vigilante, &QTimer::timeout, &form, vigia);
        vigilante.start(20);

        // empty packets and NUL bytes: nothing to read
        QVERIFY(leitor.envia(QByteArray("[]", 2)));
        // The explicit length keeps the NUL bytes; without it the literal would end at the first
        // zero byte and send "[" alone.
        QVERIFY(leitor.envia(QByteArray("[\0\0]", 4)));
        // A fixed wait, since the expected outcome is that nothing changes and there is no state
        // to poll for.
        QTest::qWait(300);
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        QVERIFY(!l.operacao().leuBrinco);

        // data that fits an ear tag is looked up as one; bytes no barcode carries and codes longer than
        // the registration holds are refused before any step
        const QList<QPair<QByteArray, QString>> lixo{
            {QByteArray("[1';DROP TABLE DIA;--]"), QStringLiteral("D.I.A. Não Localizado!")},
            {QByteArray("[\x01\x02\xfe\xff\0 77]", 9) + "]",
             QStringLiteral("LEITURA INVÁLIDA! Leia o código novamente.")},
            {"[" + QByteArray(1000, '9') + "]",
             QStringLiteral("CÓDIGO LIDO LONGO DEMAIS! O brinco tem no máximo 20 caracteres.")}};
        // For each packet: back to F2, then a blank label so an earlier message can't pass the
        // check, then send and wait for this packet's message.
        for (const auto &[pacote, esperada] : lixo) {
            l.acionaAtalho(Atalho::F2);
            form.componente(QStringLiteral("lblMensagem"))->setProperty("text", QString());
            QVERIFY(leitor.envia(pacote));
            QTRY_COMPARE_WITH_TIMEOUT(textoDe(form.componente(QStringLiteral("lblMensagem"))), esperada,
                                      10000);
        }
        // longer than any reading: the framer lets it go
        l.acionaAtalho(Atalho::F2);
        form.componente(QStringLiteral("lblMensagem"))->setProperty("text", QString());
        // 2000 digits, twice the previous packet, get no message at all. Only the absence of an
        // error box is checked, since the label was blanked.
        QVERIFY(leitor.envia("[" + QByteArray(2000, '9') + "]"));
        QTest::qWait(300);
        QCOMPARE(caixa, QString());
        // the screen still reads ear tags
        l.acionaAtalho(Atalho::F2);
        // A valid tag afterwards shows the framer recovered after the dropped packet.
        QVERIFY(leitor.envia("[10550004821062]"));
        QTRY_COMPARE_WITH_TIMEOUT(textoDe(form.componente(QStringLiteral("lblMensagem"))),
                                  QStringLiteral("Brinco OK"), 10000);
        form.close();
    }

    void brincoDigitado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("leu");
        QTest::newRow("número") << QStringLiteral("10550004821062") << QStringLiteral("Brinco OK") << true;
        // A "BC" prefix typed by hand is refused as an invalid number, while the same digits alone
        // read as a tag.
        QTest::newRow("BC digitado") << QStringLiteral("BC10550004821062")
                                     << QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!") << false;
    }

    void brincoDigitado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(bool, leu);
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        // F2 puts focus in the ear-tag field for typing.
        tecla(form, Qt::Key_F2);
        QVERIFY2(erroFoco(form, QStringLiteral("edtBrinco")).isEmpty(),
                 qPrintable(erroFoco(form, QStringLiteral("edtBrinco"))));
        // the "?" gives way to what is typed
        QCOMPARE(textoDe(form.componente(QStringLiteral("edtBrinco"))), QString());
        digita(form, digitado);
        tecla(form, Qt::Key_Return);
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblMensagem"))), mensagem);
        QCOMPARE(form.logica().operacao().leuBrinco, leu);
        // Both rows give brincoManual 1, so a typed tag counts as manual even when it is refused.
        QCOMPARE(form.logica().operacao().brincoManual, 1);
        // Focus is only checked for a tag that was read; after a refusal it is left unchecked.
        if (leu)
            QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));
        form.close();
    }

    void falhaDoBancoNoCodigo()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        TPontoControleLogica &l = form.logica();
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        // Cutting the connection the form uses makes the lookup for the next code fail inside the
        // logic.
        lib->desconecta();
        // no box stops the line: the band says the connection was lost, the technical line why
        emit l.leitores().leitura(QStringLiteral("10550004821062"));
        // Emitting the reader's signal directly skips the serial port; the outcome is still polled
        // because handling goes through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(
            textoDe(form.componente(QStringLiteral("lblMensagem"))),
            QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão..."), 5000);
        QCOMPARE(textoDe(form.componente(QStringLiteral("lblMensagemTecnica"))),
                 QStringLiteral("Mensagem Técnica: Não há conexão com o banco de dados."));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        QVERIFY(!l.operacao().leuBrinco);
        QVERIFY(form.isVisible());
        // the database answers again: the next reading opens the connection first and is handled
        emit l.leitores().leitura(QStringLiteral("10550004821062"));
        QTRY_COMPARE_WITH_TIMEOUT(textoDe(form.componente(QStringLiteral("lblMensagem"))),
                                  QStringLiteral("Brinco OK"), 5000);
        QVERIFY(l.operacao().leuBrinco);
        form.close();
    }

    void layout_data()
    {
        QTest::addColumn<QString>("genero");
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<int>("leitor2");
        // Three gender values, three vehicle values and two RFID settings give 18 rows. "NULL" is
        // put into the SQL as written, so the column is set to null.
        for (const char *g : {"0", "1", "NULL"})
            for (const char *v : {"0", "1", "NULL"})
                for (int r : {0, 1})
                    QTest::addRow("genero %s veiculo %s leitor2 %d", g, v, r)
                        << QString::fromLatin1(g) << QString::fromLatin1(v) << r;
    }

    void layout()
    {
        QFETCH(QString, genero);
        QFETCH(QString, veiculo);
        QFETCH(int, leitor2);
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = %1, "
                                 "INFORMAR_VEICULO_PONTO1 = %2 WHERE CODIGO_EMPRESA = 1")
                      .arg(genero, veiculo));
        TBancoTeste::executa(*lib,
                             QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET ATIVA_LEITOR_2 = %1 "
                                            "WHERE ESTACAO = 'ESTACAO-DEMO'")
                                 .arg(leitor2));
        // The parameters are written before the form is built, so the form's start-up reads them.
        TF_PontoControleRastreabilidade1 form;
        mostra(form);

        // every panel the operator sees lies inside the form and covers no other; every field lies
        // inside its panel
        static const char *const paineis[] = {"pnlAtalhoLote",
                                              "pnlLote",
                                              "pnlDataAbate",
                                              "pnlSeqAbate",
                                              "pnlAtalhoBrinco",
                                              "pnlBrinco",
                                              "pnlEdtIdentificadorRFID",
                                              "pnlAtalhoCracha",
                                              "pnlCracha",
                                              "pnlAtalhoSexo",
                                              "pnlSexo",
                                              "pnlAtalhoIdade",
                                              "pnlIdade",
                                              "pnlAtalhoRaca",
                                              "pnlRaca",
                                              "pnlAtalhoGenero",
                                              "pnlGenero",
                                              "pnlAtalhoCarimbo",
                                              "pnlCarimbo",
                                              "pnlAtalhoDesclassificacao",
                                              "pnlDesclassificacao",
                                              "pnlAtalhoConfirma",
                                              "pnlAtalhoTipificacao",
                                              "pnlTipificacao",
                                              "pnlAtalhoQualidade",
                                              "pnlQualidade",
                                              "pnlMensagem",
                                              "pnlSequenciaGerada"};
        static const QList<QPair<const char *, const char *>> campos{
            {"edtBrinco", "pnlBrinco"},
            {"edtIdentificadorRFID", "pnlEdtIdentificadorRFID"},
            {"edtCracha", "pnlCracha"},
            {"edtSexo", "pnlSexo"},
            {"edtIdade", "pnlIdade"},
            {"dblkRaca", "pnlRaca"},
            {"DBLkGenero", "pnlGenero"},
            {"dblkCarimbo", "pnlCarimbo"},
            {"DBLkTipificacao", "pnlTipificacao"},
            {"DBLkQualidade", "pnlQualidade"},
            {"dblkDesclassificacao", "pnlDesclassificacao"},
            {"btnConfirma", "pnlAtalhoConfirma"}};
        // Maps to form coordinates so panels nested at different depths are compared in one space.
        const auto area = [&form](QWidget *w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
        QList<QPair<QString, QRect>> vistos;
        for (const char *nome : paineis) {
            QWidget *w = form.componente(QString::fromLatin1(nome));
            QVERIFY2(w, nome);
            // Panels hidden by a parameter skip both the bounds and the overlap checks.
            if (!w->isVisibleTo(&form))
                continue;
            const QRect r = area(w);
            QVERIFY2(form.rect().contains(r),
                     qPrintable(QStringLiteral("%1 fora da tela").arg(QLatin1String(nome))));
            // Each visible panel is compared with every one seen before it, so n visible panels
            // make n(n-1)/2 overlap checks.
            for (const auto &[outro, ro] : std::as_const(vistos))
                QVERIFY2(!r.intersects(ro),
                         qPrintable(QStringLiteral("%1 cobre %2").arg(QLatin1String(nome), outro)));
            vistos.append({QString::fromLatin1(nome), r});
        }
        for (const auto &[campo, painel] : campos) {
            QWidget *c = form.componente(QString::fromLatin1(campo));
            QWidget *p = form.componente(QString::fromLatin1(painel));
            // Fields hidden by a parameter are not checked against their panel.
            if (!c->isVisibleTo(&form))
                continue;
            QVERIFY2(area(p).contains(area(c)), campo);
        }

        // what the parameters ask for is shown
        const bool mostraGenero = genero != QLatin1String("0") &&
                                  !(genero == QLatin1String("NULL") && veiculo != QLatin1String("1"));
        // Worked cases: genero NULL, veiculo 1 shows both; genero 1, veiculo NULL shows both;
        // genero NULL, veiculo NULL shows neither; genero 0 hides gender whatever veiculo holds.
        const bool mostraCarimbo = veiculo == QLatin1String("1") ||
                                   (veiculo == QLatin1String("NULL") && genero == QLatin1String("1"));
        QCOMPARE(form.componente(QStringLiteral("DBLkGenero"))->isVisibleTo(&form), mostraGenero);
        QCOMPARE(form.componente(QStringLiteral("dblkCarimbo"))->isVisibleTo(&form), mostraCarimbo);
        QCOMPARE(form.componente(QStringLiteral("edtIdentificadorRFID"))->isVisibleTo(&form), leitor2 == 1);
        QVERIFY2(erroFoco(form, QString()).isEmpty(), qPrintable(erroFoco(form, QString())));
        form.close();
    }

    // What the operator types into a field, or chooses in a lookup, is what the checkpoint holds for
    // it: the screen reports each change as it happens, and the checkpoint never reads a widget.
    void oQueOOperadorMudaChegaAoPonto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("faixa de idade") << "edtIdade"
                                        << "12"
                                        << "12";
        QTest::newRow("faixa de idade, uma letra recusada") << "edtIdade"
                                                            << "2a"
                                                            << "2";
        QTest::newRow("sexo em minúscula") << "edtSexo"
                                           << "f"
                                           << "F";
        QTest::newRow("brinco") << "edtBrinco"
                                << "105500003910015"
                                << "105500003910015";
        QTest::newRow("crachá") << "edtCracha"
                                << "4321"
                                << "4321";
        QTest::newRow("sequência da segunda via") << "edtSequenciaAbate"
                                                  << "57"
                                                  << "57";
        // the arrow chooses the first row of the breeds, a click the second
        QTest::newRow("raça pela seta") << "dblkRaca"
                                        << "seta"
                                        << "0";
        QTest::newRow("raça pelo clique") << "dblkRaca"
                                          << "clique"
                                          << "1";
    }

    void oQueOOperadorMudaChegaAoPonto()
    {
        QFETCH(QString, campo);
        QFETCH(QString, teclas);
        QFETCH(QString, esperado);
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        QWidget *w = form.componente(campo);
        QVERIFY(w);
        // the field open to the operator, as its step leaves it (the second copy's sequence by its
        // own button, which also stops the keyboard-wedge scanner)
        if (campo == QLatin1String("edtSequenciaAbate"))
            form.logica().B_SegundaViaClick();
        // The field and every ancestor up to the form are enabled and shown, since a field inside
        // a hidden or disabled panel takes neither focus nor clicks.
        for (QWidget *p = w; p && p != &form; p = p->parentWidget()) {
            p->setEnabled(true);
            p->show();
        }
        w->setFocus();
        // The presenter is what the checkpoint holds, read back here in place of the widgets.
        const TApresentadorPontoControle &ponto = form.logica().apresentador();
        auto *lista = qobject_cast<QComboBox *>(w);
        // Every row that is not a combo is treated as a line edit, so each such field named in the
        // data must be a QLineEdit.
        if (!lista) {
            // the operator clicks into the field and types over what it shows
            QTest::mouseClick(w, Qt::LeftButton);
            qobject_cast<QLineEdit *>(w)->selectAll();
            QTest::keyClicks(w, teclas);
            QCOMPARE(textoDe(w), esperado);
            QCOMPARE(ponto.texto(campo), esperado);
            form.close();
            return;
        }
        const QList<TLinha> linhas = ponto.lista(campo);
        // For combo rows, esperado holds the index of the row to choose.
        const int linha = esperado.toInt();
        QVERIFY(linhas.size() > linha);
        if (teclas == QLatin1String("seta")) {
            QTest::keyClick(w, Qt::Key_Down);
        } else {
            lista->showPopup();
            QAbstractItemView *vista = lista->view();
            // The popup opens and closes through the event loop, hence the polling on both sides
            // of the click.
            QTRY_VERIFY(vista->isVisible());
            // The centre of the row's cell in the column the combo shows, so the click lands on
            // that row.
            const QRect r = vista->visualRect(vista->model()->index(linha, lista->modelColumn()));
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
            QTRY_VERIFY(!vista->isVisible());
        }
        QCOMPARE(lista->currentIndex(), linha);
        // Compared with ID_RACA, so combo rows in the data can only name breed lookups.
        QCOMPARE(ponto.chave(campo), linhas.at(linha).value(QStringLiteral("ID_RACA")));
        form.close();
    }

    void identificadorRFIDEmMaiusculas()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form);
        // The RFID signal is emitted directly; the lower-case text must appear upper-cased in both
        // the field and the registro.
        emit form.logica().leitores().leituraRFID(QStringLiteral("ab12cd"));
        QCOMPARE(textoDe(form.componente(QStringLiteral("edtIdentificadorRFID"))), QStringLiteral("AB12CD"));
        QCOMPARE(form.logica().registro().tagRFID, TValor("AB12CD"));
        form.close();
    }
};

// QTEST_MAIN creates the full QApplication that the widgets, focus and modal boxes above need.
QTEST_MAIN(TstTelaFluxo)
#include "tst_tela_fluxo.moc"

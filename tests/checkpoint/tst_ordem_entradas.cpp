// The order of the operator's inputs on the real checkpoint screen (offscreen platform), whatever
// device they come from: keys and clicks enter through the window system as a keyboard's and a
// mouse's do, readings through readers on pseudo-terminals, EcoTrace answers slowly. An input made
// while the checkpoint waits (the EcoTrace exchange, the start-up's warning box) is handled after
// what is being handled, in the order it happened; a focus change the checkpoint makes itself never
// undoes what the operator was typing.

#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/ConsultaAvulsa.h"
#include "tests/dispositivos/ParPty.h"
#include "tests/etiquetas/Portas.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QString Dia14 = QStringLiteral("10550004821062");        // M, lot 101
const QString Dia16Femea = QStringLiteral("0105500004821130"); // F, lot 101

QString textoDe(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

// A key as the keyboard sends it: queued by the window system for the window that has the focus,
// delivered when the event loop takes user input.
void teclaDoTeclado(QWidget &janela, Qt::Key tecla, const QString &texto = QString())
{
    QWindow *w = janela.windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
}

// A click as the mouse makes it, on the middle of a widget of the window.
void cliqueDoMouse(QWidget &janela, QWidget *alvo)
{
    QWindow *w = janela.windowHandle();
    const QPointF local = alvo->mapTo(&janela, alvo->rect().center());
    const QPointF global = janela.mapToGlobal(local.toPoint());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The demo day's station with its barcode reader (and, when given, its second reader) on the
// pseudo-terminals, EcoTrace at the stand-in, the label to a file port.
struct TCenaTela
{
    TParPty leitor, rfid;
    TBancoTeste banco{true};
    std::unique_ptr<TGlobal_Library> lib;
    TPortasTeste portas;
    TSimuladorTeste simulador;
    std::unique_ptr<TF_PontoControleRastreabilidade1> form;

    bool prepara(bool comRfid, const QString &portaRfid = QString())
    {
        if (!leitor.inicia() || (comRfid && portaRfid.isEmpty() && !rfid.inicia()))
            return false;
        lib = banco.conecta(QStringLiteral("1"));
        executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = '%1'").arg(simulador.url()));
        executa(QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, "
                               "TIPO_LEITOR = 'S', PORTA_LEITOR = '%1', STRING_INICIO_LEITOR = '[', "
                               "STRING_FIM_LEITOR = ']', BITS_SEGUNDOS_LEITOR = 9600, ATIVA_LEITOR_2 = %2, "
                               "TIPO_LEITOR_2 = 'S', PORTA_LEITOR_2 = '%3', STRING_INICIO_LEITOR_2 = '[', "
                               "STRING_FIM_LEITOR_2 = ']', BITS_SEGUNDOS_LEITOR_2 = 9600 "
                               "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = 1")
                    .arg(leitor.leitor())
                    .arg(comRfid ? 1 : 0)
                    .arg(portaRfid.isEmpty() ? rfid.leitor() : portaRfid));
        form = std::make_unique<TF_PontoControleRastreabilidade1>();
        return true;
    }
    // the start-up done, the screen on view and active
    bool abre()
    {
        form->FormShow();
        ajuste::parametros(form->logica(),
                           [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT1"); });
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    TPontoControleLogica &logica() { return form->logica(); }
    void executa(const QString &sql) const { TBancoTeste::executa(*lib, sql); }
    TValor valor(const QString &sql) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(sql);
        q.abre();
        return q.eof() ? TValor::Nulo() : q.campo(0);
    }
    int registros(const QString &brinco) const
    {
        return int(
            valor(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                      .arg(brinco))
                .comoNumero());
    }
    int correlacoes()
    {
        int n = 0;
        for (const auto &r : simulador.requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("CorrelacionamentoAbate")))
                ++n;
        }
        return n;
    }
    // the body of the last correlation EcoTrace received
    QJsonObject ultimaCorrelacao()
    {
        QJsonObject ultima;
        for (const auto &r : simulador.requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("CorrelacionamentoAbate")))
                ultima =
                    QJsonDocument::fromJson(o.value(QStringLiteral("corpo")).toString().toUtf8()).object();
        }
        return ultima;
    }
    QString mensagem() const { return textoDe(form->componente(QStringLiteral("lblMensagem"))); }
    // The animal read and given what this company demands at confirmation: its genre (a code of the
    // reader) and its reception stamp.
    bool animalPronto(const QString &brinco)
    {
        if (!leitor.envia("[" + brinco.toLatin1() + "]"))
            return false;
        if (!QTest::qWaitFor([&] { return logica().operacao().leuBrinco; }, 10000))
            return false;
        const TValor genero = valor(
            QStringLiteral("SELECT MIN(E.ID_ESPECIE_GADO) FROM ZELTA_PEC.ESPECIE_GADO E "
                           "JOIN ZELTA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO "
                           "AND C.CODIGO_EMPRESA = 1 WHERE E.SEXO = '%1'")
                .arg(logica().registro().sexo.value.comoTexto()));
        if (!leitor.envia("[G" + genero.comoTexto().toLatin1() + "]"))
            return false;
        if (!QTest::qWaitFor([&] { return logica().registro().especie.idEspecieGado == genero; }, 10000))
            return false;
        ajuste::animal(logica(), [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(7101); });
        return true;
    }
};

} // namespace

class TstOrdemEntradas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
    }

    // Animal A is confirmed (F12, a click on Confirma, or "900000" from the reader) and EcoTrace
    // takes 0.9 s to answer. Meanwhile the operator presses F12 (or clicks Confirma), and then the
    // reader sends B's ear tag. The key came first: it is handled first (the step waits for an ear
    // tag, it confirms nothing), and B stays on screen waiting for its own confirmation. Taken the
    // other way round, B would be registered by a key pressed for A.
    void teclaDuranteAEsperaAntesDaLeitura_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("entrada");
        QTest::newRow("F12, then F12 during the wait") << "tecla"
                                                       << "tecla";
        QTest::newRow("click, then a click during the wait") << "clique"
                                                             << "clique";
        QTest::newRow("900000, then F12 during the wait") << "leitor"
                                                          << "tecla";
        QTest::newRow("900000, then a click during the wait") << "leitor"
                                                              << "clique";
    }
    void teclaDuranteAEsperaAntesDaLeitura()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, entrada);
        TCenaTela c;
        QVERIFY(c.prepara(false));
        // neither the genre nor the stamp asked here: an animal can be confirmed as soon as it is read
        c.executa(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 0, "
                                 "INFORMAR_VEICULO_PONTO1 = 0"));
        QVERIFY(c.abre());
        c.simulador.roteiro(QStringLiteral("{\"/Ecotrace/CorrelacionamentoAbate\":[{\"atraso_ms\":900,"
                                           "\"corpo\":{\"success\":true}},{\"corpo\":{\"success\":true}}]}"));
        QVERIFY(c.leitor.envia("[" + Dia14.toLatin1() + "]"));
        QVERIFY(QTest::qWaitFor([&] { return c.logica().operacao().leuBrinco; }, 10000));
        auto *confirma = qobject_cast<QPushButton *>(c.form->componente(QStringLiteral("btnConfirma")));
        QVERIFY(confirma->isEnabled());

        bool operadorNaEspera = false, leituraNaEspera = false;
        QTimer::singleShot(400, c.form.get(), [&] {
            operadorNaEspera = c.logica().ocupada();
            if (entrada == QLatin1String("tecla"))
                teclaDoTeclado(*c.form, Qt::Key_F12);
            else
                cliqueDoMouse(*c.form, confirma);
        });
        QTimer::singleShot(700, c.form.get(), [&] {
            leituraNaEspera = c.logica().ocupada();
            c.leitor.envia("[" + Dia16Femea.toLatin1() + "]");
        });
        if (inicio == QLatin1String("tecla"))
            teclaDoTeclado(*c.form, Qt::Key_F12);
        else if (inicio == QLatin1String("clique"))
            cliqueDoMouse(*c.form, confirma);
        else
            QVERIFY(c.leitor.envia("[900000]"));
        QVERIFY(QTest::qWaitFor([&] { return c.registros(Dia14) == 1; }, 10000));
        QVERIFY(
            QTest::qWaitFor([&] { return c.logica().registro().numeroBrinco == TValor(Dia16Femea); }, 10000));
        // whatever is still to come has come
        QTest::qWait(1500);
        QVERIFY2(operadorNaEspera && leituraNaEspera,
                 "as entradas não chegaram durante a espera do EcoTrace");
        QCOMPARE(c.registros(Dia14), 1);
        QCOMPARE(c.registros(Dia16Femea), 0);
        QCOMPARE(c.correlacoes(), 1);
        // what EcoTrace received is the registration's own sequence, also with the genre not asked
        const TValor sequencia = c.valor(
            QStringLiteral("SELECT SEQUENCIA_ABATE FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                .arg(Dia14));
        QVERIFY(sequencia.comoInteiro() > 0);
        QCOMPARE(c.ultimaCorrelacao().value(QStringLiteral("v_nr_sequencial")).toInteger(),
                 sequencia.comoInteiro());
        // B is the animal on screen, read, waiting for its own confirmation
        QCOMPARE(c.mensagem(), QStringLiteral("Brinco OK"));
        QVERIFY(c.logica().operacao().leuBrinco);
        QVERIFY(confirma->isEnabled());
        QCOMPARE(textoDe(c.form->componente(QStringLiteral("edtBrinco"))), Dia16Femea);
    }

    // The second reader's port is missing: the start-up's warning box opens while the barcode reader
    // is already open. What the reader sends meanwhile (the lot key, an ear tag, "900000") is neither
    // lost nor handled before the screen is on view: it waits, and runs in its order once the screen
    // is shown.
    void leiturasDuranteAAbertura()
    {
        TCenaTela c;
        QVERIFY(c.prepara(true, QStringLiteral("/dev/nao-existe-zelta")));
        QString caixa;
        bool leuNaCaixa = false;
        std::function<void()> atende = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, atende);
                return;
            }
            caixa = box->text();
            if (!leuNaCaixa) {
                leuNaCaixa = true;
                c.leitor.envia("[" + Dia16Femea.toLatin1() + "][900000]");
                // the reader delivers while the box is open
                QTimer::singleShot(400, atende);
                return;
            }
            box->close();
        };
        QTimer::singleShot(20, atende);
        c.form->FormShow();
        QVERIFY2(leuNaCaixa, "a caixa de aviso do leitor não abriu na abertura");
        QVERIFY2(caixa.contains(QLatin1String("nao-existe-zelta")), qPrintable(caixa));
        // nothing ran before the screen is shown
        QVERIFY(!c.logica().operacao().leuBrinco);
        QCOMPARE(c.registros(Dia16Femea), 0);
        QVERIFY(textoDe(c.form->componente(QStringLiteral("edtBrinco"))) != Dia16Femea);

        ajuste::parametros(c.logica(), [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT1"); });
        c.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.form.get()));
        // then the readings run, in their order: the ear tag is read ("900000" finds the genre missing)
        QVERIFY2(QTest::qWaitFor([&] { return c.logica().operacao().leuBrinco; }, 10000),
                 qPrintable(c.mensagem()));
        QCOMPARE(c.logica().registro().numeroBrinco, TValor(Dia16Femea));
        QTest::qWait(300);
        QCOMPARE(c.registros(Dia16Femea), 0);
        QVERIFY(!c.logica().ocupada());
    }

    // F2, the operator types the first digits of an ear tag, the RFID reader sends a tag (its step
    // re-enters the ear-tag step), the operator types the rest and Enter: the whole ear tag is read.
    void rfidNoMeioDaDigitacao()
    {
        TCenaTela c;
        QVERIFY(c.prepara(true));
        QVERIFY(c.abre());
        QVERIFY(c.logica().leitores().ComPortRFID.aberta());
        QTest::keyClick(c.form.get(), Qt::Key_F2);
        auto *brinco = qobject_cast<QLineEdit *>(c.form->componente(QStringLiteral("edtBrinco")));
        QCOMPARE(QApplication::focusWidget(), brinco);
        QTest::keyClicks(brinco, Dia16Femea.left(6));
        QVERIFY(c.rfid.envia("[982000123456789]"));
        QVERIFY(QTest::qWaitFor(
            [&] { return c.logica().registro().tagRFID == TValor(QStringLiteral("982000123456789")); },
            10000));
        QCOMPARE(brinco->text(), Dia16Femea.left(6));
        QWidget *foco = QApplication::focusWidget();
        QVERIFY2(foco == brinco, qPrintable(foco ? foco->objectName() : QStringLiteral("nenhum")));
        QTest::keyClicks(brinco, Dia16Femea.mid(6));
        QTest::keyClick(brinco, Qt::Key_Return);
        QVERIFY2(c.logica().operacao().leuBrinco, qPrintable(c.mensagem()));
        QCOMPARE(c.logica().registro().numeroBrinco, TValor(Dia16Femea));
        // the RFID tag read for this animal stays with it
        QCOMPARE(c.logica().registro().tagRFID, TValor(QStringLiteral("982000123456789")));
    }

    // F8 opens the manual disqualification list, the operator ticks a motive on the screen and
    // confirms: the tick reached the checkpoint as an input, and the history holds that motive.
    void motivoMarcadoNaTela()
    {
        TCenaTela c;
        QVERIFY(c.prepara(false));
        c.executa(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 0, "
                                 "INFORMAR_VEICULO_PONTO1 = 0"));
        QVERIFY(c.abre());
        c.simulador.roteiro(
            QStringLiteral("{\"/Ecotrace/CorrelacionamentoAbate\":[{\"corpo\":{\"success\":true}}]}"));
        QVERIFY(c.leitor.envia("[" + Dia14.toLatin1() + "]"));
        QVERIFY(QTest::qWaitFor([&] { return c.logica().operacao().leuBrinco; }, 10000));
        QTest::keyClick(c.form.get(), Qt::Key_F8);
        auto *lista = qobject_cast<QListWidget *>(c.form->componente(QStringLiteral("dblkDesclassificacao")));
        QVERIFY(lista);
        QCOMPARE(QApplication::focusWidget(), lista);
        const QList<QListWidgetItem *> achados =
            lista->findItems(QStringLiteral("CONTUSAO"), Qt::MatchExactly);
        QCOMPARE(achados.size(), 1);
        // the operator's click on the item's box
        lista->scrollToItem(achados.first());
        const QRect caixa = lista->visualItemRect(achados.first());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(caixa.left() + caixa.height() / 2, caixa.center().y()));
        QCOMPARE(achados.first()->checkState(), Qt::Checked);
        const int indice = lista->row(achados.first());
        QVERIFY(c.logica().motivoMarcado(indice));
        QTest::keyClick(lista, Qt::Key_F12);
        QVERIFY2(QTest::qWaitFor([&] { return c.registros(Dia14) == 1; }, 10000), qPrintable(c.mensagem()));
        const TValor historico =
            c.valor(QStringLiteral(
                        "SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA H JOIN ZELTA_PEC.REGISTRO_ABATE R "
                        "ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE WHERE R.NUMERO_BRINCO = '%1' "
                        "AND H.MOTIVO_DESCLASSIFICACAO = 'CONTUSAO' AND H.PONTO_CONTROLE = 'CAL'")
                        .arg(Dia14));
        QCOMPARE(historico.comoInteiro(), 1);
    }
};

QTEST_MAIN(TstOrdemEntradas)
#include "tst_ordem_entradas.moc"

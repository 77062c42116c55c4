// The status band of the real checkpoint screen on the demo day, under the offscreen platform: the
// height of its capitals and its contrast in every state, at 1600 x 1000 and at the form's own size;
// the step in words; the lot and its warnings; the grid grown with the window; an ear tag typed
// without the scanner's prefix; F9 and F10 opening their lists; the keys and codes card.

#include "checkpoint/U_FaixaEstadoTela.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {
quint32 rgb(const QColor &c)
{
    return quint32(c.rgb() & 0xFFFFFF);
}
double mm(double pixels, const QWidget *w)
{
    return pixels * 25.4 / w->logicalDpiY();
}
} // namespace

class TstFaixaEstado : public QObject
{
    Q_OBJECT

    static void mostra(TF_PontoControleRastreabilidade1 &form, const QSize &tamanho)
    {
        form.FormShow();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (tamanho.isValid())
            form.resize(tamanho);
        QCoreApplication::processEvents();
    }
    static void tecla(QWidget &form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(foco, k, m);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
    }

    // every state, at the size an operator maximises to and at the form's own size: the capitals of
    // the message, the contrast of every text of the band, and a word that is not a colour
    void estados_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<double>("minimoMm");
        const QSize grande(1600, 1000);
        // "escala": the schedule's notice at start-up; "aguardando": the database lost under the screen
        // "fora do passo": an ear tag read at a step that takes none, a long refusal
        for (const char *e :
             {"orientação", "recusado", "confirmado", "aguardando", "escala", "fora do passo"}) {
            // 20 mm at 1600 x 1000; at the form's own size the capitals are 7.7 % of its height
            QTest::newRow(qPrintable(QStringLiteral("%1 1600x1000").arg(QString::fromUtf8(e))))
                << QString::fromUtf8(e) << grande << 20.0;
            QTest::newRow(qPrintable(QStringLiteral("%1 própria").arg(QString::fromUtf8(e))))
                << QString::fromUtf8(e) << QSize() << 10.0;
        }
    }
    void estados()
    {
        QFETCH(QString, estado);
        QFETCH(QSize, tamanho);
        QFETCH(double, minimoMm);
        TBancoTeste banco(true);
        // company 2 confirms without a label; EcoTrace stays out of this test
        const QString empresa =
            estado == QLatin1String("confirmado") ? QStringLiteral("2") : QStringLiteral("1");
        auto lib = banco.conecta(empresa);
        TBancoTeste::executa(*lib, QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET NOME = 'OUTRA'"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, tamanho);
        if (!tamanho.isValid())
            QCOMPARE(form.size(), QSize(form.medida(QStringLiteral("Form"), TMedida::Largura),
                                        form.medida(QStringLiteral("Form"), TMedida::Altura)));
        else
            QCOMPARE(form.size(), tamanho);
        TPontoControleLogica &l = form.logica();
        TFaixaEstado::TTipo tipo = TFaixaEstado::TTipo::Orientacao;
        QString texto;
        // a long message is drawn by its title, the message itself on the line below
        QString titulo;
        if (estado == QLatin1String("escala")) {
            // company 1 follows the slaughter schedule: its notice is on the band from the start
            QVERIFY(Eh(l.parametros().utilizaSeqLoteAutomatica, TValor(1)));
            texto = QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE.");
            titulo = QStringLiteral("LOTE PELA ESCALA");
        } else if (estado == QStringLiteral("orientação")) {
            l.ProcessaCodigo(QStringLiteral("0105500004821130"));
            texto = QStringLiteral("Brinco OK");
        } else if (estado == QLatin1String("recusado")) {
            l.ProcessaCodigo(QStringLiteral("0105500004821051"));
            tipo = TFaixaEstado::TTipo::Recusado;
            texto = QStringLiteral("Brinco já foi lido: Seq. 5 · Lote 1");
        } else if (estado == QLatin1String("fora do passo")) {
            l.ProcessaCodigo(QStringLiteral("0105500004821130"));
            QVERIFY(l.operacao().leuBrinco);
            l.ProcessaCodigo(QStringLiteral("10550004821062"));
            tipo = TFaixaEstado::TTipo::Recusado;
            texto =
                QStringLiteral("BRINCO NÃO ACEITO NESTE PASSO! Tecle F12 para confirmar o animal da tela ou "
                               "F2 para ler um novo brinco.");
            titulo = QStringLiteral("BRINCO NÃO ACEITO");
        } else if (estado == QLatin1String("confirmado")) {
            l.ProcessaCodigo(QStringLiteral("NR"));
            tecla(form, Qt::Key_F12);
            tipo = TFaixaEstado::TTipo::Confirmado;
            texto = QStringLiteral("CONFIRMADO!");
        } else {
            lib->desconecta();
            tecla(form, Qt::Key_F3);
            tipo = TFaixaEstado::TTipo::Aguardando;
            texto = QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão...");
            titulo = QStringLiteral("SEM BANCO DE DADOS");
        }
        QCoreApplication::processEvents();
        TFaixaEstadoTela *faixa = form.faixaEstado();
        QVERIFY2(
            faixa->lblMensagem->text() == texto,
            qPrintable(faixa->lblMensagem->text() + QLatin1Char('|') + faixa->lblMensagemTecnica->text()));
        QCOMPARE(faixa->faixa().tipo, tipo);
        // the state's word and symbol, not only its colour
        QVERIFY2(faixa->lblTipoFaixa->text().startsWith(TFaixaEstadoTela::simbolo(tipo) + QLatin1Char(' ') +
                                                        TFaixaEstado::nomeTipo(tipo)),
                 qPrintable(faixa->lblTipoFaixa->text()));
        if (tipo == TFaixaEstado::TTipo::Confirmado)
            QVERIFY2(QRegularExpression(QStringLiteral("^CONFIRMADO! SEQ \\d+ · NR · NR$"))
                         .match(faixa->lblMensagem->textoExibido())
                         .hasMatch(),
                     qPrintable(faixa->lblMensagem->textoExibido()));

        if (!titulo.isEmpty()) {
            QCOMPARE(faixa->lblMensagem->textoExibido(), titulo);
            QVERIFY2(faixa->lblInstrucao->text().startsWith(texto), qPrintable(faixa->lblInstrucao->text()));
            QVERIFY(faixa->lblInstrucao->isVisible());
            // the line below shows the whole message inside the band
            const QRectF detalhe =
                QFontMetricsF(faixa->lblInstrucao->font())
                    .boundingRect(QRectF(faixa->lblInstrucao->contentsRect()),
                                  Qt::AlignCenter | Qt::TextWordWrap, faixa->lblInstrucao->text());
            QVERIFY2(detalhe.height() <= faixa->lblInstrucao->height() + 1,
                     qPrintable(
                         QStringLiteral("%1 > %2").arg(detalhe.height()).arg(faixa->lblInstrucao->height())));
            QVERIFY(faixa->rect().contains(faixa->lblInstrucao->geometry()));
        } else {
            QVERIFY(!faixa->lblMensagem->textoExibido().contains(QStringLiteral("ESCALA DE ABATE")));
        }

        // the capitals of the message, in millimetres at the screen's logical resolution
        const double maiuscula = QFontMetricsF(faixa->lblMensagem->font()).capHeight();
        const double milimetros = mm(maiuscula, &form);
        qInfo().noquote() << estado << tamanho << "capitais de" << maiuscula << "px =" << milimetros
                          << "mm:" << faixa->lblMensagem->textoExibido() << "| altura da faixa"
                          << faixa->height();
        QVERIFY2(milimetros >= minimoMm, qPrintable(QString::number(milimetros)));
        // the message fits the band as drawn
        const QRectF ocupado =
            QFontMetricsF(faixa->lblMensagem->font())
                .boundingRect(QRectF(faixa->lblMensagem->contentsRect()), Qt::AlignCenter | Qt::TextWordWrap,
                              faixa->lblMensagem->textoExibido());
        QVERIFY2(
            ocupado.height() <= faixa->lblMensagem->height() + 1,
            qPrintable(QStringLiteral("%1 > %2").arg(ocupado.height()).arg(faixa->lblMensagem->height())));

        // however long the message, the rows above the band keep their heights
        QWidget *principal = form.componente(QStringLiteral("pnlPrincipal"));
        QVERIFY2(principal->height() >= principal->sizeHint().height(),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(principal->height()).arg(principal->sizeHint().height())));

        // every text of the band against what is behind it: WCAG's 4.5:1 at least
        const quint32 fundo = rgb(faixa->palette().color(QPalette::Window));
        const auto confere = [&](const char *oque, const QWidget *w, quint32 atras) {
            const double r = RazaoContraste(rgb(w->palette().color(QPalette::WindowText)), atras);
            QVERIFY2(r >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(QString::fromUtf8(oque)).arg(r)));
        };
        confere("mensagem", faixa->lblMensagem, fundo);
        confere("passo", faixa->lblPasso, fundo);
        confere("lote", faixa->lblLoteResumo, fundo);
        confere("instrução", faixa->lblInstrucao, fundo);
        confere("técnica", faixa->lblMensagemTecnica, fundo);
        confere("estado", faixa->lblTipoFaixa, rgb(faixa->lblTipoFaixa->palette().color(QPalette::Window)));
        confere("aviso do lote", faixa->lblAvisoLote,
                rgb(faixa->lblAvisoLote->palette().color(QPalette::Window)));
        // a refusal is drawn in the red of the message line, on a dark red band
        if (tipo == TFaixaEstado::TTipo::Recusado) {
            QCOMPARE(rgb(faixa->lblMensagem->palette().color(QPalette::WindowText)), Cor::Vermelho);
            QCOMPARE(fundo, 0x1F0000u);
        }
        form.close();
    }

    // the step the screen waits for, in words, as the operator goes through one animal; F9 and F10
    // open their lists
    void passosEmPalavras()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 1, "
                                 "INFORMAR_VEICULO_PONTO1 = 1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, QSize(1600, 1000));
        TPontoControleLogica &l = form.logica();
        QLabel *passo = form.faixaEstado()->lblPasso;
        QCOMPARE(passo->text(), QStringLiteral("PASSO: LEIA O BRINCO"));
        // with nothing on the message line the band's large text is the step itself
        l.limpaMensagens();
        QCOMPARE(form.faixaEstado()->lblMensagem->textoExibido(), QStringLiteral("LEIA O BRINCO"));
        l.ProcessaCodigo(QStringLiteral("0105500004821130"));
        QCOMPARE(passo->text(), QStringLiteral("PASSO: INFORME O SEXO (F5)"));
        struct TCaso
        {
            Qt::Key tecla;
            const char *palavras, *lista;
        };
        for (const TCaso &c : {TCaso{Qt::Key_F6, "INFORME A IDADE (F6)", nullptr},
                               TCaso{Qt::Key_F7, "INFORME A RAÇA (F7)", nullptr},
                               TCaso{Qt::Key_F9, "ESCOLHA O GÊNERO (F9)", "DBLkGenero"},
                               TCaso{Qt::Key_F10, "ESCOLHA O CARIMBO (F10)", "dblkCarimbo"}}) {
            tecla(form, c.tecla);
            QCOMPARE(passo->text(), QStringLiteral("PASSO: ") + QString::fromUtf8(c.palavras));
            if (c.lista) {
                auto *lista = qobject_cast<QComboBox *>(form.componente(QString::fromLatin1(c.lista)));
                QTRY_VERIFY2(lista->view()->isVisible(), c.lista);
                // Enter takes the highlighted row
                QTest::keyClick(lista->view(), Qt::Key_Return);
                QTRY_VERIFY(!lista->view()->isVisible());
                QVERIFY2(lista->currentIndex() >= 0, c.lista);
            }
        }
        // the confirmation asks for what is missing; the message goes once it is given
        ajuste::animal(l, [&](TAnimalAbate &an) { an.especie.idEspecieGado = TValor::Nulo(); });
        l.btnConfirmaClick();
        QCOMPARE(form.faixaEstado()->lblMensagem->text(),
                 QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"));
        tecla(form, Qt::Key_F9);
        auto *genero = qobject_cast<QComboBox *>(form.componente(QStringLiteral("DBLkGenero")));
        QTRY_VERIFY(genero->view()->isVisible());
        QTest::keyClick(genero->view(), Qt::Key_Return);
        QTRY_VERIFY(!genero->view()->isVisible());
        tecla(form, Qt::Key_Return);
        QVERIFY(!l.registro().especie.idEspecieGado.isNullOuVazio());
        QCOMPARE(form.faixaEstado()->lblMensagem->text(), QString());
        form.close();
    }

    // every step's words fit their label, on the real form at 1600 x 1000 and at its own size: the
    // text inside the label's rectangle, and the label beside the state and the lot, never under them
    void passoCabe_data()
    {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<QString>("palavras");
        QTest::addColumn<int>("atalho");
        QTest::addColumn<bool>("lote");
        QTest::addColumn<bool>("encerrado");
        QTest::addColumn<bool>("brinco");
        QTest::addColumn<bool>("cracha");
        struct TCaso
        {
            const char *palavras;
            int atalho;
            bool lote, encerrado, brinco, cracha;
        };
        const TCaso casos[] = {
            {"SELECIONE O LOTE (F3)", Atalho::F3, false, false, false, false},
            {"LOTE ENCERRADO: ESCOLHA O PRÓXIMO (F3)", Atalho::F2, true, true, false, false},
            {"LEIA O BRINCO", Atalho::F2, true, false, false, false},
            {"LEIA O CRACHÁ (F4)", Atalho::F12, true, false, true, true},
            {"INFORME O SEXO (F5)", Atalho::F5, true, false, true, false},
            {"INFORME A IDADE (F6)", Atalho::F6, true, false, true, false},
            {"INFORME A RAÇA (F7)", Atalho::F7, true, false, true, false},
            {"DESCLASSIFICAÇÃO MANUAL (F8)", Atalho::F8, true, false, true, false},
            {"ESCOLHA O GÊNERO (F9)", Atalho::F9, true, false, true, false},
            {"ESCOLHA O CARIMBO (F10)", Atalho::F10, true, false, true, false},
            {"INFORME A TIPIFICAÇÃO (F1)", Atalho::F1, true, false, true, false},
            {"INFORME A QUALIDADE (F11)", Atalho::F11, true, false, true, false},
            {"CONFIRME (F12)", Atalho::F12, true, false, true, false},
        };
        for (const QSize &tamanho : {QSize(1600, 1000), QSize()})
            for (const TCaso &c : casos)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    tamanho.isValid() ? QStringLiteral("1600x1000") : QStringLiteral("própria"),
                    QString::fromUtf8(c.palavras))))
                    << tamanho << QString::fromUtf8(c.palavras) << c.atalho << c.lote << c.encerrado
                    << c.brinco << c.cracha;
    }
    void passoCabe()
    {
        QFETCH(QSize, tamanho);
        QFETCH(QString, palavras);
        QFETCH(int, atalho);
        QFETCH(bool, lote);
        QFETCH(bool, encerrado);
        QFETCH(bool, brinco);
        QFETCH(bool, cracha);
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 1, "
                                 "INFORMAR_VEICULO_PONTO1 = 1, NAO_ALTERA_CLASSIF_PONTO_ANT = 1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, tamanho);
        TPontoControleLogica &l = form.logica();
        // the step, with what the confirmation demands: only the badge, when this row reads one
        ajuste::parametros(l, [&](TParametros &pa) {
            pa.pontoLeituraCracha = TValor(cracha ? 1 : 0);
            pa.metodoIdentificaAnimalAbate = TValor(cracha ? "C" : "E");
            pa.obriga_raca_primeiro_ponto = TValor(0);
            pa.informa_genero_primeiro_ponto = TValor(0);
            pa.informar_veiculo_ponto1 = TValor(0);
        });
        ajuste::loteEscolhido(l, lote);
        l.defineAnimalParaTeste(l.registro().animal(), brinco, false, l.operacao().erroLeituraRFID);
        l.definePassoParaTeste(atalho);
        // the lot's widest look: its warning showing beside the bar
        const int cabecas = int(l.registro().quantidadeCbLote.comoInteiro());
        ajuste::contexto(l, [&](TContextoLote &cl) {
            cl.quantidadeCbAbatidaLote = TValor(encerrado ? cabecas : cabecas - 2);
        });
        l.limpaMensagens();
        QCoreApplication::processEvents();
        TFaixaEstadoTela *faixa = form.faixaEstado();
        QLabel *passo = faixa->lblPasso;
        QCOMPARE(passo->text(), QStringLiteral("PASSO: ") + palavras);
        if (lote)
            QVERIFY(faixa->lblAvisoLote->isVisible());

        const QRect dentro = passo->contentsRect();
        const QFontMetricsF f(passo->font());
        const QRectF ocupado = f.boundingRect(
            QRectF(dentro), int(passo->alignment()) | (passo->wordWrap() ? Qt::TextWordWrap : 0),
            passo->text());
        qInfo().noquote() << tamanho << passo->text() << "em" << passo->font().pixelSize() << "px,"
                          << (passo->wordWrap() ? "duas linhas" : "uma linha") << ":" << ocupado.size()
                          << "em" << dentro.size();
        QVERIFY2(ocupado.width() <= dentro.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(ocupado.width()).arg(dentro.width())));
        QVERIFY2(ocupado.height() <= dentro.height() + 1,
                 qPrintable(QStringLiteral("%1 > %2").arg(ocupado.height()).arg(dentro.height())));
        if (!passo->wordWrap())
            QVERIFY(f.horizontalAdvance(passo->text()) <= dentro.width());
        // the label itself beside the state and the lot, inside the band
        const QRect r = passo->geometry();
        QVERIFY(faixa->rect().contains(r));
        for (const QWidget *vizinho : std::initializer_list<const QWidget *>{
                 faixa->lblTipoFaixa, faixa->lblLoteResumo, faixa->lblAvisoLote, faixa->barLote})
            if (vizinho->isVisible())
                QVERIFY2(!r.intersects(vizinho->geometry()), qPrintable(vizinho->objectName()));
        // still large: at least half the size the band aims the step at
        QVERIFY2(f.capHeight() >= 0.5 * 0.42 * TFaixaEstadoTela::alturaMaiusculaAlvo(form.height()),
                 qPrintable(QString::number(f.capHeight())));
        form.close();
    }

    // the lot at a glance: counter, bar and warnings when two or fewer heads are left and when full
    void loteEAvisos_data()
    {
        QTest::addColumn<int>("abatidos");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("5 de 20") << 5 << QString();
        QTest::newRow("17 de 20") << 17 << QString();
        QTest::newRow("18 de 20") << 18 << QStringLiteral("ATENÇÃO: RESTAM 2 CABEÇAS NO LOTE");
        QTest::newRow("19 de 20") << 19 << QStringLiteral("ATENÇÃO: RESTA 1 CABEÇA NO LOTE");
        QTest::newRow("20 de 20") << 20 << QStringLiteral("LOTE ENCERRADO!");
    }
    void loteEAvisos()
    {
        QFETCH(int, abatidos);
        QFETCH(QString, aviso);
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, QSize(1600, 1000));
        TPontoControleLogica &l = form.logica();
        ajuste::contexto(l, [&](TContextoLote &cl) { cl.quantidadeCbAbatidaLote = TValor(abatidos); });
        l.AtualizaRotulosLote();
        TFaixaEstadoTela *faixa = form.faixaEstado();
        QCOMPARE(faixa->lblLoteResumo->text(), QStringLiteral("Lote 1 · abatidos %1 de 20").arg(abatidos));
        QCOMPARE(faixa->barLote->value(), abatidos);
        QCOMPARE(faixa->barLote->maximum(), 20);
        QCOMPARE(faixa->lblAvisoLote->text(), aviso);
        QCOMPARE(faixa->lblAvisoLote->isVisible(), !aviso.isEmpty());
        if (abatidos == 20)
            QCOMPARE(faixa->lblPasso->text(),
                     QStringLiteral("PASSO: LOTE ENCERRADO: ESCOLHA O PRÓXIMO (F3)"));
        form.close();
    }

    // the window grown: the rows and their fonts with it, the grid's every column visible without a
    // scroll bar, the last registration on top in bold; the sizes the checkpoint reads stay its own
    void janelaCresce()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, QSize());
        const int larguraBrinco = form.componente(QStringLiteral("edtBrinco"))->width();
        const qreal fonteBrinco = form.componente(QStringLiteral("edtBrinco"))->font().pointSizeF();
        form.resize(1600, 1000);
        QCoreApplication::processEvents();
        QVERIFY(form.escala() > 1.1);
        QVERIFY(form.componente(QStringLiteral("edtBrinco"))->width() > larguraBrinco);
        QVERIFY(form.componente(QStringLiteral("edtBrinco"))->font().pointSizeF() > fonteBrinco);
        QCOMPARE(form.medida(QStringLiteral("edtBrinco"), TMedida::Largura), larguraBrinco);
        QCOMPARE(form.medida(QStringLiteral("Form"), TMedida::Altura), 742);
        // a step keeps the window as the operator made it
        tecla(form, Qt::Key_F2);
        QCOMPARE(form.size(), QSize(1600, 1000));
        auto *g = qobject_cast<QTableWidget *>(form.componente(QStringLiteral("gridSequenciaGerada")));
        QTRY_VERIFY(g->isVisible());
        int colunas = 0;
        for (int c = 0; c < g->columnCount(); ++c)
            colunas += g->horizontalHeader()->sectionSize(c);
        QVERIFY2(colunas <= g->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(colunas).arg(g->viewport()->width())));
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        QVERIFY(g->rowCount() >= 2);
        QVERIFY(g->item(0, 0)->font().bold());
        QVERIFY(!g->item(1, 0)->font().bold());
        QCOMPARE(g->item(0, 0)->text(), QStringLiteral("5"));
        // the grid, the rows and the band share the width: nothing is left empty
        QVERIFY(form.componente(QStringLiteral("pnlPrincipal"))->width() + g->width() >= 1600 - 20);
        form.close();
    }

    // digits typed at the ear-tag step without the scanner's "X": taken as a typed ear tag
    void brincoDigitadoSemPrefixo()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, QSize());
        TPontoControleLogica &l = form.logica();
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        QCOMPARE(QApplication::focusWidget(), &form);
        // each key where the keyboard sends it: the form first, then the field the first digit opened
        for (const QChar c : QStringLiteral("0105500004821130"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, c.toLatin1());
        QCOMPARE(qobject_cast<QLineEdit *>(form.componente(QStringLiteral("edtBrinco")))->text(),
                 QStringLiteral("0105500004821130"));
        tecla(form, Qt::Key_Return);
        QCOMPARE(form.faixaEstado()->lblMensagem->text(), QStringLiteral("Brinco OK"));
        QVERIFY(l.operacao().leuBrinco);
        QCOMPARE(l.operacao().brincoManual, 1);
        // at a step that takes no ear tag, digits get a message saying how
        l.limpaMensagens();
        form.setFocus();
        l.definePassoParaTeste(Atalho::F12);
        QTest::keyClick(&form, Qt::Key_5);
        QVERIFY2(form.faixaEstado()->lblMensagem->text().startsWith(
                     QStringLiteral("Para digitar o brinco tecle F2")),
                 qPrintable(form.faixaEstado()->lblMensagem->text()));
        form.close();
    }

    // the keys and codes card on Shift+Ctrl+A: shown without taking the keyboard, hidden again
    void cartaoDeTeclas()
    {
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TF_PontoControleRastreabilidade1 form;
        mostra(form, QSize(1600, 1000));
        tecla(form, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
        QWidget *cartao = form.componente(QStringLiteral("pnlCartaoTeclas"));
        QVERIFY(cartao);
        QTRY_VERIFY(cartao->isVisible());
        QStringList textos;
        for (QLabel *l : cartao->findChildren<QLabel *>())
            textos << l->text();
        for (const char *t : {"F12", "900000", "X<código> Enter", "DM<sigla>", "BC<brinco>", "S1 / S2"})
            QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
        QCOMPARE(QApplication::focusWidget(), &form);
        // a reading still goes through while it shows
        form.logica().ProcessaCodigo(QStringLiteral("0105500004821130"));
        QCOMPARE(form.faixaEstado()->lblMensagem->text(), QStringLiteral("Brinco OK"));
        tecla(form, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
        QTRY_VERIFY(!cartao->isVisible());
        form.close();
    }
};

QTEST_MAIN(TstFaixaEstado)
#include "tst_faixa_estado.moc"

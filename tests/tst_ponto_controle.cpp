// The checkpoint logic from creation to the lot steps, on a real ERP database and a recording screen.
#include "checkpoint/U_PontoControleLogica.h"
#include "data/Consulta.h"
#include "data/U_FuncoesGerais.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include <QTest>

namespace {
const QString sqlNulo = QStringLiteral("NULL");

// a PARAMETROS row for company 1 with the given values (SQL literals)
QString parametros(const QString &ponto, const QString &metodo, const QString &genero, const QString &veiculo,
                   const QString &naoAltera, const QString &quadro,
                   const QString &layout = QStringLiteral("NULL"),
                   const QString &escala = QStringLiteral("0"))
{
    // Each argument is pasted into the VALUES list unquoted, so text values need their own quotes
    // ("'E'") and "NULL" leaves the column null. The multi-argument arg() fills %1 to %8 in a
    // single pass, so a value that itself contains "%2" is not substituted again. By default the
    // label layout is null and the schedule is not followed (UTILIZA_SEQ_ESCALA_ABATE 0).
    return QStringLiteral(
               "INSERT INTO ZELTA_PEC.PARAMETROS (CODIGO_EMPRESA, PONTO_LEITURA_CRACHA_RASTREAB, "
               "METODO_IDENTIFICA_ANIMAL_ABATE, INFORMA_GENERO_PRIMEIRO_PONTO, INFORMAR_VEICULO_PONTO1, "
               "NAO_ALTERA_CLASSIF_PONTO_ANT, EXIBIR_QUADRO_PONTO1, ID_LAYOUT_ETQ_IDENTIFICA_ABATE, "
               "UTILIZA_SEQ_ESCALA_ABATE) VALUES (1, %1, %2, %3, %4, %5, %6, %7, %8)")
        .arg(ponto, metodo, genero, veiculo, naoAltera, quadro, layout, escala);
}

// one test's world: database, connection as company 1, recording screen and the logic under test;
// every test slot builds its own.
struct TCena
{
    // declared first, so it is built before the connection that lib takes from it and destroyed
    // after everything else.
    TBancoTeste banco;
    std::unique_ptr<TGlobal_Library> lib;
    TTelaGravadora tela;
    // declared last, so it is destroyed before tela, which it was constructed with.
    std::unique_ptr<TPontoControleLogica> logica;

    // demo selects the database that tests with lot 101 and the slaughter schedule rely on; the
    // fixture then runs on top of it.
    explicit TCena(const QString &fixture, bool demo = false) : banco(demo)
    {
        // the "1" matches CODIGO_EMPRESA 1 in every fixture and the defaultCompany of 1 checked in
        // parametrosCarregados.
        lib = banco.conecta(QStringLiteral("1"));
        // an empty fixture runs nothing: on a plain database this means no PARAMETROS row at all
        // (see semLinhaDeParametrosTudoNulo).
        if (!fixture.isEmpty())
            TBancoTeste::executa(*lib, fixture);
        logica = std::make_unique<TPontoControleLogica>(tela);
        // only FormCreate runs here; each test calls FormShow itself, so it can act between the
        // two, as layoutNuloEhZero does with SetLayout_EXP_GRF.
        logica->FormCreate();
    }
};
} // namespace

class TstPontoControle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // without a test server every slot is skipped, not failed.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        // set before any TCena exists; parametrosCarregados expects this name as the station, and
        // passoLote's PARAMETRO_BALANCA row is keyed on it.
        qputenv("ClientName", "ESTACAO-TESTE");
    }

    // expected layout for each PARAMETROS combination. Read across the rows: width is 1194 only
    // when EXIBIR_QUADRO_PONTO1 (6th argument) is 1, else 894; height is 742 and the
    // classification panel shows only when NAO_ALTERA_CLASSIF_PONTO_ANT (5th) is 1, else 664; the
    // printer button shows only for reading point 1 with method 'E'.
    void layout_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("impressora");
        QTest::addColumn<QString>("rotuloCracha");
        QTest::addColumn<QString>("teclaCracha");
        QTest::addColumn<bool>("linhaGeneroCarimbo");
        QTest::addColumn<bool>("genero");
        QTest::addColumn<bool>("carimbo");
        QTest::addColumn<int>("alturaForm");
        QTest::addColumn<bool>("classificacao");
        QTest::addColumn<int>("larguraForm");

        // label method with the badge read at this point: printer shown, no shortcut key for the
        // badge.
        QTest::newRow("label mode read here")
            << parametros("1", "'E'", "1", "1", "1", "1") << true << "Etiqueta"
            << "" << true << true << true << 742 << true << 1194;
        // same as the row above but PONTO_LEITURA_CRACHA_RASTREAB 0, which only hides the printer.
        QTest::newRow("label mode read elsewhere")
            << parametros("0", "'E'", "1", "1", "1", "1") << false << "Etiqueta"
            << "" << true << true << true << 742 << true << 1194;
        // badge method 'C' relabels the badge field "Crachá" with key F4; with the frame flag off
        // the form is 894 wide.
        QTest::newRow("badge mode") << parametros("1", "'C'", "1", "1", "1", "0") << false << "Crachá"
                                    << "F4" << true << true << true << 742 << true << 894;
        // a null method still shows "Etiqueta" and no key, but without the printer; NAO_ALTERA 0
        // drops the height by 78 to 664.
        QTest::newRow("method null") << parametros("1", "NULL", "1", "1", "0", "0") << false << "Etiqueta"
                                     << "" << true << true << true << 664 << false << 894;
        // a null NAO_ALTERA behaves like 0 here: height 664, no classification.
        QTest::newRow("genre only") << parametros("1", "'C'", "1", "0", "NULL", "0") << false << "Crachá"
                                    << "F4" << true << true << false << 664 << false << 894;
        // genre 0 hides only the genre container; the shared row stays because the stamp is shown.
        QTest::newRow("stamp only") << parametros("1", "'C'", "0", "1", "1", "0") << false << "Crachá"
                                    << "F4" << true << false << true << 742 << true << 894;
        // null genre and vehicle flags hide both containers and the row holding them.
        QTest::newRow("neither") << parametros("1", "'C'", "NULL", "NULL", "0", "0") << false << "Crachá"
                                 << "F4" << false << false << false << 664 << false << 894;
        // no row at all gives the same layout as a row of nulls with a null method.
        QTest::newRow("no parameters row") << QString() << false << "Etiqueta"
                                           << "" << false << false << false << 664 << false << 894;
    }
    void layout()
    {
        QFETCH(QString, fixture);
        TCena c(fixture);
        c.logica->FormShow();
        const TTelaGravadora &t = c.tela;
        QFETCH(bool, impressora);
        QCOMPARE(t.visivel(QStringLiteral("B_Impressora")), impressora);
        QFETCH(QString, rotuloCracha);
        QFETCH(QString, teclaCracha);
        QCOMPARE(t.texto(QStringLiteral("lblCracha")), rotuloCracha);
        QCOMPARE(t.texto(QStringLiteral("pnlAtalhoCracha")), teclaCracha);
        QFETCH(bool, linhaGeneroCarimbo);
        QFETCH(bool, genero);
        QFETCH(bool, carimbo);
        QCOMPARE(t.visivel(QStringLiteral("pnlGeneroCarimbo")), linhaGeneroCarimbo);
        QCOMPARE(t.visivel(QStringLiteral("pnlGeneroContainer")), genero);
        QCOMPARE(t.visivel(QStringLiteral("pnlCarimboContainer")), carimbo);
        QFETCH(int, alturaForm);
        QFETCH(bool, classificacao);
        QFETCH(int, larguraForm);
        QCOMPARE(t.medida(QStringLiteral("Form"), TMedida::Altura), alturaForm);
        QCOMPARE(t.visivel(QStringLiteral("pnlTipificacaoQualidade")), classificacao);
        QCOMPARE(t.medida(QStringLiteral("Form"), TMedida::Largura), larguraForm);
        // the generated-sequence panel goes with the wide form, so its visibility is checked
        // against the width 1194.
        QCOMPARE(t.visivel(QStringLiteral("pnlSequenciaGerada")), larguraForm == 1194);
        // no second reader at this station: the RFID area goes and the badge widens by 128
        QVERIFY(!t.visivel(QStringLiteral("pnlIdentificadorRFIDContainer")));
        // the RFID reader button is disabled as well as its area being hidden.
        QVERIFY(!t.habilitado(QStringLiteral("btnLeitorRFID")));
        QCOMPARE(t.medida(QStringLiteral("pnlCracha"), TMedida::Largura), 250 + 128);
        // the screen records the toolbar adjustment as an event; only its presence is checked.
        QVERIFY(t.eventos.contains(QStringLiteral("ajustaBarraFerramentas")));
    }

    // with the stamp hidden, the genre widgets take its 390 pixels: 720, 710 and, for the
    // container, 790.
    void generoSoAlargaOGenero()
    {
        TCena c(parametros("1", "'C'", "1", "0", "0", "0"));
        c.logica->FormShow();
        QCOMPARE(c.tela.medida(QStringLiteral("pnlGenero"), TMedida::Largura), 330 + 390);
        QCOMPARE(c.tela.medida(QStringLiteral("DBLkGenero"), TMedida::Largura), 320 + 390);
        QCOMPARE(c.tela.medida(QStringLiteral("pnlGeneroContainer"), TMedida::Largura), 390 + 390 + 10);
    }

    // with the genre hidden, the stamp moves left (shortcut at 8, panel at 68) and grows: panel
    // 723, lookup 703, container 783.
    void carimboVaiParaALinhaDaRaca()
    {
        TCena c(parametros("1", "'C'", "0", "1", "0", "0"));
        c.logica->FormShow();
        QCOMPARE(c.tela.medida(QStringLiteral("pnlAtalhoCarimbo"), TMedida::Esquerda), 8);
        QCOMPARE(c.tela.medida(QStringLiteral("pnlCarimbo"), TMedida::Esquerda), 68);
        QCOMPARE(c.tela.medida(QStringLiteral("pnlCarimbo"), TMedida::Largura), 330 + 390 + 3);
        QCOMPARE(c.tela.medida(QStringLiteral("dblkCarimbo"), TMedida::Largura), 320 + 390 - 7);
        QCOMPARE(c.tela.medida(QStringLiteral("pnlCarimboContainer"), TMedida::Largura), 390 + 390 + 3);
    }

    void parametrosCarregados()
    {
        TCena c(
            parametros("1", "'C'", "1", "1", "NULL", "0", "7") +
            QStringLiteral(";INSERT INTO ZELTA.CONFIG_ZELTA (ID_CONFIG_ZELTA, BUSCAR_SEQ_RASTREABILIDADE, "
                           "TIPO_SEQUENCIA_ABATE) VALUES (1, 1, 'E')"));
        c.logica->FormShow();
        const TParametros &p = c.logica->parametros();
        QCOMPARE(p.defaultCompany, 1);
        QCOMPARE(p.estacao, QStringLiteral("ESTACAO-TESTE"));
        // no fixture row sets the printer port, so TSPRN is the value the logic ends up with on
        // its own.
        QCOMPARE(p.portaImpressora, QStringLiteral("TSPRN"));
        QCOMPARE(p.metodoIdentificaAnimalAbate, TValor("C"));
        QCOMPARE(p.NaoAlteraClassifPontoAnt, TValor(0)); // null read as 0
        // tolerancia_mes is not in the fixture and is expected as 0, not null.
        QCOMPARE(p.tolerancia_mes, TValor(0));
        QCOMPARE(p.tipo_sequencia_abate, TValor("E"));
        // comes from the CONFIG_ZELTA row added above, not from PARAMETROS.
        QCOMPARE(p.buscaSequenciaRastreabilidade, TValor(1));
        QCOMPARE(c.logica->layoutGrf(), 7.0);
        // no station row: the reader type was never assigned
        QVERIFY(p.tipo_leitor.isVazio());
        // the anomaly acronyms are expected even though this fixture inserts no
        // MOTIVO_DESCLASSIFICACAO rows.
        QCOMPARE(c.logica->registro().anomalias.DIA.siglaMotivo, QStringLiteral("B#D.I.A."));
        QCOMPARE(c.logica->registro().anomalias.sexoRecebimento.siglaMotivo, QStringLiteral("S#RECEB"));
        // the server's date, without a time
        QCOMPARE(c.logica->dataAbate(), DataHoraServidor().date());
        // the edit shows the same server date in dd/MM/yyyy form.
        QCOMPARE(c.tela.texto(QStringLiteral("edtDataAbate")),
                 DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
        // the sequence panel stays hidden even with TIPO_SEQUENCIA_ABATE 'E'.
        QVERIFY(!c.tela.visivel(QStringLiteral("PanelSequenciaAbate")));
    }

    void semLinhaDeParametrosTudoNulo()
    {
        // braces are needed: "TCena c(QString());" would declare a function named c instead of an
        // object.
        TCena c{QString()};
        c.logica->FormShow();
        const TParametros &p = c.logica->parametros();
        QVERIFY(p.pontoLeituraCracha.isNull());
        QVERIFY(p.utilizaSeqLoteAutomatica.isNull());
        QVERIFY(p.buscaSequenciaRastreabilidade.isNull()); // no CONFIG_ZELTA row either
        QCOMPARE(c.logica->layoutGrf(), 0.0);
        // with nothing configured the first step is the lot (F3), and no lot is selected.
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F3));
        QVERIFY(!c.logica->operacao().selecionouLoteAbate);
        // the lot is chosen by hand: no dialog during the start-up
        QVERIFY(c.tela.ultimosLotesOferecidos.isEmpty());
    }

    void legendaDeIdadeEMotivos()
    {
        // the ages are inserted out of order and two reasons are meant to be excluded: ATIVO 0 and
        // VISIB_CALHA 0; a null ATIVO is kept.
        TCena c(parametros("1", "'C'", "1", "1", "1", "0") + QStringLiteral(R"(;
            INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES (2, '2', 'De 13 a 24 meses', 13, 24);
            INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES (1, '1', 'Até 12 meses', 0, 12);
            INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, VISIB_CALHA, ATIVO) VALUES (1, 'CONTUSAO', 'CONTUSÃO GRAVE NA CARCAÇA TRASEIRA', 1, 1);
            INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, VISIB_CALHA, ATIVO) VALUES (2, 'ABSCESSO', 'ABSCESSO', 1, NULL);
            INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, VISIB_CALHA, ATIVO) VALUES (3, 'INATIVO', 'X', 1, 0);
            INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, VISIB_CALHA, ATIVO) VALUES (4, 'B#D.I.A.', 'D.I.A.', 0, 1))"));
        c.logica->FormShow();
        // the legend is sorted by code and formatted "code - description".
        QCOMPARE(c.tela.linhas(QStringLiteral("mmLegendaIdade")),
                 QStringList({QStringLiteral("1 - Até 12 meses"), QStringLiteral("2 - De 13 a 24 meses")}));
        // the check list is emptied with the animal's data at the reset step; F8 refills it
        QVERIFY(c.tela.linhas(QStringLiteral("dblkDesclassificacao")).isEmpty());
        c.logica->FormKeyDown(Atalho::F8, false, false);
        // only the two chute-visible, not-inactive reasons remain, ABSCESSO before CONTUSAO
        // although CONTUSAO has the lower id.
        QCOMPARE(c.tela.linhas(QStringLiteral("dblkDesclassificacao")),
                 QStringList({QStringLiteral("ABSCESSO"), QStringLiteral("CONTUSAO")}));
        // row 1 is CONTUSAO; its description is cut to 20 characters, "CONTUSÃO GRAVE NA CA".
        QCOMPARE(c.logica->motivosDaCanaleta().at(1).value(QStringLiteral("DESCRICAO")).comoTexto(),
                 QStringLiteral("CONTUSÃO GRAVE NA CA"));
    }

    void legendaVazia()
    {
        TCena c(parametros("1", "'C'", "1", "1", "1", "0"));
        c.logica->FormShow();
        // no IDADE rows leaves the legend empty rather than failing.
        QVERIFY(c.tela.linhas(QStringLiteral("mmLegendaIdade")).isEmpty());
    }

    void loteDaEscalaNaAbertura()
    {
        // the demo day: company 1 follows the schedule
        TCena c(QString(), true);
        c.logica->FormShow();
        // on this database the lot comes from the schedule at start-up, so the next step is
        // already the ear tag (F2).
        QVERIFY(c.logica->operacao().selecionouLoteAbate);
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F2));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
        // the day's first lot in the schedule, lot 101: 5 of its 20 heads are registered, and the
        // company's sixth animal of the day comes next
        QCOMPARE(c.logica->registro().numeroLoteAbate, TValor(101));
        // the label shows "1" while the lot number checked above is 101.
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")), QStringLiteral("1"));
        // the quantity label reads "registered - total", here 5 of 20; the next sequence is 5 + 1
        // = 6.
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoQtd")), QStringLiteral("5 - 20"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoSeqAbate")), QStringLiteral("6"));
        // "?" is the placeholder the fields show when empty.
        QCOMPARE(c.tela.texto(QStringLiteral("edtBrinco")), QStringLiteral("?"));
        QVERIFY(c.tela.visivel(QStringLiteral("pnlAguardandoBrinco")));
        // the ear tag step is highlighted
        QCOMPARE(c.tela.cores.value(QStringLiteral("pnlAtalhoBrinco")), Cor::Destaque);
        QCOMPARE(c.tela.cores.value(QStringLiteral("pnlAtalhoLote")), Cor::Prata);
    }

    void brincoSemLoteVoltaAoLote()
    {
        TCena c(parametros("1", "'C'", "1", "1", "1", "0"));
        c.logica->FormShow();
        // an ear tag asked for before any lot is chosen sends the operator back to the lot step.
        c.logica->FormKeyDown(Atalho::F2, false, false);
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Selecione o Lote para informar o Brinco!"));
        // the refusal is shown in white, unlike the red messages of a closed lot or a bad date.
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Branco);
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F3));
        QCOMPARE(c.tela.cores.value(QStringLiteral("pnlAtalhoLote")), Cor::Destaque);
        // no field waits for input: the form keeps the keys
        QCOMPARE(c.tela.focado, QStringLiteral("Form"));
    }

    void loteEscolhidoNoDialogo()
    {
        // the demo database with the schedule turned off, so start-up selects no lot.
        TCena c(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0"), true);
        c.logica->FormShow();
        QVERIFY(!c.logica->operacao().selecionouLoteAbate);
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")), QStringLiteral("?"));

        // the recording screen answers the next lot dialog with index 1 of the lots it was
        // offered.
        c.tela.respostasLote.enqueue(1);
        c.logica->FormKeyDown(Atalho::F3, false, false);
        // at least two lots must have been offered for index 1 to exist.
        QVERIFY(c.tela.ultimosLotesOferecidos.size() >= 2);
        const TLinha escolhido = c.tela.ultimosLotesOferecidos.at(1);
        QVERIFY(c.logica->operacao().selecionouLoteAbate);
        // the chosen row's ID_LOTE_ABATE, SEQUENCIA_LOTE and SIGLA_DESTINO_REBAIXADA reach the
        // record and the labels.
        QCOMPARE(c.logica->registro().idLoteAbate, escolhido.value(QStringLiteral("ID_LOTE_ABATE")));
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")),
                 escolhido.value(QStringLiteral("SEQUENCIA_LOTE")).comoTexto());
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoDestino")),
                 escolhido.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA")).comoTexto());
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F2));

        // F2 now opens the ear tag for typing
        c.logica->FormKeyDown(Atalho::F2, false, false);
        // now that a lot is selected, F2 focuses and enables the ear tag edit and hides the
        // waiting panel.
        QCOMPARE(c.tela.focado, QStringLiteral("edtBrinco"));
        QVERIFY(c.tela.habilitado(QStringLiteral("edtBrinco")));
        QVERIFY(!c.tela.visivel(QStringLiteral("pnlAguardandoBrinco")));

        // cancelling the dialog keeps the lot
        c.logica->FormKeyDown(Atalho::F3, false, false);
        QVERIFY(c.logica->operacao().selecionouLoteAbate);
        QCOMPARE(c.logica->registro().idLoteAbate, escolhido.value(QStringLiteral("ID_LOTE_ABATE")));
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")),
                 escolhido.value(QStringLiteral("SEQUENCIA_LOTE")).comoTexto());
    }

    void dataDeAbate_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("esperada"); // invalid: refused, the date stays
        // typed text and the date it must give; an invalid QDate means the entry is refused.
        QTest::newRow("full date") << "01/02/2026" << QDate(2026, 2, 1);
        // surrounding spaces and single-digit day and month are accepted.
        QTest::newRow("short day and month") << " 5/3/2026 " << QDate(2026, 3, 5);
        // a two-digit year is read as 20xx: "26" gives 2026.
        QTest::newRow("two-digit year") << "05/03/26" << QDate(2026, 3, 5);
        QTest::newRow("unreadable") << "ontem" << QDate();
        // 31 February parses as no valid date and is refused like free text.
        QTest::newRow("impossible day") << "31/02/2026" << QDate();
    }
    void dataDeAbate()
    {
        QFETCH(QString, digitado);
        QFETCH(QDate, esperada);
        TCena c(parametros("1", "'C'", "1", "1", "1", "0"));
        c.logica->FormShow();
        // a known start date, so a refused entry can be seen leaving it unchanged.
        c.logica->defineDataAbate(QDate(2020, 1, 1));
        c.tela.respostasEntrada.enqueue(digitado);
        // 'D' with both modifier flags set opens the date input box; the box's title and prompt
        // are checked through the recorded event.
        c.logica->FormKeyDown('D', true, true);
        QVERIFY(c.tela.eventos.contains(QStringLiteral("caixaEntrada Alteração Data Abate|Data Abate:|")));
        const QDate d = esperada.isValid() ? esperada : QDate(2020, 1, 1);
        QCOMPARE(c.logica->dataAbate(), d);
        QCOMPARE(c.tela.texto(QStringLiteral("edtDataAbate")), d.toString(QStringLiteral("dd/MM/yyyy")));
        if (!esperada.isValid()) {
            QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                     QStringLiteral("DATA INVÁLIDA! A data de abate continua 01/01/2020."));
            QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
            QVERIFY(c.tela.eventos.contains(QStringLiteral("somErro")));
        }
    }

    void dataDeAbateCanceladaOuEmBranco()
    {
        TCena c(parametros("1", "'C'", "1", "1", "1", "0"));
        c.logica->FormShow();
        c.logica->defineDataAbate(QDate(2020, 1, 1));
        // first press: the box is cancelled (nullopt); second press: only spaces are typed.
        c.tela.respostasEntrada.enqueue(std::nullopt);
        c.tela.respostasEntrada.enqueue(QStringLiteral("   "));
        c.logica->FormKeyDown('D', true, true);
        c.logica->FormKeyDown('D', true, true);
        // neither a cancel nor a blank entry changes the date.
        QCOMPARE(c.logica->dataAbate(), QDate(2020, 1, 1));
        // D without both modifiers is no command
        c.logica->FormKeyDown('D', false, true);
        // exactly two boxes were recorded, so the third press, with only one modifier, opened
        // none.
        QCOMPARE(c.tela.eventos.filter(QStringLiteral("caixaEntrada")).size(), 2);
    }

    void tipificacaoOcultaSoDesabilita()
    {
        // NAO_ALTERA 0 hides the classification panel (see the layout table).
        TCena c(parametros("1", "'C'", "1", "1", "0", "0"));
        c.logica->FormShow();
        // forced on first so that disabling it by F1 can be observed.
        c.tela.habilitados[QStringLiteral("pnlBrinco")] = true;
        c.tela.eventos.clear();
        c.logica->FormKeyDown(Atalho::F1, false, false);
        QVERIFY(!c.tela.habilitado(QStringLiteral("pnlBrinco")));
        // F1 still becomes the current step although its panel is hidden.
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F1));
        // no field waits for input: the form keeps the keys
        QCOMPARE(c.tela.focado, QStringLiteral("Form"));
    }

    void passoZeroLimpaCampos_data()
    {
        QTest::addColumn<bool>("ultimoSemBrinco"); // the last animal was one of the acronyms
        QTest::newRow("last animal had an ear tag") << false;
        QTest::newRow("last animal without an ear tag") << true;
    }
    void passoZeroLimpaCampos()
    {
        QFETCH(bool, ultimoSemBrinco);
        TCena c(QString(), true);
        c.logica->FormShow();
        QVERIFY(c.logica->operacao().selecionouLoteAbate);
        // NR is one of the logic's acronyms used when an animal has no ear tag; the other row uses
        // a real tag number.
        c.logica->defineBrincoAnteriorParaTeste(ultimoSemBrinco ? c.logica->siglas().NR
                                                                : QStringLiteral("105500003910015"));
        for (const char *campo : {"edtBrinco", "edtCracha", "edtIdentificadorRFID"})
            digita(c.tela, *c.logica, QString::fromLatin1(campo), QStringLiteral("123"));
        digita(c.tela, *c.logica, QStringLiteral("edtSexo"), QStringLiteral("M"));
        digita(c.tela, *c.logica, QStringLiteral("edtIdade"), QStringLiteral("3"));
        // the months label is written directly on the screen, not typed through the logic.
        c.tela.textos[QStringLiteral("lblDescricaoIdadeMeses")] = QStringLiteral("30");
        escolhe(c.tela, *c.logica, QStringLiteral("dblkRaca"), TValor(1));
        // marks the badge as read, so the reset is seen clearing leuCracha.
        ajuste::crachaLido(*c.logica, true);
        c.tela.eventos.clear();

        // the reset step, run directly rather than through a key.
        c.logica->acionaAtalho(Atalho::Inicio);

        // the lot is forgotten and the lot step comes next; no dialog was opened for it
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F3));
        QVERIFY(!c.logica->operacao().selecionouLoteAbate);
        // the badge-read flag is cleared in both rows.
        QVERIFY(!c.logica->operacao().leuCracha);
        QVERIFY(c.tela.eventos.filter(QStringLiteral("escolheLote")).isEmpty());
        for (const char *rotulo : {"lblDescricaoLote", "lblDescricaoQtd", "lblDescricaoDestino"})
            QCOMPARE(c.tela.texto(QString::fromLatin1(rotulo)), QStringLiteral("?"));
        // the animal's fields: cleared unless the last animal had no ear tag
        const QString marca = ultimoSemBrinco ? QStringLiteral("123") : QStringLiteral("?");
        QCOMPARE(c.tela.texto(QStringLiteral("edtBrinco")), marca);
        // the badge belongs to one animal only
        QCOMPARE(c.tela.texto(QStringLiteral("edtCracha")), QStringLiteral("?"));
        // the RFID tag belongs to one animal only
        QCOMPARE(c.tela.texto(QStringLiteral("edtIdentificadorRFID")), QStringLiteral("?"));
        // sex, age, its months and the breed are kept only after an acronym animal; otherwise they
        // are emptied.
        QCOMPARE(c.tela.texto(QStringLiteral("edtSexo")), ultimoSemBrinco ? QStringLiteral("M") : QString());
        QCOMPARE(c.tela.texto(QStringLiteral("edtIdade")), ultimoSemBrinco ? QStringLiteral("3") : QString());
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoIdadeMeses")),
                 ultimoSemBrinco ? QStringLiteral("30") : QString());
        // the breed lookup key is null exactly when it was cleared.
        QCOMPARE(c.tela.chave(QStringLiteral("dblkRaca")).isNull(), !ultimoSemBrinco);
    }

    // step 1, after each animal: the lot is refreshed and the operator is told what comes next
    void passoUm_data()
    {
        QTest::addColumn<bool>("escala");       // the company follows the slaughter schedule
        QTest::addColumn<int>("abatidosAMais"); // registrations added to lot 101 today
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<quint32>("cor");
        QTest::addColumn<QString>("lote");    // lblDescricaoLote
        QTest::addColumn<QString>("qtd");     // lblDescricaoQtd
        QTest::addColumn<QString>("proxima"); // lblDescricaoSeqAbate
        // no extra registrations: lot 1 still holds 5 of 20 and sequence 6 comes next.
        QTest::newRow("room in the lot") << true << 0 << "Aguardando Leitura do BRINCO!" << Cor::Branco << "1"
                                         << "5 - 20"
                                         << "6";
        // 15 more fill lot 101 (20 of 20); the schedule moves to lot "2" with 0 of 15, and the
        // sequence is 5 + 15 + 1 = 21.
        QTest::newRow("schedule moves on to the next lot")
            << true << 15 << "Aguardando Leitura do BRINCO!" << Cor::Branco << "2"
            << "0 - 15"
            << "21";
        // without the schedule the lot stays on 1 at 20 - 20 and is reported closed in red; the
        // sequence still advances to 21.
        QTest::newRow("lot full without the schedule")
            << false << 15 << "LOTE ENCERRADO!" << Cor::Vermelho << "1"
            << "20 - 20"
            << "21";
    }
    void passoUm()
    {
        QFETCH(bool, escala);
        QFETCH(int, abatidosAMais);
        QFETCH(QString, mensagem);
        QFETCH(quint32, cor);
        QFETCH(QString, lote);
        QFETCH(QString, qtd);
        QFETCH(QString, proxima);
        // schedule on: the demo database as is; off: the same UPDATE as in loteEscolhidoNoDialogo.
        TCena c(escala ? QString()
                       : QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0"),
                true);
        c.logica->FormShow();
        if (!escala) {
            c.tela.respostasLote.enqueue(0);
            c.logica->FormKeyDown(Atalho::F3, false, false);
        }
        QCOMPARE(c.logica->registro().numeroLoteAbate, TValor(101));
        registraAnimais(c, abatidosAMais);

        // the step run after each animal; it must re-read the counts from the rows just inserted.
        c.logica->acionaAtalho(Atalho::ProximoAnimal);
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), mensagem);
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), cor);
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")), lote);
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoQtd")), qtd);
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoSeqAbate")), proxima);
        QCOMPARE(c.tela.texto(QStringLiteral("edtBrinco")), QStringLiteral("?"));
        QVERIFY(c.tela.visivel(QStringLiteral("pnlAguardandoBrinco")));
        // in every row the next step is the ear tag, even when the lot is reported closed.
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F2));
    }

    // every lot of the day full: the schedule finds none, both counts are Null and the day is closed
    void passoUmEscalaEsgotada()
    {
        TCena c(QString(), true);
        c.logica->FormShow();
        // runs after start-up has already selected lot 101, so only step 1 sees the empty
        // schedule.
        TBancoTeste::executa(*c.lib, QStringLiteral("UPDATE ZELTA_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE = 0"));
        c.logica->acionaAtalho(Atalho::ProximoAnimal);
        QVERIFY(!c.logica->operacao().selecionouLoteAbate);
        // both lot counts are expected as null, not zero.
        QVERIFY(c.logica->registro().quantidadeCbLote.isNull());
        QVERIFY(c.logica->registro().quantidadeCbAbatidaLote.isNull());
        QVERIFY(c.logica->loteEncerrado());
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("LOTE ENCERRADO!"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        // the ear tag is refused until a lot is chosen
        c.logica->acionaAtalho(Atalho::F2);
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Selecione o Lote para informar o Brinco!"));
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F3));
    }

    // step 114 (F3): the lot's reception stamps are loaded and the stamp chosen for the last animal
    // is forgotten; a station that reads labels ("L") waits for the label instead of the ear tag
    void passoLote_data()
    {
        QTest::addColumn<QString>("tipoLeitor");
        QTest::addColumn<int>("passo");
        QTest::addColumn<QString>("proxima");
        // an ear-tag reader goes on to F2 and refills the sequence label with 6; a label reader
        // stays on F3 and leaves it empty.
        QTest::newRow("ear-tag reader") << "'T'" << int(Atalho::F2) << "6";
        QTest::newRow("label reader") << "'L'" << int(Atalho::F3) << "";
    }
    void passoLote()
    {
        QFETCH(QString, tipoLeitor);
        QFETCH(int, passo);
        QFETCH(QString, proxima);
        // a PARAMETRO_BALANCA row for this station, with the second reader off and no serial port,
        // gives the reader type.
        TCena c(
            QStringLiteral("INSERT INTO ZELTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, "
                           "ESTACAO, TIPO_LEITOR, ATIVA_LEITOR_2, TERMINAL_SEM_PORTA_SERIAL) "
                           "VALUES (900, 1, 'ESTACAO-TESTE', %1, 0, 1)")
                .arg(tipoLeitor),
            true);
        c.logica->FormShow();
        // blanked so the test can see whether the lot step refills it.
        c.tela.textos[QStringLiteral("lblDescricaoSeqAbate")] = QString();
        ajuste::animal(*c.logica, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(6990); });
        c.tela.defineLista(QStringLiteral("dblkCarimbo"), {}, QStringLiteral("ID_RECEBIMENTO_GADO"),
                           QStringLiteral("CARIMBO_RECEPCAO"));
        c.logica->acionaAtalho(Atalho::F3);
        QVERIFY(c.logica->operacao().selecionouLoteAbate);
        QCOMPARE(c.logica->operacao().atalhoAcionado, passo);
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoSeqAbate")), proxima);
        QVERIFY(c.logica->registro().id_recebimento_gado.isNull());
        QVERIFY2(!c.tela.lista(QStringLiteral("dblkCarimbo")).isEmpty(), "the lot's stamps were not loaded");
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoLote")), QStringLiteral("1"));
    }

    void layoutNuloEhZero()
    {
        TCena c(parametros("1", "'E'", "1", "1", "1", "0", QStringLiteral("NULL")));
        // set before FormShow; the null column then overrides it with 0.
        c.logica->SetLayout_EXP_GRF(7);
        c.logica->FormShow();
        QCOMPARE(c.logica->layoutGrf(), 0.0);
        // a second scene with layout 3, so the value read from the row is seen too.
        TCena d(parametros("1", "'E'", "1", "1", "1", "0", QStringLiteral("3")));
        d.logica->FormShow();
        QCOMPARE(d.logica->layoutGrf(), 3.0);
    }

private:
    // registers n more animals of lot 101 today, with the company's next sequences
    static void registraAnimais(TCena &c, int n)
    {
        // each insert reads the table afresh: id max + 1, latest DATA_ABATE, ID_LOTE_ABATE 1001,
        // and sequence = company 1's highest on that date + 1. From a maximum of 5, fifteen calls
        // add sequences 6 to 20.
        for (int i = 0; i < n; ++i)
            TBancoTeste::executa(
                *c.lib,
                QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                               "CODIGO_EMPRESA, CRACHA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE) "
                               "SELECT MAX(ID_REGISTRO_ABATE) + 1, MAX(DATA_ABATE), 1, NULL, 1001, "
                               "(SELECT MAX(SEQUENCIA_ABATE) + 1 FROM ZELTA_PEC.REGISTRO_ABATE "
                               "WHERE CODIGO_EMPRESA = 1 AND DATA_ABATE = (SELECT MAX(DATA_ABATE) "
                               "FROM ZELTA_PEC.REGISTRO_ABATE)), 'M', 3 "
                               "FROM ZELTA_PEC.REGISTRO_ABATE"));
    }
};

// runs without a GUI application; the screen is only recorded. The .moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstPontoControle)
#include "tst_ponto_controle.moc"

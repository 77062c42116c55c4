// The checkpoint's identification label: normal print, reprints, layout checks, failures, the
// fixed-width layouts and the printer choice, on a real ERP database and a recording screen.
#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "tests/etiquetas/Portas.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/LogOperacionalTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include <QTest>

namespace {
// Slaughter date given to the logic in every scene except the demo one. It matches the DATA_ABATE
// of registrations 60, 70 and 71. Registration 80 is dated the day before, so any lookup filtered
// by this date leaves it out.
const QDate DiaAbate(2024, 5, 10);

// Builds the PARAMETROS row for company 1. The layout goes in as raw SQL text, so callers pass
// "4", "5" or "NULL". metodo is also raw SQL and keeps its quotes: 'E' by default, while the tests
// that pass 'C' expect the Segunda Via and Última Etiqueta buttons to do nothing.
QString parametros(const QString &layout, const QString &metodo = QStringLiteral("'E'"))
{
    return QStringLiteral(
               "INSERT INTO ZELTA_PEC.PARAMETROS (CODIGO_EMPRESA, PONTO_LEITURA_CRACHA_RASTREAB, "
               "METODO_IDENTIFICA_ANIMAL_ABATE, ID_LAYOUT_ETQ_IDENTIFICA_ABATE) VALUES (1, 1, %1, %2);\n")
        .arg(metodo, layout);
}

// a ZPL layout printing the badge and the id of the registration it is given
QString layoutZpl(const QString &ativo = QStringLiteral("1"))
{
    // Layout 4 is a new-style layout (NOVO_LAYOUT 1). Its query filters by registration id, badge,
    // slaughter date and company. A print of registration 71 with badge C58 therefore gives "C58
    // 71". ativo goes in unquoted, so "0" makes the layout inactive. QUANTIDADE_UTILIZACAO starts
    // at 0.
    return QStringLiteral(
               "INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, LAYOUT_ETIQUETA, "
               "NOVO_LAYOUT, ATIVO, "
               "QUANTIDADE_UTILIZACAO) VALUES (4, 'IDENTIFICACAO', 'SELECT RA.CRACHA AS \"CRACHA\", "
               "RA.ID_REGISTRO_ABATE AS \"ID\" FROM ZELTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_REGISTRO_ABATE = "
               ":ID_REGISTRO_ABATE AND RA.CRACHA = :cracha AND RA.DATA_ABATE = :DATA_ABATE AND "
               "RA.CODIGO_EMPRESA = "
               ":EMPRESA', '^XA^FD<<CRACHA>> <<ID>>^FS^XZ', 1, %1, 0);\n")
        .arg(ativo);
}

// registrations of the day: sequence 56 (id 60) and 57 (id 70), with anomaly history
const QString registros = QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                         "DATA_ABATE, CODIGO_EMPRESA, CRACHA, SEQUENCIA_ABATE) "
                                         "VALUES (60, '2024-05-10 00:00:00', 1, 'C56', 56);\n"
                                         "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                         "DATA_ABATE, CODIGO_EMPRESA, CRACHA, SEQUENCIA_ABATE) "
                                         "VALUES (70, '2024-05-10 00:00:00', 1, 'C57', 57);\n"
                                         "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                         "DATA_ABATE, CODIGO_EMPRESA, CRACHA, SEQUENCIA_ABATE) "
                                         "VALUES (71, '2024-05-10 00:00:00', 1, 'C58', 58);\n"
                                         "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                         "DATA_ABATE, CODIGO_EMPRESA, CRACHA, SEQUENCIA_ABATE) "
                                         "VALUES (80, '2024-05-09 00:00:00', 1, 'ONTEM', 99);\n"
                                         "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                                         "ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO) "
                                         "VALUES (1, 71, 'S#D.I.A.');\n"
                                         "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                                         "ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO) "
                                         "VALUES (2, 70, 'S#D.I.A.');\n");

// One test scene: database, connection, recording screen, checkpoint logic and the recorded
// printer ports. Members are built in declaration order and destroyed in reverse. tela is declared
// before logica, which is constructed on it, so the screen outlives the logic.
struct TCena
{
    // Test database; the demo flag given to the constructor selects the demonstration data.
    TBancoTeste banco;
    // Connection for company "1". It runs the fixture and every counting query of the scene.
    std::unique_ptr<TGlobal_Library> lib;
    // Records what the logic shows: texts, font colours and sizes, visibility, focus and events.
    // The assertions read these.
    TTelaGravadora tela;
    std::unique_ptr<TPontoControleLogica> logica;
    // Recorder of printer output. lpt1() gives what was written to LPT1, and lpt1Existe() tells
    // whether anything was written there at all.
    TPortasTeste portas;

    // The order matters. The fixture runs before the logic exists, so that CarregaParametros reads
    // the fixture's PARAMETROS row. FormCreate comes before the load. The date and the port are
    // set afterwards so the load does not overwrite them.
    explicit TCena(const QString &fixture, bool demo = false) : banco(demo)
    {
        lib = banco.conecta(QStringLiteral("1"));
        // The demo scene passes an empty fixture and runs nothing of its own.
        if (!fixture.isEmpty())
            TBancoTeste::executa(*lib, fixture);
        logica = std::make_unique<TPontoControleLogica>(tela);
        logica->FormCreate();
        logica->CarregaParametros();
        // The demo day uses the server's current date, which the demo data and the demo's expected
        // text both follow.
        logica->defineDataAbate(demo ? DataHoraServidor().date() : DiaAbate);
        // Forced after the load because a load resets the port (escolhaDaImpressora sees TSPRN
        // after each load). LPT1 is the port whose output the tests read.
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT1"); });
    }

    // the registration just confirmed
    void registroNovo(double id, double sequencia, const QString &cracha)
    {
        // Fills the id, sequence and badge of the animal just confirmed, each through its own
        // adjustment. The sequence appears in the failure message ("Sequência: 58"). The id is the
        // registration removed when a normal print fails.
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.idRegistroAbate = id; });
        ajuste::contexto(*logica, [&](TContextoLote &cl) { cl.sequenciaAbate = sequencia; });
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.numeroCracha = cracha; });
    }

    // Opens a one-off query and returns its first column as an int. It serves both COUNT(*)
    // queries and the read of QUANTIDADE_UTILIZACAO.
    int conta(const QString &sql) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(sql);
        q.abre();
        return int(q.campo(0).comoInteiro());
    }
    // True only when exactly one row has this id.
    bool existeRegistro(int id) const
    {
        return conta(QStringLiteral(
                         "SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                         .arg(id)) == 1;
    }
    // Anomaly history rows of a registration; in the fixture, 70 and 71 have one each.
    int historico(int id) const
    {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = %1")
                .arg(id));
    }

    // runs a print and gives back the failure's message (empty when it printed)
    QString imprime(const std::function<void()> &operacao)
    {
        // Returns "<abandonada>" for an abandoned print and the message of any other EErro. An
        // empty result means no exception. Exceptions of other types reach the test framework.
        try {
            operacao();
        } catch (const TPontoControleLogica::EImpressaoAbandonada &) {
            return QStringLiteral("<abandonada>");
        } catch (const EErro &e) {
            return e.mensagem();
        }
        return QString();
    }
};

// With ZELTA_ETIQUETAS_DEMO naming a folder, the demo labels are kept there, for a look at them as pictures
// (tools/etiqueta-imagem.sh).
void guardaEtiqueta(const QByteArray &etiqueta, const QString &nome)
{
    // An unset or empty variable turns saving off. Otherwise the folder is created if needed and
    // the file overwritten. A file that cannot be opened is skipped without error.
    const QString pasta = qEnvironmentVariable("ZELTA_ETIQUETAS_DEMO");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(nome));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(etiqueta);
}

// Expected notice when PARAMETROS has no layout id. checagensDoLayout looks for it inside the
// event "aviso <text>|15|0".
const QString TextoSemLayout =
    QStringLiteral("É necessário informar o layout a ser impresso no programa \"Parâmetros Compra de Gado\" "
                   "- Aba \"Abate\" - "
                   "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");
} // namespace

class TstEtiquetaIdentificacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without a test server every test of the class is skipped. ClientName names the station,
    // which the operational log records and the demo test changes for a while.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-TESTE");
    }

    // Registration 71, sequence 58, badge C58 through layout 4 prints "^XA^FDC58 71^FS^XZ"
    // followed by CRLF. After a successful print the registration stays in the database.
    void impressaoNormal()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        c.registroNovo(71, 58, QStringLiteral("C58"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }), QString());
        QCOMPARE(c.portas.lpt1(), QByteArray("^XA^FDC58 71^FS^XZ\r\n"));
        QVERIFY(c.logica->imprimiuEtiqueta());
        QVERIFY(c.existeRegistro(71));
    }

    // Three ways layout 4 fails its checks before printing: no layout id, an inactive layout, and
    // a query made only of blanks ('  '), which counts as empty.
    void checagensDoLayout_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("no layout") << parametros("NULL") + registros << TextoSemLayout;
        QTest::newRow("inactive layout") << parametros("4") + layoutZpl("0") + registros
                                         << "O Layout (4) parametrizado nos Parâmetros de Compra Gado, "
                                            "encontrasse \"Inativo\", alterar o Layout no "
                                            "cadastro de Parâmetros de Compra Gado!";
        QTest::newRow("layout without query") << parametros("4") +
                                                     "INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, SQL, "
                                                     "NOVO_LAYOUT, ATIVO) VALUES (4, '  ', 1, 1);\n" +
                                                     registros
                                              << "É necessário informar o SQL para o Layout 4, informado em: "
                                                 "\"Parâmetros Compra de Gado\" - Aba "
                                                 "\"Abate\" - \"Rastreabilidade\" - \"Ponto de Controle\" - "
                                                 "Campo \"Layout Etiqueta Identificação!";
    }
    // a failed check: the notice, the failure lines, and the new registration gone with its history
    void checagensDoLayout()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, aviso);
        TCena c(fixture);
        c.registroNovo(71, 58, QStringLiteral("C58"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }),
                 QStringLiteral("<abandonada>"));
        // The notice is recorded as "aviso " + text + "|15|0". The test compares the whole event
        // string.
        QVERIFY(c.tela.eventos.contains(QStringLiteral("aviso ") + aviso + QStringLiteral("|15|0")));
        // The sequence in the message comes from registroNovo (58), not from the database.
        QCOMPARE(c.tela.textos.value(QStringLiteral("lblMensagem")),
                 QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 58"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        QCOMPARE(c.tela.textos.value(QStringLiteral("lblMensagemTecnica")),
                 QStringLiteral("Mensagem Técnica: Operação abortada"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagemTecnica")), Cor::Branco);
        QCOMPARE(c.tela.tamanhosFonte.value(QStringLiteral("lblMensagemTecnica")), 11);
        // Only the registration being confirmed is undone: 71 and its history row go. Registration
        // 70 of the same day keeps its history row.
        QVERIFY(!c.existeRegistro(71));
        QCOMPARE(c.historico(71), 0);
        QVERIFY(c.existeRegistro(70));
        QCOMPARE(c.historico(70), 1);
        // The check fails before any port is opened, so the LPT1 file never appears.
        QVERIFY(!c.portas.lpt1Existe());
    }

    // Segunda Via opens the sequence panel with the blue-font edit focused. Sequence 57 finds
    // registration 70 with badge C57 and prints "C57 70". Then the panel closes and the edit is
    // cleared. The following normal print still uses the current animal (71, C58), not the one
    // reprinted.
    void segundaViaEncontrada()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        c.logica->B_SegundaViaClick();
        QVERIFY(c.logica->segundaViaAberta());
        QVERIFY(c.tela.visiveis.value(QStringLiteral("PanelSequenciaAbate")));
        QCOMPARE(c.tela.focado, QStringLiteral("edtSequenciaAbate"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("edtSequenciaAbate")), Cor::Azul);
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("57"));
        QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }), QString());
        QCOMPARE(c.portas.lpt1(), QByteArray("^XA^FDC57 70^FS^XZ\r\n"));
        QVERIFY(!c.logica->segundaViaAberta());
        QVERIFY(!c.tela.visiveis.value(QStringLiteral("PanelSequenciaAbate")));
        QCOMPARE(c.tela.textos.value(QStringLiteral("edtSequenciaAbate")), QString());

        // the next confirmation prints the new animal's label
        c.registroNovo(71, 58, QStringLiteral("C58"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }), QString());
        QCOMPARE(c.portas.lpt1(), QByteArray("^XA^FDC58 71^FS^XZ\r\n"));
    }

    // Sequence 99 exists only on registration 80, dated the day before DiaAbate, and the lookup
    // reports "Etiqueta não encontrada". Nothing is printed and the panel closes. Registration 71
    // is kept and can still be printed normally afterwards.
    void segundaViaNaoEncontrada()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        c.registroNovo(71, 58, QStringLiteral("C58"));
        c.logica->B_SegundaViaClick();
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("99"));
        QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }), QString());
        QVERIFY(c.tela.eventos.contains(QStringLiteral("mensagemCaixa Etiqueta não encontrada")));
        QVERIFY(!c.portas.lpt1Existe());
        QVERIFY(!c.tela.visiveis.value(QStringLiteral("PanelSequenciaAbate")));
        QVERIFY(!c.logica->segundaViaAberta());
        QVERIFY(c.existeRegistro(71));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }), QString());
        QCOMPARE(c.portas.lpt1(), QByteArray("^XA^FDC58 71^FS^XZ\r\n"));
    }

    // Enter on an empty edit just closes the panel and prints nothing. It is called outside
    // imprime, so any exception fails the test.
    void segundaViaEnterVazio()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        c.logica->B_SegundaViaClick();
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QString());
        c.logica->edtSequenciaAbateEnter();
        QVERIFY(!c.tela.visiveis.value(QStringLiteral("PanelSequenciaAbate")));
        QVERIFY(!c.logica->segundaViaAberta());
        QVERIFY(!c.portas.lpt1Existe());
    }

    // LPT3 cannot be opened. A failed reprint removes nothing: both 70 and the pending 71 survive,
    // and the panel still closes. The same failure on the normal print of 71 deletes it together
    // with its history.
    void reimpressaoComFalhaNaoExclui()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        ajuste::parametros(*c.logica, [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT3"); });
        c.registroNovo(71, 58, QStringLiteral("C58"));
        c.logica->B_SegundaViaClick();
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("57"));
        QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }),
                 QStringLiteral("Problemas ao abrir a porta LPT3 da impressora !"));
        QCOMPARE(c.tela.textos.value(QStringLiteral("lblMensagemTecnica")),
                 QStringLiteral("Mensagem Técnica: Problemas ao abrir a porta LPT3 da impressora !"));
        QVERIFY(c.existeRegistro(70));
        QVERIFY(c.existeRegistro(71));
        QVERIFY(!c.tela.visiveis.value(QStringLiteral("PanelSequenciaAbate")));
        QVERIFY(!c.logica->segundaViaAberta());
        // the same failure on a new registration takes it out
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }),
                 QStringLiteral("Problemas ao abrir a porta LPT3 da impressora !"));
        QVERIFY(!c.existeRegistro(71));
        QCOMPARE(c.historico(71), 0);
    }

    // a label that failed goes to the operational log: the registration's sequence and the printer's
    // error, the time and the station, and never the database password
    void falhaNoLogOperacional()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        const QString segredo = QStringLiteral("senha-do-banco-nao-pode-ir-ao-log");
        // The password is set and the connection reopened, so the secret is live in the connection
        // when the failure is logged.
        c.lib->DBXConnection().Password = segredo;
        c.lib->conecta();
        ajuste::parametros(*c.logica, [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT3"); });
        c.registroNovo(71, 58, QStringLiteral("C58"));
        // Only log lines stamped between antes and depois are considered, which keeps lines from
        // earlier tests out.
        const QDateTime antes = AgoraLog();
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }),
                 QStringLiteral("Problemas ao abrir a porta LPT3 da impressora !"));
        const QDateTime depois = AgoraLog();
        const QList<TLinhaLog> log =
            LinhasLogComecando(antes, depois, QStringLiteral("Falha na impressão da etiqueta"));
        // Exactly one failure line is expected for this single failed print.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.constFirst().texto, QStringLiteral("Falha na impressão da etiqueta da sequência 58: "
                                                        "Problemas ao abrir a porta LPT3 da impressora !"));
        QCOMPARE(log.constFirst().estacao, QStringLiteral("ESTACAO-TESTE"));
        QVERIFY(log.constFirst().hora >= antes && log.constFirst().hora <= depois);
        // Every line in the window is searched for the password, not only the failure line.
        for (const TLinhaLog &l : LinhasLogEntre(antes, depois))
            QVERIFY2(!l.linha.contains(segredo), qPrintable(l.linha));
    }

    // The last label of the day is sequence 58 (id 71, badge C58), the highest of DiaAbate.
    // Sequence 99 belongs to the previous day and is not chosen.
    void ultimaEtiqueta()
    {
        TCena c(parametros("4") + layoutZpl() + registros);
        c.logica->B_UltimaEtiquetaClick();
        QCOMPARE(c.portas.lpt1(), QByteArray("^XA^FDC58 71^FS^XZ\r\n"));
        QVERIFY(!c.logica->ultimaEtiquetaAberta());
    }

    // A day with no registrations prints nothing, and imprime shows that nothing is thrown either.
    void ultimaEtiquetaDiaSemRegistros()
    {
        TCena c(parametros("4") + layoutZpl());
        QCOMPARE(c.imprime([&] { c.logica->B_UltimaEtiquetaClick(); }), QString());
        QVERIFY(!c.portas.lpt1Existe());
    }

    // With method 'C', both buttons leave everything untouched. visiveis has no entry for the
    // panel at all, so it was never shown or hidden.
    void botoesForaDoModoEtiqueta()
    {
        TCena c(parametros("4", QStringLiteral("'C'")) + layoutZpl() + registros);
        c.logica->B_UltimaEtiquetaClick();
        c.logica->B_SegundaViaClick();
        QVERIFY(!c.logica->segundaViaAberta());
        QVERIFY(!c.tela.visiveis.contains(QStringLiteral("PanelSequenciaAbate")));
        QVERIFY(!c.portas.lpt1Existe());
    }

    // Fields are (id, record, order, type, format, size, content). Type F prints its content as
    // fixed text, and V prints the named column. In the second row, 'SEQ: ' followed by 7 in seven
    // columns gives "SEQ: 7      ". 'AB''CD' cut to 4 gives "AB'C". 'FM9G990D00' turns 1234.5 into
    // "1.234,50".
    void layoutFixo_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QByteArray>("impresso");
        // records 1 and 2 of layout 5; fields (record, order, type, format, size, content)
        QTest::newRow("AB and 7") << "(1, 1, 1, 'V', NULL, 10, 'TEXTO'), (2, 2, 1, 'V', '999', 5, 'NUMERO')"
                                  << QByteArray("AB\r\n7\r\n");
        QTest::newRow("fixed texts and formats")
            << "(1, 1, 1, 'F', NULL, 5, 'SEQ: '), (2, 1, 2, 'V', '999990', 7, 'NUMERO'), (3, 1, 3, 'F', "
               "NULL, 4, "
               "'AB''CD'), (4, 2, 1, 'V', 'DD/MM/YYYY', 11, 'DIA'), (5, 2, 2, 'V', 'FM9G990D00', 8, "
               "'VALOR'), "
               "(6, 2, 3, 'V', NULL, 3, 'TEXTO')"
            << QByteArray("SEQ: 7      AB'C\r\n10/05/2024 1.234,50AB\r\n");
        // A null value leaves no mark: NADA adds nothing before TEXTO, and the line is just "AB".
        QTest::newRow("null values") << "(1, 1, 1, 'V', NULL, 4, 'NADA'), (2, 1, 2, 'V', NULL, 3, 'TEXTO')"
                                     << QByteArray("AB\r\n");
        // Two records whose only fields are binary give a single CRLF, the same output as a layout
        // with no fields.
        QTest::newRow("unsupported types")
            << "(1, 1, 1, 'V', NULL, 10, 'BINARIO'), (2, 2, 1, 'V', NULL, 5, 'BINARIO')"
            << QByteArray("\r\n");
        QTest::newRow("no fields") << QString() << QByteArray("\r\n");
        // The expected text keeps all 18 digits of 123456789012345678, both grouped and plain.
        QTest::newRow("18-digit whole number")
            << "(1, 1, 1, 'V', 'FM999G999G999G999G999G999', 30, 'GRANDE'), (2, 2, 1, 'V', "
               "'999999999999999999', 20, 'GRANDE')"
            << QByteArray("123.456.789.012.345.678\r\n123456789012345678\r\n");
        // Expected results: FMRN turns 7 into "VII", "S"IW gives week 19 of 10/05/2024 as "S19",
        // FML9999D99 turns 1234.5 into "R$1234,5", and DDTH Q gives "10TH 2".
        QTest::newRow("format elements")
            << "(1, 1, 1, 'V', 'FMRN', 6, 'NUMERO'), (2, 1, 2, 'V', '\"S\"IW', 4, 'DIA'), "
               "(3, 2, 1, 'V', 'FML9999D99', 12, 'VALOR'), (4, 2, 2, 'V', 'DDTH Q', 8, 'DIA')"
            << QByteArray("VII   S19\r\nR$1234,5    10TH 2\r\n");
    }
    // layout 5 over a table of one row: records 1 and 2; campos are its fields
    static QString fixtureLayoutFixo(const QString &campos)
    {
        const bool pg = TBancoTeste::motor() == QLatin1String("postgresql");
        const QString binario = pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
        QString fixture =
            parametros("5") +
            QStringLiteral(
                "CREATE TEMP TABLE TESTE_ETIQUETA (TEXTO VARCHAR(10), NUMERO INTEGER, DIA %1, VALOR "
                "NUMERIC(10,2), NADA INTEGER, BINARIO %2, GRANDE NUMERIC(18));\n"
                "INSERT INTO TESTE_ETIQUETA VALUES ('AB', 7, '2024-05-10 00:00:00', 1234.5, NULL, "
                "NULL, 123456789012345678);\n")
                .arg(pg ? QStringLiteral("timestamp(0)") : QStringLiteral("DATETIME"), binario) +
            QStringLiteral(
                "INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, SQL, NOVO_LAYOUT, ATIVO, "
                "QUANTIDADE_UTILIZACAO) VALUES (5, 'SELECT T.TEXTO AS \"TEXTO\", T.NUMERO AS \"NUMERO\", "
                "T.DIA AS \"DIA\", T.VALOR AS \"VALOR\", T.NADA AS \"NADA\", T.BINARIO AS \"BINARIO\", "
                "T.GRANDE AS \"GRANDE\" FROM TESTE_ETIQUETA T WHERE 1 = :EMPRESA', 0, 1, 0);\n"
                "INSERT INTO ZELTA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
                "VALUES (1, 5, 1);\n"
                "INSERT INTO ZELTA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
                "VALUES (2, 5, 2);\n");
        if (!campos.isEmpty())
            fixture +=
                QStringLiteral("INSERT INTO ZELTA_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, "
                               "ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, FORMATO, TAMANHO, CONTEUDO) VALUES ") +
                campos + QStringLiteral(";\n");
        return fixture;
    }
    void layoutFixo()
    {
        QFETCH(QString, campos);
        QFETCH(QByteArray, impresso);
        // The id, sequence and badge given here do not matter, since the layout 5 query ignores
        // them. The usage count goes from 0 to 1.
        TCena c(fixtureLayoutFixo(campos));
        c.registroNovo(1, 1, QStringLiteral("X"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }), QString());
        QCOMPARE(c.portas.lpt1(), impresso);
        QCOMPARE(c.conta(QStringLiteral(
                     "SELECT QUANTIDADE_UTILIZACAO FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 5")),
                 1);
    }

    // a field that cannot be formatted fails the label before the port is opened: nothing is printed
    void layoutFixoFormatoInvalido_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("number format on the second line")
            << "(1, 1, 1, 'V', NULL, 10, 'TEXTO'), (2, 2, 1, 'V', '9X9', 5, 'NUMERO')"
            << QStringLiteral("Formato \"9X9\" inválido no layout da etiqueta.");
        QTest::newRow("date format on the second line")
            << "(1, 1, 1, 'V', '999', 10, 'NUMERO'), (2, 2, 1, 'V', 'DD/MM/YYYY QQ?', 20, 'DIA')"
            << QStringLiteral("Formato \"DD/MM/YYYY QQ?\" inválido no layout da etiqueta.");
    }
    void layoutFixoFormatoInvalido()
    {
        QFETCH(QString, campos);
        QFETCH(QString, mensagem);
        TCena c(fixtureLayoutFixo(campos));
        c.registroNovo(1, 1, QStringLiteral("X"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }), mensagem);
        QVERIFY(!c.portas.lpt1Existe());
        // the use of the layout is recorded all the same
        QCOMPARE(c.conta(QStringLiteral(
                     "SELECT QUANTIDADE_UTILIZACAO FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 5")),
                 1);
    }

    // The field's content is not a column of the layout's query, even though it carries a quote
    // and SQL text. It is refused with its content quoted as written. Nothing is printed, and the
    // pending registration 71 is deleted.
    void layoutFixoColunaInexistente()
    {
        TCena c(parametros("5") + registros +
                QStringLiteral(
                    "INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, SQL, NOVO_LAYOUT, ATIVO) VALUES (5, "
                    "'SELECT "
                    "RA.CRACHA AS \"CRACHA\" FROM ZELTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_REGISTRO_ABATE = "
                    ":ID_REGISTRO_ABATE', 0, 1);\n"
                    "INSERT INTO ZELTA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, "
                    "ORDEM) VALUES (1, "
                    "5, 1);\n"
                    "INSERT INTO ZELTA_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, "
                    "ORDEM, TIPO, "
                    "TAMANHO, CONTEUDO) VALUES (1, 1, 1, 'V', 5, 'CRACHA\") FROM DUAL --');\n"));
        c.registroNovo(71, 58, QStringLiteral("C58"));
        QCOMPARE(c.imprime([&] { c.logica->ImprimeEtiquetaIdentificacao(); }),
                 QStringLiteral(
                     "O campo \"CRACHA\") FROM DUAL --\" do Layout Etiqueta (5) não é uma coluna do Comando "
                     "SQL do layout. Por favor verifique."));
        QVERIFY(!c.portas.lpt1Existe());
        QVERIFY(!c.existeRegistro(71));
    }

    // This scene's fixture has no registrations. Reloading the parameters puts back TSPRN over the
    // LPT1 set by TCena. The first click takes "LPT2" from the queued answers, and the offered
    // list shows the port current at that moment. The second click finds the queue empty, which
    // stands for leaving with Sair.
    void escolhaDaImpressora()
    {
        TCena c(parametros("4") + layoutZpl());
        c.logica->CarregaParametros();
        QCOMPARE(c.logica->parametros().portaImpressora, QStringLiteral("TSPRN"));
        c.tela.respostasImpressora.enqueue(QStringLiteral("LPT2"));
        c.logica->B_ImpressoraClick();
        QCOMPARE(c.tela.portasOferecidas, QStringList{QStringLiteral("TSPRN")});
        QCOMPARE(c.logica->parametros().portaImpressora, QStringLiteral("LPT2"));
        // left with Sair: the port stays
        c.logica->B_ImpressoraClick();
        QCOMPARE(c.tela.portasOferecidas.last(), QStringLiteral("LPT2"));
        QCOMPARE(c.logica->parametros().portaImpressora, QStringLiteral("LPT2"));
        // the next load of the parameters (the screen shown again) starts from TSPRN
        c.logica->CarregaParametros();
        QCOMPARE(c.logica->parametros().portaImpressora, QStringLiteral("TSPRN"));
    }

    // layoutGrf is the layout id 4 from PARAMETROS. The click records the event "impressaoGRF" and
    // writes one CLAUSULA_IN row under key 99 with number 4, and no other row under that key.
    void carregarGrf()
    {
        TCena c(parametros("4") + layoutZpl());
        QCOMPARE(c.logica->layoutGrf(), 4.0);
        c.logica->B_CarregarGRFClick();
        QCOMPARE(c.tela.eventos.last(), QStringLiteral("impressaoGRF"));
        QCOMPARE(
            c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 99 AND NUMERO = 4")),
            1);
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 99")), 1);
    }

    // the demo day: "Segunda Via" of sequence 5 in both kinds of layout
    void diaDemonstracao()
    {
        // The demo station name selects the PARAMETRO_BALANCA row the resolution update below
        // changes. It is set back to ESTACAO-TESTE at the end.
        qputenv("ClientName", "ESTACAO-DEMO");
        TCena c(QString(), true);
        c.logica->B_SegundaViaClick();
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("5"));
        QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }), QString());
        const QByteArray zpl = c.portas.lpt1();
        // The 203 dpi text starts with ^PW448. The barcode carries sequence 5 as "0005", and no
        // "<<" placeholder is left unreplaced.
        QVERIFY2(zpl.startsWith("^XA^CI28^PW448") && zpl.endsWith("^XZ\r\n"), zpl.constData());
        QVERIFY2(zpl.contains("^BCN,56,Y,N,N^FD0005^FS"), zpl.constData());
        QVERIFY2(!zpl.contains("<<"), zpl.constData());
        guardaEtiqueta(zpl, QStringLiteral("demo-203dpi.prn"));
        // the layout in the other two resolutions of the station's printer
        for (const auto &[resolucao, inicio] :
             {std::pair{"2", "^XA^CI28^PW672"}, std::pair{"3", "^XA^CI28^PW1344"}}) {
            // The station's resolution is changed between reprints: "2" must give ^PW672 and "3"
            // ^PW1344. Segunda Via is reopened each time because each Enter closes the panel.
            TBancoTeste::executa(*c.lib, QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET "
                                                        "RESOLUCAO_IMPRESSORA_ZEBRA = '%1' WHERE ESTACAO = "
                                                        "'ESTACAO-DEMO'")
                                             .arg(QLatin1String(resolucao)));
            c.logica->B_SegundaViaClick();
            digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("5"));
            QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }), QString());
            const QByteArray outra = c.portas.lpt1();
            QVERIFY2(outra.startsWith(inicio) && outra.contains("^FD0005^FS") && !outra.contains("<<"),
                     outra.constData());
            guardaEtiqueta(outra, qstrcmp(resolucao, "2") == 0 ? QStringLiteral("demo-300dpi.prn")
                                                               : QStringLiteral("demo-600dpi.prn"));
        }

        // the fixed-width layout of the demo gives the same characters on every backend
        ajuste::parametros(*c.logica, [&](TParametros &pa) {
            // Switched in memory to layout 2 with novo_layout 0, which sends the reprint through
            // the fixed-width path.
            pa.idLayoutEtqIdentificaAbate = 2;
            pa.novo_layout = 0;
        });
        c.logica->B_SegundaViaClick();
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), QStringLiteral("5"));
        QCOMPARE(c.imprime([&] { c.logica->edtSequenciaAbateEnter(); }), QString());
        const QByteArray esperado =
            "SEQ: 5       LOTE:1\r\nBRINCO: 0105500004821051\r\nM 25 A 30 MESES   NELORE\r\n"
            "ABATE: " +
            DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + " UE    EX\r\n";
        QCOMPARE(c.portas.lpt1(), esperado);
        // Restored so that tests run after this one still log as ESTACAO-TESTE.
        qputenv("ClientName", "ESTACAO-TESTE");
    }
};

QTEST_GUILESS_MAIN(TstEtiquetaIdentificacao)
#include "tst_etiqueta_identificacao.moc"

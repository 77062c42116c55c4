// Identification, the entry flow's codes and steps, and classification, on the demo slaughter day
// with a recording screen: company 1 identifies animals by label (badge point 1, mode "E"), follows
// the schedule (lot 101, destination UE, five animals already registered today) and decides
// anomalies by comparison (mode 2) with a 3-month age tolerance and chronology at this checkpoint.

#include "checkpoint/U_ClassificacaoAnimal.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "data/LogOperacional.h"
#include "data/Transacao.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// D.I.A.s of lot 101 (purchase order 5001)
const QString Dia14 = QStringLiteral("10550004821062");          // 106, M, 33 months, Angus
const QString Dia16Femea = QStringLiteral("0105500004821130");   // 113, F, 18 months, Nelore
const QString Dia16PenRaca = QStringLiteral("0105500004821073"); // 107, breed in the pens differs
const QString DiaLidoHoje = QStringLiteral("0105500004821017");  // 101, registered today
const QString DiaVacina = QStringLiteral("10550004821163");      // 116, vaccination anomaly
const QString DiaOutroDia = QStringLiteral("10550004821129");    // 112
// No D.I.A. row has this number. Reading it yields "D.I.A. Não Localizado!", yet it still counts
// as read.
const QString Desconhecido = QStringLiteral("0105500009999999");

// Lot 1001 as SQL text for registra. It is the lot the screen selects on opening.
const QString Lote = QStringLiteral("1001");

} // namespace

// One instance serves every test function, so members such as proximoRegistro carry over between
// tests. abre rebuilds the screen and logic in each test, and cleanup releases them.
class TstIdentificacao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TGlobal_Library> lib;
    std::unique_ptr<TTransacao> transacao;
    // The recording screen the logic writes to. Tests read back its texts, colours, focus, events
    // and timers, and queue answers for its dialogs.
    std::unique_ptr<TTelaGravadora> tela;
    // Built on tela, so cleanup releases it before tela.
    std::unique_ptr<TPontoControleLogica> logica;
    // Each registra takes the next number as both id and sequence, and the counter is never reset
    // between test functions, so expected sequences depend on test order.
    // numeroCurtoDaEmpresaNaData uses 500 and 501. mesmoDiaOutroDia uses 502 and 503, hence "Seq.
    // 503". siglaMuitasVezesDesconhecidoUmaVez uses 504 to 506, hence "Seq. 506".
    int proximoRegistro = 500;
    // Handed to the logic as PONTOCONTROLE_LOG, so the operational log is written into a temporary
    // folder removed with this object.
    QTemporaryDir pastaLog;

    // the lines of the operational log IT reads
    QStringList linhasLog() const
    {
        // A log file not yet written gives no lines rather than a failure. Tests compare counts
        // before and after an action, so only the difference matters.
        QFile f(LogOperacional::arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Empty parts are skipped, so a trailing newline adds no empty line.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void sql(const QString &comandos) { TBancoTeste::executa(*lib, comandos); }

    // the screen as the operator finds it: the lot of the schedule chosen, waiting for the ear tag
    void abre()
    {
        // Each call replaces both the screen and the logic, so nothing from an earlier abre
        // remains. FormCreate and FormShow run in the order a form opens.
        tela = std::make_unique<TTelaGravadora>();
        logica = std::make_unique<TPontoControleLogica>(*tela);
        logica->FormCreate();
        logica->FormShow();
    }

    // The logic's slaughter date as SQL timestamp text at midnight, such as "2024-05-20 00:00:00"
    // for 20 May 2024. Rows inserted with it fall on the screen's day.
    QString hoje() const { return logica->dataAbate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

    void registra(const QString &data, const QString &lote, const QString &brinco, const QString &idDia,
                  const QString &sexo = QStringLiteral("M"), const QString &cracha = QStringLiteral("NULL"),
                  const QString &rfid = QStringLiteral("NULL"))
    {
        // %1 fills both ID_REGISTRO_ABATE and SEQUENCIA_ABATE. An empty brinco is stored as NULL
        // and any other is quoted here. sexo is also quoted here, but idDia, lote, cracha and rfid
        // are SQL literals from the caller, such as "NULL", "115" or "'982000123'".
        sql(QStringLiteral(
                "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                "NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, CRACHA, TAG_RFID) "
                "VALUES (%1, '%2', 1, %3, %4, %5, %1, '%6', %7, %8)")
                .arg(proximoRegistro++)
                .arg(data,
                     brinco.isEmpty() ? QStringLiteral("NULL")
                                      : QLatin1Char('\'') + brinco + QLatin1Char('\''),
                     idDia, lote, sexo, cracha, rfid));
    }

    QString mensagem() const { return tela->texto(QStringLiteral("lblMensagem")); }
    // The message label's font colour, as recorded by the screen under the label's name.
    quint32 corMensagem() const { return tela->coresFonte.value(QStringLiteral("lblMensagem")); }
    // The current step, given as the shortcut key that stands for it, such as Atalho::F2 for the
    // ear tag.
    int passo() const { return logica->operacao().atalhoAcionado; }
    // Presses a key with both flags false, unlike the FormKeyDown(..., true, true) calls that open
    // the Shift+Ctrl boxes.
    void tecla(int t) { logica->FormKeyDown(t, false, false); }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        // The station name must appear in the log lines, as "[ESTACAO-DEMO]" in leiturasEstranhas.
        qputenv("ClientName", "ESTACAO-DEMO");
        QVERIFY(pastaLog.isValid());
        // Set before any logic is built, so every log write from the first test on goes to
        // pastaLog.
        qputenv("PONTOCONTROLE_LOG", pastaLog.path().toUtf8());
        banco = std::make_unique<TBancoTeste>(true);
        lib = banco->conecta(QStringLiteral("1"));
    }

    void init() { transacao = std::make_unique<TTransacao>(*lib); }

    void cleanup()
    {
        logica.reset();
        tela.reset();
        transacao.reset();
    }

    void cleanupTestCase()
    {
        lib.reset();
        banco.reset();
    }

    void aberturaEsperaOBrinco()
    {
        // On opening, before any reading: lot 1001 is chosen, the ear-tag step is active, focus is
        // on the form itself and confirm is off.
        abre();
        QVERIFY(logica->operacao().selecionouLoteAbate);
        QCOMPARE(logica->registro().idLoteAbate, TValor(1001));
        QCOMPARE(passo(), int(Atalho::F2));
        // no field waits for typing: the form keeps the keys for the scanners
        QCOMPARE(tela->focado, QStringLiteral("Form"));
        QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
    }

    // ---- ear tags at the ear-tag step

    void brinco_data()
    {
        // codigo is what the reader sends and brinco what must show in edtBrinco. vermelha says
        // whether the message is red. leu says whether the ear tag counts as read and the flow
        // moves on.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("brinco");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("vermelha");
        QTest::addColumn<bool>("leu");

        const QString ok = QStringLiteral("Brinco OK");
        const QString naoLocalizado = QStringLiteral("D.I.A. Não Localizado!");
        QTest::newRow("D.I.A. de 14") << Dia14 << Dia14 << ok << false << true;
        QTest::newRow("D.I.A. de 16") << Dia16Femea << Dia16Femea << ok << false << true;
        // A 15-character number gains a leading zero, making 16 characters.
        QTest::newRow("15 caracteres")
            << QStringLiteral("105500004821118") << QStringLiteral("0105500004821118") << ok << false << true;
        // A six-digit short number is completed to the full D.I.A. it belongs to; here 482106
        // gives Dia14.
        QTest::newRow("número curto") << QStringLiteral("482106") << Dia14 << ok << false << true;
        QTest::newRow("número curto de 16") << QStringLiteral("482113") << Dia16Femea << ok << false << true;
        // An ear tag already registered today is refused in red, naming that registration's
        // sequence and lot, and the step stays on F2.
        QTest::newRow("lido hoje") << DiaLidoHoje << DiaLidoHoje
                                   << QStringLiteral("Brinco já foi lido: Seq. 1 · Lote 1") << true << false;
        QTest::newRow("desconhecido") << Desconhecido << Desconhecido << naoLocalizado << false << true;
        QTest::newRow("NR") << QStringLiteral("NR") << QStringLiteral("NR")
                            << QStringLiteral("Animal Não Rastreado!") << false << true;
        QTest::newRow("SB") << QStringLiteral("SB") << QStringLiteral("SB")
                            << QStringLiteral("Animal Sem Brinco!") << false << true;
        // Text after a blank is dropped, so "SB 123" is read as SB.
        QTest::newRow("SB com espaço") << QStringLiteral("SB 123") << QStringLiteral("SB")
                                       << QStringLiteral("Animal Sem Brinco!") << false << true;
        QTest::newRow("SB-EX") << QStringLiteral("SB-EX") << QStringLiteral("SB-EX")
                               << QStringLiteral("Animal sem Brinco - Exportável!") << false << true;
        // F10 arriving from a reader is data, not the shortcut key.
        QTest::newRow("F10 é brinco")
            << QStringLiteral("F10") << QStringLiteral("F10") << naoLocalizado << false << true;
        // The BC prefix of a reader's packet is removed before the number is checked.
        QTest::newRow("BC do leitor") << QStringLiteral("BC") + Dia14 << Dia14 << ok << false << true;
        // An anomaly found before slaughter shows its motive in red, but the ear tag still counts
        // as read.
        QTest::newRow("anomalia antes do abate")
            << DiaVacina << DiaVacina << QStringLiteral("VACINAÇÃO FORA DO PRAZO") << true << true;
        // whatever a reader sends is data
        QTest::newRow("aspas e ponto e vírgula")
            << QStringLiteral("1';DELETE FROM DIA--") << QStringLiteral("1';DELETE FROM DIA--")
            << naoLocalizado << false << true;
        QTest::newRow("percentual") << QStringLiteral("%") << QStringLiteral("%") << naoLocalizado << false
                                    << true;
        QTest::newRow("prefixo desconhecido")
            << QStringLiteral("Z123") << QStringLiteral("Z123") << naoLocalizado << false << true;
    }

    // Each code arrives as a reader's packet. The same ear tag is then checked again through
    // ValidaBrinco after F2 returns to its step, and both routes must give the same message and
    // colour.
    void brinco()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, brinco);
        QFETCH(QString, mensagem);
        QFETCH(bool, vermelha);
        QFETCH(bool, leu);
        abre();
        logica->ComDataPacketPacket(codigo);
        QCOMPARE(tela->texto(QStringLiteral("edtBrinco")), brinco);
        QCOMPARE(this->mensagem(), mensagem);
        QCOMPARE(logica->operacao().leuBrinco, leu);
        // label mode reads no badge here: the next code decides from the sex on
        QCOMPARE(passo(), leu ? int(Atalho::F5) : int(Atalho::F2));
        QCOMPARE(tela->habilitado(QStringLiteral("btnConfirma")), leu);
        QCOMPARE(tela->focado, QStringLiteral("Form"));
        // refusals stay red after the code's closing upkeep
        QCOMPARE(corMensagem(), vermelha ? Cor::Vermelho : Cor::Branco);
        // and the check itself tells them in red
        logica->acionaAtalho(Atalho::F2);
        logica->ValidaBrinco(brinco);
        QCOMPARE(this->mensagem(), mensagem);
        QCOMPARE(corMensagem(), vermelha ? Cor::Vermelho : Cor::Branco);
        // the database is as it was
        TConsultaAvulsa q;
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.DIA"));
        q.abre();
        QVERIFY(q.campo(0).comoNumero() > 50);
    }

    // D.I.A. 113's values reach both the record and the screen: sex F, 18 months, age band code
    // "2" and breed 1.
    void dadosDoDia()
    {
        abre();
        logica->ProcessaCodigo(Dia16Femea);
        const TRegistroAbate &r = logica->registro();
        QCOMPARE(r.numeroBrinco, TValor(Dia16Femea));
        QCOMPARE(r.DIA.idDIA, TValor(113));
        QCOMPARE(r.sexo.value, TValor("F"));
        QCOMPARE(r.idade.meses, TValor(18));
        QCOMPARE(r.idade.codigoFaixa, TValor("2"));
        QCOMPARE(r.raca.idRaca, TValor(1));
        QCOMPARE(tela->texto(QStringLiteral("edtSexo")), QStringLiteral("F"));
        QCOMPARE(tela->texto(QStringLiteral("edtIdade")), QStringLiteral("2"));
        QCOMPARE(tela->texto(QStringLiteral("lblDescricaoIdadeMeses")), QStringLiteral("18"));
        QCOMPARE(tela->chave(QStringLiteral("dblkRaca")), TValor(1));
        // Nelore has its own slaughter line
        QCOMPARE(r.idLinhaAbate, TValor(1));
        QVERIFY(!r.anomalias.sexo.desclassificado);
        QVERIFY(!r.anomalias.DIA.desclassificado);
    }

    // The expected months are worked out from birth date 2022-03-10: the year difference times 12
    // plus the month difference, less one when the slaughter day of the month is before the 10th.
    // A slaughter on 2024-05-20 gives 2*12 + 5 - 3 = 26; on 2024-05-05 it would give 25.
    void diaSemMesesUsaNascimento()
    {
        abre();
        logica->ProcessaCodigo(QStringLiteral("0105500004821107"));
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        const TValor meses = logica->registro().DIA.idade.meses;
        QVERIFY(meses.isNumero());
        const QDate nascimento(2022, 3, 10);
        const QDate hoje = logica->dataAbate();
        int esperado = (hoje.year() - nascimento.year()) * 12 + hoje.month() - nascimento.month();
        if (hoje.day() < nascimento.day())
            --esperado;
        QCOMPARE(meses.comoNumero(), double(esperado));
    }

    void anomaliaAntesDoAbate()
    {
        abre();
        logica->ProcessaCodigo(DiaVacina);
        const TAnomalia &a = logica->registro().anomalias;
        // Only the vaccination motive is listed, with result NE.
        QVERIFY(a.desclassificadoPreAbate);
        QCOMPARE(a.preAbate.size(), 1);
        QCOMPARE(a.preAbate.at(0).siglaMotivo, QStringLiteral("VACINA"));
        QCOMPARE(a.preAbate.at(0).resultadoClassificacao, QStringLiteral("NE"));
    }

    void anomaliaDaGta()
    {
        // lot 104's first GTA was disqualified for an incomplete quarantine
        abre();
        const TRegistroAbate &r = logica->registro();
        // The lot and destination are switched directly in the context, without choosing them on
        // screen.
        ajuste::contexto(*logica, [&](TContextoLote &cl) {
            cl.idLoteAbate = 1004;
            cl.destino.siglaDestinoAbate = QStringLiteral("UE");
        });
        logica->ProcessaCodigo(QStringLiteral("0105500006052015"));
        QCOMPARE(mensagem(), QStringLiteral("QUARENTENA INCOMPLETA NA PROPRIEDADE"));
        QVERIFY(r.anomalias.desclassificadoPreAbate);
        QCOMPARE(r.anomalias.preAbate.size(), 1);
        QCOMPARE(r.anomalias.preAbate.at(0).siglaMotivo, QStringLiteral("QUARENT"));
        // a destination that does not disqualify for it lets the animal pass
        ajuste::contexto(*logica,
                         [&](TContextoLote &cl) { cl.destino.siglaDestinoAbate = QStringLiteral("MI"); });
        // F2 first returns the flow to the ear-tag step, since an ear tag read at a later step is
        // refused (see brincoForaDoPasso).
        logica->acionaAtalho(Atalho::F2);
        logica->ProcessaCodigo(QStringLiteral("0105500006052015"));
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        QVERIFY(!r.anomalias.desclassificadoPreAbate);
        QVERIFY(r.anomalias.preAbate.isEmpty());
    }

    void carimboEQualidade()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        // lot 101 came in one truck: its stamp is taken at once
        tecla(Atalho::F10);
        QCOMPARE(tela->focado, QStringLiteral("dblkCarimbo"));
        // The lot's single receipt is already in the record before any choice is made.
        QCOMPARE(logica->registro().id_recebimento_gado, TValor(7001));
        tecla(Atalho::F11);
        QCOMPARE(tela->focado, QStringLiteral("DBLkQualidade"));
        QVERIFY(!tela->lista(QStringLiteral("DBLkQualidade")).isEmpty());
        // After choosing 2 in the quality list, Enter stores it and returns focus to the form.
        escolhe(*tela, *logica, QStringLiteral("DBLkQualidade"), 2);
        logica->CampoTecla(QStringLiteral("DBLkQualidade"), Atalho::Enter);
        QCOMPARE(logica->registro().Qualidade.idQualidade, TValor(2));
        QCOMPARE(tela->focado, QStringLiteral("Form"));
    }

    void curralPrevaleceSobreODocumento()
    {
        abre();
        logica->ProcessaCodigo(Dia16PenRaca);
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        // the pens saw an Angus where the document says Nelore
        QCOMPARE(tela->chave(QStringLiteral("dblkRaca")), TValor(2));
        QCOMPARE(logica->registro().raca.idRaca, TValor(2));
        QVERIFY(logica->registro().anomalias.raca.desclassificado);
        QCOMPARE(logica->registro().idLinhaAbate, TValor(2));
    }

    void numeroCurtoAmbiguo()
    {
        // 0105500004821152 is in lot 101 and in lot 102, both slaughtered today
        abre();
        logica->ProcessaCodigo(QStringLiteral("482115"));
        // Only events starting with "aviso " are counted, and exactly one warning must appear. No
        // message is shown, nothing is read and the step stays F2.
        const QStringList avisos = tela->eventos.filter(QStringLiteral("aviso "));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.constFirst(),
                 QStringLiteral("aviso Operação não permitida! \rIdentificado mais de um brinco com o número "
                                "informado.\rInforme o brinco inteiro.|15|0"));
        QCOMPARE(mensagem(), QString());
        QVERIFY(!logica->operacao().leuBrinco);
        QCOMPARE(passo(), int(Atalho::F2));
    }

    void numeroCurtoDaEmpresaNaData()
    {
        // once every 14- and 16-character document with that short number is registered, the
        // company's documents of the date are searched, and among several the chosen lot's is taken
        abre();
        // Today's registrations in lot 1002 carry D.I.A.s 115 and 205, so those documents count as
        // registered. Their ear tags X1 and X2 only fill the column.
        registra(hoje(), QStringLiteral("1002"), QStringLiteral("X1"), QStringLiteral("115"));
        registra(hoje(), QStringLiteral("1002"), QStringLiteral("X2"), QStringLiteral("205"));
        // Two 15-character documents, under GTAs 8001 and 8002, end in the same short number.
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA, SEXO, IDADE_MESES, ID_RACA) "
            "VALUES (901, 8001, '999999999482115', 'M', 20, 1)"));
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA, SEXO, IDADE_MESES, ID_RACA) "
            "VALUES (902, 8002, '888888888482115', 'M', 20, 1)"));
        // The result is D.I.A. 901's number padded with a leading zero to 16 characters, not
        // 902's.
        QCOMPARE(logica->NormalizaBrinco(QStringLiteral("482115")),
                 std::optional<QString>(QStringLiteral("0999999999482115")));
    }

    void mesmoDiaOutroDia()
    {
        abre();
        // The same ear tag registered on another date, 2001-01-01, does not block today's reading.
        registra(QStringLiteral("2001-01-01 00:00:00"), Lote, DiaOutroDia, QStringLiteral("112"));
        logica->ProcessaCodigo(DiaOutroDia);
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        QVERIFY(logica->operacao().leuBrinco);

        // registered today in another lot: refused whatever the lot
        registra(hoje(), QStringLiteral("1003"), DiaOutroDia, QStringLiteral("112"));
        logica->acionaAtalho(Atalho::F2);
        logica->ProcessaCodigo(DiaOutroDia);
        // The sequence is 503, taken from the shared counter.
        QCOMPARE(mensagem(), QStringLiteral("Brinco já foi lido: Seq. 503 · Lote 3"));
        QVERIFY(!logica->operacao().leuBrinco);
    }

    void siglaMuitasVezesDesconhecidoUmaVez()
    {
        abre();
        // Two NR registrations in the lot today do not block another NR: the codes serve any
        // number of animals.
        registra(hoje(), Lote, QStringLiteral("NR"), QStringLiteral("NULL"));
        registra(hoje(), Lote, QStringLiteral("NR"), QStringLiteral("NULL"));
        logica->ProcessaCodigo(QStringLiteral("NR"));
        QCOMPARE(mensagem(), QStringLiteral("Animal Não Rastreado!"));
        QVERIFY(logica->operacao().leuBrinco);
        // an ear tag without D.I.A. marks the document, sex, age and breed anomalies
        const TAnomalia &a = logica->registro().anomalias;
        QVERIFY(a.DIA.desclassificado && a.idade.desclassificado && a.raca.desclassificado);
        // the destination (UE, or the one it falls to) validates the missing document
        QVERIFY(a.DIA.validar);
        QCOMPARE(tela->cores.value(QStringLiteral("edtBrinco")), Cor::Vermelho);

        // A real number registered once today is refused as already read. Its sequence, 506, comes
        // from the counter.
        registra(hoje(), Lote, Desconhecido, QStringLiteral("NULL"));
        logica->acionaAtalho(Atalho::F2);
        logica->ProcessaCodigo(Desconhecido);
        QCOMPARE(mensagem(), QStringLiteral("Brinco já foi lido: Seq. 506 · Lote 1"));
        QVERIFY(!logica->operacao().leuBrinco);
    }

    void semLoteOuLoteCheioNaoConsulta_data()
    {
        QTest::addColumn<bool>("cheio");
        QTest::addColumn<QString>("mensagem");
        // Both rows must refuse before any lookup: one with no lot chosen, one with the lot's
        // count already reached.
        QTest::newRow("sem lote") << false << QStringLiteral("Selecione o Lote para informar o Brinco!");
        QTest::newRow("lote cheio") << true << QStringLiteral("Lote Esgotado !");
    }

    void semLoteOuLoteCheioNaoConsulta()
    {
        QFETCH(bool, cheio);
        QFETCH(QString, mensagem);
        abre();
        if (cheio)
            ajuste::contexto(*logica, [&](TContextoLote &cl) {
                // Setting the slaughtered count equal to the lot's quantity makes the lot full.
                cl.quantidadeCbAbatidaLote = logica->registro().quantidadeCbLote;
            });
        else
            ajuste::loteEscolhido(*logica, false);
        // a document registered today: looked up, it would say so
        logica->ValidaBrinco(DiaLidoHoje);
        QCOMPARE(this->mensagem(), mensagem);
        QCOMPARE(corMensagem(), Cor::Vermelho);
        QVERIFY(!logica->operacao().leuBrinco);
        // idDIA stays Null, showing no document was loaded.
        QVERIFY(logica->registro().DIA.idDIA.isNull());
    }

    void digitadoNoCampo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Typed text is checked apart from a reader's packet. A typed BC is not removed and makes
        // the number invalid, as do an empty field and "?". A code such as SB and a plain number
        // are accepted.
        QTest::newRow("BC digitado") << QStringLiteral("BC") + Dia14
                                     << QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
        QTest::newRow("vazio") << QString() << QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
        QTest::newRow("interrogação") << QStringLiteral("?") << QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
        QTest::newRow("sigla") << QStringLiteral("SB") << QStringLiteral("Animal Sem Brinco!");
        QTest::newRow("número") << Dia14 << QStringLiteral("Brinco OK");
    }

    void digitadoNoCampo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        abre();
        // F2 gives edtBrinco the focus. The text is then typed and Enter confirms it, as an
        // operator would.
        tecla(Atalho::F2);
        QCOMPARE(tela->focado, QStringLiteral("edtBrinco"));
        logica->CampoEntra(QStringLiteral("edtBrinco"));
        digita(*tela, *logica, QStringLiteral("edtBrinco"), texto);
        logica->CampoTecla(QStringLiteral("edtBrinco"), Atalho::Enter);
        QCOMPARE(this->mensagem(), mensagem);
    }

    // ---- badge

    void crachaModoEtiqueta()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        logica->acionaAtalho(Atalho::F4);
        // Badge 0001 is already used today; crachaModoCracha shows it refused. In label mode it is
        // not looked up at all.
        logica->ProcessaCodigo(QStringLiteral("0001"));
        // no lookup: the badge of today's first animal is not refused
        QCOMPARE(passo(), int(Atalho::F5));
        QVERIFY(!logica->operacao().leuCracha);
        QVERIFY(tela->habilitado(QStringLiteral("btnConfirma")));
        tecla(Atalho::F4);
        // In label mode F4 only tells that the label prints on F12.
        QCOMPARE(mensagem(), QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"));
    }

    void crachaModoCracha()
    {
        // Company 1 is switched to badge mode 'C' before abre, so the screen opens in that mode.
        sql(QStringLiteral(
            "UPDATE ZELTA_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'C' WHERE CODIGO_EMPRESA = 1"));
        abre();
        logica->ProcessaCodigo(Dia14);
        // In badge mode the ear tag leads to the badge step, F4, and confirm stays off until a
        // badge is read.
        QCOMPARE(passo(), int(Atalho::F4));
        QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
        logica->ProcessaCodigo(QStringLiteral("0001"));
        // The refusal names the slaughter date as dd/MM/yyyy. No badge is stored and confirm stays
        // off.
        QCOMPARE(mensagem(), QStringLiteral("Crachá já lido nesta data de abate (") +
                                 logica->dataAbate().toString(QStringLiteral("dd/MM/yyyy")) +
                                 QStringLiteral(") !"));
        QVERIFY(!logica->operacao().leuCracha);
        QVERIFY(logica->registro().numeroCracha.isNull());
        QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
        // A badge not yet used today is kept and moves the flow to F5.
        logica->ProcessaCodigo(QStringLiteral("0777"));
        QVERIFY(logica->operacao().leuCracha);
        QCOMPARE(logica->registro().numeroCracha, TValor("0777"));
        QCOMPARE(passo(), int(Atalho::F5));
        QVERIFY(tela->habilitado(QStringLiteral("btnConfirma")));
    }

    void crachaSemBrinco()
    {
        sql(QStringLiteral(
            "UPDATE ZELTA_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'C' WHERE CODIGO_EMPRESA = 1"));
        abre();
        // With no ear tag read, the F4 key and a direct ValidaCracha call give different messages.
        tecla(Atalho::F4);
        QCOMPARE(mensagem(), QStringLiteral("É necessário LER O BRINCO antes!"));
        QCOMPARE(passo(), int(Atalho::F2));
        logica->ValidaCracha(QStringLiteral("0777"));
        QCOMPARE(mensagem(), QStringLiteral("Informe o BRINCO para poder continuar!"));
    }

    // ---- the steps and the code grammar

    void f5DuasVezes()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        // Dia14's document says male. The first F5 turns the sex to F and marks the sex anomaly;
        // the second returns it to M and clears it.
        QCOMPARE(logica->registro().sexo.value, TValor("M"));
        tecla(Atalho::F5);
        QCOMPARE(tela->texto(QStringLiteral("edtSexo")), QStringLiteral("F"));
        QCOMPARE(tela->focado, QStringLiteral("edtSexo"));
        // a female where the document says male
        QVERIFY(logica->registro().anomalias.sexo.desclassificado);
        tecla(Atalho::F5);
        QCOMPARE(tela->texto(QStringLiteral("edtSexo")), QStringLiteral("M"));
        QVERIFY(!logica->registro().anomalias.sexo.desclassificado);
    }

    void semBrinco_data()
    {
        QTest::addColumn<int>("tecla");
        // Every key leaves the flow on F2 except F5, which moves to its own step even though it is
        // refused.
        QTest::addColumn<int>("passo");
        QTest::newRow("F5 fica") << int(Atalho::F5) << int(Atalho::F5);
        QTest::newRow("F6") << int(Atalho::F6) << int(Atalho::F2);
        QTest::newRow("F7") << int(Atalho::F7) << int(Atalho::F2);
        QTest::newRow("F8") << int(Atalho::F8) << int(Atalho::F2);
        QTest::newRow("F10") << int(Atalho::F10) << int(Atalho::F2);
        QTest::newRow("F11") << int(Atalho::F11) << int(Atalho::F2);
        QTest::newRow("F1") << int(Atalho::F1) << int(Atalho::F2);
    }

    void semBrinco()
    {
        QFETCH(int, tecla);
        QFETCH(int, passo);
        abre();
        this->tecla(tecla);
        // This message ends with " !", a blank before the mark, unlike crachaSemBrinco's "antes!".
        QCOMPARE(mensagem(), QStringLiteral("É necessário LER O BRINCO antes !"));
        QCOMPARE(this->passo(), passo);
        QCOMPARE(tela->focado, QStringLiteral("Form"));
    }

    void generoSemIdade()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        // Clearing edtIdade and pressing F9 puts the refusal in the technical label, not the main
        // one, and moves the step to F6.
        digita(*tela, *logica, QStringLiteral("edtIdade"), QString());
        tecla(Atalho::F9);
        QCOMPARE(tela->texto(QStringLiteral("lblMensagemTecnica")),
                 QStringLiteral("É necessário informar a Idade antes !"));
        QCOMPARE(passo(), int(Atalho::F6));
        // "77" is not a registered age code. "4" is, and moves focus to the genre list with the
        // technical message cleared.
        digita(*tela, *logica, QStringLiteral("edtIdade"), QStringLiteral("77"));
        tecla(Atalho::F9);
        QCOMPARE(tela->texto(QStringLiteral("lblMensagemTecnica")),
                 QStringLiteral("IDADE informada não cadastrada!!"));
        digita(*tela, *logica, QStringLiteral("edtIdade"), QStringLiteral("4"));
        tecla(Atalho::F9);
        QCOMPARE(tela->focado, QStringLiteral("DBLkGenero"));
        QCOMPARE(tela->texto(QStringLiteral("lblMensagemTecnica")), QString());
    }

    void confirmaComBotaoDesabilitado()
    {
        abre();
        QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
        // The code read here reaches confirmation even while the button is off. Confirmation finds
        // no ear tag, returns to F2 and highlights the ear-tag shortcut panel.
        logica->ProcessaCodigo(QStringLiteral("900000"));
        // the confirmation runs all the same and makes its own checks: no ear tag yet
        QCOMPARE(mensagem(), QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
        QCOMPARE(passo(), int(Atalho::F2));
        QCOMPARE(tela->cores.value(QStringLiteral("pnlAtalhoBrinco")), Cor::Destaque);
    }

    void codigosDeSexo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<int>("passo");
        QTest::newRow("S1") << QStringLiteral("S1") << QStringLiteral("M") << int(Atalho::F5);
        QTest::newRow("S2") << QStringLiteral("S2") << QStringLiteral("F") << int(Atalho::F5);
        // F5 flips the female to male; an unknown number leaves it so
        QTest::newRow("S9") << QStringLiteral("S9") << QStringLiteral("M") << int(Atalho::F5);
        // not a sex code: an ear tag, ignored after the ear tag's step
        QTest::newRow("SB") << QStringLiteral("SB") << QStringLiteral("F") << int(Atalho::F5);
    }

    void codigosDeSexo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, sexo);
        QFETCH(int, passo);
        abre();
        // Every row starts from Dia16Femea, a female, before its code is read.
        logica->ProcessaCodigo(Dia16Femea);
        logica->ProcessaCodigo(codigo);
        QCOMPARE(tela->texto(QStringLiteral("edtSexo")), sexo);
        QCOMPARE(logica->registro().sexo.value, TValor(sexo));
        // The ear tag shown must be unchanged by the code.
        QCOMPARE(tela->texto(QStringLiteral("edtBrinco")), Dia16Femea);
        QCOMPARE(this->passo(), passo);
        // after a code every field is closed again
        QVERIFY(!tela->habilitado(QStringLiteral("pnlSexo")));
        QCOMPARE(tela->focado, QStringLiteral("Form"));
    }

    void codigosDeListas()
    {
        abre();
        logica->ProcessaCodigo(Dia16Femea);
        // R3 sets breed 3 against the document's breed, so the breed anomaly is marked.
        logica->ProcessaCodigo(QStringLiteral("R3"));
        QCOMPARE(logica->registro().raca.idRaca, TValor(3));
        QVERIFY(logica->registro().anomalias.raca.desclassificado);
        // RXYZ matches no breed and leaves breed 3.
        logica->ProcessaCodigo(QStringLiteral("RXYZ"));
        QCOMPARE(logica->registro().raca.idRaca, TValor(3));
        // I4 sets both the age field and the record's band; T2, Q1 and G3 then set typification,
        // quality and species by id.
        logica->ProcessaCodigo(QStringLiteral("I4"));
        QCOMPARE(tela->texto(QStringLiteral("edtIdade")), QStringLiteral("4"));
        QCOMPARE(logica->registro().idade.idFaixa, TValor(4));
        logica->ProcessaCodigo(QStringLiteral("T2"));
        QCOMPARE(logica->registro().Tipificacao.idTipificacao, TValor(2));
        logica->ProcessaCodigo(QStringLiteral("Q1"));
        QCOMPARE(logica->registro().Qualidade.idQualidade, TValor(1));
        logica->ProcessaCodigo(QStringLiteral("G3"));
        QCOMPARE(logica->registro().especie.idEspecieGado, TValor(3));
    }

    void desclassificacaoPorCodigo()
    {
        // more chute motives than the list keeps when a code is scanned
        for (int i = 0; i < 4; ++i)
            sql(QStringLiteral(
                    "INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, "
                    "DESCRICAO, VISIB_CALHA, ATIVO) VALUES (%1, 'EXTRA%1', 'MOTIVO EXTRA', 1, 1)")
                    .arg(90 + i));
        abre();
        logica->ProcessaCodigo(Dia14);
        tecla(Atalho::F8);
        // F8 lists nine motives, the four inserted ones included.
        QCOMPARE(tela->linhas(QStringLiteral("dblkDesclassificacao")).size(), 9);
        // A DM code narrows the list to the motives read, each ticked: first CONTUSAO alone, then
        // CONTUSAO and FRATURA.
        logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
        QCOMPARE(tela->linhas(QStringLiteral("dblkDesclassificacao")),
                 QStringList{QStringLiteral("CONTUSAO")});
        QVERIFY(tela->itemMarcado(QStringLiteral("dblkDesclassificacao"), 0));
        logica->ProcessaCodigo(QStringLiteral("DMFRATURA"));
        QCOMPARE(tela->linhas(QStringLiteral("dblkDesclassificacao")),
                 QStringList({QStringLiteral("CONTUSAO"), QStringLiteral("FRATURA")}));
        QVERIFY(tela->itemMarcado(QStringLiteral("dblkDesclassificacao"), 0));
        QVERIFY(tela->itemMarcado(QStringLiteral("dblkDesclassificacao"), 1));
        // an unknown motive adds nothing
        logica->ProcessaCodigo(QStringLiteral("DMNADA"));
        QCOMPARE(tela->linhas(QStringLiteral("dblkDesclassificacao")).size(), 2);
        QVERIFY(logica->registro().anomalias.desclassificadoCanaleta);
        // The list turns red once a chute motive is read.
        QCOMPARE(tela->cores.value(QStringLiteral("dblkDesclassificacao")), Cor::Vermelho);
    }

    // F8 opens the list with every motive, nothing ticked: a motive read then ticks itself alone
    void desclassificacaoPorCodigoDepoisDeF8()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        tecla(Atalho::F8);
        const QString lista = QStringLiteral("dblkDesclassificacao");
        const QStringList motivos = tela->linhas(lista);
        QVERIFY(motivos.size() > 1);
        QVERIFY(motivos.contains(QStringLiteral("CONTUSAO")));
        // The test then collects every ticked row; only CONTUSAO may be among them.
        logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
        QStringList marcados;
        for (int i = 0; i < tela->linhas(lista).size(); ++i)
            if (tela->itemMarcado(lista, i))
                marcados << tela->linhas(lista).at(i);
        QCOMPARE(marcados, QStringList{QStringLiteral("CONTUSAO")});
        QVERIFY(logica->registro().anomalias.desclassificadoCanaleta);
    }

    // an ear tag read at a step that takes none is refused in red with the error sound; the animal on
    // screen and its step stay
    void brincoForaDoPasso()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        QCOMPARE(passo(), int(Atalho::F5));
        // Events are cleared so the error-sound check sees only this reading.
        tela->eventos.clear();
        logica->ProcessaCodigo(Dia16Femea);
        QCOMPARE(mensagem(),
                 QStringLiteral("BRINCO NÃO ACEITO NESTE PASSO! Tecle F12 para confirmar o animal "
                                "da tela ou F2 para ler um novo brinco."));
        QCOMPARE(corMensagem(), Cor::Vermelho);
        QVERIFY(tela->eventos.contains(QStringLiteral("somErro")));
        QCOMPARE(logica->registro().numeroBrinco, TValor(Dia14));
        QCOMPARE(passo(), int(Atalho::F5));
        QVERIFY(logica->operacao().leuBrinco);
    }

    // what belongs to one animal never reaches the next: the RFID identifier of an animal refused as
    // already read, how an ear tag came (typed or read)
    void dadosDoAnimalNaoPassamAdiante()
    {
        abre();
        // An RFID read before any ear tag is stored at once.
        logica->TrataLeituraRFID(QStringLiteral("982000123"));
        QCOMPARE(logica->registro().tagRFID, TValor("982000123"));
        logica->ProcessaCodigo(DiaLidoHoje);
        QCOMPARE(mensagem(), QStringLiteral("Brinco já foi lido: Seq. 1 · Lote 1"));
        // The refused ear tag clears the RFID value, and the next accepted ear tag does not bring
        // it back.
        QVERIFY(logica->registro().tagRFID.isNull());
        logica->ProcessaCodigo(Dia14);
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        QVERIFY(logica->registro().tagRFID.isNull());

        // a typed ear tag, then the next one read with BC at another step
        logica->BrincoDigitado();
        logica->ComDataPacketPacket(QStringLiteral("BC") + Dia16Femea);
        QCOMPARE(logica->registro().numeroBrinco, TValor(Dia16Femea));
        QCOMPARE(logica->operacao().brincoManual, 0);
    }

    // a date change brings the lot, the sequence and the generated sequences of the new date; the
    // animal on screen belonged to the old date's lot and goes with it
    void dataAlteradaTrazOLoteDaData()
    {
        abre();
        const QDate hoje = logica->dataAbate();
        // The sequence on opening, compared again after returning to this date.
        const TValor sequencia = logica->registro().sequenciaAbate;
        QVERIFY(!sequencia.isNullOuVazio());
        logica->ProcessaCodigo(Dia14);
        QVERIFY(logica->operacao().leuBrinco);
        // a day without slaughter: no lot, no sequence, no animal
        const QDate semAbate = hoje.addYears(-3);
        // The date box's answer is queued before Shift+Ctrl+D opens the box.
        tela->respostasEntrada.enqueue(semAbate.toString(QStringLiteral("dd/MM/yyyy")));
        logica->FormKeyDown('D', true, true);
        QCOMPARE(logica->dataAbate(), semAbate);
        QVERIFY(!logica->operacao().leuBrinco);
        QVERIFY(!logica->operacao().selecionouLoteAbate);
        QVERIFY(logica->registro().idLoteAbate.isNullOuVazio());
        QVERIFY(logica->registro().sequenciaAbate.isNullOuVazio());
        QVERIFY(logica->registro().numeroBrinco.isNullOuVazio());
        // With no lot, the lot description shows "?" and the generated-sequence grid is empty.
        QCOMPARE(tela->texto(QStringLiteral("lblDescricaoLote")), QStringLiteral("?"));
        QVERIFY(tela->grades.value(QStringLiteral("gridSequenciaGerada")).isEmpty());
        // With no lot chosen, an ear tag is not read.
        logica->ProcessaCodigo(Dia14);
        QVERIFY(!logica->operacao().leuBrinco);

        // back to the day of the schedule: its lot and sequence again
        tela->respostasEntrada.enqueue(hoje.toString(QStringLiteral("dd/MM/yyyy")));
        logica->FormKeyDown('D', true, true);
        QVERIFY(logica->operacao().selecionouLoteAbate);
        QCOMPARE(logica->registro().idLoteAbate, TValor(1001));
        QCOMPARE(logica->registro().sequenciaAbate, sequencia);
        QVERIFY(!tela->grades.value(QStringLiteral("gridSequenciaGerada")).isEmpty());
        // the fixed acronyms of the motives survive the change: the history still names them
        QCOMPARE(logica->registro().anomalias.DIA.siglaMotivo, QStringLiteral("B#D.I.A."));
        QCOMPARE(logica->registro().anomalias.sexoRecebimento.siglaMotivo, QStringLiteral("S#RECEB"));
    }

    // Every value of an animal set, then the next animal: the lot's context stays whole, the
    // destination's rules stay, and of the animal only what an animal without a usable ear tag passes
    // on (its code, sex, age band and breed, unless the parameter clears them always); the rest is
    // Null, whatever field the record has.
    void proximoAnimalComecaNulo_data()
    {
        // anterior is the previous animal's ear tag or code, and limpaSempre the value given to
        // limpa_brinco_primeiro_ponto. passa says whether ear tag, sex, age band, breed and the
        // D.I.A.'s sex, age and breed carry over.
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<int>("limpaSempre");
        QTest::addColumn<bool>("passa");
        QTest::newRow("after an ear tag") << Dia14 << 0 << false;
        QTest::newRow("after SB") << "SB" << 0 << true;
        QTest::newRow("after NR") << "NR" << 0 << true;
        // With the parameter at 1, even SB carries nothing over.
        QTest::newRow("after SB, cleared always") << "SB" << 1 << false;
    }
    void proximoAnimalComecaNulo()
    {
        QFETCH(QString, anterior);
        QFETCH(int, limpaSempre);
        QFETCH(bool, passa);
        abre();
        ajuste::parametros(*logica,
                           [&](TParametros &pa) { pa.limpa_brinco_primeiro_ponto = TValor(limpaSempre); });
        const TRegistroAbate &r = logica->registro();
        QVERIFY(!r.idLoteAbate.isNullOuVazio());
        // Context and rules are copied before LimpaRegistroAbate so they can be compared
        // afterwards.
        const TContextoLote contexto = r.contexto();
        const TAnomalia regras = r.anomalias.regras();
        // At least one rule validates, so the comparison after clearing is not one of empty rules.
        QVERIFY(regras.DIA.validar || regras.sexo.validar || regras.idade.validar);

        // every value of the animal given
        TAnimalAbate an = r.animal();
        an.idRegistroAbate = TValor(91);
        an.numeroCracha = TValor("C-1");
        an.numeroBrinco = TValor(anterior);
        an.resultadoClassificacao = TValor("NE");
        an.sexo.value = TValor("M");
        an.idade = TIdade{TValor(3), TValor("3"), TValor(30), TValor(24), TValor(36)};
        an.raca = TRaca{TValor(2), TValor("NELORE")};
        an.especie = TEspecieGado{TValor(5), TValor("BOI")};
        an.DIA = TDia{TValor(77), TSexo{TValor("F")},
                      TIdade{TValor(2), TValor("2"), TValor(20), TValor(12), TValor(24)},
                      TRaca{TValor(1), TValor("ANGUS")}};
        TAnomalia &a = an.anomalias;
        a.preAbate << TAnomaliaItem{QStringLiteral("PRE"), true, QStringLiteral("NE"), true};
        // Every anomaly item listed is marked, so any item that survived clearing would show up in
        // the comparison.
        for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
            item->desclassificado = true;
        a.desclassificadoPreAbate = true;
        a.desclassificadoCanaleta = true;
        a.motivosLidos << QStringLiteral("HEMATOMA");
        an.idLinhaAbate = TValor(4);
        an.id_recebimento_gado = TValor(7101);
        an.tagRFID = TValor("982000123");
        an.Tipificacao = TTipificacao{TValor(1), TValor("TIPO")};
        an.Qualidade = TQualidade{TValor(1), TValor("QUALIDADE")};
        // The filled animal replaces the record's animal through ajuste.
        ajuste::animal(*logica, [&](TAnimalAbate &animal) { animal = an; });
        // The previous ear tag is given to the logic directly, since it decides what carries over.
        logica->defineBrincoAnteriorParaTeste(anterior);
        // A copy of the record before clearing; the expected carried values are taken from it.
        const TRegistroAbate antes = r;

        logica->LimpaRegistroAbate();

        TAnimalAbate esperado;
        // The expected animal is a default TAnimalAbate keeping only the destination's rules.
        esperado.anomalias = regras;
        // the RFID identifier is read before the ear tag and cleared on its own
        esperado.tagRFID = antes.tagRFID;
        if (passa) {
            esperado.numeroBrinco = antes.numeroBrinco;
            esperado.sexo = antes.sexo;
            esperado.idade = antes.idade;
            esperado.raca = antes.raca;
            // What carries over from the D.I.A. is its sex, age and breed, never its id.
            esperado.DIA.sexo = antes.DIA.sexo;
            esperado.DIA.idade = antes.DIA.idade;
            esperado.DIA.Raca = antes.DIA.Raca;
        }
        QVERIFY(r.contexto() == contexto);
        QVERIFY(r.animal() == esperado);
        QVERIFY(!logica->operacao().leuBrinco);
        // and a new animal of the record's own type is Null in every value
        QVERIFY(TAnimalAbate().numeroBrinco.isNull() && TAnimalAbate().DIA.idade.meses.isNull());
    }

    // F3 with manual lot choice, then the dialog left unchanged: the animal stays as it was
    void loteCanceladoMantemOAnimal()
    {
        abre();
        logica->TrataLeituraRFID(QStringLiteral("982000123"));
        logica->ProcessaCodigo(Dia14);
        logica->ProcessaCodigo(QStringLiteral("T2"));
        const int antes = passo();
        // The automatic lot sequence is turned off so that F3 opens the lot dialog.
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.utilizaSeqLoteAutomatica = TValor(0); });
        // The queued answer -1 leaves the dialog with no lot chosen.
        tela->respostasLote.enqueue(-1);
        tecla(Atalho::F3);
        // Exactly one dialog is opened.
        QVERIFY(tela->eventos.filter(QStringLiteral("escolheLote")).size() == 1);
        QCOMPARE(logica->registro().numeroBrinco, TValor(Dia14));
        QCOMPARE(logica->registro().tagRFID, TValor("982000123"));
        QCOMPARE(logica->registro().Tipificacao.idTipificacao, TValor(2));
        QCOMPARE(logica->registro().idLoteAbate, TValor(1001));
        QVERIFY(logica->operacao().leuBrinco);
        QCOMPARE(passo(), antes);
        QVERIFY(tela->habilitado(QStringLiteral("btnConfirma")));
    }

    // readings no barcode or RFID tag carries, and codes longer than the registration holds: refused
    // before any step, with a red message, nothing of them kept; the framing around a good code goes
    void leiturasEstranhas_data()
    {
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QString>("mensagem");
        // Each reading is sent three ways. mensagem is the expected message and leu whether the
        // ear tag is read.
        QTest::addColumn<bool>("leu");
        const QString invalida = QStringLiteral("LEITURA INVÁLIDA! Leia o código novamente.");
        // The ear tag holds at most 20 characters.
        const QString longa =
            QStringLiteral("CÓDIGO LIDO LONGO DEMAIS! O brinco tem no máximo 20 caracteres.");
        const QString ok = QStringLiteral("Brinco OK");
        // Reader framing at the ends, STX before and CR LF after, is removed and the D.I.A. read.
        QTest::newRow("STX and CR LF around a D.I.A.")
            << QStringLiteral("\x02") + Dia14 + QStringLiteral("\r\n") << ok << true;
        QTest::newRow("NUL, tab and ETX around a D.I.A.")
            << QString(QChar(0)) + QStringLiteral("\t") + Dia14 + QStringLiteral("\x03") << ok << true;
        QTest::newRow("300 characters") << QString(300, QLatin1Char('7')) << longa << false;
        QTest::newRow("2000 characters") << QString(2000, QLatin1Char('9')) << longa << false;
        // The explicit length of 7 keeps the embedded NUL and the " 9" after it, which a string
        // ending at the first NUL would drop.
        QTest::newRow("binary bytes")
            << QString::fromLatin1("\x01\x02\xfe\x7f\x00 9", 7) << invalida << false;
        // 21 characters, one over the limit.
        QTest::newRow("21 characters") << QString(21, QLatin1Char('7')) << longa << false;
        // 21 ones after BC are over 20 whether or not the prefix is counted.
        QTest::newRow("BC code with 21 characters")
            << QStringLiteral("BC") + QString(21, QLatin1Char('1')) << longa << false;
        QTest::newRow("escape sequence before a D.I.A.")
            << QStringLiteral("\x1b[A") + Dia14 << invalida << false;
        QTest::newRow("DEL inside a D.I.A.")
            << Dia14.left(5) + QChar(0x7F) + Dia14.mid(5) << invalida << false;
        QTest::newRow("control character inside")
            << Dia14.left(5) + QChar(0x07) + Dia14.mid(5) << invalida << false;
        QTest::newRow("letters beyond ASCII") << QStringLiteral("BRINCOÇ1") << invalida << false;
        // letters whose capitals are ASCII: checked as they came, never after the case change
        QTest::newRow("long s") << QStringLiteral("bc") + Dia14.left(4) + QChar(0x17F) << invalida << false;
        QTest::newRow("dotless i") << QStringLiteral("bc") + Dia14.left(4) + QChar(0x131) << invalida
                                   << false;
        QTest::newRow("sharp s") << QStringLiteral("bc") + Dia14.left(4) + QChar(0xDF) << invalida << false;
        // Unicode blanks at either end are no framing of a reader's
        QTest::newRow("NEL after a D.I.A.") << Dia14 + QChar(0x85) << invalida << false;
        // QString::trimmed would strip U+00A0 and U+0085, since QChar::isSpace counts both as
        // blanks; these rows expect a refusal instead.
        QTest::newRow("no-break space before a D.I.A.") << QChar(0xA0) + Dia14 << invalida << false;
        QTest::newRow("no-break space after a D.I.A.") << Dia14 + QChar(0xA0) << invalida << false;
        QTest::newRow("NEL before a D.I.A.") << QChar(0x85) + Dia14 << invalida << false;
    }
    void leiturasEstranhas()
    {
        QFETCH(QString, leitura);
        QFETCH(QString, mensagem);
        QFETCH(bool, leu);
        enum class TVia
        {
            Leitor,
            Teclado,
            Caixa
        };
        // Each reading takes three routes in turn, reopening the screen each time: a reader
        // packet, keyboard-wedge keys and the Shift+Ctrl+B input box.
        for (const TVia via : {TVia::Leitor, TVia::Teclado, TVia::Caixa}) {
            abre();
            // A baseline, so only the log lines this reading adds are checked.
            const qsizetype linhasAntes = linhasLog().size();
            if (via == TVia::Teclado) {
                // the keyboard-wedge form of the same reading
                logica->FormKeyPress(QLatin1Char('X'), false);
                for (const QChar c : leitura)
                    logica->FormKeyPress(c, false);
                logica->FormKeyPress(QChar(), true);
            } else if (via == TVia::Caixa) {
                // typed in the Shift+Ctrl+B box
                tela->respostasEntrada.enqueue(leitura);
                logica->FormKeyDown('B', true, true);
            } else {
                logica->ComDataPacketPacket(leitura);
            }
            QCOMPARE(this->mensagem(), mensagem);
            QCOMPARE(logica->operacao().leuBrinco, leu);
            // a refused reading leaves one line in the operational log, with the station
            const QStringList linhas = linhasLog().mid(linhasAntes);
            if (!leu) {
                QCOMPARE(linhas.size(), 1);
                QVERIFY2(linhas.first().contains(QStringLiteral("[ESTACAO-DEMO] Leitura recusada: ")),
                         qPrintable(linhas.first()));
                QCOMPARE(corMensagem(), Cor::Vermelho);
                QVERIFY(logica->registro().numeroBrinco.isNullOuVazio());
                QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
                // No ESC character may reach the ear-tag field.
                QVERIFY(!tela->texto(QStringLiteral("edtBrinco")).contains(QChar(0x1B)));
                QCOMPARE(passo(), int(Atalho::F2));
            } else {
                QVERIFY2(linhas.isEmpty(), qPrintable(linhas.join(QLatin1Char('\n'))));
                QCOMPARE(logica->registro().numeroBrinco, TValor(Dia14));
            }
        }
    }

    // the codes of animals without a usable ear tag serve any number of animals of the lot and day,
    // whether or not the destination's code view lists them
    void siglaParaVariosAnimais_data()
    {
        QTest::addColumn<QString>("fixture");
        // fixture is SQL run before the screen opens; an empty fixture runs nothing.
        QTest::newRow("listed by the destination") << QString();
        QTest::newRow("missing from the destination's view")
            << QStringLiteral("DELETE FROM ZELTA_PEC.DESTINO_ABATE_SIGLA");
    }
    void siglaParaVariosAnimais()
    {
        QFETCH(QString, fixture);
        if (!fixture.isEmpty())
            sql(fixture);
        // The screen is opened first only so hoje() has a slaughter date for the inserts.
        abre();
        // two animals of the lot already registered today under the code, the day's sequences 6 and 7
        for (int i = 0; i < 2; ++i)
            sql(QStringLiteral(
                    "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                    "NUMERO_BRINCO, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO) "
                    "VALUES (%1, '%2', 1, 'SB', %3, %4, 'M')")
                    .arg(proximoRegistro++)
                    .arg(hoje(), Lote)
                    .arg(6 + i));
        // Opened again after the two SB rows exist, so the new screen starts with them in the
        // table.
        abre();
        // The SB code is still "SB" when the destination's view lists no codes.
        QCOMPARE(logica->siglas().SB, QStringLiteral("SB"));
        logica->ComDataPacketPacket(QStringLiteral("SB"));
        QCOMPARE(mensagem(), QStringLiteral("Animal Sem Brinco!"));
        QVERIFY(logica->operacao().leuBrinco);
    }

    // a scanned ear tag is not a typed one, whichever scanner read it
    void leituraPeloTecladoNaoEhManual()
    {
        abre();
        // A typed ear tag is marked, then the same number arrives by keyboard-wedge keys, which
        // must clear the mark.
        logica->BrincoDigitado();
        for (const QChar c : QStringLiteral("X") + Dia14)
            logica->FormKeyPress(c, false);
        logica->FormKeyPress(QChar(), true);
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        QCOMPARE(logica->operacao().brincoManual, 0);
    }

    void leitorDeTeclado()
    {
        abre();
        const QString codigo = QStringLiteral("x") + Dia14;
        // Every key of a code, the opening x included, is consumed, so FormKeyPress returns true.
        for (const QChar c : codigo)
            QVERIFY(logica->FormKeyPress(c, false));
        QVERIFY(logica->FormKeyPress(QChar(), true));
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        // The key buffer is emptied once the code ends.
        QVERIFY(logica->codigoTeclado().isEmpty());
        // "x" inside the code is one of its characters; keys without a code pass
        QVERIFY(!logica->FormKeyPress(QLatin1Char('7'), false));
        logica->acionaAtalho(Atalho::F2);
        for (const QChar c : QStringLiteral("XBCX1"))
            QVERIFY(logica->FormKeyPress(c, false));
        QVERIFY(logica->FormKeyPress(QChar(), true));
        // In "XBCX1" the first X opens the code, BC is removed as the reader prefix, and X1
        // remains as the ear tag.
        QCOMPARE(tela->texto(QStringLiteral("edtBrinco")), QStringLiteral("X1"));
    }

    void codigoDeBarrasManual()
    {
        abre();
        // cancelled or blank: nothing happens
        tela->respostasEntrada.enqueue(QStringLiteral("   "));
        logica->FormKeyDown('B', true, true);
        // This second call finds no queued answer, the cancelled case. Both calls open the box,
        // counted below by its title event.
        logica->FormKeyDown('B', true, true);
        QVERIFY(!logica->operacao().leuBrinco);
        QCOMPARE(
            tela->eventos.filter(QStringLiteral("caixaEntrada Código de Barras - MANUAL|Código de Barras:|"))
                .size(),
            2);
        // an answer is a reader's packet, in capitals
        tela->respostasEntrada.enqueue(QStringLiteral("bc") + Dia14);
        // The lower-case "bc" becomes BC, so the prefix is removed and the number is taken as a
        // reader's, not as typed.
        logica->FormKeyDown('B', true, true);
        QCOMPARE(mensagem(), QStringLiteral("Brinco OK"));
        QCOMPARE(logica->operacao().brincoManual, 0);
    }

    void pacoteVazioEIgnorado()
    {
        abre();
        logica->ComDataPacketPacket(QString());
        // Text made only of blanks is ignored like an empty packet: no step change and no message.
        logica->ComDataPacketPacket(QStringLiteral("   "));
        QCOMPARE(passo(), int(Atalho::F2));
        QVERIFY(!logica->operacao().leuBrinco);
        QCOMPARE(mensagem(), QString());
    }

    // ---- RFID

    void tagRFID_data()
    {
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("tag");
        // bruto is raw RFID text and tag what NormalizaTagRFID must return. Surrounding blanks are
        // trimmed, 16 characters are cut to the first 15, and the 34-character frame gives the 15
        // characters after the first 7.
        QTest::newRow("curta") << QStringLiteral(" 982000123 ") << QStringLiteral("982000123");
        QTest::newRow("16") << QStringLiteral("9820001234567890") << QStringLiteral("982000123456789");
        QTest::newRow("34") << QStringLiteral("ABCDEFG982000123456789XXXXXXXXXXXX")
                            << QStringLiteral("982000123456789");
    }

    void tagRFID()
    {
        QFETCH(QString, bruto);
        QFETCH(QString, tag);
        // Static, so no screen is needed.
        QCOMPARE(TPontoControleLogica::NormalizaTagRFID(bruto), tag);
    }

    void rfidSemSegundoLeitor()
    {
        abre();
        // Lot 1001 already holds a registration with RFID 982000123 today.
        registra(hoje(), Lote, QStringLiteral("Y1"), QStringLiteral("NULL"), QStringLiteral("M"),
                 QStringLiteral("NULL"), QStringLiteral("'982000123'"));
        // With the second reader off, the same RFID is accepted without the lot check.
        ajuste::periferico(*logica, [&](TParametrizacaoPeriferico &pp) { pp.AtivaLeitor2 = 0; });
        logica->ComDataPacketRFIDPacket(QStringLiteral("982000123"));
        QVERIFY(!logica->operacao().erroLeituraRFID);
        QCOMPARE(logica->registro().tagRFID, TValor("982000123"));
    }

    void rfidJaLidoNoLote()
    {
        abre();
        registra(hoje(), Lote, QStringLiteral("Y1"), QStringLiteral("NULL"), QStringLiteral("M"),
                 QStringLiteral("NULL"), QStringLiteral("'982000123'"));
        // With the second reader on, the same RFID is refused for the lot.
        ajuste::periferico(*logica, [&](TParametrizacaoPeriferico &pp) { pp.AtivaLeitor2 = 1; });
        logica->ProcessaCodigo(Dia14);
        QVERIFY(tela->habilitado(QStringLiteral("btnConfirma")));
        logica->ComDataPacketRFIDPacket(QStringLiteral("982000123"));
        QCOMPARE(mensagem(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
        QVERIFY(logica->operacao().erroLeituraRFID);
        QVERIFY(logica->registro().tagRFID.isNull());
        QCOMPARE(tela->cores.value(QStringLiteral("edtIdentificadorRFID")), Cor::Vermelho);
        // The message timer is running. Its tick clears the error and the message and turns
        // confirm back on.
        QVERIFY(tela->timers.value(QStringLiteral("TimerLimpaMensagem")));
        QVERIFY(!tela->habilitado(QStringLiteral("btnConfirma")));
        logica->TimerLimpaMensagemTimer();
        QVERIFY(!logica->operacao().erroLeituraRFID);
        QVERIFY(tela->habilitado(QStringLiteral("btnConfirma")));
        QCOMPARE(mensagem(), QString());

        // A tag not yet in the lot is then accepted.
        logica->ComDataPacketRFIDPacket(QStringLiteral("982000999"));
        QCOMPARE(logica->registro().tagRFID, TValor("982000999"));
        QVERIFY(!logica->operacao().erroLeituraRFID);
    }

    // ---- classification

    void regrasDoDestino_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("cronologia");
        // One digit per item, in the order of the column's comment. For example, UE's "111011"
        // validates every item but breed.
        QTest::addColumn<QString>("validados"); // DIA sexo idade raca sexoRecebimento cronologia
        QTest::addColumn<QString>("forma");
        QTest::newRow("UE") << QStringLiteral("UE") << QStringLiteral("CRONOL") << QStringLiteral("111011")
                            << QStringLiteral("DIA");
        QTest::newRow("LT") << QStringLiteral("LT") << QString() << QStringLiteral("110000")
                            << QStringLiteral("DIA");
        // MI validates none of the six items and classifies by GTA.
        QTest::newRow("MI") << QStringLiteral("MI") << QString() << QStringLiteral("000000")
                            << QStringLiteral("GTA");
    }

    void regrasDoDestino()
    {
        QFETCH(QString, destino);
        QFETCH(QString, cronologia);
        QFETCH(QString, validados);
        QFETCH(QString, forma);
        abre();
        const TRegistroAbate &r = logica->registro();
        ajuste::contexto(*logica, [&](TContextoLote &cl) {
            cl.destino.siglaDestinoAbate = destino;
            cl.destino.motivoDesclassCronologia = cronologia.isEmpty() ? TValor::Nulo() : TValor(cronologia);
        });
        // After the destination changes in the context, the rules must be reloaded for the flags
        // to follow it.
        logica->CarregaRegrasDesclassificacao();
        const TAnomalia &a = r.anomalias;
        QString lidos;
        for (const TAnomaliaItem *i : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.sexoRecebimento, &a.cronologia})
            lidos += i->validar ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(lidos, validados);
        QCOMPARE(a.formaClassificacao, forma);
        // Pre-slaughter anomalies are validated for all three destinations.
        QVERIFY(a.validarPreAbate);
    }

    void toleranciaDeIdade_data()
    {
        QTest::addColumn<int>("tolerancia");
        QTest::addColumn<int>("meses");
        QTest::addColumn<bool>("diaComFaixa");
        QTest::addColumn<bool>("anomalia");
        // Band 2 covers 13 to 24 months. A tolerance of 3 widens it to 10 to 27: 10 and 27 pass, 9
        // and 28 do not. With no band in the D.I.A. nothing is compared. With tolerance 0, 20
        // months lies inside band 2 but still differs from the D.I.A.'s band 3.
        QTest::newRow("10 meses") << 3 << 10 << true << false;
        QTest::newRow("27 meses") << 3 << 27 << true << false;
        QTest::newRow("28 meses") << 3 << 28 << true << true;
        QTest::newRow("28 meses sem faixa no D.I.A.") << 3 << 28 << false << false;
        QTest::newRow("9 meses") << 3 << 9 << true << true;
        QTest::newRow("sem tolerância, faixa diferente") << 0 << 20 << true << true;
        QTest::newRow("sem tolerância, D.I.A. sem faixa") << 0 << 20 << false << false;
    }

    void toleranciaDeIdade()
    {
        QFETCH(int, tolerancia);
        QFETCH(int, meses);
        QFETCH(bool, diaComFaixa);
        QFETCH(bool, anomalia);
        abre();
        ajuste::parametros(*logica, [&](TParametros &pa) {
            // Both the tolerance flag and its months are set, the flag at 0 when there is no
            // tolerance.
            pa.utiliza_tolerancia_descl_idade = tolerancia ? 1 : 0;
            pa.tolerancia_mes = tolerancia;
        });
        // Marks the ear tag as read so the age is evaluated as after a reading.
        ajuste::brincoLido(*logica, true);
        const TRegistroAbate &r = logica->registro();
        ajuste::animal(*logica, [&](TAnimalAbate &an) {
            an.idade.meses = meses;
            // The D.I.A.'s band is 3, or Null for the rows without a band.
            an.DIA.idade.idFaixa = diaComFaixa ? TValor(3) : TValor::Nulo();
        });
        digita(*tela, *logica, QStringLiteral("edtIdade"), QStringLiteral("2")); // 13 to 24 months
        logica->AvaliaIdade();
        QCOMPARE(r.idade.idFaixa, TValor(2));
        QCOMPARE(r.anomalias.idade.desclassificado, anomalia);
    }

    void cronologia_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<QString>("faixa");
        QTest::addColumn<bool>("anomalia");
        // The destination allows at most 30 months. The inserted band 9, 30 to 35 months,
        // disqualifies, while "faixa de 25" clears the flag. At CUR the decision belongs
        // elsewhere, so the preset flag stays.
        QTest::newRow("faixa de 30") << QStringLiteral("CAL") << QStringLiteral("9") << true;
        QTest::newRow("faixa de 25") << QStringLiteral("CAL") << QStringLiteral("3") << false;
        // decided elsewhere: left as it was
        QTest::newRow("outro ponto") << QStringLiteral("CUR") << QStringLiteral("3") << true;
    }

    void cronologia()
    {
        QFETCH(QString, ponto);
        QFETCH(QString, faixa);
        QFETCH(bool, anomalia);
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM, "
            "ATIVO) VALUES (9, '9', '30 A 35 MESES', 30, 35, 1)"));
        abre();
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.ponto_desclass_cronologia = ponto; });
        ajuste::brincoLido(*logica, true);
        const TRegistroAbate &r = logica->registro();
        ajuste::contexto(*logica, [&](TContextoLote &cl) {
            cl.destino.exigenciaCronologia = 1;
            cl.destino.mesMaximoCronologia = 30;
            cl.destino.motivoDesclassCronologia = QStringLiteral("CRONOL");
        });
        // The flag is preset to true, so a cleared flag shows the evaluation ran.
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.anomalias.cronologia.desclassificado = true; });
        digita(*tela, *logica, QStringLiteral("edtIdade"), faixa);
        logica->AvaliaIdade();
        QCOMPARE(r.anomalias.cronologia.desclassificado, anomalia);
        // The motive is checked only at CAL: CRONOL with the anomaly, empty without it.
        if (ponto == QLatin1String("CAL"))
            QCOMPARE(r.anomalias.cronologia.siglaMotivo, anomalia ? QStringLiteral("CRONOL") : QString());
    }

    void sexoPelasGtas_data()
    {
        QTest::addColumn<int>("machosGta");
        QTest::addColumn<int>("femeasGta");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<bool>("anomalia");
        // lot 101 has five males registered and no female
        QTest::newRow("machos esgotados") << 5 << 3 << QStringLiteral("M") << true;
        QTest::newRow("fêmea ainda cabe") << 5 << 3 << QStringLiteral("F") << false;
        QTest::newRow("fêmeas esgotadas") << 5 << 0 << QStringLiteral("F") << true;
        QTest::newRow("macho ainda cabe") << 6 << 0 << QStringLiteral("M") << false;
    }

    void sexoPelasGtas()
    {
        QFETCH(int, machosGta);
        QFETCH(int, femeasGta);
        QFETCH(QString, sexo);
        QFETCH(bool, anomalia);
        abre();
        const TRegistroAbate &r = logica->registro();
        // Classification by GTA, so sex is counted against the GTA's quantities.
        ajuste::animal(*logica,
                       [&](TAnimalAbate &an) { an.anomalias.formaClassificacao = QStringLiteral("GTA"); });
        ajuste::contexto(*logica, [&](TContextoLote &cl) {
            cl.Gta.qtdMacho = machosGta;
            cl.Gta.qtdFemea = femeasGta;
        });
        // The D.I.A. is set to 106 so a document is present for the GTA check.
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.DIA.idDIA = 106; });
        digita(*tela, *logica, QStringLiteral("edtSexo"), sexo);
        logica->AvaliaSexo();
        QCOMPARE(r.anomalias.sexo.desclassificado, anomalia);
    }

    void sexoPeloRecebimento()
    {
        abre();
        // Five females of the lot are registered today.
        for (int i = 0; i < 5; ++i)
            registra(hoje(), Lote, QStringLiteral("F%1").arg(i), QStringLiteral("NULL"), QStringLiteral("F"));
        const TRegistroAbate &r = logica->registro();
        // With no D.I.A., the sex is counted against the receipt.
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.DIA.idDIA = TValor::Nulo(); });
        // A receipt of 5 females makes a sixth an anomaly; raised to 6, it fits.
        ajuste::contexto(*logica, [&](TContextoLote &cl) { cl.qtdeFemeaRecebimento = 5; });
        digita(*tela, *logica, QStringLiteral("edtSexo"), QStringLiteral("F"));
        logica->AvaliaSexo();
        QVERIFY(r.anomalias.sexoRecebimento.desclassificado);
        ajuste::contexto(*logica, [&](TContextoLote &cl) { cl.qtdeFemeaRecebimento = 6; });
        logica->AvaliaSexo();
        QVERIFY(!r.anomalias.sexoRecebimento.desclassificado);
    }

    void inversaoForaDoModo2()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        // In mode 1 rather than 2, F7 toggles the breed anomaly both ways.
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.modoDesclassificacaoRastreab = 1; });
        const bool antes = logica->registro().anomalias.raca.desclassificado;
        tecla(Atalho::F7);
        QCOMPARE(logica->registro().anomalias.raca.desclassificado, !antes);
        tecla(Atalho::F7);
        QCOMPARE(logica->registro().anomalias.raca.desclassificado, antes);
    }

    void generoQueAIdadeNaoPermite()
    {
        abre();
        logica->ProcessaCodigo(Dia16Femea);
        const TRegistroAbate &r = logica->registro();
        QCOMPARE(r.idade.idFaixa, TValor(2));
        // a cow is not allowed in the 13 to 24 months band: the list offers it when it holds every
        // female genre (any band, not only the lot's negotiated genres), as before the band was known
        sql(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET ABATE_GENERO_NAO_NEGOCIADO = 1"));
        ajuste::parametros(*logica, [](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        // The allowed genres are recomputed with the changed parameters before the list is
        // reloaded.
        logica->classificacao().CarregaGenerosPermitidos(0, 0);
        logica->CarregaGeneros();
        escolhe(*tela, *logica, QStringLiteral("DBLkGenero"), 2);
        // Leaving the genre list with a cow chosen clears the age band in both the record and the
        // field.
        logica->CampoSai(QStringLiteral("DBLkGenero"));
        QVERIFY(r.idade.idFaixa.isNull());
        QCOMPARE(tela->texto(QStringLiteral("edtIdade")), QString());
        // a heifer is
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.idade.idFaixa = 2; });
        digita(*tela, *logica, QStringLiteral("edtIdade"), QStringLiteral("2"));
        // Genre 3 with band 2 keeps the band.
        escolhe(*tela, *logica, QStringLiteral("DBLkGenero"), 3);
        logica->VerificaIdadeGenero();
        QCOMPARE(r.idade.idFaixa, TValor(2));
    }

    void tipificacaoSoQuandoTomadaAqui()
    {
        abre();
        logica->ProcessaCodigo(Dia14);
        // the typifications as F1 lists them
        tecla(Atalho::F1);
        escolhe(*tela, *logica, QStringLiteral("DBLkTipificacao"), 2);
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.NaoAlteraClassifPontoAnt = 0; });
        // With NaoAlteraClassifPontoAnt at 0 the chosen typification is not kept; at 1 it is.
        logica->ConfirmaTipificacao();
        QVERIFY(logica->registro().Tipificacao.idTipificacao.isNull());
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.NaoAlteraClassifPontoAnt = 1; });
        logica->ConfirmaTipificacao();
        QCOMPARE(logica->registro().Tipificacao.idTipificacao, TValor(2));
    }

    void verificacoes()
    {
        abre();
        // Age code 3 is registered and 33 is not. A weighing classification exists for (1, 1) but
        // not (2, 5). Genre 2 matches F and not M, and genre 99 matches any sex.
        QVERIFY(logica->classificacao().IdadeCadastrada(QStringLiteral("3")));
        QVERIFY(!logica->classificacao().IdadeCadastrada(QStringLiteral("33")));
        QVERIFY(logica->classificacao().ExisteClassificacaoPesagem(1, 1));
        QVERIFY(!logica->classificacao().ExisteClassificacaoPesagem(2, 5));
        QVERIFY(logica->classificacao().SexoConfereGenero(2, QStringLiteral("F")));
        QVERIFY(!logica->classificacao().SexoConfereGenero(2, QStringLiteral("M")));
        QVERIFY(logica->classificacao().SexoConfereGenero(99, QStringLiteral("M")));
    }

    // ---- kept statements

    void consultaMantidaPreparaUmaVez()
    {
        const TComandoAvulso comando(
            QStringLiteral("SELECT NUMERO_DIA FROM ZELTA_PEC.DIA WHERE ID_DIA = :ID"));
        // The statement is prepared once. Three param, open and close cycles with ids 101 to 103
        // leave the count at one.
        TConsultaMantida q(comando);
        for (int id : {101, 102, 103}) {
            q.param(QStringLiteral("ID"), id);
            q.abre();
            QVERIFY(!q.eof());
            QCOMPARE(q.campo(QStringLiteral("NUMERO_DIA")).isTexto(), true);
            q.fecha();
        }
        QCOMPARE(q.preparacoes(), 1);
        q.param(QStringLiteral("ID"), -1);
        q.abre();
        QVERIFY(q.eof());
        // An empty result does not prepare the statement again.
        QCOMPARE(q.preparacoes(), 1);
    }

    void consultaMantidaDepoisDeReconectar()
    {
        // The test's transaction is released first, so the reconnect below runs with none open.
        transacao.reset();
        const TComandoAvulso comando(
            QStringLiteral("SELECT NUMERO_DIA FROM ZELTA_PEC.DIA WHERE ID_DIA = :ID"));
        TConsultaMantida q(comando);
        q.param(QStringLiteral("ID"), 101);
        q.abre();
        QCOMPARE(q.campo(0), TValor("0105500004821017"));
        // After lib reconnects, the same kept query must still answer. It is prepared anew on the
        // new connection, hence two preparations.
        lib->conecta();
        q.param(QStringLiteral("ID"), 102);
        q.abre();
        QCOMPARE(q.campo(0), TValor("0105500004821028"));
        QCOMPARE(q.preparacoes(), 2);
        q.fecha();
    }
};

QTEST_GUILESS_MAIN(TstIdentificacao)
#include "tst_identificacao.moc"

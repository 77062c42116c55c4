// The confirmation on the demo day with a recording screen: company 1 identifies animals by label
// (badge point 1, mode "E"), so a confirmed animal gets its label on the printer port (LPT1, a file
// here). The EcoTrace integration is registered in the demo day; each test points it at the stand-in
// service, at a port nobody listens on, or removes it.
#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/LogOperacional.h"
#include "data/U_FuncoesGerais.h"
#include "tests/checkpoint/CenaConfirmacao.h"
#include "tests/etiquetas/Portas.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

class TstConfirmacao : public QObject
{
    Q_OBJECT
    QTemporaryDir pastaLog;

    // the last line of the operational log IT reads
    static QString ultimaLinhaLog()
    {
        QFile f(LogOperacional::arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList linhas =
            QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return linhas.isEmpty() ? QString() : linhas.last();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        QVERIFY(pastaLog.isValid());
        qputenv("PONTOCONTROLE_LOG", pastaLog.path().toUtf8());
    }

    // without the EcoTrace integration: the row, its history, the label and the next animal
    void confirmaERegistra()
    {
        TCena c{QString()};
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        c.logica->ProcessaCodigo(QStringLiteral("900000"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagemTecnica")), QString());
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.registrosHoje(), antes + 1);
        // the screen forgot the id for the next animal: the newest row is this one
        const double id =
            c.valor(QStringLiteral("SELECT MAX(ID_REGISTRO_ABATE) FROM ZELTA_PEC.REGISTRO_ABATE"))
                .comoNumero();
        TConsultaAvulsa q(*c.lib);
        q.sql(QStringLiteral("SELECT * FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :id"));
        q.param(QStringLiteral("id"), id);
        q.abre();
        QVERIFY(!q.eof());
        // label mode at a point that reads badges: the badge is the sequence, four digits
        QCOMPARE(q.campo(QStringLiteral("SEQUENCIA_ABATE")), TValor(6));
        QCOMPARE(q.campo(QStringLiteral("CRACHA")), TValor("0006"));
        QCOMPARE(q.campo(QStringLiteral("NUMERO_BRINCO")), TValor(Dia14));
        QCOMPARE(q.campo(QStringLiteral("SEXO")), TValor("M"));
        QCOMPARE(q.campo(QStringLiteral("ID_LOTE_ABATE")), TValor(1001));
        QCOMPARE(q.campo(QStringLiteral("ID_RECEBIMENTO_GADO")), TValor(7101));
        QCOMPARE(q.campo(QStringLiteral("DATA_ABATE")).comoDataHora(), c.logica->dataAbate().startOfDay());
        QCOMPARE(q.campo(QStringLiteral("ID_DIA")), TValor(106));
        // 33 months where the destination allows 30: not exportable, and the history says why
        QCOMPARE(q.campo(QStringLiteral("RESULTADO_CLASSIFICACAO")), TValor("NE"));
        QCOMPARE(q.campo(QStringLiteral("MANUAL")), TValor(0));
        QVERIFY(!q.campo(QStringLiteral("ID_ESPECIE")).isNull());
        QCOMPARE(c.historico(id), QStringList{QStringLiteral("CRONOL|CAL|")});
        QVERIFY(q.campo(QStringLiteral("TAG_RFID")).isNull());
        // the label went to the printer with the badge in it
        QVERIFY2(c.portas.lpt1().contains("0006"), c.portas.lpt1().constData());
        // ready for the next animal: the ear tag step, the seventh animal of the day next
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F2));
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoSeqAbate")), QStringLiteral("7"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblDescricaoQtd")), QStringLiteral("6 - 20"));
        // the band keeps what this animal got (the sequence on its label, its ear tag and result),
        // while Seq. Abate already shows the next; the lot at a glance and the next step in words
        QCOMPARE(c.tela.faixa.tipo, TFaixaEstado::TTipo::Confirmado);
        QCOMPARE(c.tela.faixa.texto, QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.tela.faixa.complemento, QStringLiteral("SEQ 6 · %1 · NE").arg(Dia14));
        QCOMPARE(c.tela.faixa.resumoLote(), QStringLiteral("Lote 1 · abatidos 6 de 20"));
        QCOMPARE(c.tela.faixa.avisoLote, QString());
        QCOMPARE(c.tela.faixa.passo, QStringLiteral("LEIA O BRINCO"));
        // read again, its ear tag names this registration, with the time this station confirmed it
        c.logica->ProcessaCodigo(Dia14);
        QVERIFY2(QRegularExpression(QStringLiteral("^Brinco já foi lido: Seq\\. 6 · Lote 1 · \\d\\d:\\d\\d$"))
                     .match(c.tela.texto(QStringLiteral("lblMensagem")))
                     .hasMatch(),
                 qPrintable(c.tela.texto(QStringLiteral("lblMensagem"))));
        QCOMPARE(c.tela.faixa.tipo, TFaixaEstado::TTipo::Recusado);
        // and its document's sex, age and breed are not left on screen as if accepted
        QCOMPARE(c.tela.texto(QStringLiteral("edtSexo")), QString());
        QCOMPARE(c.tela.texto(QStringLiteral("edtIdade")), QString());
        QVERIFY(c.tela.chave(QStringLiteral("dblkRaca")).isNull());
        QCOMPARE(c.logica->brincoAnterior(), Dia14);
        // the same D.I.A. again the same day is refused
        c.logica->ProcessaCodigo(Dia14);
        QVERIFY(!c.logica->operacao().leuBrinco);
    }

    // what the row holds for the animals the Part singles out
    void resultadoECracha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("cracha"); // empty: Null
        QTest::newRow("sequence 12345 keeps its digits") << "seq12345"
                                                         << "NE"
                                                         << "12345";
        QTest::newRow("SB-EX code is EX despite counting anomalies") << "SB_EX"
                                                                     << "EX"
                                                                     << "0006";
        QTest::newRow("SB code is NR") << "SB"
                                       << "NR"
                                       << "0006";
        QTest::newRow("NR code is NR") << "NR"
                                       << "NR"
                                       << "0006";
        QTest::newRow("ear tag with a counting anomaly is NE") << "anomalia"
                                                               << "NE"
                                                               << "0006";
        // (the D.I.A. of these is older than the destination's chronology allows: "NE")
        QTest::newRow("badge read elsewhere: no sex or age demanded") << "crachaFora"
                                                                      << "NE"
                                                                      << "";
        QTest::newRow("an empty sex text is not Null") << "sexoVazio"
                                                       << "NE"
                                                       << "0006";
    }
    void resultadoECracha()
    {
        QFETCH(QString, caso);
        QFETCH(QString, resultado);
        QFETCH(QString, cracha);
        QString fixture;
        if (caso == QLatin1String("seq12345"))
            // the lot is chosen by hand (the schedule has no window that far), the day's numbering goes on
            fixture = QStringLiteral(
                "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                "ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO) SELECT 900, MAX(DATA_ABATE), 1, 1002, 12344, "
                "'M' FROM ZELTA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1; "
                "UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0 WHERE CODIGO_EMPRESA = 1");
        else if (caso == QLatin1String("crachaFora"))
            fixture = QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET PONTO_LEITURA_CRACHA_RASTREAB = 2 "
                                     "WHERE CODIGO_EMPRESA = 1");
        TCena c(QString(), fixture);
        TPontoControleLogica &l = *c.logica;
        if (caso == QLatin1String("seq12345")) {
            c.tela.respostasLote.enqueue(0);
            l.FormKeyDown(Atalho::F3, false, false);
            QCOMPARE(l.registro().numeroLoteAbate, TValor(101));
        }
        const QString brinco = caso == QLatin1String("SB_EX") ? l.siglas().SB_EX
                               : caso == QLatin1String("SB")  ? l.siglas().SB
                               : caso == QLatin1String("NR")  ? l.siglas().NR
                                                              : Dia14;
        if (brinco == Dia14) {
            c.animalCompleto(Dia14);
        } else {
            // an animal without a usable ear tag: the operator gives what the D.I.A. would
            for (const QString &codigo : {brinco, QStringLiteral("S1"), QStringLiteral("I3"),
                                          QStringLiteral("R1"), QStringLiteral("G1")})
                l.ProcessaCodigo(codigo);
            ajuste::animal(l, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(7101); });
        }
        if (caso == QLatin1String("SB_EX") || caso == QLatin1String("anomalia")) {
            ajuste::animal(l, [&](TAnimalAbate &an) {
                an.anomalias.sexo.validar = true;
                an.anomalias.sexo.desclassificado = true;
            });
        } else if (caso == QLatin1String("crachaFora")) {
            ajuste::animal(l, [&](TAnimalAbate &an) {
                an.sexo.value = TValor::Nulo();
                an.idade.idFaixa = TValor::Nulo();
            });
            // (the genre's own sex check would still ask for the sex)
            ajuste::parametros(l, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = TValor(0); });
        } else if (caso == QLatin1String("sexoVazio")) {
            ajuste::animal(l, [&](TAnimalAbate &an) { an.sexo.value = TValor(QStringLiteral("")); });
            // the genre's sex check would refuse it: this company takes no genre here
            ajuste::parametros(l, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = TValor(0); });
        }
        const TValor brincoConfirmado = l.registro().numeroBrinco;
        l.btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.tela.texto(QStringLiteral("lblMensagem")) + QLatin1Char('|') +
                            c.tela.texto(QStringLiteral("lblMensagemTecnica"))));
        TConsultaAvulsa q(*c.lib);
        q.sql(QStringLiteral(
            "SELECT RESULTADO_CLASSIFICACAO, CRACHA, NUMERO_BRINCO FROM ZELTA_PEC.REGISTRO_ABATE "
            "ORDER BY ID_REGISTRO_ABATE DESC"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("NUMERO_BRINCO")), brincoConfirmado);
        QCOMPARE(q.campo(QStringLiteral("RESULTADO_CLASSIFICACAO")), TValor(resultado));
        if (cracha.isEmpty())
            QVERIFY(q.campo(QStringLiteral("CRACHA")).isNull());
        else
            QCOMPARE(q.campo(QStringLiteral("CRACHA")), TValor(cracha));
    }

    // the anomaly history a confirmation writes: what the operator (or a code) ticked, with the result
    // the destination's rules give it, and the anomalies decided elsewhere at their point
    void historicoAnomalias_data()
    {
        QTest::addColumn<QString>("brinco");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QStringList>("esperado");
        const QString semCaquexia =
            QStringLiteral("DELETE FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO WHERE ID_DESTINO_ABATE = 1 AND "
                           "ID_MOTIVO_DESCLASSIFICACAO = 14");
        QTest::newRow("chute motive read as a DM code")
            << Dia16Femea << QStringList{"DMCONTUSAO"} << QString() << "EX" << QStringList{"CONTUSAO|CAL|NE"};
        QTest::newRow("motive listed without disqualifying")
            << Dia16Femea << QStringList{"DMFRATURA"} << QString() << "EX" << QStringList{"FRATURA|CAL|EX"};
        QTest::newRow("two DM codes") << Dia16Femea << QStringList{"DMFRATURA", "DMCONTUSAO"} << QString()
                                      << "EX" << QStringList{"CONTUSAO|CAL|NE", "FRATURA|CAL|EX"};
        // F8 opens the list with every motive, nothing ticked; the motive read then is the only one
        QTest::newRow("DM code after F8") << Dia16Femea << QStringList{"<F8>", "DMCONTUSAO"} << QString()
                                          << "EX" << QStringList{"CONTUSAO|CAL|NE"};
        QTest::newRow("motive the destination does not list")
            << Dia16Femea << QStringList{"DMCAQUEXIA"} << semCaquexia << "EX" << QStringList();
        QTest::newRow("no motive at all")
            << Dia16Femea << QStringList() << QString() << "EX" << QStringList();
        QTest::newRow("pre-slaughter anomaly of the D.I.A. at CUR")
            << QStringLiteral("10550004821163") << QStringList() << QString() << "NE"
            << QStringList{"VACINA|CUR|NE"};
        QTest::newRow("chronology over the destination's limit")
            << Dia14 << QStringList() << QString() << "NE" << QStringList{"CRONOL|CAL|"};
        QTest::newRow("unknown ear tag") << QStringLiteral("10550009999999") << QStringList() << QString()
                                         << "NE" << QStringList{"B#D.I.A.|CAL|NE"};
        QTest::newRow("SB code") << QStringLiteral("SB") << QStringList() << QString() << "NR"
                                 << QStringList{"SB|CAL|NE"};
        QTest::newRow("NR code") << QStringLiteral("NR") << QStringList() << QString() << "NR"
                                 << QStringList();
    }
    void historicoAnomalias()
    {
        QFETCH(QString, brinco);
        QFETCH(QStringList, codigos);
        QFETCH(QString, fixture);
        QFETCH(QString, resultado);
        QFETCH(QStringList, esperado);
        TCena c(QString(), fixture);
        if (brinco == Dia16Femea || brinco == Dia14 || brinco.startsWith(QLatin1String("1055000482")))
            c.animalCompleto(brinco);
        else
            c.animalSemDia(brinco);
        for (const QString &codigo : codigos)
            if (codigo == QLatin1String("<F8>"))
                c.logica->FormKeyDown(Atalho::F8, false, false);
            else
                c.logica->ProcessaCodigo(codigo);
        c.logica->btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        const double id = c.ultimoRegistro();
        QCOMPARE(c.registro(id).value(QStringLiteral("NUMERO_BRINCO")).comoTexto(), brinco);
        QCOMPARE(c.registro(id).value(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto(), resultado);
        QVERIFY2(c.historico(id) == esperado, qPrintable(c.historico(id).join(QLatin1Char(','))));
    }

    // nothing of one animal reaches the next: typification, quality, stamp, genre and badge belong to
    // the animal they were given for
    void doisAnimaisSeguidos()
    {
        TCena c{QString()};
        TPontoControleLogica &l = *c.logica;
        c.animalCompleto(Dia14);
        for (const QString &codigo : {QStringLiteral("T2"), QStringLiteral("Q1")})
            l.ProcessaCodigo(codigo);
        QCOMPARE(l.registro().Tipificacao.idTipificacao, TValor(2));
        QCOMPARE(l.registro().Qualidade.idQualidade, TValor(1));
        l.btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        const TLinha primeiro = c.registro(c.ultimoRegistro());
        QCOMPARE(primeiro.value(QStringLiteral("ID_TIPIFICACAO")), TValor(2));
        QCOMPARE(primeiro.value(QStringLiteral("ID_QUALIDADE")), TValor(1));
        QCOMPARE(primeiro.value(QStringLiteral("ID_RECEBIMENTO_GADO")), TValor(7101));

        // the next animal, read and confirmed with nothing typed: the stamp this company demands is
        // asked for again
        l.ProcessaCodigo(Dia16Femea);
        QVERIFY(l.operacao().leuBrinco);
        for (const TValor *v :
             {&l.registro().Tipificacao.idTipificacao, &l.registro().Qualidade.idQualidade,
              &l.registro().id_recebimento_gado, &l.registro().numeroCracha, &l.registro().idRegistroAbate})
            QVERIFY2(v->isNull(), qPrintable(v->comoTexto()));
        QVERIFY(c.tela.chave(QStringLiteral("DBLkTipificacao")).isNull());
        QVERIFY(c.tela.chave(QStringLiteral("dblkCarimbo")).isNull());
        const double antes = c.ultimoRegistro();
        l.ProcessaCodigo(QStringLiteral("G") + primeiro.value(QStringLiteral("ID_ESPECIE")).comoTexto());
        l.btnConfirmaClick();
        // the first animal's genre (a male's) does not fit the second one: refused, or the stamp
        const QString recusa = c.tela.texto(QStringLiteral("lblMensagem"));
        QVERIFY2(recusa == QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!") ||
                     recusa == QStringLiteral("Sexo informado difere do Sexo do Gênero Selecionado!") ||
                     recusa == QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"),
                 qPrintable(c.mensagens()));
        QCOMPARE(c.ultimoRegistro(), antes);
        // given what it lacks, it is registered with its own data only
        c.animalCompleto(Dia16Femea);
        ajuste::animal(l, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor::Nulo(); });
        l.btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        ajuste::animal(l, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(7101); });
        l.btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        const TLinha segundo = c.registro(c.ultimoRegistro());
        QCOMPARE(segundo.value(QStringLiteral("NUMERO_BRINCO")), TValor(Dia16Femea));
        QCOMPARE(segundo.value(QStringLiteral("SEXO")), TValor("F"));
        QVERIFY(segundo.value(QStringLiteral("ID_TIPIFICACAO")).isNull());
        QVERIFY(segundo.value(QStringLiteral("ID_QUALIDADE")).isNull());
        QVERIFY(
            !(segundo.value(QStringLiteral("ID_ESPECIE")) == primeiro.value(QStringLiteral("ID_ESPECIE"))));
        QCOMPARE(c.historico(c.ultimoRegistro()), QStringList());
    }

    // Readings that arrive while the confirmation waits (for EcoTrace, or where the screen lets pending
    // events through) are handled after it, in arrival order: one registration, one correlation and
    // one label for the animal, and the next animal's ear tag is not lost.
    void entradasDuranteAConfirmacao_data()
    {
        QTest::addColumn<QString>("espera");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QString>("brincoDepois");
        const QString bc = QStringLiteral("BC") + Dia16Femea;
        QTest::newRow("900000 while EcoTrace answers") << "ecotrace" << QStringList{"900000"} << QString();
        QTest::newRow("next ear tag while EcoTrace answers")
            << "ecotrace" << QStringList{Dia16Femea} << Dia16Femea;
        QTest::newRow("BC and 900000 while EcoTrace answers")
            << "ecotrace" << QStringList{bc, "900000"} << Dia16Femea;
        QTest::newRow("F12 key and 900000 while EcoTrace answers")
            << "ecotrace" << QStringList{"tecla F12", "900000"} << QString();
        QTest::newRow("900000 while the screen repaints")
            << "processaEventos" << QStringList{"900000"} << QString();
        QTest::newRow("next ear tag while the screen repaints")
            << "processaEventos" << QStringList{Dia16Femea} << Dia16Femea;
    }
    void entradasDuranteAConfirmacao()
    {
        QFETCH(QString, espera);
        QFETCH(QStringList, entradas);
        QFETCH(QString, brincoDepois);
        TSimuladorTeste simulador;
        // the correlation's answer takes a while: the client waits for it with the transaction open
        simulador.roteiro(QStringLiteral(
            "{\"/Ecotrace/CorrelacionamentoAbate\":[{\"atraso_ms\":300,\"corpo\":{\"success\":true}}]}"));
        TCena c(simulador.url());
        TPontoControleLogica &l = *c.logica;
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);

        bool injetou = false, ocupadaAoInjetar = false;
        const auto injeta = [&] {
            if (injetou)
                return;
            injetou = true;
            ocupadaAoInjetar = l.ocupada();
            for (const QString &entrada : entradas)
                if (entrada == QLatin1String("tecla F12"))
                    l.trataEntrada([&l] { l.FormKeyDown(Atalho::F12, false, false); });
                else
                    l.trataEntrada([&l, entrada] { l.ComDataPacketPacket(entrada); },
                                   TFilaEntradas::TTipo::Leitura);
        };
        if (espera == QLatin1String("ecotrace"))
            // delivered by the first wait that lets events through: the client's, for EcoTrace
            QTimer::singleShot(0, injeta);
        else
            c.tela.aoEsperar = [&](const QString &nome) {
                if (nome == espera)
                    injeta();
            };
        l.trataEntrada([&l] { l.btnConfirmaClick(); });
        c.tela.aoEsperar = nullptr;

        QVERIFY2(injetou && ocupadaAoInjetar, "as leituras não chegaram durante a confirmação");
        QVERIFY2(c.tela.erros.isEmpty(), qPrintable(c.tela.erros.join(QLatin1Char('|'))));
        QCOMPARE(c.registrosHoje(), antes + 1);
        const double id = c.ultimoRegistro();
        const TLinha registro = c.registro(id);
        QCOMPARE(registro.value(QStringLiteral("NUMERO_BRINCO")), TValor(Dia14));
        QCOMPARE(registro.value(QStringLiteral("SEXO")), TValor("M"));
        QVERIFY(!registro.value(QStringLiteral("ID_ESPECIE")).isNull());
        QCOMPARE(registro.value(QStringLiteral("SEQUENCIA_ABATE")), TValor(6));
        QCOMPARE(c.historico(id), QStringList{QStringLiteral("CRONOL|CAL|")});
        // one correlation reached EcoTrace, for this registration
        int correlacoes = 0;
        for (const auto &r : simulador.requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("CorrelacionamentoAbate")))
                ++correlacoes;
        }
        QCOMPARE(correlacoes, 1);
        // its label, once, with its badge
        QVERIFY2(c.portas.lpt1().contains("0006"), c.portas.lpt1().constData());
        // what came meanwhile was handled afterwards: the next animal's ear tag is on screen
        if (!brincoDepois.isEmpty()) {
            QCOMPARE(l.registro().numeroBrinco, TValor(brincoDepois));
            QVERIFY(l.operacao().leuBrinco);
        } else {
            QVERIFY(!l.operacao().leuBrinco);
        }
    }

    // Another station registered the D.I.A. after this one read it (or the slaughter date changed to a
    // day it is registered on): the confirmation refuses it, writes nothing, and the next animal goes on.
    void brincoRegistradoDepoisDaLeitura_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("another station committed it") << "outraEstacao";
        QTest::newRow("slaughter date changed to a day it is registered on") << "outraData";
    }
    void brincoRegistradoDepoisDaLeitura()
    {
        QFETCH(QString, caso);
        TCena c{QString()};
        TPontoControleLogica &l = *c.logica;
        c.animalCompleto(Dia14);
        QDate data = l.dataAbate();
        if (caso == QLatin1String("outraData")) {
            data = data.addDays(1);
            c.tela.respostasEntrada.enqueue(data.toString(QStringLiteral("dd/MM/yyyy")));
            l.AlteraDataAbate();
            QCOMPARE(l.dataAbate(), data);
            // the animal read on the old date went with the old date's lot: nothing to confirm
            QVERIFY(!l.operacao().leuBrinco);
            QVERIFY(l.registro().numeroBrinco.isNullOuVazio());
            const int antes = c.registrosHoje();
            l.ProcessaCodigo(QStringLiteral("900000"));
            QCOMPARE(c.registrosHoje(), antes);
            QCOMPARE(c.conta(QStringLiteral(
                                 "SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '") +
                             Dia14 + QLatin1Char('\'')),
                     0);
            return;
        }
        TConsultaAvulsa insere(*c.lib);
        insere.sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
            "NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO) "
            "VALUES (900002, :d, 2, :brinco, 106, 1001, 77, 'M')"));
        insere.param(QStringLiteral("d"), TValor(data));
        insere.param(QStringLiteral("brinco"), TValor(Dia14));
        insere.executa();
        const int antes = c.registrosHoje();
        const int historicos = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA"));
        l.ProcessaCodigo(QStringLiteral("900000"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Brinco já foi lido: Seq. 77 · Lote 1"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        QCOMPARE(c.registrosHoje(), antes);
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA")), historicos);
        QVERIFY(!c.portas.lpt1Existe());
        QVERIFY(!l.operacao().leuBrinco);
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        // the next animal goes on
        c.animalCompleto(Dia16Femea);
        l.btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
    }

    // Two stations read the same D.I.A. before either confirmed: the second to commit is refused by the
    // day's unique key after the first one's transaction ends, and writes nothing.
    void duasEstacoesComOMesmoDia()
    {
        TCena c{QString()};
        if (!c.banco.postgres())
            QSKIP("um banco SQLite serve uma estação só");
        c.animalCompleto(Dia14);
        const QString data = c.logica->dataAbate().toString(QStringLiteral("yyyy-MM-dd"));
        // the same D.I.A. under another company's sequence
        TOutraEstacao outra(
            c.banco.serverName(),
            QStringLiteral("INSERT INTO zelta_pec.registro_abate (id_registro_abate, data_abate, "
                           "codigo_empresa, numero_brinco, id_dia, id_lote_abate, sequencia_abate, "
                           "sexo) VALUES (900003, '%1', 2, '%2', 106, 1001, 88, 'M')")
                .arg(data, Dia14));
        QVERIFY2(outra.inseriu(), qPrintable(outra.erro));
        const int historicos = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA"));
        c.logica->btnConfirmaClick();
        QVERIFY2(outra.confirmou(), qPrintable(outra.erro));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Brinco já foi lido: Seq. 88 · Lote 1"));
        QCOMPARE(
            c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                        .arg(Dia14)),
            1);
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA")), historicos);
        QVERIFY(!c.portas.lpt1Existe());
        c.animalCompleto(Dia16Femea);
        c.logica->btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
    }

    // the checks before anything is written, in their order
    void recusas_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("passo");
        QTest::addColumn<quint32>("cor");
        const quint32 branco = Cor::Branco, vermelho = Cor::Vermelho;
        QTest::newRow("no lot") << "semLote"
                                << "Selecione o LOTE para poder CONFIRMAR!" << int(Atalho::F3) << branco;
        QTest::newRow("no ear tag") << "semBrinco"
                                    << "Informe o BRINCO para poder CONFIRMAR!" << int(Atalho::F2) << branco;
        QTest::newRow("no badge in badge mode")
            << "semCracha"
            << "Informe o CRACHÁ para poder CONFIRMAR!" << int(Atalho::F4) << branco;
        QTest::newRow("no sex") << "semSexo"
                                << "Informe o SEXO para poder CONFIRMAR!" << int(Atalho::F5) << branco;
        QTest::newRow("no age") << "semIdade"
                                << "Informe a IDADE para poder CONFIRMAR!" << int(Atalho::F6) << branco;
        QTest::newRow("age not registered")
            << "idadeInexistente"
            << "IDADE informada não cadastrada!!" << int(Atalho::F6) << branco;
        QTest::newRow("breed required")
            << "semRaca"
            << "Informe a RAÇA para poder CONFIRMAR!" << int(Atalho::F7) << branco;
        QTest::newRow("no genre") << "semGenero"
                                  << "Informe o GÊNERO para poder CONFIRMAR!" << int(Atalho::F9) << branco;
        QTest::newRow("no weighing classification for the genre")
            << "semClassificacaoPesagem"
            << "Não existe Classificação Pesagem para o Gênero Selecionado!" << int(Atalho::F9) << vermelho;
        QTest::newRow("sex against the genre's")
            << "sexoDoGenero"
            << "Sexo informado difere do Sexo do Gênero Selecionado!" << int(Atalho::F5) << vermelho;
        QTest::newRow("no stamp") << "semCarimbo"
                                  << "Informe o CARIMBO para poder CONFIRMAR!" << int(Atalho::F10)
                                  << vermelho;
    }
    void recusas()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, mensagem);
        QFETCH(int, passo);
        QFETCH(quint32, cor);
        TCena c{QString()};
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        TPontoControleLogica &l = *c.logica;
        if (preparo == QLatin1String("semLote"))
            ajuste::loteEscolhido(l, false);
        else if (preparo == QLatin1String("semBrinco"))
            l.BrincoEditado();
        else if (preparo == QLatin1String("semCracha")) {
            ajuste::parametros(l, [&](TParametros &pa) { pa.metodoIdentificaAnimalAbate = TValor("C"); });
            l.CrachaEditado();
        } else if (preparo == QLatin1String("semSexo"))
            ajuste::animal(l, [&](TAnimalAbate &an) { an.sexo.value = TValor::Nulo(); });
        else if (preparo == QLatin1String("semIdade") || preparo == QLatin1String("idadeInexistente")) {
            ajuste::animal(l, [&](TAnimalAbate &an) { an.idade.idFaixa = TValor::Nulo(); });
            digita(c.tela, l, QStringLiteral("edtIdade"),
                   preparo == QLatin1String("semIdade") ? QStringLiteral(" ") : QStringLiteral("99"));
        } else if (preparo == QLatin1String("semRaca"))
            ajuste::animal(l, [&](TAnimalAbate &an) { an.raca.idRaca = TValor::Nulo(); });
        else if (preparo == QLatin1String("semGenero"))
            ajuste::animal(l, [&](TAnimalAbate &an) { an.especie.idEspecieGado = TValor::Nulo(); });
        else if (preparo == QLatin1String("semClassificacaoPesagem"))
            c.executa(QStringLiteral("DELETE FROM ZELTA_PEC.CLASSIFICACAO_PESAGEM WHERE CODIGO_EMPRESA = 1"));
        else if (preparo == QLatin1String("sexoDoGenero"))
            ajuste::animal(l, [&](TAnimalAbate &an) { an.sexo.value = TValor("F"); });
        else if (preparo == QLatin1String("semCarimbo"))
            ajuste::animal(l, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor::Nulo(); });
        // from the code "900000", as a reader sends it: the refusal keeps its colour after the
        // code's own upkeep
        l.ProcessaCodigo(QStringLiteral("900000"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), mensagem);
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), cor);
        QCOMPARE(l.operacao().atalhoAcionado, passo);
        QCOMPARE(c.registrosHoje(), antes);
        QVERIFY(!c.portas.lpt1Existe());
    }

    // a station that reads labels ("L") goes back to the ear tag after every attempt, refused or not
    // "Segunda Via" open when the animal is confirmed: the label printed is the new registration's
    void segundaViaAbertaNaConfirmacao_data()
    {
        QTest::addColumn<QString>("sequencia");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("another sequence typed, no Enter") << QStringLiteral("3");
    }
    void segundaViaAbertaNaConfirmacao()
    {
        QFETCH(QString, sequencia);
        TCena c{QString()};
        c.animalCompleto(Dia14);
        c.logica->B_SegundaViaClick();
        QVERIFY(c.logica->segundaViaAberta());
        digita(c.tela, *c.logica, QStringLiteral("edtSequenciaAbate"), sequencia);
        c.logica->btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QVERIFY(c.tela.eventos.filter(QStringLiteral("Etiqueta não encontrada")).isEmpty());
        QVERIFY2(c.portas.lpt1().contains("0006"), c.portas.lpt1().constData());
        QVERIFY(!c.logica->segundaViaAberta());
        QVERIFY(!c.tela.visivel(QStringLiteral("PanelSequenciaAbate")));
    }

    void leitorDeEtiquetaVoltaAoBrinco()
    {
        TCena c(QString(), QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'L' "
                                          "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = 1"));
        QCOMPARE(c.logica->parametros().tipo_leitor, TValor("L"));
        // such a station does not go to the ear tag by itself once the lot is chosen
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F3));
        c.logica->ProcessaCodigo(QStringLiteral("F2"));
        c.animalCompleto(Dia14);
        ajuste::animal(*c.logica, [&](TAnimalAbate &an) { an.especie.idEspecieGado = TValor::Nulo(); });
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"));
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F2));
        QCOMPARE(c.tela.focado, QStringLiteral("edtBrinco"));
    }

    // Two stations confirm at once on the same lot: the other station's registration of the same
    // sequence is not committed yet when this one inserts. This one waits for it, is refused by the
    // unique key, leaves nothing behind and takes the next sequence by itself.
    void duasEstacoesNaoDividemASequencia()
    {
        TCena c{QString()};
        if (!c.banco.postgres())
            QSKIP("um banco SQLite serve uma estação só");
        c.animalCompleto(Dia14);
        const QString data = c.logica->dataAbate().toString(QStringLiteral("yyyy-MM-dd"));
        // the other station takes sequence 6 first
        TOutraEstacao outra(
            c.banco.serverName(),
            QStringLiteral("INSERT INTO zelta_pec.registro_abate (id_registro_abate, data_abate, "
                           "codigo_empresa, numero_brinco, id_lote_abate, sequencia_abate, sexo) "
                           "VALUES (900001, '%1', 1, '0105500004821130', 1001, 6, 'F')")
                .arg(data));
        QVERIFY2(outra.inseriu(), qPrintable(outra.erro));
        c.logica->btnConfirmaClick();
        QVERIFY2(outra.confirmou(), qPrintable(outra.erro));
        // the insert waited for the other station and was refused by the day's key: the confirmation
        // took the next sequence by itself
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        const QString hoje = QStringLiteral("DATA_ABATE = '%1' AND CODIGO_EMPRESA = 1").arg(data);
        QCOMPARE(c.conta(QStringLiteral(
                             "SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE SEQUENCIA_ABATE = 6 AND ") +
                         hoje),
                 1);
        QCOMPARE(
            c.valor(QStringLiteral(
                        "SELECT SEQUENCIA_ABATE FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1'")
                        .arg(Dia14)),
            TValor(7));
        QCOMPARE(c.historico(c.valor(QStringLiteral("SELECT ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE "
                                                    "WHERE NUMERO_BRINCO = '%1'")
                                         .arg(Dia14))
                                 .comoNumero()),
                 QStringList{QStringLiteral("CRONOL|CAL|")});
        // its label carries its own sequence
        QVERIFY2(c.portas.lpt1().contains("0007"), c.portas.lpt1().constData());
    }

    // EcoTrace registered but out of reach: everything is rolled back, the step stays at confirm so
    // that F12 retries, and the attempts' log rows stay; a new attempt draws a new registration id
    // A purchase order without its rural property: EcoTrace cannot be told who sold the animal. The
    // report fails before anything is sent, saying why, and the registration is undone; it is never
    // reported as a correlation of nothing (sequence 0).
    // More readings than the queue holds arrive while a confirmation waits: the excess is dropped,
    // and the band and the operational log say how many, once the confirmation ended.
    void leiturasDemaisNaEspera()
    {
        TCena c{QString()};
        TPontoControleLogica &l = *c.logica;
        c.animalCompleto(Dia14);
        const int excesso = 5;
        bool injetou = false;
        c.tela.aoEsperar = [&](const QString &nome) {
            if (injetou || nome != QLatin1String("processaEventos") || !l.ocupada())
                return;
            injetou = true;
            for (int i = 0; i < TFilaEntradas::MaximoLeiturasPendentes + excesso; ++i)
                l.trataEntrada([&l] { l.ComDataPacketPacket(QStringLiteral("S1")); },
                               TFilaEntradas::TTipo::Leitura);
        };
        l.trataEntrada([&l] { l.btnConfirmaClick(); });
        c.tela.aoEsperar = nullptr;
        QVERIFY(injetou);
        const QString esperado =
            QStringLiteral("%1 leitura(s) descartada(s): chegaram mais leituras do que o "
                           "ponto de controle consegue tratar.")
                .arg(excesso);
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), esperado);
        QVERIFY2(ultimaLinhaLog().endsWith(esperado), qPrintable(ultimaLinhaLog()));
    }

    // The step machine runs one step at a time: a confirmation hands the next animal's step on (and,
    // where the station reads labels, the ear tag's), a lot choice hands the ear tag's on; none runs
    // inside another, and the steps still end where they did.
    void passosNuncaAninhados_data()
    {
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<int>("passoFinal");
        QTest::newRow("barcode reader") << "S" << int(Atalho::F2);
        QTest::newRow("label reader") << "L" << int(Atalho::F2);
    }
    void passosNuncaAninhados()
    {
        QFETCH(QString, leitor);
        QFETCH(int, passoFinal);
        TCena c{QString()};
        TPontoControleLogica &l = *c.logica;
        ajuste::parametros(l, [&](TParametros &pa) { pa.tipo_leitor = TValor(leitor); });
        int maior = 0;
        // every step ends with a repaint: the depth is seen from there
        c.tela.aoEsperar = [&](const QString &) { maior = std::max(maior, l.passosEmExecucao()); };
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        l.ProcessaCodigo(QStringLiteral("900000"));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.registrosHoje(), antes + 1);
        QCOMPARE(l.operacao().atalhoAcionado, passoFinal);
        // F3 by the operator, the schedule's lot chosen again
        l.FormKeyDown(Atalho::F3, false, false);
        QVERIFY(l.operacao().selecionouLoteAbate);
        c.tela.aoEsperar = nullptr;
        QCOMPARE(maior, 1);
    }

    // Between two animals of the same lot the destination's codes and rules are not read again; when
    // the ERP gives the lot another destination meanwhile, the next animal gets the new one's.
    void destinoTrocadoEntreAnimais()
    {
        TCena c{QString()};
        QCOMPARE(c.logica->registro().destino.siglaDestinoAbate, TValor("UE"));
        c.animalCompleto(Dia14);
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.logica->registro().destino.siglaDestinoAbate, TValor("UE"));
        const TAnomalia regrasUE = c.logica->registro().anomalias.regras();

        c.executa(
            QStringLiteral("UPDATE ZELTA_PEC.LOTE_ABATE SET ID_DESTINO_ABATE = 3 WHERE ID_LOTE_ABATE = %1")
                .arg(c.logica->registro().idLoteAbate.comoTexto()));
        c.animalCompleto(Dia16Femea);
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.logica->registro().destino.siglaDestinoAbate, TValor("MI"));
        // the rules are the new destination's, as a screen opened now reads them
        TTelaGravadora outraTela;
        TPontoControleLogica nova(outraTela);
        nova.FormCreate();
        nova.FormShow();
        QCOMPARE(nova.registro().destino.siglaDestinoAbate, TValor("MI"));
        QVERIFY(c.logica->registro().anomalias.regras() == nova.registro().anomalias.regras());
        QVERIFY(!(regrasUE == nova.registro().anomalias.regras()));
    }

    void correlacionamentoSemPropriedade()
    {
        TSimuladorTeste simulador;
        TCena c(simulador.url());
        const int antes = c.registrosHoje();
        c.executa(QStringLiteral("UPDATE ZELTA_PEC.ORDEM_COMPRA_GADO SET ID_PROPRIEDADE_RURAL = NULL WHERE "
                                 "ID_ORDEM_COMPRA_GADO = %1")
                      .arg(c.logica->registro().idOrdemCompraGado.comoTexto()));
        c.animalCompleto(Dia14);
        c.logica->btnConfirmaClick();
        QCOMPARE(c.registrosHoje(), antes);
        QVERIFY2(c.mensagens().contains(QStringLiteral("não tem a propriedade rural ou o proprietário")),
                 qPrintable(c.mensagens()));
        for (const auto &r : simulador.requisicoes())
            QVERIFY2(!r.toObject()
                          .value(QStringLiteral("alvo"))
                          .toString()
                          .contains(QLatin1String("CorrelacionamentoAbate")),
                     "um correlacionamento vazio chegou ao EcoTrace");
        QVERIFY(!c.portas.lpt1Existe());
    }

    void ecotraceForaDoArDesfazTudo()
    {
        TCena c(QStringLiteral("http://127.0.0.1:%1").arg(TSimuladorTeste::portaFechada()));
        const int antes = c.registrosHoje();
        const int historicos = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA"));
        const int logs = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
        // an animal whose confirmation writes history rows (its chronology and a chute motive)
        c.animalCompleto(Dia14);
        c.logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        // the band: a refusal that says what to do, after it waited for EcoTrace with the seconds
        // counting
        QCOMPARE(c.tela.faixa.tipo, TFaixaEstado::TTipo::Recusado);
        QCOMPARE(c.tela.faixa.texto, QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
        QVERIFY2(c.tela.faixa.instrucao.startsWith(QStringLiteral("F12 para tentar de novo")),
                 qPrintable(c.tela.faixa.instrucao));
        QVERIFY(std::any_of(c.tela.faixas.cbegin(), c.tela.faixas.cend(), [](const TFaixaEstado &f) {
            return f.tipo == TFaixaEstado::TTipo::Aguardando && f.esperaDesdeMs > 0 &&
                   f.texto == QLatin1String("Enviando o animal ao EcoTrace...");
        }));
        QVERIFY(c.tela.eventos.contains(QStringLiteral("somErro")));
        // IT finds the failure, with its station, in the operational log
        QVERIFY2(ultimaLinhaLog().contains(
                     QStringLiteral("[ESTACAO-DEMO] Falha na integração EcoTrace (correlacionamento): ")),
                 qPrintable(ultimaLinhaLog()));
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagemTecnica"))
                     .startsWith(QStringLiteral("Mensagem Técnica: ")),
                 qPrintable(c.tela.texto(QStringLiteral("lblMensagemTecnica"))));
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F12));
        QCOMPARE(c.registrosHoje(), antes);
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA")), historicos);
        QVERIFY(!c.portas.lpt1Existe());
        // three attempts, each with its log row, kept although the registration was rolled back
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")), logs + 3);
        const TValor primeiro = c.logica->registro().idRegistroAbate;
        c.logica->btnConfirmaClick();
        QVERIFY2(c.logica->registro().idRegistroAbate.comoNumero() > primeiro.comoNumero(),
                 qPrintable(c.tela.texto(QStringLiteral("lblMensagem")) + QLatin1Char('|') +
                            c.tela.texto(QStringLiteral("lblMensagemTecnica")) + QLatin1Char('|') +
                            primeiro.comoTexto() + QLatin1Char('|') +
                            c.logica->registro().idRegistroAbate.comoTexto()));
        QCOMPARE(c.registrosHoje(), antes);
    }

    // EcoTrace answering: the correlation of the new registration reaches it before the commit
    // EcoTrace failing each way the stand-in offers, three attempts in a row: nothing stays but the
    // log rows, and F12 can try again
    void ecotraceFalhaDesfaz_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::newRow("server error") << "{\"status\":500,\"corpo\":{\"error\":\"falha interna\"}}";
        QTest::newRow("not JSON")
            << "{\"status\":502,\"corpo\":\"<html>gateway</html>\",\"tipo\":\"text/html\"}";
        QTest::newRow("too slow") << "{\"atraso_ms\":2500,\"corpo\":{\"success\":true}}";
    }
    void ecotraceFalhaDesfaz()
    {
        QFETCH(QString, resposta);
        TSimuladorTeste simulador;
        simulador.roteiro(QStringLiteral("{\"/Ecotrace/CorrelacionamentoAbate\":[%1,%1,%1]}").arg(resposta));
        TCena c(simulador.url());
        const int antes = c.registrosHoje();
        const int logs = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
        c.animalCompleto(Dia14);
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
        QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F12));
        QCOMPARE(c.registrosHoje(), antes);
        QVERIFY(!c.portas.lpt1Existe());
        QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")), logs + 3);
        // the service is back: the same animal goes through
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.registrosHoje(), antes + 1);
    }

    // The database connection lost under the screen: the band says so in Portuguese (no empty box),
    // nothing is written, and the next input opens the connection again by itself, with the lot, the
    // date and the animal on screen kept.
    void bancoPerdidoNaConfirmacao()
    {
        TCena c{QString()};
        if (!c.banco.postgres())
            QSKIP("o SQLite não perde a conexão");
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        const QDate data = c.logica->dataAbate();
        const TValor lote = c.logica->registro().idLoteAbate;
        const TValor pid = c.valor(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("administrador"));
            TParametrosConexao p;
            p.Database = c.banco.serverName();
            CriaDialeto(p.Database)->abre(db, p);
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.comoTexto())));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("administrador"));
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão..."));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagemTecnica")).size() >
                     QStringLiteral("Mensagem Técnica: ").size(),
                 qPrintable(c.tela.texto(QStringLiteral("lblMensagemTecnica"))));
        QVERIFY2(c.tela.erros.isEmpty(), qPrintable(c.tela.erros.join(QLatin1Char('|'))));
        QVERIFY(c.logica->conexaoPerdida());
        // the server answers: the next input (F12 again) first opens the connection again
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QVERIFY(!c.logica->conexaoPerdida());
        QCOMPARE(c.logica->dataAbate(), data);
        QCOMPARE(c.logica->registro().idLoteAbate, lote);
        QCOMPARE(c.registrosHoje(), antes + 1);
        QCOMPARE(c.historico(c.ultimoRegistro()), QStringList{QStringLiteral("CRONOL|CAL|")});
        // and it keeps working: the next animal is read on the new connection
        c.logica->trataEntrada([&c] { c.logica->ProcessaCodigo(Dia16Femea); });
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("Brinco OK"));
    }

    // The database refuses to write (a read-only database): a Portuguese sentence on the band, the
    // driver's text on the technical line, nothing written; F12 works once the cause is gone.
    void bancoSomenteLeitura()
    {
        TCena c{QString()};
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        const QString liga = c.banco.postgres() ? QStringLiteral("SET default_transaction_read_only = on")
                                                : QStringLiteral("PRAGMA query_only = ON");
        const QString desliga = c.banco.postgres() ? QStringLiteral("SET default_transaction_read_only = off")
                                                   : QStringLiteral("PRAGMA query_only = OFF");
        QSqlQuery q(c.lib->banco());
        QVERIFY2(q.exec(liga), qPrintable(q.lastError().text()));
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("O banco de dados não aceita gravação (somente leitura). Nada foi gravado."));
        QVERIFY(c.tela.texto(QStringLiteral("lblMensagemTecnica"))
                    .startsWith(QStringLiteral("Mensagem Técnica: ")));
        QVERIFY(c.tela.erros.isEmpty());
        QVERIFY(q.exec(desliga));
        QCOMPARE(c.registrosHoje(), antes);
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QCOMPARE(c.registrosHoje(), antes + 1);
    }

    void ecotraceRecebeOCorrelacionamento()
    {
        TSimuladorTeste simulador;
        TCena c(simulador.url());
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        c.logica->btnConfirmaClick();
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagemTecnica")), QString());
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(c.registrosHoje(), antes + 1);
        QJsonObject correlacionamento;
        for (const auto &r : simulador.requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                !o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("Autenticacao")))
                correlacionamento = o;
        }
        QVERIFY2(!correlacionamento.isEmpty(), "o correlacionamento não chegou ao EcoTrace");
        const QString corpo = correlacionamento.value(QStringLiteral("corpo")).toString();
        QVERIFY2(corpo.contains(QStringLiteral("5001-1")), qPrintable(corpo));
    }
};

QTEST_GUILESS_MAIN(TstConfirmacao)
#include "tst_confirmacao.moc"

// The confirmation's way out, with the report to EcoTrace and the label printer put in place of the
// real ones: they record what they got and fail when told to. The correlation is still read from the
// database and the label still built from its layout; only the HTTP exchange and the writing to the
// port are replaced. The integration points at a port nobody listens on, so a report that slipped past
// the replacement would fail the confirmation.
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_SaidasConfirmacao.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "integration/UConjuntoDados.h"
#include "tests/checkpoint/CenaConfirmacao.h"
#include "tests/integracao/SimuladorTeste.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {

const QString FalhaEcoTrace = QStringLiteral("Falha na Integração Ecotrace - Correlacionamento");
const QString FalhaPorta = QStringLiteral("Problemas ao abrir a porta LPT1 da impressora !");
// the animal of the failures: its chronology and a chute motive give it two history rows
const QStringList HistoricoEsperado{QStringLiteral("CONTUSAO|CAL|NE"), QStringLiteral("CRONOL|CAL|")};

// What EcoTrace was told, report by report, as the correlation row gave it.
struct TRelato
{
    QString identificador;
    qint64 sequencia = 0;
    qint64 idRegistro = 0;
    QString lote;
    // the registration's row was there, on the confirmation's connection, when the report left
    bool registroVisivel = false;
    bool falhou = false;
};
// What the printer was given, label by label.
struct TEtiqueta
{
    QString porta;
    QString texto;
    bool zpl = false;
    bool falhou = false;
};
// Shared by the fakes and the test: the logic owns the fakes.
struct TSaidas
{
    QList<TRelato> relatos;
    QList<TEtiqueta> etiquetas;
    // how many of the next calls fail, and how
    int falhasEcoTrace = 0;
    bool ecoTraceFalhaSemEErro = false;
    int falhasImpressora = 0;
    int entregues() const
    {
        return int(
            std::count_if(relatos.cbegin(), relatos.cend(), [](const TRelato &r) { return !r.falhou; }));
    }
    int impressas() const
    {
        return int(std::count_if(etiquetas.cbegin(), etiquetas.cend(),
                                 [](const TEtiqueta &e) { return !e.falhou; }));
    }
};

class TEnvioEcoTraceFalso : public IEnvioEcoTrace
{
public:
    explicit TEnvioEcoTraceFalso(std::shared_ptr<TSaidas> s) : FSaidas(std::move(s)) {}
    void enviaCorrelacionamento(const TCorrelacionamentoEcoTrace &envio) override
    {
        TRelato r;
        r.identificador = envio.identificador;
        const TConjuntoDados &d = *envio.correlacionamento;
        r.sequencia = d.valor(QStringLiteral("nr_sequencial")).comoInteiro();
        r.idRegistro = d.valor(QStringLiteral("id_registro_abate")).comoInteiro();
        r.lote = d.valor(QStringLiteral("nr_lote_abate")).comoTexto();
        TConsultaAvulsa q(*envio.conexao);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                  .arg(r.idRegistro));
        q.abre();
        r.registroVisivel = q.campo(0).comoNumero() == 1;
        r.falhou = FSaidas->falhasEcoTrace > 0;
        FSaidas->relatos.append(r);
        if (!r.falhou)
            return;
        --FSaidas->falhasEcoTrace;
        if (FSaidas->ecoTraceFalhaSemEErro)
            throw std::runtime_error("conexão recusada pelo EcoTrace (simulada)");
        throw EErro(QStringLiteral("EcoTrace fora do ar (simulado)"));
    }

private:
    std::shared_ptr<TSaidas> FSaidas;
};

class TImpressoraFalsa : public IImpressoraEtiqueta
{
public:
    explicit TImpressoraFalsa(std::shared_ptr<TSaidas> s) : FSaidas(std::move(s)) {}
    void enviaZPL(const QString &porta, const QString &zpl) override { recebe(porta, zpl, true); }
    void imprimeLinhas(const QString &porta, const QStringList &linhas) override
    {
        recebe(porta, linhas.join(QLatin1Char('\n')), false);
    }

private:
    void recebe(const QString &porta, const QString &texto, bool zpl)
    {
        const bool falha = FSaidas->falhasImpressora > 0;
        FSaidas->etiquetas.append({porta, texto, zpl, falha});
        if (!falha)
            return;
        --FSaidas->falhasImpressora;
        throw EErro(FalhaPorta);
    }
    std::shared_ptr<TSaidas> FSaidas;
};

// the scene with the fakes in place; layout 2 is the fixed-width one
struct TCenaSaidas
{
    TCena c;
    std::shared_ptr<TSaidas> saidas = std::make_shared<TSaidas>();
    explicit TCenaSaidas(bool larguraFixa)
        : c(QStringLiteral("http://127.0.0.1:%1").arg(TSimuladorTeste::portaFechada()))
    {
        c.logica->defineEcoTrace(std::make_unique<TEnvioEcoTraceFalso>(saidas));
        c.logica->defineImpressoraEtiqueta(std::make_unique<TImpressoraFalsa>(saidas));
        if (larguraFixa) {
            ajuste::parametros(*c.logica, [](TParametros &pa) {
                pa.idLayoutEtqIdentificaAbate = 2;
                pa.novo_layout = 0;
            });
        }
    }
    int historicos() const
    {
        return c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA"));
    }
};

// the label's sequence, as each layout prints it
QRegularExpression sequenciaNaEtiqueta(bool larguraFixa, qint64 sequencia)
{
    return QRegularExpression(larguraFixa ? QStringLiteral("SEQ:\\s+%1\\s").arg(sequencia)
                                          : QStringLiteral("\\^FD%1\\^FS").arg(sequencia));
}

} // namespace

class TstSaidasConfirmacao : public QObject
{
    Q_OBJECT
    QTemporaryDir pastaLog;

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        QVERIFY(pastaLog.isValid());
        qputenv("PONTOCONTROLE_LOG", pastaLog.path().toUtf8());
    }

    // EcoTrace refuses the report, once or more: nothing of the animal stays, the screen says why, F12
    // stays the step; once it answers, one F12 registers the animal once, with one report
    void ecotraceFalha_data()
    {
        QTest::addColumn<int>("falhas");
        QTest::addColumn<bool>("semEErro");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("one refusal") << 1 << false << "EcoTrace fora do ar (simulado)";
        QTest::newRow("three refusals in a row") << 3 << false << "EcoTrace fora do ar (simulado)";
        QTest::newRow("a failure that is not the module's own")
            << 1 << true << "conexão recusada pelo EcoTrace (simulada)";
    }
    void ecotraceFalha()
    {
        QFETCH(int, falhas);
        QFETCH(bool, semEErro);
        QFETCH(QString, motivo);
        TCenaSaidas s(false);
        TCena &c = s.c;
        s.saidas->falhasEcoTrace = falhas;
        s.saidas->ecoTraceFalhaSemEErro = semEErro;
        const int antes = c.registrosHoje();
        const int historicos = s.historicos();
        c.animalCompleto(Dia14);
        c.logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
        for (int vez = 1; vez <= falhas; ++vez) {
            c.logica->btnConfirmaClick();
            QCOMPARE(s.saidas->relatos.size(), vez);
            const TRelato &r = s.saidas->relatos.constLast();
            // the report was made of the registration being written, before the commit
            QVERIFY(r.registroVisivel);
            QCOMPARE(r.sequencia, qint64(6));
            QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")), FalhaEcoTrace);
            QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
            QCOMPARE(c.tela.texto(QStringLiteral("lblMensagemTecnica")),
                     QStringLiteral("Mensagem Técnica: ") + motivo);
            QCOMPARE(c.tela.faixa.tipo, TFaixaEstado::TTipo::Recusado);
            QVERIFY2(c.tela.faixa.instrucao.startsWith(QStringLiteral("F12 para tentar de novo")),
                     qPrintable(c.tela.faixa.instrucao));
            QCOMPARE(c.logica->operacao().atalhoAcionado, int(Atalho::F12));
            // nothing of the animal stayed: neither its registration nor its history
            QCOMPARE(c.registrosHoje(), antes);
            QCOMPARE(c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE "
                                            "ID_REGISTRO_ABATE = %1")
                                 .arg(r.idRegistro)),
                     0);
            QCOMPARE(s.historicos(), historicos);
            // and no label for it
            QVERIFY(s.saidas->etiquetas.isEmpty());
            QVERIFY(!c.portas.lpt1Existe());
            // the animal is still on screen
            QVERIFY(c.logica->operacao().leuBrinco);
            QCOMPARE(c.logica->registro().numeroBrinco, TValor(Dia14));
        }
        // EcoTrace answers again: one F12 registers it once, with one report and one label
        c.logica->btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QCOMPARE(c.registrosHoje(), antes + 1);
        QCOMPARE(s.saidas->relatos.size(), falhas + 1);
        QCOMPARE(s.saidas->entregues(), 1);
        const TRelato &entregue = s.saidas->relatos.constLast();
        const double id = c.ultimoRegistro();
        QCOMPARE(entregue.idRegistro, qint64(id));
        QCOMPARE(entregue.sequencia, qint64(6));
        QCOMPARE(c.registro(id).value(QStringLiteral("SEQUENCIA_ABATE")), TValor(6));
        QCOMPARE(c.historico(id), HistoricoEsperado);
        QCOMPARE(s.historicos(), historicos + 2);
        QCOMPARE(s.saidas->impressas(), 1);
        QVERIFY(sequenciaNaEtiqueta(false, 6).match(s.saidas->etiquetas.constLast().texto).hasMatch());
    }

    // The printer refuses the label, on either kind of layout: the registration, already committed,
    // goes with its history, the screen says which sequence had no label and why; the printer back,
    // F12 registers the animal again with its label
    void impressoraFalha_data()
    {
        QTest::addColumn<bool>("larguraFixa");
        QTest::newRow("ZPL layout") << false;
        QTest::newRow("fixed-width layout") << true;
    }
    void impressoraFalha()
    {
        QFETCH(bool, larguraFixa);
        TCenaSaidas s(larguraFixa);
        TCena &c = s.c;
        s.saidas->falhasImpressora = 1;
        const int antes = c.registrosHoje();
        const int historicos = s.historicos();
        c.animalCompleto(Dia14);
        c.logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
        c.logica->btnConfirmaClick();
        QCOMPARE(s.saidas->etiquetas.size(), 1);
        const TEtiqueta &falhou = s.saidas->etiquetas.constFirst();
        QCOMPARE(falhou.porta, QStringLiteral("LPT1"));
        QCOMPARE(falhou.zpl, !larguraFixa);
        QVERIFY2(sequenciaNaEtiqueta(larguraFixa, 6).match(falhou.texto).hasMatch(),
                 qPrintable(falhou.texto));
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 6"));
        QCOMPARE(c.tela.coresFonte.value(QStringLiteral("lblMensagem")), Cor::Vermelho);
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagemTecnica")),
                 QStringLiteral("Mensagem Técnica: ") + FalhaPorta);
        // the report had gone (before the commit); the registration and its history are deleted
        QCOMPARE(s.saidas->relatos.size(), 1);
        const qint64 idFalhou = s.saidas->relatos.constFirst().idRegistro;
        QCOMPARE(c.registrosHoje(), antes);
        QCOMPARE(c.conta(QStringLiteral(
                             "SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                             .arg(idFalhou)),
                 0);
        QCOMPARE(s.historicos(), historicos);
        QVERIFY(!c.portas.lpt1Existe());

        // the printer back: the same animal, confirmed again, is registered once with its label
        c.logica->btnConfirmaClick();
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QCOMPARE(c.registrosHoje(), antes + 1);
        const double id = c.ultimoRegistro();
        QVERIFY(qint64(id) != idFalhou);
        QCOMPARE(c.historico(id), HistoricoEsperado);
        QCOMPARE(s.saidas->etiquetas.size(), 2);
        QCOMPARE(s.saidas->impressas(), 1);
        QCOMPARE(s.saidas->relatos.size(), 2);
        QCOMPARE(s.saidas->relatos.constLast().idRegistro, qint64(id));
        const qint64 sequencia = c.registro(id).value(QStringLiteral("SEQUENCIA_ABATE")).comoInteiro();
        QVERIFY2(sequenciaNaEtiqueta(larguraFixa, sequencia)
                     .match(s.saidas->etiquetas.constLast().texto)
                     .hasMatch(),
                 qPrintable(s.saidas->etiquetas.constLast().texto));
        QVERIFY(!c.portas.lpt1Existe());
    }

    // Two animals in a row: each report and each label carries its own animal
    void cadaAnimalOSeu_data()
    {
        QTest::addColumn<bool>("larguraFixa");
        QTest::newRow("ZPL layout") << false;
        QTest::newRow("fixed-width layout") << true;
    }
    void cadaAnimalOSeu()
    {
        QFETCH(bool, larguraFixa);
        TCenaSaidas s(larguraFixa);
        TCena &c = s.c;
        const QStringList brincos{Dia14, Dia16Femea};
        QList<double> ids;
        for (const QString &brinco : brincos) {
            c.animalCompleto(brinco);
            c.logica->btnConfirmaClick();
            QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                     qPrintable(c.mensagens()));
            ids << c.ultimoRegistro();
        }
        QCOMPARE(s.saidas->relatos.size(), 2);
        QCOMPARE(s.saidas->etiquetas.size(), 2);
        QVERIFY(ids.at(0) != ids.at(1));
        for (int i = 0; i < 2; ++i) {
            const TLinha registro = c.registro(ids.at(i));
            QCOMPARE(registro.value(QStringLiteral("NUMERO_BRINCO")), TValor(brincos.at(i)));
            const qint64 sequencia = registro.value(QStringLiteral("SEQUENCIA_ABATE")).comoInteiro();
            QCOMPARE(sequencia, qint64(6 + i));
            const TRelato &r = s.saidas->relatos.at(i);
            QCOMPARE(r.idRegistro, qint64(ids.at(i)));
            QCOMPARE(r.sequencia, sequencia);
            QCOMPARE(r.identificador, QStringLiteral("Lote %1 - Sequêncial %2").arg(r.lote).arg(sequencia));
            const TEtiqueta &e = s.saidas->etiquetas.at(i);
            QCOMPARE(e.porta, QStringLiteral("LPT1"));
            QVERIFY2(sequenciaNaEtiqueta(larguraFixa, sequencia).match(e.texto).hasMatch(),
                     qPrintable(e.texto));
            QVERIFY2(e.texto.contains(brincos.at(i)), qPrintable(e.texto));
            QVERIFY2(!e.texto.contains(brincos.at(1 - i)), qPrintable(e.texto));
        }
        // the fakes took everything: nothing reached the real port
        QVERIFY(!c.portas.lpt1Existe());
    }
};

QTEST_GUILESS_MAIN(TstSaidasConfirmacao)
#include "tst_saidas_confirmacao.moc"

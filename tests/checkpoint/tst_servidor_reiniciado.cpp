// The PostgreSQL server stopped and started again under the screen: while it is down the band says so
// and nothing is written; once it answers, the next input opens the connection again and the same
// animal is registered, on the same screen, with its lot and slaughter date kept. The test stops the
// suite's own server, so it runs alone.
#include "tests/checkpoint/CenaConfirmacao.h"
#include "tests/suporte/LogOperacionalTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

namespace {

// The server's folder, from the suite's connection text (host=FOLDER, its data in FOLDER/data).
QString pastaServidor()
{
    static const QRegularExpression host(QStringLiteral("host=(\\S+)"));
    return host.match(qEnvironmentVariable("ZELTA_TEST_PG")).captured(1);
}

QStringList comoDono(const QStringList &comando)
{
    // the server runs as its own system user, never as root
    if (::geteuid() == 0)
        return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                           QStringLiteral("--")} +
               comando;
    return comando;
}

bool roda(const QStringList &comando, QString *saida = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(comando.first(), comando.mid(1));
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    return ok;
}

} // namespace

class TstServidorReiniciado : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::motor() != QLatin1String("postgresql"))
            QSKIP("só o PostgreSQL tem um servidor para reiniciar");
        if (TBancoTeste::semServidor() || pastaServidor().isEmpty())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
    }

    void servidorReiniciadoSobATela()
    {
        const QString dados = pastaServidor() + QStringLiteral("/data");
        // the server's own command line, to start it again as it was
        QFile opcoes(dados + QStringLiteral("/postmaster.opts"));
        QVERIFY(opcoes.open(QIODevice::ReadOnly));
        const QString linha = QString::fromLocal8Bit(opcoes.readAll()).trimmed();
        const QString postgres = linha.section(QLatin1Char(' '), 0, 0);
        QStringList argumentos;
        static const QRegularExpression entreAspas(QStringLiteral("\"([^\"]*)\""));
        for (auto it = entreAspas.globalMatch(linha); it.hasNext();)
            argumentos << it.next().captured(1);
        QVERIFY2(QFileInfo(postgres).isExecutable() && !argumentos.isEmpty(), qPrintable(linha));
        const QString pgCtl = QFileInfo(postgres).path() + QStringLiteral("/pg_ctl");
        const QString porta = qEnvironmentVariable("ZELTA_TEST_PG")
                                  .section(QStringLiteral("port="), 1)
                                  .section(QLatin1Char(' '), 0, 0);

        TCena c{QString()};
        // a password on the connection (the test server trusts its local accounts): it must never
        // reach the operational log
        const QString segredo = QStringLiteral("senha-do-banco-nao-pode-ir-ao-log");
        c.lib->DBXConnection().Password = segredo;
        c.lib->conecta();
        const int antes = c.registrosHoje();
        c.animalCompleto(Dia14);
        const QDate data = c.logica->dataAbate();
        const TValor lote = c.logica->registro().idLoteAbate;

        QString saida;
        QVERIFY2(roda(comoDono({pgCtl, QStringLiteral("-D"), dados, QStringLiteral("-m"),
                                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}),
                      &saida),
                 qPrintable(saida));
        bool voltou = false;
        const auto religa = [&] {
            if (voltou)
                return;
            voltou = true;
            const QStringList comando = comoDono(QStringList{postgres} + argumentos);
            QProcess servidor;
            servidor.setProgram(comando.first());
            servidor.setArguments(comando.mid(1));
            servidor.setStandardOutputFile(pastaServidor() + QStringLiteral("/server.log"),
                                           QIODevice::Append);
            servidor.setStandardErrorFile(pastaServidor() + QStringLiteral("/server.log"), QIODevice::Append);
            servidor.startDetached();
            // until it takes connections
            for (int i = 0; i < 300; ++i) {
                if (roda({QFileInfo(postgres).path() + QStringLiteral("/pg_isready"), QStringLiteral("-h"),
                          pastaServidor(), QStringLiteral("-p"), porta}))
                    return;
                QThread::msleep(100);
            }
        };
        // whatever happens below, the suite gets its server back
        struct TReliga
        {
            std::function<void()> f;
            ~TReliga() { f(); }
        } garantia{religa};

        const QDateTime inicioLog = AgoraLog();
        // F12 with the server down: the band says the connection was lost, nothing else happens
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão..."));
        QVERIFY(c.tela.erros.isEmpty());
        QVERIFY(c.logica->conexaoPerdida());
        // F12 again while it is still down: the connection cannot be opened yet, the band says so
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QCOMPARE(c.tela.texto(QStringLiteral("lblMensagem")),
                 QStringLiteral("Sem conexão com o banco de dados. Tentando restabelecer a conexão..."));
        QVERIFY(c.logica->conexaoPerdida());

        religa();
        // the server is back: F12 opens the connection again first, and the same animal goes through
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QVERIFY(!c.logica->conexaoPerdida());
        QCOMPARE(c.logica->dataAbate(), data);
        QCOMPARE(c.logica->registro().idLoteAbate, lote);
        QCOMPARE(c.registrosHoje(), antes + 1);

        // the operational log: the loss once, with the driver's text, then the restoration, each with
        // its time and the station, and no password anywhere
        const QDateTime fimLog = AgoraLog();
        const QList<TLinhaLog> perdida =
            LinhasLogComecando(inicioLog, fimLog, QStringLiteral("Conexão com o banco de dados perdida: "));
        const QList<TLinhaLog> restabelecida = LinhasLogComecando(
            inicioLog, fimLog, QStringLiteral("Conexão com o banco de dados restabelecida."));
        QCOMPARE(perdida.size(), 1);
        QCOMPARE(restabelecida.size(), 1);
        const QString tecnica = perdida.constFirst().texto.section(QStringLiteral(": "), 1);
        QVERIFY2(tecnica.trimmed().size() > 5, qPrintable(perdida.constFirst().linha));
        QCOMPARE(perdida.constFirst().estacao, QStringLiteral("ESTACAO-DEMO"));
        QCOMPARE(restabelecida.constFirst().estacao, QStringLiteral("ESTACAO-DEMO"));
        QVERIFY(perdida.constFirst().hora <= restabelecida.constFirst().hora);
        for (const TLinhaLog &l : LinhasLogEntre(inicioLog, fimLog))
            QVERIFY2(!l.linha.contains(segredo), qPrintable(l.linha));
    }

    // The station's connection dropped by the server (as a restart or a network cut does) while an ear
    // tag is read: the reading is refused for good, the band says so and asks for it again, and it
    // never runs later over what the operator did since (F2 and the next animal's ear tag).
    void leituraComAConexaoPerdida()
    {
        TCena c{QString()};
        const int antes = c.registrosHoje();
        TPontoControleLogica &l = *c.logica;
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        // every session of the station's database but the killer's own
        QString saida;
        const QString conexao = c.banco.serverName().mid(QStringLiteral("postgresql:").size());
        QVERIFY2(roda({QStringLiteral("psql"), conexao, QStringLiteral("-qAt"), QStringLiteral("-c"),
                       QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()")},
                      &saida),
                 qPrintable(saida));
        QVERIFY2(saida.trimmed().toInt() >= 1, qPrintable(saida));

        l.trataEntrada([&l] { l.ComDataPacketPacket(Dia14); }, TFilaEntradas::TTipo::Leitura);
        QVERIFY(l.conexaoPerdida());
        QVERIFY(c.tela.erros.isEmpty());
        QVERIFY(!l.operacao().leuBrinco);
        // the next input opens the connection again; the band asks for the code that was not taken
        l.trataEntrada([&l] { l.FormKeyDown(Atalho::F2, false, false); });
        QVERIFY(!l.conexaoPerdida());
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem"))
                     .startsWith(QStringLiteral("Conexão com o banco de dados restabelecida.")),
                 qPrintable(c.mensagens()));
        QVERIFY2(c.mensagens().contains(Dia14), qPrintable(c.mensagens()));
        QCOMPARE(l.operacao().atalhoAcionado, int(Atalho::F2));
        QVERIFY(!l.operacao().leuBrinco);

        // the next animal: its own ear tag, its own data, its own registration
        c.animalCompleto(Dia16Femea);
        QCOMPARE(l.registro().numeroBrinco, TValor(Dia16Femea));
        l.trataEntrada([&l] { l.btnConfirmaClick(); });
        QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == QLatin1String("CONFIRMADO!"),
                 qPrintable(c.mensagens()));
        QCOMPARE(c.registrosHoje(), antes + 1);
        QCOMPARE(c.registro(c.ultimoRegistro()).value(QStringLiteral("NUMERO_BRINCO")), TValor(Dia16Femea));
        QCOMPARE(
            c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '%1' "
                                   "AND DATA_ABATE = CURRENT_DATE")
                        .arg(Dia14)),
            0);
    }
};

QTEST_GUILESS_MAIN(TstServidorReiniciado)
#include "tst_servidor_reiniciado.moc"

/*
 * Tests the Modulo entry points against a test database from TBancoTeste: parsing the connection
 * text, the clock check, loading and releasing the module's global objects, connecting and
 * choosing the company, and opening the traceability checkpoint screen modally or not. init calls
 * Modulo::Carrega before every test and cleanup calls Modulo::LibExit after it, so a test that
 * calls LibExit itself calls Carrega again before it returns, leaving the state that cleanup
 * expects. A modal run blocks in its own event loop, so fechaProximaModal arms a timer first; the
 * timer closes the window and records its class and message.
 */
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/Consulta.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "dialogs/C_PesquisaGlobal7.h"
#include "dialogs/C_PesquisaGlobal7Report.h"
#include "module/U_Modulo.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Created once in initTestCase and shared by every test; reset in cleanupTestCase.
class TstModulo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;

    QString texto(const QString &empresa) const
    {
        // Builds CR LF lines with empty user and password. A null empresa leaves the DEFAULT
        // COMPANY line out entirely, while an empty but non-null one writes "DEFAULT COMPANY="
        // with no value; the rows "missing line" and "empty value" depend on this difference.
        return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=\r\nPASSWORD=\r\n%2")
            .arg(banco->serverName(),
                 empresa.isNull() ? QString() : QStringLiteral("DEFAULT COMPANY=") + empresa);
    }

    // closes the next modal window from the event loop and says what it found; gives up after about
    // five seconds, so it can never close a window of a later test
    static void fechaProximaModal(QString *encontrada, QString *texto, int tentativas = 100)
    {
        // Each attempt waits 50 ms, and each retry arms a new timer with one attempt fewer, so 100
        // attempts cover about 5 s in all.
        QTimer::singleShot(50, [=] {
            // Returns null while the modal window has not opened yet; in that case the lambda
            // retries.
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                if (tentativas > 1)
                    fechaProximaModal(encontrada, texto, tentativas - 1);
                return;
            }
            *encontrada = QString::fromLatin1(w->metaObject()->className());
            // Only a message box has text to report; for any other window the text is left
            // untouched.
            if (auto *mb = qobject_cast<QMessageBox *>(w))
                *texto = mb->text();
            w->close();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
    }
    void init() { Modulo::Carrega(); }
    void cleanup() { Modulo::LibExit(); }
    void cleanupTestCase() { banco.reset(); }

    // The rows expect LinhasConexao to split on CR LF, a lone LF and a lone CR. ValorConexao is
    // expected to match the name case-insensitively, to take everything after the first '=', to
    // keep the first matching line, and to return an empty string when no line matches.
    void linhas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("empresa");
        QTest::newRow("CR LF") << "SERVER NAME=a\r\nDEFAULT COMPANY=2\r\n"
                               << "a"
                               << "2";
        QTest::newRow("lower-case names") << "server name=a\r\ndefault company=2"
                                          << "a"
                                          << "2";
        QTest::newRow("lone LF and CR") << "SERVER NAME=a\nX=1\rDEFAULT COMPANY=9"
                                        << "a"
                                        << "9";
        // The second line matches case-insensitively but is ignored because an earlier line
        // already matched.
        QTest::newRow("first wins") << "SERVER NAME=a\r\nServer Name=b"
                                    << "a"
                                    << "";
        // Only the first '=' separates the name; the later ones stay in the value.
        QTest::newRow("value with equals") << "SERVER NAME=postgresql:host=/tmp port=1"
                                           << "postgresql:host=/tmp port=1"
                                           << "";
        // The leading blank makes the name " SERVER NAME", which matches nothing.
        QTest::newRow("blank around the name is part of it") << " SERVER NAME=a"
                                                             << ""
                                                             << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void linhas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, server);
        QFETCH(QString, empresa);
        const QStringList l = Modulo::LinhasConexao(texto);
        QCOMPARE(Modulo::ValorConexao(l, QStringLiteral("SERVER NAME")), server);
        QCOMPARE(Modulo::ValorConexao(l, QStringLiteral("DEFAULT COMPANY")), empresa);
    }

    // The tolerance is 3 hours in either direction and includes its end: 3 h apart is accepted, 3
    // h 1 s is refused. The rows expect the clock readings to be compared, not the real time
    // elapsed.
    void relogio_data()
    {
        QTest::addColumn<QDateTime>("servidor");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<bool>("divergente");
        // s is 15/12/2026 23:00, so the "a day" row compares it with 16/12/2026 23:00.
        const QDateTime s(QDate(2026, 12, 15), QTime(23, 0));
        QTest::newRow("same") << s << s << false;
        QTest::newRow("server 3 h ahead") << s << s.addSecs(-3 * 3600) << false;
        QTest::newRow("server 3 h 1 s ahead") << s << s.addSecs(-(3 * 3600 + 1)) << true;
        QTest::newRow("local 3 h ahead") << s << s.addSecs(3 * 3600) << false;
        QTest::newRow("local 3 h 1 s ahead") << s << s.addSecs(3 * 3600 + 1) << true;
        QTest::newRow("a day") << s << s.addDays(1) << true;
        // the night Brazil's daylight saving started (04/11/2018, 00:00 became 01:00): the clocks
        // read 3 h 30 apart although only 2 h 30 went by in America/Sao_Paulo
        QTest::newRow("daylight saving, clocks 3 h 30 apart")
            << QDateTime(QDate(2018, 11, 3), QTime(22, 0)) << QDateTime(QDate(2018, 11, 4), QTime(1, 30))
            << true;
        // the night it ended (18/02/2018, 00:00 became 23:00 again)
        QTest::newRow("daylight saving ended, clocks 2 h 30 apart")
            << QDateTime(QDate(2018, 2, 17), QTime(21, 0)) << QDateTime(QDate(2018, 2, 17), QTime(23, 30))
            << false;
        // Both clocks read 10:00 although one is UTC, and the result is not divergent, so the time
        // zone does not enter the comparison.
        QTest::newRow("zones differ, same wall clock")
            << QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC)
            << QDateTime(QDate(2026, 12, 15), QTime(10, 0)) << false;
    }
    void relogio()
    {
        QFETCH(QDateTime, servidor);
        QFETCH(QDateTime, local);
        QFETCH(bool, divergente);
        QCOMPARE(Modulo::RelogioDivergente(servidor, local), divergente);
    }

    // Carrega must create the library and both search forms and set the short date format; LibExit
    // must null all three. Carrega is called again at the end so that cleanup has something to
    // release.
    void carregaCriaObjetosDoModulo()
    {
        QVERIFY(Global_Library);
        QVERIFY(F_PesquisaGlobal7);
        QVERIFY(F_PesquisaGlobal7Report);
        QCOMPARE(FormatoModulo().ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
        Modulo::LibExit();
        QVERIFY(!Global_Library);
        QVERIFY(!F_PesquisaGlobal7);
        QVERIFY(!F_PesquisaGlobal7Report);
        Modulo::Carrega();
    }

    // "12" gives company 12. A missing line or an empty value adds no DEFAULT COMPANY parameter
    // and gives 0. "abc" keeps the parameter but still gives 0. SetEmpresa then overrides whatever
    // was read.
    void conexaoEEmpresa_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<int>("esperada");
        QTest::addColumn<bool>("parametro");
        QTest::newRow("12") << "12" << 12 << true;
        QTest::newRow("missing line") << QString() << 0 << false;
        QTest::newRow("empty value") << "" << 0 << false;
        QTest::newRow("abc") << "abc" << 0 << true;
    }
    void conexaoEEmpresa()
    {
        QFETCH(QString, empresa);
        QFETCH(int, esperada);
        QFETCH(bool, parametro);
        Modulo::DBSyncXE(texto(empresa));
        QCOMPARE(Global_Library->DBXConnection().Params.contains(QStringLiteral("DEFAULT COMPANY")),
                 parametro);
        QCOMPARE(RetornaEmpresa(), esperada);
        Modulo::SetEmpresa(44);
        QCOMPARE(RetornaEmpresa(), 44);
    }

    void conexaoFalhaChegaAoChamador()
    {
        // A SQLite path that does not exist must raise EErro to the caller and leave the library
        // disconnected.
        QVERIFY_THROWS_EXCEPTION(EErro, Modulo::DBSyncXE(QStringLiteral("SERVER NAME=sqlite:/nao/existe")));
        QVERIFY(!Global_Library->conectado());
    }

    void modalMostraATela()
    {
        Modulo::DBSyncXE(texto(QStringLiteral("1")));
        QString encontrada, msg;
        // Armed before the call, because the modal call does not return until the window closes.
        fechaProximaModal(&encontrada, &msg);
        Modulo::Ex_F_PontoControleRastreabilidade1(true);
        QCOMPARE(encontrada, QStringLiteral("TF_PontoControleRastreabilidade1"));
        // destroyed after it closed
        QVERIFY(F_PontoControleRastreabilidade1.isNull());
    }

    void modalRecusaRelogioDiferente()
    {
        if (!banco->postgres())
            QSKIP("o relógio do servidor SQLite é o da própria estação");
        // SQLite is skipped because its server clock is the station's own clock, so no difference
        // can be forced.
        Modulo::DBSyncXE(texto(QStringLiteral("1")));
        // the server's clock moves 9 hours ahead of this station
        TBancoTeste::executa(*Global_Library,
                             QStringLiteral("SET TIME ZONE INTERVAL '+09:00' HOUR TO MINUTE"));
        QString encontrada, msg;
        fechaProximaModal(&encontrada, &msg);
        // The 9 h offset is beyond the 3 h tolerance, so the message box appears and no screen is
        // created.
        Modulo::Ex_F_PontoControleRastreabilidade1(true);
        QCOMPARE(encontrada, QStringLiteral("QMessageBox"));
        QCOMPARE(msg, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QVERIFY(F_PontoControleRastreabilidade1.isNull());

        // without waiting there is no clock check
        Modulo::Ex_F_PontoControleRastreabilidade1(false);
        // Without the clock check the screen is created and shown even with the offset still in
        // place.
        QVERIFY(!F_PontoControleRastreabilidade1.isNull());
        QVERIFY(F_PontoControleRastreabilidade1->isVisible());
    }

    void falhaNaAberturaChegaAoChamador()
    {
        Modulo::DBSyncXE(texto(QStringLiteral("1")));
        // the database goes away before the screen starts
        Global_Library->desconecta();
        // Both the non-modal and the modal path must raise EErro and leave no screen behind.
        QVERIFY_THROWS_EXCEPTION(EErro, Modulo::Ex_F_PontoControleRastreabilidade1(false));
        QVERIFY(F_PontoControleRastreabilidade1.isNull());
        QVERIFY_THROWS_EXCEPTION(EErro, Modulo::Ex_F_PontoControleRastreabilidade1(true));
        QVERIFY(F_PontoControleRastreabilidade1.isNull());
    }

    void naoModalFicaAbertaAteLibExit()
    {
        Modulo::DBSyncXE(texto(QStringLiteral("1")));
        Modulo::Ex_F_PontoControleRastreabilidade1(false);
        QPointer<TF_PontoControleRastreabilidade1> primeira = F_PontoControleRastreabilidade1;
        QVERIFY(primeira && primeira->isVisible());
        QCOMPARE(primeira->windowTitle(), QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
        // Closing a non-modal screen does not destroy it; only LibExit releases it.
        primeira->close();
        QVERIFY(primeira); // closed, still alive
        Modulo::LibExit();
        QVERIFY(primeira.isNull());
        Modulo::Carrega();
    }

    void libExitLiberaTodasAsTelasAbertas()
    {
        Modulo::DBSyncXE(texto(QStringLiteral("1")));
        QList<QPointer<TF_PontoControleRastreabilidade1>> telas;
        for (int i = 0; i < 3; ++i) {
            Modulo::Ex_F_PontoControleRastreabilidade1(false);
            // The global pointer holds only the latest screen, so each one is kept here in its own
            // QPointer.
            telas << F_PontoControleRastreabilidade1;
        }
        // one closed and destroyed by its user, two still open
        delete telas.at(1).data();
        QVERIFY(telas.at(0) && telas.at(2));
        Modulo::LibExit();
        for (const auto &t : telas)
            QVERIFY(t.isNull());
        Modulo::Carrega();
    }
};

// QTEST_MAIN creates a QApplication, which the screens and message boxes need.
QTEST_MAIN(TstModulo)
#include "tst_modulo.moc"

// The whole checkpoint end to end: the virtual line plays the demo day's animals through the real
// screen from a pseudo-terminal reader, with the EcoTrace stand-in answering and the labels on a file
// port; the test reads what it printed, the rows committed, the labels and what EcoTrace received.
#include "data/ConsultaAvulsa.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/BancoTeste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString portaLeitor(TGlobal_Library &lib)
{
    TConsultaAvulsa q(lib);
    q.sql(QStringLiteral("SELECT PORTA_LEITOR FROM ZELTA_PCP.PARAMETRO_BALANCA "
                         "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = 1"));
    q.abre();
    return q.campo(0).comoTexto();
}

// Waits until the process has printed a line holding the given text; everything read so far goes
// into lido.
bool esperaSaida(QProcess &p, const QString &texto, QString &lido, int ms = 60000)
{
    QDeadlineTimer prazo(ms);
    while (!lido.contains(texto)) {
        if (prazo.hasExpired() || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(200);
        lido += QString::fromUtf8(p.readAllStandardOutput());
    }
    return true;
}

// The demo day with the EcoTrace stand-in answering, and a folder for the run's output.
struct TDiaDemo
{
    TSimuladorTeste simulador;
    TBancoTeste banco{true};
    std::unique_ptr<TGlobal_Library> lib = banco.conecta(QStringLiteral("1"));
    QTemporaryDir saida;

    TDiaDemo()
    {
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = '%1'").arg(simulador.url()));
    }
    QStringList argumentos(const QStringList &mais = {}) const
    {
        return QStringList{QStringLiteral("--banco"), banco.serverName(),
                           QStringLiteral("--saida"), saida.path(),
                           QStringLiteral("--pausa"), QStringLiteral("300")} +
               mais;
    }
};

// The platforms a run is tried on: keys must reach the screen also without a window manager.
void plataformas()
{
    QTest::addColumn<QString>("plataforma");
    QTest::newRow("offscreen") << "offscreen";
    if (!QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        QTest::newRow("xvfb-run without a window manager") << "xvfb";
}

} // namespace

class TstLinha : public QObject
{
    Q_OBJECT
    QTemporaryDir dados; // the user's data folder of the runs (the saved station settings)

    void prepara(QProcess &linha, const QStringList &argumentos,
                 const QString &plataforma = QStringLiteral("offscreen"))
    {
        linha.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dados.path());
        QString programa = QStringLiteral(ZELTA_BIN_DIR "/zelta-linha");
        QStringList args = argumentos;
        if (plataforma == QLatin1String("xvfb")) {
            // a virtual display and no window manager: nothing activates the screen's window
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("DISPLAY"));
            args = QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                               QStringLiteral("-screen 0 1280x800x24"), programa} +
                   args;
            programa = QStringLiteral("xvfb-run");
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
        }
        linha.setProcessEnvironment(env);
        linha.setProgram(programa);
        linha.setArguments(args);
    }

    static QString roteiro(QTemporaryDir &pasta, const QString &texto)
    {
        const QString caminho = pasta.filePath(QStringLiteral("roteiro.txt"));
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto.toUtf8());
        return caminho;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        QVERIFY(dados.isValid());
    }

    // the stamp is chosen with F10 and Enter
    void diaDeDemonstracao_data() { plataformas(); }
    void diaDeDemonstracao()
    {
        QFETCH(QString, plataforma);
        TDiaDemo dia;
        auto &lib = dia.lib;
        auto &saida = dia.saida;
        auto &simulador = dia.simulador;

        QProcess linha;
        prepara(linha, dia.argumentos(), plataforma);
        linha.start();
        QVERIFY(linha.waitForFinished(120000));
        const QString texto = QString::fromUtf8(linha.readAllStandardOutput());
        const QString erros = QString::fromUtf8(linha.readAllStandardError());
        QVERIFY2(linha.exitStatus() == QProcess::NormalExit && linha.exitCode() == 0,
                 qPrintable(texto + erros));

        // what the screen said, animal by animal
        QVERIFY2(texto.contains(QStringLiteral("Animal 1 (10550004821062): \"CONFIRMADO!\" - registrado: "
                                               "sequência 6, crachá 0006")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Animal 2 (0105500004821130): \"CONFIRMADO!\" - registrado: "
                                               "sequência 7, crachá 0007")),
                 qPrintable(texto));
        // a D.I.A. already registered today is refused, and nothing more is registered
        QVERIFY2(texto.contains(QStringLiteral("Animal 3 (0105500004821017)")) &&
                     texto.contains(QStringLiteral("não registrado")),
                 qPrintable(texto));

        // the rows committed
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO IN "
                             "('10550004821062', '0105500004821130', '0105500004821017')"));
        q.abre();
        // the two new ones and the demo day's own registration of the third
        QCOMPARE(q.campo(0).comoNumero(), 3.0);
        // each with the stamp chosen by F10 and Enter
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO IN "
                             "('10550004821062', '0105500004821130') AND ID_RECEBIMENTO_GADO IS NOT NULL"));
        q.abre();
        QCOMPARE(q.campo(0).comoNumero(), 2.0);

        // the labels on the file port, one per confirmed animal, with the badge in the barcode
        for (const auto &[n, cracha] : {std::pair{1, "0006"}, std::pair{2, "0007"}}) {
            QFile f(QDir(saida.path()).filePath(QStringLiteral("etiqueta-%1.zpl").arg(n)));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            const QByteArray zpl = f.readAll();
            QVERIFY2(zpl.startsWith("^XA") && zpl.contains(QByteArray("^FD") + cracha + "^FS"),
                     zpl.constData());
        }

        // EcoTrace was told of both registrations
        int correlacionamentos = 0;
        for (const auto &r : simulador.requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                o.value(QStringLiteral("corpo")).toString().contains(QLatin1String("5001-1")))
                ++correlacionamentos;
        }
        QCOMPARE(correlacionamentos, 2);

        // the station's reader is back where it was, and nothing is left to put back
        QCOMPARE(portaLeitor(*lib), QStringLiteral("COM3"));
        QCOMPARE(QDir(dados.filePath(QStringLiteral("zelta-linha"))).entryList(QDir::Files), QStringList());
    }

    // An ear tag typed into its field: F2 gives the field the focus, the characters and Enter must reach
    // it, also where no window manager makes the screen the active window.
    void teclasChegamAoCampo_data() { plataformas(); }
    void teclasChegamAoCampo()
    {
        QFETCH(QString, plataforma);
        TDiaDemo dia;
        QProcess linha;
        prepara(linha,
                dia.argumentos(
                    {QStringLiteral("--roteiro"),
                     roteiro(dia.saida, QStringLiteral("tecla F2\ndigita 0105500004821130\ntecla "
                                                       "Enter\nG3\ntecla F10\ntecla Enter\n900000\n"))}),
                plataforma);
        linha.start();
        QVERIFY(linha.waitForFinished(120000));
        const QString texto = QString::fromUtf8(linha.readAllStandardOutput());
        QVERIFY2(linha.exitCode() == 0, qPrintable(texto + QString::fromUtf8(linha.readAllStandardError())));
        QVERIFY2(texto.contains(QStringLiteral("Animal 1 (0105500004821130): \"CONFIRMADO!\" - registrado: "
                                               "sequência 6")),
                 qPrintable(texto));
        // typed by hand
        TConsultaAvulsa q(*dia.lib);
        q.sql(QStringLiteral(
            "SELECT MANUAL FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '0105500004821130'"));
        q.abre();
        QVERIFY(!q.eof());
        QCOMPARE(q.campo(0).comoInteiro(), 1);
    }

    // A run killed in the middle leaves the station's reader on its pseudo-terminal; the next run puts
    // the plant's port back first and says so.
    void estacaoVoltaAposQueda()
    {
        TDiaDemo dia;
        auto &lib = dia.lib;
        {
            QProcess morta;
            prepara(morta, dia.argumentos({QStringLiteral("--roteiro"),
                                           roteiro(dia.saida, QStringLiteral("pausa 600000\n"))}));
            morta.start();
            QString lido;
            QVERIFY2(esperaSaida(morta, QStringLiteral("Linha virtual"), lido),
                     qPrintable(lido + QString::fromUtf8(morta.readAllStandardError())));
            QVERIFY(portaLeitor(*lib).startsWith(QLatin1String("/dev/pts/")));
            morta.kill();
            QVERIFY(morta.waitForFinished(30000));
        }
        QVERIFY2(portaLeitor(*lib).startsWith(QLatin1String("/dev/pts/")), "a queda devolveu o leitor?");

        QProcess seguinte;
        prepara(seguinte, dia.argumentos(
                              {QStringLiteral("--roteiro"), roteiro(dia.saida, QStringLiteral("# nada\n"))}));
        seguinte.start();
        QVERIFY(seguinte.waitForFinished(120000));
        const QString texto = QString::fromUtf8(seguinte.readAllStandardOutput());
        QVERIFY2(seguinte.exitCode() == 0,
                 qPrintable(texto + QString::fromUtf8(seguinte.readAllStandardError())));
        QVERIFY2(texto.contains(QStringLiteral("devolvido à porta COM3")), qPrintable(texto));
        QCOMPARE(portaLeitor(*lib), QStringLiteral("COM3"));
        QCOMPARE(QDir(dados.filePath(QStringLiteral("zelta-linha"))).entryList(QDir::Files), QStringList());
    }

    // Another station registers an animal (a newer id) while this one works on its own: the run reports
    // the registration this station made.
    void outraEstacaoNaoEhEsteAnimal()
    {
        TDiaDemo dia;
        auto &lib = dia.lib;
        QProcess linha;
        prepara(linha, dia.argumentos(
                           {QStringLiteral("--roteiro"),
                            roteiro(dia.saida, QStringLiteral("pausa 3000\n10550004821062\nG1\ntecla F10\n"
                                                              "tecla Enter\n900000\n"))}));
        linha.start();
        QString lido;
        QVERIFY2(esperaSaida(linha, QStringLiteral("próxima sequência"), lido),
                 qPrintable(lido + QString::fromUtf8(linha.readAllStandardError())));
        // the other station: a registration of its own animal with a newer id than this one will get
        TBancoTeste::executa(*lib, QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                                  "CODIGO_EMPRESA, NUMERO_BRINCO, SEQUENCIA_ABATE, CRACHA, "
                                                  "RESULTADO_CLASSIFICACAO) VALUES (99999999, 1, "
                                                  "'0105500009999999', 99, 'OUTRA', 'NE')"));
        QVERIFY(linha.waitForFinished(120000));
        lido += QString::fromUtf8(linha.readAllStandardOutput());
        QVERIFY2(linha.exitCode() == 0, qPrintable(lido + QString::fromUtf8(linha.readAllStandardError())));
        QVERIFY2(lido.contains(QStringLiteral("Animal 1 (10550004821062): \"CONFIRMADO!\" - registrado: "
                                              "sequência 6, crachá 0006")),
                 qPrintable(lido));
        QVERIFY2(!lido.contains(QStringLiteral("OUTRA")), qPrintable(lido));
    }

    // A key that nothing on the screen takes ends the run with a message that names it.
    void teclaNaoEntregue()
    {
        TDiaDemo dia;
        QProcess linha;
        prepara(linha, dia.argumentos(
                           {QStringLiteral("--roteiro"), roteiro(dia.saida, QStringLiteral("tecla Up\n"))}));
        linha.start();
        QVERIFY(linha.waitForFinished(120000));
        const QString erros = QString::fromUtf8(linha.readAllStandardError());
        QCOMPARE(linha.exitCode(), 1);
        QVERIFY2(erros.contains(QStringLiteral("zelta-linha: A tecla Up não foi aceita pela tela")),
                 qPrintable(erros));
        // the station is put back all the same
        QCOMPARE(portaLeitor(*dia.lib), QStringLiteral("COM3"));
    }
};

QTEST_GUILESS_MAIN(TstLinha)
#include "tst_linha.moc"

// The whole checkpoint end to end: the virtual line plays the demo day's animals through the real
// screen from a pseudo-terminal reader, with the EcoTrace stand-in answering and the labels on a file
// port; the test reads what it printed, the rows committed, the labels and what EcoTrace received.
#include "data/ConsultaAvulsa.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/BancoTeste.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstLinha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
    }

    void diaDeDemonstracao()
    {
        TSimuladorTeste simulador;
        TBancoTeste banco(true);
        auto lib = banco.conecta(QStringLiteral("1"));
        TBancoTeste::executa(
            *lib, QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = '%1'").arg(simulador.url()));
        QTemporaryDir saida;

        QProcess linha;
        linha.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        linha.setProcessEnvironment(env);
        linha.start(QStringLiteral(ZELTA_BIN_DIR "/zelta-linha"),
                    {QStringLiteral("--banco"), banco.serverName(), QStringLiteral("--saida"), saida.path(),
                     QStringLiteral("--pausa"), QStringLiteral("300")});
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

        // the station's reader is back where it was
        q.sql(QStringLiteral("SELECT PORTA_LEITOR FROM ZELTA_PCP.PARAMETRO_BALANCA "
                             "WHERE ESTACAO = 'ESTACAO-DEMO' AND CODIGO_EMPRESA = 1"));
        q.abre();
        QCOMPARE(q.campo(0), TValor("COM3"));
    }
};

QTEST_GUILESS_MAIN(TstLinha)
#include "tst_linha.moc"

// Where the module finds its settings and which files it refuses.
#include "data/Configuracao.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstConfiguracao : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;

    QString escreve(const QString &nome, QFileDevice::Permissions modo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("[Portas]\nCOM1=/dev/ttyUSB7\n");
        f.close();
        f.setPermissions(modo);
        return caminho;
    }

private slots:
    void cleanup() { qunsetenv("PONTOCONTROLE_SETTINGS"); }

    // beside the module first (as before), then /etc
    void ordem()
    {
        const QString aoLado = pasta.filePath(QStringLiteral("modulo/pontocontrole1.ini"));
        const QString etc = pasta.filePath(QStringLiteral("etc/pontocontrole1.ini"));
        QCOMPARE(Configuracao::primeiroExistente({aoLado, etc}), aoLado);
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("etc"))));
        QVERIFY(!escreve(QStringLiteral("etc/pontocontrole1.ini"), QFileDevice::ReadOwner).isEmpty());
        QCOMPARE(Configuracao::primeiroExistente({aoLado, etc}), etc);
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("modulo"))));
        QVERIFY(!escreve(QStringLiteral("modulo/pontocontrole1.ini"), QFileDevice::ReadOwner).isEmpty());
        QCOMPARE(Configuracao::primeiroExistente({aoLado, etc}), aoLado);
        // what the module uses when nothing names a file
        qunsetenv("PONTOCONTROLE_SETTINGS");
        const QString emUso = Configuracao::arquivo();
        QVERIFY2(emUso == QDir(Configuracao::pastaModulo()).filePath(QStringLiteral("pontocontrole1.ini")) ||
                     emUso == QLatin1String("/etc/zelta-pontocontrole/pontocontrole1.ini"),
                 qPrintable(emUso));
    }

    void modos_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0640 (grupo dos operadores)") << 0640 << true;
        QTest::newRow("0660") << 0660 << true;
        QTest::newRow("0644 (todos leem)") << 0644 << false;
        QTest::newRow("0602 (todos gravam)") << 0602 << false;
    }

    void modos()
    {
        QFETCH(int, modo);
        QFETCH(bool, aceito);
        QFileDevice::Permissions p;
        const int bits[] = {0400, 0200, 040, 020, 04, 02};
        const QFileDevice::Permission qt[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner,
                                              QFileDevice::ReadGroup, QFileDevice::WriteGroup,
                                              QFileDevice::ReadOther, QFileDevice::WriteOther};
        for (int i = 0; i < 6; ++i)
            if (modo & bits[i])
                p |= qt[i] |
                     (qt[i] == QFileDevice::ReadOwner ? QFileDevice::ReadUser : QFileDevice::Permission(0));
        const QString caminho = escreve(QStringLiteral("modos.ini"), p);
        QVERIFY(!caminho.isEmpty());
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(caminho));
        QCOMPARE(Configuracao::recusa(caminho).isEmpty(), aceito);
        QCOMPARE(Configuracao::dispositivoDaPorta(QStringLiteral("COM1")),
                 aceito ? QStringLiteral("/dev/ttyUSB7") : QStringLiteral("/dev/ttyS0"));
        if (!aceito) {
            QVERIFY(Configuracao::recusa(caminho).contains(caminho));
            QVERIFY(Configuracao::recusa(caminho).contains(QLatin1String("chmod 640")));
            // the connection is refused with the reason, before any database is touched
            TGlobal_Library lib;
            lib.DBXConnection().Database =
                QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("nao-existe"));
            try {
                lib.conecta();
                QFAIL("conectou com um arquivo de configuração que todos leem");
            } catch (const EErro &e) {
                QCOMPARE(e.mensagem(), Configuracao::recusa(caminho));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"

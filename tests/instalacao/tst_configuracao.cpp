// Where the module finds its settings and which files it refuses.
#include "data/Configuracao.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Every test writes its ini files into one temporary folder that lives for the whole run, so files
// from earlier steps stay in place for later ones.
class TstConfiguracao : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;

    // Writes a one-section ini that maps COM1 to /dev/ttyUSB7 and returns its path. It returns an
    // empty string when the file cannot be opened, for example when its subfolder is missing, and
    // callers check for that with isEmpty.
    QString escreve(const QString &nome, QFileDevice::Permissions modo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("[Portas]\nCOM1=/dev/ttyUSB7\n");
        f.close();
        // Permissions are set after writing and closing, so the content gets written even when the
        // mode has no write bit.
        f.setPermissions(modo);
        return caminho;
    }

private slots:
    // Runs after every test function and every data row, so the variable set in modos never
    // carries over into the next row.
    void cleanup() { qunsetenv("PONTOCONTROLE_SETTINGS"); }

    // beside the module first (as before), then /etc
    void ordem()
    {
        const QString aoLado = pasta.filePath(QStringLiteral("modulo/pontocontrole1.ini"));
        const QString etc = pasta.filePath(QStringLiteral("etc/pontocontrole1.ini"));
        // Neither file exists yet, and the first candidate is still returned. So when nothing
        // exists, the path beside the module wins.
        QCOMPARE(Configuracao::primeiroExistente({aoLado, etc}), aoLado);
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("etc"))));
        QVERIFY(!escreve(QStringLiteral("etc/pontocontrole1.ini"), QFileDevice::ReadOwner).isEmpty());
        // Only the etc file exists now, so it is chosen.
        QCOMPARE(Configuracao::primeiroExistente({aoLado, etc}), etc);
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("modulo"))));
        QVERIFY(!escreve(QStringLiteral("modulo/pontocontrole1.ini"), QFileDevice::ReadOwner).isEmpty());
        // With both present, list order decides and the file beside the module wins again.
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
        // Refused rows are those with any bit for others: 0644 has 04 (others read) and 0602 has
        // 02 (others write). Group bits alone are accepted.
        QTest::newRow("0644 (todos leem)") << 0644 << false;
        QTest::newRow("0602 (todos gravam)") << 0602 << false;
    }

    void modos()
    {
        QFETCH(int, modo);
        QFETCH(bool, aceito);
        QFileDevice::Permissions p;
        // Turns the octal row into Qt flags one bit at a time. For example, 0640 matches 0400,
        // 0200 and 040, giving ReadOwner, WriteOwner and ReadGroup.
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
        // Points the module at this file, so dispositivoDaPorta reads it.
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(caminho));
        QCOMPARE(Configuracao::recusa(caminho).isEmpty(), aceito);
        // An accepted file supplies /dev/ttyUSB7. A refused one is ignored and COM1 falls back to
        // /dev/ttyS0.
        QCOMPARE(Configuracao::dispositivoDaPorta(QStringLiteral("COM1")),
                 aceito ? QStringLiteral("/dev/ttyUSB7") : QStringLiteral("/dev/ttyS0"));
        if (!aceito) {
            QVERIFY(Configuracao::recusa(caminho).contains(caminho));
            // The refusal names the file and proposes chmod 640 as the remedy.
            QVERIFY(Configuracao::recusa(caminho).contains(QLatin1String("chmod 640")));
            // the connection is refused with the reason, before any database is touched
            TGlobal_Library lib;
            // The database points at a file that does not exist, so a throw whose message equals
            // recusa shows the connection stopped at the settings check.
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

    // a device this account may not open: which group it needs (asked by an account that is not root)
    void dicaDePermissao()
    {
        // Needs root, because the child below changes to another account.
        if (::getuid() != 0)
            QSKIP("precisa do superusuário para testar com outra conta");
        const QString serial =
            escreve(QStringLiteral("ttyS9"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString impressora = pasta.filePath(QStringLiteral("usb/lp3"));
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("usb"))));
        QVERIFY(
            !escreve(QStringLiteral("usb/lp3"), QFileDevice::ReadOwner | QFileDevice::WriteOwner).isEmpty());
        ::chmod(QFile::encodeName(pasta.path()).constData(), 0755);
        ::chmod(QFile::encodeName(pasta.filePath(QStringLiteral("usb"))).constData(), 0755);
        // Root can open the device, so there is no hint.
        QCOMPARE(Configuracao::dicaPermissao(serial), QString());
        int canal[2];
        QVERIFY(::pipe(canal) == 0);
        const pid_t filho = ::fork();
        if (filho == 0) {
            ::close(canal[0]);
            // The group is dropped before the user, since after setuid the process could no longer
            // change its group. Exit code 1 tells the parent that the switch failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            // Two hints joined by a newline, which the parent splits back into exactly two parts.
            const QByteArray texto = (Configuracao::dicaPermissao(serial) + QLatin1Char('\n') +
                                      Configuracao::dicaPermissao(impressora))
                                         .toUtf8();
            // _exit skips atexit handlers and the forked copy of the test framework's teardown.
            if (::write(canal[1], texto.constData(), size_t(texto.size())) < 0)
                ::_exit(1);
            ::_exit(0);
        }
        ::close(canal[1]);
        QByteArray lido;
        char bloco[512];
        for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
            lido.append(bloco, n);
        ::close(canal[0]);
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        QVERIFY(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        const QStringList dicas = QString::fromUtf8(lido).split(QLatin1Char('\n'));
        QCOMPARE(dicas.size(), 2);
        // The serial hint names group dialout and the device path, and the printer hint names
        // group lp.
        QVERIFY2(dicas.at(0).contains(QLatin1String("grupo dialout")) && dicas.at(0).contains(serial),
                 qPrintable(dicas.at(0)));
        QVERIFY2(dicas.at(1).contains(QLatin1String("grupo lp")), qPrintable(dicas.at(1)));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"

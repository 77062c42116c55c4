/*
 * Tests the port-settings code: how the settings folder is chosen, the text forms of serial
 * parameters, and how GravaConfiguracaoPorta writes a section into an INI file. It covers new
 * files, merges into existing ones, rewrites that change nothing, and failures that must not
 * throw. initTestCase points PONTOCONTROLE_ESTADO at a temporary folder, so the default folder is
 * always inside it. init deletes its KORVANTA subfolder, so each test starts without it.
 */
#include "devices/U_ConfiguracaoPortas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file reads as "<ausente>", so a comparison shows the file was never written instead of
// showing empty content.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<ausente>");
    return f.readAll();
}

// True only when the file opens and every byte is written.
bool escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

// Only the port name and rate are set; every other field keeps TConfiguracaoPorta's defaults.
TConfiguracaoPorta porta(const QString &nome, qint32 velocidade = 9600)
{
    TConfiguracaoPorta c;
    c.Porta = nome;
    c.BaudRate = velocidade;
    return c;
}

} // namespace

class TstConfiguracaoPortas : public QObject
{
    Q_OBJECT
    QTemporaryDir temporaria;
    // Saved so cleanupTestCase can put the variable back as it was.
    QByteArray tmpdirAntes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temporaria.isValid());
        tmpdirAntes = qgetenv("PONTOCONTROLE_ESTADO");
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(temporaria.path()));
    }
    void cleanupTestCase() { qputenv("PONTOCONTROLE_ESTADO", tmpdirAntes); }
    void init() { QDir(temporaria.filePath(QStringLiteral("KORVANTA"))).removeRecursively(); }

    // The folder is created on demand, returned with a trailing slash, and created again if it is
    // deleted later.
    void pastaConfiguracaoPortas()
    {
        const QString esperada = temporaria.filePath(QStringLiteral("KORVANTA")) + QLatin1Char('/');
        QVERIFY(!QDir(esperada).exists());
        QCOMPARE(PastaConfiguracaoPortas(), esperada);
        QVERIFY(QDir(esperada).exists());
        // removed meanwhile: computed and created again
        QVERIFY(QDir(esperada).removeRecursively());
        QCOMPARE(PastaConfiguracaoPortas(), esperada);
        QVERIFY(QDir(esperada).exists());
    }

    // Missing parents are created too, and the result is the given folder plus "/KORVANTA/".
    void pastaComPaisAusentes()
    {
        const QString aninhada = temporaria.filePath(QStringLiteral("a/b/c"));
        QCOMPARE(PastaConfiguracaoPortas(aninhada), aninhada + QStringLiteral("/KORVANTA/"));
        QVERIFY(QDir(aninhada + QStringLiteral("/KORVANTA")).exists());
    }

    // Only root can chown, so the test skips for anyone else. A world-writable sticky folder (mode
    // 01777) is made, and KORVANTA inside it is owned by another uid with mode 0755.
    void pastaTemporariaDeOutroUsuario()
    {
        // a shared temporary folder (as /tmp) where another operator already made the settings folder
        if (::getuid() != 0)
            QSKIP("só o superusuário pode dar a pasta a outro usuário");
        const QString compartilhada = temporaria.filePath(QStringLiteral("compartilhada"));
        QVERIFY(QDir().mkpath(compartilhada + QStringLiteral("/KORVANTA")));
        QVERIFY(::chown(QFile::encodeName(compartilhada).constData(), 65534, 65534) == 0);
        QVERIFY(::chown(QFile::encodeName(compartilhada + QStringLiteral("/KORVANTA")).constData(), 65534,
                        65534) == 0);
        ::chmod(QFile::encodeName(compartilhada).constData(), 01777);
        ::chmod(QFile::encodeName(compartilhada + QStringLiteral("/KORVANTA")).constData(), 0755);
        // The foreign folder is not reused; the suffix 0 matches the uid of the root user running
        // this, as with the ZELTA-<uid> form below.
        const QString pasta = PastaConfiguracaoPortas(compartilhada);
        QCOMPARE(pasta, compartilhada + QStringLiteral("/KORVANTA-0/"));
        QVERIFY(QDir(pasta).exists());
    }

    // no state folder named: the user's own (XDG), never a temporary one emptied at every boot
    void pastaDeEstadoDoUsuario()
    {
        // On a machine with the package installed, the installed state folder would be chosen and
        // the paths below could not match.
        if (QFileInfo(QStringLiteral("/var/lib/zelta-pontocontrole")).isWritable())
            QSKIP("o pacote está instalado nesta máquina: a pasta de estado é a dele");
        // The variable set in initTestCase is removed so the fallbacks apply: XDG_STATE_HOME
        // first, then HOME/.local/state. The environment is restored before any comparison, so a
        // failed QCOMPARE cannot leave it changed for later tests.
        const QByteArray xdgAntes = qgetenv("XDG_STATE_HOME"), homeAntes = qgetenv("HOME");
        qunsetenv("PONTOCONTROLE_ESTADO");
        qputenv("XDG_STATE_HOME", QFile::encodeName(temporaria.filePath(QStringLiteral("estado"))));
        const QString comXdg = PastaConfiguracaoPortas();
        qunsetenv("XDG_STATE_HOME");
        qputenv("HOME", QFile::encodeName(temporaria.filePath(QStringLiteral("casa"))));
        const QString comHome = PastaConfiguracaoPortas();
        qputenv("XDG_STATE_HOME", xdgAntes);
        qputenv("HOME", homeAntes);
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(temporaria.path()));
        QCOMPARE(comXdg, temporaria.filePath(QStringLiteral("estado/zelta-pontocontrole/KORVANTA/")));
        QCOMPARE(comHome,
                 temporaria.filePath(QStringLiteral("casa/.local/state/zelta-pontocontrole/KORVANTA/")));
        QVERIFY(QDir(comHome).exists());
    }

    // An empty QString is passed explicitly. The result is /tmp/ZELTA/ when this user owns /tmp,
    // and /tmp/ZELTA-<uid>/ otherwise.
    void semPastaDeEstado()
    {
        // no state folder at all (no HOME): /tmp, one folder per user since /tmp is shared
        const bool existia = QDir(QStringLiteral("/tmp/ZELTA")).exists() ||
                             QDir(QStringLiteral("/tmp/ZELTA-%1").arg(::getuid())).exists();
        const QString pasta = PastaConfiguracaoPortas(QString());
        const bool dono = QFileInfo(QStringLiteral("/tmp")).ownerId() == ::getuid();
        QCOMPARE(pasta,
                 dono ? QStringLiteral("/tmp/ZELTA/") : QStringLiteral("/tmp/ZELTA-%1/").arg(::getuid()));
        QVERIFY(QDir(pasta).exists());
        // A folder that was already there is left in place; only one made by this test is removed.
        if (!existia)
            QDir(pasta).removeRecursively();
    }

    // Rates in the list come back as their number, while 250000 is not in it and gives "Custom";
    // an out-of-range flow control also gives "Custom".
    void textos_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("9600") << TextoBaudRate(9600) << "9600";
        QTest::newRow("14400 is in the list") << TextoBaudRate(14400) << "14400";
        QTest::newRow("256000") << TextoBaudRate(256000) << "256000";
        QTest::newRow("250000 is custom") << TextoBaudRate(250000) << "Custom";
        QTest::newRow("1 stop bit") << TextoStopBits(QSerialPort::OneStop) << "1";
        QTest::newRow("1.5 stop bits") << TextoStopBits(QSerialPort::OneAndHalfStop) << "1.5";
        QTest::newRow("2 stop bits") << TextoStopBits(QSerialPort::TwoStop) << "2";
        QTest::newRow("5 data bits") << TextoDataBits(QSerialPort::Data5) << "5";
        QTest::newRow("7 data bits") << TextoDataBits(QSerialPort::Data7) << "7";
        QTest::newRow("no parity") << TextoParity(QSerialPort::NoParity) << "None";
        QTest::newRow("odd") << TextoParity(QSerialPort::OddParity) << "Odd";
        QTest::newRow("even") << TextoParity(QSerialPort::EvenParity) << "Even";
        QTest::newRow("mark") << TextoParity(QSerialPort::MarkParity) << "Mark";
        QTest::newRow("space") << TextoParity(QSerialPort::SpaceParity) << "Space";
        QTest::newRow("no flow control") << TextoFlowControl(QSerialPort::NoFlowControl) << "None";
        QTest::newRow("hardware") << TextoFlowControl(QSerialPort::HardwareControl) << "Hardware";
        QTest::newRow("software") << TextoFlowControl(QSerialPort::SoftwareControl) << "Software";
        QTest::newRow("anything else is custom")
            << TextoFlowControl(QSerialPort::FlowControl(-1)) << "Custom";
    }
    void textos()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    // A new file written for one section, with the exact lines it gets.
    void arquivoNovo_data()
    {
        // secao is the section name, configuracao the settings written, and conteudo the exact
        // bytes expected in PORT.INI.
        QTest::addColumn<QString>("secao");
        QTest::addColumn<TConfiguracaoPorta>("configuracao");
        QTest::addColumn<QByteArray>("conteudo");

        // With default settings the section is CRLF lines in the fixed order Port, BaudRate,
        // StopBits, DataBits, Parity, FlowControl.
        QTest::newRow("defaults")
            << "ComPort" << TConfiguracaoPorta()
            << QByteArray("[ComPort]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
                          "Parity=None\r\nFlowControl=None\r\n");
        TConfiguracaoPorta rfid = porta(QStringLiteral("/dev/ttyUSB0"), 19200);
        rfid.DataBits = QSerialPort::Data7;
        rfid.StopBits = QSerialPort::OneAndHalfStop;
        rfid.Parity = QSerialPort::EvenParity;
        rfid.FlowControl = QSerialPort::SoftwareControl;
        QTest::newRow("reader 2 on a device path")
            << "ComPortRFID" << rfid
            << QByteArray(
                   "[ComPortRFID]\r\nPort=/dev/ttyUSB0\r\nBaudRate=19200\r\nStopBits=1.5\r\nDataBits=7\r\n"
                   "Parity=Even\r\nFlowControl=Software\r\n");
        // A rate outside the list is written as BaudRate=Custom, followed right after by
        // CustomBaudRate with the number.
        QTest::newRow("custom rate")
            << "ComPort" << porta(QStringLiteral("COM3"), 250000)
            << QByteArray(
                   "[ComPort]\r\nPort=COM3\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\nStopBits=1\r\n"
                   "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
    }
    void arquivoNovo()
    {
        QFETCH(QString, secao);
        QFETCH(TConfiguracaoPorta, configuracao);
        QFETCH(QByteArray, conteudo);
        // A fresh folder for each row, so PORT.INI never exists beforehand; PORT.INI is the file
        // name ArquivoConfiguracaoPortas is expected to give.
        QTemporaryDir pasta;
        QVERIFY(GravaConfiguracaoPorta(secao, configuracao, pasta.path(), ArquivoConfiguracaoPortas));
        QCOMPARE(le(pasta.filePath(QStringLiteral("PORT.INI"))), conteudo);
    }

    // Writing a section into a file that holds more.
    void arquivoExistente_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("depois");

        // A missing section is appended after one blank line, and other text, including comments
        // and "X = a=b", is kept byte for byte.
        QTest::newRow("other sections and comments stay")
            << QByteArray(
                   "; leitores\r\n[ComPortRFID]\r\nPort=COM4\r\nBaudRate=9600\r\n\r\n[Outro]\r\nX = a=b\r\n")
            << QByteArray(
                   "; leitores\r\n[ComPortRFID]\r\nPort=COM4\r\nBaudRate=9600\r\n\r\n[Outro]\r\nX = a=b\r\n"
                   "\r\n[ComPort]\r\nPort=COM5\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\n"
                   "Parity=None\r\nFlowControl=None\r\n");
        // The section and its keys match whatever their case. Matched keys are rewritten in place
        // in canonical form, with no spaces around "=". Keys still missing are added at the end of
        // the section, before the blank line that precedes the next one.
        QTest::newRow("keys replaced in place, whatever their case; other keys kept")
            << QByteArray("[comport]\r\nport=COM1\r\nExtra=1\r\nBAUDRATE = "
                          "9600\r\n\r\n[ComPortRFID]\r\nPort=COM4\r\n")
            << QByteArray("[comport]\r\nPort=COM5\r\nExtra=1\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\n"
                          "Parity=None\r\nFlowControl=None\r\n\r\n[ComPortRFID]\r\nPort=COM4\r\n");
        // The file's own line break is reused, so a file with LF only gets no CR.
        QTest::newRow("line feeds only stay line feeds")
            << QByteArray("[Outro]\nA=1\n")
            << QByteArray("[Outro]\nA=1\n\n[ComPort]\nPort=COM5\nBaudRate=4800\nStopBits=1\nDataBits=8\n"
                          "Parity=None\nFlowControl=None\n");
        // A last line without a break gets one before the new section is appended.
        QTest::newRow("a last line without line break")
            << QByteArray("[Outro]\r\nA=1")
            << QByteArray("[Outro]\r\nA=1\r\n\r\n[ComPort]\r\nPort=COM5\r\nBaudRate=4800\r\nStopBits=1\r\n"
                          "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
        // BaudRate becomes 4800 in place, but the old CustomBaudRate line stays, and the missing
        // keys come after it.
        QTest::newRow("stale custom rate is left alone")
            << QByteArray("[ComPort]\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\n")
            << QByteArray("[ComPort]\r\nBaudRate=4800\r\nCustomBaudRate=250000\r\nPort=COM5\r\nStopBits=1\r\n"
                          "DataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
    }
    void arquivoExistente()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, depois);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("PORT.INI"));
        QVERIFY(escreve(arquivo, antes));
        // The same write is done twice; the second must find every key already in place and leave
        // the bytes as they are.
        QVERIFY(GravaConfiguracaoPorta(QStringLiteral("ComPort"), porta(QStringLiteral("COM5"), 4800),
                                       pasta.path(), QStringLiteral("PORT.INI")));
        QCOMPARE(le(arquivo), depois);
        // writing the same again changes nothing
        QVERIFY(GravaConfiguracaoPorta(QStringLiteral("ComPort"), porta(QStringLiteral("COM5"), 4800),
                                       pasta.path(), QStringLiteral("PORT.INI")));
        QCOMPARE(le(arquivo), depois);
    }

    void pastaEmBrancoUsaAPastaDasPortas_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    // A blank or all-space folder makes the TLeitorSerial overload use the default settings folder
    // (temporaria/KORVANTA), and the reader's section is written there with the default port COM1.
    void pastaEmBrancoUsaAPastaDasPortas()
    {
        QFETCH(QString, pasta);
        const TLeitorSerial leitor(QStringLiteral("ComPortRFID"));
        QVERIFY(GravaConfiguracaoPorta(leitor, pasta, ArquivoConfiguracaoPortas));
        const QByteArray conteudo = le(temporaria.filePath(QStringLiteral("KORVANTA/PORT.INI")));
        QVERIFY2(conteudo.startsWith("[ComPortRFID]\r\nPort=COM1\r\n"), conteudo.constData());
    }

    void falhaDeEscritaNaoLevantaErro_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("arquivo");
        // A folder that does not exist, and the name ".", which resolves to the folder itself,
        // both make the write fail.
        QTest::newRow("folder missing") << temporaria.filePath(QStringLiteral("nao/existe")) << "PORT.INI";
        QTest::newRow("the file name is a folder") << temporaria.path() << ".";
    }
    void falhaDeEscritaNaoLevantaErro()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, arquivo);
        // Starts true so that only an actual false return from the call passes the check.
        bool gravou = true;
        try {
            gravou = GravaConfiguracaoPorta(QStringLiteral("ComPort"), TConfiguracaoPorta(), pasta, arquivo);
        } catch (...) {
            QFAIL("a falha de escrita escapou como exceção");
        }
        QVERIFY(!gravou);
    }
};

QTEST_GUILESS_MAIN(TstConfiguracaoPortas)
#include "tst_configuracao_portas.moc"

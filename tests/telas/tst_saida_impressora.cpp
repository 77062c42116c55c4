/*
 * Tests the routines that send label text to a printer: EnviaImpressora writing to a file, a
 * device or the default print queue "TSPRN", CaminhoPortaImpressora turning DOS and Windows port
 * names into Linux paths, and the PORT.INI file that stores the chosen port. The port map is read
 * from the INI file named by PONTOCONTROLE_SETTINGS, which ConfiguraPortas rewrites for each case.
 * init gives every test a fresh working folder, an empty port map and a reset queue factory, so
 * relative names and PORT.INI land in that folder. Failures are checked through the EErro message
 * that Falha captures. TDocumentoTeste stands in for the print queue and records the order of its
 * calls.
 */
#include "data/Erro.h"
#include "labels/U_SaidaImpressora.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives a marker text when the file cannot be opened, so a missing file fails QCOMPARE with a
// readable value instead of an empty array that could equal an expected empty content.
QByteArray Conteudo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<sem arquivo>");
    return f.readAll();
}

// Truncate makes the new bytes replace an older, longer content entirely. The QVERIFY and QCOMPARE
// here leave only this helper when they fail.
void Grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns the EErro message when the action throws one, or "<sem falha>" when it ends normally;
// exceptions of other types are not caught here.
QString Falha(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const EErro &erro) {
        return erro.mensagem();
    }
    return QStringLiteral("<sem falha>");
}

// A print document that records what it is asked to do and fails where it is told to.
struct Registro
{
    // One entry per call, in the order made, e.g. "inicia", "linha:Boi 1", "termina".
    QStringList eventos;
    // Counts constructions, that is, how many documents the queue factory made.
    int documentos = 0;
    QString falhaEm; // "inicia", "linha", "termina", "linha+termina"
};

// Each override records its call in the shared Registro and then returns false when falhaEm
// selects it.
class TDocumentoTeste : public TDocumentoImpressao
{
public:
    explicit TDocumentoTeste(Registro *registro) : FRegistro(registro) { ++FRegistro->documentos; }
    bool Inicia() override
    {
        FRegistro->eventos << QStringLiteral("inicia");
        // Only the exact value "inicia" makes the start fail.
        return FRegistro->falhaEm != QLatin1String("inicia");
    }
    bool EscreveLinha(const QString &linha) override
    {
        FRegistro->eventos << QStringLiteral("linha:") + linha;
        // Both "linha" and "linha+termina" start with "linha", so with either one every line write
        // fails.
        return !FRegistro->falhaEm.startsWith(QLatin1String("linha"));
    }
    bool Termina() override
    {
        FRegistro->eventos << QStringLiteral("termina");
        // Both "termina" and "linha+termina" end with "termina".
        return !FRegistro->falhaEm.endsWith(QLatin1String("termina"));
    }

private:
    Registro *FRegistro;
};

} // namespace

class TstSaidaImpressora : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;
    // init changes the working directory into the temporary folder; cleanupTestCase goes back here
    // before that folder is removed.
    QString pastaOriginal;
    // Shared by init, ConfiguraPortas and nomesWindowsDeRede so that no two folders or INI files
    // share a name, e.g. init makes "trabalho1", then its ConfiguraPortas writes "config2.ini".
    int contador = 0;

    // a fresh settings file holding the given port map
    void ConfiguraPortas(const QMap<QString, QString> &portas)
    {
        // A new file each time, so keys written for an earlier case never remain in the map.
        const QString caminho = pasta.filePath(QStringLiteral("config%1.ini").arg(++contador));
        {
            // The inner scope ends the QSettings object, which writes the file, before its
            // permissions are set and its path is published.
            QSettings s(caminho, QSettings::IniFormat);
            for (auto it = portas.cbegin(); it != portas.cend(); ++it)
                s.setValue(QStringLiteral("Portas/") + it.key(), it.value());
        }
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
        // The code under test takes the port map from the file this variable names.
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(caminho));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        pastaOriginal = QDir::currentPath();
    }
    void init()
    {
        const QString trabalho = pasta.filePath(QStringLiteral("trabalho%1").arg(++contador));
        QVERIFY(QDir().mkpath(trabalho));
        // Relative names such as "etiqueta.prn" and PORT.INI resolve inside this test's own
        // folder.
        QVERIFY(QDir::setCurrent(trabalho));
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(trabalho));
        // An empty map, so each test sees the default port mapping unless it configures one.
        ConfiguraPortas({});
        DefineFilaImpressaoPadrao(nullptr);
    }
    void cleanupTestCase() { QDir::setCurrent(pastaOriginal); }

    void arquivo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        // The expected bytes show UTF-8 output and one CRLF appended after the text; a text that
        // already ends in CRLF still gets another one, as the "not trimmed" row shows.
        QTest::newRow("ZPL text") << "^XA^FDBoi 123^FS^XZ" << QByteArray("^XA^FDBoi 123^FS^XZ\r\n");
        QTest::newRow("UTF-8: a-tilde is two bytes") << "Ação" << QByteArray("A\xc3\xa7\xc3\xa3o\r\n");
        QTest::newRow("inner line breaks pass unchanged")
            << "linha 1\r\nlinha 2\nlinha 3" << QByteArray("linha 1\r\nlinha 2\nlinha 3\r\n");
        QTest::newRow("not trimmed") << "  Lote 12 \r\n" << QByteArray("  Lote 12 \r\n\r\n");
    }
    void arquivo()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        // a longer old content is truncated away
        Grava(QStringLiteral("etiqueta.prn"), QByteArray(500, 'x'));
        EnviaImpressora(texto, QStringLiteral("etiqueta.prn"));
        QCOMPARE(Conteudo(QStringLiteral("etiqueta.prn")), bytes);
    }

    void cadaChamadaUmCiclo()
    {
        // Each call opens, truncates, writes and closes, so the second text replaces the first
        // instead of being appended.
        const QString caminho = QDir::current().filePath(QStringLiteral("saida.txt"));
        EnviaImpressora(QStringLiteral("primeira"), caminho);
        EnviaImpressora(QStringLiteral("segunda"), caminho);
        QCOMPARE(Conteudo(caminho), QByteArray("segunda\r\n"));
    }

    void textoEmBrancoNaoAbreNada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("line breaks and tabs") << "\r\n\t \r\n";
    }
    void textoEmBrancoNaoAbreNada()
    {
        QFETCH(QString, texto);
        // Text that is empty or only blanks, tabs and line breaks returns before any port is
        // touched: no file is created, an unopenable path raises no error and the queue factory is
        // never called.
        EnviaImpressora(texto, QStringLiteral("nunca.txt"));
        QVERIFY(!QFile::exists(QStringLiteral("nunca.txt")));
        // not even a port that could not be opened
        EnviaImpressora(texto, QStringLiteral("/nao/existe/pasta/porta"));
        Registro registro;
        DefineFilaImpressaoPadrao([&]() { return std::make_unique<TDocumentoTeste>(&registro); });
        EnviaImpressora(texto, QStringLiteral("TSPRN"));
        QCOMPARE(registro.documentos, 0);
    }

    void falhas_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        // The temporary directory exists but is a folder, so opening it for writing fails.
        const QString pastaComoPorta = QDir::tempPath();
        QTest::newRow("a folder") << pastaComoPorta
                                  << "Problemas ao abrir a porta " + pastaComoPorta + " da impressora !";
        QTest::newRow("a file in a missing folder")
            << "/nao/existe/etiqueta.txt"
            << "Problemas ao abrir a porta /nao/existe/etiqueta.txt da impressora !";
        // In this case LPT3 is mapped to a device path that does not exist.
        QTest::newRow("LPT3 without its device") << "LPT3"
                                                 << "Problemas ao abrir a porta LPT3 da impressora !";
        QTest::newRow("a missing device is not created")
            << "/dev/zelta-teste-sem-dispositivo"
            << "Problemas ao abrir a porta /dev/zelta-teste-sem-dispositivo da impressora !";
        // An empty name and a TSPRN with no default printer give the "abrir conexão" wording; a
        // path that exists in the map but cannot be opened gives "abrir a porta".
        QTest::newRow("empty port name") << ""
                                         << "Problemas ao abrir conexão com a porta  da impressora !";
        QTest::newRow("TSPRN without a default printer")
            << "TSPRN"
            << "Problemas ao abrir conexão com a porta TSPRN da impressora !";
        // /dev/full opens but every write to it fails, so the error comes from sending, not from
        // opening.
        QTest::newRow("device full") << "/dev/full"
                                     << "Problemas ao enviar dados para a impressora !";
    }
    void falhas()
    {
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        ConfiguraPortas({{QStringLiteral("LPT3"), QStringLiteral("/dev/zelta-teste-sem-lp2")}});
        QCOMPARE(Falha([&]() { EnviaImpressora(QStringLiteral("^XA^XZ"), porta); }), mensagem);
        // A failed send must not create the missing device files.
        QVERIFY(!QFile::exists(QStringLiteral("/dev/zelta-teste-sem-lp2")));
        QVERIFY(!QFile::exists(QStringLiteral("/dev/zelta-teste-sem-dispositivo")));
    }

    void lpt3PadraoSemDispositivo()
    {
        const QString destino = CaminhoPortaImpressora(QStringLiteral("LPT3"));
        // With an empty map LPT3 goes to the third USB printer device, lp2, as LPTn goes to
        // lp(n-1).
        QCOMPARE(destino, QStringLiteral("/dev/usb/lp2"));
        if (QFile::exists(destino))
            QSKIP("this workstation has a third USB printer");
        QCOMPARE(Falha([]() { EnviaImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("LPT3")); }),
                 QStringLiteral("Problemas ao abrir a porta LPT3 da impressora !"));
        QVERIFY(!QFile::exists(destino));
    }

    void mapeamento_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("destino");
        // Rows show LPT1..LPT4 to /dev/usb/lp0..lp3 and COMn to /dev/ttyS(n-1), any case, a
        // trailing colon dropped; a configured entry overrides the default, PRN follows LPT1, and
        // out-of-range names such as LPT5 or COM10 pass through as file names.
        QTest::newRow("LPT1 by default") << "LPT1"
                                         << "/dev/usb/lp0";
        QTest::newRow("LPT4 by default") << "LPT4"
                                         << "/dev/usb/lp3";
        QTest::newRow("COM1 by default") << "COM1"
                                         << "/dev/ttyS0";
        QTest::newRow("COM4, lower case, with colon") << "com4:"
                                                      << "/dev/ttyS3";
        QTest::newRow("configured LPT2, any case") << "lPt2"
                                                   << "/tmp/lpt2.prn";
        QTest::newRow("PRN goes where LPT1 goes") << "prn"
                                                  << "/dev/usb/lp0";
        QTest::newRow("a Linux device keeps its case") << "/dev/ttyUSB0"
                                                       << "/dev/ttyUSB0";
        QTest::newRow("LPT5 is just a name") << "LPT5"
                                             << "LPT5";
        QTest::newRow("COM10 is just a name") << "COM10"
                                              << "COM10";
        QTest::newRow("a relative file") << "Etiqueta.TXT"
                                         << "Etiqueta.TXT";
    }
    void mapeamento()
    {
        QFETCH(QString, porta);
        QFETCH(QString, destino);
        ConfiguraPortas({{QStringLiteral("LPT2"), QStringLiteral("/tmp/lpt2.prn")}});
        QCOMPARE(CaminhoPortaImpressora(porta), destino);
    }

    // Windows names that are no local file: the device namespace and shared printers go through the
    // port settings, as a plant writes them in the INI file; without a setting nothing is printed
    // and no file with backslashes in its name appears
    void nomesWindowsDeRede_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("destino"); // empty: refused
        // "ARQ:" marks a destination that is a file inside the temporary folder; it is turned into
        // the full path before comparing.
        QTest::newRow("device namespace COM3, configured") << "\\\\.\\COM3"
                                                           << "ARQ:com3.prn";
        QTest::newRow("device namespace com12, default") << "\\\\.\\com12"
                                                         << "/dev/ttyS11";
        QTest::newRow("device namespace LPT2, configured") << "\\\\.\\LPT2"
                                                           << "ARQ:lpt2.prn";
        QTest::newRow("shared printer as configured") << "\\\\servidor\\zebra"
                                                      << "ARQ:zebra.prn";
        QTest::newRow("shared printer, other case") << "\\\\SERVIDOR\\Zebra"
                                                    << "ARQ:zebra.prn";
        QTest::newRow("shared printer not configured") << "\\\\servidor\\outra"
                                                       << "";
        QTest::newRow("device namespace, unknown device") << "\\\\.\\PhysicalDrive0"
                                                          << "";
        QTest::newRow("other name with a backslash") << "C:\\etiqueta.prn"
                                                     << "";
    }
    void nomesWindowsDeRede()
    {
        QFETCH(QString, porta);
        QFETCH(QString, destino);
        const QString ini = pasta.filePath(QStringLiteral("rede%1.ini").arg(++contador));
        // Written as raw bytes rather than through QSettings, so the key "servidor\zebra" keeps
        // its backslash the way the INI file holds it.
        Grava(ini, QByteArray("[Portas]\r\nCOM3=") + QFile::encodeName(pasta.filePath("com3.prn")) +
                       "\r\nLPT2=" + QFile::encodeName(pasta.filePath("lpt2.prn")) +
                       "\r\nservidor\\zebra=" + QFile::encodeName(pasta.filePath("zebra.prn")) + "\r\n");
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(ini));
        // e.g. "ARQ:zebra.prn" becomes pasta.filePath("zebra.prn"); an empty destination stays
        // empty and means refused.
        const QString esperado =
            destino.startsWith(QLatin1String("ARQ:")) ? pasta.filePath(destino.mid(4)) : destino;
        QCOMPARE(CaminhoPortaImpressora(porta), esperado);
        // Listed before sending so the final check can tell whether a new file with a backslash in
        // its name appeared.
        const QStringList antes = QDir::current().entryList(QDir::Files);
        // A refused name fails with the connection message; a configured file receives the bytes;
        // the default device row is only mapped, not sent to.
        if (esperado.isEmpty()) {
            QCOMPARE(Falha([&]() { EnviaImpressora(QStringLiteral("^XA^XZ"), porta); }),
                     QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta));
        } else if (destino.startsWith(QLatin1String("ARQ:"))) {
            EnviaImpressora(QStringLiteral("^XA^XZ"), porta);
            QCOMPARE(Conteudo(esperado), QByteArray("^XA^XZ\r\n"));
        }
        for (const QString &f : QDir::current().entryList(QDir::Files))
            QVERIFY2(!f.contains(QLatin1Char('\\')) || antes.contains(f), qPrintable(f));
    }

    // a serial printer that takes nothing (off line, no one at the other end) fails after the wait
    // instead of freezing the screen
    void portaSerialParadaNaoTrava()
    {
        // Opens a pseudo-terminal pair; the slave's path is the port and nobody reads the master,
        // so writes block once its buffer is full.
        const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(mestre >= 0);
        QVERIFY(::grantpt(mestre) == 0 && ::unlockpt(mestre) == 0);
        const QString escravo = QString::fromLocal8Bit(::ptsname(mestre));
        // A 300 ms wait makes the blocked write fail quickly; it is set back to 5000 afterwards.
        DefineEsperaImpressora(300);
        // far more than a terminal's buffer holds, and nobody reads it
        const QString texto(1 << 20, QLatin1Char('A'));
        QCOMPARE(Falha([&]() { EnviaImpressora(texto, escravo); }),
                 QStringLiteral("Problemas ao enviar dados para a impressora !"));
        DefineEsperaImpressora(5000);
        ::close(mestre);
    }

    void prnSegueLpt1Configurada()
    {
        ConfiguraPortas({{QStringLiteral("LPT1"), QStringLiteral("/tmp/lpt1.prn")}});
        // With LPT1 configured, PRN goes to LPT1's destination; an explicit PRN entry takes
        // precedence.
        QCOMPARE(CaminhoPortaImpressora(QStringLiteral("PRN")), QStringLiteral("/tmp/lpt1.prn"));
        ConfiguraPortas({{QStringLiteral("LPT1"), QStringLiteral("/tmp/lpt1.prn")},
                         {QStringLiteral("PRN"), QStringLiteral("x.prn")}});
        QCOMPARE(CaminhoPortaImpressora(QStringLiteral("PRN")), QStringLiteral("x.prn"));
    }

    void portaWindowsEscreveNoDestino()
    {
        const QString destino = QDir::current().filePath(QStringLiteral("lpt1.prn"));
        ConfiguraPortas({{QStringLiteral("LPT1"), destino}});
        EnviaImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("lpt1"));
        QCOMPARE(Conteudo(destino), QByteArray("^XA^XZ\r\n"));
    }

    void saidaAnsi()
    {
        // Uses the output object directly with the Ansi encoding: Abre, Escreve, Fecha. The
        // expected bytes give one byte per character, then CRLF.
        TSaidaImpressora saida(QStringLiteral("ansi.txt"), TCodificacaoTexto::Ansi);
        saida.Abre();
        saida.Escreve(QStringLiteral("Ação €"));
        saida.Fecha();
        QCOMPARE(Conteudo(QStringLiteral("ansi.txt")), QByteArray("A\xe7\xe3o \x80\r\n"));
    }

    void documento_data()
    {
        QTest::addColumn<QString>("falhaEm");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("eventos");
        // "Boi 1\r\nLote 7\n" splits into three lines, the last one empty after the final break;
        // each is sent without its break.
        const QStringList completo{QStringLiteral("inicia"), QStringLiteral("linha:Boi 1"),
                                   QStringLiteral("linha:Lote 7"), QStringLiteral("linha:"),
                                   QStringLiteral("termina")};
        QTest::newRow("printed line by line") << ""
                                              << "<sem falha>" << completo;
        QTest::newRow("cannot start")
            << "inicia"
            << "Problemas ao abrir a porta TSPRN da impressora !" << QStringList{QStringLiteral("inicia")};
        // After a failed line no further line is sent, yet Termina is still called.
        QTest::newRow("a line fails, the document is still finished")
            << "linha"
            << "Problemas ao enviar dados para a impressora !"
            << QStringList{QStringLiteral("inicia"), QStringLiteral("linha:Boi 1"),
                           QStringLiteral("termina")};
        QTest::newRow("cannot finish") << "termina"
                                       << "Problemas ao fechar a conexão com a impressora !" << completo;
        // When both a line and the finish fail, the message reported is the finishing one.
        QTest::newRow("finishing failure replaces the write failure")
            << "linha+termina"
            << "Problemas ao fechar a conexão com a impressora !"
            << QStringList{QStringLiteral("inicia"), QStringLiteral("linha:Boi 1"),
                           QStringLiteral("termina")};
    }
    void documento()
    {
        QFETCH(QString, falhaEm);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, eventos);
        Registro registro;
        registro.falhaEm = falhaEm;
        DefineFilaImpressaoPadrao([&]() { return std::make_unique<TDocumentoTeste>(&registro); });
        QCOMPARE(
            Falha([]() { EnviaImpressora(QStringLiteral("Boi 1\r\nLote 7\n"), QStringLiteral("TSPRN")); }),
            mensagem);
        QCOMPARE(registro.eventos, eventos);
        // Exactly one document per call, whatever fails.
        QCOMPARE(registro.documentos, 1);
    }

    void semImpressoraPadrao()
    {
        // A factory that returns an empty pointer means no default printer. The lowercase name
        // "tsprn" is then a plain file.
        DefineFilaImpressaoPadrao([]() { return std::unique_ptr<TDocumentoImpressao>(); });
        QCOMPARE(Falha([]() { EnviaImpressora(QStringLiteral("x"), QStringLiteral("TSPRN")); }),
                 QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
        // "tsprn" is not the print queue but a file of that name
        EnviaImpressora(QStringLiteral("x"), QStringLiteral("tsprn"));
        QCOMPARE(Conteudo(QStringLiteral("tsprn")), QByteArray("x\r\n"));
    }

    // a workstation without a printer sends the default print queue to a file: the bytes as they are,
    // no print document made
    void filaPadraoMapeadaParaArquivo()
    {
        DefineFilaImpressaoPadrao([]() { return std::unique_ptr<TDocumentoImpressao>(); });
        const QString destino = QDir::current().filePath(QStringLiteral("fila.prn"));
        ConfiguraPortas({{QStringLiteral("TSPRN"), destino}});
        EnviaImpressora(QStringLiteral("^XA^FDBoi 1^FS^XZ"), QStringLiteral("TSPRN"));
        QCOMPARE(Conteudo(destino), QByteArray("^XA^FDBoi 1^FS^XZ\r\n"));
    }

    void arquivoDePortaGravado_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lida");
        // PORT.INI holds "[PORTA] " plus the port, with no line break: "[PORTA] LPT1" is 12
        // characters. A single blank is stored but reads back empty because the value is trimmed.
        QTest::newRow("LPT1: 12 characters, no line break") << "LPT1" << QByteArray("[PORTA] LPT1") << "LPT1";
        QTest::newRow("one blank reads back empty") << " " << QByteArray("[PORTA]  ") << "";
        QTest::newRow("a Linux device")
            << "/dev/ttyUSB0" << QByteArray("[PORTA] /dev/ttyUSB0") << "/dev/ttyUSB0";
        QTest::newRow("8-bit code page")
            << "Expedição" << QByteArray("[PORTA] Expedi\xe7\xe3o") << "Expedição";
    }
    void arquivoDePortaGravado()
    {
        QFETCH(QString, porta);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lida);
        // an older, longer file is replaced
        Grava(QStringLiteral("PORT.INI"), QByteArray("[PORTA] \\\\servidor\\etiquetas-expedicao\r\n"));
        GravaPortaImpressao(porta);
        QCOMPARE(Conteudo(QStringLiteral("PORT.INI")), bytes);
        QCOMPARE(LePortaImpressao(), std::optional<QString>(lida));
    }

    void arquivoDePortaLido_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("porta");
        // Reading skips the 7-character "[PORTA]" prefix, trims the rest and uses the first line
        // only; a line shorter than the prefix or an empty file gives an empty string, not
        // nullopt.
        QTest::newRow("without the blank") << QByteArray("[PORTA]COM2") << "COM2";
        QTest::newRow("first line only") << QByteArray("[PORTA] COM3\r\n[PORTA] LPT2\r\n") << "COM3";
        QTest::newRow("trimmed") << QByteArray("[PORTA] \t LPT1 \t") << "LPT1";
        QTest::newRow("short line") << QByteArray("[PORT") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void arquivoDePortaLido()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, porta);
        Grava(QStringLiteral("PORT.INI"), bytes);
        QCOMPARE(LePortaImpressao(), std::optional<QString>(porta));
    }

    void semArquivoDePorta()
    {
        QVERIFY(!QFile::exists(QStringLiteral("PORT.INI")));
        // A missing file gives nullopt, which differs from the empty string of an empty file.
        QCOMPARE(LePortaImpressao(), std::nullopt);
        // The path is absolute and follows the current directory, here the folder init made.
        QCOMPARE(ArquivoPortaImpressao(), QDir::current().absoluteFilePath(QStringLiteral("PORT.INI")));
    }

    void arquivoDePortaQueNaoPodeSerGravado()
    {
        // A folder named PORT.INI makes the write fail; only the start of the message is checked.
        QVERIFY(QDir().mkdir(QStringLiteral("PORT.INI")));
        const QString mensagem = Falha([]() { GravaPortaImpressao(QStringLiteral("LPT1")); });
        QVERIFY2(
            mensagem.startsWith(QStringLiteral("Não foi possível gravar o arquivo da porta de impressão")),
            qPrintable(mensagem));
    }
};

QTEST_GUILESS_MAIN(TstSaidaImpressora)
#include "tst_saida_impressora.moc"

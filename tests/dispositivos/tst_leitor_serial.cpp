/*
 * Tests of the serial reader layer: how port names map to devices, how station settings reach a
 * TLeitorSerial, readings through a real pseudo-terminal pair (TParPty), one-at-a-time delivery
 * and flood limits, failures reported as warnings or EErro messages, the setup-dialog callback of
 * ConfiguraLeitor, and TLeitoresCodigo opening both readers. initTestCase points TMPDIR,
 * PONTOCONTROLE_ESTADO and PONTOCONTROLE_SETTINGS at a temporary directory before any port object
 * exists. init empties the settings file and removes the saved-ports file before each slot, so COM
 * mappings and saved port settings never carry over from one slot to the next.
 */
#include "data/Erro.h"
#include "devices/U_ConfiguracaoPortas.h"
#include "devices/U_LeitoresCodigo.h"
#include "tests/dispositivos/ParPty.h"
#include "tests/suporte/LogOperacionalTeste.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <unistd.h>

using TEnvios = QList<QByteArray>;
// Registered so a QTest column can hold the list of writes; each entry is sent to the
// pseudo-terminal as one separate write.
Q_DECLARE_METATYPE(TEnvios)

namespace {

// Station settings of a barcode reader on the given port.
TParametrizacaoPeriferico leitor1(const QString &porta, const QString &inicio = QStringLiteral("\x02"),
                                  const QString &fim = QStringLiteral("\r"))
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    // Only upper-case "S" marks a serial reader; abreLeitores shows that "s" and "N" leave the
    // port closed.
    p.TipoLeitor = QStringLiteral("S");
    p.PortaComunicacaoLeitor = porta;
    p.StringInicioLeitor = inicio;
    p.StringFimLeitor = fim;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = ppNenhum;
    p.ControleFluxoLeitor = cfNenhum;
    return p;
}

// Fills the second reader's fields and activates it; parity and flow control are not set here and
// keep the struct's own values.
TParametrizacaoPeriferico leitor2(const QString &porta, const QString &inicio = QStringLiteral("\x02"),
                                  const QString &fim = QStringLiteral("\r"))
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.AtivaLeitor2 = 1;
    p.TipoLeitor2 = QStringLiteral("S");
    p.PortaComunicacaoLeitor2 = porta;
    p.StringInicioLeitor2 = inicio;
    p.StringFimLeitor2 = fim;
    p.BitsSegundosLeitor2 = 9600;
    p.BitsDadosLeitor2 = 8;
    p.BitsParadaLeitor2 = 1;
    return p;
}

// Collects the first argument of each captured signal as text, in emission order.
QStringList textos(const QSignalSpy &spy)
{
    QStringList t;
    for (const QList<QVariant> &args : spy)
        t << args.at(0).toString();
    return t;
}

// The warning expected when a configured port cannot be opened; the name is quoted as configured,
// so a COM name stays a COM name (see leitor1ComNomeWindowsIndisponivel).
QString mensagem(const QString &porta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"") + porta +
           QStringLiteral("\" não existe ou está indisponível.");
}

} // namespace

class TstLeitorSerial : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;
    QString ini;

    // The file port objects save their settings to on close or reopen, in a group named after the
    // object, e.g. ComPort/Port.
    QString arquivoPortas() const { return pasta.filePath(QStringLiteral("KORVANTA/PORT.INI")); }
    // Writes a Portas/<name> entry into the settings file that PONTOCONTROLE_SETTINGS names;
    // DispositivoPortaSerial and PortaExiste resolve COM names through it.
    void mapeia(const QString &com, const QString &dispositivo)
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Portas/") + com, dispositivo);
    }

private Q_SLOTS:
    // The environment must be set before any port object reads it; the settings file is created
    // empty with owner-only read and write permissions.
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        qputenv("TMPDIR", QFile::encodeName(pasta.path()));
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(pasta.path()));
        ini = pasta.filePath(QStringLiteral("pontocontrole1.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.close();
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(ini));
    }
    // Each slot starts with no saved ports and no COM mappings.
    void init()
    {
        QFile::remove(arquivoPortas());
        QSettings(ini, QSettings::IniFormat).clear();
    }

    // ---- port names

    void dispositivoPortaSerial_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("dispositivo");
        QTest::newRow("COM1 by default") << "COM1"
                                         << "/dev/ttyS0";
        QTest::newRow("com2 in lower case") << "com2"
                                            << "/dev/ttyS1";
        // A mapping in the settings file wins over the default device for that COM name.
        QTest::newRow("COM3 from the settings") << "COM3"
                                                << "/dev/leitor-balcao";
        QTest::newRow("Windows device form") << "\\\\.\\COM4"
                                             << "/dev/ttyS3";
        QTest::newRow("COM10") << "COM10"
                               << "/dev/ttyS9";
        // Paths are kept, bare names are taken under /dev, and COM0 is no COM number, so it is
        // left unchanged.
        QTest::newRow("device path as it is") << "/dev/ttyUSB0"
                                              << "/dev/ttyUSB0";
        QTest::newRow("bare Linux name is a device under /dev") << "ttyACM0"
                                                                << "/dev/ttyACM0";
        QTest::newRow("COM0 is no COM port") << "COM0"
                                             << "COM0";
    }
    void dispositivoPortaSerial()
    {
        QFETCH(QString, porta);
        QFETCH(QString, dispositivo);
        // Written for every row so COM3 resolves through the settings, while the other names keep
        // their defaults.
        mapeia(QStringLiteral("COM3"), QStringLiteral("/dev/leitor-balcao"));
        QCOMPARE(DispositivoPortaSerial(porta), dispositivo);
    }

    // PortaExiste is true only while the port can actually be opened: another holder, a missing
    // path, a plain file and an empty name all give false, and a COM name resolves through the
    // mapping.
    void portaExiste()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        QVERIFY(PortaExiste(par.leitor()));
        // checking leaves nothing open: the port can be taken right after
        QSerialPort dono;
        dono.setPortName(par.leitor());
        QVERIFY(dono.open(QIODevice::ReadWrite));
        QVERIFY(!PortaExiste(par.leitor())); // taken
        dono.close();
        QVERIFY(PortaExiste(par.leitor()));
        QVERIFY(!PortaExiste(pasta.filePath(QStringLiteral("nao-existe"))));
        QVERIFY(!PortaExiste(ini)); // a plain file is no serial port
        QVERIFY(!PortaExiste(QString()));
        mapeia(QStringLiteral("COM7"), par.leitor());
        QVERIFY(PortaExiste(QStringLiteral("COM7")));
    }

    // ---- settings the station applies to the port object

    void configuracaoAplicada_data()
    {
        QTest::addColumn<int>("bitsSegundos");
        QTest::addColumn<int>("bitsDados");
        QTest::addColumn<double>("bitsParada");
        QTest::addColumn<int>("paridade");
        QTest::addColumn<int>("fluxo");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dados");
        QTest::addColumn<int>("parada");
        QTest::addColumn<int>("paridadeQt");
        QTest::addColumn<int>("fluxoQt");

        QTest::newRow("all as given")
            << 19200 << 7 << 1.0 << int(ppPar) << int(cfHardware) << 19200 << 7 << int(QSerialPort::OneStop)
            << int(QSerialPort::EvenParity) << int(QSerialPort::HardwareControl);
        // 115200 is not among the rates applied, so the rate set before (4800) stays; the rows'
        // expectations also show 0 and 9 data bits keeping the current values.
        QTest::newRow("115200 keeps the current rate")
            << 115200 << 8 << 1.0 << int(ppNenhum) << int(cfNenhum) << 4800 << 8 << int(QSerialPort::OneStop)
            << int(QSerialPort::NoParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("14400 taken") << 14400 << 8 << 1.0 << int(ppNenhum) << int(cfNenhum) << 14400 << 8
                                     << int(QSerialPort::OneStop) << int(QSerialPort::NoParity)
                                     << int(QSerialPort::NoFlowControl);
        QTest::newRow("rate 0 keeps, 9 data bits keep")
            << 0 << 9 << 1.0 << int(ppNenhum) << int(cfNenhum) << 4800 << 6 << int(QSerialPort::OneStop)
            << int(QSerialPort::NoParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("5 data bits") << 2400 << 5 << 1.0 << int(ppNenhum) << int(cfNenhum) << 2400 << 5
                                     << int(QSerialPort::OneStop) << int(QSerialPort::NoParity)
                                     << int(QSerialPort::NoFlowControl);
        // Stop bits map 1 to one, 1.5 to one and a half, and 0, 2 and 3 to two.
        QTest::newRow("stop bits 0 are two")
            << 9600 << 8 << 0.0 << int(ppNenhum) << int(cfNenhum) << 9600 << 8 << int(QSerialPort::TwoStop)
            << int(QSerialPort::NoParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("stop bits 1.5") << 9600 << 8 << 1.5 << int(ppImpar) << int(cfSoftware) << 9600 << 8
                                       << int(QSerialPort::OneAndHalfStop) << int(QSerialPort::OddParity)
                                       << int(QSerialPort::SoftwareControl);
        QTest::newRow("stop bits 2, mark")
            << 38400 << 8 << 2.0 << int(ppMarca) << int(cfNenhum) << 38400 << 8 << int(QSerialPort::TwoStop)
            << int(QSerialPort::MarkParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("stop bits 3 are two, space")
            << 4800 << 8 << 3.0 << int(ppEspaco) << int(cfNenhum) << 4800 << 8 << int(QSerialPort::TwoStop)
            << int(QSerialPort::SpaceParity) << int(QSerialPort::NoFlowControl);
    }
    void configuracaoAplicada()
    {
        QFETCH(int, bitsSegundos);
        QFETCH(int, bitsDados);
        QFETCH(double, bitsParada);
        QFETCH(int, paridade);
        QFETCH(int, fluxo);
        QFETCH(int, baud);
        QFETCH(int, dados);
        QFETCH(int, parada);
        QFETCH(int, paridadeQt);
        QFETCH(int, fluxoQt);

        TLeitorSerial porta(QStringLiteral("ComPort"));
        // as left by the setup dialog
        TConfiguracaoPorta atual;
        // 4800 and Data6 differ from the defaults, so a row can tell a kept value from a reset
        // one.
        atual.BaudRate = 4800;
        atual.DataBits = QSerialPort::Data6;
        porta.setConfiguracao(atual);

        // Applying settings only fills the configuration; the port is not opened, so COM2 need not
        // exist.
        AplicaConfiguracaoLeitor(porta, QStringLiteral("COM2"), bitsSegundos, bitsDados, bitsParada,
                                 TParidadePeriferico(paridade), TControleFluxo(fluxo));
        const TConfiguracaoPorta &c = porta.configuracao();
        QCOMPARE(c.Porta, QStringLiteral("COM2"));
        QCOMPARE(c.BaudRate, baud);
        QCOMPARE(int(c.DataBits), dados);
        QCOMPARE(int(c.StopBits), parada);
        QCOMPARE(int(c.Parity), paridadeQt);
        QCOMPARE(int(c.FlowControl), fluxoQt);
    }

    void valoresIniciais()
    {
        // A fresh reader is COM1 at 9600, 8 data bits, one stop, no parity, no flow control,
        // closed, with empty framing texts.
        const TLeitorSerial porta(QStringLiteral("ComPort"));
        QCOMPARE(porta.configuracao().Porta, QStringLiteral("COM1"));
        QCOMPARE(porta.configuracao().BaudRate, 9600);
        QCOMPARE(porta.configuracao().DataBits, QSerialPort::Data8);
        QCOMPARE(porta.configuracao().StopBits, QSerialPort::OneStop);
        QCOMPARE(porta.configuracao().Parity, QSerialPort::NoParity);
        QCOMPARE(porta.configuracao().FlowControl, QSerialPort::NoFlowControl);
        QVERIFY(!porta.aberta());
        QVERIFY(porta.pacote().StartString().isEmpty());
        QVERIFY(porta.pacote().StopString().isEmpty());
    }

    void configuracaoChegaAPorta()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        TParametrizacaoPeriferico p = leitor1(par.leitor());
        p.BitsSegundosLeitor = 19200;
        p.BitsDadosLeitor = 7;
        p.BitsParadaLeitor = 2;
        p.ParidadeLeitor = ppImpar;
        // AbreLeitor applies the station settings, opens the port and gives the framer the
        // station's texts.
        QVERIFY(AbreLeitor(porta, p));
        // the serial library holds what was applied (a pseudo-terminal ignores parity and data bits)
        QCOMPARE(porta.porta().portName(), par.leitor());
        QCOMPARE(porta.porta().baudRate(), 19200);
        QCOMPARE(porta.porta().dataBits(), QSerialPort::Data7);
        QCOMPARE(porta.porta().stopBits(), QSerialPort::TwoStop);
        QCOMPARE(porta.porta().parity(), QSerialPort::OddParity);
        QCOMPARE(porta.porta().flowControl(), QSerialPort::NoFlowControl);
        QCOMPARE(porta.pacote().StartString(), QStringLiteral("\x02"));
        QCOMPARE(porta.pacote().StopString(), QStringLiteral("\r"));
    }

    // ---- readings through a real pseudo-terminal

    void leituras_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<TEnvios>("envios");
        QTest::addColumn<QStringList>("leituras");

        const QString stx(QChar(2)), cr(QStringLiteral("\r"));
        // Bytes before STX are dropped as noise.
        QTest::newRow("noise, STX, 123, CR") << stx << cr
                                             << TEnvios{"lixo", "\x02"
                                                                "123\r"}
                                             << QStringList{"123"};
        QTest::newRow("empty start, A1 and B2 in one burst")
            << QString() << cr << TEnvios{"A1\rB2\r"} << QStringList{"A1", "B2"};
        QTest::newRow("packet split over writes") << stx << cr
                                                  << TEnvios{"\x02"
                                                             "12",
                                                             "34", "5\r"}
                                                  << QStringList{"12345"};
        // The second STX drops the unfinished "abc" packet, so only "def" is read.
        QTest::newRow("stop text missing: the next start drops the unfinished packet") << stx << cr
                                                                                       << TEnvios{"\x02"
                                                                                                  "abc",
                                                                                                  "\x02"
                                                                                                  "def\r"}
                                                                                       << QStringList{"def"};
        QTest::newRow("case-sensitive texts")
            << QStringLiteral("ST") << QStringLiteral("EN") << TEnvios{"st1en", "ST2EN"} << QStringList{"2"};
        // Every byte code except 2 and 13, which would be taken as start and stop, must come
        // through unchanged as the character with that code.
        QByteArray binario;
        for (int b = 0; b < 256; ++b)
            if (b != 2 && b != 13)
                binario += char(b);
        QString binarioTexto;
        for (const char c : std::as_const(binario))
            binarioTexto += QChar(uchar(c));
        QTest::newRow("every byte value")
            << stx << cr << TEnvios{"\x02" + binario + "\r"} << QStringList{binarioTexto};
        // 5000 x after STX pass the framer's buffer limit and are dropped; the CR that follows is
        // noise and "ok" is still read.
        QTest::newRow("long run without stop text is dropped")
            << stx << cr << TEnvios{"\x02" + QByteArray(5000, 'x'), "\r\x02ok\r"} << QStringList{"ok"};
        QByteArray rajada;
        QStringList numeros;
        // Exactly LeiturasEmEspera readings in one write, so none may be dropped for excess.
        for (int i = 0; i < TLeitorSerial::LeiturasEmEspera; ++i) {
            rajada += "\x02" + QByteArray::number(982000000000000LL + i) + "\r";
            numeros << QString::number(982000000000000LL + i);
        }
        QTest::newRow("as many ear tags as may wait, in one burst")
            << stx << cr << TEnvios{rajada} << numeros;
    }
    void leituras()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(TEnvios, envios);
        QFETCH(QStringList, leituras);

        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        // advertencia is watched too: a clean run must give readings and no warning.
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        QSignalSpy avisos(&porta, &TLeitorSerial::advertencia);
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor(), inicio, fim)));
        QVERIFY(porta.aberta());
        for (const QByteArray &e : envios) {
            QVERIFY(par.envia(e));
            // The pause lets each write arrive as its own read, so packets are really split across
            // reads.
            QTest::qWait(10); // lets the pieces arrive as separate reads
        }
        // Retried up to 20 s, since the readings arrive through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), leituras.size(), 20000);
        QCOMPARE(textos(spy), leituras);
        // Whatever is left unfinished stays below the framer's limit.
        QVERIFY(porta.pacote().pendente().size() < TDelimitadorPacotes::TamanhoMaximo);
        QCOMPARE(avisos.count(), 0);
    }

    // Random traffic (noise, packets, cut packets) through the pseudo-terminal gives exactly what the
    // framer gives for the same bytes, whatever reads the system makes of them.
    void trafegoAleatorio()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor(), QStringLiteral("\x02"), QStringLiteral("\x03\r"))));

        // A fixed seed gives the same traffic every run; each step adds a whole packet, one
        // control byte (STX is two of the four choices), or a run of up to 2999 random bytes.
        std::mt19937 gerador(4242u);
        QByteArray trafego;
        while (trafego.size() < 400000) {
            switch (gerador() % 4) {
            case 0:
                trafego += "\x02" + QByteArray::number(quint64(gerador())) + "\x03\r";
                break;
            case 1:
                trafego += QByteArray("\x02\x03\r\x02", 4).mid(gerador() % 4, 1);
                break;
            default:
                for (int i = gerador() % 3000; i > 0; --i)
                    trafego += char(gerador() % 256);
            }
        }
        const QByteArray marca("\x02"
                               "FIM\x03\r");
        // The extra stop closes any packet still open, so the marker packet is framed from its own
        // STX and must be the last reading.
        trafego += "\x03\r" + marca; // closes whatever is open, then a last reading

        // A separate framer reads the whole traffic in one call; the serial reader must give the
        // same list whatever read sizes the system makes of the writes.
        TDelimitadorPacotes referencia;
        referencia.setStartString(QStringLiteral("\x02"));
        referencia.setStopString(QStringLiteral("\x03\r"));
        const QStringList esperadas = referencia.recebe(QByteArrayView(trafego));
        QVERIFY(esperadas.size() > 50);
        QCOMPARE(esperadas.last(), QStringLiteral("FIM"));

        // Written in pieces of 7919 bytes, so writes and reads fall at positions unrelated to
        // packet edges.
        for (qsizetype pos = 0; pos < trafego.size(); pos += 7919)
            QVERIFY(par.envia(trafego.mid(pos, 7919)));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), esperadas.size(), 60000);
        QCOMPARE(textos(spy), esperadas);
        // The traffic ends with a complete packet, so nothing stays pending.
        QVERIFY(porta.pacote().pendente().isEmpty());
    }

    // A handler that lets events run (as the entry flow does) still gets one reading at a time, in
    // arrival order: a code typed in by hand meanwhile and input that comes in while the handler runs
    // wait for their turn.
    void entregaUmaDeCadaVez()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));
        QStringList recebidas;
        int profundidade = 0, maior = 0;
        bool enviouMais = false;
        // profundidade counts handler calls running at once; maior stays 1 only if no reading is
        // delivered from inside a running handler, even though the handler runs the event loop.
        connect(&porta, &TLeitorSerial::leitura, this, [&](const QString &t) {
            maior = qMax(maior, ++profundidade);
            recebidas << t;
            if (!enviouMais) {
                enviouMais = true;
                // On the first call, "X123" is handed in by hand and two more packets are written,
                // all while the handler still runs.
                porta.entrega(QStringLiteral("X123"));
                par.envia("\x02"
                          "c\r\x02"
                          "d\r");
                // qWait runs the event loop, so the new bytes are read now; they must queue, not
                // be delivered inside this call.
                QTest::qWait(100); // more input arrives while this handler runs
            }
            QCoreApplication::processEvents();
            --profundidade;
        });
        QVERIFY(par.envia("\x02"
                          "a\r\x02"
                          "b\r"));
        QTRY_COMPARE_WITH_TIMEOUT(recebidas.size(), 5, 20000);
        // "b" arrived with "a" and already waited, so "X123" goes after it and the later "c" and
        // "d" after "X123".
        QCOMPARE(recebidas, (QStringList{"a", "b", "X123", "c", "d"}));
        QCOMPARE(maior, 1);
    }

    // A flood: far more readings than may wait. The excess is dropped with one warning, no more than
    // LeiturasEmEspera ever wait, every reading is either handed over or counted as dropped, and other
    // input of the event loop (a socket, as the window system's keys arrive) is served between two
    // readings, not after the flood.
    void enxurrada()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy excesso(&porta, &TLeitorSerial::excesso);
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));

        // A pipe watched by a QSocketNotifier stands in for other event-loop input; the notifier
        // disables itself on its first byte, recording how many readings were waiting and how many
        // were delivered at that moment.
        int canal[2];
        QVERIFY(::pipe(canal) == 0);
        QSocketNotifier outraEntrada(canal[0], QSocketNotifier::Read);
        qsizetype esperaQuandoAtendida = -1;
        int entreguesQuandoAtendida = -1;
        int entregues = 0;
        qsizetype maiorEspera = 0;
        connect(&outraEntrada, &QSocketNotifier::activated, this, [&] {
            char c;
            QCOMPARE(::read(canal[0], &c, 1), 1);
            outraEntrada.setEnabled(false);
            esperaQuandoAtendida = porta.emEspera();
            entreguesQuandoAtendida = entregues;
        });
        // The largest queue is measured inside the handler, and the first delivery writes the key
        // byte, so the key arrives while the flood is being delivered.
        connect(&porta, &TLeitorSerial::leitura, this, [&] {
            ++entregues;
            maiorEspera = qMax(maiorEspera, porta.emEspera());
            // the operator presses a key while the first reading is being handled
            if (entregues == 1)
                QCOMPARE(::write(canal[1], "k", 1), 1);
        });

        // 20000 readings in one write, far more than may wait.
        constexpr int total = 20000;
        QByteArray fluxo;
        for (int i = 0; i < total; ++i)
            fluxo += "\x02" + QByteArray::number(982000000000000LL + i) + "\r";
        // The log line's station field is expected to carry this value.
        qputenv("ClientName", "ESTACAO-LEITOR");
        // Taken before the flood so only log lines written from here on are searched.
        const QDateTime antes = AgoraLog();
        QVERIFY(par.envia(fluxo));
        // Every reading is either delivered or counted as dropped, so the sum must reach the
        // total.
        QTRY_VERIFY_WITH_TIMEOUT(entregues + porta.descartadas() == total, 60000);
        QTRY_COMPARE(porta.emEspera(), 0);
        ::close(canal[0]);
        ::close(canal[1]);

        QVERIFY2(porta.descartadas() > 0, "a enxurrada não passou do limite");
        // Seen from inside the handler, after one reading was taken off, the queue stays below
        // LeiturasEmEspera.
        QVERIFY(maiorEspera < TLeitorSerial::LeiturasEmEspera);
        // The flood gives one excesso signal, not one per dropped reading, with the message for
        // this port.
        QCOMPARE(excesso.count(), 1);
        QCOMPARE(excesso.at(0).at(0).toString(), MensagemExcessoLeituras(par.leitor()));
        // the operational log has the flood once, with its time and the station, and none of the
        // readings
        const auto linhasEnxurrada = [&] {
            QList<TLinhaLog> achadas;
            for (const TLinhaLog &l : LinhasLogEntre(antes, AgoraLog()))
                if (l.texto == MensagemExcessoLeituras(par.leitor()))
                    achadas.append(l);
            return achadas;
        };
        const QList<TLinhaLog> log = linhasEnxurrada();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.constFirst().estacao, QStringLiteral("ESTACAO-LEITOR"));
        // The log line must not hold the readings; the digits checked are those every reading in
        // the flood starts with.
        QVERIFY2(!log.constFirst().linha.contains(QLatin1String("98200000")),
                 qPrintable(log.constFirst().linha));
        // the key was answered in the middle of the flood, with readings still waiting
        QVERIFY2(esperaQuandoAtendida > 0 && entreguesQuandoAtendida < 10,
                 qPrintable(QStringLiteral("atendida com %1 à espera, após %2 leituras")
                                .arg(esperaQuandoAtendida)
                                .arg(entreguesQuandoAtendida)));

        // after the flood the reader reads on, and a later flood, after a quiet while, is told again
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        // One reading after the flood is delivered without a new excesso.
        QVERIFY(par.envia("\x02"
                          "0105500004821130\r"));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("0105500004821130"));
        QCOMPARE(excesso.count(), 1);
        // After a quiet spell of SilencioEntreEnxurradasMs, the next flood counts as new: a second
        // excesso and a second log line.
        QTest::qWait(int(TLeitorSerial::SilencioEntreEnxurradasMs));
        QVERIFY(par.envia(fluxo));
        QTRY_COMPARE_WITH_TIMEOUT(excesso.count(), 2, 60000);
        QCOMPARE(linhasEnxurrada().size(), 2);
    }

    void leituraPorNomeWindows()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        mapeia(QStringLiteral("COM3"), par.leitor());
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        // The configuration keeps the name "COM3", while the device opened is the one mapped to
        // it.
        QVERIFY(AbreLeitor(porta, leitor1(QStringLiteral("COM3"))));
        QCOMPARE(porta.configuracao().Porta, QStringLiteral("COM3"));
        QVERIFY(par.envia("\x02"
                          "105000123456789\r"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("105000123456789"));
        FechaPortaLeitor(porta);
        QSettings salvo(arquivoPortas(), QSettings::IniFormat);
        // The saved Port is the COM name as configured, not the device path.
        QCOMPARE(salvo.value(QStringLiteral("ComPort/Port")).toString(), QStringLiteral("COM3"));
    }

    // ---- failures

    void leitor1Indisponivel_data()
    {
        QTest::addColumn<bool>("ocupada");
        QTest::newRow("does not exist") << false;
        QTest::newRow("taken by another holder") << true;
    }
    void leitor1Indisponivel()
    {
        QFETCH(bool, ocupada);
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        QSerialPort dono;
        QString nome = pasta.filePath(QStringLiteral("ttyNAOEXISTE"));
        // When the port must be taken, a separate QSerialPort opens the pseudo-terminal first.
        if (ocupada) {
            nome = par.leitor();
            dono.setPortName(nome);
            QVERIFY(dono.open(QIODevice::ReadWrite));
        }
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy avisos(&porta, &TLeitorSerial::advertencia);
        QSignalSpy estados(&porta, &TLeitorSerial::estadoAlterado);
        // A failed open returns false, leaves the port closed, gives one warning and no state
        // change.
        QVERIFY(!AbreLeitor(porta, leitor1(nome)));
        QVERIFY(!porta.aberta());
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), mensagem(nome));
        QCOMPARE(estados.count(), 0);
        if (ocupada) {
            // nothing of ours holds it: once free, it opens
            dono.close();
            // The failed attempt holds nothing, so the same object opens the port once it is free.
            QVERIFY(AbreLeitor(porta, leitor1(nome)));
            QVERIFY(porta.aberta());
        }
    }

    // Opening the port object itself says why it failed, in Portuguese, and leaves it closed.
    void motivoDaFalha_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("ocupada");
        const QString nada = pasta.filePath(QStringLiteral("ttyNADA"));
        // The expected messages: a missing device, a COM name shown with the device it maps to, a
        // file that rejects serial settings, a port in use (filled in with the pseudo-terminal's
        // name in the slot), and an empty name.
        QTest::newRow("missing device")
            << nada << QStringLiteral("A porta %1 não foi encontrada.").arg(nada) << false;
        QTest::newRow("COM name and its device")
            << "COM5" << QStringLiteral("A porta COM5 (%1) não foi encontrada.").arg(nada) << false;
        QTest::newRow("plain file")
            << ini << QStringLiteral("A porta %1 não aceita as configurações pedidas.").arg(ini) << false;
        QTest::newRow("taken") << QString()
                               << QStringLiteral("A porta %1 está em uso ou não pode ser acessada.") << true;
        QTest::newRow("no name") << ""
                                 << "A porta do leitor não foi informada." << false;
    }
    void motivoDaFalha()
    {
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        QFETCH(bool, ocupada);
        // COM5 maps to a missing device, so its message names both the COM name and the device.
        mapeia(QStringLiteral("COM5"), pasta.filePath(QStringLiteral("ttyNADA")));
        TParPty par;
        QSerialPort dono;
        if (ocupada) {
            QVERIFY2(par.inicia(), qPrintable(par.erro()));
            porta = par.leitor();
            mensagem = mensagem.arg(porta);
            dono.setPortName(porta);
            QVERIFY(dono.open(QIODevice::ReadWrite));
        }
        TLeitorSerial leitor(QStringLiteral("ComPort"));
        TConfiguracaoPorta c;
        c.Porta = porta;
        leitor.setConfiguracao(c);
        QString obtida;
        // abre reports the failure by throwing EErro; when nothing is thrown obtida stays empty
        // and the comparison fails.
        try {
            leitor.abre();
        } catch (const EErro &e) {
            obtida = e.mensagem();
        }
        QCOMPARE(obtida, mensagem);
        QVERIFY(!leitor.aberta());
    }

    void leitor1ComNomeWindowsIndisponivel()
    {
        mapeia(QStringLiteral("COM2"), pasta.filePath(QStringLiteral("ttyNAOEXISTE")));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy avisos(&porta, &TLeitorSerial::advertencia);
        QVERIFY(!AbreLeitor(porta, leitor1(QStringLiteral("COM2"))));
        QCOMPARE(avisos.count(), 1);
        // The warning quotes the configured COM name, not the device it maps to.
        QCOMPARE(
            avisos.at(0).at(0).toString(),
            QStringLiteral("Porta de Comunicação parametrizada \"COM2\" não existe ou está indisponível."));
    }

    void leitor2Indisponivel_data()
    {
        QTest::addColumn<bool>("ocupada");
        QTest::newRow("does not exist") << false;
        QTest::newRow("taken by another holder") << true;
    }
    void leitor2Indisponivel()
    {
        QFETCH(bool, ocupada);
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        QSerialPort dono;
        QString nome = pasta.filePath(QStringLiteral("ttyRFID"));
        if (ocupada) {
            nome = par.leitor();
            dono.setPortName(nome);
            QVERIFY(dono.open(QIODevice::ReadWrite));
        }
        TLeitorSerial porta(QStringLiteral("ComPortRFID"));
        QSignalSpy avisos(&porta, &TLeitorSerial::advertencia);
        // The second reader fails the same way as the first, with the same warning text.
        QVERIFY(!AbreLeitor2(porta, leitor2(nome)));
        QVERIFY(!porta.aberta());
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), mensagem(nome));
    }

    void leitor2TextosVaziosMantemOsAtuais()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPortRFID"));
        // Texts set by hand beforehand, to show which ones AbreLeitor2 keeps.
        porta.pacote().setStartString(QStringLiteral("["));
        porta.pacote().setStopString(QStringLiteral("]"));
        // For the second reader an empty text keeps the framer's current one; each text is handled
        // on its own, so a new start text still replaces "[" while "]" stays.
        QVERIFY(AbreLeitor2(porta, leitor2(par.leitor(), QString(), QString())));
        QCOMPARE(porta.pacote().StartString(), QStringLiteral("["));
        QCOMPARE(porta.pacote().StopString(), QStringLiteral("]"));
        QVERIFY(AbreLeitor2(porta, leitor2(par.leitor(), QStringLiteral("<"), QString())));
        QCOMPARE(porta.pacote().StartString(), QStringLiteral("<"));
        QCOMPARE(porta.pacote().StopString(), QStringLiteral("]"));
        // reader 1 takes empty texts as they are
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor(), QString(), QString())));
        QVERIFY(porta.pacote().StartString().isEmpty());
        QVERIFY(porta.pacote().StopString().isEmpty());
    }

    // The device goes away while the port is open: the port closes, the lamp goes dark, nothing spins.
    void dispositivoSomeComAPortaAberta()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        QSignalSpy estados(&porta, &TLeitorSerial::estadoAlterado);
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));
        // The first packet completes and is delivered; "2" after the second STX stays unfinished.
        QVERIFY(par.envia("\x02"
                          "1\r\x02"
                          "2"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
        // Closing the pseudo-terminal removes the device while the port is open.
        par.encerra();
        QTRY_VERIFY_WITH_TIMEOUT(!porta.aberta(), 20000);
        // Two state changes: open, then closed when the device went away.
        QCOMPARE(estados.count(), 2);
        QCOMPARE(estados.last().at(0).toBool(), false);
        // The unfinished packet is dropped and no reading comes from it.
        QVERIFY(porta.pacote().pendente().isEmpty());
        QCOMPARE(spy.count(), 1);
        // closing now writes nothing: the port is no longer open
        FechaPortaLeitor(porta);
        QVERIFY(!QFile::exists(arquivoPortas()));
    }

    void fechaPortaLeitor()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        // closing a port that is not open does nothing
        FechaPortaLeitor(porta);
        QVERIFY(!QFile::exists(arquivoPortas()));

        TParametrizacaoPeriferico p = leitor1(par.leitor());
        p.BitsSegundosLeitor = 4800;
        p.ParidadeLeitor = ppPar;
        QVERIFY(AbreLeitor(porta, p));
        QSignalSpy estados(&porta, &TLeitorSerial::estadoAlterado);
        // Closing emits one state change to false, releases the device, and saves the settings
        // under the object's name, parity as "Even" and rate as text.
        FechaPortaLeitor(porta);
        QVERIFY(!porta.aberta());
        QCOMPARE(estados.count(), 1);
        QCOMPARE(estados.at(0).at(0).toBool(), false);
        QVERIFY(PortaExiste(par.leitor())); // released
        QSettings salvo(arquivoPortas(), QSettings::IniFormat);
        QCOMPARE(salvo.value(QStringLiteral("ComPort/Port")).toString(), par.leitor());
        QCOMPARE(salvo.value(QStringLiteral("ComPort/BaudRate")).toString(), QStringLiteral("4800"));
        QCOMPARE(salvo.value(QStringLiteral("ComPort/Parity")).toString(), QStringLiteral("Even"));
    }

    // AbreLeitor on a port that is already open saves it and opens it again.
    void reabrirSalvaAntes()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));
        // The first open saves nothing; opening again while open saves first, so the file exists
        // afterwards and the port is open again.
        QVERIFY(!QFile::exists(arquivoPortas()));
        QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));
        QVERIFY(porta.aberta());
        QVERIFY(QFile::exists(arquivoPortas()));
    }

    // ---- the setup button

    void configuraLeitor_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("abertaAntes");
        QTest::newRow("settings chosen, port was closed") << false << false;
        QTest::newRow("settings chosen, port was open") << false << true;
        QTest::newRow("cancelled: reopened with what it had") << true << true;
    }
    void configuraLeitor()
    {
        QFETCH(bool, cancela);
        QFETCH(bool, abertaAntes);
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPortRFID"));
        if (abertaAntes) {
            QVERIFY(AbreLeitor(porta, leitor1(par.leitor())));
        } else {
            // Without AbreLeitor the framer has no texts, so they are set here for the reading
            // checked at the end.
            porta.pacote().setStartString(QStringLiteral("\x02"));
            porta.pacote().setStopString(QStringLiteral("\r"));
        }
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);

        TConfiguracaoPorta vista;
        bool estavaAberta = true;
        // The callback gets the current configuration and returns the new one, or nullopt to
        // cancel; the port is closed while it runs.
        ConfiguraLeitor(porta, [&](const TConfiguracaoPorta &atual) -> std::optional<TConfiguracaoPorta> {
            vista = atual;
            estavaAberta = porta.aberta();
            if (cancela)
                return std::nullopt;
            TConfiguracaoPorta c = atual;
            c.Porta = par.leitor();
            c.BaudRate = 2400;
            c.FlowControl = QSerialPort::SoftwareControl;
            return c;
        });
        QVERIFY(!estavaAberta); // closed while the dialog is shown
        // A port never opened shows the default COM1 configuration.
        QCOMPARE(vista.Porta, abertaAntes ? par.leitor() : QStringLiteral("COM1"));
        // In every row the port ends open: with the chosen settings, or with what it had when
        // cancelled; either way the settings are saved.
        QVERIFY(porta.aberta());
        QCOMPARE(porta.configuracao().BaudRate, cancela ? 9600 : 2400);
        QSettings salvo(arquivoPortas(), QSettings::IniFormat);
        QCOMPARE(salvo.value(QStringLiteral("ComPortRFID/Port")).toString(), par.leitor());
        QCOMPARE(salvo.value(QStringLiteral("ComPortRFID/BaudRate")).toString(),
                 cancela ? QStringLiteral("9600") : QStringLiteral("2400"));
        QCOMPARE(salvo.value(QStringLiteral("ComPortRFID/FlowControl")).toString(),
                 cancela ? QStringLiteral("None") : QStringLiteral("Software"));
        // the framer keeps its texts
        QVERIFY(par.envia("\x02"
                          "E200341201\r"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("E200341201"));
    }

    // A workstation without a station row: the setup button opens the port, but with empty texts
    // nothing is ever delivered.
    void configuraLeitorSemTextos()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy spy(&porta, &TLeitorSerial::leitura);
        // Opening through the setup button does not set framing texts; with both empty every byte
        // stays pending and nothing is delivered.
        ConfiguraLeitor(porta, [&](const TConfiguracaoPorta &atual) {
            TConfiguracaoPorta c = atual;
            c.Porta = par.leitor();
            return std::optional<TConfiguracaoPorta>(c);
        });
        QVERIFY(porta.aberta());
        QVERIFY(par.envia("\x02"
                          "123\r"));
        QTRY_COMPARE_WITH_TIMEOUT(porta.pacote().pendente(),
                                  QStringLiteral("\x02"
                                                 "123\r"),
                                  20000);
        QCOMPARE(spy.count(), 0);
    }

    void configuraLeitorIgnoraFalhas()
    {
        TLeitorSerial porta(QStringLiteral("ComPort"));
        QSignalSpy avisos(&porta, &TLeitorSerial::advertencia);
        // a dialog that fails, then a port that cannot be opened: nothing escapes, nothing is shown
        ConfiguraLeitor(porta, [](const TConfiguracaoPorta &) -> std::optional<TConfiguracaoPorta> {
            throw std::runtime_error("diálogo falhou");
        });
        QVERIFY(!porta.aberta());
        ConfiguraLeitor(porta, [&](const TConfiguracaoPorta &atual) {
            TConfiguracaoPorta c = atual;
            c.Porta = pasta.filePath(QStringLiteral("ttyNAOEXISTE"));
            return std::optional<TConfiguracaoPorta>(c);
        });
        QVERIFY(!porta.aberta());
        QCOMPARE(avisos.count(), 0);
    }

    // ---- both readers of the checkpoint

    void abreLeitores_data()
    {
        QTest::addColumn<QString>("tipo1");
        QTest::addColumn<QString>("tipo2");
        QTest::addColumn<int>("ativa2");
        QTest::addColumn<int>("semPorta");
        QTest::addColumn<bool>("aberto1");
        QTest::addColumn<bool>("aberto2");
        // Rows: both readers serial and active; the second not active; only the second serial;
        // lower case is not serial; and a workstation marked as having no serial port, which opens
        // neither.
        QTest::newRow("both serial") << "S"
                                     << "S" << 1 << 0 << true << true;
        QTest::newRow("second reader not active") << "S"
                                                  << "S" << 0 << 0 << true << false;
        QTest::newRow("barcode reader not serial") << "N"
                                                   << "S" << 1 << 0 << false << true;
        QTest::newRow("lower-case s is not serial") << "s"
                                                    << "s" << 1 << 0 << false << false;
        QTest::newRow("workstation without serial ports") << "S"
                                                          << "S" << 1 << 1 << false << false;
    }
    void abreLeitores()
    {
        QFETCH(QString, tipo1);
        QFETCH(QString, tipo2);
        QFETCH(int, ativa2);
        QFETCH(int, semPorta);
        QFETCH(bool, aberto1);
        QFETCH(bool, aberto2);
        TParPty par1, par2;
        QVERIFY2(par1.inicia(), qPrintable(par1.erro()));
        QVERIFY2(par2.inicia(), qPrintable(par2.erro()));

        // One parametrization carries both readers: the second reader's port and "[" "]" texts are
        // copied from a leitor2 record.
        TParametrizacaoPeriferico p = leitor1(par1.leitor());
        const TParametrizacaoPeriferico p2 = leitor2(par2.leitor(), QStringLiteral("["), QStringLiteral("]"));
        p.AtivaLeitor2 = ativa2;
        p.PortaComunicacaoLeitor2 = p2.PortaComunicacaoLeitor2;
        p.StringInicioLeitor2 = p2.StringInicioLeitor2;
        p.StringFimLeitor2 = p2.StringFimLeitor2;
        p.TipoLeitor = tipo1;
        p.TipoLeitor2 = tipo2;
        p.TerminalSemPortaSerial = semPorta;

        TLeitoresCodigo leitores;
        QSignalSpy codigos(&leitores, &TLeitoresCodigo::leitura);
        QSignalSpy rfid(&leitores, &TLeitoresCodigo::leituraRFID);
        QSignalSpy avisos(&leitores, &TLeitoresCodigo::advertencia);
        // AbreLeitores opens each reader the row allows; none of the rows yields a warning.
        leitores.AbreLeitores(p);
        QCOMPARE(leitores.ComPort.aberta(), aberto1);
        QCOMPARE(leitores.ComPortRFID.aberta(), aberto2);
        QCOMPARE(avisos.count(), 0);

        if (aberto1) {
            QVERIFY(par1.envia("\x02"
                               "105000000000001\r"));
            QTRY_COMPARE_WITH_TIMEOUT(codigos.count(), 1, 20000);
            QCOMPARE(codigos.at(0).at(0).toString(), QStringLiteral("105000000000001"));
        }
        if (aberto2) {
            // A reading on the second reader comes out as leituraRFID; the barcode count checked
            // after it shows it was not also emitted as leitura.
            QVERIFY(par2.envia("[E2003412]"));
            QTRY_COMPARE_WITH_TIMEOUT(rfid.count(), 1, 20000);
            QCOMPARE(rfid.at(0).at(0).toString(), QStringLiteral("E2003412"));
        }
        QCOMPARE(codigos.count(), aberto1 ? 1 : 0);

        // Closing closes both ports; only the ports that were open get a saved group.
        leitores.FechaLeitores(p);
        QVERIFY(!leitores.ComPort.aberta());
        QVERIFY(!leitores.ComPortRFID.aberta());
        QSettings salvo(arquivoPortas(), QSettings::IniFormat);
        QCOMPARE(salvo.childGroups().contains(QStringLiteral("ComPort")), aberto1);
        QCOMPARE(salvo.childGroups().contains(QStringLiteral("ComPortRFID")), aberto2);
    }

    void semLinhaDaEstacaoNadaAbre()
    {
        TLeitoresCodigo leitores;
        QSignalSpy avisos(&leitores, &TLeitoresCodigo::advertencia);
        // A default-constructed parametrization opens nothing and warns nothing.
        const TParametrizacaoPeriferico semLinha;
        leitores.AbreLeitores(semLinha);
        QVERIFY(!leitores.ComPort.aberta());
        QVERIFY(!leitores.ComPortRFID.aberta());
        QCOMPARE(avisos.count(), 0);
    }

    void avisoDoLeitorChegaAoDono()
    {
        TLeitoresCodigo leitores;
        QSignalSpy avisos(&leitores, &TLeitoresCodigo::advertencia);
        const QString nome = pasta.filePath(QStringLiteral("ttyNAOEXISTE"));
        // Warnings from either reader reach the TLeitoresCodigo's own advertencia, in the order
        // they happened.
        QVERIFY(!leitores.AbreLeitorCodigoBarras(leitor1(nome)));
        QVERIFY(!leitores.AbreLeitorRFID(leitor2(nome)));
        QCOMPARE(avisos.count(), 2);
        QCOMPARE(avisos.at(0).at(0).toString(), mensagem(nome));
        QCOMPARE(avisos.at(1).at(0).toString(), mensagem(nome));
    }

    // No serial ports at the workstation, but a port opened with its setup button is still closed
    // (and saved) when the screen closes.
    void semPortaSerialFechaAPortaAbertaNaMao()
    {
        TParPty par;
        QVERIFY2(par.inicia(), qPrintable(par.erro()));
        TParametrizacaoPeriferico p = leitor1(par.leitor());
        p.TerminalSemPortaSerial = 1;
        TLeitoresCodigo leitores;
        leitores.AbreLeitores(p);
        QVERIFY(!leitores.ComPort.aberta());
        // The workstation has no serial port, but the setup button still opens the port by hand.
        ConfiguraLeitor(leitores.ComPort, [&](const TConfiguracaoPorta &atual) {
            TConfiguracaoPorta c = atual;
            c.Porta = par.leitor();
            return std::optional<TConfiguracaoPorta>(c);
        });
        QVERIFY(leitores.ComPort.aberta());
        // The file written when the setup button opened the port is removed, so its existence
        // afterwards proves FechaLeitores saved again on close.
        QVERIFY(QFile::remove(arquivoPortas()));
        leitores.FechaLeitores(p);
        QVERIFY(!leitores.ComPort.aberta());
        QVERIFY(QFile::exists(arquivoPortas()));
    }
};

// A QCoreApplication is enough here: no window is shown, and serial and socket events run in the
// core event loop.
QTEST_GUILESS_MAIN(TstLeitorSerial)
#include "tst_leitor_serial.moc"

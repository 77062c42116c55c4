/*
 * Checks how CarregaParametrizacaoPeriferico turns a row of ZELTA_PCP.PARAMETRO_BALANCA into a
 * TParametrizacaoPeriferico, and checks the text-to-enum and upper-casing helpers it relies on.
 * The conversion tests need no database. The loading tests need a test PostgreSQL server and get a
 * connection from TBancoTeste in initTestCase. Through init they empty the table before every test
 * function and every data row, so each case sees only the rows it inserts. Rows are written as SQL
 * text by insere, and data-driven cases pair a column value with a TLeCampo that reads the one
 * field it should land in.
 */
#include "data/Erro.h"
#include "devices/U_ParametrizacaoPeriferico.h"
#include "tests/suporte/BancoTeste.h"

#include <QLocale>
#include <QTest>
#include <functional>

namespace {

using TLeCampo = std::function<QVariant(const TParametrizacaoPeriferico &)>;

// Five placeholders: %1 takes the extra column list with its leading comma, %2 the id, %3 the
// company, %4 the station inside single quotes and %5 the extra values with their leading comma.
const QString insercaoBase = QStringLiteral(
    "INSERT INTO ZELTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO%1) "
    "VALUES (%2, %3, '%4'%5)");

// Builds one INSERT for the table. For example, insere(1, 2, "TC01", "TIPO_LEITOR", "'S'") gives
// the columns (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR) and VALUES (1, 2,
// 'TC01', 'S'). With no extra columns, both lists stop after ESTACAO. The station is pasted
// between quotes, so a station holding a quote must be passed with the quote doubled, as
// estacaoComAspas does. valores must already be SQL literals.
QString insere(int id, int empresa, const QString &estacao, const QString &colunas = QString(),
               const QString &valores = QString())
{
    // Each arg call fills the lowest placeholder still left, so the order of the calls matters.
    // The last call fills %4 and %5 together in one pass.
    return insercaoBase.arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
        .arg(id)
        .arg(empresa)
        .arg(estacao, valores.isEmpty() ? QString() : QStringLiteral(", ") + valores);
}

} // namespace

// Registers the field reader type with the meta-type system so that a QTest data column can hold
// it, as conversao_data needs.
Q_DECLARE_METATYPE(TLeCampo)

class TstParametrizacaoPeriferico : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Connection on which the tests run their own inserts and deletes; it stays null when
    // initTestCase skips.
    std::unique_ptr<TGlobal_Library> lib;

    // Deletes every row of the table, for any company or station.
    void limpa() { TBancoTeste::executa(*lib, QStringLiteral("DELETE FROM ZELTA_PCP.PARAMETRO_BALANCA")); }

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase()
    {
        // Without a test server the whole test case is skipped.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        // The tests pass this connection to TBancoTeste::executa for their own statements.
        lib = banco->conecta(QStringLiteral("1"));
    }
    void cleanupTestCase()
    {
        // The connection is released before the test database object that handed it out, the
        // reverse of the order in initTestCase.
        lib.reset();
        banco.reset();
    }
    // QtTest calls init before each test function and before each data row, so every case starts
    // from an empty table.
    void init() { limpa(); }

    // ---- conversions, without the database

    void paridade_data()
    {
        // The rows show that ParidadeDoTexto ignores letter case but not accents or surrounding
        // blanks. Any text it does not recognise, the empty one included, becomes ppEspaco:
        // "IMPAR", " PAR" and "ODD" all land there.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("paridade");
        QTest::newRow("NENHUM") << "NENHUM" << int(ppNenhum);
        QTest::newRow("nenhum") << "nenhum" << int(ppNenhum);
        QTest::newRow("Par") << "Par" << int(ppPar);
        QTest::newRow("ÍMPAR") << QStringLiteral("ÍMPAR") << int(ppImpar);
        QTest::newRow("ímpar in lower case") << QStringLiteral("ímpar") << int(ppImpar);
        QTest::newRow("IMPAR without the accent") << "IMPAR" << int(ppEspaco);
        QTest::newRow("marca") << "marca" << int(ppMarca);
        QTest::newRow("espaço") << QStringLiteral("espaço") << int(ppEspaco);
        // Empty text gives ppEspaco, not ppNenhum.
        QTest::newRow("empty") << "" << int(ppEspaco);
        QTest::newRow("blank around PAR is not PAR") << " PAR" << int(ppEspaco);
        QTest::newRow("English odd") << "ODD" << int(ppEspaco);
    }
    void paridade()
    {
        QFETCH(QString, texto);
        QFETCH(int, paridade);
        // The enums are compared as int so that they fit the int data column.
        QCOMPARE(int(ParidadeDoTexto(texto)), paridade);
    }

    void controleFluxo_data()
    {
        // Only the three names are recognised, and case is ignored. Anything else, such as RTS or
        // empty text, becomes cfNenhum.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fluxo");
        QTest::newRow("nenhum") << "nenhum" << int(cfNenhum);
        QTest::newRow("Hardware") << "Hardware" << int(cfHardware);
        QTest::newRow("software") << "software" << int(cfSoftware);
        QTest::newRow("RTS") << "RTS" << int(cfNenhum);
        QTest::newRow("empty") << "" << int(cfNenhum);
    }
    void controleFluxo()
    {
        QFETCH(QString, texto);
        QFETCH(int, fluxo);
        QCOMPARE(int(ControleFluxoDoTexto(texto)), fluxo);
    }

    void maiusculaPorta_data()
    {
        // Windows port names are upper-cased, including the device form. Linux paths and bare
        // Linux device names keep their case, because file names on that system are
        // case-sensitive. The empty name stays empty.
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("com2") << "com2"
                              << "COM2";
        // The escaped literal is the text \\.\com3, and only its com3 part changes.
        QTest::newRow("Windows device name") << "\\\\.\\com3"
                                             << "\\\\.\\COM3";
        QTest::newRow("Linux path keeps its case") << "/dev/ttyUSB0"
                                                   << "/dev/ttyUSB0";
        QTest::newRow("bare Linux device name keeps its case") << "ttyUSB0"
                                                               << "ttyUSB0";
        QTest::newRow("by-id path") << "/dev/serial/by-id/usb-Leitor_Ab-if00"
                                    << "/dev/serial/by-id/usb-Leitor_Ab-if00";
        QTest::newRow("empty") << ""
                               << "";
    }
    void maiusculaPorta()
    {
        QFETCH(QString, porta);
        QFETCH(QString, esperada);
        QCOMPARE(MaiusculaPorta(porta), esperada);
    }

    // MaiusculaLocal follows the default QLocale. Accented Portuguese letters keep their accents
    // when upper-cased, and under Turkish the letter i becomes U+0130.
    void maiusculaSegueOIdioma()
    {
        QCOMPARE(MaiusculaLocal(QStringLiteral("balança ímpar")), QStringLiteral("BALANÇA ÍMPAR"));
        const QLocale antes;
        // The default locale is put back before any QCOMPARE, because a failing QCOMPARE returns
        // at once and would leave Turkish as the default for every later test.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        const QString turco = MaiusculaLocal(QStringLiteral("i"));
        QLocale::setDefault(antes);
        // Turkish upper-cases the dotted i to the dotted capital
        QCOMPARE(turco, QStringLiteral("\u0130"));
        QCOMPARE(MaiusculaLocal(QStringLiteral("i")), QStringLiteral("I"));
    }

    // ---- loading

    void semLinha()
    {
        // Neither lookup below may find anything. That holds only if company and station must both
        // match and the station comparison respects case.
        TBancoTeste::executa(
            *lib,
            insere(1, 2, QStringLiteral("TC01"), QStringLiteral("TIPO_LEITOR"), QStringLiteral("'S'")) +
                QLatin1Char(';') +
                insere(2, 1, QStringLiteral("TC02"), QStringLiteral("TIPO_LEITOR"), QStringLiteral("'S'")));
        // another company's row, another station's row, and the station's name in another case
        for (const auto &[empresa, estacao] :
             {std::pair{1, QStringLiteral("TC01")}, std::pair{1, QStringLiteral("tc02")}}) {
            const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(empresa, estacao);
            QVERIFY(!p.Parametrizado);
            // With no row, the two stabilisation fields default to 1, while a row whose column is
            // NULL gives 0 (see conversao).
            QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
            QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
            QCOMPARE(p.TipoLeitor, QString());
            // With no row the reader parity is ppNenhum, whereas a row with a NULL PARIDADE_LEITOR
            // gives ppEspaco.
            QCOMPARE(p.ParidadeLeitor, ppNenhum);
            QCOMPARE(p.ControleFluxoLeitor, cfNenhum);
            // Comparing with a default-constructed value shows that nothing else is filled in when
            // no row matches.
            QVERIFY(p == TParametrizacaoPeriferico());
        }
    }

    void linhaCompleta()
    {
        // One row with every mapped column set, chosen so that each conversion shows. Lower-case
        // names come back upper-cased, 'SE' and 'Zx' keep only their first character, 2.7 rounds
        // to 3, 1.5 stop bits stay fractional, and the parity and flow texts of each reader become
        // their enums.
        TBancoTeste::executa(
            *lib,
            insere(
                7, 1, QStringLiteral("TC-ABATE"),
                QStringLiteral(
                    "ARMAZENA_BUFFER, BALANCA, PORTA, SLEEP, CARACTER_ESTAB, CARACTER_ZERADA, "
                    "MASCARA_STRING_PESO, "
                    "UTILIZA_ESTABILIZACAO_BALANCA, UTILIZA_ESTABILIZACAO_BALANCAO, TAMANHO_STRING, "
                    "NUMERO_DECIMAIS, INICIO_STRING, FIM_STRING, POSICOES_PESO, POSICOES_ESTAB, "
                    "QUANTIDADE_VERIFICACAO_PESO, VARIACAO_VERIFICACAO_PESO, BITS_SEGUNDOS, BITS_DADOS, "
                    "BITS_PARADA, PARIDADE, CONTROLE_FLUXO, PORTA_LEITOR, TIPO_LEITOR, STRING_INICIO_LEITOR, "
                    "STRING_FIM_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, "
                    "PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR, ENVIAR_FEEDBACK_LEITOR_SERIAL, ATIVA_LEITOR_2, "
                    "PORTA_LEITOR_2, TIPO_LEITOR_2, STRING_INICIO_LEITOR_2, STRING_FIM_LEITOR_2, "
                    "BITS_SEGUNDOS_LEITOR_2, BITS_DADOS_LEITOR_2, BITS_PARADA_LEITOR_2, PARIDADE_LEITOR_2, "
                    "CONTROLE_FLUXO_LEITOR_2, ENV_FEEDBACK_LEITOR_SERIAL_2, UTILIZA_LEITOR_PH, "
                    "PORTA_LEITOR_PH, "
                    "TIPO_LEITOR_PH, STRING_INICIO_LEITOR_PH, STRING_FIM_LEITOR_PH, BITS_SEGUNDOS_LEITOR_PH, "
                    "BITS_DADOS_LEITOR_PH, BITS_PARADA_LEITOR_PH, PARIDADE_LEITOR_PH, "
                    "CONTROLE_FLUXO_LEITOR_PH, "
                    "TAMANHO_MEDICAO_PH, POSICAO_INICIO_MEDICAO_PH, NUMERO_DECIMAIS_MEDICAO_PH, "
                    "USA_SPOOL_IMPRESSAO_ETIQUETA, TERMINAL_SEM_PORTA_SERIAL, TERMINAL_DIF"),
                QStringLiteral("1, 'toledo', 'com1', 250, 'SE', 'Zx', '9999.99', 0, 2, 17, 3, 2, 13, 4, 1, "
                               "5, 2.7, 4800, 7, 1.5, 'par', 'hardware', 'com2', 'S', '#', '$', 19200, 8, 1, "
                               "'ímpar', 'software', 1, 1, '/dev/ttyUSB1', 'S', '[', ']', 38400, 7, 2, "
                               "'marca', 'Hardware', 1, 1, 'com4', 'S', '<', '>', 2400, 6, 1, 'nenhum', "
                               "'nenhum', 8, 3, 2, 1, 0, 1")));

        const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("TC-ABATE"));
        TParametrizacaoPeriferico e;
        e.Parametrizado = true;
        e.ArmazenaBuffer = true;
        // Upper-cased from 'toledo'.
        e.Balanca = QStringLiteral("TOLEDO");
        e.PortaComunicacao = QStringLiteral("COM1");
        e.TempoEspera = 250;
        e.CaracterEstab = QStringLiteral("S");
        // CARACTER_ZERADA 'Zx' loads into CaracterOsc as its first character only.
        e.CaracterOsc = QStringLiteral("Z");
        e.MascaraStringPeso = QStringLiteral("9999.99");
        e.UtilizaEstabilizacaoBalanca = 0;
        e.UtilizaEstabilizacaoBalancao = 2;
        e.TamanhoString = 17;
        e.NumeroDecimais = 3;
        e.CaracterInicio = 2;
        e.CaracterFim = 13;
        e.PosicoesInicioPeso = 4;
        e.PosicoesInicioEstab = 1;
        e.QuantidadeVerificacaoPeso = 5;
        // VARIACAO_VERIFICACAO_PESO 2.7, rounded to the nearest whole number.
        e.VariacaoVerificacaoPeso = 3;
        e.BitsSegundos = 4800;
        e.BitsDados = 7;
        // Stop bits keep the half, so this field holds fractions.
        e.BitsParada = 1.5;
        e.Paridade = ppPar;
        e.ControleFluxo = cfHardware;
        e.PortaComunicacaoLeitor = QStringLiteral("COM2");
        e.TipoLeitor = QStringLiteral("S");
        e.StringInicioLeitor = QStringLiteral("#");
        e.StringFimLeitor = QStringLiteral("$");
        e.BitsSegundosLeitor = 19200;
        e.BitsDadosLeitor = 8;
        e.BitsParadaLeitor = 1;
        e.ParidadeLeitor = ppImpar;
        e.ControleFluxoLeitor = cfSoftware;
        e.EnviarFeedBackLeitorSerial = 1;
        e.AtivaLeitor2 = 1;
        // A Linux path keeps its case, unlike the Windows names COM1, COM2 and COM4.
        e.PortaComunicacaoLeitor2 = QStringLiteral("/dev/ttyUSB1");
        e.TipoLeitor2 = QStringLiteral("S");
        e.StringInicioLeitor2 = QStringLiteral("[");
        e.StringFimLeitor2 = QStringLiteral("]");
        e.BitsSegundosLeitor2 = 38400;
        e.BitsDadosLeitor2 = 7;
        e.BitsParadaLeitor2 = 2;
        e.ParidadeLeitor2 = ppMarca;
        e.ControleFluxoLeitor2 = cfHardware;
        e.EnviarFeedBackLeitorSerial2 = 1;
        e.TerminalPossuiLeitorPH = 1;
        e.PortaComunicacaoLeitorPH = QStringLiteral("COM4");
        e.TipoLeitorPH = QStringLiteral("S");
        e.StringInicioLeitorPH = QStringLiteral("<");
        e.StringFimLeitorPH = QStringLiteral(">");
        e.BitsSegundosLeitorPH = 2400;
        e.BitsDadosLeitorPH = 6;
        e.BitsParadaLeitorPH = 1;
        e.ParidadeLeitorPH = ppNenhum;
        e.ControleFluxoLeitorPH = cfNenhum;
        e.TamanhoMedicaoPH = 8;
        e.PosicaoInicioMedicaoPH = 3;
        e.NumeroDecimaisMedicaoPH = 2;
        e.UsaSpoolImpressaoEtiqueta = true;
        e.TerminalSemPortaSerial = 0;
        e.terminalDIF = 1;

        // field by field first, so that a failure names the field
        QCOMPARE(p.Balanca, e.Balanca);
        QCOMPARE(p.PortaComunicacao, e.PortaComunicacao);
        QCOMPARE(p.CaracterEstab, e.CaracterEstab);
        QCOMPARE(p.CaracterOsc, e.CaracterOsc);
        QCOMPARE(p.VariacaoVerificacaoPeso, e.VariacaoVerificacaoPeso);
        QCOMPARE(p.BitsParada, e.BitsParada);
        QCOMPARE(p.Paridade, e.Paridade);
        QCOMPARE(p.ControleFluxo, e.ControleFluxo);
        QCOMPARE(p.PortaComunicacaoLeitor, e.PortaComunicacaoLeitor);
        QCOMPARE(p.ParidadeLeitor, e.ParidadeLeitor);
        QCOMPARE(p.ControleFluxoLeitor, e.ControleFluxoLeitor);
        QCOMPARE(p.PortaComunicacaoLeitor2, e.PortaComunicacaoLeitor2);
        QCOMPARE(p.BitsParadaLeitor2, e.BitsParadaLeitor2);
        QCOMPARE(p.ParidadeLeitor2, e.ParidadeLeitor2);
        QCOMPARE(p.ControleFluxoLeitor2, e.ControleFluxoLeitor2);
        QCOMPARE(p.PortaComunicacaoLeitorPH, e.PortaComunicacaoLeitorPH);
        QCOMPARE(p.TerminalPossuiLeitorPH, e.TerminalPossuiLeitorPH);
        // The whole-struct comparison catches any field not checked one by one above.
        QVERIFY(p == e);
    }

    // One column of an otherwise empty row, and the field it loads into.
    void conversao_data()
    {
        // valor is pasted as an SQL literal, so text values carry their own quotes and NULL is
        // written bare.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        // campo pulls the one field under test out of the loaded struct as a QVariant, so a single
        // test body serves fields of every type.
        QTest::addColumn<TLeCampo>("campo");
        QTest::addColumn<QVariant>("esperado");

        const TLeCampo paridadeLeitor = [](const TParametrizacaoPeriferico &p) {
            return QVariant(int(p.ParidadeLeitor));
        };
        const TLeCampo fluxoLeitor = [](const TParametrizacaoPeriferico &p) {
            return QVariant(int(p.ControleFluxoLeitor));
        };
        const TLeCampo estab = [](const TParametrizacaoPeriferico &p) { return QVariant(p.CaracterEstab); };
        const TLeCampo variacao = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.VariacaoVerificacaoPeso);
        };
        const TLeCampo portaLeitor = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.PortaComunicacaoLeitor);
        };
        const TLeCampo bitsParada = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.BitsParadaLeitor);
        };
        const TLeCampo estabBalanca = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.UtilizaEstabilizacaoBalanca);
        };
        const TLeCampo armazena = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.ArmazenaBuffer);
        };
        const TLeCampo spool = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.UsaSpoolImpressaoEtiqueta);
        };
        const TLeCampo sleep = [](const TParametrizacaoPeriferico &p) { return QVariant(p.TempoEspera); };
        const TLeCampo inicio = [](const TParametrizacaoPeriferico &p) {
            return QVariant(p.StringInicioLeitor);
        };
        const TLeCampo balanca = [](const TParametrizacaoPeriferico &p) { return QVariant(p.Balanca); };

        QTest::newRow("ímpar in lower case") << "PARIDADE_LEITOR"
                                             << "'ímpar'" << paridadeLeitor << QVariant(int(ppImpar));
        QTest::newRow("IMPAR without accent") << "PARIDADE_LEITOR"
                                              << "'IMPAR'" << paridadeLeitor << QVariant(int(ppEspaco));
        // A NULL parity column gives ppEspaco, the fallback for unrecognised text, and not the
        // ppNenhum of the default struct.
        QTest::newRow("no parity text") << "PARIDADE_LEITOR"
                                        << "NULL" << paridadeLeitor << QVariant(int(ppEspaco));
        QTest::newRow("Nenhum") << "PARIDADE_LEITOR"
                                << "'Nenhum'" << paridadeLeitor << QVariant(int(ppNenhum));
        QTest::newRow("flow RTS") << "CONTROLE_FLUXO_LEITOR"
                                  << "'RTS'" << fluxoLeitor << QVariant(int(cfNenhum));
        QTest::newRow("flow software") << "CONTROLE_FLUXO_LEITOR"
                                       << "'Software'" << fluxoLeitor << QVariant(int(cfSoftware));
        QTest::newRow("CARACTER_ESTAB SE") << "CARACTER_ESTAB"
                                           << "'SE'" << estab << QVariant(QStringLiteral("S"));
        QTest::newRow("CARACTER_ESTAB null") << "CARACTER_ESTAB"
                                             << "NULL" << estab << QVariant(QString());
        // Rounding goes to the nearest whole number, with halves going to the even neighbour: 2.7
        // gives 3, 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("variation 2.7") << "VARIACAO_VERIFICACAO_PESO"
                                       << "2.7" << variacao << QVariant(3.0);
        QTest::newRow("variation 2.5 to even") << "VARIACAO_VERIFICACAO_PESO"
                                               << "2.5" << variacao << QVariant(2.0);
        QTest::newRow("variation 3.5 to even") << "VARIACAO_VERIFICACAO_PESO"
                                               << "3.5" << variacao << QVariant(4.0);
        QTest::newRow("variation null") << "VARIACAO_VERIFICACAO_PESO"
                                        << "NULL" << variacao << QVariant(0.0);
        QTest::newRow("port upper-cased") << "PORTA_LEITOR"
                                          << "'com3'" << portaLeitor << QVariant(QStringLiteral("COM3"));
        QTest::newRow("device path kept")
            << "PORTA_LEITOR"
            << "'/dev/ttyACM0'" << portaLeitor << QVariant(QStringLiteral("/dev/ttyACM0"));
        QTest::newRow("stop bits 1.5") << "BITS_PARADA_LEITOR"
                                       << "1.5" << bitsParada << QVariant(1.5);
        QTest::newRow("stop bits null") << "BITS_PARADA_LEITOR"
                                        << "NULL" << bitsParada << QVariant(0.0);
        // Within a row, NULL reads as 0, unlike the default of 1 that semLinha sees when there is
        // no row at all.
        QTest::newRow("stabilisation null in a row is 0") << "UTILIZA_ESTABILIZACAO_BALANCA"
                                                          << "NULL" << estabBalanca << QVariant(0);
        QTest::newRow("buffer flag 1") << "ARMAZENA_BUFFER"
                                       << "1" << armazena << QVariant(true);
        // Only the value 1 makes the flag true; 2 reads as false.
        QTest::newRow("buffer flag 2 is not 1") << "ARMAZENA_BUFFER"
                                                << "2" << armazena << QVariant(false);
        QTest::newRow("spool flag null") << "USA_SPOOL_IMPRESSAO_ETIQUETA"
                                         << "NULL" << spool << QVariant(false);
        QTest::newRow("sleep null") << "SLEEP"
                                    << "NULL" << sleep << QVariant(0);
        // Reader start text keeps its case, unlike the scale name and the ports.
        QTest::newRow("start text kept as written") << "STRING_INICIO_LEITOR"
                                                    << "'aB'" << inicio << QVariant(QStringLiteral("aB"));
        QTest::newRow("scale upper-cased with accents")
            << "BALANCA"
            << "'balança'" << balanca << QVariant(QStringLiteral("BALANÇA"));
    }
    void conversao()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(TLeCampo, campo);
        QFETCH(QVariant, esperado);
        TBancoTeste::executa(*lib, insere(1, 1, QStringLiteral("TC01"), coluna, valor));
        const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("TC01"));
        // A row holding only the key columns and one other column still counts as configured.
        QVERIFY(p.Parametrizado);
        QCOMPARE(campo(p), esperado);
    }

    // a workstation with two rows gets the same one whatever order they were written in (and so
    // whatever order the server hands them back)
    void primeiraLinhaDaEstacao_data()
    {
        QTest::addColumn<bool>("invertida");
        QTest::newRow("COM9 written first") << false;
        QTest::newRow("COM3 written first") << true;
    }
    void primeiraLinhaDaEstacao()
    {
        QFETCH(bool, invertida);
        // Row id 9 carries COM9 and row id 3 carries COM3. COM3, from the lower id, must be loaded
        // in both write orders.
        QString a =
            insere(9, 1, QStringLiteral("TC01"), QStringLiteral("PORTA_LEITOR"), QStringLiteral("'COM9'"));
        QString b =
            insere(3, 1, QStringLiteral("TC01"), QStringLiteral("PORTA_LEITOR"), QStringLiteral("'COM3'"));
        // The swap changes only the order of writing, not the ids.
        if (invertida)
            std::swap(a, b);
        // Both inserts go to the server as one batch separated by a semicolon.
        TBancoTeste::executa(*lib, a + QLatin1Char(';') + b);
        QCOMPARE(CarregaParametrizacaoPeriferico(1, QStringLiteral("TC01")).PortaComunicacaoLeitor,
                 QStringLiteral("COM3"));
    }

    void estacaoComAspas()
    {
        // the workstation name is bound, never pasted into the statement
        TBancoTeste::executa(*lib, insere(1, 1, QStringLiteral("O''BRIEN")));
        // The doubled quote in the SQL literal stores the name as O'BRIEN, and the lookup must
        // find it by its plain spelling.
        QVERIFY(CarregaParametrizacaoPeriferico(1, QStringLiteral("O'BRIEN")).Parametrizado);
        // Pasted into the WHERE text, this name would match every row. As a bound value it matches
        // no station, so nothing is loaded.
        QVERIFY(!CarregaParametrizacaoPeriferico(1, QStringLiteral("' OR '1'='1")).Parametrizado);
    }

    void erroDoBancoChegaAoChamador_data()
    {
        // Each row damages the schema in a different way. The column case inserts a matching row
        // first, so the failure occurs while there is a row to load.
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<bool>("comLinha");
        QTest::newRow("table missing") << "DROP TABLE ZELTA_PCP.PARAMETRO_BALANCA" << false;
        QTest::newRow("column missing")
            << "ALTER TABLE ZELTA_PCP.PARAMETRO_BALANCA DROP COLUMN PARIDADE_LEITOR" << true;
    }
    void erroDoBancoChegaAoChamador()
    {
        QFETCH(QString, estrago);
        QFETCH(bool, comLinha);
        // a database of its own, since this one is damaged
        TBancoTeste outro;
        auto l = outro.conecta(QStringLiteral("1"));
        if (comLinha)
            TBancoTeste::executa(*l, insere(1, 1, QStringLiteral("TC01")));
        // on the server, the application role does not own the tables
        TBancoTeste::executa(*l, (outro.postgres() ? QStringLiteral("RESET ROLE;") : QString()) + estrago);
        // The database error must come out of the loader as an EErro exception.
        QVERIFY_THROWS_EXCEPTION(EErro, CarregaParametrizacaoPeriferico(1, QStringLiteral("TC01")));
    }
};

// Runs the tests with a QCoreApplication only, since nothing here shows widgets.
QTEST_GUILESS_MAIN(TstParametrizacaoPeriferico)
#include "tst_parametrizacao_periferico.moc"

// The kill sheet of a slaughter day against a real ERP database: each column's number per lot from the
// rows the fixture wrote, each flag raised and not raised, the day's totals, the chart, the exact CSV,
// the HTML and the PDF written by zelta-relatorio (the PDF read back with pdftotext), an empty day,
// and the refusals of a bad date and an unknown company.

#include "data/Erro.h"
#include "relatorios/U_RelatorioAbate.h"
#include "tests/suporte/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Loads one slaughter day of company 1 from a PostgreSQL test database and checks the report
// against hand-counted numbers. It also checks the alert and rate rules on structs built by hand,
// and runs the zelta-relatorio command as a child process for CSV, HTML, PDF, an empty day and
// refusals. initTestCase must run first: it skips the whole case when no server is available, and
// otherwise opens the connection and writes the fixture once. Slots that call carrega read those
// same rows and none of them writes. roda points the command at the same server through --banco,
// and the HTML and PDF files go into the shared temporary folder pasta.
const QDate Dia(2024, 3, 5);

// Company 1 ("FRIGORIFICO TESTE") slaughters on Dia:
// - lot 7 (id 500, order 100, position 1, destination UE with its own codes SB-UE, SX-UE, NR-UE): 10
//   heads (6 male, 4 female), permits declaring 6 male and 4 female; 12 registrations (over-read): one
//   each of SB-UE, SX-UE and NR-UE, two ear tags typed by hand, 8 male and 4 female, results EX 8, NE 2,
//   NR 2; disqualified: VACINA 2 animals, CONTUSAO 1 (an ABSCESSO the destination let pass, "EX", does
//   not count); EcoTrace: sequences 1 to 10 delivered every 5 minutes from 08:00 (sequence 5 after a
//   failed attempt), 11 failed only, 12 never tried (a delivery of "its" identifier the day before does
//   not count);
// - lot 8 (id 501, order 101, position 2, destination CHINA without codes): 5 male heads, permits
//   declaring 6; 5 registrations, all delivered, from 09:00 every 10 minutes;
// - lot 9 (id 502, order 102, position 3): 6 heads (4 female, 2 of an item without species), no
//   permits, nothing registered.
// Company 2 slaughters lot 600 on the same day; company 1 registered lot 7 the day before too.
QString fixture()
{
    // Collects SQL chunks that are joined with newlines at the end and run as one script; rows are
    // listed so that every id a row refers to is inserted before it.
    QStringList s;
    // Fixed rows. Lot 7's permit gives FAIXA1_M 3 + FAIXA2_M 3 = 6 males and FAIXA1_F 4 females.
    // Lot 8's gives FAIXA3_M 6 for 5 heads received. Lot 9's item 5022 has a NULL species, so its
    // 2 heads count in cabecas but as neither sex.
    s << QStringLiteral(R"SQL(
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 'FRIGORIFICO TESTE LTDA', 'FRIGORIFICO TESTE');
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS');
INSERT INTO ZELTA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, ATIVO) VALUES (1, 'ECOTRACE', 1);
INSERT INTO ZELTA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, ATIVO) VALUES (1, 1, 'EnviaCorrelacionamentoAbate', 1);
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (10, 'UE', 'UNIAO EUROPEIA');
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (11, 'CHINA', 'CHINA');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (1, 'NR', 'NAO RASTREADO');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (2, 'SB', 'SEM BRINCO');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (3, 'SB-EX', 'SEM BRINCO EXPORTAVEL');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 1, 'NR-UE');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 2, 'SB-UE');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 3, 'SX-UE');
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ATIVO) VALUES (1, 'BOI', 'M', 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ATIVO) VALUES (2, 'VACA', 'F', 1);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE) VALUES (100, 1, '2024-03-05 00:00:00');
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE) VALUES (101, 1, '2024-03-05 00:00:00');
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE) VALUES (102, 1, '2024-03-05 00:00:00');
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE) VALUES (200, 2, '2024-03-05 00:00:00');
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (1000, 100, 1);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (1010, 101, 1);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (1020, 102, 1);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (2000, 200, 2);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5001, 1000, 1, 6);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5002, 1000, 2, 4);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5011, 1010, 1, 5);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5021, 1020, 2, 4);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5022, 1020, NULL, 2);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5031, 2000, 1, 3);
INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_ORDEM_COMPRA_GADO, ID_RECEBIMENTO_GADO, NUMERO_GTA, FAIXA1_M, FAIXA2_M, FAIXA1_F) VALUES (1, 100, 1000, '111', 3, 3, 4);
INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_ORDEM_COMPRA_GADO, ID_RECEBIMENTO_GADO, NUMERO_GTA, FAIXA3_M) VALUES (2, 101, 1010, '222', 6);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (500, 100, 7, '2024-03-05 00:00:00', 1, 10);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (501, 101, 8, '2024-03-05 00:00:00', 2, 11);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (502, 102, 9, '2024-03-05 00:00:00', 3, 11);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (600, 200, 60, '2024-03-05 00:00:00', 1, 11);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (1, 500, 1, 5001, 6);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (2, 500, 2, 5002, 4);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (3, 501, 3, 5011, 5);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (4, 502, 4, 5021, 4);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (5, 600, 5, 5031, 3);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (6, 502, 4, 5022, 2);
)SQL");
    // Appends one REGISTRO_ABATE insert. Here lote is the ID_LOTE_ABATE (500, 501, ...), not the
    // lot number shown in the report, and manual is written as 0 or 1.
    const auto registro = [&s](int id, const char *dia, int empresa, int lote, int sequencia,
                               const QString &brinco, const char *sexo, const char *resultado, int manual) {
        // Each chained arg fills the lowest placeholder still left, so the order of the calls must
        // follow %1 to %9; the two-argument call fills %7 and %8.
        s << QStringLiteral(
                 "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                 "NUMERO_BRINCO, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, RESULTADO_CLASSIFICACAO, MANUAL) "
                 "VALUES (%1, '%2 00:00:00', %3, '%4', %5, %6, '%7', '%8', %9);")
                 .arg(id)
                 .arg(QLatin1String(dia))
                 .arg(empresa)
                 .arg(brinco)
                 .arg(lote)
                 .arg(sequencia)
                 .arg(QLatin1String(sexo), QLatin1String(resultado))
                 .arg(manual);
    };
    // Appends one EcoTrace log row for API 1 and resource 1; the link to a registration exists
    // only through the identifier text.
    const auto log = [&s](int id, const QString &identificador, const char *situacao,
                          const QString &momento) {
        // QString::arg replaces every occurrence of the lowest placeholder, so momento fills both
        // DATA_HORA and DATA_REGISTRO through the two %2.
        s << QStringLiteral(
                 "INSERT INTO ZELTA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_API, "
                 "ID_INTEGRACAO_RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO, DATA_REGISTRO) "
                 "VALUES (%1, 1, 1, '%2', '%3', 1, '%4', '%2');")
                 .arg(id)
                 .arg(momento, identificador, QString::fromUtf8(situacao));
    };
    // lot 7
    registro(1, "2024-03-05", 1, 500, 1, QStringLiteral("SB-UE"), "M", "NR", 0);
    // SX-UE is the UE destination's code for SB-EX, so it counts as sbEx. SB-UE and NR-UE count as
    // sb and nr, and registrations 1 and 3 give resultadoNr 2.
    registro(2, "2024-03-05", 1, 500, 2, QStringLiteral("SX-UE"), "M", "EX", 0);
    // This registration, plus 9, 10 and 11 below, make lot 7's 4 females.
    registro(3, "2024-03-05", 1, 500, 3, QStringLiteral("NR-UE"), "F", "NR", 0);
    // Tags 0105500004821004 to ...12. Males are 4 to 8 and 12, so 6 plus SB-UE and SX-UE give 8.
    // NE for 10 and 11 gives ne 2. EX for 4 to 9 and 12 plus SX-UE gives ex 8. Only 4 and 5 are
    // typed by hand.
    for (int seq = 4; seq <= 12; ++seq)
        registro(seq, "2024-03-05", 1, 500, seq,
                 QStringLiteral("01055000048210%1").arg(seq, 2, 10, QLatin1Char('0')),
                 seq <= 8 || seq == 12 ? "M" : "F", seq == 10 || seq == 11 ? "NE" : "EX",
                 seq == 4 || seq == 5 ? 1 : 0);
    // Registration 11 carries two reasons, so VACINA sums to 2 over registrations 10 and 11 and
    // CONTUSAO to 1. Registration 12's ABSCESSO has result EX and must stay out of the counts.
    s << QStringLiteral("INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                        "MOTIVO_DESCLASSIFICACAO, "
                        "PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) VALUES (1, 10, 'VACINA', 'CUR', 'NE');\n"
                        "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                        "MOTIVO_DESCLASSIFICACAO, "
                        "PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) VALUES (2, 11, 'VACINA', 'CUR', 'NE');\n"
                        "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                        "MOTIVO_DESCLASSIFICACAO, "
                        "PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) VALUES (3, 11, 'CONTUSAO', 'CAL', 'NE');\n"
                        "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                        "MOTIVO_DESCLASSIFICACAO, "
                        "PONTO_CONTROLE, RESULTADO_CLASSIFICACAO) VALUES (4, 12, 'ABSCESSO', 'CAL', 'EX');");
    // Base time 08:00 on Dia for lot 7's log rows.
    const QDateTime oito(Dia, QTime(8, 0));
    // Formats a moment the same way as the timestamp literals in the fixed rows.
    const auto momento = [](const QDateTime &m) { return m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    // One counter across all loops keeps ID_INTEGRACAO_LOG unique.
    int idLog = 1;
    // Sequence n is stamped at 08:00 + (n-1)·300 s, so sequence 10 lands at 08:45.
    for (int seq = 1; seq <= 10; ++seq) {
        const QDateTime m = oito.addSecs((seq - 1) * 300);
        // Sequence 5 fails at 08:20 and succeeds at 08:20:30. comHorario of 11 expects it to be
        // counted once, not twice.
        if (seq == 5)
            log(idLog++, QStringLiteral("Lote 100-1 - Sequêncial 5"), "Falha na Execução", momento(m));
        // Lot 7 belongs to order 100 at lot position 1, which is what the "Lote 100-1" prefix
        // carries.
        log(idLog++, QStringLiteral("Lote 100-1 - Sequêncial %1").arg(seq), "Executada",
            momento(seq == 5 ? m.addSecs(30) : m));
    }
    // Sequence 11 only fails, at 08:00 + 3000 s = 08:50. It is not delivered, yet its time is the
    // lot's ultimo and it counts in comHorario, as numerosDeCadaLote expects.
    log(idLog++, QStringLiteral("Lote 100-1 - Sequêncial 11"), "Falha na Execução",
        momento(oito.addSecs(3000)));
    // A delivery stamped on 2024-03-04 must not count for Dia, so sequences 11 and 12 make
    // semEcotrace 2 and sequence 12 has no time.
    log(idLog++, QStringLiteral("Lote 100-1 - Sequêncial 12"), "Executada", momento(oito.addDays(-1)));
    // lot 8
    for (int i = 0; i < 5; ++i) {
        // Lot 8 registrations 13 to 17, all male and EX, with readable tags.
        registro(13 + i, "2024-03-05", 1, 501, 13 + i, QStringLiteral("01055000048220%1").arg(i), "M", "EX",
                 0);
        // Delivered at 09:00, 09:10, ..., 09:40: 4 intervals in 40 minutes give 6 heads per hour.
        log(idLog++, QStringLiteral("Lote 101-2 - Sequêncial %1").arg(13 + i), "Executada",
            momento(QDateTime(Dia, QTime(9, 0)).addSecs(600 * i)));
    }
    // other days and companies
    registro(30, "2024-03-04", 1, 500, 1, QStringLiteral("0105500004829999"), "M", "EX", 0);
    // Company 2's manual SB registration must not reach company 1's lots or totals.
    registro(31, "2024-03-05", 2, 600, 1, QStringLiteral("SB"), "M", "NR", 1);
    // Statements are separated by newlines; each one already ends with its own semicolon.
    return s.join(QLatin1Char('\n'));
}

// The command is looked up next to the test binary, so it has to be built into the same folder.
QString programa(const QString &nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Result of one command run; status stays -1 when the run times out or crashes, so any comparison
// with 0 or 2 then fails.
struct TResultado
{
    int status = -1;
    QByteArray saida;
    QString erro;
};

} // namespace

// QTest runs the private slots in declaration order, each data function feeding the slot of the
// same name row by row.
class TstRelatorioAbate : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Connection for company "1", used by the in-process calls; it comes from banco.
    std::unique_ptr<TGlobal_Library> lib;
    // Removed with its contents when the test object is destroyed; it holds the HTML and PDF files
    // the command writes.
    QTemporaryDir pasta;

    // Prepends --banco with the test server's name to the given arguments, so the child reads the
    // same fixture.
    TResultado roda(const QStringList &argumentos)
    {
        QProcess p;
        p.start(programa(QStringLiteral("zelta-relatorio")),
                QStringList{QStringLiteral("--banco"), banco->serverName()} + argumentos);
        TResultado r;
        // After 60 s without exit, or after a crash, the default result is returned with status -1
        // and no output.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = p.exitCode();
        r.saida = p.readAllStandardOutput();
        r.erro = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Always company 1; the day defaults to the fixture's Dia.
    TRelatorioAbate carrega(QDate dia = Dia) { return CarregaRelatorioAbate(*lib, 1, dia); }

private Q_SLOTS:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test in the class.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        lib = banco->conecta(QStringLiteral("1"));
        // The fixture is written once for the whole run, not per slot.
        TBancoTeste::executa(*lib, fixture());
    }
    // Releases lib before banco, the reverse of their creation order.
    void cleanupTestCase()
    {
        lib.reset();
        banco.reset();
    }

    // Every expected number here is traced from the fixture rows above.
    void numerosDeCadaLote()
    {
        const TRelatorioAbate r = carrega();
        QCOMPARE(r.nomeEmpresa, QStringLiteral("FRIGORIFICO TESTE"));
        QVERIFY(r.ecotraceCadastrado);
        // The server's current date is later than 2024-03-05, so the day counts as closed.
        QVERIFY(r.diaEncerrado());
        // Company 2's lot 600 is left out; the lots come back in their SEQUENCIA order 1, 2, 3.
        QCOMPARE(r.lotes.size(), 3);
        const TLoteRelatorio &a = r.lotes[0];
        QCOMPARE(a.sequenciaLote, 1);
        QCOMPARE(a.numeroLote, QStringLiteral("7"));
        QCOMPARE(a.destino, QStringLiteral("UE"));
        QCOMPARE(a.cabecas, 10);
        QCOMPARE(a.recebidosMachos, 6);
        QCOMPARE(a.recebidosFemeas, 4);
        QCOMPARE(a.declaradosMachos, 6);
        QCOMPARE(a.declaradosFemeas, 4);
        QCOMPARE(a.registrados, 12);
        QCOMPARE(a.registradosMachos, 8);
        QCOMPARE(a.registradosFemeas, 4);
        QCOMPARE(a.sb, 1);
        QCOMPARE(a.sbEx, 1);
        QCOMPARE(a.nr, 1);
        QCOMPARE(a.manual, 2);
        QCOMPARE(a.ex, 8);
        QCOMPARE(a.ne, 2);
        QCOMPARE(a.resultadoNr, 2);
        QCOMPARE(a.desclassificacoes,
                 (QMap<QString, int>{{QStringLiteral("CONTUSAO"), 1}, {QStringLiteral("VACINA"), 2}}));
        QCOMPARE(a.ecotraceEntregues, 10);
        QCOMPARE(a.semEcotrace, 2);
        // Sequences 1 to 11 have a time on Dia, while 12 has only the previous day's row; the
        // retry of sequence 5 adds no eleventh-plus count.
        QCOMPARE(a.comHorario, 11);
        QCOMPARE(a.primeiro, QDateTime(Dia, QTime(8, 0)));
        QCOMPARE(a.ultimo, QDateTime(Dia, QTime(8, 50)));
        // 10 intervals in 50 minutes
        QCOMPARE(a.ritmo(), 12.0);

        const TLoteRelatorio &b = r.lotes[1];
        QCOMPARE(b.numeroLote, QStringLiteral("8"));
        QCOMPARE(b.destino, QStringLiteral("CHINA"));
        QCOMPARE(b.cabecas, 5);
        QCOMPARE(b.recebidosMachos, 5);
        QCOMPARE(b.recebidosFemeas, 0);
        // The permit declares 6 males while only 5 were received; this is what raises lot 8's
        // "abaixo" alert.
        QCOMPARE(b.declaradosMachos, 6);
        QCOMPARE(b.registrados, 5);
        QCOMPARE(b.sb + b.sbEx + b.nr + b.manual + b.ne + b.resultadoNr, 0);
        QCOMPARE(b.ex, 5);
        QCOMPARE(b.ecotraceEntregues, 5);
        QCOMPARE(b.semEcotrace, 0);
        QCOMPARE(b.ritmo(), 6.0);

        const TLoteRelatorio &c = r.lotes[2];
        QCOMPARE(c.numeroLote, QStringLiteral("9"));
        // 4 females plus the 2 heads without species; recebidosMachos + recebidosFemeas is 4 here,
        // not 6.
        QCOMPARE(c.cabecas, 6);
        QCOMPARE(c.recebidosFemeas, 4);
        QCOMPARE(c.declarados(), 0);
        QCOMPARE(c.registrados, 0);
        // With no registrations there is no span, and ritmo returns a negative value.
        QVERIFY(c.ritmo() < 0);

        // 10 + 5 + 6 heads; registrados 12 + 5 leaves out registrations 30 and 31.
        QCOMPARE(r.total.cabecas, 21);
        QCOMPARE(r.total.registrados, 17);
        // Equals lot 7's sb + sbEx + nr, 1 each; its 2 hand-typed tags are not part of it.
        QCOMPARE(r.total.semBrincoLegivel(), 3);
        QCOMPARE(r.total.ecotraceEntregues, 15);
        QCOMPARE(r.total.semEcotrace, 2);
        QCOMPARE(r.total.desclassificacoes.value(QStringLiteral("VACINA")), 2);
        QCOMPARE(r.total.primeiro, QDateTime(Dia, QTime(8, 0)));
        // The day's span runs from lot 7's first time to lot 8's last.
        QCOMPARE(r.total.ultimo, QDateTime(Dia, QTime(9, 40)));
        // 11 timed moments of lot 7 plus 5 of lot 8.
        QCOMPARE(r.momentos.size(), 16);
    }

    // inicio is searched as a substring of each alert, so a shortened text checks that no alert of
    // that kind exists.
    void alertas_data()
    {
        QTest::addColumn<int>("lote");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<bool>("presente");
        const QString alem = QStringLiteral("Registrados além das cabeças do lote: 12 registrados para 10");
        const QString abaixo = QStringLiteral("Registrados abaixo dos declarados no fim do dia");
        const QString semEcotrace =
            QStringLiteral("2 registro(s) sem correlacionamento entregue ao EcoTrace");
        // 3 / 12 = 25,0%, written with a decimal comma.
        const QString semBrinco = QStringLiteral("3 de 12 animais sem brinco legível (25,0%, acima de 2%)");
        QTest::newRow("lote 7: além das cabeças") << 0 << alem << true;
        QTest::newRow("lote 8: não além") << 1 << QStringLiteral("Registrados além") << false;
        QTest::newRow("lote 8: abaixo das GTAs")
            << 1 << abaixo + QStringLiteral(": 5 registrados para 6") << true;
        QTest::newRow("lote 9: abaixo das cabeças, sem GTA")
            << 2 << abaixo + QStringLiteral(": 0 registrados para 6") << true;
        // 12 registered is not below the 10 declared, so only the "além" alert applies to lot 7.
        QTest::newRow("lote 7: não abaixo") << 0 << abaixo << false;
        QTest::newRow("lote 7: sem EcoTrace") << 0 << semEcotrace << true;
        QTest::newRow("lote 8: todos entregues")
            << 1 << QStringLiteral("registro(s) sem correlacionamento") << false;
        QTest::newRow("lote 7: sem brinco legível") << 0 << semBrinco << true;
        QTest::newRow("lote 8: brincos legíveis")
            << 1 << QStringLiteral("animais sem brinco legível") << false;
    }
    void alertas()
    {
        QFETCH(int, lote);
        QFETCH(QString, inicio);
        QFETCH(bool, presente);
        const TRelatorioAbate r = carrega();
        // lote is an index into lotes: 0, 1 and 2 are lots 7, 8 and 9.
        const QStringList &a = r.lotes[lote].alertas;
        const bool achou =
            std::any_of(a.cbegin(), a.cend(), [&](const QString &t) { return t.contains(inicio); });
        // On failure the message lists the lot's alerts separated by '|'.
        QVERIFY2(achou == presente, qPrintable(a.join(QLatin1Char('|'))));
    }

    // the limit of 2% is "more than": 1 in 50 is not flagged, 2 in 50 are; a day not over is not yet held
    // to its declared heads; without the EcoTrace integration no lot is flagged for it
    void alertasNosLimites_data()
    {
        QTest::addColumn<int>("semBrinco");
        QTest::addColumn<bool>("encerrado");
        QTest::addColumn<bool>("ecotrace");
        QTest::addColumn<int>("alertas");
        QTest::newRow("2% exatos, dia aberto, sem EcoTrace") << 1 << false << false << 0;
        QTest::newRow("4%") << 2 << false << false << 1;
        QTest::newRow("dia encerrado") << 1 << true << false << 1;
        QTest::newRow("EcoTrace cadastrado") << 1 << false << true << 1;
        QTest::newRow("todos") << 2 << true << true << 3;
    }
    void alertasNosLimites()
    {
        QFETCH(int, semBrinco);
        QFETCH(bool, encerrado);
        QFETCH(bool, ecotrace);
        QFETCH(int, alertas);
        TRelatorioAbate r;
        r.dia = Dia;
        // A server date one day past Dia makes diaEncerrado true.
        r.hojeServidor = encerrado ? Dia.addDays(1) : Dia;
        r.ecotraceCadastrado = ecotrace;
        TLoteRelatorio l;
        // 50 registered for 60 heads never triggers the "além" alert, and it is below the 60
        // declared. Only the three toggled alerts can appear.
        l.cabecas = 60;
        l.declaradosMachos = 60;
        l.registrados = 50;
        // 1 in 50 is exactly 2% and passes; 2 in 50 is 4% and is flagged.
        l.sbEx = semBrinco;
        // Three undelivered registrations raise an alert only when ecotraceCadastrado is set.
        l.semEcotrace = 3;
        AvaliaAlertas(l, r);
        QVERIFY2(l.alertas.size() == alertas, qPrintable(l.alertas.join(QLatin1Char('|'))));
    }

    // heads per hour over the intervals between the first and the last registration, once they lie ten
    // minutes apart at least
    void ritmo_data()
    {
        QTest::addColumn<int>("registros");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<double>("esperado");
        // A single registration has no interval, so the rate is -1.
        QTest::newRow("um registro") << 1 << 0 << -1.0;
        QTest::newRow("9 min 59 s") << 2 << 599 << -1.0;
        // 1 interval in 1/6 hour gives 6 per hour; one second less stays under the ten-minute
        // floor.
        QTest::newRow("10 min") << 2 << 600 << 6.0;
        // 30 intervals in one hour.
        QTest::newRow("31 em 1 hora") << 31 << 3600 << 30.0;
    }
    void ritmo()
    {
        QFETCH(int, registros);
        QFETCH(int, segundos);
        QFETCH(double, esperado);
        TLoteRelatorio l;
        l.comHorario = registros;
        l.primeiro = QDateTime(Dia, QTime(8, 0));
        l.ultimo = l.primeiro.addSecs(segundos);
        QCOMPARE(l.ritmo(), esperado);
    }

    void csvExato()
    {
        // Fields are split by ';', lines end in CRLF, and decimals use a comma. Lot 9 leaves its
        // times, rate and reasons empty. Reasons come in key order (CONTUSAO before VACINA). Each
        // alert ends with a period and they are joined by a space.
        const QByteArray esperado =
            "sequencia_lote;numero_lote;cabecas;registrados;sb;sb_ex;nr;manual;ex;ne;resultado_nr;ecotrace_"
            "entregues;"
            "sem_ecotrace;destino;declarados_machos;declarados_femeas;recebidos_machos;recebidos_femeas;"
            "registrados_machos;registrados_femeas;primeiro_registro;ultimo_registro;cabecas_por_hora;"
            "desclassificacoes;alertas\r\n"
            "1;7;10;12;1;1;1;2;8;2;2;10;2;UE;6;4;6;4;8;4;08:00:00;08:50:00;12,0;CONTUSAO: 1, VACINA: 2;"
            "Registrados além das cabeças do lote: 12 registrados para 10 cabeças. 2 registro(s) sem "
            "correlacionamento entregue ao EcoTrace. 3 de 12 animais sem brinco legível (25,0%, acima de "
            "2%).\r\n"
            "2;8;5;5;0;0;0;0;5;0;0;5;0;CHINA;6;0;5;0;5;0;09:00:00;09:40:00;6,0;;Registrados abaixo dos "
            "declarados "
            "no fim do dia: 5 registrados para 6 declarados.\r\n"
            "3;9;6;0;0;0;0;0;0;0;0;0;0;CHINA;0;0;0;4;0;0;;;;;Registrados abaixo dos declarados no fim do "
            "dia: 0 "
            "registrados para 6 declarados.\r\n";
        // The in-process builder is compared first, so a mismatch here separates a formatting
        // fault from a command-line one.
        QCOMPARE(RelatorioCsv(carrega()), esperado);
        // the command writes the same bytes
        const TResultado r =
            roda({QStringLiteral("--data"), QStringLiteral("05/03/2024"), QStringLiteral("--formato"),
                  QStringLiteral("csv"), QStringLiteral("--saida"), QStringLiteral("-")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.saida, esperado);
    }

    void grafico()
    {
        const TRelatorioAbate r = carrega();
        // Registrations are grouped into 15-minute slots per lot.
        const TGrafico g = MontaGrafico(r);
        // 08:00 to 09:40: seven slots, drawn as two hours at least
        QCOMPARE(g.faixas, 8);
        // 08:45-09:00 holds sequences 10 and 11 of lot 7; 08:00, 08:15 and 08:30 hold three each
        QCOMPARE(g.maximo, 3);
        int barras = 0;
        // Only rectangles with height wider than 10 units count as bars; the three legend squares
        // counted in the SVG below must fall outside this test for the total to be 7.
        for (const TFormaGrafico &f : g.formas)
            if (f.tipo == TFormaGrafico::Tipo::Retangulo && f.retangulo.height() > 0 &&
                f.retangulo.width() > 10)
                ++barras;
        // lot 7 in 4 slots, lot 8 in 3 (09:00, 09:15, 09:30)
        QCOMPARE(barras, 7);
        // Parsing the SVG checks that it is well-formed XML and counts every rect element.
        QXmlStreamReader xml(GraficoSvg(g));
        int rects = 0;
        // On a parse error atEnd turns true, so the error is checked after the loop.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rect"))
                ++rects;
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // the bars and one legend square per lot
        QCOMPARE(rects, 7 + 3);
    }

    void html()
    {
        const QString arquivo = pasta.filePath(QStringLiteral("mapa.html"));
        const TResultado r =
            roda({QStringLiteral("--data"), QStringLiteral("05/03/2024"), QStringLiteral("--formato"),
                  QStringLiteral("html"), QStringLiteral("--saida"), arquivo});
        QCOMPARE(r.status, 0);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString h = QString::fromUtf8(f.readAll());
        QVERIFY(h.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(h.contains(QStringLiteral("FRIGORIFICO TESTE - Abate de 05/03/2024")));
        QVERIFY(h.contains(QStringLiteral("<td class=\"n\">12</td>")));
        QVERIFY(h.contains(QStringLiteral("Registrados além das cabeças do lote")));
        QVERIFY(h.contains(QStringLiteral("<td>VACINA</td><td class=\"n\">2</td>")));
        // self-contained: nothing to fetch
        QVERIFY(!h.contains(QStringLiteral("src=")));
        QVERIFY(!h.contains(QStringLiteral("href=")));
        // The chart is embedded as inline SVG; fim + 6 takes in the six characters of "</svg>".
        const qsizetype inicio = h.indexOf(QStringLiteral("<svg")), fim = h.indexOf(QStringLiteral("</svg>"));
        QVERIFY(inicio > 0 && fim > inicio);
        QXmlStreamReader xml(h.mid(inicio, fim + 6 - inicio));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    void pdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // A missing pdftotext fails the test instead of skipping it.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) não instalado");
        const QString arquivo = pasta.filePath(QStringLiteral("mapa.pdf"));
        const TResultado r =
            roda({QStringLiteral("--data"), QStringLiteral("05/03/2024"), QStringLiteral("--formato"),
                  QStringLiteral("pdf"), QStringLiteral("--saida"), arquivo});
        QVERIFY2(r.status == 0, qPrintable(r.erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every PDF starts with the "%PDF-" header.
        QVERIFY(f.read(5) == "%PDF-");
        QProcess p;
        // -layout keeps the table columns on their lines, and "-" writes the text to standard
        // output.
        p.start(pdftotext, {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &esperado :
             {QStringLiteral("FRIGORIFICO TESTE - Abate de 05/03/2024"), QStringLiteral("Página 1 de "),
              QStringLiteral("Desclassificações por motivo"), QStringLiteral("CONTUSAO"),
              QStringLiteral("Registrados além das cabeças do lote: 12 registrados para 10 cabeças."),
              QStringLiteral("Registros por 15 minutos, por lote"), QStringLiteral("08:00"),
              QStringLiteral("12,0")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral("\n") + texto));
        // every page carries the title and its number
        const int paginas = int(texto.count(QStringLiteral("FRIGORIFICO TESTE - Abate de 05/03/2024")));
        QVERIFY(paginas >= 1);
        QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    }

    void diaVazio_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("csv") << QStringLiteral("csv")
                             << QStringLiteral("sequencia_lote;numero_lote;cabecas;");
        QTest::newRow("html") << QStringLiteral("html")
                              << QStringLiteral("Nenhum lote nem registro de abate neste dia.");
    }
    void diaVazio()
    {
        QFETCH(QString, formato);
        QFETCH(QString, esperado);
        // The fixture has no lot or registration on 06/03/2024.
        const TResultado r =
            roda({QStringLiteral("--data"), QStringLiteral("06/03/2024"), QStringLiteral("--formato"),
                  formato, QStringLiteral("--saida"), QStringLiteral("-")});
        QCOMPARE(r.status, 0);
        QVERIFY(QString::fromUtf8(r.saida).contains(esperado));
        // An empty day still exits with 0 and writes the report; the notice goes to standard
        // error.
        QVERIFY2(
            r.erro.contains(QStringLiteral("Nenhum lote nem registro de abate em 06/03/2024 na empresa 1.")),
            qPrintable(r.erro));
        // The empty CSV is the header line alone, ending in a single newline.
        if (formato == QLatin1String("csv"))
            QCOMPARE(r.saida.count('\n'), 1);
    }

    void recusas_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        // Shared output options; rows add the argument under test.
        const QStringList csv{QStringLiteral("--formato"), QStringLiteral("csv"), QStringLiteral("--saida"),
                              QStringLiteral("-")};
        QTest::newRow("dia inexistente")
            << (csv + QStringList{QStringLiteral("--data"), QStringLiteral("31/02/2024")})
            << QStringLiteral("Data inválida: \"31/02/2024\" (use DD/MM/AAAA).");
        // Only DD/MM/AAAA is accepted; the ISO form is refused.
        QTest::newRow("data ISO") << (csv +
                                      QStringList{QStringLiteral("--data"), QStringLiteral("2024-03-05")})
                                  << QStringLiteral("Data inválida: \"2024-03-05\"");
        QTest::newRow("empresa desconhecida")
            << (csv + QStringList{QStringLiteral("--data"), QStringLiteral("05/03/2024"),
                                  QStringLiteral("--empresa"), QStringLiteral("99")})
            << QStringLiteral("Empresa 99 não cadastrada.");
        // This row and the next pass no --data, so their message must come out whether a date is
        // given or not.
        QTest::newRow("empresa não numérica")
            << (csv + QStringList{QStringLiteral("--empresa"), QStringLiteral("x")})
            << QStringLiteral("Empresa inválida: \"x\"");
        QTest::newRow("formato") << QStringList{QStringLiteral("--formato"), QStringLiteral("xls"),
                                                QStringLiteral("--saida"), QStringLiteral("-")}
                                 << QStringLiteral("Formato desconhecido: \"xls\"");
        // PDF cannot go to standard output and needs a file path.
        QTest::newRow("pdf na saída padrão")
            << QStringList{QStringLiteral("--formato"), QStringLiteral("pdf"), QStringLiteral("--saida"),
                           QStringLiteral("-")}
            << QStringLiteral("O PDF é gravado em um arquivo");
    }
    void recusas()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        const TResultado r = roda(argumentos);
        // Every refusal exits with 2 and writes nothing to standard output.
        QCOMPARE(r.status, 2);
        QVERIFY2(r.erro.contains(mensagem), qPrintable(r.erro));
        QVERIFY(r.saida.isEmpty());
    }
};

// Creates a QCoreApplication without a GUI, which applicationDirPath in programa needs.
QTEST_GUILESS_MAIN(TstRelatorioAbate)
#include "tst_relatorio_abate.moc"

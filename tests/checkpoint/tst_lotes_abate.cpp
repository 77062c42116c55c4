// The lots part on its own against a real ERP database: one lot's counts and destination (a lot without
// pens, without destination, gone, or never given), the destination's identification codes, the next
// slaughter sequence in the lot's window and in the day, the genres a lot offers, and the day's
// registrations of the generated-sequences grid with the summary that says whether the grid is current.

#include "checkpoint/U_LotesAbate.h"
#include "data/Transacao.h"
#include "data/U_Global_Library.h"
#include "tests/suporte/BancoTeste.h"

#include <QTest>

namespace {

// Tests the lot queries against a real ERP database, each inside a rolled-back transaction. init
// loads the Base rows, and each test adds its own slaughter registrations through registra. It
// then asks a fresh TLotesAbate for a lot's counts, its destination codes, the next sequence, the
// offered genres or the day's grid, and compares the answer with the data row. Lots are passed
// through idDe so the tables can tell a lot never given from a Null lot. Tests that can reuse
// prepared queries ask twice to check that the second answer matches the first.
const QDate Dia(2024, 5, 10);
const QString Hoje = QStringLiteral("2024-05-10 00:00:00");
const QString Ontem = QStringLiteral("2024-05-09 00:00:00");

// Company 1 slaughters on Dia lot 500 (position 1, destination UE, 6 male and 4 female heads in two
// pens), lot 501 (position 2, destination CHINA, no pens) and lot 502 (no position, no destination, no
// pens), all of purchase order 100, which negotiated BOI only; company 2 slaughters lot 600.
const char *const Base = R"SQL(
INSERT INTO ZELTA.CONFIG_ZELTA (ID_CONFIG_ZELTA, NOME_INSTALACAO, BUSCAR_SEQ_RASTREABILIDADE, TIPO_SEQUENCIA_ABATE, CODIGO_PAIS_EMPRESA) VALUES (1, 'Teste', 0, 'E', 55);
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM');
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS');
INSERT INTO ZELTA_PEC.PARAMETROS (CODIGO_EMPRESA, ABATE_GENERO_NAO_NEGOCIADO) VALUES (1, 0);
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, UTILIZA_CRONOLOGIA, EXIGENCIA_CRONOLOGIA) VALUES (10, 'UE', 'UNIAO EUROPEIA', 0, 0);
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, UTILIZA_CRONOLOGIA, EXIGENCIA_CRONOLOGIA) VALUES (11, 'CHINA', 'CHINA', 0, 0);
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (1, 'NR', 'NAO RASTREADO');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (2, 'SB', 'SEM BRINCO');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 1, 'NR-UE');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 2, 'SB-UE');
INSERT INTO ZELTA_PEC.GENERO (ID_GENERO, DESCRICAO) VALUES (1, 'MACHO');
INSERT INTO ZELTA_PEC.GENERO (ID_GENERO, DESCRICAO) VALUES (2, 'FEMEA');
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (1, 'BOI', 'M', 1, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (2, 'VACA', 'F', 2, 1);
INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 1);
INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 2);
INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES (1, '1', 'ATE 12 MESES', 0, 12);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, ID_DESTINO_ABATE, QUANTIDADE_CABECAS) VALUES (100, 1, '2024-05-10 00:00:00', 10, 10);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, ID_DESTINO_ABATE, QUANTIDADE_CABECAS) VALUES (200, 2, '2024-05-10 00:00:00', 11, 7);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM (ID_ORDEM_COMPRA_GADO_ITEM, ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (1, 100, 1, 10);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_RECEBIMENTO, QUANTIDADE_CABECAS) VALUES (1000, 100, 1, '2024-05-09 00:00:00', 10);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5001, 1000, 1, 6);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5002, 1000, 2, 4);
INSERT INTO ZELTA_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO_CURRAL) VALUES (1, 1, '12');
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (500, 100, 7, '2024-05-10 00:00:00', 1, 10);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (501, 100, 8, '2024-05-10 00:00:00', 2, 11);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (502, 100, 9, '2024-05-10 00:00:00', NULL, NULL);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (600, 200, 1, '2024-05-10 00:00:00', 1, 11);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (1, 500, 1, 5001, 6);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (2, 500, 1, 5002, 4);
)SQL";

// A lot id as the tables give it: -1 a value never given, 0 Null.
TValor idDe(int id)
{
    // A negative id becomes an empty TValor (never given), so the code under test sees no value at
    // all, not a Null one.
    if (id < 0)
        return TValor();
    // Zero maps to an explicit Null. The lot, siglas and generos rows show it behaves like a lot
    // that does not exist.
    if (id == 0)
        return TValor::Nulo();
    return TValor(id);
}

// Keeps the row order, so comparisons against these lists also check the order the query returned.
QStringList coluna(const QList<TLinha> &linhas, const QString &nome)
{
    // Each value goes through comoTexto, so numeric keys such as ID_REGISTRO_ABATE compare as
    // strings like "15".
    QStringList valores;
    for (const TLinha &l : linhas)
        valores << l.value(nome).comoTexto();
    return valores;
}

} // namespace

// Data-driven tests of TLotesAbate. Each slot runs once per row of its matching _data slot,
// between init and cleanup.
class TstLotesAbate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TBancoTeste> banco;
    // The connection every sql call, registration and transaction runs on. initTestCase creates it
    // from banco.
    std::unique_ptr<TGlobal_Library> lib;
    // each test works inside a transaction that its cleanup rolls back
    std::unique_ptr<TTransacao> transacao;

    // Runs a batch of statements on lib, inside whatever transaction init opened.
    void sql(const QString &comandos) { TBancoTeste::executa(*lib, comandos); }

    // a registration of the slaughter line (idade 0: without an age band)
    void registra(int id, int empresa, int lote, int sequencia, const QString &data = Hoje, int idade = 1)
    {
        // The ear-tag value 'B' plus the id keeps each tag distinct. Passing idade 0 writes NULL
        // into ID_IDADE, the case the generated-sequences grid leaves out.
        sql(QStringLiteral(
                "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                "ID_LOTE_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) "
                "VALUES (%1, '%2', %3, %4, %5, 'B%1', 'M', %6)")
                .arg(id)
                .arg(data)
                .arg(empresa)
                .arg(lote)
                .arg(sequencia)
                .arg(idade == 0 ? QStringLiteral("NULL") : QString::number(idade)));
    }

private Q_SLOTS:
    // Without a test server every slot is skipped, so banco and lib are only created when a server
    // is present.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        lib = banco->conecta(QStringLiteral("1"));
    }

    void init()
    {
        // The transaction opens before Base is inserted, so the rollback in cleanup removes both
        // Base and the test's own rows. Every row then starts from the same data, and fixed ids do
        // not collide.
        transacao = std::make_unique<TTransacao>(*lib);
        sql(QString::fromUtf8(Base));
    }

    // Resetting the transaction ends it, rolling back everything the test wrote.
    void cleanup() { transacao.reset(); }

    void cleanupTestCase()
    {
        // The transaction was built from *lib, so it is released before lib, and lib before the
        // banco that produced it.
        transacao.reset();
        lib.reset();
        banco.reset();
    }

    // ---- one lot

    void lote_data()
    {
        // Each row gives a lot and what lote() must return for it. existe false means no row at
        // all, and the count columns are then ignored.
        QTest::addColumn<int>("lote");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<double>("cabecas");
        QTest::addColumn<double>("abatidas");
        QTest::addColumn<double>("machos");
        QTest::addColumn<double>("femeas");
        QTest::addColumn<QString>("destino"); // the code the lot falls to ("" Null)

        // the heads slaughtered count every date
        QTest::newRow("lote com currais") << 500 << true << 10.0 << 3.0 << 6.0 << 4.0 << "UE";
        // Lot 501 has no LOTE_ABATE_CURRAL rows, so every count comes back as 0 rather than Null.
        QTest::newRow("lote sem currais: zeros") << 501 << true << 0.0 << 0.0 << 0.0 << 0.0 << "CHINA";
        QTest::newRow("lote sem destino") << 502 << true << 0.0 << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("lote que nao existe mais") << 999 << false << 0.0 << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("lote nulo") << 0 << false << 0.0 << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("lote nunca dado") << -1 << false << 0.0 << 0.0 << 0.0 << 0.0 << "";
    }
    void lote()
    {
        QFETCH(int, lote);
        QFETCH(bool, existe);
        QFETCH(double, cabecas);
        QFETCH(double, abatidas);
        QFETCH(double, machos);
        QFETCH(double, femeas);
        QFETCH(QString, destino);
        // Lot 500 gets two registrations today and one the day before. The expected 3 slaughtered
        // heads therefore only holds if the date is ignored.
        registra(1, 1, 500, 1);
        registra(2, 1, 500, 2);
        registra(3, 1, 500, 9, Ontem);

        TLotesAbate lotes;
        // For lot 500, the 10 heads are the two pen quantities 6 + 4. The 6 males come from
        // receipt item 5001 (BOI, sex M), and the 4 females from item 5002 (VACA, sex F).
        const std::optional<TLinha> lido = lotes.lote(idDe(lote));
        QCOMPARE(lido.has_value(), existe);
        if (!existe)
            return;
        QCOMPARE(lido->value(QStringLiteral("ID_LOTE_ABATE")).comoNumero(), double(lote));
        QCOMPARE(lido->value(QStringLiteral("QUANTIDADE_CABECAS")).comoNumero(), cabecas);
        QCOMPARE(lido->value(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS")).comoNumero(), abatidas);
        QCOMPARE(lido->value(QStringLiteral("QTDE_MACHO")).comoNumero(), machos);
        QCOMPARE(lido->value(QStringLiteral("QTDE_FEMEA")).comoNumero(), femeas);
        const TValor sigla = lido->value(QStringLiteral("SIGLA_DESTINO_REBAIXADA"));
        // An empty expected code stands for Null, so both nullness and text are checked.
        QCOMPARE(sigla.isNull(), destino.isEmpty());
        QCOMPARE(sigla.comoTexto(), destino);
    }

    // ---- the destination's identification codes

    void siglas_data()
    {
        // The lot is passed as a plain number here, not through idDe.
        QTest::addColumn<double>("lote");
        QTest::addColumn<QStringList>("siglas"); // "SIGLA=IDENTIFICACAO"
        // Lot 500 has destination 10, which links codes 1 and 2. Lot 501's destination 11 links
        // none, and lots 502 and 999 have no destination to follow.
        QTest::newRow("destino com codigos") << 500.0 << QStringList{"NR=NR-UE", "SB=SB-UE"};
        QTest::newRow("destino sem codigos") << 501.0 << QStringList{};
        QTest::newRow("lote sem destino") << 502.0 << QStringList{};
        QTest::newRow("lote que nao existe") << 999.0 << QStringList{};
    }
    void siglas()
    {
        QFETCH(double, lote);
        QFETCH(QStringList, siglas);
        TLotesAbate lotes;
        QStringList lidas;
        for (const TLotesAbate::TSiglaDoDestino &s : lotes.siglasDoLote(lote))
            lidas << s.sigla + QLatin1Char('=') + s.identificacao;
        // Sorting first means the test does not depend on the order siglasDoLote returns.
        lidas.sort();
        QCOMPARE(lidas, siglas);
    }

    // ---- the next slaughter sequence

    void sequencia_data()
    {
        QTest::addColumn<bool>("janela");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("lote"); // -1 never given, 0 Null
        QTest::addColumn<double>("sequencia");

        // lot 500 reached 3 today and 9 the day before; company 2 reached 20 today
        QTest::newRow("janela: o maior do lote em qualquer dia") << true << 1 << 500 << 10.0;
        // 500 holds 1-10; 501 has no heads: its window starts after 500's
        QTest::newRow("janela: lote sem registro comeca na janela") << true << 1 << 501 << 11.0;
        QTest::newRow("janela: lote sem posicao comeca depois") << true << 1 << 502 << 11.0;
        // Lot 600 belongs to company 2, so asking as company 1 gives 0, the same as a Null or
        // never-given lot.
        QTest::newRow("janela: lote de outra empresa") << true << 1 << 600 << 0.0;
        QTest::newRow("janela: lote nulo") << true << 1 << 0 << 0.0;
        QTest::newRow("janela: lote nunca dado") << true << 1 << -1 << 0.0;
        // The day's count covers registrations dated Dia only. Company 1 reached 3 today (its 9
        // was the day before), giving 4. Company 2 reached 20, giving 21.
        QTest::newRow("dia: da empresa") << false << 1 << 0 << 4.0;
        QTest::newRow("dia: da outra empresa") << false << 2 << 0 << 21.0;
        // Company 0 is expected to cover all companies, so the day's highest is company 2's 20,
        // and the next is 21.
        QTest::newRow("dia: todas as empresas") << false << 0 << 0 << 21.0;
        // Company 3 has no registrations, so it starts at 1.
        QTest::newRow("dia: empresa sem registros") << false << 3 << 0 << 1.0;
    }
    void sequencia()
    {
        QFETCH(bool, janela);
        QFETCH(int, empresa);
        QFETCH(int, lote);
        QFETCH(double, sequencia);
        // Registration ids 1-4 (company 1) and 101-120 (company 2) do not overlap, so both sets
        // can be inserted in one transaction.
        for (int s = 1; s <= 3; ++s)
            registra(s, 1, 500, s);
        registra(4, 1, 500, 9, Ontem);
        for (int s = 1; s <= 20; ++s)
            registra(100 + s, 2, 600, s);

        TLotesAbate lotes;
        // The window query takes the lot through idDe, while the day query takes only the company
        // and date. The lot column is ignored for rows with janela false.
        const double proxima = janela ? lotes.proximaSequenciaNaJanela(TValor(empresa), Dia, idDe(lote))
                                      : lotes.proximaSequenciaDoDia(TValor(empresa), Dia);
        QCOMPARE(proxima, sequencia);
    }

    // ---- genres

    void generos_data()
    {
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<int>("lote"); // -1 never given, 0 Null
        QTest::addColumn<int>("naoNegociado");
        QTest::addColumn<QStringList>("oferecidos");
        // With ABATE_GENERO_NAO_NEGOCIADO 0, only species on the lot's purchase order are offered,
        // which for order 100 is BOI alone. With 1, every active species is offered, filtered by
        // sex when one is given.
        QTest::newRow("so os negociados") << "" << 500 << 0 << QStringList{"BOI"};
        QTest::newRow("todos, qualquer sexo") << "" << 500 << 1 << QStringList{"BOI", "VACA"};
        QTest::newRow("todos, femea") << "F" << 500 << 1 << QStringList{"VACA"};
        QTest::newRow("negociados, femea") << "F" << 500 << 0 << QStringList{};
        // A Null lot has no purchase order, so with the flag at 0 nothing is offered. A
        // never-given lot with the flag at 1 still gets all species of sex M.
        QTest::newRow("lote nulo: nada negociado") << "" << 0 << 0 << QStringList{};
        QTest::newRow("lote nunca dado: todos") << "M" << -1 << 1 << QStringList{"BOI"};
    }
    void generos()
    {
        QFETCH(QString, sexo);
        QFETCH(int, lote);
        QFETCH(int, naoNegociado);
        QFETCH(QStringList, oferecidos);
        // The statement has no WHERE clause. It changes every PARAMETROS row, and Base inserts
        // only company 1's row.
        sql(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET ABATE_GENERO_NAO_NEGOCIADO = %1")
                .arg(naoNegociado));
        TLotesAbate lotes;
        QCOMPARE(coluna(lotes.generos(sexo, idDe(lote)), QStringLiteral("DESCRICAO")), oferecidos);
        // kept prepared: asked again, the same answer
        QCOMPARE(coluna(lotes.generos(sexo, idDe(lote)), QStringLiteral("DESCRICAO")), oferecidos);
    }

    // ---- the day's registrations for the generated-sequences grid

    void sequenciasGeradas_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<double>("referencia");
        // resumo is the count, then the sums of (key − referencia), of its square and of its cube,
        // over the grid's rows.
        QTest::addColumn<QList<double>>("resumo"); // count and the moments of the keys about referencia
        QTest::addColumn<QStringList>("todas");
        QTest::addColumn<QStringList>("apos"); // those whose key is above referencia

        // company 1 registered 10, 11 and 15 today with an age band, 12 without one; 13 is company 2's,
        // 14 is of the day before
        const QStringList doDia{"15", "11", "10"};
        // The grid holds 10, 11 and 15. With referencia 0, the sums are 10+11+15=36,
        // 100+121+225=446 and 1000+1331+3375=5706.
        QTest::newRow("referencia zero") << Dia << 0.0 << QList<double>{3, 36, 446, 5706} << doDia << doDia;
        QTest::newRow("referencia no meio")
            << Dia << 11.0 << QList<double>{3, 3, 17, 63} << doDia << QStringList{"15"};
        QTest::newRow("referencia no mais novo")
            << Dia << 15.0 << QList<double>{3, -9, 41, -189} << doDia << QStringList{};
        QTest::newRow("dia sem registros: zeros")
            << Dia.addDays(1) << 15.0 << QList<double>{0, 0, 0, 0} << QStringList{} << QStringList{};
        QTest::newRow("dia anterior") << Dia.addDays(-1) << 0.0 << QList<double>{1, 14, 196, 2744}
                                      << QStringList{"14"} << QStringList{"14"};
    }
    void sequenciasGeradas()
    {
        QFETCH(QDate, data);
        QFETCH(double, referencia);
        QFETCH(QList<double>, resumo);
        QFETCH(QStringList, todas);
        QFETCH(QStringList, apos);
        // Registration 12 has no age band, 13 is company 2's and 14 is dated the day before, so
        // none of them is in Dia's grid for company 1. Registration 15 counts although it belongs
        // to lot 501, so the grid is not limited to one lot.
        registra(10, 1, 500, 1);
        registra(11, 1, 500, 2);
        registra(12, 1, 500, 3, Hoje, 0);
        registra(13, 2, 600, 1);
        registra(14, 1, 500, 9, Ontem);
        registra(15, 1, 501, 11);

        TLotesAbate lotes;
        // Because the summary comes from the same rows as sequenciasDoDia, comparing it tells
        // whether a grid loaded earlier is still current.
        const std::array<double, 4> lido = lotes.resumoSequencias(TValor(1), data, referencia);
        QCOMPARE(QList<double>(lido.cbegin(), lido.cend()), resumo);
        // The expected list is in descending order of ID_REGISTRO_ABATE (15, 11, 10), and coluna
        // keeps that order, so the query's order is checked too.
        QCOMPARE(coluna(lotes.sequenciasDoDia(TValor(1), data), QStringLiteral("ID_REGISTRO_ABATE")), todas);
        QCOMPARE(
            coluna(lotes.sequenciasApos(TValor(1), data, referencia), QStringLiteral("ID_REGISTRO_ABATE")),
            apos);
        // kept prepared: asked again, the same answers
        const std::array<double, 4> outraVez = lotes.resumoSequencias(TValor(1), data, referencia);
        QCOMPARE(QList<double>(outraVez.cbegin(), outraVez.cend()), resumo);
    }
};

// Builds a main that runs every private slot with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstLotesAbate)
#include "tst_lotes_abate.moc"

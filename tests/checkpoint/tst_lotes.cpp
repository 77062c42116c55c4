// Lots and sequencing of the checkpoint against a real ERP database: the lot search, the slaughter
// schedule windows, the next slaughter sequence in window and day mode, identification codes, GTA
// counts, genres, the generated-sequences list and the reset between animals.

#include "checkpoint/U_PontoControleLogica.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include <QTest>

// QTest prints a failed QCOMPARE of two TValor through this overload and frees the returned buffer
// with delete[], so qstrdup is used because it allocates with new[]. Each kind gets its own form,
// so values that look alike in text still differ in the failure message: empty, Null, the text
// "10" and the number 10 all print differently.
char *toString(const TValor &v)
{
    QString texto;
    switch (v.tipo()) {
    case TValor::Tipo::Vazio:
        texto = QStringLiteral("(vazio)");
        break;
    case TValor::Tipo::Nulo:
        texto = QStringLiteral("(Null)");
        break;
    // The quotes tell a text from a number with the same digits. loteEncerrado compares the text
    // "10" with the number 10, so a failure there would otherwise print two identical values.
    case TValor::Tipo::Texto:
        texto = QLatin1Char('"') + v.comoTexto() + QLatin1Char('"');
        break;
    // Numbers and any other kind print as their comoTexto form, without quotes.
    default:
        texto = v.comoTexto();
    }
    // The UTF-8 bytes are copied because the QByteArray is temporary and dies at the end of this
    // statement.
    return qstrdup(texto.toUtf8().constData());
}

namespace {

// Dia is the slaughter date that prepara gives every logic object. Hoje and Ontem are the same day
// and the day before, written as timestamp text to be spliced into SQL. They use the same form as
// the fixture's own dates, so a query on the slaughter date matches the rows inserted with Hoje.
const QDate Dia(2024, 5, 10);
const QString Hoje = QStringLiteral("2024-05-10 00:00:00");
const QString Ontem = QStringLiteral("2024-05-09 00:00:00");

// Company 1 slaughters lot A (500, position 1, 10 heads: 6 male, 4 female, destination UE that falls
// to MI) and lot B (501, position 2, 5 male heads, destination CHINA) on Dia; company 2 slaughters
// lot 600 (7 heads). Company 2 has no parameters row.
const char *const Base = R"SQL(
INSERT INTO ZELTA.CONFIG_ZELTA (ID_CONFIG_ZELTA, NOME_INSTALACAO, BUSCAR_SEQ_RASTREABILIDADE, TIPO_SEQUENCIA_ABATE, CODIGO_PAIS_EMPRESA) VALUES (1, 'Teste', 0, 'E', 55);
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM');
INSERT INTO ZELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS');
INSERT INTO ZELTA_PEC.PARAMETROS (CODIGO_EMPRESA, ABATE_GENERO_NAO_NEGOCIADO) VALUES (1, 1);
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, ID_DESTINO_REBAIXAMENTO, UTILIZA_CRONOLOGIA, FORMA_CLASSIFICACAO_CRONOLOGIA, EXIGENCIA_CRONOLOGIA, MES_MININO_CRONOLOGIA, MES_MAXIMO_CRONOLOGIA, MOTIVO_DESCLASS_CRONOLOGIA) VALUES (10, 'UE', 'UNIAO EUROPEIA', 12, 1, 'DIA', 1, 0, 30, 'CRONO');
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, UTILIZA_CRONOLOGIA, EXIGENCIA_CRONOLOGIA) VALUES (11, 'CHINA', 'CHINA', 0, 0);
INSERT INTO ZELTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, UTILIZA_CRONOLOGIA, EXIGENCIA_CRONOLOGIA) VALUES (12, 'MI', 'MERCADO INTERNO', 0, 0);
INSERT INTO ZELTA_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, VISIB_CALHA, ATIVO) VALUES (1, 'GTAX', 'GTA IRREGULAR', 0, 1);
INSERT INTO ZELTA_PEC.DESTINO_ABATE_MOTIVO (ID_DESTINO_ABATE, ID_MOTIVO_DESCLASSIFICACAO, DESCLASSIFICA) VALUES (10, 1, 1);
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (1, 'NR', 'NAO RASTREADO');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (2, 'SB', 'SEM BRINCO');
INSERT INTO ZELTA_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, SIGLA, DESCRICAO) VALUES (3, 'SB-EX', 'SEM BRINCO EXPORTAVEL');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 1, 'NR-UE');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 2, 'SB-UE');
INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, IDENTIFICACAO_SIGLA) VALUES (10, 3, 'SX-UE');
INSERT INTO ZELTA_PEC.GENERO (ID_GENERO, DESCRICAO) VALUES (1, 'MACHO');
INSERT INTO ZELTA_PEC.GENERO (ID_GENERO, DESCRICAO) VALUES (2, 'FEMEA');
INSERT INTO ZELTA_PEC.GENERO (ID_GENERO, DESCRICAO) VALUES (3, 'BUBALINO');
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (1, 'BOI', 'M', 1, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (2, 'VACA', 'F', 2, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (3, 'NOVILHA', 'F', 2, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (4, 'TOURO', 'M', 1, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (5, 'BUFALO', 'M', 3, 1);
INSERT INTO ZELTA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ATIVO) VALUES (6, 'VACA VELHA', 'F', 2, 0);
INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES (1, '1', 'ATE 12 MESES', 0, 12);
INSERT INTO ZELTA_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES (2, '2', '13 A 24 MESES', 13, 24);
INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'JOAO PECUARISTA');
INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'MARIA CORRETORA');
INSERT INTO ZELTA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CIDADE, UF) VALUES (1, 1, 'FAZENDA BOA VISTA', 'CUIABA', 'MT');
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_AGENTE, ID_PROPRIEDADE_RURAL, ID_DESTINO_ABATE, QUANTIDADE_CABECAS) VALUES (100, 1, '2024-05-10 00:00:00', 1, 2, 1, 10, 10);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_AGENTE, ID_PROPRIEDADE_RURAL, ID_DESTINO_ABATE, QUANTIDADE_CABECAS) VALUES (101, 1, '2024-05-10 00:00:00', NULL, 2, NULL, 11, 5);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_AGENTE, ID_PROPRIEDADE_RURAL, ID_DESTINO_ABATE, QUANTIDADE_CABECAS) VALUES (200, 2, '2024-05-10 00:00:00', 1, NULL, 1, 12, 7);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM (ID_ORDEM_COMPRA_GADO_ITEM, ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (1, 100, 1, 6);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM (ID_ORDEM_COMPRA_GADO_ITEM, ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (2, 100, 2, 4);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM (ID_ORDEM_COMPRA_GADO_ITEM, ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (3, 101, 1, 5);
INSERT INTO ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM (ID_ORDEM_COMPRA_GADO_ITEM, ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (4, 200, 1, 7);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_RECEBIMENTO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, QUANTIDADE_CABECAS) VALUES (1000, 100, 1, '2024-05-09 00:00:00', 1, 1, 10);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_RECEBIMENTO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, QUANTIDADE_CABECAS) VALUES (1010, 101, 1, '2024-05-09 00:00:00', NULL, NULL, 5);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_RECEBIMENTO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, QUANTIDADE_CABECAS) VALUES (2000, 200, 2, '2024-05-09 00:00:00', 1, 1, 7);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5001, 1000, 1, 6);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5002, 1000, 2, 4);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5011, 1010, 1, 5);
INSERT INTO ZELTA_PEC.RECEBIMENTO_GADO_ITEM (ID_RECEBIMENTO_GADO_ITEM, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (5021, 2000, 1, 7);
INSERT INTO ZELTA_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO_CURRAL) VALUES (1, 1, '12');
INSERT INTO ZELTA_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO_CURRAL) VALUES (2, 1, '13');
INSERT INTO ZELTA_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO_CURRAL) VALUES (3, 1, '3');
INSERT INTO ZELTA_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO_CURRAL) VALUES (4, 2, '1');
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE, RASTREADO) VALUES (500, 100, 7, '2024-05-10 00:00:00', 1, 10, 1);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE, RASTREADO) VALUES (501, 101, 8, '2024-05-10 00:00:00', 2, 11, 0);
INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE, RASTREADO) VALUES (600, 200, 9, '2024-05-10 00:00:00', 1, 12, 0);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (1, 500, 1, 5001, 6);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (2, 500, 2, 5002, 4);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (3, 501, 3, 5011, 5);
INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (4, 600, 4, 5021, 7);
INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 1);
INSERT INTO ZELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 2);
)SQL";

// "null", a number or a text
TValor valorDe(const QString &texto)
{
    // Data rows use the word "null" to carry SQL Null, because a QString column cannot hold it.
    if (texto == QLatin1String("null"))
        return TValor::Nulo();
    bool ok = false;
    // A text that parses as a number becomes a numeric TValor, so "55" gives 55.0 while "E" stays
    // text. The logic then sees the same kind of value it would read from the database.
    const double n = texto.toDouble(&ok);
    return ok ? TValor(n) : TValor(texto);
}

// Quotes a value for an SQL literal but leaves "null" bare. "E" becomes 'E', and "null" stays
// null, so configura can write a Null TIPO_SEQUENCIA_ABATE.
QString literal(const QString &texto)
{
    return texto == QLatin1String("null") ? texto : QLatin1Char('\'') + texto + QLatin1Char('\'');
}

// Reads one column of every row as text, in row order, so a whole result column compares against a
// QStringList in one QCOMPARE. The tests expect "" where a row has no value in that column, for
// example the place of origin of lot 501's order, which has no property.
QStringList coluna(const QList<TLinha> &linhas, const QString &nome)
{
    QStringList valores;
    for (const TLinha &l : linhas)
        valores << l.value(nome).comoTexto();
    return valores;
}

// A screen whose lot dialog fails.
class TTelaDialogoFalha : public TTelaGravadora
{
public:
    // The base call comes first, so the offered rows and the "escolheLote N" event are recorded as
    // on any other screen. The throw then runs as the dialog's failure, and
    // erroNoDialogoConcluiEscolha checks what SelecionaLote still finishes afterwards.
    int escolheLote(const QList<TLinha> &lotes) override
    {
        TTelaGravadora::escolheLote(lotes);
        throw EErro(QStringLiteral("falha no diálogo"));
    }
};

} // namespace

// Each slot runs against a real test database. init opens a transaction and loads Base into it,
// and cleanup ends that transaction, so every test starts from the same fixture and none sees rows
// left by another. Data-driven slots get this too, once per data row.
class TstLotes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TBancoTeste> banco;
    // The connection that sql() runs on and that the per-test transaction is opened on. It must
    // outlive the transaction, which cleanupTestCase ensures by resetting the transaction first.
    std::unique_ptr<TGlobal_Library> lib;
    // each test works inside a transaction that its cleanup rolls back
    std::unique_ptr<TTransacao> transacao;
    // The next ID_REGISTRO_ABATE that registra uses; init sets it back to 1. The slots that insert
    // registrations with fixed keys (10 to 28) never call registra, so the two kinds of key never
    // meet in one test.
    int proximoRegistro = 1;

    // Runs one or more statements separated by ';' inside the current test's transaction.
    void sql(const QString &comandos) { TBancoTeste::executa(*lib, comandos); }

    // slaughter registrations with the sequences de..ate of a lot
    void registra(int empresa, int lote, int de, int ate, const QString &data = Hoje)
    {
        // The start is raised to 1, so a bound of 0 inserts nothing. registra(2, 600, 0, 0) adds
        // no row, and registra(2, 600, 12, 12) adds a single row at sequence 12. An end below the
        // start also inserts nothing: registra(1, 501, 11, 3) adds no row. The ear tag repeats the
        // sequence as 'B<sequence>'.
        for (int s = std::max(de, 1); s <= ate; ++s)
            sql(QStringLiteral(
                    "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                    "ID_LOTE_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO) VALUES (%1, '%2', %3, %4, %5, "
                    "'B%5', 'M')")
                    .arg(proximoRegistro++)
                    .arg(data)
                    .arg(empresa)
                    .arg(lote)
                    .arg(s));
    }

    // The UPDATE has no WHERE, so it rewrites every CONFIG_ZELTA row (Base has one). busca and
    // pais are spliced bare, so "null" reaches SQL as Null. tipo goes through literal because it
    // is a text column.
    void configura(const QString &busca, const QString &tipo, const QString &pais = QStringLiteral("55"))
    {
        // The multi-argument arg fills %1, %2 and %3 in order: search flag, quoted type, country
        // code.
        sql(QStringLiteral("UPDATE ZELTA.CONFIG_ZELTA SET BUSCAR_SEQ_RASTREABILIDADE = %1, "
                           "TIPO_SEQUENCIA_ABATE = %2, CODIGO_PAIS_EMPRESA = %3")
                .arg(busca, literal(tipo), pais));
    }

    // Static so that one test can prepare several logic objects. Tests that need another slaughter
    // date call defineDataAbate after it, which overrides Dia.
    static void prepara(TPontoControleLogica &l, int empresa = 1)
    {
        ajuste::parametros(l, [&](TParametros &pa) { pa.defaultCompany = empresa; });
        l.defineDataAbate(Dia);
    }

private Q_SLOTS:
    // Without a server every slot is skipped, because QSKIP in initTestCase skips the whole class.
    // The one connection is opened here and shared by all tests.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        lib = banco->conecta(QStringLiteral("1"));
    }

    // The transaction is opened before Base is loaded, so the fixture rows are undone together
    // with whatever the test adds, and the next init can insert the same keys again.
    void init()
    {
        transacao = std::make_unique<TTransacao>(*lib);
        sql(QString::fromUtf8(Base));
        // Registrations start again at key 1 because the previous test's rows were rolled back.
        proximoRegistro = 1;
    }

    // QtTest calls cleanup after every test function, a failed one included, so a test that stops
    // halfway still leaves the database as init found it.
    void cleanup() { transacao.reset(); }

    // The order matters: the transaction was built on *lib, so it goes before the connection, and
    // the connection goes before the database object it came from.
    void cleanupTestCase()
    {
        transacao.reset();
        lib.reset();
        banco.reset();
    }

    // ---- the lot search dialog

    void pesquisaLote()
    {
        // Lot A gets two registrations on the slaughter date and one on the day before. The search
        // must count only the first two.
        registra(1, 500, 1, 2);
        registra(1, 500, 3, 3, Ontem);
        TTelaGravadora tela;
        // Index 1 picks the second row offered, which is lot 501 because the list is ordered by
        // schedule position.
        tela.respostasLote.enqueue(1);
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();

        const QList<TLinha> &lotes = tela.ultimosLotesOferecidos;
        QCOMPARE(lotes.size(), 2); // lot 600 belongs to company 2
        QCOMPARE(coluna(lotes, QStringLiteral("ID_LOTE_ABATE")), QStringList({"500", "501"}));
        QCOMPARE(coluna(lotes, QStringLiteral("SEQUENCIA_LOTE")), QStringList({"1", "2"}));
        QCOMPARE(coluna(lotes, QStringLiteral("NUMERO_LOTE")), QStringList({"7", "8"}));
        // Lot 500 lies in two pens, '12' and '13', from its two LOTE_ABATE_CURRAL rows. The search
        // joins their numbers with ", ".
        QCOMPARE(coluna(lotes, QStringLiteral("CURRAL")), QStringList({"12, 13", "3"}));
        QCOMPARE(coluna(lotes, QStringLiteral("ID_ORDEM_COMPRA_GADO")), QStringList({"100", "101"}));
        QCOMPARE(coluna(lotes, QStringLiteral("QUANTIDADE_CABECAS")), QStringList({"10", "5"}));
        // Males and females come from the species' SEXO: lot A's reception has 6 BOI (M) and 4
        // VACA (F), and lot B's has 5 BOI.
        QCOMPARE(coluna(lotes, QStringLiteral("QTDE_MACHO")), QStringList({"6", "5"}));
        QCOMPARE(coluna(lotes, QStringLiteral("QTDE_FEMEA")), QStringList({"4", "0"}));
        // registrations of the slaughter date only
        QCOMPARE(coluna(lotes, QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS")), QStringList({"2", "0"}));
        // A traced lot shows "RASTR.", and an untraced one shows an empty description.
        QCOMPARE(coluna(lotes, QStringLiteral("RASTREADO")), QStringList({"1", "0"}));
        QCOMPARE(coluna(lotes, QStringLiteral("DESCRICAO_RASTREADO")), QStringList({"RASTR.", ""}));
        // the lot's producer; an order without owner falls back to its agent
        QCOMPARE(coluna(lotes, QStringLiteral("PECUARISTA")),
                 QStringList({"JOAO PECUARISTA", "MARIA CORRETORA"}));
        // City and state of the order's property are joined with '/'. Order 101 has no property,
        // so both columns are empty.
        QCOMPARE(coluna(lotes, QStringLiteral("PROCEDENCIA")), QStringList({"CUIABA/MT", ""}));
        QCOMPARE(coluna(lotes, QStringLiteral("PROPRIEDADE_RURAL")), QStringList({"FAZENDA BOA VISTA", ""}));
        QCOMPARE(coluna(lotes, QStringLiteral("SIGLA_DESTINO")), QStringList({"UE", "CHINA"}));
        // With no disqualified permit, the demoted destination is the lot's own destination, and
        // the demoted id stays Null.
        QCOMPARE(coluna(lotes, QStringLiteral("SIGLA_DESTINO_REBAIXADA")), QStringList({"UE", "CHINA"}));
        QVERIFY(lotes.at(0).value(QStringLiteral("ID_DESTINO_ABATE_REBAIXADO")).isNull());
        QCOMPARE(coluna(lotes, QStringLiteral("DESTINO_UTILIZA_CRONOLOGIA")), QStringList({"1", "0"}));
        QCOMPARE(coluna(lotes, QStringLiteral("FORMA_CLASSIFICACAO_CRONOLOGIA")), QStringList({"DIA", ""}));
        // QUANTIDADE_ESPECIE counts the distinct species of the lot's reception items, and ESPECIE
        // names them: BOI and VACA for A, only BOI for B.
        QCOMPARE(coluna(lotes, QStringLiteral("QUANTIDADE_ESPECIE")), QStringList({"2", "1"}));
        QCOMPARE(coluna(lotes, QStringLiteral("ESPECIE")), QStringList({"BOI, VACA", "BOI"}));

        // the operator took the second row
        const TRegistroAbate &r = logica.registro();
        // Choosing a row copies its columns into the registration, as numbers where the column is
        // numeric.
        QCOMPARE(r.idLoteAbate, TValor(501));
        QCOMPARE(r.idOrdemCompraGado, TValor(101));
        QCOMPARE(r.numeroLoteAbate, TValor(8));
        QCOMPARE(r.sequenciaLote, TValor(2));
        QCOMPARE(r.quantidadeCbLote, TValor(5));
        QCOMPARE(r.quantidadeCbAbatidaLote, TValor(0));
        QCOMPARE(r.destino.siglaDestinoAbate, TValor("CHINA"));
        QCOMPARE(r.destino.siglaDestinoRebaixada, TValor("CHINA"));
        QCOMPARE(r.destino.exigenciaCronologia, TValor(0));
        // CHINA's DESTINO_ABATE row sets no chronology limits, so the copied maximum stays Null.
        QVERIFY(r.destino.mesMaximoCronologia.isNull());
        // Checked separately because QCOMPARE alone would not tell a number from a text.
        QVERIFY(r.qtdeMachoRecebimento.isNumero());
        QCOMPARE(r.qtdeMachoRecebimento, TValor(5));
        QCOMPARE(r.qtdeFemeaRecebimento, TValor(0));
        QVERIFY(logica.operacao().selecionouLoteAbate);
        // CHINA has no codes of its own
        QCOMPARE(logica.siglas().NR, QStringLiteral("NR"));
        // With no DESTINO_ABATE_SIGLA rows for the destination, each code falls back to the SIGLA
        // of SIGLA_RASTREABILIDADE itself.
        QCOMPARE(logica.siglas().SB_EX, QStringLiteral("SB-EX"));
        // the generated sequences were reloaded
        QVERIFY(tela.grades.contains(QStringLiteral("gridSequenciaGerada")));
    }

    // Choosing lot 500 copies UE's chronology rules from DESTINO_ABATE row 10 (required, 0 to 30
    // months, motive CRONO). It also copies UE's three codes from DESTINO_ABATE_SIGLA.
    void pesquisaLoteCopiaCronologia()
    {
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0);
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();
        const TDestino &d = logica.registro().destino;
        QCOMPARE(logica.registro().idLoteAbate, TValor(500));
        QCOMPARE(d.siglaDestinoAbate, TValor("UE"));
        QCOMPARE(d.exigenciaCronologia, TValor(1));
        QCOMPARE(d.mesMinimoCronologia, TValor(0));
        QCOMPARE(d.mesMaximoCronologia, TValor(30));
        QCOMPARE(d.motivoDesclassCronologia, TValor("CRONO"));
        QCOMPARE(logica.registro().qtdeMachoRecebimento, TValor(6));
        QCOMPARE(logica.registro().qtdeFemeaRecebimento, TValor(4));
        QCOMPARE(logica.siglas().NR, QStringLiteral("NR-UE"));
        QCOMPARE(logica.siglas().SB, QStringLiteral("SB-UE"));
        QCOMPARE(logica.siglas().SB_EX, QStringLiteral("SX-UE"));
    }

    // Company 2 has lots on Dia but no PARAMETROS row. Company 1 has lots, but none on the day
    // after Dia. Both cases must offer an empty list.
    void pesquisaLoteSemLotes_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QDate>("data");
        QTest::newRow("empresa sem parametros") << 2 << Dia;
        QTest::newRow("dia sem lotes") << 1 << Dia.addDays(1);
    }
    void pesquisaLoteSemLotes()
    {
        QFETCH(int, empresa);
        QFETCH(QDate, data);
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0); // an index outside the empty list chooses nothing
        TPontoControleLogica logica(tela);
        prepara(logica, empresa);
        // This replaces the Dia that prepara set, so the second row searches the day after.
        logica.defineDataAbate(data);
        logica.SelecionaLote();
        // The dialog is still shown with its zero rows; the event text carries the number of rows
        // offered.
        QVERIFY(tela.eventos.contains(QStringLiteral("escolheLote 0")));
        QVERIFY(tela.ultimosLotesOferecidos.isEmpty());
        QVERIFY(logica.registro().idLoteAbate.isVazio());
        QVERIFY(!logica.operacao().selecionouLoteAbate);
    }

    // Lot 502 has a Null position. Lot 503 shares position 2 with lot 501 but has number 3 against
    // 501's 8, so it comes before it.
    void pesquisaLoteSemPosicaoPorUltimo()
    {
        sql(QStringLiteral(
                "INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, "
                "SEQUENCIA) VALUES (502, 101, 1, '%1', NULL);"
                "INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, "
                "SEQUENCIA) VALUES (503, 101, 3, '%1', 2)")
                .arg(Hoje));
        // No answer is queued, so the dialog chooses nothing; only the offered order is checked.
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();
        // by position, then by lot number (503 and B share position 2); a lot without a position comes last
        QCOMPARE(coluna(tela.ultimosLotesOferecidos, QStringLiteral("ID_LOTE_ABATE")),
                 QStringList({"500", "503", "501", "502"}));
        // a lot without pens has no heads, and no destination
        QCOMPARE(tela.ultimosLotesOferecidos.at(3).value(QStringLiteral("QUANTIDADE_CABECAS")), TValor(0));
        // Lot 502 was inserted without ID_DESTINO_ABATE and without any pen.
        QVERIFY(tela.ultimosLotesOferecidos.at(3).value(QStringLiteral("SIGLA_DESTINO_REBAIXADA")).isNull());
    }

    // the head counts of the search come only from the reception items of the lot's own order; the
    // lot reload counts every pen
    void pesquisaContaSoItensDaOrdem()
    {
        // Lot 500 also gets pen 3 with 3 heads from item 5011. That item belongs to reception 1010
        // of order 101, not to lot 500's order 100.
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, "
            "ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (9, 500, 3, 5011, 3)"));
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0);
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();
        // The search ignores the foreign item: 10 heads, 6 of them male.
        QCOMPARE(logica.registro().quantidadeCbLote, TValor(10));
        QCOMPARE(logica.registro().qtdeMachoRecebimento, TValor(6));
        // The reload counts every pen of the lot: 10 + 3 = 13 heads, and 6 + 3 = 9 males, since
        // item 5011 is BOI.
        logica.AtualizaLote();
        QCOMPARE(logica.registro().quantidadeCbLote, TValor(13));
        QCOMPARE(logica.registro().qtdeMachoRecebimento, TValor(9));
    }

    // Permit 900 belongs to reception 1000 of order 100, lot A's order. DESTINO_ABATE_MOTIVO (10,
    // 1, 1) makes motive GTAX disqualify UE, and UE's ID_DESTINO_REBAIXAMENTO is 12, which is MI.
    void destinoRebaixado()
    {
        // a disqualified GTA of the lot with a motive that disqualifies UE: the lot falls to MI
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA, DESCLASSIFICADO) "
            "VALUES (900, 1000, '123456', 1);"
            "INSERT INTO ZELTA_PEC.HISTORICO_ANOMALIA_GTA (ID_HISTORICO_ANOMALIA_GTA, ID_GTA, "
            "MOTIVO_DESCLASSIFICACAO) VALUES (1, 900, 'GTAX')"));
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0);
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();
        // a search that finds nothing fails here instead of reading a row that is not there
        QVERIFY(!tela.ultimosLotesOferecidos.isEmpty());
        const TLinha &a = tela.ultimosLotesOferecidos.at(0);
        QCOMPARE(a.value(QStringLiteral("SIGLA_DESTINO")), TValor("UE"));
        QCOMPARE(a.value(QStringLiteral("ID_DESTINO_ABATE_REBAIXADO")), TValor(12));
        QCOMPARE(a.value(QStringLiteral("SIGLA_DESTINO_REBAIXADA")), TValor("MI"));
        // The registration takes the demoted destination as its own, so both siglas read MI.
        QCOMPARE(logica.registro().destino.siglaDestinoAbate, TValor("MI"));
        QCOMPARE(logica.registro().destino.siglaDestinoRebaixada, TValor("MI"));
        // the identification codes stay those of the lot's own destination
        QCOMPARE(logica.siglas().NR, QStringLiteral("NR-UE"));

        // The lot must count as chosen, or AtualizaLote leaves the labels alone, as
        // atualizaLoteSemLoteEscolhido shows.
        ajuste::loteEscolhido(logica, true);
        logica.AtualizaLote();
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoDestino")), QStringLiteral("MI"));

        // The schedule path must demote too. With no registrations the next sequence is 1, which
        // falls in lot A's window.
        TTelaGravadora tela2;
        TPontoControleLogica escala(tela2);
        prepara(escala);
        escala.SelecionaLoteEscala();
        QCOMPARE(escala.registro().destino.siglaDestinoRebaixada, TValor("MI"));
    }

    // Only species whose genre is listed under key 10 of CLAUSULA_IN (genres 1 and 2) and that are
    // active are offered. BUFALO, of genre 3, and the inactive VACA VELHA are left out.
    void cancelarMantemLote()
    {
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0);
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        logica.SelecionaLote();
        QCOMPARE(logica.registro().idLoteAbate, TValor(500));
        QCOMPARE(logica.registro().Gta.qtdMacho, 0);
        QCOMPARE(coluna(tela.lista(QStringLiteral("DBLkGenero")), QStringLiteral("DESCRICAO")),
                 QStringList({"BOI", "NOVILHA", "TOURO", "VACA"}));

        // meanwhile a GTA arrives for the lot and the age band allows only female genres
        sql(QStringLiteral("INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA1_M, FAIXA2_F) "
                           "VALUES (900, 1000, 2, 3);"
                           "DELETE FROM ZELTA.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO = 1"));
        // The ear tag is set only to show that the cancelled dialog does not touch the animal.
        ajuste::animal(logica, [&](TAnimalAbate &an) { an.numeroBrinco = TValor("0123456"); });
        logica.SelecionaLote(); // no answer queued: the operator cancels
        // Both dialogs offered the same 2 lots of company 1.
        QCOMPARE(tela.eventos.count(QStringLiteral("escolheLote 2")), 2);
        QCOMPARE(logica.registro().idLoteAbate, TValor(500));
        QCOMPARE(logica.registro().sequenciaLote, TValor(1));
        QCOMPARE(logica.registro().destino.siglaDestinoAbate, TValor("UE"));
        QVERIFY(logica.operacao().selecionouLoteAbate);
        // Even when the operator cancels, the permit counts and the genre list are reloaded for
        // the lot that stays.
        QCOMPARE(logica.registro().Gta.qtdMacho, 2);
        QCOMPARE(logica.registro().Gta.qtdFemea, 3);
        QCOMPARE(coluna(tela.lista(QStringLiteral("DBLkGenero")), QStringLiteral("DESCRICAO")),
                 QStringList({"NOVILHA", "VACA"}));
        // the animal on screen stays as it was
        QCOMPARE(logica.registro().numeroBrinco, TValor("0123456"));
    }

    // No lot was chosen before and no answer is queued, so nothing is chosen and the permit counts
    // stay at zero.
    void cancelarSemLoteAnterior()
    {
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.SelecionaLote();
        QVERIFY(logica.registro().idLoteAbate.isVazio());
        QVERIFY(!logica.operacao().selecionouLoteAbate);
        QCOMPARE(logica.registro().Gta.qtdMacho, 0);
        QCOMPARE(logica.registro().Gta.qtdDIAGTA, 0.0);
    }

    // Lot 500 is already in the context, and its reception has a permit with 4 males in band 3.
    // The dialog throws before anyone chooses.
    void erroNoDialogoConcluiEscolha()
    {
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA3_M) VALUES (900, 1000, 4)"));
        TTelaDialogoFalha tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        // The EErro must leave SelecionaLote, yet the checks below show that the end of the choice
        // ran for the lot already in the context.
        QVERIFY_THROWS_EXCEPTION(EErro, logica.SelecionaLote());
        // the end of the choice ran regardless
        QVERIFY(logica.operacao().selecionouLoteAbate);
        QCOMPARE(logica.registro().Gta.qtdMacho, 4);
        QVERIFY(tela.grades.contains(QStringLiteral("gridSequenciaGerada")));
    }

    // Reader type "L" sends the operator straight to the ear-tag step (F2) once a lot is chosen.
    void leitorDeLoteVaiParaBrinco()
    {
        TTelaGravadora tela;
        tela.respostasLote.enqueue(0);
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.tipo_leitor = TValor("L"); });
        logica.SelecionaLote();
        QCOMPARE(logica.operacao().atalhoAcionado, int(Atalho::F2));
        QCOMPARE(tela.focado, QStringLiteral("edtBrinco"));

        // any other reader leaves the step alone
        TTelaGravadora tela2;
        tela2.respostasLote.enqueue(0);
        TPontoControleLogica outra(tela2);
        prepara(outra);
        // Reader type "S" must leave the step where it was before the choice.
        ajuste::parametros(outra, [&](TParametros &pa) { pa.tipo_leitor = TValor("S"); });
        // the first step leaves the screen at the lot's
        outra.acionaAtalho(Atalho::Inicio);
        QCOMPARE(outra.operacao().atalhoAcionado, int(Atalho::F3));
        outra.SelecionaLote();
        QCOMPARE(outra.operacao().atalhoAcionado, int(Atalho::F3));
    }

    // ---- the slaughter schedule

    void loteDaEscala_data()
    {
        QTest::addColumn<int>("maiorHoje");     // company 1's highest sequence today (0: none)
        QTest::addColumn<int>("maiorEmpresa2"); // company 2's highest sequence today (0: none)
        QTest::addColumn<int>("maiorOntem");    // company 1's highest sequence the day before
        QTest::addColumn<QString>("tipo");      // TIPO_SEQUENCIA_ABATE
        QTest::addColumn<QString>(
            "arranjo");                // "", "invertido" (B before A), "vazio" (a lot without heads between)
        QTest::addColumn<int>("lote"); // 0: none
        QTest::addColumn<int>("abatidas");

        // Lots get consecutive windows in schedule position order: A, at position 1 with 10 heads,
        // takes 1 to 10, and B, at position 2 with 5 heads, takes 11 to 15. The lot chosen is the
        // one whose window holds the day's highest sequence plus one. Highest 12 gives 13, which
        // is B. Highest 10 gives 11, also B. Highest 15 gives 16, which is past every window, so
        // no lot. abatidas is the chosen lot's own registration count: 12 gives B's 11 and 12, so
        // 2.
        QTest::newRow("nenhum registro: A") << 0 << 0 << 0 << "E"
                                            << "" << 500 << 0;
        QTest::newRow("maior 3: A") << 3 << 0 << 0 << "E"
                                    << "" << 500 << 3;
        QTest::newRow("maior 9: A") << 9 << 0 << 0 << "E"
                                    << "" << 500 << 9;
        QTest::newRow("maior 10: B") << 10 << 0 << 0 << "E"
                                     << "" << 501 << 0;
        QTest::newRow("maior 12: B") << 12 << 0 << 0 << "E"
                                     << "" << 501 << 2;
        QTest::newRow("maior 14: B") << 14 << 0 << 0 << "E"
                                     << "" << 501 << 4;
        QTest::newRow("maior 15: nenhum") << 15 << 0 << 0 << "E"
                                          << "" << 0 << 0;
        // With type E only company 1 counts, so company 2's 12 is ignored: the highest is 3, the
        // next is 4, and that is lot A.
        QTest::newRow("outra empresa nao conta com E") << 3 << 12 << 0 << "E"
                                                       << "" << 500 << 3;
        // Type T counts every company, so company 2's 12 gives 13, which is B. B has no
        // registrations of its own, so abatidas is 0.
        QTest::newRow("todas as empresas sem E") << 3 << 12 << 0 << "T"
                                                 << "" << 501 << 0;
        QTest::newRow("tipo nulo conta todas") << 3 << 12 << 0 << "null"
                                               << "" << 501 << 0;
        // The day-before 15 is left out, so the highest today is 0 and the next sequence, 1, falls
        // in A.
        QTest::newRow("outro dia nao conta") << 0 << 0 << 15 << "E"
                                             << "" << 500 << 0;
        QTest::newRow("ordem pela posicao na escala") << 3 << 0 << 0 << "E"
                                                      << "invertido" << 501 << 3;
        // Inverted, B takes 1 to 5 and A takes 6 to 15. Highest 5 fills B, and 6 goes to A, which
        // has no registrations.
        QTest::newRow("ordem pela posicao: 5 vai para A") << 5 << 0 << 0 << "E"
                                                          << "invertido" << 500 << 0;
        // Lot 502 sits at position 2 with no pens, so its window is empty, and B, moved to
        // position 3, still takes 11 to 15.
        QTest::newRow("lote sem cabecas tem janela vazia") << 10 << 0 << 0 << "E"
                                                           << "vazio" << 501 << 0;
        // Lot 502, with no position and 3 heads, comes after B and takes 16 to 18, so highest 15
        // gives 16, which is 502.
        QTest::newRow("lote sem posicao fica por ultimo") << 15 << 0 << 0 << "E"
                                                          << "sem posicao" << 502 << 0;
        QTest::newRow("lote sem posicao nao passa na frente") << 3 << 0 << 0 << "E"
                                                              << "sem posicao" << 500 << 3;
    }
    void loteDaEscala()
    {
        QFETCH(int, maiorHoje);
        QFETCH(int, maiorEmpresa2);
        QFETCH(int, maiorOntem);
        QFETCH(QString, tipo);
        QFETCH(QString, arranjo);
        QFETCH(int, lote);
        QFETCH(int, abatidas);

        // The two lots swap positions: B moves to 1 and A to 3.
        if (arranjo == QLatin1String("invertido")) {
            sql(QStringLiteral("UPDATE ZELTA_PEC.LOTE_ABATE SET SEQUENCIA = 3 WHERE ID_LOTE_ABATE = 500;"
                               "UPDATE ZELTA_PEC.LOTE_ABATE SET SEQUENCIA = 1 WHERE ID_LOTE_ABATE = 501"));
            // B's window is 1-5, A's 6-15
            registra(1, 501, 1, std::min(maiorHoje, 5));
            // When the highest is 5 or less, this inserts nothing, because the start 6 is above
            // the end.
            registra(1, 500, 6, maiorHoje);
        } else {
            if (arranjo == QLatin1String("sem posicao"))
                sql(QStringLiteral(
                        "INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                        "NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (502, 101, 1, '%1', NULL, "
                        "11);"
                        "INSERT INTO ZELTA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                        "ID_CURRAL, ID_RECEBIMENTO_GADO_ITEM, QUANTIDADE) VALUES (9, 502, 3, 5011, 3)")
                        .arg(Hoje));
            if (arranjo == QLatin1String("vazio"))
                sql(QStringLiteral(
                        "INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                        "NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (502, 101, 10, '%1', 2, 11);"
                        "UPDATE ZELTA_PEC.LOTE_ABATE SET SEQUENCIA = 3 WHERE ID_LOTE_ABATE = 501")
                        .arg(Hoje));
            // A's registrations stop at 10 and the rest go to B from 11, matching the two windows.
            registra(1, 500, 1, std::min(maiorHoje, 10));
            // Nothing is inserted when the highest is 10 or less.
            registra(1, 501, 11, maiorHoje);
        }
        // One row at company 2's highest sequence, or none for 0.
        registra(2, 600, maiorEmpresa2, maiorEmpresa2);
        registra(1, 500, maiorOntem, maiorOntem, Ontem);

        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        // valorDe turns "null" into a Null parameter, which must count every company like T.
        ajuste::parametros(logica, [&](TParametros &pa) { pa.tipo_sequencia_abate = valorDe(tipo); });
        // A lot id that does not exist is preset, so a case that finds no lot shows that the
        // context was cleared to Null rather than kept.
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(999); });
        logica.SelecionaLoteEscala();

        const TRegistroAbate &r = logica.registro();
        // With no lot every lot field is Null, not empty, and the lot does not count as chosen.
        if (lote == 0) {
            QVERIFY(r.idLoteAbate.isNull());
            QVERIFY(!logica.operacao().selecionouLoteAbate);
            QVERIFY(r.idOrdemCompraGado.isNull());
            QVERIFY(r.quantidadeCbLote.isNull());
            QVERIFY(r.destino.siglaDestinoAbate.isNull());
            QVERIFY(r.qtdeMachoRecebimento.isNull());
            return;
        }
        QCOMPARE(r.idLoteAbate, TValor(lote));
        QVERIFY(logica.operacao().selecionouLoteAbate);
        QCOMPARE(r.quantidadeCbAbatidaLote, TValor(abatidas));
        if (lote == 500) {
            QCOMPARE(r.idOrdemCompraGado, TValor(100));
            QCOMPARE(r.numeroLoteAbate, TValor(7));
            QCOMPARE(r.quantidadeCbLote, TValor(10));
            QCOMPARE(r.qtdeMachoRecebimento, TValor(6));
            QCOMPARE(r.qtdeFemeaRecebimento, TValor(4));
            QCOMPARE(r.destino.siglaDestinoAbate, TValor("UE"));
            QCOMPARE(r.destino.mesMaximoCronologia, TValor(30));
            QCOMPARE(logica.siglas().SB, QStringLiteral("SB-UE"));
        } else if (lote == 501) {
            QCOMPARE(r.idOrdemCompraGado, TValor(101));
            QCOMPARE(r.numeroLoteAbate, TValor(8));
            QCOMPARE(r.quantidadeCbLote, TValor(5));
            QCOMPARE(r.qtdeMachoRecebimento, TValor(5));
            QCOMPARE(r.qtdeFemeaRecebimento, TValor(0));
            QCOMPARE(r.destino.siglaDestinoRebaixada, TValor("CHINA"));
        }
    }

    // Lot A holds sequences 1 to 15, so the next sequence, 16, is past every window and no lot is
    // found.
    void escalaSemLoteNaoCarregaGta()
    {
        registra(1, 500, 1, 15);
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA1_M) VALUES (900, 1000, 2)"));
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        // The preset 77 and the empty genre list show that neither the permit nor the genres were
        // read without a lot.
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.Gta.qtdMacho = 77; });
        logica.SelecionaLoteEscala();
        QVERIFY(logica.registro().idLoteAbate.isNull());
        // nothing was loaded for the missing lot
        QCOMPARE(logica.registro().Gta.qtdMacho, 77);
        QVERIFY(tela.listas.value(QStringLiteral("DBLkGenero")).colunaChave.isEmpty());
    }

    // ---- reloading the current lot

    void atualizaLote()
    {
        // Two registrations today and one the day before. The reload counts all three, unlike the
        // search, which counts two.
        registra(1, 500, 1, 2);
        registra(1, 500, 3, 3, Ontem);
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA1_F) VALUES (900, 1000, 4)"));
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        ajuste::loteEscolhido(logica, true);
        logica.AtualizaLote();

        const TRegistroAbate &r = logica.registro();
        QCOMPARE(r.idOrdemCompraGado, TValor(100));
        QCOMPARE(r.numeroLoteAbate, TValor(7));
        QCOMPARE(r.sequenciaLote, TValor(1));
        QCOMPARE(r.quantidadeCbLote, TValor(10));
        // every registration of the lot, whatever the date
        QCOMPARE(r.quantidadeCbAbatidaLote, TValor(3));
        QCOMPARE(r.destino.siglaDestinoAbate, TValor("UE"));
        QCOMPARE(r.destino.exigenciaCronologia, TValor(1));
        QCOMPARE(r.qtdeMachoRecebimento, TValor(6));
        QCOMPARE(r.qtdeFemeaRecebimento, TValor(4));
        // The lot label shows the schedule position (1), not the lot number (7). The quantity
        // label shows slaughtered and heads as "3 - 10".
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoLote")), QStringLiteral("1"));
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoQtd")), QStringLiteral("3 - 10"));
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoDestino")), QStringLiteral("UE"));
        // The permit's 4 females in band 1 are loaded with the lot.
        QCOMPARE(r.Gta.qtdFemea, 4);
        // The same four species as in the search, because informa_genero_primeiro_ponto is on.
        QCOMPARE(tela.lista(QStringLiteral("DBLkGenero")).size(), 4);
    }

    // A lot id is in the context, but the lot is not marked as chosen.
    void atualizaLoteSemLoteEscolhido()
    {
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA1_F) VALUES (900, 1000, 4)"));
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        ajuste::loteEscolhido(logica, false);
        logica.AtualizaLote();
        QVERIFY(!tela.textos.contains(QStringLiteral("lblDescricaoLote")));
        // The lot fields are never assigned, so they stay empty rather than Null.
        QVERIFY(logica.registro().quantidadeCbLote.isVazio());
        // the permit counts are loaded in every case
        QCOMPARE(logica.registro().Gta.qtdFemea, 4);
    }

    // A lot is closed once its slaughtered count reaches its head count: 9 of 10 is open, 10 and
    // 11 of 10 are closed, and 0 of 0 is closed. A Null slaughtered count leaves it open.
    void loteEncerrado_data()
    {
        QTest::addColumn<QString>("abatidas");
        QTest::addColumn<QString>("cabecas");
        QTest::addColumn<bool>("encerrado");
        QTest::newRow("faltam") << "9"
                                << "10" << false;
        QTest::newRow("completo") << "10"
                                  << "10" << true;
        QTest::newRow("passou") << "11"
                                << "10" << true;
        QTest::newRow("lote sem cabecas") << "0"
                                          << "0" << true;
        QTest::newRow("abatidas nulas") << "null"
                                        << "10" << false;
        QTest::newRow("texto e numero") << "10"
                                        << "10" << true;
    }
    void loteEncerrado()
    {
        QFETCH(QString, abatidas);
        QFETCH(QString, cabecas);
        QFETCH(bool, encerrado);
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        ajuste::contexto(logica, [&](TContextoLote &cl) {
            cl.quantidadeCbAbatidaLote = valorDe(abatidas);
            // For this one tag the head count stays the text "10", while the slaughtered count is
            // the number 10, so the comparison has to work across kinds.
            cl.quantidadeCbLote = QTest::currentDataTag() == QLatin1String("texto e numero")
                                      ? TValor(cabecas)
                                      : valorDe(cabecas);
        });
        QCOMPARE(logica.loteEncerrado(), encerrado);
    }

    // ---- the slaughter sequence

    void sequenciaJanela_data()
    {
        QTest::addColumn<int>("lote");
        QTest::addColumn<int>("maiorA");   // A's highest sequence today (1..10)
        QTest::addColumn<int>("maiorB");   // B's highest sequence (11..15), 0: none
        QTest::addColumn<QString>("diaB"); // date of B's registrations
        QTest::addColumn<bool>("ordemOutroDia");
        QTest::addColumn<int>("sequencia");

        // B's window is 11 to 15. Without registrations of B the next sequence is 11, however far
        // A got.
        QTest::newRow("B sem registro, A completo") << 501 << 10 << 0 << Hoje << false << 11;
        QTest::newRow("B sem registro, nada no dia") << 501 << 0 << 0 << Hoje << false << 11;
        // B's 11 and 12 give 13, whatever A holds on the day.
        QTest::newRow("B com 12") << 501 << 10 << 12 << Hoje << false << 13;
        QTest::newRow("B com 12, A sem nada") << 501 << 0 << 12 << Hoje << false << 13;
        QTest::newRow("B com 12, A pela metade") << 501 << 4 << 12 << Hoje << false << 13;
        // B's registrations are on the day before and still give 13, so the window count is not
        // limited to the slaughter date.
        QTest::newRow("B com 12 em outro dia") << 501 << 0 << 12 << Ontem << false << 13;
        QTest::newRow("A sem registro") << 500 << 0 << 0 << Hoje << false << 1;
        QTest::newRow("A com 3") << 500 << 3 << 12 << Hoje << false << 4;
        // Lot 600 belongs to company 2, while prepara chose company 1, so the sequence is 0.
        QTest::newRow("lote de outra empresa") << 600 << 0 << 0 << Hoje << false << 0;
        // Order 101's slaughter date moves to the day before, so its lot no longer belongs to Dia
        // and the sequence is 0.
        QTest::newRow("ordem de outro dia") << 501 << 0 << 0 << Hoje << true << 0;
    }
    void sequenciaJanela()
    {
        QFETCH(int, lote);
        QFETCH(int, maiorA);
        QFETCH(int, maiorB);
        QFETCH(QString, diaB);
        QFETCH(bool, ordemOutroDia);
        QFETCH(int, sequencia);
        // registra with a highest of 0 inserts nothing, which makes the "sem registro" rows.
        registra(1, 500, 1, maiorA);
        registra(1, 501, 11, maiorB, diaB);
        registra(2, 600, 1, 7);
        if (ordemOutroDia)
            sql(QStringLiteral("UPDATE ZELTA_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = '%1' "
                               "WHERE ID_ORDEM_COMPRA_GADO = 101")
                    .arg(Ontem));

        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        // Window mode needs the search flag on and type E together.
        ajuste::parametros(logica, [&](TParametros &pa) {
            pa.buscaSequenciaRastreabilidade = TValor(1);
            pa.tipo_sequencia_abate = TValor("E");
        });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(lote); });
        logica.CalculaSequenciaAbate();
        QCOMPARE(logica.registro().sequenciaAbate, TValor(sequencia));
        // The label shows the same number, 0 included.
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoSeqAbate")), QString::number(sequencia));
    }

    void sequenciaDia_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("semRegistros");
        QTest::addColumn<int>("sequencia");

        // company 1 reached 7 today and 30 the day before; company 2 reached 20 today
        QTest::newRow("por empresa") << "0"
                                     << "E" << false << 8;
        QTest::newRow("todas as empresas") << "0"
                                           << "T" << false << 21;
        QTest::newRow("tipo nulo: todas as empresas") << "0"
                                                      << "null" << false << 21;
        // A Null search flag works as off.
        QTest::newRow("busca nula fica no dia") << "null"
                                                << "E" << false << 8;
        // The flag is on, but type T is not E, so the day mode counts every company and gives 21.
        QTest::newRow("busca sem tipo E fica no dia") << "1"
                                                      << "T" << false << 21;
        // Only the day-before 30 exists and it is ignored, so the count starts again at 1.
        QTest::newRow("nada registrado no dia") << "0"
                                                << "E" << true << 1;
        QTest::newRow("nada registrado, todas") << "0"
                                                << "T" << true << 1;
    }
    void sequenciaDia()
    {
        QFETCH(QString, busca);
        QFETCH(QString, tipo);
        QFETCH(bool, semRegistros);
        QFETCH(int, sequencia);
        if (!semRegistros) {
            registra(1, 500, 1, 7);
            registra(2, 600, 20, 20);
        }
        // Inserted in every row to show that another day's higher sequence never counts.
        registra(1, 501, 30, 30, Ontem);

        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) {
            pa.buscaSequenciaRastreabilidade = valorDe(busca);
            pa.tipo_sequencia_abate = valorDe(tipo);
        });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(501); });
        logica.CalculaSequenciaAbate();
        QCOMPARE(logica.registro().sequenciaAbate, TValor(sequencia));
        QCOMPARE(tela.textos.value(QStringLiteral("lblDescricaoSeqAbate")), QString::number(sequencia));
    }

    void brincoPelaSequencia_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<bool>("janela");
        QTest::addColumn<QString>("brinco");
        // For company country 5860 the ear tag becomes the sequence as text. The day mode gives 7
        // + 1 = 8, and the window mode gives B's 11 and 12 plus one, 13. Any other country, a Null
        // country or no configuration row keeps the tag that was on screen.
        QTest::newRow("5860 no modo do dia") << "5860" << false << "8";
        QTest::newRow("5860 no modo da janela") << "5860" << true << "13";
        QTest::newRow("outro pais") << "55" << false << "0123456";
        QTest::newRow("pais nulo") << "null" << false << "0123456";
        QTest::newRow("sem configuracao") << "sem linha" << false << "0123456";
    }
    void brincoPelaSequencia()
    {
        QFETCH(QString, pais);
        QFETCH(bool, janela);
        QFETCH(QString, brinco);
        registra(1, 500, 1, 7);
        registra(1, 501, 11, 12, Ontem);
        // The country exists only in CONFIG_ZELTA and is set before the logic object is built.
        // Deleting the row leaves no country at all.
        if (pais == QLatin1String("sem linha"))
            sql(QStringLiteral("DELETE FROM ZELTA.CONFIG_ZELTA"));
        else
            configura(QStringLiteral("0"), QStringLiteral("E"), pais);

        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        // The parameters override the search flag and type that configura wrote to the table; only
        // the country comes from the table.
        ajuste::parametros(logica, [&](TParametros &pa) {
            pa.buscaSequenciaRastreabilidade = TValor(janela ? 1 : 0);
            pa.tipo_sequencia_abate = TValor("E");
        });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(501); });
        ajuste::animal(logica, [&](TAnimalAbate &an) { an.numeroBrinco = TValor("0123456"); });
        logica.CalculaSequenciaAbate();
        QCOMPARE(logica.registro().numeroBrinco.comoTexto(), brinco);
        // Even when it comes from a sequence number, the ear tag must stay a text.
        QVERIFY(logica.registro().numeroBrinco.isTexto());
    }

    // ---- identification codes of the destination

    void siglas_data()
    {
        QTest::addColumn<QString>("siglasB"); // codes of CHINA: "NR=..;SB=.."
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("sb");
        QTest::addColumn<QString>("sbEx");
        QTest::newRow("todas as siglas") << "NR=NR-CN;SB=SB-CN;SB-EX=SX-CN"
                                         << "NR-CN"
                                         << "SB-CN"
                                         << "SX-CN";
        // When CHINA has only its own NR, SB and SB-EX keep what lot 500's load left. When CHINA
        // has none of its own, all three go back to the defaults instead.
        QTest::newRow("so NR mantem as outras") << "NR=NR-CN"
                                                << "NR-CN"
                                                << "SB-UE"
                                                << "SX-UE";
        QTest::newRow("so SB-EX") << "SB-EX=SX-CN"
                                  << "NR-UE"
                                  << "SB-UE"
                                  << "SX-CN";
        QTest::newRow("nenhuma: padrao") << ""
                                         << "NR"
                                         << "SB"
                                         << "SB-EX";
    }
    void siglas()
    {
        QFETCH(QString, siglasB);
        QFETCH(QString, nr);
        QFETCH(QString, sb);
        QFETCH(QString, sbEx);
        // These are the SIGLA_RASTREABILIDADE ids from Base.
        const QMap<QString, int> ids{{"NR", 1}, {"SB", 2}, {"SB-EX", 3}};
        // An empty siglasB splits into no parts, so the "nenhuma" row inserts nothing.
        for (const QString &par : siglasB.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList pv = par.split(QLatin1Char('='));
            sql(QStringLiteral(
                    "INSERT INTO ZELTA_PEC.DESTINO_ABATE_SIGLA (ID_DESTINO_ABATE, ID_SIGLA_RASTREABILIDADE, "
                    "IDENTIFICACAO_SIGLA) VALUES (11, %1, '%2')")
                    .arg(ids.value(pv.at(0)))
                    .arg(pv.at(1)));
        }
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        // Lot 500 is loaded first, so that a partial load for lot 501 shows which UE codes it
        // keeps.
        logica.CarregaSiglasRastreabilidade(500);
        QCOMPARE(logica.siglas().NR, QStringLiteral("NR-UE"));
        logica.CarregaSiglasRastreabilidade(501);
        QCOMPARE(logica.siglas().NR, nr);
        QCOMPARE(logica.siglas().SB, sb);
        QCOMPARE(logica.siglas().SB_EX, sbEx);
    }

    // ---- transit permits

    void gta_data()
    {
        QTest::addColumn<int>("lote"); // 0: no lot
        QTest::addColumn<int>("machos");
        QTest::addColumn<int>("femeas");
        QTest::addColumn<QList<int>>("faixas"); // 1M 1F 2M 2F ... 5M 5F
        QTest::addColumn<double>("dias");
        // Lot A has permits 900 and 901. Males are 2 + 3 + 1 = 6, and females are 1 + 4 = 5. Band
        // 4F is Null and reads 0. Permit 900 has 3 DIA rows and 901 has 1, so 4 in all. The
        // reception appears in both of A's pens, yet each permit counts once.
        QTest::newRow("lote A") << 500 << 6 << 5 << QList<int>{2, 1, 3, 0, 1, 0, 0, 0, 0, 4} << 4.0;
        // Lot B's reception, 1010, has no permit, so every count is 0.
        QTest::newRow("lote sem GTA") << 501 << 0 << 0 << QList<int>(10, 0) << 0.0;
        // Permit 902 of reception 2000 gives 9 males in band 5 and 2 DIA rows.
        QTest::newRow("lote de outra recepcao")
            << 600 << 9 << 0 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 9, 0} << 2.0;
        QTest::newRow("sem lote") << 0 << 0 << 0 << QList<int>(10, 0) << 0.0;
    }
    void gta()
    {
        QFETCH(int, lote);
        QFETCH(int, machos);
        QFETCH(int, femeas);
        QFETCH(QList<int>, faixas);
        QFETCH(double, dias);
        // two permits for the reception of lot A (whose two items lie in two pens), one with a Null band
        sql(QStringLiteral(
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA1_M, FAIXA1_F, FAIXA2_M, FAIXA5_F) "
            "VALUES (900, 1000, 2, 1, 3, 4);"
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA3_M, FAIXA4_F) VALUES (901, 1000, "
            "1, NULL);"
            "INSERT INTO ZELTA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, FAIXA5_M) VALUES (902, 2000, 9);"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (1, 900, '10500000000001');"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (2, 900, '10500000000002');"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (3, 900, '10500000000003');"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (4, 901, '10500000000004');"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (5, 902, '10500000000005');"
            "INSERT INTO ZELTA_PEC.DIA (ID_DIA, ID_GTA, NUMERO_DIA) VALUES (6, 902, '10500000000006')"));
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        // The 99 presets must be overwritten in every row, the case without a lot included.
        ajuste::contexto(logica, [&](TContextoLote &cl) {
            cl.Gta.qtdMacho = 99;
            cl.Gta.qtdDIAGTA = 99;
        });
        if (lote != 0)
            ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(lote); });
        logica.CarregaGta();
        const TGta &g = logica.registro().Gta;
        QCOMPARE(g.qtdMacho, machos);
        QCOMPARE(g.qtdFemea, femeas);
        const QList<TValor> lidas{g.faixa1_m, g.faixa1_f, g.faixa2_m, g.faixa2_f, g.faixa3_m,
                                  g.faixa3_f, g.faixa4_m, g.faixa4_f, g.faixa5_m, g.faixa5_f};
        for (int i = 0; i < faixas.size(); ++i) {
            // Each band must come out as a number, the Null one included, so a missing band reads
            // 0 rather than Null.
            QVERIFY2(lidas.at(i).isNumero(), qPrintable(QStringLiteral("faixa %1").arg(i)));
            QCOMPARE(lidas.at(i), TValor(faixas.at(i)));
        }
        QCOMPARE(g.qtdDIAGTA, dias);
    }

    // ---- genres

    void generos_data()
    {
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<int>("naoNegociado");
        QTest::addColumn<QStringList>("oferecidos");
        QTest::addColumn<bool>("vacaFica"); // VACA chosen before stays chosen

        // With the sex unknown, all species of the allowed genres are offered. "M" keeps BOI and
        // TOURO, and " F " is trimmed to F. With ABATE_GENERO_NAO_NEGOCIADO 0 only the species of
        // lot A's order items, BOI and VACA, remain. VACA stays chosen only while it is still
        // offered.
        QTest::newRow("sem sexo: todos os generos permitidos")
            << "" << 1 << QStringList{"BOI", "NOVILHA", "TOURO", "VACA"} << true;
        QTest::newRow("macho") << "M" << 1 << QStringList{"BOI", "TOURO"} << false;
        QTest::newRow("femea com espacos") << " F " << 1 << QStringList{"NOVILHA", "VACA"} << true;
        QTest::newRow("so os negociados") << "" << 0 << QStringList{"BOI", "VACA"} << true;
        QTest::newRow("negociados femea") << "F" << 0 << QStringList{"VACA"} << true;
        QTest::newRow("negociados macho") << "M" << 0 << QStringList{"BOI"} << false;
    }
    void generos()
    {
        QFETCH(QString, sexo);
        QFETCH(int, naoNegociado);
        QFETCH(QStringList, oferecidos);
        QFETCH(bool, vacaFica);
        // The UPDATE hits the single PARAMETROS row, company 1's.
        sql(QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET ABATE_GENERO_NAO_NEGOCIADO = %1")
                .arg(naoNegociado));

        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        // The panel starts hidden to show that CarregaGeneros shows it.
        tela.mostra(QStringLiteral("pnlGeneroContainer"), false);

        // VACA is chosen while the sex is still unknown
        logica.CarregaGeneros();
        QVERIFY(tela.visivel(QStringLiteral("pnlGeneroContainer")));
        escolhe(tela, logica, QStringLiteral("DBLkGenero"), TValor(2));
        // The chosen key becomes the registration's species, id 2 with description VACA.
        logica.AtribuiGenero();
        QCOMPARE(logica.registro().especie.idEspecieGado, TValor(2));
        QCOMPARE(logica.registro().especie.descricao, TValor("VACA"));

        // The sex is typed after the choice, so the reload has to decide whether VACA survives.
        digita(tela, logica, QStringLiteral("edtSexo"), sexo);
        logica.CarregaGeneros();
        const QString lista = QStringLiteral("DBLkGenero");
        QCOMPARE(coluna(tela.lista(lista), QStringLiteral("DESCRICAO")), oferecidos);
        QCOMPARE(tela.listas.value(lista).colunaChave, QStringLiteral("ID_ESPECIE_GADO"));
        QCOMPARE(tela.listas.value(lista).colunaTexto, QStringLiteral("DESCRICAO"));
        if (vacaFica) {
            QCOMPARE(logica.registro().especie.idEspecieGado, TValor(2));
        } else {
            // When VACA is no longer offered, both the species and the list's key are cleared.
            QVERIFY(logica.registro().especie.idEspecieGado.isNull());
            QVERIFY(tela.chave(lista).isNull());
        }
    }

    // With the genre step off, CarregaGeneros builds no list and does not touch the panel.
    // AtribuiGenero still clears a species that was set directly.
    void generoDesligado()
    {
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 0; });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        ajuste::animal(logica, [&](TAnimalAbate &an) { an.especie.idEspecieGado = TValor(2); });
        logica.CarregaGeneros();
        QVERIFY(!tela.listas.contains(QStringLiteral("DBLkGenero")));
        QVERIFY(!tela.visiveis.contains(QStringLiteral("pnlGeneroContainer")));
        QCOMPARE(logica.registro().especie.idEspecieGado, TValor(2));
        logica.AtribuiGenero();
        QVERIFY(logica.registro().especie.idEspecieGado.isNull());
        QVERIFY(logica.registro().especie.descricao.isNull());
    }

    void generoSemEscolha()
    {
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.informa_genero_primeiro_ponto = 1; });
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = TValor(500); });
        // Nothing was chosen from the list, so assigning leaves the species Null.
        logica.CarregaGeneros();
        logica.AtribuiGenero();
        QVERIFY(logica.registro().especie.idEspecieGado.isNull());
        QVERIFY(logica.registro().especie.descricao.isNull());
        // a genre outside the list (the key list 10 allows none) is left alone when it is not a number
        sql(QStringLiteral("DELETE FROM ZELTA.CLAUSULA_IN"));
        // The id "?" is not a number, and it survives a reload that offers nothing.
        ajuste::animal(logica, [&](TAnimalAbate &an) { an.especie.idEspecieGado = TValor("?"); });
        logica.CarregaGeneros();
        QVERIFY(tela.lista(QStringLiteral("DBLkGenero")).isEmpty());
        QCOMPARE(logica.registro().especie.idEspecieGado, TValor("?"));
    }

    // ---- generated sequences

    void sequenciasGeradas()
    {
        // Lot 503 sits at position 3 and has no destination. Registration 11's chute destination
        // is 12. Registration 12 has no age band, 13 is company 2's, and 14 is from the day
        // before, so those three must not appear.
        sql(QStringLiteral("INSERT INTO ZELTA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                           "NUMERO_LOTE, DATA, SEQUENCIA) "
                           "VALUES (503, 101, 11, '%1', 3);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE, IDADE_MESES, PROCEDENCIA_CALHA) "
                           "VALUES (10, '%1', 1, 500, 1, '105000000000011', 'M', 1, 10, NULL);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE, IDADE_MESES, PROCEDENCIA_CALHA) "
                           "VALUES (11, '%1', 1, 500, 2, 'NR-UE', 'F', 2, 20, 12);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) VALUES (12, '%1', 1, 500, 3, "
                           "'SEMIDADE', 'M', NULL);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) VALUES (13, '%1', 2, 600, 1, "
                           "'EMPRESA2', 'M', 1);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) VALUES (14, '%2', 1, 500, 9, "
                           "'ONTEM', 'M', 1);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) VALUES (15, '%1', 1, 501, 11, "
                           "'B11', 'M', 1);"
                           "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, "
                           "CODIGO_EMPRESA, ID_LOTE_ABATE, "
                           "SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) VALUES (16, '%1', 1, 503, 16, "
                           "'SEMDESTINO', 'F', 1)")
                .arg(Hoje, Ontem));
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        logica.AtualizaSequenciasGeradas();
        const QList<TLinha> linhas = tela.grades.value(QStringLiteral("gridSequenciaGerada"));
        // Rows come newest key first: 16, 15, 11, 10.
        QCOMPARE(coluna(linhas, QStringLiteral("ID_REGISTRO_ABATE")), QStringList({"16", "15", "11", "10"}));
        QCOMPARE(coluna(linhas, QStringLiteral("SEQUENCIA_ABATE")), QStringList({"16", "11", "2", "1"}));
        // This column shows the lot's schedule position, not its lot number: 503 gives 3, 501
        // gives 2 and 500 gives 1.
        QCOMPARE(coluna(linhas, QStringLiteral("NUMERO_LOTE")), QStringList({"3", "2", "1", "1"}));
        QCOMPARE(coluna(linhas, QStringLiteral("NUMERO_BRINCO")),
                 QStringList({"SEMDESTINO", "B11", "NR-UE", "105000000000011"}));
        // the chute's destination first, else the lot's
        QCOMPARE(coluna(linhas, QStringLiteral("SIGLA")), QStringList({"", "CHINA", "MI", "UE"}));
        QCOMPARE(coluna(linhas, QStringLiteral("IDADE_DESCRICAO")),
                 QStringList({"ATE 12 MESES", "ATE 12 MESES", "13 A 24 MESES", "ATE 12 MESES"}));
        QCOMPARE(coluna(linhas, QStringLiteral("SEXO")), QStringList({"F", "M", "F", "M"}));
        QCOMPARE(coluna(linhas, QStringLiteral("IDADE_MESES")), QStringList({"", "", "20", "10"}));
        QCOMPARE(coluna(linhas, QStringLiteral("ID_LOTE_ABATE")), QStringList({"503", "501", "500", "500"}));

        // hidden panel: nothing is read
        TTelaGravadora oculta;
        // With the panel hidden, the grid is not even set to an empty list.
        oculta.mostra(QStringLiteral("pnlSequenciaGerada"), false);
        TPontoControleLogica outra(oculta);
        prepara(outra);
        outra.AtualizaSequenciasGeradas();
        QVERIFY(!oculta.grades.contains(QStringLiteral("gridSequenciaGerada")));
    }

    // The grid follows the day as a whole reading shows it: new rows on top, a row committed late
    // under an older key, rows deleted, another company's rows and registrations without an age band
    // left out, another date.
    void sequenciasGeradasAcompanhamODia()
    {
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        prepara(logica);
        const QString grade = QStringLiteral("gridSequenciaGerada");
        // The id doubles as the sequence and the ear tag. The age band is spliced bare, so "NULL"
        // stores SQL Null.
        const auto insere = [this](int id, int empresa = 1, const QString &idade = QStringLiteral("1"),
                                   const QString &data = Hoje) {
            sql(QStringLiteral(
                    "INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                    "ID_LOTE_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, ID_IDADE) "
                    "VALUES (%1, '%2', %3, 500, %1, 'B%1', 'M', %4)")
                    .arg(id)
                    .arg(data)
                    .arg(empresa)
                    .arg(idade));
        };
        // The screen under test is refreshed, then a fresh logic object reads the same date from
        // scratch. The reused grid must show the expected keys and equal the fresh grid row for
        // row.
        const auto confere = [&](const QStringList &chaves) {
            logica.AtualizaSequenciasGeradas();
            TTelaGravadora outra;
            TPontoControleLogica inteira(outra);
            prepara(inteira);
            // The fresh object takes logica's current date, which changes near the end.
            inteira.defineDataAbate(logica.dataAbate());
            inteira.AtualizaSequenciasGeradas();
            QCOMPARE(coluna(tela.grades.value(grade), QStringLiteral("ID_REGISTRO_ABATE")), chaves);
            QVERIFY(tela.grades.value(grade) == outra.grades.value(grade));
        };

        // An empty day gives an empty grid.
        confere({});
        insere(20);
        insere(21);
        confere({"21", "20"});
        insere(22);
        confere({"22", "21", "20"});
        // another station's animal, committed after ours under an older key
        insere(19);
        confere({"22", "21", "20", "19"});
        // as many rows as before, but not the same ones
        insere(23);
        sql(QStringLiteral("DELETE FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 21"));
        confere({"23", "22", "20", "19"});
        // one more row and one fewer, each under an older key
        insere(18);
        insere(24);
        // The grid goes from 23, 22, 20, 19 to 24, 23, 19, 18: still four rows, but with a new top
        // and a new bottom.
        sql(QStringLiteral("DELETE FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE IN (20, 22)"));
        confere({"24", "23", "19", "18"});
        // nothing the grid lists: another company, no age band
        insere(25, 2);
        // A row of company 2 and a row with a Null age band change nothing.
        insere(26, 1, QStringLiteral("NULL"));
        confere({"24", "23", "19", "18"});
        insere(27);
        confere({"27", "24", "23", "19", "18"});
        // another date
        insere(28, 1, QStringLiteral("1"), Ontem);
        // On the day before only 28 is listed; back on Dia the earlier list returns.
        logica.defineDataAbate(Dia.addDays(-1));
        confere({"28"});
        logica.defineDataAbate(Dia);
        confere({"27", "24", "23", "19", "18"});
    }

    // ---- between animals

    void limpaRegistro_data()
    {
        // When the previous ear tag is one of the lot destination's codes, the animal data is kept
        // for the next animal, unless limpa_brinco_primeiro_ponto forces a clear. A plain tag, no
        // tag, or the default "NR" of another destination clears it.
        QTest::addColumn<QString>("brincoAnterior");
        QTest::addColumn<int>("limpaSempre");
        QTest::addColumn<bool>("limpaAnimal");
        QTest::newRow("brinco comum") << "105000000000011" << 0 << true;
        QTest::newRow("nenhum animal antes") << "" << 0 << true;
        QTest::newRow("sigla NR mantem") << "NR-UE" << 0 << false;
        QTest::newRow("sigla SB mantem") << "SB-UE" << 0 << false;
        QTest::newRow("sigla SB-EX mantem") << "SX-UE" << 0 << false;
        QTest::newRow("sigla com limpeza sempre") << "SB-UE" << 1 << true;
        QTest::newRow("sigla padrao de outro destino") << "NR" << 0 << true;
    }
    void limpaRegistro()
    {
        QFETCH(QString, brincoAnterior);
        QFETCH(int, limpaSempre);
        QFETCH(bool, limpaAnimal);
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        // lot 500's destination: NR-UE, SB-UE and SX-UE
        logica.CarregaSiglasRastreabilidade(500);
        QCOMPARE(logica.siglas().SB_EX, QStringLiteral("SX-UE"));
        // The registration's own tag is NR-UE in every row, so what decides is this previous tag.
        logica.defineBrincoAnteriorParaTeste(brincoAnterior);
        ajuste::parametros(logica, [&](TParametros &pa) { pa.limpa_brinco_primeiro_ponto = limpaSempre; });

        // The lot is set so that the check can show it survives the clear.
        ajuste::contexto(logica, [&](TContextoLote &cl) { cl.idLoteAbate = 500; });
        TAnimalAbate r = logica.registro().animal();
        r.idRegistroAbate = 1000;
        r.resultadoClassificacao = TValor("EX");
        r.idLinhaAbate = 3;
        r.numeroBrinco = TValor("NR-UE");
        r.sexo.value = TValor("M");
        r.idade = {TValor(2), TValor("2"), TValor(20), TValor(13), TValor(24)};
        r.raca = {TValor(5), TValor("NELORE")};
        r.DIA.idDIA = 77;
        r.DIA.sexo.value = TValor("M");
        r.DIA.idade = {TValor(2), TValor("2"), TValor(20), TValor(13), TValor(24)};
        r.DIA.Raca = {TValor(5), TValor("NELORE")};
        r.numeroCracha = TValor("1234");
        r.id_recebimento_gado = TValor(7101);
        r.especie.idEspecieGado = TValor(3);
        r.Tipificacao.idTipificacao = TValor(2);
        r.Qualidade.idQualidade = TValor(1);
        r.anomalias.desclassificadoPreAbate = true;
        r.anomalias.desclassificadoCanaleta = true;
        for (TAnomaliaItem *a : {&r.anomalias.DIA, &r.anomalias.sexo, &r.anomalias.idade, &r.anomalias.raca,
                                 &r.anomalias.cronologia, &r.anomalias.sexoRecebimento})
            a->desclassificado = true;
        logica.defineAnimalParaTeste(r, true);
        const QStringList listas{"dblkRaca", "DBLkGenero", "dblkCarimbo", "DBLkTipificacao", "DBLkQualidade"};
        // Each list gets one row with key 1 chosen, so that a cleared key shows as Null.
        for (const QString &l : listas) {
            tela.defineLista(l, {TLinha{{QStringLiteral("ID"), TValor(1)}}}, QStringLiteral("ID"),
                             QStringLiteral("ID"));
            tela.defineChave(l, TValor(1));
        }
        digita(tela, logica, QStringLiteral("edtCracha"), QStringLiteral("1234"));
        digita(tela, logica, QStringLiteral("edtSexo"), QStringLiteral("M"));
        digita(tela, logica, QStringLiteral("edtIdade"), QStringLiteral("2"));
        tela.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), QStringLiteral("20"));
        // A disqualification row that the clear must remove.
        tela.adicionaLinha(QStringLiteral("dblkDesclassificacao"), QStringLiteral("HEMATOMA"));

        logica.LimpaRegistroAbate();

        {
            const TRegistroAbate &r = logica.registro();
            QVERIFY(r.idRegistroAbate.isNull());
            QVERIFY(r.resultadoClassificacao.isNull());
            QVERIFY(r.idLinhaAbate.isNull());
            QVERIFY(r.DIA.idDIA.isNull());
            // The lot is kept, and the per-animal ids and disqualification flags are cleared.
            QCOMPARE(r.idLoteAbate, TValor(500));
            QVERIFY(!r.anomalias.desclassificadoPreAbate);
            QVERIFY(!r.anomalias.desclassificadoCanaleta);
            for (const TAnomaliaItem *a :
                 {&r.anomalias.DIA, &r.anomalias.sexo, &r.anomalias.idade, &r.anomalias.raca,
                  &r.anomalias.cronologia, &r.anomalias.sexoRecebimento})
                QVERIFY(!a->desclassificado);
            QVERIFY(!logica.operacao().leuBrinco);
            QVERIFY(tela.linhas(QStringLiteral("dblkDesclassificacao")).isEmpty());

            // Fifteen animal fields, all Null when the animal is cleared and all kept when it is
            // not.
            const QList<TValor> animal{r.numeroBrinco,      r.sexo.value,        r.idade.idFaixa,
                                       r.idade.codigoFaixa, r.idade.meses,       r.idade.faixaInicial,
                                       r.idade.faixaFinal,  r.raca.idRaca,       r.raca.descricao,
                                       r.DIA.sexo.value,    r.DIA.idade.idFaixa, r.DIA.idade.codigoFaixa,
                                       r.DIA.idade.meses,   r.DIA.Raca.idRaca,   r.DIA.Raca.descricao};
            for (int i = 0; i < animal.size(); ++i)
                QVERIFY2(animal.at(i).isNull() == limpaAnimal, qPrintable(QStringLiteral("campo %1").arg(i)));
            // what an animal without a usable ear tag passes on is its breed; genre, stamp, typification,
            // quality and badge belong to one animal
            for (const QString &l : listas)
                QCOMPARE(tela.chave(l).isNull(), l == QLatin1String("dblkRaca") ? limpaAnimal : true);
            QCOMPARE(tela.texto(QStringLiteral("edtCracha")), QStringLiteral("?"));
            for (const TValor *v : {&r.numeroCracha, &r.id_recebimento_gado, &r.especie.idEspecieGado,
                                    &r.Tipificacao.idTipificacao, &r.Qualidade.idQualidade})
                QVERIFY(v->isNull());
            // The sex and age edits and the months label follow the same rule as the fields.
            QCOMPARE(tela.texto(QStringLiteral("edtSexo")), limpaAnimal ? QString() : QStringLiteral("M"));
            QCOMPARE(tela.texto(QStringLiteral("edtIdade")), limpaAnimal ? QString() : QStringLiteral("2"));
            QCOMPARE(tela.texto(QStringLiteral("lblDescricaoIdadeMeses")),
                     limpaAnimal ? QString() : QStringLiteral("20"));
        }
    }

    // Clearing the RFID tag also drops the read-error flag that was set with it.
    void limpaTagRFID()
    {
        TTelaGravadora tela;
        TPontoControleLogica logica(tela);
        ajuste::animal(logica, [&](TAnimalAbate &an) { an.tagRFID = TValor("982000123456789"); });
        ajuste::erroRFID(logica, true);
        digita(tela, logica, QStringLiteral("edtIdentificadorRFID"), QStringLiteral("982000123456789"));
        logica.LimpaTagRFID();
        QVERIFY(logica.registro().tagRFID.isNull());
        QVERIFY(!logica.operacao().erroLeituraRFID);
        QCOMPARE(tela.texto(QStringLiteral("edtIdentificadorRFID")), QStringLiteral("?"));
    }
};

// QTEST_GUILESS_MAIN builds main with a QCoreApplication, so the tests need no GUI. The moc
// include that follows is needed because TstLotes is a Q_OBJECT declared in this .cpp.
QTEST_GUILESS_MAIN(TstLotes)
#include "tst_lotes.moc"

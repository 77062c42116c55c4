// The ZPL label engine on a real ERP database, printing to mapped file ports.
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "labels/U_EtiquetaZPLD7.h"
#include "tests/etiquetas/Portas.h"
#include "tests/suporte/BancoTeste.h"

#include <QTest>

namespace {
// a layout row with its query and its three ZPL texts (SQL literals)
QString layout(const QString &sql, const QString &zpl203, const QString &zpl300, const QString &zpl600,
               const QString &novo = QStringLiteral("1"))
{
    // Layout 7 with its three ZPL texts for 203, 300 and 600 dpi. Every argument is already an SQL
    // literal, so callers pass quoted text or NULL. novo "0" makes it the older kind. The usage
    // count starts at 0.
    return QStringLiteral("INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, LAYOUT_ETIQUETA, "
                          "LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI, NOVO_LAYOUT, ATIVO, "
                          "QUANTIDADE_UTILIZACAO) VALUES (7, 'TESTE', %1, %2, %3, %4, %5, 1, 0);\n")
        .arg(sql, zpl203, zpl300, zpl600, novo);
}

// Resolution row for ESTACAO-TESTE, the ClientName set in initTestCase. resolucao is an SQL
// literal such as "'2'" or "NULL".
QString estacao(const QString &resolucao)
{
    return QStringLiteral(
               "INSERT INTO ZELTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
               "RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (1, 1, 'ESTACAO-TESTE', %1);\n")
        .arg(resolucao);
}

// Query returning the badge '076' with one parameter, :UM. The quotes are doubled because the
// query sits inside an SQL literal.
const QString sqlBrinco =
    QStringLiteral("'SELECT CAST(''076'' AS VARCHAR(10)) AS \"BRINCO\" FROM DUAL WHERE 1 = :UM'");

// Reads how many times layout 7 has been used.
double usos(TGlobal_Library &lib)
{
    TConsultaAvulsa q(lib);
    q.sql(QStringLiteral("SELECT QUANTIDADE_UTILIZACAO FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 7"));
    q.abre();
    return q.campo(0).comoNumero();
}

// the parameters a caller hands over: UM = 1 as a float
void parametroUm(TParametrosEtiquetaList &lista)
{
    lista.Add(new TParametrosEtiqueta{QStringLiteral("UM"), TValor(1), TTipoDadoEtiqueta::Float});
}
} // namespace

class TstEtiquetaZpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without a test server every test of the class is skipped. ClientName must match the
        // station inserted by estacao.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-TESTE");
    }

    // Each row gives the fixture, the bytes on LPT1, the error message and the usage count after
    // the call. An empty ZPL for the chosen resolution, an empty query or the older kind of layout
    // fail before the use is counted (0). A resolution of NULL or '9', or an unknown parameter,
    // still counts one use.
    void resolucao_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("impresso");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<double>("usosDepois");

        const QString zpl = QStringLiteral("'^XA^FD203 <<BRINCO>>^FS^XZ', '^XA^FD300 <<BRINCO>>^FS^XZ', "
                                           "'^XA^FD600 <<BRINCO>>^FS^XZ'");
        // Split on ", " into three literals. This works because none of the ZPL texts contains ",
        // ".
        const QStringList tres = zpl.split(QStringLiteral(", "));
        QTest::newRow("no station row: 203 dpi") << layout(sqlBrinco, tres[0], tres[1], tres[2])
                                                 << QByteArray("^XA^FD203 076^FS^XZ\r\n") << QString() << 1.0;
        QTest::newRow("203 dpi") << estacao("'1'") + layout(sqlBrinco, tres[0], tres[1], tres[2])
                                 << QByteArray("^XA^FD203 076^FS^XZ\r\n") << QString() << 1.0;
        // With resolution '2' only the 300 dpi text is read, so NULL in the other two does no
        // harm.
        QTest::newRow("300 dpi with 203 empty") << estacao("'2'") + layout(sqlBrinco, "NULL", tres[1], "NULL")
                                                << QByteArray("^XA^FD300 076^FS^XZ\r\n") << QString() << 1.0;
        QTest::newRow("600 dpi") << estacao("'3'") + layout(sqlBrinco, tres[0], tres[1], tres[2])
                                 << QByteArray("^XA^FD600 076^FS^XZ\r\n") << QString() << 1.0;
        QTest::newRow("resolution null prints nothing")
            << estacao("NULL") + layout(sqlBrinco, tres[0], tres[1], tres[2]) << QByteArray() << QString()
            << 1.0;
        QTest::newRow("other resolution prints nothing")
            << estacao("'9'") + layout(sqlBrinco, tres[0], tres[1], tres[2]) << QByteArray() << QString()
            << 1.0;
        QTest::newRow("300 dpi empty")
            << estacao("'2'") + layout(sqlBrinco, tres[0], "'  '", tres[2]) << QByteArray()
            << "O campo Código ZPL 300 dpi do Layout Etiqueta (7) está vazio. Por favor "
               "verifique."
            << 0.0;
        QTest::newRow("203 dpi empty")
            << layout(sqlBrinco, "NULL", tres[1], tres[2]) << QByteArray()
            << "O campo Código ZPL 203 dpi do Layout Etiqueta (7) está vazio. Por favor "
               "verifique."
            << 0.0;
        QTest::newRow("600 dpi empty")
            << estacao("'3'") + layout(sqlBrinco, tres[0], tres[1], "NULL") << QByteArray()
            << "O campo Código ZPL 600 dpi do Layout Etiqueta (7) está vazio. Por favor "
               "verifique."
            << 0.0;
        QTest::newRow("query empty")
            << layout("NULL", tres[0], tres[1], tres[2]) << QByteArray()
            << "O campo Comando SQL do Layout Etiqueta (7) está vazio. Por favor verifique." << 0.0;
        QTest::newRow("older kind of layout")
            << layout(sqlBrinco, tres[0], tres[1], tres[2], QStringLiteral("0")) << QByteArray()
            << "Layout Etiqueta (7) não localizado. Por favor verifique." << 0.0;
        QTest::newRow("unknown parameter")
            << layout(QStringLiteral("'SELECT ''1'' AS \"BRINCO\" FROM DUAL WHERE 1 = :UM AND 2 = :DOIS'"),
                      tres[0], tres[1], tres[2])
            << QByteArray()
            << "Parâmetro (DOIS) informado no SQL do Layout de Etiqueta (7) não previsto na Rotina de "
               "Impressão"
            << 1.0;
        // A NULL column value is replaced by nothing, giving "^FD203 ^FS".
        QTest::newRow("null value") << layout(QStringLiteral(
                                                  "'SELECT CAST(NULL AS VARCHAR(10)) AS \"BRINCO\" FROM "
                                                  "DUAL WHERE 1 = :UM'"),
                                              tres[0], tres[1], tres[2])
                                    << QByteArray("^XA^FD203 ^FS^XZ\r\n") << QString() << 1.0;
    }
    void resolucao()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, impresso);
        QFETCH(QString, erro);
        QFETCH(double, usosDepois);
        TBancoTeste banco;
        auto lib = banco.conecta();
        TBancoTeste::executa(*lib, fixture);
        TPortasTeste portas;

        TParametrosEtiquetaList lista;
        parametroUm(lista);
        QString falha;
        try {
            // When ImprimeEtiqueta throws, falha keeps the message and the QVERIFY inside the try
            // is skipped.
            QVERIFY(lista.ImprimeEtiqueta(QStringLiteral("LPT1"), QString(), 7));
        } catch (const EErro &e) {
            falha = e.mensagem();
        }
        QCOMPARE(falha, erro);
        QCOMPARE(portas.lpt1(), impresso);
        // The port file exists exactly when the row expects printed bytes.
        QCOMPARE(portas.lpt1Existe(), !impresso.isEmpty());
        QCOMPARE(usos(*lib), usosDepois);
    }

    // Values 1, 3 and 2 ordered by X give three labels in the order L1, L2, L3 on LPT2. The whole
    // call counts as one use.
    void tresLinhasTresEtiquetas()
    {
        TBancoTeste banco;
        auto lib = banco.conecta();
        TBancoTeste::executa(
            *lib, layout(QStringLiteral(
                             "'SELECT X AS \"N\", CAST(''L'' AS VARCHAR(5)) AS \"LETRA\" FROM (SELECT 1 AS X "
                             "FROM DUAL UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 2 FROM DUAL) T "
                             "WHERE X >= :UM ORDER BY X'"),
                         QStringLiteral("'^XA^FD<<LETRA>><<N>>^FS^XZ'"), "NULL", "NULL"));
        TPortasTeste portas;
        TParametrosEtiquetaList lista;
        parametroUm(lista);
        QVERIFY(lista.ImprimeEtiqueta(QStringLiteral("LPT2"), QString(), 7));
        QCOMPARE(portas.recolheLpt2(), QByteArray("^XA^FDL1^FS^XZ\r\n^XA^FDL2^FS^XZ\r\n^XA^FDL3^FS^XZ\r\n"));
        QCOMPARE(usos(*lib), 1.0);
    }

    // A query with no rows prints nothing and reports success, yet the use is still counted.
    void nenhumaLinha()
    {
        TBancoTeste banco;
        auto lib = banco.conecta();
        TBancoTeste::executa(
            *lib, layout(QStringLiteral("'SELECT ''1'' AS \"BRINCO\" FROM DUAL WHERE 1 = :UM AND 1 = 0'"),
                         QStringLiteral("'^XA^FD<<BRINCO>>^FS^XZ'"), "NULL", "NULL"));
        TPortasTeste portas;
        TParametrosEtiquetaList lista;
        parametroUm(lista);
        QVERIFY(lista.ImprimeEtiqueta(QStringLiteral("LPT1"), QString(), 7));
        QVERIFY(!portas.lpt1Existe());
        QCOMPARE(usos(*lib), 1.0);
    }

    // the entry point: the parameters of a query object, unbound ones without a type
    void imprimeEtiquetaZPL()
    {
        TBancoTeste banco;
        auto lib = banco.conecta();
        TBancoTeste::executa(*lib,
                             layout(sqlBrinco, QStringLiteral("'^XA^FD<<BRINCO>>^FS^XZ'"), "NULL", "NULL"));
        TPortasTeste portas;
        TConsultaEtiqueta consulta;
        const TComandoAvulso comando(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = :UM"));
        consulta.sql(comando, comando.texto(lib->dialeto()));
        // The query text is parsed into exactly one parameter, UM.
        QCOMPARE(consulta.Params().size(), 1);
        // unbound: the parameter reaches the query without a type and the database layer refuses it
        QVERIFY_THROWS_EXCEPTION(EErro, ImprimeEtiquetaZPL(consulta, QStringLiteral("LPT1"), QString(), 7));
        QVERIFY(!portas.lpt1Existe());
        // Bound as "um" while the query says :UM; the print that follows works with this binding.
        consulta.liga(QStringLiteral("um"), TTipoDadoEtiqueta::Integer, TValor(1));
        QVERIFY(ImprimeEtiquetaZPL(consulta, QStringLiteral("LPT1"), QString(), 7));
        QCOMPARE(portas.lpt1(), QByteArray("^XA^FD076^FS^XZ\r\n"));
        // a replacement query takes the place of the layout's
        QVERIFY(ImprimeEtiquetaZPL(
            consulta, QStringLiteral("LPT1"),
            QStringLiteral("SELECT CAST('999' AS VARCHAR(5)) AS \"BRINCO\" FROM DUAL WHERE 1 = :UM"), 7));
        QCOMPARE(portas.lpt1(), QByteArray("^XA^FD999^FS^XZ\r\n"));
        // Three uses: the failed unbound call counted too, as did the two prints after it.
        QCOMPARE(usos(*lib), 3.0);
    }

    // LPT3 cannot be opened, so the call throws with the port's name in the message. The use had
    // already been counted by then.
    void portaInalcancavel()
    {
        TBancoTeste banco;
        auto lib = banco.conecta();
        TBancoTeste::executa(*lib,
                             layout(sqlBrinco, QStringLiteral("'^XA^FD<<BRINCO>>^FS^XZ'"), "NULL", "NULL"));
        TPortasTeste portas;
        TParametrosEtiquetaList lista;
        parametroUm(lista);
        try {
            lista.ImprimeEtiqueta(QStringLiteral("LPT3"), QString(), 7);
            QFAIL("a porta inexistente não falhou");
        } catch (const EErro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir a porta LPT3 da impressora !"));
        }
        QCOMPARE(usos(*lib), 1.0);
    }
};

QTEST_GUILESS_MAIN(TstEtiquetaZpl)
#include "tst_etiqueta_zpl.moc"

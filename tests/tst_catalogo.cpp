// The statement catalog: every statement the module can run is an entry, the two stand-in engines
// accept every one of theirs, the Oracle list keeps the ERP's statements to the letter and holds no
// construct Oracle lacks, and a statement run outside the catalog is caught.
#include "data/ConsultaAvulsa.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "tests/suporte/BancoTeste.h"
#include "tools/sql/U_ZeltaSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// one entry as zelta-sql prints it
struct TEntradaImpressa
{
    QString cabecalho;
    QString nota;
    QString texto;
};

// runs zelta-sql for a backend and reads its catalog back, by name
QMap<QString, TEntradaImpressa> catalogoImpresso(const QString &motor, QString *erro)
{
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zelta-sql")),
            {QStringLiteral("--dialect"), motor});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QStringLiteral("zelta-sql --dialect %1 falhou: %2 %3")
                    .arg(motor, p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    QMap<QString, TEntradaImpressa> entradas;
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    if (!saida.endsWith(QStringLiteral("\n--;\n"))) {
        *erro = QStringLiteral("a saída não termina com uma linha \"--;\"");
        return {};
    }
    static const QRegularExpression cabecalho(QStringLiteral("^-- (\\S+) \\((.*)\\)$"));
    for (const QString &bloco : saida.split(QStringLiteral("--;\n"), Qt::SkipEmptyParts)) {
        QStringList linhas = bloco.split(QLatin1Char('\n'));
        if (linhas.endsWith(QString()))
            linhas.removeLast();
        const QRegularExpressionMatch m = cabecalho.match(linhas.value(0));
        if (!m.hasMatch()) {
            *erro = QStringLiteral("entrada sem linha de nome: \"%1\"").arg(linhas.value(0));
            return {};
        }
        TEntradaImpressa e;
        e.cabecalho = m.captured(2);
        linhas.removeFirst();
        if (!linhas.isEmpty() && linhas.first().startsWith(QStringLiteral("-- ")))
            e.nota = linhas.takeFirst();
        e.texto = linhas.join(QLatin1Char('\n'));
        if (entradas.contains(m.captured(1))) {
            *erro = QStringLiteral("nome repetido: %1").arg(m.captured(1));
            return {};
        }
        entradas.insert(m.captured(1), e);
    }
    return entradas;
}

std::unique_ptr<TDialeto> dialetoDe(const QString &motor)
{
    if (motor == QLatin1String("oracle"))
        return CriaDialeto(QStringLiteral("ORCL"));
    if (motor == QLatin1String("postgresql"))
        return CriaDialeto(QStringLiteral("postgresql:dbname=x"));
    return CriaDialeto(QStringLiteral("sqlite:."));
}

const QStringList &motores()
{
    // The three engines that every per-engine test walks through, in this order.
    static const QStringList m{QStringLiteral("oracle"), QStringLiteral("postgresql"),
                               QStringLiteral("sqlite")};
    return m;
}

// a statement's text without its quoted texts and names (what a check of keywords looks at)
QString semCitacoes(const QString &texto)
{
    // Single-quoted texts and double-quoted names both become '', so a keyword inside them is not
    // matched; e.g. "WHERE nome = 'LIMIT'" becomes "WHERE nome = ''".
    static const QRegularExpression citado(QStringLiteral("'[^']*'|\"[^\"]*\""));
    QString t = texto;
    return t.replace(citado, QStringLiteral("''"));
}

// The notes of the statements run go to a folder of their own while it lives.
struct TNotasTemporarias
{
    QTemporaryDir pasta;
    // Member initializers run before the constructor body, so the previous folder is saved before
    // it is replaced; the destructor restores it even when a check leaves the test early.
    QString anterior = CatalogoSql::pastaExecucoes();
    QString saida, erro;

    TNotasTemporarias() { CatalogoSql::definePastaExecucoes(pasta.path()); }
    ~TNotasTemporarias() { CatalogoSql::definePastaExecucoes(anterior); }
    // zelta-sql's check of the notes: its status, with its output in saida and erro
    int confere()
    {
        // Cleared on each call so the output of a second check stands alone.
        saida.clear();
        erro.clear();
        QTextStream s(&saida), e(&erro);
        return ExecutaZeltaSql(
            {QStringLiteral("zelta-sql"), QStringLiteral("--confere-execucoes"), pasta.path()}, s, e);
    }
};

} // namespace

class TstCatalogo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Obtained from banco; cleanupTestCase resets it before banco.
    std::unique_ptr<TGlobal_Library> lib;

private Q_SLOTS:
    void initTestCase()
    {
        // Without a PostgreSQL test server every test in this class is skipped.
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>(true);
        lib = banco->conecta(QStringLiteral("1"));
    }
    void cleanupTestCase()
    {
        lib.reset();
        banco.reset();
    }

    // ---- every entry on the engine of this run

    void cadaComandoNoBanco_data()
    {
        QTest::addColumn<QString>("nome");
        int n = 0;
        // An entry whose text is empty for the connected engine's dialect has no statement there
        // and gets no row.
        for (const TComandoSql *c : CatalogoSql::entradas())
            if (!c->texto(lib->dialeto()).isEmpty()) {
                QTest::newRow(qPrintable(c->nome())) << c->nome();
                ++n;
            }
        // More than 60 rows are required (61 or more), so an empty or half-loaded catalog cannot
        // pass unnoticed.
        QVERIFY2(n > 60, qPrintable(QStringLiteral("só %1 comandos no catálogo").arg(n)));
    }
    void cadaComandoNoBanco()
    {
        QFETCH(QString, nome);
        const TComandoSql *c = CatalogoSql::procura(nome);
        QVERIFY(c);
        const QString texto = c->texto(lib->dialeto());
        QSqlDatabase db = lib->banco();
        QSqlQuery q(db);
        // preparing makes the server parse the statement and resolve every table, column and function
        if (q.prepare(texto))
            return;
        // statements of a session's set-up cannot be prepared on PostgreSQL: they run inside a
        // transaction that is rolled back
        if (lib->dialeto().motor() != TDialeto::Motor::PostgreSQL || !texto.startsWith(QLatin1String("SET ")))
            QFAIL(qPrintable(
                QStringLiteral("O banco recusou o comando: %1\n%2").arg(q.lastError().text(), texto)));
        // The SET runs inside a transaction that is rolled back so the session setting does not
        // outlast the test; the error text is read before finish and rollback.
        QVERIFY(db.transaction());
        const bool ok = q.exec(texto);
        const QString erro = q.lastError().text();
        q.finish();
        db.rollback();
        QVERIFY2(ok, qPrintable(QStringLiteral("O banco recusou o comando: %1\n%2").arg(erro, texto)));
    }

    // ---- what each entry says of itself

    void parametrosDeclarados_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("motor");
        // One row per entry and engine, named e.g. "RetornaEmpresa/oracle".
        for (const TComandoSql *c : CatalogoSql::entradas())
            for (const QString &m : motores())
                QTest::newRow(qPrintable(c->nome() + QLatin1Char('/') + m)) << c->nome() << m;
    }
    void parametrosDeclarados()
    {
        QFETCH(QString, nome);
        QFETCH(QString, motor);
        const TComandoSql *c = CatalogoSql::procura(nome);
        QVERIFY(c);
        const QString texto = c->texto(*dialetoDe(motor));
        if (texto.isEmpty())
            QSKIP("sem este comando neste banco");
        QStringList declarados;
        // parametros() may throw EErro; it is turned into a test failure carrying its message.
        try {
            for (const TParametroSql &p : c->parametros())
                declarados << p.nome;
        } catch (const EErro &e) {
            QFAIL(e.what());
        }
        // The declared names must hold no repeats, and once both lists are sorted they must equal
        // the names the text uses; the comparison is case-sensitive and ignores order.
        QStringList usados = ParametrosDoSql(texto);
        QCOMPARE(QSet<QString>(declarados.cbegin(), declarados.cend()).size(), declarados.size());
        std::sort(declarados.begin(), declarados.end());
        std::sort(usados.begin(), usados.end());
        QCOMPARE(declarados, usados);
    }

    void nomesUnicos()
    {
        QSet<QString> vistos;
        for (const TComandoSql *c : CatalogoSql::entradas()) {
            // Names must be unique and free of spaces, since the header line of the printed
            // catalog takes the name as one run of non-blanks.
            QVERIFY2(!vistos.contains(c->nome()), qPrintable(c->nome()));
            vistos.insert(c->nome());
            QVERIFY2(!c->nome().contains(QLatin1Char(' ')), qPrintable(c->nome()));
        }
    }

    // ---- zelta-sql

    void impressoPeloZeltaSql_data()
    {
        QTest::addColumn<QString>("motor");
        for (const QString &m : motores())
            QTest::newRow(qPrintable(m)) << m;
    }
    void impressoPeloZeltaSql()
    {
        QFETCH(QString, motor);
        QString erro;
        // The printed catalog for this engine must match the in-memory one entry by entry.
        const QMap<QString, TEntradaImpressa> impresso = catalogoImpresso(motor, &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const std::unique_ptr<TDialeto> d = dialetoDe(motor);
        int esperados = 0;
        for (const TComandoSql *c : CatalogoSql::entradas()) {
            const QString texto = c->texto(*d);
            // An entry with no text for this engine must not be printed.
            if (texto.isEmpty()) {
                QVERIFY2(!impresso.contains(c->nome()), qPrintable(c->nome()));
                continue;
            }
            ++esperados;
            QVERIFY2(impresso.contains(c->nome()), qPrintable(c->nome()));
            const TEntradaImpressa &e = impresso[c->nome()];
            // Exact text match, line breaks included.
            QCOMPARE(e.texto, texto);
            // A note line is printed exactly when the entry is variable.
            QCOMPARE(e.nota.isEmpty(), !c->variavel());
            // Each parameter appears in the header as ":name type", e.g. ":Chave" followed by a
            // blank and its type name.
            for (const TParametroSql &p : c->parametros())
                QVERIFY2(e.cabecalho.contains(QLatin1Char(':') + p.nome + QLatin1Char(' ') +
                                              CatalogoSql::nomeTipo(p.tipo)),
                         qPrintable(c->nome() + QStringLiteral(": ") + e.cabecalho));
        }
        // Equal counts mean zelta-sql printed no entry beyond those checked.
        QCOMPARE(impresso.size(), esperados);
    }

    void zeltaSqlRecusaBancoDesconhecido()
    {
        QString s, e;
        QTextStream saida(&s), erro(&e);
        // An unknown dialect ends with status 2, names the dialect on the error stream and prints
        // nothing on the output stream.
        QCOMPARE(ExecutaZeltaSql(
                     {QStringLiteral("zelta-sql"), QStringLiteral("--dialect"), QStringLiteral("mysql")},
                     saida, erro),
                 2);
        QVERIFY(e.contains(QStringLiteral("mysql")));
        QVERIFY(s.isEmpty());
    }

    // ---- Oracle

    // the ERP's own statements, as the module must send them to its Oracle database
    void oracleAoPeDaLetra_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("texto");
        // Each row fixes the exact text for Oracle; "BuscaValor" holds a line break that the
        // printout must keep.
        QTest::newRow("role") << "ConexaoPapel"
                              << "SET ROLE ZELTA_USER IDENTIFIED BY \"SENHA_DO_PAPEL\"";
        QTest::newRow("nls") << "ConexaoNls"
                             << "BEGIN ZELTA.SET_NLS_PARAMETERS; END;";
        QTest::newRow("company") << "SetEmpresa"
                                 << "BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;";
        QTest::newRow("current company") << "RetornaEmpresa"
                                         << "select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual";
        QTest::newRow("sequence") << "ProximoValorSequence"
                                  << "SELECT ZELTA_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL";
        QTest::newRow("clear key list") << "LimpaClausulaIn"
                                        << "DELETE ZELTA.CLAUSULA_IN WHERE CHAVE = :Chave";
        QTest::newRow("key list number")
            << "InsereClausulaIn.NUMERO"
            << "INSERT INTO ZELTA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )";
        QTest::newRow("key list date")
            << "InsereClausulaIn.DATA"
            << "INSERT INTO ZELTA.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , TO_DATE(:DADOS, "
               "'YYYY-MM-DD HH24:MI:SS') )";
        QTest::newRow("key list text")
            << "InsereClausulaIn.CARACTER"
            << "INSERT INTO ZELTA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )";
        QTest::newRow("configuration") << "BuscaConfigZelta"
                                       << "SELECT TIPO_SEQUENCIA_ABATE FROM ZELTA.CONFIG_ZELTA";
        QTest::newRow("value by key")
            << "BuscaValor"
            << "SELECT SQL FROM ZELTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :1\nAND (ATIVO = 1)";
        QTest::newRow("server clock") << "DataHoraServidor"
                                      << "SELECT SYSDATE Data FROM DUAL";
        QTest::newRow("EcoTrace registry")
            << "Q_TestaMetodo"
            << "select id_integracao_api from zelta_mat.integracao_api where nome = 'ECOTRACE'";
        QTest::newRow("registration deleted after a failed label")
            << "ImprimeEtiquetaIdentificacao.ApagaRegistro"
            << "delete from zelta_pec.registro_abate where id_registro_abate = :id_registro_abate";
        QTest::newRow("layout used")
            << "SetarDataUtilizacaoLayout"
            << "BEGIN zelta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); END;";
        QTest::newRow("integration log")
            << "TFMXEcoTrace.GravaLogIntegracao"
            << "BEGIN zelta_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, :datahora, "
               ":identificador, :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno); END;";
    }
    void oracleAoPeDaLetra()
    {
        QFETCH(QString, nome);
        QFETCH(QString, texto);
        QString erro;
        const QMap<QString, TEntradaImpressa> impresso = catalogoImpresso(QStringLiteral("oracle"), &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY2(impresso.contains(nome), qPrintable(nome));
        QCOMPARE(impresso.value(nome).texto, texto);
    }

    // constructs of the other engines that Oracle does not know
    void oracleValido_data()
    {
        QTest::addColumn<QString>("nome");
        // Only entries that have an Oracle text get a row.
        const std::unique_ptr<TDialeto> oracle = dialetoDe(QStringLiteral("oracle"));
        for (const TComandoSql *c : CatalogoSql::entradas())
            if (!c->texto(*oracle).isEmpty())
                QTest::newRow(qPrintable(c->nome())) << c->nome();
    }
    void oracleValido()
    {
        QFETCH(QString, nome);
        const std::unique_ptr<TDialeto> oracle = dialetoDe(QStringLiteral("oracle"));
        const QString texto = CatalogoSql::procura(nome)->texto(*oracle);
        const QString t = semCitacoes(texto);
        // Built once in a static and shared by every row.
        static const QList<QPair<const char *, QRegularExpression>> proibidos = [] {
            QList<QPair<const char *, QRegularExpression>> l;
            const auto i = QRegularExpression::CaseInsensitiveOption;
            l.append({"LIMIT", QRegularExpression(QStringLiteral("\\bLIMIT\\b"), i)});
            l.append({"OFFSET", QRegularExpression(QStringLiteral("\\bOFFSET\\b"), i)});
            l.append({"ILIKE", QRegularExpression(QStringLiteral("\\bILIKE\\b"), i)});
            l.append({"cast ::", QRegularExpression(QStringLiteral("::"))});
            l.append({"TRUE/FALSE", QRegularExpression(QStringLiteral("\\b(TRUE|FALSE)\\b"), i)});
            // Rejects e.g. "FROM T AS X"; Oracle takes no AS before a table alias.
            l.append({"AS before a table alias",
                      QRegularExpression(QStringLiteral("\\b(FROM|JOIN)\\s+[\\w.]+\\s+AS\\s+\\w+"), i)});
            // Rejects e.g. "(SELECT 1 FROM DUAL) AS t WHERE", a subquery alias introduced by AS.
            l.append({"AS before a subquery alias",
                      QRegularExpression(
                          QStringLiteral("\\)\\s+AS\\s+\\w+\\s*(WHERE|JOIN|ORDER|GROUP|ON|\\)|$)"), i)});
            // Matches a VARCHAR or VARCHAR2 closed by ")" with no length, as in "CAST(x AS
            // VARCHAR)".
            l.append(
                {"varchar without length", QRegularExpression(QStringLiteral("\\bVARCHAR2?\\s*\\)"), i)});
            l.append({"text type",
                      QRegularExpression(QStringLiteral("\\bAS\\s+(TEXT|INTEGER|BIGINT|BOOLEAN)\\b"), i)});
            l.append({"functions of other engines",
                      QRegularExpression(
                          QStringLiteral("\\b(date|datetime|strftime|julianday|date_trunc|clock_timestamp|"
                                         "string_agg|group_concat|nextval|ifnull|now|set_config)\\s*\\("),
                          i)});
            l.append({"ESCAPE ''", QRegularExpression(QStringLiteral("\\bESCAPE\\s+''"), i)});
            // Without the multiline option ^ matches only at the start of the whole text.
            l.append({"PRAGMA/ATTACH", QRegularExpression(QStringLiteral("^\\s*(PRAGMA|ATTACH)\\b"), i)});
            l.append({"CURRENT_USER", QRegularExpression(QStringLiteral("\\bCURRENT_USER\\b"), i)});
            return l;
        }();
        for (const auto &[nomeRegra, regra] : proibidos)
            QVERIFY2(
                !regra.match(t).hasMatch(),
                qPrintable(QStringLiteral("%1 em %2:\n%3").arg(QString::fromLatin1(nomeRegra), nome, texto)));

        // A PL/SQL block must end with "END;", while a plain statement must not end with a
        // semicolon.
        const bool plsql = texto.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive) ||
                           texto.startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive);
        if (plsql) {
            QVERIFY2(texto.trimmed().endsWith(QLatin1String("END;"), Qt::CaseInsensitive), qPrintable(texto));
        } else {
            // one SQL statement: no terminator, and every SELECT reads from something (DUAL at least)
            QVERIFY2(!texto.trimmed().endsWith(QLatin1Char(';')), qPrintable(texto));
            static const QRegularExpression select(QStringLiteral("\\bSELECT\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression from(QStringLiteral("\\bFROM\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
            // Counts the words in the unquoted text, not their positions: "SELECT SYSDATE Data
            // FROM DUAL" gives 1 and 1; a SELECT with no FROM leaves froms smaller.
            qsizetype selects = 0, froms = 0;
            for (auto it = select.globalMatch(t); it.hasNext(); it.next())
                ++selects;
            for (auto it = from.globalMatch(t); it.hasNext(); it.next())
                ++froms;
            QVERIFY2(froms >= selects, qPrintable(QStringLiteral("SELECT sem FROM:\n") + texto));
        }
    }

    // ERP dates are zone-less: on Oracle every date parameter is the wall clock's text inside TO_DATE,
    // so a DATE column is compared with a DATE (its index serves, the session's zone plays no part)
    void oracleDatasSemFuso()
    {
        const std::unique_ptr<TDialeto> oracle = dialetoDe(QStringLiteral("oracle"));
        int comDatas = 0;
        for (const TComandoSql *c : CatalogoSql::entradas()) {
            const QString texto = c->texto(*oracle);
            if (texto.isEmpty())
                continue;
            // For each date parameter, the up to 8 characters before ":name" are captured;
            // "TO_DATE(" is exactly 8 characters, so each use must sit directly inside TO_DATE.
            // The \b keeps ":DATA" from matching inside ":DATA_ABATE".
            for (const QString &nome : c->parametrosData()) {
                ++comDatas;
                const QRegularExpression marcador(QStringLiteral("(.{0,8}):%1\\b").arg(nome),
                                                  QRegularExpression::CaseInsensitiveOption);
                int vezes = 0;
                for (auto it = marcador.globalMatch(texto); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    ++vezes;
                    QVERIFY2(m.captured(1).endsWith(QLatin1String("TO_DATE("), Qt::CaseInsensitive),
                             qPrintable(c->nome() + QStringLiteral(": ") + texto));
                }
                // The mask must follow the parameter, and vezes > 0 requires the parameter to
                // appear in the text at all.
                QVERIFY2(texto.contains(QStringLiteral(":%1, 'YYYY-MM-DD HH24:MI:SS')").arg(nome)),
                         qPrintable(c->nome() + QStringLiteral(": ") + texto));
                QVERIFY(vezes > 0);
            }
        }
        // At least 5 date parameters across the catalog, so the loop cannot pass on an empty set.
        QVERIFY2(comDatas >= 5, qPrintable(QString::number(comDatas)));
        // the value travels as the wall clock's text, whatever the workstation's zone
        const QVariant v = oracle->paraBanco(TValor(QDateTime(QDate(2026, 12, 15), QTime(6, 30, 1))));
        QCOMPARE(v.metaType().id(), QMetaType::QString);
        QCOMPARE(v.toString(), QStringLiteral("2026-12-15 06:30:01"));
        // a date bound to a text built at run time (a label's query) is written the same way
        QCOMPARE(
            oracle->comParametrosData(
                QStringLiteral("SELECT 1 FROM T WHERE A = :DATA_ABATE AND B = ':DATA_ABATE' -- :DATA_ABATE\n"
                               "AND C = TO_DATE(:DATA_ABATE, 'YYYY-MM-DD HH24:MI:SS')"),
                {QStringLiteral("data_abate")}),
            QStringLiteral("SELECT 1 FROM T WHERE A = TO_DATE(:DATA_ABATE, 'YYYY-MM-DD HH24:MI:SS') AND B = "
                           "':DATA_ABATE' -- :DATA_ABATE\nAND C = TO_DATE(:DATA_ABATE, 'YYYY-MM-DD "
                           "HH24:MI:SS')"));
    }

    // ---- the run of a statement the catalog does not know is caught

    void execucaoForaDoCatalogoFalha()
    {
        // The notes of this test go to a temporary folder and the previous folder is restored when
        // it ends.
        TNotasTemporarias notas;
        QVERIFY(notas.pasta.isValid());
        {
            // an entry made while the program runs is in no catalog a program prints
            const TComandoSql intruso(QStringLiteral("Teste.ForaDoCatalogo"),
                                      QStringLiteral("SELECT 1 X FROM DUAL"));
            TConsulta q(*lib);
            q.sql(intruso);
            q.abre();
            QCOMPARE(q.campo(0).comoInteiro(), 1);
        }
        {
            // a catalogued statement is noted too; a statement outside the catalog is not
            TConsulta q(*lib);
            q.sql(*CatalogoSql::procura(QStringLiteral("RetornaEmpresa")));
            q.abre();
            // A free statement through TConsultaAvulsa leaves no note.
            TConsultaAvulsa a(*lib);
            a.sql(QStringLiteral("SELECT 2 FROM DUAL"));
            a.abre();
        }
        // Status 1 when a note names a statement outside the catalog; the error names the intruder
        // and not RetornaEmpresa.
        QCOMPARE(notas.confere(), 1);
        QVERIFY2(notas.erro.contains(QStringLiteral("Teste.ForaDoCatalogo")), qPrintable(notas.erro));
        QVERIFY2(!notas.erro.contains(QStringLiteral("RetornaEmpresa")), qPrintable(notas.erro));

        // the same run without the intruder passes
        QDir dir(notas.pasta.path());
        for (const QString &f : dir.entryList(QDir::Files)) {
            QFile arquivo(dir.filePath(f));
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            // Deleting the intruder's name with its line break from every note file leaves only
            // the catalogued run.
            const QByteArray conteudo = arquivo.readAll().replace("Teste.ForaDoCatalogo\n", "");
            arquivo.close();
            QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivo.write(conteudo);
        }
        QCOMPARE(notas.confere(), 0);
        // One catalogued statement, RetornaEmpresa, was run.
        QVERIFY2(notas.saida.contains(QStringLiteral("Comandos executados: 1 de")), qPrintable(notas.saida));
    }

    // the values a run binds must be what the catalog declares
    void parametrosConferidosNaExecucao()
    {
        TNotasTemporarias notas;
        QVERIFY(notas.pasta.isValid());
        {
            TConsulta q(*lib);
            q.sql(*CatalogoSql::procura(QStringLiteral("LimpaClausulaIn")));
            // Each call below breaks a declared rule once: a text for an integer, a name differing
            // only in case, a fractional number, and a run with :DADOS never bound.
            q.param(QStringLiteral("Chave"), TValor(QStringLiteral("dez")));
            q.param(QStringLiteral("CHAVE"), 10);
            // Null is accepted for any parameter and produces no message.
            q.param(QStringLiteral("Chave"), TValor::Nulo());
            q.sql(*CatalogoSql::procura(QStringLiteral("InsereClausulaIn.NUMERO")));
            q.param(QStringLiteral("CHAVE"), 77.5);
            // A later valid value does not remove the note left by 77.5.
            q.param(QStringLiteral("CHAVE"), 77);
            q.executa();
            q.sql(*CatalogoSql::procura(QStringLiteral("InsereClausulaIn.DATA")));
            q.param(QStringLiteral("CHAVE"), 77);
            // The date entry is run with both parameters as declared, so it adds no message.
            q.param(QStringLiteral("DADOS"), TValor(QDateTime(QDate(2026, 12, 15), QTime(6, 0))));
            q.executa();
        }
        QCOMPARE(notas.confere(), 1);
        const QStringList esperadas{
            QStringLiteral("LimpaClausulaIn: :Chave declarado inteiro recebeu texto"),
            QStringLiteral("LimpaClausulaIn: o parâmetro :CHAVE não está declarado"),
            QStringLiteral("InsereClausulaIn.NUMERO: :CHAVE declarado inteiro recebeu número 77.5"),
            QStringLiteral("InsereClausulaIn.NUMERO: executado sem valor para :DADOS"),
        };
        for (const QString &m : esperadas)
            QVERIFY2(notas.erro.contains(m), qPrintable(notas.erro));
        // Null goes anywhere, and the date entry was run as declared
        QCOMPARE(notas.erro.count(QLatin1Char('\n')), esperadas.size());
    }

    void comandoFixoNaoAceitaTextoMontado()
    {
        TConsulta q(*lib);
        // Passing a built text together with this fixed entry throws EErro.
        QVERIFY_THROWS_EXCEPTION(EErro, q.sql(*CatalogoSql::procura(QStringLiteral("RetornaEmpresa")),
                                              QStringLiteral("SELECT 1 FROM DUAL")));
    }
};

QTEST_GUILESS_MAIN(TstCatalogo)
#include "tst_catalogo.moc"

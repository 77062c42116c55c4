// The generic search dialog driven through its widgets, on a real ERP database.
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "dialogs/C_PesquisaGlobal7.h"
#include "dialogs/U_ConsultaPesquisa.h"
#include "tests/dialogos/ApoioDialogos.h"
#include "tests/suporte/BancoTeste.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {
// Six entities loaded by EntidadesTeste. Open counts columns from 1 here: 1 is ID_ENTIDADE (the
// result in most tests), 2 is NOME and 3 is CIDADE.
const QString SqlEntidades =
    QStringLiteral("SELECT ID_ENTIDADE, NOME, CIDADE FROM ZELTA_VEN.ENTIDADE WHERE ID_ENTIDADE <= 6");

// the grid's texts of one column, row by row
QStringList Coluna(const QTableView *grade, int coluna)
{
    QStringList t;
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        t << grade->model()->index(l, coluna).data().toString();
    return t;
}

// The old text is cleared by Backspace over a selection and the new one typed key by key, the way
// an operator edits it, rather than set directly.
void Digita(TF_PesquisaGlobal7 *f, const QString &texto)
{
    f->Word_Search->setFocus();
    f->Word_Search->selectAll();
    QTest::keyClick(f->Word_Search, Qt::Key_Backspace);
    QTest::keyClicks(f->Word_Search, texto);
}

// Any text other than the two names picks Identico.
void EscolheCaixa(TF_PesquisaGlobal7 *f, const QString &caixa)
{
    if (caixa == QLatin1String("maiusculas"))
        f->RadioMaiuscula->setChecked(true);
    else if (caixa == QLatin1String("minusculas"))
        f->RadioMinuscula->setChecked(true);
    else
        f->RadioIdentico->setChecked(true);
}
} // namespace

class TstPesquisaGlobal : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    // Its inesperadas list is checked and emptied after every test in cleanup.
    TSentinela sentinela;
    std::unique_ptr<TGlobal_Library> biblioteca;
    std::unique_ptr<TF_PesquisaGlobal7> form;

private Q_SLOTS:
    // The entity rows are loaded once, on the connection kept for the whole run.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        biblioteca = banco->conecta();
        TBancoTeste::executa(*biblioteca, QString::fromLatin1(EntidadesTeste()));
    }
    // A new dialog per test keeps filters and sort from carrying over; novaAberturaSemFiltro
    // reopens one dialog on purpose to check what carries over.
    void init() { form = std::make_unique<TF_PesquisaGlobal7>(); }
    // The list is copied and cleared before QVERIFY2 because a failing QVERIFY2 returns at once,
    // and the next test must start with an empty list.
    void cleanup()
    {
        form.reset();
        const QStringList inesperadas = sentinela.inesperadas;
        sentinela.inesperadas.clear();
        QVERIFY2(inesperadas.isEmpty(), qPrintable(inesperadas.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase()
    {
        biblioteca.reset();
        banco.reset();
    }

    // a search that leaves one row confirms the dialog with that row
    void umaLinhaConfirma_data()
    {
        // The row names pair the operator codes: 1 Iniciado, 2 Finalizado, 3 Contendo, 4 "=", 7
        // ">". coluna is the searched column: 1 id, 2 name, 3 city.
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("operador");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("esperado");
        QTest::newRow("Contendo") << 2 << 3 << "maiusculas"
                                  << "BOA" << 2;
        QTest::newRow("Contendo, text upper-cased") << 2 << 3 << "maiusculas"
                                                    << "boa vis" << 2;
        QTest::newRow("Iniciado") << 2 << 1 << "maiusculas"
                                  << "MARIA" << 3;
        // The blanks around "S/A" are trimmed before the search, so Finalizado still finds id 4.
        QTest::newRow("Finalizado, text trimmed") << 2 << 2 << "maiusculas"
                                                  << "  S/A  " << 4;
        QTest::newRow("Minusculas") << 2 << 3 << "minusculas"
                                    << "MINUSCULA" << 6;
        QTest::newRow("Identico tells case apart") << 2 << 3 << "identico"
                                                   << "minuscula" << 6;
        QTest::newRow("= on a number column") << 1 << 4 << "maiusculas"
                                              << "3" << 3;
        QTest::newRow("= on a number column, Identico") << 1 << 4 << "identico"
                                                        << "5" << 5;
        // On the number column, "> 5" leaves only id 6.
        QTest::newRow("> on a number column, Identico") << 1 << 7 << "identico"
                                                        << "5" << 6;
        QTest::newRow("Iniciado on a number column") << 1 << 1 << "identico"
                                                     << "4" << 4;
        QTest::newRow("quote in the text") << 2 << 3 << "maiusculas"
                                           << "O'BRIEN" << 5;
        // A quote and a percent sign in the whole name are compared literally under "=" and find
        // id 5.
        QTest::newRow("whole text with quote and percent, =") << 2 << 4 << "identico"
                                                              << "O'BRIEN & FILHOS 100% NELORE" << 5;
        // A backslash has no escape meaning in the pattern: "S\MS" at the end of the city finds id
        // 5, and a trailing backslash does too.
        QTest::newRow("backslash searched as it stands") << 3 << 2 << "maiusculas"
                                                         << "S\\MS" << 5;
        QTest::newRow("backslash at the end") << 3 << 1 << "identico"
                                              << "TERENOS\\" << 5;
        // A percent sign typed by the operator still works as the LIKE wildcard: "O%NELORE" at the
        // start of a name matches id 5.
        QTest::newRow("percent keeps its pattern meaning") << 2 << 1 << "maiusculas"
                                                           << "O%NELORE" << 5;
    }
    void umaLinhaConfirma()
    {
        QFETCH(int, coluna);
        QFETCH(int, operador);
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(int, esperado);
        // The watcher runs the lambda once the dialog is shown modally inside Open. visto records
        // that it ran, and encerrado is set once Open has returned.
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            EscolheCaixa(f, caixa);
            Digita(f, texto);
            QTest::keyClick(f->Word_Search, Qt::Key_Return);
        });
        // The arguments are the statement, the result column, the searched column, the operator
        // code and the style.
        const TValor v = form->Open(SqlEntidades, 1, coluna, operador, pgStyle::pgWordSearch);
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(form->Confirmado());
        QCOMPARE(v.comoTexto(), QString::number(esperado));
        // After a single-row confirm the dialog is hidden as well as confirmed.
        QVERIFY(!form->isVisible());
    }

    // several rows (or none) keep the dialog open, on the first row; Enter in the grid then confirms
    // the current row
    void variasLinhasFicaAberto_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ids");
        // Upper-cased "A" appears in every name but id 5's. Under Identico only upper-case names
        // count, which drops the lower-case name of id 6.
        QTest::newRow("several") << "maiusculas"
                                 << "A" << QStringList{"1", "2", "3", "4", "6"};
        QTest::newRow("Identico: upper case only") << "identico"
                                                   << "A" << QStringList{"1", "2", "3", "4"};
        // The injection-shaped text is only a search value: nothing matches, and the count below
        // shows the table still has its six rows.
        QTest::newRow("quote and keywords, nothing found")
            << "maiusculas"
            << "X' OR '1'='1'; DROP TABLE ZELTA_VEN.ENTIDADE; --" << QStringList{};
    }
    void variasLinhasFicaAberto()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QStringList, ids);
        QStringList vistos;
        // -2 is neither -1 (no row) nor a row index, so the comparison shows that the lambda
        // really read the current row.
        int linhaAtual = -2;
        bool aberto = false;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            EscolheCaixa(f, caixa);
            Digita(f, texto);
            QTest::keyClick(f->Word_Search, Qt::Key_Return);
            // These are read before any grid navigation, so they show the state the search left
            // behind.
            aberto = f->isVisible();
            vistos = Coluna(f->DBGrid1, 0);
            linhaAtual = f->linhaAtual();
            if (!aberto)
                return;
            QCOMPARE(f->focusWidget(), f->DBGrid1);
            // Down moves to the second row only when there is one, and Enter then confirms it;
            // this is why the expected value is ids.at(1), or empty when no row was found.
            if (vistos.size() > 1)
                QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        });
        // The last argument names the column the grid is ordered by, so the rows come back in id
        // order.
        const TValor v =
            form->Open(SqlEntidades, 1, 2, 3, pgStyle::pgWordSearch, QStringLiteral("ID_ENTIDADE"));
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(aberto);
        QCOMPARE(vistos, ids);
        QCOMPARE(linhaAtual, ids.isEmpty() ? -1 : 0);
        QVERIFY(form->Confirmado());
        QCOMPARE(v.comoTexto(), ids.isEmpty() ? QString() : ids.at(1));
        // the table is still there
        TConsultaAvulsa q(*biblioteca);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_VEN.ENTIDADE"));
        q.abre();
        QCOMPARE(q.campo(0).comoInteiro(), 6);
    }

    // ROWID: neither in the grid nor in the column list; DefaultField counts it; ResultField too
    void rowidOculto()
    {
        QStringList entradas;
        QString escolhida;
        bool colunaOculta = false;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            for (int i = 0; i < f->ComboBox1->count(); ++i)
                entradas << f->ComboBox1->itemText(i).toUpper();
            escolhida = f->ComboBox1->currentText().toUpper();
            // True only when the ROWID column is hidden while the next one stays visible.
            colunaOculta = f->DBGrid1->isColumnHidden(0) && !f->DBGrid1->isColumnHidden(1);
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
        });
        const TValor v = form->Open(QStringLiteral("SELECT ID_ENTIDADE * 10 AS \"ROWID\", NOME, ID_ENTIDADE "
                                                   "FROM ZELTA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"),
                                    1, 2, 3, pgStyle::pgWordSearch);
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QCOMPARE(entradas, (QStringList{"NOME", "ID_ENTIDADE"}));
        QCOMPARE(escolhida, QStringLiteral("NOME"));
        QVERIFY(colunaOculta);
        QCOMPARE(v.comoTexto(), QStringLiteral("20"));
    }

    // sorting by a title keeps the filter; a new search keeps the sort; empty values sort last
    void ordenaEFiltra()
    {
        // The city is searched with Contendo, and the grid starts ordered by NOME. "A" drops id 5,
        // a click on the id title reorders by id while keeping the filter, and F3 with "E" keeps
        // that order. A title click on the trade name puts empty values last. Escape leaves the
        // dialog unconfirmed with a null value.
        QStringList depoisFiltro, depoisOrdem, depoisNovaPesquisa, fantasia;
        QString sql;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            Digita(f, QStringLiteral("A"));
            QTest::mouseClick(f->B_Localiza, Qt::LeftButton);
            depoisFiltro = Coluna(f->DBGrid1, 0);
            // title of ID_ENTIDADE
            const int x = f->DBGrid1->horizontalHeader()->sectionViewportPosition(0) + 5;
            QTest::mouseClick(f->DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
            depoisOrdem = Coluna(f->DBGrid1, 0);
            Digita(f, QStringLiteral("E"));
            QTest::keyClick(f->Word_Search, Qt::Key_F3);
            depoisNovaPesquisa = Coluna(f->DBGrid1, 0);
            // by trade name: the empty ones last
            f->DBGrid1TitleClick(3);
            fantasia = Coluna(f->DBGrid1, 3);
            // The statement text is captured so the test can check it still holds the where marker
            // next to the LIKE filter.
            sql = f->cdsMain().texto();
            QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
        });
        const TValor v = form->Open(QStringLiteral("SELECT ID_ENTIDADE, NOME, CIDADE, NOME_FANTASIA FROM "
                                                   "ZELTA_VEN.ENTIDADE WHERE ID_ENTIDADE <= 6"),
                                    1, 3, 3, pgStyle::pgWordSearch, QStringLiteral("NOME"));
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(v.isNull());
        QVERIFY(!form->Confirmado());
        // CIDADE containing "A": sorted by NOME at first
        QCOMPARE(depoisFiltro, (QStringList{"2", "4", "1", "3", "6"}));
        QCOMPARE(depoisOrdem, (QStringList{"1", "2", "3", "4", "6"}));
        QCOMPARE(depoisNovaPesquisa, (QStringList{"1", "3", "4", "5", "6"}));
        QCOMPARE(fantasia, (QStringList{"MINUSCULA", "OBRIEN", "SANTA FE", "", ""}));
        QVERIFY2(sql.contains(TConsultaPesquisa::MarcadorWhere) && sql.contains(QStringLiteral("LIKE")),
                 qPrintable(sql));
    }

    // the caller's alias in quotes, mixed case and blanks included, sorts on every backend as on
    // Oracle; a ":word" in the caller's comment is no parameter of the search
    void ordemPorApelidoCitado()
    {
        // ResultField 2 is ID_ENTIDADE and DefaultField 1 is the quoted mixed-case alias. The
        // order argument repeats the alias with blanks around it. Grid column 1 shows the ids in
        // name order, and upper-cased "souza" leaves only id 3.
        QStringList ordem;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            ordem = Coluna(f->DBGrid1, 1);
            EscolheCaixa(f, QStringLiteral("maiusculas"));
            Digita(f, QStringLiteral("souza"));
            QTest::keyClick(f->Word_Search, Qt::Key_Return);
        });
        const TValor v =
            form->Open(QStringLiteral("SELECT /* versao:2 */ NOME AS \"Nome Cliente\", ID_ENTIDADE "
                                      "FROM ZELTA_VEN.ENTIDADE -- hora:minuto\n"
                                      "WHERE ID_ENTIDADE <= 6"),
                       2, 1, 3, pgStyle::pgWordSearch, QStringLiteral(" Nome Cliente "));
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QCOMPARE(ordem, (QStringList{"2", "4", "1", "3", "5", "6"}));
        QVERIFY(form->Confirmado());
        QCOMPARE(v.comoTexto(), QStringLiteral("3"));
    }

    // a double click on a row confirms it
    void duploClique()
    {
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            // Row 3 in id order is id 4. The single click makes it current before the double click
            // confirms it.
            const QRect r = f->DBGrid1->visualRect(f->DBGrid1->model()->index(3, 1));
            QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        });
        const TValor v =
            form->Open(SqlEntidades, 1, 2, 3, pgStyle::pgWordSearch, QStringLiteral("ID_ENTIDADE"));
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(form->Confirmado());
        QCOMPARE(v.comoTexto(), QStringLiteral("4"));
    }

    // pgSingle: the grid alone; Enter in the grid returns the current row's value
    void estiloSimples()
    {
        // Each flag starts at the opposite of its expected value, so a lambda that never ran fails
        // the checks.
        bool painel = true, localiza = true, focoNaGrade = false;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            painel = f->Panel1->isVisible();
            localiza = f->B_Localiza->isVisible();
            focoNaGrade = f->focusWidget() == f->DBGrid1;
            // pgSingle has no search text, so F3 changes nothing. Two Downs from the first row
            // reach id 3, and ResultField 2 returns its name.
            QTest::keyClick(f->DBGrid1, Qt::Key_F3); // nothing to search with
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        });
        const TValor v = form->Open(SqlEntidades, 2, 1, 1, pgStyle::pgSingle, QStringLiteral("ID_ENTIDADE"));
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QVERIFY(!painel);
        QVERIFY(!localiza);
        QVERIFY(focoNaGrade);
        QCOMPARE(v.comoTexto(), QStringLiteral("MARIA APARECIDA DE SOUZA"));
    }

    // each Open starts without the last one's filter; the search text stays; Localizar follows it
    void novaAberturaSemFiltro()
    {
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            Digita(f, QStringLiteral("BOA"));
            QTest::keyClick(f->Word_Search, Qt::Key_Return);
        });
        // The first Open filters down to id 2 and confirms it; the same dialog is then opened
        // again.
        QCOMPARE(form->Open(SqlEntidades, 1, 2, 3, pgStyle::pgWordSearch).comoTexto(), QStringLiteral("2"));
        *vigia.encerrado = true;
        int linhas = -1;
        QString texto;
        bool localizaHabilitado = false, localizaVazio = true;
        auto vigia2 = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            // The second Open shows all six rows again, though the search box still holds "BOA".
            linhas = f->DBGrid1->model()->rowCount();
            texto = f->Word_Search->text();
            localizaHabilitado = f->B_Localiza->isEnabled();
            Digita(f, QString());
            // B_Localiza is enabled while there is search text and disabled once the text is
            // cleared.
            localizaVazio = f->B_Localiza->isEnabled();
            QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
        });
        QVERIFY(form->Open(SqlEntidades, 1, 2, 3, pgStyle::pgWordSearch).isNull());
        *vigia2.encerrado = true;
        QVERIFY(*vigia2.visto);
        QCOMPARE(linhas, 6);
        QCOMPARE(texto, QStringLiteral("BOA"));
        QVERIFY(localizaHabilitado);
        QVERIFY(!localizaVazio);
    }

    // a database error on open reaches the caller; one in a search is shown and the dialog stays
    void erros()
    {
        // A bad statement fails inside Open before any dialog shows, and the error reaches the
        // caller.
        QVERIFY_THROWS_EXCEPTION(EErro, form->Open(QStringLiteral("SELECT NADA FROM LUGAR_NENHUM"), 1, 1, 1,
                                                   pgStyle::pgWordSearch));
        QString mensagem;
        bool aberto = false;
        TVigia caixa;
        auto vigia = QuandoModal<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7 *f) {
            // the connection is gone when the operator searches
            biblioteca->desconecta();
            Digita(f, QStringLiteral("X"));
            // The message box is caught before the Return that raises it; the connection is
            // restored before Escape so later tests have it.
            caixa = FechaCaixaMensagem(&mensagem);
            QTest::keyClick(f->Word_Search, Qt::Key_Return);
            aberto = f->isVisible();
            biblioteca->conecta();
            QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
        });
        QVERIFY(form->Open(SqlEntidades, 1, 2, 3, pgStyle::pgWordSearch).isNull());
        *vigia.encerrado = true;
        *caixa.encerrado = true;
        QVERIFY(*caixa.visto);
        QVERIFY(aberto);
        // The text shown when the search runs without a connection.
        QCOMPARE(mensagem, QStringLiteral("Não há conexão com o banco de dados."));
        QVERIFY(biblioteca->conectado());
    }
};

// The dialog's widgets need a full GUI application.
QTEST_MAIN(TstPesquisaGlobal)
#include "tst_pesquisa_global.moc"

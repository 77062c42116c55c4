// The report search dialog driven through its widgets, on a real ERP database.
#include "dialogs/C_PesquisaGlobal7Report.h"
#include "dialogs/U_ModeloPesquisa.h"
#include "tests/dialogos/ApoioDialogos.h"
#include "tests/suporte/BancoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {
using TF = TF_PesquisaGlobal7Report;

QStringList Coluna(const QTableView *grade, int coluna)
{
    QStringList t;
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        t << grade->model()->index(l, coluna).data().toString();
    return t;
}

// Captions are upper-cased so the comparisons do not depend on the case the combo uses.
QStringList Entradas(const QComboBox *c)
{
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i).toUpper();
    return t;
}

QList<int> ColunasVisiveis(const QTableView *grade)
{
    QList<int> c;
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        if (!grade->isColumnHidden(i))
            c << i;
    return c;
}

// Ticking goes through the model's check state on column 0, the selection column, without any
// click.
void Marca(QTableView *grade, int linha, bool marcado)
{
    grade->model()->setData(grade->model()->index(linha, 0), marcado ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
}

} // namespace

class TstPesquisaRelatorio : public QObject
{
    Q_OBJECT
    std::unique_ptr<TBancoTeste> banco;
    TSentinela sentinela;
    std::unique_ptr<TGlobal_Library> biblioteca;
    std::unique_ptr<TF> form;

    // the caller's part: statement, result column, and the search text left from an earlier use
    void prepara(const QString &sql, bool multipla, int resultField = 0, const QString &texto = QString())
    {
        form->parametrosPesquisa.Sql = sql;
        form->parametrosPesquisa.utilizaMultiplasSelecao = multipla;
        form->ResultField = resultField;
        form->Word_Search->setText(texto);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        banco = std::make_unique<TBancoTeste>();
        biblioteca = banco->conecta();
        TBancoTeste::executa(*biblioteca, QString::fromLatin1(EntidadesTeste()));
    }
    void init() { form = std::make_unique<TF>(); }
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

    // Defaults of a new dialog: result column 1, searched column 2, operator 3, word-search style,
    // single selection, no active column.
    void parametrosIniciais()
    {
        const TParametrosPesquisa &p = form->parametrosPesquisa;
        QVERIFY(p.Sql.isEmpty());
        QCOMPARE(p.ResultField.toInt(), 1);
        QCOMPARE(p.DefaultField.toInt(), 2);
        QCOMPARE(p.DefaultOperator.toInt(), 3);
        QVERIFY(p.nomeCampoAtivo.isEmpty());
        QVERIFY(p.Style == pgStyle::pgWordSearch);
        QVERIFY(!p.utilizaMultiplasSelecao);
    }

    // "ATIVO" anywhere in the statement turns the situation boxes on, unless the caller named a column
    void situacaoDetectada_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("nomeCampoAtivo");
        QTest::addColumn<bool>("painel");
        QTest::addColumn<QString>("nomeFinal");
        QTest::addColumn<QStringList>("linhas");
        // With the situation boxes on, the grid starts with only the active rows, ids 1, 2, 4 and
        // 6. The flag column never appears among the searchable columns.
        QTest::newRow("column ATIVO") << "SELECT ID_ENTIDADE, NOME, ATIVO FROM ZELTA_VEN.ENTIDADE"
                                      << "" << true << "ATIVO" << QStringList{"1", "2", "4", "6"};
        // The 'INATIVO' literal also contains ATIVO, and detection still names the column ATIVO.
        QTest::newRow("ATIVO in a condition too")
            << "SELECT ID_ENTIDADE, NOME, ATIVO FROM ZELTA_VEN.ENTIDADE WHERE NOME <> 'INATIVO'"
            << "" << true << "ATIVO" << QStringList{"1", "2", "4", "6"};
        QTest::newRow("column named by the caller")
            << "SELECT ID_ENTIDADE, NOME, ATIVO AS SITUACAO FROM ZELTA_VEN.ENTIDADE"
            << "SITUACAO" << true << "SITUACAO" << QStringList{"1", "2", "4", "6"};
        QTest::newRow("no active flag") << "SELECT ID_ENTIDADE, NOME FROM ZELTA_VEN.ENTIDADE"
                                        << "" << false << "" << QStringList{"1", "2", "3", "4", "5", "6"};
    }
    void situacaoDetectada()
    {
        QFETCH(QString, sql);
        QFETCH(QString, nomeCampoAtivo);
        QFETCH(bool, painel);
        QFETCH(QString, nomeFinal);
        QFETCH(QStringList, linhas);
        prepara(sql, false);
        form->parametrosPesquisa.nomeCampoAtivo = nomeCampoAtivo;
        // painelVisto starts at the opposite of the expected value, so the comparison fails if the
        // lambda never ran.
        bool painelVisto = !painel;
        bool focoNaBusca = false;
        QString nomeVisto;
        QStringList linhasVistas, entradas;
        auto vigia = QuandoModal<TF>([&](TF *f) {
            painelVisto = f->pnlAtivo->isVisible();
            focoNaBusca = f->focusWidget() == f->Word_Search;
            nomeVisto = f->parametrosPesquisa.nomeCampoAtivo;
            linhasVistas = Coluna(f->cxGrid1DBTableView1, 1);
            entradas = Entradas(f->ComboBox1);
            QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
        });
        // Cancel makes Open give no list.
        QVERIFY(!form->Open());
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QCOMPARE(painelVisto, painel);
        QVERIFY(focoNaBusca);
        QCOMPARE(nomeVisto, nomeFinal);
        QCOMPARE(linhasVistas, linhas);
        QVERIFY(!entradas.contains(QStringLiteral("ATIVO")) &&
                !entradas.contains(QStringLiteral("SITUACAO")));
        // a cancel forgets the caller's parameters
        QVERIFY(form->parametrosPesquisa.Sql.isEmpty());
        QVERIFY(form->parametrosPesquisa.nomeCampoAtivo.isEmpty());
    }

    // the search at show time uses the stored text; a single row comes back with no dialog at all
    void umaLinhaAoMostrar()
    {
        // The stored text "boa" matches a single row, so Open returns id 2 without ever showing
        // the dialog.
        prepara(QStringLiteral("SELECT ID_ENTIDADE, NOME FROM ZELTA_VEN.ENTIDADE"), false, 0,
                QStringLiteral("boa"));
        // If the dialog did show, this lambda rejects it so Open cannot block the test.
        auto vigia = QuandoModal<TF>([](TF *f) { f->reject(); });
        const auto lista = form->Open();
        *vigia.encerrado = true;
        QVERIFY(!*vigia.visto);
        QVERIFY(lista);
        QCOMPARE(*lista, QStringList{"2"});
        QVERIFY(form->parametrosPesquisa.Sql.isEmpty());
    }

    // multiple selection: a single row is returned unticked; with several only the ticked rows, in
    // row order
    void selecaoMultipla_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("esperado");
        // "MARIA" finds one row, returned unticked at show time; the lambda never runs and the
        // test returns early.
        QTest::newRow("one row, unticked") << "MARIA"
                                           << "" << QStringList{"MARIA APARECIDA DE SOUZA"};
        // Ticking row 2 before row 1 still gives the names in row order, id 2's name before id
        // 3's.
        QTest::newRow("ticked rows") << ""
                                     << "marca:2 marca:1"
                                     << QStringList{"AGROPECUARIA BOA VISTA LTDA",
                                                    "MARIA APARECIDA DE SOUZA"};
        // OK with nothing ticked gives an empty list rather than no list.
        QTest::newRow("none ticked") << ""
                                     << "ok" << QStringList{};
        QTest::newRow("all") << "LTDA"
                             << "todos"
                             << QStringList{"AGROPECUARIA BOA VISTA LTDA", "pecuaria minuscula ltda"};
        QTest::newRow("all, then none") << ""
                                        << "todos nenhum" << QStringList{};
        // Inverting after ticking row 0 of the two "LTDA" rows leaves only row 1 ticked.
        QTest::newRow("invert") << "LTDA"
                                << "marca:0 inverte" << QStringList{"pecuaria minuscula ltda"};
        // The double click on row 1's name cell ticks that row and confirms, so the lambda returns
        // without pressing OK.
        QTest::newRow("double click ticks the row") << "LTDA"
                                                    << "duplo:1" << QStringList{"pecuaria minuscula ltda"};
    }
    void selecaoMultipla()
    {
        QFETCH(QString, texto);
        QFETCH(QString, acao);
        QFETCH(QStringList, esperado);
        prepara(
            QStringLiteral("SELECT 0 AS SEL, ID_ENTIDADE, NOME FROM ZELTA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"),
            true, 1, texto);
        QStringList entradas, titulo0;
        QList<int> visiveis;
        int atualDepois = -1;
        auto vigia = QuandoModal<TF>([&](TF *f) {
            entradas = Entradas(f->ComboBox1);
            visiveis = ColunasVisiveis(f->cxGrid1DBTableView1);
            titulo0 << f->cxGrid1DBTableView1->model()->headerData(0, Qt::Horizontal).toString();
            QTest::keyClick(f->cxGrid1DBTableView1, Qt::Key_Down);
            // acao holds steps separated by blanks, each a name with an optional ":row".
            for (const QString &passo : acao.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString nome = passo.section(QLatin1Char(':'), 0, 0);
                const int linha = passo.section(QLatin1Char(':'), 1, 1).toInt();
                if (nome == QLatin1String("marca")) {
                    Marca(f->cxGrid1DBTableView1, linha, true);
                } else if (nome == QLatin1String("todos")) {
                    QTest::mouseClick(f->b_SelecionarTodos, Qt::LeftButton);
                } else if (nome == QLatin1String("nenhum")) {
                    QTest::mouseClick(f->b_DesmarcarTodos, Qt::LeftButton);
                } else if (nome == QLatin1String("inverte")) {
                    QTest::mouseClick(f->b_InverterSelecao, Qt::LeftButton);
                } else if (nome == QLatin1String("duplo")) {
                    auto *g = f->cxGrid1DBTableView1;
                    const QRect r = g->visualRect(g->model()->index(linha, 2));
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
                    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
                    return;
                }
            }
            // This is reached only when no double click ended the lambda. Down made row 1 current,
            // and the selection buttons must leave it there.
            atualDepois = f->linhaAtual();
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
        });
        const auto lista = form->Open();
        *vigia.encerrado = true;
        QVERIFY(lista);
        QCOMPARE(*lista, esperado);
        if (!*vigia.visto)
            return; // the single row came back at show time
        QCOMPARE(entradas, (QStringList{"ID_ENTIDADE", "NOME"}));
        // The SEL column shows as the untitled tick column 0, but the searchable columns list only
        // ID_ENTIDADE and NOME.
        QCOMPARE(visiveis, (QList<int>{0, 1, 2}));
        QCOMPARE(titulo0, QStringList{QString()});
        if (atualDepois >= 0)
            QCOMPARE(atualDepois, 1); // the selection buttons come back to the current row
    }

    // only "Inativos": the inactive rows, in red; a click on a box never confirms by itself
    void inativosEmVermelho()
    {
        // At first only the Ativos box is ticked. Ticking Inativos shows all six rows, and
        // unticking Ativos then leaves the inactive ids 3 and 5, drawn in red.
        prepara(QStringLiteral("SELECT ID_ENTIDADE, NOME, ATIVO FROM ZELTA_VEN.ENTIDADE"), false);
        QStringList ativos, todos, inativos, umInativo;
        QList<QColor> cores;
        QColor corAtivo;
        TF::TCoresCelula selecionada;
        bool abertoComUmaLinha = false;
        QString aviso;
        QStringList semSituacao;
        auto vigia = QuandoModal<TF>([&](TF *f) {
            auto *g = f->cxGrid1DBTableView1;
            ativos = Coluna(g, 1);
            corAtivo = g->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>();
            QTest::mouseClick(f->chkInativos, Qt::LeftButton);
            todos = Coluna(g, 1);
            QTest::mouseClick(f->chkAtivos, Qt::LeftButton);
            inativos = Coluna(g, 1);
            for (int l = 0; l < g->model()->rowCount(); ++l)
                cores << g->model()->index(l, 2).data(Qt::ForegroundRole).value<QColor>();
            // The colours of a selected cell in row 0: a dark blue background with white text.
            selecionada = f->cxGrid1DBTableView1CustomDrawCell(0, true);
            // neither box: the notice, and the grid keeps its rows
            TVigia caixa = FechaCaixaMensagem(&aviso);
            QTest::mouseClick(f->chkInativos, Qt::LeftButton);
            *caixa.encerrado = true;
            semSituacao = Coluna(g, 1);
            // a single inactive row found by a click on a box leaves the dialog open
            f->Word_Search->setText(QStringLiteral("MARIA"));
            QTest::mouseClick(f->chkInativos, Qt::LeftButton);
            umInativo = Coluna(g, 1);
            abertoComUmaLinha = f->isVisible();
            QTest::keyClick(g, Qt::Key_Escape);
        });
        QVERIFY(!form->Open());
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QCOMPARE(ativos, (QStringList{"1", "2", "4", "6"}));
        QCOMPARE(corAtivo, QColor(Qt::black));
        QCOMPARE(todos, (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(inativos, (QStringList{"3", "5"}));
        QCOMPARE(cores, (QList<QColor>{Qt::red, Qt::red}));
        QCOMPARE(selecionada.fundo, QColor(10, 36, 106));
        QCOMPARE(selecionada.texto, QColor(Qt::white));
        QCOMPARE(aviso, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(semSituacao, inativos);
        QCOMPARE(umInativo, QStringList{"3"});
        QVERIFY(abertoComUmaLinha);
    }

    // the active flag in the middle: shown, and the last column hidden instead
    void ativoNoMeio()
    {
        // With the active flag at index 1 and result column 2, the visible columns are 1 and 2.
        // Down then Enter returns the second row's name.
        prepara(QStringLiteral("SELECT ID_ENTIDADE, ATIVO, NOME FROM ZELTA_VEN.ENTIDADE"), false, 2);
        QList<int> visiveis;
        QStringList entradas, titulos;
        auto vigia = QuandoModal<TF>([&](TF *f) {
            auto *g = f->cxGrid1DBTableView1;
            visiveis = ColunasVisiveis(g);
            entradas = Entradas(f->ComboBox1);
            for (int c : visiveis)
                titulos << g->model()->headerData(c, Qt::Horizontal).toString().toUpper();
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Down);
            QTest::keyClick(g, Qt::Key_Return);
        });
        const auto lista = form->Open();
        *vigia.encerrado = true;
        QVERIFY(*vigia.visto);
        QCOMPARE(visiveis, (QList<int>{1, 2}));
        QCOMPARE(titulos, (QStringList{"ID_ENTIDADE", "ATIVO"}));
        QCOMPARE(entradas, (QStringList{"ID_ENTIDADE", "NOME"}));
        QVERIFY(lista);
        QCOMPARE(*lista, QStringList{"AGROPECUARIA BOA VISTA LTDA"});
    }

    // an error inside Open: shown, no list, parameters forgotten
    void erroNaAbertura()
    {
        // ATIVO only in a condition: the situation line names a column the result set lacks
        prepara(QStringLiteral("SELECT ID_ENTIDADE, NOME FROM ZELTA_VEN.ENTIDADE WHERE ATIVO = 1"), false);
        QString mensagem;
        // The message box is caught before Open, since the error is shown inside Open; UltimoErro
        // must return the same text that was shown.
        auto caixa = FechaCaixaMensagem(&mensagem);
        const auto lista = form->Open();
        *caixa.encerrado = true;
        QVERIFY(!lista);
        QVERIFY(*caixa.visto);
        QVERIFY(!mensagem.isEmpty());
        QCOMPARE(form->UltimoErro(), mensagem);
        QVERIFY(form->parametrosPesquisa.Sql.isEmpty());
    }
};

// The dialog's widgets need a full GUI application.
QTEST_MAIN(TstPesquisaRelatorio)
#include "tst_pesquisa_relatorio.moc"

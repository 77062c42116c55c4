// The GRF graphics upload dialog on a real ERP database, with its dialogs answered by the test.
#include "data/ConsultaAvulsa.h"
#include "data/U_FuncoesGerais.h"
#include "labels/U_ImpressaoGRF7.h"
#include "labels/U_SaidaImpressora.h"
#include "tests/etiquetas/Portas.h"
#include "tests/suporte/BancoTeste.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {
// the dialog with its message boxes recorded and its question answered beforehand
class TImpressaoGRFTeste : public TF_ImpressaoGRF7
{
public:
    using TF_ImpressaoGRF7::TF_ImpressaoGRF7;
    // The answer Pergunta gives; a test sets it to false to decline sending.
    bool resposta = true;
    // Each message box is recorded as its kind followed by its text, in the order shown, so tests
    // can compare the whole sequence.
    QStringList mensagens;

protected:
    // Answers at once with resposta and records the question instead of opening a modal box that
    // would block the click.
    bool Pergunta(const QString &texto) override
    {
        mensagens << QStringLiteral("pergunta ") + texto;
        return resposta;
    }
    void MostraErro(const QString &texto) override { mensagens << QStringLiteral("erro ") + texto; }
    void MostraAdvertencia(const QString &texto) override
    {
        mensagens << QStringLiteral("advertencia ") + texto;
    }
    void MostraInformacao(const QString &texto) override
    {
        mensagens << QStringLiteral("informacao ") + texto;
    }
};

// packages 1 to 9; layout 4 uses packages 3 and 7; package 3 has two files, 7 one, 5 none
QString pacotes()
{
    // Package 3's first file name has blanks around it, which the log checked in envioPrn shows
    // trimmed; layout 6 uses package 1 but is not among the chosen layouts.
    QString s;
    for (int i = 1; i <= 9; ++i)
        s += QStringLiteral(
                 "INSERT INTO ZELTA_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (%1, 'PACOTE %1');\n")
                 .arg(i);
    s += QStringLiteral("INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO) "
                        "VALUES (4, 'IDENTIFICAÇÃO', 1, "
                        "1);\n"
                        "INSERT INTO ZELTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO) "
                        "VALUES (6, 'OUTRA', 1, 1);\n"
                        "INSERT INTO ZELTA_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (4, 7);\n"
                        "INSERT INTO ZELTA_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (4, 3);\n"
                        "INSERT INTO ZELTA_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (6, 1);\n"
                        "INSERT INTO ZELTA_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, "
                        "ARQUIVO) VALUES (31, 3, "
                        "' A.GRF ', '~DGR:A.GRF,2,1,FF00');\n"
                        "INSERT INTO ZELTA_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, "
                        "ARQUIVO) VALUES (32, 3, "
                        "'B.GRF', '~DGR:B.GRF,2,1,00FF');\n"
                        "INSERT INTO ZELTA_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, "
                        "ARQUIVO) VALUES (71, 7, "
                        "'SELO.GRF', '~DGR:SELO.GRF,2,1,F0F0');\n");
    return s;
}

// One scene per test: a connected database with the fixture, a temporary working folder, layout 4
// chosen under key 99 and the dialog shown.
struct TCena
{
    TBancoTeste banco;
    std::unique_ptr<TGlobal_Library> lib;
    TPortasTeste portas;
    QTemporaryDir pasta;
    // Read by its in-class initializer, before the constructor body changes the current directory.
    QString pastaAnterior = QDir::currentPath();
    std::unique_ptr<TImpressaoGRFTeste> dialogo;

    // An empty fixture inserts nothing, which semPacotes uses to get an empty grid.
    explicit TCena(const QString &fixture = pacotes())
    {
        lib = banco.conecta(QStringLiteral("1"));
        if (!fixture.isEmpty())
            TBancoTeste::executa(*lib, fixture);
        QDir::setCurrent(pasta.path());
        qputenv("PONTOCONTROLE_ESTADO", QFile::encodeName(pasta.path()));
        // as the checkpoint's "Carregar GRF" does
        LimpaClausulaIn(99);
        InsereClausulaIn(99, QVariant(4.0));
        dialogo = std::make_unique<TImpressaoGRFTeste>();
        dialogo->show();
    }
    // The dialog is destroyed and the old directory restored before the members go, so the
    // temporary folder is no longer current when it is removed.
    ~TCena()
    {
        dialogo.reset();
        QDir::setCurrent(pastaAnterior);
    }

    // Reads the ticks from the dialog's data rows, where SELECIONADO = 1, so tests can compare
    // them with what the grid shows.
    QList<int> marcados() const
    {
        QList<int> r;
        for (const TLinhaGRF &p : dialogo->Q_Grf())
            if (p.value(QStringLiteral("SELECIONADO")) == TValor(1))
                r << int(p.value(QStringLiteral("ID_PACOTE_GRF")).comoInteiro());
        return r;
    }
    QList<int> marcadosNaGrade() const
    {
        QList<int> r;
        for (int i = 0; i < dialogo->GridPacotes->rowCount(); ++i)
            if (dialogo->GridPacotes->item(i, 0)->checkState() == Qt::Checked)
                r << dialogo->GridPacotes->item(i, 1)->text().toInt();
        return r;
    }
    QList<TLinhaGRF> log() const
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral(
            "SELECT * FROM ZELTA_PCP.ARQUIVOS_GRF_IMPRESSAO ORDER BY ID_ARQUIVOS_GRF_IMPRESSAO"));
        q.abre();
        return q.todasAsLinhas();
    }
    // Counts the CLAUSULA_IN rows under a key, to check what the dialog leaves in lists 1 and 99.
    int lista(int chave) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA.CLAUSULA_IN WHERE CHAVE = %1").arg(chave));
        q.abre();
        return int(q.campo(0).comoInteiro());
    }
    // a click on the tick box of a package's row
    void clicaMarca(int linha)
    {
        QTableWidget *g = dialogo->GridPacotes;
        // Clicks the center of the tick cell in viewport coordinates, as a user would, so the
        // grid's own click handling runs.
        const QRect r = g->visualItemRect(g->item(linha, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};
} // namespace

class TstImpressaoGrf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Setting ClientName before any scene lets envioPrn expect "ESTACAO-TESTE" in the log's
    // ESTACAO_TRABALHO column.
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-TESTE");
    }

    void preMarcacao()
    {
        TCena c;
        QCOMPARE(c.dialogo->windowTitle(), QStringLiteral("Impressão Etiquetas GRF"));
        QCOMPARE(c.marcados(), (QList<int>{3, 7}));
        QCOMPARE(c.marcadosNaGrade(), (QList<int>{3, 7}));
        QCOMPARE(c.dialogo->GridPacotes->rowCount(), 9);
        QCOMPARE(c.dialogo->GridPacotes->currentRow(), 0);
        QVERIFY(c.dialogo->btnConfirmar->isEnabled());
        QCOMPARE(c.dialogo->PageControl->currentIndex(), 0);
        QCOMPARE(c.dialogo->PageControl->tabText(1), QStringLiteral("Layouts Utilizados"));
        QCOMPARE(c.dialogo->Q_Layout().size(), 1);
        QCOMPARE(c.dialogo->GridLayouts->item(0, 1)->text(), QStringLiteral("IDENTIFICAÇÃO"));
        // toolbar: Enviar, Porta, Sair from the left
        QVERIFY(c.dialogo->btnConfirmar->x() < c.dialogo->btnPorta->x());
        QVERIFY(c.dialogo->btnPorta->x() < c.dialogo->B_Sair->x());
    }

    // Inverting twice returns to {3, 7}; grid row 4 holds package 5 because rows follow the
    // package ids.
    void marcacoes()
    {
        TCena c;
        c.dialogo->b_InverterSelecao->click();
        QCOMPARE(c.marcados(), (QList<int>{1, 2, 4, 5, 6, 8, 9}));
        QCOMPARE(c.marcadosNaGrade(), c.marcados());
        c.dialogo->b_InverterSelecao->click();
        QCOMPARE(c.marcados(), (QList<int>{3, 7}));
        c.dialogo->b_SelecionarTodos->click();
        QCOMPARE(c.marcados().size(), 9);
        c.dialogo->b_DesmarcarTodos->click();
        QVERIFY(c.marcados().isEmpty());
        QVERIFY(c.marcadosNaGrade().isEmpty());
        // a click on a tick box counts at once
        c.clicaMarca(4);
        QCOMPARE(c.marcados(), QList<int>{5});
    }

    // With PRN, nothing is written to the working folder or to LPT1, yet each of the three files
    // is logged, in the order A, B, SELO, and key 1 is left with two entries.
    void envioPrn()
    {
        TCena c;
        GravaPortaImpressao(QStringLiteral("PRN"));
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.dialogo->mensagens,
                 (QStringList{
                     QStringLiteral("pergunta Deseja enviar os arquivos selecionados para a impressora ?"),
                     QStringLiteral("informacao Registros Enviados com Sucesso!")}));
        QCOMPARE(c.dialogo->result(), int(QDialog::Accepted));
        const QList<TLinhaGRF> log = c.log();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(0).value(QStringLiteral("NOME_ARQUIVO")).comoTexto(), QStringLiteral("A.GRF"));
        QCOMPARE(log.at(0).value(QStringLiteral("DESCRICAO_PACOTE")).comoTexto(), QStringLiteral("PACOTE 3"));
        QCOMPARE(log.at(2).value(QStringLiteral("ID_ARQUIVOS_GRF")).comoInteiro(), 71);
        for (const TLinhaGRF &l : log) {
            QCOMPARE(l.value(QStringLiteral("PORTA_IMPRESSAO")).comoTexto(), QStringLiteral("PRN"));
            QCOMPARE(l.value(QStringLiteral("ESTACAO_TRABALHO")).comoTexto(),
                     QStringLiteral("ESTACAO-TESTE"));
            QVERIFY(!l.value(QStringLiteral("USUARIO_IMPRESSAO")).isNullOuVazio());
            QVERIFY(l.value(QStringLiteral("DATA_IMPRESSAO")).isDataHora());
        }
        QVERIFY(!QFile::exists(QDir(c.pasta.path()).filePath(QStringLiteral("etiqueta.txt"))));
        QVERIFY(!c.portas.lpt1Existe());
        QCOMPARE(c.lista(1), 2);
    }

    // Each file's ARQUIVO goes to the port followed by CR LF, in ANSI encoding, package 3's two
    // files before package 7's.
    void envioPorta()
    {
        TCena c;
        GravaPortaImpressao(QStringLiteral("LPT2"));
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.portas.recolheLpt2(),
                 CodificaAnsi(QStringLiteral(
                     "~DGR:A.GRF,2,1,FF00\r\n~DGR:B.GRF,2,1,00FF\r\n~DGR:SELO.GRF,2,1,F0F0\r\n")));
        QCOMPARE(c.log().size(), 3);
    }

    // When the port fails to open, nothing is logged and the dialog stays open.
    void falhaNaPortaParaNoArquivo()
    {
        TCena c;
        GravaPortaImpressao(QStringLiteral("LPT3"));
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.dialogo->mensagens.last(),
                 QStringLiteral("erro Problemas ao abrir a porta LPT3 da impressora !"));
        QVERIFY(c.log().isEmpty());
        QVERIFY(c.dialogo->isVisible());
    }

    // Only package 5 is ticked, and it has no files, so a warning is shown and nothing is sent.
    void semArquivos()
    {
        TCena c;
        c.dialogo->b_DesmarcarTodos->click();
        c.clicaMarca(4);
        GravaPortaImpressao(QStringLiteral("PRN"));
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.dialogo->mensagens.last(),
                 QStringLiteral("advertencia É Necessário selecionar ao menos um arquivo!"));
        QVERIFY(c.log().isEmpty());
        QVERIFY(c.dialogo->isVisible());
    }

    // Declining leaves only the question recorded, with key 1's entry still there and no log.
    void respostaNao()
    {
        TCena c;
        InsereClausulaIn(1, QVariant(42.0));
        GravaPortaImpressao(QStringLiteral("PRN"));
        c.dialogo->resposta = false;
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.dialogo->mensagens.size(), 1);
        QCOMPARE(c.lista(1), 1);
        QVERIFY(c.log().isEmpty());
        QVERIFY(c.dialogo->isVisible());
    }

    // No port is recorded in this scene, so an error is shown, and key 1 goes from the one entry
    // inserted here to none.
    void semArquivoDePorta()
    {
        TCena c;
        InsereClausulaIn(1, QVariant(42.0));
        c.dialogo->btnConfirmar->click();
        QCOMPARE(c.dialogo->mensagens.last(),
                 QStringLiteral("erro A porta de impressão não foi selecionada!"));
        QCOMPARE(c.lista(1), 0);
        QVERIFY(c.log().isEmpty());
    }

    void semPacotes()
    {
        TCena c{QString()};
        QVERIFY(!c.dialogo->btnConfirmar->isEnabled());
        QCOMPARE(c.dialogo->GridPacotes->rowCount(), 0);
    }

    // Sair empties list 99, the key the scene filled, and closes the dialog.
    void sairEsvaziaLista99()
    {
        TCena c;
        QCOMPARE(c.lista(99), 1);
        c.dialogo->B_Sair->click();
        QCOMPARE(c.lista(99), 0);
        QVERIFY(!c.dialogo->isVisible());
    }
};

// QTEST_MAIN creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(TstImpressaoGrf)
#include "tst_impressao_grf.moc"

/*
 * Implements the report lookup dialog. The constructor builds the search panel, the situation
 * boxes, the tick buttons and an 11-column grid whose TModeloPesquisa shows FDados. Open reads
 * parametrosPesquisa, opens the caller's SELECT once without a filter to learn its fields, and
 * maps those fields onto grid columns. It then runs FormShow's search and, unless that search
 * already confirmed, shows the dialog modally and collects values. Each search goes Localiza →
 * MontaConsultaBase → filter and situation lines → reabre. The caller must fill parametrosPesquisa
 * before every Open, because confirming, failing or closing without OK resets it to defaults.
 */
#include "dialogs/C_PesquisaGlobal7Report.h"

#include "data/ComandoSql.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "dialogs/U_ModeloPesquisa.h"
#include "dialogs/U_PainelPesquisa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

namespace {
// Grid column 0 is the tick box and column 10 the hidden active flag, so data occupies grid
// columns 1 to 9.
constexpr int ColunaMarca = 0;
constexpr int ColunaAtivo = 10;
const QColor AzulSelecao(10, 36, 106);

// The button never takes focus, so a click leaves the keyboard on the search box or the grid.
QToolButton *BotaoSelecao(QWidget *pai, const QString &nome, const QString &legenda, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(legenda);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(26, 24);
    return b;
}

// The statement around the caller's SELECT, without a filter.
QStringList instrucaoRelatorio(const QString &sql)
{
    // Wraps the caller's SELECT as derived table T, followed by the markers where
    // TConsultaPesquisa puts the filter and the ordering; e.g. "SELECT A FROM X" gives "SELECT T.*
    // FROM (", "SELECT A FROM X", ") T ", then the two markers.
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "),
            TConsultaPesquisa::MarcadorWhere, TConsultaPesquisa::MarcadorOrderBy};
}

// The situation line that follows the filter: the active records, the inactive ones, or (both or
// neither ticked) no line of its own.
QString linhaSituacao(const QString &nomeCampoAtivo, bool ativos, bool inativos)
{
    // Example: ("ATIVO", true, false) gives " AND ATIVO = 1 "; the leading AND means the line is
    // meant to follow a filter line.
    if (ativos && !inativos)
        return QStringLiteral(" AND ") + nomeCampoAtivo + QStringLiteral(" = 1 ");
    if (inativos && !ativos)
        return QStringLiteral(" AND ") + nomeCampoAtivo + QStringLiteral(" = 0 ");
    return QString();
}

// a search of the active entities by a part of the name
QString exemploRelatorio(const TComandoSql &comando, const TDialeto &d)
{
    TConsultaPesquisa c(comando);
    FiltroDeExemplo(c, d,
                    instrucaoRelatorio(
                        QStringLiteral("SELECT ID_ENTIDADE, NOME, CIDADE, ATIVO FROM ZELTA_VEN.ENTIDADE")));
    c.linhas() << linhaSituacao(QStringLiteral("ATIVO"), true, false);
    return c.texto();
}

// The descriptor FDados is built on; its sample generator names this same object, which is only
// reached when the generator is called.
const TComandoSql SqlPesquisaGlobal7Report{
    QStringLiteral("PesquisaGlobal7Report"),
    [](const TDialeto &d) { return exemploRelatorio(SqlPesquisaGlobal7Report, d); }, "textoPesquisa texto",
    QStringLiteral(
        "a instrução SELECT do programa chamador; o filtro (coluna, caixa e operador escolhidos) e a "
        "situação (coluna de ativo, ativos ou inativos)")};
} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent)
    : TCF_Global_Form7(parent), FDados(SqlPesquisaGlobal7Report)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 400);

    // The search panel must exist before the layout below adds Panel1 and before CriaMenusPesquisa
    // receives Word_Search.
    static_cast<TPainelPesquisa &>(*this) = CriaPainelPesquisa(this);

    pnlAtivo = new QWidget(Corpo);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *layoutAtivo = new QHBoxLayout(pnlAtivo);
    layoutAtivo->setContentsMargins(0, 0, 0, 0);
    layoutAtivo->addWidget(chkAtivos);
    layoutAtivo->addWidget(chkInativos);

    pnlMultiplasSelecao = new QWidget(Corpo);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    b_SelecionarTodos = BotaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                     QStringLiteral("☑"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = BotaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                    QStringLiteral("☐"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = BotaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                     QStringLiteral("⇄"), QStringLiteral("Inverter Seleção"));
    auto *layoutSelecao = new QHBoxLayout(pnlMultiplasSelecao);
    layoutSelecao->setContentsMargins(0, 0, 0, 0);
    layoutSelecao->addWidget(b_SelecionarTodos);
    layoutSelecao->addWidget(b_DesmarcarTodos);
    layoutSelecao->addWidget(b_InverterSelecao);

    cxGrid1DBTableView1 = new QTableView(Corpo);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    ConfiguraGradePesquisa(cxGrid1DBTableView1);
    // Column titles are not clickable because this dialog offers no sort by title.
    cxGrid1DBTableView1->horizontalHeader()->setSectionsClickable(false);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    {
        // Setting both the active and the inactive groups keeps the selection dark blue when the
        // grid loses focus.
        QPalette paleta = cxGrid1DBTableView1->palette();
        for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
            paleta.setColor(grupo, QPalette::Highlight, AzulSelecao);
            paleta.setColor(grupo, QPalette::HighlightedText, Qt::white);
        }
        cxGrid1DBTableView1->setPalette(paleta);
    }
    // Until Open no grid column is bound to a field (every map entry is -1); text colour always
    // comes from the unselected case of cxGrid1DBTableView1CustomDrawCell.
    FModelo = new TModeloPesquisa(FDados, this);
    FModelo->defineMapa(QVector<int>(ColunasGrade, -1));
    FModelo->defineColunaMarca(ColunaMarca);
    FModelo->defineCorTexto(
        [this](int linha) { return cxGrid1DBTableView1CustomDrawCell(linha, false).texto; });
    cxGrid1DBTableView1->setModel(FModelo);

    auto *linhaOpcoes = new QHBoxLayout;
    linhaOpcoes->addWidget(pnlMultiplasSelecao);
    linhaOpcoes->addStretch(1);
    linhaOpcoes->addWidget(pnlAtivo);
    auto *layout = new QVBoxLayout(Corpo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1);
    layout->addLayout(linhaOpcoes);
    layout->addWidget(cxGrid1DBTableView1, 1);

    static_cast<TMenusPesquisa &>(*this) = CriaMenusPesquisa(this, cxGrid1DBTableView1, Word_Search);

    LigaComandosPesquisa(this);
    connect(cxGrid1DBTableView1, &QTableView::doubleClicked, this,
            &TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick);
    // only the operator's clicks: ticking a box from code searches nothing
    connect(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkAtivosClick);
    connect(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkInativosClick);
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            &TF_PesquisaGlobal7Report::b_SelecionarTodosClick);
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal7Report::b_DesmarcarTodosClick);
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            &TF_PesquisaGlobal7Report::b_InverterSelecaoClick);

    // Hides both option panels and resets the parameters, so a dialog that was never opened shows
    // only the search panel and grid.
    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::FormCreate()
{
    pnlAtivo->hide();
    pnlMultiplasSelecao->hide();
    Word_SearchChange();
    LimpaParametros();
}

void TF_PesquisaGlobal7Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal7Report::MontaConsultaBase()
{
    FDados.linhas() = instrucaoRelatorio(parametrosPesquisa.Sql);
    // Replacing every line drops the previous filter and situation line, so each search starts
    // from the bare statement.
    FDados.limpaParametro();
    reabre();
}

void TF_PesquisaGlobal7Report::reabre()
{
    // The model is reloaded on failure too, before the exception goes on, so the grid is brought
    // in step with FDados either way.
    try {
        FDados.abre();
    } catch (...) {
        FModelo->recarrega();
        throw;
    }
    FModelo->recarrega();
    if (FDados.numLinhas() > 0) {
        // Selects the first visible column of row 0, stopping at column 10; with single selection
        // column 0 is hidden, so the current cell becomes (0, 1).
        int coluna = 0;
        while (coluna < ColunasGrade - 1 && cxGrid1DBTableView1->isColumnHidden(coluna))
            ++coluna;
        cxGrid1DBTableView1->setCurrentIndex(FModelo->index(0, coluna));
    }
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    // Error text and confirmation start fresh on every Open.
    FUltimoErro.clear();
    FConfirmado = false;
    std::optional<QStringList> lista;
    try {
        // 1. the tick column and its buttons
        const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        // 2. the situation boxes
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
            parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        // When the caller left nomeCampoAtivo empty, the test above sets it to ATIVO if the
        // upper-cased SQL contains that text anywhere, even inside another word; the situation
        // boxes show only for a non-empty name.
        const QString nomeAtivo = parametrosPesquisa.nomeCampoAtivo;
        pnlAtivo->setVisible(!nomeAtivo.isEmpty());
        // 3.
        MontaConsultaBase();
        // MontaConsultaBase above has already opened the unfiltered statement, which is what gives
        // FDados.campos() its field list here.
        B_Localiza->show();
        Panel1->show();
        Localizar1->setEnabled(true);
        // 4. column list and grid binding
        ComboBox1->clear();
        ComboBox1->addItems(FDados.campos());
        // Maps grid column to field index; single selection shifts fields by one so column 0 stays
        // unbound, while in multiple mode field 0 (SEL) lands on the tick column; fields that
        // would land on column 10 or beyond are not shown. Example: single, 4 fields → mapa[1..4]
        // = 0..3.
        QVector<int> mapa(ColunasGrade, -1);
        for (int i = 0; i < FDados.numCampos(); ++i) {
            const int coluna = multipla ? i : i + 1;
            if (coluna < ColunaAtivo)
                mapa[coluna] = i;
        }
        // Keeps the last entry whose upper-cased text equals nomeAtivo; only nomeAtivo written in
        // upper case can match, and no match leaves -1.
        int entradaAtivo = -1;
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (!nomeAtivo.isEmpty() && ComboBox1->itemText(i).toUpper() == nomeAtivo)
                entradaAtivo = i;
        if (!nomeAtivo.isEmpty())
            mapa[ColunaAtivo] = entradaAtivo;
        FModelo->limpaTitulos();
        FModelo->defineMapa(mapa);
        // 5. the active flag leaves the list; the grid shows as many columns as the list has left
        if (entradaAtivo >= 0)
            ComboBox1->removeItem(entradaAtivo);
        // Example: single selection with ID, NOME, CIDADE, ATIVO: ATIVO leaves the list, entradas
        // = 3, primeiraOculta = 4, so grid columns 1 to 3 show and 4 (ATIVO) hides. With SEL first
        // in multiple mode, SEL counts in entradas but sits on column 0.
        const int entradas = ComboBox1->count();
        const int primeiraOculta = multipla ? entradas : entradas + 1;
        cxGrid1DBTableView1->setColumnHidden(ColunaMarca, !multipla);
        for (int c = 1; c < ColunaAtivo; ++c)
            cxGrid1DBTableView1->setColumnHidden(c, c >= primeiraOculta);
        cxGrid1DBTableView1->setColumnHidden(ColunaAtivo, true);
        if (multipla)
            FModelo->defineTitulo(ColunaMarca, QString());
        // 6.
        QHeaderView *cabecalho = cxGrid1DBTableView1->horizontalHeader();
        // Beyond three entries, columns get interactive widths sized to their contents; otherwise
        // they share the width, with the tick column at its content width.
        if (entradas > 3) {
            cabecalho->setStretchLastSection(false);
            cabecalho->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1DBTableView1->resizeColumnsToContents();
        } else {
            cabecalho->setSectionResizeMode(QHeaderView::Stretch);
            if (multipla)
                cabecalho->setSectionResizeMode(ColunaMarca, QHeaderView::ResizeToContents);
        }
        // 7. SEL leaves the list; the starting column and operator
        if (multipla)
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).toUpper() == QLatin1String("SEL")) {
                    ComboBox1->removeItem(i);
                    break;
                }
        // SEL was removed above (first match from the end), so the combo lists only data fields;
        // both defaults count from 1, and a non-numeric value becomes 0, giving index -1 and no
        // current item.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
        AjustaBarraFerramentas(ToolBar1);
        // Brings B_Localiza's enabled state in line with the current search text.
        Word_SearchChange();

        // 8. the search at show time may already confirm
        FormShow();
        // FormShow searches before the dialog appears; a single resulting row calls B_OKClick,
        // sets FConfirmado, and exec is skipped. An EErro from that search goes to the handler
        // below.
        if (!FConfirmado)
            exec();
        if (FConfirmado) {
            // In multiple mode ResultField does not count SEL, hence +1: with SEL, A, B,
            // ResultField 1 gives column 2 (B). A column outside the statement fails like a
            // database error.
            const int coluna = multipla ? ResultField + 1 : ResultField;
            if (coluna < 0 || coluna >= FDados.numCampos())
                throw EErro(QStringLiteral("A pesquisa não tem a coluna de resultado %1 (a instrução tem %2 "
                                           "colunas).")
                                .arg(ResultField)
                                .arg(FDados.numCampos()));
            QStringList valores;
            if (multipla) {
                // A lone row is returned whether or not it is ticked; with several rows only those
                // whose SEL equals 1 are, so confirming with none ticked gives an empty list
                // rather than nullopt.
                if (FDados.numLinhas() == 1) {
                    valores << FDados.valor(0, coluna).comoTexto();
                } else {
                    for (int l = 0; l < FDados.numLinhas(); ++l)
                        if (FDados.valor(l, ColunaMarca) == TValor(1))
                            valores << FDados.valor(l, coluna).comoTexto();
                }
            } else if (linhaAtual() >= 0) {
                // With no current row the list stays empty, still a confirmed result.
                valores << FDados.valor(linhaAtual(), coluna).comoTexto();
            }
            lista = valores;
            // Only the confirmed path clears here; closing without OK clears through
            // FormCloseQuery.
            LimpaParametros();
        }
        // 9.
        FDados.fecha();
        // After closing the statement the grid is reloaded so it is left with no rows.
        FModelo->recarrega();
    } catch (const EErro &e) {
        // Only EErro is handled here; the message is kept for UltimoErro() and shown in a
        // parentless box unless defineErroSemCaixa(true) was called.
        LimpaParametros();
        FDados.fecha();
        FModelo->recarrega();
        if (isVisible())
            hide();
        FUltimoErro = e.mensagem();
        if (!FErroSemCaixa)
            MostraErroPesquisa(nullptr, e.mensagem());
        return std::nullopt;
    }
    return lista;
}

int TF_PesquisaGlobal7Report::linhaAtual() const
{
    return LinhaAtualDaGrade(cxGrid1DBTableView1, FDados.numLinhas());
}

TCaixaPesquisa TF_PesquisaGlobal7Report::caixaEscolhida() const
{
    return CaixaEscolhida(RadioMaiuscula, RadioMinuscula);
}

void TF_PesquisaGlobal7Report::FormShow()
{
    // Clearing the flag lets this search auto-confirm a single row; the boxes go back to Ativos
    // only on every show.
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    Localiza();
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *evento)
{
    TCF_Global_Form7::showEvent(evento);
    // Only shows requested by the program, not those from the window system, move focus back to
    // the search box.
    if (!evento->spontaneous()) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    }
}

void TF_PesquisaGlobal7Report::Localiza()
{
    // With the boxes shown and both unticked, nothing is searched and the grid keeps its previous
    // rows.
    if (situacaoVisivel() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox::information(this, QStringLiteral("Informação"),
                                 QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                 QMessageBox::Ok);
        return;
    }
    TCursorEspera espera;
    MontaConsultaBase();
    // The predicate uses the chosen column's type, the case box, the operator and the typed text;
    // the situation line is appended after it.
    const TPredicado filtro = LinhaFiltro(TGlobal_Library::instancia()->dialeto(), ComboBox1->currentText(),
                                          caixaEscolhida(), ComboBox2->currentText(), Word_Search->text(),
                                          FDados.tipoCampo(FDados.indiceCampo(ComboBox1->currentText())));
    FDados.trocaFiltro(filtro.texto, filtro.valor);
    if (situacaoVisivel())
        FDados.linhas() << linhaSituacao(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                         chkInativos->isChecked());
    reabre();
    // A search started by a box click never confirms: ticking Inativos and leaving one row keeps
    // the dialog open.
    if (!vAtualizandoCheck && FDados.numLinhas() == 1)
        B_OKClick();
}

void TF_PesquisaGlobal7Report::B_OKClick()
{
    FConfirmado = true;
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick()
{
    reject();
}

// Always allows the close; Cancel, Escape and the window's close button all end in a non-Accepted
// result and clear the parameters.
bool TF_PesquisaGlobal7Report::FormCloseQuery(int resultado)
{
    if (resultado != QDialog::Accepted)
        LimpaParametros();
    return true;
}

// Routing done through FormCloseQuery covers every way the dialog can close.
void TF_PesquisaGlobal7Report::done(int resultado)
{
    if (FormCloseQuery(resultado))
        TCF_Global_Form7::done(resultado);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    try {
        Localiza();
    } catch (const EErro &e) {
        // Errors of a search run from inside the dialog are shown over it and the dialog stays
        // open.
        MostraErroPesquisa(this, e.mensagem());
    }
}

void TF_PesquisaGlobal7Report::Pesquisar1Click()
{
    B_LocalizaClick();
    // Focus moves to the grid so a following Enter confirms (see FormKeyDown).
    cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7Report::mudaSituacao()
{
    // B_LocalizaClick handles EErro itself, so the flag is cleared after a failed search too.
    vAtualizandoCheck = true;
    B_LocalizaClick();
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    mudaSituacao();
}

void TF_PesquisaGlobal7Report::chkInativosClick()
{
    mudaSituacao();
}

void TF_PesquisaGlobal7Report::marcaTodos(int modo)
{
    // Does nothing without rows or when the tick column is unbound, as in single selection.
    if (FDados.numLinhas() == 0 || FModelo->colunaResultado(ColunaMarca) < 0)
        return;
    const QModelIndex atual = cxGrid1DBTableView1->currentIndex();
    for (int l = 0; l < FDados.numLinhas(); ++l) {
        int novo = modo;
        // Toggle: SEL exactly 0 becomes 1, any other value (1 or null) becomes 0.
        if (modo < 0)
            novo = FDados.valor(l, ColunaMarca) == TValor(0) ? 1 : 0;
        FModelo->defineValor(l, ColunaMarca, TValor(novo));
    }
    // The current cell is put back after the loop so the operator keeps his place.
    if (atual.isValid())
        cxGrid1DBTableView1->setCurrentIndex(atual);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    marcaTodos(1);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    marcaTodos(0);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    marcaTodos(-1);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    // The double-clicked row is ticked before confirming; rows ticked earlier are returned with
    // it.
    if (multiplaSelecao())
        FModelo->defineValor(linha, ColunaMarca, TValor(1));
    B_OKClick();
}

TF_PesquisaGlobal7Report::TCoresCelula
TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const
{
    if (selecionada)
        return {AzulSelecao, Qt::white};
    if (situacaoVisivel()) {
        // Any text other than "1" in the active flag, 0 or null, paints the row red.
        const int coluna = FModelo->colunaResultado(ColunaAtivo);
        if (FDados.valor(linha, coluna).comoTexto() != QLatin1String("1"))
            return {QColor(), Qt::red};
    }
    return {QColor(), Qt::black};
}

bool TF_PesquisaGlobal7Report::FormKeyDown(QKeyEvent *evento)
{
    // Any modifier leaves the key to the base form.
    if (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return TCF_Global_Form7::FormKeyDown(evento);
    QWidget *foco = focusWidget();
    switch (evento->key()) {
    // Enter in the search box searches and moves to the grid; in the grid it confirms; elsewhere
    // the base form handles it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (foco == Word_Search) {
            Pesquisar1Click();
            return true;
        }
        if (foco == cxGrid1DBTableView1) {
            OK1Click();
            return true;
        }
        return TCF_Global_Form7::FormKeyDown(evento);
    case Qt::Key_Escape:
        Cancela1Click();
        return true;
    // F3 is consumed even when Localizar1 is disabled.
    case Qt::Key_F3:
        if (Localizar1->isEnabled())
            Localizar1Click();
        return true;
    default:
        return TCF_Global_Form7::FormKeyDown(evento);
    }
}

/*
 * Builds and runs the lot search dialog. The constructor fills a read-only grid, one row per lot
 * and one column per entry of colunas(), and sizes the window to fit the columns. Ok stores the
 * current row in FIndice and accepts; Cancela sets FIndice to -1 and rejects. Enter, Return and
 * F12 act as Ok and Esc and F11 as Cancela, but only when pressed without modifiers. A double
 * click on a row makes it current and then clicks Ok.
 */
#include "checkpoint/U_PontoControlePesquisaLote.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// width of each grid column, in the order of colunas()
constexpr int LargurasColunas[] = {45, 60, 120, 70, 230, 170, 80, 50, 90, 160};

// a toolbar button wide enough for its caption
void AjustaLarguraBotao(QToolButton *botao)
{
    // The ampersand only marks the mnemonic and is not drawn, so it is removed before measuring;
    // 16 pixels of padding are added, and the form's standard button width is the minimum.
    const int largura = botao->fontMetrics().horizontalAdvance(botao->text().remove(QLatin1Char('&'))) + 16;
    botao->setFixedWidth(std::max(TCF_Global_Form7::LarguraBotao, largura));
}
} // namespace

const QList<QPair<QString, QString>> &TF_PontoControlePesquisaLote::colunas()
{
    // Built once, on the first call; the order must match LargurasColunas, ten entries each, and
    // the lot flag column has an empty caption.
    static const QList<QPair<QString, QString>> c{
        {QStringLiteral("Seq"), QStringLiteral("SEQUENCIA_LOTE")},
        {QStringLiteral("Lote"), QStringLiteral("NUMERO_LOTE")},
        {QStringLiteral("Curral"), QStringLiteral("CURRAL")},
        {QStringLiteral("O.C."), QStringLiteral("ID_ORDEM_COMPRA_GADO")},
        {QStringLiteral("Pecuarista"), QStringLiteral("PECUARISTA")},
        {QStringLiteral("Cidade"), QStringLiteral("PROCEDENCIA")},
        {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE_CABECAS")},
        {QString(), QStringLiteral("DESCRICAO_RASTREADO")},
        {QStringLiteral("Procedência"), QStringLiteral("SIGLA_DESTINO_REBAIXADA")},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE")}};
    return c;
}

TF_PontoControlePesquisaLote::TF_PontoControlePesquisaLote(const QList<TLinha> &lotes, QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_PontoControlePesquisaLote"));
    setWindowTitle(QStringLiteral("Pesquisa Lote"));

    // toolbar: Ok, then Cancela, then the separators
    B_Sair->setText(QStringLiteral("<F11> &Cancela"));
    B_Sair->setToolTip(QStringLiteral("Cancelar a escolha do lote"));
    B_Ok =
        NovoBotaoBarra(QStringLiteral("B_Ok"), QStringLiteral("<F12> &Ok"), QStringLiteral("Escolher o lote"),
                       style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont fonte = B_Ok->font();
    fonte.setBold(true);
    B_Ok->setFont(fonte);
    AjustaLarguraBotao(B_Sair);
    AjustaLarguraBotao(B_Ok);
    DefineTag(B_Ok, 0);
    DefineTag(B_Sair, 1);
    DefineTag(Template_Separator1, 2);
    DefineTag(Panel_Separator_1, 3);
    AjustaBarraFerramentas(ToolBar1);
    connect(B_Ok, &QToolButton::clicked, this, &TF_PontoControlePesquisaLote::B_OkClick);

    // the grid of lots
    gridLotes = new QTableWidget(Corpo);
    gridLotes->setObjectName(QStringLiteral("gridLotes"));
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLotes->setTabKeyNavigation(false);
    gridLotes->setWordWrap(false);
    gridLotes->verticalHeader()->hide();
    gridLotes->verticalHeader()->setDefaultSectionSize(gridLotes->fontMetrics().height() + 6);
    gridLotes->horizontalHeader()->setStretchLastSection(true);
    gridLotes->horizontalHeader()->setSectionsClickable(false);

    const auto &cols = colunas();
    gridLotes->setColumnCount(int(cols.size()));
    QStringList titulos;
    for (const auto &c : cols)
        titulos << c.first;
    gridLotes->setHorizontalHeaderLabels(titulos);
    // LargurasColunas is indexed by column, so a column added to colunas() without a width here
    // would read past the array.
    for (int c = 0; c < int(cols.size()); ++c)
        gridLotes->setColumnWidth(c, LargurasColunas[c]);

    gridLotes->setRowCount(int(lotes.size()));
    for (int l = 0; l < int(lotes.size()); ++l) {
        for (int c = 0; c < int(cols.size()); ++c) {
            // A column the lot row lacks reads as Null and shows as that value's text.
            const TValor valor = lotes.at(l).value(cols.at(c).second, TValor::Nulo());
            auto *item = new QTableWidgetItem(valor.comoTexto());
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (valor.isNumero())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gridLotes->setItem(l, c, item);
        }
    }
    // The first row is made current so Enter or F12 can choose it without a click.
    if (!lotes.isEmpty())
        gridLotes->setCurrentCell(0, 0);
    // Moving to column 0 of the clicked row makes it the current row that B_OkClick reads.
    connect(gridLotes, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        gridLotes->setCurrentCell(linha, 0);
        B_Ok->click();
    });

    // nothing to choose: only Cancela
    B_Ok->setEnabled(!lotes.isEmpty());

    auto *layout = new QVBoxLayout(Corpo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gridLotes);

    int largura = 8;
    for (int c = 0; c < int(cols.size()); ++c)
        largura += LargurasColunas[c];
    // The width is the column widths (1075), plus 8 for the layout margins, plus the scroll bar,
    // plus 8; with a 16-pixel scroll bar that gives 1107, and the height is 420.
    resize(largura + gridLotes->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8, 420);
    gridLotes->setFocus();
}

void TF_PontoControlePesquisaLote::B_SairClick()
{
    FIndice = -1;
    reject();
}

void TF_PontoControlePesquisaLote::B_OkClick()
{
    const int linha = gridLotes->currentRow();
    // With no current row, as in an empty grid, Ok does nothing and the dialog stays open.
    if (linha < 0 || linha >= gridLotes->rowCount())
        return;
    FIndice = linha;
    accept();
}

bool TF_PontoControlePesquisaLote::FormKeyDown(QKeyEvent *evento)
{
    QToolButton *botao = nullptr;
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F12:
        botao = B_Ok;
        break;
    case Qt::Key_Escape:
    case Qt::Key_F11:
        botao = B_Sair;
        break;
    default:
        return TCF_Single_Form7::FormKeyDown(evento);
    }
    // A key pressed with Ctrl, Alt, Meta or Shift goes to the base form instead of acting as Ok or
    // Cancela.
    if (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return TCF_Single_Form7::FormKeyDown(evento);
    // each key acts only while its button is enabled; the key goes no further either way
    if (botao->isEnabled())
        botao->click();
    return true;
}

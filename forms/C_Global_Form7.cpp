/*
 * Provides a base dialog with a white toolbar strip over a stretching body. Buttons are added left
 * to right, and AjustaBarraFerramentas can reorder a bar's controls by their Tag property. An
 * application-wide event filter lets the form see each key once, at its first receiver, before
 * that control does, and only when FKeyPreview is set. There FormKeyDown and then FormKeyPress can
 * swallow the key, and by default Enter moves focus, clicks a focused button or advances a grid's
 * column. The dialog fixes its size on its first programmatic show and centres itself on every
 * one.
 */
#include "forms/C_Global_Form7.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The Tag is kept as a dynamic property under this name.
const char *const PropriedadeTag = "Tag";

QWidget *NovoPainelBranco(QWidget *pai, const QString &nome)
{
    auto *painel = new QWidget(pai);
    painel->setObjectName(nome);
    // Auto-fill with a white Window colour makes the panel paint its own white background.
    painel->setAutoFillBackground(true);
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    painel->setPalette(paleta);
    return painel;
}

bool EhTeclaEnter(const QKeyEvent *evento)
{
    // Shift+Enter still counts as Enter; only Ctrl, Alt or Meta exclude it.
    return (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
           !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Keys that carry a character: the ones the form's key-press handler sees.
bool EhTeclaCaractere(const QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
        return true;
    default:
        return !evento->text().isEmpty();
    }
}

// Selects the next visible column of the grid's current row, wrapping from the last to the first.
void SelecionaProximaColuna(QTableView *grade)
{
    const QAbstractItemModel *modelo = grade->model();
    if (!modelo)
        return;
    const int colunas = modelo->columnCount(grade->rootIndex());
    const int linhas = modelo->rowCount(grade->rootIndex());
    if (colunas == 0 || linhas == 0)
        return;
    const QModelIndex atual = grade->currentIndex();
    // With no current cell the walk starts at row 0, column -1, so it tries column 0 first.
    const int linha = atual.isValid() ? atual.row() : 0;
    int coluna = atual.isValid() ? atual.column() : -1;
    // At most one full turn is taken. For example, with 4 columns, current column 3 and column 0
    // hidden, the walk goes 3 → 0 → 1 and stops at 1.
    for (int passo = 0; passo < colunas; ++passo) {
        coluna = (coluna + 1) % colunas;
        if (!grade->isColumnHidden(coluna))
            break;
    }
    grade->setCurrentIndex(modelo->index(linha, coluna, grade->rootIndex()));
}

} // namespace

int TagDe(const QObject *controle)
{
    const QVariant tag = controle->property(PropriedadeTag);
    // A control without a Tag counts as 0.
    return tag.isValid() ? tag.toInt() : 0;
}

void DefineTag(QObject *controle, int tag)
{
    controle->setProperty(PropriedadeTag, tag);
}

void AjustaBarraFerramentas(QWidget *barra)
{
    if (!barra)
        return;
    const QList<QWidget *> controles = barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const int n = static_cast<int>(controles.size());
    int posicao = 0;
    // Visible controls are packed left to right in Tag order 0 to n-1, and each keeps its y. A
    // hidden control takes no room. Controls with a Tag outside 0 to n-1 are not moved.
    for (int tag = 0; tag < n; ++tag) {
        for (QWidget *controle : controles) {
            if (TagDe(controle) != tag)
                continue;
            // only the first control with this Tag has a turn
            if (controle->isVisibleTo(barra)) {
                controle->move(posicao, controle->y());
                posicao += controle->width();
            }
            break;
        }
    }
}

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel_ToolBar = NovoPainelBranco(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(AlturaBarra);

    Panel_TopToolBar = NovoPainelBranco(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    // These widths use the dialog's width at construction. AjustaLarguraBarra stretches them
    // later.
    Panel_TopToolBar->setGeometry(0, 0, width(), 5);

    ToolBar1 = NovoPainelBranco(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 5, width(), AlturaToolBar);

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setGeometry(0, 0, 4, AlturaToolBar);

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setAutoFillBackground(true);
    {
        QPalette paleta = Panel_Separator_1->palette();
        paleta.setColor(QPalette::Window, QColor(160, 160, 160));
        Panel_Separator_1->setPalette(paleta);
    }
    // This is a 1-pixel grey line, vertically centred on the button height, after a 4-pixel
    // spacer.
    Panel_Separator_1->setGeometry(4, (AlturaToolBar - AlturaBotao) / 2, 1, AlturaBotao);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    // The bevel takes whatever height of the bar is left below the toolbar.
    Bevel_Panel->setGeometry(0, 5 + AlturaToolBar, width(), AlturaBarra - 5 - AlturaToolBar);

    Corpo = new QWidget(this);
    Corpo->setObjectName(QStringLiteral("Corpo"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    // The body gets stretch 1, so it takes all extra height while the toolbar keeps its fixed
    // height.
    layout->addWidget(Corpo, 1);

    // key preview: the form looks at every key before the control that has the focus
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    // The application object may already be gone when the dialog is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Runs when Panel_ToolBar is resized. It changes only widths, keeping every height.
void TCF_Global_Form7::AjustaLarguraBarra()
{
    const int largura = Panel_ToolBar->width();
    Panel_TopToolBar->resize(largura, Panel_TopToolBar->height());
    ToolBar1->resize(largura, ToolBar1->height());
    Bevel_Panel->resize(largura, Bevel_Panel->height());
}

void TCF_Global_Form7::AdicionaNaBarra(QWidget *controle)
{
    int direita = 0;
    // The control itself is skipped, so adding it again does not push it past its own old place.
    for (QWidget *outro : ToolBar1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (outro != controle && outro->isVisibleTo(ToolBar1))
            direita = std::max(direita, outro->x() + outro->width());
    }
    controle->setParent(ToolBar1);
    // The control goes right of the rightmost visible child, vertically centred in the toolbar.
    controle->move(direita, (AlturaToolBar - controle->height()) / 2);
    controle->show();
}

QToolButton *TCF_Global_Form7::NovoBotaoBarra(const QString &nome, const QString &legenda,
                                              const QString &dica, const QIcon &icone)
{
    auto *botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(legenda);
    botao->setToolTip(dica);
    // With no focus policy, clicking the button leaves focus in the field, and Enter navigation
    // never lands on it.
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setAutoRaise(true);
    botao->setFixedSize(LarguraBotao, AlturaBotao);
    if (!icone.isNull()) {
        botao->setIcon(icone);
        botao->setIconSize(QSize(11, 11));
        botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    AdicionaNaBarra(botao);
    return botao;
}

bool TCF_Global_Form7::FormKeyDown(QKeyEvent *)
{
    // Returning true swallows the key before FormKeyPress and the focused control see it.
    return false;
}

bool TCF_Global_Form7::FormKeyPress(QKeyEvent *evento)
{
    if (!EhTeclaEnter(evento))
        return false;
    QWidget *foco = focusWidget();
    if (auto *grade = qobject_cast<QTableView *>(foco)) {
        SelecionaProximaColuna(grade);
        return false; // the grid still gets its Enter
    }
    if (auto *botao = qobject_cast<QAbstractButton *>(foco)) {
        // a focused button answers Enter by being pressed
        if (botao->isEnabled())
            botao->click();
        return true;
    }
    // Elsewhere Enter acts like Tab and is swallowed.
    focusNextChild();
    return true;
}

bool TCF_Global_Form7::eventFilter(QObject *objeto, QEvent *evento)
{
    // Resizes of the toolbar panel reach this handler through the application-wide filter.
    if (evento->type() == QEvent::Resize && objeto == Panel_ToolBar) {
        AjustaLarguraBarra();
    } else if (evento->type() == QEvent::KeyPress && FKeyPreview && objeto->isWidgetType()) {
        auto *controle = static_cast<QWidget *>(objeto);
        // a key the focused control ignores travels up to its parents: look at it once, at the first
        // receiver
        QWidget *foco = focusWidget();
        // The first receiver is the focused widget, or the dialog itself when nothing has focus.
        // The window() check skips keys meant for other windows, which the application-wide filter
        // also sees.
        const bool primeiroDestino = foco ? controle == foco : controle == this;
        if (primeiroDestino && controle->window() == this) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if (FormKeyDown(tecla))
                return true;
            // FormKeyPress sees only keys that carry a character.
            if (EhTeclaCaractere(tecla) && FormKeyPress(tecla))
                return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *evento)
{
    // neither a default button nor closing on Esc: the screens decide what these keys do
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting these keys stops QDialog from pressing its default button or closing on Esc.
        evento->accept();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void TCF_Global_Form7::showEvent(QShowEvent *evento)
{
    // Spontaneous shows, such as restoring from minimised, neither fix the size nor re-centre the
    // dialog. The size is fixed once, from sizeHint unless the dialog was resized earlier. Every
    // programmatic show centres it on the parent's screen, or on the primary screen when there is
    // no parent.
    if (!evento->spontaneous()) {
        if (!FPosicionado) {
            if (!testAttribute(Qt::WA_Resized))
                resize(sizeHint());
            setFixedSize(size());
            FPosicionado = true;
        }
        QScreen *tela = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (tela) {
            const QRect area = tela->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::showEvent(evento);
}

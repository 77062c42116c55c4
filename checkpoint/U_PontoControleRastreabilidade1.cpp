/*
 * Builds the traceability checkpoint's window and lets its logic object drive the screen by
 * component name, never by widget pointer. Every widget the logic may touch is created through
 * cria or inserted into FComponentes under its name, so the name-based setters and getters below
 * can find it, and a missing name quietly does nothing. Operator events pass through eventFilter:
 * while the logic is busy, or while inputs are held before the first paint, they are cloned and
 * queued behind the running input, then redelivered in their turn. Field focus and keys go to the
 * logic's Campo* handlers, and every change of a field's contents is pushed to it as it happens.
 * Resizing recomputes one scale factor from the design size FTamanhoProjeto, and the registered
 * rows and fonts follow it.
 */
#include "checkpoint/U_PontoControleRastreabilidade1.h"

#include "checkpoint/U_CartaoTeclasTela.h"
#include "checkpoint/U_FaixaEstadoTela.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControlePesquisaLote.h"
#include "data/Erro.h"
#include "devices/U_ConfiguracaoPortaSerial.h"
#include "devices/U_LampadaLeitor.h"
#include "devices/U_LeitoresCodigo.h"
#include "dialogs/U_Aviso.h"
#include "forms/NumEdit.h"
#include "labels/U_ImpressaoGRF7.h"
#include "labels/U_Impressora.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Global handle to the open checkpoint form; being a QPointer, it reads as null once the form is
// destroyed.
QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;

namespace {
// virtual-key code of a Qt key (Windows codes, as the checkpoint's steps use them)
int teclaVirtual(const QKeyEvent *e)
{
    // Maps a Qt key to the virtual-key numbering the logic expects; any key not handled below
    // yields 0, which callers treat as "no key".
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return Atalho::F1 + (k - Qt::Key_F1);
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return Atalho::Enter;
    // Qt orders the arrows Left, Up, Right, Down, as the virtual codes 37 to 40 do, so Key_Up maps
    // to 38 and Key_Down to 40.
    if (k >= Qt::Key_Left && k <= Qt::Key_Down)
        return 37 + (k - Qt::Key_Left);
    // Qt's codes for A-Z and 0-9 are their ASCII values, which the virtual codes share, so they
    // pass through unchanged; 'A' stays 65.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k == Qt::Key_Space)
        return 32;
    return 0;
}

// Height of every entry row; the shortcut and edit panels inside a row are 8 pixels shorter (62)
// and sit 4 pixels from its top.
constexpr int AlturaLinha = 70;
constexpr int LarguraAtalho = 52;
// The main panel's fixed width and the sequences panel's minimum width at scale 1; together they
// give the design width 894 + 300 = 1194.
constexpr int LarguraPrincipal = 894;
constexpr int LarguraSequencias = 300;

QColor cor(quint32 rgb)
{
    // The colour arrives as 0xRRGGBB; QColor::fromRgb(QRgb) ignores any alpha bits and gives an
    // opaque colour.
    return QColor::fromRgb(QRgb(rgb));
}

// Captions and shown values stay readable while their panel is disabled: the panel only stops taking
// input, as on the line terminals the operators know.
void legivelDesabilitado(QWidget *w)
{
    // Copies the active text colours into the disabled group, so setEnabled(false) on a panel
    // leaves its captions and values painted in their normal colours.
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::WindowText, p.color(QPalette::Active, QPalette::WindowText));
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    w->setPalette(p);
}

// the palette roles that carry the background and the text of a widget
bool ehCampo(const QWidget *w)
{
    // True for the widgets that paint their contents over the Base role (edits, combos, item
    // views, text areas); defineCor and defineCorFonte use it to choose between Base/Text and
    // Window/WindowText.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}
} // namespace

template <typename T> T *TF_PontoControleRastreabilidade1::cria(const QString &nome, QWidget *pai)
{
    // Every widget made here is named and registered in FComponentes, so the logic can reach it by
    // that name; registering a second widget under the same name replaces the lookup for the
    // first.
    auto *w = new T(pai);
    w->setObjectName(nome);
    FComponentes.insert(nome, w);
    return w;
}

QLabel *TF_PontoControleRastreabilidade1::criaPainelAtalho(const QString &nome, const QString &tecla,
                                                           const QString &dica, QWidget *pai)
{
    // The shortcut tile shows the key caption (e.g. "F3") in bold 14 pt; its geometry is placed at
    // 4,4 here and moved by the campo helper to its column.
    auto *p = cria<QLabel>(nome, pai);
    p->setText(tecla);
    p->setToolTip(dica);
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    QFont f = p->font();
    f.setBold(true);
    f.setPointSize(14);
    p->setFont(f);
    p->setGeometry(4, 4, LarguraAtalho, AlturaLinha - 8);
    return p;
}

QLabel *TF_PontoControleRastreabilidade1::criaRotulo(const QString &texto, QWidget *pai, int x, int y,
                                                     int largura)
{
    // Captions are plain labels not registered in FComponentes, so the logic cannot address them,
    // except lblCracha, which montaTela registers by hand.
    auto *l = new QLabel(texto, pai);
    l->setGeometry(x, y, largura, 16);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    legivelDesabilitado(l);
    return l;
}

QWidget *TF_PontoControleRastreabilidade1::criaLinha(QWidget *pai)
{
    // Assumes the parent already has a layout (the main panel's vertical layout); the row's height
    // is fixed at AlturaLinha, and its children are placed by absolute geometry.
    auto *linha = new QWidget(pai);
    linha->setFixedHeight(AlturaLinha);
    pai->layout()->addWidget(linha);
    return linha;
}

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(QWidget *parent)
    : TCF_Single_Form7(parent), FLogica(std::make_unique<TPontoControleLogica>(*this))
{
    // The logic object is already built here, since the initializer list created it, which
    // montaTela needs: the reader lamps and button handlers reach FLogica->leitores() and its
    // click handlers.
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
    // F9 and F10 serve the genre and stamp fields here
    LimpaAtalhosMenu();
    // The logic's FormCreate runs only after every widget and the "Form" entry are registered and
    // the design size is set, so it can look up and size any component.
    montaTela();
    FComponentes.insert(QStringLiteral("Form"), this);
    // Design size 1194 x 713; it is also the smallest the window may become, and the reference for
    // escala().
    FTamanhoProjeto = QSize(LarguraPrincipal + LarguraSequencias, 713);
    setMinimumSize(FTamanhoProjeto);
    resize(FTamanhoProjeto);
    FLogica->FormCreate();
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1() = default;

void TF_PontoControleRastreabilidade1::montaTela()
{
    // ---- toolbar: Sair (Tag 0) comes from the base form
    DefineTag(B_Sair, 0);
    // Toolbar buttons beyond Sair, each with its object name, caption, tooltip and tag; the names
    // are the keys the connections below look up.
    struct TBotao
    {
        const char *nome, *legenda, *dica;
        int tag;
    };
    static const TBotao botoes[] = {
        {"btnLeitorRFID", "Leitor RFID", "Configurar o leitor RFID", 1},
        {"btnLeitorCodBar", "Leitor CodBar", "Configurar o leitor de código de barras", 2},
        {"SpeedButton2", "Segunda Via", "Emitir segunda Via", 3},
        {"B_UltimaEtiqueta", "Ultima Etiqueta", "Emitir Última Etiqueta", 4},
        {"B_Impressora", "Impressora", "Configurar Impressora", 5},
        {"B_CarregarGRF", "Carregar GRF", "Carregar Arquivos GRF", 6},
    };
    for (const TBotao &b : botoes) {
        QToolButton *botao = NovoBotaoBarra(QString::fromLatin1(b.nome), QString::fromUtf8(b.legenda),
                                            QString::fromUtf8(b.dica));
        // Widens a button to fit its caption when the caption needs more than the button's current
        // width, plus 14 pixels of margin.
        DefineTag(botao, b.tag);
        // wide enough for its caption
        botao->setFixedWidth(
            std::max(botao->width(), botao->fontMetrics().horizontalAdvance(botao->text()) + 14));
        FComponentes.insert(botao->objectName(), botao);
    }
    // The two reader buttons open the serial configuration of the bar-code port and of the RFID
    // port that the logic owns; these run outside executaProtegido, so they are not queued as
    // checkpoint inputs.
    connect(static_cast<QToolButton *>(FComponentes.value(QStringLiteral("btnLeitorCodBar"))),
            &QToolButton::clicked, this, [this] { ConfiguraLeitor(FLogica->leitores().ComPort, this); });
    connect(static_cast<QToolButton *>(FComponentes.value(QStringLiteral("btnLeitorRFID"))),
            &QToolButton::clicked, this, [this] { ConfiguraLeitor(FLogica->leitores().ComPortRFID, this); });
    // the label buttons
    auto botaoBarra = [this](const char *nome) {
        return static_cast<QToolButton *>(FComponentes.value(QString::fromLatin1(nome)));
    };
    // The label buttons run as checkpoint inputs through executaProtegido: they wait their turn
    // behind an input in progress and a failure is shown to the operator.
    connect(botaoBarra("B_Impressora"), &QToolButton::clicked, this,
            [this] { executaProtegido([this] { FLogica->B_ImpressoraClick(); }); });
    connect(botaoBarra("SpeedButton2"), &QToolButton::clicked, this,
            [this] { executaProtegido([this] { FLogica->B_SegundaViaClick(); }); });
    connect(botaoBarra("B_UltimaEtiqueta"), &QToolButton::clicked, this,
            [this] { executaProtegido([this] { FLogica->B_UltimaEtiquetaClick(); }); });
    connect(botaoBarra("B_CarregarGRF"), &QToolButton::clicked, this,
            [this] { executaProtegido([this] { FLogica->B_CarregarGRFClick(); }); });
    DefineTag(Template_Separator1, 1);
    DefineTag(Panel_Separator_1, 1);
    auto *led1 = new TLampadaLeitor(ToolBar1);
    led1->setObjectName(QStringLiteral("ComLed1"));
    led1->setToolTip(QStringLiteral("Leitor Ativado"));
    // Each lamp follows one of the logic's serial ports, ComLed1 the bar-code port and ComLedRFID
    // the RFID port, and is registered by name for the logic.
    led1->acompanha(&FLogica->leitores().ComPort);
    DefineTag(led1, 9);
    AdicionaNaBarra(led1);
    FComponentes.insert(QStringLiteral("ComLed1"), led1);
    auto *led2 = new TLampadaLeitor(ToolBar1);
    led2->setObjectName(QStringLiteral("ComLedRFID"));
    led2->setToolTip(QStringLiteral("Leitor Ativado"));
    led2->acompanha(&FLogica->leitores().ComPortRFID);
    DefineTag(led2, 10);
    AdicionaNaBarra(led2);
    FComponentes.insert(QStringLiteral("ComLedRFID"), led2);

    // ---- body: the main panel on the left, the generated sequences on the right, the status band
    // across the window below them
    auto *vertical = new QVBoxLayout(Corpo);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    vertical->addLayout(corpo);
    auto *principal = cria<QWidget>(QStringLiteral("pnlPrincipal"), Corpo);
    principal->setFixedWidth(LarguraPrincipal);
    auto *linhas = new QVBoxLayout(principal);
    linhas->setContentsMargins(4, 4, 4, 4);
    linhas->setSpacing(2);
    corpo->addWidget(principal, 0, Qt::AlignTop);
    auto *sequencias = cria<QWidget>(QStringLiteral("pnlSequenciaGerada"), Corpo);
    sequencias->setMinimumWidth(LarguraSequencias);
    corpo->addWidget(sequencias, 1);
    FFaixa = new TFaixaEstadoTela(Corpo);
    FComponentes.insert(QStringLiteral("pnlMensagem"), FFaixa);
    FComponentes.insert(QStringLiteral("lblMensagem"), FFaixa->lblMensagem);
    FComponentes.insert(QStringLiteral("lblMensagemTecnica"), FFaixa->lblMensagemTecnica);
    // The band's inner labels and progress bar are registered under their own object names, so the
    // logic can set them like any other component.
    for (QWidget *w :
         std::initializer_list<QWidget *>{FFaixa->lblTipoFaixa, FFaixa->lblInstrucao, FFaixa->lblPasso,
                                          FFaixa->lblLoteResumo, FFaixa->lblAvisoLote, FFaixa->barLote})
        FComponentes.insert(w->objectName(), w);
    vertical->addWidget(FFaixa, 1);
    {
        auto *l = new QVBoxLayout(sequencias);
        l->setContentsMargins(4, 4, 4, 4);
        auto *titulo = new QLabel(QStringLiteral("Sequências Geradas"), sequencias);
        titulo->setAlignment(Qt::AlignCenter);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        l->addWidget(titulo);
        // Six columns, in the same order as ColunasGrade below; the grid is read-only, selects
        // whole rows and never takes the focus, so keys stay with the entry fields.
        auto *grade = cria<QTableWidget>(QStringLiteral("gridSequenciaGerada"), sequencias);
        grade->setColumnCount(6);
        grade->setHorizontalHeaderLabels({QStringLiteral("Seq."), QStringLiteral("Lote"),
                                          QStringLiteral("Brinco"), QStringLiteral("Habilitação"),
                                          QStringLiteral("Idade"), QStringLiteral("Sexo")});
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->verticalHeader()->hide();
        grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->setFocusPolicy(Qt::NoFocus);
        l->addWidget(grade);
    }

    // Makes a named, filled frame in a row at column x, 4 pixels from the top and AlturaLinha - 8
    // (62) pixels high; it is the edit panel behind a field.
    auto painelEdicao = [this](const QString &nome, QWidget *pai, int x, int largura) {
        auto *p = cria<QFrame>(nome, pai);
        p->setFrameShape(QFrame::StyledPanel);
        p->setAutoFillBackground(true);
        p->setGeometry(x, 4, largura, AlturaLinha - 8);
        return p;
    };
    // a field of the entry flow: its shortcut panel at x + 4 and its edit panel with the caption beside it
    auto campo = [this, &painelEdicao](QWidget *linha, int x, const char *atalho, const char *tecla,
                                       const char *dica, const char *painel, const char *legenda,
                                       int largura) {
        // Layout of a field starting at x: the shortcut tile at x + 4 (52 wide) and the edit panel
        // at x + 60, so a field at 492 has its tile at 496 and its panel at 552.
        criaPainelAtalho(QString::fromLatin1(atalho), QString::fromLatin1(tecla), QString::fromUtf8(dica),
                         linha)
            ->move(x + 4, 4);
        auto *p = painelEdicao(QString::fromLatin1(painel), linha, x + 60, largura);
        criaRotulo(QString::fromUtf8(legenda), p, 6, 2, largura - 20);
        return p;
    };
    // Large bold line edit placed under the caption of an edit panel; the "?" placeholder shows
    // while the field is empty.
    auto campoTexto = [this](const QString &nome, QWidget *pai, int largura) {
        auto *e = cria<QLineEdit>(nome, pai);
        e->setGeometry(6, 22, largura, 34);
        QFont f = e->font();
        f.setPointSize(16);
        f.setBold(true);
        e->setFont(f);
        e->setPlaceholderText(QStringLiteral("?"));
        return e;
    };
    // Combo box for a lookup list, placed like campoTexto; its rows and keys are filled later by
    // defineLista.
    auto lista = [this](const QString &nome, QWidget *pai, int largura) {
        auto *c = cria<QComboBox>(nome, pai);
        c->setGeometry(6, 22, largura, 34);
        QFont f = c->font();
        f.setPointSize(13);
        c->setFont(f);
        return c;
    };

    // F3 lot, slaughter date and sequence
    {
        QWidget *linha = criaLinha(principal);
        auto *lote = campo(linha, 0, "pnlAtalhoLote", "F3", "Escolha o Lote", "pnlLote", "Lote", 430);
        criaRotulo(QStringLiteral("Seq. Lote"), lote, 6, 20, 90);
        criaRotulo(QStringLiteral("Quantidade"), lote, 130, 20, 120);
        criaRotulo(QStringLiteral("Habilitação"), lote, 300, 20, 120);
        // Value labels under the lot's captions start as "?" and stay readable when the lot panel
        // is disabled.
        auto valor = [this, lote](const char *nome, int x, int largura) {
            auto *l = cria<QLabel>(QString::fromLatin1(nome), lote);
            l->setGeometry(x, 36, largura, 24);
            QFont f = l->font();
            f.setPointSize(14);
            f.setBold(true);
            l->setFont(f);
            l->setText(QStringLiteral("?"));
            legivelDesabilitado(l);
        };
        valor("lblDescricaoLote", 6, 110);
        valor("lblDescricaoQtd", 130, 160);
        valor("lblDescricaoDestino", 300, 120);
        auto *data = painelEdicao(QStringLiteral("pnlDataAbate"), linha, 496, 180);
        criaRotulo(QStringLiteral("Data Abate"), data, 6, 2, 160);
        // The slaughter date is shown only: read-only and never focused, so it takes no keys.
        auto *edtData = cria<QLineEdit>(QStringLiteral("edtDataAbate"), data);
        edtData->setGeometry(6, 22, 160, 34);
        edtData->setReadOnly(true);
        edtData->setFocusPolicy(Qt::NoFocus);
        QFont f = edtData->font();
        f.setPointSize(14);
        edtData->setFont(f);
        auto *seq = painelEdicao(QStringLiteral("pnlSeqAbate"), linha, 682, 200);
        criaRotulo(QStringLiteral("Seq. Abate"), seq, 6, 2, 160);
        auto *lbl = cria<QLabel>(QStringLiteral("lblDescricaoSeqAbate"), seq);
        lbl->setGeometry(6, 22, 186, 34);
        QFont fs = lbl->font();
        fs.setPointSize(18);
        fs.setBold(true);
        lbl->setFont(fs);
        legivelDesabilitado(lbl);
        // A hidden frame laid over the sequence label's area (4,20 against the label's 6,22) that
        // holds a numeric edit for the sequence; while hidden the label shows instead.
        auto *painelSeq = cria<QFrame>(QStringLiteral("PanelSequenciaAbate"), seq);
        painelSeq->setGeometry(4, 20, 192, 38);
        painelSeq->setAutoFillBackground(true);
        auto *numero = cria<TNumEdit>(QStringLiteral("edtSequenciaAbate"), painelSeq);
        // Whole numbers only; Enter in this edit is handled by FormKeyDown as
        // edtSequenciaAbateEnter.
        numero->setDecimals(0);
        numero->setGeometry(2, 2, 188, 34);
        painelSeq->hide();
    }
    // F2 ear tag and the RFID identifier
    {
        QWidget *linha = criaLinha(principal);
        campoTexto(QStringLiteral("edtBrinco"),
                   campo(linha, 0, "pnlAtalhoBrinco", "F2", "Informa o Brinco", "pnlBrinco", "Brinco", 430),
                   416);
        // The waiting banner covers the ear-tag edit exactly: the panel starts at 60 and the edit
        // at 6,22 inside it, giving 66,26.
        auto *aguardando = cria<QLabel>(QStringLiteral("pnlAguardandoBrinco"), linha);
        aguardando->setText(QStringLiteral("Aguardando Leitura de Brinco ..."));
        aguardando->setAlignment(Qt::AlignCenter);
        aguardando->setAutoFillBackground(true);
        aguardando->setGeometry(66, 26, 418, 34);
        auto *container = cria<QWidget>(QStringLiteral("pnlIdentificadorRFIDContainer"), linha);
        container->setGeometry(496, 0, 386, AlturaLinha);
        // The RFID panel lives in its own container at 496, so the logic can show, hide or measure
        // the whole block by the container's name.
        auto *painelRfid = painelEdicao(QStringLiteral("pnlEdtIdentificadorRFID"), container, 0, 386);
        criaRotulo(QStringLiteral("Identificador RFID"), painelRfid, 6, 2, 200);
        auto *rfidEdit = campoTexto(QStringLiteral("edtIdentificadorRFID"), painelRfid, 372);
        rfidEdit->setReadOnly(true);
        // At most 15 characters; longer text put here is cut, and textChanged reports the cut text
        // to the logic.
        rfidEdit->setMaxLength(15);
        // the field only shows what the reader read, so it never takes the keys
        rfidEdit->setFocusPolicy(Qt::NoFocus);
    }
    // F4 badge, F5 sex
    {
        QWidget *linha = criaLinha(principal);
        auto *cracha =
            campo(linha, 0, "pnlAtalhoCracha", "F4", "Ler Crachá", "pnlCracha", "Crachá\\Etiqueta", 300);
        // the caption above the badge names what this point reads
        auto *rotulo = cracha->findChild<QLabel *>();
        rotulo->setObjectName(QStringLiteral("lblCracha"));
        FComponentes.insert(QStringLiteral("lblCracha"), rotulo);
        campoTexto(QStringLiteral("edtCracha"), cracha, 286);
        // A hidden notice laid over the badge edit (66,26 with width 288 against the edit's 286),
        // for the logic to show in place of the field.
        auto *aviso = cria<QLabel>(QStringLiteral("pnlAvisoPontoCracha"), linha);
        aviso->setText(QStringLiteral("Exec no Ponto de Ctrl #2"));
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setAutoFillBackground(true);
        aviso->setGeometry(66, 26, 288, 34);
        aviso->hide();
        auto *sexo = campo(linha, 492, "pnlAtalhoSexo", "F5", "Informar Sexo", "pnlSexo", "Sexo", 330);
        auto *edtSexo = campoTexto(QStringLiteral("edtSexo"), sexo, 60);
        // One character only; which characters get in is decided in eventoCampo, which takes only
        // M or F.
        edtSexo->setMaxLength(1);
        edtSexo->setPlaceholderText(QString());
        auto *legenda = new QLabel(QStringLiteral("M - Macho\nF - Fêmea"), sexo);
        legenda->setGeometry(80, 20, 200, 40);
        legivelDesabilitado(legenda);
    }
    // F6 age band, F7 breed
    {
        QWidget *linha = criaLinha(principal);
        auto *idade =
            campo(linha, 0, "pnlAtalhoIdade", "F6", "Informar a Idade", "pnlIdade", "Idade Faixa", 430);
        campoTexto(QStringLiteral("edtIdade"), idade, 70)->setPlaceholderText(QString());
        criaRotulo(QStringLiteral("Idade Meses"), idade, 90, 2, 100);
        auto *meses = cria<QLabel>(QStringLiteral("lblDescricaoIdadeMeses"), idade);
        meses->setGeometry(90, 22, 80, 34);
        legivelDesabilitado(meses);
        // A read-only, unfocusable text area for the age legend; limpaLinhas and adicionaLinha
        // fill it.
        auto *legenda = cria<QPlainTextEdit>(QStringLiteral("mmLegendaIdade"), idade);
        legenda->setGeometry(180, 2, 244, 58);
        legenda->setReadOnly(true);
        legenda->setFocusPolicy(Qt::NoFocus);
        legivelDesabilitado(legenda);
        // the breed's column, laid out as the stamp's column below it: their lefts compare
        auto *raca = cria<QWidget>(QStringLiteral("pnlRacaContainer"), linha);
        raca->setGeometry(492, 0, 392, AlturaLinha);
        lista(QStringLiteral("dblkRaca"),
              campo(raca, 0, "pnlAtalhoRaca", "F7", "Informar a Raça", "pnlRaca", "Raça", 330), 316);
    }
    // F9 genre and F10 stamp
    {
        // These two rows are made with cria instead of criaLinha, so the logic can address each
        // whole row by name (pnlGeneroCarimbo, pnlTipificacaoQualidade).
        auto *linha = cria<QWidget>(QStringLiteral("pnlGeneroCarimbo"), principal);
        linha->setFixedHeight(AlturaLinha);
        principal->layout()->addWidget(linha);
        auto *genero = cria<QWidget>(QStringLiteral("pnlGeneroContainer"), linha);
        genero->setGeometry(0, 0, 490, AlturaLinha);
        lista(QStringLiteral("DBLkGenero"),
              campo(genero, 0, "pnlAtalhoGenero", "F9", "Informar o Gênero", "pnlGenero", "Gênero", 430),
              416);
        auto *carimbo = cria<QWidget>(QStringLiteral("pnlCarimboContainer"), linha);
        carimbo->setGeometry(492, 0, 392, AlturaLinha);
        lista(
            QStringLiteral("dblkCarimbo"),
            campo(carimbo, 0, "pnlAtalhoCarimbo", "F10", "Informar o Carimbo", "pnlCarimbo", "Carimbo", 330),
            316);
    }
    // F8 manual disqualification and F12 confirm
    {
        QWidget *linha = criaLinha(principal);
        auto *desc = campo(linha, 0, "pnlAtalhoDesclassificacao", "F8", "Desclassificação Manual",
                           "pnlDesclassificacao", "Desclassificação Manual", 430);
        // A wrapping left-to-right list of checkable reasons, filled by adicionaLinha.
        auto *check = cria<QListWidget>(QStringLiteral("dblkDesclassificacao"), desc);
        check->setGeometry(6, 20, 416, 38);
        check->setFlow(QListView::LeftToRight);
        check->setWrapping(true);
        // what the operator ticks reaches the checkpoint as an input, in its order; what the
        // checkpoint itself puts on the list is done with the signals blocked
        connect(check, &QListWidget::itemChanged, this, [this, check](QListWidgetItem *item) {
            // The row index and the new check state are captured now, because the handling may be
            // queued behind an input in progress.
            const int indice = check->row(item);
            const bool marcado = item->checkState() == Qt::Checked;
            FLogica->trataEntrada(
                [this, indice, marcado] { FLogica->MotivoMarcadoPeloOperador(indice, marcado); });
        });
        // A filled panel holding the confirm button, in the right half of the row.
        auto *confirma = cria<QWidget>(QStringLiteral("pnlAtalhoConfirma"), linha);
        confirma->setGeometry(496, 4, 386, AlturaLinha - 8);
        confirma->setAutoFillBackground(true);
        auto *botao = cria<QPushButton>(QStringLiteral("btnConfirma"), confirma);
        botao->setText(QStringLiteral("Confirma"));
        // F12 confirms from the keyboard: the button never holds the focus, so that the Enter of a
        // keyboard-wedge code cannot press it
        botao->setFocusPolicy(Qt::NoFocus);
        botao->setAutoDefault(false);
        botao->setGeometry(6, 6, 374, AlturaLinha - 20);
        QFont f = botao->font();
        f.setPointSize(16);
        f.setBold(true);
        botao->setFont(f);
    }
    // F1 typification and F11 quality
    {
        auto *linha = cria<QWidget>(QStringLiteral("pnlTipificacaoQualidade"), principal);
        linha->setFixedHeight(AlturaLinha);
        principal->layout()->addWidget(linha);
        lista(QStringLiteral("DBLkTipificacao"),
              campo(linha, 0, "pnlAtalhoTipificacao", "F1", "Informar o Tipificação", "pnlTipificacao",
                    "Tipificação", 430),
              416);
        lista(QStringLiteral("DBLkQualidade"),
              campo(linha, 492, "pnlAtalhoQualidade", "F11", "Informar a Qualidade", "pnlQualidade",
                    "Qualidade", 330),
              316);
    }
    // A trailing stretch keeps the rows packed at the top of the main panel.
    static_cast<QVBoxLayout *>(principal->layout())->addStretch();

    TimerLimpaMensagem = new QTimer(this);
    TimerLimpaMensagem->setObjectName(QStringLiteral("TimerLimpaMensagem"));
    // The message-clearing timer repeats every 2000 ms while active; the logic starts and stops it
    // through ativaTimer.
    TimerLimpaMensagem->setInterval(2000);
    connect(TimerLimpaMensagem, &QTimer::timeout, this,
            [this] { executaProtegido([this] { FLogica->TimerLimpaMensagemTimer(); }); });
    connect(botao(QStringLiteral("btnConfirma")), &QPushButton::clicked, this,
            [this] { executaProtegido([this] { FLogica->btnConfirmaClick(); }); });

    // Wired only once every field exists, since ligaCampos looks each one up by name.
    ligaCampos();

    // the keys and codes card, on a key the checkpoint leaves free
    auto *cartao = new QShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+A")), this);
    // Active anywhere in this window, whichever child has the focus.
    cartao->setContext(Qt::WindowShortcut);
    connect(cartao, &QShortcut::activated, this, [this] { alternaCartaoTeclas(); });

    // what grows with the window: the rows' own geometry and fonts, the grid's fonts
    for (QObject *o : principal->children())
        if (auto *linha = qobject_cast<QWidget *>(o))
            FEscala.registraLinha(linha);
    FEscala.registraFonte(sequencias);
    for (QWidget *w : sequencias->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        FEscala.registraFonte(w);
}

QPushButton *TF_PontoControleRastreabilidade1::botao(const QString &nome) const
{
    // Null when the name is not registered or is not a push button.
    return qobject_cast<QPushButton *>(FComponentes.value(nome));
}

void TF_PontoControleRastreabilidade1::ligaCampos()
{
    // FCampos maps each entry field's widget back to its name, which is how eventFilter recognises
    // a field and which name it passes to the logic; edtSequenciaAbate and edtIdentificadorRFID
    // are not in it.
    for (const char *nome : {"edtBrinco", "edtCracha", "edtSexo", "edtIdade", "dblkRaca", "DBLkTipificacao",
                             "DBLkQualidade", "DBLkGenero", "dblkCarimbo", "dblkDesclassificacao"})
        if (QWidget *w = FComponentes.value(QString::fromLatin1(nome)))
            FCampos.insert(w, QString::fromLatin1(nome));
    // The popup view of each combo is mapped to the combo's name, so eventFilter can report
    // ListaFechada when that view is hidden.
    for (const char *nome : {"dblkRaca", "DBLkTipificacao", "DBLkQualidade", "DBLkGenero", "dblkCarimbo"})
        if (auto *c = qobject_cast<QComboBox *>(FComponentes.value(QString::fromLatin1(nome))))
            FListasAbertas.insert(c->view(), QString::fromLatin1(nome));
    // an edit by the operator: what was read there no longer stands
    connect(qobject_cast<QLineEdit *>(FComponentes.value(QStringLiteral("edtBrinco"))),
            &QLineEdit::textEdited, this, [this] { FLogica->BrincoEditado(); });
    connect(qobject_cast<QLineEdit *>(FComponentes.value(QStringLiteral("edtCracha"))),
            &QLineEdit::textEdited, this, [this] { FLogica->CrachaEditado(); });
    // What a field holds reaches the checkpoint the moment it changes, whoever changed it (a key, a
    // paste, the checkpoint itself): the checkpoint never reads a widget back. Nothing of the
    // checkpoint runs here, so it is no input to wait its turn: the key that changed the field is the
    // one in its turn.
    for (const char *nome :
         {"edtBrinco", "edtCracha", "edtSexo", "edtIdade", "edtSequenciaAbate", "edtIdentificadorRFID"})
        if (auto *e = qobject_cast<QLineEdit *>(FComponentes.value(QString::fromLatin1(nome)))) {
            const QString campo = QString::fromLatin1(nome);
            // what the field holds once the change is over (a change made inside the signal, such
            // as a length cut, is reported before the one that caused it)
            connect(e, &QLineEdit::textChanged, this,
                    [this, campo, e] { FLogica->CampoAlterado(campo, e->text()); });
        }
    for (const char *nome : {"dblkRaca", "DBLkTipificacao", "DBLkQualidade", "DBLkGenero", "dblkCarimbo"})
        if (auto *c = qobject_cast<QComboBox *>(FComponentes.value(QString::fromLatin1(nome)))) {
            const QString campo = QString::fromLatin1(nome);
            // currentIndexChanged also fires for defineChave's setCurrentIndex; defineLista blocks
            // signals while refilling, so its restored choice is not reported.
            connect(c, &QComboBox::currentIndexChanged, this,
                    [this, campo] { FLogica->ChaveEscolhida(campo, chave(campo)); });
        }
}

void TF_PontoControleRastreabilidade1::defineKeyPreview(bool ligado)
{
    // With key preview on, eventoCampo lets the keys of a field pass on instead of handling them,
    // so the form's FormKeyDown sees them first.
    setKeyPreview(ligado);
}

namespace {
// what the operator does with the keyboard and the mouse: an input of the checkpoint
bool eventoDoOperador(QEvent::Type tipo)
{
    // Only keyboard, mouse-button and wheel events are deferred; focus, paint and the rest are
    // always delivered at once.
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

// The check against FEventoReentregue lets a redelivered copy through instead of queueing it
// again, and the window() test leaves other windows (message boxes, dialogs) free to take keys
// during a busy input.
bool TF_PontoControleRastreabilidade1::eventFilter(QObject *objeto, QEvent *evento)
{
    // A key or a click that reaches the window while an input is being handled (a wait inside it
    // delivers events: the EcoTrace exchange, a repaint) or before the screen is ready waits for it,
    // in the order it happened among the readings, and is delivered again in its turn.
    if (eventoDoOperador(evento->type()) && evento != FEventoReentregue && FLogica->ocupada() &&
        objeto->isWidgetType() && static_cast<QWidget *>(objeto)->window() == this) {
        adiaEvento(objeto, evento);
        return true;
    }
    // the window-wide filter sees every event of the fields: each is handled once, here
    if (evento->type() == QEvent::Hide) {
        // A combo's popup view being hidden means the operator's list closed; the name comes from
        // FListasAbertas.
        const auto lista = FListasAbertas.constFind(objeto);
        if (lista != FListasAbertas.constEnd())
            FLogica->ListaFechada(*lista);
    }
    const auto campo = FCampos.constFind(objeto);
    const bool foco = evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut;
    // the window losing or getting the keyboard (another window came on top, during a wait too) is no
    // move between the fields: the operator neither left nor entered one
    if (foco && campo != FCampos.constEnd()) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // Focus lost or gained because the whole window was deactivated or activated is passed to
        // the base form untouched, so CampoEntra and CampoSai never see it.
        if (razao == Qt::ActiveWindowFocusReason)
            return TCF_Single_Form7::eventFilter(objeto, evento);
    }
    if (campo != FCampos.constEnd() && (foco || evento->type() == QEvent::KeyPress)) {
        bool consumido = false;
        const QString nome = *campo;
        const auto trata = [&] { consumido = eventoCampo(nome, static_cast<QWidget *>(objeto), evento); };
        if (evento->type() == QEvent::KeyPress)
            executaProtegido(trata);
        else
            // a focus change is part of the step that moved the focus: it runs now
            FLogica->executaMostrandoErro(trata);
        // Only when eventoCampo consumed the event is it kept from the field and from the base
        // form.
        if (consumido)
            return true;
    }
    return TCF_Single_Form7::eventFilter(objeto, evento);
}

bool TF_PontoControleRastreabilidade1::eventoCampo(const QString &campo, QWidget *w, QEvent *evento)
{
    // Focus events always go on to the widget after the logic is told, so the field still repaints
    // its focus and cursor.
    if (evento->type() == QEvent::FocusIn) {
        FLogica->CampoEntra(campo);
        return false;
    }
    if (evento->type() == QEvent::FocusOut) {
        FLogica->CampoSai(campo);
        return false;
    }
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // With key preview on, only this window's widgets pass their keys up; returning false leaves
    // the key to the base form.
    if (KeyPreview() && w->window() == this)
        return false; // the form sees the key first (FormKeyDown)
    const int vk = teclaVirtual(tecla);
    // Enter and F1 to F12 in any field are always consumed and handed to the logic with the
    // field's name.
    if (vk == Atalho::Enter || (vk >= Atalho::F1 && vk <= Atalho::F12)) {
        FLogica->CampoTecla(campo, vk);
        return true;
    }
    const QString texto = tecla->text();
    if (campo == QLatin1String("edtBrinco")) {
        // Ear-tag keys are reported and then still typed into the edit.
        FLogica->BrincoDigitado();
        return false;
    }
    if (campo == QLatin1String("edtSexo")) {
        // In the sex field Backspace alone edits normally; every other key is consumed, and only
        // m/f (either case) replace the text, so typing 'f' leaves "F".
        if (tecla->key() == Qt::Key_Backspace)
            return false;
        const QString letra = texto.toUpper();
        if (letra == QLatin1String("M") || letra == QLatin1String("F")) {
            // setText fires textChanged, so CampoAlterado reports "F" before SexoDigitado is
            // called.
            qobject_cast<QLineEdit *>(w)->setText(letra);
            FLogica->SexoDigitado(letra);
        }
        return true;
    }
    if (campo == QLatin1String("edtIdade")) {
        // the age band is a code of digits
        return texto.size() == 1 && texto.at(0).isLetter() && texto.at(0).unicode() < 128;
    }
    // For lists, letters, digits, space and arrows go to the logic; the arrows (37 to 40) are then
    // also left to the combo to move its selection, the rest are consumed.
    if (qobject_cast<QComboBox *>(w) && vk > 0) {
        FLogica->CampoDigitaLista(campo, vk);
        return vk < 37 || vk > 40;
    }
    return false;
}

void TF_PontoControleRastreabilidade1::FormShow()
{
    // inputs wait until the screen is on view: a reading or a key during the start-up (a warning box
    // open, the lot from the schedule) is handled once the operator can see what it does
    if (!FEntradasRetidas) {
        FEntradasRetidas = true;
        FLogica->retemEntradas();
    }
    FLogica->FormShow();
}

void TF_PontoControleRastreabilidade1::showEvent(QShowEvent *evento)
{
    // Lifting the maximum lets the window be maximised or enlarged; the minimum is put back to the
    // current design size.
    TCF_Single_Form7::showEvent(evento);
    // the checkpoint's window grows (maximised or made larger by the operator); it is never smaller
    // than its own size
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(FTamanhoProjeto);
    if (FEntradasRetidas) {
        FEntradasRetidas = false;
        // after the first paint: what waited runs in the order it came
        QTimer::singleShot(0, this, [this] { FLogica->liberaEntradas(); });
    }
}

void TF_PontoControleRastreabilidade1::closeEvent(QCloseEvent *evento)
{
    // FFechando lets FormClose run only on the first close event the form receives.
    if (!FFechando) {
        FFechando = true;
        FLogica->FormClose();
    }
    TCF_Single_Form7::closeEvent(evento);
}

bool TF_PontoControleRastreabilidade1::FormKeyPress(QKeyEvent *evento)
{
    // the base form first (Enter is taken there), then the keyboard-wedge buffer
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    // Enter is treated as discarded without asking the base form; other keys are discarded when
    // the base form's FormKeyPress says so, and the && / || short-circuit means the base is called
    // only for non-Enter keys.
    const bool descartada = enter || TCF_Single_Form7::FormKeyPress(evento);
    const QString texto = evento->text();
    bool consumida = descartada;
    executaProtegido([&] {
        // Keys with no text (modifiers, function keys) reach the logic as a null QChar; the key is
        // consumed when it was discarded or the logic says it took it.
        if (FLogica->FormKeyPress(texto.isEmpty() ? QChar() : texto.at(0), descartada))
            consumida = true;
    });
    return consumida;
}

bool TF_PontoControleRastreabilidade1::FormKeyDown(QKeyEvent *evento)
{
    const int k = evento->key();
    const bool shift = evento->modifiers() & Qt::ShiftModifier;
    const bool ctrl = evento->modifiers() & Qt::ControlModifier;
    int tecla = 0;
    // Only F1-F12 and Shift+Ctrl+D / Shift+Ctrl+B become checkpoint keys; F5 arrives as Atalho::F1
    // + 4, and the two chords as the letters 'D' and 'B'.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        tecla = Atalho::F1 + (k - Qt::Key_F1);
    else if (shift && ctrl && k == Qt::Key_D)
        tecla = 'D';
    else if (shift && ctrl && k == Qt::Key_B)
        tecla = 'B';
    // Enter in the sequence of a second copy
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
        focusWidget() == FComponentes.value(QStringLiteral("edtSequenciaAbate"))) {
        executaProtegido([this] { FLogica->edtSequenciaAbateEnter(); });
        return true;
    }
    // Any other key is left to the base form's handling.
    if (!tecla)
        return TCF_Single_Form7::FormKeyDown(evento);
    executaProtegido([&] { FLogica->FormKeyDown(tecla, shift, ctrl); });
    return true;
}

void TF_PontoControleRastreabilidade1::executaProtegido(const std::function<void()> &operacao)
{
    // A failure of the database or of a device while an input is handled ends that input; the
    // operator sees why and the screen stays as far as the step went. An input that arrives while
    // another is being handled runs after it.
    if (FEventoReentregue)
        FLogica->executaMostrandoErro(operacao);
    else
        FLogica->trataEntrada(operacao);
}

void TF_PontoControleRastreabilidade1::adiaEvento(QObject *destino, QEvent *evento)
{
    // The event is cloned because Qt deletes the original after the filter returns; the shared_ptr
    // keeps the copy alive inside the queued closure.
    std::shared_ptr<QEvent> copia(evento->clone());
    QPointer<QObject> alvo(destino);
    FLogica->trataEntrada([this, alvo, copia] {
        // The target may be destroyed before the queued input runs; the QPointer then reads null
        // and the event is dropped.
        if (!alvo)
            return;
        // the event is delivered as the operator made it; what it runs, runs now, as this input
        QEvent *anterior = FEventoReentregue;
        // The previous value is saved and restored by the scope guard, so nested redeliveries and
        // exceptions leave FEventoReentregue as it was.
        FEventoReentregue = copia.get();
        const auto volta = qScopeGuard([this, anterior] { FEventoReentregue = anterior; });
        QCoreApplication::sendEvent(alvo, copia.get());
    });
}

void TF_PontoControleRastreabilidade1::erro(const QString &texto)
{
    // Modal error box; returns when the operator presses OK.
    QMessageBox::critical(this, QStringLiteral("Erro"), texto, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------------
// What the logic asks of the screen

void TF_PontoControleRastreabilidade1::defineTexto(const QString &componente, const QString &texto)
{
    // "Form" means the window itself, whose text is its title; a null or unsupported widget falls
    // through every branch and nothing changes.
    QWidget *w = componente == QLatin1String("Form") ? this : FComponentes.value(componente);
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(texto);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(texto);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(texto);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(texto);
    else if (w == this)
        setWindowTitle(texto);
}

QString TF_PontoControleRastreabilidade1::texto(const QString &componente) const
{
    // Unlike defineTexto, "Form" is looked up in FComponentes (registered as this), which matches
    // no branch, so the window title reads back as an empty string.
    QWidget *w = FComponentes.value(componente);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return QString();
}

void TF_PontoControleRastreabilidade1::defineCor(const QString &componente, quint32 fundo)
{
    QWidget *w = FComponentes.value(componente);
    if (!w)
        return;
    QPalette p = w->palette();
    // Fields take the colour as their Base (the area behind the text); other widgets take it as
    // Window and need autoFillBackground to paint it at all.
    p.setColor(ehCampo(w) ? QPalette::Base : QPalette::Window, cor(fundo));
    if (!ehCampo(w))
        w->setAutoFillBackground(true);
    w->setPalette(p);
}

void TF_PontoControleRastreabilidade1::defineCorFonte(const QString &componente, quint32 c)
{
    QWidget *w = FComponentes.value(componente);
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(ehCampo(w) ? QPalette::Text : QPalette::WindowText, cor(c));
    w->setPalette(p);
}

void TF_PontoControleRastreabilidade1::defineTamanhoFonte(const QString &componente, int pontos)
{
    if (QWidget *w = FComponentes.value(componente)) {
        // When the scaler keeps a base font size for this widget, it takes the new points as the
        // base and sizes the font itself; otherwise the font is set directly.
        if (FEscala.definePontosBase(w, pontos))
            return;
        QFont f = w->font();
        f.setPointSize(pontos);
        w->setFont(f);
    }
}

void TF_PontoControleRastreabilidade1::mostra(const QString &componente, bool v)
{
    if (QWidget *w = FComponentes.value(componente))
        w->setVisible(v);
}

bool TF_PontoControleRastreabilidade1::visivel(const QString &componente) const
{
    const QWidget *w = FComponentes.value(componente);
    // isHidden reports the widget's own visibility flag, so a field inside a hidden row or a
    // not-yet-shown window still reads as visible if the logic showed it.
    return w && !w->isHidden();
}

void TF_PontoControleRastreabilidade1::habilita(const QString &componente, bool h)
{
    if (QWidget *w = FComponentes.value(componente))
        w->setEnabled(h);
}

bool TF_PontoControleRastreabilidade1::habilitado(const QString &componente) const
{
    const QWidget *w = FComponentes.value(componente);
    // isEnabled is also false when a parent is disabled; an unknown name reads as disabled.
    return w && w->isEnabled();
}

void TF_PontoControleRastreabilidade1::foca(const QString &componente, bool selecionaTexto)
{
    QWidget *w = FComponentes.value(componente);
    if (!w)
        return;
    // OtherFocusReason, unlike ActiveWindowFocusReason, reaches CampoEntra through eventFilter, so
    // focusing a field from the logic counts as entering it.
    w->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w); e && selecionaTexto)
        e->selectAll();
}

int TF_PontoControleRastreabilidade1::medida(const QString &componente, TMedida m) const
{
    // The logic always measures in design units, so its layout arithmetic gives the same numbers
    // at any window size.
    const QWidget *w = componente == QLatin1String("Form") ? this : FComponentes.value(componente);
    if (!w)
        return 0;
    // the form's own size and the rows' geometry as laid out at the form's own size, however large
    // the window has grown
    if (w == this)
        return m == TMedida::Largura  ? FTamanhoProjeto.width()
               : m == TMedida::Altura ? FTamanhoProjeto.height()
                                      : x();
    // Registered rows report their geometry at scale 1, not their scaled geometry.
    if (const QRect *base = FEscala.base(w)) {
        switch (m) {
        case TMedida::Esquerda:
            return base->x();
        case TMedida::Largura:
            return base->width();
        case TMedida::Altura:
            return base->height();
        }
    }
    // The sequences panel stretches, so its design width 300 is reported instead of its current
    // width.
    if (w == FComponentes.value(QStringLiteral("pnlSequenciaGerada")) && m == TMedida::Largura)
        return LarguraSequencias;
    switch (m) {
    case TMedida::Esquerda:
        return w->x();
    case TMedida::Largura:
        return w->width();
    case TMedida::Altura:
        return w->height();
    }
    // Reached only for a TMedida value outside the three handled above.
    return 0;
}

void TF_PontoControleRastreabilidade1::defineMedida(const QString &componente, TMedida m, int valor)
{
    QWidget *w = componente == QLatin1String("Form") ? this : FComponentes.value(componente);
    if (!w)
        return;
    if (w == this) {
        // Moving the form changes only its x and keeps its y.
        if (m == TMedida::Esquerda) {
            move(valor, y());
            return;
        }
        // A new form width or height changes the design size, keeping the other dimension.
        QSize novo = FTamanhoProjeto;
        if (m == TMedida::Largura)
            novo.setWidth(valor);
        else
            novo.setHeight(valor);
        defineTamanhoProjeto(novo);
        return;
    }
    if (FEscala.base(w)) {
        // The scaler takes 0, 1 or 2 for left, width or height; its new base applies at the next
        // scale.
        FEscala.defineBase(w, m == TMedida::Esquerda ? 0 : m == TMedida::Largura ? 1 : 2, valor);
        return;
    }
    switch (m) {
    case TMedida::Esquerda:
        w->move(valor, w->y());
        break;
    case TMedida::Largura:
        // A fixed-width widget (minimum equals maximum) would clamp a plain resize, so its fixed
        // width is changed instead.
        if (w->minimumWidth() == w->maximumWidth() && w != this)
            w->setFixedWidth(valor);
        else
            w->resize(valor, w->height());
        break;
    case TMedida::Altura:
        w->resize(w->width(), valor);
        break;
    }
}

void TF_PontoControleRastreabilidade1::defineTamanhoProjeto(const QSize &novo)
{
    // at its own size the form follows the size asked for; maximised, or made larger by the
    // operator, it keeps the size it has and only takes the new one as its smallest
    const bool noProjeto = !isVisible() || size() == FTamanhoProjeto;
    const bool ampliada = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    FTamanhoProjeto = novo;
    setMinimumSize(novo);
    if (noProjeto && !ampliada)
        resize(novo);
    // The scale is recomputed at once, as the reference size changed even when the window did not.
    aplicaEscala();
}

double TF_PontoControleRastreabilidade1::escala() const
{
    // the rows grow with the width, and with a share of the extra height (the rest goes to the band)
    if (!FTamanhoProjeto.width() || !FTamanhoProjeto.height())
        return 1.0;
    const double largura = double(width()) / FTamanhoProjeto.width();
    const double altura = 1.0 + 0.35 * (double(height()) / FTamanhoProjeto.height() - 1.0);
    // Worked example with design 1194 x 713: a window of 1791 x 1426 gives width ratio 1.5 and
    // height factor 1 + 0.35 * (2 - 1) = 1.35, so the scale is 1.35; a window smaller than the
    // design never scales below 1.
    return std::max(1.0, std::min(largura, altura));
}

namespace {
// the grid's columns fit their contents and the last one takes the room that is left
void esticaGrade(QTableWidget *g)
{
    QHeaderView *h = g->horizontalHeader();
    h->resizeSections(QHeaderView::ResizeToContents);
    // resizing the sections by hand undoes the last one's stretch until the header is laid out again
    h->setStretchLastSection(false);
    h->setStretchLastSection(true);
}
} // namespace

void TF_PontoControleRastreabilidade1::aplicaEscala()
{
    const double s = escala();
    FEscala.aplica(s);
    if (QWidget *principal = FComponentes.value(QStringLiteral("pnlPrincipal")))
        principal->setFixedWidth(int(LarguraPrincipal * s + 0.5));
    if (QWidget *sequencias = FComponentes.value(QStringLiteral("pnlSequenciaGerada")))
        sequencias->setMinimumWidth(int(LarguraSequencias * s + 0.5));
    // The grid's columns are fitted again, as its fonts changed with the scale.
    if (auto *g = qobject_cast<QTableWidget *>(FComponentes.value(QStringLiteral("gridSequenciaGerada"))))
        esticaGrade(g);
    FFaixa->ajustaFontes();
}

void TF_PontoControleRastreabilidade1::resizeEvent(QResizeEvent *evento)
{
    TCF_Single_Form7::resizeEvent(evento);
    // Every resize, by the operator or by defineTamanhoProjeto, recomputes the scale after the
    // base form handles it.
    aplicaEscala();
}

void TF_PontoControleRastreabilidade1::mostraFaixa(const TFaixaEstado &faixa)
{
    FFaixa->mostra(faixa);
}

void TF_PontoControleRastreabilidade1::alternaCartaoTeclas()
{
    if (!FCartao) {
        // The keys card is made on the first toggle and registered, so the logic can reach it by
        // name; it is kept afterwards.
        FCartao = new TCartaoTeclasTela(this);
        FComponentes.insert(QStringLiteral("pnlCartaoTeclas"), FCartao);
    }
    if (FCartao->isVisible()) {
        FCartao->hide();
        return;
    }
    // The card is fitted to the window on every showing, so it follows a window resized since the
    // last one; raise puts it above the panels.
    FCartao->ajustaA(this);
    FCartao->show();
    FCartao->raise();
}

void TF_PontoControleRastreabilidade1::limpaLinhas(const QString &componente)
{
    QWidget *w = FComponentes.value(componente);
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->clear();
    else if (auto *l = qobject_cast<QListWidget *>(w)) {
        // Blocking signals keeps clearing the reasons list from reaching the logic as items the
        // operator unticked.
        const QSignalBlocker bloqueio(l);
        l->clear();
    }
}

void TF_PontoControleRastreabilidade1::adicionaLinha(const QString &componente, const QString &linha)
{
    QWidget *w = FComponentes.value(componente);
    if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        t->appendPlainText(linha);
        // The cursor goes back to the start after each append, so the legend stays scrolled to its
        // first line.
        t->moveCursor(QTextCursor::Start);
    } else if (auto *l = qobject_cast<QListWidget *>(w)) {
        // Blocked signals keep the new checkable item from raising itemChanged, which would reach
        // the logic as a tick by the operator.
        const QSignalBlocker bloqueio(l);
        auto *item = new QListWidgetItem(linha, l);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TF_PontoControleRastreabilidade1::linhas(const QString &componente) const
{
    QWidget *w = FComponentes.value(componente);
    QStringList r;
    if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        const QString texto = t->toPlainText();
        // An empty text yields an empty list, since splitting an empty string would give one empty
        // line.
        if (!texto.isEmpty())
            r = texto.split(QLatin1Char('\n'));
    } else if (auto *l = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
    }
    return r;
}

void TF_PontoControleRastreabilidade1::marcaItem(const QString &componente, int indice, bool marcado)
{
    // An index outside the list gives a null item and the call does nothing.
    if (auto *l = qobject_cast<QListWidget *>(FComponentes.value(componente)); l && l->item(indice)) {
        const QSignalBlocker bloqueio(l);
        l->item(indice)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}

bool TF_PontoControleRastreabilidade1::itemMarcado(const QString &componente, int indice) const
{
    auto *l = qobject_cast<QListWidget *>(FComponentes.value(componente));
    // An unknown name or an out-of-range index reads as unmarked.
    return l && l->item(indice) && l->item(indice)->checkState() == Qt::Checked;
}

void TF_PontoControleRastreabilidade1::defineLista(const QString &componente, const QList<TLinha> &linhas,
                                                   const QString &colunaChave, const QString &colunaTexto)
{
    auto *c = qobject_cast<QComboBox *>(FComponentes.value(componente));
    if (!c)
        return;
    // The chosen key is read before the list is cleared, to choose the same key again among the
    // new rows.
    const TValor anterior = chave(componente);
    const QSignalBlocker bloqueio(c);
    c->clear();
    // The rows and their key column are kept, as chave and defineChave look keys up by the combo's
    // current index in these rows.
    FListas[componente] = {linhas, colunaChave};
    int indice = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        c->addItem(linhas.at(i).value(colunaTexto).comoTexto());
        // Example: a previous key of 7 and new rows whose third has key 7 select index 2; when
        // several rows share it the last wins; no previous key or no match leaves nothing chosen
        // (-1).
        if (!anterior.isNull() && linhas.at(i).value(colunaChave) == anterior)
            indice = i;
    }
    c->setCurrentIndex(indice);
}

QList<TLinha> TF_PontoControleRastreabilidade1::lista(const QString &componente) const
{
    return FListas.value(componente).linhas;
}

TValor TF_PontoControleRastreabilidade1::chave(const QString &componente) const
{
    auto *c = qobject_cast<QComboBox *>(FComponentes.value(componente));
    const TListaTela l = FListas.value(componente);
    // No combo, no selection or an index past the stored rows gives a null value.
    if (!c || c->currentIndex() < 0 || c->currentIndex() >= l.linhas.size())
        return TValor::Nulo();
    return l.linhas.at(c->currentIndex()).value(l.colunaChave);
}

void TF_PontoControleRastreabilidade1::defineChave(const QString &componente, const TValor &valor)
{
    auto *c = qobject_cast<QComboBox *>(FComponentes.value(componente));
    if (!c)
        return;
    const TListaTela l = FListas.value(componente);
    int indice = -1;
    // A null value, or one matching no row, clears the choice (index -1); among equal keys the
    // first row is taken.
    if (!valor.isNull())
        for (int i = 0; i < l.linhas.size(); ++i)
            if (l.linhas.at(i).value(l.colunaChave) == valor) {
                indice = i;
                break;
            }
    c->setCurrentIndex(indice);
}

void TF_PontoControleRastreabilidade1::abreLista(const QString &componente, bool aberta)
{
    if (auto *c = qobject_cast<QComboBox *>(FComponentes.value(componente))) {
        if (aberta) {
            // A hidden or disabled combo is never opened.
            if (!c->isVisible() || !c->isEnabled())
                return;
            c->showPopup();
            // nothing chosen yet: the first row is the one Enter takes
            if (c->currentIndex() < 0 && c->count() > 0)
                c->view()->setCurrentIndex(c->model()->index(0, c->modelColumn()));
        } else
            c->hidePopup();
    }
}

bool TF_PontoControleRastreabilidade1::listaAberta(const QString &componente) const
{
    auto *c = qobject_cast<QComboBox *>(FComponentes.value(componente));
    // The list counts as open while its popup view is visible.
    return c && c->view() && c->view()->isVisible();
}

namespace {
// Data column of each grid column, in the order of the header labels set in montaTela.
const char *const ColunasGrade[] = {"SEQUENCIA_ABATE", "NUMERO_LOTE",     "NUMERO_BRINCO",
                                    "SIGLA",           "IDADE_DESCRICAO", "SEXO"};

// rows 0 .. linhas.size()-1 of the grid take the rows' texts
void preencheGrade(QTableWidget *g, const QList<TLinha> &linhas)
{
    // Only rows 0 to linhas.size() - 1 are written; the caller must already have at least that
    // many rows in the grid.
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < 6; ++c)
            g->setItem(
                r, c,
                new QTableWidgetItem(linhas.at(r).value(QString::fromLatin1(ColunasGrade[c])).comoTexto()));
}
} // namespace

// the last registration, on top, in bold
static void destacaTopo(QTableWidget *g)
{
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            if (QTableWidgetItem *item = g->item(r, c); item && item->font().bold() != (r == 0)) {
                QFont f = item->font();
                f.setBold(r == 0);
                item->setFont(f);
            }
}

void TF_PontoControleRastreabilidade1::defineGrade(const QString &componente, const QList<TLinha> &linhas)
{
    auto *g = qobject_cast<QTableWidget *>(FComponentes.value(componente));
    if (!g)
        return;
    // The row count becomes exactly the number of rows given, so older rows beyond it are dropped.
    g->setRowCount(int(linhas.size()));
    preencheGrade(g, linhas);
    destacaTopo(g);
    esticaGrade(g);
}

void TF_PontoControleRastreabilidade1::acrescentaGrade(const QString &componente, const QList<TLinha> &linhas)
{
    auto *g = qobject_cast<QTableWidget *>(FComponentes.value(componente));
    if (!g)
        return;
    for (int r = 0; r < linhas.size(); ++r)
        g->insertRow(0);
    preencheGrade(g, linhas);
    destacaTopo(g);
    esticaGrade(g);
}

std::optional<QString> TF_PontoControleRastreabilidade1::caixaEntrada(const QString &titulo,
                                                                      const QString &prompt,
                                                                      const QString &padrao)
{
    bool ok = false;
    const QString r = QInputDialog::getText(this, titulo, prompt, QLineEdit::Normal, padrao, &ok);
    // Cancel gives no value, while OK on an empty box gives an empty string, so the logic can tell
    // the two apart.
    if (!ok)
        return std::nullopt;
    return r;
}

int TF_PontoControleRastreabilidade1::escolheLote(const QList<TLinha> &lotes)
{
    TF_PontoControlePesquisaLote dialogo(lotes, this);
    // Cancelling the lot search gives -1; otherwise the dialog's chosen index is returned.
    if (dialogo.exec() != QDialog::Accepted)
        return -1;
    return dialogo.indiceEscolhido();
}

void TF_PontoControleRastreabilidade1::aviso(const QString &texto, int tamanhoFonte, bool somErro)
{
    MostraAviso(texto, tamanhoFonte, somErro);
}

void TF_PontoControleRastreabilidade1::somErro()
{
    QApplication::beep();
}

void TF_PontoControleRastreabilidade1::advertencia(const QString &titulo, const QString &texto)
{
    MostraAdvertencia(this, titulo, texto);
}

void TF_PontoControleRastreabilidade1::ativaTimer(const QString &componente, bool ativo)
{
    // Only TimerLimpaMensagem is known here; any other name is ignored.
    if (componente == QLatin1String("TimerLimpaMensagem")) {
        if (ativo)
            TimerLimpaMensagem->start();
        else
            TimerLimpaMensagem->stop();
    }
}

void TF_PontoControleRastreabilidade1::ajustaBarraFerramentas()
{
    AjustaBarraFerramentas(ToolBar1);
}

void TF_PontoControleRastreabilidade1::processaEventos()
{
    // the operator's keys and clicks that arrive meanwhile wait in the input queue (eventFilter)
    QCoreApplication::processEvents();
}

void TF_PontoControleRastreabilidade1::mensagemCaixa(const QString &texto)
{
    // An information box titled with the window's current title.
    QMessageBox::information(this, windowTitle(), texto, QMessageBox::Ok);
}

bool TF_PontoControleRastreabilidade1::escolheImpressora(QString &porta)
{
    // The chosen port is written back through porta; the return value comes from
    // EscolhePortaImpressora.
    return EscolhePortaImpressora(porta, this);
}

void TF_PontoControleRastreabilidade1::impressaoGRF()
{
    TF_ImpressaoGRF7 dialogo(this);
    // The GRF printing dialog runs modal and its result is not used.
    dialogo.exec();
}

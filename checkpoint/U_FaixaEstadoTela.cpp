/*
 * Draws a TFaixaEstado on a frame: mostra stores the state, paints the frame and the state's chip
 * with the colours from cores, fills the labels and the lot bar, starts a one-second clock while
 * waiting, and then refits the fonts. ajustaFontes derives every size from the window's height
 * through alturaMaiusculaAlvo and pixelsParaMaiuscula, fits the step with ajustaPasso, and shrinks
 * the message font until its wrapped text fits the height left below the top row and detail lines.
 * Layout requests and resizes trigger a new fit, with FAjustando guarding against a nested one.
 * TRotuloFaixa paints the message in capitals together with its complement, or its short title.
 */
#include "checkpoint/U_FaixaEstadoTela.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
QColor cor(quint32 rgb)
{
    // The value is 0xRRGGBB with a zero alpha byte; QColor::fromRgb ignores alpha, so the colour
    // is opaque.
    return QColor::fromRgb(QRgb(rgb));
}

void pinta(QWidget *w, quint32 fundo, quint32 texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor(fundo));
    p.setColor(QPalette::WindowText, cor(texto));
    // The disabled text colour is set too, so a disabled label keeps the same colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, cor(texto));
    w->setPalette(p);
    // Without auto fill the Window colour would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

void corTexto(QWidget *w, quint32 texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor(texto));
    p.setColor(QPalette::Disabled, QPalette::WindowText, cor(texto));
    w->setPalette(p);
}

QFont fonteFaixa(double pixels)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The pixel size is truncated to an integer and never drops below 8.
    f.setPixelSize(std::max(8, int(pixels)));
    return f;
}

// the pixel size whose capitals are this high
double pixelsParaMaiuscula(double maiuscula)
{
    // Measured once: the cap height of the band's font at 100 px, divided by 100, with 0.73 when
    // the metrics report none. For example, a 73 px cap height makes 77 px capitals need about 105
    // px.
    static const double razao = [] {
        const QFontMetricsF m(fonteFaixa(100));
        return m.capHeight() > 0 ? m.capHeight() / 100.0 : 0.73;
    }();
    return maiuscula / razao;
}

constexpr quint32 Branco = 0xFFFFFF;
constexpr quint32 Preto = 0x000000;
constexpr quint32 Ambar = 0xFFC000;
// between the state, the step and the lot
constexpr int EspacoTopo = 12;
} // namespace

// Only the drawn extras change; text() is untouched, so whoever owns the message line still sets
// the message.
void TRotuloFaixa::defineComplemento(const QString &complemento, const QString &semMensagem,
                                     const QString &titulo, const QString &mensagemDoTitulo)
{
    FComplemento = complemento;
    FSemMensagem = semMensagem;
    FTitulo = titulo;
    FMensagemDoTitulo = mensagemDoTitulo;
    update();
}

QString TRotuloFaixa::textoExibido() const
{
    // A blank message shows the fallback (the step) alone, without the complement.
    if (text().trimmed().isEmpty())
        return FSemMensagem.toUpper();
    // The title stands in only while text() is exactly the message it was made for; after a
    // setText with another message, that message is drawn as it is.
    QString t = !FTitulo.isEmpty() && text() == FMensagemDoTitulo ? FTitulo : text();
    if (!FComplemento.isEmpty())
        t += QLatin1Char(' ') + FComplemento;
    return t.toUpper();
}

void TRotuloFaixa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // Drawing textoExibido rather than text() is what shows the complement and the title while
    // text() keeps the plain message.
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, textoExibido());
}

TFaixaEstadoTela::TFaixaEstadoTela(QWidget *pai) : QFrame(pai)
{
    setObjectName(QStringLiteral("pnlMensagem"));
    setFrameShape(QFrame::NoFrame);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(8, 4, 8, 4);
    coluna->setSpacing(2);

    auto *topo = FTopo = new QHBoxLayout;
    topo->setSpacing(EspacoTopo);
    lblTipoFaixa = new QLabel(this);
    lblTipoFaixa->setObjectName(QStringLiteral("lblTipoFaixa"));
    lblTipoFaixa->setAlignment(Qt::AlignCenter);
    lblTipoFaixa->setMargin(4);
    topo->addWidget(lblTipoFaixa);
    lblPasso = new QLabel(this);
    lblPasso->setObjectName(QStringLiteral("lblPasso"));
    lblPasso->setAlignment(Qt::AlignCenter);
    // it takes the width the state and the lot leave, never theirs: its font is fitted to it
    lblPasso->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    topo->addWidget(lblPasso, 1);
    auto *lote = new QVBoxLayout;
    lote->setSpacing(1);
    lblLoteResumo = new QLabel(this);
    lblLoteResumo->setObjectName(QStringLiteral("lblLoteResumo"));
    lblLoteResumo->setAlignment(Qt::AlignCenter);
    lote->addWidget(lblLoteResumo);
    barLote = new QProgressBar(this);
    barLote->setObjectName(QStringLiteral("barLote"));
    barLote->setTextVisible(false);
    barLote->setFocusPolicy(Qt::NoFocus);
    lote->addWidget(barLote);
    lblAvisoLote = new QLabel(this);
    lblAvisoLote->setObjectName(QStringLiteral("lblAvisoLote"));
    lblAvisoLote->setAlignment(Qt::AlignCenter);
    pinta(lblAvisoLote, Ambar, Preto);
    lote->addWidget(lblAvisoLote);
    topo->addLayout(lote);
    coluna->addLayout(topo);

    lblMensagem = new TRotuloFaixa(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    // Ignored in both directions, so the message never sets the band's size; ajustaFontes fits its
    // font to the room that is left.
    lblMensagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // mostra never sets this text; it stays "--" until the owner of the message line sets one.
    lblMensagem->setText(QStringLiteral("--"));
    corTexto(lblMensagem, Branco);
    coluna->addWidget(lblMensagem, 1);
    lblInstrucao = new QLabel(this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    lblInstrucao->setAlignment(Qt::AlignCenter);
    lblInstrucao->setWordWrap(true);
    lblInstrucao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    corTexto(lblInstrucao, Branco);
    coluna->addWidget(lblInstrucao);
    lblMensagemTecnica = new QLabel(this);
    lblMensagemTecnica->setObjectName(QStringLiteral("lblMensagemTecnica"));
    lblMensagemTecnica->setAlignment(Qt::AlignCenter);
    lblMensagemTecnica->setWordWrap(true);
    lblMensagemTecnica->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    corTexto(lblMensagemTecnica, Branco);
    coluna->addWidget(lblMensagemTecnica);
    // These take white text over the frame's background, which mostra paints.
    for (QLabel *l : {lblPasso, lblLoteResumo})
        corTexto(l, Branco);

    FRelogio = new QTimer(this);
    FRelogio->setInterval(1000);
    connect(FRelogio, &QTimer::timeout, this, [this] {
        // the seconds widen the state: the step gives it the room
        atualizaTipo();
        ajustaPasso(FPixelsPasso);
    });
    // An empty state paints the guidance colours with "Nenhum lote selecionado (F3)" before any
    // state is shown.
    mostra(TFaixaEstado{});
}

TFaixaEstadoTela::TCores TFaixaEstadoTela::cores(TFaixaEstado::TTipo tipo)
{
    // every background is dark enough for both of the message line's colours (white guidance, red
    // refusals) to keep a contrast of at least 4.5:1
    switch (tipo) {
    case TFaixaEstado::TTipo::Confirmado:
        return {0x0E3A18, 0x1E7B34, Branco};
    case TFaixaEstado::TTipo::Recusado:
        return {0x1F0000, 0xC00000, Branco};
    case TFaixaEstado::TTipo::Aguardando:
        // The amber chip is the only one drawn with black text.
        return {0x181000, Ambar, Preto};
    case TFaixaEstado::TTipo::Orientacao:
        break;
    }
    // Orientacao, and any value not matched above, uses the blue pair.
    return {0x0F1E33, 0x2E5C8A, Branco};
}

QString TFaixaEstadoTela::simbolo(TFaixaEstado::TTipo tipo)
{
    switch (tipo) {
    case TFaixaEstado::TTipo::Confirmado:
        return QStringLiteral("✔");
    case TFaixaEstado::TTipo::Recusado:
        return QStringLiteral("✖");
    case TFaixaEstado::TTipo::Aguardando:
        return QStringLiteral("⌛");
    case TFaixaEstado::TTipo::Orientacao:
        break;
    }
    return QStringLiteral("➜");
}

void TFaixaEstadoTela::mostra(const TFaixaEstado &faixa)
{
    FFaixa = faixa;
    const TCores c = cores(faixa.tipo);
    pinta(this, c.fundo, Branco);
    pinta(lblTipoFaixa, c.fundoChip, c.textoChip);
    // The step is the fallback for a blank message, and the title is tied to faixa.texto, so it
    // applies only while the line shows that text.
    lblMensagem->defineComplemento(faixa.complemento, faixa.passo, faixa.titulo, faixa.texto);
    // under a title, the message itself, word for word, then what to do
    QStringList detalhe;
    // The full message goes to the detail line only when a title takes its place on the message
    // line.
    if (!faixa.titulo.isEmpty())
        detalhe << faixa.texto;
    if (!faixa.instrucao.isEmpty())
        detalhe << faixa.instrucao;
    lblInstrucao->setText(detalhe.join(QLatin1Char(' ')));
    // An empty step leaves the label empty instead of showing a bare "PASSO: ".
    lblPasso->setText(faixa.passo.isEmpty() ? QString() : QStringLiteral("PASSO: ") + faixa.passo);
    lblLoteResumo->setText(faixa.resumoLote());
    // max(1, …) keeps the range from collapsing for a lot of 0 heads; the clamp draws 25 of 20 as
    // full and a negative count as empty.
    barLote->setRange(0, std::max(1, faixa.cabecas));
    barLote->setValue(std::clamp(faixa.abatidos, 0, std::max(1, faixa.cabecas)));
    barLote->setVisible(faixa.temLote);
    lblAvisoLote->setText(faixa.avisoLote);
    lblAvisoLote->setVisible(!faixa.avisoLote.isEmpty());
    // The clock runs only while waiting with a start time; an esperaDesdeMs of 0 shows no seconds.
    if (faixa.tipo == TFaixaEstado::TTipo::Aguardando && faixa.esperaDesdeMs)
        FRelogio->start();
    else
        FRelogio->stop();
    // The chip's text is set before the fit, because its width is part of what limits the step's
    // room.
    atualizaTipo();
    ajustaFontes();
}

void TFaixaEstadoTela::atualizaTipo()
{
    QString t = simbolo(FFaixa.tipo) + QLatin1Char(' ') + TFaixaEstado::nomeTipo(FFaixa.tipo);
    // For example, a wait that began 12 500 ms ago shows " 12 s"; the max with 0 covers a clock
    // that reads earlier than the start.
    if (FFaixa.tipo == TFaixaEstado::TTipo::Aguardando && FFaixa.esperaDesdeMs) {
        const qint64 s =
            std::max<qint64>(0, (QDateTime::currentMSecsSinceEpoch() - FFaixa.esperaDesdeMs) / 1000);
        t += QStringLiteral(" %1 s").arg(s);
    }
    lblTipoFaixa->setText(t);
}

bool TFaixaEstadoTela::event(QEvent *evento)
{
    // The base class handles the event first, so the fit works on the already updated layout.
    const bool tratado = QFrame::event(evento);
    // a line of the band changed its text or size (the technical line comes after the message):
    // the message is fitted again to the room left
    if (evento->type() == QEvent::LayoutRequest && !FAjustando) {
        // Setting fonts inside the fit can raise new layout requests; the flag keeps them from
        // starting a nested fit.
        FAjustando = true;
        ajustaFontes();
        FAjustando = false;
    }
    return tratado;
}

void TFaixaEstadoTela::resizeEvent(QResizeEvent *evento)
{
    QFrame::resizeEvent(evento);
    ajustaFontes();
}

void TFaixaEstadoTela::ajustaFontes()
{
    // Sizes follow the top-level window's height; the band's own height only limits the message. A
    // 1000 px window aims at 77 px capitals, about 105 px of font with a 0.73 ratio.
    const int alturaJanela = window() ? window()->height() : height();
    const double maiuscula = alturaMaiusculaAlvo(alturaJanela);
    const double base = pixelsParaMaiuscula(maiuscula);
    // Sizes are fractions of that base: chip and lot at 0.34, the instruction at 0.26 but at least
    // 13 px, the bar at 0.12 but at least 6 px, the step at 0.42.
    const QFont pequena = fonteFaixa(base * 0.34);
    const QFont instrucao = fonteFaixa(std::max(13.0, base * 0.26));
    lblTipoFaixa->setFont(pequena);
    lblLoteResumo->setFont(pequena);
    lblAvisoLote->setFont(pequena);
    lblInstrucao->setFont(instrucao);
    barLote->setFixedHeight(std::max(6, int(base * 0.12)));
    // The step's aimed size is kept so the clock tick can refit the step without a full fit.
    FPixelsPasso = base * 0.42;
    const int linhasPasso = ajustaPasso(FPixelsPasso);

    // the message takes what is left of the band, as the band's layout will give it: the top row at
    // its own height, the detail and technical lines at the height their wrapped text takes; a
    // message too long for it at the aimed size is made smaller until it fits
    const QFontMetricsF mp(pequena), mpa(lblPasso->font());
    // The top row is taken as the tallest of its hint, the chip's line plus 8, the step's lines,
    // and the lot column (summary, warning if shown, bar, 4 px).
    const double topo =
        std::max({double(FTopo->sizeHint().height()), mp.height() + 8, mpa.height() * linhasPasso,
                  mp.height() * (lblAvisoLote->isVisibleTo(this) ? 2 : 1) + barLote->height() + 4});
    // Both the frame's margins and the column layout's margins are subtracted.
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    // The inner width never drops below 50 px; the message measures 8 px narrower than it.
    const int interior = std::max(50, width() - m.left() - m.right());
    const int largura = std::max(50, interior - 8);
    const auto alturaDe = [interior](const QLabel *l) {
        // An empty line takes no height; any other line takes its wrapped height at the inner
        // width.
        return l->text().isEmpty() ? 0 : l->heightForWidth(interior);
    };
    // Four layout spacings separate the column's rows, and 2 px are left as slack.
    const double resto = height() - m.top() - m.bottom() - topo - 4 * layout()->spacing() -
                         alturaDe(lblInstrucao) - alturaDe(lblMensagemTecnica) - 2;
    const QString texto = lblMensagem->textoExibido();
    double pixels = base;
    // The size shrinks by 5 % per step; if nothing fits, the loop ends after 18 steps at about
    // 39.7 % of base (about 41.7 px for a base of 105), and that size is used.
    for (; pixels > base * 0.4; pixels *= 0.95) {
        const QFontMetricsF f(fonteFaixa(pixels));
        const QRectF r =
            f.boundingRect(QRectF(0, 0, largura, 100000), Qt::AlignCenter | Qt::TextWordWrap, texto);
        // The width is checked as well, since a single unbreakable word can be wider than the
        // line.
        if (r.height() <= resto && r.width() <= largura)
            break;
    }
    lblMensagem->setFont(fonteFaixa(pixels));
}

int TFaixaEstadoTela::ajustaPasso(double pixels)
{
    // the width beside the state and the lot, as the top row lays them out
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    // The lot column is as wide as its widest shown label; the bar is not counted.
    int lote = lblLoteResumo->sizeHint().width();
    if (lblAvisoLote->isVisibleTo(this))
        lote = std::max(lote, lblAvisoLote->sizeHint().width());
    // The step's width never drops below 40 px.
    const int largura = std::max(40, width() - m.left() - m.right() - lblTipoFaixa->sizeHint().width() -
                                         lote - 2 * EspacoTopo);
    const QString texto = lblPasso->text();
    // one line, down to three quarters of its size
    double tamanho = pixels;
    // The size shrinks by 5 % per step; if no one-line size fits, the loop exits below three
    // quarters of the aimed size, which selects two lines.
    for (; tamanho >= pixels * 0.75; tamanho *= 0.95)
        if (QFontMetricsF(fonteFaixa(tamanho)).horizontalAdvance(texto) <= largura - 2)
            break;
    int linhas = 1;
    // For two lines the search restarts at the full size and goes down toward 8 px, accepting the
    // first size whose wrapped text is within the width and at most two line spacings high.
    if (tamanho < pixels * 0.75) {
        // else two lines, each word whole, as large as they fit
        linhas = 2;
        for (tamanho = pixels; tamanho > 8; tamanho *= 0.95) {
            const QFontMetricsF f(fonteFaixa(tamanho));
            const QRectF r =
                f.boundingRect(QRectF(0, 0, largura - 2, 100000), Qt::AlignCenter | Qt::TextWordWrap, texto);
            if (r.width() <= largura - 2 && r.height() <= 2 * f.lineSpacing() + 1)
                break;
        }
    }
    const QFont fonte = fonteFaixa(tamanho);
    lblPasso->setFont(fonte);
    // Word wrap is changed only when it differs from what is needed.
    if (lblPasso->wordWrap() != (linhas > 1))
        lblPasso->setWordWrap(linhas > 1);
    // The minimum height holds the lines taken plus 2 px, so the top row grows for a two-line
    // step.
    lblPasso->setMinimumHeight(int(std::ceil(QFontMetricsF(fonte).lineSpacing() * linhas)) + 2);
    return linhas;
}

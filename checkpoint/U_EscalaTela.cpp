/*
 * Records each hand-placed widget's geometry and font at the screen's own size, and reapplies them
 * multiplied by the current factor. registra walks a widget tree, while registraLinha and
 * registraFonte add widgets that a layout places. aplica rescales every recorded widget, and
 * defineBase and definePontosBase change one base and reapply it at once.
 */
#include "checkpoint/U_EscalaTela.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// widgets that place their own inner parts
bool composto(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w);
}
} // namespace

void TEscalaTela::registra(QWidget *w, bool posicionado)
{
    TBase b;
    b.w = w;
    b.geometria = w->geometry();
    b.fonte = w->font();
    b.posicionado = posicionado;
    FBases.insert(w, b);
    // Composite widgets are recorded, but their inner children are not, since those widgets place
    // their own parts; child windows are skipped as well.
    if (composto(w))
        return;
    for (QObject *o : w->children())
        if (auto *filho = qobject_cast<QWidget *>(o); filho && !filho->isWindow())
            registra(filho, true);
}

void TEscalaTela::registraLinha(QWidget *linha)
{
    registra(linha, false);
    TBase &b = FBases[linha];
    // Only a row whose minimum and maximum heights match gets its height scaled; otherwise the
    // layout sizes it.
    if (linha->minimumHeight() == linha->maximumHeight())
        b.alturaFixa = linha->minimumHeight();
}

void TEscalaTela::registraFonte(QWidget *w)
{
    TBase b;
    b.w = w;
    b.fonte = w->font();
    b.posicionado = false;
    FBases.insert(w, b);
}

const QRect *TEscalaTela::base(const QWidget *w) const
{
    const auto i = FBases.constFind(w);
    if (i == FBases.constEnd() || !i->posicionado)
        return nullptr;
    return &i->geometria;
}

void TEscalaTela::defineBase(QWidget *w, int medida, int valor)
{
    auto i = FBases.find(w);
    if (i == FBases.end())
        return;
    QRect &g = i->geometria;
    if (medida == 0)
        g.moveLeft(valor);
    else if (medida == 1)
        g.setWidth(valor);
    else
        g.setHeight(valor);
    // Reapplied at the current factor, so the change shows without waiting for the next aplica.
    aplicaEm(*i);
}

void TEscalaTela::aplicaEm(TBase &b) const
{
    // The QPointer becomes null once the widget is deleted, so that entry is skipped.
    if (!b.w)
        return;
    const double s = FFator;
    if (b.posicionado) {
        const QRect &g = b.geometria;
        // Each measure is scaled and rounded to the nearest pixel: a width of 25 at factor 1.5
        // gives 37.5 + 0.5, which becomes 38.
        b.w->setGeometry(int(g.x() * s + 0.5), int(g.y() * s + 0.5), int(g.width() * s + 0.5),
                         int(g.height() * s + 0.5));
    }
    if (b.alturaFixa >= 0)
        b.w->setFixedHeight(int(b.alturaFixa * s + 0.5));
    QFont f = b.fonte;
    // A point size scales as a fraction; a font set in pixels is scaled and rounded instead.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * s);
    else if (f.pixelSize() > 0)
        f.setPixelSize(int(f.pixelSize() * s + 0.5));
    if (b.w->font() != f)
        b.w->setFont(f);
}

void TEscalaTela::aplica(double fator)
{
    // An unchanged factor returns at once, so repeated calls with the same factor leave every
    // widget untouched.
    if (qFuzzyCompare(fator, FFator))
        return;
    FFator = fator;
    for (TBase &b : FBases)
        aplicaEm(b);
}

bool TEscalaTela::definePontosBase(QWidget *w, int pontos)
{
    auto i = FBases.find(w);
    if (i == FBases.end())
        return false;
    i->fonte.setPointSize(pontos);
    aplicaEm(*i);
    return true;
}

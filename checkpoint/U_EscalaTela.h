#pragma once

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

// The geometry and fonts of a screen's hand-placed widgets as laid out at the screen's own size,
// and the same multiplied by a factor when the window grows. Sizes asked of the screen and given to
// it are always those of its own size.
class TEscalaTela
{
public:
    // a row of a vertical layout: its fixed height, and every hand-placed widget inside it
    void registraLinha(QWidget *linha);
    // a widget whose font only grows (one a layout places)
    void registraFonte(QWidget *w);
    // the geometry at the screen's own size (nullptr: not a hand-placed widget)
    const QRect *base(const QWidget *w) const;
    // 0 left, 1 width, 2 height
    void defineBase(QWidget *w, int medida, int valor);
    // a new font size at the screen's own size; false when the widget is not one of these
    bool definePontosBase(QWidget *w, int pontos);
    void aplica(double fator);
    double fator() const { return FFator; }

private:
    struct TBase
    {
        QPointer<QWidget> w;
        QRect geometria;
        QFont fonte;
        bool posicionado = true;
        int alturaFixa = -1;
    };
    void registra(QWidget *w, bool posicionado);
    void aplicaEm(TBase &b) const;
    QHash<const QWidget *, TBase> FBases;
    double FFator = 1.0;
};

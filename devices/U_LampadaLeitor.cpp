/*
 * Draws a reader's status as a small round lamp, kept in step with the reader through one
 * connection to its estadoAlterado signal.
 */
#include "devices/U_LampadaLeitor.h"

#include "devices/U_LeitorSerial.h"

#include <QPainter>

TLampadaLeitor::TLampadaLeitor(QWidget *pai) : QWidget(pai)
{
    setToolTip(QStringLiteral("Leitor Ativado"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TLampadaLeitor::acompanha(const TLeitorSerial *leitor)
{
    // Drops the previous reader's connection first, so only one reader drives the lamp.
    disconnect(FConexao);
    if (!leitor) {
        setLigada(false);
        return;
    }
    FConexao = connect(leitor, &TLeitorSerial::estadoAlterado, this, &TLampadaLeitor::setLigada);
    setLigada(leitor->aberta());
}

void TLampadaLeitor::setLigada(bool ligada)
{
    // Repaints only when the state really changes.
    if (ligada == FLigada)
        return;
    FLigada = ligada;
    update();
}

void TLampadaLeitor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 is left for the 1-pixel outline; the 18x18 size hint gives a 16-pixel circle drawn at
    // (1,1).
    const int lado = qMin(width(), height()) - 2;
    const QRectF r((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(FLigada ? QColor(0x00, 0xd0, 0x00) : QColor(0x20, 0x40, 0x20));
    p.drawEllipse(r);
}

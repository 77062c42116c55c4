/*
 * Builds a tool window listing keys and codes that appears without taking focus, then resizes it
 * and places it over its window on request.
 */
#include "checkpoint/U_CartaoTeclasTela.h"

#include "checkpoint/U_FaixaEstado.h"

#include <QGridLayout>
#include <QLabel>

TCartaoTeclasTela::TCartaoTeclasTela(QWidget *janela)
    : QFrame(janela, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("pnlCartaoTeclas"));
    setWindowTitle(QStringLiteral("Teclas e códigos do leitor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    auto *grade = new QGridLayout(this);
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(2);
    auto *titulo = new QLabel(QStringLiteral("TECLAS E CÓDIGOS (Shift+Ctrl+A fecha)"), this);
    titulo->setObjectName(QStringLiteral("lblTituloCartao"));
    // The title spans both columns of row 0; each line of CartaoTeclas() then fills one row from 1
    // down, with the key on the left and the action on the right.
    grade->addWidget(titulo, 0, 0, 1, 2);
    int linha = 1;
    for (const TLinhaCartao &l : CartaoTeclas()) {
        auto *tecla = new QLabel(l.tecla, this);
        tecla->setObjectName(QStringLiteral("lblTeclaCartao"));
        auto *acao = new QLabel(l.acao, this);
        grade->addWidget(tecla, linha, 0);
        grade->addWidget(acao, linha, 1);
        ++linha;
    }
}

void TCartaoTeclasTela::ajustaA(QWidget *janela)
{
    QFont f = font();
    // One pixel per 48 of the window's height, and at least 12: a window 960 tall gives 20 px, and
    // one 480 tall gives 12.
    f.setPixelSize(std::max(12, janela->height() / 48));
    setFont(f);
    for (QLabel *l : findChildren<QLabel *>()) {
        QFont fl = f;
        // Key labels and the title are bold; action labels are not.
        fl.setBold(l->objectName() != QLatin1String("lblTeclaCartao")
                       ? l->objectName() == QLatin1String("lblTituloCartao")
                       : true);
        l->setFont(fl);
    }
    adjustSize();
    const QRect g = janela->geometry();
    // Placed after adjustSize has fixed the width, 8 px in from the window's right and top edges.
    move(g.right() - width() - 8, g.top() + 8);
}

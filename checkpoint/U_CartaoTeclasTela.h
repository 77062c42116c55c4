#pragma once

#include <QFrame>

// The card of keys and reader codes the operator calls up with Shift+Ctrl+A: a window beside the
// checkpoint that never takes the keyboard, so the readers and keys keep working while it shows.
class TCartaoTeclasTela : public QFrame
{
    Q_OBJECT
public:
    explicit TCartaoTeclasTela(QWidget *janela);
    // placed over the right of the window, its letters sized to it
    void ajustaA(QWidget *janela);
};

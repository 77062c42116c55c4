#pragma once

#include "checkpoint/U_FaixaEstado.h"

#include <QFrame>
#include <QLabel>

class QHBoxLayout;
class QProgressBar;
class QTimer;

// The message line drawn with what follows it at the same size ("CONFIRMADO! SEQ 7 · ..."), in
// capitals, centred and wrapped. Its text() stays the message line's own text; with no message it
// shows the step the screen is waiting for.
class TRotuloFaixa : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    // what follows the message, what is shown without one, and the short title drawn instead of the
    // message while the message is the one it was made for
    void defineComplemento(const QString &complemento, const QString &semMensagem,
                           const QString &titulo = QString(), const QString &mensagemDoTitulo = QString());
    // what is drawn, as drawn
    QString textoExibido() const;
    // the band fits the message to the room it has: a long one never asks the window for height,
    // which would squeeze the rows above the band
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString FComplemento, FSemMensagem, FTitulo, FMensagemDoTitulo;
};

// The status band of the checkpoint: the state (a symbol and a word on a coloured chip), the message
// in large capitals, what to do, the technical line, the step in words and the lot with its bar.
// Sizes follow the window: the message's capitals are 7.7 % of the window's height (20 mm on a
// 1000-pixel-high window at 96 dpi); a long message of the checkpoint is drawn by its short title
// (TituloFaixa) with the message itself on the detail line, and any other message too long for the
// band is made smaller until it fits. The step in words takes the room the state and the lot leave it,
// on one line, made smaller when long, or on two when one line would make it too small.
class TFaixaEstadoTela : public QFrame
{
    Q_OBJECT
public:
    explicit TFaixaEstadoTela(QWidget *pai = nullptr);

    TRotuloFaixa *lblMensagem = nullptr;
    QLabel *lblMensagemTecnica = nullptr;
    QLabel *lblTipoFaixa = nullptr;
    QLabel *lblInstrucao = nullptr;
    QLabel *lblPasso = nullptr;
    QLabel *lblLoteResumo = nullptr;
    QLabel *lblAvisoLote = nullptr;
    QProgressBar *barLote = nullptr;

    void mostra(const TFaixaEstado &faixa);
    const TFaixaEstado &faixa() const { return FFaixa; }
    // the colours each state is drawn with
    struct TCores
    {
        quint32 fundo, fundoChip, textoChip;
    };
    static TCores cores(TFaixaEstado::TTipo tipo);
    static QString simbolo(TFaixaEstado::TTipo tipo);
    // capital height of the message the band aims at for a window of this height, in pixels
    static double alturaMaiusculaAlvo(int alturaJanela) { return 0.077 * alturaJanela; }
    // fits the fonts to the window's height and the band's size
    void ajustaFontes();

protected:
    bool event(QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void atualizaTipo();
    // the step in words fitted to the width the state and the lot leave it, from its aimed size in
    // pixels; returns the lines it takes
    int ajustaPasso(double pixels);
    TFaixaEstado FFaixa;
    QTimer *FRelogio = nullptr;
    QHBoxLayout *FTopo = nullptr;
    bool FAjustando = false;
    double FPixelsPasso = 20;
};

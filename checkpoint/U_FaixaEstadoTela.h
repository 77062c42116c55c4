#pragma once

#include "checkpoint/U_FaixaEstado.h"

#include <QFrame>
#include <QLabel>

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
    void defineComplemento(const QString &complemento, const QString &semMensagem);
    // what is drawn, as drawn
    QString textoExibido() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString FComplemento, FSemMensagem;
};

// The status band of the checkpoint: the state (a symbol and a word on a coloured chip), the message
// in large capitals, what to do, the technical line, the step in words and the lot with its bar.
// Sizes follow the window: the message's capitals are 7.7 % of the window's height (20 mm on a
// 1000-pixel-high window at 96 dpi), smaller only when a long message would not fit the band.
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
    void resizeEvent(QResizeEvent *evento) override;

private:
    void atualizaTipo();
    TFaixaEstado FFaixa;
    QTimer *FRelogio = nullptr;
};

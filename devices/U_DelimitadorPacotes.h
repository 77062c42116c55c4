#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Cuts a reader's character stream into readings framed by a start text and a stop text.
//
// Each received byte becomes the character of the same code. Outside a packet the pending buffer is
// searched for the start text (an empty start text begins a packet at once) and whatever comes before
// it is dropped; inside a packet the buffer after the start text is searched for the stop text, and
// the text between the two is one reading. A start text that is complete before the stop text starts
// a new packet there (the partial one is dropped). The rest of the buffer is framed again. Matching
// is case-sensitive; with an empty stop text nothing is ever delivered.
//
// The pending buffer is never allowed to grow past TamanhoMaximo characters: input is taken in slices
// that fill the buffer at most up to that size, and a buffer that still holds TamanhoMaximo
// characters after framing is discarded whole, framing starting again outside a packet.
//
// A pure class: no Qt event loop, no I/O.
class TDelimitadorPacotes
{
public:
    static constexpr qsizetype TamanhoMaximo = 1024;

    const QString &StartString() const { return FInicio; }
    const QString &StopString() const { return FFim; }
    // Changing a text discards what is pending.
    void setStartString(const QString &texto);
    void setStopString(const QString &texto);

    // Frames the received bytes and returns the readings they complete, in arrival order.
    QStringList recebe(QByteArrayView bytes);
    // The same for characters already decoded (one character per received byte).
    QStringList recebe(QStringView texto);

    // Discards what is pending; framing starts again outside a packet.
    void limpa();

    const QString &pendente() const { return FBuffer; }
    bool dentroPacote() const { return FDentro; }

private:
    void enquadra(QStringList &leituras);

    QString FInicio;
    QString FFim;
    QString FBuffer;
    bool FDentro = false;
    // length of the buffer at the last search that failed: matches that start before
    // FVerificado - (length of the text - 1) have been ruled out already
    qsizetype FVerificado = 0;
};

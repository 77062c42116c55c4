#include "devices/U_DelimitadorPacotes.h"

#include <algorithm>

void TDelimitadorPacotes::setStartString(const QString &texto)
{
    if (texto == FInicio)
        return;
    FInicio = texto;
    limpa();
}

void TDelimitadorPacotes::setStopString(const QString &texto)
{
    if (texto == FFim)
        return;
    FFim = texto;
    limpa();
}

void TDelimitadorPacotes::limpa()
{
    FBuffer.clear();
    FDentro = false;
    FVerificado = 0;
}

QStringList TDelimitadorPacotes::recebe(QByteArrayView bytes)
{
    QStringList leituras;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // the buffer is always below TamanhoMaximo here, so every slice takes at least one byte
        const qsizetype n = std::min(bytes.size() - pos, TamanhoMaximo - FBuffer.size());
        FBuffer.append(QLatin1String(bytes.data() + pos, n));
        pos += n;
        enquadra(leituras);
        if (FBuffer.size() >= TamanhoMaximo)
            limpa();
    }
    return leituras;
}

QStringList TDelimitadorPacotes::recebe(QStringView texto)
{
    QStringList leituras;
    qsizetype pos = 0;
    while (pos < texto.size()) {
        const qsizetype n = std::min(texto.size() - pos, TamanhoMaximo - FBuffer.size());
        FBuffer.append(texto.mid(pos, n));
        pos += n;
        enquadra(leituras);
        if (FBuffer.size() >= TamanhoMaximo)
            limpa();
    }
    return leituras;
}

void TDelimitadorPacotes::enquadra(QStringList &leituras)
{
    for (;;) {
        if (!FDentro) {
            if (!FInicio.isEmpty()) {
                const qsizetype de = std::max<qsizetype>(0, FVerificado - (FInicio.size() - 1));
                const qsizetype i = FBuffer.indexOf(FInicio, de, Qt::CaseSensitive);
                if (i < 0) {
                    FVerificado = FBuffer.size();
                    return;
                }
                FBuffer.remove(0, i);
            }
            FDentro = true;
            FVerificado = 0;
        }
        // A start text inside a packet is the start of a new one: what came before it was noise that
        // happened to hold a start text, and the partial packet is dropped, so a real scan after
        // noise is read on its own. Whichever text is complete first counts (the stop text on a tie),
        // so the outcome does not depend on how the input was cut into reads.
        const qsizetype de =
            std::max<qsizetype>(FInicio.size(), FVerificado - (std::max(FInicio.size(), FFim.size()) - 1));
        const qsizetype j = FFim.isEmpty() ? -1 : FBuffer.indexOf(FFim, de, Qt::CaseSensitive);
        if (!FInicio.isEmpty()) {
            const qsizetype i = FBuffer.indexOf(FInicio, de, Qt::CaseSensitive);
            if (i >= 0 && (j < 0 || i + FInicio.size() < j + FFim.size())) {
                FBuffer.remove(0, i);
                FVerificado = 0;
                continue;
            }
        }
        if (j < 0) {
            // a packet without a stop text never ends
            FVerificado = FBuffer.size();
            return;
        }
        leituras.append(FBuffer.mid(FInicio.size(), j - FInicio.size()));
        FBuffer.remove(0, j + FFim.size());
        FDentro = false;
        FVerificado = 0;
    }
}

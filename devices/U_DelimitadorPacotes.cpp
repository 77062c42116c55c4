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
        if (FFim.isEmpty())
            return; // a packet without a stop text never ends
        const qsizetype de = std::max<qsizetype>(FInicio.size(), FVerificado - (FFim.size() - 1));
        const qsizetype j = FBuffer.indexOf(FFim, de, Qt::CaseSensitive);
        if (j < 0) {
            FVerificado = FBuffer.size();
            return;
        }
        leituras.append(FBuffer.mid(FInicio.size(), j - FInicio.size()));
        FBuffer.remove(0, j + FFim.size());
        FDentro = false;
        FVerificado = 0;
    }
}

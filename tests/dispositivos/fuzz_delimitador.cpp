// libFuzzer entry for the packet framer (built with Clang only). The first bytes choose the start and
// stop texts and the read sizes; the rest is the reader's input.

#include "devices/U_DelimitadorPacotes.h"

#include <cstdint>
#include <cstdlib>

namespace {
void confere(bool condicao)
{
    if (!condicao)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho < 3)
        return 0;
    const int nInicio = dados[0] % 4;
    const int nFim = dados[1] % 4;
    const int passo = 1 + dados[2] % 64;
    size_t pos = 3;
    auto texto = [&](int n) {
        QString t;
        for (int i = 0; i < n && pos < tamanho; ++i)
            t += QChar(dados[pos++]);
        return t;
    };
    TDelimitadorPacotes d;
    d.setStartString(texto(nInicio));
    d.setStopString(texto(nFim));
    while (pos < tamanho) {
        const size_t n = std::min<size_t>(size_t(passo), tamanho - pos);
        const QStringList leituras =
            d.recebe(QByteArrayView(reinterpret_cast<const char *>(dados + pos), qsizetype(n)));
        pos += n;
        confere(d.pendente().size() < TDelimitadorPacotes::TamanhoMaximo);
        for (const QString &l : leituras) {
            confere(!d.StopString().isEmpty());
            confere(!l.contains(d.StopString()));
            confere(l.size() < TDelimitadorPacotes::TamanhoMaximo);
        }
    }
    return 0;
}

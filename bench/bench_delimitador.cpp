// Throughput of the readers' packet framer on a few traffic shapes. Prints figures only.

#include "devices/U_DelimitadorPacotes.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <random>

namespace {

struct TCaso
{
    const char *nome;
    QByteArray trafego;
    int leitura; // bytes per read
};

// Each tag is STX, a 15-digit number and CR, 17 bytes in all, so 200000 tags make 3.4 MB of
// traffic.
QByteArray etiquetas(int quantas)
{
    QByteArray t;
    for (int i = 0; i < quantas; ++i)
        t += "\x02" + QByteArray::number(100000000000000LL + i) + "\r";
    return t;
}

QByteArray ruido(int tamanho)
{
    // The fixed seed makes every run frame the same bytes.
    std::mt19937 g(7);
    QByteArray t(tamanho, Qt::Uninitialized);
    for (char &c : t)
        c = char(g() % 251 + 4); // never STX nor CR
    return t;
}

} // namespace

int main()
{
    QTextStream out(stdout);
    const TCaso casos[] = {
        {"ear tags, one byte per read", etiquetas(200000), 1},
        {"ear tags, 64-byte reads", etiquetas(200000), 64},
        {"ear tags, 4 KiB reads", etiquetas(200000), 4096},
        {"noise without start text, 64-byte reads", ruido(8 << 20), 64},
        {"noise without start text, 4 KiB reads", ruido(8 << 20), 4096},
    };
    out << "packet framer (start STX, stop CR)\n";
    for (const TCaso &c : casos) {
        TDelimitadorPacotes d;
        d.setStartString(QStringLiteral("\x02"));
        d.setStopString(QStringLiteral("\r"));
        qint64 leituras = 0;
        QElapsedTimer relogio;
        relogio.start();
        // The last read takes only what is left, for example 3.4 MB split into 4096-byte reads
        // ends on a shorter slice.
        for (qsizetype pos = 0; pos < c.trafego.size(); pos += c.leitura)
            leituras += d.recebe(QByteArrayView(c.trafego).sliced(
                                     pos, qMin<qsizetype>(c.leitura, c.trafego.size() - pos)))
                            .size();
        // Rounding the elapsed time up to at least 1 ns keeps both rates finite.
        const double s = qMax<qint64>(relogio.nsecsElapsed(), 1) / 1e9;
        out << QStringLiteral("  %1: %2 MB/s, %3 readings/s (%4 readings)\n")
                   .arg(QLatin1String(c.nome))
                   .arg(c.trafego.size() / s / 1e6, 0, 'f', 1)
                   .arg(leituras / s, 0, 'f', 0)
                   .arg(leituras);
    }
    return 0;
}

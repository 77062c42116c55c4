// Bounded random driver for the packet framer, built with AddressSanitizer and UBSan. Every read is
// checked against a plain model of the framing rules and against the invariants the readers rely on.

#include "devices/U_DelimitadorPacotes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <limits>
#include <random>

namespace {

// The framing rules written out the plain way: no incremental search, one character at a time
// through the same slicing, so any shortcut of the real framer shows as a difference.
class TModelo
{
public:
    QString inicio, fim, buffer;
    bool dentro = false;

    QStringList recebe(const QByteArray &bytes)
    {
        QStringList saida;
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            const qsizetype n = std::min<qsizetype>(bytes.size() - pos, 1024 - buffer.size());
            buffer += QString::fromLatin1(bytes.constData() + pos, n);
            pos += n;
            for (;;) {
                if (!dentro) {
                    if (!inicio.isEmpty()) {
                        const qsizetype i = buffer.indexOf(inicio);
                        if (i < 0)
                            break;
                        buffer = buffer.mid(i);
                    }
                    dentro = true;
                }
                const qsizetype j = fim.isEmpty() ? -1 : buffer.indexOf(fim, inicio.size());
                const qsizetype i = inicio.isEmpty() ? -1 : buffer.indexOf(inicio, inicio.size());
                if (i >= 0 && (j < 0 || i + inicio.size() < j + fim.size())) {
                    buffer = buffer.mid(i); // a new packet starts at the start text
                    continue;
                }
                if (j < 0)
                    break;
                saida << buffer.mid(inicio.size(), j - inicio.size());
                buffer = buffer.mid(j + fim.size());
                dentro = false;
            }
            if (buffer.size() >= 1024) {
                buffer.clear();
                dentro = false;
            }
        }
        return saida;
    }
};

} // namespace

class TstFuzzFramer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aleatorio()
    {
        // a short bounded run in the suite; ZELTA_FUZZ_SEGUNDOS=N runs for N seconds instead
        // (scripts/fuzz-leitura.sh)
        const qint64 segundos = qEnvironmentVariableIntValue("ZELTA_FUZZ_SEGUNDOS");
        const qint64 maximoPedacos = segundos > 0 ? std::numeric_limits<qint64>::max() : 200000;
        const qint64 limiteMs = segundos > 0 ? segundos * 1000 : 10000; // a cap on the run, not a goal
        // the suite's run is always the same; a longer one takes ZELTA_FUZZ_SEMENTE or a fresh seed,
        // printed so a failure can be played again
        quint32 semente = 20240611u;
        if (qEnvironmentVariableIsSet("ZELTA_FUZZ_SEMENTE"))
            semente = quint32(qEnvironmentVariableIntValue("ZELTA_FUZZ_SEMENTE"));
        else if (segundos > 0)
            semente = quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo("semente %u", semente);
        std::mt19937 gerador(semente);
        auto sorteia = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(gerador); };

        // a small alphabet makes the texts turn up often; any byte may come as well
        const QByteArray alfabeto("\x02\x03\rab|<>", 8);
        auto byteAleatorio = [&]() -> char {
            return sorteia(0, 3) == 0 ? char(sorteia(0, 255))
                                      : alfabeto.at(sorteia(0, int(alfabeto.size()) - 1));
        };
        auto textoAleatorio = [&]() {
            QString t;
            const int n = sorteia(0, 3);
            for (int i = 0; i < n; ++i)
                t += QChar(uchar(byteAleatorio()));
            return t;
        };

        TDelimitadorPacotes d;
        TDelimitadorPacotes umAUm; // the same input one byte per read: the outcome must not depend on reads
        TModelo modelo;
        QString fluxo; // what came in since the texts last changed
        qsizetype cursor = 0;
        qint64 leituras = 0;
        QElapsedTimer relogio;
        relogio.start();
        qint64 pedaco = 0;
        for (; pedaco < maximoPedacos && relogio.elapsed() < limiteMs; ++pedaco) {
            if (pedaco % 5000 == 0) {
                d.setStartString(textoAleatorio());
                d.setStopString(textoAleatorio());
                d.limpa();
                umAUm.setStartString(d.StartString());
                umAUm.setStopString(d.StopString());
                umAUm.limpa();
                modelo = TModelo{d.StartString(), d.StopString(), QString(), false};
                fluxo.clear();
                cursor = 0;
            }
            const int tamanho = sorteia(0, 99) < 2 ? sorteia(0, 3000) : sorteia(0, 40);
            QByteArray bytes(tamanho, Qt::Uninitialized);
            if (sorteia(0, 9) == 0) {
                // a well-formed packet, maybe cut short
                bytes =
                    d.StartString().toLatin1() + QByteArray(sorteia(0, 20), 'p') + d.StopString().toLatin1();
                bytes.truncate(sorteia(0, int(bytes.size())));
            } else {
                for (char &c : bytes)
                    c = byteAleatorio();
            }

            const QStringList obtidas = d.recebe(QByteArrayView(bytes));
            const QStringList esperadas = modelo.recebe(bytes);
            QStringList porByte;
            for (const char c : std::as_const(bytes))
                porByte += umAUm.recebe(QByteArrayView(&c, 1));
            fluxo += QString::fromLatin1(bytes);

            QVERIFY2(d.pendente().size() < TDelimitadorPacotes::TamanhoMaximo, "buffer além do limite");
            QCOMPARE(obtidas, esperadas);
            QCOMPARE(d.pendente(), modelo.buffer);
            QCOMPARE(d.dentroPacote(), modelo.dentro);
            QCOMPARE(porByte, obtidas);
            QCOMPARE(umAUm.pendente(), d.pendente());
            for (const QString &leitura : obtidas) {
                QVERIFY(leitura.size() <= TDelimitadorPacotes::TamanhoMaximo);
                QVERIFY(!d.StopString().isEmpty());
                QVERIFY2(!leitura.contains(d.StopString()), "leitura contém o texto final");
                // start text, reading and stop text were received in this order, after the last one
                const qsizetype em = fluxo.indexOf(d.StartString() + leitura + d.StopString(), cursor);
                QVERIFY2(em >= 0, "leitura que não veio da entrada");
                cursor = em + d.StartString().size() + leitura.size() + d.StopString().size();
                ++leituras;
            }
        }
        qInfo("%lld leituras de porta, %lld pacotes entregues", pedaco, leituras);
        QVERIFY(pedaco > 0);
    }
};

QTEST_GUILESS_MAIN(TstFuzzFramer)
#include "tst_fuzz_framer.moc"

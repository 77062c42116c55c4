/*
 * Table-driven tests of TDelimitadorPacotes, the framer that cuts incoming bytes into readings
 * between a start text and a stop text. Each row sets both texts, feeds a list of reads, and
 * compares the readings delivered with what stays pending in the framer's buffer. enquadramento
 * runs every row twice, once as bytes and once as Latin-1 text. limiteBuffer cuts one long input
 * into reads of a fixed size and checks the buffer limit after every read. The last two slots
 * check that a new text or limpa drops the packet in progress.
 */
#include "devices/U_DelimitadorPacotes.h"

#include <QTest>

using TPedacos = QList<QByteArray>;
// Registered as a metatype so a QTest column can hold it; each QByteArray in the list is handed to
// the framer as one separate read.
Q_DECLARE_METATYPE(TPedacos)

namespace {
// Maps each byte to the character with the same code, so byte rows can also be fed as text and
// expected pending buffers can be written as bytes.
QString latin1(const QByteArray &b)
{
    return QString::fromLatin1(b);
}
} // namespace

class TstDelimitador : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enquadramento_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<TPedacos>("pedacos");
        QTest::addColumn<QStringList>("leituras");
        QTest::addColumn<QString>("pendente");

        // Most rows frame with these one-character texts: STX and ETX built from their codes, and
        // CR.
        const QString stx(QChar(2)), etx(QChar(3)), cr(QStringLiteral("\r"));
        // With a start text, bytes before it are not kept: only the packet after STX is read, and
        // nothing stays pending.
        QTest::newRow("noise before STX is dropped") << stx << cr
                                                     << TPedacos{"ru\xed"
                                                                 "do",
                                                                 "\x02"
                                                                 "123\r"}
                                                     << QStringList{"123"} << QString();
        // With no start text, everything up to the stop text is packet data, so one read can give
        // several readings.
        QTest::newRow("empty start, two readings in one burst")
            << QString() << cr << TPedacos{"A1\rB2\r"} << QStringList{"A1", "B2"} << QString();
        // Without a stop text nothing is ever delivered; the second STX starts a new packet and
        // drops the first, so only the last packet, CR included, stays pending.
        QTest::newRow("empty stop never delivers") << stx << QString()
                                                   << TPedacos{"\x02"
                                                               "abc\r\x02"
                                                               "def\r"}
                                                   << QStringList{}
                                                   << latin1("\x02"
                                                             "def\r");
        QTest::newRow("packet split byte by byte")
            << stx << cr << TPedacos{"\x02", "1", "2", "3", "\r"} << QStringList{"123"} << QString();
        // Texts are matched across read boundaries: "xx<" ends in half a start text, "<ab>"
        // completes it and holds half the stop text, and "yy" after the stop waits as noise
        // because no start text follows it.
        QTest::newRow("start and stop texts split over reads")
            << QStringLiteral("<<") << QStringLiteral(">>") << TPedacos{"xx<", "<ab>", ">yy"}
            << QStringList{"ab"} << QStringLiteral("yy");
        QTest::newRow("matching is case-sensitive")
            << QStringLiteral("AB") << QStringLiteral("CD") << TPedacos{"abxcdABxCD"} << QStringList{"x"}
            << QString();
        // The stop search begins after the start text, so the B of "AB" cannot begin "BC"; once
        // "xBC" arrives the stop is at index 4 and the reading is the two characters from index 2,
        // "Cx".
        QTest::newRow("stop is looked for only after the start text")
            << QStringLiteral("AB") << QStringLiteral("BC") << TPedacos{"ABC", "xBC"} << QStringList{"Cx"}
            << QString();
        // A second start text before the stop drops what came so far, and the packet is framed
        // again from the new start.
        QTest::newRow("a start text inside a packet starts a new one") << stx << cr
                                                                       << TPedacos{"\x02"
                                                                                   "a\x02",
                                                                                   "b\r"}
                                                                       << QStringList{"b"} << QString();
        // a stray start text in noise must not swallow the next scan, nor the scan after it
        QTest::newRow("one scan after noise is read on its own")
            << QStringLiteral("[") << QStringLiteral("]")
            << TPedacos{"\x1b[1;5\x7f", "[0105500004821130]", "[10550004821062]"}
            << QStringList{"0105500004821130", "10550004821062"} << QString();
        // When a new start text and the stop text both turn up, the one that ends first wins: in
        // "abcxabc" the stop "b" ends at 6 and the start at 7, so "xa" is delivered and "c" waits
        // as noise.
        QTest::newRow("a start text that ends after the stop text is data")
            << QStringLiteral("abc") << QStringLiteral("b") << TPedacos{"abcxab", "c"} << QStringList{"xa"}
            << QStringLiteral("c");
        // Start text directly followed by stop text gives one empty reading, not none.
        QTest::newRow("empty reading")
            << stx << cr << TPedacos{"\x02\r"} << QStringList{QString()} << QString();
        // Between packets, bytes up to the next start text are dropped; an unfinished packet stays
        // pending with its start text.
        QTest::newRow("noise between packets, unfinished packet kept") << stx << etx
                                                                       << TPedacos{"z\x02"
                                                                                   "A\x03junk\x02"
                                                                                   "B\x03\x02"
                                                                                   "C"}
                                                                       << QStringList{"A", "B"}
                                                                       << latin1("\x02"
                                                                                 "C");
        // Until a start text turns up, the whole buffer is kept, so a start text split over reads
        // can still be matched.
        QTest::newRow("start text not yet seen keeps the buffer")
            << stx << cr << TPedacos{"abc", "def"} << QStringList{} << QStringLiteral("abcdef");
        // Start and stop may be the same text, since the stop is searched after the start:
        // "|a||b|" gives "a" and "b".
        QTest::newRow("same start and stop text") << QStringLiteral("|") << QStringLiteral("|")
                                                  << TPedacos{"|a||b|"} << QStringList{"a", "b"} << QString();
        // In "aaa" the start text sits at 0 and, searching from index 2, no second one follows, so
        // the third a is data and "aaab#" gives "ab".
        QTest::newRow("overlapping start text")
            << QStringLiteral("aa") << QStringLiteral("#") << TPedacos{"a", "aa", "b#"} << QStringList{"ab"}
            << QString();
        QTest::newRow("stop text right after start text in later read")
            << QStringLiteral("ST") << QStringLiteral("SP") << TPedacos{"S", "T", "S", "P"}
            << QStringList{QString()} << QString();
        // Every byte becomes the character with its code, NUL and codes above 127 included.
        QTest::newRow("binary bytes keep their codes")
            << stx << etx << TPedacos{QByteArray("\x02\x00\xff\x80\x7f\x03", 6)}
            << QStringList{QString(QChar(0)) + QChar(0xff) + QChar(0x80) + QChar(0x7f)} << QString();
        // A stop text holding a character above 127 matches the byte with that code.
        QTest::newRow("stop text with a character above 127") << QString() << QString(QChar(0xe9))
                                                              << TPedacos{"ab\xe9"
                                                                          "cd\xe9"}
                                                              << QStringList{"ab", "cd"} << QString();
        // Empty reads neither deliver anything nor change the pending buffer.
        QTest::newRow("empty read changes nothing") << stx << cr
                                                    << TPedacos{"",
                                                                "\x02"
                                                                "1",
                                                                "", "\r"}
                                                    << QStringList{"1"} << QString();
    }
    // Each row runs on two fresh framers, once with QByteArrayView and once with the same
    // characters as QStringView; both overloads must give the same readings and the same pending
    // buffer.
    void enquadramento()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(TPedacos, pedacos);
        QFETCH(QStringList, leituras);
        QFETCH(QString, pendente);

        TDelimitadorPacotes d;
        d.setStartString(inicio);
        d.setStopString(fim);
        QStringList obtidas;
        // Each piece is one call to recebe; the readings of all calls are joined in order before
        // the comparison.
        for (const QByteArray &p : pedacos)
            obtidas += d.recebe(QByteArrayView(p));
        QCOMPARE(obtidas, leituras);
        QCOMPARE(d.pendente(), pendente);

        // the same characters handed over as text frame the same way
        TDelimitadorPacotes t;
        t.setStartString(inicio);
        t.setStopString(fim);
        QStringList comoTexto;
        for (const QByteArray &p : pedacos)
            comoTexto += t.recebe(QStringView(latin1(p)));
        QCOMPARE(comoTexto, leituras);
        QCOMPARE(t.pendente(), pendente);
    }

    // The 1024-character rule, fed in reads of the given size.
    void limiteBuffer_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<int>("tamanhoLeitura");
        QTest::addColumn<QStringList>("leituras");
        QTest::addColumn<int>("pendente");

        // The rows assume a limit of 1024 characters; the test also checks after every read that
        // the pending buffer stays below TamanhoMaximo.
        const QByteArray ruido1023(1023, 'x');
        QTest::newRow("1023 characters of noise are kept")
            << "\x02"
            << "\r" << ruido1023 << 1023 << QStringList{} << 1023;
        QTest::newRow("the 1024th character discards the buffer")
            << "\x02"
            << "\r" << QByteArray(1024, 'x') << 1024 << QStringList{} << 0;
        // 3000 characters in reads of 7 are dropped at 1024 and again at 2048, leaving 3000 % 1024
        // = 952 pending.
        QTest::newRow("noise in small reads is discarded every 1024 characters")
            << "\x02"
            << "\r" << QByteArray(3000, 'x') << 7 << QStringList{} << 3000 % 1024;
        // A read size of 6000 makes the whole 5004-byte input one read; dropping the noise inside
        // it must not lose the packet at its end.
        QTest::newRow("one long read: framing goes on after the discarded run")
            << "\x02"
            << "\r" << QByteArray(5000, 'x') + "\x02ok\r" << 6000 << QStringList{"ok"} << 0;
        // STX plus 1023 y fills 1024 characters with no stop, so the packet is dropped; the CR
        // after it is noise before the next STX, and "z" is read.
        QTest::newRow("an unfinished packet reaching 1024 is dropped, the next one is read")
            << "\x02"
            << "\r"
            << "\x02" + QByteArray(1023, 'y') + "\r\x02z\r" << 1 << QStringList{"z"} << 0;
        // STX, 1022 y and CR make exactly 1024 characters; the packet completes within the limit
        // and is delivered, leaving nothing pending.
        QTest::newRow("a packet ending at the 1024th character is still delivered")
            << "\x02"
            << "\r"
            << "\x02" + QByteArray(1022, 'y') + "\r" << 1024 << QStringList{QString(1022, 'y')} << 0;
        // With neither text nothing is delivered, and every 1024 characters are dropped: 2500
        // leaves 452.
        QTest::newRow("no texts at all: every 1024 characters go")
            << ""
            << "" << QByteArray(2500, 'q') << 100 << QStringList{} << 2500 % 1024;
        // With an empty start text the first 1024 n are dropped, the other 476 become a reading at
        // the first CR, then "A" follows.
        QTest::newRow("empty start text: a reading within the limit after a discard")
            << ""
            << "\r" << QByteArray(1500, 'n') + "\rA\r" << 64 << QStringList{QString(1500 - 1024, 'n'), "A"}
            << 0;
    }
    void limiteBuffer()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QByteArray, entrada);
        QFETCH(int, tamanhoLeitura);
        QFETCH(QStringList, leituras);
        QFETCH(int, pendente);

        TDelimitadorPacotes d;
        d.setStartString(inicio);
        d.setStopString(fim);
        QStringList obtidas;
        // Cuts the input into reads of tamanhoLeitura bytes; mid makes the last one shorter when
        // the size does not divide evenly.
        for (qsizetype pos = 0; pos < entrada.size(); pos += tamanhoLeitura) {
            obtidas += d.recebe(QByteArrayView(entrada.mid(pos, tamanhoLeitura)));
            // Checked after each read and not only at the end, so an overshoot that is later
            // cleared still fails; the message shows the size reached.
            QVERIFY2(d.pendente().size() < TDelimitadorPacotes::TamanhoMaximo,
                     qPrintable(QString::number(d.pendente().size())));
        }
        QCOMPARE(obtidas, leituras);
        QCOMPARE(d.pendente().size(), pendente);
    }

    void trocaDeTextoDescartaPendente_data()
    {
        QTest::addColumn<bool>("trocaInicio");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<bool>("descarta");
        // A different text drops the packet in progress; setting the same text again keeps it.
        QTest::newRow("new start text") << true << "#" << true;
        QTest::newRow("same start text") << true << "\x02" << false;
        QTest::newRow("new stop text") << false << "\n" << true;
        QTest::newRow("same stop text") << false << "\r" << false;
    }
    void trocaDeTextoDescartaPendente()
    {
        QFETCH(bool, trocaInicio);
        QFETCH(QString, novo);
        QFETCH(bool, descarta);
        TDelimitadorPacotes d;
        d.setStartString(QStringLiteral("\x02"));
        d.setStopString(QStringLiteral("\r"));
        // STX and "12" open a packet that stays pending, so the change has something to drop.
        QVERIFY(d.recebe(QByteArrayView("\x02"
                                        "12"))
                    .isEmpty());
        QVERIFY(d.dentroPacote());
        if (trocaInicio)
            d.setStartString(novo);
        else
            d.setStopString(novo);
        // Dropping both empties the buffer and leaves the framer outside a packet; keeping does
        // neither.
        QCOMPARE(d.pendente().isEmpty(), descarta);
        QCOMPARE(d.dentroPacote(), !descarta);
    }

    void limpa()
    {
        TDelimitadorPacotes d;
        d.setStartString(QStringLiteral("\x02"));
        d.setStopString(QStringLiteral("\r"));
        QVERIFY(d.recebe(QByteArrayView("\x02"
                                        "12"))
                    .isEmpty());
        // Drops the pending packet; the bytes that follow until the next start text are treated as
        // noise.
        d.limpa();
        QVERIFY(d.pendente().isEmpty());
        QVERIFY(!d.dentroPacote());
        // what followed the discarded start is noise now
        QCOMPARE(d.recebe(QByteArrayView("3\r\x02"
                                         "4\r")),
                 QStringList{"4"});
    }
};

// A QCoreApplication is enough here, since the framer needs no window system.
QTEST_GUILESS_MAIN(TstDelimitador)
#include "tst_delimitador.moc"

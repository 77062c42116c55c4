// Bounded random driver for the HTTP reply reader, built with AddressSanitizer and UBSan. Replies
// that are valid, mutated or plain noise are fed in random pieces and whole; the two readings must
// agree, a complete reading must respect the limits, and an unmutated reply must give its body back.
//
//   tst_fuzz_resposta_http [iterations [seed]]     (default 20000, seed 1; ./test runs the default)

#include "integration/ULeitorRespostaHTTP.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <cstdio>
#include <random>
#include <zlib.h>

namespace {

// Feeds the HTTP reply reader with replies built in sementes, where each TSemente pairs the raw
// bytes with the body a correct reading yields. main first reads every seed in pieces of one to
// nine bytes. Then, on each iteration, it mutates a seed with muta or draws plain random bytes. It
// reads that input through le twice under one limit, once in random pieces and once whole, and
// checks that the two TResultado snapshots match and respect the limit. confere counts each failed
// check in falhas, which decides the exit status.
struct TSemente
{
    QByteArray bytes;
    QByteArray corpo; // what a correct reading gives back
    // True when only the connection's end closes the reply, as in the HTTP/1.0 seed and the 500
    // seed with bare line feeds, which carry no length.
    bool delimitadaPeloFim = false;
};

// Compresses claro with a single deflate call using Z_FINISH. janela is zlib's windowBits:
// MAX_WBITS gives a zlib wrapper (used for the deflate seed) and 16 + MAX_WBITS gives a gzip
// wrapper. The buffer is deflateBound plus 32 bytes, so one call has room for the whole stream,
// and it is then cut to total_out.
QByteArray comprime(const QByteArray &claro, int janela)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, janela, 8, Z_DEFAULT_STRATEGY);
    QByteArray saida(int(deflateBound(&z, uLong(claro.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(claro.constData()));
    z.avail_in = uInt(claro.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

QList<TSemente> sementes()
{
    const QByteArray json = "{\"msg\":\"{\\\"cod_barra\\\":\\\"0789000000151\\\"}\",\"success\":true}";
    QByteArray blocos;
    for (qsizetype i = 0; i < json.size(); i += 7) {
        const QByteArray parte = json.mid(i, 7);
        // Splits the JSON into 7-byte chunks, each headed by its size in hex. Only the first chunk
        // carries an extension, so it reads as 7;ext=1, and the last chunk may be shorter.
        blocos += QByteArray::number(parte.size(), 16) + (i ? "" : ";ext=1") + "\r\n" + parte + "\r\n";
    }
    // The zero-size chunk is followed by a trailer header before the closing blank line, so the
    // reader has to skip trailers as well.
    blocos += "0\r\nX-Fim: 1\r\n\r\n";
    const QByteArray gz = comprime(json, 16 + MAX_WBITS), zl = comprime(json, MAX_WBITS);
    // 200000 zero bytes compress to far fewer bytes, so this seed exceeds a small limit only after
    // it is inflated.
    const QByteArray bomba = comprime(QByteArray(200000, '0'), 16 + MAX_WBITS);
    auto tam = [](const QByteArray &c) { return QByteArray::number(c.size()); };
    return {
        {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + tam(json) + "\r\n\r\n" +
             json,
         json},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + blocos, json},
        {"HTTP/1.0 200 OK\r\n\r\n" + json, json, true},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: " + tam(json) + "\r\n\r\n" +
             json,
         json},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + tam(gz) + "\r\n\r\n" + gz, json},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(zl.size(), 16) + "\r\n" + zl + "\r\n0\r\n\r\n",
         json},
        {"HTTP/1.1 204 No Content\r\n\r\n", QByteArray()},
        {"HTTP/1.1 302 Found\r\nLocation: http://x/y\r\nContent-Length: 0\r\n\r\n", QByteArray()},
        {"HTTP/1.1 500 Internal Server Error\n\n", QByteArray(), true},
        // larger than a small limit once inflated
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + tam(bomba) + "\r\n\r\n" + bomba,
         QByteArray(200000, '0')},
    };
}

// Tokens that muta inserts whole: line ends, header names, framing text, an over-long hex size, a
// decimal too large for 64 bits, separators, a DEL byte and a negative number.
const QByteArray Pedacos[] = {"\r\n",
                              "\n",
                              "\r\n\r\n",
                              "HTTP/1.1 ",
                              "Content-Length: ",
                              "Transfer-Encoding: chunked",
                              "Content-Encoding: gzip",
                              "Content-Encoding: deflate",
                              "0\r\n\r\n",
                              "ffffffffffffff",
                              "99999999999999999999",
                              ";",
                              ":",
                              " ",
                              "\t",
                              "100 Continue",
                              "\x7f",
                              "-1"};

// Applies one to six random edits. pos ranges over 0..size so that insertions can append, and the
// edits that change an existing byte clamp pos to size - 1.
QByteArray muta(QByteArray b, std::mt19937_64 &g)
{
    std::uniform_int_distribution<int> quantas(1, 6);
    const int n = quantas(g);
    for (int i = 0; i < n; ++i) {
        const qsizetype tamanho = b.size();
        const qsizetype pos = tamanho ? qsizetype(g() % quint64(tamanho + 1)) : 0;
        switch (g() % 7) {
        case 0: // flip
            if (tamanho)
                b[qMin(pos, tamanho - 1)] = char(b.at(qMin(pos, tamanho - 1)) ^ (1 << (g() % 8)));
            break;
        case 1: // random byte
            b.insert(pos, char(g() % 256));
            break;
        case 2: // delete a run
            // Removes up to 15 bytes; at pos == size nothing is removed.
            b.remove(pos, qsizetype(g() % 16));
            break;
        case 3: // cut the end
            b.truncate(pos);
            break;
        case 4: { // a known token
            const QByteArray &p = Pedacos[g() % std::size(Pedacos)];
            b.insert(pos, p);
            break;
        }
        case 5: // repeat a run
            // Duplicates in place up to 31 bytes starting at pos, which repeats header or chunk
            // text.
            b.insert(pos, b.mid(pos, qsizetype(g() % 32)));
            break;
        default: // a digit changed
            if (tamanho)
                b[qMin(pos, tamanho - 1)] = char('0' + g() % 10);
            break;
        }
    }
    return b;
}

struct TResultado
{
    TLeitorRespostaHTTP::TEstado estado;
    int status;
    QByteArray corpo;
    QString erro;
    bool operator==(const TResultado &o) const
    {
        return estado == o.estado && status == o.status && corpo == o.corpo && erro == o.erro;
    }
};

// With g, the bytes arrive in pieces of 1 to 64 bytes drawn from the shared generator, so these
// draws also shift every later input for a given seed. With nullptr, the bytes arrive in one call.
// Empty input makes no recebe call. fimDaConexao always follows, so replies that end with the
// connection can still finish.
TResultado le(const QByteArray &bytes, qint64 limite, std::mt19937_64 *g)
{
    TLeitorRespostaHTTP leitor(limite);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype n = g ? qsizetype(1 + (*g)() % 64) : bytes.size();
        leitor.recebe(bytes.mid(pos, n));
        pos += n;
    }
    leitor.fimDaConexao();
    return {leitor.estado(), leitor.status(), leitor.corpo(), leitor.erro()};
}

int falhas = 0;

void confere(bool condicao, const char *o_que, const QByteArray &entrada)
{
    if (condicao)
        return;
    ++falhas;
    // Only the first five failures are printed, showing at most 300 bytes of input percent-encoded
    // so that control bytes stay visible; the count keeps growing past five.
    if (falhas <= 5)
        std::fprintf(stderr, "FALHA: %s\nentrada (%lld bytes): %s\n", o_que,
                     static_cast<long long>(entrada.size()),
                     entrada.left(300).toPercentEncoding(" :/;{}\",").constData());
}

} // namespace

int main(int argc, char **argv)
{
    const long iteracoes = argc > 1 ? std::atol(argv[1]) : 20000;
    const quint64 semente = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 g(semente);
    const QList<TSemente> base = sementes();

    // the seeds read as they are, in pieces of every size
    for (const TSemente &s : base)
        for (int tamanho = 1; tamanho <= 9; ++tamanho) {
            TLeitorRespostaHTTP leitor;
            for (qsizetype i = 0; i < s.bytes.size(); i += tamanho)
                leitor.recebe(s.bytes.mid(i, tamanho));
            // A reply framed by Content-Length or by chunks must already be complete before the
            // connection ends, and one delimited by the end must not be.
            confere(leitor.completa() != s.delimitadaPeloFim, "semente completa antes do fim", s.bytes);
            leitor.fimDaConexao();
            confere(leitor.completa(), "semente não lida", s.bytes);
            confere(leitor.corpo() == s.corpo, "corpo da semente diferente", s.bytes);
        }

    QElapsedTimer t;
    t.start();
    long completas = 0;
    for (long i = 0; i < iteracoes; ++i) {
        QByteArray entrada;
        // One input in ten is up to 511 random bytes; the other nine are mutated seeds.
        if (g() % 10 == 0) {
            entrada.resize(qsizetype(g() % 512));
            for (char &c : entrada)
                c = char(g() % 256);
        } else {
            entrada = muta(base.at(qsizetype(g() % quint64(base.size()))).bytes, g);
        }
        // One time in four the limit is 0 to 4095 bytes, which is small enough to stop the
        // inflated bomb seed; otherwise it is 10 MiB.
        const qint64 limite = g() % 4 == 0 ? qint64(g() % 4096) : 10 * 1024 * 1024;
        const TResultado pedacos = le(entrada, limite, &g);
        const TResultado inteira = le(entrada, limite, nullptr);
        confere(pedacos == inteira, "leitura em pedaços difere da leitura inteira", entrada);
        // confere has already counted this mismatch, so the detail line appears for the same first
        // five failures.
        if (!(pedacos == inteira) && falhas <= 5)
            std::fprintf(
                stderr, "limite %lld; em pedaços: %d %d %s (%lld bytes); inteira: %d %d %s (%lld bytes)\n",
                static_cast<long long>(limite), int(pedacos.estado), pedacos.status, qPrintable(pedacos.erro),
                static_cast<long long>(pedacos.corpo.size()), int(inteira.estado), inteira.status,
                qPrintable(inteira.erro), static_cast<long long>(inteira.corpo.size()));
        confere(inteira.estado == TLeitorRespostaHTTP::TEstado::Completa ||
                    inteira.estado == TLeitorRespostaHTTP::TEstado::Falha,
                "leitura parada depois do fim da conexão", entrada);
        if (inteira.estado == TLeitorRespostaHTTP::TEstado::Completa) {
            ++completas;
            confere(inteira.corpo.size() <= limite, "corpo maior que o limite", entrada);
            // A complete reading must report a final status, never the interim 100 from the
            // Continue seed.
            confere(inteira.status >= 200 && inteira.status <= 599, "status fora da faixa", entrada);
        } else {
            confere(!inteira.erro.isEmpty(), "falha sem motivo", entrada);
        }
    }
    std::printf("%ld respostas (%ld completas) em %lld ms, semente %llu: %d falha(s)\n", iteracoes, completas,
                static_cast<long long>(t.elapsed()), static_cast<unsigned long long>(semente), falhas);
    return falhas == 0 ? 0 : 1;
}

// Bounded random driver for the JSON reader of the service's replies, built with AddressSanitizer and
// UBSan. Texts that are valid, mutated or plain noise are parsed; a parse either gives a value whose
// writing parses again to the same writing, or fails with a message; nesting beyond the limit always
// fails, and never by exhausting the stack.
//
//   tst_fuzz_json [iterations [seed]]     (default 20000, seed 1; ./test runs the default)

#include "data/Erro.h"
#include "integration/UJSON.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <random>

namespace {

const QStringList Sementes = {
    QStringLiteral("{\"msg\":\"{\\\"cod_barra\\\":\\\"0789000000151\\\"}\",\"success\":true}"),
    QStringLiteral("{\"token\":\"abc.def\",\"data\":{\"token\":\"x\"},\"n\":[1,2.5,-3e2,null,false]}"),
    QStringLiteral("[\"\\u0064\\u00e9\\ud83d\\ude00\",\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]"),
    QStringLiteral("{\"error\":\"Campo \\\"x\\\" obrigatório\",\"code\":77}"),
    QStringLiteral("  {\"a\" : { \"b\" : [ { } , [ ] ] } }  "),
};

const QString Alfabeto = QStringLiteral("{}[]\":,\\u0123456789abcdefetruflsn.-+eE \t\r\né\xFFFD");

QString muta(QString s, std::mt19937 &g)
{
    std::uniform_int_distribution<int> op(0, 3);
    const int vezes = std::uniform_int_distribution<int>(1, 6)(g);
    for (int i = 0; i < vezes; ++i) {
        const int pos = s.isEmpty() ? 0 : std::uniform_int_distribution<int>(0, int(s.size()))(g);
        const QChar c = Alfabeto.at(std::uniform_int_distribution<int>(0, int(Alfabeto.size()) - 1)(g));
        switch (op(g)) {
        case 0:
            s.insert(pos, c);
            break;
        case 1:
            if (pos < s.size())
                s.remove(pos, 1);
            break;
        case 2:
            if (pos < s.size())
                s[pos] = c;
            break;
        default:
            s.insert(pos, s.mid(pos, std::uniform_int_distribution<int>(0, 12)(g)));
        }
    }
    return s;
}

QString ruido(std::mt19937 &g)
{
    QString s;
    const int n = std::uniform_int_distribution<int>(0, 60)(g);
    for (int i = 0; i < n; ++i)
        s += Alfabeto.at(std::uniform_int_distribution<int>(0, int(Alfabeto.size()) - 1)(g));
    return s;
}

int falhas = 0;

void verifica(const QString &texto)
{
    try {
        const TJSONValor v = UJSON::parse(texto);
        const QString escrito = v.toString();
        const QString reescrito = UJSON::parse(escrito).toString();
        if (reescrito != escrito) {
            ++falhas;
            std::fprintf(stderr, "FALHA: escrita instável para %s\n", qPrintable(texto.left(200)));
        }
    } catch (const EErro &e) {
        if (e.mensagem().isEmpty()) {
            ++falhas;
            std::fprintf(stderr, "FALHA: erro sem mensagem para %s\n", qPrintable(texto.left(200)));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long iteracoes = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned semente = argc > 2 ? unsigned(std::atol(argv[2])) : 1u;
    std::mt19937 g(semente);
    QElapsedTimer relogio;
    relogio.start();

    // nesting at and past the limit, and far past it
    for (const int n : {UJSON::ProfundidadeMaxima, UJSON::ProfundidadeMaxima + 1, 100000}) {
        const QString fundo = QString(n, QLatin1Char('[')) + QString(n, QLatin1Char(']'));
        bool falhou = false;
        try {
            UJSON::parse(fundo);
        } catch (const EErro &) {
            falhou = true;
        }
        if (falhou != (n > UJSON::ProfundidadeMaxima)) {
            ++falhas;
            std::fprintf(stderr, "FALHA: aninhamento de %d níveis %s\n", n, falhou ? "recusado" : "aceito");
        }
    }
    for (const QString &s : Sementes)
        verifica(s);
    for (long i = 0; i < iteracoes; ++i) {
        const int tipo = int(i % 3);
        const QString &base = Sementes.at(std::uniform_int_distribution<int>(0, int(Sementes.size()) - 1)(g));
        verifica(tipo == 2 ? ruido(g) : muta(base, g));
    }
    std::printf("tst_fuzz_json: %ld textos em %lld ms, semente %u\n", iteracoes, relogio.elapsed(), semente);
    std::printf("%d passed, %d failed\n", falhas ? 0 : 1, falhas ? 1 : 0);
    return falhas ? 1 : 0;
}

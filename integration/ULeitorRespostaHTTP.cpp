/*
 * Reads one HTTP/1.x reply incrementally: recebe appends incoming bytes to FBuffer and runs
 * processa, a state machine that moves from Cabecalho to Corpo and then to Completa or Falha. In
 * Cabecalho, leCabecalho reads the status line and headers through linha. defineCorpo then picks
 * the body mode from Transfer-Encoding, Content-Length or neither. FInicio marks how much of
 * FBuffer has been consumed, and recebe drops that prefix after each pass. termina undoes any
 * Content-Encoding with zlib before the reply counts as complete, and falha records a reason and
 * clears the body. fimDaConexao must be called when the connection closes, so that a body
 * delimited by the close can complete.
 */
#include "integration/ULeitorRespostaHTTP.h"

#include <zlib.h>

namespace {

// Accepts exactly the HTTP token characters: ASCII letters, digits and the fifteen symbols listed
// below. leCabecalho checks every byte before the colon with it, so a name with a space, a slash
// or a non-ASCII byte makes the header invalid.
bool caractereDeNome(char c)
{
    // a header name is an HTTP token
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

// text without control characters (a tab allowed)
bool textoLimpo(const QByteArray &t)
{
    // Bytes are compared as unsigned, so bytes 0x80 and above (UTF-8 or Latin-1 text) pass. Only
    // C0 controls other than tab, and DEL, fail. Since linha strips just one CR before the LF, a
    // CR or NUL inside a value is caught here.
    for (const char c : t)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

// the comma-separated values of every header of that name, trimmed and in lower case
QList<QByteArray> valores(const QList<std::pair<QByteArray, QByteArray>> &cabecalhos, const QByteArray &nome)
{
    // Repeated headers are merged: "Transfer-Encoding: gzip" followed by "Transfer-Encoding:
    // chunked" yields {gzip, chunked}. Empty items, as from "a,,b", are dropped, so a blank header
    // adds nothing.
    QList<QByteArray> r;
    for (const auto &[n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            for (const QByteArray &parte : v.split(','))
                if (const QByteArray t = parte.trimmed().toLower(); !t.isEmpty())
                    r << t;
    return r;
}

QString textoLimite(qint64 limite)
{
    // Only whole megabytes are shown as MB: 10485760 gives "10 MB", while 10485761 or 500000 fall
    // to the bytes text.
    if (limite >= 1024 * 1024 && limite % (1024 * 1024) == 0)
        return QStringLiteral("Resposta do servidor maior que o limite de %1 MB.")
            .arg(limite / (1024 * 1024));
    return QStringLiteral("Resposta do servidor maior que o limite de %1 bytes.").arg(limite);
}

// Inflates a gzip, zlib or raw deflate stream (janela as zlib's windowBits) into saida, at most
// limite bytes. The whole input must be one complete stream.
QString descomprime(const QByteArray &entrada, int janela, qint64 limite, QByteArray &saida)
{
    // Zero-initialising sets zalloc, zfree and opaque to null, which tells zlib to use its default
    // allocator in inflateInit2.
    z_stream z{};
    if (inflateInit2(&z, janela) != Z_OK)
        return QStringLiteral("Não foi possível descomprimir a resposta.");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
    z.avail_in = static_cast<uInt>(entrada.size());
    char pedaco[16384];
    int rc = Z_OK;
    QString erro;
    // Each pass inflates into the 16 KB pedaco and appends what came out. The loop ends at
    // Z_STREAM_END, on an error, or as soon as output passes limite, so a highly compressed body
    // grows at most one chunk beyond the limit before it is refused.
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef *>(pedaco);
        z.avail_out = sizeof pedaco;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // All input is available from the start and every pass offers a full empty chunk, so
            // Z_BUF_ERROR (no progress possible) means the input ended before the stream did. Any
            // other error code is reported as corruption.
            erro = rc == Z_BUF_ERROR ? QStringLiteral("A resposta comprimida está incompleta.")
                                     : QStringLiteral("A resposta comprimida está corrompida.");
            break;
        }
        saida.append(pedaco, qsizetype(sizeof pedaco - z.avail_out));
        if (saida.size() > limite) {
            erro = textoLimite(limite);
            break;
        }
    }
    // A finished stream with input left over, such as a second gzip member or trailing bytes, is
    // refused rather than silently ignored.
    if (erro.isEmpty() && z.avail_in != 0)
        erro = QStringLiteral("A resposta comprimida tem dados após o seu fim.");
    // Runs on every path after a successful inflateInit2, including the error and limit breaks, so
    // zlib's state is freed.
    inflateEnd(&z);
    return erro;
}

} // namespace

TLeitorRespostaHTTP::TLeitorRespostaHTTP(qint64 limiteCorpo, bool semCorpo)
    : FLimite(limiteCorpo), FSemCorpo(semCorpo)
{
}

// Returns the first match only. An absent header and a header with an empty value both give an
// empty array.
QByteArray TLeitorRespostaHTTP::cabecalho(const QByteArray &nome) const
{
    for (const auto &[n, v] : FCabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

void TLeitorRespostaHTTP::falha(const QString &motivo)
{
    // Once the reading has ended, its state is frozen. A later call, such as fimDaConexao after
    // completion, cannot turn a complete reply into a failure or replace the recorded reason.
    if (FEstado == TEstado::Falha || FEstado == TEstado::Completa)
        return;
    FEstado = TEstado::Falha;
    FErro = motivo;
    // a failed reading has no body: nothing of it may be taken for the reply
    FCorpo.clear();
    // The buffer and FInicio are reset together so FInicio never points past FBuffer. recebe then
    // ignores any further bytes.
    FBuffer.clear();
    FInicio = 0;
}

void TLeitorRespostaHTTP::recebe(const QByteArray &bytes)
{
    if (FEstado == TEstado::Completa || FEstado == TEstado::Falha || bytes.isEmpty())
        return;
    FBuffer.append(bytes);
    processa();
    // Consumed bytes are removed only after processa returns, because processa and its helpers
    // index FBuffer through FInicio and a removal mid-pass would shift those indices. A partial
    // line or chunk stays buffered for the next call.
    if (FInicio > 0) {
        FBuffer.remove(0, FInicio);
        FInicio = 0;
    }
}

bool TLeitorRespostaHTTP::linha(QByteArray &saida, qsizetype limite)
{
    // limite is the number of bytes still allowed, LF included. With no LF yet, more than limite
    // pending bytes already exceed it, so the reading fails early instead of buffering an endless
    // line.
    const qsizetype fim = FBuffer.indexOf('\n', FInicio);
    if (fim < 0) {
        if (FBuffer.size() - FInicio > limite)
            falha(QStringLiteral("Cabeçalho da resposta maior que o limite de %1 KB.")
                      .arg(TamanhoMaximoCabecalho / 1024));
        return false;
    }
    // For example, with limite 2 (the end of a chunk) only "\r\n" or "\n" pass, while "x\r\n" is 3
    // bytes and fails.
    if (fim - FInicio + 1 > limite) {
        falha(QStringLiteral("Cabeçalho da resposta maior que o limite de %1 KB.")
                  .arg(TamanhoMaximoCabecalho / 1024));
        return false;
    }
    qsizetype n = fim - FInicio;
    // Only one CR right before the LF is dropped, so lines ended by a bare LF are accepted too.
    if (n > 0 && FBuffer.at(fim - 1) == '\r')
        --n;
    saida = FBuffer.mid(FInicio, n);
    FInicio = fim + 1;
    return true;
}

void TLeitorRespostaHTTP::processa()
{
    // Loops while a step makes progress. Each helper returns false when it needs more bytes or has
    // ended the reading, and that returns control to recebe.
    for (;;) {
        switch (FEstado) {
        case TEstado::Cabecalho:
            if (!leCabecalho())
                return;
            break;
        case TEstado::Corpo: {
            const qsizetype disponivel = FBuffer.size() - FInicio;
            if (FModo == TModoCorpo::Blocos) {
                if (!leBlocos())
                    return;
                break;
            }
            // Nothing pending: wait for the next recebe, or for fimDaConexao in the until-close
            // mode.
            if (disponivel == 0)
                return;
            if (FModo == TModoCorpo::Tamanho) {
                // FRestante bounds the take, so bytes past the announced length are not added. For
                // example, with Content-Length 5 and 8 bytes pending, 5 are taken, termina runs,
                // and it clears the other 3.
                const qsizetype n = qsizetype(qMin<qint64>(disponivel, FRestante));
                if (!adicionaAoCorpo(FBuffer.constData() + FInicio, n))
                    return;
                FInicio += n;
                FRestante -= n;
                if (FRestante == 0)
                    termina();
                break;
            }
            // up to the end of the connection
            if (!adicionaAoCorpo(FBuffer.constData() + FInicio, disponivel))
                return;
            // In this mode only the end of the connection can finish the body, so there is nothing
            // more to do until more bytes or fimDaConexao arrive.
            FInicio += disponivel;
            return;
        }
        case TEstado::Completa:
        case TEstado::Falha:
            return;
        }
    }
}

bool TLeitorRespostaHTTP::leCabecalho()
{
    QByteArray l;
    for (;;) {
        const qsizetype antes = FInicio;
        if (!linha(l, TamanhoMaximoCabecalho - FTamanhoCabecalho))
            return false;
        // FTamanhoCabecalho is never reset, so the 64 KB budget covers interim replies, the final
        // headers and any chunked trailer together.
        FTamanhoCabecalho += FInicio - antes;
        if (FLinhaStatus) {
            // HTTP/1.x SP 3DIGIT [SP reason]
            const bool versao = l.size() >= 12 && l.startsWith("HTTP/1.") && l.at(7) >= '0' &&
                                l.at(7) <= '9' && l.at(8) == ' ';
            bool numero = versao;
            for (int i = 9; numero && i < 12; ++i)
                numero = l.at(i) >= '0' && l.at(i) <= '9';
            // The first digit of the code must be 1 to 5, so codes such as 099 or 600 are refused.
            if (!numero || (l.size() > 12 && l.at(12) != ' ') || !textoLimpo(l) || l.at(9) < '1' ||
                l.at(9) > '5') {
                falha(QStringLiteral("Linha de status inválida na resposta: %1")
                          .arg(QString::fromLatin1(l.left(80).toPercentEncoding(" /.:()"))));
                return false;
            }
            FStatus = l.mid(9, 3).toInt();
            FFrase = l.size() > 13 ? l.mid(13) : QByteArray();
            FLinhaStatus = false;
            // Headers of a preceding interim reply are discarded, so only the final reply's
            // headers remain.
            FCabecalhos.clear();
            continue;
        }
        // The blank line ends the header block.
        if (l.isEmpty())
            break;
        // A line starting with whitespace would continue the previous header (obsolete line
        // folding). It is refused rather than joined.
        if (l.at(0) == ' ' || l.at(0) == '\t') {
            falha(QStringLiteral("Cabeçalho da resposta dobrado em várias linhas."));
            return false;
        }
        const qsizetype doisPontos = l.indexOf(':');
        // The colon must exist and must not be first, so a line with no colon or an empty name
        // fails.
        bool nomeValido = doisPontos > 0;
        for (qsizetype i = 0; nomeValido && i < doisPontos; ++i)
            nomeValido = caractereDeNome(l.at(i));
        // The value is trimmed before textoLimpo, so leading and trailing tabs or spaces are
        // dropped rather than rejected.
        const QByteArray valor = nomeValido ? l.mid(doisPontos + 1).trimmed() : QByteArray();
        if (!nomeValido || !textoLimpo(valor)) {
            falha(QStringLiteral("Cabeçalho inválido na resposta: %1")
                      .arg(QString::fromLatin1(l.left(80).toPercentEncoding(" /.:()"))));
            return false;
        }
        // The count covers the final reply's headers only, since they are cleared at each status
        // line.
        if (FCabecalhos.size() >= NumeroMaximoCabecalhos) {
            falha(QStringLiteral("A resposta tem mais de %1 cabeçalhos.").arg(NumeroMaximoCabecalhos));
            return false;
        }
        FCabecalhos.append({l.left(doisPontos), valor});
    }
    // an interim reply (100 Continue, 103 Early Hints) is followed by the real one
    if (FStatus >= 100 && FStatus < 200) {
        if (FStatus == 101) {
            falha(QStringLiteral("Resposta 101 (troca de protocolo) inesperada."));
            return false;
        }
        FLinhaStatus = true;
        FCabecalhos.clear();
        return true;
    }
    // FCabecalhoLido is set only here, so it never reports the headers of an interim reply.
    FCabecalhoLido = true;
    return defineCorpo();
}

bool TLeitorRespostaHTTP::defineCorpo()
{
    FEstado = TEstado::Corpo;
    // A HEAD reply, 204 and 304 have no body whatever their headers say. termina is reached with
    // an empty body, so no decoding is attempted.
    if (FSemCorpo || FStatus == 204 || FStatus == 304) {
        FModo = TModoCorpo::Nenhum;
        termina();
        return false;
    }
    // When Transfer-Encoding is present, Content-Length is not read at all.
    const QList<QByteArray> transferencia = valores(FCabecalhos, "Transfer-Encoding");
    if (!transferencia.isEmpty()) {
        // Only a lone "chunked" is accepted. Lists such as "gzip, chunked" fail rather than being
        // partly decoded.
        if (transferencia != QList<QByteArray>{"chunked"}) {
            falha(QStringLiteral("Transfer-Encoding não suportado na resposta: %1")
                      .arg(QString::fromLatin1(transferencia.join(", ").left(80))));
            return false;
        }
        FModo = TModoCorpo::Blocos;
        FFase = TFaseBloco::Tamanho;
        return true;
    }
    const QList<QByteArray> tamanhos = valores(FCabecalhos, "Content-Length");
    // Without either header, the body runs until the connection closes.
    if (tamanhos.isEmpty()) {
        FModo = TModoCorpo::AteFechar;
        return true;
    }
    const QByteArray &t = tamanhos.first();
    // At most 18 digits keeps toLongLong inside qint64: 999999999999999999 is below
    // 9223372036854775807.
    bool digitos = !t.isEmpty() && t.size() <= 18;
    for (const char c : t)
        digitos = digitos && c >= '0' && c <= '9';
    // Repeated values must all match. "5, 5" is accepted as 5, and "5, 6" fails.
    for (const QByteArray &outro : tamanhos)
        digitos = digitos && outro == t;
    if (!digitos) {
        falha(QStringLiteral("Content-Length inválido na resposta: %1")
                  .arg(QString::fromLatin1(tamanhos.join(", ").left(80))));
        return false;
    }
    FRestante = t.toLongLong();
    // The announced size is checked against the limit before any body byte is read.
    if (FRestante > FLimite) {
        falha(textoLimite(FLimite));
        return false;
    }
    FModo = TModoCorpo::Tamanho;
    // Content-Length 0 completes at once, with no body bytes awaited.
    if (FRestante == 0) {
        termina();
        return false;
    }
    return true;
}

bool TLeitorRespostaHTTP::leBlocos()
{
    for (;;) {
        QByteArray l;
        switch (FFase) {
        case TFaseBloco::Tamanho: {
            // linha's failure text speaks of the header limit, so it is replaced with one about
            // the chunk size line, which may be at most 1024 bytes.
            if (!linha(l, 1024)) {
                if (FEstado == TEstado::Falha)
                    FErro = QStringLiteral("Tamanho de bloco inválido na resposta (chunked).");
                return false;
            }
            // Chunk extensions after ';' are ignored.
            const qsizetype ponto = l.indexOf(';');
            const QByteArray hex = (ponto >= 0 ? l.left(ponto) : l).trimmed();
            // At most 15 hex digits keeps the size below 2^60, inside qint64.
            bool valido = !hex.isEmpty() && hex.size() <= 15;
            for (const char c : hex)
                valido =
                    valido && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            if (!valido) {
                falha(QStringLiteral("Tamanho de bloco inválido na resposta (chunked)."));
                return false;
            }
            FRestante = hex.toLongLong(nullptr, 16);
            // The size is checked against the room left before its data arrives. For example, with
            // a 10 MB limit, a 9 MB body and a chunk of 0x200000 (2 MB), the reading fails at the
            // size line.
            if (FRestante > FLimite - FCorpo.size()) {
                falha(textoLimite(FLimite));
                return false;
            }
            // A chunk of size 0 is the last one, so only trailer lines and the closing blank line
            // follow.
            FFase = FRestante == 0 ? TFaseBloco::Trailer : TFaseBloco::Dados;
            break;
        }
        case TFaseBloco::Dados: {
            // Takes what is buffered, up to the rest of the chunk. With nothing buffered, it waits
            // for more bytes.
            const qsizetype n = qsizetype(qMin<qint64>(FBuffer.size() - FInicio, FRestante));
            if (n == 0)
                return false;
            if (!adicionaAoCorpo(FBuffer.constData() + FInicio, n))
                return false;
            FInicio += n;
            FRestante -= n;
            if (FRestante == 0)
                FFase = TFaseBloco::FimDados;
            break;
        }
        case TFaseBloco::FimDados:
            // The data of each chunk must be followed by an empty line: exactly CRLF or LF.
            if (!linha(l, 2)) {
                if (FEstado == TEstado::Falha)
                    FErro = QStringLiteral("Bloco da resposta (chunked) sem o fim de linha.");
                return false;
            }
            if (!l.isEmpty()) {
                falha(QStringLiteral("Bloco da resposta (chunked) sem o fim de linha."));
                return false;
            }
            FFase = TFaseBloco::Tamanho;
            break;
        // Trailer lines count against the same header budget. Each is checked only for a colon and
        // then dropped, and the blank line ends the body.
        case TFaseBloco::Trailer: {
            const qsizetype antes = FInicio;
            if (!linha(l, TamanhoMaximoCabecalho - FTamanhoCabecalho))
                return false;
            FTamanhoCabecalho += FInicio - antes;
            if (l.isEmpty()) {
                termina();
                return false;
            }
            if (l.indexOf(':') <= 0) {
                falha(QStringLiteral("Cabeçalho final inválido na resposta (chunked)."));
                return false;
            }
            break;
        }
        }
    }
}

bool TLeitorRespostaHTTP::adicionaAoCorpo(const char *dados, qsizetype n)
{
    // Every body byte goes through here, so the raw body never exceeds FLimite. The decoded size
    // is limited separately in descomprime.
    if (FCorpo.size() + n > FLimite) {
        falha(textoLimite(FLimite));
        return false;
    }
    FCorpo.append(dados, n);
    return true;
}

void TLeitorRespostaHTTP::termina()
{
    // "identity" is a no-op coding, so it is removed before decoding.
    QList<QByteArray> codificacoes = valores(FCabecalhos, "Content-Encoding");
    codificacoes.removeAll("identity");
    // the last coding applied is undone first
    for (qsizetype i = codificacoes.size() - 1; i >= 0 && !FCorpo.isEmpty(); --i) {
        const QByteArray &c = codificacoes.at(i);
        int janela = 0;
        if (c == "gzip" || c == "x-gzip") {
            // Adding 16 to the window bits makes zlib expect and check the gzip wrapper.
            janela = 16 + MAX_WBITS;
        } else if (c == "deflate") {
            // properly a zlib stream; some servers send raw deflate
            const bool zlib =
                FCorpo.size() >= 2 && (static_cast<unsigned char>(FCorpo.at(0)) & 0x0f) == 8 &&
                ((static_cast<unsigned char>(FCorpo.at(0)) << 8) | static_cast<unsigned char>(FCorpo.at(1))) %
                        31 ==
                    0;
            janela = zlib ? MAX_WBITS : -MAX_WBITS;
        } else {
            falha(QStringLiteral("Codificação da resposta não suportada: %1")
                      .arg(QString::fromLatin1(c.left(40))));
            return;
        }
        QByteArray claro;
        // Each decoding layer is bounded by FLimite on its own output.
        const QString erro = descomprime(FCorpo, janela, FLimite, claro);
        if (!erro.isEmpty()) {
            falha(erro + QStringLiteral(" (%1)").arg(QString::fromLatin1(c)));
            return;
        }
        FCorpo = claro;
    }
    // Clearing the buffer discards any bytes after the end of the reply, and recebe ignores later
    // ones.
    FEstado = TEstado::Completa;
    FBuffer.clear();
    FInicio = 0;
}

void TLeitorRespostaHTTP::fimDaConexao()
{
    switch (FEstado) {
    case TEstado::Cabecalho:
        // FTamanhoCabecalho counts completed lines and FBuffer.size() == FInicio means no partial
        // line is pending. Both together distinguish a close with no bytes at all from a close in
        // the middle of the header.
        if (FTamanhoCabecalho == 0 && FBuffer.size() == FInicio)
            falha(QStringLiteral("O servidor encerrou a conexão sem responder."));
        else
            falha(QStringLiteral("Resposta interrompida no cabeçalho."));
        return;
    case TEstado::Corpo:
        switch (FModo) {
        // In this mode the close is what marks the end of the body, so it completes here.
        case TModoCorpo::AteFechar:
            termina();
            return;
        case TModoCorpo::Tamanho:
            // For example, with Content-Length 100 and 60 bytes received, FRestante is 40, and the
            // message reads 60 of 100 bytes.
            falha(QStringLiteral("Resposta interrompida: corpo com %1 de %2 bytes.")
                      .arg(FCorpo.size())
                      .arg(FCorpo.size() + FRestante));
            return;
        case TModoCorpo::Blocos:
            falha(QStringLiteral("Resposta interrompida: corpo em blocos (chunked) incompleto."));
            return;
        case TModoCorpo::Nenhum:
            return;
        }
        return;
    case TEstado::Completa:
    case TEstado::Falha:
        return;
    }
}

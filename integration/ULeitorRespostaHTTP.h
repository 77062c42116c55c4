#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Reads one HTTP/1.x reply from the bytes of a connection, as they arrive, in any pieces. It knows
// where the reply ends (Content-Length, chunked transfer coding, or the end of the connection) and
// says so only when the whole body has come; everything else is a failure with its reason: a
// malformed status line or header, a body shorter than announced, a chunked body cut off, a body that
// does not decompress, a reply larger than the limit. Interim replies (1xx) are skipped. Bodies in
// gzip or deflate are decompressed; the body handed out is the bytes the service meant.
//
// It holds no socket and no timer: the HTTP client feeds it, and the fuzz driver too.
class TLeitorRespostaHTTP
{
public:
    enum class TEstado
    {
        Cabecalho, // status line and headers
        Corpo,
        Completa,
        Falha
    };

    // semCorpo: the request was a HEAD, whose reply never has a body
    explicit TLeitorRespostaHTTP(qint64 limiteCorpo = 10 * 1024 * 1024, bool semCorpo = false);

    // The next bytes of the connection. Bytes after the end of the reply are ignored.
    void recebe(const QByteArray &bytes);
    // The connection ended: a body delimited by the end of the connection is then complete; any
    // other unfinished reply fails.
    void fimDaConexao();

    TEstado estado() const { return FEstado; }
    bool completa() const { return FEstado == TEstado::Completa; }
    bool falhou() const { return FEstado == TEstado::Falha; }
    // why it failed, in Portuguese, for the log and the operator's technical message
    const QString &erro() const { return FErro; }

    // true once a final status line and its headers have been read
    bool cabecalhoLido() const { return FCabecalhoLido; }
    int status() const { return FStatus; }
    const QByteArray &frase() const { return FFrase; }
    // the header's value (the first, when repeated), name compared without regard to case
    QByteArray cabecalho(const QByteArray &nome) const;
    const QList<std::pair<QByteArray, QByteArray>> &cabecalhos() const { return FCabecalhos; }
    // the body, decoded; meaningful once complete
    const QByteArray &corpo() const { return FCorpo; }

    static constexpr qsizetype TamanhoMaximoCabecalho = 64 * 1024;
    static constexpr int NumeroMaximoCabecalhos = 100;

private:
    enum class TModoCorpo
    {
        Nenhum,
        Tamanho,
        Blocos,
        AteFechar
    };
    enum class TFaseBloco
    {
        Tamanho,
        Dados,
        FimDados,
        Trailer
    };

    void processa();
    bool leCabecalho();
    bool defineCorpo();
    bool leBlocos();
    void termina();
    void falha(const QString &motivo);
    bool adicionaAoCorpo(const char *dados, qsizetype n);
    // a line ended by LF (CR before it dropped), or false when none is complete yet
    bool linha(QByteArray &saida, qsizetype limite);

    const qint64 FLimite;
    const bool FSemCorpo;
    TEstado FEstado = TEstado::Cabecalho;
    QString FErro;
    QByteArray FBuffer;
    qsizetype FInicio = 0; // bytes of FBuffer already consumed
    qsizetype FTamanhoCabecalho = 0;
    bool FLinhaStatus = true;
    bool FCabecalhoLido = false;
    int FStatus = 0;
    QByteArray FFrase;
    QList<std::pair<QByteArray, QByteArray>> FCabecalhos;
    TModoCorpo FModo = TModoCorpo::Nenhum;
    qint64 FRestante = 0;
    TFaseBloco FFase = TFaseBloco::Tamanho;
    QByteArray FCorpo;
};

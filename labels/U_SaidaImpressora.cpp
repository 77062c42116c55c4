#include "labels/U_SaidaImpressora.h"

#include "data/Configuracao.h"
#include "data/Erro.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString PortaDocumento = QStringLiteral("TSPRN");

TFabricaDocumentoImpressao &FabricaDocumento()
{
    static TFabricaDocumentoImpressao fabrica;
    return fabrica;
}

QString MsgAbrirConexao(const QString &porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

QString MsgAbrirPorta(const QString &porta)
{
    return QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !");
}

QString MsgEnviarDados()
{
    return QStringLiteral("Problemas ao enviar dados para a impressora !");
}

QString MsgFecharConexao()
{
    return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
}

bool EhBrancoOuControle(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control || c.isSpace();
}

int &EsperaSemProgressoMs()
{
    static int ms = 5000;
    return ms;
}

// Writes everything to a descriptor opened without blocking: a device that takes nothing (a printer
// off line, a serial line with no one listening) fails after a while without progress instead of
// freezing the screen; a slow line that keeps taking bytes is waited for.
// While it lives, a write to a pipe or socket whose reader went away fails with EPIPE instead of
// raising SIGPIPE, which would end the host program; a SIGPIPE this thread caused is consumed.
class TSemSigpipe
{
public:
    TSemSigpipe()
    {
        sigemptyset(&FSigpipe);
        sigaddset(&FSigpipe, SIGPIPE);
        sigset_t pendentes;
        sigpending(&pendentes);
        FJaPendente = sigismember(&pendentes, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &FSigpipe, &FAnterior);
    }
    ~TSemSigpipe()
    {
        if (!FJaPendente) {
            const timespec nada{0, 0};
            while (sigtimedwait(&FSigpipe, nullptr, &nada) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &FAnterior, nullptr);
    }
    TSemSigpipe(const TSemSigpipe &) = delete;
    TSemSigpipe &operator=(const TSemSigpipe &) = delete;

private:
    sigset_t FSigpipe;
    sigset_t FAnterior;
    bool FJaPendente = false;
};

bool EscreveTudo(int descritor, const QByteArray &bytes)
{
    const TSemSigpipe semSigpipe;
    const char *dados = bytes.constData();
    qsizetype resta = bytes.size();
    while (resta > 0) {
        const ssize_t escritos = ::write(descritor, dados, static_cast<size_t>(resta));
        if (escritos < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            pollfd p{descritor, POLLOUT, 0};
            int pronto;
            do {
                pronto = ::poll(&p, 1, EsperaSemProgressoMs());
            } while (pronto < 0 && errno == EINTR);
            if (pronto <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return false;
            continue;
        }
        if (escritos == 0)
            return false;
        dados += escritos;
        resta -= escritos;
    }
    return true;
}

} // namespace

QString NomeDispositivoWindows(const QString &porta)
{
    static const QRegularExpression reservado(QStringLiteral("^(PRN|LPT[1-4]|COM[1-4]):?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch achado = reservado.match(porta);
    return achado.hasMatch() ? achado.captured(1).toUpper() : QString();
}

QString CaminhoPortaImpressora(const QString &porta)
{
    const QString nome = porta.trimmed();
    // \\.\COM3: the Windows device namespace, where any COM or LPT number is a device
    if (nome.startsWith(QLatin1String("\\\\.\\"))) {
        static const QRegularExpression dispositivo(QStringLiteral("^(COM|LPT)0*([1-9][0-9]{0,2})$"),
                                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = dispositivo.match(nome.mid(4));
        if (!m.hasMatch())
            return QString();
        return Configuracao::dispositivoDaPorta(m.captured(1).toUpper() + m.captured(2));
    }
    const QString windows = NomeDispositivoWindows(nome);
    if (!windows.isEmpty())
        return Configuracao::dispositivoDaPorta(windows);
    // a shared printer (\\servidor\zebra) goes where the port settings send it; any other name
    // with a backslash is a Windows name this machine cannot reach: never a local file named so
    if (nome.contains(QLatin1Char('\\')))
        return Configuracao::dispositivoCompartilhado(nome);
    return porta; // Linux paths keep their case
}

void DefineEsperaImpressora(int milissegundos)
{
    EsperaSemProgressoMs() = milissegundos;
}

void DefineFilaImpressaoPadrao(TFabricaDocumentoImpressao fabrica)
{
    FabricaDocumento() = std::move(fabrica);
}

QByteArray CodificaAnsi(const QString &texto)
{
    QStringEncoder codificador("windows-1252");
    if (!codificador.isValid())
        return texto.toLatin1();
    return codificador(texto);
}

QString DecodificaAnsi(const QByteArray &bytes)
{
    QStringDecoder decodificador("windows-1252");
    if (!decodificador.isValid())
        return QString::fromLatin1(bytes);
    return decodificador(bytes);
}

QString SemBrancosNasPontas(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && EhBrancoOuControle(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && EhBrancoOuControle(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

TSaidaImpressora::TSaidaImpressora(const QString &porta, TCodificacaoTexto codificacao)
    : FPorta(porta), FCodificacao(codificacao)
{
    if (porta == PortaDocumento) {
        // the default print queue may be sent to a file or device instead (Portas/TSPRN), as a
        // workstation without a printer (the demo) does
        FCaminho = Configuracao::valor(QStringLiteral("Portas/TSPRN")).toString().trimmed();
        if (!FCaminho.isEmpty())
            return;
        if (FabricaDocumento())
            FDocumento = FabricaDocumento()();
        if (!FDocumento)
            throw EErro(MsgAbrirConexao(porta));
        return;
    }
    FCaminho = CaminhoPortaImpressora(porta);
    if (FCaminho.isEmpty())
        throw EErro(MsgAbrirConexao(porta));
}

TSaidaImpressora::~TSaidaImpressora()
{
    if (FDescritor >= 0)
        ::close(FDescritor);
    if (FDocumentoAberto)
        FDocumento->Termina();
}

void TSaidaImpressora::Abre()
{
    if (FDocumento) {
        if (!FDocumento->Inicia())
            throw EErro(MsgAbrirPorta(FPorta));
        FDocumentoAberto = true;
        return;
    }
    // never wait for a carrier or a busy device when opening: writes wait, with a bound
    int modo = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    // a device that is not there is not made into a file
    if (!QDir::cleanPath(QFileInfo(FCaminho).absoluteFilePath()).startsWith(QLatin1String("/dev/")))
        modo |= O_CREAT;
    const QByteArray caminho = QFile::encodeName(FCaminho);
    // a named pipe without its reader yet refuses a non-blocking open (ENXIO): its reader (a
    // spooler) gets the same bounded wait as a device that takes no byte
    QDeadlineTimer prazo(EsperaSemProgressoMs());
    for (;;) {
        FDescritor = ::open(caminho.constData(), modo, 0666);
        if (FDescritor >= 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EACCES)
            throw EErro(MsgAbrirPorta(FPorta) + QLatin1Char('\r') + Configuracao::dicaPermissao(FCaminho));
        if (errno != ENXIO || prazo.hasExpired())
            throw EErro(MsgAbrirPorta(FPorta));
        ::usleep(10000);
    }
    // a serial line: ignore the modem lines, so that a printer without carrier does not hold the
    // writes forever
    termios t{};
    if (::isatty(FDescritor) && ::tcgetattr(FDescritor, &t) == 0) {
        t.c_cflag |= CLOCAL;
        ::tcsetattr(FDescritor, TCSANOW, &t);
    }
}

void TSaidaImpressora::Escreve(const QString &texto)
{
    if (FDocumento) {
        if (!FDocumentoAberto)
            throw EErro(MsgEnviarDados());
        static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
        for (const QString &linha : texto.split(quebra)) {
            if (!FDocumento->EscreveLinha(linha))
                throw EErro(MsgEnviarDados());
        }
        return;
    }
    if (FDescritor < 0)
        throw EErro(MsgEnviarDados());
    QByteArray bytes = FCodificacao == TCodificacaoTexto::Utf8 ? texto.toUtf8() : CodificaAnsi(texto);
    bytes += "\r\n";
    if (!EscreveTudo(FDescritor, bytes))
        throw EErro(MsgEnviarDados());
}

void TSaidaImpressora::Fecha()
{
    if (FDocumento) {
        if (!FDocumentoAberto)
            return;
        FDocumentoAberto = false;
        if (!FDocumento->Termina())
            throw EErro(MsgFecharConexao());
        return;
    }
    if (FDescritor < 0)
        return;
    const int descritor = FDescritor;
    FDescritor = -1;
    // Linux releases the descriptor even when close is interrupted
    if (::close(descritor) != 0 && errno != EINTR)
        throw EErro(MsgFecharConexao());
}

void EnviaImpressora(const QString &texto, const QString &porta)
{
    if (SemBrancosNasPontas(texto).isEmpty())
        return;
    TSaidaImpressora saida(porta);
    saida.Abre();
    std::optional<EErro> falhaEscrita;
    try {
        saida.Escreve(texto);
    } catch (const EErro &erro) {
        falhaEscrita = erro;
    }
    saida.Fecha();
    if (falhaEscrita)
        throw *falhaEscrita;
}

QString ArquivoPortaImpressao()
{
    const QString pasta = Configuracao::pastaEstado();
    return pasta.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("PORT.INI"))
                           : QDir(pasta).filePath(QStringLiteral("PORT.INI"));
}

void GravaPortaImpressao(const QString &porta)
{
    const QString caminho = ArquivoPortaImpressao();
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo da porta de impressão %1.")
                              .arg(QDir::toNativeSeparators(caminho));
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
        throw EErro(falha);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EErro(falha);
    const QByteArray bytes = CodificaAnsi(QStringLiteral("[PORTA] ") + porta);
    const bool gravou = arquivo.write(bytes) == bytes.size() && arquivo.flush();
    arquivo.close();
    if (!gravou || arquivo.error() != QFileDevice::NoError)
        throw EErro(falha);
}

std::optional<QString> LePortaImpressao()
{
    const QString caminho = ArquivoPortaImpressao();
    if (!QFileInfo::exists(caminho))
        return std::nullopt;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EErro(QStringLiteral("Não foi possível ler o arquivo da porta de impressão %1.")
                        .arg(QDir::toNativeSeparators(caminho)));
    QByteArray conteudo = arquivo.readAll();
    qsizetype fimLinha = conteudo.size();
    for (const char quebra : {'\r', '\n'}) {
        const qsizetype posicao = conteudo.indexOf(quebra);
        if (posicao >= 0)
            fimLinha = std::min(fimLinha, posicao);
    }
    conteudo.truncate(fimLinha);
    return SemBrancosNasPontas(DecodificaAnsi(conteudo).mid(7));
}

// bench_enxurrada [N] [S]: a barcode reader floods the checkpoint with N readings (20000 by default)
// spread over S seconds (5 by default), each a D.I.A. read at the ear-tag step, on the demo slaughter
// day (SQLite). Prints how long the operator's
// keys wait meanwhile (a key stands for any input of the window system: a pipe the event loop
// watches, written every 100 ms by another thread), how many readings were handled and how many
// dropped, and how long a real scan after the flood takes to reach the message line. Prints the
// figures; never fails on a slow machine.
#include "bench/BenchComum.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "devices/U_LeitoresCodigo.h"
#include "erp/CriaBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool escreveTudo(int fd, const QByteArray &bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int segundos = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;
    // the demo's keyboard-only station: the reader is opened here, on the pseudo-terminal
    qputenv("ClientName", "ESTACAO-DEMO");
    try {
        QTemporaryDir pasta;
        const QString serverName = QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("erp"));
        erp::TOpcoesCriacao opcoes;
        opcoes.demo = true;
        erp::CriaBancoERP(serverName, opcoes);

        TGlobal_Library biblioteca;
        biblioteca.DBXConnection().Database = serverName;
        biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        biblioteca.conecta();
        bench::TTelaMuda tela;
        TPontoControleLogica logica(tela);
        logica.FormCreate();
        logica.FormShow();

        int mestre = -1, escravo = -1;
        char nome[256] = {};
        if (::openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0)
            throw EErro(QStringLiteral("não foi possível criar o terminal virtual"));
        termios t{};
        ::tcgetattr(escravo, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(escravo, TCSANOW, &t);
        TParametrizacaoPeriferico p;
        p.TipoLeitor = QStringLiteral("S");
        p.PortaComunicacaoLeitor = QString::fromLocal8Bit(nome);
        p.StringInicioLeitor = QStringLiteral("\x02");
        p.StringFimLeitor = QStringLiteral("\r");
        p.BitsSegundosLeitor = 9600;
        TLeitorSerial &leitor = logica.leitores().ComPort;
        if (!AbreLeitor(leitor, p))
            throw EErro(QStringLiteral("o leitor não abriu no terminal virtual"));
        int tratadas = 0;
        // the benchmark hands the readings over itself, each as a new ear tag
        QObject::disconnect(&logica.leitores(), &TLeitoresCodigo::leitura, &logica, nullptr);
        QObject::connect(&leitor, &TLeitorSerial::leitura, &logica, [&](const QString &texto) {
            ++tratadas;
            // every reading does the whole work of an ear tag
            logica.acionaAtalho(Atalho::F2);
            logica.ComDataPacketPacket(texto);
        });

        // the keys: a pipe written every 100 ms with the moment of the write
        int canal[2];
        if (::pipe(canal) != 0)
            throw EErro(QStringLiteral("pipe"));
        QList<double> esperasTecla;
        QSocketNotifier teclas(canal[0], QSocketNotifier::Read);
        QObject::connect(&teclas, &QSocketNotifier::activated, &logica, [&] {
            qint64 quando = 0;
            if (::read(canal[0], &quando, sizeof quando) == sizeof quando)
                esperasTecla << (agoraNs() - quando) / 1e6;
        });

        QByteArray enxurrada;
        for (int i = 0; i < n; ++i)
            enxurrada += "\x02"
                         "0105500004821130\r";
        std::atomic<bool> escrita{false};
        std::thread escritor([&] {
            // in 100 pieces, one every S/100 seconds
            const qsizetype pedaco = (enxurrada.size() + 99) / 100;
            for (qsizetype i = 0; i < enxurrada.size(); i += pedaco) {
                escreveTudo(mestre, enxurrada.mid(i, pedaco));
                std::this_thread::sleep_for(std::chrono::milliseconds(segundos * 10));
            }
            escrita = true;
        });
        std::thread teclado([&] {
            while (!escrita) {
                const qint64 quando = agoraNs();
                (void)::write(canal[1], &quando, sizeof quando);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        QElapsedTimer relogio;
        relogio.start();
        while (!escrita || leitor.emEspera() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double duracao = relogio.elapsed() / 1000.0;
        escritor.join();
        teclado.join();
        QCoreApplication::processEvents();

        // a real scan after the flood
        const int antes = tratadas;
        QElapsedTimer real;
        real.start();
        escreveTudo(mestre, "\x02"
                            "10550004821062\r");
        while (tratadas == antes && real.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double msReal = real.nsecsElapsed() / 1e6;

        saida << n << " leituras em " << QString::number(duracao, 'f', 1) << " s: " << tratadas - 1
              << " tratadas, " << leitor.descartadas() << " descartadas (no máximo "
              << TLeitorSerial::LeiturasEmEspera << " à espera)\n";
        if (!esperasTecla.isEmpty())
            saida << "teclas durante a enxurrada (" << esperasTecla.size() << "): espera p50 "
                  << QString::number(bench::percentil(esperasTecla, 0.5), 'f', 1) << " ms, p99 "
                  << QString::number(bench::percentil(esperasTecla, 0.99), 'f', 1) << " ms, maior "
                  << QString::number(bench::percentil(esperasTecla, 1.0), 'f', 1) << " ms\n";
        saida << "leitura real depois da enxurrada: " << QString::number(msReal, 'f', 1) << " ms até \""
              << tela.texto(QStringLiteral("lblMensagem")) << "\"\n";
        saida.flush();
        leitor.fecha();
        ::close(mestre);
        ::close(escravo);
        ::close(canal[0]);
        ::close(canal[1]);
    } catch (const EErro &e) {
        QTextStream(stderr) << "bench_enxurrada: " << e.mensagem() << Qt::endl;
        return 1;
    }
    return 0;
}

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The printer ports of a label test, as a plant maps them: a settings file maps the Windows port
// names to files. LPT1 is a plain file (one print: the file holds it); LPT2 is a named pipe read by a
// thread, so that every label of a print is kept in order; LPT3 leads to a folder that does not exist.
class TPortasTeste
{
public:
    TPortasTeste()
    {
        const QString ini = FPasta.filePath(QStringLiteral("pontocontrole1.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Portas/LPT1"), arquivoLpt1());
            s.setValue(QStringLiteral("Portas/LPT2"), filaLpt2());
            s.setValue(QStringLiteral("Portas/LPT3"), FPasta.filePath(QStringLiteral("nao-existe/lpt3")));
        }
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PONTOCONTROLE_SETTINGS", ini.toLocal8Bit());
        ::mkfifo(QFile::encodeName(filaLpt2()).constData(), 0600);
        FLeitor = QThread::create([this] { le(); });
        FLeitor->start();
    }

    ~TPortasTeste()
    {
        recolheLpt2();
        delete FLeitor;
        if (FEscritorProprio >= 0)
            ::close(FEscritorProprio);
    }

    QString arquivoLpt1() const { return FPasta.filePath(QStringLiteral("lpt1.prn")); }
    QString filaLpt2() const { return FPasta.filePath(QStringLiteral("lpt2.fifo")); }

    // What LPT1 holds now (empty when nothing was written: the file is not there).
    QByteArray lpt1() const
    {
        QFile f(arquivoLpt1());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool lpt1Existe() const { return QFile::exists(arquivoLpt1()); }

    // Everything written to LPT2 up to now; the reader stops, so call it once, after the print.
    QByteArray recolheLpt2()
    {
        if (FLeitor->isRunning()) {
            // the reader's own writer goes: once no print holds the pipe either, it reads its end
            FPronto.acquire();
            const int proprio = FEscritorProprio.exchange(-1);
            if (proprio >= 0)
                ::close(proprio);
            FLeitor->wait();
        }
        QMutexLocker trava(&FTrava);
        return FLpt2;
    }

private:
    void le()
    {
        // The pipe stays open for reading the whole time, with a writer of the reader's own, so a print
        // never meets a pipe without reader (or one closing under it) between two labels: everything
        // is read until that writer goes and the last print closed.
        const QByteArray caminho = QFile::encodeName(filaLpt2());
        // (never inherited: a program the test starts would hold the pipe open)
        const int fd = ::open(caminho.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            FPronto.release();
            return;
        }
        FEscritorProprio = ::open(caminho.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        FPronto.release();
        char bloco[4096];
        for (;;) {
            const ssize_t n = ::read(fd, bloco, sizeof bloco);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            QMutexLocker trava(&FTrava);
            FLpt2.append(bloco, n);
        }
        ::close(fd);
    }

    QTemporaryDir FPasta;
    QThread *FLeitor = nullptr;
    std::atomic<int> FEscritorProprio{-1};
    QSemaphore FPronto;
    QMutex FTrava;
    QByteArray FLpt2;
};

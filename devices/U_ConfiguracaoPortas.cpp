/*
 * Finds the folder of the reader-settings file and turns a port's settings into the text key=value
 * pairs the file holds. It then rewrites one section of an INI file in place.
 * GravaConfiguracaoPorta resolves the folder, builds the pairs with ValoresConfiguracaoPorta and
 * the Texto functions, and passes them to GravaSecaoIni. GravaSecaoIni reads the whole file, edits
 * its lines in memory and replaces the file through QSaveFile, so a failed write leaves the old
 * file as it was.
 */
#include "devices/U_ConfiguracaoPortas.h"

#include "data/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

QString PastaConfiguracaoPortas()
{
    // the station's state folder (never a temporary one, emptied at every boot); empty when the
    // account has none
    return PastaConfiguracaoPortas(Configuracao::pastaEstado());
}

QString PastaConfiguracaoPortas(const QString &pastaTemporaria)
{
#ifdef Q_OS_WIN
    // Used on Windows when the system reports no temporary folder.
    const QString reserva = QStringLiteral("C:/TEMP/ZELTA");
    const QString pasta =
        pastaTemporaria.isEmpty() ? reserva : QDir(pastaTemporaria).filePath(QStringLiteral("KORVANTA"));
#else
    // Windows gives each user a temporary folder of their own; here /tmp is shared, so a folder
    // there that belongs to another operator would leave this one without reader settings. A
    // shared temporary folder gets one settings folder per user.
    const QString base = pastaTemporaria.isEmpty() ? QStringLiteral("/tmp") : pastaTemporaria;
    const QFileInfo info(base);
    // A base folder that does not exist counts as the user's own. A base owned by someone else
    // gets a per-user name: a user with uid 1001 under a root-owned /tmp gets /tmp/ZELTA-1001.
    const bool propria = !info.exists() || info.ownerId() == ::getuid();
    const QString nome = pastaTemporaria.isEmpty() ? QStringLiteral("ZELTA") : QStringLiteral("KORVANTA");
    const QString pasta =
        QDir(base).filePath(propria ? nome : nome + QStringLiteral("-") + QString::number(::getuid()));
#endif
    // mkpath also creates missing parents. A failure only logs a warning and the path is still
    // returned, so the later write is what fails.
    if (!QDir().mkpath(pasta))
        qWarning("Não foi possível criar a pasta das configurações dos leitores %s.",
                 qPrintable(QDir::toNativeSeparators(pasta)));
    // The slash is added before conversion, so on Windows the result ends in a backslash.
    return QDir::toNativeSeparators(pasta + QLatin1Char('/'));
}

QString TextoBaudRate(qint32 velocidade)
{
    static const qint32 conhecidas[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                        19200, 38400, 56000, 57600, 115200, 128000, 256000};
    // Only an exact match with a listed rate is written as a number. 250000 gives "Custom", and
    // ValoresConfiguracaoPorta then adds CustomBaudRate=250000.
    for (const qint32 v : conhecidas)
        if (v == velocidade)
            return QString::number(v);
    return QStringLiteral("Custom");
}

QString TextoStopBits(QSerialPort::StopBits bits)
{
    switch (bits) {
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    // Any value not handled above is written as one stop bit.
    default:
        return QStringLiteral("1");
    }
}

QString TextoDataBits(QSerialPort::DataBits bits)
{
    switch (bits) {
    case QSerialPort::Data5:
        return QStringLiteral("5");
    case QSerialPort::Data6:
        return QStringLiteral("6");
    case QSerialPort::Data7:
        return QStringLiteral("7");
    // Any value not handled above is written as eight data bits.
    default:
        return QStringLiteral("8");
    }
}

QString TextoParity(QSerialPort::Parity paridade)
{
    switch (paridade) {
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    default:
        return QStringLiteral("None");
    }
}

QString TextoFlowControl(QSerialPort::FlowControl fluxo)
{
    switch (fluxo) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Software");
    case QSerialPort::NoFlowControl:
        return QStringLiteral("None");
    // Unlike the other fields, an unknown flow control value is written as "Custom" rather than as
    // a default.
    default:
        return QStringLiteral("Custom");
    }
}

QList<std::pair<QString, QString>> ValoresConfiguracaoPorta(const TConfiguracaoPorta &c)
{
    QList<std::pair<QString, QString>> v;
    v.append({QStringLiteral("Port"), c.Porta});
    const QString baud = TextoBaudRate(c.BaudRate);
    v.append({QStringLiteral("BaudRate"), baud});
    if (baud == QLatin1String("Custom"))
        v.append({QStringLiteral("CustomBaudRate"), QString::number(c.BaudRate)});
    v.append({QStringLiteral("StopBits"), TextoStopBits(c.StopBits)});
    v.append({QStringLiteral("DataBits"), TextoDataBits(c.DataBits)});
    v.append({QStringLiteral("Parity"), TextoParity(c.Parity)});
    v.append({QStringLiteral("FlowControl"), TextoFlowControl(c.FlowControl)});
    return v;
}

namespace {

// "[ Leitor ]" gives "Leitor"; a line that is not a section header gives an empty name.
QByteArray nomeSecao(const QByteArray &linha)
{
    const QByteArray t = linha.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QByteArray();
}

bool ehSecao(const QByteArray &linha)
{
    const QByteArray t = linha.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

QByteArray chaveDaLinha(const QByteArray &linha)
{
    // The key is the text before the first '='; a line without '=' yields an empty key.
    const qsizetype igual = linha.indexOf('=');
    return igual < 0 ? QByteArray() : linha.left(igual).trimmed();
}

bool mesmoNome(const QByteArray &a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool GravaSecaoIni(const QString &caminho, const QString &secao,
                   const QList<std::pair<QString, QString>> &valores)
{
    QByteArray conteudo;
    {
        QFile existente(caminho);
        // A missing file is treated as empty and then created. An existing file that cannot be
        // read fails without writing anything.
        if (existente.exists()) {
            if (!existente.open(QIODevice::ReadOnly))
                return false;
            conteudo = existente.readAll();
        }
    }
    // A new or empty file gets CRLF, as does any file that already holds a CRLF; otherwise the
    // file's LF endings are kept.
    const QByteArray quebra = (conteudo.isEmpty() || conteudo.contains("\r\n")) ? QByteArray("\r\n") : "\n";

    QList<QByteArray> linhas;
    if (!conteudo.isEmpty()) {
        linhas = conteudo.split('\n');
        // The final line break would otherwise leave an empty last element that comes back as an
        // extra blank line.
        if (conteudo.endsWith('\n'))
            linhas.removeLast();
        for (QByteArray &l : linhas)
            if (l.endsWith('\r'))
                l.chop(1);
    }

    qsizetype inicio = -1;
    for (qsizetype i = 0; i < linhas.size(); ++i)
        if (ehSecao(linhas[i]) && mesmoNome(nomeSecao(linhas[i]), secao)) {
            inicio = i;
            break;
        }
    if (inicio < 0) {
        // Separates the new section from the previous text with one blank line, unless the file
        // already ends with one.
        if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty())
            linhas.append(QByteArray());
        linhas.append('[' + secao.toUtf8() + ']');
        inicio = linhas.size() - 1;
    }

    for (const auto &[chave, valor] : valores) {
        const QByteArray nova = chave.toUtf8() + '=' + valor.toUtf8();
        // The section's end is found again for each pair, because an insertion moves every later
        // line down.
        qsizetype fim = inicio + 1;
        while (fim < linhas.size() && !ehSecao(linhas[fim]))
            ++fim;
        bool trocada = false;
        // Only the first matching key is replaced; duplicate keys further down keep their old
        // values.
        for (qsizetype i = inicio + 1; i < fim; ++i)
            if (mesmoNome(chaveDaLinha(linhas[i]), chave)) {
                linhas[i] = nova;
                trocada = true;
                break;
            }
        if (!trocada) {
            // after the section's last non-blank line
            qsizetype pos = fim;
            // With the lines "[A]", "x=1", "", "[B]", the new key goes in at index 2, before the
            // blank line, so the blank line still separates [B].
            while (pos > inicio + 1 && linhas[pos - 1].trimmed().isEmpty())
                --pos;
            linhas.insert(pos, nova);
        }
    }

    QByteArray saida;
    for (const QByteArray &l : std::as_const(linhas))
        saida += l + quebra;

    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    if (arquivo.write(saida) != saida.size()) {
        // A short write discards the temporary file, and the existing file is not touched.
        arquivo.cancelWriting();
        return false;
    }
    return arquivo.commit();
}

bool GravaConfiguracaoPorta(const QString &secao, const TConfiguracaoPorta &configuracao,
                            const QString &pasta, const QString &arquivo)
{
    try {
        // A blank folder falls back to the default folder, which also creates that folder.
        const QString base = pasta.trimmed().isEmpty() ? PastaConfiguracaoPortas() : pasta;
        return GravaSecaoIni(QDir(base).filePath(arquivo), secao, ValoresConfiguracaoPorta(configuracao));
    } catch (...) {
        return false;
    }
}

bool GravaConfiguracaoPorta(const TLeitorSerial &porta, const QString &pasta, const QString &arquivo)
{
    // The section is named after the reader object's name.
    return GravaConfiguracaoPorta(porta.nome(), porta.configuracao(), pasta, arquivo);
}

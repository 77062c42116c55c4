/*
 * Qt Test cases for EnviaImpressora on the TSPRN port. The default print queue is replaced by a
 * factory whose documents render to a PDF file, whose page count is then checked; failures surface
 * as EErro messages that Falha returns. cleanup clears the factory after each case.
 */
#include "data/Erro.h"
#include "labels/U_FilaImpressaoPadrao.h"
#include "labels/U_SaidaImpressora.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the message of an EErro thrown by the action, or "<sem falha>" when it completes.
QString Falha(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const EErro &erro) {
        return erro.mensagem();
    }
    return QStringLiteral("<sem falha>");
}

// "TSPRN" documents written to a PDF file instead of a printer
void ImprimeEmPdf(const QString &arquivo)
{
    DefineFilaImpressaoPadrao([arquivo]() -> std::unique_ptr<TDocumentoImpressao> {
        auto impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impressora->setOutputFormat(QPrinter::PdfFormat);
        impressora->setOutputFileName(arquivo);
        return std::make_unique<TDocumentoQPrinter>(std::move(impressora));
    });
}

int Paginas(const QByteArray &pdf)
{
    // Counts page objects: /Page followed by anything but s, which leaves out the /Pages tree
    // node.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(pdf).count(pagina));
}

} // namespace

class TstFilaImpressao : public QObject
{
    Q_OBJECT
    QTemporaryDir pasta;

private Q_SLOTS:
    void initTestCase() { QVERIFY(pasta.isValid()); }
    void cleanup() { DefineFilaImpressaoPadrao(nullptr); }

    void documento_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("a label") << 3 << 1;
        // 400 lines need at least two pages; the exact count depends on page size, so only the
        // lower bound is checked.
        QTest::newRow("more lines than a page holds") << 400 << 2;
    }
    void documento()
    {
        QFETCH(int, linhas);
        QFETCH(int, paginas);
        const QString arquivo = pasta.filePath(QStringLiteral("etiqueta%1.pdf").arg(linhas));
        ImprimeEmPdf(arquivo);
        QStringList texto;
        for (int i = 1; i <= linhas; ++i)
            texto << QStringLiteral("Linha %1 ^FDAção^FS").arg(i);
        EnviaImpressora(texto.join(QStringLiteral("\r\n")), QStringLiteral("TSPRN"));
        QFile pdf(arquivo);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        if (paginas == 1)
            QCOMPARE(Paginas(bytes), 1);
        else
            QVERIFY(Paginas(bytes) >= paginas);
    }

    void documentoQueNaoComeca()
    {
        // a folder where the document should go: the painter cannot start
        ImprimeEmPdf(pasta.path());
        // The QPainter warning is expected here and must not fail the case.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QCOMPARE(Falha([]() { EnviaImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN")); }),
                 QStringLiteral("Problemas ao abrir a porta TSPRN da impressora !"));
    }

    void impressoraPadraoDaEstacao()
    {
        // The case needs a workstation without a default printer, so that opening the real queue
        // fails.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this workstation has a default printer; nothing is sent to it from a test");
        InstalaFilaImpressaoPadrao();
        QCOMPARE(Falha([]() { EnviaImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN")); }),
                 QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
    }
};

QTEST_MAIN(TstFilaImpressao)
#include "tst_fila_impressao.moc"

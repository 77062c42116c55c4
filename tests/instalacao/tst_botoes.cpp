// The buttons Qt itself writes (message boxes, input boxes) speak Portuguese once the module is loaded,
// as the operator meets them: the manual barcode box and the date change (QInputDialog), the GRF
// confirmation (QMessageBox Yes/No), the notices (Ok).
#include "module/U_Modulo.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

namespace {
// ("OK" is Portuguese too)
const QStringList Ingles{QStringLiteral("Cancel"), QStringLiteral("Yes"),        QStringLiteral("No"),
                         QStringLiteral("Close"),  QStringLiteral("Abort"),      QStringLiteral("Retry"),
                         QStringLiteral("Ignore"), QStringLiteral("Yes to All"), QStringLiteral("No to All"),
                         QStringLiteral("Save"),   QStringLiteral("Apply")};

QStringList EmIngles(QWidget *janela)
{
    QStringList achados;
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        QString texto = b->text();
        texto.remove(QLatin1Char('&'));
        if (Ingles.contains(texto))
            achados << texto;
    }
    return achados;
}
} // namespace

class TstBotoes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Modulo::Carrega(); }

    void caixaDeMensagem_data()
    {
        QTest::addColumn<int>("botoes");
        QTest::newRow("Sim/Não (carga de GRF)") << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("OK (avisos)") << int(QMessageBox::Ok);
        QTest::newRow("OK/Cancelar") << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("Fechar") << int(QMessageBox::Close);
    }
    void caixaDeMensagem()
    {
        QFETCH(int, botoes);
        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Confirma?"),
                          QMessageBox::StandardButtons(botoes));
        caixa.show();
        QVERIFY2(EmIngles(&caixa).isEmpty(), qPrintable(EmIngles(&caixa).join(QLatin1Char(' '))));
        QVERIFY(!caixa.buttons().isEmpty());
    }

    void caixaDeEntrada()
    {
        // the manual barcode box and the date change
        QInputDialog caixa;
        caixa.setLabelText(QStringLiteral("Código de barras:"));
        caixa.show();
        QVERIFY2(EmIngles(&caixa).isEmpty(), qPrintable(EmIngles(&caixa).join(QLatin1Char(' '))));
        QVERIFY(caixa.findChildren<QAbstractButton *>().size() >= 2);
    }
};

QTEST_MAIN(TstBotoes)
#include "tst_botoes.moc"

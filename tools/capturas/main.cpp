// zelta-capturas <folder> [SERVER NAME]: shows the printer dialog, the port dialog and the notice one
// at a time, grabs each window into a PNG file of the folder and exits. Given an ERP database, it also
// opens the checkpoint on it (company 1), grabs it after its start-up and then, at 1600 x 1000, the
// status band as an animal goes through (faixa-*.png, named by the band's state) and the keys card.
// The animal is taken through as the operator would: the reader's ear tag, F9 and F10 with their
// lists, F12; its label goes to etiqueta.prn of the folder (unless PONTOCONTROLE_SETTINGS names the
// settings to use).

#include "checkpoint/U_FaixaEstadoTela.h"
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/LinhaComando.h"
#include "data/U_Global_Library.h"
#include "dialogs/U_Aviso.h"
#include "labels/U_Impressora.h"
#include "labels/U_PortaImpressao7.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>
#include <QWindow>

namespace {

// Lets the window come up and paint; gives up after a few seconds.
void EsperaJanela(QWidget *janela)
{
    const QDeadlineTimer prazo(5000);
    while (!prazo.hasExpired() && !(janela->windowHandle() && janela->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

bool Captura(QWidget *janela, const QDir &pasta, const QString &nome, QTextStream &erros)
{
    janela->show();
    EsperaJanela(janela);
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".png"));
    const bool gravou = janela->grab().save(arquivo, "PNG");
    janela->hide();
    if (!gravou)
        erros << "Não foi possível gravar " << QDir::toNativeSeparators(arquivo) << Qt::endl;
    return gravou;
}

// The screen as the operator's keyboard and reader reach it: the window is made the active one first
// (without a window manager nothing else does), then the key goes to the open list, else to the field
// with the focus, else to the form.
void Pressiona(TF_PontoControleRastreabilidade1 &ponto, int tecla)
{
    if (!ponto.isActiveWindow()) {
        ponto.raise();
        ponto.activateWindow();
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&ponto);
        QT_WARNING_POP
        QCoreApplication::processEvents();
    }
    // an open list takes the keys in its rows' view
    QWidget *alvo = QApplication::activePopupWidget();
    if (auto *combo = alvo ? qobject_cast<QComboBox *>(alvo->parentWidget()) : nullptr)
        alvo = combo->view();
    if (!alvo)
        alvo = ponto.focusWidget() ? ponto.focusWidget() : &ponto;
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &aperta);
    if (ponto.isVisible() && (alvo->isVisible() || alvo == ponto.focusWidget()))
        QCoreApplication::sendEvent(alvo, &solta);
    EsperaJanela(&ponto);
}

// a code read by the station's barcode reader
void Leitura(TF_PontoControleRastreabilidade1 &ponto, const QString &codigo)
{
    Q_EMIT ponto.logica().leitores().leitura(codigo);
    EsperaJanela(&ponto);
}

// the list's key opens it, Enter takes the row it offers, Enter again leaves the field with it
void EscolheNaLista(TF_PontoControleRastreabilidade1 &ponto, int tecla, const QString &lista)
{
    Pressiona(ponto, tecla);
    const QDeadlineTimer prazo(3000);
    while (!prazo.hasExpired() && !QApplication::activePopupWidget())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (auto *combo = qobject_cast<QComboBox *>(ponto.componente(lista));
        combo && combo->currentIndex() < 0 && combo->count() > 0 && QApplication::activePopupWidget())
        Pressiona(ponto, Qt::Key_Down);
    if (QApplication::activePopupWidget())
        Pressiona(ponto, Qt::Key_Return);
    Pressiona(ponto, Qt::Key_Return);
}
} // namespace

int main(int argc, char *argv[])
{
    QTextStream erros(stderr), saida(stdout);
    LinhaComando::PreparaTela();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelta-capturas"));
    const QString uso = QStringLiteral("uso: zelta-capturas <pasta de saída> [SERVER NAME]\n");
    QCommandLineParser parser;
    if (const auto fim = LinhaComando::Processa(parser, app.arguments(), saida, erros, uso))
        return *fim;
    const QStringList posicionais = parser.positionalArguments();
    if (posicionais.size() != 1 && posicionais.size() != 2) {
        erros << uso;
        return 2;
    }
    CarregaFormatoEstacao();
    const QDir pasta(posicionais.at(0));
    if (!QDir().mkpath(pasta.absolutePath())) {
        erros << "Não foi possível criar a pasta " << QDir::toNativeSeparators(pasta.absolutePath())
              << Qt::endl;
        return 1;
    }

    if (posicionais.size() == 2 && qEnvironmentVariableIsEmpty("PONTOCONTROLE_SETTINGS")) {
        // no printer here: the labels of the demo's confirmation go to a file of the folder
        const QString ini = pasta.absoluteFilePath(QStringLiteral("pontocontrole1.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            const QString etiqueta = pasta.absoluteFilePath(QStringLiteral("etiqueta.prn"));
            s.setValue(QStringLiteral("Portas/TSPRN"), etiqueta);
            s.setValue(QStringLiteral("Portas/LPT1"), etiqueta);
        }
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(ini));
    }

    bool ok = true;
    {
        TF_Impressora impressora;
        impressora.SelecionaPorta(QStringLiteral("TSPRN"));
        ok = Captura(&impressora, pasta, QStringLiteral("TF_Impressora"), erros) && ok;
    }
    {
        TF_PortaImpressao7 porta;
        ok = Captura(&porta, pasta, QStringLiteral("TF_PortaImpressao7"), erros) && ok;
    }
    {
        // the notice as MostraAviso shows it
        TF_Aviso aviso;
        QFont fonte = aviso.lblAviso->font();
        fonte.setPointSize(15);
        aviso.lblAviso->setFont(fonte);
        aviso.lblAviso->setText(TF_Aviso::TextoAviso(QStringLiteral(
            "Brinco já registrado hoje no abate!\rVerifique o D.I.A. do animal antes de continuar.")));
        aviso.btnSim->hide();
        aviso.btnNao->hide();
        ok = Captura(&aviso, pasta, QStringLiteral("TF_Aviso"), erros) && ok;
    }
    {
        // and the form's Yes / No variant
        TF_Aviso pergunta;
        QFont fonte = pergunta.lblAviso->font();
        fonte.setPointSize(15);
        pergunta.lblAviso->setFont(fonte);
        pergunta.lblAviso->setText(QStringLiteral("Deseja reimprimir a última etiqueta?"));
        ok = Captura(&pergunta, pasta, QStringLiteral("TF_Aviso_SimNao"), erros) && ok;
    }
    if (posicionais.size() == 2) {
        try {
            TGlobal_Library biblioteca;
            biblioteca.DBXConnection().Database = posicionais.at(1);
            biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
            biblioteca.conecta();
            TF_PontoControleRastreabilidade1 ponto;
            ponto.FormShow();
            ok = Captura(&ponto, pasta, QStringLiteral("TF_PontoControleRastreabilidade1"), erros) && ok;
            // the status band's states at 1600 x 1000, each named by the state the band is in
            ponto.show();
            ponto.resize(1600, 1000);
            EsperaJanela(&ponto);
            const auto estado = [&](const QString &nome) {
                EsperaJanela(&ponto);
                const QString tipo = TFaixaEstado::nomeTipo(ponto.faixaEstado()->faixa().tipo).toLower();
                const QString arquivo = pasta.filePath(QStringLiteral("faixa-%1-%2.png").arg(nome, tipo));
                if (!ponto.grab().save(arquivo, "PNG")) {
                    erros << "Não foi possível gravar " << QDir::toNativeSeparators(arquivo) << Qt::endl;
                    ok = false;
                }
            };
            TPontoControleLogica &l = ponto.logica();
            estado(QStringLiteral("1-aguardando-brinco"));
            // one animal as the operator takes it through on the demo day: the reader reads the ear
            // tag, F9 opens the genres and Enter takes the one the list offers, F10 the reception
            // stamps the same way, F12 confirms
            Leitura(ponto, QStringLiteral("0105500004821130"));
            estado(QStringLiteral("2-brinco-ok"));
            if (ponto.componente(QStringLiteral("pnlGeneroContainer"))->isVisible())
                EscolheNaLista(ponto, Qt::Key_F9, QStringLiteral("DBLkGenero"));
            if (ponto.componente(QStringLiteral("pnlCarimboContainer"))->isVisible())
                EscolheNaLista(ponto, Qt::Key_F10, QStringLiteral("dblkCarimbo"));
            Pressiona(ponto, Qt::Key_F12);
            if (ponto.faixaEstado()->faixa().tipo != TFaixaEstado::TTipo::Confirmado) {
                erros << "A confirmação do animal de demonstração foi recusada: " << l.faixa().texto << " "
                      << l.faixa().instrucao << Qt::endl;
                ok = false;
            }
            estado(QStringLiteral("3-confirmacao"));
            // the same ear tag read again: refused, with the registration it already has
            Leitura(ponto, QStringLiteral("0105500004821130"));
            estado(QStringLiteral("4-brinco-ja-lido"));
            ponto.alternaCartaoTeclas();
            EsperaJanela(&ponto);
            if (QWidget *cartao = ponto.componente(QStringLiteral("pnlCartaoTeclas")))
                ok = cartao->grab().save(pasta.filePath(QStringLiteral("cartao-teclas.png")), "PNG") && ok;
            ponto.alternaCartaoTeclas();
            ponto.hide();
        } catch (const EErro &e) {
            erros << e.mensagem() << Qt::endl;
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

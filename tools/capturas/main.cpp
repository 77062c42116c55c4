// zelta-capturas <folder> [SERVER NAME]: shows the printer dialog, the port dialog and the notice one
// at a time, grabs each window into a PNG file of the folder and exits. Given an ERP database, it also
// opens the checkpoint on it (company 1), grabs it after its start-up and then, at 1600 x 1000, the
// status band as an animal goes through (faixa-*.png, named by the band's state) and the keys card.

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

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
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
            l.ProcessaCodigo(QStringLiteral("0105500004821130"));
            estado(QStringLiteral("2-brinco-ok"));
            // the genre this point asks for: the first of its list, as F9 and Enter would take it
            const QList<TLinha> generos = ponto.lista(QStringLiteral("DBLkGenero"));
            if (!generos.isEmpty()) {
                ponto.defineChave(QStringLiteral("DBLkGenero"),
                                  generos.constFirst().value(QStringLiteral("ID_ESPECIE_GADO")));
                l.AtribuiGenero();
            }
            const QList<TLinha> carimbos = ponto.lista(QStringLiteral("dblkCarimbo"));
            if (!carimbos.isEmpty()) {
                ponto.defineChave(QStringLiteral("dblkCarimbo"),
                                  carimbos.constFirst().value(QStringLiteral("ID_RECEBIMENTO_GADO")));
                l.AtualizaCarimbo();
            }
            l.ProcessaCodigo(QStringLiteral("900000"));
            estado(QStringLiteral("3-confirmacao"));
            l.ProcessaCodigo(QStringLiteral("0105500004821051"));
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

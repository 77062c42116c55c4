// Every dialog an operator of the checkpoint can meet, opened on the real screens as the operator
// opens them (keys, buttons, the module's search export) on the demo day of a real ERP database, with
// the module loaded as the ERP loads it: no button of any of them speaks English. Each row is a walk:
// the windows that must come up, in order, and what the operator does in each; a window that does
// not come, or one that comes unexpected, fails the row.
#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"
#include "devices/U_ConfiguracaoPortaSerial.h"
#include "module/U_Modulo.h"
#include "tests/suporte/BancoTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Qt's own English captions of standard buttons (QPlatformTheme), "&" removed. "OK" is written the same
// in Portuguese, and the project's own dialogs use it.
const QStringList Ingles{QStringLiteral("Cancel"),
                         QStringLiteral("Yes"),
                         QStringLiteral("No"),
                         QStringLiteral("Yes to All"),
                         QStringLiteral("No to All"),
                         QStringLiteral("Close"),
                         QStringLiteral("Apply"),
                         QStringLiteral("Abort"),
                         QStringLiteral("Retry"),
                         QStringLiteral("Ignore"),
                         QStringLiteral("Save"),
                         QStringLiteral("Save All"),
                         QStringLiteral("Open"),
                         QStringLiteral("Discard"),
                         QStringLiteral("Don't Save"),
                         QStringLiteral("Help"),
                         QStringLiteral("Reset"),
                         QStringLiteral("Restore Defaults"),
                         QStringLiteral("Show Details..."),
                         QStringLiteral("Hide Details..."),
                         QStringLiteral("Close without Saving")};

// One window of a walk: its class or its title (either may be empty) and what the operator does there.
struct TPasso
{
    QString classe;
    QString titulo;
    std::function<void(QWidget *)> acao;
};

// What a row opens on the screen, and the walk through the windows that come.
struct TCaso
{
    QString empresa = QStringLiteral("1");
    QString fixture;
    std::function<void(TF_PontoControleRastreabilidade1 &, const TBancoTeste &)> gatilho;
    QList<TPasso> passos;
};

QString descreve(QWidget *w)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
}

void fecha(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// a click on the window's button of that object name (or, for message boxes, of that standard button)
std::function<void(QWidget *)> clica(const QString &nome)
{
    return [nome](QWidget *w) {
        if (auto *b = w->findChild<QAbstractButton *>(nome)) {
            b->click();
            return;
        }
        fecha(w);
    };
}
std::function<void(QWidget *)> responde(QMessageBox::StandardButton botao)
{
    return [botao](QWidget *w) {
        auto *caixa = qobject_cast<QMessageBox *>(w);
        if (caixa && caixa->button(botao))
            caixa->button(botao)->click();
        else
            fecha(w);
    };
}

// Follows the walk from the event loop (also from the loops of nested dialogs): waits for the window
// of the next step on top, looks at its buttons, then does the step. A window on top that the walk
// does not expect is noted and closed once it has stood a while, so a failing row cannot hang.
class TPercurso
{
public:
    explicit TPercurso(QList<TPasso> passos) : FPassos(std::move(passos))
    {
        QTimer::singleShot(0, [this] { olha(); });
    }
    ~TPercurso() { *FVivo = false; }
    void encerra() { *FVivo = false; }

    int vistos = 0;
    QStringList emIngles;
    QStringList erros;

private:
    bool confere(QWidget *w, const TPasso &p) const
    {
        return (p.classe.isEmpty() || w->inherits(p.classe.toLatin1().constData())) &&
               (p.titulo.isEmpty() || w->windowTitle() == p.titulo);
    }
    void examina(QWidget *w)
    {
        int botoes = 0;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(w) || b->text().isEmpty())
                continue;
            ++botoes;
            QString texto = b->text();
            texto.remove(QLatin1Char('&'));
            if (Ingles.contains(texto))
                emIngles << descreve(w) + QStringLiteral(": ") + texto;
        }
        if (botoes == 0)
            erros << descreve(w) + QStringLiteral(": nenhum botão com texto à vista");
    }
    void rearma()
    {
        const std::shared_ptr<bool> vivo = FVivo;
        QTimer::singleShot(10, [this, vivo] {
            if (*vivo)
                olha();
        });
    }
    void olha()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (w && vistos < FPassos.size() && confere(w, FPassos.at(vistos))) {
            FParada = 0;
            examina(w);
            const auto acao = FPassos.at(vistos).acao;
            ++vistos;
            // armed before the step: the step may open a nested dialog and run its loop
            rearma();
            QApplication::setActiveWindow(w);
            acao(w);
            return;
        }
        if (w && ++FParada >= 300) {
            FParada = 0;
            erros << QStringLiteral("janela inesperada: %1 (esperada: %2)")
                         .arg(descreve(w),
                              vistos < FPassos.size()
                                  ? FPassos.at(vistos).classe + QLatin1Char(' ') + FPassos.at(vistos).titulo
                                  : QStringLiteral("nenhuma"));
            fecha(w);
        }
        rearma();
    }

    QList<TPasso> FPassos;
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);
    int FParada = 0;
};

void tecla(QWidget &form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QTest::keyClick(foco, k, m);
}

QAbstractButton *botao(TF_PontoControleRastreabilidade1 &form, const char *nome)
{
    return qobject_cast<QAbstractButton *>(form.componente(QString::fromLatin1(nome)));
}

// the module's search export, as the ERP calls it
void pesquisa(const TBancoTeste &banco, const QString &sql, bool relatorio)
{
    Modulo::DBSyncXE(QStringLiteral("SERVER NAME=%1\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n")
                         .arg(banco.serverName()));
    Modulo::TPedidoPesquisa pedido;
    pedido.Sql = sql;
    pedido.Relatorio = relatorio;
    Modulo::Pesquisa(pedido);
}

const QString Checkpoint = QStringLiteral("Ponto de Controle da Rastreabilidade #1");

} // namespace

Q_DECLARE_METATYPE(TCaso)

class TstDialogosOperador : public QObject
{
    Q_OBJECT
    QTemporaryDir FEstado;

private Q_SLOTS:
    void initTestCase()
    {
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        // the printer's port file is looked for (and not found) in a folder of the test's own
        qputenv("PONTOCONTROLE_ESTADO", FEstado.path().toUtf8());
        // Qt's translations, as the ERP's process gets them from the module
        Modulo::Carrega();
    }

    void dialogos_data()
    {
        QTest::addColumn<TCaso>("caso");
        {
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                tecla(form, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
            };
            c.passos = {{QStringLiteral("QInputDialog"), QStringLiteral("Código de Barras - MANUAL"), fecha}};
            QTest::newRow("código de barras manual (Shift+Ctrl+B)") << c;
        }
        {
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                tecla(form, Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier);
            };
            c.passos = {{QStringLiteral("QInputDialog"), QStringLiteral("Alteração Data Abate"), fecha}};
            QTest::newRow("data de abate (Shift+Ctrl+D)") << c;
        }
        {
            // without the schedule's sequence F3 opens the lot search
            TCaso c;
            c.fixture = QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0");
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                tecla(form, Qt::Key_F3);
            };
            c.passos = {
                {QStringLiteral("TF_PontoControlePesquisaLote"), QStringLiteral("Pesquisa Lote"), fecha}};
            QTest::newRow("pesquisa de lote (F3)") << c;
        }
        {
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                botao(form, "B_Impressora")->click();
            };
            c.passos = {
                {QStringLiteral("TF_Impressora"), QStringLiteral("Configurações de Impressão"), fecha}};
            QTest::newRow("impressora") << c;
        }
        {
            // the port, then "Enviar" answered No, then Yes with no port chosen (the error box)
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                botao(form, "B_CarregarGRF")->click();
            };
            const QString grf = QStringLiteral("Impressão Etiquetas GRF");
            c.passos = {
                {QStringLiteral("TF_ImpressaoGRF7"), grf, clica(QStringLiteral("btnPorta"))},
                {QStringLiteral("TF_PortaImpressao7"), QStringLiteral("Porta Impressão"), fecha},
                {QStringLiteral("TF_ImpressaoGRF7"), grf, clica(QStringLiteral("btnConfirmar"))},
                {QStringLiteral("QMessageBox"), QStringLiteral("Confirmação"), responde(QMessageBox::No)},
                {QStringLiteral("TF_ImpressaoGRF7"), grf, clica(QStringLiteral("btnConfirmar"))},
                {QStringLiteral("QMessageBox"), QStringLiteral("Confirmação"), responde(QMessageBox::Yes)},
                {QStringLiteral("QMessageBox"), QStringLiteral("Erro"), fecha},
                {QStringLiteral("TF_ImpressaoGRF7"), grf, clica(QStringLiteral("B_Sair"))}};
            QTest::newRow("carga de GRF") << c;
        }
        {
            // a reader on a port that does not exist: the warning at start-up, then its setup button
            // with a baud rate that is no number (the dialog's own warning)
            TCaso c;
            c.fixture = QStringLiteral(
                "UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, TIPO_LEITOR = 'S', "
                "PORTA_LEITOR = '/dev/zelta-porta-que-nao-existe' WHERE ESTACAO = 'ESTACAO-DEMO'");
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                botao(form, "btnLeitorCodBar")->click();
            };
            const QString serial = QStringLiteral("Configurações da Porta Serial");
            c.passos = {{QStringLiteral("QMessageBox"), QStringLiteral(".:: Advertência ::."), fecha},
                        {QStringLiteral("TF_ConfiguracaoPortaSerial"), serial,
                         [](QWidget *w) {
                             auto *d = static_cast<TF_ConfiguracaoPortaSerial *>(w);
                             d->cbBaudRate->setEditText(QStringLiteral("rápido"));
                             d->accept();
                         }},
                        {QStringLiteral("QMessageBox"), serial, fecha},
                        {QStringLiteral("TF_ConfiguracaoPortaSerial"), serial, fecha}};
            QTest::newRow("leitor sem porta e configuração da porta") << c;
        }
        {
            // company 2 reads the badge at the second checkpoint: F4 here gives the notice
            TCaso c;
            c.empresa = QStringLiteral("2");
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                tecla(form, Qt::Key_F4);
            };
            c.passos = {{QStringLiteral("TF_Aviso"), QString(), clica(QStringLiteral("btnOk"))}};
            QTest::newRow("aviso") << c;
        }
        {
            // a second copy of a sequence the day does not have
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &) {
                botao(form, "SpeedButton2")->click();
                QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
                QTest::keyClicks(foco, QStringLiteral("999"));
                tecla(form, Qt::Key_Return);
            };
            c.passos = {{QStringLiteral("QMessageBox"), Checkpoint, fecha}};
            QTest::newRow("etiqueta não encontrada") << c;
        }
        {
            // a statement the database refuses while the connection is fine: the error box
            TCaso c;
            c.fixture = QStringLiteral("UPDATE ZELTA_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 0");
            c.gatilho = [](TF_PontoControleRastreabilidade1 &form, const TBancoTeste &banco) {
                // on PostgreSQL as the owner of the tables, not the application's role
                auto lib = banco.conecta(QStringLiteral("1"));
                TBancoTeste::executa(
                    *lib, QStringLiteral("%1ALTER TABLE ZELTA_PEC.DESTINO_ABATE RENAME TO "
                                         "DESTINO_ABATE_FORA")
                              .arg(banco.postgres() ? QStringLiteral("RESET ROLE;\n") : QString()));
                lib.reset();
                tecla(form, Qt::Key_F3);
            };
            c.passos = {{QStringLiteral("QMessageBox"), QStringLiteral("Erro"), fecha}};
            QTest::newRow("erro do banco") << c;
        }
        {
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &, const TBancoTeste &banco) {
                pesquisa(banco, QStringLiteral("SELECT ID_RACA, DESCRICAO FROM ZELTA_PEC.RACA"), false);
            };
            c.passos = {{QStringLiteral("TF_PesquisaGlobal7"), QString(), fecha}};
            QTest::newRow("pesquisa global") << c;
        }
        {
            // neither situation ticked: the dialog's notice
            TCaso c;
            c.gatilho = [](TF_PontoControleRastreabilidade1 &, const TBancoTeste &banco) {
                pesquisa(banco, QStringLiteral("SELECT ID_ENTIDADE, NOME, ATIVO FROM ZELTA_VEN.ENTIDADE"),
                         true);
            };
            c.passos = {{QStringLiteral("TF_PesquisaGlobal7Report"), QString(),
                         [](QWidget *w) {
                             for (QCheckBox *caixa : w->findChildren<QCheckBox *>())
                                 if (caixa->objectName() == QLatin1String("chkAtivos") && caixa->isChecked())
                                     caixa->click();
                         }},
                        {QStringLiteral("QMessageBox"), QStringLiteral("Informação"), fecha},
                        {QStringLiteral("TF_PesquisaGlobal7Report"), QString(), fecha}};
            QTest::newRow("pesquisa de relatório") << c;
        }
    }

    void dialogos()
    {
        QFETCH(TCaso, caso);
        TBancoTeste banco(true);
        auto lib = banco.conecta(caso.empresa);
        if (!caso.fixture.isEmpty())
            TBancoTeste::executa(*lib, caso.fixture);

        TPercurso percurso(caso.passos);
        {
            TF_PontoControleRastreabilidade1 form;
            form.FormShow();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.activateWindow();
            try {
                caso.gatilho(form, banco);
            } catch (const EErro &e) {
                QFAIL(qPrintable(QStringLiteral("falha ao abrir: ") + e.mensagem()));
            }
            form.close();
        }
        percurso.encerra();
        QVERIFY2(percurso.erros.isEmpty(), qPrintable(percurso.erros.join(QLatin1String("; "))));
        QVERIFY2(percurso.vistos == caso.passos.size(),
                 qPrintable(
                     QStringLiteral("%1 de %2 janelas vieram").arg(percurso.vistos).arg(caso.passos.size())));
        QVERIFY2(percurso.emIngles.isEmpty(), qPrintable(percurso.emIngles.join(QLatin1String("; "))));
    }
};

QTEST_MAIN(TstDialogosOperador)
#include "tst_dialogos_operador.moc"

/*
 * Runs the module from load to unload for its host. Carrega makes a QApplication when the host has
 * none, installs Portuguese Qt translations and the default print queue, then creates the shared
 * library object and both search dialogs. DBSyncXE fills the connection parameters from the host's
 * text and connects. Ex_F_PontoControleRastreabilidade1 opens the checkpoint form either modally
 * or left open; open forms stay in a list of guarded pointers. LibExit deletes, in this order,
 * those forms, the dialogs, the library and the application object the module made, and Pesquisa
 * reuses the same dialogs for a lookup inside the process.
 */
#include "module/U_Modulo.h"

#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/LogOperacional.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"
#include "dialogs/C_PesquisaGlobal7.h"
#include "dialogs/C_PesquisaGlobal7Report.h"
#include "labels/U_FilaImpressaoPadrao.h"

#include "ZeltaVersao.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>
#include <utility>

namespace Modulo {

namespace {
// the application object the module made itself, when its host had none
QApplication *aplicacaoPropria = nullptr;

// Nothing is made when a core application already exists. argc and argv are static because
// QApplication keeps referring to them for its whole life, and the pointer is kept so that LibExit
// deletes only an object the module made itself.
void garanteAplicacao()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char nome[] = "pontocontrole1";
    static char *argv[] = {nome, nullptr};
    aplicacaoPropria = new QApplication(argc, argv);
}

// Qt's own words (the standard buttons of message boxes and input boxes) in Portuguese, from
// Debian's qt6-translations-l10n, unless the host program already translates them
void instalaTraducaoQt()
{
    // If the standard button's word comes back as anything but the English word, some translator
    // is already installed, so none is added on top of it.
    if (QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"))
        return;
    // The translator is parented to the application, so once installed it goes with it. If loading
    // fails it is deleted at once, and only a log line says the buttons stay in English.
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(traducao);
    } else {
        delete traducao;
        LogOperacional::Registra(QStringLiteral("Traduções do Qt em português não encontradas (pacote "
                                                "qt6-translations-l10n): os botões padrão ficam em inglês."));
    }
}

// The module's version in a corner of the checkpoint, small and grey, kept in place when it resizes
class TVersaoNoCanto : public QLabel
{
public:
    // The font shrinks to three quarters of its size, and clicks pass through to the form. The
    // label is sized to its text, and it watches the form's events so that it moves back to its
    // corner on every resize and show.
    explicit TVersaoNoCanto(QWidget *janela) : QLabel(QStringLiteral("v" ZELTA_VERSAO), janela)
    {
        setObjectName(QStringLiteral("lblVersao"));
        QFont fonte = font();
        fonte.setPointSizeF(fonte.pointSizeF() * 0.75);
        setFont(fonte);
        setStyleSheet(QStringLiteral("color: gray;"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        adjustSize();
        janela->installEventFilter(this);
        posiciona();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The base result is returned, so the form still gets the event and the label only reacts
        // to it.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            posiciona();
        return QLabel::eventFilter(o, e);
    }

private:
    void posiciona()
    {
        // Bottom-right corner, 4 pixels in from the right and 2 up from the bottom: in an 800×600
        // form a 40×14 label lands at (756, 584). raise keeps it above widgets the form creates
        // later.
        move(parentWidget()->width() - width() - 4, parentWidget()->height() - height() - 2);
        raise();
    }
};
} // namespace

QStringList LinhasConexao(const QString &texto)
{
    // CR LF is tried before a lone CR or LF, so a Windows line break yields one line and not an
    // empty one between two.
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = texto.split(fimDeLinha);
    // Only one empty last piece, left by a trailing break, is dropped: "A=1\r\nB=2\r\n" gives two
    // lines, and an empty text gives an empty list.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString ValorConexao(const QStringList &linhas, const QString &nome)
{
    for (const QString &linha : linhas) {
        // Only the first "=" splits name from value, so a value may hold "=" itself. The name is
        // not trimmed, so a blank before the "=" prevents a match.
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        if (eq >= 0 && linha.left(eq).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(eq + 1);
    }
    return QString();
}

static QList<QPointer<TF_PontoControleRastreabilidade1>> &formsAbertos()
{
    // QPointer turns null when its form is deleted elsewhere. The nulls are pruned on every
    // access, so callers see only living forms.
    static QList<QPointer<TF_PontoControleRastreabilidade1>> lista;
    // forms already gone leave no trace
    lista.removeAll(nullptr);
    return lista;
}

bool RelogioDivergente(const QDateTime &servidor, const QDateTime &local)
{
    // The comparison below is strict, so a gap of exactly 3 hours is not divergent.
    constexpr qint64 limite = 3 * 60 * 60 * 1000; // 0.125 day
    // both as wall-clock readings, whatever time zone each came with: on a daylight-saving day the
    // elapsed time and the difference of the clocks are an hour apart
    const QDateTime s(servidor.date(), servidor.time(), Qt::UTC);
    const QDateTime l(local.date(), local.time(), Qt::UTC);
    // Both are read as UTC, so the displayed readings are compared. With the server at 10:00 and
    // the station at 13:00:01 on the same day, the gap is 3 h 1 s and counts as divergent;
    // 13:00:00 does not.
    const qint64 diferenca = s.msecsTo(l);
    return diferenca < -limite || diferenca > limite;
}

void Carrega()
{
    // Each shared object is created only when it is missing, so a second call keeps the existing
    // ones.
    garanteAplicacao();
    instalaTraducaoQt();
    InstalaFilaImpressaoPadrao();
    if (!Global_Library)
        Global_Library = new TGlobal_Library();
    if (!F_PesquisaGlobal7)
        F_PesquisaGlobal7 = new TF_PesquisaGlobal7();
    if (!F_PesquisaGlobal7Report)
        F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report();
    CarregaFormatoEstacao();
    // This is set after the workstation's format is loaded, so the module's dates are always
    // dd/MM/yyyy whatever the station uses.
    FormatoModulo().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    LogOperacional::Registra(
        QStringLiteral("Módulo pontocontrole1 versão %1 carregado.").arg(QStringLiteral(ZELTA_VERSAO)));
}

void DBSyncXE(const QString &textoConexao)
{
    garanteAplicacao();
    // Loads the module when the host connects first, or after LibExit has cleared the library.
    if (!Global_Library)
        Carrega();
    const QStringList linhas = LinhasConexao(textoConexao);
    TParametrosConexao &p = Global_Library->DBXConnection();
    p.Database = ValorConexao(linhas, QStringLiteral("SERVER NAME"));
    p.UserName = ValorConexao(linhas, QStringLiteral("USER NAME"));
    p.Password = ValorConexao(linhas, QStringLiteral("PASSWORD"));
    const QString empresa = ValorConexao(linhas, QStringLiteral("DEFAULT COMPANY"));
    // DEFAULT COMPANY is removed when it is absent, so a company from an earlier connection does
    // not linger. Missing names leave the other fields empty.
    if (empresa.isEmpty())
        p.Params.remove(QStringLiteral("DEFAULT COMPANY"));
    else
        p.Params.insert(QStringLiteral("DEFAULT COMPANY"), empresa);
    Global_Library->conecta();
}

void SetEmpresa(double codigo)
{
    TGlobal_Library::instancia()->SetEmpresa(codigo);
}

void Ex_F_PontoControleRastreabilidade1(bool modal)
{
    F_PontoControleRastreabilidade1 = new TF_PontoControleRastreabilidade1();
    // The version label is a child of the form, so it is deleted with it.
    new TVersaoNoCanto(F_PontoControleRastreabilidade1);
    formsAbertos().append(F_PontoControleRastreabilidade1);
    // When not modal and FormShow throws, the form is deleted and the error rethrown. Otherwise
    // the form stays shown and listed until it is deleted elsewhere or by LibExit.
    if (!modal) {
        try {
            F_PontoControleRastreabilidade1->FormShow();
        } catch (...) {
            delete F_PontoControleRastreabilidade1.data();
            throw;
        }
        F_PontoControleRastreabilidade1->show();
        return;
    }
    // The modal form is owned here, so it is deleted on every way out: after the clock warning,
    // when FormShow throws, or when exec returns. Only the modal path checks the clock.
    std::unique_ptr<TF_PontoControleRastreabilidade1> form(F_PontoControleRastreabilidade1.data());
    if (RelogioDivergente(DataHoraServidor(), QDateTime::currentDateTime())) {
        QMessageBox::warning(nullptr, QStringLiteral("Atenção"), QString::fromUtf8(AvisoRelogio),
                             QMessageBox::Ok);
        return;
    }
    form->FormShow();
    form->exec();
}

std::optional<QStringList> Pesquisa(const TPedidoPesquisa &pedido)
{
    if (!Global_Library || !F_PesquisaGlobal7 || !F_PesquisaGlobal7Report)
        throw EErro(QStringLiteral("O módulo não está carregado."));
    if (!Global_Library->conectado())
        throw EErro(QStringLiteral("O módulo não está conectado ao banco de dados."));
    if (pedido.Relatorio) {
        TF_PesquisaGlobal7Report *f = F_PesquisaGlobal7Report;
        f->parametrosPesquisa.Sql = pedido.Sql;
        f->parametrosPesquisa.DefaultField = pedido.ColunaPadrao;
        f->parametrosPesquisa.DefaultOperator = pedido.OperadorPadrao;
        f->parametrosPesquisa.utilizaMultiplasSelecao = pedido.MultiplaSelecao;
        // ResultField counts from 0, while Campo counts from 1.
        f->ResultField = pedido.Campo - 1;
        // the error of the opening goes to the program that asked, not to a box on the screen
        f->defineErroSemCaixa(true);
        std::optional<QStringList> lista;
        try {
            lista = f->Open();
        } catch (...) {
            // The flag is reset on the exception path and on the normal path, so later openings
            // from the screen show their errors in a box again.
            f->defineErroSemCaixa(false);
            throw;
        }
        f->defineErroSemCaixa(false);
        // A nullopt with no recorded error means the operator cancelled. A nullopt with an error
        // becomes an EErro.
        if (!lista && !f->UltimoErro().isEmpty())
            throw EErro(f->UltimoErro());
        return lista;
    }
    TF_PesquisaGlobal7 *f = F_PesquisaGlobal7;
    const TValor valor =
        f->Open(pedido.Sql, pedido.Campo, pedido.ColunaPadrao, pedido.OperadorPadrao, pgStyle::pgWordSearch);
    // The generic dialog always returns a value, so only Confirmado tells a cancel apart.
    if (!f->Confirmado())
        return std::nullopt;
    return QStringList{valor.comoTexto()};
}

void LibExit()
{
    LogOperacional::Registra(
        QStringLiteral("Módulo pontocontrole1 versão %1 encerrado.").arg(QStringLiteral(ZELTA_VERSAO)));
    // every checkpoint left open without waiting goes with the module (its code goes with dlclose)
    const auto formularios = std::exchange(formsAbertos(), {});
    // The list is emptied before any form is deleted. Each global below is cleared before its
    // object is deleted, and the application object goes last, only when the module made it.
    for (const auto &f : formularios)
        delete f.data();
    auto *pesquisa = F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete pesquisa;
    auto *relatorio = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete relatorio;
    auto *biblioteca = Global_Library;
    Global_Library = nullptr;
    delete biblioteca;
    if (aplicacaoPropria) {
        delete aplicacaoPropria;
        aplicacaoPropria = nullptr;
    }
}

} // namespace Modulo

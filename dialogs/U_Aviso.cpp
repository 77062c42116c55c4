/*
 * Shows a fixed-size modal notice, records which of its three buttons closed it and can sound an
 * error sound when it appears. MostraAviso builds a parentless TF_Aviso, cleans the text with
 * TextoAviso, hides Sim and Não and runs exec. Each button slot stores its code in resposta and
 * passes the same code to done, so exec returns it. On shows the application asks for, showEvent
 * centres the dialog and calls FormShow, which plays the sound through TocaSomErro when
 * DisparaSomErro was set beforehand. keyPressEvent sends Enter and Escape to whichever buttons are
 * not hidden.
 */
#include "dialogs/U_Aviso.h"

#include "data/Configuracao.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

namespace {

// Code points up to 0x20 cover the space and every C0 control such as tab, CR and LF; the category
// and isSpace tests add the other control and Unicode space characters.
bool EhBrancoOuControle(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control || c.isSpace();
}

// The sound player: the configured program, else the first known one on the PATH.
QString ProgramaSom()
{
    const QString configurado = Configuracao::valor(QStringLiteral("Aviso/ProgramaSom")).toString().trimmed();
    if (!configurado.isEmpty()) {
        // An existing executable path is returned made absolute, so a relative setting resolves
        // against the working directory.
        const QFileInfo programa(configurado);
        if (programa.isFile() && programa.isExecutable())
            return programa.absoluteFilePath();
        // A configured name that is not an executable file is looked up on the PATH; when that
        // fails the empty result is returned and the paplay and aplay defaults are not tried.
        return QStandardPaths::findExecutable(configurado);
    }
    // Tried in this order, so paplay is preferred when both are installed.
    for (const QString &nome : {QStringLiteral("paplay"), QStringLiteral("aplay")}) {
        const QString caminho = QStandardPaths::findExecutable(nome);
        if (!caminho.isEmpty())
            return caminho;
    }
    // Empty means no player, and TocaSomErro then falls back to the beep.
    return QString();
}

} // namespace

TF_Aviso::TF_Aviso(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Aviso"));
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A fixed size makes long texts wrap inside the label instead of growing the window, and
    // showEvent centres using this width and height.
    setFixedSize(605, 222);

    pnlAviso = new QFrame(this);
    pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
    pnlAviso->setFrameShape(QFrame::Panel);
    pnlAviso->setFrameShadow(QFrame::Sunken);
    pnlAviso->setAutoFillBackground(true);
    pnlAviso->setBackgroundRole(QPalette::Window);

    lblAviso = new QLabel(QStringLiteral("Aviso"), pnlAviso);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    // Plain text keeps markup-like characters in a notice from being rendered as rich text.
    lblAviso->setTextFormat(Qt::PlainText);
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setWordWrap(true);

    btnSim = new QPushButton(QStringLiteral("&Sim"), pnlAviso);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnOk = new QPushButton(QStringLiteral("&OK"), pnlAviso);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnNao = new QPushButton(QStringLiteral("&Não"), pnlAviso);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton *botao : {btnSim, btnOk, btnNao})
        botao->setMinimumSize(90, 30);
    connect(btnOk, &QPushButton::clicked, this, &TF_Aviso::btnOkClick);
    connect(btnSim, &QPushButton::clicked, this, &TF_Aviso::btnSimClick);
    connect(btnNao, &QPushButton::clicked, this, &TF_Aviso::btnNaoClick);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnSim);
    // With the stretches, Sim sits at the left edge, OK in the centre and Não at the right,
    // whichever of them are hidden.
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addStretch(1);
    botoes->addWidget(btnNao);

    auto *painel = new QVBoxLayout(pnlAviso);
    painel->setContentsMargins(4 + 8, 4 + 8, 4 + 8, 4 + 8);
    // Stretch factor 1 gives the label all spare height, which pushes the buttons to the bottom.
    painel->addWidget(lblAviso, 1);
    painel->addLayout(botoes);

    auto *formulario = new QVBoxLayout(this);
    formulario->setContentsMargins(0, 0, 0, 0);
    formulario->addWidget(pnlAviso);

    // Initial focus is on OK; MostraAviso sets it again after hiding the other buttons.
    btnOk->setFocus();
}

// Trims both ends with EhBrancoOuControle, then normalises line ends. CR LF is replaced before a
// lone CR, so each pair becomes one break, not two. Example: two spaces, CR LF, A, CR, B, CR LF
// trims to A CR B and returns A LF B.
QString TF_Aviso::TextoAviso(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && EhBrancoOuControle(texto.at(inicio)))
        ++inicio;
    // fim > inicio stops this scan where the first one ended, so an all-blank text gives an empty
    // string.
    while (fim > inicio && EhBrancoOuControle(texto.at(fim - 1)))
        --fim;
    QString limpo = texto.mid(inicio, fim - inicio);
    limpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    limpo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return limpo;
}

void TF_Aviso::btnOkClick()
{
    // The same code is kept in resposta and returned by exec through done: 1 for OK here, 6 for
    // Sim and 7 for Não.
    resposta = 1;
    done(resposta);
}

void TF_Aviso::btnSimClick()
{
    resposta = 6;
    done(resposta);
}

void TF_Aviso::btnNaoClick()
{
    resposta = 7;
    done(resposta);
}

void TF_Aviso::TocaSomErro()
{
    try {
        const QString arquivo = Configuracao::valor(QStringLiteral("Aviso/ArquivoSom")).toString();
        // The file must exist as a regular file; an unset or missing file goes straight to the
        // beep.
        if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) {
            const QString programa = ProgramaSom();
            // the file goes as an argument, never through a shell
            if (!programa.isEmpty() && QProcess::startDetached(programa, {arquivo})) {
                // Success only means the player process started; the dialog neither waits for it
                // nor checks how it ended.
                FSomTocado = SomArquivo;
                return;
            }
        }
        QApplication::beep();
        // FBipes is never reset, so it counts beeps across every showing of this dialog object.
        ++FBipes;
        FSomTocado = SomBipe;
    } catch (...) {
        // a notice is never held up by its sound
    }
}

void TF_Aviso::FormShow()
{
    if (DisparaSomErro)
        TocaSomErro();
}

void TF_Aviso::showEvent(QShowEvent *evento)
{
    // Only shows the application asks for, such as show or exec, centre the dialog and sound. A
    // spontaneous show from the window system, such as restoring a minimised window, does neither.
    if (!evento->spontaneous()) {
        if (QScreen *tela = QGuiApplication::primaryScreen())
            move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        FormShow();
    }
    QDialog::showEvent(evento);
}

void TF_Aviso::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // a focused button has already taken its Enter; otherwise OK, else Sim
        if (!btnOk->isHidden())
            btnOk->click();
        else if (!btnSim->isHidden())
            btnSim->click();
        // Accepted even when no button was clicked, so QDialog's own Enter handling never runs.
        evento->accept();
        return;
    case Qt::Key_Escape:
        // Escape presses Não only when it is shown. Otherwise the key is swallowed, so with
        // MostraAviso's layout Escape does not close the notice.
        if (!btnNao->isHidden())
            btnNao->click();
        evento->accept();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void MostraAviso(const QString &texto, int tamanhoFonte, bool somErro)
{
    // one dialog per notice, released however the showing ends
    auto aviso = std::make_unique<TF_Aviso>();
    // A size of zero or less keeps the label's default font.
    if (tamanhoFonte > 0) {
        QFont fonte = aviso->lblAviso->font();
        fonte.setPointSize(tamanhoFonte);
        aviso->lblAviso->setFont(fonte);
    }
    aviso->lblAviso->setText(TF_Aviso::TextoAviso(texto));
    aviso->DisparaSomErro = somErro;
    // Only OK stays, so Enter presses OK and Escape does nothing.
    aviso->btnSim->hide();
    aviso->btnNao->hide();
    aviso->btnOk->show();
    aviso->btnOk->setFocus();
    // Blocks until a button or the close box ends the dialog; the result is not used.
    aviso->exec();
}

#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The large, centred notice the operator acknowledges on the shop floor: a big text, the buttons
// Sim / OK / Não and, on request, the error sound. The button that closed it is kept in resposta:
// 1 (OK), 6 (Sim) or 7 (Não); closing it by the window's close box leaves 0.
//
// The error sound is the file named by the setting Aviso/ArquivoSom, played by the program of the
// setting Aviso/ProgramaSom (by default the first of paplay and aplay found on the PATH). Without a
// file, or with no player to run it, the system beep sounds instead.
class TF_Aviso : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Aviso(QWidget *parent = nullptr);

    enum TSomAviso
    {
        SemSom,
        SomArquivo,
        SomBipe
    };

    QFrame *pnlAviso = nullptr;
    QLabel *lblAviso = nullptr;
    QPushButton *btnSim = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnNao = nullptr;

    int resposta = 0;
    bool DisparaSomErro = false;

    // What the last showing sounded, and how many beeps it gave.
    TSomAviso SomTocado() const { return FSomTocado; }
    int Bipes() const { return FBipes; }

    // The notice text with surrounding blanks and control characters removed and each carriage return
    // (alone or before a line feed) turned into a line break.
    static QString TextoAviso(const QString &texto);

public Q_SLOTS:
    void btnOkClick();
    void btnSimClick();
    void btnNaoClick();

protected:
    void FormShow();
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void TocaSomErro();

    TSomAviso FSomTocado = SemSom;
    int FBipes = 0;
};

// Shows a notice modally with only the OK button and returns when the operator closes it.
void MostraAviso(const QString &texto, int tamanhoFonte, bool somErro);

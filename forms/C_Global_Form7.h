#pragma once

#include <QDialog>
#include <QFrame>
#include <QIcon>

class QKeyEvent;
class QToolButton;

// Tag of a control: the number the toolbar packing orders it by. Kept as the dynamic property "Tag";
// a control without one has Tag 0.
int TagDe(const QObject *controle);
void DefineTag(QObject *controle, int tag);

// Packs the controls of a toolbar (a container whose direct child widgets sit at absolute positions):
// with N children, for each Tag t from 0 to N - 1 the first child (in the container's child order) whose
// Tag is t is moved to the running left position, when it is not hidden, and the position advances by
// its width. Children without a turn (a repeated Tag, or a Tag of N or more) and hidden children stay
// where they are; hidden children take no room.
void AjustaBarraFerramentas(QWidget *barra);

// Base of every screen of the module: a fixed, centred dialog with the white toolbar strip at the top,
// key preview (the form sees each key before the focused control) and Enter moving to the next control.
//
// Layout: Panel_ToolBar (37 pixels high) holds Panel_TopToolBar (5-pixel margin), ToolBar1 (30 pixels,
// controls placed by absolute position, buttons 26 x 70) with Template_Separator1 and
// Panel_Separator_1, and the bottom line Bevel_Panel. Below it, Corpo receives the screen's own
// controls (a layout or absolute positions, as the screen prefers).
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    static constexpr int AlturaBarra = 37;
    static constexpr int AlturaToolBar = 30;
    static constexpr int AlturaBotao = 26;
    static constexpr int LarguraBotao = 70;

    QWidget *Panel_ToolBar = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QWidget *ToolBar1 = nullptr;
    QWidget *Template_Separator1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Corpo = nullptr;

    bool KeyPreview() const { return FKeyPreview; }
    void setKeyPreview(bool ligado) { FKeyPreview = ligado; }

    // A toolbar button (26 x 70, caption under its glyph) placed after the toolbar's visible controls.
    QToolButton *NovoBotaoBarra(const QString &nome, const QString &legenda, const QString &dica,
                                const QIcon &icone = QIcon());
    // Puts a control into ToolBar1, after the visible controls already there, centred in its height.
    void AdicionaNaBarra(QWidget *controle);

protected:
    // Key preview. FormKeyDown sees every key pressed while a control of this form has the focus (or
    // the form itself); returning true swallows the key. Keys that carry a character then go to
    // FormKeyPress, with the same rule. Both run only while KeyPreview() is on.
    virtual bool FormKeyDown(QKeyEvent *evento);
    // Enter: in a grid (a table view) selects the next column, wrapping to the first, and lets the key
    // reach the grid; on a button presses it; elsewhere swallows the key and moves the focus to the next
    // control in tab order.
    virtual bool FormKeyPress(QKeyEvent *evento);

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void AjustaLarguraBarra();

    bool FKeyPreview = true;
    bool FPosicionado = false;
};

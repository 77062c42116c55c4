#pragma once

#include <QMetaObject>
#include <QWidget>

class TLeitorSerial;

// A reader's status lamp: green while the reader's port is open, dark otherwise. Hint "Leitor Ativado".
class TLampadaLeitor : public QWidget
{
    Q_OBJECT
public:
    explicit TLampadaLeitor(QWidget *pai = nullptr);

    // Follows the reader's state from now on (nullptr: follows nothing and goes dark).
    void acompanha(const TLeitorSerial *leitor);

    bool ligada() const { return FLigada; }
    void setLigada(bool ligada);

    QSize sizeHint() const override { return QSize(18, 18); }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    bool FLigada = false;
    QMetaObject::Connection FConexao;
};

#pragma once

#include "checkpoint/ITelaPontoControle.h"
#include "checkpoint/U_EscalaTela.h"
#include "forms/C_Single_Form.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TPontoControleLogica;
class TFaixaEstadoTela;
class TCartaoTeclasTela;

// The first traceability checkpoint of the slaughter line: the Qt screen of the checkpoint logic.
// It lays out the elements, implements what the logic asks of its screen and forwards keys, reader
// packets and timers to the logic.
class TF_PontoControleRastreabilidade1 : public TCF_Single_Form7, public ITelaPontoControle
{
    Q_OBJECT
public:
    explicit TF_PontoControleRastreabilidade1(QWidget *parent = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    TPontoControleLogica &logica() { return *FLogica; }
    // A screen element by its component name (nullptr when there is none).
    QWidget *componente(const QString &nome) const { return FComponentes.value(nome); }

    // The start-up sequence; run before the form is shown. Errors reach the caller.
    void FormShow();

    // ITelaPontoControle
    void defineTexto(const QString &componente, const QString &texto) override;
    void defineCor(const QString &componente, quint32 fundo) override;
    void defineCorFonte(const QString &componente, quint32 cor) override;
    void defineTamanhoFonte(const QString &componente, int pontos) override;
    void mostra(const QString &componente, bool visivel) override;
    bool visivel(const QString &componente) const override;
    void habilita(const QString &componente, bool habilitado) override;
    bool habilitado(const QString &componente) const override;
    void foca(const QString &componente, bool selecionaTexto) override;
    int medida(const QString &componente, TMedida medida) const override;
    void defineMedida(const QString &componente, TMedida medida, int valor) override;
    void limpaLinhas(const QString &componente) override;
    void adicionaLinha(const QString &componente, const QString &linha) override;
    void marcaItem(const QString &componente, int indice, bool marcado) override;
    void defineLista(const QString &componente, const QList<TLinha> &linhas, const QString &colunaChave,
                     const QString &colunaTexto) override;
    void defineChave(const QString &componente, const TValor &chave) override;
    void abreLista(const QString &componente, bool aberta) override;
    void defineGrade(const QString &componente, const QList<TLinha> &linhas) override;
    void acrescentaGrade(const QString &componente, const QList<TLinha> &linhas) override;
    // What the widgets hold now, for whoever looks at the screen (the checkpoint never asks: the
    // fields' values reach it as the operator changes them).
    QString texto(const QString &componente) const;
    QStringList linhas(const QString &componente) const;
    bool itemMarcado(const QString &componente, int indice) const;
    QList<TLinha> lista(const QString &componente) const;
    TValor chave(const QString &componente) const;
    bool listaAberta(const QString &componente) const;
    std::optional<QString> caixaEntrada(const QString &titulo, const QString &prompt,
                                        const QString &padrao) override;
    int escolheLote(const QList<TLinha> &lotes) override;
    void aviso(const QString &texto, int tamanhoFonte, bool somErro) override;
    void somErro() override;
    void advertencia(const QString &titulo, const QString &texto) override;
    void erro(const QString &texto) override;
    void ativaTimer(const QString &componente, bool ativo) override;
    void defineKeyPreview(bool ligado) override;
    void ajustaBarraFerramentas() override;
    void processaEventos() override;
    void mensagemCaixa(const QString &texto) override;
    bool escolheImpressora(QString &porta) override;
    void impressaoGRF() override;
    void mostraFaixa(const TFaixaEstado &faixa) override;

    // the status band, and the factor the rows have grown by with the window
    TFaixaEstadoTela *faixaEstado() const { return FFaixa; }
    double escala() const;
    // shows or hides the keys and codes card (Shift+Ctrl+A)
    void alternaCartaoTeclas();

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    bool FormKeyDown(QKeyEvent *evento) override;
    bool FormKeyPress(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    struct TListaTela
    {
        QList<TLinha> linhas;
        QString colunaChave;
    };

    // runs an operation of the logic from an event, showing its failure instead of letting it escape
    void executaProtegido(const std::function<void()> &operacao);
    // a key or a click that reached the window while an input was being handled: delivered again
    // in its turn
    void adiaEvento(QObject *destino, QEvent *evento);
    // the event being delivered again (nullptr when none)
    QEvent *FEventoReentregue = nullptr;
    // inputs are held until the screen is first shown
    bool FEntradasRetidas = false;
    template <typename T> T *cria(const QString &nome, QWidget *pai);
    QLabel *criaPainelAtalho(const QString &nome, const QString &tecla, const QString &dica, QWidget *pai);
    QLabel *criaRotulo(const QString &texto, QWidget *pai, int x, int y, int largura);
    void montaTela();
    QWidget *criaLinha(QWidget *pai);
    // the entry fields' events: focus, Enter and F-keys, key filters, type-ahead
    void ligaCampos();
    QPushButton *botao(const QString &nome) const;
    bool eventoCampo(const QString &campo, QWidget *w, QEvent *evento);

    // entry field widget -> its component name (before the logic: the window-wide event filter looks
    // at it from the first child on)
    QHash<QObject *, QString> FCampos;
    // the drop-down of each lookup -> the lookup's component name
    QHash<QObject *, QString> FListasAbertas;
    std::unique_ptr<TPontoControleLogica> FLogica;
    QHash<QString, QWidget *> FComponentes;
    QHash<QString, TListaTela> FListas;
    QTimer *TimerLimpaMensagem = nullptr;
    bool FFechando = false;
    TFaixaEstadoTela *FFaixa = nullptr;
    TCartaoTeclasTela *FCartao = nullptr;
    // the form's size as the checkpoint asks for it; the window may be larger
    QSize FTamanhoProjeto;
    TEscalaTela FEscala;
    void defineTamanhoProjeto(const QSize &novo);
    void aplicaEscala();
};

// The checkpoint form of the last opening.
extern QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;

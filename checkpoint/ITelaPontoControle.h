#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "checkpoint/U_FaixaEstado.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the checkpoint needs of its screen; only its presenter (TApresentadorPontoControle) calls it.
// Elements are named by their component names (lblMensagem, pnlAtalhoBrinco, edtBrinco, ...); the
// form itself is "Form". The screen is told what to show; what the operator types, chooses or ticks
// it reports to the checkpoint as inputs, and is never asked for it.
class ITelaPontoControle
{
public:
    virtual ~ITelaPontoControle() = default;

    // captions and texts
    virtual void defineTexto(const QString &componente, const QString &texto) = 0;
    virtual void defineCor(const QString &componente, quint32 fundo) = 0;
    virtual void defineCorFonte(const QString &componente, quint32 cor) = 0;
    virtual void defineTamanhoFonte(const QString &componente, int pontos) = 0;

    // visibility, state, focus
    virtual void mostra(const QString &componente, bool visivel) = 0;
    virtual bool visivel(const QString &componente) const = 0;
    virtual void habilita(const QString &componente, bool habilitado) = 0;
    virtual bool habilitado(const QString &componente) const = 0;
    virtual void foca(const QString &componente, bool selecionaTexto) = 0;

    // sizes and positions
    virtual int medida(const QString &componente, TMedida medida) const = 0;
    virtual void defineMedida(const QString &componente, TMedida medida, int valor) = 0;

    // lines of a legend and items of the check list
    virtual void limpaLinhas(const QString &componente) = 0;
    virtual void adicionaLinha(const QString &componente, const QString &linha) = 0;
    virtual void marcaItem(const QString &componente, int indice, bool marcado) = 0;

    // lookup lists: rows with their key column and the column shown
    virtual void defineLista(const QString &componente, const QList<TLinha> &linhas,
                             const QString &colunaChave, const QString &colunaTexto) = 0;
    // selects the row whose key equals chave; Null clears the selection
    virtual void defineChave(const QString &componente, const TValor &chave) = 0;
    virtual void abreLista(const QString &componente, bool aberta) = 0;

    // read-only grid
    virtual void defineGrade(const QString &componente, const QList<TLinha> &linhas) = 0;
    // Puts rows on top of a grid, above the rows it shows.
    virtual void acrescentaGrade(const QString &componente, const QList<TLinha> &linhas) = 0;

    // dialogs
    virtual std::optional<QString> caixaEntrada(const QString &titulo, const QString &prompt,
                                                const QString &padrao) = 0;
    // the lot search dialog over the given rows; the chosen row's index, or -1 on Cancel
    virtual int escolheLote(const QList<TLinha> &lotes) = 0;
    virtual void aviso(const QString &texto, int tamanhoFonte, bool somErro) = 0;
    // the error sound, for a refusal said on the message line
    virtual void somErro() {}

    // timers by component name (TimerLimpaMensagem)
    virtual void ativaTimer(const QString &componente, bool ativo) = 0;

    // the error display: a failure of an input (the database's, a device's) that ended it
    virtual void erro(const QString &texto) = 0;

    // a warning box with a caption and a single OK button
    virtual void advertencia(const QString &titulo, const QString &texto) = 0;

    // key preview: the form sees keys before the focused field (the keyboard-wedge scanner works
    // only while it is on)
    virtual void defineKeyPreview(bool ligado) { (void)ligado; }

    // toolbar packing and repaint with pending events
    virtual void ajustaBarraFerramentas() = 0;
    virtual void processaEventos() = 0;

    // ---- labels
    // a plain message box with an OK button
    virtual void mensagemCaixa(const QString &texto) = 0;
    // the printer dialog with porta selected; true and porta changed when it is closed with OK
    virtual bool escolheImpressora(QString &porta) = 0;
    // the GRF graphics upload dialog, modal, for the layouts of key list 99
    virtual void impressaoGRF() = 0;

    // ---- the status band
    // what the band shows: the kind of the last message, its details, the step in words and the lot
    virtual void mostraFaixa(const TFaixaEstado &faixa) { (void)faixa; }
};

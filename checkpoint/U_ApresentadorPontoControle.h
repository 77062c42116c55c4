#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "checkpoint/U_FaixaEstado.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class ITelaPontoControle;

// The checkpoint's presenter: the only one that talks to the screen. The checkpoint tells it what to
// show, and it passes that on. It also holds what the screen's fields hold: the texts it was given and
// what the operator typed there, the rows of each lookup and the row chosen in it, as the screen
// reports them (campoAlterado, chaveEscolhida, listaFechada). The checkpoint reads a field's value
// here: never back from a widget.
class TApresentadorPontoControle
{
public:
    explicit TApresentadorPontoControle(ITelaPontoControle &tela);

    // ---- what the screen shows
    void defineTexto(const QString &componente, const QString &texto);
    void defineCor(const QString &componente, quint32 fundo);
    void defineCorFonte(const QString &componente, quint32 cor);
    void defineTamanhoFonte(const QString &componente, int pontos);
    void mostra(const QString &componente, bool visivel);
    void habilita(const QString &componente, bool habilitado);
    void foca(const QString &componente, bool selecionaTexto);
    void defineMedida(const QString &componente, TMedida medida, int valor);
    void limpaLinhas(const QString &componente);
    void adicionaLinha(const QString &componente, const QString &linha);
    void marcaItem(const QString &componente, int indice, bool marcado);
    // A lookup's rows. The row chosen stays chosen when the new rows hold its key; else none is.
    void defineLista(const QString &componente, const QList<TLinha> &linhas, const QString &colunaChave,
                     const QString &colunaTexto);
    // chooses the row whose key equals chave; Null, or a key no row has, leaves none chosen
    void defineChave(const QString &componente, const TValor &chave);
    void abreLista(const QString &componente, bool aberta);
    void defineGrade(const QString &componente, const QList<TLinha> &linhas);
    void acrescentaGrade(const QString &componente, const QList<TLinha> &linhas);
    void ativaTimer(const QString &componente, bool ativo);
    void defineKeyPreview(bool ligado);
    void ajustaBarraFerramentas();
    void mostraFaixa(const TFaixaEstado &faixa);

    // ---- the screen's layout: how it is laid out, by the form's design and what it was told
    bool visivel(const QString &componente) const;
    bool habilitado(const QString &componente) const;
    int medida(const QString &componente, TMedida medida) const;

    // ---- what the fields hold
    // the text a field, a caption or a message line holds (empty when none was given or typed)
    QString texto(const QString &componente) const;
    // a lookup's rows, and the key of the row chosen (Null: none)
    QList<TLinha> lista(const QString &componente) const;
    TValor chave(const QString &componente) const;
    // the list was opened and not closed since
    bool listaAberta(const QString &componente) const;

    // ---- what the screen reports of the operator
    // the text of a field changed (the operator typed or pasted, or the field was given a text)
    void campoAlterado(const QString &campo, const QString &texto);
    // the row chosen in a lookup changed (Null: none)
    void chaveEscolhida(const QString &campo, const TValor &chave);
    // a lookup's drop-down closed
    void listaFechada(const QString &campo);

    // ---- dialogs, sounds and waits
    std::optional<QString> caixaEntrada(const QString &titulo, const QString &prompt, const QString &padrao);
    int escolheLote(const QList<TLinha> &lotes);
    void aviso(const QString &texto, int tamanhoFonte, bool somErro);
    void somErro();
    void erro(const QString &texto);
    void advertencia(const QString &titulo, const QString &texto);
    void mensagemCaixa(const QString &texto);
    bool escolheImpressora(QString &porta);
    void impressaoGRF();
    void processaEventos();

private:
    struct TLista
    {
        QList<TLinha> linhas;
        QString colunaChave;
        TValor chave = TValor::Nulo();
        bool aberta = false;
    };
    // the key of a row of the list that has it; Null when none has
    static TValor chaveDaLista(const TLista &lista, const TValor &chave);

    ITelaPontoControle &FTela;
    QHash<QString, QString> FTextos;
    QHash<QString, TLista> FListas;
};

#pragma once

#include "checkpoint/ITelaPontoControle.h"

#include <QHash>
#include <QQueue>
#include <functional>

// A screen that only remembers: what the checkpoint logic set, showed, focused and asked. Tests
// drive the logic against it and read back the state; answers to dialogs are queued beforehand.
class TTelaGravadora : public ITelaPontoControle
{
public:
    struct TLista
    {
        QList<TLinha> linhas;
        QString colunaChave, colunaTexto;
        TValor chave = TValor::Nulo();
        bool aberta = false;
    };

    QHash<QString, QString> textos;
    QHash<QString, quint32> cores, coresFonte;
    QHash<QString, int> tamanhosFonte;
    QHash<QString, bool> visiveis, habilitados;
    QHash<QString, QHash<TMedida, int>> medidas;
    QHash<QString, QStringList> linhasPorComponente;
    QHash<QString, QList<bool>> marcados;
    QHash<QString, TLista> listas;
    QHash<QString, QList<TLinha>> grades;
    QHash<QString, bool> timers;
    QString focado;
    // every call of interest, in order ("foca edtBrinco", "aviso ...", "escolheLote 3", ...)
    QStringList eventos;

    // answers for the dialogs; an empty queue cancels
    QQueue<std::optional<QString>> respostasEntrada;
    QQueue<int> respostasLote;
    QList<TLinha> ultimosLotesOferecidos;

    TTelaGravadora();

    void defineTexto(const QString &c, const QString &t) override { textos[c] = t; }
    QString texto(const QString &c) const { return textos.value(c); }
    void defineCor(const QString &c, quint32 fundo) override { cores[c] = fundo; }
    void defineCorFonte(const QString &c, quint32 cor) override { coresFonte[c] = cor; }
    void defineTamanhoFonte(const QString &c, int pontos) override { tamanhosFonte[c] = pontos; }
    void mostra(const QString &c, bool v) override { visiveis[c] = v; }
    bool visivel(const QString &c) const override { return visiveis.value(c, true); }
    void habilita(const QString &c, bool h) override { habilitados[c] = h; }
    bool habilitado(const QString &c) const override { return habilitados.value(c, true); }
    void foca(const QString &c, bool selecionaTexto) override;
    int medida(const QString &c, TMedida m) const override { return medidas.value(c).value(m, 0); }
    void defineMedida(const QString &c, TMedida m, int v) override { medidas[c][m] = v; }
    void limpaLinhas(const QString &c) override;
    void adicionaLinha(const QString &c, const QString &l) override;
    QStringList linhas(const QString &c) const { return linhasPorComponente.value(c); }
    void marcaItem(const QString &c, int i, bool m) override;
    bool itemMarcado(const QString &c, int i) const { return marcados.value(c).value(i, false); }
    void defineLista(const QString &c, const QList<TLinha> &l, const QString &chave,
                     const QString &texto) override;
    QList<TLinha> lista(const QString &c) const { return listas.value(c).linhas; }
    TValor chave(const QString &c) const { return listas.value(c).chave; }
    void defineChave(const QString &c, const TValor &chave) override;
    void abreLista(const QString &c, bool aberta) override { listas[c].aberta = aberta; }
    bool listaAberta(const QString &c) const { return listas.value(c).aberta; }
    void defineGrade(const QString &c, const QList<TLinha> &l) override { grades[c] = l; }
    void acrescentaGrade(const QString &c, const QList<TLinha> &l) override
    {
        grades[c] = l + grades.value(c);
    }
    std::optional<QString> caixaEntrada(const QString &titulo, const QString &prompt,
                                        const QString &padrao) override;
    int escolheLote(const QList<TLinha> &lotes) override;
    void aviso(const QString &texto, int tamanhoFonte, bool somErro) override;
    void somErro() override { eventos << QStringLiteral("somErro"); }
    void advertencia(const QString &titulo, const QString &texto) override;
    void ativaTimer(const QString &c, bool ativo) override { timers[c] = ativo; }
    void ajustaBarraFerramentas() override { eventos << QStringLiteral("ajustaBarraFerramentas"); }
    // events delivered while the logic waits: each wait of the screen (a repaint with pending events,
    // a dialog) calls it with its name, as a real screen would deliver readings and keys there
    std::function<void(const QString &espera)> aoEsperar;
    void processaEventos() override { espera(QStringLiteral("processaEventos")); }
    void espera(const QString &nome)
    {
        if (aoEsperar)
            aoEsperar(nome);
    }
    // the error display: each failure shown, in order
    QStringList erros;
    void erro(const QString &texto) override { erros << texto; }

    // labels: the printer dialog answers with the queued port (none queued: the dialog is left with Sair)
    QQueue<QString> respostasImpressora;
    // the port the printer dialog was opened with, each time
    QStringList portasOferecidas;
    void mensagemCaixa(const QString &texto) override { eventos << QStringLiteral("mensagemCaixa ") + texto; }
    bool escolheImpressora(QString &porta) override
    {
        portasOferecidas << porta;
        if (respostasImpressora.isEmpty())
            return false;
        porta = respostasImpressora.dequeue();
        return true;
    }
    void impressaoGRF() override { eventos << QStringLiteral("impressaoGRF"); }

    // the status band: what it shows now and every change, in order
    TFaixaEstado faixa;
    QList<TFaixaEstado> faixas;
    void mostraFaixa(const TFaixaEstado &f) override
    {
        faixa = f;
        faixas << f;
    }
};

// The operator types a text into a field, or chooses a row of a lookup: the screen shows it and
// reports it to the checkpoint, as the form does.
template <class TLogica>
void digita(TTelaGravadora &tela, TLogica &logica, const QString &campo, const QString &texto)
{
    tela.textos[campo] = texto;
    logica.CampoAlterado(campo, texto);
}
template <class TLogica>
void escolhe(TTelaGravadora &tela, TLogica &logica, const QString &campo, const TValor &chave)
{
    tela.defineChave(campo, chave);
    logica.ChaveEscolhida(campo, chave);
}

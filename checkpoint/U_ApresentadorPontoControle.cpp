/*
 * Forwards every display call to the screen interface it was built with, and keeps its own copy of
 * what the fields hold so the checkpoint can read them without asking a widget. Texts live in
 * FTextos and lookups in FListas. Both are written by the display calls (defineTexto, defineLista,
 * defineChave, abreLista) and by the screen's reports (campoAlterado, chaveEscolhida,
 * listaFechada). Colours, fonts, grids and dialogs are only forwarded, and visibility, enablement
 * and measures are asked of the screen each time.
 */
#include "checkpoint/U_ApresentadorPontoControle.h"

#include "checkpoint/ITelaPontoControle.h"

TApresentadorPontoControle::TApresentadorPontoControle(ITelaPontoControle &tela) : FTela(tela) {}

void TApresentadorPontoControle::defineTexto(const QString &componente, const QString &texto)
{
    // Kept here so texto() can return it later without reading the widget back.
    FTextos.insert(componente, texto);
    FTela.defineTexto(componente, texto);
}

void TApresentadorPontoControle::defineCor(const QString &componente, quint32 fundo)
{
    FTela.defineCor(componente, fundo);
}

void TApresentadorPontoControle::defineCorFonte(const QString &componente, quint32 cor)
{
    FTela.defineCorFonte(componente, cor);
}

void TApresentadorPontoControle::defineTamanhoFonte(const QString &componente, int pontos)
{
    FTela.defineTamanhoFonte(componente, pontos);
}

void TApresentadorPontoControle::mostra(const QString &componente, bool visivel)
{
    FTela.mostra(componente, visivel);
}

void TApresentadorPontoControle::habilita(const QString &componente, bool habilitado)
{
    FTela.habilita(componente, habilitado);
}

void TApresentadorPontoControle::foca(const QString &componente, bool selecionaTexto)
{
    FTela.foca(componente, selecionaTexto);
}

void TApresentadorPontoControle::defineMedida(const QString &componente, TMedida medida, int valor)
{
    FTela.defineMedida(componente, medida, valor);
}

void TApresentadorPontoControle::limpaLinhas(const QString &componente)
{
    FTela.limpaLinhas(componente);
}

void TApresentadorPontoControle::adicionaLinha(const QString &componente, const QString &linha)
{
    FTela.adicionaLinha(componente, linha);
}

void TApresentadorPontoControle::marcaItem(const QString &componente, int indice, bool marcado)
{
    FTela.marcaItem(componente, indice, marcado);
}

// Returns chave only when some row holds it in the key column, else Null, and a Null chave skips
// the search. With rows keyed 3 and 5, a chave of 5 comes back as 5 and a chave of 4 comes back as
// Null.
TValor TApresentadorPontoControle::chaveDaLista(const TLista &lista, const TValor &chave)
{
    if (!chave.isNull())
        for (const TLinha &linha : lista.linhas)
            if (linha.value(lista.colunaChave) == chave)
                return chave;
    return TValor::Nulo();
}

void TApresentadorPontoControle::defineLista(const QString &componente, const QList<TLinha> &linhas,
                                             const QString &colunaChave, const QString &colunaTexto)
{
    // operator[] creates an empty entry, with a Null key and closed, for a lookup seen for the
    // first time.
    TLista &lista = FListas[componente];
    // The old choice is read before the rows are replaced so it can be checked against the new
    // rows. If 7 was chosen and the new keys are 5 and 6, the result is Null; if 5 was chosen, it
    // stays 5.
    const TValor anterior = lista.chave;
    lista.linhas = linhas;
    lista.colunaChave = colunaChave;
    // colunaChave is assigned before this call because chaveDaLista compares on that column.
    lista.chave = chaveDaLista(lista, anterior);
    // colunaTexto only reaches the screen; nothing here keeps it.
    FTela.defineLista(componente, linhas, colunaChave, colunaTexto);
}

void TApresentadorPontoControle::defineChave(const QString &componente, const TValor &chave)
{
    TLista &lista = FListas[componente];
    // The checked key is stored here, while the screen gets the key as passed.
    lista.chave = chaveDaLista(lista, chave);
    FTela.defineChave(componente, chave);
}

void TApresentadorPontoControle::abreLista(const QString &componente, bool aberta)
{
    // Recorded so listaAberta() answers true until the screen reports listaFechada.
    FListas[componente].aberta = aberta;
    FTela.abreLista(componente, aberta);
}

void TApresentadorPontoControle::defineGrade(const QString &componente, const QList<TLinha> &linhas)
{
    FTela.defineGrade(componente, linhas);
}

void TApresentadorPontoControle::acrescentaGrade(const QString &componente, const QList<TLinha> &linhas)
{
    FTela.acrescentaGrade(componente, linhas);
}

void TApresentadorPontoControle::ativaTimer(const QString &componente, bool ativo)
{
    FTela.ativaTimer(componente, ativo);
}

void TApresentadorPontoControle::defineKeyPreview(bool ligado)
{
    FTela.defineKeyPreview(ligado);
}

void TApresentadorPontoControle::ajustaBarraFerramentas()
{
    FTela.ajustaBarraFerramentas();
}

void TApresentadorPontoControle::mostraFaixa(const TFaixaEstado &faixa)
{
    FTela.mostraFaixa(faixa);
}

bool TApresentadorPontoControle::visivel(const QString &componente) const
{
    return FTela.visivel(componente);
}

bool TApresentadorPontoControle::habilitado(const QString &componente) const
{
    return FTela.habilitado(componente);
}

int TApresentadorPontoControle::medida(const QString &componente, TMedida medida) const
{
    return FTela.medida(componente, medida);
}

QString TApresentadorPontoControle::texto(const QString &componente) const
{
    // value() yields an empty string for a component that was never given or typed a text.
    return FTextos.value(componente);
}

QList<TLinha> TApresentadorPontoControle::lista(const QString &componente) const
{
    // value() on the const hash returns a default TLista for an unknown lookup (no rows, Null key,
    // closed) without inserting it.
    return FListas.value(componente).linhas;
}

TValor TApresentadorPontoControle::chave(const QString &componente) const
{
    return FListas.value(componente).chave;
}

bool TApresentadorPontoControle::listaAberta(const QString &componente) const
{
    return FListas.value(componente).aberta;
}

void TApresentadorPontoControle::campoAlterado(const QString &campo, const QString &texto)
{
    // Only records the text; nothing is sent back to the screen.
    FTextos.insert(campo, texto);
}

void TApresentadorPontoControle::chaveEscolhida(const QString &campo, const TValor &chave)
{
    TLista &lista = FListas[campo];
    // A key the screen reports is checked against the stored rows, the same way as one set by
    // defineChave.
    lista.chave = chaveDaLista(lista, chave);
}

void TApresentadorPontoControle::listaFechada(const QString &campo)
{
    // find() is used instead of operator[] so that a close reported for an unknown lookup adds no
    // entry.
    const auto lista = FListas.find(campo);
    if (lista != FListas.end())
        lista->aberta = false;
}

std::optional<QString> TApresentadorPontoControle::caixaEntrada(const QString &titulo, const QString &prompt,
                                                                const QString &padrao)
{
    // A nullopt from the screen passes through unchanged.
    return FTela.caixaEntrada(titulo, prompt, padrao);
}

int TApresentadorPontoControle::escolheLote(const QList<TLinha> &lotes)
{
    return FTela.escolheLote(lotes);
}

void TApresentadorPontoControle::aviso(const QString &texto, int tamanhoFonte, bool somErro)
{
    FTela.aviso(texto, tamanhoFonte, somErro);
}

void TApresentadorPontoControle::somErro()
{
    FTela.somErro();
}

void TApresentadorPontoControle::erro(const QString &texto)
{
    FTela.erro(texto);
}

void TApresentadorPontoControle::advertencia(const QString &titulo, const QString &texto)
{
    FTela.advertencia(titulo, texto);
}

void TApresentadorPontoControle::mensagemCaixa(const QString &texto)
{
    FTela.mensagemCaixa(texto);
}

bool TApresentadorPontoControle::escolheImpressora(QString &porta)
{
    return FTela.escolheImpressora(porta);
}

void TApresentadorPontoControle::impressaoGRF()
{
    FTela.impressaoGRF();
}

void TApresentadorPontoControle::processaEventos()
{
    FTela.processaEventos();
}

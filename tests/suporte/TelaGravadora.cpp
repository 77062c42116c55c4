/*
 * Records the screen calls that are not inline. Each effect is stored in public hashes keyed by
 * component name, and each call of interest appends a text to eventos for tests to compare.
 * Dialogs first call espera with their own name, so aoEsperar can deliver readings, and then
 * answer from queues; an empty queue means cancel (nullopt or -1). The constructor seeds the sizes
 * the logic reads through medida, where any unset size reads 0.
 */
#include "tests/suporte/TelaGravadora.h"

TTelaGravadora::TTelaGravadora()
{
    // the form as designed: client area 1194 x 713, the sequences panel on the right
    medidas[QStringLiteral("Form")][TMedida::Largura] = 1194;
    medidas[QStringLiteral("Form")][TMedida::Altura] = 713;
    medidas[QStringLiteral("pnlSequenciaGerada")][TMedida::Largura] = 300;
    medidas[QStringLiteral("pnlGeneroCarimbo")][TMedida::Altura] = 78;
    medidas[QStringLiteral("pnlCarimboContainer")][TMedida::Largura] = 390;
    medidas[QStringLiteral("pnlGeneroContainer")][TMedida::Largura] = 390;
    medidas[QStringLiteral("pnlGenero")][TMedida::Largura] = 330;
    medidas[QStringLiteral("DBLkGenero")][TMedida::Largura] = 320;
    medidas[QStringLiteral("pnlCarimbo")][TMedida::Largura] = 330;
    medidas[QStringLiteral("dblkCarimbo")][TMedida::Largura] = 320;
    medidas[QStringLiteral("pnlAtalhoRaca")][TMedida::Esquerda] = 8;
    medidas[QStringLiteral("pnlRaca")][TMedida::Esquerda] = 68;
    medidas[QStringLiteral("pnlAtalhoCarimbo")][TMedida::Esquerda] = 408;
    medidas[QStringLiteral("pnlCarimbo")][TMedida::Esquerda] = 468;
    medidas[QStringLiteral("pnlCracha")][TMedida::Largura] = 250;
    medidas[QStringLiteral("pnlAvisoPontoCracha")][TMedida::Largura] = 250;
}

void TTelaGravadora::foca(const QString &c, bool selecionaTexto)
{
    focado = c;
    eventos << QStringLiteral("foca %1%2").arg(c, selecionaTexto ? QStringLiteral(" seleciona") : QString());
}

void TTelaGravadora::limpaLinhas(const QString &c)
{
    // Lines and marks are cleared together, so mark i always belongs to line i.
    linhasPorComponente[c].clear();
    marcados[c].clear();
}

void TTelaGravadora::adicionaLinha(const QString &c, const QString &l)
{
    linhasPorComponente[c] << l;
    // Every new line starts unmarked.
    marcados[c] << false;
}

void TTelaGravadora::marcaItem(const QString &c, int i, bool m)
{
    auto &lista = marcados[c];
    // An index outside the list is ignored, not grown into.
    if (i >= 0 && i < lista.size())
        lista[i] = m;
}

void TTelaGravadora::defineLista(const QString &c, const QList<TLinha> &l, const QString &chave,
                                 const QString &texto)
{
    TLista &lista = listas[c];
    lista.linhas = l;
    lista.colunaChave = chave;
    lista.colunaTexto = texto;
    // a key that is no longer in the list is lost, as in a lookup bound to its dataset
    bool achou = false;
    for (const TLinha &linha : l)
        if (!lista.chave.isNull() && linha.value(chave) == lista.chave)
            achou = true;
    if (!achou)
        lista.chave = TValor::Nulo();
}

void TTelaGravadora::defineChave(const QString &c, const TValor &chave)
{
    listas[c].chave = chave;
}

std::optional<QString> TTelaGravadora::caixaEntrada(const QString &titulo, const QString &prompt,
                                                    const QString &padrao)
{
    // Recorded before espera, so the aoEsperar handler already sees this dialog in eventos.
    eventos << QStringLiteral("caixaEntrada %1|%2|%3").arg(titulo, prompt, padrao);
    espera(QStringLiteral("caixaEntrada"));
    if (respostasEntrada.isEmpty())
        return std::nullopt;
    // The queue holds optionals, so a queued nullopt also cancels.
    return respostasEntrada.dequeue();
}

int TTelaGravadora::escolheLote(const QList<TLinha> &lotes)
{
    // The offered lots are kept so tests can inspect them.
    ultimosLotesOferecidos = lotes;
    eventos << QStringLiteral("escolheLote %1").arg(lotes.size());
    espera(QStringLiteral("escolheLote"));
    return respostasLote.isEmpty() ? -1 : respostasLote.dequeue();
}

void TTelaGravadora::aviso(const QString &texto, int tamanhoFonte, bool somErro)
{
    // The notice waits like a dialog; advertencia below only records and never calls espera.
    eventos << QStringLiteral("aviso %1|%2|%3").arg(texto).arg(tamanhoFonte).arg(somErro);
    espera(QStringLiteral("aviso"));
}

void TTelaGravadora::advertencia(const QString &titulo, const QString &texto)
{
    eventos << QStringLiteral("advertencia %1|%2").arg(titulo, texto);
}

#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <utility>

// What the status band of the checkpoint shows: what just happened (the message line in large
// capitals, marked by its kind with a word and a symbol as well as a colour), the step the screen is
// waiting for, in words, and the lot at a glance. The logic fills it; the screen only draws it.
struct TFaixaEstado
{
    enum class TTipo
    {
        Orientacao, // guidance: what to do next
        Confirmado, // the animal was registered
        Recusado,   // a refusal: nothing of it was taken
        Aguardando  // the database or EcoTrace being waited for
    };
    TTipo tipo = TTipo::Orientacao;
    // the message line's own text (lblMensagem), and what follows it at the same size (the sequence
    // just given, the ear tag and the result of a confirmation)
    QString texto;
    QString complemento;
    // a message too long for the band's large capitals is drawn large by a short title of it, the
    // message itself going to the detail line (TituloFaixa); empty: the message is drawn as it is
    QString titulo;
    // what the operator may do about it, in a smaller size
    QString instrucao;
    // waiting: since when, in milliseconds of the station's clock since the epoch (0: not waiting)
    qint64 esperaDesdeMs = 0;
    // the step the screen waits for, in words ("LEIA O BRINCO", "CONFIRME (F12)", ...)
    QString passo;
    // the lot: its position on the day, heads registered and heads in it
    bool temLote = false;
    QString lote;
    int abatidos = 0;
    int cabecas = 0;
    // "LOTE ENCERRADO!" when full, a warning when two or fewer heads are left, else empty
    QString avisoLote;

    bool operator==(const TFaixaEstado &) const = default;

    static QString nomeTipo(TTipo t)
    {
        switch (t) {
        case TTipo::Confirmado:
            return QStringLiteral("CONFIRMADO");
        case TTipo::Recusado:
            return QStringLiteral("RECUSADO");
        case TTipo::Aguardando:
            return QStringLiteral("AGUARDANDO");
        case TTipo::Orientacao:
            break;
        }
        return QStringLiteral("ATENÇÃO");
    }
    // the lot in one line: "Lote 1 · abatidos 6 de 20"
    QString resumoLote() const
    {
        if (!temLote)
            return QStringLiteral("Nenhum lote selecionado (F3)");
        return QStringLiteral("Lote %1 · abatidos %2 de %3").arg(lote).arg(abatidos).arg(cabecas);
    }
};

// The short title a long message of the checkpoint is drawn large by on the band, so that it keeps
// the band's full size at 1600 x 1000 (one line) while the message, word for word, goes to
// the detail line below it; empty for a message drawn as it is.
inline QString TituloFaixa(const QString &mensagem)
{
    static const QList<std::pair<QString, QString>> titulos{
        {QStringLiteral("A conexão com o banco de dados foi perdida."), QStringLiteral("SEM BANCO DE DADOS")},
        {QStringLiteral("Sem conexão com o banco de dados."), QStringLiteral("SEM BANCO DE DADOS")},
        {QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."),
         QStringLiteral("LOTE PELA ESCALA")},
        {QStringLiteral("Conexão com o banco de dados restabelecida. Leia de novo o código"),
         QStringLiteral("LEIA DE NOVO O CÓDIGO")},
        {QStringLiteral("Outra estação registrou a mesma sequência de abate."),
         QStringLiteral("SEQUÊNCIA OCUPADA")},
        {QStringLiteral("O animal foi registrado, mas a tela não se preparou"),
         QStringLiteral("ANIMAL REGISTRADO")},
        {QStringLiteral("O animal não foi registrado: nada foi gravado."), QStringLiteral("NÃO REGISTRADO")},
        {QStringLiteral("BRINCO NÃO ACEITO"), QStringLiteral("BRINCO NÃO ACEITO")},
        {QStringLiteral("CÓDIGO LIDO LONGO DEMAIS!"), QStringLiteral("CÓDIGO LONGO DEMAIS")},
    };
    for (const auto &[inicio, titulo] : titulos)
        if (mensagem.startsWith(inicio))
            return titulo;
    return QString();
}

// WCAG 2 relative luminance of an sRGB colour 0xRRGGBB, and the contrast ratio of two colours.
inline double LuminanciaRelativa(quint32 rgb)
{
    const auto canal = [](quint32 c) {
        const double v = double(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(rgb >> 16) + 0.7152 * canal(rgb >> 8) + 0.0722 * canal(rgb);
}
inline double RazaoContraste(quint32 a, quint32 b)
{
    const double la = LuminanciaRelativa(a), lb = LuminanciaRelativa(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The card of keys and reader codes, as the screen shows it and the README prints it.
struct TLinhaCartao
{
    QString tecla, acao;
};
inline QList<TLinhaCartao> CartaoTeclas()
{
    return {
        {QStringLiteral("F3"), QStringLiteral("Escolher o lote")},
        {QStringLiteral("F2"), QStringLiteral("Brinco (digitar; o leitor lê sozinho)")},
        {QStringLiteral("F4"), QStringLiteral("Crachá / etiqueta")},
        {QStringLiteral("F5"), QStringLiteral("Sexo (troca M/F)")},
        {QStringLiteral("F6"), QStringLiteral("Idade (faixa)")},
        {QStringLiteral("F7"), QStringLiteral("Raça")},
        {QStringLiteral("F8"), QStringLiteral("Desclassificação manual")},
        {QStringLiteral("F9"), QStringLiteral("Gênero (abre a lista)")},
        {QStringLiteral("F10"), QStringLiteral("Carimbo (abre a lista)")},
        {QStringLiteral("F1 / F11"), QStringLiteral("Tipificação / Qualidade")},
        {QStringLiteral("F12"), QStringLiteral("Confirmar o animal")},
        {QStringLiteral("Enter"), QStringLiteral("Sai do campo (ou imprime a 2ª via)")},
        {QStringLiteral("Shift+Ctrl+B"), QStringLiteral("Código de barras manual")},
        {QStringLiteral("Shift+Ctrl+D"), QStringLiteral("Alterar a data de abate")},
        {QStringLiteral("Shift+Ctrl+A"), QStringLiteral("Mostra / esconde este cartão")},
        {QStringLiteral("900000"), QStringLiteral("Código: confirmar (como F12)")},
        {QStringLiteral("S1 / S2"), QStringLiteral("Código: sexo macho / fêmea")},
        {QStringLiteral("I<código>"), QStringLiteral("Código: faixa de idade")},
        {QStringLiteral("R<código>"), QStringLiteral("Código: raça")},
        {QStringLiteral("G<id>"), QStringLiteral("Código: gênero")},
        {QStringLiteral("T<id> / Q<id>"), QStringLiteral("Código: tipificação / qualidade")},
        {QStringLiteral("DM<sigla>"), QStringLiteral("Código: motivo de desclassificação")},
        {QStringLiteral("BC<brinco>"), QStringLiteral("Código: brinco por código de barras")},
        {QStringLiteral("F1 ... F11"), QStringLiteral("Código: a tecla de mesmo nome (não há F10)")},
        {QStringLiteral("X<código> Enter"), QStringLiteral("Leitor de teclado: o código começa com \"X\"")},
        {QStringLiteral("dígitos Enter"), QStringLiteral("No passo do brinco, sem \"X\": brinco digitado")},
    };
}

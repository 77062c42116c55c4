// The entry flow beyond the lot: the field steps of the step machine, the codes the readers, the
// keyboard-wedge scanner and the manual barcode box deliver, and the events of the entry fields.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"

#include "data/Erro.h"
#include "data/LogOperacional.h"
#include "data/U_Global_Library.h"

#include <QScopeGuard>

namespace {

// the number after a code's prefix, as the operator's scanners print it
std::optional<qint64> numeroDoCodigo(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return std::nullopt;
}

const QString ListaDesclassificacao = QStringLiteral("dblkDesclassificacao");

// A typed or wedge-scanned code in capitals, once it is known to be a code at all: a letter beyond
// ASCII would otherwise become an ASCII one ("ſ" S, "ı" I, "ß" SS) and pass the check. A reading the
// check refuses goes on as it came, to be refused.
QString emMaiusculas(const QString &codigo)
{
    return TPontoControleLogica::LimpaLeitura(codigo) ? codigo.toUpper() : codigo;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Steps of the fields

bool TPontoControleLogica::leuBrincoOuAvisa(bool voltaAoBrinco)
{
    if (operacaoTela.leuBrinco)
        return true;
    if (voltaAoBrinco)
        operacaoTela.atalhoAcionado = Atalho::F2;
    mensagem(QStringLiteral("É necessário LER O BRINCO antes !"));
    return false;
}

void TPontoControleLogica::passoCracha()
{
    const bool lidoAqui = Eh(Parametros.pontoLeituraCracha, TValor(1));
    const bool modoCracha = Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C"));
    if (lidoAqui) {
        if (modoCracha) {
            if (operacaoTela.leuBrinco) {
                FApresentador.habilita(QStringLiteral("pnlCracha"), true);
                FApresentador.habilita(QStringLiteral("edtCracha"), true);
                FCampoEsperado = QStringLiteral("edtCracha");
                focaCampoEsperado(true);
            } else {
                operacaoTela.atalhoAcionado = Atalho::F2;
                mensagem(QStringLiteral("É necessário LER O BRINCO antes!"));
            }
        } else if (Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E"))) {
            mensagem(QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"));
        }
        return;
    }
    if (modoCracha) {
        FApresentador.aviso(QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"), 15, false);
        if (operacaoTela.leuBrinco) {
            operacaoTela.atalhoAcionado = Atalho::F5;
        } else {
            mensagem(QStringLiteral("É necessário LER O BRINCO antes!"));
            operacaoTela.atalhoAcionado = Atalho::F2;
        }
    } else {
        mensagem(QStringLiteral("A Etiqueta será impressa no 2º PONTO!"));
    }
}

// Steps 112 and 115 to 122; false when the step's container is hidden and the step ends here.
bool TPontoControleLogica::executaPassoCampo(int passo)
{
    const auto habilitaEFoca = [this](const char *painel, const char *campo, bool seleciona) {
        FApresentador.habilita(QString::fromLatin1(painel), true);
        FApresentador.habilita(QString::fromLatin1(campo), true);
        FCampoEsperado = QString::fromLatin1(campo);
        focaCampoEsperado(seleciona);
    };
    // F1 and F11: the carcass list (typification or quality) refilled and handed to the operator
    const auto abreListaCarcaca = [&](const QList<TLinha> &linhas, const char *painel, const char *lista,
                                      const char *chave) {
        FApresentador.defineLista(QString::fromLatin1(lista), linhas, QString::fromLatin1(chave),
                                  QStringLiteral("DESCRICAO"));
        FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"), QString());
        habilitaEFoca(painel, lista, false);
    };

    switch (passo) {
    case Atalho::F1:
        if (!FApresentador.visivel(QStringLiteral("pnlTipificacaoQualidade")))
            return false;
        if (leuBrincoOuAvisa(true)) {
            abreListaCarcaca(classificacao().tipificacoes(), "pnlTipificacao", "DBLkTipificacao",
                             "ID_TIPIFICACAO_CARCACA");
            ConfirmaTipificacao();
        }
        break;
    case Atalho::F4:
        passoCracha();
        break;
    case Atalho::F5:
        if (!operacaoTela.leuBrinco) {
            // the step stays at the sex
            mensagem(QStringLiteral("É necessário LER O BRINCO antes !"));
            break;
        }
        habilitaEFoca("pnlSexo", "edtSexo", false);
        RegistroAbate.sexo.value = RegistroAbate.sexo.value == TValor("F") ? TValor("M") : TValor("F");
        FApresentador.defineTexto(QStringLiteral("edtSexo"), RegistroAbate.sexo.value.comoTexto());
        AvaliaSexo();
        break;
    case Atalho::F6:
        if (leuBrincoOuAvisa(true)) {
            habilitaEFoca("pnlIdade", "edtIdade", true);
            AvaliaIdade();
        }
        break;
    case Atalho::F7:
        if (leuBrincoOuAvisa(true)) {
            habilitaEFoca("pnlRaca", "dblkRaca", false);
            AvaliaRaca();
        }
        break;
    case Atalho::F8:
        if (leuBrincoOuAvisa(true)) {
            habilitaEFoca("pnlDesclassificacao", "dblkDesclassificacao", false);
            FApresentador.abreLista(ListaDesclassificacao, !FApresentador.listaAberta(ListaDesclassificacao));
            if (RegistroAbate.anomalias.desclassificadoCanaleta) {
                // the parameter's motives become the ticked ones
                const QStringList motivos =
                    Parametros.motivoDesclassificacaoCanaleta.comoTexto().split(QLatin1Char(','));
                const QStringList itens = motivosDaLista();
                for (int i = 0; i < itens.size(); ++i)
                    marcaNaListaMotivos(i, motivos.contains(itens.at(i).trimmed()));
            } else {
                LimpaDesclassificacaoManual();
            }
            MarcaDesclassificacaoCanaleta();
        }
        break;
    case Atalho::F9: {
        if (!FApresentador.visivel(QStringLiteral("pnlGeneroContainer")))
            return false;
        const QString idade = FApresentador.texto(QStringLiteral("edtIdade")).trimmed();
        if (idade.isEmpty()) {
            operacaoTela.atalhoAcionado = Atalho::F6;
            FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"),
                                      QStringLiteral("É necessário informar a Idade antes !"));
            FApresentador.defineCorFonte(QStringLiteral("lblMensagemTecnica"), Cor::Branco);
            FApresentador.defineTamanhoFonte(QStringLiteral("lblMensagemTecnica"), 15);
        } else if (!classificacao().IdadeCadastrada(idade)) {
            operacaoTela.atalhoAcionado = Atalho::F6;
            FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"),
                                      QStringLiteral("IDADE informada não cadastrada!!"));
            FApresentador.defineCorFonte(QStringLiteral("lblMensagemTecnica"), Cor::Branco);
            FApresentador.defineTamanhoFonte(QStringLiteral("lblMensagemTecnica"), 15);
        } else if (leuBrincoOuAvisa(true)) {
            CarregaGeneros();
            FApresentador.defineTexto(QStringLiteral("lblMensagemTecnica"), QString());
            habilitaEFoca("pnlGenero", "DBLkGenero", false);
            // the list opens at once: the genre is chosen from it with the arrows and Enter
            FApresentador.abreLista(QStringLiteral("DBLkGenero"), true);
            AtribuiGenero();
        }
        break;
    }
    case Atalho::F10:
        if (!FApresentador.visivel(QStringLiteral("pnlCarimboContainer")))
            return false;
        if (leuBrincoOuAvisa(true)) {
            FApresentador.habilita(QStringLiteral("pnlCarimbo"), true);
            FApresentador.habilita(QStringLiteral("dblkCarimbo"), true);
            const QList<TLinha> carimbos = FApresentador.lista(QStringLiteral("dblkCarimbo"));
            if (carimbos.size() == 1) {
                FApresentador.defineChave(
                    QStringLiteral("dblkCarimbo"),
                    carimbos.constFirst().value(QStringLiteral("ID_RECEBIMENTO_GADO"), TValor::Nulo()));
                AtualizaCarimbo();
                FApresentador.defineKeyPreview(true);
            }
            FCampoEsperado = QStringLiteral("dblkCarimbo");
            focaCampoEsperado(false);
            FApresentador.abreLista(FCampoEsperado, true);
            AtualizaCarimbo();
        }
        break;
    case Atalho::F11:
        if (!FApresentador.visivel(QStringLiteral("pnlTipificacaoQualidade")))
            return false;
        if (leuBrincoOuAvisa(true)) {
            abreListaCarcaca(classificacao().qualidades(), "pnlQualidade", "DBLkQualidade",
                             "ID_QUALIDADE_CARCACA");
            ConfirmaQualidade();
        }
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Codes

void TPontoControleLogica::proximoPasso()
{
    if (operacaoTela.leuBrinco && Eh(Parametros.pontoLeituraCracha, TValor(1)))
        operacaoTela.atalhoAcionado =
            Eh(Parametros.metodoIdentificaAnimalAbate, TValor("C")) && !operacaoTela.leuCracha ? Atalho::F4
                                                                                               : Atalho::F5;
}

bool TPontoControleLogica::localizaNaLista(const QString &lista, const QString &coluna, const QString &numero)
{
    const auto n = numeroDoCodigo(numero);
    if (!n)
        return false;
    for (const TLinha &l : FApresentador.lista(lista)) {
        const TValor v = l.value(coluna, TValor::Nulo());
        if (v == TValor(double(*n))) {
            // the key column of the list is the one the lookup selects by
            for (const QString &chave :
                 {QStringLiteral("ID_RACA"), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                  QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("ID_ESPECIE_GADO")})
                if (l.contains(chave)) {
                    FApresentador.defineChave(lista, l.value(chave));
                    return true;
                }
        }
    }
    return false;
}

std::optional<QString> TPontoControleLogica::LimpaLeitura(const QString &bruto, QString *recusa)
{
    // a reader's NUL bytes are no part of any code (and no text column can hold them)
    QString t = QString(bruto).remove(QChar(0));
    // the framing a reader or a scanner puts around a code (CR, LF, STX, ETX, tabs, spaces), all of
    // it ASCII: NEL (0x85) and the no-break space (0xA0) are no framing, and an escape starts a
    // terminal sequence
    const auto moldura = [](QChar c) {
        return c.unicode() == 0x20 || (c.unicode() < 0x20 && c.unicode() != 0x1B);
    };
    qsizetype inicio = 0, fim = t.size();
    while (inicio < fim && moldura(t.at(inicio)))
        ++inicio;
    while (fim > inicio && moldura(t.at(fim - 1)))
        --fim;
    t = t.mid(inicio, fim - inicio);
    // barcodes and RFID tags carry printable ASCII only: control characters, DEL, escape sequences
    // and letters beyond ASCII are line noise or a wrong reader setting, never an animal's code
    for (const QChar c : std::as_const(t)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            continue;
        if (recusa)
            *recusa =
                QStringLiteral("leitura com o caractere de código %1 (U+%2), que nenhum código de barras ou "
                               "identificador RFID traz; nada dela foi usado.")
                    .arg(c.unicode())
                    .arg(c.unicode(), 4, 16, QLatin1Char('0'));
        return std::nullopt;
    }
    return t;
}

void TPontoControleLogica::recusaBrincoForaDoPasso(const QString &codigo)
{
    // the step stays as it was: the animal on screen is still the one F12 confirms
    mensagem(operacaoTela.selecionouLoteAbate
                 ? QStringLiteral("BRINCO NÃO ACEITO NESTE PASSO! Tecle F12 para confirmar o animal da tela "
                                  "ou F2 para ler um novo brinco.")
                 : QStringLiteral("BRINCO NÃO ACEITO! Selecione o Lote (F3) antes de ler o brinco."),
             Cor::Vermelho);
    mensagemTecnica(QStringLiteral("o código %1 foi lido quando o ponto de controle não esperava um brinco; "
                                   "nada dele foi usado.")
                        .arg(codigo));
}

void TPontoControleLogica::recusaLeitura(const QString &motivo)
{
    mensagem(QStringLiteral("LEITURA INVÁLIDA! Leia o código novamente."), Cor::Vermelho);
    mensagemTecnica(motivo);
    LogOperacional::Registra(QStringLiteral("Leitura recusada: ") + motivo);
}

bool TPontoControleLogica::cabeNoRegistro(const QString &codigo, int largura, const QString &oque)
{
    if (codigo.size() <= largura)
        return true;
    mensagem(
        QStringLiteral("CÓDIGO LIDO LONGO DEMAIS! O %1 tem no máximo %2 caracteres.").arg(oque).arg(largura),
        Cor::Vermelho);
    mensagemTecnica(QStringLiteral("código lido com %1 caracteres; nada dele foi usado.").arg(codigo.size()));
    LogOperacional::Registra(QStringLiteral("Leitura recusada: %1 lido com %2 caracteres (no máximo %3).")
                                 .arg(oque)
                                 .arg(codigo.size())
                                 .arg(largura));
    return false;
}

void TPontoControleLogica::ProcessaCodigo(const QString &codigo)
{
    limpaMensagens();
    QString recusa;
    const std::optional<QString> lido = LimpaLeitura(codigo, &recusa);
    if (!lido) {
        recusaLeitura(recusa);
        DesabilitaCampos();
        PintaAnomalias();
        AtualizaConfirma();
        return;
    }
    QString t = lido->trimmed();
    const auto executa = [this](int passo) { aciona(passo); };
    const auto conclui = [this] {
        DesabilitaCampos();
        PintaAnomalias();
        AtualizaConfirma();
        // after a code every field is closed: the form keeps the keys for the next one
        FCampoEsperado.clear();
        FApresentador.foca(QStringLiteral("Form"), false);
    };

    static const QList<QPair<QString, int>> teclas{
        {QStringLiteral("F11"), Atalho::F11}, {QStringLiteral("F1"), Atalho::F1},
        {QStringLiteral("F2"), Atalho::F2},   {QStringLiteral("F3"), Atalho::F3},
        {QStringLiteral("F4"), Atalho::F4},   {QStringLiteral("F5"), Atalho::F5},
        {QStringLiteral("F6"), Atalho::F6},   {QStringLiteral("F7"), Atalho::F7},
        {QStringLiteral("F8"), Atalho::F8},   {QStringLiteral("F9"), Atalho::F9}};

    if (t == QLatin1String("900000")) {
        executa(Atalho::F12);
        conclui();
        return;
    }
    for (const auto &[texto, tecla] : teclas)
        if (t == texto) {
            executa(tecla);
            conclui();
            return;
        }

    const QString resto = t.mid(1).trimmed();
    const QChar primeiro = t.isEmpty() ? QChar() : t.at(0);
    if (primeiro == QLatin1Char('S') && (t.size() < 2 || t.at(1) != QLatin1Char('B'))) {
        executa(Atalho::F5);
        if (const auto n = numeroDoCodigo(resto)) {
            if (*n == 1)
                FApresentador.defineTexto(QStringLiteral("edtSexo"), QStringLiteral("M"));
            else if (*n == 2)
                FApresentador.defineTexto(QStringLiteral("edtSexo"), QStringLiteral("F"));
        }
        AvaliaSexo();
    } else if (primeiro == QLatin1Char('I')) {
        executa(Atalho::F6);
        if (const auto n = numeroDoCodigo(resto))
            FApresentador.defineTexto(QStringLiteral("edtIdade"), QString::number(*n));
        AvaliaIdade();
    } else if (primeiro == QLatin1Char('R')) {
        executa(Atalho::F7);
        localizaNaLista(QStringLiteral("dblkRaca"), QStringLiteral("CODIGO_RACA"), resto);
        AvaliaRaca();
    } else if (primeiro == QLatin1Char('T')) {
        executa(Atalho::F1);
        localizaNaLista(QStringLiteral("DBLkTipificacao"), QStringLiteral("ID_TIPIFICACAO_CARCACA"), resto);
        ConfirmaTipificacao();
    } else if (primeiro == QLatin1Char('Q')) {
        executa(Atalho::F11);
        localizaNaLista(QStringLiteral("DBLkQualidade"), QStringLiteral("ID_QUALIDADE_CARCACA"), resto);
        ConfirmaQualidade();
    } else if (primeiro == QLatin1Char('G')) {
        CarregaGeneros();
        executa(Atalho::F9);
        localizaNaLista(QStringLiteral("DBLkGenero"), QStringLiteral("ID_ESPECIE_GADO"), resto);
        AtribuiGenero();
    } else if (t.startsWith(QLatin1String("DM"))) {
        executa(Atalho::F8);
        if (motivosDaLista().size() > 8) {
            FApresentador.mostra(ListaDesclassificacao, false);
            limpaListaMotivos();
            FApresentador.mostra(ListaDesclassificacao, true);
        }
        const QString motivo = t.mid(2).trimmed();
        const bool existe = std::any_of(
            motivosDesclassificacao.cbegin(), motivosDesclassificacao.cend(),
            [&motivo](const TLinha &m) { return m.value(QStringLiteral("SIGLA")).comoTexto() == motivo; });
        QStringList &lidos = RegistroAbate.anomalias.motivosLidos;
        if (existe && !motivo.isEmpty() && !lidos.contains(motivo)) {
            lidos << motivo;
            if (!motivosDaLista().contains(motivo))
                adicionaNaListaMotivos(motivo);
        }
        // the motives read for the animal are the ticked ones, and only they: the list may hold
        // every motive (F8 opened it)
        const QStringList linhas = motivosDaLista();
        for (int i = 0; i < linhas.size(); ++i)
            if (lidos.contains(linhas.at(i)))
                marcaNaListaMotivos(i, true);
        MarcaDesclassificacaoCanaleta();
    } else if (t.startsWith(QLatin1String("BC"))) {
        executa(Atalho::F2);
        const QString brinco = t.mid(2);
        if (cabeNoRegistro(brinco, LarguraBrinco, QStringLiteral("brinco"))) {
            if (FLidoPorLeitor)
                operacaoTela.brincoManual = 0;
            FApresentador.defineTexto(QStringLiteral("edtBrinco"), brinco);
            ValidaBrinco(brinco);
            proximoPasso();
        }
    } else {
        const std::optional<QString> normalizado = NormalizaBrinco(t);
        if (!normalizado) {
            // an ambiguous short number: the notice said why, nothing else changes
            conclui();
            return;
        }
        t = *normalizado;
        if (!t.isEmpty()) {
            if (operacaoTela.atalhoAcionado == Atalho::F2) {
                if (cabeNoRegistro(t, LarguraBrinco, QStringLiteral("brinco"))) {
                    if (FLidoPorLeitor)
                        operacaoTela.brincoManual = 0;
                    FApresentador.defineTexto(QStringLiteral("edtBrinco"), t);
                    ValidaBrinco(t);
                    proximoPasso();
                }
            } else if (operacaoTela.atalhoAcionado == Atalho::F4) {
                if (!cabeNoRegistro(t, LarguraCracha, QStringLiteral("crachá"))) {
                    conclui();
                    return;
                }
                FApresentador.defineTexto(QStringLiteral("edtCracha"), t);
                ValidaCracha(t);
                if (operacaoTela.leuCracha)
                    operacaoTela.atalhoAcionado = Atalho::F5;
            } else {
                recusaBrincoForaDoPasso(t);
            }
        }
    }
    conclui();
}

void TPontoControleLogica::processaLido(const QString &codigo)
{
    FLidoPorLeitor = true;
    const auto volta = qScopeGuard([this] { FLidoPorLeitor = false; });
    // what the reading may change before a statement fails
    const TRegistroAbate registro = RegistroAbate;
    const TOperacao operacao = operacaoTela;
    const QString brinco = FApresentador.texto(QStringLiteral("edtBrinco"));
    try {
        ProcessaCodigo(codigo);
    } catch (...) {
        // The connection was lost in the middle of the reading: it is refused for good (the band
        // asks for it again once the connection is back), and the animal on screen is as it was
        // before it, so that nothing of it is taken later by another step or a confirmation.
        if (!TGlobal_Library::instancia()->respondendo()) {
            RegistroAbate = registro;
            operacaoTela = operacao;
            FApresentador.defineTexto(QStringLiteral("edtBrinco"), brinco);
            FLeituraPerdida = codigo;
        }
        throw;
    }
}

void TPontoControleLogica::ComDataPacketPacket(const QString &Str)
{
    if (operacaoTela.atalhoAcionado == Atalho::F2)
        operacaoTela.brincoManual = 0;
    processaLido(Str);
}

void TPontoControleLogica::ComDataPacketRFIDPacket(const QString &Str)
{
    TrataLeituraRFID(Str);
}

bool TPontoControleLogica::FormKeyPress(QChar tecla, bool descartada)
{
    if ((tecla == QLatin1Char('x') || tecla == QLatin1Char('X')) &&
        !vCodigoBarraUSB.startsWith(QLatin1Char('X'), Qt::CaseInsensitive)) {
        vCodigoBarraUSB = tecla;
        return true;
    }
    if (vCodigoBarraUSB.isEmpty()) {
        // (a second copy's sequence is typed into its own field, which leaves the keys to the form)
        if (descartada || !tecla.isDigit() || tecla.unicode() > 127 || segundaVia ||
            !FCampoEsperado.isEmpty())
            return false;
        // digits without the scanner's "X": an ear tag typed at the keyboard (or a scanner not set
        // to send the prefix)
        if (operacaoTela.atalhoAcionado == Atalho::F2 && operacaoTela.selecionouLoteAbate) {
            // taken as typed into the ear-tag field: the field opens with this first digit, the
            // rest follows into it and Enter checks it
            operacaoTela.leuBrinco = false;
            aciona(Atalho::F2);
            if (FCampoEsperado == QLatin1String("edtBrinco")) {
                operacaoTela.brincoManual = 1;
                FApresentador.defineTexto(FCampoEsperado, QString(tecla));
            }
            return true;
        }
        // the key is no code: it passes, and the line says how an ear tag is typed
        mensagem(QStringLiteral("Para digitar o brinco tecle F2. O leitor de teclado envia \"X\" antes do "
                                "código."));
        return false;
    }
    if (!descartada) {
        vCodigoBarraUSB += tecla;
        return true;
    }
    // Enter (or a key the form already took): the code is complete. Like a reader's, a scanned ear
    // tag is not a typed one.
    const QString codigo = vCodigoBarraUSB.mid(1);
    vCodigoBarraUSB.clear();
    if (operacaoTela.atalhoAcionado == Atalho::F2)
        operacaoTela.brincoManual = 0;
    processaLido(emMaiusculas(codigo));
    return true;
}

void TPontoControleLogica::TimerLimpaMensagemTimer()
{
    limpaMensagens();
    operacaoTela.erroLeituraRFID = false;
    FApresentador.ativaTimer(QStringLiteral("TimerLimpaMensagem"), false);
    FApresentador.defineTexto(QStringLiteral("edtIdentificadorRFID"), QString());
    FApresentador.defineCor(QStringLiteral("pnlEdtIdentificadorRFID"), Cor::FaceBotao);
    FApresentador.defineCor(QStringLiteral("edtIdentificadorRFID"), Cor::FaceBotao);
    FApresentador.defineCorFonte(QStringLiteral("edtIdentificadorRFID"), Cor::Azul);
    AtualizaConfirma();
}

void TPontoControleLogica::CodigoBarrasManual()
{
    const auto resposta = FApresentador.caixaEntrada(QStringLiteral("Código de Barras - MANUAL"),
                                                     QStringLiteral("Código de Barras:"), QString());
    if (!resposta || resposta->trimmed().isEmpty())
        return;
    ComDataPacketPacket(emMaiusculas(*resposta));
}

// ---------------------------------------------------------------------------------------------
// Field events

QString &TPontoControleLogica::pesquisaDe(const QString &campo)
{
    static QString nenhuma;
    if (campo == QLatin1String("dblkRaca"))
        return pesquisaRaca;
    if (campo == QLatin1String("DBLkGenero"))
        return pesquisaGenero;
    if (campo == QLatin1String("dblkDesclassificacao"))
        return pesquisaMotivo;
    if (campo == QLatin1String("dblkCarimbo"))
        return pesquisaCarimbo;
    if (campo == QLatin1String("DBLkTipificacao"))
        return pesquisaTipificacao;
    if (campo == QLatin1String("DBLkQualidade"))
        return pesquisaQualidade;
    nenhuma.clear();
    return nenhuma;
}

void TPontoControleLogica::focaCampoEsperado(bool selecionaTexto)
{
    FApresentador.foca(FCampoEsperado, selecionaTexto && FCampoDeixado != FCampoEsperado);
}

void TPontoControleLogica::CampoEntra(const QString &campo)
{
    FApresentador.defineKeyPreview(false);
    // The step being run took the focus from this field and gave it back (it closed the fields and
    // opened this one again): the operator never left it, and what they were typing there stays.
    if (campo == FCampoDeixado) {
        FCampoDeixado.clear();
        return;
    }
    FCampoDeixado.clear();
    if (campo == QLatin1String("edtBrinco")) {
        if (!operacaoTela.leuBrinco)
            FApresentador.defineTexto(campo, QString());
    } else if (campo == QLatin1String("edtCracha")) {
        FApresentador.defineTexto(campo, QString());
        operacaoTela.atalhoAcionado = Atalho::F4;
        DestacaAtalhos();
    } else {
        pesquisaDe(campo).clear();
    }
}

void TPontoControleLogica::CampoSai(const QString &campo)
{
    FApresentador.defineKeyPreview(true);
    FCampoDeixado = campo;
    const bool modo2 = Eh(Parametros.modoDesclassificacaoRastreab, TValor(2));
    if (campo == QLatin1String("edtSexo")) {
        if (modo2)
            AvaliaSexo();
    } else if (campo == QLatin1String("edtIdade")) {
        if (modo2)
            AvaliaIdade();
        else
            AtualizaFaixaIdade();
    } else if (campo == QLatin1String("dblkRaca")) {
        AtualizaRaca();
    } else if (campo == QLatin1String("DBLkTipificacao")) {
        AtualizaTipificacao();
    } else if (campo == QLatin1String("DBLkQualidade")) {
        AtualizaQualidade();
    } else if (campo == QLatin1String("DBLkGenero")) {
        VerificaIdadeGenero();
    } else if (campo == ListaDesclassificacao) {
        RegistroAbate.anomalias.desclassificadoCanaleta = FMotivosMarcados.contains(true);
    }
}

void TPontoControleLogica::CampoTecla(const QString &campo, int tecla)
{
    FApresentador.defineKeyPreview(true);
    const bool modo2 = Eh(Parametros.modoDesclassificacaoRastreab, TValor(2));
    if (campo == QLatin1String("edtBrinco")) {
        if (!operacaoTela.leuBrinco) {
            ValidaCodigoDigitado();
            if (tecla == Atalho::Enter || tecla == Atalho::F2)
                return;
        }
    } else if (campo == QLatin1String("edtCracha")) {
        if (!operacaoTela.leuCracha) {
            ValidaCodigoDigitado();
            if (tecla == Atalho::Enter || tecla == Atalho::F4)
                return;
        }
    } else if (campo == QLatin1String("edtSexo")) {
        if (modo2)
            AvaliaSexo();
    } else if (campo == QLatin1String("edtIdade")) {
        if (modo2)
            AvaliaIdade();
        else
            AtualizaFaixaIdade();
    } else if (campo == QLatin1String("dblkRaca")) {
        if (modo2)
            AvaliaRaca();
    } else if (campo == QLatin1String("DBLkTipificacao")) {
        ConfirmaTipificacao();
    } else if (campo == QLatin1String("DBLkQualidade")) {
        ConfirmaQualidade();
    } else if (campo == QLatin1String("DBLkGenero")) {
        AtribuiGenero();
    } else if (campo == QLatin1String("dblkCarimbo")) {
        AtualizaCarimbo();
    } else if (campo == ListaDesclassificacao) {
        MarcaDesclassificacaoCanaleta();
    }
    aciona(tecla);
}

void TPontoControleLogica::CampoDigitaLista(const QString &campo, int teclaVirtual)
{
    QString &pesquisa = pesquisaDe(campo);
    if (teclaVirtual >= 37 && teclaVirtual <= 40) {
        pesquisa.clear();
        return;
    }
    pesquisa += QChar(teclaVirtual);
    const QString coluna = campo == QLatin1String("dblkCarimbo") ? QStringLiteral("CARIMBO_RECEPCAO")
                                                                 : QStringLiteral("DESCRICAO");
    if (campo == ListaDesclassificacao)
        return;
    for (const TLinha &l : FApresentador.lista(campo))
        if (l.value(coluna).comoTexto().startsWith(pesquisa, Qt::CaseInsensitive)) {
            for (const QString &chave :
                 {QStringLiteral("ID_RACA"), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                  QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("ID_ESPECIE_GADO"),
                  QStringLiteral("ID_RECEBIMENTO_GADO")})
                if (l.contains(chave)) {
                    FApresentador.defineChave(campo, l.value(chave));
                    return;
                }
        }
}

void TPontoControleLogica::ListaFechada(const QString &campo)
{
    FApresentador.listaFechada(campo);
    pesquisaDe(campo).clear();
}

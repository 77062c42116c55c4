/*
 * Runs the GRF label upload screen. On each show by the program it reloads every package and the
 * layouts of key list 99, ticks the packages that those layouts use, and fills two grids. Ticks
 * are stored in the SELECIONADO field of the FPacotes rows, and the grid only mirrors them;
 * FPreenchendo keeps programmatic grid changes from being written back. Sending asks for
 * confirmation, reads the port from the printer-port file, loads the ticked package ids into key
 * list 1, and writes each matching file to TSaidaImpressora. Each file is logged after it is
 * written. The dialogs are virtual methods, so they can be answered without a person.
 */
#include "labels/U_ImpressaoGRF7.h"

#include "data/Configuracao.h"
#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_FuncoesGerais.h"
#include "labels/U_PortaImpressao7.h"
#include "labels/U_SaidaImpressora.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only the file name; envia places it in Configuracao::pastaEstado(), or in the current folder
// when that is empty, which is the same rule used for the port file.
const QString ArquivoTemporario = QStringLiteral("etiqueta.txt");

// The SELECIONADO column that comes from the query is overwritten with 0 in FormShow anyway.
const TComandoSql Q_Grf{
    QStringLiteral("Q_Grf"),
    QStringLiteral("SELECT P.*, 0 AS SELECIONADO FROM ZELTA_PCP.PACOTE_GRF P ORDER BY P.ID_PACOTE_GRF")};
// the layouts of key list 99
const TComandoSql Q_Layout{
    QStringLiteral("Q_Layout"),
    QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO FROM ZELTA_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP IN "
                   "(SELECT C.NUMERO FROM ZELTA.CLAUSULA_IN C WHERE C.CHAVE = 99) ORDER BY L.ID_LAYOUT_EXP")};
// the packages of the layouts of key list 99
const TComandoSql Q_ExpGRF{
    QStringLiteral("Q_ExpGRF"),
    QStringLiteral("SELECT G.ID_PACOTE_GRF FROM ZELTA_VEN.LAYOUT_EXP_GRF G WHERE G.ID_LAYOUT_EXP IN "
                   "(SELECT C.NUMERO FROM ZELTA.CLAUSULA_IN C WHERE C.CHAVE = 99) ORDER BY G.ID_PACOTE_GRF")};
// the files of the packages ticked (key list 1)
const TComandoSql SqlArquivosSelecionados{
    QStringLiteral("TF_ImpressaoGRF7.ArquivosSelecionados"),
    QStringLiteral("SELECT A.*, P.DESCRICAO DESCRICAO_PACOTE FROM ZELTA_PCP.ARQUIVOS_GRF A "
                   "JOIN ZELTA_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = A.ID_PACOTE_GRF "
                   "WHERE A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM ZELTA.CLAUSULA_IN C WHERE C.CHAVE = 1) "
                   "ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF")};
// one log row per file sent
const TComandoSql SqlRegistraImpressao{
    QStringLiteral("TF_ImpressaoGRF7.RegistraImpressao"),
    [](const TDialeto &d) {
        // The timestamp and the user come from dialect expressions inside the SQL text; the
        // trailing string names the six bound parameters and their types.
        return QStringLiteral(
                   "INSERT INTO zelta_pcp.arquivos_grf_impressao (id_arquivos_grf_impressao, "
                   "id_arquivos_grf, descricao_pacote, nome_arquivo, data_impressao, usuario_impressao, "
                   "estacao_trabalho, porta_impressao) VALUES (:id_arquivos_grf_impressao, :id_arquivos_grf, "
                   ":descricao_pacote, :nome_arquivo, ") +
               d.agora() + QStringLiteral(", TRIM(") + d.usuarioBanco() +
               QStringLiteral("), :estacao_trabalho, :porta_impressao)");
    },
    "id_arquivos_grf_impressao número, id_arquivos_grf número, descricao_pacote texto, nome_arquivo texto, "
    "estacao_trabalho texto, porta_impressao texto"};

// The parent widget takes ownership; the tooltip repeats the caption.
QToolButton *botaoMarcacao(const QString &nome, const QString &legenda, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(legenda);
    b->setToolTip(legenda);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// A read-only grid that selects one whole row at a time, with one column per title; the last
// column stretches to the grid's width.
QTableWidget *grade(const QString &nome, const QStringList &titulos, QWidget *pai)
{
    auto *g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
} // namespace

// Only the tags are set here; the toolbar is arranged later, when FormShow calls
// AjustaBarraFerramentas.
TF_ImpressaoGRF7::TF_ImpressaoGRF7(QWidget *parent) : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));

    btnConfirmar = NovoBotaoBarra(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                                  QStringLiteral("Envia .GRF para a Impressora"),
                                  style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnPorta =
        NovoBotaoBarra(QStringLiteral("btnPorta"), QStringLiteral("&Porta"),
                       QStringLiteral("Porta Impressora"), style()->standardIcon(QStyle::SP_DriveNetIcon));
    connect(btnConfirmar, &QToolButton::clicked, this, &TF_ImpressaoGRF7::btnConfirmarClick);
    connect(btnPorta, &QToolButton::clicked, this, &TF_ImpressaoGRF7::btnPortaClick);
    DefineTag(btnConfirmar, 0);
    DefineTag(btnPorta, 1);
    DefineTag(B_Sair, 2);
    DefineTag(Template_Separator1, 3);
    DefineTag(Panel_Separator_1, 4);

    PageControl = new QTabWidget(Corpo);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *pacotes = new QWidget;
    pacotes->setObjectName(QStringLiteral("tsPacotes"));
    GridPacotes =
        grade(QStringLiteral("GridPacotes"),
              {QString(), QStringLiteral("Código Pacote"), QStringLiteral("Descrição Pacote")}, pacotes);
    // Column 0 has an empty title because it holds only the tick box.
    GridPacotes->setColumnWidth(0, 28);
    GridPacotes->setColumnWidth(1, 100);
    b_SelecionarTodos =
        botaoMarcacao(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"), pacotes);
    b_DesmarcarTodos =
        botaoMarcacao(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), pacotes);
    b_InverterSelecao =
        botaoMarcacao(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"), pacotes);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, &TF_ImpressaoGRF7::b_SelecionarTodosClick);
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, &TF_ImpressaoGRF7::b_DesmarcarTodosClick);
    connect(b_InverterSelecao, &QToolButton::clicked, this, &TF_ImpressaoGRF7::b_InverterSelecaoClick);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(b_SelecionarTodos);
    botoes->addWidget(b_DesmarcarTodos);
    botoes->addWidget(b_InverterSelecao);
    botoes->addStretch(1);
    auto *lp = new QVBoxLayout(pacotes);
    lp->addWidget(GridPacotes);
    lp->addLayout(botoes);
    PageControl->addTab(pacotes, QStringLiteral("Pacotes"));

    auto *layouts = new QWidget;
    layouts->setObjectName(QStringLiteral("tsLayouts"));
    GridLayouts = grade(QStringLiteral("GridLayouts"),
                        {QStringLiteral("Código"), QStringLiteral("Descrição")}, layouts);
    auto *ll = new QVBoxLayout(layouts);
    ll->addWidget(GridLayouts);
    PageControl->addTab(layouts, QStringLiteral("Layouts Utilizados"));

    auto *corpo = new QVBoxLayout(Corpo);
    corpo->setContentsMargins(6, 6, 6, 6);
    corpo->addWidget(PageControl);

    // a click on a tick box counts at once
    connect(GridPacotes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // FPreenchendo is true while the code itself sets items, so those echoes are dropped; only
        // column 0 carries a tick, and the row check keeps the index inside FPacotes.
        if (FPreenchendo || item->column() != 0 || item->row() >= FPacotes.size())
            return;
        FPacotes[item->row()][QStringLiteral("SELECIONADO")] =
            TValor(item->checkState() == Qt::Checked ? 1 : 0);
    });
    resize(560, 420);
}

// Spontaneous show events come from the window system (for example, restoring a minimised window),
// so only a show made by the program reloads the data and discards the current ticks.
void TF_ImpressaoGRF7::showEvent(QShowEvent *evento)
{
    TCF_Single_Form7::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void TF_ImpressaoGRF7::FormShow()
{
    // 1. the packages and the layouts of key list 99
    {
        TConsulta q;
        q.sql(::Q_Grf);
        q.abre();
        FPacotes = q.todasAsLinhas();
        // Every package starts unticked, whatever the query returned.
        for (TLinhaGRF &p : FPacotes)
            p[QStringLiteral("SELECIONADO")] = TValor(0);
    }
    {
        TConsulta q;
        q.sql(::Q_Layout);
        q.abre();
        FLayouts = q.todasAsLinhas();
    }
    // 2-3. the toolbar; sending needs a package
    AjustaBarraFerramentas(ToolBar1);
    // With no packages, sending is disabled and step 4 is skipped.
    btnConfirmar->setEnabled(!FPacotes.isEmpty());

    // 4. the packages of the layouts ticked: both lists in ascending id order
    if (!FPacotes.isEmpty()) {
        TConsulta q;
        q.sql(Q_ExpGRF);
        q.abre();
        // A merge walk in which the cursor advances only on a match, compared as text: packages
        // 1,2,3,5 against 2,5 tick 2, move the cursor to 5, skip 3, tick 5, and reach eof.
        for (TLinhaGRF &p : FPacotes) {
            if (!q.eof() && p.value(QStringLiteral("ID_PACOTE_GRF")).comoTexto() == q.campo(0).comoTexto()) {
                p[QStringLiteral("SELECIONADO")] = TValor(1);
                q.proximo();
            }
        }
    }
    preencheGrade();

    // 5.
    PageControl->setCurrentIndex(0);
}

void TF_ImpressaoGRF7::preencheGrade()
{
    // Every setItem and setCheckState below raises itemChanged; the flag makes the handler ignore
    // them.
    FPreenchendo = true;
    GridPacotes->setRowCount(int(FPacotes.size()));
    for (int r = 0; r < FPacotes.size(); ++r) {
        const TLinhaGRF &p = FPacotes.at(r);
        auto *marca = new QTableWidgetItem;
        // The tick can be toggled by the user, but the cell cannot be edited as text.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        marca->setCheckState(p.value(QStringLiteral("SELECIONADO")) == TValor(1) ? Qt::Checked
                                                                                 : Qt::Unchecked);
        GridPacotes->setItem(r, 0, marca);
        for (const auto &[coluna, nome] : {std::pair{1, "ID_PACOTE_GRF"}, std::pair{2, "DESCRICAO"}}) {
            auto *item = new QTableWidgetItem(p.value(QString::fromLatin1(nome)).comoTexto());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            GridPacotes->setItem(r, coluna, item);
        }
    }
    GridLayouts->setRowCount(int(FLayouts.size()));
    for (int r = 0; r < FLayouts.size(); ++r) {
        GridLayouts->setItem(
            r, 0, new QTableWidgetItem(FLayouts.at(r).value(QStringLiteral("ID_LAYOUT_EXP")).comoTexto()));
        GridLayouts->setItem(
            r, 1, new QTableWidgetItem(FLayouts.at(r).value(QStringLiteral("DESCRICAO")).comoTexto()));
    }
    // The current cell is placed on the code column of the first row, not on the tick box.
    if (!FPacotes.isEmpty())
        GridPacotes->setCurrentCell(0, 1);
    FPreenchendo = false;
}

// The model is written first; the grid is then updated under FPreenchendo so that the itemChanged
// handler does not write the same value again. linha must be a valid index into FPacotes.
void TF_ImpressaoGRF7::marca(int linha, int valor)
{
    FPacotes[linha][QStringLiteral("SELECIONADO")] = TValor(valor);
    if (QTableWidgetItem *item = GridPacotes->item(linha, 0)) {
        FPreenchendo = true;
        item->setCheckState(valor == 1 ? Qt::Checked : Qt::Unchecked);
        FPreenchendo = false;
    }
}

void TF_ImpressaoGRF7::b_SelecionarTodosClick()
{
    for (int r = 0; r < FPacotes.size(); ++r)
        marca(r, 1);
}

void TF_ImpressaoGRF7::b_DesmarcarTodosClick()
{
    for (int r = 0; r < FPacotes.size(); ++r)
        marca(r, 0);
}

void TF_ImpressaoGRF7::b_InverterSelecaoClick()
{
    // A row at 0 becomes 1; any other value becomes 0.
    for (int r = 0; r < FPacotes.size(); ++r)
        marca(r, FPacotes.at(r).value(QStringLiteral("SELECIONADO")) == TValor(0) ? 1 : 0);
}

void TF_ImpressaoGRF7::btnPortaClick()
{
    MostraPorta();
}

// Key list 99 is cleared before closing; a failure is reported, but the form still closes.
void TF_ImpressaoGRF7::B_SairClick()
{
    try {
        LimpaClausulaIn(99);
    } catch (const EErro &erro) {
        MostraErro(erro.mensagem());
    }
    TCF_Single_Form7::B_SairClick();
}

// The form closes only when envia returns true. Messages from EErro are preferred; other
// exceptions show what() read as UTF-8.
void TF_ImpressaoGRF7::btnConfirmarClick()
{
    try {
        if (envia())
            accept();
    } catch (const std::exception &e) {
        // a failed file stops the send there: the ones before it stay sent and logged
        const auto *erro = dynamic_cast<const EErro *>(&e);
        MostraErro(erro ? erro->mensagem() : QString::fromUtf8(e.what()));
    }
}

bool TF_ImpressaoGRF7::envia()
{
    // The default button is No, so declining leaves the form open without touching key list 1.
    if (!Pergunta(QStringLiteral("Deseja enviar os arquivos selecionados para a impressora ?")))
        return false;
    // Clearing first leaves list 1 holding only this send's ids; this happens before the port is
    // checked.
    LimpaClausulaIn(1);
    // A missing port file gives nullopt; an unreadable one throws EErro, which btnConfirmarClick
    // reports.
    const std::optional<QString> portaArquivo = LePortaImpressao();
    if (!portaArquivo) {
        MostraErro(QStringLiteral("A porta de impressão não foi selecionada!"));
        return false;
    }
    const QString porta = *portaArquivo;
    // Only rows equal to 1 are sent, and their ids go in as numbers.
    for (const TLinhaGRF &p : std::as_const(FPacotes))
        if (p.value(QStringLiteral("SELECIONADO")) == TValor(1))
            InsereClausulaIn(1, QVariant(p.value(QStringLiteral("ID_PACOTE_GRF")).comoNumero()));

    TConsulta itens;
    itens.sql(SqlArquivosSelecionados);
    itens.abre();
    // All rows are read before anything is written, ordered by package and then by file id.
    const QList<TLinhaGRF> arquivos = itens.todasAsLinhas();
    const QString pastaEstado = Configuracao::pastaEstado();
    const QString temporario = pastaEstado.isEmpty() ? QDir::current().absoluteFilePath(ArquivoTemporario)
                                                     : QDir(pastaEstado).filePath(ArquivoTemporario);
    const QString estacao = NomeEstacao();
    for (const TLinhaGRF &arquivo : arquivos) {
        // "PRN" writes to a scratch file that goes at once: nothing reaches a device
        {
            // The constructor can throw before the try, for example when the port maps to no path.
            // In ANSI mode, Escreve encodes the text as windows-1252 and appends CRLF.
            TSaidaImpressora saida(porta == QLatin1String("PRN") ? temporario : porta,
                                   TCodificacaoTexto::Ansi);
            // On any failure the scratch file is removed and the exception is rethrown; the
            // earlier files are already logged.
            try {
                saida.Abre();
                saida.Escreve(arquivo.value(QStringLiteral("ARQUIVO")).comoTexto());
                saida.Fecha();
            } catch (...) {
                QFile::remove(temporario);
                throw;
            }
        }
        // The block above has ended, so the descriptor is already closed when the file is removed.
        QFile::remove(temporario);

        TConsulta log;
        // Each file gets a fresh id from the sequence before its log row is inserted.
        const double id = ProximoValorSequence(QStringLiteral("zelta_pcp.sq_arquivos_grf_impressao"));
        log.sql(SqlRegistraImpressao);
        log.param(QStringLiteral("id_arquivos_grf_impressao"), id);
        log.param(QStringLiteral("id_arquivos_grf"),
                  arquivo.value(QStringLiteral("ID_ARQUIVOS_GRF")).comoNumero());
        log.param(QStringLiteral("descricao_pacote"), arquivo.value(QStringLiteral("DESCRICAO_PACOTE")));
        log.param(QStringLiteral("nome_arquivo"),
                  arquivo.value(QStringLiteral("NOME_ARQUIVO")).comoTexto().trimmed());
        log.param(QStringLiteral("estacao_trabalho"), estacao);
        log.param(QStringLiteral("porta_impressao"), porta);
        log.executa();
    }
    // Checked after the loop. An empty list means nothing was written or logged, for example when
    // the ticked packages have no files; the form then stays open.
    if (arquivos.isEmpty()) {
        MostraAdvertencia(QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return false;
    }
    MostraInformacao(QStringLiteral("Registros Enviados com Sucesso!"));
    return true;
}

bool TF_ImpressaoGRF7::Pergunta(const QString &texto)
{
    return QMessageBox::question(this, QStringLiteral("Confirmação"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TF_ImpressaoGRF7::MostraErro(const QString &texto)
{
    QMessageBox::critical(this, QStringLiteral("Erro"), texto, QMessageBox::Ok);
}

void TF_ImpressaoGRF7::MostraAdvertencia(const QString &texto)
{
    QMessageBox::warning(this, QStringLiteral("Atenção"), texto, QMessageBox::Ok);
}

void TF_ImpressaoGRF7::MostraInformacao(const QString &texto)
{
    QMessageBox::information(this, QStringLiteral("Informação"), texto, QMessageBox::Ok);
}

// The result of the port dialog is ignored; envia reads the port file again on every send.
void TF_ImpressaoGRF7::MostraPorta()
{
    TF_PortaImpressao7 dialogo(this);
    dialogo.exec();
}

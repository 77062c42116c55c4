// zelta-linha: a virtual production line. Opens the real checkpoint screen on an ERP database,
// points the station's barcode reader at a pseudo-terminal of its own and plays a script of readings
// into it, as the animals of a slaughter day would reach the reader, with the operator's keys in
// between. After each confirmation it prints what the screen said and what was registered, and can
// save a picture of the screen. Labels go to a file port in the output folder.
//
//   zelta-linha --banco "SERVER NAME" [--empresa N] [--estacao NOME] [--roteiro ARQUIVO]
//               [--pausa MS] [--saida PASTA] [--fica]
//
// Script lines: a code as the reader sends it ("0105500004821130", "S1", "G3", "900000"),
// "tecla F10" / "tecla Enter" (a key on the screen), "digita TEXTO" (typed characters), "pausa MS",
// "# comment". Without --roteiro it plays three animals of the demo day's lot 101.
// The station's reader row is changed for the run and put back at the end: use a copy of the
// database meant for training or acceptance. Before the row is changed, its original settings are
// saved in a file of the user's data folder (zelta-linha/); a run that was killed, or lost its
// database, leaves that file behind, and the next run on the same database and station puts the
// original settings back first.
//
// Keys go to the field that has the focus on the screen, whatever the window manager (or none, as
// under xvfb-run) says is active; a key that no part of the screen takes ends the run with an error.

#include "checkpoint/U_PontoControleLogica.h"
#include "checkpoint/U_PontoControleRastreabilidade1.h"
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Formato.h"
#include "data/LinhaComando.h"
#include "data/U_FuncoesGerais.h"
#include "data/U_Global_Library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QWindow>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char *RoteiroDemo = R"(# three animals of lot 101 on the demo day, as the line brings them
# a male with a 14-character D.I.A.: the reader, the genre by code, the stamp by F10 and Enter
10550004821062
G1
tecla F10
tecla Enter
900000
# a female with a 16-character D.I.A.
0105500004821130
G3
tecla F10
tecla Enter
900000
# a D.I.A. already registered today: refused, nothing registered
0105500004821017
900000
)";

// One pseudo-terminal: the reader opens the slave by its path, the line writes to the master.
class TPty
{
public:
    bool abre(QString *erro)
    {
        int escravo = -1;
        char nome[256] = {};
        if (::openpty(&FMestre, &escravo, nome, nullptr, nullptr) != 0) {
            *erro =
                QStringLiteral("não foi possível criar o terminal virtual: %1").arg(qt_error_string(errno));
            return false;
        }
        // raw: the bytes reach the reader as they are written
        termios t{};
        ::tcgetattr(escravo, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(escravo, TCSANOW, &t);
        // the slave stays open here too, so the line survives the reader closing and reopening it
        FEscravo = escravo;
        FNome = QString::fromLocal8Bit(nome);
        return true;
    }
    ~TPty()
    {
        if (FMestre >= 0)
            ::close(FMestre);
        if (FEscravo >= 0)
            ::close(FEscravo);
    }
    const QString &nome() const { return FNome; }
    bool envia(const QByteArray &bytes)
    {
        qsizetype feito = 0;
        while (feito < bytes.size()) {
            const ssize_t n = ::write(FMestre, bytes.constData() + feito, size_t(bytes.size() - feito));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            feito += n;
        }
        return true;
    }

private:
    int FMestre = -1;
    int FEscravo = -1;
    QString FNome;
};

void Processa(int ms)
{
    const QDeadlineTimer prazo(ms);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (!prazo.hasExpired());
}

int Tecla(const QString &nome)
{
    static const QMap<QString, int> teclas{{QStringLiteral("ENTER"), Qt::Key_Return},
                                           {QStringLiteral("ESC"), Qt::Key_Escape},
                                           {QStringLiteral("UP"), Qt::Key_Up},
                                           {QStringLiteral("DOWN"), Qt::Key_Down},
                                           {QStringLiteral("TAB"), Qt::Key_Tab}};
    const QString n = nome.trimmed().toUpper();
    if (teclas.contains(n))
        return teclas.value(n);
    if (n.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 12)
            return Qt::Key_F1 + f - 1;
    }
    return 0;
}

QString NomeTecla(int tecla, const QString &texto)
{
    if (!texto.isEmpty())
        return QStringLiteral("\"%1\"").arg(texto);
    return QKeySequence(tecla).toString();
}

// A key as the keyboard gives it: to the field that has the focus on the screen. The screen is made
// the active window first: without a window manager (xvfb-run) nothing else activates it, and the
// focus, the key preview and the fields' events all depend on it. Throws when the key reaches no part
// of the screen or none takes it.
void Pressiona(QWidget *tela, int tecla, const QString &texto = QString())
{
    const QString nome = NomeTecla(tecla, texto);
    if (!tela->isVisible())
        throw EErro(
            QStringLiteral("A tecla %1 não pôde ser entregue: a tela do ponto de controle está fechada.")
                .arg(nome));
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != tela)
        throw EErro(
            QStringLiteral("A tecla %1 não pôde ser entregue: a janela \"%2\" está aberta sobre a tela.")
                .arg(nome, modal->windowTitle()));
    if (!tela->isActiveWindow()) {
        tela->raise();
        tela->activateWindow();
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(tela);
        QT_WARNING_POP
        QCoreApplication::processEvents();
    }
    QWidget *alvo = tela->focusWidget() ? tela->focusWidget() : tela;
    if (alvo->window() != tela || !alvo->isEnabled() || !alvo->isVisible())
        throw EErro(QStringLiteral("A tecla %1 não pôde ser entregue: o campo com o foco (%2) não a recebe.")
                        .arg(nome, alvo->objectName()));
    const QString campo = alvo->objectName();
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &press);
    const bool aceita = press.isAccepted();
    // the press may have closed the screen or moved the focus: the release goes where the press went,
    // if it is still there
    if (tela->isVisible() && tela->focusWidget() == alvo)
        QCoreApplication::sendEvent(alvo, &solta);
    if (!aceita)
        throw EErro(QStringLiteral("A tecla %1 não foi aceita pela tela (foco em %2).")
                        .arg(nome, campo.isEmpty() ? QStringLiteral("nenhum campo") : campo));
}

QString Texto(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

double maiorRegistro(TGlobal_Library &biblioteca)
{
    TConsultaAvulsa q(biblioteca);
    q.sql(QStringLiteral("SELECT COALESCE(MAX(ID_REGISTRO_ABATE), 0) FROM ZELTA_PEC.REGISTRO_ABATE"));
    q.abre();
    return q.campo(0).comoNumero();
}

// The reader columns of the station row that the run changes.
const QStringList ColunasLeitor{QStringLiteral("TERMINAL_SEM_PORTA_SERIAL"),
                                QStringLiteral("TIPO_LEITOR"),
                                QStringLiteral("PORTA_LEITOR"),
                                QStringLiteral("STRING_INICIO_LEITOR"),
                                QStringLiteral("STRING_FIM_LEITOR"),
                                QStringLiteral("BITS_SEGUNDOS_LEITOR"),
                                QStringLiteral("ATIVA_LEITOR_2")};

// Where the station's original reader settings wait while a run has them changed: one file per
// database, company and station, in the user's data folder.
QString ArquivoEstado(const QString &banco, const QString &empresa, const QString &estacao)
{
    const QByteArray chave =
        QCryptographicHash::hash(
            (banco + QLatin1Char('\n') + empresa + QLatin1Char('\n') + estacao.toUpper()).toUtf8(),
            QCryptographicHash::Sha1)
            .toHex();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("estacao-%1.json").arg(QString::fromLatin1(chave)));
}

QJsonValue ParaJson(const TValor &v)
{
    if (v.isNumero())
        return v.comoNumero();
    if (v.isNull())
        return QJsonValue::Null;
    return v.comoTexto();
}

TValor DeJson(const QJsonValue &v)
{
    if (v.isDouble())
        return TValor(v.toDouble());
    if (v.isString())
        return TValor(v.toString());
    return TValor::Nulo();
}

// Saves the original settings durably (written whole or not at all, and synced) before they change.
void GuardaEstado(const QString &arquivo, const QString &banco, const QString &estacao,
                  const QMap<QString, TValor> &linha)
{
    QJsonObject valores;
    for (const QString &c : ColunasLeitor)
        valores.insert(c, ParaJson(linha.value(c, TValor::Nulo())));
    const QJsonObject o{{QStringLiteral("banco"), banco},
                        {QStringLiteral("estacao"), estacao},
                        {QStringLiteral("leitor"), valores}};
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit())
        throw EErro(QStringLiteral("Não foi possível guardar a configuração original do leitor em %1: %2")
                        .arg(arquivo, f.errorString()));
}

std::optional<QMap<QString, TValor>> LeEstado(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject valores =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("leitor")).toObject();
    if (valores.isEmpty())
        return std::nullopt;
    QMap<QString, TValor> linha;
    for (const QString &c : ColunasLeitor)
        linha.insert(c, DeJson(valores.value(c)));
    return linha;
}

// Puts the reader columns of the station row to the given values.
void GravaLeitor(TGlobal_Library &biblioteca, const QString &estacao, int empresa,
                 const QMap<QString, TValor> &a)
{
    TConsultaAvulsa q(biblioteca);
    q.sql(QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = :t, "
                         "TIPO_LEITOR = :tl, PORTA_LEITOR = :p, STRING_INICIO_LEITOR = :si, "
                         "STRING_FIM_LEITOR = :sf, BITS_SEGUNDOS_LEITOR = :b, ATIVA_LEITOR_2 = :a2 "
                         "WHERE ESTACAO = :e AND CODIGO_EMPRESA = :c"));
    q.param(QStringLiteral("t"), a.value(QStringLiteral("TERMINAL_SEM_PORTA_SERIAL"), TValor::Nulo()));
    q.param(QStringLiteral("tl"), a.value(QStringLiteral("TIPO_LEITOR"), TValor::Nulo()));
    q.param(QStringLiteral("p"), a.value(QStringLiteral("PORTA_LEITOR"), TValor::Nulo()));
    q.param(QStringLiteral("si"), a.value(QStringLiteral("STRING_INICIO_LEITOR"), TValor::Nulo()));
    q.param(QStringLiteral("sf"), a.value(QStringLiteral("STRING_FIM_LEITOR"), TValor::Nulo()));
    q.param(QStringLiteral("b"), a.value(QStringLiteral("BITS_SEGUNDOS_LEITOR"), TValor::Nulo()));
    q.param(QStringLiteral("a2"), a.value(QStringLiteral("ATIVA_LEITOR_2"), TValor::Nulo()));
    q.param(QStringLiteral("e"), TValor(estacao));
    q.param(QStringLiteral("c"), TValor(empresa));
    q.executa();
}

} // namespace

int main(int argc, char *argv[])
{
    LinhaComando::PreparaTela();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelta-linha"));
    QTextStream saida(stdout);
    QTextStream erros(stderr);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Linha de produção virtual do Ponto de Controle #1."));
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("SERVER NAME do banco ERP."),
                                   QStringLiteral("SERVER NAME"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Empresa (padrão 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption estacao(QStringLiteral("estacao"),
                                     QStringLiteral("Estação (padrão ESTACAO-DEMO)."), QStringLiteral("NOME"),
                                     QStringLiteral("ESTACAO-DEMO"));
    const QCommandLineOption roteiro(QStringLiteral("roteiro"), QStringLiteral("Arquivo com as leituras."),
                                     QStringLiteral("ARQUIVO"));
    const QCommandLineOption pausa(QStringLiteral("pausa"), QStringLiteral("Pausa entre leituras (ms)."),
                                   QStringLiteral("MS"), QStringLiteral("400"));
    const QCommandLineOption pasta(QStringLiteral("saida"), QStringLiteral("Pasta das etiquetas e capturas."),
                                   QStringLiteral("PASTA"), QStringLiteral("linha-saida"));
    const QCommandLineOption fica(QStringLiteral("fica"), QStringLiteral("Mantém a tela aberta ao final."));
    args.addOptions({banco, empresa, estacao, roteiro, pausa, pasta, fica});
    if (const auto fim = LinhaComando::Processa(args, app.arguments(), saida, erros))
        return *fim;
    if (!args.isSet(banco)) {
        erros << "zelta-linha: informe --banco" << Qt::endl;
        return 2;
    }
    // without a display the line plays where nobody sees it: it runs and ends, it cannot stay open
    if (args.isSet(fica) && LinhaComando::SemTela()) {
        erros << LinhaComando::MensagemSemTela(QStringLiteral("zelta-linha"))
              << "zelta-linha: sem tela, --fica não pode manter a tela aberta." << Qt::endl;
        return 1;
    }
    const int pausaMs = qMax(0, args.value(pausa).toInt());

    QStringList linhas;
    if (args.isSet(roteiro)) {
        QFile f(args.value(roteiro));
        if (!f.open(QIODevice::ReadOnly)) {
            erros << "zelta-linha: não foi possível ler o roteiro " << f.fileName() << Qt::endl;
            return 1;
        }
        linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    } else {
        linhas = QString::fromUtf8(RoteiroDemo).split(QLatin1Char('\n'));
    }

    // the output folder: labels (LPT1 mapped to a file there) and pictures
    const QDir dirSaida(QDir(args.value(pasta)).absolutePath());
    if (!QDir().mkpath(dirSaida.path())) {
        erros << "zelta-linha: não foi possível criar " << dirSaida.path() << Qt::endl;
        return 1;
    }
    const QString ini = dirSaida.filePath(QStringLiteral("pontocontrole1.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Portas/LPT1"), dirSaida.filePath(QStringLiteral("etiqueta.prn")));
    }
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PONTOCONTROLE_SETTINGS", QFile::encodeName(ini));
    qputenv("ClientName", args.value(estacao).toLocal8Bit());
    QDir::setCurrent(dirSaida.path());

    TPty leitor;
    QString erro;
    if (!leitor.abre(&erro)) {
        erros << "zelta-linha: " << erro << Qt::endl;
        return 1;
    }

    CarregaFormatoEstacao();
    FormatoModulo().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    TGlobal_Library biblioteca;
    biblioteca.DBXConnection().Database = args.value(banco);
    biblioteca.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), args.value(empresa));
    int resultado = 0;
    const int codigoEmpresa = args.value(empresa).toInt();
    const QString arquivoEstado = ArquivoEstado(args.value(banco), args.value(empresa), args.value(estacao));
    bool leitorTrocado = false;
    std::optional<QMap<QString, TValor>> leitorOriginal;
    try {
        biblioteca.conecta();
        // a run that ended without putting the station back left its original settings: back first
        leitorOriginal = LeEstado(arquivoEstado);
        if (leitorOriginal) {
            GravaLeitor(biblioteca, args.value(estacao), codigoEmpresa, *leitorOriginal);
            saida << "Leitor da estação " << args.value(estacao) << " devolvido à porta "
                  << leitorOriginal->value(QStringLiteral("PORTA_LEITOR")).comoTexto()
                  << ", como estava antes de uma execução interrompida." << Qt::endl;
        }
        // the station's barcode reader goes to the line's terminal for the run, and back afterwards
        {
            TConsultaAvulsa q(biblioteca);
            q.sql(QStringLiteral(
                "SELECT * FROM ZELTA_PCP.PARAMETRO_BALANCA WHERE ESTACAO = :e AND CODIGO_EMPRESA = :c"));
            q.param(QStringLiteral("e"), TValor(args.value(estacao)));
            q.param(QStringLiteral("c"), TValor(codigoEmpresa));
            q.abre();
            const QList<QMap<QString, TValor>> linhas = q.todasAsLinhas();
            if (linhas.isEmpty())
                throw EErro(QStringLiteral("A estação %1 não tem parâmetros de periféricos na empresa %2.")
                                .arg(args.value(estacao), args.value(empresa)));
            leitorOriginal = linhas.first();
            if (leitorOriginal->value(QStringLiteral("PORTA_LEITOR"))
                    .comoTexto()
                    .startsWith(QLatin1String("/dev/pts/")))
                erros << "zelta-linha: atenção: o leitor da estação aponta para "
                      << leitorOriginal->value(QStringLiteral("PORTA_LEITOR")).comoTexto()
                      << ", um terminal virtual de outra execução; confira a porta nos parâmetros da estação."
                      << Qt::endl;
            GuardaEstado(arquivoEstado, args.value(banco), args.value(estacao), *leitorOriginal);
            q.sql(QStringLiteral("UPDATE ZELTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0, "
                                 "TIPO_LEITOR = 'S', PORTA_LEITOR = :p, STRING_INICIO_LEITOR = '[', "
                                 "STRING_FIM_LEITOR = ']', BITS_SEGUNDOS_LEITOR = 9600, ATIVA_LEITOR_2 = 0 "
                                 "WHERE ESTACAO = :e AND CODIGO_EMPRESA = :c"));
            q.param(QStringLiteral("p"), TValor(leitor.nome()));
            q.param(QStringLiteral("e"), TValor(args.value(estacao)));
            q.param(QStringLiteral("c"), TValor(codigoEmpresa));
            q.executa();
            leitorTrocado = true;
        }

        TF_PontoControleRastreabilidade1 tela;
        tela.FormShow();
        // the label printer, as the operator would choose it with the printer button
        TParametros parametros = tela.logica().parametros();
        parametros.portaImpressora = QStringLiteral("LPT1");
        tela.logica().defineParametros(parametros);
        tela.show();
        Processa(500);
        // only registrations newer than the newest so far can be this run's
        double ultimoRegistro = maiorRegistro(biblioteca);
        auto texto = [&tela](const char *nome) { return Texto(tela.componente(QString::fromLatin1(nome))); };
        saida << "Linha virtual: leitor em " << leitor.nome() << ", etiquetas em "
              << dirSaida.filePath(QStringLiteral("etiqueta.prn")) << Qt::endl;
        saida << "Lote " << texto("lblDescricaoLote") << " (" << texto("lblDescricaoQtd")
              << "), próxima sequência " << texto("lblDescricaoSeqAbate") << ": " << texto("lblMensagem")
              << Qt::endl;

        int animal = 0;
        QString brinco;
        // what the screen said after each reading of the animal, in order: a later step may write over
        // the reason it was refused for
        QStringList mensagens;
        QString mensagemAntes = texto("lblMensagem");
        for (const QString &bruta : std::as_const(linhas)) {
            const QString linha = bruta.trimmed();
            if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
                continue;
            if (!tela.isVisible())
                break;
            if (linha.startsWith(QLatin1String("pausa "))) {
                Processa(linha.mid(6).toInt());
                continue;
            }
            if (linha.startsWith(QLatin1String("tecla "))) {
                const int t = Tecla(linha.mid(6));
                if (!t)
                    throw EErro(QStringLiteral("Tecla desconhecida no roteiro: %1").arg(linha.mid(6)));
                Pressiona(&tela, t);
            } else if (linha.startsWith(QLatin1String("digita "))) {
                for (const QChar c : linha.mid(7))
                    Pressiona(&tela, c.toUpper().unicode(), QString(c));
            } else {
                if (linha != QLatin1String("900000") && brinco.isEmpty())
                    brinco = linha;
                if (!leitor.envia("[" + linha.toLatin1() + "]"))
                    throw EErro(QStringLiteral("O terminal virtual do leitor não aceitou a leitura."));
            }
            Processa(pausaMs);
            if (const QString m = texto("lblMensagem");
                !m.isEmpty() && m != mensagemAntes && (mensagens.isEmpty() || mensagens.last() != m))
                mensagens << m;
            if (linha != QLatin1String("900000"))
                continue;

            // one animal done: what the screen said and what the database holds
            ++animal;
            // the ear tag the screen confirmed (also a typed one), else the first reading of the animal
            const QString confirmado = tela.logica().brincoAnterior().trimmed();
            saida << "Animal " << animal << " (" << (confirmado.isEmpty() ? brinco : confirmado) << "): \""
                  << texto("lblMensagem") << "\"";
            if (!texto("lblMensagemTecnica").isEmpty())
                saida << " [" << texto("lblMensagemTecnica") << "]";
            // only what this station registered for this animal: the ear tag it confirmed (another
            // station registers other animals meanwhile), in a row newer than the newest before it
            TConsultaAvulsa q(biblioteca);
            q.sql(QStringLiteral(
                "SELECT SEQUENCIA_ABATE, CRACHA, RESULTADO_CLASSIFICACAO FROM ZELTA_PEC.REGISTRO_ABATE "
                "WHERE ID_REGISTRO_ABATE > :ultimo AND NUMERO_BRINCO = :brinco AND CODIGO_EMPRESA = :c "
                "ORDER BY ID_REGISTRO_ABATE"));
            q.param(QStringLiteral("ultimo"), TValor(ultimoRegistro));
            q.param(QStringLiteral("brinco"), TValor(tela.logica().brincoAnterior()));
            q.param(QStringLiteral("c"), TValor(codigoEmpresa));
            q.abre();
            if (q.eof()) {
                saida << " - não registrado";
                if (!mensagens.isEmpty() && mensagens.first() != texto("lblMensagem"))
                    saida << " (primeiro motivo: \"" << mensagens.first() << "\")";
            } else
                saida << " - registrado: sequência " << q.campo(QStringLiteral("SEQUENCIA_ABATE")).comoTexto()
                      << ", crachá " << q.campo(QStringLiteral("CRACHA")).comoTexto() << ", classificação "
                      << q.campo(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto();
            const QString etiqueta = dirSaida.filePath(QStringLiteral("etiqueta.prn"));
            if (QFile::exists(etiqueta)) {
                const QString guardada = dirSaida.filePath(QStringLiteral("etiqueta-%1.zpl").arg(animal));
                QFile::remove(guardada);
                QFile::rename(etiqueta, guardada);
                saida << ", etiqueta " << QDir::toNativeSeparators(guardada);
            }
            const QString captura = dirSaida.filePath(QStringLiteral("animal-%1.png").arg(animal));
            if (tela.grab().save(captura, "PNG"))
                saida << ", tela " << QDir::toNativeSeparators(captura);
            saida << Qt::endl;
            brinco.clear();
            mensagens.clear();
            mensagemAntes = texto("lblMensagem");
            ultimoRegistro = maiorRegistro(biblioteca);
        }
        if (args.isSet(fica) && tela.isVisible()) {
            saida << "Roteiro terminado; feche a tela para sair." << Qt::endl;
            while (tela.isVisible())
                Processa(100);
        }
        tela.close();
    } catch (const std::exception &e) {
        const auto *eerro = dynamic_cast<const EErro *>(&e);
        erros << "zelta-linha: " << (eerro ? eerro->mensagem() : QString::fromUtf8(e.what())) << Qt::endl;
        resultado = 1;
    }
    // the station's reader settings as they were; when that fails they stay saved for the next run
    if (leitorTrocado) {
        try {
            if (!biblioteca.conectado())
                biblioteca.conecta();
            GravaLeitor(biblioteca, args.value(estacao), codigoEmpresa, *leitorOriginal);
            QFile::remove(arquivoEstado);
        } catch (const std::exception &e) {
            const auto *eerro = dynamic_cast<const EErro *>(&e);
            erros << "zelta-linha: não foi possível devolver o leitor da estação à porta original ("
                  << (eerro ? eerro->mensagem() : QString::fromUtf8(e.what())) << "); ela está guardada em "
                  << arquivoEstado << " e volta na próxima execução." << Qt::endl;
            resultado = 1;
        }
    }
    return resultado;
}

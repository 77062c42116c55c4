// Faults where they really happen, during whole confirmations: on SQLite the file layer under every
// file the module opens (the schema files, sequencias.db, the journals, the pending log file and its
// move into the log) fails its Nth read, write, sync, truncate, lock, delete or open, or the process
// is killed there (in a child); on PostgreSQL a proxy on loopback drops or stalls the connection at
// the Nth message (before and after COMMIT), and the server itself refuses (a failing statement
// inside the transaction, a lock timeout, a read-only transaction, a full disk). On both engines
// EcoTrace fails each way (refused, stalled, 5xx, 401, a broken status line or body, the connection
// closed after the request, a success status without JSON, empty or with "success": false) at the
// authentication or at the correlation's POST of each of the three attempts, and the label port
// fails (a folder, a folder gone, a serial printer unplugged, a pipe without its reader, a device
// that refuses the data, a pipe whose reader stopped).
//
// After each fault: the registration and its history are all-or-nothing, no history is left without
// its registration, a registration that stays has the "Executada" log row of the correlation
// EcoTrace received (and no correlation has more rows than EcoTrace received), every database file
// passes its integrity check, the band shows the sentence for the cause, and the same animal and
// then the next one go through. Under EcoTrace's faults the counts are exact: one log row per
// attempt, the authentications and POSTs that reached the service, and one "Executada" row only for
// the reply that said so.
//
// The short run (in ./test) samples the faults; a long run takes the number of faults per engine as
// an argument:  tst_falhas_camadas --faltas 1000
#include "data/Erro.h"
#include "labels/U_SaidaImpressora.h"
#include "tests/checkpoint/CenaConfirmacao.h"
#include "tests/checkpoint/ProxyPg.h"
#include "tests/integracao/ServidorRoteirizado.h"
#include "tests/integracao/SimuladorTeste.h"
#include "tests/suporte/VfsFalhas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long FaltasPedidas = 0; // 0: the short run

const QString Confirmado = QStringLiteral("CONFIRMADO!");
const QString FalhaEcoTrace = QStringLiteral("Falha na Integração Ecotrace - Correlacionamento");
const QString FalhaEtiqueta = QStringLiteral("Atenção! Falha na Impressão da Etiqueta!");
const QString RegistradoSemProximo = QStringLiteral("O animal foi registrado, mas a tela");

// The sentence the band shows for each cause
const QString FraseDiscoCheio = QStringLiteral("O disco do banco de dados está cheio. Nada foi gravado.");
const QString FraseIlegivel =
    QStringLiteral("O arquivo do banco de dados não pôde ser lido. Nada foi gravado.");
const QString FraseOcupado = QStringLiteral(
    "O banco de dados está ocupado por outra estação e não respondeu a tempo. Nada foi gravado.");
const QString FraseSomenteLeitura =
    QStringLiteral("O banco de dados não aceita gravação (somente leitura). Nada foi gravado.");
const QString FrasePerdida =
    QStringLiteral("A conexão com o banco de dados foi perdida. Restabelecendo a conexão...");
const QString FraseGenerica =
    QStringLiteral("O animal não foi registrado: nada foi gravado. Pressione F12 para tentar de novo.");

const QStringList HistoricoEsperado{QStringLiteral("CONTUSAO|CAL|NE"), QStringLiteral("CRONOL|CAL|")};

void preparaAnimal(TCena &c)
{
    c.animalCompleto(Dia14);
    c.logica->ProcessaCodigo(QStringLiteral("DMCONTUSAO"));
}

// n values spread over 1..total (all of them when n >= total)
QList<long> amostra(long total, long n)
{
    QList<long> v;
    if (total <= 0 || n <= 0)
        return v;
    if (n >= total) {
        for (long i = 1; i <= total; ++i)
            v << i;
        return v;
    }
    for (long i = 0; i < n; ++i) {
        const long x = 1 + (i * (total - 1)) / std::max(1L, n - 1);
        if (v.isEmpty() || v.constLast() != x)
            v << x;
    }
    return v;
}

// The share of each of several kinds: as even as their sizes let it be, summing to pedidas (or to
// all of them).
QList<long> reparte(const QList<long> &capacidades, long pedidas)
{
    QList<long> cota(capacidades.size(), 0);
    bool mudou = true;
    while (pedidas > 0 && mudou) {
        mudou = false;
        for (qsizetype i = 0; i < capacidades.size() && pedidas > 0; ++i)
            if (cota[i] < capacidades[i]) {
                ++cota[i];
                --pedidas;
                mudou = true;
            }
    }
    return cota;
}

// the sentence the band shows for a file-layer fault
QString fraseDoEfeito(VfsFalhas::Efeito e)
{
    switch (e) {
    case VfsFalhas::Efeito::DiscoCheio:
        return FraseDiscoCheio;
    case VfsFalhas::Efeito::ErroES:
        return FraseIlegivel;
    case VfsFalhas::Efeito::Ocupado:
        return FraseOcupado;
    case VfsFalhas::Efeito::SomenteLeitura:
        return FraseSomenteLeitura;
    case VfsFalhas::Efeito::Morte:
        break;
    }
    return QString();
}

struct TTipoFalha
{
    unsigned operacao;
    VfsFalhas::Efeito efeito;
};

// what each kind of operation can meet
const QList<TTipoFalha> TiposArquivo{
    {VfsFalhas::Leitura, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Escrita, VfsFalhas::Efeito::DiscoCheio},
    {VfsFalhas::Escrita, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Sincronia, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Sincronia, VfsFalhas::Efeito::DiscoCheio},
    {VfsFalhas::Truncamento, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Trava, VfsFalhas::Efeito::Ocupado},
    {VfsFalhas::Trava, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Apagamento, VfsFalhas::Efeito::ErroES},
    {VfsFalhas::Abertura, VfsFalhas::Efeito::ErroES},
};
const unsigned OperacoesArquivo[] = {VfsFalhas::Leitura,     VfsFalhas::Escrita, VfsFalhas::Sincronia,
                                     VfsFalhas::Truncamento, VfsFalhas::Trava,   VfsFalhas::Apagamento,
                                     VfsFalhas::Abertura};

// EcoTrace failing one way at one step (the authentication or the correlation's POST) of one of the
// three attempts of a confirmation; the attempts before it fail too (the service answers the POST
// with a 500) and those after it go through.
enum class ModoEco
{
    Recusada,       // nothing listens: the connection is refused
    Parada,         // the reply does not come within the wait
    Erro5xx,        // 503 with the service's error
    NaoAutorizada,  // 401
    StatusInvalido, // a status line that is no HTTP
    CorpoCortado,   // the reply's body cut off
    Fechada,        // the connection closed after the request arrived, without a reply
    Texto,          // 200 with a body that is no JSON
    Vazia,          // 200 with an empty body
    SemSucesso,     // 200 with {"success": false}
};

struct TModoEco
{
    ModoEco modo;
    const char *nome;
    // what the technical line says when it was the last failure, at the authentication and at the POST
    QString textoAutenticacao, textoEnvio;
};

const QString SemServidor = QStringLiteral("Socket Error - Servidor não Localizado");
const QString TokenRecusado = QStringLiteral("Token inválido ou ausente");
const QString ErroAnterior = QStringLiteral("Erro interno do EcoTrace");

const QList<TModoEco> ModosEco{
    {ModoEco::Recusada, "conexão recusada", SemServidor, SemServidor},
    {ModoEco::Parada, "resposta parada além da espera", QStringLiteral("Tempo de leitura esgotado"),
     QStringLiteral("Tempo de leitura esgotado")},
    {ModoEco::Erro5xx, "HTTP 503", QStringLiteral("Serviço indisponível no momento"),
     QStringLiteral("Serviço indisponível no momento")},
    {ModoEco::NaoAutorizada, "HTTP 401", QStringLiteral("Credenciais inválidas"), TokenRecusado},
    {ModoEco::StatusInvalido, "linha de status inválida",
     QStringLiteral("Resposta HTTP inválida do servidor"),
     QStringLiteral("Resposta HTTP inválida do servidor")},
    {ModoEco::CorpoCortado, "corpo cortado", QStringLiteral("Resposta interrompida"),
     QStringLiteral("Resposta interrompida")},
    {ModoEco::Fechada, "conexão cortada depois do pedido",
     QStringLiteral("O servidor encerrou a conexão sem responder."),
     QStringLiteral("O servidor encerrou a conexão sem responder.")},
    {ModoEco::Texto, "200 sem JSON", QStringLiteral("JSON inválido"), QString()},
    // an empty token: the POST goes without one and the service refuses it
    {ModoEco::Vazia, "200 vazia", TokenRecusado, QString()},
    {ModoEco::SemSucesso, "200 com success false", QStringLiteral("token"), QString()},
};

// a reply with a success status: the request is delivered (its log row says whether it worked)
bool entrega(ModoEco m)
{
    return m == ModoEco::Texto || m == ModoEco::Vazia || m == ModoEco::SemSucesso;
}

// The action of a mode at a step
void acaoDoModo(ModoEco m, bool autenticacao, TServidorRoteirizado::TAcao &a)
{
    using S = TServidorRoteirizado;
    switch (m) {
    case ModoEco::Recusada:
        break; // the listener is closed instead
    case ModoEco::Parada:
        a.bytes = S::resposta(200, "OK",
                              autenticacao ? QByteArray("{\"token\":\"tk-parado\"}")
                                           : QByteArray("{\"msg\":\"ok\",\"success\":true}"));
        a.gotejaMs = 1500; // the first byte after the read wait (1 s)
        break;
    case ModoEco::Erro5xx:
        a.bytes = S::resposta(503, "Service Unavailable", "{\"error\":\"Serviço indisponível no momento\"}");
        break;
    case ModoEco::NaoAutorizada:
        a.bytes = S::resposta(401, "Unauthorized",
                              autenticacao ? QByteArray("{\"error\":\"Credenciais inválidas\"}")
                                           : QByteArray("{\"error\":\"Token inválido ou ausente\"}"));
        break;
    case ModoEco::StatusInvalido:
        a.bytes = "HTTP/1.1 2OO OK\r\nContent-Length: 2\r\n\r\n{}";
        break;
    case ModoEco::CorpoCortado:
        a.bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"msg";
        break;
    case ModoEco::Fechada:
        a.fechaSemResponder = true;
        break;
    case ModoEco::Texto:
        a.bytes = S::resposta(200, "OK", "<html>recebido</html>");
        break;
    case ModoEco::Vazia:
        a.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        break;
    case ModoEco::SemSucesso:
        a.bytes = S::resposta(200, "OK", "{\"msg\":\"Lote não encontrado no EcoTrace\",\"success\":false}");
        break;
    }
}

// What a confirmation under a mode at a step of attempt k must leave: the attempts made (one log row
// each), the authentications and POSTs that reached the service, the "Executada" rows, whether the
// registration stays, and the last failure's text.
struct TEsperadoEco
{
    int tentativas = 0, autenticacoes = 0, envios = 0, executadas = 0;
    bool registrado = false;
    QString ultimoErro;
};

TEsperadoEco esperadoEco(const TModoEco &modo, bool naAutenticacao, int k)
{
    TEsperadoEco e;
    const ModoEco m = modo.modo;
    for (int i = 1; i <= 3; ++i) {
        e.tentativas = i;
        const bool aqui = i == k;
        // nothing tells a refused authentication from the next one: every one from k on is refused
        if (naAutenticacao && m == ModoEco::Recusada && i >= k) {
            e.ultimoErro = SemServidor;
            continue;
        }
        ++e.autenticacoes;
        if (naAutenticacao && aqui && m != ModoEco::Vazia) {
            e.ultimoErro = modo.textoAutenticacao;
            continue;
        }
        if (!naAutenticacao && aqui && m == ModoEco::Recusada) {
            e.ultimoErro = SemServidor;
            continue;
        }
        ++e.envios;
        if (naAutenticacao && aqui) { // the empty token
            e.ultimoErro = TokenRecusado;
            continue;
        }
        if (i < k) {
            e.ultimoErro = ErroAnterior;
            continue;
        }
        if (!naAutenticacao && aqui && !entrega(m)) {
            e.ultimoErro = modo.textoEnvio;
            continue;
        }
        e.registrado = true;
        e.executadas = (!naAutenticacao && aqui) ? 0 : 1;
        break;
    }
    return e;
}

// The label port failing: the file or device LPT1 leads to
enum class ModoPorta
{
    Pasta,            // a folder: it cannot be opened for writing
    PastaRemovida,    // the file's folder went away after the screen opened
    SerialDesligada,  // a serial printer unplugged: its device is gone
    FilaSemLeitor,    // a named pipe whose reader (the spooler) went away
    DispositivoCheio, // a device that opens and refuses the data (/dev/full)
    FilaParada,       // a named pipe whose reader stopped taking bytes: the write waits and gives up
};

struct TModoPorta
{
    ModoPorta modo;
    const char *nome;
    QString texto; // the technical line's reason
};

const QString AbrirLpt1 = QStringLiteral("Problemas ao abrir a porta LPT1 da impressora !");
const QString EnviarDados = QStringLiteral("Problemas ao enviar dados para a impressora !");

const QList<TModoPorta> ModosPorta{
    {ModoPorta::Pasta, "a porta é uma pasta", AbrirLpt1},
    {ModoPorta::PastaRemovida, "a pasta do arquivo da porta sumiu", AbrirLpt1},
    {ModoPorta::SerialDesligada, "a impressora serial foi desligada", AbrirLpt1},
    {ModoPorta::FilaSemLeitor, "a fila da impressora ficou sem leitor", AbrirLpt1},
    {ModoPorta::DispositivoCheio, "o dispositivo recusa os dados (/dev/full)", EnviarDados},
    {ModoPorta::FilaParada, "a fila da impressora parou de ler", EnviarDados},
};

// What a kind of fault changes in umaFalha: where EcoTrace is, what it received, and checks of its own
struct TCenario
{
    QString ecotrace; // EcoTrace's base URL (empty: the stand-in service)
    QString fixture;  // run on the scene's database before the screen opens
    // the correlations EcoTrace received (empty: those the stand-in service recorded)
    std::function<QMultiHash<QString, int>()> recebidas;
    int executadas = -1; // >= 0: exactly these new "Executada" rows
    // the band and the technical line, in place of the sentences of database causes
    std::function<bool(const QString &banda, const QString &tecnica, int registrados)> banda;
    // more checks on the scene after the fault (linhasAntes: the log rows before it); what failed
    std::function<QString(TCena &c, int registrados, int linhasAntes)> confereMais;
};

} // namespace

class TstFalhasCamadas : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSimuladorTeste> simulador;
    // SQLite: one demo database, copied for each fault
    std::unique_ptr<TBancoTeste> modelo;
    std::unique_ptr<TProxyPg> proxy;
    // EcoTrace's two servers for its faults: the authentication's and the correlation's
    std::unique_ptr<TServidorRoteirizado> autenticador, servico;
    QList<std::shared_ptr<QTemporaryDir>> pastas;
    QSet<QString> distintas;
    QMap<QString, int> desfechos;
    QElapsedTimer relogio;

    static bool postgres() { return TBancoTeste::motor() == QLatin1String("postgresql"); }

    static int conta(TGlobal_Library &lib, const QString &sql, const QString &texto = QString())
    {
        TConsultaAvulsa q(lib);
        q.sql(sql);
        if (!texto.isEmpty())
            q.param(QStringLiteral("t"), texto);
        q.abre();
        return int(q.campo(0).comoNumero());
    }

    // a fresh copy of the SQLite demo database; its SERVER NAME
    QString copiaModelo()
    {
        const QString origem = modelo->serverName().mid(7);
        auto pasta = std::make_shared<QTemporaryDir>();
        const QString destino = pasta->filePath(QStringLiteral("erp"));
        QDir().mkpath(destino);
        for (const QString &f : QDir(origem).entryList(QDir::Files))
            QFile::copy(origem + QLatin1Char('/') + f, destino + QLatin1Char('/') + f);
        pastas << pasta;
        if (pastas.size() > 4)
            pastas.removeFirst();
        return QStringLiteral("sqlite:") + destino;
    }

    // a fresh database for one fault, its SERVER NAME (a PostgreSQL one lives as long as pg)
    QString bancoNovo(std::unique_ptr<TBancoTeste> &pg)
    {
        if (!postgres())
            return copiaModelo();
        pg = std::make_unique<TBancoTeste>(true);
        return pg->serverName();
    }

    // the module's SERVER NAME through the proxy
    QString pelaProxy(const QString &serverName) const
    {
        QString s = serverName;
        s.replace(QRegularExpression(QStringLiteral("host=\\S+")), QStringLiteral("host=127.0.0.1"));
        s.replace(QRegularExpression(QStringLiteral("port=\\S+")),
                  QStringLiteral("port=%1").arg(proxy->porta()));
        return s;
    }

    QMultiHash<QString, int> correlacoes()
    {
        QMultiHash<QString, int> corpos;
        for (const auto &r : simulador->requisicoes()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("verbo")).toString() == QLatin1String("POST") &&
                o.value(QStringLiteral("alvo")).toString().contains(QLatin1String("CorrelacionamentoAbate")))
                corpos.insert(o.value(QStringLiteral("corpo")).toString(), 1);
        }
        return corpos;
    }

    // Everything a fault may leave, seen from a new connection; the registrations of the animal.
    int confere(const QString &servidor, const QString &contexto, int logsAntes, bool *ok)
    {
        return confere(servidor, contexto, logsAntes, ok, correlacoes(), -1);
    }
    // corpos: the correlations EcoTrace received; executadas >= 0: the new "Executada" rows there must
    // be, exactly (a reply EcoTrace gave with a success status but without "success": true is
    // delivered, and its row says "Falha na Execução")
    int confere(const QString &servidor, const QString &contexto, int logsAntes, bool *ok,
                const QMultiHash<QString, int> &corpos, int executadas)
    {
        *ok = false;
        TBancoTeste banco(servidor);
        auto lib = banco.conecta(QStringLiteral("1"));
        const int r = conta(
            *lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = :t"),
            Dia14);
        if (r > 1) {
            qWarning("%s: %d registros", qPrintable(contexto), r);
            return r;
        }
        if (r == 1) {
            TConsultaAvulsa q(*lib);
            q.sql(QStringLiteral(
                "SELECT H.MOTIVO_DESCLASSIFICACAO, H.PONTO_CONTROLE, H.RESULTADO_CLASSIFICACAO "
                "FROM ZELTA_PEC.HISTORICO_ANOMALIA H JOIN ZELTA_PEC.REGISTRO_ABATE R "
                "ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE WHERE R.NUMERO_BRINCO = :t"));
            q.param(QStringLiteral("t"), Dia14);
            q.abre();
            QStringList h;
            for (const TLinha &l : q.todasAsLinhas())
                h << QStringLiteral("%1|%2|%3")
                         .arg(l.value(QStringLiteral("MOTIVO_DESCLASSIFICACAO")).comoTexto(),
                              l.value(QStringLiteral("PONTO_CONTROLE")).comoTexto(),
                              l.value(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto());
            h.sort();
            if (h != HistoricoEsperado) {
                qWarning("%s: histórico %s", qPrintable(contexto), qPrintable(h.join(QLatin1Char(','))));
                return r;
            }
        }
        const int orfaos =
            conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.HISTORICO_ANOMALIA H "
                                       "WHERE NOT EXISTS (SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE R "
                                       "WHERE R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE)"));
        if (orfaos) {
            qWarning("%s: %d históricos sem registro", qPrintable(contexto), orfaos);
            return r;
        }
        // the log: never more rows than EcoTrace received; the registration that stays has the row of
        // its correlation
        const int novos = conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE "
                                                     "SITUACAO = 'Executada'")) -
                          logsAntes;
        if (executadas >= 0 && novos != executadas) {
            qWarning("%s: %d linhas Executada novas; esperadas %d", qPrintable(contexto), novos, executadas);
            return r;
        }
        if (novos > corpos.size()) {
            qWarning("%s: %d linhas Executada para %d correlações", qPrintable(contexto), novos,
                     int(corpos.size()));
            return r;
        }
        for (const QString &corpo : corpos.uniqueKeys()) {
            const int linhas = conta(*lib,
                                     QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE "
                                                    "SITUACAO = 'Executada' AND JSON_ENVIO = :t"),
                                     corpo);
            if (linhas > corpos.count(corpo) || (r == 1 && linhas < 1 && executadas < 0)) {
                qWarning("%s: %d linhas Executada para %d envios de %s", qPrintable(contexto), linhas,
                         int(corpos.count(corpo)), qPrintable(corpo));
                return r;
            }
        }
        if (r == 1 && corpos.isEmpty()) {
            qWarning("%s: registrado sem correlacionamento", qPrintable(contexto));
            return r;
        }
        if (!banco.postgres()) {
            const QString pasta = servidor.mid(7);
            for (const QString &f : QDir(pasta).entryList({QStringLiteral("*.db")}, QDir::Files)) {
                sqlite3 *db = nullptr;
                QString resultado;
                if (sqlite3_open_v2(QDir(pasta).filePath(f).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                                    nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(db, 2000);
                    sqlite3_stmt *st = nullptr;
                    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
                        sqlite3_step(st) == SQLITE_ROW)
                        resultado =
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                    else
                        resultado = QString::fromUtf8(sqlite3_errmsg(db));
                    sqlite3_finalize(st);
                }
                sqlite3_close(db);
                if (resultado != QLatin1String("ok")) {
                    qWarning("%s: integrity_check de %s: %s", qPrintable(contexto), qPrintable(f),
                             qPrintable(resultado));
                    return r;
                }
            }
        }
        *ok = true;
        return r;
    }

    // The band after a confirmation under a fault: the registration stayed, or the sentence for the
    // cause (the EcoTrace step's own band when it was the log row that could not be written).
    static bool bandaCerta(const QString &banda, const QString &tecnica, int registrados,
                           const QStringList &frases)
    {
        // the label step, after the commit, failed for the cause: the registration goes with it (or
        // the band says it could not)
        if (banda.startsWith(FalhaEtiqueta))
            return std::any_of(frases.cbegin(), frases.cend(),
                               [&](const QString &f) { return !f.isEmpty(); }) &&
                   (registrados == 0 || tecnica.contains(QStringLiteral("não pôde ser excluído")));
        if (registrados == 1)
            return banda == Confirmado || banda.startsWith(RegistradoSemProximo) || frases.contains(banda);
        // the EcoTrace step met the fault (its log row, or what it reads): its own band, the cause in
        // the technical line
        if (banda == FalhaEcoTrace)
            return tecnica.contains(QStringLiteral("log da integração não pôde ser gravado")) ||
                   frases.contains(DescricaoFalhaBanco(tecnica));
        return frases.contains(banda);
    }

    // One confirmation under a fault and everything checked afterwards. arma/desarma set the fault
    // around the F12; frases: the sentences the cause may show.
    void umaFalha(const QString &servidorModulo, const QString &servidorDireto, const QString &contexto,
                  const std::function<void()> &arma, const std::function<bool()> &desarma,
                  const QStringList &frases, const std::function<void()> &remove = {},
                  const TCenario &cenario = TCenario())
    {
        simulador->limpa();
        TCena c(servidorModulo, cenario.ecotrace.isEmpty() ? simulador->url() : cenario.ecotrace,
                cenario.fixture);
        const int logsAntes = c.conta(
            QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Executada'"));
        const int linhasAntes = c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
        const auto recebidas = [&] { return cenario.recebidas ? cenario.recebidas() : correlacoes(); };
        preparaAnimal(c);
        if (QTest::currentTestFailed())
            return;
        arma();
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
        const bool disparou = desarma();
        if (remove)
            remove();
        const QString banda = c.tela.texto(QStringLiteral("lblMensagem"));
        const QString tecnica = c.tela.texto(QStringLiteral("lblMensagemTecnica"));
        if (!disparou) {
            // the confirmation ran fewer operations this time: nothing was injected
            QVERIFY2(banda == Confirmado, qPrintable(contexto + QLatin1String(": ") + c.mensagens()));
            return;
        }
        distintas << QString::fromLatin1(TBancoTeste::motor().toLatin1()) + QLatin1Char(' ') + contexto;
        bool ok = false;
        int r = 0;
        {
            auto *lib = c.lib.release();
            r = confere(servidorDireto, contexto, logsAntes, &ok, recebidas(), cenario.executadas);
            c.lib.reset(lib);
        }
        QVERIFY2(ok, qPrintable(contexto + QLatin1String(": ") + c.mensagens()));
        QVERIFY2(cenario.banda ? cenario.banda(banda, tecnica, r) : bandaCerta(banda, tecnica, r, frases),
                 qPrintable(contexto + QStringLiteral(" (%1 registro(s)): ").arg(r) + banda +
                            QLatin1Char('|') + tecnica));
        if (cenario.confereMais) {
            const QString falta = cenario.confereMais(c, r, linhasAntes);
            QVERIFY2(falta.isEmpty(), qPrintable(contexto + QLatin1String(": ") + falta));
        }
        desfechos[r == 1 ? QStringLiteral("registrado") : banda.left(40)]++;
        if (r == 0) {
            // F12 again: the same animal goes through
            repete(
                c, [&c] { c.logica->btnConfirmaClick(); },
                [&c] { return c.tela.texto(QStringLiteral("lblMensagem")) == Confirmado; });
            QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == Confirmado,
                     qPrintable(contexto + QStringLiteral(" (de novo): ") + c.mensagens()));
            auto *lib = c.lib.release();
            bool ok2 = false;
            QVERIFY2(confere(servidorDireto, contexto + QStringLiteral(" (de novo)"), logsAntes, &ok2,
                             recebidas(), cenario.executadas < 0 ? -1 : cenario.executadas + 1) == 1 &&
                         ok2,
                     qPrintable(contexto));
            c.lib.reset(lib);
        }
        // and the next animal too
        repete(
            c, [&c] { c.logica->ProcessaCodigo(Dia16Femea); },
            [&c] { return c.logica->operacao().leuBrinco; });
        QVERIFY2(c.logica->operacao().leuBrinco,
                 qPrintable(contexto + QStringLiteral(" (próximo): ") + c.mensagens()));
    }

    // An input of the operator, given again while the band says the connection is being restored
    // (as the operator would, once it is).
    static void repete(TCena &c, const std::function<void()> &entrada, const std::function<bool()> &pronto)
    {
        for (int i = 0; i < 20; ++i) {
            c.logica->trataEntrada(entrada);
            if (pronto())
                return;
            const QString banda = c.tela.texto(QStringLiteral("lblMensagem"));
            if (banda != FrasePerdida && !banda.startsWith(QStringLiteral("Sem conexão")) &&
                !banda.startsWith(QStringLiteral("Conexão com o banco de dados restabelecida")))
                return;
            QTest::qWait(100);
        }
    }

    // One confirmation with a fault of the file layer on the files whose name holds trecho.
    void falhaDeArquivo(const QString &servidor, const QString &contexto, const std::string &trecho,
                        const TTipoFalha &t, long enesima, bool persistente)
    {
        umaFalha(
            servidor, servidor, contexto,
            [&] {
                VfsFalhas::TPlano p;
                p.trecho = trecho;
                p.operacoes = t.operacao;
                p.enesima = enesima;
                p.efeito = t.efeito;
                p.persistente = persistente;
                VfsFalhas::arma(p);
            },
            [] {
                const bool d = VfsFalhas::disparos() > 0;
                VfsFalhas::desarma();
                return d;
            },
            {fraseDoEfeito(t.efeito)});
    }

    // The figures go straight to the output, not through QtTest's messages: a long run passes its
    // limit of messages, and the counts must still show.
    static void imprime(const QString &linha)
    {
        std::fprintf(stdout, "%s\n", linha.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    void relata(const char *o_que)
    {
        imprime(QStringLiteral("%1 %2: %3 falhas distintas injetadas em %4 s; desfechos:")
                    .arg(TBancoTeste::motor(), QString::fromUtf8(o_que))
                    .arg(distintas.size())
                    .arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
        for (auto it = desfechos.cbegin(); it != desfechos.cend(); ++it)
            imprime(QStringLiteral("  %1  %2").arg(it.value(), 4).arg(it.key()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        VfsFalhas::instala();
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
        qputenv("ClientName", "ESTACAO-DEMO");
        if (!qEnvironmentVariableIsEmpty("ZELTA_FALHA_SERVIDOR"))
            return; // a child: it only dies at its point
        simulador = std::make_unique<TSimuladorTeste>();
        autenticador = std::make_unique<TServidorRoteirizado>();
        servico = std::make_unique<TServidorRoteirizado>();
        if (postgres()) {
            const QString pg = qEnvironmentVariable("ZELTA_TEST_PG");
            const QString host = QRegularExpression(QStringLiteral("host=(\\S+)")).match(pg).captured(1);
            const QString porta = QRegularExpression(QStringLiteral("port=(\\S+)")).match(pg).captured(1);
            proxy = std::make_unique<TProxyPg>(
                (host + QStringLiteral("/.s.PGSQL.") + (porta.isEmpty() ? QStringLiteral("5432") : porta))
                    .toStdString());
        } else {
            modelo = std::make_unique<TBancoTeste>(true);
        }
        relogio.start();
    }
    void cleanupTestCase()
    {
        if (!simulador)
            return;
        imprime(QStringLiteral("%1: %2 falhas distintas injetadas ao todo em %3 s")
                    .arg(TBancoTeste::motor())
                    .arg(distintas.size())
                    .arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
    }

    // SQLite: each kind of operation of the file layer fails at its Nth run in a confirmation
    void arquivos()
    {
        if (postgres())
            QSKIP("a camada de arquivos é do SQLite");
        // the operations of one whole confirmation (the pending log's move included), per kind
        QMap<unsigned, long> total;
        {
            const QString servidor = copiaModelo();
            const QString pasta = servidor.mid(7);
            umaFalha(
                servidor, servidor, QStringLiteral("contagem"),
                [&] {
                    VfsFalhas::TPlano p;
                    p.trecho = pasta.toStdString();
                    p.enesima = 1L << 40;
                    VfsFalhas::arma(p);
                },
                [&] {
                    for (const unsigned op : OperacoesArquivo)
                        total[op] = VfsFalhas::contagemDe(op);
                    VfsFalhas::desarma();
                    return false;
                },
                {});
            QString linha;
            for (auto it = total.cbegin(); it != total.cend(); ++it)
                linha += QStringLiteral(" %1=%2")
                             .arg(QString::fromLatin1(VfsFalhas::nomeOperacao(it.key())))
                             .arg(it.value());
            qInfo("operações de arquivo numa confirmação:%s", qPrintable(linha));
            distintas.clear();
        }
        // how many of each kind: the short run samples a few, the long run as many as asked
        long soma = 0;
        for (const TTipoFalha &t : TiposArquivo)
            soma += total.value(t.operacao);
        const long porTipo =
            FaltasPedidas > 0 ? std::max(1L, (FaltasPedidas * 11 / 10) / long(TiposArquivo.size())) : 2;
        for (const TTipoFalha &t : TiposArquivo) {
            // the pending log file and the files of the sequences get their own share
            for (const char *arquivo : {"", "integracao_log_pendente", "sequencias"}) {
                long n = total.value(t.operacao);
                const long pedidas = *arquivo ? std::max(1L, porTipo / 4) : porTipo;
                if (*arquivo) {
                    // their operations are counted anew
                    const QString servidor = copiaModelo();
                    umaFalha(
                        servidor, servidor, QStringLiteral("contagem"),
                        [&] {
                            VfsFalhas::TPlano p;
                            p.trecho = arquivo;
                            p.operacoes = t.operacao;
                            p.enesima = 1L << 40;
                            VfsFalhas::arma(p);
                        },
                        [&] {
                            n = VfsFalhas::contagemDe(t.operacao);
                            VfsFalhas::desarma();
                            return false;
                        },
                        {});
                }
                for (const long enesima : amostra(n, pedidas)) {
                    const QString servidor = copiaModelo();
                    const QString contexto =
                        QStringLiteral("%1 na %2ª %3%4")
                            .arg(QString::fromUtf8(VfsFalhas::nomeEfeito(t.efeito)))
                            .arg(enesima)
                            .arg(QString::fromUtf8(VfsFalhas::nomeOperacao(t.operacao)),
                                 *arquivo ? QStringLiteral(" de ") + QString::fromLatin1(arquivo)
                                          : QString());
                    falhaDeArquivo(servidor, contexto,
                                   *arquivo ? std::string(arquivo) : servidor.mid(7).toStdString(), t,
                                   enesima, false);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        // a lock held longer than the wait, a file that cannot be written at all
        const QList<QPair<TTipoFalha, const char *>> persistentes{
            {{VfsFalhas::Trava, VfsFalhas::Efeito::Ocupado}, "zelta_pec"},
            {{VfsFalhas::Abertura, VfsFalhas::Efeito::SomenteLeitura}, "integracao_log_pendente"},
            {{VfsFalhas::Escrita, VfsFalhas::Efeito::DiscoCheio}, "integracao_log_pendente"},
            {{VfsFalhas::Escrita, VfsFalhas::Efeito::DiscoCheio}, "sequencias"},
        };
        for (const auto &[t, arquivo] : persistentes) {
            // the lock waits out the connection's whole wait: the long run only
            if (t.efeito == VfsFalhas::Efeito::Ocupado && FaltasPedidas == 0)
                continue;
            const QString servidor = copiaModelo();
            if (t.efeito == VfsFalhas::Efeito::SomenteLeitura) {
                QFile f(servidor.mid(7) + QStringLiteral("/integracao_log_pendente.db"));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            falhaDeArquivo(servidor,
                           QStringLiteral("%1 persistente em %2 de %3")
                               .arg(QString::fromUtf8(VfsFalhas::nomeEfeito(t.efeito)),
                                    QString::fromUtf8(VfsFalhas::nomeOperacao(t.operacao)),
                                    QString::fromLatin1(arquivo)),
                           arquivo, t, 1, true);
            if (QTest::currentTestFailed())
                return;
        }
        relata("arquivos");
    }

    // SQLite: points the long run found, kept: an I/O error on a read that a caller lets pass makes
    // SQLite undo the whole transaction by itself; what runs next must not run outside it
    void pontosConhecidos()
    {
        if (postgres())
            QSKIP("a camada de arquivos é do SQLite");
        const QList<QPair<TTipoFalha, long>> pontos{{{VfsFalhas::Leitura, VfsFalhas::Efeito::ErroES}, 42}};
        for (const auto &[t, enesima] : pontos) {
            const QString servidor = copiaModelo();
            falhaDeArquivo(servidor,
                           QStringLiteral("%1 na %2ª %3")
                               .arg(QString::fromUtf8(VfsFalhas::nomeEfeito(t.efeito)))
                               .arg(enesima)
                               .arg(QString::fromUtf8(VfsFalhas::nomeOperacao(t.operacao))),
                           servidor.mid(7).toStdString(), t, enesima, false);
        }
    }

    // SQLite: the process killed at the Nth operation of each kind (in a child); the next run finds
    // everything whole
    void morteNosArquivos()
    {
        if (postgres())
            QSKIP("a camada de arquivos é do SQLite");
        const long porTipo = FaltasPedidas > 0 ? std::max(1L, FaltasPedidas / 10) : 2;
        for (const unsigned op : OperacoesArquivo) {
            // the count of this kind in a confirmation
            long n = 0;
            {
                const QString servidor = copiaModelo();
                umaFalha(
                    servidor, servidor, QStringLiteral("contagem"),
                    [&] {
                        VfsFalhas::TPlano p;
                        p.trecho = servidor.mid(7).toStdString();
                        p.operacoes = op;
                        p.enesima = 1L << 40;
                        VfsFalhas::arma(p);
                    },
                    [&] {
                        n = VfsFalhas::contagemDe(op);
                        VfsFalhas::desarma();
                        return false;
                    },
                    {});
            }
            for (const long enesima : amostra(n, porTipo)) {
                const QString servidor = copiaModelo();
                const QString contexto = QStringLiteral("morte na %1ª %2")
                                             .arg(enesima)
                                             .arg(QString::fromUtf8(VfsFalhas::nomeOperacao(op)));
                simulador->limpa();
                int logsAntes = 0;
                {
                    TBancoTeste banco(servidor);
                    auto lib = banco.conecta(QStringLiteral("1"));
                    logsAntes = conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG "
                                                           "WHERE SITUACAO = 'Executada'"));
                }
                QProcess filho;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("ZELTA_FALHA_SERVIDOR"), servidor);
                env.insert(QStringLiteral("ZELTA_FALHA_OPERACAO"), QString::number(op));
                env.insert(QStringLiteral("ZELTA_FALHA_ENESIMA"), QString::number(enesima));
                env.insert(QStringLiteral("ZELTA_FALHA_ECOTRACE"), simulador->url());
                filho.setProcessEnvironment(env);
                filho.setProcessChannelMode(QProcess::MergedChannels);
                filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("filho")});
                QVERIFY2(filho.waitForFinished(120000), qPrintable(contexto));
                if (filho.exitStatus() != QProcess::CrashExit)
                    continue; // this run had fewer operations: nothing was injected
                distintas << QStringLiteral("sqlite ") + contexto;
                bool ok = false;
                const int r = confere(servidor, contexto, logsAntes, &ok);
                QVERIFY2(ok, qPrintable(contexto));
                desfechos[r == 1 ? QStringLiteral("morte: registrado")
                                 : QStringLiteral("morte: nada gravado")]++;
                // the next run of the screen registers the animal (when it was not) and the next one
                TCena c(servidor, simulador->url(), QString());
                if (r == 0) {
                    preparaAnimal(c);
                    c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
                    QVERIFY2(c.tela.texto(QStringLiteral("lblMensagem")) == Confirmado,
                             qPrintable(contexto + QLatin1String(": ") + c.mensagens()));
                }
                c.logica->trataEntrada([&c] { c.logica->ProcessaCodigo(Dia16Femea); });
                QVERIFY2(c.logica->operacao().leuBrinco,
                         qPrintable(contexto + QLatin1String(": ") + c.mensagens()));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        relata("mortes");
    }

    // (run in a child by morteNosArquivos: the confirmation dies at its point)
    void filho()
    {
        const QString servidor = qEnvironmentVariable("ZELTA_FALHA_SERVIDOR");
        if (servidor.isEmpty())
            QSKIP("só num processo filho");
        TCena c(servidor, qEnvironmentVariable("ZELTA_FALHA_ECOTRACE"), QString());
        preparaAnimal(c);
        VfsFalhas::TPlano p;
        p.trecho = servidor.mid(7).toStdString();
        p.operacoes = qEnvironmentVariableIntValue("ZELTA_FALHA_OPERACAO");
        p.enesima = qEnvironmentVariable("ZELTA_FALHA_ENESIMA").toLong();
        p.efeito = VfsFalhas::Efeito::Morte;
        VfsFalhas::arma(p);
        c.logica->trataEntrada([&c] { c.logica->btnConfirmaClick(); });
    }

    // PostgreSQL: the connection dropped or stalled at the Nth message of a confirmation, the
    // client's (a statement) or the server's (an answer)
    void conexao()
    {
        if (!postgres())
            QSKIP("a rede é do PostgreSQL");
        using Acao = TProxyPg::Acao;
        using Lado = TProxyPg::Lado;
        struct TModo
        {
            Lado lado;
            Acao acao;
            QString nome;
        };
        const QList<TModo> modos{
            {Lado::Cliente, Acao::CortaAntes, QStringLiteral("conexão cortada antes do comando")},
            {Lado::Cliente, Acao::CortaDepois, QStringLiteral("conexão cortada depois do comando")},
            {Lado::Cliente, Acao::AtrasaECorta, QStringLiteral("conexão parada e cortada no comando")},
            {Lado::Cliente, Acao::Atrasa, QStringLiteral("conexão parada no comando")},
            {Lado::Servidor, Acao::CortaAntes, QStringLiteral("resposta perdida")},
            {Lado::Servidor, Acao::AtrasaECorta, QStringLiteral("conexão parada e cortada na resposta")},
            {Lado::Servidor, Acao::Atrasa, QStringLiteral("conexão parada na resposta")},
        };
        // the messages of one confirmation, each side
        QMap<Lado, std::string> tipos;
        for (const Lado lado : {Lado::Cliente, Lado::Servidor}) {
            TBancoTeste banco(true);
            umaFalha(
                pelaProxy(banco.serverName()), banco.serverName(), QStringLiteral("contagem"),
                [&] { proxy->arma(0, Acao::CortaAntes, 0, lado); },
                [&] {
                    tipos[lado] = proxy->tipos();
                    proxy->desarma();
                    return false;
                },
                {});
            qInfo("mensagens %s numa confirmação: %d (COMMIT na %dª): %s",
                  lado == Lado::Cliente ? "do cliente" : "do servidor", int(tipos[lado].size()),
                  int(tipos[lado].rfind('*') + 1), tipos[lado].c_str());
            QVERIFY(tipos[lado].rfind('*') != std::string::npos);
        }
        QList<long> capacidades;
        for (const TModo &modo : modos)
            capacidades << long(tipos[modo.lado].size());
        const QList<long> cotas = reparte(capacidades, FaltasPedidas);
        for (qsizetype i = 0; i < modos.size(); ++i) {
            const TModo &modo = modos.at(i);
            const long porModo = FaltasPedidas > 0 ? cotas.at(i) : 3;
            const long total = long(tipos[modo.lado].size());
            const long commit = long(tipos[modo.lado].rfind('*')) + 1;
            QList<long> pontos = amostra(total, porModo);
            // the COMMIT and its neighbours always
            for (const long x : {commit - 1, commit, commit + 1})
                if (x >= 1 && x <= total && !pontos.contains(x))
                    pontos << x;
            for (const long enesima : std::as_const(pontos)) {
                TBancoTeste banco(true);
                const QString contexto =
                    QStringLiteral("%1 na %2ª mensagem (%3)")
                        .arg(modo.nome)
                        .arg(enesima)
                        .arg(enesima < commit ? QStringLiteral("antes do COMMIT")
                                              : (enesima == commit ? QStringLiteral("o COMMIT")
                                                                   : QStringLiteral("depois do COMMIT")));
                umaFalha(
                    pelaProxy(banco.serverName()), banco.serverName(), contexto,
                    [&] { proxy->arma(enesima, modo.acao, 300, modo.lado); },
                    [&] {
                        const bool d = proxy->disparou();
                        proxy->desarma();
                        return d;
                    },
                    modo.acao == Acao::Atrasa ? QStringList{Confirmado} : QStringList{FrasePerdida});
                if (QTest::currentTestFailed())
                    return;
            }
        }
        relata("conexão");
    }

    // EcoTrace failing each way at each step of each attempt of a confirmation (both engines): the
    // authentication goes to one server, the correlation's POST to another (the resource's address is
    // absolute), so that a refused POST can be had at one attempt alone
    void ecotrace()
    {
        struct TPonto
        {
            const TModoEco *modo;
            bool naAutenticacao;
            int tentativa;
        };
        QList<TPonto> pontos;
        if (FaltasPedidas > 0) {
            for (const TModoEco &m : ModosEco)
                for (const bool autenticacao : {true, false})
                    for (int k = 1; k <= 3; ++k)
                        pontos << TPonto{&m, autenticacao, k};
        } else {
            // the short run: each mode once, the step and the attempt taking turns, and the POST
            // refused at one attempt alone
            for (qsizetype i = 0; i < ModosEco.size(); ++i)
                pontos << TPonto{&ModosEco.at(i), i % 2 == 0, int(i % 3) + 1};
            pontos << TPonto{&ModosEco.at(0), false, 2};
        }
        using S = TServidorRoteirizado;
        S *const a = autenticador.get();
        S *const b = servico.get();
        const QByteArray caminhoAutenticacao("/Ecotrace/Autenticacao");
        const QByteArray caminhoEnvio("/Ecotrace/CorrelacionamentoAbate");
        for (const TPonto &p : std::as_const(pontos)) {
            std::unique_ptr<TBancoTeste> pg;
            const QString servidor = bancoNovo(pg);
            const TEsperadoEco e = esperadoEco(*p.modo, p.naAutenticacao, p.tentativa);
            const QString contexto =
                QStringLiteral("EcoTrace: %1 na %2 da %3ª tentativa")
                    .arg(QString::fromUtf8(p.modo->nome),
                         p.naAutenticacao ? QStringLiteral("autenticação") : QStringLiteral("correlação"))
                    .arg(p.tentativa);
            TCenario cenario;
            cenario.ecotrace = a->url();
            cenario.fixture = QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                                             "'%1/Ecotrace/CorrelacionamentoAbate' "
                                             "WHERE NOME_RECURSO = 'EnviaCorrelacionamentoAbate'")
                                  .arg(b->url());
            cenario.recebidas = [b, caminhoEnvio] {
                QMultiHash<QString, int> corpos;
                for (const S::TPedido &pedido : b->pedidos())
                    if (pedido.caminho == caminhoEnvio)
                        corpos.insert(QString::fromUtf8(pedido.corpo), 1);
                return corpos;
            };
            cenario.executadas = e.executadas;
            cenario.banda = [e](const QString &banda, const QString &tecnica, int) {
                return e.registrado ? banda == Confirmado
                                    : banda == FalhaEcoTrace && tecnica.contains(e.ultimoErro);
            };
            cenario.confereMais = [=](TCena &c, int registrados, int linhasAntes) {
                QStringList faltas;
                if (registrados != int(e.registrado))
                    faltas
                        << QStringLiteral("%1 registro(s), esperado %2").arg(registrados).arg(e.registrado);
                if (a->contagem(caminhoAutenticacao) != e.autenticacoes)
                    faltas << QStringLiteral("%1 autenticações chegaram, esperadas %2")
                                  .arg(a->contagem(caminhoAutenticacao))
                                  .arg(e.autenticacoes);
                if (b->contagem(caminhoEnvio) != e.envios)
                    faltas << QStringLiteral("%1 correlacionamentos chegaram, esperados %2")
                                  .arg(b->contagem(caminhoEnvio))
                                  .arg(e.envios);
                // one log row per attempt, whatever its end
                const int linhas =
                    c.conta(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")) - linhasAntes;
                if (linhas != e.tentativas)
                    faltas << QStringLiteral("%1 linhas de log, esperadas %2").arg(linhas).arg(e.tentativas);
                return faltas.join(QStringLiteral("; "));
            };
            const ModoEco m = p.modo->modo;
            const bool naAutenticacao = p.naAutenticacao;
            const int k = p.tentativa;
            umaFalha(
                servidor, servidor, contexto,
                [&] {
                    a->limpa();
                    b->limpa();
                    a->aceita();
                    b->aceita();
                    if (m == ModoEco::Recusada && k == 1)
                        (naAutenticacao ? a : b)->recusa();
                    S::TAcao autenticacao;
                    autenticacao.antes = [=](const S::TPedido &, S::TAcao &x) {
                        const int i = a->contagem(caminhoAutenticacao);
                        // the POST refused at attempt k alone: its server listens again at the next one
                        if (!naAutenticacao && m == ModoEco::Recusada) {
                            if (i == k && k > 1)
                                b->recusa();
                            else if (i == k + 1)
                                b->aceita();
                        }
                        if (naAutenticacao && i == k)
                            acaoDoModo(m, true, x);
                        else
                            x.bytes = S::resposta(200, "OK",
                                                  "{\"token\":\"tk-falhas-" + QByteArray::number(i) + "\"}");
                    };
                    S::TAcao envio;
                    envio.antes = [=](const S::TPedido &pedido, S::TAcao &x) {
                        const int i = a->contagem(caminhoAutenticacao);
                        // the authentications from the next attempt on are refused
                        if (naAutenticacao && m == ModoEco::Recusada && i == k - 1)
                            a->recusa();
                        QByteArray token;
                        for (const auto &[nome, valor] : pedido.cabecalhos)
                            if (nome.compare("x-access-token", Qt::CaseInsensitive) == 0)
                                token = valor;
                        if (token.isEmpty())
                            x.bytes =
                                S::resposta(401, "Unauthorized", "{\"error\":\"Token inválido ou ausente\"}");
                        else if (i < k)
                            x.bytes = S::resposta(500, "Internal Server Error",
                                                  "{\"error\":\"" + ErroAnterior.toUtf8() + "\"}");
                        else if (!naAutenticacao && i == k)
                            acaoDoModo(m, false, x);
                        else
                            x.bytes =
                                S::resposta(200, "OK", "{\"msg\":\"Registro recebido\",\"success\":true}");
                    };
                    for (int i = 0; i < 6; ++i) {
                        a->roteiro(caminhoAutenticacao, autenticacao);
                        b->roteiro(caminhoEnvio, envio);
                    }
                },
                [] { return true; }, {},
                [a, b] {
                    a->esqueceRoteiro();
                    b->esqueceRoteiro();
                    a->aceita();
                    b->aceita();
                },
                cenario);
            if (QTest::currentTestFailed())
                return;
            desfechos[QStringLiteral("EcoTrace: ") +
                      (e.registrado ? QStringLiteral("registrado na %1ª tentativa").arg(e.tentativas)
                                    : QStringLiteral("três tentativas falharam, desfeito"))]++;
        }
        relata("EcoTrace");
    }

    // The label port failing under a confirmation (both engines): the registration goes (the label
    // step removes it), the band says the label failed and the technical line why
    void portaEtiqueta()
    {
        DefineEsperaImpressora(300);
        const auto restaura = qScopeGuard([] { DefineEsperaImpressora(5000); });
        for (const TModoPorta &modo : ModosPorta) {
            std::unique_ptr<TBancoTeste> pg;
            const QString servidor = bancoNovo(pg);
            const QString contexto = QStringLiteral("etiqueta: ") + QString::fromUtf8(modo.nome);
            QTemporaryDir pasta;
            const QString fila = pasta.filePath(QStringLiteral("fila"));
            QString lpt1Original;
            int leitor = -1;
            const auto mapeia = [](const QString &destino) {
                const QString ini = qEnvironmentVariable("PONTOCONTROLE_SETTINGS");
                {
                    QSettings s(ini, QSettings::IniFormat);
                    const QString anterior = s.value(QStringLiteral("Portas/LPT1")).toString();
                    s.setValue(QStringLiteral("Portas/LPT1"), destino);
                    s.sync();
                    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                    return anterior;
                }
            };
            TCenario cenario;
            cenario.banda = [modo](const QString &banda, const QString &tecnica, int registrados) {
                return registrados == 0 && banda.startsWith(FalhaEtiqueta) && tecnica.contains(modo.texto);
            };
            umaFalha(
                servidor, servidor, contexto,
                [&] {
                    QString destino;
                    switch (modo.modo) {
                    case ModoPorta::Pasta:
                        destino = pasta.path();
                        break;
                    case ModoPorta::PastaRemovida:
                        QDir().mkpath(pasta.filePath(QStringLiteral("spool")));
                        destino = pasta.filePath(QStringLiteral("spool/lpt1.prn"));
                        QDir(pasta.filePath(QStringLiteral("spool"))).removeRecursively();
                        break;
                    case ModoPorta::SerialDesligada:
                        // a USB serial adapter pulled out: its device node is gone. (A closed pseudo-
                        // terminal's number is soon given to another program, so the label could reach
                        // someone else's terminal: the node is named, never made.)
                        destino = QStringLiteral("/dev/ttyUSB-desligada-%1")
                                      .arg(QCoreApplication::applicationPid());
                        QVERIFY(!QFileInfo::exists(destino));
                        break;
                    case ModoPorta::FilaSemLeitor:
                        QVERIFY(::mkfifo(QFile::encodeName(fila).constData(), 0600) == 0);
                        destino = fila;
                        break;
                    case ModoPorta::DispositivoCheio:
                        destino = QStringLiteral("/dev/full");
                        break;
                    case ModoPorta::FilaParada: {
                        // a reader that holds the pipe and reads nothing more: it is full
                        QVERIFY(::mkfifo(QFile::encodeName(fila).constData(), 0600) == 0);
                        leitor =
                            ::open(QFile::encodeName(fila).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                        const int escritor =
                            ::open(QFile::encodeName(fila).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                        QVERIFY(leitor >= 0 && escritor >= 0);
                        const QByteArray bloco(4096, 'x');
                        while (::write(escritor, bloco.constData(), size_t(bloco.size())) > 0) {
                        }
                        ::close(escritor);
                        destino = fila;
                        break;
                    }
                    }
                    lpt1Original = mapeia(destino);
                },
                [] { return true; }, {},
                [&] {
                    mapeia(lpt1Original);
                    if (leitor >= 0)
                        ::close(leitor);
                    leitor = -1;
                },
                cenario);
            if (QTest::currentTestFailed())
                return;
            desfechos[QStringLiteral("etiqueta: registro removido")]++;
        }
        relata("etiqueta");
    }

    // PostgreSQL: the server itself refuses inside the confirmation's transaction
    void erroDoServidor_data()
    {
        QTest::addColumn<QString>("prepara");
        QTest::addColumn<QString>("sessao");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("frase");
        const QString gatilho = QStringLiteral(
            "CREATE FUNCTION zelta_pec.falha_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION '%1' USING ERRCODE = '%2'; END $$;"
            "CREATE TRIGGER falha_teste BEFORE INSERT ON zelta_pec.historico_anomalia "
            "FOR EACH ROW EXECUTE FUNCTION zelta_pec.falha_teste()");
        const QString semGatilho = QStringLiteral("DROP TRIGGER falha_teste ON zelta_pec.historico_anomalia; "
                                                  "DROP FUNCTION zelta_pec.falha_teste()");
        QTest::newRow("a statement fails inside the transaction")
            << gatilho.arg(QStringLiteral("recusado pelo servidor"), QStringLiteral("P0001")) << QString()
            << semGatilho << FraseGenerica;
        QTest::newRow("disk full on the server")
            << gatilho.arg(QStringLiteral("could not extend file \"base/1/2\": No space left on device"),
                           QStringLiteral("53100"))
            << QString() << semGatilho << FraseDiscoCheio;
        QTest::newRow("lock timeout")
            << QStringLiteral("LOCK") << QStringLiteral("SET lock_timeout = '300ms'")
            << QStringLiteral("UNLOCK") << FraseOcupado;
        QTest::newRow("serialization failure")
            << gatilho.arg(QStringLiteral("could not serialize access due to concurrent update"),
                           QStringLiteral("40001"))
            << QString() << semGatilho << FraseOcupado;
        QTest::newRow("read-only transactions")
            << QString() << QStringLiteral("SET default_transaction_read_only = on")
            << QStringLiteral("RESET") << FraseSomenteLeitura;
    }
    void erroDoServidor()
    {
        if (!postgres())
            QSKIP("erros do servidor PostgreSQL");
        QFETCH(QString, prepara);
        QFETCH(QString, sessao);
        QFETCH(QString, remove);
        QFETCH(QString, frase);
        TBancoTeste banco(true);
        auto dono = banco.conecta(QStringLiteral("1"));
        if (!prepara.isEmpty() && prepara != QLatin1String("LOCK"))
            TBancoTeste::executa(*dono, QStringLiteral("RESET ROLE;") + prepara);
        // another session holding the registrations' table
        QSqlDatabase trava;
        const QString nomeTrava = QStringLiteral("trava-falhas");
        if (prepara == QLatin1String("LOCK")) {
            trava = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeTrava);
            const QString sn = banco.serverName();
            trava.setHostName(QRegularExpression(QStringLiteral("host=(\\S+)")).match(sn).captured(1));
            trava.setPort(QRegularExpression(QStringLiteral("port=(\\S+)")).match(sn).captured(1).toInt());
            trava.setDatabaseName(QRegularExpression(QStringLiteral("dbname=(\\S+)")).match(sn).captured(1));
            trava.setUserName(QRegularExpression(QStringLiteral("user=(\\S+)")).match(sn).captured(1));
            QVERIFY(trava.open());
            QSqlQuery q(trava);
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY2(q.exec(QStringLiteral("LOCK TABLE zelta_pec.registro_abate IN EXCLUSIVE MODE")),
                     qPrintable(q.lastError().text()));
        }
        dono.reset();
        const QString contexto = QString::fromLatin1(QTest::currentDataTag());
        umaFalha(
            banco.serverName(), banco.serverName(), contexto,
            [&] {
                if (!sessao.isEmpty())
                    TBancoTeste::executa(*TGlobal_Library::instancia(), sessao);
            },
            [&] { return true; }, {frase},
            [&] {
                if (remove == QLatin1String("UNLOCK")) {
                    QSqlQuery(trava).exec(QStringLiteral("ROLLBACK"));
                } else if (remove == QLatin1String("RESET")) {
                    TBancoTeste::executa(*TGlobal_Library::instancia(),
                                         QStringLiteral("SET default_transaction_read_only = off"));
                } else {
                    auto l = banco.conecta(QStringLiteral("1"));
                    TBancoTeste::executa(*l, QStringLiteral("RESET ROLE;") + remove);
                }
            });
        if (trava.isValid()) {
            trava.close();
            trava = QSqlDatabase();
            QSqlDatabase::removeDatabase(nomeTrava);
        }
    }
};

int main(int argc, char *argv[])
{
    std::vector<char *> argumentos;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--faltas") == 0 && i + 1 < argc) {
            FaltasPedidas = std::atol(argv[++i]);
            continue;
        }
        argumentos.push_back(argv[i]);
    }
    // a long run takes longer than a test function may by default
    if (FaltasPedidas > 0 && qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    int n = int(argumentos.size());
    QCoreApplication app(n, argumentos.data());
    TstFalhasCamadas t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, n, argumentos.data());
}
#include "tst_falhas_camadas.moc"

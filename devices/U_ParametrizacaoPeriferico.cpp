/*
 * Loads a workstation's device parameters from the database row keyed by station name and company
 * code, and converts the row's texts into ports, parities and flow-control values.
 * CarregaParametrizacaoPeriferico runs one query. When several rows come back, it picks one
 * deterministically with PrimeiraLinha. Each column is read through TLinha, which turns null or
 * empty values into 0 or empty text and throws EErro for a column the row lacks. The text helpers
 * upper-case with the current default locale, so parity and flow-control words match in any case
 * while device paths keep theirs.
 */
#include "devices/U_ParametrizacaoPeriferico.h"

#include "data/Consulta.h"
#include "data/Erro.h"

#include <algorithm>

#include <QLocale>

QString MaiusculaLocal(const QString &texto)
{
    // QLocale() is the default locale at the moment of the call, so the result follows any
    // QLocale::setDefault made earlier.
    return QLocale().toUpper(texto);
}

QString MaiusculaPorta(const QString &porta)
{
    // Linux device names are case-sensitive: a path, or a bare name such as ttyUSB0, keeps its case
    if (porta.contains(QLatin1Char('/')) || porta.startsWith(QLatin1String("tty")))
        return porta;
    // Example: com3 becomes COM3, while /dev/ttyUSB0 and ttyACM0 come back unchanged.
    return MaiusculaLocal(porta);
}

TParidadePeriferico ParidadeDoTexto(const QString &texto)
{
    const QString t = MaiusculaLocal(texto);
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    if (t == QStringLiteral("\u00CDMPAR")) // ÍMPAR, with the accent
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    // A workstation whose row has an empty parity column therefore gets space parity, while one
    // with no row at all keeps the struct's ppNenhum.
    return ppEspaco;
}

TControleFluxo ControleFluxoDoTexto(const QString &texto)
{
    const QString t = MaiusculaLocal(texto);
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

namespace {

// A workstation with more than one row gets the same one every time, whatever order the server
// returns them in and whatever columns the table has: the row whose values, column by column in the
// order of their names, come first (Null before any value).
const QMap<QString, TValor> &PrimeiraLinha(const QList<QMap<QString, TValor>> &linhas)
{
    // The comparator walks both rows' columns in key order (QMap keeps its keys sorted) and
    // decides at the first pair that differs. Rows of one query share their column set, so the
    // pairs line up. The list must not be empty, and the caller returns before that case.
    return *std::min_element(linhas.cbegin(), linhas.cend(), [](const auto &a, const auto &b) {
        for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend(); ++i, ++j) {
            if (i.value() < j.value())
                return true;
            if (j.value() < i.value())
                return false;
        }
        // Equal rows are not less in either direction, so min_element keeps the earliest of them.
        return false;
    });
}

// Reads the columns of a row; null numbers load as 0, null texts as empty.
class TLinha
{
public:
    explicit TLinha(const QMap<QString, TValor> &linha) : FLinha(linha) {}

    QString texto(const char *coluna) const { return campo(coluna).comoTexto(); }
    QString maiuscula(const char *coluna) const { return MaiusculaLocal(texto(coluna)); }
    QString porta(const char *coluna) const { return MaiusculaPorta(texto(coluna)); }
    QString primeiro(const char *coluna) const { return texto(coluna).left(1); }
    int inteiro(const char *coluna) const
    {
        const TValor v = campo(coluna);
        // A null or empty value gives 0 without calling comoInteiro.
        return v.isNullOuVazio() ? 0 : int(v.comoInteiro());
    }
    double real(const char *coluna) const
    {
        const TValor v = campo(coluna);
        return v.isNullOuVazio() ? 0.0 : v.comoNumero();
    }
    // a real column kept as a whole number, halves to the even neighbour
    double realInteiro(const char *coluna) const
    {
        const TValor v = campo(coluna);
        return v.isNullOuVazio() ? 0.0 : double(v.comoInteiro());
    }
    bool umOuFalso(const char *coluna) const
    {
        const TValor v = campo(coluna);
        // Only a value equal to 1 is true; 2, -1, a null or an empty column are false.
        return !v.isNullOuVazio() && v.comoNumero() == 1;
    }

private:
    TValor campo(const char *coluna) const
    {
        // Names are looked up upper-cased, so mixed-case names such as "Paridade_Leitor" find the
        // key PARIDADE_LEITOR; the lookup is exact, so it finds only keys held in upper case.
        const QString nome = QString::fromLatin1(coluna).toUpper();
        const auto it = FLinha.constFind(nome);
        if (it == FLinha.cend())
            throw EErro(QStringLiteral("Campo %1 não encontrado.").arg(QString::fromLatin1(coluna)));
        return it.value();
    }

    // Holds a reference, so the row must outlive the TLinha; here the row lives in linhas for the
    // whole load.
    const QMap<QString, TValor> &FLinha;
};

const TComandoSql SqlParametrosEstacao{
    QStringLiteral("CarregaParametrizacaoPeriferico"),
    QStringLiteral("SELECT * FROM ZELTA_PCP.PARAMETRO_BALANCA "
                   "WHERE ESTACAO = :nomeEstacao AND CODIGO_EMPRESA = :codigoEmpresa"),
    "nomeEstacao texto, codigoEmpresa inteiro"};

} // namespace

TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(int codigoEmpresa, const QString &nomeEstacao)
{
    TParametrizacaoPeriferico p;

    TConsulta q;
    q.sql(SqlParametrosEstacao);
    q.param(QStringLiteral("nomeEstacao"), TValor(nomeEstacao));
    q.param(QStringLiteral("codigoEmpresa"), TValor(codigoEmpresa));
    q.abre();
    const QList<QMap<QString, TValor>> linhas = q.todasAsLinhas();
    // With no row, every field keeps its default, Parametrizado false included.
    if (linhas.isEmpty())
        return p;
    if (linhas.size() > 1)
        qWarning("A estação %s tem %lld cadastros de periféricos na empresa %d; vale o primeiro pela ordem "
                 "dos seus valores.",
                 qPrintable(nomeEstacao), qlonglong(linhas.size()), codigoEmpresa);

    const TLinha c(PrimeiraLinha(linhas));
    p.Parametrizado = true;
    p.ArmazenaBuffer = c.umOuFalso("ARMAZENA_BUFFER");
    p.Balanca = c.maiuscula("BALANCA");
    p.PortaComunicacao = c.porta("PORTA");
    p.TempoEspera = c.inteiro("SLEEP");
    // Only the first character of these columns is kept; an empty column gives empty text.
    p.CaracterEstab = c.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = c.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = c.texto("MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = c.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = c.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoString = c.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = c.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = c.inteiro("INICIO_STRING");
    p.CaracterFim = c.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = c.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = c.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = c.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    // This value is loaded as a whole number although the field is a double, unlike BitsParada,
    // which keeps its fraction so that 1.5 stop bits survive.
    p.VariacaoVerificacaoPeso = c.realInteiro("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = c.inteiro("BITS_SEGUNDOS");
    p.BitsDados = c.inteiro("BITS_DADOS");
    p.BitsParada = c.real("BITS_PARADA");

    // Port names go through MaiusculaPorta, while TipoLeitor and the start and stop texts are
    // stored exactly as read.
    p.PortaComunicacaoLeitor = c.porta("PORTA_LEITOR");
    p.TipoLeitor = c.texto("TIPO_LEITOR");
    p.StringInicioLeitor = c.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = c.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = c.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = c.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = c.real("BITS_PARADA_LEITOR");
    p.EnviarFeedBackLeitorSerial = c.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    p.AtivaLeitor2 = c.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = c.porta("PORTA_LEITOR_2");
    p.TipoLeitor2 = c.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = c.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = c.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = c.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = c.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = c.real("BITS_PARADA_LEITOR_2");
    // The column name is shortened to ENV_, unlike reader 1's ENVIAR_FEEDBACK_LEITOR_SERIAL.
    p.EnviarFeedBackLeitorSerial2 = c.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    p.PortaComunicacaoLeitorPH = c.porta("PORTA_LEITOR_PH");
    p.TipoLeitorPH = c.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = c.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = c.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = c.real("BITS_PARADA_LEITOR_PH");
    p.TerminalPossuiLeitorPH = c.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = c.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = c.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = c.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = c.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = c.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = c.umOuFalso("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = c.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.terminalDIF = c.inteiro("TERMINAL_DIF");

    // Parity and flow control are stored as words: an empty parity column gives ppEspaco, and an
    // empty flow-control column gives cfNenhum.
    p.Paridade = ParidadeDoTexto(c.texto("Paridade"));
    p.ParidadeLeitor = ParidadeDoTexto(c.texto("Paridade_Leitor"));
    p.ParidadeLeitor2 = ParidadeDoTexto(c.texto("Paridade_Leitor_2"));
    p.ParidadeLeitorPH = ParidadeDoTexto(c.texto("Paridade_Leitor_PH"));
    p.ControleFluxo = ControleFluxoDoTexto(c.texto("Controle_Fluxo"));
    p.ControleFluxoLeitor = ControleFluxoDoTexto(c.texto("Controle_Fluxo_Leitor"));
    p.ControleFluxoLeitor2 = ControleFluxoDoTexto(c.texto("Controle_Fluxo_Leitor_2"));
    p.ControleFluxoLeitorPH = ControleFluxoDoTexto(c.texto("Controle_Fluxo_Leitor_PH"));
    return p;
}

#pragma once

// The kill sheet of one slaughter day of one company: each lot of the day reconciled (heads received,
// declared and registered, animals without a readable ear tag, ear tags typed by hand, classification
// results, disqualifications by motive, the pace of the line and what the traceability service was
// told), the flags a person must look at, the day's totals and the registrations per 15 minutes.
//
// The numbers come from the ERP database on any backend (CarregaRelatorioAbate); the sheet is written
// as CSV or as one self-contained HTML file here, and as PDF by U_RelatorioAbatePdf. Nothing here
// needs a screen.

#include <QDate>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TGlobal_Library;

// The numbers of one lot (or, in TRelatorioAbate::total, of the whole day).
struct TLoteRelatorio
{
    qint64 idLoteAbate = 0;
    qint64 idOrdemCompraGado = 0;
    int sequenciaLote = 0;
    QString numeroLote;
    QString destino;
    // the lot's heads (its pens' quantities) and, of them, received as male and as female
    int cabecas = 0;
    int recebidosMachos = 0;
    int recebidosFemeas = 0;
    // heads declared by the lot's transit permits (GTA)
    int declaradosMachos = 0;
    int declaradosFemeas = 0;
    // registrations of the day
    int registrados = 0;
    int registradosMachos = 0;
    int registradosFemeas = 0;
    // animals registered under the destination's codes for an animal without a readable ear tag
    int sb = 0;
    int sbEx = 0;
    int nr = 0;
    // ear tags typed by hand
    int manual = 0;
    // classification results
    int ex = 0;
    int ne = 0;
    int resultadoNr = 0;
    // animals disqualified, by motive (anomaly history rows whose result is not "EX")
    QMap<QString, int> desclassificacoes;
    // the moments of the registrations, as the correlation sent to EcoTrace tells them
    QDateTime primeiro;
    QDateTime ultimo;
    int comHorario = 0;
    // registrations with a correlation delivered to EcoTrace ("Executada"), and without one
    int ecotraceEntregues = 0;
    int semEcotrace = 0;
    // the destination's codes for the three kinds of animal without a readable ear tag
    QString siglaNr = QStringLiteral("NR");
    QString siglaSb = QStringLiteral("SB");
    QString siglaSbEx = QStringLiteral("SB-EX");
    // what a person must look at, each as a sentence
    QStringList alertas;

    int declarados() const { return declaradosMachos + declaradosFemeas; }
    int semBrincoLegivel() const { return sb + sbEx + nr; }
    // heads per hour between the first and the last registration; negative when unknown or when they lie
    // less than IntervaloMinimoRitmo apart
    double ritmo() const;
};

struct TRelatorioAbate
{
    int empresa = 0;
    QString nomeEmpresa;
    QDate dia;
    // the server's date when the sheet was read: a day before it is over
    QDate hojeServidor;
    // the EcoTrace integration is registered in the database
    bool ecotraceCadastrado = false;
    QList<TLoteRelatorio> lotes;
    TLoteRelatorio total;
    // each registration with a known moment: (moment, index of its lot in lotes)
    QList<QPair<QDateTime, int>> momentos;

    bool diaEncerrado() const { return dia < hojeServidor; }
    bool vazio() const { return lotes.isEmpty(); }
    // the title of each page: the plant's name and the day
    QString titulo() const;
};

// A refusal of what the caller asked (an unknown company): the message says why.
class ERecusaRelatorio : public std::runtime_error
{
public:
    explicit ERecusaRelatorio(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem)
    {
    }
    const QString &mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};

// Reads the sheet of company empresa on day dia through the data module's connection. Throws
// ERecusaRelatorio for a company that does not exist and EErro for a database failure.
TRelatorioAbate CarregaRelatorioAbate(TGlobal_Library &biblioteca, int empresa, QDate dia);

// The least time, in seconds, between a lot's first and last registration for its pace to be told.
constexpr qint64 IntervaloMinimoRitmo = 10 * 60;
// The share of a lot's registrations without a readable ear tag above which the lot is flagged.
constexpr double LimiteSemBrinco = 0.02;
// Fills l.alertas: registered more than the lot's heads; fewer than declared (by the permits, else the
// lot's heads) once the day is over; registrations without a delivered correlation (when the EcoTrace
// integration is registered); more than LimiteSemBrinco without a readable ear tag.
void AvaliaAlertas(TLoteRelatorio &l, const TRelatorioAbate &relatorio);

// ---- the chart of registrations per 15 minutes, per lot: the shapes to draw, in points, so that
// the HTML (as SVG) and the PDF (with a painter) draw the same picture

struct TFormaGrafico
{
    enum class Tipo
    {
        Retangulo,
        Linha,
        Texto
    };
    Tipo tipo = Tipo::Retangulo;
    QRectF retangulo;
    QLineF linha;
    // a text is written from ponto: left, centred or right of it, on its baseline
    QPointF ponto;
    QString texto;
    Qt::AlignmentFlag alinhamento = Qt::AlignLeft;
    double tamanhoFonte = 9;
    QString cor = QStringLiteral("#000000");
};

struct TGrafico
{
    double largura = 0;
    double altura = 0;
    QList<TFormaGrafico> formas;
    // the count of 15-minute slots and the highest count in one slot
    int faixas = 0;
    int maximo = 0;
};

TGrafico MontaGrafico(const TRelatorioAbate &relatorio, double largura = 760, double altura = 260);
QString GraficoSvg(const TGrafico &grafico);
// the colour of the i-th lot of the day
QString CorDoLote(int indice);

// ---- the formats

// One row per lot: sequencia_lote;numero_lote;cabecas;registrados;sb;sb_ex;nr;manual;ex;ne;
// resultado_nr;ecotrace_entregues;sem_ecotrace and then the other numbers; ";" between fields, the
// decimal comma, UTF-8, CR LF at the end of each line.
QByteArray RelatorioCsv(const TRelatorioAbate &relatorio);
// One self-contained file (styles and chart inline) that prints on A4.
QByteArray RelatorioHtml(const TRelatorioAbate &relatorio);

// texts the formats share
QString FormataNumero(double valor, int decimais);
QString FormataMomento(const QDateTime &momento);
QString TextoDesclassificacoes(const QMap<QString, int> &desclassificacoes);

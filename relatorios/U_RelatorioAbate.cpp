/*
 * Builds one company's slaughter report for a day and renders it as CSV, as HTML and as an SVG
 * chart. CarregaRelatorioAbate runs five statements in order: the company, the lots, the
 * registrations, the disqualifications and the integration log. Each lot's row fills one
 * TLoteRelatorio, and a hash from lot id to position in r.lotes lets the later rows find their
 * lot. Registrations meet their log rows through the identifier text built by
 * identificadorCorrelacao. After loading, each lot gets its undelivered count and its alerts and
 * is added into the day's total; MontaGrafico turns the registration moments into shapes that
 * GraficoSvg writes out.
 */
#include "relatorios/U_RelatorioAbate.h"

#include "data/ComandoSql.h"
#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------------------------
// Statements

QString sqlEmpresa(const TDialeto &d)
{
    // ECOTRACE counts integration rows of that name, and any count above zero sets
    // ecotraceCadastrado. AGORA is the dialect's expression for the server clock, read into
    // hojeServidor.
    return QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.NOME_FANTASIA, "
                          "(SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_API A WHERE A.NOME = 'ECOTRACE') "
                          "AS ECOTRACE, %1 AS AGORA "
                          "FROM ZELTA_FIS.EMPRESA E "
                          "WHERE E.CODIGO_EMPRESA = :EMPRESA")
        .arg(d.agora());
}

// the pens' heads of lot L; of one sex (by the reception item's species) when sexo is given
QString cabecasDoLote(const QString &sexo = QString())
{
    // Without a sex there is no join and no filter, so all pen quantities of the lot are summed.
    // With one, the species join adds its sex filter. The subquery names L, so it only works
    // inside a statement that calls the lot table L, and the sex is pasted into the text as it
    // comes.
    const QString especie =
        sexo.isEmpty()
            ? QString()
            : QStringLiteral("JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                             "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM "
                             "JOIN ZELTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RI.ID_ESPECIE_GADO ");
    return QStringLiteral("(SELECT COALESCE(SUM(LC.QUANTIDADE), 0) "
                          "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC %1"
                          "WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE%2)")
        .arg(especie, sexo.isEmpty() ? QString() : QStringLiteral(" AND EG.SEXO = '%1'").arg(sexo));
}

// the heads of one sex declared by the lot's transit permits: the permits of the receptions whose
// items lie in the lot's pens, each permit once
QString declaradosDoLote(QChar sexo)
{
    QStringList faixas;
    // For 'M' this gives COALESCE(G.FAIXA1_M, 0) + ... + COALESCE(G.FAIXA5_M, 0). The IN subquery
    // makes a reception with several items in the lot's pens count its permits once.
    for (int faixa = 1; faixa <= 5; ++faixa)
        faixas << QStringLiteral("COALESCE(G.FAIXA%1_%2, 0)").arg(faixa).arg(sexo);
    return QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM ZELTA_PEC.GTA G "
                          "WHERE G.ID_RECEBIMENTO_GADO IN (SELECT RI.ID_RECEBIMENTO_GADO "
                          "FROM ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                          "JOIN ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                          "ON RI.ID_RECEBIMENTO_GADO_ITEM = LC.ID_RECEBIMENTO_GADO_ITEM "
                          "WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE))")
        .arg(faixas.join(QStringLiteral(" + ")));
}

// the destination's code for one kind of animal without a readable ear tag (null: the default)
QString siglaDoDestino(const QString &sigla)
{
    // MAX picks one code when the view lists several for the destination. No row yields NULL,
    // which the loader reads as empty, leaving the lot's field at its initial value.
    return QStringLiteral("(SELECT MAX(V.IDENTIFICACAO_SIGLA) FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                          "WHERE V.ID_DESTINO_PROCEDENCIA = L.ID_DESTINO_ABATE AND V.SIGLA = '%1')")
        .arg(sigla);
}

// The lots of the day: those scheduled on it for the company's purchase orders, and those of other
// days that had registrations of the company on it.
QString sqlLotes(const TDialeto &)
{
    // The UNION drops repeated ids, so a lot scheduled on the day that also has registrations
    // appears once. Day and company are bound twice under different names, one pair for each
    // branch. The ORDER BY fixes the lots' positions, and those positions also fix their colours
    // in the chart.
    return QStringLiteral(
               "SELECT L.ID_LOTE_ABATE, L.SEQUENCIA AS SEQUENCIA_LOTE, L.NUMERO_LOTE, "
               "L.ID_ORDEM_COMPRA_GADO, D.SIGLA AS SIGLA_DESTINO, "
               "%1 AS QUANTIDADE_CABECAS, %2 AS QTDE_MACHO, %3 AS QTDE_FEMEA, "
               "%4 AS GTA_MACHO, %5 AS GTA_FEMEA, "
               "%6 AS SIGLA_NR, %7 AS SIGLA_SB, %8 AS SIGLA_SB_EX "
               "FROM ZELTA_PEC.LOTE_ABATE L "
               "LEFT JOIN ZELTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
               "WHERE L.ID_LOTE_ABATE IN ("
               "SELECT LD.ID_LOTE_ABATE FROM ZELTA_PEC.LOTE_ABATE LD "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = LD.ID_ORDEM_COMPRA_GADO "
               "WHERE LD.DATA = :DATA_LOTE AND O.CODIGO_EMPRESA = :EMPRESA_LOTE "
               "UNION "
               "SELECT R.ID_LOTE_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
               "WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA) "
               "ORDER BY L.SEQUENCIA, L.NUMERO_LOTE, L.ID_LOTE_ABATE")
        .arg(cabecasDoLote(), cabecasDoLote(QStringLiteral("M")), cabecasDoLote(QStringLiteral("F")),
             declaradosDoLote(QLatin1Char('M')), declaradosDoLote(QLatin1Char('F')),
             siglaDoDestino(QStringLiteral("NR")), siglaDoDestino(QStringLiteral("SB")),
             siglaDoDestino(QStringLiteral("SB-EX")));
}

// Rows come ordered by slaughter sequence, then id, so the counts are taken in registration order.
const QString SqlRegistros =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, R.SEQUENCIA_ABATE, R.NUMERO_BRINCO, R.SEXO, "
                   "R.MANUAL, R.RESULTADO_CLASSIFICACAO "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
                   "ORDER BY R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE");

// disqualified animals per lot and motive: the anomaly history rows whose result is not "EX" (a
// motive the destination lists without disqualifying leaves "EX")
const QString SqlDesclassificacoes =
    QStringLiteral("SELECT R.ID_LOTE_ABATE, H.MOTIVO_DESCLASSIFICACAO, "
                   "COUNT(DISTINCT R.ID_REGISTRO_ABATE) AS ANIMAIS "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "JOIN ZELTA_PEC.HISTORICO_ANOMALIA H ON H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
                   "AND (H.RESULTADO_CLASSIFICACAO IS NULL OR H.RESULTADO_CLASSIFICACAO <> 'EX') "
                   "GROUP BY R.ID_LOTE_ABATE, H.MOTIVO_DESCLASSIFICACAO "
                   "ORDER BY R.ID_LOTE_ABATE, H.MOTIVO_DESCLASSIFICACAO");

// The correlations of the day in the integration log. The log names the registration only in its
// identifier ("Lote <order>-<lot position> - Sequêncial <sequence>"); DATA_HORA is the station's
// clock and DATA_REGISTRO the server's, which is indexed: the server's range is a day wider on each
// side so that no zone between them loses a row.
const QString SqlCorrelacoes =
    QStringLiteral("SELECT G.IDENTIFICADOR, G.SITUACAO, G.DATA_HORA "
                   "FROM ZELTA_MAT.INTEGRACAO_LOG G "
                   "WHERE G.DATA_REGISTRO >= :REGISTRO_INICIO AND G.DATA_REGISTRO < :REGISTRO_FIM "
                   "AND G.DATA_HORA >= :INICIO AND G.DATA_HORA < :FIM "
                   "AND G.IDENTIFICADOR LIKE 'Lote %' "
                   "ORDER BY G.DATA_HORA, G.ID_INTEGRACAO_LOG");

// Each command pairs a name with its statement, as text or built from the dialect. The last string
// lists the names and type words of the parameters, the same names CarregaRelatorioAbate binds.
const TComandoSql SqlRelatorioEmpresa{QStringLiteral("RelatorioAbate.Empresa"), &sqlEmpresa,
                                      "EMPRESA inteiro"};
const TComandoSql SqlRelatorioLotes{QStringLiteral("RelatorioAbate.Lotes"), &sqlLotes,
                                    "DATA_LOTE data, EMPRESA_LOTE inteiro, DATA_ABATE data, EMPRESA inteiro"};
const TComandoSql SqlRelatorioRegistros{QStringLiteral("RelatorioAbate.Registros"), SqlRegistros,
                                        "DATA_ABATE data, EMPRESA inteiro"};
const TComandoSql SqlRelatorioDesclassificacoes{QStringLiteral("RelatorioAbate.Desclassificacoes"),
                                                SqlDesclassificacoes, "DATA_ABATE data, EMPRESA inteiro"};
const TComandoSql SqlRelatorioCorrelacoes{QStringLiteral("RelatorioAbate.Correlacoes"), SqlCorrelacoes,
                                          "REGISTRO_INICIO data, REGISTRO_FIM data, INICIO data, FIM data"};

// ---------------------------------------------------------------------------------------------
// Reading

int inteiro(const TValor &v)
{
    // A null or empty value reads as 0, so a missing count adds nothing.
    return v.isNullOuVazio() ? 0 : int(v.comoInteiro());
}

QString texto(const TValor &v)
{
    // A null or empty value reads as an empty text, so the comparisons below only match real
    // values.
    return v.isNullOuVazio() ? QString() : v.comoTexto();
}

QString identificadorCorrelacao(qint64 ordem, int posicaoLote, qint64 sequencia)
{
    // The text must match the log's identifier exactly, accented word included: order 120, lot
    // position 3 and sequence 45 give "Lote 120-3 - Sequêncial 45". Any difference leaves the
    // registration without a correlation, so it counts as undelivered.
    return QStringLiteral("Lote %1-%2 - Sequêncial %3").arg(ordem).arg(posicaoLote).arg(sequencia);
}

void somaEm(TLoteRelatorio &total, const TLoteRelatorio &l)
{
    // Every count of l is added into total, and disqualifications merge by motive.
    total.cabecas += l.cabecas;
    total.recebidosMachos += l.recebidosMachos;
    total.recebidosFemeas += l.recebidosFemeas;
    total.declaradosMachos += l.declaradosMachos;
    total.declaradosFemeas += l.declaradosFemeas;
    total.registrados += l.registrados;
    total.registradosMachos += l.registradosMachos;
    total.registradosFemeas += l.registradosFemeas;
    total.sb += l.sb;
    total.sbEx += l.sbEx;
    total.nr += l.nr;
    total.manual += l.manual;
    total.ex += l.ex;
    total.ne += l.ne;
    total.resultadoNr += l.resultadoNr;
    for (auto i = l.desclassificacoes.cbegin(); i != l.desclassificacoes.cend(); ++i)
        total.desclassificacoes[i.key()] += i.value();
    // The earliest first moment and the latest last moment are kept. An invalid moment on either
    // side is ignored.
    if (l.primeiro.isValid() && (!total.primeiro.isValid() || l.primeiro < total.primeiro))
        total.primeiro = l.primeiro;
    if (l.ultimo.isValid() && (!total.ultimo.isValid() || l.ultimo > total.ultimo))
        total.ultimo = l.ultimo;
    total.comHorario += l.comHorario;
    total.ecotraceEntregues += l.ecotraceEntregues;
    total.semEcotrace += l.semEcotrace;
}

} // namespace

void AvaliaAlertas(TLoteRelatorio &l, const TRelatorioAbate &r)
{
    // Appends up to four texts to l.alertas. It reads l.semEcotrace, so that field must be set
    // before this is called.
    if (l.registrados > l.cabecas)
        l.alertas << QStringLiteral("Registrados além das cabeças do lote: %1 registrados para %2 cabeças.")
                         .arg(l.registrados)
                         .arg(l.cabecas);
    // at the end of the day every head declared should have been registered; a lot without permits
    // is held to its heads
    const int declarados = l.declarados() > 0 ? l.declarados() : l.cabecas;
    // Only once the day is over: a lot with no permits and 30 heads, with 28 registered, gives "28
    // registrados para 30 declarados".
    if (r.diaEncerrado() && l.registrados < declarados)
        l.alertas << QStringLiteral("Registrados abaixo dos declarados no fim do dia: %1 registrados para %2 "
                                    "declarados.")
                         .arg(l.registrados)
                         .arg(declarados);
    // Undelivered registrations are alerted only when the EcoTrace integration is registered for
    // the company.
    if (r.ecotraceCadastrado && l.semEcotrace > 0)
        l.alertas << QStringLiteral("%1 registro(s) sem correlacionamento entregue ao EcoTrace.")
                         .arg(l.semEcotrace);
    // The share of registrations without a readable tag is compared with LimiteSemBrinco as a
    // fraction, and only a share strictly above it alerts. The text shows the share with one
    // decimal and the limit with none, both as percentages.
    if (l.registrados > 0 && double(l.semBrincoLegivel()) > LimiteSemBrinco * l.registrados)
        l.alertas << QStringLiteral("%1 de %2 animais sem brinco legível (%3%, acima de %4%).")
                         .arg(l.semBrincoLegivel())
                         .arg(l.registrados)
                         .arg(FormataNumero(100.0 * l.semBrincoLegivel() / l.registrados, 1))
                         .arg(FormataNumero(100.0 * LimiteSemBrinco, 0));
}

double TLoteRelatorio::ritmo() const
{
    // -1 means there is no pace: a moment is missing or invalid, or fewer than two registrations
    // have a known time.
    if (!primeiro.isValid() || !ultimo.isValid() || comHorario < 2)
        return -1;
    const qint64 segundos = primeiro.secsTo(ultimo);
    // a pace over a few minutes says nothing of the day
    if (segundos < IntervaloMinimoRitmo)
        return -1;
    // n moments span n-1 intervals. For example, 61 moments from 08:00:00 to 10:00:00 give 60 ×
    // 3600 / 7200 = 30 heads per hour.
    return (comHorario - 1) * 3600.0 / double(segundos);
}

QString TRelatorioAbate::titulo() const
{
    return QStringLiteral("%1 - Abate de %2").arg(nomeEmpresa, dia.toString(QStringLiteral("dd/MM/yyyy")));
}

TRelatorioAbate CarregaRelatorioAbate(TGlobal_Library &biblioteca, int empresa, QDate dia)
{
    // The statements run in this order because the later ones need the lot index and the
    // identifier map built by the earlier ones.
    TRelatorioAbate r;
    r.empresa = empresa;
    r.dia = dia;
    {
        TConsulta q(biblioteca);
        q.sql(SqlRelatorioEmpresa);
        q.param(QStringLiteral("EMPRESA"), TValor(empresa));
        q.abre();
        // An unknown company refuses the report instead of yielding an empty one.
        if (q.eof())
            throw ERecusaRelatorio(QStringLiteral("Empresa %1 não cadastrada.").arg(empresa));
        const QString fantasia = texto(q.campo(QStringLiteral("NOME_FANTASIA")));
        // The trade name is used first, then the legal name, then "Empresa <code>" when both are
        // empty.
        r.nomeEmpresa = fantasia.isEmpty() ? texto(q.campo(QStringLiteral("RAZAO_SOCIAL"))) : fantasia;
        if (r.nomeEmpresa.isEmpty())
            r.nomeEmpresa = QStringLiteral("Empresa %1").arg(empresa);
        r.ecotraceCadastrado = inteiro(q.campo(QStringLiteral("ECOTRACE"))) > 0;
        r.hojeServidor = q.campo(QStringLiteral("AGORA")).comoDataHora().date();
    }
    const TValor data(dia);

    QHash<qint64, int> indiceDoLote;
    {
        TConsulta q(biblioteca);
        q.sql(SqlRelatorioLotes);
        q.param(QStringLiteral("DATA_LOTE"), data);
        q.param(QStringLiteral("EMPRESA_LOTE"), TValor(empresa));
        q.param(QStringLiteral("DATA_ABATE"), data);
        q.param(QStringLiteral("EMPRESA"), TValor(empresa));
        q.abre();
        for (const QMap<QString, TValor> &linha : q.todasAsLinhas()) {
            TLoteRelatorio l;
            // The lot id is read directly, without the helper that maps null to 0.
            l.idLoteAbate = linha.value(QStringLiteral("ID_LOTE_ABATE")).comoInteiro();
            l.idOrdemCompraGado = inteiro(linha.value(QStringLiteral("ID_ORDEM_COMPRA_GADO")));
            l.sequenciaLote = inteiro(linha.value(QStringLiteral("SEQUENCIA_LOTE")));
            l.numeroLote = texto(linha.value(QStringLiteral("NUMERO_LOTE")));
            l.destino = texto(linha.value(QStringLiteral("SIGLA_DESTINO")));
            l.cabecas = inteiro(linha.value(QStringLiteral("QUANTIDADE_CABECAS")));
            l.recebidosMachos = inteiro(linha.value(QStringLiteral("QTDE_MACHO")));
            l.recebidosFemeas = inteiro(linha.value(QStringLiteral("QTDE_FEMEA")));
            l.declaradosMachos = inteiro(linha.value(QStringLiteral("GTA_MACHO")));
            l.declaradosFemeas = inteiro(linha.value(QStringLiteral("GTA_FEMEA")));
            // Through a pointer to member, a non-empty code from the destination replaces the
            // field's initial value; an empty one leaves it as it is.
            for (auto [coluna, campo] :
                 {std::pair{QStringLiteral("SIGLA_NR"), &TLoteRelatorio::siglaNr},
                  std::pair{QStringLiteral("SIGLA_SB"), &TLoteRelatorio::siglaSb},
                  std::pair{QStringLiteral("SIGLA_SB_EX"), &TLoteRelatorio::siglaSbEx}}) {
                const QString s = texto(linha.value(coluna));
                if (!s.isEmpty())
                    l.*campo = s;
            }
            // The position is taken before the append, so it is the lot's index in r.lotes.
            indiceDoLote.insert(l.idLoteAbate, int(r.lotes.size()));
            r.lotes << l;
        }
    }

    // each registration: its lot and the identifier its correlation carries
    QHash<QString, int> loteDoIdentificador;
    // the rows of a statement over the day's registrations, and the index of a row's lot (-1: none)
    const auto linhasDoDia = [&](const TComandoSql &comando) {
        // Both day statements take the same two parameters, so one helper opens either one and
        // returns all its rows.
        TConsulta q(biblioteca);
        q.sql(comando);
        q.param(QStringLiteral("DATA_ABATE"), data);
        q.param(QStringLiteral("EMPRESA"), TValor(empresa));
        q.abre();
        return q.todasAsLinhas();
    };
    const auto loteDaLinha = [&](const QMap<QString, TValor> &linha) {
        const TValor idLote = linha.value(QStringLiteral("ID_LOTE_ABATE"));
        // A null lot id and an id outside the day's lots both give -1.
        return indiceDoLote.value(idLote.isNullOuVazio() ? -1 : idLote.comoInteiro(), -1);
    };
    {
        for (const QMap<QString, TValor> &linha : linhasDoDia(SqlRelatorioRegistros)) {
            const int i = loteDaLinha(linha);
            if (i < 0)
                continue; // a registration without a lot belongs to no line of the sheet
            TLoteRelatorio &l = r.lotes[i];
            ++l.registrados;
            // Blanks and case do not matter. A sex other than M or F counts only toward
            // registrados.
            const QString sexo = texto(linha.value(QStringLiteral("SEXO"))).trimmed().toUpper();
            if (sexo == QLatin1String("M"))
                ++l.registradosMachos;
            else if (sexo == QLatin1String("F"))
                ++l.registradosFemeas;
            const QString brinco = texto(linha.value(QStringLiteral("NUMERO_BRINCO")));
            // The tag is tried against the SB, SB-EX and NR codes in that order, and the first
            // code that equals it wins.
            if (brinco == l.siglaSb)
                ++l.sb;
            else if (brinco == l.siglaSbEx)
                ++l.sbEx;
            else if (brinco == l.siglaNr)
                ++l.nr;
            // Only a MANUAL of 1 counts as manual.
            if (inteiro(linha.value(QStringLiteral("MANUAL"))) == 1)
                ++l.manual;
            // Only EX, NE and NR results are counted; any other result adds to no column.
            const QString resultado = texto(linha.value(QStringLiteral("RESULTADO_CLASSIFICACAO")));
            if (resultado == QLatin1String("EX"))
                ++l.ex;
            else if (resultado == QLatin1String("NE"))
                ++l.ne;
            else if (resultado == QLatin1String("NR"))
                ++l.resultadoNr;
            const TValor sequencia = linha.value(QStringLiteral("SEQUENCIA_ABATE"));
            // Only a registration with a sequence gets an identifier; one without can never be
            // delivered or timed. Two registrations with the same identifier leave the map
            // pointing at the later one's lot.
            if (!sequencia.isNullOuVazio())
                loteDoIdentificador.insert(
                    identificadorCorrelacao(l.idOrdemCompraGado, l.sequenciaLote, sequencia.comoInteiro()),
                    i);
        }
    }

    {
        for (const QMap<QString, TValor> &linha : linhasDoDia(SqlRelatorioDesclassificacoes)) {
            const int i = loteDaLinha(linha);
            // Rows whose lot is not on the sheet are dropped. An empty motive is a key like any
            // other.
            if (i >= 0)
                r.lotes[i].desclassificacoes[texto(linha.value(QStringLiteral("MOTIVO_DESCLASSIFICACAO")))] +=
                    inteiro(linha.value(QStringLiteral("ANIMAIS")));
        }
    }

    {
        TConsulta q(biblioteca);
        q.sql(SqlRelatorioCorrelacoes);
        // The day starts at local midnight. The station-clock window covers exactly that day, and
        // the server-clock window runs from the day before to the end of the day after.
        const QDateTime inicio = dia.startOfDay();
        q.param(QStringLiteral("REGISTRO_INICIO"), TValor(inicio.addDays(-1)));
        q.param(QStringLiteral("REGISTRO_FIM"), TValor(inicio.addDays(2)));
        q.param(QStringLiteral("INICIO"), TValor(inicio));
        q.param(QStringLiteral("FIM"), TValor(inicio.addDays(1)));
        q.abre();
        // per registration: its first attempt (the moment it was registered) and whether one was delivered
        QHash<QString, QDateTime> primeiraTentativa;
        QSet<QString> entregues;
        for (const QMap<QString, TValor> &linha : q.todasAsLinhas()) {
            const QString identificador = texto(linha.value(QStringLiteral("IDENTIFICADOR")));
            // Log rows for identifiers outside the day's registrations are skipped.
            if (!loteDoIdentificador.contains(identificador))
                continue;
            const TValor momento = linha.value(QStringLiteral("DATA_HORA"));
            // Rows come ordered by DATA_HORA, so the first timed row seen for an identifier is its
            // earliest attempt.
            if (!momento.isNullOuVazio() && !primeiraTentativa.contains(identificador))
                primeiraTentativa.insert(identificador, momento.comoDataHora());
            // Any row in the "Executada" state marks the registration as delivered. The set counts
            // each registration once, even after several deliveries.
            if (texto(linha.value(QStringLiteral("SITUACAO"))) == QLatin1String("Executada"))
                entregues.insert(identificador);
        }
        for (const QString &identificador : std::as_const(entregues))
            ++r.lotes[loteDoIdentificador.value(identificador)].ecotraceEntregues;
        for (auto m = primeiraTentativa.cbegin(); m != primeiraTentativa.cend(); ++m) {
            // Each identifier with a known first attempt adds one timed registration to its lot,
            // widens the lot's first and last moments, and adds one point for the chart.
            const int i = loteDoIdentificador.value(m.key());
            TLoteRelatorio &l = r.lotes[i];
            ++l.comHorario;
            if (!l.primeiro.isValid() || m.value() < l.primeiro)
                l.primeiro = m.value();
            if (!l.ultimo.isValid() || m.value() > l.ultimo)
                l.ultimo = m.value();
            r.momentos << qMakePair(m.value(), i);
        }
        // The pairs sort by moment, then by lot index, so the first and last entries bound the
        // chart's time axis.
        std::sort(r.momentos.begin(), r.momentos.end());
    }

    for (TLoteRelatorio &l : r.lotes) {
        // Any registration without an "Executada" row counts as undelivered. The alerts read this
        // value, and only then is the lot added to the total; the total itself gets no alerts.
        l.semEcotrace = l.registrados - l.ecotraceEntregues;
        AvaliaAlertas(l, r);
        somaEm(r.total, l);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Texts

QString FormataNumero(double valor, int decimais)
{
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    // The Brazilian locale gives a comma for decimals, and grouping is turned off: 1234.56 with
    // one decimal gives "1234,6".
    return local.toString(valor, 'f', decimais);
}

QString FormataMomento(const QDateTime &momento)
{
    // An invalid moment gives an empty cell rather than a placeholder.
    return momento.isValid() ? momento.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString TextoDesclassificacoes(const QMap<QString, int> &desclassificacoes)
{
    QStringList partes;
    // A QMap iterates in key order, so motives come out sorted, e.g. "A: 2, B: 1".
    for (auto i = desclassificacoes.cbegin(); i != desclassificacoes.cend(); ++i)
        partes << QStringLiteral("%1: %2").arg(i.key()).arg(i.value());
    return partes.join(QStringLiteral(", "));
}

QString CorDoLote(int indice)
{
    static const char *const Cores[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                        "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
    // The index wraps around the table, so lot positions that differ by its size share a colour.
    return QString::fromLatin1(Cores[indice % int(std::size(Cores))]);
}

// ---------------------------------------------------------------------------------------------
// Chart

TGrafico MontaGrafico(const TRelatorioAbate &r, double largura, double altura)
{
    TGrafico g;
    g.largura = largura;
    g.altura = altura;
    // a new shape of the chart, of kind tipo in colour cor
    const auto nova = [&g](TFormaGrafico::Tipo tipo, const QString &cor) -> TFormaGrafico & {
        // The reference points into g.formas, and each caller uses it at once, before the next
        // shape is appended.
        g.formas << TFormaGrafico{};
        TFormaGrafico &f = g.formas.last();
        f.tipo = tipo;
        f.cor = cor;
        return f;
    };
    const auto texto = [&nova](QPointF p, const QString &t, Qt::AlignmentFlag a, double tamanho = 9) {
        TFormaGrafico &f = nova(TFormaGrafico::Tipo::Texto, QStringLiteral("#000000"));
        f.ponto = p;
        f.texto = t;
        f.alinhamento = a;
        f.tamanhoFonte = tamanho;
    };
    const auto linha = [&nova](QLineF l, const QString &cor) {
        nova(TFormaGrafico::Tipo::Linha, cor).linha = l;
    };
    const auto retangulo = [&nova](QRectF rr, const QString &cor) {
        nova(TFormaGrafico::Tipo::Retangulo, cor).retangulo = rr;
    };

    texto(QPointF(0, 12), QStringLiteral("Registros por 15 minutos, por lote"), Qt::AlignLeft, 10);
    // Without timed registrations the chart holds only the title and a centred message, and faixas
    // and maximo keep their initial values.
    if (r.momentos.isEmpty()) {
        texto(QPointF(largura / 2, altura / 2),
              QStringLiteral("Nenhum registro do dia com horário conhecido (correlacionamento EcoTrace)."),
              Qt::AlignHCenter);
        return g;
    }
    const qint64 passo = 15 * 60;
    const QDateTime base = r.momentos.first().first;
    // The axis starts at the quarter hour of the first moment: a first moment at 07:38:20 starts
    // it at 07:30.
    const QDateTime inicio(base.date(), QTime(base.time().hour(), base.time().minute() / 15 * 15));
    // A band is the number of whole 15-minute steps since that start: 08:05 is 35 minutes in,
    // which is band 2.
    const auto faixaDe = [&](const QDateTime &m) { return int(inicio.secsTo(m) / passo); };
    // two hours at least, so that a short day still reads as a time axis
    g.faixas = std::max(faixaDe(r.momentos.last().first) + 1, 8);
    // counts[faixa][lote]
    QList<QList<int>> contagem(g.faixas, QList<int>(r.lotes.size(), 0));
    // Each moment adds one to its band and lot.
    for (const auto &[momento, lote] : r.momentos)
        ++contagem[faixaDe(momento)][lote];
    // The maximum is the tallest stacked bar, which is the sum over all lots in one band. With any
    // moment it is at least 1, so topoEscala below is never zero.
    for (const QList<int> &faixa : std::as_const(contagem))
        g.maximo = std::max(g.maximo, int(std::accumulate(faixa.cbegin(), faixa.cend(), 0)));

    // The margins leave 36 units on the left for scale numbers, 24 on top for the title, and 34
    // plus 18 at the bottom for the legend and the time labels.
    const double esquerda = 36, topo = 24, direita = 8, legenda = 34;
    const double baixo = altura - legenda - 18;
    const QRectF area(esquerda, topo, largura - esquerda - direita, baixo - topo);
    // the scale: a round step so that at most five lines cross the area
    int escala = 1;
    // The step goes 1, 2, 5, 10, 20, 40, …. With a maximum of 23, the step 1 gives 23 and 2 gives
    // 11, both above 5, while 5 gives 4, so the step is 5 and the top is 25, with lines at 0, 5,
    // …, 25.
    while (g.maximo / escala > 5)
        escala = escala == 1 ? 2 : (escala == 2 ? 5 : escala * 2);
    const int topoEscala = ((g.maximo + escala - 1) / escala) * escala;
    for (int v = 0; v <= topoEscala; v += escala) {
        // y grows downward, so value 0 is the bottom of the area and topoEscala is its top.
        const double y = area.bottom() - area.height() * v / topoEscala;
        linha(QLineF(area.left(), y, area.right(), y),
              v == 0 ? QStringLiteral("#000000") : QStringLiteral("#dddddd"));
        texto(QPointF(area.left() - 4, y + 3), QString::number(v), Qt::AlignRight, 8);
    }
    const double larguraFaixa = area.width() / g.faixas;
    // A time label goes on every ceil(faixas/12)-th band, so there are at most about 12: 30 bands
    // give a label every 3rd band.
    const int rotulosACada = std::max(1, int(std::ceil(g.faixas / 12.0)));
    for (int f = 0; f < g.faixas; ++f) {
        double y = area.bottom();
        // A band's bars stack upward in lot order, and lots with no registrations in it are
        // skipped. A bar is 80% of its band's width, but never wider than 40.
        for (int lote = 0; lote < r.lotes.size(); ++lote) {
            const int n = contagem[f][lote];
            if (n == 0)
                continue;
            const double h = area.height() * n / topoEscala;
            const double larguraBarra = std::min(larguraFaixa * 0.8, 40.0);
            retangulo(
                QRectF(area.left() + (f + 0.5) * larguraFaixa - larguraBarra / 2, y - h, larguraBarra, h),
                CorDoLote(lote));
            y -= h;
        }
        if (f % rotulosACada == 0)
            texto(QPointF(area.left() + (f + 0.5) * larguraFaixa, area.bottom() + 12),
                  inicio.addSecs(f * passo).toString(QStringLiteral("HH:mm")), Qt::AlignHCenter, 8);
    }
    // the legend: one square per lot of the day, in as many lines as it takes (the chart grows)
    double x = area.left();
    double yLegenda = altura - legenda + 14;
    for (int lote = 0; lote < r.lotes.size(); ++lote) {
        const QString rotulo = QStringLiteral("Lote %1 (seq. %2)")
                                   .arg(r.lotes[lote].numeroLote)
                                   .arg(r.lotes[lote].sequenciaLote);
        // The label's width is estimated as 5 units per character plus 24 for the square and the
        // gap.
        const double larguraRotulo = 24 + rotulo.size() * 5.0;
        if (x > area.left() && x + larguraRotulo > largura) {
            x = area.left();
            yLegenda += 14;
            g.altura += 14;
        }
        retangulo(QRectF(x, yLegenda - 9, 10, 10), CorDoLote(lote));
        texto(QPointF(x + 14, yLegenda), rotulo, Qt::AlignLeft, 8);
        x += larguraRotulo;
    }
    return g;
}

namespace {

QString escapaXml(const QString &t)
{
    // Escapes the shapes' texts before they go into SVG text elements.
    return t.toHtmlEscaped();
}

QString n(double v)
{
    // Always a dot for decimals, whatever the locale, as SVG needs, unlike FormataNumero.
    return QString::number(v, 'f', 1);
}

} // namespace

QString GraficoSvg(const TGrafico &g)
{
    // Width, height and viewBox are equal, so one unit is one pixel. The height includes any
    // legend lines added by MontaGrafico.
    QString s = QStringLiteral(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 "
                    "%2\" font-family=\"DejaVu Sans, Arial, sans-serif\" role=\"img\">\n")
                    .arg(n(g.largura), n(g.altura));
    for (const TFormaGrafico &f : g.formas) {
        switch (f.tipo) {
        case TFormaGrafico::Tipo::Retangulo:
            s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                     .arg(n(f.retangulo.x()), n(f.retangulo.y()), n(f.retangulo.width()),
                          n(f.retangulo.height()), f.cor);
            break;
        case TFormaGrafico::Tipo::Linha:
            s += QStringLiteral(
                     "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"1\"/>\n")
                     .arg(n(f.linha.x1()), n(f.linha.y1()), n(f.linha.x2()), n(f.linha.y2()), f.cor);
            break;
        case TFormaGrafico::Tipo::Texto: {
            // AlignRight maps to "end" and AlignHCenter to "middle"; any other alignment maps to
            // "start". The point given is the text's baseline.
            const QString ancora = f.alinhamento == Qt::AlignRight
                                       ? QStringLiteral("end")
                                       : (f.alinhamento == Qt::AlignHCenter ? QStringLiteral("middle")
                                                                            : QStringLiteral("start"));
            s += QStringLiteral(
                     "<text x=\"%1\" y=\"%2\" font-size=\"%3\" fill=\"%4\" text-anchor=\"%5\">%6</text>\n")
                     .arg(n(f.ponto.x()), n(f.ponto.y()), n(f.tamanhoFonte), f.cor, ancora,
                          escapaXml(f.texto));
            break;
        }
        }
    }
    return s + QStringLiteral("</svg>\n");
}

// ---------------------------------------------------------------------------------------------
// CSV

namespace {

QString campoCsv(const QString &valor)
{
    // A field is quoted only when it holds ";", a quote, CR or LF, and inner quotes are doubled:
    // a"b becomes "a""b".
    if (!valor.contains(QLatin1Char(';')) && !valor.contains(QLatin1Char('"')) &&
        !valor.contains(QLatin1Char('\n')) && !valor.contains(QLatin1Char('\r')))
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString textoRitmo(const TLoteRelatorio &l)
{
    const double ritmo = l.ritmo();
    // A lot without a pace gets an empty cell.
    return ritmo < 0 ? QString() : FormataNumero(ritmo, 1);
}

} // namespace

QByteArray RelatorioCsv(const TRelatorioAbate &r)
{
    QStringList linhas;
    // The header's column order must match the order in which each row's cells are pushed below.
    linhas << QStringLiteral(
        "sequencia_lote;numero_lote;cabecas;registrados;sb;sb_ex;nr;manual;ex;ne;resultado_nr;"
        "ecotrace_entregues;sem_ecotrace;destino;declarados_machos;declarados_femeas;"
        "recebidos_machos;recebidos_femeas;registrados_machos;registrados_femeas;"
        "primeiro_registro;ultimo_registro;cabecas_por_hora;desclassificacoes;alertas");
    for (const TLoteRelatorio &l : r.lotes) {
        QStringList c;
        c << QString::number(l.sequenciaLote) << campoCsv(l.numeroLote);
        for (int v : {l.cabecas, l.registrados, l.sb, l.sbEx, l.nr, l.manual, l.ex, l.ne, l.resultadoNr,
                      l.ecotraceEntregues, l.semEcotrace})
            c << QString::number(v);
        c << campoCsv(l.destino);
        for (int v : {l.declaradosMachos, l.declaradosFemeas, l.recebidosMachos, l.recebidosFemeas,
                      l.registradosMachos, l.registradosFemeas})
            c << QString::number(v);
        c << FormataMomento(l.primeiro) << FormataMomento(l.ultimo) << textoRitmo(l)
          << campoCsv(TextoDesclassificacoes(l.desclassificacoes))
          << campoCsv(l.alertas.join(QLatin1Char(' ')));
        linhas << c.join(QLatin1Char(';'));
    }
    // Every line ends in CR LF, the last one too, and the file is UTF-8.
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// ---------------------------------------------------------------------------------------------
// HTML

namespace {

QString celula(const QString &t, bool numero = true)
{
    // Numeric cells get class "n", which the style aligns right. Every text is escaped.
    return QStringLiteral("<td%1>%2</td>")
        .arg(numero ? QStringLiteral(" class=\"n\"") : QString(), t.toHtmlEscaped());
}

QString linhaTabela(const TLoteRelatorio &l, bool total)
{
    QString s = total ? QStringLiteral("<tr class=\"total\">") : QStringLiteral("<tr>");
    // The total row spans the three lot columns with one label, so it has the same width as a lot
    // row.
    if (total)
        s += QStringLiteral("<td colspan=\"3\">Total do dia</td>");
    else
        s += celula(QString::number(l.sequenciaLote)) + celula(l.numeroLote) + celula(l.destino, false);
    s += celula(QString::number(l.cabecas)) + celula(QString::number(l.declaradosMachos)) +
         celula(QString::number(l.declaradosFemeas)) + celula(QString::number(l.recebidosMachos)) +
         celula(QString::number(l.recebidosFemeas)) + celula(QString::number(l.registrados)) +
         celula(QString::number(l.registradosMachos)) + celula(QString::number(l.registradosFemeas)) +
         celula(QString::number(l.sb)) + celula(QString::number(l.sbEx)) + celula(QString::number(l.nr)) +
         celula(QString::number(l.manual)) + celula(QString::number(l.ex)) + celula(QString::number(l.ne)) +
         celula(QString::number(l.resultadoNr)) + celula(FormataMomento(l.primeiro)) +
         celula(FormataMomento(l.ultimo)) + celula(textoRitmo(l)) +
         celula(QString::number(l.ecotraceEntregues)) + celula(QString::number(l.semEcotrace));
    return s + QStringLiteral("</tr>\n");
}

// The page is A4 landscape, and rows, like the chart, avoid breaking across pages.
const char *const EstiloHtml = R"CSS(
@page { size: A4 landscape; margin: 12mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; margin: 16px; }
h1 { font-size: 15pt; margin: 0 0 2px 0; }
h2 { font-size: 12pt; margin: 16px 0 6px 0; }
p.sub { margin: 0 0 10px 0; color: #444; }
table { border-collapse: collapse; width: 100%; page-break-inside: auto; }
tr { page-break-inside: avoid; }
th, td { border: 1px solid #999; padding: 2px 4px; font-size: 8.5pt; }
th { background: #e8e8e8; }
td.n { text-align: right; }
tr.total td { font-weight: bold; background: #f4f4f4; }
ul.alertas li { color: #a00000; }
p.vazio { font-size: 12pt; font-weight: bold; }
div.grafico { page-break-inside: avoid; }
@media print { body { margin: 0; } }
)CSS";

} // namespace

QByteArray RelatorioHtml(const TRelatorioAbate &r)
{
    QString h;
    h += QStringLiteral(
             "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
             "<style>%2</style>\n</head>\n<body>\n")
             .arg(QStringLiteral("Mapa de abate - ") + r.titulo().toHtmlEscaped(),
                  QString::fromUtf8(EstiloHtml));
    h += QStringLiteral("<h1>Mapa de abate por lote</h1>\n<p class=\"sub\">%1</p>\n")
             .arg(r.titulo().toHtmlEscaped());
    // A day with no lots and no registrations gives only the title and a message.
    if (r.vazio()) {
        h += QStringLiteral(
            "<p class=\"vazio\">Nenhum lote nem registro de abate neste dia.</p>\n</body>\n</html>\n");
        return h.toUtf8();
    }
    // The first header row's spans add up to 23, the number of cells linhaTabela writes. Adding a
    // column means changing both.
    h += QStringLiteral(
        "<table>\n<thead>\n<tr><th colspan=\"3\">Lote</th><th colspan=\"5\">Cabeças</th>"
        "<th colspan=\"3\">Registrados</th><th colspan=\"4\">Sem brinco legível / manual</th>"
        "<th colspan=\"3\">Resultado</th><th colspan=\"3\">Ritmo</th><th colspan=\"2\">EcoTrace</th></tr>\n"
        "<tr><th>Seq.</th><th>Número</th><th>Destino</th><th>Lote</th><th>GTA M</th><th>GTA F</th>"
        "<th>Receb. M</th><th>Receb. F</th><th>Total</th><th>M</th><th>F</th><th>SB</th><th>SB-EX</th>"
        "<th>NR</th><th>Manual</th><th>EX</th><th>NE</th><th>NR</th><th>Primeiro</th><th>Último</th>"
        "<th>Cab./h</th><th>Entregues</th><th>Sem</th></tr>\n</thead>\n<tbody>\n");
    for (const TLoteRelatorio &l : r.lotes)
        h += linhaTabela(l, false);
    h += linhaTabela(r.total, true);
    h += QStringLiteral("</tbody>\n</table>\n");

    h += QStringLiteral("<h2>Desclassificações por motivo</h2>\n");
    // The total's map merges all the lots' maps, so an empty one means no lot has a
    // disqualification.
    if (r.total.desclassificacoes.isEmpty()) {
        h += QStringLiteral("<p>Nenhuma desclassificação no dia.</p>\n");
    } else {
        h += QStringLiteral(
            "<table>\n<thead><tr><th>Lote</th><th>Motivo</th><th>Animais</th></tr></thead>\n<tbody>\n");
        for (const TLoteRelatorio &l : r.lotes)
            for (auto i = l.desclassificacoes.cbegin(); i != l.desclassificacoes.cend(); ++i)
                h += QStringLiteral("<tr>") + celula(l.numeroLote, false) + celula(i.key(), false) +
                     celula(QString::number(i.value())) + QStringLiteral("</tr>\n");
        // The day's per-motive total rows follow all of the lot rows.
        for (auto i = r.total.desclassificacoes.cbegin(); i != r.total.desclassificacoes.cend(); ++i)
            h += QStringLiteral("<tr class=\"total\"><td>Total do dia</td>") + celula(i.key(), false) +
                 celula(QString::number(i.value())) + QStringLiteral("</tr>\n");
        h += QStringLiteral("</tbody>\n</table>\n");
    }

    h += QStringLiteral("<h2>Alertas</h2>\n");
    QString alertas;
    for (const TLoteRelatorio &l : r.lotes)
        for (const QString &a : l.alertas)
            alertas += QStringLiteral("<li>Lote %1 (seq. %2): %3</li>\n")
                           .arg(l.numeroLote.toHtmlEscaped())
                           .arg(l.sequenciaLote)
                           .arg(a.toHtmlEscaped());
    h += alertas.isEmpty() ? QStringLiteral("<p>Nenhum alerta.</p>\n")
                           : QStringLiteral("<ul class=\"alertas\">\n") + alertas + QStringLiteral("</ul>\n");
    // Without the integration, undelivered registrations raise no alert, and this note says so.
    if (!r.ecotraceCadastrado)
        h += QStringLiteral(
            "<p>Integração EcoTrace não cadastrada: os registros sem correlacionamento não são "
            "alertados.</p>\n");

    h += QStringLiteral("<h2>Ritmo do dia</h2>\n<div class=\"grafico\">\n") + GraficoSvg(MontaGrafico(r)) +
         QStringLiteral("</div>\n");
    // Registrations without a known first attempt are neither in the chart nor in the pace, and
    // this count is given below it.
    const int semHorario = r.total.registrados - r.total.comHorario;
    if (semHorario > 0)
        h += QStringLiteral(
                 "<p>%1 registro(s) sem horário conhecido (sem tentativa de correlacionamento EcoTrace "
                 "no dia) ficam fora do gráfico e do ritmo.</p>\n")
                 .arg(semHorario);
    h += QStringLiteral("</body>\n</html>\n");
    return h.toUtf8();
}

// A plant's history around the demo day: about three years of slaughter before the demo's yesterday,
// made by set-based statements (one INSERT ... SELECT over a series of numbers per table) so that
// millions of rows take minutes. Every row is a function of its number in the series:
//
//   lot x (1..L)            day 2 + (x-1)/lotesPorDia before today, position 1 + (x-1)%lotesPorDia,
//                           one purchase order and one item; every tenth lot belongs to company 2
//   reception r (1..L*R)    of lot (r-1)/R+1, with one item, one pen row, one GTA and one invoice
//   D.I.A. d                of GTA (d-1)/diasPorGta+1; numbers of their own ("010760..."/"10760...")
//                           whose SISBOV short numbers (700000 to 989999) are not the demo's
//   registration n          of lot (n-1)/registrosPorLote+1, with sequences unique per day, each
//                           with a D.I.A. of its lot; every third one has an anomaly history row
//   log row k               one and a half per registration
//
// Keys start at 100001, clear of the demo's; the sequences are moved past them.
#include "erp/Planta.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace erp {

// The result starts from a default-built TTamanhoPlanta, so only lotes and produtores are scaled
// and every other size keeps its default. For example, fator 0.001 gives 50 lots and 5 producers.
TTamanhoPlanta TTamanhoPlanta::escala(double fator)
{
    TTamanhoPlanta t;
    // This rounds to the nearest whole number and never goes below 1, so a tiny factor still
    // leaves one lot and one producer. For example, 5000 × 0.0001 = 0.5 rounds to 1.
    const auto vezes = [fator](qint64 n) {
        return std::max<qint64>(1, qint64(std::llround(double(n) * fator)));
    };
    t.lotes = vezes(t.lotes);
    t.produtores = vezes(t.produtores);
    return t;
}

namespace {

constexpr qint64 Base = 100000;

// Builds the history's SQL as text in the PostgreSQL or SQLite dialect. Each helper takes the
// series number as an SQL expression and returns another expression, so helpers nest by plain text
// substitution.
class TGerador
{
public:
    // FHoje is the demo day at midnight in ISO form. Every date in the history is counted back
    // from it.
    TGerador(Motor motor, const TTamanhoPlanta &t, const QDate &hoje)
        : pg(motor == Motor::PostgreSQL), T(t),
          FHoje(hoje.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"))
    {
    }

    // INSERT INTO tabela (colunas) SELECT valores over I = 1..n
    QString insere(const QString &tabela, qint64 n, const QStringList &colunas,
                   const QStringList &valores) const
    {
        // Each column needs exactly one value expression, or the INSERT would name mismatched
        // columns.
        Q_ASSERT(colunas.size() == valores.size());
        const QString corpo =
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM ")
                .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
        if (pg)
            return corpo + QStringLiteral("generate_series(CAST(1 AS BIGINT), %1) S(I)").arg(n);
        return QStringLiteral("WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < %1) ")
                   .arg(n) +
               corpo + QStringLiteral("S");
    }

    // the day k days before today
    QString diasAntes(const QString &k) const
    {
        // On SQLite the modifier text is built at run time. For example, k = 2 gives
        // datetime(today, '-2 days').
        if (pg)
            return QStringLiteral("(TIMESTAMP '%1' - (%2) * INTERVAL '1 day')").arg(FHoje, k);
        return QStringLiteral("datetime('%1', '-' || (%2) || ' days')").arg(FHoje, k);
    }
    // the whole number e written with n digits, zeros on the left
    QString zeros(const QString &e, int n) const
    {
        // SQLite prepends ten zeros and keeps the last n characters. For example, e = 42 and n = 4
        // gives '000000000042', which becomes '0042'.
        if (pg)
            return QStringLiteral("LPAD(CAST(%1 AS TEXT), %2, '0')").arg(e).arg(n);
        return QStringLiteral("SUBSTR('0000000000' || (%1), -%2)").arg(e).arg(n);
    }
    static QString num(qint64 n) { return QString::number(n); }

    // ---- what a number in a series stands for
    QString dataLote(const QString &x) const
    {
        // The division is on integers. With 46 lots per day, lots 1 to 46 fall 2 days back and lot
        // 47 falls 3 days back.
        return diasAntes(QStringLiteral("2 + ((%1) - 1) / %2").arg(x, num(T.lotesPorDia)));
    }
    QString posicaoLote(const QString &x) const
    {
        // Positions run from 1 to lotesPorDia. For example, lot 47 is position 1 of its day.
        return QStringLiteral("(1 + ((%1) - 1) % %2)").arg(x, num(T.lotesPorDia));
    }
    static QString empresa(const QString &x)
    {
        return QStringLiteral("CASE WHEN (%1) % 10 = 0 THEN 2 ELSE 1 END").arg(x);
    }
    QString produtor(const QString &x) const
    {
        // The result lands on a producer key from 100001 to Base + produtores, matching the keys
        // of the ENTIDADE rows. For example, x = 5000 with 5000 producers gives 100001.
        return QStringLiteral("(%1 + 1 + (%2) % %3)").arg(num(Base), x, num(T.produtores));
    }
    QString loteDoRecebimento(const QString &r) const
    {
        // With 3 receptions per lot, receptions 1 to 3 belong to lot 1 and reception 4 to lot 2.
        return QStringLiteral("(((%1) - 1) / %2 + 1)").arg(r, num(T.recebimentosPorLote));
    }
    QString gtaDoDia(const QString &d) const
    {
        // GTA keys equal reception keys, so this number is also the D.I.A.'s reception. With 33
        // D.I.A.s per GTA, d = 34 is on GTA 2.
        return QStringLiteral("(((%1) - 1) / %2 + 1)").arg(d, num(T.diasPorGta));
    }
    static QString sexoDia(const QString &d)
    {
        // One D.I.A. in three is female. Registrations reuse this formula on their D.I.A. so the
        // sexes agree.
        return QStringLiteral("CASE WHEN (%1) % 3 = 2 THEN 'F' ELSE 'M' END").arg(d);
    }
    QString numeroDia(const QString &d) const
    {
        // The short number repeats every 290000, but the high part (d / 290000) tells the repeats
        // apart, so every d gets its own number. For example, d = 3 gives '10760' '00' '700003'
        // '3', and d = 1 gives '010760' '000' '700001' '1'.
        const QString curto = QStringLiteral("(700000 + (%1) % 290000)").arg(d);
        const QString alto = QStringLiteral("((%1) / 290000)").arg(d);
        return QStringLiteral("CASE WHEN (%1) % 3 = 0 THEN '10760' || %2 || %3 || ((%1) % 10) "
                              "ELSE '010760' || %4 || %3 || ((%1) % 10) END")
            .arg(d, zeros(alto, 2), curto, zeros(alto, 3));
    }
    // registration n: its lot, its place in the lot, its reception, its D.I.A., its sequence on the day
    QString loteDoRegistro(const QString &n) const
    {
        // Registrations 1 to 40 are lot 1 and registration 41 starts lot 2.
        return QStringLiteral("(((%1) - 1) / %2 + 1)").arg(n, num(T.registrosPorLote));
    }
    QString noLote(const QString &n) const
    {
        // This is the registration's zero-based place in its lot, from 0 to registrosPorLote - 1.
        return QStringLiteral("(((%1) - 1) % %2)").arg(n, num(T.registrosPorLote));
    }
    QString recebimentoDoRegistro(const QString &n) const
    {
        // A lot's registrations take its receptions in turn. For example, n = 1, 2, 3 and 4 go to
        // receptions 1, 2, 3 and 1, and n = 41 goes to reception 4.
        return QStringLiteral("((%1 - 1) * %2 + %3 % %2 + 1)")
            .arg(loteDoRegistro(n), num(T.recebimentosPorLote), noLote(n));
    }
    QString diaDoRegistro(const QString &n) const
    {
        // Registrations that share a reception differ in noLote / recebimentosPorLote, so each
        // gets its own D.I.A. For example, n = 1 gets D.I.A. 1 and n = 4 gets D.I.A. 2. With the
        // defaults the offset is at most 39 / 3 = 13, under 33, so it stays inside the reception's
        // own GTA.
        return QStringLiteral("((%1 - 1) * %2 + %3 / %4 + 1)")
            .arg(recebimentoDoRegistro(n), num(T.diasPorGta), noLote(n), num(T.recebimentosPorLote));
    }
    QString sequenciaDoRegistro(const QString &n) const
    {
        // A day's lots are consecutive numbers, so (lot - 1) % lotesPorDia is their position minus
        // one, and sequences run from 1 to 46 × 40 = 1840 without repeats. For example, lot 47
        // starts the next day at sequence 1.
        return QStringLiteral("(((%1 - 1) % %2) * %3 + %4 + 1)")
            .arg(loteDoRegistro(n), num(T.lotesPorDia), num(T.registrosPorLote), noLote(n));
    }

    QStringList comandos() const
    {
        // With the defaults these are 50000 lots, 150000 receptions, 4950000 D.I.A.s, 2000000
        // registrations, 666666 anomaly rows and 3000000 log rows.
        const qint64 L = T.lotes, R = L * T.recebimentosPorLote, D = R * T.diasPorGta,
                     N = L * T.registrosPorLote, H = N / 3, K = N * T.logsPorRegistro2 / 2, P = T.produtores;
        const QString I = QStringLiteral("I");
        const QString b = num(Base) + QStringLiteral(" + ");
        QStringList c;

        // producers and their farms
        c << insere(
            QStringLiteral("ZELTA_VEN.ENTIDADE"), P,
            {"ID_ENTIDADE", "NOME", "TIPO_PESSOA", "CPF_CNPJ", "RG_INSCRICAO", "CIDADE", "UF", "ATIVO"},
            {b + I, "'PRODUTOR RURAL ' || I", "'F'", zeros(I, 11), zeros(I, 10), "'CAMPO GRANDE'", "'MS'",
             "1"});
        // Each farm has the same key as its producer, so produtor(x) serves both as owner and as
        // farm.
        c << insere(
            QStringLiteral("ZELTA_PEC.PROPRIEDADE_RURAL"), P,
            {"ID_PROPRIEDADE_RURAL", "ID_ENTIDADE", "DESCRICAO", "INSCRICAO_PRODUTOR", "CIDADE", "UF",
             "ATIVO"},
            {b + I, b + I, "'FAZENDA ' || I", "'28.' || " + zeros(I, 7), "'CAMPO GRANDE'", "'MS'", "1"});

        // purchase orders, their items and lots
        c << insere(QStringLiteral("ZELTA_PEC.ORDEM_COMPRA_GADO"), L,
                    {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "DATA_ORDEM", "DATA_ABATE",
                     "ID_ENTIDADE_PROPRIETARIO", "ID_ENTIDADE_AGENTE", "ID_PROPRIEDADE_RURAL",
                     "ID_DESTINO_ABATE", "QUANTIDADE_CABECAS", "NUMERO_ORDEM_PRODUCAO", "SITUACAO"},
                    {b + I, empresa(I), dataLote(I), dataLote(I), produtor(I), "5", produtor(I), "1 + I % 4",
                     num(14 * T.recebimentosPorLote), "'OP-' || I", "'F'"});
        c << insere(QStringLiteral("ZELTA_PEC.ORDEM_COMPRA_GADO_ITEM"), L,
                    {"ID_ORDEM_COMPRA_GADO_ITEM", "ID_ORDEM_COMPRA_GADO", "ID_ESPECIE_GADO", "QUANTIDADE",
                     "PRECO_ARROBA"},
                    {b + I, b + I, "1", num(14 * T.recebimentosPorLote), "310"});
        c << insere(QStringLiteral("ZELTA_PEC.LOTE_ABATE"), L,
                    {"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "NUMERO_LOTE", "DATA", "SEQUENCIA",
                     "ID_DESTINO_ABATE", "RASTREADO", "ID_LOTE_ECOTRACE", "SITUACAO"},
                    {b + I, b + I, "1000 + I", dataLote(I), posicaoLote(I), "1 + I % 4", "1",
                     "(" + b + I + ") || '-' || " + posicaoLote(I), "'F'"});

        // receptions, with one item, its pen, its GTA and its invoice each
        const QString lr = loteDoRecebimento(I);
        // A reception takes its company, date and producer from its lot lr, so it agrees with its
        // purchase order.
        c << insere(
            QStringLiteral("ZELTA_PEC.RECEBIMENTO_GADO"), R,
            {"ID_RECEBIMENTO_GADO", "ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "DATA_RECEBIMENTO",
             "EQUIPAMENTO_CODIGO", "ID_ENTIDADE_PROPRIETARIO", "ID_PROPRIEDADE_RURAL",
             "ID_ENTIDADE_TRANSPORTADOR", "QUANTIDADE_CABECAS"},
            {b + I, b + lr, empresa(lr), dataLote(lr), "301 + I % 5", produtor(lr), produtor(lr), "6", "14"});
        c << insere(
            QStringLiteral("ZELTA_PEC.RECEBIMENTO_GADO_ITEM"), R,
            {"ID_RECEBIMENTO_GADO_ITEM", "ID_RECEBIMENTO_GADO", "ID_ESPECIE_GADO", "QUANTIDADE", "PESO_VIVO"},
            {b + I, b + I, "CASE WHEN I % 3 = 0 THEN 3 ELSE 1 END", "14", "7000"});
        // Item keys equal reception keys, so the pen row can point at item b + I.
        c << insere(
            QStringLiteral("ZELTA_PEC.LOTE_ABATE_CURRAL"), R,
            {"ID_LOTE_ABATE_CURRAL", "ID_LOTE_ABATE", "ID_CURRAL", "ID_RECEBIMENTO_GADO_ITEM", "QUANTIDADE"},
            {b + I, b + lr, "1 + I % 10", b + I, "14"});
        // GTA keys equal reception keys. The 4 females and 10 males in the age bands add up to the
        // reception's 14 head.
        c << insere(QStringLiteral("ZELTA_PEC.GTA"), R,
                    {"ID_GTA",
                     "ID_ORDEM_COMPRA_GADO",
                     "ID_RECEBIMENTO_GADO",
                     "ID_PROPRIEDADE_RURAL",
                     "NUMERO_GTA",
                     "SERIE_GTA",
                     "UF_GTA",
                     "DATA_EMISSAO",
                     "DATA_VALIDADE",
                     "FAIXA1_M",
                     "FAIXA1_F",
                     "FAIXA2_M",
                     "FAIXA2_F",
                     "FAIXA3_M",
                     "FAIXA3_F",
                     "FAIXA4_M",
                     "FAIXA4_F",
                     "FAIXA5_M",
                     "FAIXA5_F",
                     "DESCLASSIFICADO"},
                    {b + I,        b + lr,       b + I, produtor(lr), zeros(I, 8), "'F'", "'MS'",
                     dataLote(lr), dataLote(lr), "0",   "0",          "0",         "4",   "10",
                     "0",          "0",          "0",   "0",          "0",         "0"});
        c << insere(QStringLiteral("ZELTA_PEC.NOTA_FISCAL_PRODUTOR"), R,
                    {"ID_NOTA_FISCAL_PRODUTOR", "ID_ORDEM_COMPRA_GADO", "ID_RECEBIMENTO_GADO",
                     "ID_ENTIDADE_EMITENTE", "NUMERO_NOTA_FISCAL_PRODUTOR", "SERIE", "CHAVE_ACESSO",
                     "DATA_EMISSAO", "QUANTIDADE", "VALOR_TOTAL"},
                    // half of the invoices name their purchase order, the others only their reception
                    {b + I, "CASE WHEN I % 2 = 0 THEN " + b + lr + " END", b + I, produtor(lr), b + I, "'1'",
                     "'5024' || " + zeros(I, 10), dataLote(lr), "14", "42000"});

        // the animals' documents
        c << insere(QStringLiteral("ZELTA_PEC.DIA"), D,
                    {"ID_DIA", "ID_GTA", "NUMERO_DIA", "SEXO", "IDADE_MESES", "ID_RACA", "DESCLASSIFICADO",
                     "DATA_INCLUSAO"},
                    {b + I, b + gtaDoDia(I), numeroDia(I), sexoDia(I), "20 + I % 20", "1 + I % 7", "0",
                     dataLote(loteDoRecebimento(gtaDoDia(I)))});

        // the registrations, their anomalies and the integration log
        const QString ln = loteDoRegistro(I), dn = diaDoRegistro(I);
        // The ear tag, D.I.A., sex, age and race all come from the registration's own D.I.A. dn,
        // using the same formulas as the DIA rows. Species 2 goes exactly to the females (dn % 3 =
        // 2), and the badge is the day's sequence as four digits.
        c << insere(QStringLiteral("ZELTA_PEC.REGISTRO_ABATE"), N,
                    {"ID_REGISTRO_ABATE",
                     "DATA_ABATE",
                     "CODIGO_EMPRESA",
                     "CRACHA",
                     "NUMERO_BRINCO",
                     "ID_DIA",
                     "ID_LOTE_ABATE",
                     "SEQUENCIA_ABATE",
                     "SEXO",
                     "ID_IDADE",
                     "IDADE_MESES",
                     "ID_RACA",
                     "RESULTADO_CLASSIFICACAO",
                     "MANUAL",
                     "ID_LINHA_ABATE",
                     "ID_ESPECIE",
                     "ID_RECEBIMENTO_GADO",
                     "ID_TIPIFICACAO",
                     "ID_QUALIDADE",
                     "PROCEDENCIA_CALHA"},
                    {b + I,
                     dataLote(ln),
                     empresa(ln),
                     zeros(sequenciaDoRegistro(I), 4),
                     numeroDia(dn),
                     b + dn,
                     b + ln,
                     sequenciaDoRegistro(I),
                     sexoDia(dn),
                     "2 + " + dn + " % 4",
                     "20 + " + dn + " % 20",
                     "1 + " + dn + " % 7",
                     "CASE WHEN I % 3 = 0 THEN 'NE' ELSE 'EX' END",
                     "0",
                     "1",
                     "CASE WHEN " + dn + " % 3 = 2 THEN 2 ELSE 1 END",
                     b + recebimentoDoRegistro(I),
                     "1 + I % 5",
                     "1 + I % 3",
                     "CASE WHEN I % 50 = 0 THEN 3 END"});
        c << insere(QStringLiteral("ZELTA_PEC.HISTORICO_ANOMALIA"), H,
                    {"ID_HISTORICO_ANOMALIA", "ID_REGISTRO_ABATE", "MOTIVO_DESCLASSIFICACAO",
                     "PONTO_CONTROLE", "RESULTADO_CLASSIFICACAO"},
                    {b + I, b + "3 * I",
                     "CASE I % 4 WHEN 0 THEN 'CONTUSAO' WHEN 1 THEN 'ABSCESSO' WHEN 2 THEN 'VACINA' "
                     "ELSE 'S#D.I.A.' END",
                     "CASE WHEN I % 4 = 2 THEN 'CUR' ELSE 'CAL' END", "'NE'"});
        // Maps log row k to its registration: k = 1, 2, 3, 4, 5, 6 go to registrations 1, 1, 2, 3,
        // 3, 4. Because N is even, k = K = 3N/2 lands on N.
        const QString nk = QStringLiteral("(((I - 1) * 2) / 3 + 1)");
        const QString lk = loteDoRegistro(nk);
        // In each group of three rows, row 3j+1 is 'ERRO' and row 3j+2 is 'SUCESSO', both for odd
        // registration 2j+1, so an odd registration logs an error and then a success, while an
        // even one logs a single success.
        c << insere(QStringLiteral("ZELTA_MAT.INTEGRACAO_LOG"), K,
                    {"ID_INTEGRACAO_LOG", "ID_INTEGRACAO_API", "ID_INTEGRACAO_RECURSO", "DATA_HORA",
                     "IDENTIFICADOR", "CHAVE", "SITUACAO", "JSON_ENVIO", "JSON_RETORNO", "DATA_REGISTRO"},
                    {b + I, "1", "1", dataLote(lk),
                     "'Lote ' || (" + b + lk + ") || '-' || " + posicaoLote(lk) + " || ' - Sequêncial ' || " +
                         sequenciaDoRegistro(nk),
                     b + nk, "CASE WHEN I % 3 = 1 THEN 'ERRO' ELSE 'SUCESSO' END",
                     "'{\"id_registro_abate\": ' || (" + b + nk + ") || '}'", "'{\"sucesso\": true}'",
                     dataLote(lk)});

        // the sequences go on after the history
        const qint64 proximo = 10000000;
        // Each sequence is set to 9999999, above the highest history key (3100000 with the
        // defaults). That holds only while Base + K stays below ten million.
        for (const char *seq : {"ZELTA_PEC.SQ_REGISTRO_ABATE", "ZELTA_PEC.SQ_HISTORICO_ANOMALIA",
                                "ZELTA_MAT.SQ_INTEGRACAO_LOG"}) {
            // setval makes the next nextval return 10000000. The name is lowercased because
            // PostgreSQL folds unquoted identifiers to lower case.
            if (pg)
                c << QStringLiteral("SELECT setval('%1', %2)")
                         .arg(QString::fromLatin1(seq).toLower())
                         .arg(proximo - 1);
            else
                c << QStringLiteral("UPDATE sequencias.SEQUENCIAS SET VALOR = %2 WHERE NOME = '%1'")
                         .arg(QString::fromLatin1(seq))
                         .arg(proximo - 1);
        }
        return c;
    }

private:
    // Chooses between the PostgreSQL and SQLite text in every helper.
    bool pg;
    TTamanhoPlanta T;
    QString FHoje;
};

} // namespace

QStringList ComandosPlanta(Motor motor, const TTamanhoPlanta &tamanho, const QDate &hoje)
{
    // The statements come back in the order they must run.
    return TGerador(motor, tamanho, hoje).comandos();
}

} // namespace erp

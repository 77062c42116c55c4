// Animal identification: the ear tag (D.I.A. number, SISBOV short number or one of the lot
// destination's codes for animals without a usable ear tag), the badge and the RFID identifier.

#include "checkpoint/U_PontoControleLogica.h"

#include "checkpoint/U_ClassificacaoAnimal.h"

#include "data/Consulta.h"
#include "data/Dialeto.h"
#include "data/Erro.h"
#include "data/Formato.h"

#include <cmath>

namespace {

bool soDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A value bound as a parameter: the never-assigned value goes as Null.
TValor parametro(const TValor &v)
{
    return v.isVazio() ? TValor::Nulo() : v;
}

// ---- the statements of the identification, run for every animal

// the D.I.A. whose number is :DIA or whose characters 10 to 15 are :DIA
const QString DiaInformado = QStringLiteral("(D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)");

// the reception %1.ID_RECEBIMENTO_GADO has items in the pens of lot :%2
QString recepcaoNoLote(const QString &alias, const QString &lote)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.RECEBIMENTO_GADO_ITEM RI "
                          "JOIN ZELTA_PEC.LOTE_ABATE_CURRAL LC "
                          "ON LC.ID_RECEBIMENTO_GADO_ITEM = RI.ID_RECEBIMENTO_GADO_ITEM "
                          "WHERE RI.ID_RECEBIMENTO_GADO = %1.ID_RECEBIMENTO_GADO "
                          "AND LC.ID_LOTE_ABATE = :%2)")
        .arg(alias, lote);
}

// Q_VerificaDia: the D.I.A.s of the lot, through the pens of its receptions or, where the company
// registers the GTA with the lot, through the GTA itself. The months come from the document or
// from its birth date.
QString verificaDia(const TDialeto &d)
{
    const QString colunas =
        QStringLiteral(
            "SELECT D.ID_DIA, D.SEXO, COALESCE(D.IDADE_MESES, %1) IDADE_MESES, D.ID_RACA, "
            "R.DESCRICAO DESCRICAO_RACA "
            "FROM ZELTA_PEC.DIA D "
            "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
            "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
            "JOIN ZELTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA "
            "LEFT JOIN ZELTA_PEC.RACA R ON R.ID_RACA = D.ID_RACA "
            "WHERE %2 ")
            .arg(d.mesesEntre(d.agora(), QStringLiteral("D.DATA_NASCIMENTO")), DiaInformado);
    return colunas + QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 0 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) + QStringLiteral(" UNION ") + colunas +
           QStringLiteral("AND P.CADASTRAR_GTA_LOTE_ABATE = 1 AND G.ID_LOTE_ABATE = :LOTE");
}
const TComandoSql Q_VerificaDia{QStringLiteral("Q_VerificaDia"), &verificaDia, "DIA texto, LOTE número"};

// Q_Idade by months (MES = 1)
const QString IdadePorMeses =
    QStringLiteral("SELECT ID_IDADE, CODIGO_IDADE FROM ZELTA_PEC.IDADE "
                   "WHERE MESES_INICIO <= :IDADE_MESES AND MESES_FIM >= :IDADE_MESES "
                   "ORDER BY MESES_INICIO, ID_IDADE");
const TComandoSql Q_IdadeMeses{QStringLiteral("Q_Idade.MESES"), IdadePorMeses, "IDADE_MESES número"};

// Q_RegistroAbate with TIPO "DIA" and with TIPO "BRINCO"
const QString RegistroAbateDia =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_DIA = :ID_DIA");
const QString RegistroAbateBrinco =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.SEQUENCIA_ABATE, LR.SEQUENCIA AS SEQUENCIA_LOTE "
                   "FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "LEFT JOIN ZELTA_PEC.LOTE_ABATE LR ON LR.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                   "WHERE R.DATA_ABATE = :DATA_ABATE AND R.ID_LOTE_ABATE = :ID_LOTE_ABATE "
                   "AND R.NUMERO_BRINCO = :NUMERO_BRINCO "
                   "AND NOT EXISTS (SELECT 1 FROM ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V "
                   "JOIN ZELTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA "
                   "WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE AND V.IDENTIFICACAO_SIGLA = R.NUMERO_BRINCO)");
const TComandoSql Q_RegistroAbateDia{QStringLiteral("Q_RegistroAbate.DIA"), RegistroAbateDia,
                                     "DATA_ABATE data, ID_DIA número"};
const TComandoSql Q_RegistroAbateBrinco{QStringLiteral("Q_RegistroAbate.BRINCO"), RegistroAbateBrinco,
                                        "DATA_ABATE data, ID_LOTE_ABATE número, NUMERO_BRINCO texto"};

// Q_Desclassificacao, one row per anomaly before slaughter (the caller joins and removes
// duplicates): the GTA branch and the D.I.A. branch, each for motives the destination
// :SIGLA_DESTINO disqualifies for
const QString MotivoDesclassificaDestino =
    QStringLiteral("EXISTS (SELECT 1 FROM ZELTA_PEC.DESTINO_ABATE_MOTIVO DM "
                   "JOIN ZELTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
                   "WHERE DM.ID_MOTIVO_DESCLASSIFICACAO = M.ID_MOTIVO_DESCLASSIFICACAO "
                   "AND DM.DESCLASSIFICA = 1 AND DA.SIGLA = :SIGLA_DESTINO)");
QString desclassificacao()
{
    return QStringLiteral("SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "1 ORIGEM, H.ID_HISTORICO_ANOMALIA_GTA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_GTA H ON H.ID_GTA = G.ID_GTA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND G.DESCLASSIFICADO = 1 AND ") +
           recepcaoNoLote(QStringLiteral("G"), QStringLiteral("ID_LOTE_ABATE")) + QStringLiteral(" AND ") +
           MotivoDesclassificaDestino +
           QStringLiteral(" UNION ALL "
                          "SELECT H.MOTIVO_DESCLASSIFICACAO MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO, "
                          "2 ORIGEM, H.ID_HISTORICO_ANOMALIA_DIA ID_HISTORICO "
                          "FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.HISTORICO_ANOMALIA_DIA H ON H.ID_DIA = D.ID_DIA "
                          "JOIN ZELTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO "
                          "WHERE D.ID_DIA = :DIA AND D.DESCLASSIFICADO = 1 AND ") +
           MotivoDesclassificaDestino + QStringLiteral(" ORDER BY ORIGEM, ID_HISTORICO");
}
const TComandoSql Q_Desclassificacao{QStringLiteral("Q_Desclassificacao"), desclassificacao(),
                                     "DIA número, ID_LOTE_ABATE número, SIGLA_DESTINO texto"};

// Q_VerificaDiaCurral
const QString VerificaDiaCurral = QStringLiteral("SELECT RC.SEXO, RC.ID_IDADE, I.CODIGO_IDADE, RC.ID_RACA "
                                                 "FROM ZELTA_PEC.REGISTRO_CURRAL RC "
                                                 "JOIN ZELTA_PEC.DIA D ON D.ID_DIA = RC.ID_DIA "
                                                 "LEFT JOIN ZELTA_PEC.IDADE I ON I.ID_IDADE = RC.ID_IDADE "
                                                 "WHERE RC.ID_LOTE_ABATE = :LOTE AND ") +
                                  DiaInformado + QStringLiteral(" ORDER BY RC.ID_REGISTRO_CURRAL");
const TComandoSql Q_VerificaDiaCurral{QStringLiteral("Q_VerificaDiaCurral"), VerificaDiaCurral,
                                      "LOTE número, DIA texto"};

// D.I.A.s no slaughter registration has used yet
const QString DiaLivre =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM ZELTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_DIA = D.ID_DIA)");

// Q_14Digitos: unregistered D.I.A.s of any purchase order whose short number is :SISBOV, the newest
// slaughter date first (as Oracle sorts a descending date: without a date first), with the count of
// such D.I.A.s on the same date
QString quatorzeDigitos(const TDialeto &d)
{
    return QStringLiteral(
               "SELECT NUMERO_DIA, QTDE_DATA FROM ("
               "SELECT D.NUMERO_DIA, O.DATA_ABATE, D.ID_DIA, "
               "COUNT(*) OVER (PARTITION BY O.DATA_ABATE) QTDE_DATA "
               "FROM ZELTA_PEC.DIA D "
               "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
               "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
               "WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV) "
               "OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV)) "
               "AND ") +
           DiaLivre +
           QStringLiteral(
               ")%1 ORDER BY CASE WHEN DATA_ABATE IS NULL THEN 0 ELSE 1 END, DATA_ABATE DESC, ID_DIA")
               .arg(d.aliasSubconsulta(QStringLiteral("DIAS")));
}
const TComandoSql Q_14Digitos{QStringLiteral("Q_14Digitos"), &quatorzeDigitos, "SISBOV texto"};

// Q_SISBOV and Q_SISBOVLote
const QString Sisbov =
    QStringLiteral("SELECT D.NUMERO_DIA, COUNT(*) OVER () QUANTIDADE "
                   "FROM ZELTA_PEC.DIA D "
                   "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                   "JOIN ZELTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO "
                   "WHERE O.CODIGO_EMPRESA = :EMPRESA AND O.DATA_ABATE = :DATA_ABATE "
                   "AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
    DiaLivre + QStringLiteral(" ORDER BY D.ID_DIA");
QString sisbovLote()
{
    return QStringLiteral("SELECT D.NUMERO_DIA FROM ZELTA_PEC.DIA D "
                          "JOIN ZELTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
                          "WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND ") +
           DiaLivre + QStringLiteral(" AND ") + recepcaoNoLote(QStringLiteral("G"), QStringLiteral("LOTE")) +
           QStringLiteral(" ORDER BY D.ID_DIA");
}
const TComandoSql Q_SISBOV{QStringLiteral("Q_SISBOV"), Sisbov,
                           "EMPRESA inteiro, DATA_ABATE data, SISBOV texto"};
const TComandoSql Q_SISBOVLote{QStringLiteral("Q_SISBOVLote"), sisbovLote(), "SISBOV texto, LOTE número"};

const QString VerificaCracha = QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                                              "WHERE R.CRACHA = :BRINCO AND R.DATA_ABATE = :DATA");
const QString VerificaIdentificadorRFIDLote =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZELTA_PEC.REGISTRO_ABATE R "
                   "WHERE R.ID_LOTE_ABATE = :LOTE AND R.TAG_RFID = :TAG_RFID");
// the badge already used on the slaughter date
const TComandoSql SqlCrachaNaData{QStringLiteral("ValidaCracha.CrachaNaData"), VerificaCracha,
                                  "BRINCO texto, DATA data"};
// the RFID identifier already read in the lot
const TComandoSql SqlTagRFIDNoLote{QStringLiteral("VerificaTagRFIDLote.TagNoLote"),
                                   VerificaIdentificadorRFIDLote, "LOTE número, TAG_RFID texto"};

} // namespace

struct TPontoControleLogica::TConsultasIdentificacao
{
    TConsultaMantida verificaDia{Q_VerificaDia};
    TConsultaMantida idadePorMeses{Q_IdadeMeses};
    TConsultaMantida registroAbateDia{Q_RegistroAbateDia};
    TConsultaMantida registroAbateBrinco{Q_RegistroAbateBrinco};
    TConsultaMantida desclassificacao{Q_Desclassificacao};
    TConsultaMantida verificaDiaCurral{Q_VerificaDiaCurral};
    TConsultaMantida quatorzeDigitos{Q_14Digitos};
    TConsultaMantida sisbov{Q_SISBOV};
    TConsultaMantida sisbovLote{Q_SISBOVLote};
    TConsultaMantida verificaCracha{SqlCrachaNaData};
    TConsultaMantida verificaRFIDLote{SqlTagRFIDNoLote};
};

void TPontoControleLogica::TLiberaConsultas::operator()(TConsultasIdentificacao *consultas) const
{
    delete consultas;
}

TPontoControleLogica::TConsultasIdentificacao &TPontoControleLogica::consultasIdentificacao()
{
    if (!FConsultasIdentificacao)
        FConsultasIdentificacao.reset(new TConsultasIdentificacao);
    return *FConsultasIdentificacao;
}

// the earlier registration found, kept for the refusal's text
bool TPontoControleLogica::registroAnteriorEncontrado(TConsultaMantida &q)
{
    q.abre();
    const bool registrado = !q.eof();
    if (registrado)
        guardaRegistroAnterior(q.campo(QStringLiteral("ID_REGISTRO_ABATE")),
                               q.campo(QStringLiteral("SEQUENCIA_ABATE")),
                               q.campo(QStringLiteral("SEQUENCIA_LOTE")));
    q.fecha();
    return registrado;
}

bool TPontoControleLogica::diaJaRegistrado(const TValor &idDia)
{
    TConsultaMantida &q = consultasIdentificacao().registroAbateDia;
    q.param(QStringLiteral("DATA_ABATE"), dataAbate());
    q.param(QStringLiteral("ID_DIA"), idDia);
    return registroAnteriorEncontrado(q);
}

bool TPontoControleLogica::brincoJaRegistradoNoLote(const TValor &brinco)
{
    TConsultaMantida &q = consultasIdentificacao().registroAbateBrinco;
    q.param(QStringLiteral("DATA_ABATE"), dataAbate());
    q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(RegistroAbate.idLoteAbate));
    q.param(QStringLiteral("NUMERO_BRINCO"), brinco);
    return registroAnteriorEncontrado(q);
}

std::optional<QString> TPontoControleLogica::NormalizaBrinco(const QString &codigo)
{
    QString resultado = codigo.trimmed();
    if (operacaoTela.atalhoAcionado != Atalho::F2)
        return resultado;

    if (codigo.left(3) == QLatin1String("SB ")) {
        resultado = SiglaRastreabilidade.SB;
    } else if (codigo.left(5) == SiglaRastreabilidade.SB_EX) {
        resultado = SiglaRastreabilidade.SB_EX;
    } else if (codigo.left(2) == SiglaRastreabilidade.NR) {
        resultado = SiglaRastreabilidade.NR;
    } else if (resultado.length() == 6) {
        // a SISBOV short number: the full number where the database can tell which one
        TConsultaMantida &q14 = consultasIdentificacao().quatorzeDigitos;
        q14.param(QStringLiteral("SISBOV"), resultado);
        q14.abre();
        if (!q14.eof()) {
            const double qtde = q14.campo(QStringLiteral("QTDE_DATA")).comoNumero();
            const QString numero = q14.campo(QStringLiteral("NUMERO_DIA")).comoTexto();
            q14.fecha();
            if (qtde > 1) {
                FTela.aviso(QStringLiteral("Operação não permitida! \rIdentificado mais de um brinco com o "
                                           "número informado.\rInforme o brinco inteiro."),
                            15, false);
                return std::nullopt;
            }
            resultado = numero;
        } else {
            TConsultaMantida &qs = consultasIdentificacao().sisbov;
            qs.param(QStringLiteral("DATA_ABATE"), dataAbate());
            qs.param(QStringLiteral("EMPRESA"), Parametros.defaultCompany);
            qs.param(QStringLiteral("SISBOV"), resultado);
            qs.abre();
            if (!qs.eof()) {
                const double quantidade = qs.campo(QStringLiteral("QUANTIDADE")).comoNumero();
                resultado = qs.campo(QStringLiteral("NUMERO_DIA")).comoTexto();
                qs.fecha();
                if (quantidade > 1) {
                    TConsultaMantida &ql = consultasIdentificacao().sisbovLote;
                    ql.param(QStringLiteral("LOTE"), parametro(RegistroAbate.idLoteAbate));
                    ql.param(QStringLiteral("SISBOV"), codigo.trimmed());
                    ql.abre();
                    if (!ql.eof())
                        resultado = ql.campo(QStringLiteral("NUMERO_DIA")).comoTexto();
                    ql.fecha();
                }
            }
        }
    }
    // a 16-character number read without its leading zero
    if (resultado.length() == 15)
        resultado.prepend(QLatin1Char('0'));
    return resultado;
}

void TPontoControleLogica::atualizaMesesIdade()
{
    FTela.defineTexto(QStringLiteral("lblDescricaoIdadeMeses"), RegistroAbate.idade.meses.comoTexto());
}

void TPontoControleLogica::ValidaBrinco(const QString &codigo)
{
    TRegistroAbate &r = RegistroAbate;
    TAnomalia &a = r.anomalias;
    const auto conclui = [this] {
        PintaAnomalias();
        AtualizaConfirma();
        CarregaLinhaAbate();
        FTela.processaEventos();
    };

    // 1
    LimpaRegistroAbate();
    FTela.mostra(QStringLiteral("pnlAguardandoBrinco"), false);

    // 2-4: without a lot, or with the lot full, nothing is looked up
    const QString t = codigo.trimmed();
    if (!operacaoTela.selecionouLoteAbate) {
        mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), Cor::Vermelho);
        conclui();
        return;
    }
    if (loteEncerrado()) {
        mensagem(QStringLiteral("Lote Esgotado !"), Cor::Vermelho);
        conclui();
        return;
    }
    if (t.isEmpty() || t == QLatin1String("?")) {
        operacaoTela.atalhoAcionado = Atalho::F2;
        mensagem(QStringLiteral("Informe o Número do BRINCO antes!"));
        conclui();
        return;
    }

    // 5: the lot's D.I.A.
    {
        TConsultaMantida &q = consultasIdentificacao().verificaDia;
        q.param(QStringLiteral("DIA"), codigo);
        q.param(QStringLiteral("LOTE"), parametro(r.idLoteAbate));
        q.abre();
        if (!q.eof()) {
            r.DIA.idDIA = q.campo(QStringLiteral("ID_DIA"));
            r.DIA.sexo.value = q.campo(QStringLiteral("SEXO"));
            TValor meses = q.campo(QStringLiteral("IDADE_MESES"));
            // whole months
            if (meses.isNumero())
                meses = TValor(std::floor(meses.comoNumero()));
            r.DIA.idade.meses = meses;
            r.DIA.Raca.idRaca = q.campo(QStringLiteral("ID_RACA"));
            r.DIA.Raca.descricao = q.campo(QStringLiteral("DESCRICAO_RACA"));
        } else {
            r.DIA.idDIA = TValor::Nulo();
            r.DIA.sexo.value = TValor::Nulo();
            r.DIA.idade.meses = TValor::Nulo();
            r.DIA.Raca.idRaca = TValor::Nulo();
            r.DIA.Raca.descricao = TValor::Nulo();
        }
        q.fecha();
    }
    if (!r.DIA.idade.meses.isNull()) {
        TConsultaMantida &q = consultasIdentificacao().idadePorMeses;
        q.param(QStringLiteral("IDADE_MESES"), r.DIA.idade.meses);
        q.abre();
        r.DIA.idade.idFaixa = q.eof() ? TValor::Nulo() : q.campo(QStringLiteral("ID_IDADE"));
        r.DIA.idade.codigoFaixa = q.eof() ? TValor::Nulo() : q.campo(QStringLiteral("CODIGO_IDADE"));
        q.fecha();
        classificacao().LimpaGenerosPermitidos();
        classificacao().CarregaGenerosPermitidos(r.DIA.idade.idFaixa, TValor(0));
        CarregaGeneros();
    }

    // 6
    r.numeroBrinco = codigo;
    const bool sigla = SiglaRastreabilidade.contem(codigo);
    if (!sigla) {
        r.sexo.value = r.DIA.sexo.value;
        r.idade.idFaixa = r.DIA.idade.idFaixa;
        r.idade.codigoFaixa = r.DIA.idade.codigoFaixa;
        r.idade.meses = r.DIA.idade.meses;
        r.raca.idRaca = r.DIA.Raca.idRaca;
        r.raca.descricao = r.DIA.Raca.descricao;
        FTela.defineTexto(QStringLiteral("edtIdade"), r.idade.codigoFaixa.comoTexto());
        atualizaMesesIdade();
        FTela.defineTexto(QStringLiteral("edtSexo"), r.sexo.value.comoTexto());
        FTela.defineChave(QStringLiteral("dblkRaca"),
                          r.raca.idRaca.isVazio() ? TValor::Nulo() : r.raca.idRaca);
        FTela.defineChave(QStringLiteral("DBLkGenero"),
                          r.especie.idEspecieGado.isVazio() ? TValor::Nulo() : r.especie.idEspecieGado);
    }

    if (!r.DIA.idDIA.isNull()) {
        // 7: a D.I.A. is registered once per slaughter date, whatever the lot
        const bool registrado = diaJaRegistrado(r.DIA.idDIA);
        if (registrado) {
            operacaoTela.leuBrinco = false;
            LimpaTagRFID();
            limpaDadosDoBrincoRecusado();
            mensagem(textoBrincoJaLido(), Cor::Vermelho);
            FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
            publicaFaixa();
        } else {
            operacaoTela.leuBrinco = true;
            TConsultaMantida &d = consultasIdentificacao().desclassificacao;
            d.param(QStringLiteral("ID_LOTE_ABATE"), parametro(r.idLoteAbate));
            d.param(QStringLiteral("DIA"), r.DIA.idDIA);
            d.param(QStringLiteral("SIGLA_DESTINO"), parametro(r.destino.siglaDestinoAbate));
            d.abre();
            const QList<TLinha> linhas = d.todasAsLinhas();
            if (!linhas.isEmpty()) {
                QStringList descricoes;
                QList<QPair<QString, QString>> distintas;
                for (const TLinha &l : linhas) {
                    descricoes << l.value(QStringLiteral("DESCRICAO")).comoTexto();
                    const QPair<QString, QString> anomalia{
                        l.value(QStringLiteral("MOTIVO")).comoTexto(),
                        l.value(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto()};
                    if (!distintas.contains(anomalia))
                        distintas << anomalia;
                }
                mensagem(descricoes.join(QLatin1Char(',')).left(100), Cor::Vermelho);
                a.desclassificadoPreAbate = true;
                a.preAbate = TListaPreAbate(linhas.size());
                for (int i = 0; i < distintas.size(); ++i) {
                    a.preAbate[i].siglaMotivo = distintas.at(i).first;
                    a.preAbate[i].resultadoClassificacao = distintas.at(i).second;
                }
            } else {
                a.preAbate.clear();
                mensagem(QStringLiteral("Brinco OK"));
            }
        }
    } else {
        // 8
        a.DIA.desclassificado = true;
        a.sexo.desclassificado = true;
        a.idade.desclassificado = true;
        a.raca.desclassificado = true;
        a.preAbate.clear();
        // the codes of animals without a usable ear tag serve any number of animals of the lot,
        // whether or not the destination's code view lists them
        bool registrado = false;
        if (!sigla)
            registrado = brincoJaRegistradoNoLote(TValor(codigo));
        if (registrado) {
            operacaoTela.leuBrinco = false;
            LimpaTagRFID();
            limpaDadosDoBrincoRecusado();
            mensagem(textoBrincoJaLido(), Cor::Vermelho);
            FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
            publicaFaixa();
        } else {
            operacaoTela.leuBrinco = true;
            if (!sigla)
                // the message keeps the colour the line had
                mensagem(QStringLiteral("D.I.A. Não Localizado!"), FCorMensagem);
            else if (codigo == SiglaRastreabilidade.SB_EX)
                mensagem(QStringLiteral("Animal sem Brinco - Exportável!"));
            else if (codigo == SiglaRastreabilidade.SB)
                mensagem(QStringLiteral("Animal Sem Brinco!"));
            else
                mensagem(QStringLiteral("Animal Não Rastreado!"));
        }
    }

    // 9: what the pens registered for the animal prevails over the document
    {
        TConsultaMantida &q = consultasIdentificacao().verificaDiaCurral;
        q.param(QStringLiteral("DIA"), codigo);
        q.param(QStringLiteral("LOTE"), parametro(r.idLoteAbate));
        q.abre();
        const QList<TLinha> curral = q.todasAsLinhas();
        if (!curral.isEmpty()) {
            const TLinha &c = curral.constFirst();
            if (!(c.value(QStringLiteral("SEXO")) == r.DIA.sexo.value)) {
                FTela.defineTexto(QStringLiteral("edtSexo"), c.value(QStringLiteral("SEXO")).comoTexto());
                ExecutaAtalho();
            }
            if (!(c.value(QStringLiteral("ID_IDADE")) == r.DIA.idade.idFaixa)) {
                FTela.defineTexto(QStringLiteral("edtIdade"),
                                  c.value(QStringLiteral("CODIGO_IDADE")).comoTexto());
                ExecutaAtalho();
                AvaliaIdade();
            }
            if (!(c.value(QStringLiteral("ID_RACA")) == r.DIA.Raca.idRaca)) {
                FTela.defineChave(QStringLiteral("dblkRaca"), c.value(QStringLiteral("ID_RACA")));
                ExecutaAtalho();
                AvaliaRaca();
            }
        }
    }

    // 10-11
    AvaliaSexo();
    AtribuiGenero();
    conclui();
}

void TPontoControleLogica::ValidaCracha(const QString &codigo)
{
    operacaoTela.leuCracha = false;
    if (!operacaoTela.leuBrinco) {
        DesabilitaCampos();
        PintaAnomalias();
        operacaoTela.atalhoAcionado = Atalho::F2;
        mensagem(QStringLiteral("Informe o BRINCO para poder continuar!"));
    } else if (Eh(Parametros.metodoIdentificaAnimalAbate, TValor("E"))) {
        // label mode: the label printed at confirmation takes the badge's place
        DesabilitaCampos();
        PintaAnomalias();
        operacaoTela.atalhoAcionado = Atalho::F5;
    } else {
        TConsultaMantida &q = consultasIdentificacao().verificaCracha;
        q.param(QStringLiteral("BRINCO"), codigo);
        q.param(QStringLiteral("DATA"), dataAbate());
        const bool usado = q.existe();
        operacaoTela.leuCracha = !usado;
        if (usado) {
            RegistroAbate.numeroCracha = TValor::Nulo();
            mensagem(QStringLiteral("Crachá já lido nesta data de abate (") +
                         dataAbate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(") !"),
                     FCorMensagem);
        } else {
            RegistroAbate.numeroCracha = codigo;
            DesabilitaCampos();
            PintaAnomalias();
            operacaoTela.atalhoAcionado = Atalho::F5;
        }
    }
    AtualizaConfirma();
    FTela.processaEventos();
}

void TPontoControleLogica::ValidaCodigoDigitado()
{
    if (operacaoTela.atalhoAcionado == Atalho::F2) {
        const QString t = FTela.texto(QStringLiteral("edtBrinco")).trimmed();
        if (t.isEmpty() || t == QLatin1String("?") || (!soDigitos(t) && !SiglaRastreabilidade.contem(t))) {
            operacaoTela.atalhoAcionado = Atalho::F2;
            mensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"));
            return;
        }
        ProcessaCodigo(FTela.texto(QStringLiteral("edtBrinco")));
    } else if (operacaoTela.atalhoAcionado == Atalho::F4) {
        const QString t = FTela.texto(QStringLiteral("edtCracha")).trimmed();
        if (t.isEmpty() || t == QLatin1String("?")) {
            operacaoTela.atalhoAcionado = Atalho::F4;
            mensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"));
            return;
        }
        ProcessaCodigo(FTela.texto(QStringLiteral("edtCracha")));
    }
}

QString TPontoControleLogica::NormalizaTagRFID(const QString &bruto)
{
    const QString t = bruto.trimmed();
    if (t.length() >= 34)
        return t.mid(7, 15);
    if (t.length() > 15)
        return t.left(15);
    return t;
}

void TPontoControleLogica::TrataLeituraRFID(const QString &leitura)
{
    QString recusa;
    const std::optional<QString> lido = LimpaLeitura(leitura, &recusa);
    if (!lido) {
        recusaLeitura(recusa);
        return;
    }
    const QString &bruto = *lido;
    if (operacaoTela.atalhoAcionado == Atalho::F2) {
        FTela.defineKeyPreview(true);
        operacaoTela.atalhoAcionado = Atalho::F2;
        ExecutaAtalho();
    }
    // identifiers are kept as the tags print them, in capitals (the reading holds only characters a
    // tag carries: LimpaLeitura refused any other before)
    const QString tag = NormalizaTagRFID(bruto).toUpper();
    FTela.defineTexto(QStringLiteral("edtIdentificadorRFID"), tag);
    RegistroAbate.tagRFID = tag.isEmpty() ? TValor::Nulo() : TValor(tag);
    VerificaTagRFIDLote();
}

bool TPontoControleLogica::VerificaTagRFIDLote()
{
    operacaoTela.erroLeituraRFID = false;
    FTela.defineCor(QStringLiteral("pnlEdtIdentificadorRFID"), Cor::FaceBotao);
    FTela.defineCor(QStringLiteral("edtIdentificadorRFID"), Cor::FaceBotao);
    FTela.defineCorFonte(QStringLiteral("edtIdentificadorRFID"), Cor::Azul);
    if (parametroPeriferico.AtivaLeitor2 != 1)
        return true;

    TConsultaMantida &q = consultasIdentificacao().verificaRFIDLote;
    q.param(QStringLiteral("LOTE"), parametro(RegistroAbate.idLoteAbate));
    q.param(QStringLiteral("TAG_RFID"), parametro(RegistroAbate.tagRFID));
    const bool lido = q.existe();
    if (!lido)
        return true;

    mensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    operacaoTela.erroLeituraRFID = true;
    FTela.defineCor(QStringLiteral("pnlEdtIdentificadorRFID"), Cor::Vermelho);
    FTela.defineCor(QStringLiteral("edtIdentificadorRFID"), Cor::Vermelho);
    FTela.defineCorFonte(QStringLiteral("edtIdentificadorRFID"), Cor::Branco);
    RegistroAbate.tagRFID = TValor::Nulo();
    FTela.ativaTimer(QStringLiteral("TimerLimpaMensagem"), true);
    AtualizaConfirma();
    return false;
}

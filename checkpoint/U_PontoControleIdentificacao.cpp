// Animal identification: the ear tag (D.I.A. number, SISBOV short number or one of the lot
// destination's codes for animals without a usable ear tag), the badge and the RFID identifier.

#include "checkpoint/U_PontoControleConsultas.h"
#include "checkpoint/U_PontoControleLogica.h"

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

} // namespace

TConsultasPontoControle &TPontoControleLogica::consultas()
{
    if (!FConsultas)
        FConsultas = std::make_unique<TConsultasPontoControle>();
    return *FConsultas;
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
        TConsultaMantida &q14 = consultas().quatorzeDigitos;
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
            TConsultaMantida &qs = consultas().sisbov;
            qs.param(QStringLiteral("DATA_ABATE"), dataAbate());
            qs.param(QStringLiteral("EMPRESA"), Parametros.defaultCompany);
            qs.param(QStringLiteral("SISBOV"), resultado);
            qs.abre();
            if (!qs.eof()) {
                const double quantidade = qs.campo(QStringLiteral("QUANTIDADE")).comoNumero();
                resultado = qs.campo(QStringLiteral("NUMERO_DIA")).comoTexto();
                qs.fecha();
                if (quantidade > 1) {
                    TConsultaMantida &ql = consultas().sisbovLote;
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

void TPontoControleLogica::CarregaGenerosPermitidos(const TValor &idIdade, const TValor &idEspecieGado)
{
    TConsultaMantida &q = consultas().insereGenerosDaIdade;
    q.param(QStringLiteral("ID_IDADE"), idIdade.isNullOuVazio() ? TValor(0) : idIdade);
    q.param(QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado.isNullOuVazio() ? TValor(0) : idEspecieGado);
    q.executa();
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
        TConsultaMantida &q = consultas().verificaDia;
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
        TConsultaMantida &q = consultas().idadePorMeses;
        q.param(QStringLiteral("IDADE_MESES"), r.DIA.idade.meses);
        q.abre();
        r.DIA.idade.idFaixa = q.eof() ? TValor::Nulo() : q.campo(QStringLiteral("ID_IDADE"));
        r.DIA.idade.codigoFaixa = q.eof() ? TValor::Nulo() : q.campo(QStringLiteral("CODIGO_IDADE"));
        q.fecha();
        consultas().limpaLista10.executa();
        CarregaGenerosPermitidos(r.DIA.idade.idFaixa, TValor(0));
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
        TConsultaMantida &q = consultas().registroAbateDia;
        q.param(QStringLiteral("DATA_ABATE"), dataAbate());
        q.param(QStringLiteral("ID_DIA"), r.DIA.idDIA);
        q.abre();
        const bool registrado = !q.eof();
        if (registrado)
            guardaRegistroAnterior(q.campo(QStringLiteral("ID_REGISTRO_ABATE")),
                                   q.campo(QStringLiteral("SEQUENCIA_ABATE")),
                                   q.campo(QStringLiteral("SEQUENCIA_LOTE")));
        q.fecha();
        if (registrado) {
            operacaoTela.leuBrinco = false;
            LimpaTagRFID();
            limpaDadosDoBrincoRecusado();
            mensagem(textoBrincoJaLido(), Cor::Vermelho);
            FFaixa.instrucao = QStringLiteral("Nada foi gravado. Leia o brinco do próximo animal.");
            publicaFaixa();
        } else {
            operacaoTela.leuBrinco = true;
            TConsultaMantida &d = consultas().desclassificacao;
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
        if (!sigla) {
            TConsultaMantida &q = consultas().registroAbateBrinco;
            q.param(QStringLiteral("DATA_ABATE"), dataAbate());
            q.param(QStringLiteral("ID_LOTE_ABATE"), parametro(r.idLoteAbate));
            q.param(QStringLiteral("NUMERO_BRINCO"), codigo);
            q.abre();
            registrado = !q.eof();
            if (registrado)
                guardaRegistroAnterior(q.campo(QStringLiteral("ID_REGISTRO_ABATE")),
                                       q.campo(QStringLiteral("SEQUENCIA_ABATE")),
                                       q.campo(QStringLiteral("SEQUENCIA_LOTE")));
            q.fecha();
        }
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
        TConsultaMantida &q = consultas().verificaDiaCurral;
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
        TConsultaMantida &q = consultas().verificaCracha;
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
    FTela.defineTexto(QStringLiteral("edtIdentificadorRFID"), NormalizaTagRFID(bruto));
    const QString texto = FTela.texto(QStringLiteral("edtIdentificadorRFID"));
    RegistroAbate.tagRFID = texto.isEmpty() ? TValor::Nulo() : TValor(texto);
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

    TConsultaMantida &q = consultas().verificaRFIDLote;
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

#include "checkpoint/U_SaidasConfirmacao.h"

#include "integration/UConjuntoDados.h"
#include "integration/UMetodosECOTRACE.h"
#include "labels/U_SaidaImpressora.h"

#include <exception>
#include <optional>

void TEnvioEcoTrace::enviaCorrelacionamento(const TCorrelacionamentoEcoTrace &envio)
{
    TFMXEcoTrace cliente(envio.host, envio.porta);
    cliente.setCodigoEmpresaAutenticacao(envio.codigoEmpresa);
    cliente.setSQLConexao(envio.conexao);
    cliente.setIdentificador(envio.identificador);
    // a failure it reports without raising does not stop the confirmation
    cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(envio.correlacionamento);
}

void TImpressoraEtiqueta::enviaZPL(const QString &porta, const QString &zpl)
{
    EnviaImpressora(zpl, porta);
}

void TImpressoraEtiqueta::imprimeLinhas(const QString &porta, const QStringList &linhas)
{
    // the output is closed however the writing ends
    std::optional<TSaidaImpressora> saida;
    try {
        saida.emplace(porta, TCodificacaoTexto::Ansi);
        saida->Abre();
        for (const QString &linha : linhas)
            saida->Escreve(linha);
        saida->Fecha();
    } catch (...) {
        try {
            if (saida)
                saida->Fecha();
        } catch (const std::exception &) {
            // the failure that stopped the label is the one reported
        }
        throw;
    }
}

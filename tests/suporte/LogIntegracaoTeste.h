#pragma once

#include "data/ConsultaAvulsa.h"

// One row of the integration log through the ERP's routine, as the EcoTrace client writes it:
// resource 1, 05/03/2024 14:07:09, "Executada", sent "{}", no reply, message "ok".
inline void GravaLogIntegracao(TGlobal_Library &biblioteca, const QString &identificador)
{
    TConsultaAvulsa q(biblioteca);
    q.sql(q.dialeto().bloco(
        QStringLiteral("zelta_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, "
                       ":datahora, :identificador, "
                       ":chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno)")));
    q.param(QStringLiteral("id_integracao_recurso"), 1);
    q.param(QStringLiteral("datahora"), QStringLiteral("05/03/2024  14:07:09"));
    q.param(QStringLiteral("identificador"), identificador);
    q.param(QStringLiteral("chave"), 1);
    q.param(QStringLiteral("situacao"), QStringLiteral("Executada"));
    q.param(QStringLiteral("json_envio"), QStringLiteral("{}"));
    q.param(QStringLiteral("json_retorno"), TValor::Nulo());
    q.param(QStringLiteral("mensagem_retorno"), QStringLiteral("ok"));
    q.executa();
}

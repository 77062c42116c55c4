#pragma once

struct sqlite3;

namespace erp {

// Registers on a SQLite connection the ERP's server-side routines, as SQL functions named after
// their Oracle names in lower case with the dots replaced by "_" (ZELTA.PKG_ZELTA.SET_EMPRESA is
// zelta_pkg_zelta_set_empresa). They behave like the PostgreSQL ones of
// erp/sql/postgresql_routines.sql; procedures return NULL.
//
//   zelta_pkg_zelta_set_empresa(empresa)              company of this connection (NULL -> 0)
//   zelta_pkg_zelta_get_empresa()                     company of this connection, 0 when unset
//   zelta_set_nls_parameters()                        nothing to set on SQLite
//   zelta_pec_pkg_lote_abate_currais(lote)            pens of a lot, "12, 13"
//   zelta_pec_pkg_lote_abate_nome_pecuarista_lote(lote)
//   zelta_pec_pkg_lote_abate_nome_pecuarista(ordem)
//   zelta_pec_pkg_lote_abate_propriedade_rural_lote(lote)
//   zelta_pec_pkg_lote_abate_propriedade_rural(ordem)
//   zelta_pec_pkg_especie_gado_especie_gado(ordem, recebimento, lote)
//   zelta_pec_pkg_historico_anomalia_dia_retorna_proxima_procedencia(dia, gta, lote)
//   zelta_pec_pkg_nota_fiscal_produtor_concatena_nota_produtor(ordem)
//   zelta_ven_pkg_layout_exp_setar_data_utilizacao(layout)
//   zelta_mat_pkg_integracao_log_le_data_hora(texto)
//   zelta_mat_pkg_integracao_log_inserir_log_ecotrace(recurso, datahora, identificador, chave,
//                                                     situacao, json_envio, json_retorno,
//                                                     mensagem_retorno)
//
// The ERP schemas must be attached under their lower-case names (zelta_pec, ...). The company
// lives in a small state owned by the connection and freed when it closes. Throws
// std::runtime_error when SQLite refuses a registration.
void registraRotinasSQLite(sqlite3 *db);

} // namespace erp

-- Zelta ERP stand-in database: views.
--
-- Portable SQL only (ANSI joins, COALESCE, CASE, SUBSTR, ||). Each view reads the tables of its
-- own schema only.

-- identification codes of a destination, per traceability category: SIGLA is the category
-- ("NR" not traced, "SB" without ear tag, "SB-EX" without ear tag but exportable) and
-- IDENTIFICACAO_SIGLA the code the slaughter line reads in the ear-tag field for it; the
-- destination is exposed as ID_DESTINO_PROCEDENCIA
CREATE VIEW ZELTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE AS
SELECT DS.ID_DESTINO_ABATE AS ID_DESTINO_PROCEDENCIA,
       D.SIGLA AS SIGLA_DESTINO,
       S.ID_SIGLA_RASTREABILIDADE,
       S.SIGLA,
       S.DESCRICAO,
       DS.IDENTIFICACAO_SIGLA
  FROM ZELTA_PEC.DESTINO_ABATE_SIGLA DS
  JOIN ZELTA_PEC.SIGLA_RASTREABILIDADE S ON S.ID_SIGLA_RASTREABILIDADE = DS.ID_SIGLA_RASTREABILIDADE
  JOIN ZELTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DS.ID_DESTINO_ABATE
 WHERE COALESCE(S.ATIVO, 1) = 1;

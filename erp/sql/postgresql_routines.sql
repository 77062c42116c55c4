-- Zelta ERP stand-in database: server-side routines for PostgreSQL.
--
-- The ERP's Oracle packages become plain functions: SCHEMA.PKG.NAME is schema.pkg_name, and a
-- procedure becomes a function returning void (called with SELECT). The same routines exist for
-- SQLite connections in erp/RotinasSQLite.cpp and behave the same way.
--
-- Numeric arguments are numeric so that any number (or NULL) the callers pass matches without a
-- cast. Texts are joined in byte order (COLLATE "C"), as SQLite does.

-- ---------------------------------------------------------------------------------------------
-- ZELTA.PKG_ZELTA: the working company of the session
-- ---------------------------------------------------------------------------------------------

-- sets the company of the session (NULL counts as company 0)
CREATE OR REPLACE FUNCTION zelta.pkg_zelta_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta.empresa', trim_scale(COALESCE(p_empresa, 0))::text, false);
END;
$$;

-- the company of the session; 0 while none was set
CREATE OR REPLACE FUNCTION zelta.pkg_zelta_get_empresa() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_empresa text;
BEGIN
    v_empresa := current_setting('zelta.empresa', true);
    IF v_empresa IS NULL OR btrim(v_empresa) = '' THEN
        RETURN 0;
    END IF;
    RETURN v_empresa::numeric;
END;
$$;

-- national-language settings of a new session: dates are written in ISO form and typed dates
-- are read day first (dd/mm/yyyy)
CREATE OR REPLACE FUNCTION zelta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_PEC.PKG_LOTE_ABATE: descriptions of a slaughter lot
-- ---------------------------------------------------------------------------------------------

-- the pens of a lot, by number ("12, 13"); NULL when the lot has none
CREATE OR REPLACE FUNCTION zelta_pec.pkg_lote_abate_currais(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_currais varchar;
BEGIN
    SELECT string_agg(x.numero, ', ' ORDER BY length(x.numero), x.numero COLLATE "C")
      INTO v_currais
      FROM (SELECT DISTINCT COALESCE(c.numero_curral, CAST(lc.id_curral AS varchar)) AS numero
              FROM zelta_pec.lote_abate_curral lc
              LEFT JOIN zelta_pec.curral c ON c.id_curral = lc.id_curral
             WHERE lc.id_lote_abate = p_id_lote_abate
               AND lc.id_curral IS NOT NULL) x;
    RETURN v_currais;
END;
$$;

-- the producers of the cattle of a lot: the owners of the receptions whose items lie in the
-- lot's pens, joined with " / "; NULL when no reception names its owner
CREATE OR REPLACE FUNCTION zelta_pec.pkg_lote_abate_nome_pecuarista_lote(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_nomes varchar;
BEGIN
    SELECT string_agg(x.nome, ' / ' ORDER BY x.nome COLLATE "C")
      INTO v_nomes
      FROM (SELECT DISTINCT e.nome
              FROM zelta_pec.lote_abate_curral lc
              JOIN zelta_pec.recebimento_gado_item ri ON ri.id_recebimento_gado_item = lc.id_recebimento_gado_item
              JOIN zelta_pec.recebimento_gado rg ON rg.id_recebimento_gado = ri.id_recebimento_gado
              JOIN zelta_ven.entidade e ON e.id_entidade = rg.id_entidade_proprietario
             WHERE lc.id_lote_abate = p_id_lote_abate
               AND e.nome IS NOT NULL) x;
    RETURN v_nomes;
END;
$$;

-- the producer of a purchase order: its owner entity's name; NULL when the order has no owner
CREATE OR REPLACE FUNCTION zelta_pec.pkg_lote_abate_nome_pecuarista(p_id_ordem_compra_gado numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_nome varchar;
BEGIN
    SELECT e.nome
      INTO v_nome
      FROM zelta_pec.ordem_compra_gado o
      JOIN zelta_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
     WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado;
    RETURN v_nome;
END;
$$;

-- where the cattle of a lot come from: city/UF of the farms of the receptions in the lot's pens
-- (the farm's name when it has no city), joined with " / "; NULL when no reception names a farm
CREATE OR REPLACE FUNCTION zelta_pec.pkg_lote_abate_propriedade_rural_lote(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_locais varchar;
BEGIN
    SELECT string_agg(x.local, ' / ' ORDER BY x.local COLLATE "C")
      INTO v_locais
      FROM (SELECT DISTINCT CASE WHEN p.cidade IS NULL THEN p.descricao
                                 WHEN p.uf IS NULL THEN p.cidade
                                 ELSE p.cidade || '/' || p.uf END AS local
              FROM zelta_pec.lote_abate_curral lc
              JOIN zelta_pec.recebimento_gado_item ri ON ri.id_recebimento_gado_item = lc.id_recebimento_gado_item
              JOIN zelta_pec.recebimento_gado rg ON rg.id_recebimento_gado = ri.id_recebimento_gado
              JOIN zelta_pec.propriedade_rural p ON p.id_propriedade_rural = rg.id_propriedade_rural
             WHERE lc.id_lote_abate = p_id_lote_abate) x
     WHERE x.local IS NOT NULL;
    RETURN v_locais;
END;
$$;

-- where the cattle of a purchase order come from: city/UF of the order's farm (its name when it
-- has no city); NULL when the order names no farm
CREATE OR REPLACE FUNCTION zelta_pec.pkg_lote_abate_propriedade_rural(p_id_ordem_compra_gado numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_local varchar;
BEGIN
    SELECT CASE WHEN p.cidade IS NULL THEN p.descricao
                WHEN p.uf IS NULL THEN p.cidade
                ELSE p.cidade || '/' || p.uf END
      INTO v_local
      FROM zelta_pec.ordem_compra_gado o
      JOIN zelta_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
     WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado;
    RETURN v_local;
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_PEC.PKG_ESPECIE_GADO
-- ---------------------------------------------------------------------------------------------

-- the species of cattle, joined with ", ", of (first that is given, 0 or NULL meaning not
-- given): the lot's pens; the reception's items; the purchase order's receptions, or its
-- negotiated items when nothing was received yet. NULL when there are none
CREATE OR REPLACE FUNCTION zelta_pec.pkg_especie_gado_especie_gado(p_id_ordem_compra_gado numeric,
                                                                   p_id_recebimento_gado numeric,
                                                                   p_id_lote_abate numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_especies varchar;
BEGIN
    IF COALESCE(p_id_lote_abate, 0) <> 0 THEN
        SELECT string_agg(x.descricao, ', ' ORDER BY x.descricao COLLATE "C")
          INTO v_especies
          FROM (SELECT DISTINCT eg.descricao
                  FROM zelta_pec.lote_abate_curral lc
                  JOIN zelta_pec.recebimento_gado_item ri ON ri.id_recebimento_gado_item = lc.id_recebimento_gado_item
                  JOIN zelta_pec.especie_gado eg ON eg.id_especie_gado = ri.id_especie_gado
                 WHERE lc.id_lote_abate = p_id_lote_abate) x;
    ELSIF COALESCE(p_id_recebimento_gado, 0) <> 0 THEN
        SELECT string_agg(x.descricao, ', ' ORDER BY x.descricao COLLATE "C")
          INTO v_especies
          FROM (SELECT DISTINCT eg.descricao
                  FROM zelta_pec.recebimento_gado_item ri
                  JOIN zelta_pec.especie_gado eg ON eg.id_especie_gado = ri.id_especie_gado
                 WHERE ri.id_recebimento_gado = p_id_recebimento_gado) x;
    ELSIF COALESCE(p_id_ordem_compra_gado, 0) <> 0 THEN
        SELECT string_agg(x.descricao, ', ' ORDER BY x.descricao COLLATE "C")
          INTO v_especies
          FROM (SELECT DISTINCT eg.descricao
                  FROM zelta_pec.recebimento_gado rg
                  JOIN zelta_pec.recebimento_gado_item ri ON ri.id_recebimento_gado = rg.id_recebimento_gado
                  JOIN zelta_pec.especie_gado eg ON eg.id_especie_gado = ri.id_especie_gado
                 WHERE rg.id_ordem_compra_gado = p_id_ordem_compra_gado) x;
        IF v_especies IS NULL THEN
            SELECT string_agg(x.descricao, ', ' ORDER BY x.descricao COLLATE "C")
              INTO v_especies
              FROM (SELECT DISTINCT eg.descricao
                      FROM zelta_pec.ordem_compra_gado_item oi
                      JOIN zelta_pec.especie_gado eg ON eg.id_especie_gado = oi.id_especie_gado
                     WHERE oi.id_ordem_compra_gado = p_id_ordem_compra_gado) x;
        END IF;
    END IF;
    RETURN v_especies;
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_PEC.PKG_HISTORICO_ANOMALIA_DIA
-- ---------------------------------------------------------------------------------------------

-- the destination a lot (or a GTA, or a D.I.A.) falls to because of the anomalies recorded
-- before slaughter. Starts from the destination of the lot (else of the GTA's lot or purchase
-- order; the GTA is the given one or the D.I.A.'s); takes the anomalies of the disqualified GTAs
-- in scope (the given GTA, the D.I.A.'s GTA, the lot's GTAs) and of the given D.I.A. when it is
-- disqualified; while an active motive among them disqualifies the current destination, moves to
-- that destination's ID_DESTINO_REBAIXAMENTO (at most 10 steps). Returns the destination reached,
-- or NULL when there is no downgrade. 0 or NULL means an argument is not given.
CREATE OR REPLACE FUNCTION zelta_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(
    p_id_dia numeric, p_id_gta numeric, p_id_lote_abate numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_destino numeric;
BEGIN
    WITH RECURSIVE
    inicio (id_destino_abate) AS (
        SELECT COALESCE(
            (SELECT l.id_destino_abate FROM zelta_pec.lote_abate l WHERE l.id_lote_abate = p_id_lote_abate),
            (SELECT COALESCE(lg.id_destino_abate, o.id_destino_abate)
               FROM zelta_pec.gta g
               LEFT JOIN zelta_pec.lote_abate lg ON lg.id_lote_abate = g.id_lote_abate
               LEFT JOIN zelta_pec.recebimento_gado rg ON rg.id_recebimento_gado = g.id_recebimento_gado
               LEFT JOIN zelta_pec.ordem_compra_gado o
                      ON o.id_ordem_compra_gado = COALESCE(g.id_ordem_compra_gado, rg.id_ordem_compra_gado)
              WHERE g.id_gta = COALESCE(NULLIF(p_id_gta, 0),
                                        (SELECT d.id_gta FROM zelta_pec.dia d WHERE d.id_dia = p_id_dia))))
    ),
    gtas (id_gta) AS (
        SELECT g.id_gta FROM zelta_pec.gta g WHERE g.id_gta = p_id_gta
        UNION
        SELECT d.id_gta FROM zelta_pec.dia d WHERE d.id_dia = p_id_dia
        UNION
        SELECT g.id_gta FROM zelta_pec.gta g WHERE g.id_lote_abate = p_id_lote_abate
        UNION
        SELECT g.id_gta
          FROM zelta_pec.gta g
         WHERE g.id_recebimento_gado IN (SELECT ri.id_recebimento_gado
                                           FROM zelta_pec.lote_abate_curral lc
                                           JOIN zelta_pec.recebimento_gado_item ri
                                             ON ri.id_recebimento_gado_item = lc.id_recebimento_gado_item
                                          WHERE lc.id_lote_abate = p_id_lote_abate)
    ),
    motivos (sigla) AS (
        SELECT h.motivo_desclassificacao
          FROM zelta_pec.historico_anomalia_gta h
          JOIN zelta_pec.gta g ON g.id_gta = h.id_gta
         WHERE g.desclassificado = 1
           AND g.id_gta IN (SELECT id_gta FROM gtas)
        UNION
        SELECT h.motivo_desclassificacao
          FROM zelta_pec.historico_anomalia_dia h
          JOIN zelta_pec.dia d ON d.id_dia = h.id_dia
         WHERE d.desclassificado = 1
           AND d.id_dia = p_id_dia
    ),
    cadeia (id_destino_abate, nivel) AS (
        SELECT CAST(i.id_destino_abate AS numeric), 0 FROM inicio i WHERE i.id_destino_abate IS NOT NULL
        UNION ALL
        SELECT CAST(da.id_destino_rebaixamento AS numeric), c.nivel + 1
          FROM cadeia c
          JOIN zelta_pec.destino_abate da ON da.id_destino_abate = c.id_destino_abate
         WHERE c.nivel < 10
           AND da.id_destino_rebaixamento IS NOT NULL
           AND da.id_destino_rebaixamento <> c.id_destino_abate
           AND EXISTS (SELECT 1
                         FROM motivos m
                         JOIN zelta_pec.motivo_desclassificacao md ON md.sigla = m.sigla
                         JOIN zelta_pec.destino_abate_motivo dam
                           ON dam.id_motivo_desclassificacao = md.id_motivo_desclassificacao
                        WHERE dam.id_destino_abate = c.id_destino_abate
                          AND dam.desclassifica = 1
                          AND COALESCE(md.ativo, 1) = 1)
    )
    SELECT CASE WHEN c.nivel = 0 THEN NULL ELSE c.id_destino_abate END
      INTO v_destino
      FROM cadeia c
     ORDER BY c.nivel DESC
     LIMIT 1;
    RETURN v_destino;
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_PEC.PKG_NOTA_FISCAL_PRODUTOR
-- ---------------------------------------------------------------------------------------------

-- the numbers of the producer invoices of a purchase order (its own and its receptions'), in
-- ascending order, joined with ", "; NULL when there are none
CREATE OR REPLACE FUNCTION zelta_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(p_id_ordem_compra_gado numeric)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_notas varchar;
BEGIN
    SELECT string_agg(CAST(x.numero AS varchar), ', ' ORDER BY x.numero)
      INTO v_notas
      FROM (-- the two ways an invoice names its order, apart, so that each takes its own index
            SELECT nf.numero_nota_fiscal_produtor AS numero
              FROM zelta_pec.nota_fiscal_produtor nf
             WHERE nf.id_ordem_compra_gado = p_id_ordem_compra_gado
               AND nf.numero_nota_fiscal_produtor IS NOT NULL
            UNION
            SELECT nf.numero_nota_fiscal_produtor
              FROM zelta_pec.nota_fiscal_produtor nf
             WHERE nf.id_recebimento_gado IN (SELECT rg.id_recebimento_gado
                                                FROM zelta_pec.recebimento_gado rg
                                               WHERE rg.id_ordem_compra_gado = p_id_ordem_compra_gado)
               AND nf.numero_nota_fiscal_produtor IS NOT NULL) x;
    RETURN v_notas;
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_VEN.PKG_LAYOUT_EXP
-- ---------------------------------------------------------------------------------------------

-- records that a layout has just been used (date of use and count); an unknown id changes
-- nothing
CREATE OR REPLACE FUNCTION zelta_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zelta_ven.layout_exp
       SET data_utilizacao = LOCALTIMESTAMP(0),
           quantidade_utilizacao = COALESCE(quantidade_utilizacao, 0) + 1
     WHERE id_layout_exp = p_id_layout_exp;
END;
$$;

-- ---------------------------------------------------------------------------------------------
-- ZELTA_MAT.PKG_INTEGRACAO_LOG
-- ---------------------------------------------------------------------------------------------

-- "dd/mm/yyyy hh:mm:ss" (any blanks between date and time, around the whole) as a time stamp;
-- NULL when the text is not such a valid moment
CREATE OR REPLACE FUNCTION zelta_mat.pkg_integracao_log_le_data_hora(p_texto varchar) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_partes text[];
    v_dia integer;
    v_mes integer;
    v_ano integer;
    v_hora integer;
    v_minuto integer;
    v_segundo integer;
BEGIN
    v_partes := regexp_match(p_texto, '^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s+(\d{1,2}):(\d{1,2}):(\d{1,2})\s*$');
    IF v_partes IS NULL THEN
        RETURN NULL;
    END IF;
    v_dia := v_partes[1]::integer;
    v_mes := v_partes[2]::integer;
    v_ano := v_partes[3]::integer;
    v_hora := v_partes[4]::integer;
    v_minuto := v_partes[5]::integer;
    v_segundo := v_partes[6]::integer;
    IF v_ano < 1 OR v_mes < 1 OR v_mes > 12 OR v_dia < 1
       OR v_dia > extract(day FROM make_date(v_ano, v_mes, 1) + interval '1 month - 1 day')
       OR v_hora > 23 OR v_minuto > 59 OR v_segundo > 59 THEN
        RETURN NULL;
    END IF;
    RETURN make_timestamp(v_ano, v_mes, v_dia, v_hora, v_minuto, v_segundo);
END;
$$;

-- the integration log routine itself, which commits its row on its own: postgresql_log_integracao.sql


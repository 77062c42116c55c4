-- Zelta ERP stand-in database: the integration log as an autonomous write on PostgreSQL.
--
-- Oracle's log package commits its row in an autonomous transaction, so that a caller's rollback
-- never takes the log with it. PostgreSQL has no autonomous transactions: the row is written by a
-- second session of the same server, reached through dblink and kept open for the caller's
-- session. The routine runs with its owner's rights (the database's owner, who may use dblink);
-- a plant's DBA creates the extension once per database.

CREATE EXTENSION IF NOT EXISTS dblink WITH SCHEMA public;

-- libpq connection value, quoted
CREATE OR REPLACE FUNCTION zelta_mat.pkg_integracao_log_valor_conexao(p_valor text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT '''' || replace(replace(p_valor, '\', '\\'), '''', '\''') || ''''
$$;

-- writes one row of the integration log for an attempt of an outside call (see
-- postgresql_routines.sql for the arguments) and commits it on its own
CREATE OR REPLACE FUNCTION zelta_mat.pkg_integracao_log_inserir_log_ecotrace(p_id_integracao_recurso numeric,
                                                                             p_datahora varchar,
                                                                             p_identificador varchar,
                                                                             p_chave numeric,
                                                                             p_situacao varchar,
                                                                             p_json_envio text,
                                                                             p_json_retorno text,
                                                                             p_mensagem_retorno text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    v_conexao text := 'zelta_integracao_log';
    v_comando text;
    v_host text;
    v_texto_conexao text;
BEGIN
    v_comando := format(
        'INSERT INTO zelta_mat.integracao_log (id_integracao_log, id_integracao_api, id_integracao_recurso,'
        ' data_hora, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno, data_registro)'
        ' SELECT nextval(''zelta_mat.sq_integracao_log''),'
        ' (SELECT r.id_integracao_api FROM zelta_mat.integracao_recurso r WHERE r.id_integracao_recurso = %1$L::numeric),'
        ' %1$L::numeric,'
        ' COALESCE(zelta_mat.pkg_integracao_log_le_data_hora(%2$L::varchar), LOCALTIMESTAMP(0)),'
        ' substr(%3$L::varchar, 1, 500), %4$L::numeric, substr(%5$L::varchar, 1, 30),'
        ' %6$L::text, %7$L::text, %8$L::text, LOCALTIMESTAMP(0)',
        p_id_integracao_recurso, p_datahora, p_identificador, p_chave, p_situacao, p_json_envio, p_json_retorno,
        p_mensagem_retorno);

    -- the server itself: its address when the caller came by TCP, else its socket folder
    v_host := COALESCE(host(inet_server_addr()),
                       btrim(split_part(current_setting('unix_socket_directories'), ',', 1)));
    v_texto_conexao := 'host=' || zelta_mat.pkg_integracao_log_valor_conexao(v_host)
                       || ' port=' || zelta_mat.pkg_integracao_log_valor_conexao(current_setting('port'))
                       || ' dbname=' || zelta_mat.pkg_integracao_log_valor_conexao(current_database())
                       || ' user=' || zelta_mat.pkg_integracao_log_valor_conexao(current_user::text)
                       || ' application_name=' || zelta_mat.pkg_integracao_log_valor_conexao('zelta-log-integracao');

    IF NOT (v_conexao = ANY (COALESCE(public.dblink_get_connections(), ARRAY[]::text[]))) THEN
        PERFORM public.dblink_connect(v_conexao, v_texto_conexao);
    END IF;
    BEGIN
        PERFORM public.dblink_exec(v_conexao, v_comando);
    EXCEPTION WHEN OTHERS THEN
        -- a session that went away is opened again once
        PERFORM public.dblink_disconnect(v_conexao);
        PERFORM public.dblink_connect(v_conexao, v_texto_conexao);
        PERFORM public.dblink_exec(v_conexao, v_comando);
    END;
END;
$$;

-- Server functions the ERP's SQL uses on Oracle that PostgreSQL lacks, and the one-row DUAL.

CREATE OR REPLACE VIEW public.dual AS SELECT CAST('X' AS varchar(1)) AS dummy;

-- months between two dates: whole months when the days of month match or both are month ends,
-- else the rest counts in 31-day months with the time of day
CREATE OR REPLACE FUNCTION zelta.months_between(d1 timestamp, d2 timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    meses numeric;
    fim1 boolean;
    fim2 boolean;
BEGIN
    IF d1 IS NULL OR d2 IS NULL THEN
        RETURN NULL;
    END IF;
    meses := (extract(year FROM d1) - extract(year FROM d2)) * 12 + (extract(month FROM d1) - extract(month FROM d2));
    fim1 := extract(day FROM d1) = extract(day FROM (date_trunc('month', d1) + interval '1 month - 1 day'));
    fim2 := extract(day FROM d2) = extract(day FROM (date_trunc('month', d2) + interval '1 month - 1 day'));
    IF extract(day FROM d1) = extract(day FROM d2) OR (fim1 AND fim2) THEN
        RETURN meses;
    END IF;
    RETURN meses + ((extract(day FROM d1) - extract(day FROM d2))
                    + (extract(epoch FROM d1::time) - extract(epoch FROM d2::time)) / 86400.0) / 31.0;
END;
$$;

-- number text with ',' as decimal separator and '.' between thousands, whatever the server's
-- lc_numeric (',' and '.' in the picture are always the group and decimal marks; G and D are not)
CREATE OR REPLACE FUNCTION zelta.numero_br(x numeric, casas integer) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN x IS NULL THEN NULL
                WHEN casas > 0 THEN translate(to_char(x, 'FM999,999,999,999,990.' || repeat('0', casas)), ',.', '.,')
                ELSE translate(to_char(x, 'FM999,999,999,999,990'), ',', '.') END
$$;

-- Key lists belong to the session that fills them: in the ERP they are a temporary table, private
-- to each connection. Here the rows carry their session and the view shows each session its own,
-- so stations sharing the database never mix their lists.
ALTER TABLE zelta.clausula_in RENAME TO clausula_in_sessao;
ALTER TABLE zelta.clausula_in_sessao ADD COLUMN sessao integer NOT NULL DEFAULT pg_backend_pid();
CREATE INDEX ix_clausula_in_sessao ON zelta.clausula_in_sessao (sessao, chave);
CREATE VIEW zelta.clausula_in AS
    SELECT chave, numero, caracter, data FROM zelta.clausula_in_sessao WHERE sessao = pg_backend_pid();

#!/usr/bin/env bash
# ./run as a newcomer meets it: with port 8089 held by another program, on a demo database made
# "yesterday" (a faked clock), and ./run --linha --help touching nothing.
#   run.sh <source folder>
set -euo pipefail
FONTE=$(cd "$1" && pwd)
command -v faketime >/dev/null || { echo "sem faketime: o relógio falso não é conferido"; exit 77; }
TMP=$(mktemp -d /tmp/zelta-run-teste.XXXXXX)
OCUPANTE=""
trap '[ -n "$OCUPANTE" ] && kill "$OCUPANTE" 2>/dev/null; rm -rf "$TMP"' EXIT
falha() {
    echo "FALHA: $*" >&2
    exit 1
}
export ZELTA_DEMO=$TMP/demo QT_QPA_PLATFORM=offscreen
unset XDG_RUNTIME_DIR

# something else on 8089 (unless something already is)
if ! (exec 3<>/dev/tcp/127.0.0.1/8089) 2>/dev/null; then
    socat TCP-LISTEN:8089,bind=127.0.0.1,reuseaddr,fork SYSTEM:'echo HTTP/1.0 500 Outro' &
    OCUPANTE=$!
    sleep 0.5
fi

ONTEM=$(date -d yesterday +%F)
faketime "$ONTEM 10:00:00" "$FONTE/run" --open none >"$TMP/ontem.log" 2>&1 || { cat "$TMP/ontem.log"; falha "./run de ontem"; }
[ "$(cat "$ZELTA_DEMO/erp/dia")" = "$ONTEM" ] || falha "o relógio falso não chegou ao banco de demonstração"

"$FONTE/run" --open none >"$TMP/hoje.log" 2>&1 || { cat "$TMP/hoje.log"; falha "./run de hoje"; }
cat "$TMP/hoje.log"
[ "$(cat "$ZELTA_DEMO/erp/dia")" = "$(date +%F)" ] || falha "o banco de ontem não foi refeito para hoje"
# the demo's lot is today's
[ "$(sqlite3 "$ZELTA_DEMO/erp/zelta_pec.db" "SELECT COUNT(*) FROM LOTE_ABATE WHERE DATE(DATA) = '$(date +%F)'")" -gt 0 ] ||
    falha "nenhum lote de hoje no banco de demonstração"
grep -q 'XDG_RUNTIME_DIR' "$TMP/hoje.log" && falha "o aviso de XDG_RUNTIME_DIR apareceu"
# the EcoTrace the demo points at is its own, not the program on 8089
URL=$(sqlite3 "$ZELTA_DEMO/erp/zelta_mat.db" "SELECT URL FROM INTEGRACAO_API WHERE NOME = 'ECOTRACE'")
[ "$URL" != "http://127.0.0.1:8089" ] || falha "a demonstração aponta para o que atende em 8089"
grep -qF "EcoTrace simulado em $URL" "$TMP/hoje.log" || falha "a demonstração não aponta para o seu EcoTrace ($URL)"

# the usage of the virtual line touches nothing
mkdir -p "$ZELTA_DEMO/linha/saida"
touch "$ZELTA_DEMO/linha/saida/animal-1.png"
"$FONTE/run" --linha --help >"$TMP/ajuda.log" 2>&1 || falha "./run --linha --help"
grep -q -- '--banco' "$TMP/ajuda.log" || falha "./run --linha --help não mostrou o uso"
[ -f "$ZELTA_DEMO/linha/saida/animal-1.png" ] || falha "./run --linha --help apagou as capturas"
echo "./run conferido"

#!/usr/bin/env bash
# Makes the pictures of the checkpoint's status band the README shows (docs/faixa/*.png): a fresh
# demo database in a temporary folder with the EcoTrace stand-in on a private port, and zelta-capturas
# under a real X server (xvfb-run) at 1600 x 1000: waiting for the ear tag, the ear tag accepted, the
# confirmation, the same ear tag refused, and the keys and codes card (Shift+Ctrl+A).
# Run after a build: scripts/compila.sh && docs/faixa-estados.sh
set -euo pipefail
cd "$(dirname "$0")/.."
pasta=$(mktemp -d)
simulador=""
termina() {
    [ -z "$simulador" ] || kill "$simulador" 2>/dev/null || true
    rm -rf "$pasta"
}
trap termina EXIT

build/bin/zelta-erp create "sqlite:$pasta/erp" --demo >/dev/null
porta=$((20000 + RANDOM % 20000))
sqlite3 "$pasta/erp/zelta_mat.db" \
    "UPDATE INTEGRACAO_API SET URL = 'http://127.0.0.1:$porta' WHERE NOME = 'ECOTRACE';"
build/bin/ecotrace-sim --porta "$porta" >"$pasta/ecotrace-sim.log" 2>&1 &
simulador=$!
sleep 1
rm -rf docs/faixa
mkdir -p docs/faixa
# labels go to files of the temporary folder, never to a printer
cd "$pasta"
ClientName=ESTACAO-DEMO XDG_RUNTIME_DIR="$pasta" XDG_STATE_HOME="$pasta/estado" \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$OLDPWD/build/bin/zelta-capturas" "$pasta/capturas" "sqlite:$pasta/erp"
cp "$pasta"/capturas/faixa-*.png "$pasta"/capturas/cartao-teclas.png "$OLDPWD/docs/faixa/"
ls "$OLDPWD/docs/faixa"

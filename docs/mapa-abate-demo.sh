#!/usr/bin/env bash
# Makes docs/mapa-abate-demo.png, the picture of the demo day's kill sheet (zelta-relatorio, HTML) that
# the README shows: a fresh demo database in a temporary folder, the virtual line's three animals of lot
# 101 through the real screen (zelta-linha, offscreen) with the EcoTrace stand-in on a private port, so
# that the day has correlations and their moments, the sheet as HTML and a screenshot of it by headless
# Chromium (Debian's chromium-headless-shell, installed here when missing; only this script needs it).
# Run after a build: scripts/compila.sh && docs/mapa-abate-demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v chromium-headless-shell >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get install -y -qq --no-install-recommends chromium-headless-shell
fi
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
ClientName=ESTACAO-DEMO QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$pasta" \
    build/bin/zelta-linha --banco "sqlite:$pasta/erp" --saida "$pasta/linha" >"$pasta/linha.log" 2>&1
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$pasta" \
    build/bin/zelta-relatorio --banco "sqlite:$pasta/erp" --formato html --saida "$pasta/mapa.html"
chromium-headless-shell --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,880 \
    --screenshot="$pasta/mapa.png" "file://$pasta/mapa.html" >/dev/null 2>&1
cp "$pasta/mapa.png" docs/mapa-abate-demo.png
echo "docs/mapa-abate-demo.png ($(stat -c %s docs/mapa-abate-demo.png) bytes)"

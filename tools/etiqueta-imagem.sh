#!/bin/sh
# Shows the labels a printer port received as pictures and reads their barcodes back.
#
#   tools/etiqueta-imagem.sh ETIQUETA.prn [PASTA] [--dpmm 8|12|24] [--espera TEXTO]
#
# Renders each ZPL label of the file to PASTA/etiqueta-N.png (default: a folder beside the file) with
# the npm package zpl-renderer-js, then decodes the barcodes of every picture with zbarimg (Debian's
# zbar-tools). With --espera, exits 1 unless some barcode reads TEXTO. Installs what is missing: the npm
# package into tools/etiqueta-imagem/node_modules, zbar-tools with apt-get (as root or through sudo).
set -eu

aqui=$(cd "$(dirname "$0")" && pwd)
arquivo=""
pasta=""
dpmm=8
espera=""
while [ $# -gt 0 ]; do
    case "$1" in
        --dpmm) dpmm="$2"; shift 2 ;;
        --espera) espera="$2"; shift 2 ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) if [ -z "$arquivo" ]; then arquivo="$1"; else pasta="$1"; fi; shift ;;
    esac
done
[ -n "$arquivo" ] && [ -f "$arquivo" ] || { echo "uso: $0 ETIQUETA.prn [PASTA] [--dpmm N] [--espera TEXTO]" >&2; exit 2; }
[ -n "$pasta" ] || pasta="${arquivo%.*}-imagens"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "node e npm são necessários (apt-get install nodejs npm)" >&2
    exit 2
fi
if [ ! -d "$aqui/etiqueta-imagem/node_modules/zpl-renderer-js" ]; then
    npm install --prefix "$aqui/etiqueta-imagem" --no-audit --no-fund --silent >&2
fi
if ! command -v zbarimg >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y --no-install-recommends zbar-tools >&2
    else
        sudo apt-get install -y --no-install-recommends zbar-tools >&2
    fi
fi

# label size in millimetres: wide enough for the checkpoint's layouts at any resolution
imagens=$(node "$aqui/etiqueta-imagem/renderiza.mjs" "$arquivo" "$pasta" "$dpmm" 60 45)
achou=1
for imagem in $imagens; do
    codigos=$(zbarimg -q --raw "$imagem" 2>/dev/null || true)
    echo "$imagem: ${codigos:-(nenhum código de barras lido)}"
    if [ -n "$espera" ] && printf '%s\n' "$codigos" | grep -qxF "$espera"; then
        achou=0
    fi
done
[ -z "$espera" ] || exit $achou

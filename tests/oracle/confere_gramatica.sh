#!/usr/bin/env bash
# Runs every Oracle entry of the statement catalog through a real Oracle PL/SQL grammar.
# Usage: confere_gramatica.sh ZELTA_SQL CHECKER_FOLDER INSTALL_FOLDER
# The checker's npm packages are installed into INSTALL_FOLDER the first time only.
set -euo pipefail
zelta_sql=${1:?zelta-sql}
ferramenta=${2:?oracle-sql-check folder}
destino=${3:?install folder}
if [ ! -x "$ferramenta/setup.sh" ]; then
    echo "oracle-sql-check não encontrado em $ferramenta" >&2
    exit 1
fi
pasta=$("$ferramenta/setup.sh" "$destino")
if [ ! -d "$pasta/node_modules/antlr4ts-sql" ]; then
    echo "a instalação do oracle-sql-check em $pasta falhou (node, npm e o registro npm são necessários)" >&2
    exit 1
fi
catalogo=$(mktemp)
trap 'rm -f "$catalogo"' EXIT
"$zelta_sql" --dialect oracle >"$catalogo"
node "$pasta/check.js" "$catalogo"

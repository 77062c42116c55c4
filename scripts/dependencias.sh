#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when any is missing. On a machine
# that has them all it installs nothing and needs no network.
#   scripts/dependencias.sh --faltando   only lists the missing ones (exit status 1 when any is)
# Names are real packages, never virtual ones (libqt6serialport6-dev is provided by qt6-serialport-dev):
# a virtual name is never "installed", so it would be installed again at every run.
set -euo pipefail

PACOTES=(
    cmake ninja-build g++ pkg-config poppler-utils
    qt6-base-dev qt6-base-private-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql
    qt6-httpserver-dev qt6-websockets-dev
    libsqlite3-dev sqlite3 zlib1g-dev libcurl4-openssl-dev libpq-dev
    postgresql socat openssl
    xvfb xauth fonts-dejavu-core
    nodejs
    dpkg-dev lintian qt6-translations-l10n faketime
)
# the Oracle grammar check of the statement catalog runs on node with packages from npm; a nodejs
# that brings its own npm (and conflicts with Debian's npm package) needs nothing more
if ! command -v npm >/dev/null 2>&1; then
    PACOTES+=(npm)
fi

faltando=()
for p in "${PACOTES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        faltando+=("$p")
    fi
done
if [ "${1:-}" = "--faltando" ]; then
    [ ${#faltando[@]} -eq 0 ] || printf '%s\n' "${faltando[@]}"
    [ ${#faltando[@]} -eq 0 ]
    exit
fi
if [ ${#faltando[@]} -eq 0 ]; then
    exit 0
fi
echo "Instalando: ${faltando[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltando[@]}"

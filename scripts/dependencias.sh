#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when any is missing.
set -euo pipefail

PACOTES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6serialport6-dev libqt6sql6-sqlite libqt6sql6-psql
    qt6-httpserver-dev qt6-websockets-dev
    libsqlite3-dev sqlite3
    postgresql socat openssl
    xvfb xauth fonts-dejavu-core
    nodejs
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

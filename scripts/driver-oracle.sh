#!/usr/bin/env bash
# Builds Qt's Oracle driver (QOCI) for the Qt installed on this machine, from Debian's qt6-base
# source, against the plant's Oracle Instant Client, and installs it where Qt looks for its SQL
# drivers. Run it on the plant's station, as root:
#   scripts/driver-oracle.sh <Instant Client folder>
# The folder holds Oracle's Instant Client "Basic" (or "Basic Light") and "SDK" packages unpacked
# together (libclntsh.so and sdk/include/oci.h). Debian ships no Oracle driver for Qt, and Oracle's
# client may not be redistributed: the plant downloads it from Oracle itself.
set -euo pipefail

uso() {
    echo "uso: scripts/driver-oracle.sh <pasta do Oracle Instant Client com o SDK>"
}
case "${1:-}" in
-h | --help)
    uso
    exit 0
    ;;
"")
    uso >&2
    exit 2
    ;;
esac
CLIENTE=$(cd "$1" 2>/dev/null && pwd) || CLIENTE=""
if [ -z "$CLIENTE" ] || [ ! -f "$CLIENTE/sdk/include/oci.h" ] || ! ls "$CLIENTE"/libclntsh.so* >/dev/null 2>&1; then
    cat >&2 <<MSG
O Oracle Instant Client com o SDK não está em "${1}".
Baixe de https://www.oracle.com/database/technologies/instant-client/linux-x86-64-downloads.html
os pacotes "Basic" (ou "Basic Light") e "SDK" da versão do servidor da planta (arquivos .zip),
descompacte os dois na mesma pasta (por exemplo /opt/oracle/instantclient_19_22, que fica com
libclntsh.so e sdk/include/oci.h) e rode de novo:
    scripts/driver-oracle.sh /opt/oracle/instantclient_19_22
MSG
    exit 1
fi

QTVERSAO=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$QTVERSAO" ]; then
    echo "qt6-base-dev não está instalado (scripts/dependencias.sh instala)." >&2
    exit 1
fi
PLUGINS=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
TRABALHO=$(mktemp -d /tmp/zelta-qoci.XXXXXX)
trap 'rm -rf "$TRABALHO"' EXIT

# the source of exactly the Qt installed here (needs a deb-src line in the APT sources)
cd "$TRABALHO"
if ! apt-get source --download-only "qtbase-opensource-src=$QTVERSAO" >/dev/null 2>&1 &&
    ! apt-get source --download-only "qt6-base=$QTVERSAO" >/dev/null 2>&1; then
    cat >&2 <<MSG
Não foi possível baixar o código do Qt $QTVERSAO do Debian (apt-get source).
Acrescente uma linha deb-src às fontes do APT (por exemplo em /etc/apt/sources.list.d/debian-src.list:
    deb-src http://deb.debian.org/debian bookworm main
), rode apt-get update e de novo este script.
MSG
    exit 1
fi
dpkg-source -x --no-check ./*.dsc fonte >/dev/null
FONTE=$TRABALHO/fonte/src/plugins/sqldrivers

cmake -S "$FONTE" -B "$TRABALHO/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFEATURE_sql_oci=ON -DFEATURE_sql_psql=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_mysql=OFF \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF \
    -DOracle_INCLUDE_DIR="$CLIENTE/sdk/include" -DOracle_LIBRARY="$(ls "$CLIENTE"/libclntsh.so | head -1)"
cmake --build "$TRABALHO/build" --target QOCIDriverPlugin
PLUGIN=$(find "$TRABALHO/build" -name 'libqsqloci.so' | head -1)
[ -n "$PLUGIN" ] || { echo "O driver QOCI não foi gerado." >&2; exit 1; }
install -D -m 0644 "$PLUGIN" "$PLUGINS/sqldrivers/libqsqloci.so"
# the Instant Client's libraries found by every program, not only from a shell that sets LD_LIBRARY_PATH
echo "$CLIENTE" >/etc/ld.so.conf.d/zelta-oracle-instantclient.conf
ldconfig
echo "Driver QOCI instalado em $PLUGINS/sqldrivers/libqsqloci.so (Instant Client em $CLIENTE)."
echo "Confira com: zelta-host --module /usr/lib/zelta-pontocontrole/libpontocontrole1.so --connection <arquivo> --open none"

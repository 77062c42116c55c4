#!/usr/bin/env bash
# The Debian package and the installed tree:
#   pacote.sh <build folder>
# makes the package with cpack, checks what it holds (the module where the ERP loads it from, the
# programs, the settings as a conffile, the documents, dependencies computed from the binaries) and
# lintian's verdict (no error), then installs the tree into a temporary prefix and opens the
# checkpoint there without a screen against a demo database.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
for ferramenta in cpack dpkg-deb dpkg-shlibdeps lintian; do
    if ! command -v "$ferramenta" >/dev/null; then
        echo "sem $ferramenta: o pacote não é conferido"
        exit 77
    fi
done
TMP=$(mktemp -d /tmp/zelta-pacote.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
falha() {
    echo "FALHA: $*" >&2
    exit 1
}

(cd "$BUILD" && cpack -G DEB -B "$TMP/pacote" >"$TMP/cpack.log" 2>&1) || {
    cat "$TMP/cpack.log"
    falha "cpack -G DEB"
}
DEB=$(ls "$TMP"/pacote/zelta-pontocontrole_*.deb)
dpkg-deb -c "$DEB" | awk '{print $6}' >"$TMP/conteudo"
for f in ./usr/lib/zelta-pontocontrole/libpontocontrole1.so ./usr/bin/zelta-host ./usr/bin/zelta-erp \
    ./usr/bin/zelta-sql ./etc/zelta-pontocontrole/pontocontrole1.ini \
    ./usr/share/doc/zelta-pontocontrole/README.md ./usr/share/doc/zelta-pontocontrole/copyright; do
    grep -qxF "$f" "$TMP/conteudo" || falha "o pacote não tem $f"
done
grep -q '^\./work\|^\./tmp\|^\./usr/local' "$TMP/conteudo" && falha "o pacote leva pastas da máquina que o fez"
dpkg-deb -f "$DEB" Version | grep -qx "$(sed -n 's/^#define ZELTA_VERSAO "\(.*\)"/\1/p' "$BUILD/gerado/ZeltaVersao.h")" ||
    falha "a versão do pacote não é a do projeto"
dpkg-deb -I "$DEB" conffiles | grep -qx /etc/zelta-pontocontrole/pontocontrole1.ini || falha "a configuração não é conffile"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6core6' || falha "dependências não calculadas dos binários"
dpkg-deb -f "$DEB" Depends | grep -q 'g++\|cmake\|postgresql\|nodejs' && falha "dependências de compilação no pacote"
# the library carries its version; the file the ERP loads keeps its name
dpkg-deb -x "$DEB" "$TMP/raiz"
# (read whole before grep: with pipefail, grep -q leaving at the first match kills objdump with
# SIGPIPE, and the pipe fails although the line is there)
objdump -p "$TMP/raiz/usr/lib/zelta-pontocontrole/libpontocontrole1.so" >"$TMP/objdump"
grep -q 'SONAME *libpontocontrole1\.so\.[0-9]' "$TMP/objdump" || falha "a biblioteca não tem SONAME com versão"
lintian --tag-display-limit 0 "$DEB" >"$TMP/lintian" 2>&1 || true
cat "$TMP/lintian"
grep -q '^E:' "$TMP/lintian" && falha "lintian encontrou erros"

# the installed tree, in a prefix of its own
cmake --install "$BUILD" --prefix "$TMP/prefixo" >/dev/null
PREFIXO=$TMP/prefixo
[ "$("$PREFIXO/bin/zelta-host" --version)" = "zelta-host $(dpkg-deb -f "$DEB" Version)" ] || falha "zelta-host --version"
"$PREFIXO/bin/zelta-erp" create "sqlite:$TMP/erp" --demo >/dev/null
printf 'SERVER NAME=sqlite:%s\r\nUSER NAME=\r\nPASSWORD=\r\nDEFAULT COMPANY=1\r\n' "$TMP/erp" >"$TMP/conexao.txt"
export PONTOCONTROLE_ESTADO=$TMP/estado QT_QPA_PLATFORM=offscreen
"$PREFIXO/bin/zelta-host" --module "$PREFIXO/lib/zelta-pontocontrole/libpontocontrole1.so" \
    --connection "$TMP/conexao.txt" --open none || falha "zelta-host --open none no prefixo instalado"
echo "pacote $(basename "$DEB") e árvore instalada conferidos"

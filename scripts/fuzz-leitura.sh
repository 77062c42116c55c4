#!/usr/bin/env bash
# A longer fuzzing run of the reading path than the suite's (tst_fuzz_framer runs a few seconds in
# ./test): the packet framer under AddressSanitizer and UBSan, checked against a plain model of the
# framing rules, for the given number of seconds (default 600) with a fresh seed (printed; set
# ZELTA_FUZZ_SEMENTE to play one again).
#   scripts/fuzz-leitura.sh [SEGUNDOS] [--libfuzzer]
# --libfuzzer also runs the libFuzzer target fuzz_delimitador for as long, built with clang in
# build-fuzz/ (clang must be installed).
set -euo pipefail
cd "$(dirname "$0")/.."

segundos=600
libfuzzer=0
for a in "$@"; do
    case "$a" in
    --libfuzzer) libfuzzer=1 ;;
    *) segundos=$a ;;
    esac
done

scripts/compila.sh >/dev/null
echo "== tst_fuzz_framer por ${segundos} s"
ZELTA_FUZZ_SEGUNDOS=$segundos build/bin/tst_fuzz_framer

if [ "$libfuzzer" = 1 ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_COMPILER=clang >/dev/null
    cmake --build build-fuzz --target fuzz_delimitador
    echo "== fuzz_delimitador (libFuzzer) por ${segundos} s"
    mkdir -p build-fuzz/corpus-delimitador
    build-fuzz/bin/fuzz_delimitador \
        -max_total_time="$segundos" -max_len=4096 build-fuzz/corpus-delimitador
fi

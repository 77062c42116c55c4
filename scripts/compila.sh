#!/usr/bin/env bash
# Configures and builds the project in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    cmake --preset default >/dev/null
fi
cmake --build build -j"$(nproc)"

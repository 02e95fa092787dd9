#!/usr/bin/env bash
# Installs what is missing, builds the controller in release mode and runs it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/cache.sh
# Configured once; the build itself configures again when a CMake file changed.
[ -f build-release/build.ninja ] || cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKZ_TESTS=OFF
cmake --build build-release --parallel "$(nproc)" --target controleur
exec ./build-release/controleur "$@"

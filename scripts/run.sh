#!/usr/bin/env bash
# Installs what is missing, builds the controller in release mode and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKZ_TESTS=OFF
cmake --build build-release --parallel "$(nproc)" --target controleur
exec ./build-release/controleur "$@"

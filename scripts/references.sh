#!/usr/bin/env bash
# Regenerates the reference pictures of the GUI tests (every test program labelled "images"): each
# comparison writes its rendering over its reference instead of comparing. Then lists the pictures
# that changed: look at every one (an image viewer, or `git difftool`) before committing it.
#
# Usage: scripts/references.sh [build folder, default build-asan]
set -euo pipefail
cd "$(dirname "$0")/.."
DOSSIER="${1:-build-asan}"
source scripts/cache.sh
[ -f "$DOSSIER/build.ninja" ] || cmake -S . -B "$DOSSIER" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKZ_SANITIZE=ON
cmake --build "$DOSSIER" --parallel 4
KZ_REGENERER_REFERENCES=1 ctest --test-dir "$DOSSIER" -L images --output-on-failure
echo "Reference pictures changed or added:"
git status --short -- 'tests/**/references/*.png'

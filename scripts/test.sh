#!/usr/bin/env bash
# Installs what is missing, checks the sources' format (scripts/format-check.sh), builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and in Release mode, runs every test, then runs every
# fuzz target for a bounded time (scripts/fuzz.sh, with clang++), checks the written rules
# (scripts/regles.sh) and runs the whole controller under load with the sanitizers (scripts/charge.sh).
# Every build it makes treats a compiler warning as an error (CMake's KZ_WERROR); KZ_WERROR=OFF in the
# environment leaves them warnings, for a look at a tree that has some.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! Mal_formes=$(bash scripts/format-check.sh); then
  [ -n "$Mal_formes" ] || exit 2
  echo "$Mal_formes"
  echo "test: the files above are not formatted as .clang-format says: \`clang-format -i FILE...\` formats them" >&2
  exit 1
fi
export KZ_WERROR="${KZ_WERROR:-ON}"
source scripts/cache.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKZ_SANITIZE=ON -DKZ_WERROR="$KZ_WERROR"
cmake --build build-asan --parallel "$(nproc)"
# The program as it is installed (README), built only: some of GCC's warnings come with optimisation alone.
cmake -S . -B build-release-ci -G Ninja -DCMAKE_BUILD_TYPE=Release -DKZ_TESTS=OFF -DKZ_WERROR="$KZ_WERROR" >/dev/null
cmake --build build-release-ci --parallel "$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
bash scripts/fuzz.sh "${KZ_FUZZ_SECONDES:-25}"
# The written rules a tool checks: ThreadSanitizer, the locks' fixture, no virtual call from a constructor.
bash scripts/regles.sh
# The whole controller under the benchmark's load, with AddressSanitizer then ThreadSanitizer.
bash scripts/charge.sh

#!/usr/bin/env bash
# Installs what is missing, checks the sources' format (scripts/format-check.sh), builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and in Release mode, runs every test (with a fresh
# home, which must stay empty) and names the tests that were skipped, then runs every
# fuzz target for a bounded time (scripts/fuzz.sh, with clang++), checks the written rules
# (scripts/regles.sh) and runs the whole controller under load with the sanitizers (scripts/charge.sh).
# A failure from the tests on stops nothing: every later stage still runs and reports, and the script's
# status is that of the first stage that failed.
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
# The tests run with a home folder that is fresh and empty, and must leave it so: each test has a home
# of its own under the build folder (cmake/Kalzane.cmake), and none writes into the home of whoever runs
# the tests.
MAISON=$(mktemp -d /tmp/kz-maison-XXXXXX)
rm -rf build-asan/resultats-essais build-asan/ctest-junit.xml
# From the tests on, a stage that fails does not stop the run: each later stage still runs and reports,
# and the script ends with the status of the first that failed.
STATUT=0
Echec() { [ "$STATUT" -ne 0 ] || STATUT=$1; }
HOME="$MAISON" XDG_CONFIG_HOME="$MAISON/.config" XDG_CACHE_HOME="$MAISON/.cache" XDG_DATA_HOME="$MAISON/.local/share" \
  XDG_STATE_HOME="$MAISON/.local/state" ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" \
  --output-junit "$PWD/build-asan/ctest-junit.xml" || Echec $?
# A test program counts as passed when some of its tests skipped themselves: they are named here, with
# their reasons, and so are the CTest tests that did not run.
python3 tools/essais/EssaisSautes.py build-asan/resultats-essais build-asan/ctest-junit.xml | sed 's/^/test: /' ||
  Echec $?
if [ -n "$(ls -A "$MAISON")" ]; then
  echo "test: the tests wrote into the home folder they were run with ($MAISON):" >&2
  find "$MAISON" -mindepth 1 >&2
  Echec 1
else
  rm -rf "$MAISON"
fi
bash scripts/fuzz.sh "${KZ_FUZZ_SECONDES:-25}" || Echec $?
# The written rules a tool checks: ThreadSanitizer, the locks' fixture, no virtual call from a constructor.
bash scripts/regles.sh || Echec $?
# The whole controller under the benchmark's load, with AddressSanitizer then ThreadSanitizer.
bash scripts/charge.sh || Echec $?
exit "$STATUT"

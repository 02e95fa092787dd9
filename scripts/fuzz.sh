#!/usr/bin/env bash
# Builds the fuzz targets with clang++ (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz-clang and runs each one for a bounded time over its seeds in fuzz/corpus/<target>. Fails when a
# target crashes, hangs, leaks, allocates without bound or breaks one of its checks; the input that
# did it is kept in build-fuzz-clang/runs/<target>/ and its report is printed.
#
# Usage: scripts/fuzz.sh [seconds per target, default 25] [target ...]
# Targets run side by side, half as many at once as there are processors. fuzz/README.md tells how to
# run longer.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDES="${1:-25}"
[ $# -gt 0 ] && shift
# libFuzzer takes 0 as "no limit": a run that never ends is not a test.
if ! [[ "$SECONDES" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "fuzz: the time per target must be a whole number of seconds, 1 or more (not \"$SECONDES\")" >&2
  exit 2
fi
source scripts/cache.sh

cmake -S . -B build-fuzz-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DKZ_FUZZ=ON -DKZ_TESTS=OFF -DKZ_WERROR="${KZ_WERROR:-ON}" >/dev/null
cmake --build build-fuzz-clang --parallel "$(nproc)" --target kz_fuzz

if [ $# -gt 0 ]; then
  CIBLES=("$@")
else
  mapfile -t CIBLES < build-fuzz-clang/cibles-fuzz.txt
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
# Debian's clang runtime names the functions and lines of a report with /usr/bin/llvm-symbolizer-14
# (package llvm-14, which scripts/install-deps.sh installs); without it the report shows bare addresses.
# Another llvm-symbolizer on the PATH serves when that one is missing.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ ! -x /usr/bin/llvm-symbolizer-14 ]; then
  if SYMBOLISEUR=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer); then
    export ASAN_SYMBOLIZER_PATH="$SYMBOLISEUR"
  else
    echo "fuzz: no llvm-symbolizer: a crash report will show bare addresses (bash scripts/install-deps.sh installs llvm-14)" >&2
  fi
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: a fresh working corpus seeded from fuzz/corpus/<target> (which is only read), the
# artefacts and the log beside it.
lancer() {
  local cible="$1"
  local dossier="build-fuzz-clang/runs/$cible"
  rm -rf "$dossier"
  mkdir -p "$dossier/corpus" "fuzz/corpus/$cible"
  "build-fuzz-clang/fuzz/$cible" -max_total_time="$SECONDES" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$dossier/" "$dossier/corpus" "fuzz/corpus/$cible" \
    >"$dossier/journal.txt" 2>&1
}

PARALLELE=$(($(nproc) / 2))
[ "$PARALLELE" -ge 1 ] || PARALLELE=1
declare -A TACHES=()
for cible in "${CIBLES[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLELE" ]; do wait -n || true; done
  lancer "$cible" &
  TACHES[$cible]=$!
done

ECHECS=0
for cible in "${CIBLES[@]}"; do
  if wait "${TACHES[$cible]}"; then
    executions=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz-clang/runs/$cible/journal.txt" |
      grep -o '[0-9]*$' || echo '?')
    echo "fuzz: $cible ok ($executions inputs in ${SECONDES}s)"
  else
    ECHECS=$((ECHECS + 1))
    echo "fuzz: $cible FAILED; report (build-fuzz-clang/runs/$cible/journal.txt):"
    grep -v '^#[0-9]' "build-fuzz-clang/runs/$cible/journal.txt" | tail -n 60
    ls build-fuzz-clang/runs/"$cible"/{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null || true
  fi
done

if [ "$ECHECS" -eq 0 ]; then
  echo "fuzz: every one of the ${#CIBLES[@]} targets ran clean"
else
  echo "fuzz: $ECHECS of the ${#CIBLES[@]} targets found a fault"
  exit 1
fi

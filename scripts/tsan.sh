#!/usr/bin/env bash
# Builds the tests of the services that threads share (the clock, per-thread storages, the collector's
# creation, Xi's status word, the translation dictionary's lock, the event loop's posting, the pool of
# workers) and the network's tests (transport, network base, users, server: their frames and
# identification scans run on that pool) with ThreadSanitizer in build-tsan, and runs them. The rest of
# the controller runs on one thread (docs/design.md, "Threads"). Run by scripts/regles.sh, which
# scripts/test.sh runs; tools/tsan/suppressions.txt holds only races shown benign, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cache.sh
Cibles=(tests_rtl tests_framework tests_net tests_localisation tests_transport tests_netbase tests_users tests_server)
source scripts/tsan-arbre.sh
construire_tsan "${Cibles[@]}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:suppressions=$PWD/tools/tsan/suppressions.txt"
Motif="^($(IFS='|'; echo "${Cibles[*]}"))\$"
"${LanceurTsan[@]}" ctest --test-dir build-tsan --output-on-failure --parallel "${KZ_JOBS:-$(nproc)}" -R "$Motif"

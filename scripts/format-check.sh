#!/usr/bin/env bash
# Lists, one per line, the C++ sources that the `format` target would change (clang-format with the
# root .clang-format), and ends with status 1 when there is any, 0 when none; changes nothing.
#   bash scripts/format-check.sh              every source of src, tests, bench, fuzz and tools
#   bash scripts/format-check.sh FILE...      those files only
# CLANG_FORMAT names another clang-format program. Status 2: clang-format is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$FORMAT" >/dev/null; then
  echo "format-check: $FORMAT is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  fichiers=("$@")
else
  mapfile -t fichiers < <(find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
a_changer=$(printf '%s\0' "${fichiers[@]}" |
  xargs -0 -n 16 -P "$(nproc)" sh -c 'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$FORMAT" |
  sort)
[ -z "$a_changer" ] && exit 0
echo "$a_changer"
exit 1

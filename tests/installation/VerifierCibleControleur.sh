#!/usr/bin/env bash
# What building the target `controleur` alone makes (scripts/run.sh builds only that target in a fresh
# folder): beside the program, its skin file and its language module, so that a desktop start finds
# them. The build tool is asked for every command the target needs, up to date or not; nothing is built.
#
# Usage: VerifierCibleControleur.sh <build folder> <ninja>
set -euo pipefail
CONSTRUCTION="$1"
NINJA="$2"
[ -f "$CONSTRUCTION/build.ninja" ] || { echo "SKIPPED: not a Ninja build" >&2; exit 77; }
COMMANDES=$("$NINJA" -C "$CONSTRUCTION" -t commands controleur)
for f in KZSkin2008.skn Francais.kzl Config.lng; do
  grep -q -- "$CONSTRUCTION/$f" <<<"$COMMANDES" || { echo "FAILED: building controleur does not make $f" >&2; exit 1; }
done
echo "controleur makes KZSkin2008.skn, Francais.kzl and Config.lng"

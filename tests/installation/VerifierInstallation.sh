#!/usr/bin/env bash
# `cmake --install` of the build into a temporary prefix: the program, its read-only files and the
# systemd unit in their places; the unit runs the installed program and systemd-analyze accepts it.
# A staged install (DESTDIR) names the program by its final path.
#
# Usage: VerifierInstallation.sh <build folder>
set -euo pipefail
CONSTRUCTION="$1"
TEMPORAIRE=$(mktemp -d /tmp/kz-installation-XXXXXX)
trap 'rm -rf "$TEMPORAIRE"' EXIT

echec() {
  echo "FAILED: $*" >&2
  exit 1
}

PREFIXE="$TEMPORAIRE/prefixe"
cmake --install "$CONSTRUCTION" --prefix "$PREFIXE" >"$TEMPORAIRE/installation.txt" ||
  { cat "$TEMPORAIRE/installation.txt"; echec "cmake --install"; }
for f in bin/controleur share/kalzane/Config.lng share/kalzane/Francais.kzl share/kalzane/KZSkin2008.skn \
  lib/systemd/system/DUREVI60Service.service; do
  [ -f "$PREFIXE/$f" ] || echec "$f is not installed"
done
[ -x "$PREFIXE/bin/controleur" ] || echec "bin/controleur is not executable"
cmp -s "$CONSTRUCTION/Francais.kzl" "$PREFIXE/share/kalzane/Francais.kzl" || echec "Francais.kzl differs"

UNITE="$PREFIXE/lib/systemd/system/DUREVI60Service.service"
grep -qx "ExecStart=$PREFIXE/bin/controleur -svc" "$UNITE" || { cat "$UNITE"; echec "ExecStart"; }
grep -qx "Type=notify" "$UNITE" || echec "Type=notify"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify "$UNITE" >"$TEMPORAIRE/verification.txt" 2>&1 ||
    { cat "$TEMPORAIRE/verification.txt"; echec "systemd-analyze verify"; }
  [ ! -s "$TEMPORAIRE/verification.txt" ] || { cat "$TEMPORAIRE/verification.txt"; echec "systemd-analyze warned"; }
else
  echo "systemd-analyze is not available: the unit is not verified"
fi

DESTDIR="$TEMPORAIRE/etape" cmake --install "$CONSTRUCTION" --prefix /opt/kalzane >/dev/null || echec "staged install"
grep -qx "ExecStart=/opt/kalzane/bin/controleur -svc" "$TEMPORAIRE/etape/opt/kalzane/lib/systemd/system/DUREVI60Service.service" ||
  echec "the staged unit does not name the final path"
echo "installation verified in $PREFIXE"

#!/usr/bin/env bash
# `cmake --install --strip` of the build into a temporary system root (DESTDIR) with a prefix other than
# /usr/local: the program (stripped), its read-only files and its manual page below the prefix, the
# systemd unit in the build's unit folder (KZ_DOSSIER_UNITES_SYSTEMD, systemd's own by default) whatever
# the prefix. The unit names the program by its final path, and systemd-analyze, run on that root,
# finds the unit by its name where systemd looks and accepts it.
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

RACINE="$TEMPORAIRE/racine"
PREFIXE=/opt/kalzane-essai
UNITES=$(sed -n 's/^KZ_DOSSIER_UNITES_SYSTEMD:PATH=//p' "$CONSTRUCTION/CMakeCache.txt")
[ -n "$UNITES" ] || echec "KZ_DOSSIER_UNITES_SYSTEMD is not in the build's cache"
[[ "$UNITES" = /* ]] || UNITES="$PREFIXE/$UNITES"

DESTDIR="$RACINE" cmake --install "$CONSTRUCTION" --prefix "$PREFIXE" --strip >"$TEMPORAIRE/installation.txt" ||
  { cat "$TEMPORAIRE/installation.txt"; echec "cmake --install"; }
for f in bin/controleur share/kalzane/Config.lng share/kalzane/Francais.kzl share/kalzane/KZSkin2008.skn \
  share/man/man8/controleur.8; do
  [ -f "$RACINE$PREFIXE/$f" ] || echec "$PREFIXE/$f is not installed"
done
PROGRAMME="$RACINE$PREFIXE/bin/controleur"
[ -x "$PROGRAMME" ] || echec "bin/controleur is not executable"
cmp -s "$CONSTRUCTION/Francais.kzl" "$RACINE$PREFIXE/share/kalzane/Francais.kzl" || echec "Francais.kzl differs"
if command -v readelf >/dev/null; then
  ! readelf -S "$PROGRAMME" | grep -q '\.symtab' || echec "the installed program is not stripped"
fi
[ ! -e "$RACINE$PREFIXE/lib/systemd" ] || [ "$UNITES" = "$PREFIXE/lib/systemd/system" ] ||
  echec "a unit was installed below the prefix, where systemd does not look"

UNITE="$RACINE$UNITES/DUREVI60Service.service"
[ -f "$UNITE" ] || echec "the unit is not in $UNITES"
grep -qx "ExecStart=$PREFIXE/bin/controleur -svc" "$UNITE" || { cat "$UNITE"; echec "ExecStart"; }
grep -qx "Type=notify" "$UNITE" || echec "Type=notify"
if command -v systemd-analyze >/dev/null && [ -d /lib/systemd/system ]; then
  # The unit folder is one where systemd looks for units.
  systemd-analyze unit-paths | grep -qx "$UNITES" || echec "systemd does not look for units in $UNITES"
  # systemd-analyze on that root finds the unit by its name, and the program it runs below the root;
  # the targets every unit depends on come from this machine.
  mkdir -p "$RACINE/lib/systemd/system"
  cp --no-clobber /lib/systemd/system/*.target "$RACINE/lib/systemd/system/"
  systemd-analyze --root="$RACINE" verify DUREVI60Service.service >"$TEMPORAIRE/verification.txt" 2>&1 ||
    { cat "$TEMPORAIRE/verification.txt"; echec "systemd-analyze verify"; }
  [ ! -s "$TEMPORAIRE/verification.txt" ] || { cat "$TEMPORAIRE/verification.txt"; echec "systemd-analyze warned"; }
else
  echo "systemd-analyze is not available: the unit is not verified"
fi
if command -v man >/dev/null; then
  MANWIDTH=100 man -l "$RACINE$PREFIXE/share/man/man8/controleur.8" >"$TEMPORAIRE/man.txt" 2>"$TEMPORAIRE/man-erreurs.txt" ||
    { cat "$TEMPORAIRE/man-erreurs.txt"; echec "man controleur.8"; }
  [ ! -s "$TEMPORAIRE/man-erreurs.txt" ] || { cat "$TEMPORAIRE/man-erreurs.txt"; echec "the manual page has faults"; }
fi
echo "installation verified in $RACINE (prefix $PREFIXE, unit in $UNITES)"

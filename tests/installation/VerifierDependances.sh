#!/usr/bin/env bash
# scripts/install-deps.sh as each kind of user meets it, with stand-ins for the package tools (nothing is
# installed): every package missing or none, run by root, by another user with sudo, by another user
# without sudo (a bare Debian 12 has none). Without sudo it installs nothing and says in one line to run
# it as root. "Another user" is nobody when this runs as root (setpriv), else the user running it.
#
# Usage: VerifierDependances.sh <source folder>
set -euo pipefail
SOURCES="$1"
SCRIPT="$SOURCES/scripts/install-deps.sh"
TEMPORAIRE=$(mktemp -d /tmp/kz-dependances-XXXXXX)
trap 'rm -rf "$TEMPORAIRE"' EXIT
chmod 755 "$TEMPORAIRE"

echec() {
  echo "FAILED: $*" >&2
  exit 1
}

# A PATH of its own: the few commands the script needs, and stand-ins for dpkg-query (every package
# missing, or none, as ETAT says), apt-get and sudo, which write down how they were called.
CHEMIN="$TEMPORAIRE/chemin"
TRACES="$TEMPORAIRE/traces"
mkdir -p "$CHEMIN" "$TRACES"
chmod 777 "$TRACES"
for c in grep id mktemp cat rm realpath sleep; do ln -s "$(command -v "$c")" "$CHEMIN/$c"; done
cat >"$CHEMIN/dpkg-query" <<FIN
#!$(command -v bash)
[ "\$(cat "$TRACES/etat")" = aucun ] && printf 'install ok installed'
exit 0
FIN
cat >"$CHEMIN/apt-get" <<FIN
#!$(command -v bash)
echo "apt-get \$* (\$(id -u))" >>"$TRACES/appels"
FIN
chmod 755 "$CHEMIN/dpkg-query" "$CHEMIN/apt-get"
SUDO="#!$(command -v bash)
echo \"sudo \$1\" >>\"$TRACES/appels\"
exec \"\$@\""

if [ "$(id -u)" -eq 0 ]; then
  AUTRE=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
  [ -r "$SCRIPT" ] && setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$SCRIPT" ||
    { echo "SKIPPED: nobody cannot read $SCRIPT"; exit 77; }
else
  AUTRE=()
fi

# Case: who runs it, whether packages are missing, whether sudo is there; then the exit status, the
# calls made, and the lines written on the standard error that the case expects.
lancer() {
  local qui="$1" etat="$2" avec_sudo="$3"
  echo "$etat" >"$TRACES/etat"
  chmod 644 "$TRACES/etat"
  rm -f "$TRACES/appels" "$CHEMIN/sudo"
  if [ "$avec_sudo" = sudo ]; then
    echo "$SUDO" >"$CHEMIN/sudo"
    chmod 755 "$CHEMIN/sudo"
  fi
  local commande=(env -i "PATH=$CHEMIN" "$(command -v bash)" "$SCRIPT")
  [ "$qui" = root ] || commande=("${AUTRE[@]}" "${commande[@]}")
  STATUT=0
  "${commande[@]}" >"$TEMPORAIRE/sortie" 2>"$TEMPORAIRE/erreurs" || STATUT=$?
  APPELS=$(cat "$TRACES/appels" 2>/dev/null || true)
}

UTILISATEURS=(autre)
[ "$(id -u)" -eq 0 ] && UTILISATEURS=(root autre)
for qui in "${UTILISATEURS[@]}"; do
  for avec_sudo in sudo sans; do
    [ "$qui" = root ] && [ "$avec_sudo" = sudo ] && continue
    cas="$qui, $avec_sudo sudo"
    lancer "$qui" aucun "$avec_sudo"
    [ "$STATUT" -eq 0 ] && [ -z "$APPELS" ] && [ ! -s "$TEMPORAIRE/erreurs" ] ||
      echec "$cas, nothing missing: status $STATUT, calls [$APPELS], $(cat "$TEMPORAIRE/erreurs")"
    lancer "$qui" manquants "$avec_sudo"
    case "$qui/$avec_sudo" in
      root/*)
        [ "$STATUT" -eq 0 ] || echec "$cas: status $STATUT: $(cat "$TEMPORAIRE/erreurs")"
        grep -q "^apt-get .* install -y -qq --no-install-recommends .*llvm-14.* (0)$" <<<"$APPELS" ||
          echec "$cas: apt-get was not asked to install: [$APPELS]"
        ! grep -q "^sudo" <<<"$APPELS" || echec "$cas: root went through sudo: [$APPELS]"
        ;;
      */sudo)
        [ "$STATUT" -eq 0 ] || echec "$cas: status $STATUT: $(cat "$TEMPORAIRE/erreurs")"
        [ "$(grep -c '^sudo apt-get$' <<<"$APPELS")" -eq 2 ] || echec "$cas: apt-get not run through sudo: [$APPELS]"
        ;;
      */sans)
        [ "$STATUT" -ne 0 ] || echec "$cas: status 0 though nothing could be installed"
        [ -z "$APPELS" ] || echec "$cas: a package tool was run: [$APPELS]"
        [ ! -s "$TEMPORAIRE/sortie" ] || echec "$cas: wrote on the standard output: $(cat "$TEMPORAIRE/sortie")"
        [ "$(wc -l <"$TEMPORAIRE/erreurs")" -eq 1 ] || echec "$cas: not one line: $(cat "$TEMPORAIRE/erreurs")"
        grep -q "sudo is not installed: run .*su -c 'bash $(realpath "$SCRIPT")'.* (as root)" "$TEMPORAIRE/erreurs" ||
          echec "$cas: the line does not say to run it as root: $(cat "$TEMPORAIRE/erreurs")"
        echo "without sudo: $(cat "$TEMPORAIRE/erreurs")"
        ;;
    esac
  done
done
echo "install-deps.sh checked as ${UTILISATEURS[*]}, with and without sudo"

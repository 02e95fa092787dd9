#!/usr/bin/env bash
# scripts/install-deps.sh as each kind of user meets it, with stand-ins for the package tools (nothing is
# installed): every package missing or none, run by root, by another user with sudo, by another user
# without sudo (a bare Debian 12 has none). Without sudo it installs nothing and says in one line to run
# it as root. apt is never left to ask questions, under sudo too, and the package lists locked by another
# package manager are waited for whatever the user's language. The French locale is generated when
# missing. "Another user" is nobody when this runs as root (setpriv), else the user running it; when
# nobody cannot read the checkout (one under /root, whose folder is closed to others), the script is run
# from a copy in a temporary folder that nobody can read.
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
# missing, or none, as ETAT says), apt-get, sudo and sleep. apt-get writes down how it was called and
# the environment it was given; as ETAT says, its first call finds the package lists locked by another
# package manager and says so in the language its environment asks for, as apt does. sudo resets the
# environment as the real one does (only the locale's variables and a PATH go through), so a variable
# set in front of it never reaches apt-get. sleep returns at once. locale lists the French locale when
# nothing is missing, or once locale-gen ran; sed and locale-gen write down how they were called.
CHEMIN="$TEMPORAIRE/chemin"
TRACES="$TEMPORAIRE/traces"
mkdir -p "$CHEMIN" "$TRACES"
chmod 777 "$TRACES"
for c in grep id mktemp cat rm realpath env; do ln -s "$(command -v "$c")" "$CHEMIN/$c"; done
cat >"$CHEMIN/dpkg-query" <<FIN
#!$(command -v bash)
[ "\$(cat "$TRACES/etat")" = aucun ] && printf 'install ok installed'
exit 0
FIN
cat >"$CHEMIN/apt-get" <<FIN
#!$(command -v bash)
echo "apt-get \$* (\$(id -u))" >>"$TRACES/appels"
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND-} LC_ALL=\${LC_ALL-}" >>"$TRACES/environnements"
if [ "\$(cat "$TRACES/etat")" = verrou ] && [ ! -e "$TRACES/verrou-vu" ]; then
  : >"$TRACES/verrou-vu"
  langue=\${LC_ALL:-\${LC_MESSAGES:-\${LANG:-C}}}
  case "\$langue" in C | C.* | POSIX) ;; *) langue=\${LANGUAGE:-\$langue} ;; esac
  case "\$langue" in
    fr*) echo "E: Impossible d'obtenir le verrou /var/lib/apt/lists/lock. Il est tenu par le processus 4242 (apt-get)" >&2 ;;
    *) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2 ;;
  esac
  exit 100
fi
exit 0
FIN
cat >"$CHEMIN/sleep" <<FIN
#!$(command -v bash)
exit 0
FIN
cat >"$CHEMIN/locale" <<FIN
#!$(command -v bash)
printf 'C\nC.utf8\nPOSIX\n'
[ "\$(cat "$TRACES/etat")" = aucun ] || grep -qs '^locale-gen' "$TRACES/appels" && printf 'fr_FR.utf8\n'
exit 0
FIN
for c in sed locale-gen; do
  cat >"$CHEMIN/$c" <<FIN
#!$(command -v bash)
echo "$c \$* (\$(id -u))" >>"$TRACES/appels"
FIN
done
chmod 755 "$CHEMIN/dpkg-query" "$CHEMIN/apt-get" "$CHEMIN/sleep" "$CHEMIN/locale" "$CHEMIN/sed" "$CHEMIN/locale-gen"
cat >"$TEMPORAIRE/sudo" <<FIN
#!$(command -v bash)
echo "sudo \$*" >>"$TRACES/appels"
gardees=("PATH=\$PATH")
for v in \$(compgen -e); do
  case "\$v" in LANG | LANGUAGE | LC_*) gardees+=("\$v=\${!v}") ;; esac
done
exec env -i "\${gardees[@]}" "\$@"
FIN
chmod 755 "$TEMPORAIRE/sudo"

if [ "$(id -u)" -eq 0 ]; then
  AUTRE=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
  if ! "${AUTRE[@]}" test -r "$SCRIPT"; then
    cp "$SCRIPT" "$TEMPORAIRE/install-deps.sh"
    chmod 755 "$TEMPORAIRE/install-deps.sh"
    echo "nobody cannot read $SCRIPT: its copy $TEMPORAIRE/install-deps.sh is checked"
    SCRIPT="$TEMPORAIRE/install-deps.sh"
  fi
  "${AUTRE[@]}" test -r "$SCRIPT" || { echo "SKIPPED: nobody cannot read $SCRIPT"; exit 77; }
else
  AUTRE=()
fi

# Case: who runs it, whether packages are missing (or missing behind a lock), whether sudo is there,
# and the user's language (C by default); then the exit status, the calls made, the environments
# apt-get was given, and the lines written on the standard error that the case expects.
lancer() {
  local qui="$1" etat="$2" avec_sudo="$3" langue="${4:-C}"
  echo "$etat" >"$TRACES/etat"
  chmod 644 "$TRACES/etat"
  rm -f "$TRACES/appels" "$TRACES/environnements" "$TRACES/verrou-vu" "$CHEMIN/sudo"
  [ "$avec_sudo" = sudo ] && cp "$TEMPORAIRE/sudo" "$CHEMIN/sudo"
  local commande=(env -i "PATH=$CHEMIN" "LANG=$langue" "LANGUAGE=${langue%%_*}" "$(command -v bash)" "$SCRIPT")
  [ "$qui" = root ] || commande=("${AUTRE[@]}" "${commande[@]}")
  STATUT=0
  "${commande[@]}" >"$TEMPORAIRE/sortie" 2>"$TEMPORAIRE/erreurs" || STATUT=$?
  APPELS=$(cat "$TRACES/appels" 2>/dev/null || true)
  ENVIRONNEMENTS=$(cat "$TRACES/environnements" 2>/dev/null || true)
}

# Every apt-get call was made without questions and with messages the script can read.
environnements_sans_questions() {
  [ -n "$ENVIRONNEMENTS" ] && ! grep -qv '^DEBIAN_FRONTEND=noninteractive LC_ALL=C$' <<<"$ENVIRONNEMENTS"
}

# Before apt's quiet download, the script said what it installs and that it downloads.
dit_ce_quil_installe() {
  grep -q "^install-deps: installing [0-9]* Debian package(s): .*llvm-14" "$TEMPORAIRE/erreurs" &&
    grep -q "^install-deps: .*downloading" "$TEMPORAIRE/erreurs"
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
        environnements_sans_questions || echec "$cas: apt-get could ask questions: [$ENVIRONNEMENTS]"
        dit_ce_quil_installe || echec "$cas: what it installs was not said: $(cat "$TEMPORAIRE/erreurs")"
        grep -q "^sed -i .*fr_FR.* /etc/locale.gen (0)$" <<<"$APPELS" && grep -q "^locale-gen  *(0)$" <<<"$APPELS" ||
          echec "$cas: the French locale was not generated: [$APPELS]"
        ;;
      */sudo)
        [ "$STATUT" -eq 0 ] || echec "$cas: status $STATUT: $(cat "$TEMPORAIRE/erreurs")"
        [ "$(grep -c '^sudo .*apt-get' <<<"$APPELS")" -eq 2 ] || echec "$cas: apt-get not run through sudo: [$APPELS]"
        environnements_sans_questions || echec "$cas: apt-get could ask questions under sudo: [$ENVIRONNEMENTS]"
        dit_ce_quil_installe || echec "$cas: what it installs was not said: $(cat "$TEMPORAIRE/erreurs")"
        grep -q '^sudo sed -i ' <<<"$APPELS" && grep -q '^sudo locale-gen' <<<"$APPELS" ||
          echec "$cas: the French locale was not generated through sudo: [$APPELS]"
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
# The package lists locked at first by another package manager, for a user who reads French: the
# script waits, says so, and installs once the lock is gone.
for qui in "${UTILISATEURS[@]}"; do
  avec_sudo=sudo
  [ "$qui" = root ] && avec_sudo=sans
  cas="$qui, $avec_sudo sudo, French, lists locked at first"
  lancer "$qui" verrou "$avec_sudo" fr_FR.UTF-8
  [ "$STATUT" -eq 0 ] || echec "$cas: status $STATUT: $(cat "$TEMPORAIRE/erreurs")"
  [ "$(grep -c '^apt-get .*update' <<<"$APPELS")" -eq 2 ] || echec "$cas: the update was not tried again: [$APPELS]"
  grep -q "^apt-get .* install -y" <<<"$APPELS" || echec "$cas: apt-get was not asked to install: [$APPELS]"
  grep -q "apt is busy" "$TEMPORAIRE/erreurs" || echec "$cas: the wait was not said: $(cat "$TEMPORAIRE/erreurs")"
done
echo "install-deps.sh checked as ${UTILISATEURS[*]}, with and without sudo, and behind a lock in French"

#!/usr/bin/env bash
# Installs every Debian package the controller needs to build, test and run.
# Idempotent; run as root on Debian 12. python3-aiosmtpd is the local SMTP server of the mail tests;
# systemd brings systemctl and systemd-analyze, which the service tests run (no running systemd needed);
# clang-format serves the format and format-check targets; clang-tools gives clang-query, with which
# scripts/regles.sh looks for virtual calls from constructors; libxcb1-dev lets the desktop tests look at the
# running program's windows, and libxcb-xtest0-dev type and click in them as a user would; netbase
# gives the system's services table (/etc/services), where a port typed as a service name is looked up;
# qt6-translations-l10n holds the toolkit's own French texts (the file dialog's, the standard buttons');
# llvm-14 gives llvm-symbolizer-14, with which clang's sanitizer runtime names the functions and lines of
# a fuzz target's crash report (without it the report shows bare addresses); locales, with fr_FR.UTF-8
# generated, gives the system's French messages, the reasons the program shows (the desktop tests read
# them as a French administrator's machine has them); openbox is the window manager under which the
# desktop tests run the keyboard's cases a second time, as on an administrator's desktop; iproute2 gives
# ip, with which a desktop test brings up the loopback of a network namespace of its own, where the
# program starts again on its default ports, whatever holds them on the machine.
# Run by another user than root, it installs through sudo; without sudo (a bare Debian 12 has none) it
# says in one line to run it as root, and installs nothing.
set -euo pipefail
PAQUETS=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev llvm-14 clang-format clang-tools
  libgtest-dev libgmock-dev
  zlib1g-dev libjpeg62-turbo-dev libssl-dev openssl libicu-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  libcurl4-openssl-dev libsystemd-dev libpugixml-dev
  fonts-liberation python3 xvfb libxcb1-dev libxcb-xtest0-dev
  python3-aiosmtpd systemd netbase locales openbox iproute2
)
manquants=()
for p in "${PAQUETS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
locale_fr() { locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; }
locale_fr || [[ " ${manquants[*]} " == *" locales "* ]] || manquants+=(locales)
[ ${#manquants[@]} -gt 0 ] || exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: ${manquants[*]} missing and sudo is not installed: run \`su -c 'bash $(realpath "$0")'\` (as root), then this command again" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
# Another package manager (an unattended upgrade, another install) may hold apt's locks: dpkg's is
# waited for by apt itself (DPkg::Lock::Timeout), the package lists' is not, so an attempt refused
# only for a lock is tried again, up to the same delay. apt is given its environment through env,
# after sudo, whose reset would drop a variable set in front of it: no questions (DEBIAN_FRONTEND),
# and its messages in English (LC_ALL=C), the ones a refusal for a lock is told by, whatever the
# user's language.
ATTENTE=900
apt_get() {
  local erreurs debut
  erreurs=$(mktemp)
  debut=$SECONDS
  until "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
    apt-get -o DPkg::Lock::Timeout="$ATTENTE" "$@" 2>"$erreurs"; do
    if ! grep -q "Could not get lock\|Unable to lock\|Unable to acquire" "$erreurs" ||
      [ $((SECONDS - debut)) -ge "$ATTENTE" ]; then
      cat "$erreurs" >&2
      rm -f "$erreurs"
      return 1
    fi
    echo "install-deps: apt is busy (another package manager runs), waiting..." >&2
    sleep 5
  done
  cat "$erreurs" >&2
  rm -f "$erreurs"
}
# apt's quiet mode says nothing while it downloads, a minute or more on a bare system: what it does is
# said first.
echo "install-deps: installing ${#manquants[@]} Debian package(s): ${manquants[*]}" >&2
echo "install-deps: updating the package lists, then downloading and installing them (a minute or more)..." >&2
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${manquants[@]}"
if ! locale_fr; then
  "${SUDO[@]}" sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  "${SUDO[@]}" locale-gen
  locale_fr || { echo "install-deps: the locale fr_FR.UTF-8 could not be generated (/etc/locale.gen)" >&2; exit 1; }
fi
echo "install-deps: done" >&2

#!/usr/bin/env bash
# Installs every Debian package the controller needs to build, test and run.
# Idempotent; run as root on Debian 12. python3-aiosmtpd is the local SMTP server of the mail tests;
# systemd brings systemctl and systemd-analyze, which the service tests run (no running systemd needed).
set -euo pipefail
PAQUETS=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev
  zlib1g-dev libjpeg62-turbo-dev libssl-dev openssl libicu-dev
  qt6-base-dev qt6-qpa-plugins
  libcurl4-openssl-dev libsystemd-dev libpugixml-dev
  fonts-liberation python3 xvfb
  python3-aiosmtpd systemd
)
manquants=()
for p in "${PAQUETS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

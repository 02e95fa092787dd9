#!/usr/bin/env bash
# The whole controller under load, with the sanitizers. The benchmark's driver (build-asan's kz_bench,
# which scripts/test.sh builds) runs the handshakes of 1 to 256 clients at once (so that the network
# loops take the identifications' scans and the turns' answers go to the workers), the directory's dumps
# and the broadcasts against the controller of build-asan (AddressSanitizer, UndefinedBehaviorSanitizer,
# LeakSanitizer), then against one built with ThreadSanitizer in build-tsan; beside the handshakes,
# unruly clients reset, cut and garble connections at every step and send datagrams of any bytes
# (tools/charge/ClientsDesordonnes.py).
# The figures mean nothing here. Fails on a figure that could not be taken, a controller that did not
# stop cleanly on SIGTERM (exit status 0), or any sanitizer report, which it prints. Run by
# scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cache.sh
if [ ! -x build-asan/kz_bench ] || [ ! -x build-asan/controleur ]; then
  echo "charge: build-asan/kz_bench and build-asan/controleur are built by scripts/test.sh" >&2
  exit 2
fi
source scripts/tsan-arbre.sh
construire_tsan controleur

Dossier=$(mktemp -d)
trap 'rm -rf "$Dossier"' EXIT
Familles=(--famille controleur.connexions --famille controleur.annuaire)
# The figures each run must give: the last of each family.
Attendues=(controleur.connexions.256 controleur.annuaire.10000)
# The broadcast reaches 1,000 clients: both programs need a descriptor for each, and some more.
Limite=$(ulimit -Hn)
if [ "$Limite" = unlimited ] || [ "$Limite" -ge 2200 ]; then
  Familles+=(--famille controleur.diffusion)
  Attendues+=(controleur.diffusion.1000)
else
  echo "charge: the descriptors' hard limit ($Limite) cannot hold the broadcast to 1,000 clients: left out"
fi
Echecs=0

# charger NAME CONTROLLER VARIABLE=VALUE...: one run of the driver against that controller; the
# sanitizers' reports of both programs go to NAME/rapports.
charger() {
  local Nom=$1 Programme=$2
  shift 2
  local Ici="$Dossier/$Nom"
  mkdir -p "$Ici/rapports" "$Ici/banc"
  local Debut=$SECONDS
  env "$@" "${LanceurTsan[@]}" build-asan/kz_bench "${Familles[@]}" --budget 1 --controleur "$Programme" \
    --dossier "$Ici/banc" >"$Ici/figures.txt" 2>"$Ici/sortie.txt" &
  local Pilote=$!
  # Beside the first family's handshakes, unruly clients (tools/charge/ClientsDesordonnes.py) against
  # the same controller, once its log gives its port.
  local Port="" PortUdp=""
  while [ -z "$Port" ] && kill -0 "$Pilote" 2>/dev/null; do
    local Ligne
    Ligne=$(grep -rhoE --include=controleur.log "port UDP [0-9]+, port TCP [0-9]+" "$Ici/banc" 2>/dev/null | head -1 || true)
    Port=$(grep -oE "[0-9]+$" <<<"$Ligne" || true)
    PortUdp=$(grep -oE "UDP [0-9]+" <<<"$Ligne" | grep -oE "[0-9]+" || true)
    [ -n "$Port" ] || sleep 0.1
  done
  local Desordre=1
  if [ -n "$Port" ]; then
    Desordre=0
    python3 tools/charge/ClientsDesordonnes.py "$Port" 4 8 "$PortUdp" >"$Ici/desordre.txt" 2>&1 || Desordre=$?
  fi
  wait "$Pilote" || true
  local Raisons=()
  if [ -z "$Port" ]; then
    Raisons+=("no controller for the unruly clients")
  elif [ "$Desordre" -ne 0 ]; then
    Raisons+=("the unruly clients made no connection")
  fi
  grep -q "failed:" "$Ici/figures.txt" && Raisons+=("figures not taken")
  for F in "${Attendues[@]}"; do grep -q "^$F " "$Ici/figures.txt" || Raisons+=("no figure $F"); done
  grep -Eq "^# the controller|^kz_bench:" "$Ici/sortie.txt" && Raisons+=("the driver or the controller failed")
  [ -n "$(ls -A "$Ici/rapports")" ] && Raisons+=("sanitizer reports")
  if [ ${#Raisons[@]} -eq 0 ]; then
    echo "charge: $Nom clean ($((SECONDS - Debut)) s; $(cat "$Ici/desordre.txt"))"
    return
  fi
  Echecs=$((Echecs + 1))
  echo "charge: $Nom: $(IFS=','; echo "${Raisons[*]}")" >&2
  cat "$Ici/figures.txt" "$Ici/sortie.txt" >&2
  if [ -e "$Ici/desordre.txt" ]; then cat "$Ici/desordre.txt" >&2; fi
  for R in "$Ici"/rapports/*; do
    if [ -e "$R" ]; then
      echo "--- $R" >&2
      cat "$R" >&2
    fi
  done
}

charger asan build-asan/controleur \
  "ASAN_OPTIONS=detect_leaks=1:log_path=$Dossier/asan/rapports/asan" \
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$Dossier/asan/rapports/ubsan"
charger tsan build-tsan/controleur \
  "ASAN_OPTIONS=detect_leaks=1:log_path=$Dossier/tsan/rapports/asan" \
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$Dossier/tsan/rapports/ubsan" \
  "TSAN_OPTIONS=second_deadlock_stack=1:log_path=$Dossier/tsan/rapports/tsan:suppressions=$PWD/tools/tsan/suppressions.txt"
[ "$Echecs" -eq 0 ]

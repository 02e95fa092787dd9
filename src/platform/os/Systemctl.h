#pragma once
// What the service registration asks of systemd, through systemctl run by a command runner
// (LanceurCommandes.h, never a shell): take unit files into account, enable and disable units, stop
// one without waiting, list the service unit files and read the state of units.
//
// Two kinds of system:
// - the running systemd (Racine empty): units go to the unit folder (UniteSystemd.h), states come
//   from "systemctl show";
// - an offline system root (Racine, an absolute folder): what "systemctl --root" can do without a
//   running manager, for preparing a system image (and for tests). Units go to
//   <Racine>/etc/systemd/system; enabling, disabling and listing work on the files; nothing runs
//   there, so a unit whose file is found is loaded and inactive, and reloading or stopping have no
//   meaning (Recharger answers true, Arreter false).
//
// Every operation that fails records why (DernierEchec): a refusal for lack of rights (systemctl's
// "Access denied", "Interactive authentication required", "Permission denied"), or any other failure.
//
// Unit names are given with their ".service" suffix. Texts read from systemd come back in
// Windows-1252. Blocks the calling thread while systemctl runs. One thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/LanceurCommandes.h"

namespace kz {

enum TypeEchecSystemd : uint8_t {
  ESD_Aucun,   // the last operation succeeded
  ESD_Droits,  // this process may not do it (not root, refused by the system's policy)
  ESD_Echec,   // any other failure (no systemd, systemctl missing or failing)
};

// What systemd says of one unit (the properties of "systemctl show" of the same names).
struct TEtatUnite {
  std::string Id;            // the unit's name
  std::string LoadState;     // "loaded", "not-found", "masked", "error"...; empty when unknown
  std::string ActiveState;   // "active", "inactive", "activating", "deactivating", "reloading", "failed"
  std::string SubState;      // "running", "dead"...
  std::string FreezerState;  // "running", "freezing", "frozen", "thawing"
  std::string Description;   // Windows-1252
  std::string Programme;     // the first word of ExecStart (its program), Windows-1252
  std::string FragmentPath;  // the unit's file, system path
};

// The blocks of "systemctl show" output (Key=Value lines, one block per unit, blocks separated by an
// empty line), in their order. ExecStart's "{ path=... ; argv[]=... ; ... }" gives Programme.
std::vector<TEtatUnite> AnalyserSortieShow(const std::string& Sortie);

class TSystemctl {
 public:
  // REQUIRES: Lanceur outlives this object; Racine empty or absolute. EnMarche (Racine empty): Lanceur
  // stands for a running systemd whatever this machine booted with (a stand-in's runner in tests).
  explicit TSystemctl(ILanceurCommandes& Lanceur, std::string Racine = {}, bool EnMarche = false);

  bool HorsLigne() const { return !FRacine.empty(); }
  // Whether there is a systemd to talk to: booted with systemd (or EnMarche), or an existing offline
  // root.
  bool Disponible() const;
  // Where units are written: <Racine>/etc/systemd/system, or the unit folder (UniteSystemd.h).
  std::string RepertoireUnites() const;

  bool Activer(const std::string& Unite);     // systemctl enable
  bool Desactiver(const std::string& Unite);  // systemctl disable
  bool Recharger();                           // systemctl daemon-reload
  bool Arreter(const std::string& Unite);     // systemctl stop --no-block
  // The service unit files systemd knows, in its order (systemctl list-unit-files --type=service).
  bool ListerFichiersUnites(std::vector<std::string>& Unites);
  // One state per name, in order. Online: one "systemctl show" for all; offline: read from the unit
  // files found under the root (etc/systemd/system, run/systemd/system, usr/local/lib/systemd/system,
  // usr/lib/systemd/system, lib/systemd/system, the first one that has it).
  bool Etats(const std::vector<std::string>& Unites, std::vector<TEtatUnite>& Etats);

  TypeEchecSystemd DernierEchec() const { return FDernierEchec; }

 private:
  TResultatCommande Executer(std::vector<std::string> Arguments);
  bool Reussir(const TResultatCommande& Resultat);

  ILanceurCommandes& FLanceur;
  std::string FRacine;
  bool FEnMarche = false;
  TypeEchecSystemd FDernierEchec = ESD_Aucun;
};

}  // namespace kz

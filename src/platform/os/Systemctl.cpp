/*
 * Runs systemctl through the supplied launcher and turns its output into unit names and states.
 * When HorsLigne() holds, commands get a --root option, and states are read from the unit files
 * under that root instead of from a running manager. Public operations record their outcome in
 * FDernierEchec, mostly through Reussir, so it describes only the latest one.
 */
#include "platform/os/Systemctl.h"

#include <sys/stat.h>
#include <systemd/sd-daemon.h>

#include <fstream>
#include <iterator>

#include "platform/os/UniteSystemd.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr const char* Systemctl = "systemctl";
// A unit file is a few lines; anything larger is not one of ours and is not read whole.
constexpr std::streamsize TailleMaxUnite = 1 << 20;

// One of these phrases anywhere in the error text, in this exact case, is enough to class a
// failure as a lack of rights.
bool RefusDroits(const TResultatCommande& Resultat) {
  for (const char* Motif : {"Access denied", "Interactive authentication required", "Permission denied",
                            "Operation not permitted", "Read-only file system"})
    if (Resultat.Erreurs.find(Motif) != std::string::npos) return true;
  return false;
}

// ExecStart's "{ path=/opt/kz/controleur ; argv[]=... ; ... }": the program's path.
std::string ProgrammeExecStart(const std::string& Valeur) {
  const std::size_t Debut = Valeur.find("path=");
  if (Debut == std::string::npos) return std::string();
  // In the example above, path= is at 2 and the separator at 25, so 18 characters are taken from
  // position 7. Without a separator the rest of the value is taken.
  const std::size_t Fin = Valeur.find(" ; ", Debut);
  return Valeur.substr(Debut + 5, Fin == std::string::npos ? std::string::npos : Fin - Debut - 5);
}

bool FichierRegulier(const std::string& Chemin) {
  struct stat Etat = {};
  return ::stat(Chemin.c_str(), &Etat) == 0 && S_ISREG(Etat.st_mode);
}

}  // namespace

// Units come as blocks of Key=Value lines separated by blank lines. A state is created at the
// first property of a block, so repeated or trailing blank lines add no empty entries, and unknown
// keys are ignored.
std::vector<TEtatUnite> AnalyserSortieShow(const std::string& Sortie) {
  std::vector<TEtatUnite> Etats;
  bool BlocOuvert = false;
  std::size_t Debut = 0;
  while (Debut <= Sortie.size()) {
    std::size_t Fin = Sortie.find('\n', Debut);
    if (Fin == std::string::npos) Fin = Sortie.size();
    const std::string Ligne = Sortie.substr(Debut, Fin - Debut);
    Debut = Fin + 1;
    if (Ligne.empty()) {
      BlocOuvert = false;
      continue;
    }
    // Only the first equals sign separates key from value: an ExecStart value contains others,
    // which must survive.
    const std::size_t Egal = Ligne.find('=');
    if (Egal == std::string::npos) continue;
    if (!BlocOuvert) {
      Etats.emplace_back();
      BlocOuvert = true;
    }
    TEtatUnite& Etat = Etats.back();
    const std::string Cle = Ligne.substr(0, Egal);
    const std::string Valeur = Ligne.substr(Egal + 1);
    if (Cle == "Id")
      Etat.Id = Valeur;
    else if (Cle == "LoadState")
      Etat.LoadState = Valeur;
    else if (Cle == "ActiveState")
      Etat.ActiveState = Valeur;
    else if (Cle == "SubState")
      Etat.SubState = Valeur;
    else if (Cle == "FreezerState")
      Etat.FreezerState = Valeur;
    else if (Cle == "Description")
      Etat.Description = Utf8VersCp1252(Valeur);
    else if (Cle == "ExecStart")
      Etat.Programme = Utf8VersCp1252(ProgrammeExecStart(Valeur));
    else if (Cle == "FragmentPath")
      Etat.FragmentPath = Valeur;
  }
  return Etats;
}

TSystemctl::TSystemctl(ILanceurCommandes& Lanceur, std::string Racine, bool EnMarche)
    : FLanceur(Lanceur), FRacine(std::move(Racine)), FEnMarche(EnMarche) {
  while (FRacine.size() > 1 && FRacine.back() == '/') FRacine.pop_back();
}

// With a running system, FEnMarche set to true skips the sd_booted check, whose negative error
// results count as not available. Offline, the root only has to be an existing directory.
bool TSystemctl::Disponible() const {
  if (!HorsLigne()) return FEnMarche || ::sd_booted() > 0;
  struct stat Etat = {};
  return ::stat(FRacine.c_str(), &Etat) == 0 && S_ISDIR(Etat.st_mode);
}

std::string TSystemctl::RepertoireUnites() const {
  return HorsLigne() ? FRacine + "/etc/systemd/system" : RepertoireUnitesSystemd();
}

TResultatCommande TSystemctl::Executer(std::vector<std::string> Arguments) {
  // The option goes in front because anything after the "--" in the arguments would be taken as a
  // unit name.
  if (HorsLigne()) Arguments.insert(Arguments.begin(), "--root=" + FRacine);
  return FLanceur.Executer(Systemctl, Arguments);
}

bool TSystemctl::Reussir(const TResultatCommande& Resultat) {
  FDernierEchec = Resultat.Reussie() ? ESD_Aucun : RefusDroits(Resultat) ? ESD_Droits : ESD_Echec;
  return FDernierEchec == ESD_Aucun;
}

// The "--" keeps a unit name that starts with a dash from being read as an option.
bool TSystemctl::Activer(const std::string& Unite) { return Reussir(Executer({"enable", "--", Unite})); }

bool TSystemctl::Desactiver(const std::string& Unite) { return Reussir(Executer({"disable", "--", Unite})); }

bool TSystemctl::Recharger() {
  // Offline there is no manager to reload, so the call succeeds without running anything; the
  // previous failure must be cleared here since Reussir is then skipped.
  FDernierEchec = ESD_Aucun;
  return HorsLigne() || Reussir(Executer({"daemon-reload"}));
}

bool TSystemctl::Arreter(const std::string& Unite) {
  // Set beforehand for the offline case, where the && stops before Reussir; otherwise Reussir
  // overwrites it.
  FDernierEchec = ESD_Echec;
  // With --no-block, success means the stop was queued, not that the unit has stopped.
  return !HorsLigne() && Reussir(Executer({"stop", "--no-block", "--", Unite}));
}

bool TSystemctl::ListerFichiersUnites(std::vector<std::string>& Unites) {
  Unites.clear();
  const TResultatCommande Resultat = Executer({"list-unit-files", "--type=service", "--no-legend", "--plain"});
  if (!Reussir(Resultat)) return false;
  std::size_t Debut = 0;
  while (Debut < Resultat.Sortie.size()) {
    std::size_t Fin = Resultat.Sortie.find('\n', Debut);
    if (Fin == std::string::npos) Fin = Resultat.Sortie.size();
    const std::string Ligne = Resultat.Sortie.substr(Debut, Fin - Debut);
    Debut = Fin + 1;
    // The unit name is the first column; a line without a space is taken whole.
    const std::string Nom = Ligne.substr(0, Ligne.find(' '));
    if (!Nom.empty()) Unites.push_back(Nom);
  }
  return true;
}

bool TSystemctl::Etats(const std::vector<std::string>& Unites, std::vector<TEtatUnite>& Etats) {
  Etats.clear();
  // Without unit names, systemctl show would describe the manager itself, so an empty request is
  // answered here.
  if (Unites.empty()) {
    FDernierEchec = ESD_Aucun;
    return true;
  }
  if (!HorsLigne()) {
    std::vector<std::string> Arguments = {
        "show", "--property=Id,LoadState,ActiveState,SubState,FreezerState,Description,ExecStart,FragmentPath", "--"};
    Arguments.insert(Arguments.end(), Unites.begin(), Unites.end());
    const TResultatCommande Resultat = Executer(Arguments);
    if (!Reussir(Resultat)) return false;
    Etats = AnalyserSortieShow(Resultat.Sortie);
    // Callers get one state per requested unit or none at all: asking for three and parsing two
    // blocks is a failure with an empty list.
    if (Etats.size() != Unites.size()) {
      Etats.clear();
      FDernierEchec = ESD_Echec;
      return false;
    }
    return true;
  }
  for (const std::string& Unite : Unites) {
    TEtatUnite Etat;
    Etat.Id = Unite;
    // These values stay when no directory holds the unit. A file found changes LoadState but not
    // the activity, since nothing runs in an offline root.
    Etat.LoadState = "not-found";
    Etat.ActiveState = "inactive";
    Etat.SubState = "dead";
    // The order matters: the first directory holding a regular file wins, so a unit in /etc hides
    // one of the same name under /usr/lib.
    for (const char* Dossier : {"/etc/systemd/system/", "/run/systemd/system/", "/usr/local/lib/systemd/system/",
                                "/usr/lib/systemd/system/", "/lib/systemd/system/"}) {
      const std::string Chemin = FRacine + Dossier + Unite;
      if (!FichierRegulier(Chemin)) continue;
      std::ifstream Flux(Chemin, std::ios::binary);
      std::string Texte;
      Texte.resize(static_cast<std::size_t>(TailleMaxUnite));
      Flux.read(Texte.data(), TailleMaxUnite);
      // The buffer was sized to the limit, so it is cut back to the bytes really read; a longer
      // file is parsed from its first 1,048,576 bytes.
      Texte.resize(static_cast<std::size_t>(Flux.gcount()));
      const TUniteLue Lue = LireTexteUniteSystemd(Texte);
      Etat.LoadState = "loaded";
      // A unit without a description shows its own name instead.
      Etat.Description = Lue.Description.empty() ? Utf8VersCp1252(Unite) : Lue.Description;
      Etat.Programme = Lue.Programme;
      Etat.FragmentPath = Chemin;
      break;
    }
    Etats.push_back(std::move(Etat));
  }
  FDernierEchec = ESD_Aucun;
  return true;
}

}  // namespace kz

// The security settings file "controleur.txt", loaded as the main window loads it, applied to a black
// list and a presence limiter.
//
// Input: the file's bytes. Besides crashes, the loader's promises are checked: loading never writes over
// the file; after a load that applied it, the settings text in force holds only accepted entries, so
// the screens' change of that very text is applied whole, and the file it writes loads again into the
// same settings.
#include <filesystem>

#include "Fuzz.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ParametreSecuriteClientServeur.h"

namespace {

using namespace kz;

std::string Fichier() { return FichierDonnees("controleur.txt"); }

struct TEtat {
  std::string Parametres;
  int32_t Niveau;
  uint8_t Gerer, Filtrage;
  uint32_t Regles;
  bool operator==(const TEtat&) const = default;
};

// Loads the file into fresh settings linked to a fresh black list and limiter.
bool Charger(TEtat& Etat) {
  TPtr<TClassBlackListageClientServeur> BlackListe(Create<TClassBlackListageClientServeur>());
  TPtr<TClassLimitationDemandeDePresence> Limitation(Create<TClassLimitationDemandeDePresence>());
  TPtr<TClassParametreSecuriteClientServeur> Parametres(Create<TClassParametreSecuriteClientServeur>());
  Parametres->Lier(BlackListe.get(), Limitation.get());
  const bool Charge = Parametres->Charger();
  Etat = {Parametres->Parametres(), Parametres->NiveauSecurite(), Parametres->GererParInterdiction(),
          Parametres->FiltrageDesApplications(), BlackListe->NombreRegles()};
  Parametres->Lier(nullptr, nullptr);
  return Charge;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  const std::string Entree(reinterpret_cast<const char*>(Donnees), Taille);
  fuzz::EcrireFichier(Fichier(), Donnees, Taille);
  TEtat Premier, Second;
  const bool Charge = Charger(Premier);
  if (fuzz::LireFichier(Fichier()) != Entree) fuzz::Echec("loading wrote over the settings file");
  if (Charge) {
    TPtr<TClassParametreSecuriteClientServeur> Ecran(Create<TClassParametreSecuriteClientServeur>());
    if (Ecran->Appliquer(Premier.Parametres) != RPS_Applique)
      fuzz::Echec("the settings in force are refused as the screens' change");
    if (fuzz::LireFichier(Fichier()) != Premier.Parametres + "\r\n")
      fuzz::Echec("the screens' change was not written as the text in force");
    if (!Charger(Second)) fuzz::Echec("written settings do not load again");
    if (!(Second == Premier)) fuzz::Echec("written settings load into other settings");
  }
  return 0;
}

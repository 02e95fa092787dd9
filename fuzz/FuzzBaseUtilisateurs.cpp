// The user directory's file, loaded from a file as the controller loads it at start-up.
//
// Input: the file's bytes. Besides crashes, two promises of the loader are checked:
// - a file that loads is saved at once, and what was saved loads again into the same records (the
//   identifier counters may only grow: an administration profile that cannot be made, because a
//   profile of another kind holds its name, takes an identifier at each load);
// - a file that does not load is left byte for byte as it was, with a copy of it beside it.
#include <filesystem>

#include "Fuzz.h"
#include "framework/ServiceVelmora.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace {

using namespace kz;

std::string DossierAnnuaire() { return fuzz::Dossier() + "/annuaire"; }
std::string FichierAnnuaire() { return DossierAnnuaire() + "/DudEzuDI2008.Profils"; }

// An empty directory with no file, and an empty folder for it.
void Reinitialiser() {
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
  std::error_code Erreur;
  std::filesystem::remove_all(DossierAnnuaire(), Erreur);
  std::filesystem::create_directories(DossierAnnuaire());
}

// Rights read from an older version are changed, as the application's conversion does.
void ConvertirDroits(uint32_t Version, TypeDroits& Droits) {
  if (Version < 7) Droits.set(0);
}

// The saved file with the identifier counters of its four sections zeroed; each counter must be at
// least the one of Reference. Sections are in the versions written: 456, 112, 76 and 16-byte records.
std::string SansCompteurs(std::string Fichier, const std::string* Reference = nullptr) {
  const std::size_t Tailles[] = {456, 112, 76, 16};
  std::size_t Position = 0;
  const auto U32 = [](const std::string& F, std::size_t P) {
    return uint32_t(uint8_t(F[P])) | uint32_t(uint8_t(F[P + 1])) << 8 | uint32_t(uint8_t(F[P + 2])) << 16 |
           uint32_t(uint8_t(F[P + 3])) << 24;
  };
  for (std::size_t Taille : Tailles) {
    if (Position + 16 > Fichier.size()) fuzz::Echec("a saved directory is cut short");
    if (Reference && Position + 16 > Reference->size()) fuzz::Echec("a saved directory changes when reloaded");
    if (Reference && U32(Fichier, Position + 8) < U32(*Reference, Position + 8))
      fuzz::Echec("an identifier counter went back");
    Fichier.replace(Position + 8, 4, 4, '\0');
    Position += 16 + Taille * U32(Fichier, Position + 4);
  }
  return Fichier;
}

bool Charger(std::string& Erreur) {
  DefinirCheminBaseUtilisateurs(FichierAnnuaire());
  const TOuEchec<> Charge = ChargerBaseUtilisateurs(ConvertirDroits);
  if (!Charge) Erreur = Charge.Echec().Message;
  return Charge.Reussi();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz({kz::AjouterModulesRtl, kz::AjouterModulesOs, kz::AjouterModulesFramework,
                          kz::AjouterModulesContainers, kz::AjouterModulesDatabase, kz::AjouterModulesLocalisation,
                          kz::AjouterModulesTransport, kz::AjouterModulesObjects, kz::AjouterModulesUsers,
                          kz::AjouterModulesServer});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  Reinitialiser();
  const std::string Entree(reinterpret_cast<const char*>(Donnees), Taille);
  fuzz::EcrireFichier(FichierAnnuaire(), Donnees, Taille);
  std::string Erreur;
  if (Charger(Erreur)) {
    const std::string Enregistre = fuzz::LireFichier(FichierAnnuaire());
    Reinitialiser();
    fuzz::EcrireFichier(FichierAnnuaire(), reinterpret_cast<const uint8_t*>(Enregistre.data()), Enregistre.size());
    if (!Charger(Erreur)) fuzz::Echec(("a saved directory does not load again: " + Erreur).c_str());
    const std::string Recharge = fuzz::LireFichier(FichierAnnuaire());
    if (SansCompteurs(Recharge, &Enregistre) != SansCompteurs(Enregistre))
      fuzz::Echec("a saved directory changes when reloaded");
  } else {
    FermerFichierBaseUtilisateurs();
    if (fuzz::LireFichier(FichierAnnuaire()) != Entree) fuzz::Echec("a damaged directory file was written over");
    if (fuzz::LireFichier(FichierAnnuaire() + ".illisible") != Entree) fuzz::Echec("no copy of a damaged file");
  }
  TServicesApplication::ExecuterServices(0);
  return 0;
}

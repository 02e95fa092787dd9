// The user directory's file, loaded from a file as the controller loads it at start-up.
//
// Input: the file's bytes. An input that ends with an integrity record (EmpreinteBaseUtilisateurs.h)
// whose last byte is even is sealed first: its record is made anew over the bytes before it, so that
// what the fuzzer changes in the sections is read past the check, while the other inputs that carry a
// record reach the check itself. Besides crashes, these promises of the loader are checked:
// - a file whose record does not match the bytes before it does not load;
// - a file that loads is saved at once, with the record of what was saved, and what was saved loads
//   again into the same records (the identifier counters may only grow: an administration profile
//   that cannot be made, because a profile of another kind holds its name, takes an identifier at
//   each load);
// - a file that does not load is left byte for byte as it was, with a copy of it beside it.
#include <algorithm>
#include <filesystem>
#include <span>

#include "Fuzz.h"
#include "framework/ServiceVelmora.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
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

std::span<const uint8_t> Octets(const std::string& Texte, std::size_t Taille) {
  return {reinterpret_cast<const uint8_t*>(Texte.data()), Taille};
}

// Whether the file ends with an integrity record, and whether that record is the one of the bytes
// before it.
bool PorteEmpreinte(const std::string& Fichier) {
  return Fichier.size() >= TailleEmpreinte && Fichier.compare(Fichier.size() - TailleEmpreinte, 8, "EMPREINT") == 0;
}
bool EmpreinteJuste(const std::string& Fichier) {
  if (!PorteEmpreinte(Fichier)) return false;
  const auto Attendue = EmpreinteBaseUtilisateurs(Octets(Fichier, Fichier.size() - TailleEmpreinte));
  return Fichier.compare(Fichier.size() - TailleEmpreinte, TailleEmpreinte,
                         std::string(Attendue.begin(), Attendue.end())) == 0;
}

// The record made anew over the bytes before it.
std::string Sceller(std::string Fichier) {
  const auto Empreinte = EmpreinteBaseUtilisateurs(Octets(Fichier, Fichier.size() - TailleEmpreinte));
  std::copy(Empreinte.begin(), Empreinte.end(), Fichier.end() - TailleEmpreinte);
  return Fichier;
}

// The saved file's sections, without their integrity record (which must follow them) and with the
// identifier counters of the four sections zeroed; each counter must be at least the one of Reference.
// Sections are in the versions written: 456, 112, 76 and 16-byte records.
std::string SansCompteurs(std::string Fichier, const std::string* Reference = nullptr) {
  if (!EmpreinteJuste(Fichier)) fuzz::Echec("a saved directory does not end with the integrity record of its sections");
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
  if (Fichier.size() != Position + TailleEmpreinte)
    fuzz::Echec("a saved directory does not end with the integrity record of its sections");
  Fichier.resize(Position);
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
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  Reinitialiser();
  std::string Entree(reinterpret_cast<const char*>(Donnees), Taille);
  if (PorteEmpreinte(Entree) && static_cast<uint8_t>(Entree.back()) % 2 == 0) Entree = Sceller(Entree);
  const bool EmpreinteFausse = PorteEmpreinte(Entree) && !EmpreinteJuste(Entree);
  fuzz::EcrireFichier(FichierAnnuaire(), reinterpret_cast<const uint8_t*>(Entree.data()), Entree.size());
  std::string Erreur;
  if (Charger(Erreur)) {
    if (EmpreinteFausse) fuzz::Echec("a file whose integrity record does not match was loaded");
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

// The resource container of a language module: decoded from its bytes, then loaded from a file as a
// language change loads it, and every resource of its directory read back.
//
// Input: the file's bytes.
#include "Fuzz.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/Ressources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  const auto Decode = DecoderConteneurRessources(std::span<const uint8_t>(Donnees, Taille));
  const bool Valide = Decode.Reussi();
  const std::vector<TEntreeConteneur> Entrees = Decode.ValeurOu({});
  if (!Valide && Decode.Echec().Message.empty()) fuzz::Echec("a refused container says no reason");
  for (const TEntreeConteneur& E : Entrees)
    if (uint64_t{E.Position} + E.Taille > Taille) fuzz::Echec("a resource lies outside the file");

  const std::string Fichier = fuzz::Dossier() + "/module.kzl";
  fuzz::EcrireFichier(Fichier, Donnees, Taille);
  const THandleModule Module = ChargerModuleDonnees(Fichier).ValeurOu(0);
  if ((Module != 0) != Valide) fuzz::Echec("loading and decoding disagree");
  if (Module) {
    std::string Octets;
    for (const TEntreeConteneur& E : Entrees) {
      if (!LireRessource(Module, E.Type, E.Nom, Octets)) fuzz::Echec("a listed resource cannot be read");
      if (Octets.size() != E.Taille) fuzz::Echec("a resource read has the wrong size");
    }
    LibererModule(Module);
  }
  return 0;
}

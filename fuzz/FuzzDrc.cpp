// The "DRC" text of a program module, walked as the dictionary walks it: each "#define" line, then the
// string-table text of its name.
//
// Input: the text's bytes.
#include "Fuzz.h"
#include "localisation/SourcesTraduction.h"
#include "platform/rtl/SysUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  TAnalyseurDrc Analyseur(std::string(reinterpret_cast<const char*>(Donnees), Taille));
  std::string Nom, Texte;
  int32_t Identifiant = 0;
  try {
    for (std::size_t Lignes = 0; Analyseur.Suivant(Nom, Identifiant); ++Lignes) {
      if (Lignes > Taille) fuzz::Echec("more #define lines than bytes");
      Analyseur.TexteDe(Nom, Texte);
    }
  } catch (const EConvertError&) {
  }
  return 0;
}

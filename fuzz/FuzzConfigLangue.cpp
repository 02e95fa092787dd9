// "Config.lng", the language choice next to the program, read from its file as the language change
// reads it, for a few locales.
//
// Input: the file's bytes.
#include "Fuzz.h"
#include "localisation/ChangementDeLangue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  fuzz::EcrireFichier(FichierDonnees("Config.lng"), Donnees, Taille);
  LibererConfigurationLangue();
  std::string Valeur;
  for (const char* Locale : {"fr_FR.UTF-8", "fr", "en_GB", "C", "de_DE@euro"}) NomModuleDeLangue(Locale, Valeur);
  CheminMiseAJour(Valeur);
  // The same text given directly, with a locale that names a language and no country.
  const std::string Texte(reinterpret_cast<const char*>(Donnees), Taille);
  ChoisirModuleDeLangue(Texte, TNomLocale{"fr", ""}, Valeur);
  ChoisirModuleDeLangue(Texte, TNomLocale{"", ""}, Valeur);
  ExtraireCheminMiseAJour(Texte, Valeur);
  return 0;
}

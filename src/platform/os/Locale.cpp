#include "platform/os/Locale.h"

#include <cstdlib>

namespace kz {

namespace {

bool Lettre(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Chiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TNomLocale AnalyserNomLocale(std::string_view Nom) {
  // The codeset and modifier say nothing of the language.
  const std::size_t Fin = Nom.find_first_of(".@");
  if (Fin != std::string_view::npos) Nom = Nom.substr(0, Fin);
  const std::size_t Souligne = Nom.find('_');
  const std::string_view Langue = Nom.substr(0, Souligne);
  const std::string_view Pays = Souligne == std::string_view::npos ? std::string_view() : Nom.substr(Souligne + 1);

  TNomLocale Resultat;
  if (Langue.size() < 2 || Langue.size() > 3) return Resultat;
  for (char c : Langue)
    if (!Lettre(c)) return Resultat;
  // "C" and "POSIX" fail the tests above; so does any other name that is not a language.
  for (char c : Langue) Resultat.Langue += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  bool PaysValide = Pays.size() == 2 || Pays.size() == 3;
  for (char c : Pays) PaysValide = PaysValide && (Pays.size() == 2 ? Lettre(c) : Chiffre(c));
  if (PaysValide)
    for (char c : Pays) Resultat.Pays += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return Resultat;
}

TNomLocale LocaleUtilisateur() {
  for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* Valeur = std::getenv(Variable); Valeur && *Valeur) return AnalyserNomLocale(Valeur);
  return TNomLocale();
}

}  // namespace kz

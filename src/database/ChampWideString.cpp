/*
 * Converts UTF-16 text to Windows-1252 for display, which cannot represent every character, while
 * parameters receive the UTF-16 text itself; they must be TParametreWideString, as the cast is
 * unchecked.
 */
#include "database/ChampWideString.h"

#include "framework/ParametreWideString.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampWideString)

std::string TTraitsChampWideString::EnTexte(const std::u16string& Valeur) { return Utf16VersCp1252(Valeur); }

void TTraitsChampWideString::VersParametre(TCustomParametre* Parametre, const std::u16string& Valeur) {
  static_cast<TParametreWideString*>(Parametre)->SetValeur(Valeur);
}

std::u16string TTraitsChampWideString::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreWideString*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz

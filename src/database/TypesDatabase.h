#pragma once
// The small types every module of the object database shares: the "no article" number, the kinds of
// article objects, and the texts of the enumerations. The instance states, the uniqueness and on-delete
// rules are those of the verification module, which the framework shares with the database.
#include <cstdint>
#include <string>

#include "framework/OptionsVerification.h"

namespace kz {

// Stands for "no article" wherever a number or a row is expected; a row equal to it means "table full".
constexpr int32_t MaxInt = 2147483647;

// Kind of an article object, fixed at its construction.
enum TypeGenreArticle : uint8_t { GA_Persistant = 0, GA_Transitoire = 1, GA_Alias = 2 };

// "EI_Valide", "EI_EnChargement", "EI_Detruite"; "Inconnu" for another value.
inline std::string EtatInstanceEnTexte(int32_t Etat) { return TChaineType::EtatInstanceEnTexte(Etat); }
// "ruiSansRegle", "ruiCleUnique", "ruiCleUniqueSiNonNulle"; "Inconnu" for another value.
inline std::string RegleUniciteEnTexte(int32_t Regle) { return TChaineType::RegleUniciteEnTexte(Regle); }
// "RSR_Suppression", "RSR_SuppressionInterdite", "RSR_ValeurParDefaut"; "Inconnu" for another value.
inline std::string RegleSuppressionReferenceEnTexte(int32_t Regle) {
  return TChaineType::RegleSuppressionReferenceEnTexte(Regle);
}

}  // namespace kz

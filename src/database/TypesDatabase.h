#pragma once
// The small types every module of the object database shares: the "no article" number, the instance
// states, the uniqueness and on-delete rules, the kinds of article objects, and their texts.
#include <cstdint>
#include <string>

namespace kz {

// Stands for "no article" wherever a number or a row is expected; a row equal to it means "table full".
constexpr int32_t MaxInt = 2147483647;

// State of a database object.
enum TypeEtatInstance : uint8_t { EI_Valide = 0, EI_EnChargement = 1, EI_Detruite = 2 };

// Uniqueness rule of an index.
enum TypeRegleUnicite : uint8_t { ruiSansRegle = 0, ruiCleUnique = 1, ruiCleUniqueSiNonNulle = 2 };

// What deleting a referenced article does to the article that references it.
enum TypeRegleSuppressionReference : uint8_t {
  RSR_Suppression = 0,
  RSR_SuppressionInterdite = 1,
  RSR_ValeurParDefaut = 2
};

// Kind of an article object, fixed at its construction.
enum TypeGenreArticle : uint8_t { GA_Persistant = 0, GA_Transitoire = 1, GA_Alias = 2 };

// "EI_Valide", "EI_EnChargement", "EI_Detruite"; "Inconnu" for another value.
std::string EtatInstanceEnTexte(int32_t Etat);
// "ruiSansRegle", "ruiCleUnique", "ruiCleUniqueSiNonNulle"; "Inconnu" for another value.
std::string RegleUniciteEnTexte(int32_t Regle);
// "RSR_Suppression", "RSR_SuppressionInterdite", "RSR_ValeurParDefaut"; "Inconnu" for another value.
std::string RegleSuppressionReferenceEnTexte(int32_t Regle);

}  // namespace kz

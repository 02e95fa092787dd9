/*
 * Turns the numeric codes of instance states, uniqueness rules and on-delete rules into the names
 * of their enumerators, for use as text. The three functions are independent and keep no state.
 */
#include "database/TypesDatabase.h"

namespace kz {

std::string EtatInstanceEnTexte(int32_t Etat) {
  switch (Etat) {
    case EI_Valide:
      return "EI_Valide";
    case EI_EnChargement:
      return "EI_EnChargement";
    case EI_Detruite:
      return "EI_Detruite";
    // Codes arrive as plain int32_t, so a value outside the enumeration is possible and gets a
    // text instead of an error.
    default:
      return "Inconnu";
  }
}

std::string RegleUniciteEnTexte(int32_t Regle) {
  switch (Regle) {
    case ruiSansRegle:
      return "ruiSansRegle";
    case ruiCleUnique:
      return "ruiCleUnique";
    case ruiCleUniqueSiNonNulle:
      return "ruiCleUniqueSiNonNulle";
    default:
      return "Inconnu";
  }
}

std::string RegleSuppressionReferenceEnTexte(int32_t Regle) {
  switch (Regle) {
    case RSR_Suppression:
      return "RSR_Suppression";
    case RSR_SuppressionInterdite:
      return "RSR_SuppressionInterdite";
    case RSR_ValeurParDefaut:
      return "RSR_ValeurParDefaut";
    default:
      return "Inconnu";
  }
}

}  // namespace kz

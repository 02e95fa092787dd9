/*
 * Turns enumeration values and sets into text for display. Single values go through switches that
 * return the enumerator's own spelling. Sets share one routine that scans a range of integers and
 * takes two functions, one testing membership and one naming a member, so option masks and byte
 * sets come out in the same form.
 */
#include "framework/OptionsVerification.h"

#include <functional>

namespace kz {

namespace {

// Each maximal run of members among Premier .. Dernier, as "A" or "A..B", separated by ",", between
// "[" and "]".
std::string EnsembleEnTexte(int32_t Premier, int32_t Dernier, const std::function<bool(int32_t)>& Contient,
                            const std::function<std::string(int32_t)>& Nom) {
  std::string Texte = "[";
  bool PremiereSuite = true;
  int32_t Valeur = Premier;
  while (Valeur <= Dernier) {
    if (!Contient(Valeur)) {
      ++Valeur;
      continue;
    }
    // Fin stretches to the last consecutive member. For the option mask 11 (bits 0, 1 and 3), the
    // first run goes from 0 to 1, the scan resumes at 2, which is absent, and 3 forms a run alone.
    int32_t Fin = Valeur;
    while (Fin < Dernier && Contient(Fin + 1)) ++Fin;
    if (!PremiereSuite) Texte += ",";
    PremiereSuite = false;
    Texte += Nom(Valeur);
    // A run of one member gets its name only; a run of two is already written with "..".
    if (Fin > Valeur) Texte += ".." + Nom(Fin);
    Valeur = Fin + 1;
  }
  return Texte + "]";
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TOptionsVerification)

// --- TChaineVerification

KZ_IMPLEMENTER_CLASSE(TChaineVerification)

std::string TChaineVerification::GenreVerificationEnTexte(int32_t Genre) {
  // The parameter is a plain integer rather than the enumeration, so a stored value outside the
  // range reaches the default.
  switch (Genre) {
    case OV_Globale:
      return "OV_Globale";
    case OV_Partielle:
      return "OV_Partielle";
    default:
      return "Inconnu";
  }
}

std::string TChaineVerification::OptionVerificationEnTexte(int32_t Option) {
  switch (Option) {
    case OV_AvecCorrection:
      return "OV_AvecCorrection";
    case OV_ArretSurErreur:
      return "OV_ArretSurErreur";
    case OV_AvecTrace:
      return "OV_AvecTrace";
    case OV_AvecMessage:
      return "OV_AvecMessage";
    default:
      return "Inconnu";
  }
}

std::string TChaineVerification::OptionsVerificationEnTexte(TypeOptionsVerification Options) {
  // The range ends at OV_AvecMessage, so bits 4 to 7 are not examined: 31 gives the same text as
  // 15.
  return EnsembleEnTexte(
      OV_AvecCorrection, OV_AvecMessage, [Options](int32_t Valeur) { return (Options >> Valeur) & 1u; },
      OptionVerificationEnTexte);
}

// --- TChaineType

KZ_IMPLEMENTER_CLASSE(TChaineType)

std::string TChaineType::EtatInstanceEnTexte(int32_t Etat) {
  // The texts repeat the enumerators by hand; a state added to the enumeration reads "Inconnu"
  // until it has a case here.
  switch (Etat) {
    case EI_Valide:
      return "EI_Valide";
    case EI_EnChargement:
      return "EI_EnChargement";
    case EI_Detruite:
      return "EI_Detruite";
    default:
      return "Inconnu";
  }
}

std::string TChaineType::RegleUniciteEnTexte(int32_t Regle) {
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

std::string TChaineType::RegleSuppressionReferenceEnTexte(int32_t Regle) {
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

// The bound of 255 matters because bitset::test throws for 256; a run reaching the end stops
// there, so {254, 255} gives "[254..255]".
std::string TChaineType::EnsembleOctetsEnTexte(const std::bitset<256>& Ensemble) {
  return EnsembleEnTexte(
      0, 255, [&Ensemble](int32_t Valeur) { return Ensemble.test(static_cast<size_t>(Valeur)); },
      [](int32_t Valeur) { return std::to_string(Valeur); });
}

}  // namespace kz

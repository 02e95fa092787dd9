/*
 * Gives doubles their tolerant order, trace text and eight-byte stream form, and registers the
 * three array shapes. The element comparison passes both values to the shared extended-precision
 * comparison, which settles NaN first, then exact equality, then the tolerance.
 */
#include "containers/ArrayOfDouble.h"

#include <cmath>

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfDouble)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfDouble)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfDouble)

TArrayOfDouble* TMethodesDouble::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                              bool AvecRamasseMiettes) {
  return Create<TArrayOfDouble>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfDouble() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfDouble>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfDouble>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfDouble>();
}

std::string TMethodesDouble::Tracer(const double& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "Double",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", FloatToStr(Valeur)); });
}

int8_t ComparerReelsAbsolu(long double A, long double B) {
  const bool NanA = std::isnan(A), NanB = std::isnan(B);
  // NaN must be settled first: every test below is false for it, so the last line would return 1
  // whichever side held the NaN.
  if (NanA || NanB) return NanA == NanB ? 0 : NanA ? 1 : -1;
  // Equal infinities differ by a NaN, which the tolerance test would not see as equal.
  if (A == B) return 0;
  // Equality here does not chain: 0 equals 0.8e-9 and 0.8e-9 equals 1.6e-9, yet 0 sorts before
  // 1.6e-9. An algorithm that needs a strict weak order, such as std::sort, must not be given this
  // comparison.
  if (std::fabs(A - B) <= 1e-9L) return 0;
  return A < B ? -1 : 1;
}

int8_t TMethodesDouble::Comparer(const double& Valeur1, const double& Valeur2, uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  return ComparerReelsAbsolu(Valeur1, Valeur2);
}

void TMethodesDouble::Ecrire(const double& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

double TMethodesDouble::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  double Valeur = 0.0;
  Formatter->LireDouble(Valeur);
  return Valeur;
}

}  // namespace kz

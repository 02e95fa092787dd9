/*
 * Stores singles but compares and streams them as doubles. Ecrire widens, Lire narrows back and
 * handles values too large for a single itself, and Comparer uses the order declared with the
 * arrays of doubles.
 */
#include "containers/ArrayOfSingle.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "containers/ArrayOfDouble.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfSingle)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfSingle)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfSingle)

TArrayOfSingle* TMethodesSingle::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                              bool AvecRamasseMiettes) {
  return Create<TArrayOfSingle>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfSingle() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfSingle>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfSingle>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfSingle>();
}

std::string TMethodesSingle::Tracer(const float& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  // Widening shows the digits the single really holds: 0.1f is traced as 0.100000001490116, with
  // the separator of the settings.
  return TracerBlocElement(Traceur, "Single",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", FloatToStr(Valeur)); });
}

int8_t TMethodesSingle::Comparer(const float& Valeur1, const float& Valeur2, uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  return ComparerReelsAbsolu(Valeur1, Valeur2);
}

void TMethodesSingle::Ecrire(const float& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(static_cast<double>(Valeur));
}

float TMethodesSingle::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  double Valeur = 0.0;
  // Infinities and NaNs skip the range branch below, since a single can represent them and the
  // final cast is defined for them.
  Formatter->LireDouble(Valeur);
  // A double beyond the range of singles cannot be converted in C++; round it as IEEE does: from
  // FLT_MAX plus half its last unit (2^128 - 2^103, a tie that rounds to even) on, an infinity.
  if (std::isfinite(Valeur) && std::fabs(Valeur) > static_cast<double>(FLT_MAX)) {
    // This is the tie point 2^128 - 2^103, exact as a double. Thus 3.4028235e38, just above
    // FLT_MAX, comes back as FLT_MAX, while 3.5e38 becomes an infinity.
    const double Limite = 0x1.ffffffp+127;
    const float Borne = std::fabs(Valeur) >= Limite ? std::numeric_limits<float>::infinity() : FLT_MAX;
    // Borne is computed from the magnitude, so the sign is put back here: -3.5e38 gives minus
    // infinity.
    return std::signbit(Valeur) ? -Borne : Borne;
  }
  return static_cast<float>(Valeur);
}

}  // namespace kz

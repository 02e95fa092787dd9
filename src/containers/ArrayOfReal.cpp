/*
 * Gives the arrays of reals their tolerant order, their 8-byte stream form, their trace and their
 * registration. Comparer hands both values to ComparerReelsRelatif, so that function alone decides
 * which reals count as the same element.
 */
#include "containers/ArrayOfReal.h"

#include <algorithm>
#include <cmath>

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfReal)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfReal)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfReal)

TArrayOfReal* TMethodesReal::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                          bool AvecRamasseMiettes) {
  return Create<TArrayOfReal>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfReal() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfReal>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfReal>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfReal>();
}

std::string TMethodesReal::Tracer(const double& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "Real",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", FloatToStr(Valeur)); });
}

// Closeness is not transitive: 0 equals 8e-13 and 8e-13 equals 1.6e-12, yet 0 sorts before
// 1.6e-12.
int8_t ComparerReelsRelatif(long double A, long double B) {
  const bool NanA = std::isnan(A), NanB = std::isnan(B);
  // Without this branch a NaN would fail each test below, and both (NaN, 5) and (5, NaN) would
  // answer 1.
  if (NanA || NanB) return NanA == NanB ? 0 : NanA ? 1 : -1;
  // Equal infinities differ by a NaN, which the tolerance test would not see as equal.
  if (A == B) return 0;
  // Using the smaller magnitude gives the same tolerance in either argument order. For 1000000 and
  // 1000000.0000005 it is 1e-6, so they are equal; near zero the floor of 1e-12 takes over.
  const long double Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12L, 1e-12L);
  if (std::fabs(A - B) <= Epsilon) return 0;
  return A < B ? -1 : 1;
}

int8_t TMethodesReal::Comparer(const double& Valeur1, const double& Valeur2, uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  return ComparerReelsRelatif(Valeur1, Valeur2);
}

void TMethodesReal::Ecrire(const double& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

double TMethodesReal::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  double Valeur = 0.0;
  Formatter->LireDouble(Valeur);
  return Valeur;
}

}  // namespace kz

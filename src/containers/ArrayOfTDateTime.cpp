/*
 * Gives the date-time arrays an exact order, a readable trace, a factory and registration by name.
 * Unlike the arrays of reals, no tolerance applies, so date-times a tiny fraction of a second
 * apart stay separate elements.
 */
#include "containers/ArrayOfTDateTime.h"

#include <cmath>

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfTDateTime)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfTDateTime)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfTDateTime)

TArrayOfTDateTime* TMethodesTDateTime::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                    bool AvecRamasseMiettes) {
  return Create<TArrayOfTDateTime>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfTDateTime() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfTDateTime>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfTDateTime>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfTDateTime>();
}

int8_t TMethodesTDateTime::Comparer(const TDateTime& Valeur1, const TDateTime& Valeur2, uintptr_t Critere,
                                    int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  const bool Nan1 = std::isnan(Valeur1), Nan2 = std::isnan(Valeur2);
  // NaNs must be settled first: both tests of the next line are false for a NaN, which would make
  // it equal to every date while the dates still differ from one another.
  if (Nan1 || Nan2) return Nan1 == Nan2 ? 0 : Nan1 ? 1 : -1;
  // For example, 1.25 (06:00) against 1.5 (noon of the same day) gives -1.
  return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
}

std::string TMethodesTDateTime::Tracer(const TDateTime& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TDateTime",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", DateTimeToStr(Valeur)); });
}

}  // namespace kz

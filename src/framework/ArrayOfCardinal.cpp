/*
 * Defines the three cardinal array classes, with the trace of one number and the creation of an
 * array. The element operations come from TMethodesCardinal, which the array templates take as a
 * parameter.
 */
#include "framework/ArrayOfCardinal.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfCardinal)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfCardinal)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfCardinal)

std::string TMethodesCardinal::Tracer(const uint32_t& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "CARDINAL",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", std::to_string(Valeur)); });
}

TArrayOfCardinal* TMethodesCardinal::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                  bool AvecRamasseMiettes) {
  // Makes the TArrayOfCardinal shape whatever the arguments, not the paged or fixed one.
  return Create<TArrayOfCardinal>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

// Must run before a stream naming these classes is read.
void InitialiserArrayOfCardinal() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfCardinal>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfCardinal>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfCardinal>();
}

}  // namespace kz

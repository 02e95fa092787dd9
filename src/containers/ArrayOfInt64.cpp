/*
 * Holds the parts of the signed 64-bit arrays that are not inline in the header: a factory, the
 * trace of one element, and the registration that has to run before a stream can name these
 * classes.
 */
#include "containers/ArrayOfInt64.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfInt64)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfInt64)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfInt64)

TArrayOfInt64* TMethodesInt64::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                            bool AvecRamasseMiettes) {
  // The result is the plain TArrayOfInt64 whatever the arguments, not the paged or fixed shape.
  return Create<TArrayOfInt64>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfInt64() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfInt64>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfInt64>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfInt64>();
}

std::string TMethodesInt64::Tracer(const int64_t& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "INT64",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", std::to_string(Valeur)); });
}

}  // namespace kz

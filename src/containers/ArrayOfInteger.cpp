/*
 * Completes TMethodesInteger and the signed 32-bit arrays built on it, with creation, tracing and
 * registration by name; ordering and stream access are inline in the header.
 */
#include "containers/ArrayOfInteger.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfInteger)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfInteger)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfInteger)

TArrayOfInteger* TMethodesInteger::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                bool AvecRamasseMiettes) {
  // TMethodesInteger is declared while TArrayOfInteger is still incomplete, so the creation is
  // written here, where the class is fully defined.
  return Create<TArrayOfInteger>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfInteger() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfInteger>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfInteger>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfInteger>();
}

std::string TMethodesInteger::Tracer(const int32_t& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  // The text is plain decimal without grouping, so -1200 gives "-1200".
  return TracerBlocElement(Traceur, "INTEGER",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", std::to_string(Valeur)); });
}

}  // namespace kz

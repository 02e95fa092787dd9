/*
 * Supplies the out-of-line half of the Boolean element policy: the trace text, the factory for the
 * plain array and the registration of the three array shapes, while copy, order and stream form
 * stay inline in the header.
 */
#include "containers/ArrayOfBooleen.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfBooleen)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfBooleen)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfBooleen)

TArrayOfBooleen* TMethodesBooleen::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                bool AvecRamasseMiettes) {
  return Create<TArrayOfBooleen>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfBooleen() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfBooleen>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfBooleen>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfBooleen>();
}

std::string TMethodesBooleen::Tracer(const uint8_t& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  // The test is against zero, so a held byte of 2 traces as "True" exactly like 1.
  return TracerBlocElement(
      Traceur, "Booleen", [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", Valeur != 0 ? "True" : "False"); });
}

}  // namespace kz

/*
 * Supplies the out-of-line parts of the identifier type: its trace, its array factory and its
 * exchange with command parameters. They stay out of the header because they need the complete
 * array or parameter class.
 */
#include "network/netbase/Ident.h"

#include "network/netbase/ParametreIdent.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfIdent)
KZ_IMPLEMENTER_CLASSE(TChampIdent)

std::string TMethodesIdent::Tracer(const TypeIdent& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "Ident",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", std::to_string(Valeur)); });
}

TArrayOfIdent* TMethodesIdent::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                            bool AvecRamasseMiettes) {
  return Create<TArrayOfIdent>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void TTraitsChampIdent::VersParametre(TCustomParametre* Parametre, const TypeIdent& Valeur) {
  // The cast is unchecked: the caller must pass a TParametreIdent, here and in DepuisParametre.
  static_cast<TParametreIdent*>(Parametre)->SetValeur(Valeur);
}

TypeIdent TTraitsChampIdent::DepuisParametre(TCustomParametre* Parametre) {
  return static_cast<TParametreIdent*>(Parametre)->GetValeur();
}

}  // namespace kz

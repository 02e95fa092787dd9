/*
 * Defines the array of counted interface references, the creation of one, and an element trace
 * that shows no value.
 */
#include "framework/ArrayOfInterface.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfIInterface)

std::string TMethodesIInterface::Tracer(const TInterfaceCompte& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Valeur;
  (void)Detail;
  // The empty text leaves just the labelled block; neither the reference nor its address appears.
  return TracerBlocElement(Traceur, "IInterface", [](TCustomTraceur*) { return std::string(); });
}

TArrayOfIInterface* TMethodesIInterface::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                      bool AvecRamasseMiettes) {
  return Create<TArrayOfIInterface>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

}  // namespace kz

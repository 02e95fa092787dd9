/*
 * Supplies the tracing, creation and walking of lists of data connectors. Elements are stored as
 * general counted interfaces, and Connecteur asks each one for IConnecteurDeDonnee when it is
 * read.
 */
#include "network/netbase/ConnecteurDeDonnee.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfIConnecteurDeDonnee)

std::string TMethodesIConnecteurDeDonnee::Tracer(const TInterfaceCompte& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  if (!Valeur.Get()) return std::string();
  return TracerBlocElement(Traceur, "IConnecteurDeDonnee", [](TCustomTraceur*) { return std::string(); });
}

TArrayOfIConnecteurDeDonnee* TMethodesIConnecteurDeDonnee::CreerTableau(int32_t ElementsParPage, bool Dynamique,
                                                                        bool LibererElements, bool AvecRamasseMiettes) {
  return Create<TArrayOfIConnecteurDeDonnee>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

// The result is a plain pointer that holds no reference of its own, so the element must stay alive
// elsewhere, normally in the list, while it is used.
IConnecteurDeDonnee* TArrayOfIConnecteurDeDonnee::Connecteur(int32_t Rang) const {
  return Supports<IConnecteurDeDonnee>(GetElement(Rang).Get());
}

std::unique_ptr<TIterateurConnecteurs> GetEnumerator(const TArrayOfIConnecteurDeDonnee* Tableau) {
  return std::make_unique<TIterateurConnecteurs>(Tableau);
}

}  // namespace kz

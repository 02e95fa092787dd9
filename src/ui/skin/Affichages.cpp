/*
 * Gives typed access to a tab's collection by casting what the base class answers. An object that
 * is not a TAffichage comes back as null, just like an unknown key, a position out of range or no
 * current object.
 */
#include "ui/skin/Affichages.h"

#include "ui/skin/Affichage.h"
#include "ui/skin/Onglet.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAffichages)

TAffichages::TAffichages(TOnglet* AProprietaire) : TCollectionAffichage(AProprietaire) {}

TAffichage* TAffichages::TrouverAffichage(const std::string& Cle) const {
  return dynamic_cast<TAffichage*>(Trouver(Cle));
}

TAffichage* TAffichages::AffichageCourant() const { return dynamic_cast<TAffichage*>(Courant()); }

void TAffichages::SetAffichageCourant(TAffichage* Affichage) { SetCourant(Affichage); }

TAffichage* TAffichages::Affichage(int32_t Position) const { return dynamic_cast<TAffichage*>(Objet(Position)); }

}  // namespace kz

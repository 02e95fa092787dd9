/*
 * Narrows the results of the display collection's lookups to tabs with a dynamic cast, an item of
 * another class coming back as null.
 */
#include "ui/skin/Onglets.h"

#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/Onglet.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TOnglets)

TOnglets::TOnglets(TGroupeDeTravail* AProprietaire) : TCollectionAffichage(AProprietaire) {}

TOnglet* TOnglets::TrouverOnglet(const std::string& Cle) const { return dynamic_cast<TOnglet*>(Trouver(Cle)); }

TOnglet* TOnglets::OngletCourant() const { return dynamic_cast<TOnglet*>(Courant()); }

}  // namespace kz

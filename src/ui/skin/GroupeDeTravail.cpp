/*
 * Gives a display tree's root its own tab collection; Onglets casts unchecked, relying on the
 * constructor's TOnglets.
 */
#include "ui/skin/GroupeDeTravail.h"

#include "ui/skin/Onglets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TGroupeDeTravail)

TGroupeDeTravail::TGroupeDeTravail(const std::string& ACle) : TObjetAffichage(ACle) {
  DefinirEnfants(Create<TOnglets>(this));
}

TOnglets* TGroupeDeTravail::Onglets() const { return static_cast<TOnglets*>(Enfants()); }

}  // namespace kz

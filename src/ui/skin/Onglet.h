#pragma once
// TOnglet: a tab of a work group. Its children are displays (TAffichages); its colours are its work
// group's (selection Couleur6, background Couleur4, highlight Couleur6, light Couleur1), or the
// platform's defaults outside any work group.
#include <string>

#include "ui/skin/ObjetAffichage.h"

namespace kz {

class TAffichages;
class TGroupeDeTravail;
class TOnglets;

class TOnglet : public TObjetAffichage {
  KZ_CLASSE(TOnglet, TObjetAffichage)
 public:
  // Also makes its (empty) display collection. See TObjetAffichage for a key already taken.
  TOnglet(TCollectionAffichage* ACollection, const std::string& ACle);

  TAffichages* Affichages() const;
  // The owner of the tab's collection, null outside a work group.
  TGroupeDeTravail* GroupeDeTravail() const;

  TColor CouleurSelection() const override;
  TColor CouleurFond() const override;
  TColor CouleurSurbrillance() const override;
  TColor CouleurClaire() const override;
};

}  // namespace kz

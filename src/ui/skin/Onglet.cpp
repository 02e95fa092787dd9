/*
 * Builds a tab with its own collection of displays and answers its colours by asking the work
 * group above it. The group is looked up at each call and nothing is cached, so moving or
 * recolouring the group needs no notice here.
 */
#include "ui/skin/Onglet.h"

#include "ui/skin/Affichages.h"
#include "ui/skin/GroupeDeTravail.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TOnglet)

TOnglet::TOnglet(TCollectionAffichage* ACollection, const std::string& ACle) : TObjetAffichage(ACollection, ACle) {
  DefinirEnfants(Create<TAffichages>(this));
}

// The static cast holds as long as the children stay the TAffichages made in the constructor.
TAffichages* TOnglet::Affichages() const { return static_cast<TAffichages*>(Enfants()); }

TGroupeDeTravail* TOnglet::GroupeDeTravail() const { return dynamic_cast<TGroupeDeTravail*>(Parent()); }

TColor TOnglet::CouleurSelection() const {
  const TGroupeDeTravail* G = GroupeDeTravail();
  return G ? G->JeuxCouleurs().Couleur6 : 0;
}

TColor TOnglet::CouleurFond() const {
  const TGroupeDeTravail* G = GroupeDeTravail();
  return G ? G->JeuxCouleurs().Couleur4 : clBtnFace;
}

TColor TOnglet::CouleurSurbrillance() const {
  const TGroupeDeTravail* G = GroupeDeTravail();
  return G ? G->JeuxCouleurs().Couleur6 : clHighlight;
}

TColor TOnglet::CouleurClaire() const {
  const TGroupeDeTravail* G = GroupeDeTravail();
  return G ? G->JeuxCouleurs().Couleur1 : 0;
}

}  // namespace kz

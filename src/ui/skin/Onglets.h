#pragma once
// TOnglets: the tabs of one work group, a display collection whose results are typed.
#include <string>

#include "ui/skin/CollectionAffichage.h"

namespace kz {

class TGroupeDeTravail;
class TOnglet;

class TOnglets : public TCollectionAffichage {
  KZ_CLASSE(TOnglets, TCollectionAffichage)
 public:
  explicit TOnglets(TGroupeDeTravail* AProprietaire = nullptr);

  TOnglet* TrouverOnglet(const std::string& Cle) const;
  TOnglet* OngletCourant() const;
};

}  // namespace kz

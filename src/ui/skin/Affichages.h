#pragma once
// TAffichages: the displays of one tab, a display collection whose results are typed.
#include <cstdint>
#include <string>

#include "ui/skin/CollectionAffichage.h"

namespace kz {

class TAffichage;
class TOnglet;

class TAffichages : public TCollectionAffichage {
  KZ_CLASSE(TAffichages, TCollectionAffichage)
 public:
  explicit TAffichages(TOnglet* AProprietaire = nullptr);

  TAffichage* TrouverAffichage(const std::string& Cle) const;
  TAffichage* AffichageCourant() const;
  void SetAffichageCourant(TAffichage* Affichage);
  TAffichage* Affichage(int32_t Position) const;
};

}  // namespace kz

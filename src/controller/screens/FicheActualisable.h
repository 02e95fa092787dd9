#pragma once
// IFicheActualisable: what every screen of the main window answers, so that the window can rebuild
// the screen shown after a change made elsewhere (the directory changed, the server started or
// stopped, a program connected).
#include <cstdint>

#include "network/users/BaseUtilisateurs.h"
#include "platform/rtl/System.h"

namespace kz {

class IFicheActualisable {
 public:
  KZ_IID("{B808E322-313A-4640-8F3C-6D0EC8F9FA93}")
  // Shows again what the screen shows, from the directory and the server as they are now.
  virtual void Actualiser() = 0;
  // The directory told a change of one record (aGenre, aIdent) of aTable: the screen shows it again.
  // A screen that reads a model of its rows (ModeleEcran.h) reads that record alone when it can; by
  // default the whole screen is rebuilt.
  virtual void ActualiserEnregistrement(TypeTableBaseUtilisateurs aTable, TypeGenreModif aGenre, uint32_t aIdent) {
    (void)aTable;
    (void)aGenre;
    (void)aIdent;
    Actualiser();
  }

 protected:
  ~IFicheActualisable() = default;
};

// The screen's interface, null when it has none (asked of the object's own table).
inline IFicheActualisable* FicheActualisable(TObject* Ecran) {
  return Ecran ? static_cast<IFicheActualisable*>(Ecran->GetInterface(IFicheActualisable::IID)) : nullptr;
}

}  // namespace kz

#pragma once
// IFicheActualisable: what every screen of the main window answers, so that the window can rebuild
// the screen shown after a change made elsewhere (the directory changed, the server started or
// stopped, a program connected).
#include "platform/rtl/System.h"

namespace kz {

class IFicheActualisable {
 public:
  KZ_IID("{B808E322-313A-4640-8F3C-6D0EC8F9FA93}")
  // Shows again what the screen shows, from the directory and the server as they are now.
  virtual void Actualiser() = 0;

 protected:
  ~IFicheActualisable() = default;
};

// The screen's interface, null when it has none (asked of the object's own table).
inline IFicheActualisable* FicheActualisable(TObject* Ecran) {
  return Ecran ? static_cast<IFicheActualisable*>(Ecran->GetInterface(IFicheActualisable::IID)) : nullptr;
}

}  // namespace kz

#pragma once
// ITransmetteurActivation: a container that passes its Enabled state down to its children. A child
// that answers the interface itself is left to pass the state on when its own Enabled changes; the
// others are walked through.
#include "framework/ObjetInterfacable.h"
#include "platform/gui/Controls.h"

namespace kz {

class ITransmetteurActivation : public virtual IInterface {
 public:
  KZ_IID("{FA3FC292-502A-49F1-B424-7FA518C6347D}")
  virtual TNotifyEvent GetSurActivation() = 0;
  virtual void SetSurActivation(TNotifyEvent Evenement) = 0;
  virtual void TransmettreActivation(bool Actif) = 0;
};

class TVMTransmetteurActivation : public TObjetInterfacable, public ITransmetteurActivation {
  KZ_CLASSE(TVMTransmetteurActivation, TObjetInterfacable)
  KZ_INTERFACES(ITransmetteurActivation)
 public:
  explicit TVMTransmetteurActivation(TWinControl* Controle) : FControle(Controle) {}

  TNotifyEvent GetSurActivation() override { return FSurActivation; }
  void SetSurActivation(TNotifyEvent Evenement) override { FSurActivation = std::move(Evenement); }
  // Every child (but the excluded ones) takes Actif; then SurActivation when Actif; then the control
  // is invalidated.
  void TransmettreActivation(bool Actif) override;
  // The walk: Enabled := Actif on each child not in Exclus, and on to the children of those that do
  // not pass the state on themselves.
  static void ActiverControles(TWinControl* Controle, bool Actif, const std::vector<TControl*>& Exclus = {});

 private:
  TWinControl* FControle;
  TNotifyEvent FSurActivation;
};

}  // namespace kz

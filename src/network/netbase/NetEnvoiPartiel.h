#pragma once
// The partial-send flag that network files and data objects expose through IEnvoiPartiel. The owner
// answers the interface itself: its DebuterEnvoiPartiel and TerminerEnvoiPartiel are its own
// operations; GetEnvoiPartiel and SetEnvoiPartiel are those of its TNetEnvoiPartiel delegate, made on
// first use.
#include "framework/ObjetInterfacable.h"

namespace kz {

class IEnvoiPartiel : public virtual IInterface {
 public:
  KZ_IID("{79809FF8-A5A9-47E5-A885-26BF29C359D1}")
  virtual void DebuterEnvoiPartiel() = 0;
  virtual void TerminerEnvoiPartiel() = 0;
  virtual bool GetEnvoiPartiel() = 0;
  virtual void SetEnvoiPartiel(bool Valeur) = 0;
};

class TNetEnvoiPartiel : public TObjetInterfacable {
  KZ_CLASSE(TNetEnvoiPartiel, TObjetInterfacable)
 public:
  TNetEnvoiPartiel() = default;
  // Controleur: the owner. The flag starts False.
  explicit TNetEnvoiPartiel(IInterface* Controleur) : TObjetInterfacable(Controleur) {}
  // The flag goes back to False first (FinEnvoiPartiel runs when it was set).
  void BeforeDestruction() override;

  bool GetEnvoiPartiel() const { return FEnvoiPartiel; }
  // Nothing when unchanged; otherwise stores it, then DebutEnvoiPartiel (True) or FinEnvoiPartiel.
  void SetEnvoiPartiel(bool Valeur);

  virtual void DebutEnvoiPartiel() {}
  virtual void FinEnvoiPartiel() {}

 private:
  bool FEnvoiPartiel = false;
};

}  // namespace kz

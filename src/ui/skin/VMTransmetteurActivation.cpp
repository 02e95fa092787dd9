/*
 * Pushes one enabled state down a control tree, then notifies and repaints the container at its
 * top.
 */
#include "ui/skin/VMTransmetteurActivation.h"

#include <algorithm>

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMTransmetteurActivation)

void TVMTransmetteurActivation::ActiverControles(TWinControl* Controle, bool Actif,
                                                 const std::vector<TControl*>& Exclus) {
  if (!Controle) return;
  for (int32_t I = 0; I < Controle->ControlCount(); ++I) {
    TControl* C = Controle->Controls(I);
    // An excluded control is skipped with its whole subtree, because the continue also bypasses
    // the recursion below.
    if (std::find(Exclus.begin(), Exclus.end(), C) != Exclus.end()) continue;
    C->SetEnabled(Actif);
    if (!Supports<ITransmetteurActivation>(C))
      if (auto* W = dynamic_cast<TWinControl*>(C)) ActiverControles(W, Actif, Exclus);
  }
}

void TVMTransmetteurActivation::TransmettreActivation(bool Actif) {
  ActiverControles(FControle, Actif);
  if (Actif && FSurActivation) FSurActivation(FControle);
  if (FControle) FControle->Invalidate();
}

}  // namespace kz

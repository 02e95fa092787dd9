/*
 * Closes a box by timer: SetDelai creates or restarts the timer, and its tick ends the box.
 */
#include "ui/skin/VMMessagesAvecDelai.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomDelai)
KZ_IMPLEMENTER_CLASSE(TVMSkinBoiteDeDialogueNCheckBoxAvecDelai)
KZ_IMPLEMENTER_CLASSE(TVMConfirmationNCheckBoxAvecDelai)
KZ_IMPLEMENTER_CLASSE(TVMInformationNCheckBoxAvecDelai)
KZ_IMPLEMENTER_CLASSE(TVMMrFicheNCheckBoxAvecDelai)

TVMCustomDelai::~TVMCustomDelai() = default;

int32_t TVMCustomDelai::GetDelai() { return FMinuterie ? static_cast<int32_t>(FMinuterie->Interval()) : 0; }

void TVMCustomDelai::SetDelai(int32_t Ms) {
  if (Ms == 0) {
    // The weak reference empties with the timer, so GetDelai then answers 0.
    if (TTimer* M = FMinuterie.get()) M->Free();
    return;
  }
  if (!FMinuterie) {
    auto* M = Create<TTimer>(FBoite);
    M->SetOnTimer([this](TObject*) { FermerSurDelai(); });
    FMinuterie.Assigner(M);
  }
  FMinuterie->SetEnabled(false);
  // A negative delay becomes 1 millisecond; switching off and on restarts the count.
  FMinuterie->SetInterval(static_cast<uint32_t>(std::max(Ms, 1)));
  FMinuterie->SetEnabled(true);
}

void TVMCustomDelai::FermerSurDelai() {
  // Stopped first, so the delay fires once.
  if (FMinuterie) FMinuterie->SetEnabled(false);
  if (FBoite->Modal())
    FBoite->SetModalResult(mrOk);
  else
    FBoite->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace kz

/*
 * Makes frames in two steps: the constructor sets the control's style, then AfterConstruction asks
 * the virtual InitialiserDepuisRessource for the content, because a virtual call made inside a
 * constructor would not reach a descendant's override.
 */
#include "ui/controls/VMFrame.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomFrame)
KZ_IMPLEMENTER_CLASSE(TVMFrame)

TVMCustomFrame::TVMCustomFrame(TComponent* Owner) : TScrollingWinControl(Owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
  SetParentColor(true);
}

void TVMCustomFrame::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  if (!InitialiserDepuisRessource()) SetBounds(Left(), Top(), 320, 240);
}

bool TVMCustomFrame::InitialiserDepuisRessource() {
  // Exact class comparison, not inheritance: a descendant that inherits this method goes on to the
  // throw.
  if (&ClassType() == &TVMFrame::StaticClass() || &ClassType() == &TVMCustomFrame::StaticClass()) return false;
  throw EResNotFound(Format("Ressource %s non trouvée", {ClassName()}));
}

TVMCustomFrame* TVMCustomFrame::CreerDeClasse(const TClass* Classe, TComponent* Owner) {
  const auto* M = MetaclasseSi<TMetaclasse>(Classe);
  if (!M) throw EInvalidCast("Classe de cadre invalide");
  return M->CreerFrame(Owner);
}

TVMFrame::TVMFrame(TComponent* Owner) : TVMCustomFrame(Owner) {}

}  // namespace kz

/*
 * Rounds a panel's window through its FArrondi delegate. Resize only marks the region as out of
 * date; the next Paint lets the delegate rebuild it and draw the border on top of the panel's own
 * painting.
 */
#include "ui/skin/VMPanelArrondi.h"

#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomPanelArrondi)
KZ_IMPLEMENTER_CLASSE(TVMPanelArrondi)

TVMCustomPanelArrondi::TVMCustomPanelArrondi(TComponent* Owner)
    : TCustomPanel(Owner), FArrondi(Create<TVMCustomArrondi>(this)) {
  FArrondi->SetLargeurBordure(1);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  TVMCustomPanelArrondi::SetBorderWidth(0);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  Font()->SetStyle(0);
  Font()->SetColor(clBlack);
  SetParentColor(true);
}

// The region DessinerContour makes is the window's from then on.
TVMCustomPanelArrondi::~TVMCustomPanelArrondi() = default;

void* TVMCustomPanelArrondi::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  return TCustomPanel::GetInterface(IID);
}

void TVMCustomPanelArrondi::Paint() {
  TCustomPanel::Paint();
  DessinerContour();
}

void TVMCustomPanelArrondi::DessinerContour() {
  FArrondi->DessinerContour(true, *Canvas(), ClientRect(), FRegionFenetre);
}

void TVMCustomPanelArrondi::Resize() {
  // Marked before the inherited call, so a painting it sets off already works with the new size;
  // the old region would clip the panel wrongly.
  FArrondi->SetRegionARecalculer(true);
  TCustomPanel::Resize();
}

}  // namespace kz

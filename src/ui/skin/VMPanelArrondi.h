#pragma once
// TVMCustomPanelArrondi / TVMPanelArrondi: a panel whose window is rounded (IArrondi, by its
// delegate): radius 8, every corner but the top-left one, following its rounded ancestor; no bevel,
// "Arial" 8 black, its parent's colour. The region is given to the window at the first painting after
// a change, and the border drawn along it when asked.
#include <cstdint>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Regions.h"
#include "ui/skin/VMArrondi.h"

namespace kz {

class TVMCustomPanelArrondi : public TCustomPanel {
  KZ_CLASSE(TVMCustomPanelArrondi, TCustomPanel)
 public:
  explicit TVMCustomPanelArrondi(TComponent* Owner);
  ~TVMCustomPanelArrondi() override;

  TVMCustomArrondi* Arrondi() const { return FArrondi.get(); }
  void* GetInterface(const TGUID& IID) override;

  // The panel's painting, then the region and the border.
  void Paint() override;
  void Resize() override;

 protected:
  // The region (when to be rebuilt) and the border.
  void DessinerContour();

 private:
  TPtr<TVMCustomArrondi> FArrondi;
  HRGN FRegionFenetre = nullptr;  // given to the window, which owns it
};

class TVMPanelArrondi : public TVMCustomPanelArrondi {
  KZ_CLASSE(TVMPanelArrondi, TVMCustomPanelArrondi)
 public:
  explicit TVMPanelArrondi(TComponent* Owner) : TVMCustomPanelArrondi(Owner) {}
};

}  // namespace kz

#pragma once
// TVMCustomGroupBox: a group box whose rounded 1-pixel frame and caption lie in its non-client area:
// a band as high as the font's "W" above the client area, BorderWidth around it, the frame running
// through the middle of the caption line. It passes Enabled down to its children (GestionActivation)
// and answers IArrondi and ITransmetteurActivation through its delegates.
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMTransmetteurActivation.h"

namespace kz {

class TVMCustomGroupBox : public TCustomGroupBox {
  KZ_CLASSE(TVMCustomGroupBox, TCustomGroupBox)
 public:
  explicit TVMCustomGroupBox(TComponent* Owner);
  ~TVMCustomGroupBox() override;

  TVMCustomArrondi* Arrondi() const { return FArrondi.get(); }
  bool GestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool V) { FGestionActivation = V; }
  TColor CouleurTexteInactif() const { return FCouleurTexteInactif; }
  void SetCouleurTexteInactif(TColor V);
  // At least the border's width + round(radius × 0.3), so the client area stays off the corners.
  void SetBorderWidth(int32_t Valeur) override;
  void SetEnabled(bool Valeur) override;
  // The frame computed again, then the platform's invalidation.
  void Invalidate() override;

  // The band's height: the height of "W" in the font.
  int32_t HauteurTitre();
  void WMNCCalcSize(TRect& Zone) const override;
  void WMNCPaint(TCanvas& Canevas) override;

  void* GetInterface(const TGUID& IID) override;

 protected:
  void Resize() override;
  void FontChanged() override;
  void TextChanged() override;
  void ColorChanged() override;
  // The frame and the band in window coordinates, for WMNCPaint (TVMCustomCheckBoxGroupBox adds the
  // caption's check box after them).
  void PeindreCadre(TCanvas& Canevas);
  // How much the band grows beyond the font's "W" (the caption's check box).
  virtual int32_t SupplementTitre() const { return 0; }

 private:
  TPtr<TVMCustomArrondi> FArrondi;
  TPtr<TVMTransmetteurActivation> FTransmetteur;
  HRGN FRegionCadre = nullptr;
  bool FGestionActivation = true;
  TColor FCouleurTexteInactif;
  int32_t FHauteurTitre = 0;
};

class TVMGroupBox : public TVMCustomGroupBox {
  KZ_CLASSE(TVMGroupBox, TVMCustomGroupBox)
 public:
  explicit TVMGroupBox(TComponent* Owner) : TVMCustomGroupBox(Owner) {}
};

}  // namespace kz

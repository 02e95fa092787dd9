/*
 * Draws a group box whose frame and caption lie outside the client area, and keeps its geometry in
 * step with the font, the text and the size. FHauteurTitre is the shared value: it is measured
 * when the font changes, then read by WMNCCalcSize to reserve the band and by PeindreCadre to
 * paint it. Both add SupplementTitre, so a subclass that enlarges the band changes the layout and
 * the drawing together.
 */
#include "ui/skin/VMGroupBox.h"

#include <cmath>

#include "platform/gui/DrawText.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomGroupBox)
KZ_IMPLEMENTER_CLASSE(TVMGroupBox)

namespace {

// Measures on a canvas of its own, so the constructor can call it without the control's canvas.
int32_t HauteurW(const TFont& Police) {
  TCanvas C;
  C.Font()->Assign(Police);
  return C.TextHeight("W");
}

}  // namespace

TVMCustomGroupBox::TVMCustomGroupBox(TComponent* Owner)
    : TCustomGroupBox(Owner), FCouleurTexteInactif(JeuCouleursDefaut().Couleur4) {
  FArrondi.reset(Create<TVMCustomArrondi>(this));
  FArrondi->SetRayonCourbure(8);
  FArrondi->SetCoinsArrondis(CoinsArrondisDefaut);
  FArrondi->SetParentRayonCourbure(true);
  FArrondi->SetParentCoinsArrondis(true);
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->GetCouleurBordure()->SetCouleurActive(JeuCouleursDefaut().Couleur4);
  FArrondi->GetCouleurBordure()->SetCouleurInactive(JeuCouleursDefaut().Couleur4);
  FTransmetteur.reset(Create<TVMTransmetteurActivation>(this));
  // A frame around other controls shows no focus and takes no key: its controls are the stops.
  SetTabStop(false);
  DonnerPoliceControles(*this);
  SetParentColor(true);
  // Measured after DonnerPoliceControles, so that the height is that of the font finally in place.
  FHauteurTitre = HauteurW(*Font());
  TVMCustomGroupBox::SetBorderWidth(10);
}

TVMCustomGroupBox::~TVMCustomGroupBox() { DeleteObject(FRegionCadre); }

void* TVMCustomGroupBox::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  if (void* I = InterfaceDeleguee<ITransmetteurActivation>(IID, FTransmetteur.get())) return I;
  return TCustomGroupBox::GetInterface(IID);
}

void TVMCustomGroupBox::SetCouleurTexteInactif(TColor V) {
  FCouleurTexteInactif = V;
  Invalidate();
}

// With a radius of 8 and a 1-pixel border the minimum is 1 + round(2.4) = 3, so the constructor's
// 10 stands. FArrondi must exist before this is called.
void TVMCustomGroupBox::SetBorderWidth(int32_t Valeur) {
  const auto Minimum = static_cast<int32_t>(FArrondi->GetLargeurBordure()) +
                       static_cast<int32_t>(std::lround(FArrondi->GetRayonCourbure() * 0.3));
  TCustomGroupBox::SetBorderWidth(std::max(Valeur, Minimum));
}

void TVMCustomGroupBox::SetEnabled(bool Valeur) {
  TCustomGroupBox::SetEnabled(Valeur);
  if (FGestionActivation) FTransmetteur->TransmettreActivation(Valeur);
}

void TVMCustomGroupBox::Invalidate() {
  // FArrondi is null until the constructor has made it, and an invalidation may come before that.
  if (FArrondi) FArrondi->ActualiserCadre();
  TCustomGroupBox::Invalidate();
}

int32_t TVMCustomGroupBox::HauteurTitre() { return FHauteurTitre; }

void TVMCustomGroupBox::WMNCCalcSize(TRect& Zone) const {
  TCustomGroupBox::WMNCCalcSize(Zone);
  Zone.Top += FHauteurTitre + SupplementTitre();
}

void TVMCustomGroupBox::WMNCPaint(TCanvas& Canevas) { PeindreCadre(Canevas); }

// For a band of 16, a BorderWidth of 10 and a client area of 180 x 100, the contour's rectangle is
// (0, 11, 200, 136). The background is filled first, then the frame is drawn, then the caption,
// whose opaque background interrupts the frame line behind it.
void TVMCustomGroupBox::PeindreCadre(TCanvas& Canevas) {
  const int32_t T = FHauteurTitre + SupplementTitre();
  const int32_t B = BorderWidth();
  const int32_t Largeur = ClientWidth() + 2 * B;
  // The borders around the client area take the background (the platform's frame).
  Canevas.Brush()->SetStyle(bsSolid);
  Canevas.Brush()->SetColor(Color());
  Canevas.FillRect(Rect(0, 0, Width(), Height()));
  FArrondi->DessinerContour(false, Canevas, Rect(0, T / 2 + 3, Largeur, ClientHeight() + T + 2 * B), FRegionCadre);
  if (Caption().empty()) return;
  // The caption on the band, over the frame.
  Canevas.Font()->Assign(*Font());
  // The font's own colour is not used: an enabled caption is black.
  Canevas.Font()->SetColor(Enabled() ? clBlack : FCouleurTexteInactif);
  Canevas.Brush()->SetColor(Color());
  Canevas.SetBkMode(OPAQUE);
  const int32_t L = Canevas.TextWidth(Caption());
  const int32_t X = UseRightToLeftReading() ? Largeur - L : 0;
  TRect Zone = Rect(X, 0, X + L, FHauteurTitre);
  DrawText(Canevas, Caption(), Zone, DT_SINGLELINE | DT_NOCLIP | (UseRightToLeftReading() ? DT_RTLREADING : 0));
}

void TVMCustomGroupBox::Resize() {
  if (FArrondi) FArrondi->SetRegionARecalculer(true);
  TCustomGroupBox::Resize();
}

// The new height must be stored before ActualiserNonClient, because WMNCCalcSize reads the stored
// value and does not measure.
void TVMCustomGroupBox::FontChanged() {
  FHauteurTitre = HauteurW(*Font());
  ActualiserNonClient();
  TCustomGroupBox::FontChanged();
}

// The caption is painted in the non-client area, so that area has to be refreshed when the text
// changes.
void TVMCustomGroupBox::TextChanged() {
  ActualiserNonClient();
  TCustomGroupBox::TextChanged();
}

void TVMCustomGroupBox::ColorChanged() {
  if (FArrondi) FArrondi->ActualiserCadre();
  TCustomGroupBox::ColorChanged();
}

}  // namespace kz

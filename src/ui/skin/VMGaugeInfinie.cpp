/*
 * Shows activity of unknown length as a strip of tiles that crosses a box from left to right and
 * starts over. Demarrer notes the clock and enables the timer; a tick runs Actualiser, which turns
 * the elapsed time into a position through PositionJaugeInfinie and invalidates only when that
 * position has changed. ConstruireBande composes the strip beforehand and Paint copies it at
 * FPosition, so a change of FImage or FNbImage has to go through ConstruireBande to be seen.
 */
#include "ui/skin/VMGaugeInfinie.h"

#include <algorithm>
#include <array>

#include "platform/rtl/Horloge.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMGaugeInfinie)

int32_t DepartJaugeInfinie(int32_t NbImage, int32_t LargeurTuile) { return 2 - NbImage * (LargeurTuile + 2); }

// In the default 100 x 17 gauge with three 13-pixel tiles, Depart is 2 - 3 x 15 = -43 and Cycle is
// 98 + 43 = 141: step 140 gives 97, step 141 gives -43 again.
int32_t PositionJaugeInfinie(int64_t Pas, int32_t LargeurJauge, int32_t NbImage, int32_t LargeurTuile) {
  const int32_t Depart = DepartJaugeInfinie(NbImage, LargeurTuile);
  const int64_t Cycle = static_cast<int64_t>(LargeurJauge - 2) - Depart;
  // A zero or negative Cycle (no tiles in a gauge at most 4 wide, for instance) must not reach the
  // modulo below.
  if (Cycle <= 0 || Pas <= 0) return Depart;
  return Depart + static_cast<int32_t>(Pas % Cycle);
}

TVMGaugeInfinie::TVMGaugeInfinie(TComponent* Owner)
    : TCustomControl(Owner), FImage(Create<TBitmap>()), FTimer(Create<TTimer>(this)) {
  SetControlStyle(ControlStyle() | csOpaque);
  // Resize uses FArrondi without a null test, so it has to exist before the first SetBounds.
  FArrondi.reset(Create<TVMCustomArrondi>(this));
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetRayonCourbure(2);
  FArrondi->SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetBordure(false);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(IntervalleAnimation);
  FTimer->SetOnTimer([this](TObject*) { Actualiser(); });
  TCustomControl::SetBounds(0, 0, 100, 17);
  {
    const TPtr<TGraphic> Png(ChargerGraphiqueRessource<TVMPngObject>("ImageJaugeInfinie"));
    DessinerSurFondTransparent(Png.get(), FImage.get(), FCouleurTransparente);
  }
  // Set after the resource has been drawn, so the strip is first built by the direct call below;
  // later changes of the image rebuild it from here.
  FImage->OnChange = [this] {
    ConstruireBande();
    Invalidate();
  };
  ConstruireBande();
  // Two pixels are kept above and below the picture, so LargeurTuile (height less 4) equals the
  // picture's height.
  if (!FImage->Empty()) TCustomControl::SetBounds(0, 0, 100, FImage->Height() + 4);
  FPosition = DepartJaugeInfinie(FNbImage, LargeurTuile());
}

TVMGaugeInfinie::~TVMGaugeInfinie() = default;

void* TVMGaugeInfinie::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  return TCustomControl::GetInterface(IID);
}

void TVMGaugeInfinie::SetStartAuto(bool V) {
  FStartAuto = V;
  if (V) Demarrer();
}

void TVMGaugeInfinie::SetCouleurFond(TColor V) {
  FCouleurFond = V;
  Invalidate();
}

// A negative count becomes 0. FPosition keeps its old value until Actualiser or Demarrer computes
// it again.
void TVMGaugeInfinie::SetNbImage(int32_t V) {
  FNbImage = std::max(0, V);
  ConstruireBande();
  Invalidate();
}

void TVMGaugeInfinie::SetCouleur(TColor V) {
  FCouleur = V;
  Invalidate();
}

void TVMGaugeInfinie::ConstruireBande() {
  if (FImage->Empty()) {
    FBande.reset();
    return;
  }
  if (!FBande) FBande.reset(Create<TBitmap>());
  const int32_t L = FImage->Width(), H = FImage->Height();
  // The last tile has no gap after it: three 13-pixel tiles make 43. Without tiles the formula
  // gives -2, hence the floor of 1.
  FBande->SetSize(std::max(1, FNbImage * (L + 2) - 2), H);
  TCanvas& C = *FBande->Canvas();
  C.Brush()->SetColor(FCouleurTransparente);
  C.FillRect(Rect(0, 0, FBande->Width(), H));
  for (int32_t B = 0; B < FNbImage; ++B) C.Draw(B * (L + 2), 0, FImage.get());
  FBande->SetTransparentMode(tmFixed);
  FBande->SetTransparentColor(FCouleurTransparente);
  FBande->SetTransparent(true);
}

void TVMGaugeInfinie::Demarrer() {
  FDebut = HorlogeCourante().MillisecondesMonotones();
  FPosition = DepartJaugeInfinie(FNbImage, LargeurTuile());
  FTimer->SetEnabled(true);
  Invalidate();
}

// FPosition is kept, so the strip freezes where it is, but Demarrer begins again from the left.
void TVMGaugeInfinie::Arreter() { FTimer->SetEnabled(false); }

void TVMGaugeInfinie::Actualiser() {
  if (!Anime()) return;
  // Whole steps only: 1234 ms make 123 steps, which puts the default strip at -43 + 123 = 80.
  const int64_t Pas = (HorlogeCourante().MillisecondesMonotones() - FDebut) / IntervalleAnimation;
  const int32_t Position = PositionJaugeInfinie(Pas, Width(), FNbImage, LargeurTuile());
  if (Position == FPosition) return;
  FPosition = Position;
  Invalidate();
}

void TVMGaugeInfinie::SetVisible(bool Valeur) {
  TCustomControl::SetVisible(Valeur);
  // A gauge already running is left alone, so showing it twice does not send the strip back to the
  // left.
  if (Valeur && FStartAuto && !Anime()) Demarrer();
}

void TVMGaugeInfinie::Resize() {
  FArrondi->SetRegionARecalculer(true);
  TCustomControl::Resize();
}

// The buffer is Width - 4 by Height - 4 and clips the strip at negative positions and past the
// right edge; drawn directly on C, it would run over the border.
void TVMGaugeInfinie::DessinerBande(TCanvas& C) {
  const int32_t L = Width() - 4, T = LargeurTuile();
  if (L <= 0 || T <= 0) return;
  TPtr<TBitmap> Tampon(Create<TBitmap>());
  Tampon->SetSize(L, T);
  TCanvas& D = *Tampon->Canvas();
  D.Brush()->SetColor(FCouleurFond);
  D.FillRect(Rect(0, 0, L, T));
  if (!FBande) {
    D.Brush()->SetColor(FCouleur);
    D.Pen()->SetColor(FCouleur);
    for (int32_t B = 0; B < FNbImage; ++B) {
      const int32_t X = FPosition + B * (T + 2);
      D.RoundRect(X, 0, X + T + 1, T + 1, 5, 5);
    }
  } else {
    D.Draw(FPosition, 0, FBande.get());
  }
  C.Draw(2, 2, Tampon.get());
}

void TVMGaugeInfinie::Paint() {
  TCanvas& C = *Canvas();
  const int32_t W = Width(), H = Height();
  C.Pen()->SetColor(JeuCouleursDefaut().Couleur5);
  C.Brush()->SetColor(FCouleurFond);
  C.Rectangle(0, 0, W, H);
  // The corners cut by one-pixel diagonals.
  for (const auto& [X1, Y1, X2, Y2] : {std::array{1, 1, 2, 2}, std::array{1, H - 2, 2, H - 1},
                                       std::array{W - 2, 1, W - 1, 2}, std::array{W - 2, H - 2, W - 1, H - 1}}) {
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
  }
  DessinerBande(C);
  FArrondi->DessinerContour(true, C, ClientRect(), FRegion);
}

}  // namespace kz

/*
 * Cuts a control's window to a rounded shape, draws its border and keeps radius and corners in
 * step down the tree of controls. A public setter decides whether the control still follows its
 * ancestor; a Changer method then stores the value, passes it to the following children and ends
 * in Changement, which flags the region and invalidates. The next DessinerContour that needs the
 * region rebuilds it from that flag.
 */
#include "ui/skin/VMArrondi.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomArrondi)

namespace {

// The nearest ancestor answering IArrondi, searched through those that do not.
IArrondi* AncetreArrondi(TControl* Controle) {
  for (TWinControl* P = Controle ? Controle->Parent() : nullptr; P; P = P->Parent())
    if (IArrondi* A = Supports<IArrondi>(P)) return A;
  return nullptr;
}

// Calls Faire on each rounded child that follows its parent (Suit), searching through the others.
template <class Suit, class Faire>
void Propager(TWinControl* Controle, Suit&& SuitParent, Faire&& Appliquer) {
  if (!Controle) return;
  for (int32_t I = 0; I < Controle->ControlCount(); ++I) {
    TControl* C = Controle->Controls(I);
    if (IArrondi* A = Supports<IArrondi>(C)) {
      // A rounded child that does not follow ends the descent on its branch; one that follows
      // passes the value to its own children itself.
      if (SuitParent(*A)) Appliquer(*A);
    } else if (auto* W = dynamic_cast<TWinControl*>(C)) {
      Propager(W, SuitParent, Appliquer);
    }
  }
}

}  // namespace

HRGN CreerRegionArrondie(const TRect& Zone, int32_t Rayon, TCoinsArrondis Coins) {
  const int32_t L = Zone.Width(), H = Zone.Height();
  if (L < 2 * Rayon || H < 2 * Rayon) Rayon = std::min(L, H);
  HRGN Region = CreateRoundRectRgn(Zone.Left, Zone.Top, Zone.Right + 1, Zone.Bottom + 1, 2 * Rayon + 1, 2 * Rayon + 1);
  if (!Region) return nullptr;
  // Kept in the order of TCoinsArrondisKind, since the index becomes a bit below. With the default
  // 14 (binary 1110) only bit 0 is missing, so only the top-left square is added back.
  const TRect Carres[] = {Rect(Zone.Left, Zone.Top, Zone.Left + Rayon, Zone.Top + Rayon),           // top-left
                          Rect(Zone.Left, Zone.Bottom - Rayon, Zone.Left + Rayon, Zone.Bottom),     // bottom-left
                          Rect(Zone.Right - Rayon, Zone.Top, Zone.Right, Zone.Top + Rayon),         // top-right
                          Rect(Zone.Right - Rayon, Zone.Bottom - Rayon, Zone.Right, Zone.Bottom)};  // bottom-right
  for (int K = 0; K < 4; ++K) {
    if (Coins & Coin(static_cast<TCoinsArrondisKind>(K))) continue;
    const TRect& R = Carres[K];
    HRGN Carre = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    CombineRgn(Region, Region, Carre, RGN_OR);
    DeleteObject(Carre);
  }
  return Region;
}

TVMCustomArrondi::TVMCustomArrondi(TWinControl* Controle)
    : FControle(Controle), FCouleurBordure(std::make_unique<TVMCouleurActive>(Controle)) {
  // These setters already invalidate the control, which must therefore bear an Invalidate before
  // it has stored this delegate.
  FCouleurBordure->SetCouleurActive(JeuCouleursDefaut().Couleur4);
  FCouleurBordure->SetCouleurInactive(JeuCouleursDefaut().Couleur4);
}

TVMCustomArrondi::~TVMCustomArrondi() = default;

void TVMCustomArrondi::Changement() {
  FRegionARecalculer = true;
  if (FControle) FControle->Invalidate();
}

// Leaves FParentRayon alone, since the public setters decide on following. The recursion carries
// the value down through followers of followers.
void TVMCustomArrondi::ChangerRayon(int32_t Valeur) {
  FRayon = Valeur;
  Propager(
      FControle, [](IArrondi& A) { return A.GetParentRayonCourbure(); },
      [Valeur](IArrondi& A) {
        // A follower takes the value as it comes; it still follows.
        if (auto* D = dynamic_cast<TVMCustomArrondi*>(&A))
          D->ChangerRayon(Valeur);
        else
          A.SetRayonCourbure(Valeur);
      });
  Changement();
}

void TVMCustomArrondi::ChangerCoins(TCoinsArrondis Valeur) {
  FCoins = Valeur;
  Propager(
      FControle, [](IArrondi& A) { return A.GetParentCoinsArrondis(); },
      [Valeur](IArrondi& A) {
        // The direct call goes on down even when the child already holds the value, where
        // SetCoinsArrondis would return at once.
        if (auto* D = dynamic_cast<TVMCustomArrondi*>(&A))
          D->ChangerCoins(Valeur);
        else
          A.SetCoinsArrondis(Valeur);
      });
  Changement();
}

void TVMCustomArrondi::SetRayonCourbure(int32_t Valeur) {
  if (Valeur == FRayon) return;
  if (FParentRayon) {
    IArrondi* Ancetre = AncetreArrondi(FControle);
    // With an ancestor at 8, setting 12 ends the following, while setting 8 keeps it. Without any
    // rounded ancestor it ends too.
    if (!Ancetre || Ancetre->GetRayonCourbure() != Valeur) FParentRayon = false;
  }
  ChangerRayon(Valeur);
}

void TVMCustomArrondi::SetParentRayonCourbure(bool Valeur) {
  FParentRayon = Valeur;
  if (!Valeur) return;
  if (IArrondi* Ancetre = AncetreArrondi(FControle)) {
    FRayon = Ancetre->GetRayonCourbure();
    Changement();
  }
}

void TVMCustomArrondi::SetCoinsArrondis(TCoinsArrondis Valeur) {
  if (Valeur == FCoins) return;
  if (FParentCoins) {
    IArrondi* Ancetre = AncetreArrondi(FControle);
    if (!Ancetre || Ancetre->GetCoinsArrondis() != Valeur) FParentCoins = false;
  }
  ChangerCoins(Valeur);
}

void TVMCustomArrondi::SetParentCoinsArrondis(bool Valeur) {
  FParentCoins = Valeur;
  if (!Valeur) return;
  // Without a rounded ancestor the present corners stay and nothing is redrawn.
  if (IArrondi* Ancetre = AncetreArrondi(FControle)) {
    FCoins = Ancetre->GetCoinsArrondis();
    Changement();
  }
}

void TVMCustomArrondi::SetBordure(bool Valeur) {
  if (Valeur == FBordure) return;
  FBordure = Valeur;
  Changement();
}

void TVMCustomArrondi::SetLargeurBordure(uint32_t Valeur) {
  if (Valeur == FLargeurBordure) return;
  FLargeurBordure = Valeur;
  Changement();
}

void TVMCustomArrondi::SetCouleurBordure(TVMCouleurActive*) {
  if (FControle) FControle->Invalidate();
}

void TVMCustomArrondi::DessinerContour(bool Appliquer, TCanvas& Canevas, const TRect& Zone, HRGN& Region) {
  // SetWindowRgn can make the window paint its frame before returning, which would come back here
  // in the middle of the change.
  if (FEnApplication || !FControle) return;
  TBrush& Brosse = *Canevas.Brush();
  const TColor Ancienne = Brosse.Color();
  const TBrushStyle AncienStyle = Brosse.Style();
  Brosse.SetColor(FCouleurBordure->Couleur(FControle->Enabled()));
  // Capped before the cast, so that a huge unsigned width cannot turn negative.
  const auto Largeur = static_cast<int32_t>(std::min<uint32_t>(FLargeurBordure, 10000));
  if (Appliquer && FControle->HandleAllocated()) {
    if (FRegionARecalculer) {
      Region = CreerRegionArrondie(Zone, FRayon, FCoins);
      FEnApplication = true;
      SetWindowRgn(FControle, Region, true);  // the window owns it now
      FEnApplication = false;
      // Cleared before Invalidate, which a control may extend to repaint its frame: a flag still
      // set would start another rebuild from there.
      FRegionARecalculer = false;
      FControle->Invalidate();
    }
    if (FBordure && Largeur > 0) {
      // GetWindowRgn copies into an existing region, hence the empty one made and deleted here;
      // ERROR means the window has none.
      HRGN Actuelle = CreateRectRgn(0, 0, 0, 0);
      if (GetWindowRgn(FControle, Actuelle) != ERROR) FrameRgn(Canevas, Actuelle, Brosse, Largeur, Largeur);
      DeleteObject(Actuelle);
    }
  } else if (FBordure && Largeur > 0 && FControle->HandleAllocated()) {
    if (FRegionARecalculer) {
      // The previous region is released before its handle is overwritten.
      DeleteObject(Region);
      Region = CreerRegionArrondie(Zone, FRayon, FCoins);
      FRegionARecalculer = false;
    }
    FrameRgn(Canevas, Region, Brosse, Largeur, Largeur);
  }
  Brosse.SetColor(Ancienne);
  Brosse.SetStyle(AncienStyle);
}

void TVMCustomArrondi::ActualiserCadre() {
  if (!FControle || !FControle->HandleAllocated()) return;
  // A control without a parent is left alone, unless it is a form, which can stand without one.
  if (!FControle->Parent() && !dynamic_cast<TCustomForm*>(FControle)) return;
  FControle->ActualiserNonClient();
}

}  // namespace kz

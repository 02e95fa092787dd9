// The controls' geometry: bounds and constraints, client and screen coordinates, the client area
// inside the non-client band, the layout of aligned children, and a window's place as the window
// system moves or sizes it.
#include <QWidget>
#include <algorithm>

#include "platform/gui/Controls.h"
#include "platform/gui/PontQt.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

// Works from Depart, the rectangle at the start of the drag, so Decalage has to be the whole
// displacement since then and not the last step. A caption drag moves all four edges; a border or
// corner drag moves just the edges it names.
TRect RectangleGlisse(const TRect& Depart, int32_t CodeZone, TPoint Decalage, TSize Minimum) {
  TRect R = Depart;
  if (CodeZone == HTCAPTION) {
    OffsetRect(R, Decalage.X, Decalage.Y);
    return R;
  }
  if (!CodeRedimensionnement(CodeZone)) return R;
  const bool Gauche = CodeZone == HTLEFT || CodeZone == HTTOPLEFT || CodeZone == HTBOTTOMLEFT;
  const bool Droite = CodeZone == HTRIGHT || CodeZone == HTTOPRIGHT || CodeZone == HTBOTTOMRIGHT;
  const bool Haut = CodeZone == HTTOP || CodeZone == HTTOPLEFT || CodeZone == HTTOPRIGHT;
  const bool Bas = CodeZone == HTBOTTOM || CodeZone == HTBOTTOMLEFT || CodeZone == HTBOTTOMRIGHT;
  // Minimum stops the dragged edge and leaves the opposite one in place. With Left 100, Right 300,
  // a shift of 150 and a minimum of 80, Left becomes min(250, 220) = 220 and the width is 80.
  if (Gauche) R.Left = std::min(Depart.Left + Decalage.X, Depart.Right - Minimum.cx);
  if (Droite) R.Right = std::max(Depart.Right + Decalage.X, Depart.Left + Minimum.cx);
  if (Haut) R.Top = std::min(Depart.Top + Decalage.Y, Depart.Bottom - Minimum.cy);
  if (Bas) R.Bottom = std::max(Depart.Bottom + Decalage.Y, Depart.Top + Minimum.cy);
  return R;
}

// ---------------------------------------------------------------------------------------------------
// TControl

bool TControl::ChangerLimites(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool& Taille) {
  // The platform's order: a maximum first, then a minimum, which wins.
  if (FContraintes.MaxWidth > 0) Width = std::min(Width, FContraintes.MaxWidth);
  // Zero means no limit. With a maximum of 100 and a minimum of 150, a request for 200 drops to
  // 100, then rises to 150.
  if (FContraintes.MinWidth > 0) Width = std::max(Width, FContraintes.MinWidth);
  if (FContraintes.MaxHeight > 0) Height = std::min(Height, FContraintes.MaxHeight);
  if (FContraintes.MinHeight > 0) Height = std::max(Height, FContraintes.MinHeight);
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  // Compared after the limits are applied, so a request clamped back to the current size counts as
  // no change.
  Taille = Width != FWidth || Height != FHeight;
  if (Left == FLeft && Top == FTop && !Taille) return false;
  auto* Fenetre = dynamic_cast<TWinControl*>(this);
  if (!Fenetre) Invalidate();  // the old place
  FLeft = Left;
  FTop = Top;
  FWidth = Width;
  FHeight = Height;
  if (!Fenetre) Invalidate();  // the new one
  // Must precede any layout of the children, which reads the client area.
  if (Fenetre && Taille) Fenetre->RecalculerZoneClient();
  // An aligned control doesn't keep bounds of its own choosing: the parent lays it out again. When
  // the parent's layout made this call, its FAlignement guard turns the request away.
  if (FParent && FAlign != alNone) FParent->Realign();
  return true;
}

void TControl::SetConstraints(const TSizeConstraints& Contraintes) {
  if (Contraintes == FContraintes) return;
  FContraintes = Contraintes;
  // Passing the current bounds again makes ChangerLimites apply the new limits.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  bool Taille = false;
  if (ChangerLimites(Left, Top, Width, Height, Taille) && Taille) Resize();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (const auto* W = dynamic_cast<const TWinControl*>(this)) {
    // Client coordinates start inside the non-client band, while mapToGlobal counts from the
    // widget's corner, so the band is added first.
    const TPoint Q{P.X + W->FZoneClient.Left, P.Y + W->FZoneClient.Top};
    if (W->HandleAllocated()) {
      const QPoint G = W->FWidget->mapToGlobal(QPoint(Q.X, Q.Y));
      return {G.x(), G.y()};
    }
    // The window's own place, in its parent's client coordinates (or on the screen).
    const TPoint E{Q.X + FLeft, Q.Y + FTop};
    return FParent ? FParent->ClientToScreen(E) : E;
  }
  const TPoint Q{P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(Q) : Q;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  // Holds because the mapping is treated as a pure shift: the screen place of the client origin is
  // enough to reverse it.
  const TPoint Origine = ClientToScreen({0, 0});
  return {P.X - Origine.X, P.Y - Origine.Y};
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign Align) {
  if (Align == FAlign) return;
  FAlign = Align;
  // Needed for alNone too, since the siblings take over the space this control gives up.
  if (FParent) FParent->Realign();
}

// ---------------------------------------------------------------------------------------------------
// TWinControl

void TWinControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  bool Taille = false;
  if (!ChangerLimites(Left, Top, Width, Height, Taille)) return;
  if (FWidget) FWidget->setGeometry(RectQt(RectangleWidget()));
  if (Taille) {
    Realign();
    Resize();
  }
}

void TWinControl::TailleWidget(int32_t Largeur, int32_t Hauteur) {
  // A fixed size wins over the widget's: the widget is set back to the stored bounds, and only if
  // it differs.
  if (TailleFixe()) {
    if (FWidget && (Width() != Largeur || Height() != Hauteur)) FWidget->setGeometry(RectQt(RectangleWidget()));
    return;
  }
  bool Taille = false;
  const bool Change = ChangerLimites(Left(), Top(), Largeur, Hauteur, Taille);
  // The window manager gave a size the constraints refuse: the window takes the one they allow.
  if (FWidget && (Width() != Largeur || Height() != Hauteur)) FWidget->setGeometry(RectQt(RectangleWidget()));
  // Comes after the widget is corrected. With width and minimum both 80, a given width of 50
  // clamps back to 80: Change is false, yet the widget had to be restored.
  if (!Change || !Taille) return;
  Realign();
  Resize();
}

// Bounds count from the parent's client area, widget geometry from the parent widget's corner; the
// difference is the parent's client origin.
TRect TWinControl::RectangleWidget() const {
  TRect R = BoundsRect();
  if (Parent()) OffsetRect(R, Parent()->FZoneClient.Left, Parent()->FZoneClient.Top);
  return R;
}

bool TWinControl::RecalculerZoneClient() {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  // Borders wider than the window leave an empty client area at their inner edge.
  Z.Right = std::max(Z.Left, Z.Right);
  // With a width of 10 and a border of 8, Left is 8 and Right 2; Right is raised to 8, giving
  // width zero.
  Z.Bottom = std::max(Z.Top, Z.Bottom);
  if (Z == FZoneClient) return false;
  // Children's stored bounds are relative to the client origin, so when it shifts, only their
  // widgets need moving.
  const bool Origine = Z.Left != FZoneClient.Left || Z.Top != FZoneClient.Top;
  FZoneClient = Z;
  if (Origine && FWidget)
    for (TControl* C : FControles)
      if (auto* W = dynamic_cast<TWinControl*>(C); W && W->FWidget)
        W->FWidget->setGeometry(RectQt(W->RectangleWidget()));
  return true;
}

void TWinControl::ActualiserNonClient() {
  const TSize Avant{ClientWidth(), ClientHeight()};
  const bool Change = RecalculerZoneClient();
  if (FWidget) FWidget->update();
  // A shifted origin with the same client size needs no new layout, as RecalculerZoneClient has
  // already moved the child widgets.
  if (!Change || Avant == TSize{ClientWidth(), ClientHeight()}) return;
  Realign();
  Resize();
}

void TWinControl::SetBorderWidth(int32_t Valeur) {
  Valeur = std::max(0, Valeur);
  if (Valeur == FBorderWidth) return;
  FBorderWidth = Valeur;
  ActualiserNonClient();
}

void TWinControl::SetClientWidth(int32_t V) {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  // Width() - Z.Width() is the band's total width. Z is left unclamped so this holds for tiny
  // windows: width 10 and border 8 give 10 - (-6) = 16.
  SetWidth(V + Width() - Z.Width());
}

void TWinControl::SetClientHeight(int32_t V) {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  SetHeight(V + Height() - Z.Height());
}

// May leave Zone inverted when the borders exceed the window; RecalculerZoneClient corrects that.
void TWinControl::WMNCCalcSize(TRect& Zone) const {
  InflateRect(Zone, -FBorderWidth, -FBorderWidth);
  const TRect B = BordsNonClient();
  Zone.Left += B.Left;
  Zone.Top += B.Top;
  Zone.Right -= B.Right;
  Zone.Bottom -= B.Bottom;
}

int32_t TWinControl::WMNCHitTest(TPoint P) {
  // The band a control draws itself (BordsNonClient) takes the mouse as its client area does.
  const TRect B = BordsNonClient();
  // P is in client coordinates, so the band lies at negative values and past the client size. The
  // FBorderWidth margin outside it gives HTNOWHERE.
  return PtInRect(Rect(-B.Left, -B.Top, FZoneClient.Width() + B.Right, FZoneClient.Height() + B.Bottom), P) ? HTCLIENT
                                                                                                            : HTNOWHERE;
}

void TWinControl::PositionWidget(int32_t X, int32_t Y) {
  bool Taille = false;
  // Records the place without setting the widget's geometry, unlike SetBounds.
  ChangerLimites(X, Y, Width(), Height(), Taille);
}

void TWinControl::Realign() {
  // Placing a child calls back here through ChangerLimites. Without the count this would recurse;
  // a request made during a layout is dropped, not queued.
  if (FAlignement > 0) return;
  ++FAlignement;
  const TALaSortie Fin([this] { --FAlignement; });
  AlignerControles();
}

void TWinControl::AlignerControles() {
  // R is the space still free, and each docked child cuts its strip from it. In a 200 by 100 area,
  // an alTop child 20 high and an alLeft child 50 wide leave alClient 150 by 80 at (50, 20).
  TRect R = ClientRect();
  AdjustClientRect(R);
  // The platform's order: top, bottom, left, right, then what fills the rest.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : FControles) {
      if (C->Align() != A || !C->Visible()) continue;
      switch (A) {
        case alTop:
          C->SetBounds(R.Left, R.Top, R.Width(), C->Height());
          // Read after SetBounds, so the strip removed is the height the child really took.
          R.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height());
          R.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(R.Left, R.Top, C->Width(), R.Height());
          R.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height());
          R.Right -= C->Width();
          break;
        // R isn't reduced here, so several alClient children share the same rectangle.
        default:
          C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
          break;
      }
    }
  }
}

void TWinControl::BordsNonClientChanges() {
  ActualiserNonClient();
  // ActualiserNonClient lays out only when the client size changes; this call covers the other
  // cases.
  Realign();
  Invalidate();
}

}  // namespace kz

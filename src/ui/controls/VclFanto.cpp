/*
 * Makes, places, shapes and paints the one floating window that a grid list shows for a drag or a
 * title hint. The two factories destroy any earlier ghost, record the new one in GFantome and fix
 * its flags, colours and first bounds. Placer then turns a screen point into window bounds through
 * the pure PlacerFantome and marks the window shape stale, so it has to run before the ghost is in
 * its proper place. Paint draws the caption and, for a skinned ghost, applies a stale shape and
 * traces its outline from the same RegionFantome. DetruireFantome ends the cycle, and a pointer
 * kept from a factory must not be used after it.
 */
#include "ui/controls/VclFanto.h"

#include <algorithm>

#include "platform/gui/DrawText.h"
#include "platform/gui/Regions.h"
#include "ui/controls/GraphicPanel.h"
#include "ui/controls/VclListe.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFantome)

namespace {

// A plain pointer that owns nothing: the ghost belongs to Application(), and the pointer is reset
// wherever a ghost goes away.
TFantome* GFantome = nullptr;

// The shape as a region the caller owns.
HRGN RegionFantome(int32_t Largeur, int32_t Hauteur, bool Bulle, bool FlecheADroite) {
  const int32_t Rayon = RayonFantome(Largeur, Hauteur);
  if (!Bulle) return CreateRoundRectRgn(0, 0, Largeur + 1, Hauteur + 1, Rayon, Rayon);
  // The body gives up five pixels at the bottom and on the tail's side. At 100 x 40 with the tail
  // on the right it is built from (0, 0, 96, 36), and the triangle's tip reaches (100, 40).
  HRGN Corps = FlecheADroite ? CreateRoundRectRgn(0, 0, Largeur - 4, Hauteur - 4, Rayon, Rayon)
                             : CreateRoundRectRgn(5, 0, Largeur + 1, Hauteur - 4, Rayon, Rayon);
  const TPoint Droite[] = {{Largeur - 5, Hauteur - 13}, {Largeur, Hauteur}, {Largeur - 13, Hauteur - 5}};
  const TPoint Gauche[] = {{5, Hauteur - 13}, {0, Hauteur}, {13, Hauteur - 5}};
  HRGN Pointe =
      CreatePolygonRgn(FlecheADroite ? std::span<const TPoint>(Droite) : std::span<const TPoint>(Gauche), ALTERNATE);
  // The union is written back into Corps, so the triangle's region can be deleted at once and the
  // caller has a single handle to free.
  CombineRgn(Corps, Corps, Pointe, RGN_OR);
  DeleteObject(Pointe);
  return Corps;
}

}  // namespace

// The result serves as the width and height of the corner ellipse: 132 x 23 gives 16, 132 x 12
// gives 12, so the corners fit a very flat box.
int32_t RayonFantome(int32_t Largeur, int32_t Hauteur) {
  return Largeur < 16 || Hauteur < 16 ? std::min(Largeur, Hauteur) : 16;
}

std::vector<TRect> RectanglesRegionFantome(int32_t Largeur, int32_t Hauteur, bool Bulle, bool FlecheADroite) {
  HRGN R = RegionFantome(Largeur, Hauteur, Bulle, FlecheADroite);
  std::vector<TRect> Rectangles = RectanglesRegion(R);
  DeleteObject(R);
  return Rectangles;
}

TPlacementFantome PlacerFantome(TPoint P, int32_t LargeurActuelle, int32_t LargeurTexte, int32_t Hauteur, bool Skinne,
                                bool Bulle, const TRect& M) {
  TPlacementFantome R;
  if (Skinne && Bulle) P.Y += 5;
  const int32_t W = LargeurActuelle;
  // The right limit uses the window's present width, not the one computed below. With M from 0 to
  // 1920 and a width of 100, an unskinned ghost at X = 1900 goes to 1817. A skinned bubble keeps X
  // = 1900, because its side is settled further down.
  if (P.X < M.Left)
    R.Left = M.Left + 3;
  else if (Skinne)
    R.Left = P.X <= M.Right - W - 3 || Bulle ? P.X : M.Right - W - 3;
  else
    R.Left = P.X + 3 <= M.Right - W - 3 ? P.X + 3 : M.Right - W - 3;
  if (P.Y < M.Top)
    R.Top = M.Top + 3;
  else if (P.Y > M.Bottom - Hauteur - 3)
    R.Top = M.Bottom - Hauteur - 3;
  else
    R.Top = Skinne ? P.Y : P.Y + 3;
  R.Width = LargeurTexte + (Skinne ? 26 : 10);
  if (Bulle) {
    if (Skinne) {
      // The tail points at the point from whichever bottom corner keeps the box on the monitor.
      R.FlecheADroite = R.Left + R.Width > M.Right - 3;
      // The box flips to the other side of the point. With M.Right at 1920, P.X at 1900 and a text
      // of 60, the width is 86 and 1986 passes 1917, so Left becomes 1814 and the right edge falls
      // on 1900.
      if (R.FlecheADroite) R.Left -= R.Width;
    } else if (R.Left + R.Width > M.Right - 3) {
      R.Left = M.Right - R.Width - 3;
    }
  }
  // The left and top limits are applied last and so win: a box larger than the area overflows to
  // the right or the bottom and keeps the start of its text in view.
  R.Left = std::max(R.Left, M.Left + 3);
  R.Top = std::max(std::min(R.Top, M.Bottom - Hauteur - 3), M.Top + 3);
  return R;
}

// ---------------------------------------------------------------------------------------------------

TFantome::TFantome(TComponent* Owner) : TForm(Owner) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesigned);
  SetScaled(false);
  SetColor(clBtnFace);
  Font()->SetName("System");
  Font()->SetHeight(-13);
  TForm::SetBounds(0, 0, 132, 23);
}

TFantome::~TFantome() {
  if (GFantome == this) GFantome = nullptr;
}

void TFantome::BeforeDestruction() {
  // The comparison matters: a ghost that is no longer the current one must not clear the pointer
  // to its successor.
  if (GFantome == this) GFantome = nullptr;
  TForm::BeforeDestruction();
}

void TFantome::CreateParams(TCreateParams& Params) const {
  TForm::CreateParams(Params);
  // A ghost never takes the keyboard from the list under it.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

TFantome* TFantome::CreerFantomeGlissement(TZelCustomList* Liste, bool Suppression) {
  kz::DetruireFantome();
  auto* F = Create<TFantome>(Application());
  GFantome = F;
  F->FSkinne = Liste->ListeSkinnee();
  F->FBulle = false;
  F->FEncadre = false;
  F->FSansBord = true;
  F->SetCaption("Sélection");
  F->SetColor(Suppression ? clRed : clGreen);
  F->SetBounds(0, 0, Liste->DefaultColWidth() + (F->FSkinne ? 16 : 0), Liste->DefaultRowHeight());
  F->Font()->Assign(*Liste->Font());
  F->Font()->SetColor(clWhite);
  return F;
}

TFantome* TFantome::CreerBulleTitre(TZelCustomList* Liste) {
  kz::DetruireFantome();
  auto* F = Create<TFantome>(Application());
  GFantome = F;
  F->FSkinne = Liste->ListeSkinnee();
  F->FBulle = true;
  F->FEncadre = false;
  F->FSansBord = true;
  F->SetCaption("Sélection");
  if (F->FSkinne)
    F->SetBounds(0, 0, Liste->DefaultColWidth() + 21, Liste->DefaultRowHeight() + 5);
  else
    F->SetBounds(0, 0, Liste->DefaultColWidth(), Liste->DefaultRowHeight());
  F->Font()->Assign(*Liste->Font());
  F->Font()->SetColor(clBlack);
  F->Font()->SetName("Arial");
  F->Font()->SetStyle(0);
  F->SetColor(F->FSkinne ? clWhite : 0xE1FFFF);
  return F;
}

// The canvas measures with its own font, so the window's font is copied to it first. The result is
// the width of the caption on a single line.
int32_t TFantome::LargeurTexte() {
  Canvas()->Font()->Assign(*Font());
  return Canvas()->TextWidth(Caption());
}

void TFantome::Placer(TPoint Ecran, bool Bulle) {
  const TRect M =
      FSkinne && Screen() ? Screen()->MonitorWorkareaRect(Ecran) : (Screen() ? Screen()->WorkAreaRect() : TRect{});
  int32_t Hauteur = Height();
  if (FBulle || FEncadre) {
    // The box grows to its word-wrapped text.
    Canvas()->Font()->Assign(*Font());
    // The 27 and 6 pixels are the sums of the side margins Paint uses (11 + 16, or 3 + 3). The
    // wrap is measured at the present width, before SetBounds applies the new one.
    TRect Texte = Rect(0, 0, std::max(1, Width() - (FSkinne ? 27 : 6)), 0);
    DrawText(*Canvas(), Caption(), Texte, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    Hauteur = Texte.Height() + (FSkinne ? 9 : 4);
  }
  const TPlacementFantome P = PlacerFantome(Ecran, Width(), LargeurTexte(), Hauteur, FSkinne, Bulle, M);
  FFlecheADroite = P.FlecheADroite;
  // The tail can change sides while the size stays the same, so the shape is marked stale here and
  // not just in Resize.
  FRegionAFaire = true;
  SetBounds(P.Left, P.Top, P.Width, Hauteur);
  Invalidate();
}

void TFantome::PlacerSuivantLignes(TPoint Ecran, TPoint Souris, int32_t LargeurListe, int32_t HauteurListe) {
  Placer(Ecran, false);
  // PtInRect leaves out the right and bottom edges: for a 200 x 100 list, (199, 99) is inside and
  // (200, 50) is outside. The colours chosen here replace those set at creation.
  const bool Dans = PtInRect(Rect(0, 0, LargeurListe, HauteurListe), Souris);
  SetColor(Dans ? clYellow : clRed);
  Font()->SetColor(Dans ? clBlack : clWhite);
  Invalidate();
}

void TFantome::Resize() {
  FRegionAFaire = true;
  TForm::Resize();
}

void TFantome::FaireRegion() {
  FRegionAFaire = false;
  // The window takes over the region it is given, so it is not deleted here. Paint builds a second
  // one for the outline.
  SetWindowRgn(this, RegionFantome(Width(), Height(), FBulle, FFlecheADroite), true);
}

void TFantome::Paint() {
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  C.SetBkMode(TRANSPARENT);
  const TRect Client = ClientRect();
  if (FBulle || FEncadre) {
    if (FSkinne) {
      TRect R = Rect(FFlecheADroite ? 11 : 16, 1, Client.Right - (FFlecheADroite ? 16 : 11), Client.Bottom - 5);
      TRect Mesure = R;
      DrawText(C, Caption(), Mesure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      // Short text is centred vertically. Text taller than the box gives a negative difference,
      // which max turns into 0, so it starts at the top.
      R.Top += std::max(0, (R.Height() - Mesure.Height()) / 2);
      DrawText(C, Caption(), R, DT_WORDBREAK | DT_NOPREFIX);
    } else {
      TRect R = Rect(3, 1, Client.Right - 3, Client.Bottom - 1);
      DrawText(C, Caption(), R, DT_WORDBREAK | DT_NOPREFIX);
      C.Brush()->SetColor(Font()->Color());
      C.FrameRect(Client);
      if (FEncadre) {
        C.Brush()->SetColor(clWhite);
        C.FillRect(Rect(0, 0, Client.Right, 1));
        C.FillRect(Rect(0, 0, 1, Client.Bottom));
      }
    }
  } else {
    const int32_t Largeur = C.TextWidth(Caption());
    // A caption that does not fit with two pixels to spare is aligned left, so that its beginning
    // stays readable.
    const uint16_t Format =
        static_cast<uint16_t>(DT_VCENTER | DT_SINGLELINE | (Width() >= Largeur + 2 ? DT_CENTER : DT_LEFT));
    DessinerTexteDansRect(C, Client, Caption(), Format);
  }
  if (FSkinne) {
    if (FRegionAFaire) FaireRegion();
    HRGN R = RegionFantome(Width(), Height(), FBulle, FFlecheADroite);
    TBrush Noir;
    Noir.SetColor(clBlack);
    FrameRgn(C, R, Noir, 1, 1);
    DeleteObject(R);
  }
}

TFantome* Fantome() { return GFantome; }

void DetruireFantome() {
  if (TFantome* F = GFantome) {
    // The pointer is cleared before Hide and Free, so code that runs during the destruction and
    // asks for Fantome() gets null and not a dying window.
    GFantome = nullptr;
    F->Hide();
    F->Free();
  }
}

}  // namespace kz

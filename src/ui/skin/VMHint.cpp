/*
 * Chooses, places and draws the hint windows of the application. THintManager picks the window
 * class and attaches a TVMHintData; TVMHint takes the closing mode and the control from it at
 * activation. For a balloon, CalcHintRect sizes the window and stores the radius, ActivateHint
 * places it and stores the tail's corner, and Paint shapes the window from both, so they must run
 * in that order. The corner code from PlacerBulle has to mean the same in RegionBulle and
 * RectTexteBulle.
 */
#include "ui/skin/VMHint.h"

#include <algorithm>
#include <array>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMHintProprietes)
KZ_IMPLEMENTER_CLASSE(TVMHintData)
KZ_IMPLEMENTER_CLASSE(TVMHint)
KZ_IMPLEMENTER_CLASSE(TVMHintSansAnimation)
KZ_IMPLEMENTER_CLASSE(TVMHintBulle)
KZ_IMPLEMENTER_CLASSE(TVMHintArrondi)
KZ_IMPLEMENTER_CLASSE(TVMHintArrondiBlanc)
KZ_IMPLEMENTER_CLASSE(THintManager)

namespace {

// The body's corners: a circle of at most 16 pixels, never more than the text allows.
int32_t RayonBulle(int32_t Largeur, int32_t Hauteur) { return std::min({Largeur / 2, Hauteur / 2, 8}); }

// The height of the tail's band, and the part of the body the tail's triangle leans on.
constexpr int32_t Queue = 10;

// Without a Screen the rectangle is empty.
TRect Bureau() { return Screen() ? Screen()->DesktopRect() : TRect{}; }

// Frames the window's shape in black, one pixel, on the canvas.
void EncadrerRegion(TCanvas& Canevas, HRGN Region) {
  // Region is consumed here: the caller must pass one made for this call, and not the one given to
  // SetWindowRgn, which belongs to the window.
  TBrush Noir;
  Noir.SetColor(clBlack);
  FrameRgn(Canevas, Region, Noir, 1, 1);
  DeleteObject(Region);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TVMHint

TVMHint::TVMHint(TComponent* Owner) : THintWindow(Owner) {}

// Data of another type, null data or data without properties gives the standard closing and no
// control. Both values are stored before the base call, so an ActivateHint that runs from it
// already finds them.
void TVMHint::ActivateHintData(TRect Rect, const std::string& AHint, TObject* AData) {
  const auto* D = dynamic_cast<const TVMHintData*>(AData);
  FProprietes.FermetureStandard = !D || !D->Proprietes() || D->Proprietes()->FermetureStandard;
  FControle.Assigner(D ? D->Controle() : nullptr);
  THintWindow::ActivateHintData(Rect, AHint, AData);
}

// In the non-standard mode the mouse range covers button presses, releases, double clicks and the
// wheel. WM_MOUSEMOVE lies just below it, so moving over a client area does not count, while
// WM_NCMOUSEMOVE does.
bool TVMHint::IsHintMsg(const TMessage& Msg) {
  if (FProprietes.FermetureStandard) return THintWindow::IsHintMsg(Msg);
  const uint32_t M = Msg.Msg;
  return M == WM_COMMAND || M == CM_ACTIVATE || M == CM_DEACTIVATE || M == CM_APPKEYDOWN || M == CM_APPSYSCOMMAND ||
         (M >= WM_LBUTTONDOWN && M <= WM_MOUSEWHEEL) || M == WM_NCMOUSEMOVE;
}

bool TVMHint::ShouldHideHint() { return ThreadPrincipal(); }

// ---------------------------------------------------------------------------------------------------
// The balloon's geometry

TTailleBulle TailleBulle(int32_t LargeurTexte, int32_t HauteurTexte) {
  // A text of 100 x 13 has a radius of min(50, 6, 8) = 6 and gives a balloon of 122 x 23.
  const int32_t R = RayonBulle(LargeurTexte, HauteurTexte);
  return {LargeurTexte + 2 * R + Queue, HauteurTexte + Queue, R};
}

// Each step works on the rectangle left by the one before, so their order matters. Take a 122 x 23
// balloon at (950, 770), a control (950, 746, 1010, 760) and a 1024 x 768 desktop. It moves up to
// top 760, then to 745 and left to 902 to fit the desktop. Starting left of the control and
// passing its right side, it is moved to end at 980, so left 858; starting above it and passing
// its bottom, it ends at 753, so top 730. The result is (858, 730) with Coin 3.
TPlacementBulle PlacerBulle(TRect B, const TRect& C, const TRect& D) {
  const int32_t W = B.Width(), H = B.Height();
  auto Placer = [&](int32_t Gauche, int32_t Haut) { B = Bounds(Gauche, Haut, W, H); };
  // Against the control: just below it, or just above it.
  if (B.Top > C.Bottom)
    Placer(B.Left, C.Bottom);
  else if (B.Bottom < C.Top)
    Placer(B.Left, C.Top - H);
  // Inside the desktop.
  if (B.Bottom > D.Bottom) Placer(B.Left, D.Bottom - H);
  if (B.Right > D.Right) Placer(D.Right - W, B.Top);
  // Left and top are tested last, so a balloon larger than the desktop keeps its top-left corner
  // inside at this stage.
  if (B.Left < D.Left) Placer(D.Left, B.Top);
  if (B.Top < D.Top) Placer(B.Left, D.Top);
  // Starting left of the control, the balloon points right (ending at the control's middle when it
  // would cover all of it).
  bool QueueADroite = false;
  if (B.Left < C.Left) {
    if (B.Right > C.Right) Placer((C.Left + C.Right) / 2 - W, B.Top);
    QueueADroite = true;
  }
  // Starting above the control, it stands above (ending at the control's middle when it would cover
  // all of it).
  bool Dessous = true;
  if (B.Top < C.Top) {
    if (B.Bottom > C.Bottom) Placer(B.Left, (C.Top + C.Bottom) / 2 - H);
    Dessous = false;
  }
  // Coin adds 1 for a tail on the right and 2 for a balloon above.
  return {B, (Dessous ? 0 : 2) + (QueueADroite ? 1 : 0)};
}

// The body leaves a band of Queue pixels on the two sides next to the tail, and the triangle joins
// the window's corner to two points R away from the body's own corner. For Coin 0, 122 x 23 and R
// 6, the triangle is (10, 16), (0, 0), (16, 10). The + 1 on right and bottom makes up for the edge
// CreateRoundRectRgn leaves out.
HRGN RegionBulle(int32_t Coin, int32_t W, int32_t H, int32_t R) {
  HRGN Corps = nullptr;
  std::array<TPoint, 3> Pointe;
  switch (Coin) {
    case 1:
      Corps = CreateRoundRectRgn(0, Queue, W - Queue + 1, H + 1, 2 * R, 2 * R);
      Pointe = {Point(W - R - Queue, Queue), Point(W, 0), Point(W - Queue, R + Queue)};
      break;
    case 2:
      Corps = CreateRoundRectRgn(Queue, 0, W + 1, H - Queue + 1, 2 * R, 2 * R);
      Pointe = {Point(Queue, H - R - Queue), Point(0, H), Point(R + Queue, H - Queue)};
      break;
    case 3:
      Corps = CreateRoundRectRgn(0, 0, W - Queue + 1, H - Queue + 1, 2 * R, 2 * R);
      Pointe = {Point(W - Queue, H - R - Queue), Point(W, H), Point(W - R - Queue, H - Queue)};
      break;
    default:
      Corps = CreateRoundRectRgn(Queue, Queue, W + 1, H + 1, 2 * R, 2 * R);
      Pointe = {Point(Queue, R + Queue), Point(0, 0), Point(R + Queue, Queue)};
      break;
  }
  HRGN Triangle = CreatePolygonRgn(Pointe, WINDING);
  // The union is stored in Corps itself, so only the triangle is left to delete and Corps goes to
  // the caller.
  CombineRgn(Corps, Corps, Triangle, RGN_OR);
  DeleteObject(Triangle);
  return Corps;
}

TRect RectTexteBulle(int32_t Coin, const TRect& Client, int32_t Rayon) {
  TRect T = Client;
  if (Coin == 0 || Coin == 2)
    T.Left += Queue;
  else
    T.Right -= Queue;
  if (Coin == 0 || Coin == 1)
    T.Top += Queue;
  else
    T.Bottom -= Queue;
  // Taking Rayon off both sides gives the text back its measured width: for Coin 0, a 122 x 23
  // client and radius 6, the result is (16, 11, 116, 22), 100 wide.
  InflateRect(T, -Rayon, -1);
  return T;
}

// ---------------------------------------------------------------------------------------------------
// TVMHintBulle

TVMHintBulle::TVMHintBulle(TComponent* Owner) : TVMHintSansAnimation(Owner) {}

void TVMHintBulle::CreateParams(TCreateParams& Params) const {
  TVMHintSansAnimation::CreateParams(Params);
  // An assignment, not an added flag: it must follow the base call, whose style it replaces.
  Params.Style = WS_POPUP;
}

TRect TVMHintBulle::CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData) {
  (void)MaxWidth;
  const TRect R = TVMHintSansAnimation::CalcHintRect(200, AHint, AData);
  const TTailleBulle T = TailleBulle(R.Width(), R.Height());
  // Kept for Paint, which needs the radius that matches this size.
  FRayon = T.Rayon;
  return Bounds(R.Left, R.Top, T.Largeur, T.Hauteur);
}

void TVMHintBulle::ActivateHint(TRect Rect, const std::string& AHint) {
  // Without a control, an empty rectangle at the hint's own corner stands in: the balloon then
  // moves only to stay on the desktop.
  TRect Controle = Bounds(Rect.Left, Rect.Top, 0, 0);
  if (TControl* C = ControleBulle()) {
    const TPoint Origine = C->ClientToScreen({0, 0});
    Controle = Bounds(Origine.X, Origine.Y, C->ClientWidth(), C->ClientHeight());
  }
  const TPlacementBulle P = PlacerBulle(Rect, Controle, Bureau());
  FCoin = P.Coin;
  // The region is made in Paint, where Width and Height are those of the placed window.
  FRegionARefaire = true;
  TVMHintSansAnimation::ActivateHint(P.Rect, AHint);
}

void TVMHintBulle::Paint() {
  if (FRegionARefaire) {
    SetWindowRgn(this, RegionBulle(FCoin, Width(), Height(), FRayon), true);
    FRegionARefaire = false;
  }
  TCanvas& C = *Canvas();
  // A second region is needed, since the window now owns the one given to SetWindowRgn.
  EncadrerRegion(C, RegionBulle(FCoin, Width(), Height(), FRayon));
  C.Font()->Assign(*Font());
  C.Brush()->SetColor(Color());
  TRect T = RectTexteBulle(FCoin, ClientRect(), FRayon);
  DrawText(C, Caption(), T, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
}

// ---------------------------------------------------------------------------------------------------
// TVMHintArrondi

TVMHintArrondi::TVMHintArrondi(TComponent* Owner) : TVMHintSansAnimation(Owner) {}

void TVMHintArrondi::CreateParams(TCreateParams& Params) const {
  TVMHintSansAnimation::CreateParams(Params);
  Params.Style = WS_POPUP;
}

TRect TVMHintArrondi::CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData) {
  TRect R = TVMHintSansAnimation::CalcHintRect(MaxWidth, AHint, AData);
  // The radius comes from the text's size before widening: 100 x 13 gives 6, hence a window 112
  // wide. Paint takes the same 6 off each side again.
  FRayon = RayonBulle(R.Width(), R.Height());
  R.Right += 2 * FRayon;
  return R;
}

void TVMHintArrondi::ActivateHint(TRect Rect, const std::string& AHint) {
  FRegionARefaire = true;
  TVMHintSansAnimation::ActivateHint(Rect, AHint);
}

void TVMHintArrondi::Paint() {
  if (FRegionARefaire) {
    SetWindowRgn(this, CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2 * FRayon, 2 * FRayon), true);
    FRegionARefaire = false;
  }
  TCanvas& C = *Canvas();
  EncadrerRegion(C, CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2 * FRayon, 2 * FRayon));
  TRect T = ClientRect();
  InflateRect(T, -FRayon, -1);
  T.Top += 1;
  DessinerTexte(T);
}

void TVMHintArrondi::DessinerTexte(TRect Rect) {
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  C.Brush()->SetColor(Color());
  DrawText(C, Caption(), Rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void TVMHintArrondiBlanc::ActivateHint(TRect Rect, const std::string& AHint) {
  SetColor(clWhite);
  TVMHintArrondi::ActivateHint(Rect, AHint);
}

void TVMHintArrondiBlanc::Paint() {
  // Set again at each painting, so a colour assigned since the activation does not show.
  SetColor(clWhite);
  TVMHintArrondi::Paint();
}

// ---------------------------------------------------------------------------------------------------
// THintManager

THintManager::THintManager()
    : FClassesParObjet(Create<TAssociationObjetClasse>()),
      FClassesParClasse(Create<TAssociationClasseClasse>()),
      FClasseParDefaut(&THintWindow::StaticClass()),
      FProprietes(Create<TVMHintProprietes>()) {}

THintManager::~THintManager() = default;

// Looks up the control itself, then its exact class, then the default; TObject's class marks a
// missing entry at each stage. An entry for a base class does not serve its descendants. Without a
// control the class lookup is skipped.
void THintManager::SurAfficherBulle(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
  (void)CanShow;
  if (HintStr.empty()) return;
  const TClass* Absente = &TObject::StaticClass();
  const TClass* Classe = FClassesParObjet->Valeur(HintInfo.HintControl);
  if (Classe == Absente && HintInfo.HintControl) Classe = FClassesParClasse->Valeur(&HintInfo.HintControl->ClassType());
  if (Classe == Absente) Classe = FClasseParDefaut;
  HintInfo.HintWindowClass = Classe;
  // The data holds a plain pointer to the manager's properties, so the manager must outlive it.
  HintInfo.HintData.reset(Create<TVMHintData>(FProprietes.get(), HintInfo.HintControl));
}

}  // namespace kz

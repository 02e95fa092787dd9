#include "platform/gui/ControlesSkin.h"

#include <algorithm>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TControleSkinPlage)
KZ_IMPLEMENTER_CLASSE(TJaugeSkin)
KZ_IMPLEMENTER_CLASSE(TPanneauSkin)
KZ_IMPLEMENTER_CLASSE(TGlissiereSkin)

namespace {

// The element's part Slot brought to Zone of a layer the control's size (laid on the control through
// its magenta afterwards). Answers false when the element lacks the part or the picture.
bool PoserPartie(TBitmap& Calque, TBitmap* Image, const TElementSkin& E, const char* Slot, const TRect& Zone) {
  if (!Image || !E.ARectangle(Slot)) return false;
  DessinerPartieSkin(Calque, Zone, *Image, E.Rectangle(Slot), E);
  return true;
}

// A bitmap of the control's size, magenta, transparent through magenta.
TPtr<TBitmap> Calque(int32_t L, int32_t H) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(L, H);
  B->Canvas()->Brush()->SetColor(clFuchsia);
  B->Canvas()->FillRect(Rect(0, 0, L, H));
  B->SetTransparentMode(tmFixed);
  B->SetTransparentColor(clFuchsia);
  B->SetTransparent(true);
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Range

TControleSkinPlage::TControleSkinPlage(TComponent* Owner) : TControleSkin(Owner) {}

void TControleSkinPlage::SetMinValue(int32_t V) {
  FMin = V;
  FMax = std::max(FMax, FMin);
  SetValue(FValeur);
  Invalidate();
}

void TControleSkinPlage::SetMaxValue(int32_t V) {
  FMax = std::max(V, FMin);
  SetValue(FValeur);
  Invalidate();
}

void TControleSkinPlage::SetValue(int32_t V) {
  V = std::clamp(V, FMin, FMax);
  if (V == FValeur) return;
  FValeur = V;
  Invalidate();
  if (OnChange) OnChange(this);
}

int32_t TControleSkinPlage::Proportion(int32_t Longueur, int32_t Min, int32_t Max, int32_t Valeur) {
  if (Max <= Min || Longueur <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(Longueur) * (std::clamp(Valeur, Min, Max) - Min) / (Max - Min));
}

// ---------------------------------------------------------------------------------------------------
// Gauge

TJaugeSkin::TJaugeSkin(TComponent* Owner) : TControleSkinPlage(Owner) {
  SetNomElement("gauge");
  SetBounds(Left(), Top(), 100, 17);
}

TBitmap* TJaugeSkin::ImageSkin() {
  const TElementSkin* E = Element();
  return E ? SkinData()->ImageElement(E->Image) : nullptr;
}

void TJaugeSkin::Paint() {
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const int32_t Barre = Proportion(L, MinValue(), MaxValue(), Value());
  const TElementSkin* E = Element();
  TBitmap* Image = ImageSkin();
  if (E && Image && E->ARectangle("Piste")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    PoserPartie(*Dessus, Image, *E, "Piste", Rect(0, 0, L, H));
    if (Barre > 0) PoserPartie(*Dessus, Image, *E, "Barre", Rect(0, 0, Barre, H));
    C.Draw(0, 0, Dessus.get());
    return;
  }
  C.Brush()->SetColor(clBtnShadow);
  C.FrameRect(ClientRect());
  C.Brush()->SetColor(clWindow);
  C.FillRect(Rect(1, 1, L - 1, H - 1));
  C.Brush()->SetColor(clHighlight);
  if (Barre > 2) C.FillRect(Rect(1, 1, std::min(Barre, L - 1), H - 1));
}

// ---------------------------------------------------------------------------------------------------
// Panel

TPanneauSkin::TPanneauSkin(TComponent* Owner) : TControleSkin(Owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetNomElement("panel");
  SetBounds(Left(), Top(), 100, 17);
}

void TPanneauSkin::Paint() {
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  if (E && Image && E->ARectangle("Cadre")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    PoserPartie(*Dessus, Image, *E, "Cadre", Rect(0, 0, L, H));
    C.Draw(0, 0, Dessus.get());
  } else {
    C.Brush()->SetColor(Color());
    C.FillRect(ClientRect());
    C.Brush()->SetColor(clBtnShadow);
    C.FrameRect(ClientRect());
  }
  if (Caption().empty()) return;
  C.Font()->Assign(*Font());
  const int32_t Mode = C.SetBkMode(TRANSPARENT);
  TRect R = ClientRect();
  DrawText(C, Caption(), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.SetBkMode(Mode);
}

// ---------------------------------------------------------------------------------------------------
// Slider

TGlissiereSkin::TGlissiereSkin(TComponent* Owner) : TControleSkinPlage(Owner) {
  SetNomElement("slider");
  SetTabStop(true);
  SetBounds(Left(), Top(), 100, 17);
}

int32_t TGlissiereSkin::LargeurCurseur() {
  const TElementSkin* E = Element();
  return E && E->ARectangle("Curseur") ? E->Rectangle("Curseur").Width() : FLargeurCurseur;
}

int32_t TGlissiereSkin::PositionCurseur(int32_t Valeur) const {
  return Proportion(std::max(0, Width() - FLargeurCurseur), MinValue(), MaxValue(), Valeur);
}

int32_t TGlissiereSkin::ValeurEn(int32_t X) const {
  const int32_t Course = std::max(1, Width() - FLargeurCurseur);
  const int64_t Decalage = std::clamp(X - FLargeurCurseur / 2, 0, Course);
  // Rounded to the nearest value.
  return MinValue() + static_cast<int32_t>((Decalage * (MaxValue() - MinValue()) + Course / 2) / Course);
}

void TGlissiereSkin::Paint() {
  FLargeurCurseur = LargeurCurseur();
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const int32_t X = PositionCurseur(Value());
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  if (E && Image && E->ARectangle("Piste") && E->ARectangle("Curseur")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    const int32_t Marge = E->Entier("MargePiste", 0);
    const TRect Piste = E->Rectangle("Piste");
    const int32_t Haut = (H - Piste.Height()) / 2;
    PoserPartie(*Dessus, Image, *E, "Piste", Rect(Marge, Haut, L - Marge, Haut + Piste.Height()));
    const char* Curseur = FSurvol && E->ARectangle("CurseurSurvol") ? "CurseurSurvol" : "Curseur";
    const TRect Pouce = E->Rectangle(Curseur);
    const int32_t HautPouce = (H - Pouce.Height()) / 2;
    PoserPartie(*Dessus, Image, *E, Curseur, Bounds(X, HautPouce, Pouce.Width(), Pouce.Height()));
    C.Draw(0, 0, Dessus.get());
    return;
  }
  C.Brush()->SetColor(Color());
  C.FillRect(ClientRect());
  C.Brush()->SetColor(clBtnShadow);
  C.FillRect(Rect(3, H / 2 - 1, L - 3, H / 2 + 1));
  C.Brush()->SetColor(FSurvol ? clHighlight : clBtnFace);
  C.FillRect(Bounds(X, 0, FLargeurCurseur, H));
  C.Brush()->SetColor(clBtnShadow);
  C.FrameRect(Bounds(X, 0, FLargeurCurseur, H));
}

void TGlissiereSkin::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    FLargeurCurseur = LargeurCurseur();
    FGlisse = true;
    SetValue(ValeurEn(X));
  }
  TControleSkin::MouseDown(Button, Shift, X, Y);
}

void TGlissiereSkin::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FGlisse) SetValue(ValeurEn(X));
  const int32_t P = PositionCurseur(Value());
  const bool Survol = X >= P && X < P + FLargeurCurseur;
  if (Survol != FSurvol) {
    FSurvol = Survol;
    Invalidate();
  }
  TControleSkin::MouseMove(Shift, X, Y);
}

void TGlissiereSkin::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) FGlisse = false;
  TControleSkin::MouseUp(Button, Shift, X, Y);
}

void TGlissiereSkin::MouseLeave() {
  if (!FSurvol) return;
  FSurvol = false;
  Invalidate();
}

void TGlissiereSkin::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControleSkin::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_DOWN:
      SetValue(Value() - 1);
      break;
    case VK_RIGHT:
    case VK_UP:
      SetValue(Value() + 1);
      break;
    case VK_HOME:
      SetValue(MinValue());
      break;
    case VK_END:
      SetValue(MaxValue());
      break;
    default:
      break;
  }
}

}  // namespace kz

// The controls and the user: the mouse (the client part, the non-client part, the graphic children
// it is routed to, the cursor), the keys and the dialog keys, the focus and the tab order, the wheel,
// the context menu, and drag and drop.
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"

namespace kz {

namespace {

// The pointer over an edge or a corner shows which way it resizes.
TCursor CurseurZone(int32_t CodeZone) {
  switch (CodeZone) {
    case HTLEFT:
    case HTRIGHT:
      return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
      return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return crSizeNESW;
    default:
      return crDefault;
  }
}

// For each key, the control its last press reached (its window's handle): the one its release, and the
// presses it repeats, are for; and whether that release came. The key pressed anew elsewhere moves it.
// A repeat whose release came unflagged (PressionRepetee) still goes on where the press went, and acts
// no second release there.
struct TAppui {
  uintptr_t Controle = 0;
  bool Relache = false;
};
std::map<uint16_t, TAppui>& ControlesAppuyes() {
  static std::map<uint16_t, TAppui> Table;
  return Table;
}

// The want-flag that keeps a key away from the form, 0 for a key that is never a dialog key.
uint32_t MasqueDialogue(uint16_t Touche) {
  switch (Touche) {
    case VK_TAB:
      return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE:
      return DLGC_WANTALLKEYS;
    default:
      return 0;
  }
}

}  // namespace

bool IsAccel(char Caractere, const std::string& Texte) {
  auto Majuscule = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
  for (size_t I = 0; I + 1 < Texte.size(); ++I) {
    if (Texte[I] != '&') continue;
    if (Texte[I + 1] == '&') {
      ++I;
      continue;
    }
    return Majuscule(Texte[I + 1]) == Majuscule(Caractere);
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TControl

void TControl::SetCursor(TCursor Curseur) {
  FCurseur = Curseur;
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->FWidget) W->MettreAJourCurseur(W->FSousSouris);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Click() {
  TAction* A = Action();
  if (A && (!OnClick || EstGestionnaireAction(OnClick, *A)))
    A->Execute();
  else if (OnClick)
    OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// Drag and drop

namespace {

// The drag under way: its source, the control under the pointer (told it entered) and its answer.
struct TDeposeEnCours {
  TControl* Source = nullptr;
  TControl* Cible = nullptr;
  bool Accepte = false;
  bool Commence = false;  // past the threshold
  TPoint Depart;          // where the mouse was, on the screen
  TCursor CurseurAvant = crDefault;
};
TDeposeEnCours GDepose;

constexpr int32_t SeuilGlissement = 5;

// The control a drag at a screen point is over: the window there, or its graphic child.
TControl* CibleGlissement(TPoint Ecran) {
  TWinControl* W = FindVCLWindow(Ecran);
  if (!W) return nullptr;
  TControl* C = W->ControlAtPos(W->ScreenToClient(Ecran), false);
  return C ? C : W;
}

}  // namespace

void TControl::BeginDrag(bool Immediate) {
  if (GDepose.Source) return;
  GDepose = TDeposeEnCours{};
  GDepose.Source = this;
  GDepose.Depart = GetCursorPos();
  GDepose.CurseurAvant = Screen()->Cursor();
  if (Immediate) {
    GDepose.Commence = true;
    SuivreGlissement(GDepose.Depart);
  }
}

bool TControl::Dragging() const { return GDepose.Source == this && GDepose.Commence; }

void TControl::EndDrag(bool Drop) {
  if (GDepose.Source == this) TerminerGlissement(Drop, GetCursorPos());
}

void TControl::TerminerGlissement(bool Lacher, TPoint Ecran) {
  const TDeposeEnCours G = GDepose;
  GDepose = TDeposeEnCours{};
  if (!G.Commence) return;
  TControl* Source = G.Source;
  Screen()->SetCursor(G.CurseurAvant);
  // The source leaves a press that the drag took over: no click, no capture.
  Source->FCliquee = false;
  Source->SetMouseCapture(false);
  TControl* Cible = Lacher && G.Accepte ? G.Cible : nullptr;
  TReferenceFaible<TControl> Garde(Source);
  if (G.Cible && !Cible) {
    bool Accepte = false;
    const TPoint P = G.Cible->ScreenToClient(Ecran);
    G.Cible->DragOver(Source, P.X, P.Y, dsDragLeave, Accepte);
  }
  TPoint P = Ecran;
  if (Cible && Garde) {
    TReferenceFaible<TControl> GardeCible(Cible);
    P = Cible->ScreenToClient(Ecran);
    Cible->DragDrop(Source, P.X, P.Y);
    if (!GardeCible) Cible = nullptr;
  }
  if (Garde) Source->DoEndDrag(Cible, P.X, P.Y);
}

void TControl::SuivreGlissement(TPoint Ecran) {
  TDeposeEnCours& G = GDepose;
  TControl* Source = G.Source;
  TControl* Sous = CibleGlissement(Ecran);
  if (Sous != G.Cible) {
    if (TControl* Ancienne = G.Cible) {
      G.Cible = nullptr;
      bool Accepte = false;
      const TPoint P = Ancienne->ScreenToClient(Ecran);
      Ancienne->DragOver(Source, P.X, P.Y, dsDragLeave, Accepte);
    }
    G.Accepte = false;
    if (GDepose.Source != Source) return;  // ended meanwhile
    G.Cible = Sous;
    if (Sous) {
      const TPoint P = Sous->ScreenToClient(Ecran);
      Sous->DragOver(Source, P.X, P.Y, dsDragEnter, G.Accepte);
    }
  } else if (Sous) {
    const TPoint P = Sous->ScreenToClient(Ecran);
    Sous->DragOver(Source, P.X, P.Y, dsDragMove, G.Accepte);
  }
  if (GDepose.Source == Source) Screen()->SetCursor(G.Accepte ? Source->DragCursor() : crNoDrop);
}

bool TControl::SourisGlissement(int Genre, TPoint Ecran) {
  TDeposeEnCours& G = GDepose;
  if (!G.Source) return false;
  if (!G.Commence) {
    // Released before the mouse went far: no drag, the release goes on as a release.
    if (Genre == 1) {
      G = TDeposeEnCours{};
      return false;
    }
    if (std::abs(Ecran.X - G.Depart.X) < SeuilGlissement && std::abs(Ecran.Y - G.Depart.Y) < SeuilGlissement)
      return false;
    G.Commence = true;
  }
  if (Genre == 1)
    TerminerGlissement(true, Ecran);
  else
    SuivreGlissement(Ecran);
  return true;
}

void TControl::OublierGlissement(const TControl* Controle) {
  if (GDepose.Cible == Controle) {
    GDepose.Cible = nullptr;
    GDepose.Accepte = false;
  }
  if (GDepose.Source == Controle) {
    if (GDepose.Commence && Screen()) Screen()->SetCursor(GDepose.CurseurAvant);
    GDepose = TDeposeEnCours{};
  }
}

void TControl::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// TControl

void TControl::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && (FStyle & csClickEvents)) DblClick();
  MouseDown(Button, Shift | ssDouble, X, Y);
}

bool TControl::DialogKey(uint16_t, TShiftState) { return false; }
bool TControl::DialogChar(char, TShiftState) { return false; }

void TControl::GererEnfoncement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool Double) {
  if (Button == mbLeft && (FStyle & csCaptureMouse)) SetMouseCapture(true);
  if (Button == mbLeft && !Double && FDragMode == dmAutomatic) BeginDrag(false);
  if (Double && (FStyle & csDoubleClicks)) {
    DoubleClicSouris(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && (FStyle & csClickEvents)) FCliquee = true;
  MouseDown(Button, Shift, X, Y);
}

void TControl::GererRelachement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    if (FStyle & csCaptureMouse) SetMouseCapture(false);
    if (FCliquee) {
      FCliquee = false;
      if (PtInRect(ClientRect(), {X, Y})) Click();
    }
  }
  MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// TWinControl

void TWinControl::SetTabStop(bool Valeur) {
  FTabStop = Valeur;
  AppliquerPolitiqueFocus();
}

int32_t TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& L = Parent()->FOrdreTab;
  return static_cast<int32_t>(std::find(L.begin(), L.end(), this) - L.begin());
}

void TWinControl::SetTabOrder(int32_t Rang) {
  if (!Parent()) return;
  auto& L = Parent()->FOrdreTab;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  Rang = std::clamp<int32_t>(Rang, 0, static_cast<int32_t>(L.size()));
  L.insert(L.begin() + Rang, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& Liste) const {
  for (TWinControl* C : FOrdreTab) {
    Liste.push_back(C);
    C->GetTabOrderList(Liste);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Courant, bool EnAvant, bool VerifierTabStop,
                                          bool VerifierParent) const {
  std::vector<TWinControl*> Liste;
  GetTabOrderList(Liste);
  if (Liste.empty()) return nullptr;
  const auto N = static_cast<int32_t>(Liste.size());
  int32_t Debut = static_cast<int32_t>(std::find(Liste.begin(), Liste.end(), Courant) - Liste.begin());
  // Without a current control the walk starts before the first (or after the last).
  if (Debut == N) Debut = EnAvant ? N - 1 : 0;
  int32_t I = Debut;
  for (int32_t Pas = 0; Pas < N; ++Pas) {
    I = EnAvant ? (I + 1) % N : (I + N - 1) % N;
    TWinControl* C = Liste[static_cast<size_t>(I)];
    if (C == Courant) continue;
    if ((!VerifierTabStop || C->TabStop()) && (!VerifierParent || C->Parent() == this) && C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Courant, bool EnAvant, bool VerifierTabStop) {
  if (TWinControl* C = FindNextControl(Courant, EnAvant, VerifierTabStop, !VerifierTabStop)) C->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::FocusWidget() {
  if (TCustomForm* F = GetParentForm(this)) F->ControleFocalise(F == this ? nullptr : this);
}

void TWinControl::CMFocusChanged(TWinControl* Focalise) {
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants) C->CMFocusChanged(Focalise);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  bool Traite = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Traite);
  if (Traite) return true;
  if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Traite);
  if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Traite);
  return Traite;
}

bool TWinControl::MoletteWidget(TShiftState Shift, int32_t Delta, TPoint PositionEcran) {
  return Delta != 0 && Enabled() && DoMouseWheel(Shift, Delta, PositionEcran);
}

bool TWinControl::MenuContextuelWidget(int32_t XFenetre, int32_t YFenetre) {
  bool Traite = false;
  const TRect B = BordsNonClient();
  const int32_t X = XFenetre < 0 ? XFenetre : XFenetre - B.Left, Y = YFenetre < 0 ? YFenetre : YFenetre - B.Top;
  // A control drawn by this window is asked first, in its own coordinates.
  if (X >= 0 && Y >= 0)
    if (TControl* G = ControlAtPos({X, Y}, false)) {
      G->DoContextPopup({X - G->Left(), Y - G->Top()}, Traite);
      if (Traite) return true;
    }
  DoContextPopup({X, Y}, Traite);
  return Traite;
}

void TWinControl::WMNCLButtonDown(int32_t CodeZone, TPoint) {
  if (CodeZone == HTCAPTION || CodeRedimensionnement(CodeZone)) CommencerGlissement(CodeZone);
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Impossible de focaliser une fenêtre désactivée ou invisible");
  // In a window that is not the active one (a box just closed, the window manager has not given the
  // keyboard back yet), the control is the one the form enters when it becomes active.
  if (TCustomForm* F = GetParentForm(this); F && F != this && !F->Active()) F->SetActiveControl(this);
  Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::CanFocus() const {
  for (const TWinControl* C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled() || !C->FFenetreActivee) return false;
  return true;
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DialogKey(uint16_t Key, TShiftState Shift) {
  // A copy: a click may change the children.
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants)
    if (C->DialogKey(Key, Shift)) return true;
  return false;
}

bool TWinControl::DialogChar(char Caractere, TShiftState Shift) {
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants)
    if (C->DialogChar(Caractere, Shift)) return true;
  return false;
}

void TWinControl::AfficherCurseur(TCursor Curseur) {
  if (FWidget) FWidget->setCursor(CurseurQt(Curseur == crDefault ? Cursor() : Curseur));
}

void TWinControl::SourisNonClient(int Genre, TMouseButton Button, TPoint P) {
  // Where the press began decides who gets the rest: a release always ends it.
  const int32_t Code = WMNCHitTest(P);
  const bool Avant = FSurNonClient;
  FSurNonClient = Code != HTCLIENT;
  if (Avant && !FSurNonClient) WMNCMouseLeave();
  if (TControl* Ancien = FSousSouris) {
    FSousSouris = nullptr;
    Ancien->MouseLeave();
  }
  if (FWidget) {
    const TCursor C = CurseurZone(Code);
    if (C != crDefault)
      FWidget->setCursor(CurseurQt(C));
    else
      MettreAJourCurseur(nullptr);
  }
  switch (Genre) {
    case 0:
    case 3:
      if (Button != mbLeft) return;
      FEnfonceNonClient = true;
      if (Genre == 0)
        WMNCLButtonDown(Code, P);
      else
        WMNCLButtonDblClk(Code, P);
      break;
    case 1:
      if (Button != mbLeft) return;
      FEnfonceNonClient = false;
      WMNCLButtonUp(Code, P);
      break;
    default:
      WMNCMouseMove(Code, P);
      break;
  }
}

void TWinControl::SourisWidget(int Genre, TMouseButton Button, TShiftState Shift, int32_t Xw, int32_t Yw) {
  const TPoint P{Xw - FZoneClient.Left, Yw - FZoneClient.Top};
  const int32_t X = P.X, Y = P.Y;
  // A drag under way takes the moves and the release.
  if ((Genre == 1 || Genre == 2) && (Genre == 2 || Button == mbLeft) && SourisGlissement(Genre, ClientToScreen(P)))
    return;
  TControl* const Capture = GetCaptureControl();
  const bool Capturee = Capture && (Capture == this || Capture->Parent() == this);
  const bool Suite = Genre == 1 || Genre == 2;  // a release or a move belongs to where the press began
  if (!Capturee && ((FEnfonceNonClient && Suite) || WMNCHitTest(P) != HTCLIENT)) {
    SourisNonClient(Genre, Button, P);
    return;
  }
  if (!Suite) FEnfonceNonClient = false;
  if (FSurNonClient) {
    FSurNonClient = false;
    WMNCMouseLeave();
  }
  TControl* Cible = nullptr;
  if (Capturee)
    Cible = Capture;
  else
    Cible = ControlAtPos(P, false);
  if (!Cible) Cible = this;
  const int32_t Cx = Cible == this ? X : X - Cible->Left();
  const int32_t Cy = Cible == this ? Y : Y - Cible->Top();
  switch (Genre) {
    case 0:
      Cible->GererEnfoncement(Button, Shift, Cx, Cy, false);
      break;
    case 1:
      Cible->GererRelachement(Button, Shift, Cx, Cy);
      break;
    case 3:
      Cible->GererEnfoncement(Button, Shift, Cx, Cy, true);
      break;
    default: {
      TControl* Sous = ControlAtPos(P, true);
      if (Sous != FSousSouris) {
        TControl* Ancien = FSousSouris;
        FSousSouris = Sous;
        if (Ancien) Ancien->MouseLeave();
        if (Sous) Sous->MouseEnter();
        MettreAJourCurseur(Sous);
      }
      Cible->MouseMove(Shift, Cx, Cy);
      break;
    }
  }
}

void TWinControl::SortieSourisWidget() {
  if (FSurNonClient) {
    FSurNonClient = false;
    WMNCMouseLeave();
  }
  if (TControl* Ancien = FSousSouris) {
    FSousSouris = nullptr;
    Ancien->MouseLeave();
  }
  MouseLeave();
}

void TWinControl::MettreAJourCurseur(TControl* SousSouris) {
  if (!FWidget) return;
  const TCursor C = SousSouris && SousSouris->Cursor() != crDefault ? SousSouris->Cursor() : Cursor();
  FWidget->setCursor(CurseurQt(C));
}

void TWinControl::ToucheWidget(uint16_t Key, TShiftState Shift, char Caractere, bool Relachee, bool Repetee) {
  TCustomForm* F = GetParentForm(this);
  const bool Apercu = F && F != this && F->KeyPreview();
  uint16_t K = Key;
  if (Relachee) {
    // A release acts only where its press went: the release of the key that closed a box (its press
    // taken by the box) ends here, whenever and wherever the window system delivers it.
    if (!K) return;
    const auto Appui = ControlesAppuyes().find(K);
    if (Appui == ControlesAppuyes().end() || Appui->second.Controle != Handle() || Appui->second.Relache) return;
    Appui->second.Relache = true;
    if (Apercu) F->KeyUp(K, Shift);
    if (K) KeyUp(K, Shift);
    return;
  }
  if (K) {
    // A key held down goes on where its first press went: repeated here, the press of a key that
    // closed a box, or that went to another control, is none of this one's.
    const auto Appui = ControlesAppuyes().find(K);
    if (Repetee) {
      if (Appui == ControlesAppuyes().end() || Appui->second.Controle != Handle()) return;
    } else {
      ControlesAppuyes()[K] = {Handle(), false};
    }
  }
  if (F && F != this) {
    const uintptr_t Fenetre = Handle();
    F->EntrerAvantTouche(this);
    if (FindControl(Fenetre) != this) return;  // its enter handler freed it
  }
  const uint32_t Code = WMGetDlgCode();
  if (K) {
    // A dialog key the control does not want goes to the form first; if the form uses it, it is gone.
    const uint32_t Masque = MasqueDialogue(K);
    if (Masque && !(Code & (Masque | DLGC_WANTALLKEYS)) && F && F->DialogKey(K, Shift)) return;
    const uintptr_t Fenetre = Handle();
    if (Apercu) F->KeyDown(K, Shift);
    if (K) KeyDown(K, Shift);
    // A handler may have freed the control (or its form).
    if (FindControl(Fenetre) != this) return;
  }
  if (!Caractere || (Shift & ssCtrl)) return;
  char C = Caractere;
  // An accelerator: with Alt, or a plain character typed in a control that does not take characters.
  const bool Imprimable = static_cast<uint8_t>(C) >= 32;
  if (F && Imprimable && ((Shift & ssAlt) || !(Code & DLGC_WANTCHARS)) && F->DialogChar(C, Shift)) return;
  if (Shift & ssAlt) return;
  if (Apercu) {
    F->KeyPress(C);
    if (!C) return;
  }
  KeyPress(C);
}

}  // namespace kz

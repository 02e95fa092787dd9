// The controls themselves: parent and children, properties, window handles and their messages, the
// mouse capture. Their geometry, painting, input and widget live in ControlsGeometrie.cpp,
// ControlsPeinture.cpp, ControlsSaisie.cpp and ControlsWidget.cpp.
#include "platform/gui/Controls.h"

#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Regions.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

// Keeps the control tree and the state that follows from it. SetParent and destruction both go
// through InsererControle and RetirerControle, which keep the parent's FControles, its FOrdreTab
// and the child's FParent in step. Fonts and colours travel down this tree to the children that
// follow their parent. Two things are shared by all controls: the one holding the mouse, and a
// table from handle numbers to windows, through which posted messages find their target. Freeing
// must take a control out of all of these, so BeforeDestruction and the destructors both clean up.
KZ_IMPLEMENTER_CLASSE(TControl)
KZ_IMPLEMENTER_CLASSE(TGraphicControl)
KZ_IMPLEMENTER_CLASSE(TWinControl)
KZ_IMPLEMENTER_CLASSE(TCustomControl)

namespace {

TControl* GCapture = nullptr;
// Incremented before use, so the first window gets 1 and 0 never names one.
uintptr_t GDernierHandle = 0;

// The table is a local static, built at the first call, so it exists even for a window constructed
// during static initialisation.
std::map<uintptr_t, TWinControl*>& Fenetres() {
  static std::map<uintptr_t, TWinControl*> Table;
  return Table;
}

}  // namespace

TControl* GetCaptureControl() { return GCapture; }

TWinControl* FindControl(uintptr_t Handle) {
  auto It = Fenetres().find(Handle);
  return It == Fenetres().end() ? nullptr : It->second;
}

void PostMessage(uintptr_t Handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  IBoucleEvenements* Boucle = BoucleCourante();
  if (!Boucle) throw EInvalidOperation("Aucune boucle d'événements");
  // The closure carries the handle, not the control, and looks it up only when the loop runs it: a
  // window freed in between is simply not found. The Result of a posted message is dropped.
  Boucle->Poster([=] {
    if (TWinControl* C = FindControl(Handle)) {
      ExecuterSousDistribution(C, [=] {
        TMessage M{Msg, WParam, LParam, 0};
        C->WndProc(M);
      });
    }
  });
}

void EnableWindow(TWinControl* Fenetre, bool Valeur) {
  if (Fenetre) Fenetre->ActiverFenetre(Valeur);
}

bool IsWindowEnabled(const TWinControl* Fenetre) { return Fenetre && Fenetre->Enabled() && Fenetre->FenetreActivee(); }

// ---------------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* Owner) : TComponent(Owner) {
  // A change made while FChangementParent is set was copied from the parent, so the control goes
  // on following it; any other change is its own and ends that. Either way the children that
  // follow take the new font in turn.
  FFont.OnChange = [this] {
    if (!FChangementParent) FParentFont = false;
    FontChanged();
    if (auto* W = dynamic_cast<TWinControl*>(this))
      for (TControl* C : W->FControles) C->AppliquerPoliceParent();
  };
}

TControl::~TControl() {
  // Repeated from BeforeDestruction, since SetMouseCapture could have given the mouse back to the
  // control after it ran.
  if (GCapture == this) GCapture = nullptr;
  OublierGlissement(this);
}

void TControl::BeforeDestruction() {
  CommencerDestruction();
  FLienAction.reset();
  TComponent::BeforeDestruction();
  if (GCapture == this) GCapture = nullptr;
  OublierGlissement(this);
  // Leaves through RetirerControle rather than SetParent, so that no layout and no ParentChange
  // runs for a control being freed.
  if (FParent) FParent->RetirerControle(this);
}

TAction* TControl::Action() const { return FLienAction ? FLienAction->Action() : nullptr; }

void TControl::SetAction(TAction* Action) {
  if (Action == this->Action()) return;
  if (!FLienAction) {
    // BeforeDestruction has already dropped the link; a new one must not be made after that.
    if (Destroying()) return;
    FLienAction.reset(Create<TLienAction>(this));
  }
  FLienAction->SetAction(Action);
  if (Action) ActionChange(Action);
}

// A handler the program put in OnClick is kept. An empty one, or one recognised as this action's
// by its number, is replaced, or cleared when the action has no OnExecute.
void TControl::ActionChange(TAction* Sender) {
  if (OnClick && !EstGestionnaireAction(OnClick, *Sender)) return;
  if (Sender->OnExecute)
    OnClick = TGestionnaireAction{Sender->OnExecute, Sender->Numero()};
  else
    OnClick = nullptr;
}

void TControl::SetParent(TWinControl* Parent) {
  if (Parent == FParent) return;
  // Checked before anything changes, so a refusal leaves the tree as it was. With B inside A,
  // A.SetParent(B) walks B, then A, and throws.
  for (TWinControl* P = Parent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation("Un contrôle ne peut pas être son propre parent");
  if (FParent) {
    TWinControl* Ancien = FParent;
    // Asked for while the control still has its old parent, whose area it uncovers.
    Invalidate();
    Ancien->RetirerControle(this);
    if (FAlign != alNone) Ancien->Realign();
  }
  if (Parent) Parent->InsererControle(this);
  AppliquerPoliceParent();
  AppliquerCouleurParent();
  ParentChange();
  if (FParent) {
    if (FAlign != alNone) FParent->Realign();
    Invalidate();
  }
}

void TControl::AppliquerPoliceParent() {
  if (!FParent || !FParentFont) return;
  // Tells FFont.OnChange that this change is inherited; without it the control would stop
  // following its parent at the first copy.
  FChangementParent = true;
  FFont.Assign(FParent->FFont);
  FChangementParent = false;
}

void TControl::AppliquerCouleurParent() {
  // An equal colour ends the descent: children that follow this control already have it, as each
  // change is passed down when made. FCouleur is set directly because SetColor would clear
  // FParentColor.
  if (!FParent || !FParentColor || FCouleur == FParent->FCouleur) return;
  FCouleur = FParent->FCouleur;
  ColorChanged();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControles) C->AppliquerCouleurParent();
}

void TControl::SetVisible(bool Valeur) {
  if (Valeur == FVisible) return;
  // The repaint is requested while FVisible is true: before the change when hiding, after it when
  // showing.
  if (!Valeur) Invalidate();
  FVisible = Valeur;
  if (Valeur) Invalidate();
  VisibleChanged();
  if (FParent && FAlign != alNone) FParent->Realign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Valeur) {
  if (Valeur == FEnabled) return;
  FEnabled = Valeur;
  EnabledChanged();
}

void TControl::SetCaption(const std::string& Texte) {
  if (Texte == FTexte) return;
  FTexte = Texte;
  TextChanged();
}

void TControl::SetColor(TColor Couleur) {
  // Cleared before the comparison, so that setting the colour already shown still detaches the
  // control from its parent's.
  FParentColor = false;
  if (Couleur == FCouleur) return;
  FCouleur = Couleur;
  ColorChanged();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControles) C->AppliquerCouleurParent();
}

void TControl::SetParentColor(bool Valeur) {
  FParentColor = Valeur;
  if (Valeur) AppliquerCouleurParent();
}

void TControl::SetParentFont(bool Valeur) {
  FParentFont = Valeur;
  if (Valeur) AppliquerPoliceParent();
}

bool TControl::MouseCapture() const { return GCapture == this; }

// Taking the capture replaces any holder without telling it; releasing does nothing when another
// control holds it.
void TControl::SetMouseCapture(bool Valeur) {
  if (Valeur)
    GCapture = this;
  else if (GCapture == this)
    GCapture = nullptr;
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& L = FParent->FControles;
  // The end of FControles is the front, as ControlAtPos searches from there. FOrdreTab is left
  // alone, so the tab order does not change.
  L.erase(std::find(L.begin(), L.end(), this));
  L.push_back(this);
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->FWidget) W->FWidget->raise();
  Invalidate();
}

intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

// Leaves Result at 0, which is what Perform then answers for a message no class handles.
void TControl::WndProc(TMessage&) {}

// ---------------------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* Owner) : TControl(Owner) {}
TGraphicControl::~TGraphicControl() = default;

// ---------------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner), FHandle(++GDernierHandle) { Fenetres()[FHandle] = this; }

TWinControl::~TWinControl() {
  // The handle can be found until this point, including during BeforeDestruction; afterwards
  // messages still queued for it are dropped.
  Fenetres().erase(FHandle);
  OublierRegionFenetre(FHandle);
  while (!FControles.empty()) FControles.back()->Free();
  WidgetDetruit();
}

void TWinControl::BeforeDestruction() {
  // The loop that follows ends only because each freed child removes itself from FControles,
  // through its own BeforeDestruction and RetirerControle.
  CommencerDestruction();
  while (!FControles.empty()) FControles.back()->Free();
  TControl::BeforeDestruction();
  WidgetDetruit();
}

TControl* TWinControl::Controls(int32_t Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("Indice de liste hors limites");
  return FControles[static_cast<size_t>(Index)];
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
  for (auto It = FControles.rbegin(); It != FControles.rend(); ++It) {
    TControl* C = *It;
    // Windowed children are passed over, having widgets of their own; only graphic children are
    // answered. A disabled one does not hide an enabled one beneath it.
    if (dynamic_cast<TWinControl*>(C)) continue;
    if (C->Visible() && (C->Enabled() || AllowDisabled) && PtInRect(C->BoundsRect(), P)) return C;
  }
  return nullptr;
}

void TWinControl::InsererControle(TControl* Controle) {
  FControles.push_back(Controle);
  Controle->FParent = this;
  if (auto* W = dynamic_cast<TWinControl*>(Controle)) FOrdreTab.push_back(W);
}

void TWinControl::RetirerControle(TControl* Controle) {
  auto It = std::find(FControles.begin(), FControles.end(), Controle);
  // Not a child, or already removed: nothing to undo.
  if (It == FControles.end()) return;
  if (auto* W = dynamic_cast<TWinControl*>(Controle)) {
    FOrdreTab.erase(std::remove(FOrdreTab.begin(), FOrdreTab.end(), W), FOrdreTab.end());
    // A form forgets a focused control that leaves it.
    if (TCustomForm* F = GetParentForm(this)) F->OublierControle(W);
  }
  FControles.erase(It);
  Controle->FParent = nullptr;
  // Neither pointer may outlive the link, since the control leaving may be about to be freed.
  if (FSousSouris == Controle) FSousSouris = nullptr;
  if (GCapture == Controle) GCapture = nullptr;
}

void TWinControl::AfterConstruction() {
  TControl::AfterConstruction();
  // Done here and not in the constructor, where a derived class's WMNCCalcSize could not yet be
  // reached by a virtual call.
  ActualiserNonClient();
}

void TWinControl::SetEnabled(bool Valeur) { TControl::SetEnabled(Valeur); }

void TWinControl::TextChanged() { Invalidate(); }

// ---------------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* Owner) : TWinControl(Owner) {}
TCustomControl::~TCustomControl() = default;

}  // namespace kz

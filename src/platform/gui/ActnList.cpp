/*
 * Lets several controls share one action, whose click handler and image they follow. An action
 * belongs to at most one list, which supplies the images its index points into, and it holds the
 * links of the controls that follow it. A change to the list, its images or the index reaches the
 * controls through TAction::Change, which calls ActionChange on each link's client. Lists, actions
 * and links point at each other without owning, so removal notifications take out the pointers of
 * those that go.
 */
#include "platform/gui/ActnList.h"

#include <algorithm>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAction)
KZ_IMPLEMENTER_CLASSE(TActionList)
KZ_IMPLEMENTER_CLASSE(TLienAction)

namespace {

// Raised before use, so the first action gets 1 and a later action built at a freed address still
// has a number of its own.
uint64_t GDernierNumeroAction = 0;

template <class T>
void Retirer(std::vector<T*>& Liste, const TComponent* Element) {
  std::erase_if(Liste, [Element](const T* X) { return static_cast<const TComponent*>(X) == Element; });
}

// Tells each element of Liste as it stands now, when its turn comes and it is still there: one told
// may take others out (itself, the next) and put others in (told on their own when they come).
template <class T, class F>
void PourChacunRestant(const std::vector<T*>& Liste, F&& Dire) {
  // The copy keeps the loop valid when a call alters Liste; the search compares addresses only, so
  // an element already destroyed is skipped without being read.
  const std::vector<T*> Instantane = Liste;
  for (T* X : Instantane)
    if (std::find(Liste.begin(), Liste.end(), X) != Liste.end()) Dire(X);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Action

TAction::TAction(TComponent* Owner) : TComponent(Owner), FNumero(++GDernierNumeroAction) {}

TAction::~TAction() = default;

void TAction::SetActionList(TActionList* Liste) {
  if (Liste == FActionList) return;
  if (FActionList) {
    Retirer(FActionList->FActions, this);
    RemoveFreeNotification(FActionList);
  }
  FActionList = Liste;
  if (FActionList) {
    FActionList->FActions.push_back(this);
    FreeNotification(FActionList);
  }
  // Comes last, so that clients already see the new list and its images.
  Change();
}

void TAction::SetImageIndex(int32_t Index) {
  if (Index == FImageIndex) return;
  FImageIndex = Index;
  Change();
}

bool TAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TAction::Change() {
  PourChacunRestant(FLiens, [this](TLienAction* Lien) { Lien->Client()->ActionChange(this); });
}

void TAction::Notification(TComponent* Composant, TOperation Operation) {
  TComponent::Notification(Composant, Operation);
  if (Operation != opRemove) return;
  if (Composant == FActionList) FActionList = nullptr;
  Retirer(FLiens, Composant);
}

// ---------------------------------------------------------------------------------------------------
// Action list

TActionList::TActionList(TComponent* Owner) : TComponent(Owner) {}

TActionList::~TActionList() = default;

void TActionList::SetImages(TCustomImageList* Images) {
  if (Images == FImages) return;
  FImages = Images;
  PourChacunRestant(FActions, [](TAction* Action) { Action->Change(); });
}

TAction* TActionList::Actions(int32_t Index) const {
  // With 3 actions, 0 to 2 are accepted; -1 and 3 raise.
  if (Index < 0 || Index >= ActionCount()) throw EListError("Indice de liste d'actions hors limites");
  return FActions[static_cast<size_t>(Index)];
}

void TActionList::Notification(TComponent* Composant, TOperation Operation) {
  TComponent::Notification(Composant, Operation);
  // Only an action that goes leaves the list (an owned one given to another owner stays in it).
  if (Operation == opRemove && Composant->Destroying()) Retirer(FActions, Composant);
}

// ---------------------------------------------------------------------------------------------------
// Links

bool EstGestionnaireAction(const TNotifyEvent& Evenement, const TAction& Action) {
  // target gives null for an empty event or one holding another kind of handler, so a handler set
  // by the application never matches.
  const auto* G = Evenement.target<TGestionnaireAction>();
  return G && G->Action == Action.Numero();
}

TLienAction::TLienAction(TControl* Client) : FClient(Client) {}

TLienAction::~TLienAction() = default;

void TLienAction::SetAction(TAction* Action) {
  if (Action == FAction) return;
  // The old action must be left first: Quitter works on FAction and gives the control back its
  // plain handler.
  Quitter();
  FAction = Action;
  if (FAction) {
    FAction->FLiens.push_back(this);
    FreeNotification(FAction);
  }
}

void TLienAction::Quitter() {
  TAction* A = FAction;
  if (!A) return;
  // Cleared before the rest, so a second call finds nothing to leave.
  FAction = nullptr;
  Retirer(A->FLiens, this);
  RemoveFreeNotification(A);
  // The control keeps a copy of OnExecute, which works without the action; an OnClick that is not
  // this action's is left alone.
  if (EstGestionnaireAction(FClient->OnClick, *A)) FClient->OnClick = A->OnExecute;
}

void TLienAction::Notification(TComponent* Composant, TOperation Operation) {
  TComponent::Notification(Composant, Operation);
  // The action goes: it is still whole, its handler stays with the control.
  if (Operation == opRemove && Composant == FAction) Quitter();
}

bool CopierImageAction(const TAction& Action, TBitmap& Glyphe) {
  const TCustomImageList* Images = Action.ActionList() ? Action.ActionList()->Images() : nullptr;
  const int32_t Index = Action.ImageIndex();
  // Refused before Glyphe is touched, so a false result leaves the bitmap as it was.
  if (!Images || Index < 0 || Index >= Images->Count()) return false;
  Glyphe.SetSize(Images->Width(), Images->Height());
  TCanvas& C = *Glyphe.Canvas();
  // Pixels that the image does not cover stay fuchsia instead of keeping the bitmap's former
  // content.
  C.Brush()->SetColor(clFuchsia);
  C.FillRect(Rect(0, 0, Images->Width(), Images->Height()));
  Images->Draw(C, 0, 0, Index);
  Glyphe.Changed();
  return true;
}

TGlypheAction::TSuite TGlypheAction::Suivre(const TAction& Action, bool GlypheVide, TBitmap& Image) {
  // A glyph the control got elsewhere is never replaced. Starting from an empty glyph with 5
  // images, index 2 gives Prendre, then index -1 gives Retirer, and -1 again gives Garder.
  if (!GlypheVide && !FDeLAction) return Garder;
  if (CopierImageAction(Action, Image)) {
    FDeLAction = true;
    return Prendre;
  }
  if (!FDeLAction) return Garder;
  FDeLAction = false;
  return Retirer;
}

}  // namespace kz

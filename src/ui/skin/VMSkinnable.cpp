/*
 * Moves skin data through the tree of controls: searches climb the parents, assignments go down
 * the children. SetVMSkinData is the centre: Ecrire stores the value where the delegate keeps it,
 * PropagerSkinData passes it on, then the callback lets the control restyle itself. The two
 * delegates differ only in where the value lives and in how its release is handled.
 */
#include "ui/skin/VMSkinnable.h"

#include "platform/gui/DonneesSkin.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinnableBase)
KZ_IMPLEMENTER_CLASSE(TVMCustomSkinnable)
KZ_IMPLEMENTER_CLASSE(TVMBSCustomSkinnable)

// ---------------------------------------------------------------------------------------------------
// Finding and spreading

bool TOutilSkinnable::TrouverSkinData(TComponent* Composant, TVMbsSkinData*& SkinData) {
  if (ISkinnable* S = Supports<ISkinnable>(Composant); S && S->HasSkinData()) {
    SkinData = S->GetVMSkinData();
    return true;
  }
  return TrouverSkinDataParent(Composant, SkinData);
}

bool TOutilSkinnable::TrouverSkinDataParent(TComponent* Composant, TVMbsSkinData*& SkinData) {
  // Cleared first, so a failed search leaves null. A component that is not a control has no
  // parents to climb and fails at once.
  SkinData = nullptr;
  auto* Controle = dynamic_cast<TControl*>(Composant);
  for (TWinControl* P = Controle ? Controle->Parent() : nullptr; P; P = P->Parent())
    if (ISkinnable* S = Supports<ISkinnable>(P); S && S->HasSkinData()) {
      SkinData = S->GetVMSkinData();
      return true;
    }
  return false;
}

void TOutilSkinnable::PropagerSkinData(TControl* Controle, TVMbsSkinData* SkinData) {
  auto* W = dynamic_cast<TWinControl*>(Controle);
  if (!W) return;
  for (int32_t I = 0; I < W->ControlCount(); ++I) {
    TControl* C = W->Controls(I);
    if (ISkinnable* S = Supports<ISkinnable>(C)) {
      // The child's own SetVMSkinData carries on to its children, so there is no recursion here. A
      // child that keeps its own skin data therefore also shields the controls below it.
      if (!S->HasSkinData() || !SkinData) S->SetVMSkinData(SkinData);
    } else {
      PropagerSkinData(C, SkinData);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Delegates

TVMSkinnableBase::TVMSkinnableBase(TControl* Controle) : FControle(Controle) {}
TVMSkinnableBase::~TVMSkinnableBase() = default;

void TVMSkinnableBase::SetVMSkinData(TVMbsSkinData* Valeur) {
  // An unchanged value stops here, with neither spreading nor callback.
  if (!Ecrire(Valeur)) return;
  TOutilSkinnable::PropagerSkinData(FControle, Valeur);
  // The children are served before the control itself. Null raises no callback, so a control that
  // loses its skin data keeps the look it last took.
  if (Valeur && FSurChangementSkin) FSurChangementSkin(Valeur);
}

void TVMSkinnableBase::ResetSkinData(bool Propager) {
  if (Propager)
    SetVMSkinData(nullptr);
  else
    Ecrire(nullptr);
}

bool TVMSkinnableBase::InitialiserDepuisParent() {
  TVMbsSkinData* Donnees = nullptr;
  if (!TOutilSkinnable::TrouverSkinDataParent(FControle, Donnees)) return false;
  // Goes through the full setter, so the skin data found also reaches this control's children and
  // raises the callback.
  SetVMSkinData(Donnees);
  return true;
}

TVMCustomSkinnable::TVMCustomSkinnable(TControl* Controle)
    : TVMSkinnableBase(Controle), FObservateur(Create<TObservateurLiberation>()) {
  // A skin data freed first is forgotten: the control outlives it.
  FObservateur->SurLiberation = [this](TComponent* C) {
    // Only the field is cleared: nothing is spread and no callback runs.
    if (C == FSkinData) FSkinData = nullptr;
  };
}

TVMCustomSkinnable::~TVMCustomSkinnable() = default;

bool TVMCustomSkinnable::Ecrire(TVMbsSkinData* Valeur) {
  if (Valeur == FSkinData) return false;
  // The old skin data is released from watching while FSkinData still points to it; afterwards the
  // pointer would be lost.
  FObservateur->Oublier(FSkinData);
  FSkinData = Valeur;
  FObservateur->Surveiller(FSkinData);
  return true;
}

void TVMCustomSkinnable::VerifierSkinData() {
  if (!HasSkinData()) InitialiserDepuisParent();
}

TVMBSCustomSkinnable::TVMBSCustomSkinnable(TControl* Controle) : TVMSkinnableBase(Controle) {}

TVMbsSkinData* TVMBSCustomSkinnable::GetVMSkinData() {
  auto* C = dynamic_cast<IControleSkin*>(Controle());
  // Null as well when the control holds skin data of another class than TVMbsSkinData.
  return C ? dynamic_cast<TVMbsSkinData*>(C->SkinData()) : nullptr;
}

bool TVMBSCustomSkinnable::Ecrire(TVMbsSkinData* Valeur) {
  auto* C = dynamic_cast<IControleSkin*>(Controle());
  // False for a control without IControleSkin, which makes SetVMSkinData do nothing for it.
  if (!C || C->SkinData() == Valeur) return false;
  C->SetSkinData(Valeur);
  // The index refers to an element of the skin data just removed, so it goes back to -1.
  if (!Valeur) C->SetIndexElement(-1);
  return true;
}

}  // namespace kz

/*
 * Links display objects into a tree through their collections and moves the current object along
 * it. Parent, rank and current state are not stored in the object but asked of its collection, so
 * they follow the collection's changes. Activer works in two passes over one chain, asking first
 * and changing after.
 */
#include "ui/skin/ObjetAffichage.h"

#include <deque>

#include "platform/rtl/Format.h"
#include "ui/skin/CollectionAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TObjetAffichage)

TObjetAffichage::TObjetAffichage(const std::string& ACle) : FCle(ACle) {}

TObjetAffichage::TObjetAffichage(TCollectionAffichage* ACollection, const std::string& ACle) : FCle(ACle) {
  if (ACollection == nullptr) return;
  // Checked before Ajouter, so the throw leaves the collection untouched; the destructor does not
  // run for an object whose constructor throws.
  if (ACollection->Trouver(ACle))
    throw ECleAffichageDupliquee(Format("La clé d'affichage \"%s\" est déjà prise.", {ACle}));
  ACollection->Ajouter(this);
}

TObjetAffichage::~TObjetAffichage() {
  // Leaving first keeps the collection from holding a pointer to a freed object.
  if (FCollection) FCollection->Retirer(this);
  FCollection = nullptr;
  kz::Free(FEnfants);
}

void TObjetAffichage::DefinirEnfants(TCollectionAffichage* Enfants) {
  // Without this test, giving the same collection again would free it and then keep it.
  if (FEnfants == Enfants) return;
  kz::Free(FEnfants);
  FEnfants = Enfants;
}

TObjetAffichage* TObjetAffichage::Parent() const { return FCollection ? FCollection->Proprietaire() : nullptr; }

int32_t TObjetAffichage::Rang() const { return FCollection ? FCollection->IndiceDe(this) : -1; }

// The object's own visibility does not count: after one visible and one hidden object it gets 1,
// even if hidden itself.
int32_t TObjetAffichage::RangVisible() const {
  if (!FCollection) return -1;
  int32_t Rang = 0;
  for (int32_t I = 0; I < FCollection->Nombre(); ++I) {
    const TObjetAffichage* O = FCollection->Objet(I);
    if (O == this) return Rang;
    if (O->Visible()) ++Rang;
  }
  return -1;
}

bool TObjetAffichage::EstCourant() const { return FCollection && FCollection->Courant() == this; }

bool TObjetAffichage::Activer(bool AvecParents, bool Parametre) {
  // The chain, deepest current descendant first.
  std::deque<TObjetAffichage*> Chaine{this};
  for (TObjetAffichage* O = this; O->Enfants() && O->Enfants()->Courant();) {
    O = O->Enfants()->Courant();
    Chaine.push_front(O);
  }
  if (AvecParents)
    for (TObjetAffichage* O = Parent(); O; O = O->Parent()) Chaine.push_back(O);

  for (auto It = Chaine.rbegin(); It != Chaine.rend(); ++It)
    if ((*It)->OnRequeteActivation) {
      // A handler that leaves Accepter alone consents.
      bool Accepter = true;
      (*It)->OnRequeteActivation(*It, Parametre, Accepter);
      if (!Accepter) return false;
    }

  for (auto It = Chaine.rbegin(); It != Chaine.rend(); ++It) {
    TObjetAffichage* O = *It;
    TCollectionAffichage* C = O->Collection();
    if (!C) continue;
    // Runs before SetCourant because it starts from the old current object. If tab T1 with display
    // D1 is current and T2 with D2 is activated, T1 and D1 hear it for T2; then D2, already
    // current in its own collection, hears OnDesactivation before its OnActivation, with Parametre
    // false.
    for (TObjetAffichage* Ancien = C->Courant(); Ancien;
         Ancien = Ancien->Enfants() ? Ancien->Enfants()->Courant() : nullptr)
      if (Ancien->OnDesactivation) Ancien->OnDesactivation(Ancien, Parametre && O == this);
    C->SetCourant(O);
    if (O->OnActivation) O->OnActivation(O, Parametre, O == this);
  }
  return true;
}

}  // namespace kz

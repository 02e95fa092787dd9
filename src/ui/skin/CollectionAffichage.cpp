/*
 * Owns an ordered list of objects and keeps each one's back pointer in step with it. Ajouter is
 * the way in and sets the pointer, and Retirer is the way out for an object freed on its own. Key
 * searches walk the list with a locale comparison per object, a cost Ajouter also pays to refuse
 * duplicates.
 */
#include "ui/skin/CollectionAffichage.h"

#include <algorithm>

#include "platform/os/Collation.h"
#include "ui/skin/ObjetAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCollectionAffichage)

bool MemeCleAffichage(const std::string& A, const std::string& B) {
  return ComparerTextesLocale(A, B, COLLATION_IGNORER_CASSE) == 0;
}

TCollectionAffichage::TCollectionAffichage(TObjetAffichage* AProprietaire) : FProprietaire(AProprietaire) {}

TCollectionAffichage::~TCollectionAffichage() {
  FCourant = nullptr;
  // Each object leaves the list as it is freed (Retirer): free from the end.
  while (!FObjets.empty()) {
    TObjetAffichage* Dernier = FObjets.back();
    FObjets.pop_back();
    // Cleared before Free, so the dying object has no collection left to withdraw from while the
    // list is being emptied.
    Dernier->FCollection = nullptr;
    Dernier->Free();
  }
}

int32_t TCollectionAffichage::Ajouter(TObjetAffichage* Objet) {
  // A refused object is left untouched, its FCollection included, and this collection will not
  // free it.
  if (Objet == nullptr || Trouver(Objet->Cle())) return -1;
  FObjets.push_back(Objet);
  Objet->FCollection = this;
  return Nombre() - 1;
}

TObjetAffichage* TCollectionAffichage::Objet(int32_t Position) const {
  if (Position < 0 || Position >= Nombre()) return nullptr;
  return FObjets[static_cast<size_t>(Position)];
}

TObjetAffichage* TCollectionAffichage::Trouver(const std::string& Cle) const {
  for (TObjetAffichage* O : FObjets)
    if (MemeCleAffichage(O->Cle(), Cle)) return O;
  return nullptr;
}

int32_t TCollectionAffichage::IndiceDe(const TObjetAffichage* Objet) const {
  const auto It = std::find(FObjets.begin(), FObjets.end(), Objet);
  return It == FObjets.end() ? -1 : static_cast<int32_t>(It - FObjets.begin());
}

int32_t TCollectionAffichage::NombreVisibles() const {
  return static_cast<int32_t>(std::count_if(FObjets.begin(), FObjets.end(), [](auto* O) { return O->Visible(); }));
}

void TCollectionAffichage::Retirer(TObjetAffichage* Objet) {
  // Only pointers are compared, so this works on an object already being destroyed, and does
  // nothing if it is absent.
  std::erase(FObjets, Objet);
  if (FCourant == Objet) FCourant = nullptr;
}

}  // namespace kz

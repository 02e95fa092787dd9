#pragma once
// TCollectionAffichage: the ordered children of one level of the main window's display tree (the tabs
// of a work group, the displays of a tab). The collection owns its objects and remembers which one is
// current; keys are unique within it, compared without regard to case (the French collation).
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

namespace kz {

class TObjetAffichage;

class TCollectionAffichage : public TObject {
  KZ_CLASSE(TCollectionAffichage, TObject)
 public:
  // Empty, no current object. Proprietaire (not owned) may be null.
  explicit TCollectionAffichage(TObjetAffichage* AProprietaire = nullptr);
  // Frees the objects.
  ~TCollectionAffichage() override;
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  TObjetAffichage* Proprietaire() const { return FProprietaire; }
  TObjetAffichage* Courant() const { return FCourant; }
  // Sets the current object without any notification (null: none).
  void SetCourant(TObjetAffichage* Objet) { FCourant = Objet; }

  // -1 when an object of the same key (case ignored) is already there: the collection then takes
  // nothing. Otherwise appends and owns it, sets its Collection, and answers its position.
  int32_t Ajouter(TObjetAffichage* Objet);
  // The object at Position, null outside 0 .. Nombre() - 1.
  TObjetAffichage* Objet(int32_t Position) const;
  // The first object whose key equals Cle without regard to case, null when none.
  TObjetAffichage* Trouver(const std::string& Cle) const;
  int32_t IndiceDe(const TObjetAffichage* Objet) const;
  int32_t Nombre() const { return static_cast<int32_t>(FObjets.size()); }
  int32_t NombreVisibles() const;

 private:
  friend class TObjetAffichage;
  // An object being freed leaves its collection (and stops being current).
  void Retirer(TObjetAffichage* Objet);

  TObjetAffichage* FProprietaire;
  TObjetAffichage* FCourant = nullptr;
  std::vector<TObjetAffichage*> FObjets;  // owned
};

// Keys compare as the collections do: the French collation, case ignored.
bool MemeCleAffichage(const std::string& A, const std::string& B);

}  // namespace kz

#pragma once
// TObjetAffichage: a named object of the main window's display tree (a work group, a tab, a display).
// Each object may hold a child collection and knows which child is current; Activer makes it current
// through the tree's consent protocol:
//
// - the chain: the current descendants of the object, deepest first, then the object, then (with
//   AvecParents) its owners up to the root;
// - consent, from the end of the chain (the root, or the object) to its start: every
//   OnRequeteActivation set is asked; one refusal stops everything and nothing changes;
// - change, in the same order: for each object O of the chain that sits in a collection, the
//   collection's current object and the current objects below it hear OnDesactivation, the
//   collection's current becomes O, and O hears OnActivation (EstCible when O is the object asked).
//
// An object belongs to at most one collection, which frees it; an object freed on its own first
// leaves its collection. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

class TCollectionAffichage;
class TObjetAffichage;

// An object made for a collection with a key the collection already holds.
KZ_EXCEPTION(ECleAffichageDupliquee, Exception)

using TEvenementActivation = std::function<void(TObjetAffichage* Sender, bool Parametre, bool EstCible)>;
using TEvenementRequeteActivation = std::function<void(TObjetAffichage* Sender, bool Parametre, bool& Accepter)>;
using TEvenementDesactivation = std::function<void(TObjetAffichage* Sender, bool Parametre)>;

class TObjetAffichage : public TObjetInterfacable {
  KZ_CLASSE(TObjetAffichage, TObjetInterfacable)
 public:
  explicit TObjetAffichage(const std::string& ACle);
  // Also adds the object to ACollection (null: none). A key the collection holds already raises
  // ECleAffichageDupliquee: the object is not made, rather than being made and owned by nobody.
  TObjetAffichage(TCollectionAffichage* ACollection, const std::string& ACle);
  // Frees Enfants; leaves the collection.
  ~TObjetAffichage() override;
  TObjetAffichage(const TObjetAffichage&) = delete;
  TObjetAffichage& operator=(const TObjetAffichage&) = delete;

  TCollectionAffichage* Collection() const { return FCollection; }
  const std::string& Cle() const { return FCle; }
  const std::string& Libelle() const { return FLibelle; }
  void SetLibelle(const std::string& V) { FLibelle = V; }
  // Empty: the caption stands for it.
  const std::string& LibelleCourt() const { return FLibelleCourt; }
  void SetLibelleCourt(const std::string& V) { FLibelleCourt = V; }
  // The hint.
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& V) { FDescription = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  // Enabled.
  bool Actif() const { return FActif; }
  void SetActif(bool V) { FActif = V; }
  // The child collection (owned), null for a leaf.
  TCollectionAffichage* Enfants() const { return FEnfants; }
  // The object that owns the collection holding this one, null at the root.
  TObjetAffichage* Parent() const;

  // Position in the collection, -1 without collection.
  int32_t Rang() const;
  // Position counting only the visible objects before it, -1 without collection.
  int32_t RangVisible() const;
  bool EstCourant() const;
  // See the protocol above. False when consent was refused (nothing changed).
  bool Activer(bool AvecParents, bool Parametre);

  virtual TColor CouleurSelection() const = 0;
  virtual TColor CouleurFond() const { return clBtnFace; }
  virtual TColor CouleurSurbrillance() const { return clHighlight; }
  virtual TColor CouleurClaire() const { return 0; }
  // A picture for menus (owned by the object), null when none.
  virtual TBitmap* Glyphe() { return nullptr; }

  TEvenementActivation OnActivation;
  TEvenementRequeteActivation OnRequeteActivation;
  TEvenementDesactivation OnDesactivation;

 protected:
  // For descendants that bring their own child collection (taken in ownership).
  void DefinirEnfants(TCollectionAffichage* Enfants);

 private:
  friend class TCollectionAffichage;
  TCollectionAffichage* FCollection = nullptr;
  std::string FCle;
  std::string FLibelle;
  std::string FLibelleCourt;
  std::string FDescription;
  bool FVisible = true;
  bool FActif = true;
  TCollectionAffichage* FEnfants = nullptr;
};

}  // namespace kz

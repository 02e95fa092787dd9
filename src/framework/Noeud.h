#pragma once
// A tree of interfaces. Any object becomes a node by owning a TDelegueNoeud made with itself as
// controller, and answering INoeud by forwarding to it; the results and errors are nodes this way.
//
// A node is identified by the INoeud its controller answers. Parents never own their children. The
// children array of a node is handed to the garbage collector when it is made: when the collector
// frees it, every child is detached, so a node keeps its children until its thread's next collection
// or until it is freed, whichever comes first.
#include <cstdint>

#include "framework/ArrayOfInterface.h"

namespace kz {

// Every array answered is a new TArrayOfIInterface (32 per page, dynamic, not owning) already handed
// to the collector; the caller may free it earlier.
class INoeud : public virtual IInterface {
 public:
  KZ_IID("{F0DEFB87-F937-4052-84A6-FE52FAA1B301}")
  virtual INoeud* GetParent() = 0;
  virtual void SetParent(INoeud* Parent) = 0;
  // The parent, the grandparent... up to the root, nearest first.
  virtual TArrayOfIInterface* Ancetres() = 0;
  // The topmost ancestor, or this node without parent.
  virtual INoeud* Racine() = 0;
  // A copy of the children, in order.
  virtual TArrayOfIInterface* Fils() = 0;
  // Depth first, each child before its own descendants.
  virtual TArrayOfIInterface* Descendants() = 0;
  // This node when it has no child, otherwise the leaves of each child in order.
  virtual TArrayOfIInterface* Feuilles() = 0;
  virtual int32_t NombreFils() = 0;
  // The child of that rank (from 0), or null.
  virtual INoeud* GetFils(int32_t Rang) = 0;
  virtual void AjouterFils(INoeud* Fils) = 0;
  virtual void RetirerFils(INoeud* Fils) = 0;
};

// The children of a node: no duplicates, the first free slot for a new child. Freeing it detaches
// every child it still holds.
class TTableauNoeudsFils : public TArrayOfIInterface {
  KZ_CLASSE(TTableauNoeudsFils, TArrayOfIInterface)
 public:
  TTableauNoeudsFils() = default;
  TTableauNoeudsFils(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayOfIInterface(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // 32 per page, dynamic, not owning, duplicates refused, handed to the collector.
  static TTableauNoeudsFils* Creer();

  // Takes each child out (rank 0 first) and sets its parent to null.
  void BeforeDestruction() override;
};

// The node operations of a controlling object. Its interface queries go to the controller.
class TDelegueNoeud : public TObjetInterfacable, public INoeud {
  KZ_CLASSE(TDelegueNoeud, TObjetInterfacable)
  KZ_INTERFACES(INoeud)
 public:
  // Controleur answers INoeud (by forwarding to this delegate) for as long as it lives. Without a
  // controller the delegate is a node by itself.
  explicit TDelegueNoeud(IInterface* Controleur);
  // Detaches the node from its parent, then frees the children array (detaching the children).
  void BeforeDestruction() override;
  ~TDelegueNoeud() override;

  INoeud* GetParent() override { return FParent; }
  // A new parent different from the old one: the old one removes this node. Then the new parent,
  // when not null, adds it (also when it was already the parent).
  void SetParent(INoeud* Parent) override;
  TArrayOfIInterface* Ancetres() override;
  INoeud* Racine() override;
  TArrayOfIInterface* Fils() override;
  TArrayOfIInterface* Descendants() override;
  TArrayOfIInterface* Feuilles() override;
  int32_t NombreFils() override;
  INoeud* GetFils(int32_t Rang) override;
  // Adds the child once (first free place) and makes this node its parent.
  void AjouterFils(INoeud* Fils) override;
  // Removes the child; an array left empty is freed (or forgotten when it is the one being freed).
  // The child's parent becomes null when it was this node.
  void RetirerFils(INoeud* Fils) override;

 private:
  // The node as others know it: the controller's INoeud (the delegate's own without controller).
  INoeud* Soi();
  void Detacher();

  INoeud* FParent = nullptr;
  TTableauNoeudsFils* FFils = nullptr;
};

// A new array for a node's answers: 32 per page, dynamic, not owning, handed to the collector.
TArrayOfIInterface* NouveauTableauNoeuds();

}  // namespace kz

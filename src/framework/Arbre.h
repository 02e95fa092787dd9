#pragma once
// A serialisable tree whose nodes own their children: moving a subtree, walking the children with a
// visitor, tracing, and the whole tree in the object stream. The referential of the object database
// is made of such nodes.
//
// Ownership. A tree owns its children (freed with it, and their subtrees with them). A tree that has
// a parent is taken out with RetirerFils before it lives on its own; one freed while it still has a
// parent leaves its parent's list first, so the parent never keeps a freed child.
//
// Serialised form (binary object stream): Int32 number of children n, then the n children in order,
// each as an object (EcrireObjet) with the same format class.
#include <cstdint>
#include <string>

#include "framework/Serialisation.h"
#include "framework/Tracable.h"
#include "framework/TraiterInstance.h"

namespace kz {

class TArbre : public TCustomSerializable, public ITracable {
  KZ_CLASSE(TArbre, TCustomSerializable)
  KZ_INTERFACES(ITracable)
 public:
  // Create, and the blank tree the stream fills: no parent, no child.
  TArbre();
  // Leaves the parent's list when it still has a parent, then frees the children with their subtrees
  // and the trace delegate.
  ~TArbre() override;

  TArbre* GetParent() const { return FParent; }
  int32_t NombreFils() const { return FFils->Count(); }
  // The child of rank Rang (from 0). REQUIRES: 0 <= Rang < NombreFils (EListError otherwise).
  TArbre* GetFils(int32_t Rang) const;
  // The position of Fils among the children, -1 when it is not one of them.
  int32_t IndiceFils(TArbre* Fils) const;

  // Stores the parent and nothing else: AjouterFils and RetirerFils keep the lists.
  virtual void SetParent(TArbre* Parent);
  // Makes Fils the last child of this tree, taking it from its former parent. When this tree lies in
  // Fils's subtree, this tree first takes Fils's place under Fils's parent (G holding A holding B:
  // B->AjouterFils(A) leaves G holding B holding A). Answers Fils's position, or -1, changing nothing,
  // for a null Fils, for the tree itself and for a child already in place.
  virtual int32_t AjouterFils(TArbre* Fils);
  // When Fils is this tree or lies in its subtree: takes it out of its parent's list, not freed, and
  // its parent becomes null. Answers whether Fils lies in the subtree (also when it had no parent).
  virtual bool RetirerFils(TArbre* Fils);
  // Whether Noeud is this tree or lies in its subtree.
  bool Contient(const TArbre* Noeud) const;
  // The visitor's TraiterInstance on each direct child in order, up to the first that answers True,
  // which is the answer; False without child, without visitor, or when none stopped.
  bool ParcourirFils(TCustomTraiterInstance* Visiteur);

  // Tracing; every text is empty while the trace is off. The flag lives in a delegate made on first
  // use, so it starts on.
  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // Nothing of its own.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // The children's blocks, in order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  // The "classe" block around TracerContenu and TracerDetail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer.
  std::string TracerFin() override;

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  // Replaces the children (the old ones are freed) with those read. The count is checked against the
  // bytes left, and the stream may only name TArbre classes (EReadError otherwise, before the child
  // is made); a null child is skipped. The parent links come from AjouterFils.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  TCustomTracable* Tracable();
  void LibererFils();

  TCustomTracable* FTracable = nullptr;
  TListeObjetsInterfacable* FFils;  // owns the children, in order
  TArbre* FParent = nullptr;
};

// A tree that the garbage collector holds exactly while it has no parent after a SetParent(null):
// RetirerFils hands it to the collector, which frees it at its next pass unless it is attached again.
// A new one is not held.
class TArbreTemporaire : public TArbre, public IObjetRamassable {
  KZ_CLASSE(TArbreTemporaire, TArbre)
  KZ_INTERFACES(IObjetRamassable)
 public:
  TArbreTemporaire() = default;
  ~TArbreTemporaire() override;
  // Leaves the collector, then the tree's destruction.
  void BeforeDestruction() override;

  // A parent: the tree leaves the collector, since the parent owns it. No parent: it joins it.
  void SetParent(TArbre* Parent) override;

  // The calling thread's collector.
  void AjouterAuRamasseMiettes() override;
  void RetirerDuRamasseMiettes() override;
  bool EstDansRamasseMiettes() override;

 private:
  bool FDansRamasseMiettes = false;
};

// Module Arbre: registers both tree classes by name, so that a stream naming them can be read.
void InitialiserArbre();

}  // namespace kz

#pragma once
// Where a service keeps its data: one datum shared by every thread, or one datum per thread.
//
// A per-thread storage keys its entries by thread identity under one lock. The datum itself (an object
// or interface list) is not locked: it belongs to its thread. Data of threads that have ended stay until
// the next Purger, which hands them to LibererDonnees on the purging thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ObjetInterfacable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Verrous.h"

namespace kz {

// ---------------------------------------------------------------------------------------------------
// Thread identity

// What a storage knows of a thread: a record shared by the thread and by the entries made for it, so it
// outlives the thread and no two threads ever share one. Termine turns True when the thread ends (its
// thread-local clean-up), which plays the part of an exit status other than "still active".
struct TEtatThread {
  std::atomic<bool> Termine{false};
};
using TIdentiteThread = std::shared_ptr<const TEtatThread>;

// The calling thread's identity. A call made by the thread's own clean-up after its record was closed
// gets a fresh record already marked ended, so what it leaves behind is purged by another thread.
TIdentiteThread IdentiteThreadCourant();
bool EstThreadTermine(const TIdentiteThread& Thread);
// Whether the calling thread's record was closed (it is running its last thread-local clean-up).
bool ThreadCourantEnFin();

// ---------------------------------------------------------------------------------------------------
// Storages

class TStockageDonnees : public TObject {
  KZ_CLASSE(TStockageDonnees, TObject)
 public:
  // Proprietaire: the service that owns (and frees) the storage, or null.
  explicit TStockageDonnees(TObject* Proprietaire) : FProprietaire(Proprietaire) {}

  TObject* Proprietaire() const { return FProprietaire; }
  // For a storage made before the service that is to own it.
  void SetProprietaire(TObject* Proprietaire) { FProprietaire = Proprietaire; }
  // The datum for the calling thread.
  virtual TObject* Donnee() = 0;
  // Releases what belongs to threads that have ended; nothing at this level.
  virtual void Purger() {}

 private:
  TObject* FProprietaire;
};

// One TInterfaceList shared by all threads.
class TStockageInterfaces : public TStockageDonnees {
  KZ_CLASSE(TStockageInterfaces, TStockageDonnees)
 public:
  explicit TStockageInterfaces(TObject* Proprietaire);
  ~TStockageInterfaces() override;
  TObject* Donnee() override { return FListe; }

 private:
  TInterfaceList* FListe;
};

// One entry of a per-thread storage.
class TObjetDeThread : public TObject {
  KZ_CLASSE(TObjetDeThread, TObject)
 public:
  TObjetDeThread(TIdentiteThread Identite, TObject* Objet) : Thread(std::move(Identite)), Donnee(Objet) {}
  TIdentiteThread Thread;
  TObject* Donnee;
};

// One datum per thread, made on the thread's first call.
class TStockageParThread : public TStockageDonnees {
  KZ_CLASSE(TStockageParThread, TStockageDonnees)
 public:
  explicit TStockageParThread(TObject* Proprietaire);
  ~TStockageParThread() override;

  TObject* Donnee() override;
  // Takes the entries of ended threads out under the lock, then releases their data with
  // LibererDonnees outside it.
  void Purger() override;
  virtual TObject* CreerDonnee() = 0;
  // Frees the datum. ThreadCourant: the datum is the calling thread's; ThreadTermine: its thread ended.
  virtual void LibererDonnee(TObject* Donnee, bool ThreadCourant, bool ThreadTermine);
  // LibererDonnee on each datum, as data of ended threads that are not the caller's.
  virtual void LibererDonnees(std::vector<TObject*>& Donnees);
  int32_t NombreDonnees() const;

  // Releases every entry's datum (LibererDonnee reaches the overrides here, not in the destructor).
  void BeforeDestruction() override;

 protected:
  // Every storage gets a number never given again, so a cache can tell a storage from a later one made
  // at the same address.
  uint64_t Numero() const { return FNumero; }

 private:
  void LibererEntrees();

  // Recursive: freeing a datum may run a destructor that asks this storage for its thread's datum.
  mutable TVerrouRecursif FVerrou;
  std::vector<TObjetDeThread*> FEntrees KZ_GARDE_PAR(FVerrou);
  uint64_t FNumero;
};

// The datum is a TObjectList that owns its objects exactly when LibererObjets is True.
class TStockageObjetsParThread : public TStockageParThread {
  KZ_CLASSE(TStockageObjetsParThread, TStockageParThread)
 public:
  TStockageObjetsParThread(TObject* Proprietaire, bool LibererObjets)
      : TStockageParThread(Proprietaire), FLibererObjets(LibererObjets) {}

  bool LibererObjets() const { return FLibererObjets; }
  TObject* CreerDonnee() override;
  // The list of a live thread other than the caller stops owning its objects first: they still belong
  // to that thread.
  void LibererDonnee(TObject* Donnee, bool ThreadCourant, bool ThreadTermine) override;
  // With LibererObjets, the objects of the ended threads move to the calling thread's own list.
  void LibererDonnees(std::vector<TObject*>& Donnees) override;

 private:
  bool FLibererObjets;
};

// The datum is a TInterfaceList.
class TStockageInterfacesParThread : public TStockageParThread {
  KZ_CLASSE(TStockageInterfacesParThread, TStockageParThread)
 public:
  using TStockageParThread::TStockageParThread;
  TObject* CreerDonnee() override;
};

// The calling thread's datum remembered by a storage class that is asked very often, so that later
// calls of the same thread skip the lock. Each such class owns one thread-local TCacheDonnee.
struct TCacheDonnee {
  uint64_t Numero = 0;  // the storage it was taken from; 0: nothing
  TObject* Donnee = nullptr;
};

// Donnee through the class's cache. The cache is not used once the storage's destruction has begun,
// for another storage (even one made at the same address after this one was freed), or by a thread
// whose record was closed.
template <class Base>
class TStockageAvecCache : public Base {
 public:
  using Base::Base;

  TObject* Donnee() override {
    TCacheDonnee& Cache = CacheDuThread();
    if (!FDestructionCommencee && Cache.Numero == this->Numero() && Cache.Donnee && !ThreadCourantEnFin())
      return Cache.Donnee;
    TObject* Resultat = Base::Donnee();
    if (FDestructionCommencee || ThreadCourantEnFin()) {
      Cache = TCacheDonnee{};
    } else {
      Cache.Numero = this->Numero();
      Cache.Donnee = Resultat;
    }
    return Resultat;
  }

  void BeforeDestruction() override {
    FDestructionCommencee = true;
    CacheDuThread() = TCacheDonnee{};
    Base::BeforeDestruction();
  }

 protected:
  virtual TCacheDonnee& CacheDuThread() = 0;

 private:
  std::atomic<bool> FDestructionCommencee{false};
};

}  // namespace kz

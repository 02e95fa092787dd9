/*
 * Gives each thread its own datum and releases it once the thread has ended. A thread-local guard
 * holds the thread's identity record and marks it ended on clean-up; Donnee looks entries up by
 * that record, and Purger collects those whose record is marked. Purger frees data outside the
 * lock, whereas destruction keeps the recursive lock while it empties the entries.
 * BeforeDestruction has to do that emptying, since the virtual release methods no longer reach
 * derived classes from the destructor.
 */
#include "framework/StockageDonnees.h"

#include <algorithm>

namespace kz {

// --- Thread identity

namespace {

// Closes the thread's record when the thread runs its thread-local clean-up. The flag below is trivially
// destructible, so it can still be read by clean-ups that run after this one.
thread_local bool EnregistrementFerme = false;

struct TGardienThread {
  std::shared_ptr<TEtatThread> Etat = std::make_shared<TEtatThread>();
  ~TGardienThread() {
    // The release store pairs with the acquire load in EstThreadTermine: a thread that sees True
    // also sees what this thread wrote to its datum before, which matters because the datum itself
    // has no lock.
    Etat->Termine.store(true, std::memory_order_release);
    EnregistrementFerme = true;
  }
};

thread_local TGardienThread Gardien;

}  // namespace

TIdentiteThread IdentiteThreadCourant() {
  // Gardien is already destroyed at this point and must not be read. Each such call returns a
  // different record, so two Donnee calls made this late create two entries.
  if (EnregistrementFerme) {
    auto Etat = std::make_shared<TEtatThread>();
    Etat->Termine.store(true, std::memory_order_release);
    return Etat;
  }
  return Gardien.Etat;
}

bool EstThreadTermine(const TIdentiteThread& Thread) {
  return Thread && Thread->Termine.load(std::memory_order_acquire);
}

bool ThreadCourantEnFin() { return EnregistrementFerme; }

// --- TStockageDonnees, TStockageInterfaces

KZ_IMPLEMENTER_CLASSE(TStockageDonnees)
KZ_IMPLEMENTER_CLASSE(TStockageInterfaces)

TStockageInterfaces::TStockageInterfaces(TObject* Proprietaire)
    : TStockageDonnees(Proprietaire), FListe(Create<TInterfaceList>()) {}

TStockageInterfaces::~TStockageInterfaces() { FreeAndNil(FListe); }

// --- TStockageParThread

KZ_IMPLEMENTER_CLASSE(TObjetDeThread)
KZ_IMPLEMENTER_CLASSE(TStockageParThread)

namespace {
std::atomic<uint64_t> DernierNumeroStockage{0};
}

// The increment comes first, so the first storage gets 1 and 0 stays free to mean an empty cache.
TStockageParThread::TStockageParThread(TObject* Proprietaire)
    : TStockageDonnees(Proprietaire), FNumero(++DernierNumeroStockage) {}

TStockageParThread::~TStockageParThread() {
  // Reached without BeforeDestruction only when the storage was not freed through Free(): the data go
  // with the plain release of this class.
  for (TObjetDeThread* Entree : FEntrees) {
    // An entry does not free its datum, so both are released here.
    kz::Free(Entree->Donnee);
    kz::Free(Entree);
  }
  FEntrees.clear();
}

TObject* TStockageParThread::Donnee() {
  const TGardeVerrouRecursif Verrou(FVerrou);
  TIdentiteThread Thread = IdentiteThreadCourant();
  for (TObjetDeThread* Entree : FEntrees) {
    // Compares record addresses. The entry shares ownership of its record, so that address cannot
    // be reused by a new thread while the entry exists.
    if (Entree->Thread != Thread) continue;
    if (!Entree->Donnee) Entree->Donnee = CreerDonnee();
    return Entree->Donnee;
  }
  TObject* Nouvelle = CreerDonnee();
  FEntrees.push_back(Create<TObjetDeThread>(std::move(Thread), Nouvelle));
  return Nouvelle;
}

void TStockageParThread::Purger() {
  std::vector<TObject*> Donnees;
  {
    const TGardeVerrouRecursif Verrou(FVerrou);
    // The predicate runs exactly once per entry, which lets it collect and free as it goes. With A
    // ended, B live and C ended, B moves to index 0, Donnees holds A's and C's data, and the erase
    // drops the two leftover slots without reading the pointers in them.
    auto Fin = std::remove_if(FEntrees.begin(), FEntrees.end(), [&](TObjetDeThread* Entree) {
      if (!EstThreadTermine(Entree->Thread)) return false;
      if (Entree->Donnee) Donnees.push_back(Entree->Donnee);
      kz::Free(Entree);
      return true;
    });
    FEntrees.erase(Fin, FEntrees.end());
  }
  LibererDonnees(Donnees);
}

void TStockageParThread::LibererDonnee(TObject* Donnee, bool ThreadCourant, bool ThreadTermine) {
  (void)ThreadCourant;
  (void)ThreadTermine;
  kz::Free(Donnee);
}

void TStockageParThread::LibererDonnees(std::vector<TObject*>& Donnees) {
  for (TObject* Donnee : Donnees) LibererDonnee(Donnee, false, true);
  Donnees.clear();
}

int32_t TStockageParThread::NombreDonnees() const {
  // Entries of ended threads count until a Purger removes them.
  const TGardeVerrouRecursif Verrou(FVerrou);
  return static_cast<int32_t>(FEntrees.size());
}

void TStockageParThread::BeforeDestruction() {
  LibererEntrees();
  TStockageDonnees::BeforeDestruction();
}

void TStockageParThread::LibererEntrees() {
  const TGardeVerrouRecursif Verrou(FVerrou);
  const TIdentiteThread Courant = IdentiteThreadCourant();
  // A datum made while the others are freed (an object's destructor asking for its thread's list) is
  // freed in turn.
  while (!FEntrees.empty()) {
    std::vector<TObjetDeThread*> Entrees;
    // Moving the entries out first means a Donnee call from a destructor appends to the emptied
    // FEntrees; appending to the vector being walked could invalidate the loop, and a lookup there
    // could return a datum already freed.
    Entrees.swap(FEntrees);
    for (TObjetDeThread* Entree : Entrees) {
      LibererDonnee(Entree->Donnee, Entree->Thread == Courant, EstThreadTermine(Entree->Thread));
      kz::Free(Entree);
    }
  }
}

// --- TStockageObjetsParThread

KZ_IMPLEMENTER_CLASSE(TStockageObjetsParThread)

TObject* TStockageObjetsParThread::CreerDonnee() { return Create<TObjectList>(FLibererObjets); }

void TStockageObjetsParThread::LibererDonnee(TObject* Donnee, bool ThreadCourant, bool ThreadTermine) {
  if (!ThreadCourant && !ThreadTermine)
    if (auto* Liste = dynamic_cast<TObjectList*>(Donnee)) Liste->SetOwnsObjects(false);
  kz::Free(Donnee);
}

void TStockageObjetsParThread::LibererDonnees(std::vector<TObject*>& Donnees) {
  if (FLibererObjets && !Donnees.empty()) {
    // Fetched before any list is released, so the objects have an owning list to move to.
    auto* Propre = static_cast<TObjectList*>(Donnee());
    for (TObject* Donnee : Donnees) {
      auto* Liste = dynamic_cast<TObjectList*>(Donnee);
      if (!Liste) continue;
      for (int32_t i = 0; i < Liste->Count(); ++i) {
        TObject* Objet = Liste->Items(i);
        // An object present in several lists is added once and so freed once: own list {A} and
        // ended list {A, B} give {A, B}.
        if (Propre->IndexOf(Objet) < 0) Propre->Add(Objet);
      }
      // Must precede the base call, which frees the list; a list that still owned its objects
      // would destroy those just handed to Propre.
      Liste->SetOwnsObjects(false);
    }
  }
  TStockageParThread::LibererDonnees(Donnees);
}

// --- TStockageInterfacesParThread

KZ_IMPLEMENTER_CLASSE(TStockageInterfacesParThread)

TObject* TStockageInterfacesParThread::CreerDonnee() { return Create<TInterfaceList>(); }

}  // namespace kz

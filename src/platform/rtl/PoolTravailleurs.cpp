#include "platform/rtl/PoolTravailleurs.h"

#include <algorithm>
#include <memory>

namespace kz {

TPoolTravailleurs::TPoolTravailleurs(std::size_t Taille) {
  FTravailleurs.reserve(Taille);
  for (std::size_t E = 0; E < Taille; ++E) FTravailleurs.emplace_back([this, E] { Travailler(E); });
}

TPoolTravailleurs::~TPoolTravailleurs() {
  {
    const std::lock_guard<std::mutex> Garde(FVerrou);
    FArret = true;
  }
  FReveil.notify_all();
  for (std::thread& T : FTravailleurs) T.join();
}

void TPoolTravailleurs::Prendre(std::size_t Emplacement) {
  std::size_t Faites = 0;
  for (;;) {
    // A slice of the remaining tasks at a time: few enough trips to the shared counter, small enough
    // that the slots finish together.
    const std::size_t Debut = FSuivant.fetch_add(FTranche, std::memory_order_relaxed);
    if (Debut >= FNombre) break;
    const std::size_t Fin = std::min(FNombre, Debut + FTranche);
    for (std::size_t I = Debut; I < Fin; ++I) {
      try {
        (*FTache)(I, Emplacement);
      } catch (...) {
        const std::lock_guard<std::mutex> Garde(FVerrou);
        if (!FErreur) FErreur = std::current_exception();
      }
    }
    Faites += Fin - Debut;
  }
  if (Faites == 0) return;
  if (FFinies.fetch_add(Faites, std::memory_order_acq_rel) + Faites == FNombre) {
    const std::lock_guard<std::mutex> Garde(FVerrou);
    FFin.notify_all();
  }
}

void TPoolTravailleurs::Travailler(std::size_t Emplacement) {
  uint64_t Vu = 0;
  std::unique_lock<std::mutex> Garde(FVerrou);
  for (;;) {
    FReveil.wait(Garde, [&] { return FArret || (FTache && FTour != Vu && FAppeles > 0); });
    if (FArret) return;
    Vu = FTour;
    --FAppeles;
    ++FPresents;
    Garde.unlock();
    Prendre(Emplacement);
    Garde.lock();
    if (--FPresents == 0) FFin.notify_all();
  }
}

void TPoolTravailleurs::Executer(std::size_t Nombre, const TTache& Tache) {
  if (Nombre == 0) return;
  if (FTravailleurs.empty() || Nombre == 1) {
    // In index order on the caller, as a loop would run them.
    std::exception_ptr Erreur;
    for (std::size_t I = 0; I < Nombre; ++I) {
      try {
        Tache(I, Taille());
      } catch (...) {
        if (!Erreur) Erreur = std::current_exception();
      }
    }
    if (Erreur) std::rethrow_exception(Erreur);
    return;
  }
  // About four slices per slot; only the workers that will find a slice are woken.
  const std::size_t Tranche = std::max<std::size_t>(1, Nombre / (4 * Emplacements()));
  const std::size_t Tranches = (Nombre + Tranche - 1) / Tranche;
  const std::size_t Appeles = std::min(Taille(), Tranches - 1);
  {
    const std::lock_guard<std::mutex> Garde(FVerrou);
    FTache = &Tache;
    FNombre = Nombre;
    FTranche = Tranche;
    FSuivant.store(0, std::memory_order_relaxed);
    FFinies.store(0, std::memory_order_relaxed);
    FErreur = nullptr;
    FAppeles = Appeles;
    ++FTour;
  }
  if (Appeles == Taille())
    FReveil.notify_all();
  else
    for (std::size_t I = 0; I < Appeles; ++I) FReveil.notify_one();
  Prendre(Taille());
  std::exception_ptr Erreur;
  {
    std::unique_lock<std::mutex> Garde(FVerrou);
    // Every task finished, and no worker still holds the round's task.
    FFin.wait(Garde, [&] { return FFinies.load(std::memory_order_acquire) == FNombre && FPresents == 0; });
    FTache = nullptr;
    FAppeles = 0;
    Erreur = FErreur;
    FErreur = nullptr;
  }
  if (Erreur) std::rethrow_exception(Erreur);
}

namespace {

std::unique_ptr<TPoolTravailleurs>& PoolReseauCourant() {
  static std::unique_ptr<TPoolTravailleurs> Pool;
  return Pool;
}

}  // namespace

TPoolTravailleurs* PoolReseau() { return PoolReseauCourant().get(); }

void DefinirTaillePoolReseau(std::size_t Taille) {
  auto& Pool = PoolReseauCourant();
  Pool.reset();
  if (Taille > 0) Pool = std::make_unique<TPoolTravailleurs>(Taille);
}

std::size_t NombreProcesseurs() {
  const unsigned N = std::thread::hardware_concurrency();
  return N == 0 ? 1 : N;
}

}  // namespace kz

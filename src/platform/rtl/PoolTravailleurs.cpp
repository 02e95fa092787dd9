#include "platform/rtl/PoolTravailleurs.h"

#include <algorithm>
#include <utility>

namespace kz {

class TPoolTravailleurs::TTour {
 public:
  // Takes tasks until none is left; the last one to finish wakes whoever waits for the round.
  void Prendre(std::size_t Emplacement);
  // Returns once every task is done.
  void AttendreFin();
  // Whether every task has been taken (some may still run).
  bool Pris() const { return FSuivant.load(std::memory_order_relaxed) >= FNombre; }
  // Whether every task is done.
  bool Termine() const { return FFinies.load(std::memory_order_acquire) == FNombre; }
  // Raises the first exception a task raised, once. REQUIRES: every task is done.
  void LeverErreur() {
    std::exception_ptr Erreur;
    {
      const TGardeVerrou Garde(FVerrou);
      Erreur = std::exchange(FErreur, nullptr);
    }
    if (Erreur) std::rethrow_exception(Erreur);
  }

  // A launched round's own copy of its task; Executer's round points at the caller's.
  TTache FPossedee;
  const TTache* FTache = nullptr;
  // A launched round's notice of its end.
  std::function<void()> FALaFin;
  std::size_t FNombre = 0;
  // The slice a slot takes at a time.
  std::size_t FTranche = 1;
  // The caller's slot, for what it takes when it collects the round.
  std::size_t FAppelant = 0;
  // Workers the round still calls for (under the pool's lock).
  std::size_t FPlaces = 0;
  bool FRecueilli = false;

 private:
  std::atomic<std::size_t> FSuivant{0};
  std::atomic<std::size_t> FFinies{0};
  TVerrou FVerrou;
  std::condition_variable FFin;
  std::exception_ptr FErreur KZ_GARDE_PAR(FVerrou);

  friend class TPoolTravailleurs;
};

void TPoolTravailleurs::TTour::Prendre(std::size_t Emplacement) {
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
        const TGardeVerrou Garde(FVerrou);
        if (!FErreur) FErreur = std::current_exception();
      }
    }
    Faites += Fin - Debut;
  }
  if (Faites == 0) return;
  if (FFinies.fetch_add(Faites, std::memory_order_acq_rel) + Faites == FNombre) {
    {
      const TGardeVerrou Garde(FVerrou);
      FFin.notify_all();
    }
    // Only the thread that finished the last task gets here: the notice is given once.
    if (FALaFin) FALaFin();
  }
}

void TPoolTravailleurs::TTour::AttendreFin() {
  TGardeAttente Garde(FVerrou);
  while (!Termine()) Garde.Attendre(FFin);
}

TPoolTravailleurs::TPoolTravailleurs(std::size_t Taille, std::size_t Conducteurs)
    : FConducteurs(std::max<std::size_t>(1, Conducteurs)) {
  FTravailleurs.reserve(Taille);
  for (std::size_t E = 0; E < Taille; ++E) FTravailleurs.emplace_back([this, E] { Travailler(E); });
}

TPoolTravailleurs::~TPoolTravailleurs() {
  // A launched round nobody collected yet is finished here: whoever collects it later finds it done.
  std::deque<std::shared_ptr<TTour>> Restants;
  {
    const TGardeVerrou Garde(FVerrou);
    Restants = FTours;
  }
  for (const std::shared_ptr<TTour>& T : Restants) {
    T->Prendre(T->FAppelant);
    T->AttendreFin();
  }
  {
    const TGardeVerrou Garde(FVerrou);
    FArret = true;
    FTours.clear();
  }
  FReveil.notify_all();
  for (std::thread& T : FTravailleurs) T.join();
}

std::shared_ptr<TPoolTravailleurs::TTour> TPoolTravailleurs::TourAPrendre() {
  // Rounds whose tasks are all taken leave the list.
  while (!FTours.empty() && FTours.front()->Pris()) FTours.pop_front();
  for (const std::shared_ptr<TTour>& T : FTours)
    if (T->FPlaces > 0 && !T->Pris()) return T;
  return nullptr;
}

void TPoolTravailleurs::Travailler(std::size_t Emplacement) {
  TGardeAttente Garde(FVerrou);
  for (;;) {
    std::shared_ptr<TTour> Tour;
    while (!FArret && (Tour = TourAPrendre()) == nullptr) Garde.Attendre(FReveil);
    if (FArret) return;
    // The round calls for more workers: the next is woken from here, not by the caller.
    const bool Encore = --Tour->FPlaces > 0;
    Garde.Relacher();
    if (Encore) FReveil.notify_one();
    Tour->Prendre(Emplacement);
    Tour.reset();
    Garde.Reprendre();
  }
}

void TPoolTravailleurs::Confier(const std::shared_ptr<TTour>& Tour, std::size_t Appeles, bool TousAppeles) {
  {
    const TGardeVerrou Garde(FVerrou);
    Tour->FPlaces = Appeles;
    FTours.push_back(Tour);
  }
  if (Appeles == 0) return;
  if (!TousAppeles)
    FReveil.notify_one();
  else if (Appeles == Taille())
    FReveil.notify_all();
  else
    for (std::size_t I = 0; I < Appeles; ++I) FReveil.notify_one();
}

void TPoolTravailleurs::Executer(std::size_t Nombre, const TTache& Tache, std::size_t Conducteur) {
  if (Nombre == 0) return;
  const std::size_t Appelant = EmplacementConducteur(Conducteur);
  if (FTravailleurs.empty() || Nombre == 1) {
    // In index order on the caller, as a loop would run them: one slice of the whole round.
    TTour Tour;
    Tour.FTache = &Tache;
    Tour.FNombre = Nombre;
    Tour.FTranche = Nombre;
    Tour.Prendre(Appelant);
    Tour.LeverErreur();
    return;
  }
  auto Tour = std::make_shared<TTour>();
  Tour->FTache = &Tache;
  Tour->FNombre = Nombre;
  // About four slices per slot; only the workers that will find a slice are called.
  Tour->FTranche = std::max<std::size_t>(1, Nombre / (4 * (Taille() + 1)));
  Tour->FAppelant = Appelant;
  const std::size_t Tranches = (Nombre + Tour->FTranche - 1) / Tour->FTranche;
  // The caller waits for this round: every worker it calls is woken at once.
  Confier(Tour, std::min(Taille(), Tranches - 1), true);
  Tour->Prendre(Appelant);
  Tour->AttendreFin();
  Tour->LeverErreur();
}

std::shared_ptr<TPoolTravailleurs::TTour> TPoolTravailleurs::Lancer(std::size_t Nombre, TTache Tache,
                                                                    std::size_t Conducteur,
                                                                    std::function<void()> ALaFin) {
  auto Tour = std::make_shared<TTour>();
  Tour->FPossedee = std::move(Tache);
  Tour->FALaFin = std::move(ALaFin);
  if (Nombre == 0) {
    // Nothing to do: done already.
    if (Tour->FALaFin) Tour->FALaFin();
    return Tour;
  }
  Tour->FTache = &Tour->FPossedee;
  Tour->FNombre = Nombre;
  Tour->FAppelant = EmplacementConducteur(Conducteur);
  if (FTravailleurs.empty()) {
    // Nobody to hand it to: it runs now, in index order, and is collected as any other.
    Tour->FTranche = std::max<std::size_t>(1, Nombre);
    Tour->Prendre(Tour->FAppelant);
    return Tour;
  }
  Tour->FTranche = std::max<std::size_t>(1, Nombre / (4 * Taille()));
  const std::size_t Tranches = (Nombre + Tour->FTranche - 1) / Tour->FTranche;
  // The caller goes on: it wakes one worker, which wakes the next.
  if (Nombre > 0) Confier(Tour, std::min(Taille(), Tranches), false);
  return Tour;
}

bool TPoolTravailleurs::Termine(const TTour& Tour) { return Tour.Termine(); }

void TPoolTravailleurs::Attendre(TTour& Tour) {
  if (Tour.FRecueilli) return;
  Tour.FRecueilli = true;
  Tour.Prendre(Tour.FAppelant);
  Tour.AttendreFin();
  Tour.LeverErreur();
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

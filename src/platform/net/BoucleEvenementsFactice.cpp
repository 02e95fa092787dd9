/*
 * Simulates an event loop with one ordered map holding both timers and descriptor watches, plus a
 * queue of posted calls. Nothing waits on the system: Avancer moves a virtual clock and fires the
 * timers it passes, Signaler plays a ready descriptor, and both finish by draining the posted
 * calls. Executer and ExecuterJusqua are built on these same steps.
 */
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {

TIdentifiantSurveillance TBoucleEvenementsFactice::SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                                         std::function<void()> Rappel) {
  TEntree E;
  E.Descripteur = Descripteur;
  E.Sens = Sens;
  E.Rappel = std::move(Rappel);
  FEntrees[++FDernierId] = std::move(E);
  return FDernierId;
}

TIdentifiantSurveillance TBoucleEvenementsFactice::DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                                                     std::function<void()> Rappel) {
  TEntree E;
  E.EstMinuterie = true;
  E.Repetee = Repetee;
  // A negative delay counts as 0: the timer is due at the current time, but it fires from within
  // Avancer, never from here.
  E.Intervalle = Millisecondes < 0 ? 0 : Millisecondes;
  E.Echeance = FMaintenant + E.Intervalle;
  E.Rappel = std::move(Rappel);
  FEntrees[++FDernierId] = std::move(E);
  return FDernierId;
}

void TBoucleEvenementsFactice::Arreter(TIdentifiantSurveillance Identifiant) { FEntrees.erase(Identifiant); }

bool TBoucleEvenementsFactice::ExecuterPostes() {
  bool Fait = false;
  while (!FPostes.empty()) {
    auto Appel = std::move(FPostes.front());
    // Taken off the queue before it runs, because the call may post others; those run in this same
    // pass.
    FPostes.erase(FPostes.begin());
    Appel();
    Fait = true;
  }
  return Fait;
}

void TBoucleEvenementsFactice::TraiterEnAttente() {
  ExecuterPostes();
  Avancer(0);
}

void TBoucleEvenementsFactice::Executer() {
  while (!FQuitter) {
    TraiterEnAttente();
    if (FAvantBlocage) FAvantBlocage();
    // The queue was drained before the idle hook, so a call found here comes from the hook and
    // earns another turn. Timers still in the future do not.
    if (FPostes.empty()) break;
  }
}

bool TBoucleEvenementsFactice::ExecuterJusqua(const std::function<bool()>& Condition) {
  bool Resultat = Condition();
  while (!Resultat && !FQuitter) {
    const bool Fait = ExecuterPostes();
    if (FAvantBlocage) FAvantBlocage();
    Resultat = Condition();
    if (!Fait && !Resultat) {
      // Nothing else can happen without time: jump to the next timer, or give up.
      int64_t Prochaine = -1;
      for (auto& [Id, E] : FEntrees)
        if (E.EstMinuterie && (Prochaine < 0 || E.Echeance < Prochaine)) Prochaine = E.Echeance;
      if (Prochaine < 0) break;
      // With the clock at 10 and one-shot timers due at 30 and 50, this advances by 20: only the
      // first fires before Condition is checked again.
      Avancer(Prochaine - FMaintenant);
      Resultat = Condition();
    }
  }
  return Resultat;
}

void TBoucleEvenementsFactice::Avancer(int64_t Millisecondes) {
  const int64_t Fin = FMaintenant + Millisecondes;
  for (;;) {
    TIdentifiantSurveillance Suivante = 0;
    int64_t Echeance = 0;
    // Searched afresh after each callback, which may add or stop timers. Equal deadlines fire in
    // order of identifier.
    for (auto& [Id, E] : FEntrees)
      if (E.EstMinuterie && E.Echeance <= Fin && (Suivante == 0 || E.Echeance < Echeance)) {
        Suivante = Id;
        Echeance = E.Echeance;
      }
    if (Suivante == 0) break;
    if (Echeance > FMaintenant) FMaintenant = Echeance;
    TEntree& E = FEntrees[Suivante];
    // A copy, since the entry may be erased below or by the callback itself while it runs.
    std::function<void()> Rappel = E.Rappel;
    if (E.Repetee)
      E.Echeance = FMaintenant + (E.Intervalle > 0 ? E.Intervalle : 1);
    else
      FEntrees.erase(Suivante);
    Rappel();
    ExecuterPostes();
  }
  FMaintenant = Fin;
  ExecuterPostes();
}

void TBoucleEvenementsFactice::Signaler(int Descripteur, TypeSurveillance Sens) {
  std::vector<TIdentifiantSurveillance> Ids;
  for (auto& [Id, E] : FEntrees)
    if (!E.EstMinuterie && E.Descripteur == Descripteur && E.Sens == Sens) Ids.push_back(Id);
  // Identifiers, not iterators: a callback may stop a later watch, which is then skipped.
  for (auto Id : Ids) {
    auto It = FEntrees.find(Id);
    if (It == FEntrees.end()) continue;
    std::function<void()> Rappel = It->second.Rappel;
    Rappel();
  }
  ExecuterPostes();
}

size_t TBoucleEvenementsFactice::NombreMinuteries() const {
  size_t N = 0;
  for (auto& [Id, E] : FEntrees) N += E.EstMinuterie;
  return N;
}

size_t TBoucleEvenementsFactice::NombreSurveillances() const {
  size_t N = 0;
  for (auto& [Id, E] : FEntrees) N += !E.EstMinuterie;
  return N;
}

}  // namespace kz

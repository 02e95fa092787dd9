/*
 * Delivers integer events from a publisher to its subscribers through an association of subscriber
 * address to wanted events. Subscribing merges identifiers into the stored list, unsubscribing
 * stores the empty list, and triggering walks the association and calls the subscribers one after
 * another. The association is built by the first subscription, so unsubscribing and triggering
 * both accept its absence.
 */
#include "framework/ObjetEvent.h"

#include <algorithm>

namespace kz {

bool TypeListeEventId::Contient(TypeEventId Evenement) const {
  return std::find(Liste.begin(), Liste.end(), Evenement) != Liste.end();
}

// The empty list is included in any list, since the loop finds nothing to refuse.
bool TypeListeEventId::IncluseDans(const TypeListeEventId& Autre) const {
  for (TypeEventId E : Liste)
    if (!Autre.Contient(E)) return false;
  return true;
}

// Order does not count: {1, 2} equals {2, 1}. The length test stands in for the reverse inclusion,
// which holds when neither list repeats an identifier.
bool TypeListeEventId::Egale(const TypeListeEventId& Autre) const {
  return Liste.size() == Autre.Liste.size() && IncluseDans(Autre);
}

const TypeListeEventId& ListeTousEvenements() {
  static const TypeListeEventId Tous{{-1}};
  return Tous;
}

const TypeListeEventId& ListeAucunEvenement() {
  static const TypeListeEventId Aucun{};
  return Aucun;
}

KZ_IMPLEMENTER_CLASSE(TAssociationObjetTypeListeEventId)

int TAssociationObjetTypeListeEventId::ComparerValeurs(const TypeListeEventId& A, const TypeListeEventId& B) {
  // Tested first because equal lists also include each other and would otherwise give -1.
  if (A.Egale(B)) return 0;
  return A.IncluseDans(B) ? -1 : 1;
}

// --- TObjetAbonnant

KZ_IMPLEMENTER_CLASSE(TObjetAbonnant)

namespace {
TypeEventId CompteurEventId = 0;
}

TypeEventId TObjetAbonnant::NouvelEventId() { return ++CompteurEventId; }

TObjetAbonnant::~TObjetAbonnant() { FreeAndNil(FAbonnements); }

void TObjetAbonnant::Abonner(TObject* Abonne, const std::vector<TypeEventId>& Evenements) {
  TypeListeEventId Nouvelle{Evenements};
  if (!FAbonnements) FAbonnements = Create<TAssociationObjetTypeListeEventId>();
  TypeListeEventId Courante = FAbonnements->Valeur(Abonne);
  // A subscriber to every event that then subscribes to {5} is left with {5} alone.
  if (!Courante.Egale(ListeTousEvenements())) {
    // Courante grows during the loop, so repeats inside the new list are dropped too: {3} with {4,
    // 4, 3} gives {3, 4}.
    for (TypeEventId E : Nouvelle.Liste)
      if (!Courante.Contient(E)) Courante.Liste.push_back(E);
    FAbonnements->Associer(Abonne, Courante);
  } else {
    FAbonnements->Associer(Abonne, Nouvelle);
  }
}

void TObjetAbonnant::Desabonner(TObject* Abonne) {
  if (FAbonnements) FAbonnements->Associer(Abonne, ListeAucunEvenement());
}

void TObjetAbonnant::Declencher(TypeEventId Evenement, void* Donnee) {
  if (!FAbonnements) return;
  TObject* Abonne = nullptr;
  TypeListeEventId Liste;
  for (bool Encore = FAbonnements->Premier(Abonne, Liste); Encore; Encore = FAbonnements->Suivant(Abonne, Liste)) {
    // Both tests are needed: {-1} does not contain event 5, yet its subscriber must receive it.
    if (!Liste.Contient(Evenement) && !Liste.Egale(ListeTousEvenements())) continue;
    // A subscriber without the interface is passed over and does not stop the broadcast.
    auto* Interface = Supports<IObjetAbonne>(Abonne);
    if (!Interface) continue;
    if (!Interface->Notifier(this, Evenement, Donnee)) {
      // The loop is left before Suivant has reported the end, so the association is told that the
      // walk is over.
      FAbonnements->ArreterParcours();
      return;
    }
  }
}

// --- TObjetAbonne and TObjetEvent

KZ_IMPLEMENTER_CLASSE(TObjetAbonne)
KZ_IMPLEMENTER_CLASSE(TObjetEvent)

void TObjetAbonne::SAbonner(IObjetAbonnant* Abonnant, const std::vector<TypeEventId>& Evenements) {
  Abonnant->Abonner(this, Evenements);
}
void TObjetAbonne::SeDesabonner(IObjetAbonnant* Abonnant) { Abonnant->Desabonner(this); }
bool TObjetAbonne::Notifier(TObject*, TypeEventId, void*) { return true; }

void TObjetEvent::SAbonner(IObjetAbonnant* Abonnant, const std::vector<TypeEventId>& Evenements) {
  Abonnant->Abonner(this, Evenements);
}
void TObjetEvent::SeDesabonner(IObjetAbonnant* Abonnant) { Abonnant->Desabonner(this); }
bool TObjetEvent::Notifier(TObject*, TypeEventId, void*) { return true; }

}  // namespace kz

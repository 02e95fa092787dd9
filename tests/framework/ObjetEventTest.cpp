/*
 * Exercises publishers that keep a list of event identifiers per subscriber and pass a triggered
 * event to those whose list holds it, or holds -1. TAbonneEssai writes each notice to a shared
 * journal, and its answer decides whether the broadcast goes on to the next subscriber. Other
 * tests cover how lists merge, how identifiers are handed out and how lists compare.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ObjetEvent.h"

namespace kz {

class TAbonneEssai : public TObjetAbonne {
 public:
  std::vector<std::pair<int, TypeEventId>>* Journal = nullptr;
  int Numero = 0;
  bool Reponse = true;
  bool Notifier(TObject*, TypeEventId Evenement, void*) override {
    // Journal has no default target, so it must be set before the first event reaches this object.
    Journal->push_back({Numero, Evenement});
    return Reponse;
  }
};

namespace {

// A publisher whose Abonnements() is still null reads as an empty list.
std::vector<TypeEventId> ListeDe(TObjetAbonnant& P, TObject* Abonne) {
  return P.Abonnements() ? P.Abonnements()->Valeur(Abonne).Liste : std::vector<TypeEventId>{};
}

TEST(Events, SubscriptionListTable) {
  struct TCas {
    std::vector<std::vector<TypeEventId>> Abonnements;
    std::vector<TypeEventId> Attendu;
  };
  const TCas Cas[] = {
      {{{3}, {3, 5}}, {3, 5}},
      {{{-1}, {7}}, {7}},      // a later list replaces "every event"
      {{{5}, {-1}}, {5, -1}},  // not "every event": union
      {{{-1}, {}}, {}},        // empty list on every-event subscriber: removed
      {{{}}, {}},              // empty list on a new subscriber: nothing
      {{{4, 4, 2}}, {4, 2}},   // a new subscriber gets the union with the empty list
  };
  // Each case replays its lists in order on a new publisher: {3} then {3, 5} ends as {3, 5}, with
  // 3 kept once.
  for (const auto& C : Cas) {
    TPtr<TObjetAbonnant> P(Create<TObjetAbonnant>());
    TPtr<TObjetAbonne> A(Create<TObjetAbonne>());
    for (const auto& L : C.Abonnements) P->Abonner(A.get(), L);
    EXPECT_EQ(ListeDe(*P, A.get()), C.Attendu);
    // An empty result must also mean that the key is gone, not that it stays with an empty list.
    EXPECT_EQ(P->Abonnements()->ContientClef(A.get()), !C.Attendu.empty());
  }
}

TEST(Events, BroadcastInAddressOrderStopsOnFalse) {
  std::vector<std::pair<int, TypeEventId>> Journal;
  TPtr<TObjetEvent> P(Create<TObjetEvent>());
  std::vector<TPtr<TAbonneEssai>> Abonnes;
  for (int i = 0; i < 4; ++i) {
    Abonnes.emplace_back(Create<TAbonneEssai>());
    Abonnes.back()->Journal = &Journal;
  }
  // Numbering by address makes the expected journals hold wherever the allocator put the objects.
  std::sort(Abonnes.begin(), Abonnes.end(), [](const auto& a, const auto& b) {
    return reinterpret_cast<uintptr_t>(a.get()) < reinterpret_cast<uintptr_t>(b.get());
  });
  for (int i = 0; i < 4; ++i) Abonnes[i]->Numero = i;
  // Subscribe in reverse order: the broadcast still goes by address.
  Abonnes[3]->SAbonner(P.get(), {1});
  Abonnes[2]->SAbonner(P.get(), {-1});
  Abonnes[1]->SAbonner(P.get(), {2});
  Abonnes[0]->SAbonner(P.get(), {1, 2});

  P->Declencher(1, nullptr);
  // Subscriber 1 listens to 2 only and is passed over; subscriber 2 gets the event through its -1.
  EXPECT_EQ(Journal, (std::vector<std::pair<int, TypeEventId>>{{0, 1}, {2, 1}, {3, 1}}));

  Journal.clear();
  Abonnes[1]->Reponse = false;
  P->Declencher(2, nullptr);
  // Subscriber 1 answers false, so subscriber 2 is not reached although its -1 covers event 2.
  EXPECT_EQ(Journal, (std::vector<std::pair<int, TypeEventId>>{{0, 2}, {1, 2}}));

  Journal.clear();
  Abonnes[1]->SeDesabonner(P.get());
  P->Declencher(2, nullptr);
  EXPECT_EQ(Journal, (std::vector<std::pair<int, TypeEventId>>{{0, 2}, {2, 2}}));

  Journal.clear();
  P->Declencher(99, nullptr);
  EXPECT_EQ(Journal, (std::vector<std::pair<int, TypeEventId>>{{2, 99}}));
  for (auto& A : Abonnes) A->SeDesabonner(P.get());
}

TEST(Events, UnsubscribingFromAPublisherWithoutSubscribers) {
  TPtr<TObjetAbonnant> P(Create<TObjetAbonnant>());
  TPtr<TObjetAbonne> A(Create<TObjetAbonne>());
  P->Desabonner(A.get());
  P->Declencher(1, nullptr);
  // Neither call above may create the association.
  EXPECT_EQ(P->Abonnements(), nullptr);
}

TEST(Events, IdentifiersFollowOneCounterAndAreNeverReused) {
  // Modules have taken identifiers from the counter already: the next ones follow without gaps.
  const TypeEventId Premier = TObjetAbonnant::NouvelEventId();
  EXPECT_GT(Premier, 0);
  EXPECT_EQ(TObjetAbonnant::NouvelEventId(), Premier + 1);
  EXPECT_EQ(TObjetAbonnant::NouvelEventId(), Premier + 2);
}

TEST(Events, ListOrderingForTheAssociation) {
  using A = TAssociationObjetTypeListeEventId;
  // Order within a list does not count: {5, 3} equals {3, 5}. A list that is the start of a longer
  // one sorts below it.
  EXPECT_EQ(A::ComparerValeurs({{3}}, {{3, 5}}), -1);
  EXPECT_EQ(A::ComparerValeurs({{5, 3}}, {{3, 5}}), 0);
  EXPECT_EQ(A::ComparerValeurs({{3, 5}}, {{3}}), 1);
  EXPECT_EQ(A::ComparerValeurs({{4}}, {{3}}), 1);
  const TypeListeEventId CinqEtTous{{5, -1}};
  EXPECT_FALSE(CinqEtTous.Egale(ListeTousEvenements()));
}

}  // namespace
}  // namespace kz

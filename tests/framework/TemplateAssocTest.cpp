/*
 * Exercises an ordered association through two small derived classes, one with integer values and
 * one that owns objects. Associer adds or replaces a value, and giving it the default value
 * removes the key. Entries sit in an array whose freed places are reused, while indexes give the
 * key order and, in a bidirectional association, the value order. The tests walk those orders,
 * follow how the arrays grow, compare long random runs with a std::map, and check when owned
 * objects are released.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "framework/TemplateAssoc.h"

namespace kz {

// Integer keys to integer values, default 0; options free.
class TAssociationEssaiEntiers final : public TTemplateAssoc<TAssociationEssaiEntiers, int32_t, int32_t> {
 public:
  // The leading 0 is the default value, so storing 0 under a key removes that key. The false marks
  // the values as not owned; the class of objects below passes true there.
  TAssociationEssaiEntiers(bool ClefsUniques, bool Bidirectionnelle)
      : TTemplateAssoc(0, ClefsUniques, false, Bidirectionnelle) {}
  // The template calls this on the derived type named in its arguments, so the signature has to
  // match. Comparing instead of subtracting avoids overflow for keys such as the smallest int32_t
  // and 1.
  static int ComparerClefs(int32_t A, int32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  static int ComparerValeurs(int32_t A, int32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  // Has to agree with ComparerValeurs: two values are equal here exactly when that one returns 0.
  static bool ValeursEgales(int32_t A, int32_t B) { return A == B; }
  using TTemplateAssoc::RechercherClef;
};

// Integer keys to owned objects.
class TAssociationEssaiObjets final : public TTemplateAssoc<TAssociationEssaiObjets, int32_t, TObject*> {
 public:
  explicit TAssociationEssaiObjets(bool Bidirectionnelle) : TTemplateAssoc(nullptr, true, true, Bidirectionnelle) {}
  static int ComparerClefs(int32_t A, int32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  // The order of addresses has no meaning of its own, but it is consistent, and the same object
  // held under two keys compares equal.
  static int ComparerValeurs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(TObject* A, TObject* B) { return A == B; }
  // The pointers recorded here are already freed, so tests may compare and count them but must not
  // follow them.
  std::vector<TObject*> Liberes;

 protected:
  void LibererValeur(TObject*& Valeur) override {
    // Recorded before the release, because FreeAndNil sets the reference to null and the log would
    // then hold only null pointers.
    Liberes.push_back(Valeur);
    FreeAndNil(Valeur);
  }
};

namespace {

// Checks the walks against a model: key order, value order, counts.
void VerifierContreModele(TAssociationEssaiEntiers& A, const std::map<int32_t, int32_t>& Modele) {
  // A failed ASSERT leaves this helper only, and the calling test goes on with its next statement.
  ASSERT_EQ(A.NombreAssociations(), static_cast<int32_t>(Modele.size()));
  int32_t Clef = 0, Valeur = 0;
  auto It = Modele.begin();
  // Clef carries the position of the walk: Suivant reads the key it holds and replaces it with the
  // next one, so the loop body must leave it alone.
  for (bool Encore = A.Premier(Clef, Valeur); Encore; Encore = A.Suivant(Clef, Valeur), ++It) {
    // Stops a walk that yields too many entries before the model's iterator is read past its end.
    // The check after the loop catches a walk that stops too early.
    ASSERT_NE(It, Modele.end());
    EXPECT_EQ(Clef, It->first);
    EXPECT_EQ(Valeur, It->second);
  }
  EXPECT_EQ(It, Modele.end());
  if (A.Bidirectionnelle()) {
    // Several keys may share a value, but the value walk gives each one once and in ascending
    // order, which is what a set holds.
    std::set<int32_t> Distinctes;
    for (auto& [k, v] : Modele) Distinctes.insert(v);
    auto Itv = Distinctes.begin();
    for (bool Encore = A.PremiereValeur(Valeur); Encore; Encore = A.ValeurSuivante(Valeur), ++Itv) {
      ASSERT_NE(Itv, Distinctes.end());
      EXPECT_EQ(Valeur, *Itv);
    }
    EXPECT_EQ(Itv, Distinctes.end());
  }
  // Every live entry plus every free entry makes the entries used so far.
  EXPECT_LE(A.NombreAssociations(), A.NombreEntrees());
}

TEST(TemplateAssoc, RandomOperationsAgreeWithAMap) {
  for (bool Bidirectionnelle : {false, true}) {
    std::mt19937 Alea(1234 + Bidirectionnelle);
    TPtr<TAssociationEssaiEntiers> A(Create<TAssociationEssaiEntiers>(true, Bidirectionnelle));
    std::map<int32_t, int32_t> Modele;
    int32_t MaxEntrees = 0;
    for (int i = 0; i < 4000; ++i) {
      // The cast comes before the subtraction because the generator returns unsigned numbers, and
      // 5 - 30 would wrap around. Keys run from -30 to 29, so negative ones are ordered too.
      const int32_t Clef = static_cast<int32_t>(Alea() % 60) - 30;
      const int32_t Valeur = static_cast<int32_t>(Alea() % 8);  // 0 is the default: removes
      A->Associer(Clef, Valeur);
      if (Valeur == 0)
        Modele.erase(Clef);
      else
        Modele[Clef] = Valeur;
      EXPECT_EQ(A->Valeur(Clef), Valeur);
      EXPECT_EQ(A->ContientClef(Clef), Valeur != 0);
      // Removals never lower this peak. The entry array should have used exactly that many places
      // at the end, since each freed one is taken again before a new one.
      MaxEntrees = std::max(MaxEntrees, A->NombreAssociations());
      if (i % 97 == 0) VerifierContreModele(*A, Modele);
    }
    VerifierContreModele(*A, Modele);
    // Freed entries are reused before the entry array grows.
    EXPECT_EQ(A->NombreEntrees(), MaxEntrees);
  }
}

TEST(TemplateAssoc, RemovalAndReuseOfTheFreedEntry) {
  TPtr<TAssociationEssaiEntiers> A(Create<TAssociationEssaiEntiers>(true, false));
  EXPECT_EQ(A->Valeur(5), 0);
  A->Associer(5, 0);  // default on an absent key: nothing
  EXPECT_EQ(A->NombreEntrees(), 0);
  A->Associer(30, 3);
  A->Associer(10, 1);
  A->Associer(20, 2);
  int32_t Position = 0;
  // 10 comes first in key order although it was added second. The search gives a place in the key
  // index, and EntreeALaPosition turns it into the entry that really holds the pair.
  ASSERT_TRUE(A->RechercherClef(10, Position));
  const int32_t EntreeDe10 = A->EntreeALaPosition(Position);
  A->Associer(10, 0);
  int32_t Clef = 0, Valeur = 0;
  ASSERT_TRUE(A->Premier(Clef, Valeur));
  EXPECT_EQ(Clef, 20);
  ASSERT_TRUE(A->Suivant(Clef, Valeur));
  EXPECT_EQ(Clef, 30);
  EXPECT_FALSE(A->Suivant(Clef, Valeur));
  // The only free entry is the one 10 left behind, so 15 must take it and the number of entries
  // stays at 3.
  A->Associer(15, 9);
  ASSERT_TRUE(A->RechercherClef(15, Position));
  EXPECT_EQ(A->EntreeALaPosition(Position), EntreeDe10);
  EXPECT_EQ(A->NombreEntrees(), 3);
}

TEST(TemplateAssoc, ArraysGrowByTwenty) {
  TPtr<TAssociationEssaiEntiers> A(Create<TAssociationEssaiEntiers>(true, true));
  A->Associer(1, 1);
  EXPECT_EQ(A->LongueurAssociations(), 20);
  EXPECT_EQ(A->LongueurIndexClefs(), 20);
  EXPECT_EQ(A->LongueurIndexValeurs(), 20);
  // Keys 2 to 20 fill the first twenty places exactly, so only the 21st makes the arrays grow, to
  // 40.
  for (int i = 2; i <= 20; ++i) A->Associer(i, i);
  EXPECT_EQ(A->LongueurAssociations(), 20);
  A->Associer(21, 21);
  EXPECT_EQ(A->LongueurAssociations(), 40);
  EXPECT_EQ(A->LongueurIndexClefs(), 40);
  EXPECT_EQ(A->LongueurIndexValeurs(), 40);
  A->Vider();
  EXPECT_EQ(A->LongueurAssociations(), 0);
  EXPECT_EQ(A->NombreAssociations(), 0);
}

TEST(TemplateAssoc, KeyWalksWithAndWithoutUniqueKeys) {
  for (bool Uniques : {true, false}) {
    TPtr<TAssociationEssaiEntiers> A(Create<TAssociationEssaiEntiers>(Uniques, false));
    // The keys go in out of order, so the ascending walk must come from the index and not from the
    // order of insertion.
    for (int k : {3, 1, 2}) A->Associer(k, k * 10);
    std::vector<int32_t> Clefs;
    int32_t Clef = 0;
    for (bool Encore = A->PremiereClef(Clef); Encore; Encore = A->ClefSuivante(Clef)) Clefs.push_back(Clef);
    EXPECT_EQ(Clefs, (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST(TemplateAssoc, ReplacingAValueKeepsTheKeyAndReordersValues) {
  TPtr<TAssociationEssaiEntiers> A(Create<TAssociationEssaiEntiers>(true, true));
  A->Associer(1, 5);
  A->Associer(2, 7);
  // Key 1 leaves the value 5 for 9, so 5 must vanish from the value order and 9 must follow the 7
  // of key 2.
  A->Associer(1, 9);
  A->Associer(1, 9);  // same value: nothing changes
  EXPECT_EQ(A->NombreAssociations(), 2);
  std::vector<int32_t> Valeurs;
  int32_t Valeur = 0;
  for (bool Encore = A->PremiereValeur(Valeur); Encore; Encore = A->ValeurSuivante(Valeur)) Valeurs.push_back(Valeur);
  EXPECT_EQ(Valeurs, (std::vector<int32_t>{7, 9}));
}

TEST(TemplateAssoc, OwningAssociationReleasesAnObjectHeldTwiceOnce) {
  TPtr<TAssociationEssaiObjets> A(Create<TAssociationEssaiObjets>(true));
  auto* Partage = new TObject();
  auto* Seul = new TObject();
  A->Associer(1, Partage);
  A->Associer(2, Partage);
  A->Associer(3, Seul);
  // Null is the default value here, so this removes key 1. The shared object lives on under key 2,
  // and releasing it now would leave that key with a dangling pointer.
  A->Associer(1, nullptr);  // still held under 2: not released
  EXPECT_TRUE(A->Liberes.empty());
  A->Associer(4, Partage);
  A->Vider();
  EXPECT_EQ(A->Liberes.size(), 2u);
  // Partage is held under keys 2 and 4 when Vider runs. Releasing it once per key would delete it
  // twice.
  EXPECT_EQ(std::count(A->Liberes.begin(), A->Liberes.end(), Partage), 1);
}

TEST(TemplateAssoc, ReplacedOwnedValueIsNotReleasedButRemovedOneIs) {
  TPtr<TAssociationEssaiObjets> A(Create<TAssociationEssaiObjets>(false));
  auto* Premier = new TObject();
  auto* Second = new TObject();
  A->Associer(1, Premier);
  A->Associer(1, Second);
  EXPECT_TRUE(A->Liberes.empty());
  A->Associer(1, nullptr);
  EXPECT_EQ(A->Liberes, (std::vector<TObject*>{Second}));
  // Replacing a value hands the old object back to the caller, so the test must delete it itself.
  delete Premier;
}

TEST(TemplateAssoc, DestructionReleasesOwnedValues) {
  auto* A = Create<TAssociationEssaiObjets>(false);
  A->Associer(1, new TObject());
  A->Associer(2, new TObject());
  // Liberes disappears together with the association, so the releases cannot be counted
  // afterwards.
  A->Free();  // LeakSanitizer checks both were freed
}

}  // namespace
}  // namespace kz

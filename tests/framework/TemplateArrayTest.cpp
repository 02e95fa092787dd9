// The array template's operations, settings, searches and sort, on the cardinal instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/ArrayOfCardinal.h"
#include "framework/ArrayOfObject.h"
#include "framework/TemplateArray.h"

namespace kz {
namespace essai_tableau {
namespace {

using TCardinaux = TCustomArrayClass<TMethodesCardinal>;

// Pages of 32 slots and no trimming are the defaults. The storage counts expected below follow
// from the page size, so changing a default here changes those numbers.
TPtr<TArrayOfCardinal> Nouveau(int32_t ElementsParPage = 32, bool Dynamique = false) {
  return TPtr<TArrayOfCardinal>(Create<TArrayOfCardinal>(ElementsParPage, Dynamique, false, false));
}

// Values go in through Ajouter while the array is still unsorted and accepts duplicates, so value
// k lands in slot k and equal values are kept. Tests that need an ordered array switch
// SetToujoursTrie on afterwards.
TPtr<TArrayOfCardinal> Avec(std::vector<uint32_t> Valeurs, int32_t ElementsParPage = 32, bool Dynamique = false) {
  auto T = Nouveau(ElementsParPage, Dynamique);
  for (uint32_t V : Valeurs) T->Ajouter(V);
  return T;
}

// The elements in rank order.
std::vector<uint32_t> Elements(const TCardinaux& T) {
  // Walks ranks, which skip holes, so two arrays with different slot layouts can give the same
  // vector here. Slots tells them apart.
  std::vector<uint32_t> R;
  for (int32_t r = 0; r < T.GetNombreElements(); ++r) R.push_back(T.GetElement(r));
  return R;
}

// The filled slots as "slot:value ...".
std::string Slots(const TCardinaux& T) {
  std::string R;
  // The bound is the storage size and not the element count, because holes can push an element to
  // a slot beyond the count.
  for (int32_t i = 0; i < T.GetNombreTotalElements(); ++i)
    if (!T.IndiceVide(i)) R += (R.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(T.GetElementIndice(i));
  return R;
}

TEST(TableauModele, CreationAndFirstAddition) {
  auto T = Nouveau();
  EXPECT_EQ(T->GetNombreTotalElements(), 0);
  EXPECT_EQ(T->GetNombreElements(), 0);
  EXPECT_TRUE(T->GetAvecDoublons());
  EXPECT_FALSE(T->GetToujoursTrie());
  EXPECT_FALSE(T->GetTriInverse());
  EXPECT_EQ(T->GetCritereComparaison(), 0u);
  EXPECT_EQ(T->GetDonneeComparaison(), 0);
  EXPECT_EQ(T->GetNombreMaxElements(), 2147483647);
  EXPECT_EQ(T->Ajouter(7), 0);
  // The first addition allocates a whole page, so one element already shows 32 slots.
  EXPECT_EQ(T->GetNombreTotalElements(), 32);
  EXPECT_EQ(T->GetNombreElements(), 1);
}

TEST(TableauModele, EffacerBySlotLeavesAHoleThatAjouterFillsFirst) {
  auto T = Avec({10, 11, 12});
  // The last argument picks the addressing: true reads the position as a slot, false as a rank.
  // With slot 1 emptied, the element in slot 2 becomes rank 1, which the next two checks read in
  // both directions.
  T->Effacer(1, true);
  EXPECT_EQ(T->GetNombreElements(), 2);
  EXPECT_EQ(T->IndiceDeRang(1), 2);
  EXPECT_EQ(T->RangDIndice(2), 1);
  EXPECT_EQ(T->GetElementIndice(1), 0u);  // an emptied slot holds the empty value
  EXPECT_EQ(T->Ajouter(13), 1);
  EXPECT_EQ(Slots(*T), "0:10 1:13 2:12");
}

TEST(TableauModele, EffacerByRankInSortedDynamicArrayDeletesTheSlot) {
  auto T = Avec({30, 10, 20}, 32, true);
  T->SetToujoursTrie(true);
  // Rank 0 is 10 once sorted. The slot itself goes, so 20 and 30 each move down one and the array
  // stays contiguous.
  T->Effacer(0, false);
  EXPECT_EQ(Slots(*T), "0:20 1:30");
  T->Effacer(5, false);  // a rank without a slot: nothing
  T->Effacer(-1, false);
  EXPECT_EQ(Slots(*T), "0:20 1:30");
  // Without Dynamique the rank leaves a hole.
  auto U = Avec({30, 10, 20});
  U->SetToujoursTrie(true);
  U->Effacer(0, false);
  EXPECT_EQ(Slots(*U), "1:20 2:30");
}

TEST(TableauModele, DynamicArrayTrimsAfterEffacer) {
  auto T = Nouveau(4, true);
  // The value comes first and the slot second. Slot 9 lies in the third page of four, hence 12
  // slots.
  T->SetElementIndice(5, 9);
  EXPECT_EQ(T->GetNombreTotalElements(), 12);
  T->SetElementIndice(1, 1);
  // The last filled slot is now 1, so one page of four is enough. Emptying that slot as well
  // leaves no page at all.
  T->Effacer(9, true);
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
  T->Effacer(1, true);
  EXPECT_EQ(T->GetNombreTotalElements(), 0);
}

TEST(TableauModele, AvecDoublonsOffRefusesEqualValuesAndCannotBeSwitchedOffOverDuplicates) {
  auto T = Avec({4, 5});
  T->SetAvecDoublons(false);
  EXPECT_FALSE(T->GetAvecDoublons());
  // A refused value returns -1 instead of a slot, and the count stays as it was.
  EXPECT_EQ(T->Ajouter(5), -1);
  EXPECT_EQ(T->GetNombreElements(), 2);
  EXPECT_EQ(T->Ajouter(6), 2);
  // Inserer and element writes do not check.
  T->Inserer(4, 0, true);
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{4, 4, 5, 6}));

  auto U = Avec({1, 2, 1});
  // The value 1 is present twice, so the setting is silently refused and the getter still answers
  // true. A caller has to read it back to know.
  U->SetAvecDoublons(false);
  EXPECT_TRUE(U->GetAvecDoublons());
}

TEST(TableauModele, SortedSearchPlacesAndFinds) {
  auto T = Avec({30, 10, 20});
  T->SetToujoursTrie(true);
  ASSERT_EQ(Elements(*T), (std::vector<uint32_t>{10, 20, 30}));
  // When the value is absent from a sorted array, the rank is the place where it would be
  // inserted. 25 falls between 20 at rank 1 and 30 at rank 2, giving 2, while 35 gives 3, the
  // element count.
  struct {
    uint32_t Valeur;
    bool Trouve;
    int32_t Rang;
  } Cas[] = {{20, true, 1}, {25, false, 2}, {5, false, 0}, {35, false, 3}, {10, true, 0}, {30, true, 2}};
  for (const auto& C : Cas) {
    // 99 is no possible result here, so a search that forgets to write Rang is caught.
    int32_t Rang = 99;
    EXPECT_EQ(T->Rechercher(C.Valeur, Rang), C.Trouve) << C.Valeur;
    EXPECT_EQ(Rang, C.Rang) << C.Valeur;
  }
  EXPECT_EQ(T->Ajouter(25), 2);
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{10, 20, 25, 30}));
  int32_t Rang = 99;
  auto Vide = Nouveau();
  Vide->SetToujoursTrie(true);
  // A miss in an empty sorted array gives rank 0, the insertion place, and not the -1 of an
  // unsorted miss.
  EXPECT_FALSE(Vide->Rechercher(3, Rang));
  EXPECT_EQ(Rang, 0);
  EXPECT_EQ(Vide->Ajouter(3), 0);
}

TEST(TableauModele, UnsortedSearchGoesFromDepuisAndNotFoundLeavesMinusOne) {
  auto T = Avec({5, 7, 5, 9});
  int32_t Rang = 99;
  EXPECT_TRUE(T->Rechercher(5, Rang));
  EXPECT_EQ(Rang, 0);
  // The start rank is excluded: searching from 0 begins at rank 1 and meets the second 5 at rank
  // 2. This lets a caller pass the last rank found to get the next match.
  EXPECT_TRUE(T->Rechercher(5, Rang, 0));
  EXPECT_EQ(Rang, 2);
  EXPECT_FALSE(T->Rechercher(5, Rang, 2));
  EXPECT_EQ(Rang, -1);
  EXPECT_TRUE(T->RechercherDepuisFin(5, Rang));
  EXPECT_EQ(Rang, 2);
  // Backwards the start is excluded too, so beginning from 2 looks at ranks 1 and 0. The 9 sits at
  // rank 3, which is why the search from 3 misses it.
  EXPECT_TRUE(T->RechercherDepuisFin(5, Rang, 2));
  EXPECT_EQ(Rang, 0);
  EXPECT_FALSE(T->RechercherDepuisFin(9, Rang, 3));
  EXPECT_EQ(Rang, -1);
  EXPECT_TRUE(T->Contient(9));
  EXPECT_FALSE(T->Contient(8));
  // Only the first 5 goes, and its slot stays as a hole, so the other elements keep their slots.
  EXPECT_TRUE(T->Retirer(5));
  EXPECT_EQ(Slots(*T), "1:7 2:5 3:9");
  EXPECT_FALSE(T->Retirer(8));
}

TEST(TableauModele, TriInverseSortsDescendingAndNeverNegatesMinusTwo) {
  auto T = Avec({20, 10, 30});
  T->SetToujoursTrie(true);
  T->SetTriInverse(true);
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{30, 20, 10}));
  EXPECT_EQ(T->Comparer(25, 0, false), 1);  // 25 comes after 30 in descending order
  // -2 means there is nothing to compare with, either because slot 40 lies beyond the 32 allocated
  // or, just below, because slot 1 is empty. The reversed order swaps 1 and -1 but must leave this
  // value alone.
  EXPECT_EQ(T->Comparer(5, 40, true), -2);
  T->Effacer(1, true);
  EXPECT_EQ(T->Comparer(5, 1, true), -2);
  // With 30 in slot 0 and 10 in slot 2, 15 belongs at rank 1. Filling slot 1 keeps the descending
  // order, so the search for 10 still works.
  EXPECT_EQ(T->Ajouter(15), 1);  // its rank in the order, used as a slot: the hole
  int32_t Rang;
  EXPECT_TRUE(T->Rechercher(10, Rang));
}

TEST(TableauModele, ToujoursTrieOnCompactsThenSorts) {
  auto T = Nouveau();
  // Slots 1 and 3 are filled and 0 and 2 are empty, so switching sorting on has both holes to
  // close and an order to reverse.
  T->SetElementIndice(30, 1);
  T->SetElementIndice(10, 3);
  T->SetToujoursTrie(true);
  EXPECT_EQ(Slots(*T), "0:10 1:30");
  EXPECT_EQ(T->GetNombreElements(), 2);
  // A write that leaves a hole below the last element switches it off, without sorting.
  T->SetElementIndice(5, 3);
  EXPECT_FALSE(T->GetToujoursTrie());
  EXPECT_EQ(Slots(*T), "0:10 1:30 3:5");
}

TEST(TableauModele, ChangingTheOrderSettingsOfASortedArraySortsAgain) {
  auto T = Avec({3, 1, 2});
  T->SetTriInverse(true);  // not sorted: nothing moves
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{3, 1, 2}));
  // Back to ascending before sorting is switched on, so that the later SetTriInverse(true) is a
  // real change on a sorted array.
  T->SetTriInverse(false);
  T->SetToujoursTrie(true);
  T->SetTriInverse(true);
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{3, 2, 1}));
  T->SetToujoursTrie(false);
  T->SetTriInverse(false);
  EXPECT_EQ(Elements(*T), (std::vector<uint32_t>{3, 2, 1}));
}

TEST(TableauModele, DeplacerMovesBeforeTheElementAtVers) {
  // Vers names a position before the move. From 0 to 2, the value 1 goes in front of 3 and gives
  // {2, 1, 3}; from 0 to 1 it goes in front of 2, where it already is, so nothing changes.
  struct {
    int32_t Depuis, Vers;
    std::vector<uint32_t> Attendu;
  } Cas[] = {{0, 2, {2, 1, 3}}, {2, 0, {3, 1, 2}}, {1, 1, {1, 2, 3}}, {0, 1, {1, 2, 3}}, {1, 0, {2, 1, 3}}};
  for (const auto& C : Cas) {
    auto T = Avec({1, 2, 3});
    T->Deplacer(C.Depuis, C.Vers, false);
    EXPECT_EQ(Elements(*T), C.Attendu) << C.Depuis << " -> " << C.Vers;
  }
  // A moved hole stays a hole.
  auto T = Avec({1, 2, 3, 4});
  T->Effacer(1, true);
  // The hole in slot 1 goes in front of slot 3, so 3 slides down to slot 1 and slot 2 becomes the
  // empty one.
  T->Deplacer(1, 3, true);
  EXPECT_EQ(Slots(*T), "0:1 1:3 3:4");
}

TEST(TableauModele, EchangerMovesAnElementIntoAHole) {
  auto T = Avec({1, 2, 3});
  T->Effacer(2, true);
  // Swapping with a hole moves the value 1 to slot 2 and leaves slot 0 empty. The next call uses
  // ranks, and ranks 0 and 1 are by then slots 1 and 2.
  T->Echanger(0, 2, true);
  EXPECT_EQ(Slots(*T), "1:2 2:1");
  T->Echanger(0, 1, false);
  EXPECT_EQ(Slots(*T), "1:1 2:2");
}

TEST(TableauModele, InsererIntoAFullPageGrowsByAPage) {
  auto T = Nouveau();
  // Exactly 32 values, 100 to 131, fill the page, so inserting at slot 0 has to push 131 into slot
  // 32 and therefore needs a second page.
  for (uint32_t i = 0; i < 32; ++i) T->Ajouter(i + 100);
  T->Inserer(7, 0, true);
  EXPECT_EQ(T->GetNombreTotalElements(), 64);
  EXPECT_EQ(T->GetNombreElements(), 33);
  EXPECT_EQ(T->GetElementIndice(0), 7u);
  EXPECT_EQ(T->GetElementIndice(32), 131u);
  // By rank: a rank past the end stores in the first slot past the storage.
  T->Inserer(8, 40, false);
  EXPECT_EQ(T->GetElementIndice(64), 8u);
  // An empty array adds.
  auto U = Nouveau();
  // The requested rank 3 is ignored when there are no elements, and the value lands in slot 0.
  U->Inserer(9, 3, false);
  EXPECT_EQ(Slots(*U), "0:9");
}

TEST(TableauModele, SupprimerReportsWhetherTheSlotHeldAnElement) {
  auto T = Avec({1, 2, 3});
  T->Effacer(1, true);
  // The result tells whether an element was there, not whether anything moved. The empty slot is
  // still taken out and 3 slides from slot 2 to slot 1.
  EXPECT_FALSE(T->Supprimer(1, true));
  EXPECT_EQ(Slots(*T), "0:1 1:3");
  EXPECT_TRUE(T->Supprimer(0, false));
  EXPECT_EQ(Slots(*T), "0:3");
  // Positions outside the array, negative or too large, give false and do not raise, by slot as
  // well as by rank.
  EXPECT_FALSE(T->Supprimer(5, false));
  EXPECT_FALSE(T->Supprimer(-1, true));
  EXPECT_FALSE(T->Supprimer(40, true));
  EXPECT_FALSE(T->Supprimer(-3, false));
}

TEST(TableauModele, CompacterKeepsTheOrder) {
  auto T = Nouveau(4);
  T->SetElementIndice(5, 2);
  T->SetElementIndice(6, 5);
  T->SetElementIndice(7, 6);
  T->SetElementIndice(8, 11);
  // Slot 11 had forced three pages of four. The four elements now fit in one, and the surplus is
  // given back although the array was created without Dynamique.
  T->Compacter();
  EXPECT_EQ(Slots(*T), "0:5 1:6 2:7 3:8");
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
}

TEST(TableauModele, ContientDoublons) {
  EXPECT_TRUE(Avec({1, 2, 1})->ContientDoublons());
  EXPECT_FALSE(Avec({1, 2, 3})->ContientDoublons());
  EXPECT_FALSE(Avec({1})->ContientDoublons());
  // Sorted, only neighbours are compared: an element inserted out of order is not seen.
  auto T = Avec({1, 2, 3});
  T->SetToujoursTrie(true);
  // The array becomes 1, 2, 3, 1. No neighbours are equal, so the duplicate shows only once
  // sorting is off and the check no longer relies on the order.
  T->Inserer(1, 3, true);
  EXPECT_TRUE(T->GetToujoursTrie());
  EXPECT_FALSE(T->ContientDoublons());
  T->SetToujoursTrie(false);
  EXPECT_TRUE(T->ContientDoublons());
}

TEST(TableauModele, ComparerTableau) {
  // {1, 3} against {1, 2, 3} is decided at the second element, since 3 exceeds 2. {1, 2} against
  // {1, 2, 3} has no differing element, so the shorter array comes first.
  struct {
    std::vector<uint32_t> A, B;
    int8_t Attendu;
  } Cas[] = {{{1, 2}, {1, 2, 3}, -1}, {{1, 3}, {1, 2, 3}, 1}, {{}, {}, 0}, {{1, 2, 3}, {1, 2}, 1}, {{4}, {4}, 0}};
  for (const auto& C : Cas) {
    auto A = Avec(C.A), B = Avec(C.B);
    EXPECT_EQ(A->ComparerTableau(B.get()), C.Attendu);
  }
  // The element results are the plain order whatever the settings; only the count result follows
  // this array's TriInverse.
  auto A = Avec({1, 3}), B = Avec({1, 2, 3});
  B->SetTriInverse(true);
  EXPECT_EQ(A->ComparerTableau(B.get()), 1);
  A->SetTriInverse(true);
  EXPECT_EQ(A->ComparerTableau(B.get()), 1);
  auto C = Avec({1, 2}), D = Avec({1, 2, 3});
  C->SetTriInverse(true);
  // The counts alone would give -1, and the reversed order of the array being asked turns it into
  // 1.
  EXPECT_EQ(C->ComparerTableau(D.get()), 1);
}

TEST(TableauModele, ArraysOfAnotherElementTypeRaiseInvalidCast) {
  auto A = Avec({1, 2});
  TPtr<TArrayOfTObject> Objets(Create<TArrayOfTObject>(32, true, false, false));
  EXPECT_EQ(A->ComparerTableau(Objets.get()), 1);  // no element compared: the counts decide
  // Any object will do as an element, so the array simply holds its own address. One element is
  // enough to make the comparison reach the cast.
  Objets->Ajouter(Objets.get());
  EXPECT_THROW(A->ComparerTableau(Objets.get()), EInvalidCast);
  EXPECT_THROW(A->AjouterTableau(Objets.get()), EInvalidCast);
  EXPECT_THROW(A->RetirerTableau(Objets.get()), EInvalidCast);
  EXPECT_THROW(A->Assign(Objets.get(), nullptr), EInvalidCast);
  EXPECT_EQ(A->GetNombreElements(), 0);  // Assign empties first
}

TEST(TableauModele, AjouterEtRetirerTableau) {
  auto A = Avec({1, 2}), B = Avec({2, 3});
  A->AjouterTableau(B.get());
  EXPECT_EQ(Elements(*A), (std::vector<uint32_t>{1, 2, 2, 3}));
  // One occurrence goes for each element of B: the 2 in slot 1 and the 3 in slot 3. The second 2
  // stays in slot 2.
  A->RetirerTableau(B.get());
  EXPECT_EQ(Slots(*A), "0:1 2:2");
  // The added 1 fills the hole in slot 1 and the added 2 goes to slot 3. Elements that arrive
  // during the loop must not be added again.
  A->AjouterTableau(A.get());  // itself: its elements as they were
  EXPECT_EQ(Elements(*A), (std::vector<uint32_t>{1, 1, 2, 2}));
  A->RetirerTableau(A.get());
  EXPECT_EQ(A->GetNombreElements(), 0);
}

// A copy context that records the slots it is told.
class TContexteEssai : public TObject, public IReserveCopie {
 public:
  // Assign reports source slots here, not ranks: 0 and 5 are recorded, and the holes between them
  // are not.
  void SetReserve(int32_t Reserve) override { Reserves.push_back(Reserve); }
  std::vector<int32_t> Reserves;
};

TEST(TableauModele, AssignKeepsSlotsAndSettingsButNotNombreMaxElements) {
  auto Source = Nouveau(4, true);
  Source->SetElementIndice(8, 0);
  Source->SetElementIndice(9, 5);
  Source->SetAvecDoublons(false);
  Source->SetCritereComparaison(3);
  Source->SetDonneeComparaison(4);
  Source->SetTriInverse(true);
  Source->SetNombreMaxElements(10);
  auto Dest = Nouveau(32, false);
  Dest->Ajouter(1);
  Dest->SetNombreMaxElements(77);
  TContexteEssai Contexte;
  // The target takes the page size of its source, so slot 5 needs two pages of four, 8 slots
  // instead of 32. Its own element and settings are overwritten, except the maximum count, which
  // stays 77 and not 10.
  Dest->Assign(Source.get(), &Contexte);
  EXPECT_EQ(Slots(*Dest), "0:8 5:9");
  EXPECT_EQ(Dest->GetNombreElements(), 2);
  EXPECT_EQ(Dest->GetNombreTotalElements(), 8);
  EXPECT_EQ(Dest->ElementsParPage(), 4);
  EXPECT_TRUE(Dest->Dynamique());
  EXPECT_FALSE(Dest->GetAvecDoublons());
  EXPECT_TRUE(Dest->GetTriInverse());
  EXPECT_EQ(Dest->GetCritereComparaison(), 3u);
  EXPECT_EQ(Dest->GetDonneeComparaison(), 4);
  EXPECT_EQ(Dest->GetNombreMaxElements(), 77);
  EXPECT_EQ(Contexte.Reserves, (std::vector<int32_t>{0, 5}));
}

TEST(TableauModele, ViderFreesTheStorage) {
  auto T = Avec({1, 2, 3});
  // The array was created without Dynamique, and its storage is still released.
  T->Vider();
  EXPECT_EQ(T->GetNombreTotalElements(), 0);
  EXPECT_EQ(T->GetNombreElements(), 0);
}

TEST(TableauModele, CreerTableauMakesAContiguousArrayOfTheElementType) {
  // The caller receives a new object and has to free it, which TPtr does here.
  TPtr<TArrayOfCardinal> T(TCardinaux::CreerTableau(1024, true, false, false));
  EXPECT_EQ(T->ClassName(), "TArrayOfCardinal");
  EXPECT_EQ(T->ElementsParPage(), 1024);
  EXPECT_TRUE(T->Dynamique());
  EXPECT_FALSE(T->LibererElements());
}

TEST(TableauModele, TheTemplateClassesKeepTheSystemsNames) {
  EXPECT_EQ(TCardinaux::StaticClass().ClassName(), "_CUSTOM_ARRAY_CLASS_");
  EXPECT_EQ(TArrayOfCardinal::StaticClass().ClassParent()->ClassName(), "_ARRAY_CLASS_");
  EXPECT_EQ(TPagedArrayOfCardinal::StaticClass().ClassParent()->ClassName(), "_PAGED_ARRAY_CLASS_");
  EXPECT_EQ(TFixedArrayOfCardinal::StaticClass().ClassParent()->ClassName(), "_FIXED_ARRAY_CLASS_");
  EXPECT_TRUE(TFixedArrayOfCardinal::StaticClass().InheritsFrom(&TArrayClass<TMethodesCardinal>::StaticClass()));
  EXPECT_TRUE(TArrayOfCardinal::StaticClass().InheritsFrom(&TCustomArray::StaticClass()));
  EXPECT_FALSE(TCardinaux::StaticClass().Instanciable());
  EXPECT_TRUE(TArrayClass<TMethodesCardinal>::StaticClass().Instanciable());
}

// Quicksort and bisection over many values with runs of equal ones, both directions, against a
// plain sort of the same values.
TEST(TableauModele, SortedArrayFollowsRandomAdditionsAndRemovals) {
  // The fixed seed makes each run repeat the same sequence, so a failing step number can be
  // reproduced.
  std::mt19937 Alea(1234);
  for (bool Inverse : {false, true}) {
    auto T = Nouveau(8, true);
    T->SetToujoursTrie(true);
    T->SetTriInverse(Inverse);
    std::vector<uint32_t> Reference;
    for (int n = 0; n < 600; ++n) {
      // Fifty small values produce many duplicates. The large offset gives values up to
      // 4294967249, above the signed 32-bit range, which a signed comparison would put before the
      // small ones.
      const uint32_t V = Alea() % 50 + (Alea() % 8 == 0 ? 4294967200u : 0u);
      if (Alea() % 3 == 0) {
        // Reference is unsorted and may hold V several times. Erasing any one occurrence is
        // enough, because equal values cannot be told apart after sorting.
        auto Ou = std::find(Reference.begin(), Reference.end(), V);
        EXPECT_EQ(T->Retirer(V), Ou != Reference.end());
        if (Ou != Reference.end()) Reference.erase(Ou);
      } else {
        T->Ajouter(V);
        Reference.push_back(V);
      }
      std::vector<uint32_t> Attendu = Reference;
      std::sort(Attendu.begin(), Attendu.end());
      if (Inverse) std::reverse(Attendu.begin(), Attendu.end());
      ASSERT_EQ(Elements(*T), Attendu) << "step " << n;
      // A sorted dynamic array has no holes and keeps just the pages it needs, so the storage is
      // the count rounded up to a multiple of 8: 17 elements give 24 slots and none give 0.
      ASSERT_EQ(T->GetNombreTotalElements(), (T->GetNombreElements() + 7) / 8 * 8);
    }
    // Sorting an unsorted array from scratch.
    auto U = Nouveau();
    // 300 values drawn from 40 guarantee runs of equal elements, a demanding case for the
    // partitioning.
    for (int n = 0; n < 300; ++n) U->Ajouter(Alea() % 40);
    std::vector<uint32_t> Attendu = Elements(*U);
    // The direction is set first, while nothing moves, so the sort started by the next line
    // already runs in that direction.
    U->SetTriInverse(Inverse);
    U->SetToujoursTrie(true);
    std::sort(Attendu.begin(), Attendu.end());
    if (Inverse) std::reverse(Attendu.begin(), Attendu.end());
    EXPECT_EQ(Elements(*U), Attendu);
  }
}

}  // namespace
}  // namespace essai_tableau
}  // namespace kz

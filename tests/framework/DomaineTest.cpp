/*
 * Checks a sorted set of unsigned 32-bit values kept in an array whose capacity moves in steps of
 * five. Positions count from 1, and a failed search gives the place where the value would be
 * inserted. Remplir builds a set, Contenu copies it out for comparison, and a last test replays
 * random operations beside a std::set.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "framework/Domaine.h"

namespace kz {
namespace {

std::vector<uint32_t> Contenu(const TypeDomaine& D) { return std::vector<uint32_t>(D.Valeurs, D.Valeurs + D.Nombre); }

// Starts from a fresh set, so earlier content of D is not kept. Values go through the ordinary
// insertion and may be listed in any order.
void Remplir(TypeDomaine& D, std::initializer_list<uint32_t> Valeurs) {
  InitialiserDomaine(D);
  for (uint32_t v : Valeurs) AjouterAuDomaine(v, D);
}

TEST(Domaine, NewSetIsEmptyWithFiveSlots) {
  TypeDomaine D;
  InitialiserDomaine(D);
  EXPECT_EQ(D.Capacite, 5);
  EXPECT_EQ(D.Nombre, 0);
  ASSERT_NE(D.Valeurs, nullptr);
  int32_t Position = -1;
  EXPECT_FALSE(ChercherDansDomaine(42, D, Position));
  EXPECT_EQ(Position, 1);
  LibererDomaine(D);
  EXPECT_EQ(D.Capacite, 0);
  EXPECT_EQ(D.Valeurs, nullptr);
}

TEST(Domaine, InsertionKeepsOrderAndRefusesDuplicates) {
  TypeDomaine D;
  Remplir(D, {5, 1, 3});
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_FALSE(AjouterAuDomaine(3, D));
  EXPECT_TRUE(AjouterDansDomaine(D, 4));
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{1, 3, 4, 5}));

  int32_t Position;
  EXPECT_TRUE(ChercherDansDomaine(4, D, Position));
  EXPECT_EQ(Position, 3);
  EXPECT_FALSE(ChercherDansDomaine(2, D, Position));
  // 2 belongs between 1 and 3, hence position 2. For 9, above the four values, the position is one
  // past the end, 5.
  EXPECT_EQ(Position, 2);
  EXPECT_EQ(PositionDansDomaine(9, D), 5);
  EXPECT_TRUE(EstDansDomaine(D, 5));
  EXPECT_FALSE(EstDansDomaine(D, 0));
}

TEST(Domaine, UnsignedOrder) {
  TypeDomaine D;
  // As signed numbers, 0x80000000 and 0xFFFFFFFF would be negative and come before 7.
  Remplir(D, {0x80000000u, 7, 0xFFFFFFFFu, 0x7FFFFFFFu});
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{7, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}));
}

TEST(Domaine, CapacityGrowsAndShrinksByFive) {
  TypeDomaine D;
  Remplir(D, {1, 2, 3, 4, 5});
  EXPECT_EQ(D.Capacite, 5);
  // The sixth value does not fit in five slots. Removing one value leaves five, and the capacity
  // falls back at once.
  AjouterAuDomaine(6, D);
  EXPECT_EQ(D.Capacite, 10);
  EXPECT_TRUE(RetirerDuDomaine(3, D));
  EXPECT_EQ(D.Capacite, 5);
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{1, 2, 4, 5, 6}));
  EXPECT_FALSE(RetirerDuDomaine(3, D));
  RetirerPositionDuDomaine(0, D);  // out of range: nothing happens
  RetirerPositionDuDomaine(6, D);
  EXPECT_EQ(D.Nombre, 5);

  // Emptied from capacity 5: no slots at all; the next insertion allocates five again.
  for (uint32_t v : {1, 2, 4, 5, 6}) RetirerDuDomaine(v, D);
  EXPECT_EQ(D.Capacite, 0);
  EXPECT_EQ(D.Valeurs, nullptr);
  AjouterAuDomaine(8, D);
  EXPECT_EQ(D.Capacite, 5);
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{8}));
}

TEST(Domaine, AppendingSkipsOrderAndDuplicateChecks) {
  TypeDomaine D;
  InitialiserDomaine(D);
  for (uint32_t v : {9u, 2u, 9u, 1u, 5u, 3u}) EXPECT_TRUE(AjouterEnFinDeDomaine(v, D));
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{9, 2, 9, 1, 5, 3}));
  EXPECT_EQ(D.Capacite, 10);
  // Emptying this way leaves five slots ready, whereas LibererDomaine leaves none.
  ViderDomaine(D);
  EXPECT_EQ(D.Nombre, 0);
  EXPECT_EQ(D.Capacite, 5);
}

TEST(Domaine, CopyIsIndependent) {
  TypeDomaine S, D;
  Remplir(S, {1, 2, 3, 4, 5, 6});
  CopierDomaine(S, D);
  EXPECT_EQ(D.Capacite, 10);
  EXPECT_EQ(Contenu(D), Contenu(S));
  // Both sets are changed after the copy; shared storage would show one change in the other.
  AjouterAuDomaine(10, D);
  RetirerDuDomaine(1, S);
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 10}));
  EXPECT_EQ(Contenu(S), (std::vector<uint32_t>{2, 3, 4, 5, 6}));

  // Neither set has been initialised, so this copies a set without slots.
  TypeDomaine Vide, Copie;
  CopierDomaine(Vide, Copie);
  EXPECT_EQ(Copie.Valeurs, nullptr);
  EXPECT_EQ(Copie.Nombre, 0);
}

TEST(Domaine, Union) {
  TypeDomaine S, D;
  Remplir(S, {1, 4, 9});
  Remplir(D, {2, 4, 10});
  UnionDomaine(S, D);
  EXPECT_EQ(Contenu(D), (std::vector<uint32_t>{1, 2, 4, 9, 10}));
  EXPECT_EQ(D.Capacite, 10);  // room for 3 + 3 values

  TypeDomaine SansSlots;
  UnionDomaine(S, SansSlots);
  EXPECT_EQ(Contenu(SansSlots), (std::vector<uint32_t>{1, 4, 9}));
  // Room is needed for 0 + 3 values, which rounds up to five.
  EXPECT_EQ(SansSlots.Capacite, 5);

  TypeDomaine Queue;
  Remplir(Queue, {1});
  // 1 is in both sets; 4 and 9 remain once the target is exhausted.
  UnionDomaine(S, Queue);  // the rest of the source goes at the end in one block
  EXPECT_EQ(Contenu(Queue), (std::vector<uint32_t>{1, 4, 9}));
}

TEST(Domaine, RandomSequencesMatchAnOrderedSet) {
  // Fixed seeds make a failure repeatable, and the seed is printed with it.
  for (uint32_t Graine : {1u, 2u, 3u}) {
    std::mt19937 Alea(Graine);
    TypeDomaine D, Autre;
    InitialiserDomaine(D);
    std::set<uint32_t> Modele, ModeleAutre;
    for (int Pas = 0; Pas < 3000; ++Pas) {
      // Just 64 low values and 64 at the top of the range, so that duplicates and successful
      // removals are frequent and the unsigned order is tested too.
      const uint32_t v = Alea() % 64 + (Alea() % 4 == 0 ? 0xFFFFFFC0u : 0);
      switch (Alea() % 5) {
        case 0:
        case 1:
          // insert().second is true only for a new value, which is what AjouterAuDomaine must
          // return.
          EXPECT_EQ(AjouterAuDomaine(v, D), Modele.insert(v).second);
          break;
        case 2:
        case 3:
          EXPECT_EQ(RetirerDuDomaine(v, D), Modele.erase(v) == 1);
          break;
        default:
          // Autre is never initialised nor emptied: it grows from no slots, with ModeleAutre as
          // its model.
          if (AjouterAuDomaine(v, Autre)) ModeleAutre.insert(v);
          if (Alea() % 20 == 0) {
            UnionDomaine(Autre, D);
            Modele.insert(ModeleAutre.begin(), ModeleAutre.end());
          }
      }
      // Compared after each step, so the test stops at the first operation that differs from the
      // model.
      ASSERT_EQ(Contenu(D), std::vector<uint32_t>(Modele.begin(), Modele.end())) << "graine " << Graine;
      ASSERT_EQ(D.Capacite % 5, 0);
      ASSERT_LE(D.Nombre, D.Capacite);
    }
  }
}

}  // namespace
}  // namespace kz

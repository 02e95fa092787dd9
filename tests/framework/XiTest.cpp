#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/Comparai.h"
#include "framework/ModulesFramework.h"
#include "framework/Xi.h"
#include "platform/os/Collation.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace {

// The test record, encoded at fixed offsets as the system's own tables are:
//   0  Cle    Cardinal, little-endian
//   4  Nom    string[9]: length byte + 9 characters
//   14 Octet  Byte
// 15 bytes, stored as 16.
constexpr int32_t TailleEnreg = 15;
constexpr std::size_t PosCle = 0, PosNom = 4, PosOctet = 14, CapaciteNom = 9;

struct TEnreg {
  uint32_t Cle = 0;
  std::string Nom;
  uint8_t Octet = 0;
  friend bool operator==(const TEnreg&, const TEnreg&) = default;
};

void Ecrire(uint8_t* Tampon, const TEnreg& E) {
  std::memset(Tampon, 0, 16);
  for (int i = 0; i < 4; ++i) Tampon[PosCle + i] = static_cast<uint8_t>(E.Cle >> (8 * i));
  Tampon[PosNom] = static_cast<uint8_t>(E.Nom.size());
  std::memcpy(Tampon + PosNom + 1, E.Nom.data(), E.Nom.size());
  Tampon[PosOctet] = E.Octet;
}

TEnreg Lire(const uint8_t* Tampon) {
  TEnreg E;
  for (int i = 0; i < 4; ++i) E.Cle |= static_cast<uint32_t>(Tampon[PosCle + i]) << (8 * i);
  E.Nom.assign(reinterpret_cast<const char*>(Tampon + PosNom + 1), std::min<std::size_t>(Tampon[PosNom], CapaciteNom));
  E.Octet = Tampon[PosOctet];
  return E;
}

bool ToutAZero(const uint8_t* Tampon, std::size_t Taille) {
  return std::all_of(Tampon, Tampon + Taille, [](uint8_t o) { return o == 0; });
}

// A table owned by the test. Index 1: Cle (unique or not); index 2: Nom, then Octet descending;
// index 3: Octet.
class TTable {
 public:
  explicit TTable(int32_t Maximum = 0, bool CleUnique = true, int32_t Taille = TailleEnreg,
                  TComparateur ComparateurCle = ComparerCardinal) {
    XiCreer(T, Maximum, Taille, 3);
    EXPECT_NE(T, nullptr);
    XiDefinirIndex(T, 1, 1, CleUnique);
    XiDefinirColonne(T, 1, 1, T + PosCle, 4, ComparateurCle);
    XiDefinirIndex(T, 2, 2, false);
    XiDefinirColonne(T, 2, 1, T + PosNom, CapaciteNom + 1, ComparerChaines);
    XiDefinirColonne(T, 2, 2, T + PosOctet, 1, ComparerByteDecroissant);
    XiDefinirIndex(T, 3, 1, false);
    XiDefinirColonne(T, 3, 1, T + PosOctet, 1, ComparerByte);
  }
  ~TTable() { XiLiberer(T); }
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  bool Ajouter(const TEnreg& E) {
    Ecrire(T, E);
    return XiAjouter(T);
  }
  // The record numbers of an index, walked forward.
  std::vector<uint32_t> Parcourir(int32_t Index) {
    std::vector<uint32_t> R;
    for (bool Ok = XiPremier(T, Index); Ok; Ok = XiSuivant(T, Index)) R.push_back(XiNumeroCourant(T));
    return R;
  }
  std::vector<uint32_t> ParcourirArriere(int32_t Index) {
    std::vector<uint32_t> R;
    for (bool Ok = XiDernier(T, Index); Ok; Ok = XiPrecedent(T, Index)) R.push_back(XiNumeroCourant(T));
    return R;
  }

  uint8_t* T = nullptr;
};

using TNumeros = std::vector<uint32_t>;

TEST(Xi, NewTable) {
  TTable Table;
  EXPECT_EQ(XiStatut, 0);
  EXPECT_EQ(XiNombre(Table.T), 0u);
  EXPECT_TRUE(ToutAZero(Table.T, 16));
  for (int32_t i = 0; i <= 3; ++i) {
    XiStatut = 7;
    EXPECT_FALSE(XiPremier(Table.T, i));
    EXPECT_EQ(XiStatut, 0);
    EXPECT_FALSE(XiSuivant(Table.T, i));
    EXPECT_FALSE(XiDernier(Table.T, i));
  }
  EXPECT_EQ(XiNumeroCourant(Table.T), 0u);
}

TEST(Xi, NullHandles) {
  EXPECT_EQ(XiNombre(nullptr), 0u);
  XiLiberer(nullptr);
  XiEmpiler(nullptr);
  XiStatut = 5;
  EXPECT_FALSE(XiDepiler(nullptr));
  EXPECT_EQ(XiStatut, 5);
  // Operations that need a table refuse a null one with a status instead of touching memory.
  EXPECT_FALSE(XiAjouter(nullptr));
  EXPECT_EQ(XiStatut, XI_ARGUMENT_INVALIDE);
  EXPECT_FALSE(XiAller(nullptr, 1));
  EXPECT_EQ(XiChercher(nullptr, 1), 0u);
}

TEST(Xi, ReusedNumbers) {
  {
    TTable Table;
    for (uint32_t k : {10, 20, 30}) Table.Ajouter({k, "a", 0});
    ASSERT_TRUE(XiAller(Table.T, 2));
    ASSERT_TRUE(XiSupprimer(Table.T));
    Table.Ajouter({40, "b", 0});
    EXPECT_EQ(XiNumeroCourant(Table.T), 2u);
    EXPECT_EQ(Table.Parcourir(0), (TNumeros{1, 2, 3}));
  }
  {
    // 1 to 4, delete 2 then 4: 2 stays free (below the new highest, 3).
    TTable Table;
    for (uint32_t k : {1, 2, 3, 4}) Table.Ajouter({k, "a", 0});
    XiAller(Table.T, 2);
    XiSupprimer(Table.T);
    XiAller(Table.T, 4);
    XiSupprimer(Table.T);
    Table.Ajouter({5, "b", 0});
    EXPECT_EQ(XiNumeroCourant(Table.T), 2u);
  }
  {
    // 1 to 3, delete 2 then 3: the free 2 is dropped (above the new highest, 1).
    TTable Table;
    for (uint32_t k : {1, 2, 3}) Table.Ajouter({k, "a", 0});
    XiAller(Table.T, 2);
    XiSupprimer(Table.T);
    XiAller(Table.T, 3);
    XiSupprimer(Table.T);
    EXPECT_FALSE(XiAller(Table.T, 2));
    Table.Ajouter({5, "b", 0});
    EXPECT_EQ(XiNumeroCourant(Table.T), 2u);
    Table.Ajouter({6, "b", 0});
    EXPECT_EQ(XiNumeroCourant(Table.T), 3u);
  }
}

// Deletions undone in reverse order give back every record under its own number, in its place on
// every index, whatever the deletions freed or trimmed meanwhile; the table then numbers as before.
TEST(Xi, RestoringDeletedRecordsPutsThemBackUnderTheirNumbers) {
  struct TCas {
    std::vector<uint32_t> Supprimes;  // in deletion order
    uint32_t Suivant;                 // the number the next insertion takes afterwards
  };
  // 1 to 6 (with 3 already a hole in the last case): a hole kept below the highest, the top trimmed
  // with the holes under it, pages emptied and given back.
  for (const TCas& Cas : {TCas{{4}, 7}, TCas{{6}, 7}, TCas{{6, 3, 5, 4}, 7}, TCas{{2, 1, 6, 5, 4, 3}, 7}}) {
    SCOPED_TRACE(::testing::PrintToString(Cas.Supprimes));
    TTable Table(0, true, 65536);  // four records to a page
    for (uint32_t k = 1; k <= 6; ++k)
      ASSERT_TRUE(Table.Ajouter({k * 10, std::string(1, static_cast<char>('g' - k)), 0}));
    const TNumeros ParNom = Table.Parcourir(2);
    std::vector<TEnreg> Enregistrements;
    for (uint32_t N : Cas.Supprimes) {
      ASSERT_TRUE(XiAller(Table.T, N));
      Enregistrements.push_back(Lire(Table.T));
      ASSERT_TRUE(XiSupprimer(Table.T));
    }
    for (std::size_t i = Cas.Supprimes.size(); i-- > 0;) {
      Ecrire(Table.T, Enregistrements[i]);
      ASSERT_TRUE(XiRetablir(Table.T, Cas.Supprimes[i]));
      EXPECT_EQ(XiStatut, 1);
      EXPECT_EQ(XiNumeroCourant(Table.T), Cas.Supprimes[i]);
    }
    EXPECT_EQ(Table.Parcourir(0), (TNumeros{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Table.ParcourirArriere(0), (TNumeros{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Table.Parcourir(1), (TNumeros{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Table.Parcourir(2), ParNom);
    for (uint32_t k = 1; k <= 6; ++k) {
      ASSERT_TRUE(XiAller(Table.T, k));
      EXPECT_EQ(Lire(Table.T).Cle, k * 10);
    }
    ASSERT_TRUE(Table.Ajouter({70, "z", 0}));
    EXPECT_EQ(XiNumeroCourant(Table.T), Cas.Suivant);
  }
  // A number still live, 0, a key a unique index already holds: refused, nothing changed.
  TTable Table;
  for (uint32_t k : {1, 2, 3}) Table.Ajouter({k, "a", 0});
  Ecrire(Table.T, {9, "b", 0});
  EXPECT_FALSE(XiRetablir(Table.T, 2));
  EXPECT_EQ(XiStatut, XI_ARGUMENT_INVALIDE);
  EXPECT_FALSE(XiRetablir(Table.T, 0));
  XiAller(Table.T, 3);
  XiSupprimer(Table.T);
  Ecrire(Table.T, {1, "b", 0});
  EXPECT_FALSE(XiRetablir(Table.T, 3));
  EXPECT_EQ(XiStatut, -2);
  EXPECT_EQ(Table.Parcourir(0), (TNumeros{1, 2}));
}

TEST(Xi, DeletingEverythingAcrossPagesRestartsAtOne) {
  // 65536-byte records: four to a 256 KiB page.
  TTable Table(0, true, 65536);
  for (uint32_t k = 1; k <= 10; ++k) ASSERT_TRUE(Table.Ajouter({k, "x", 0}));
  Table.T[65535] = 0x5A;  // the far end of the buffer is part of the record
  ASSERT_TRUE(XiModifier(Table.T));
  XiAller(Table.T, 0);
  ASSERT_TRUE(XiAller(Table.T, 10));
  EXPECT_EQ(Table.T[65535], 0x5A);
  for (uint32_t n : {3u, 10u, 1u, 9u, 2u, 4u, 5u, 6u, 7u, 8u}) {
    ASSERT_TRUE(XiAller(Table.T, n));
    ASSERT_TRUE(XiSupprimer(Table.T));
  }
  EXPECT_EQ(XiNombre(Table.T), 0u);
  EXPECT_TRUE(Table.Ajouter({99, "y", 0}));
  EXPECT_EQ(XiNumeroCourant(Table.T), 1u);
  XiAller(Table.T, 0);
  ASSERT_TRUE(XiAller(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 99u);
  EXPECT_TRUE(ToutAZero(Table.T + 16, 65536 - 16));  // the new page came zero-filled
}

TEST(Xi, UniqueIndexRefusesAnEqualKey) {
  TTable Table;
  Table.Ajouter({5, "a", 0});
  Table.Ajouter({6, "b", 0});
  XiAller(Table.T, 1);
  EXPECT_FALSE(Table.Ajouter({6, "c", 0}));
  EXPECT_EQ(XiStatut, -2);
  EXPECT_EQ(XiIndexEnConflit, 1);
  EXPECT_EQ(XiNombre(Table.T), 2u);
  EXPECT_EQ(XiNumeroCourant(Table.T), 1u);  // the record current before stays current
  EXPECT_EQ(Lire(Table.T).Nom, "c");        // the buffer keeps what the caller wrote

  // Modifying without changing the unique key; then to the other record's key.
  XiAller(Table.T, 1);
  TEnreg E = Lire(Table.T);
  E.Nom = "z";
  Ecrire(Table.T, E);
  EXPECT_TRUE(XiModifier(Table.T));
  EXPECT_EQ(XiStatut, 0);
  EXPECT_EQ(XiIndexEnConflit, 0);
  E.Cle = 6;
  Ecrire(Table.T, E);
  EXPECT_FALSE(XiModifier(Table.T));
  EXPECT_EQ(XiStatut, -5);
  EXPECT_EQ(XiIndexEnConflit, 1);
  XiAller(Table.T, 1);
  EXPECT_EQ(Lire(Table.T), (TEnreg{5, "z", 0}));
}

// A table owned by the test whose number and name are both unique keys. Index 1: Cle; index 2: Nom;
// index 3: Octet.
class TTableDeuxCles {
 public:
  TTableDeuxCles() {
    XiCreer(T, 0, TailleEnreg, 3);
    XiDefinirIndex(T, 1, 1, true);
    XiDefinirColonne(T, 1, 1, T + PosCle, 4, ComparerCardinal);
    XiDefinirIndex(T, 2, 1, true);
    XiDefinirColonne(T, 2, 1, T + PosNom, CapaciteNom + 1, ComparerChaines);
    XiDefinirIndex(T, 3, 1, false);
    XiDefinirColonne(T, 3, 1, T + PosOctet, 1, ComparerByte);
  }
  ~TTableDeuxCles() { XiLiberer(T); }
  TTableDeuxCles(const TTableDeuxCles&) = delete;
  TTableDeuxCles& operator=(const TTableDeuxCles&) = delete;

  uint8_t* T = nullptr;
};

// A rewrite is checked against every unique index whose key it changes, and only those: a key the
// comparator finds unchanged (here a name in another case) is no conflict with the record itself.
TEST(Xi, ARewriteConflictsOnlyOnTheUniqueKeysItChanges) {
  struct TCas {
    TEnreg Nouveau;
    int32_t Statut, IndexEnConflit;
    TNumeros OrdreNoms;
  };
  const TCas Cas[] = {
      {{2, "beta", 0}, 0, 0, {1, 2, 3}},    // nothing changes
      {{2, "BETA", 5}, 0, 0, {1, 2, 3}},    // the same name for the comparator, another byte column
      {{2, "zeta", 0}, 0, 0, {1, 3, 2}},    // a new name only
      {{7, "Beta", 0}, 0, 0, {1, 2, 3}},    // a new number only
      {{2, "Gamma", 0}, -5, 2, {1, 2, 3}},  // the name of record 3, whatever its case
      {{3, "beta", 0}, -5, 1, {1, 2, 3}},   // the number of record 3
      {{1, "gamma", 0}, -5, 1, {1, 2, 3}},  // both taken: the first unique index answers
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(std::to_string(C.Nouveau.Cle) + " " + C.Nouveau.Nom);
    const TTableDeuxCles Table;
    uint8_t* T = Table.T;
    for (const TEnreg& E : {TEnreg{1, "alpha", 0}, TEnreg{2, "beta", 0}, TEnreg{3, "gamma", 0}}) {
      Ecrire(T, E);
      ASSERT_TRUE(XiAjouter(T));
    }
    ASSERT_TRUE(XiAller(T, 2));
    Ecrire(T, C.Nouveau);
    EXPECT_EQ(XiModifier(T), C.Statut == 0);
    EXPECT_EQ(XiStatut, C.Statut);
    EXPECT_EQ(XiIndexEnConflit, C.IndexEnConflit);
    ASSERT_TRUE(XiAller(T, 2));
    EXPECT_EQ(Lire(T), C.Statut == 0 ? C.Nouveau : (TEnreg{2, "beta", 0}));
    TNumeros Noms;
    for (bool Ok = XiPremier(T, 2); Ok; Ok = XiSuivant(T, 2)) Noms.push_back(XiNumeroCourant(T));
    EXPECT_EQ(Noms, C.OrdreNoms);
  }
}

// Adds on a table with two unique indexes, some refused by the second after the first found their
// place, others brought back by number: every index keeps its order and lists each live record once.
TEST(Xi, AddsRefusedOnALaterUniqueIndexLeaveEveryIndexInOrder) {
  const TTableDeuxCles Table;
  uint8_t* T = Table.T;
  const struct {
    TEnreg Enreg;
    int32_t Statut, IndexEnConflit;
  } Ajouts[] = {
      {{50, "e", 2}, 1, 0}, {{30, "c", 1}, 1, 0},  {{40, "C", 1}, -2, 2}, {{10, "a", 3}, 1, 0},
      {{90, "z", 1}, 1, 0}, {{70, "Z", 2}, -2, 2}, {{30, "q", 0}, -2, 1}, {{60, "f", 1}, 1, 0},
  };
  for (const auto& A : Ajouts) {
    Ecrire(T, A.Enreg);
    EXPECT_EQ(XiAjouter(T), A.Statut == 1) << A.Enreg.Nom;
    EXPECT_EQ(XiStatut, A.Statut) << A.Enreg.Nom;
    EXPECT_EQ(XiIndexEnConflit, A.IndexEnConflit) << A.Enreg.Nom;
  }
  // Record 2 (30, "c") goes and comes back by number; a refused one in between.
  ASSERT_TRUE(XiAller(T, 2));
  ASSERT_TRUE(XiSupprimer(T));
  Ecrire(T, {20, "e", 0});
  EXPECT_FALSE(XiAjouter(T));
  Ecrire(T, {30, "c", 1});
  ASSERT_TRUE(XiRetablir(T, 2));
  const auto Parcourir = [T](int32_t Index) {
    std::vector<std::string> Noms;
    for (bool Ok = XiPremier(T, Index); Ok; Ok = XiSuivant(T, Index)) Noms.push_back(Lire(T).Nom);
    return Noms;
  };
  using TNoms = std::vector<std::string>;
  EXPECT_EQ(Parcourir(0), (TNoms{"e", "c", "a", "z", "f"}));
  EXPECT_EQ(Parcourir(1), (TNoms{"a", "c", "e", "f", "z"}));
  EXPECT_EQ(Parcourir(2), (TNoms{"a", "c", "e", "f", "z"}));
  EXPECT_EQ(Parcourir(3), (TNoms{"c", "z", "f", "e", "a"}));
}

TEST(Xi, FullTableRefusesBeforeCheckingKeys) {
  TTable Table(2);
  EXPECT_TRUE(Table.Ajouter({1, "a", 0}));
  EXPECT_TRUE(Table.Ajouter({2, "a", 0}));
  EXPECT_FALSE(Table.Ajouter({1, "a", 0}));  // its key would also conflict
  EXPECT_EQ(XiStatut, -1);
  EXPECT_FALSE(Table.Ajouter({3, "a", 0}));
  EXPECT_EQ(XiStatut, -1);
  XiAller(Table.T, 1);
  XiSupprimer(Table.T);
  EXPECT_TRUE(Table.Ajouter({3, "a", 0}));
}

TEST(Xi, EqualKeysInRecordNumberOrder) {
  TTable Table;
  for (uint32_t k = 1; k <= 5; ++k) Table.Ajouter({k, k % 2 ? "Dup" : "Autre", 1});
  EXPECT_EQ(Table.Parcourir(2), (TNumeros{2, 4, 1, 3, 5}));
  XiAller(Table.T, 3);
  XiSupprimer(Table.T);
  Table.Ajouter({6, "DUP", 1});  // reuses number 3: placed among the equal keys by its number
  EXPECT_EQ(XiNumeroCourant(Table.T), 3u);
  EXPECT_EQ(Table.Parcourir(2), (TNumeros{2, 4, 1, 3, 5}));
  EXPECT_EQ(Table.ParcourirArriere(2), (TNumeros{5, 3, 1, 4, 2}));
  // Walking an index reports 1 while the key stays the one the buffer held, 2 when it changes.
  ASSERT_TRUE(XiPositionner(Table.T, 2, 3));
  ASSERT_TRUE(XiSuivant(Table.T, 2));
  EXPECT_EQ(XiStatut, 1);
  ASSERT_TRUE(XiPositionner(Table.T, 2, 2));
  ASSERT_TRUE(XiSuivant(Table.T, 2));
  EXPECT_EQ(XiStatut, 2);
}

TEST(Xi, SearchLandsOnTheFirstKeyNotBefore) {
  TTable Table;
  for (uint32_t k : {10, 30, 20}) Table.Ajouter({k, "a", 0});
  XiAller(Table.T, 0);
  Ecrire(Table.T, {20, "", 0});
  EXPECT_EQ(XiChercher(Table.T, 1), 2u);
  EXPECT_EQ(XiStatut, 1);
  EXPECT_EQ(XiNumeroCourant(Table.T), 3u);
  EXPECT_EQ(Lire(Table.T), (TEnreg{20, "a", 0}));

  Ecrire(Table.T, {25, "", 0});
  EXPECT_EQ(XiChercher(Table.T, 1), 3u);
  EXPECT_EQ(XiStatut, 2);
  EXPECT_EQ(Lire(Table.T).Cle, 30u);  // the greater record, not the searched key

  Ecrire(Table.T, {31, "", 0});
  EXPECT_EQ(XiChercher(Table.T, 1), 4u);
  EXPECT_EQ(XiStatut, 0);
  EXPECT_EQ(XiNumeroCourant(Table.T), 0u);
  EXPECT_TRUE(ToutAZero(Table.T, 16));
  // After that failure the index stays current: the next record is the first, the previous the last.
  EXPECT_TRUE(XiSuivant(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 10u);

  Ecrire(Table.T, {20, "", 0});
  EXPECT_EQ(XiChercher(Table.T, 0), 0u);  // index 0 has no key
  EXPECT_EQ(XiNumeroCourant(Table.T), 0u);

  // Case-insensitive text key, then the second column.
  Ecrire(Table.T, {0, "A", 0});
  EXPECT_EQ(XiChercher(Table.T, 2), 1u);
  EXPECT_EQ(XiStatut, 1);
  EXPECT_EQ(Lire(Table.T).Nom, "a");
  Ecrire(Table.T, {0, "A", 9});  // 9 sorts before 0 on the descending column
  EXPECT_EQ(XiChercher(Table.T, 2), 1u);
  EXPECT_EQ(XiStatut, 2);
}

TEST(Xi, WalkingPastEitherEnd) {
  TTable Table;
  for (uint32_t k : {3, 1, 2}) Table.Ajouter({k, "a", 0});
  EXPECT_TRUE(XiDernier(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 3u);
  EXPECT_FALSE(XiSuivant(Table.T, 1));
  EXPECT_EQ(XiStatut, 0);
  EXPECT_TRUE(ToutAZero(Table.T, 16));
  EXPECT_TRUE(XiSuivant(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 1u);
  EXPECT_FALSE(XiPrecedent(Table.T, 1));
  EXPECT_TRUE(XiPrecedent(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 3u);
  EXPECT_EQ(XiRang(Table.T, 1), 3u);
  EXPECT_EQ(XiRang(Table.T, 0), 1u);  // record 1 holds key 3
  EXPECT_EQ(XiRang(Table.T, 0), 1u);
}

TEST(Xi, DeletionKeepsThePositionOnTheCurrentIndex) {
  TTable Table;
  for (uint32_t k : {1, 2, 3, 4}) Table.Ajouter({k, "a", 0});
  ASSERT_TRUE(XiPositionner(Table.T, 1, 2));
  ASSERT_TRUE(XiSupprimer(Table.T));
  EXPECT_EQ(XiStatut, 0);
  EXPECT_TRUE(ToutAZero(Table.T, 16));
  EXPECT_FALSE(XiSupprimer(Table.T));
  EXPECT_EQ(XiStatut, -3);
  EXPECT_FALSE(XiModifier(Table.T));
  EXPECT_EQ(XiStatut, -4);
  // The old position + 1 of the shortened order: key 3 is passed over.
  EXPECT_TRUE(XiSuivant(Table.T, 1));
  EXPECT_EQ(Lire(Table.T).Cle, 4u);
}

TEST(Xi, GoingToRecords) {
  TTable Table;
  for (uint32_t k : {1, 2}) Table.Ajouter({k, "a", 0});
  EXPECT_TRUE(XiAller(Table.T, 2));
  EXPECT_EQ(XiStatut, 1);
  EXPECT_EQ(Lire(Table.T).Cle, 2u);
  for (uint32_t n : {0u, 3u, 1000000u}) {
    Ecrire(Table.T, {9, "z", 9});
    EXPECT_FALSE(XiAller(Table.T, n));
    EXPECT_EQ(XiStatut, 0);
    EXPECT_EQ(XiNumeroCourant(Table.T), 0u);
    EXPECT_TRUE(ToutAZero(Table.T, 16));
  }
}

TEST(Xi, PositionStack) {
  TTable Table;
  for (uint32_t k : {1, 2, 3}) Table.Ajouter({k, "a", 0});
  XiAller(Table.T, 2);
  XiEmpiler(Table.T);
  XiAller(Table.T, 0);
  XiEmpiler(Table.T);
  // A nested walk, then back.
  EXPECT_EQ(Table.Parcourir(1).size(), 3u);
  EXPECT_FALSE(XiDepiler(Table.T));  // record 0 was saved
  EXPECT_EQ(XiStatut, 0);
  EXPECT_TRUE(XiDepiler(Table.T));
  EXPECT_EQ(XiStatut, 1);
  EXPECT_EQ(XiNumeroCourant(Table.T), 2u);
  EXPECT_EQ(Lire(Table.T).Cle, 2u);
  XiStatut = 42;
  EXPECT_FALSE(XiDepiler(Table.T));  // empty stack: nothing changes
  EXPECT_EQ(XiStatut, 42);
  EXPECT_EQ(XiNumeroCourant(Table.T), 2u);

  // The saved record deleted meanwhile.
  XiEmpiler(Table.T);
  XiSupprimer(Table.T);
  XiPremier(Table.T, 1);
  EXPECT_FALSE(XiDepiler(Table.T));
  EXPECT_EQ(XiStatut, 0);
  EXPECT_TRUE(ToutAZero(Table.T, 16));
}

TEST(Xi, OddRecordSizeIsRoundedUp) {
  uint8_t* T = nullptr;
  XiCreer(T, 0, 7, 1);
  ASSERT_NE(T, nullptr);
  XiDefinirIndex(T, 1, 1, false);
  XiStatut = 0;
  XiDefinirColonne(T, 1, 1, T + 6, 2, ComparerOctets);  // the 8th byte belongs to the record
  EXPECT_EQ(XiStatut, 0);
  XiDefinirColonne(T, 1, 1, T + 6, 3, ComparerOctets);
  EXPECT_EQ(XiStatut, XI_ARGUMENT_INVALIDE);
  const uint8_t Enreg[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(T, Enreg, 8);
  ASSERT_TRUE(XiAjouter(T));
  XiAller(T, 0);
  ASSERT_TRUE(XiAller(T, 1));
  EXPECT_EQ(std::memcmp(T, Enreg, 8), 0);
  XiLiberer(T);
}

TEST(Xi, BadArgumentsAreAStatusNotACorruption) {
  uint8_t* T = reinterpret_cast<uint8_t*>(1);
  for (auto [Max, Taille, Index] : {std::tuple{0, 0, 1}, {0, 262145, 1}, {-2, 8, 1}, {0, 8, -1}}) {
    XiCreer(T, Max, Taille, Index);
    EXPECT_EQ(T, nullptr);
    EXPECT_EQ(XiStatut, XI_ARGUMENT_INVALIDE);
  }
  XiCreer(T, 0, 262143, 0);  // 262144 bytes: one record to a page
  ASSERT_NE(T, nullptr);
  XiLiberer(T);

  TTable Table;
  uint8_t* U = Table.T;
  const auto Refuse = [](auto Operation) {
    XiStatut = 0;
    Operation();
    return XiStatut == XI_ARGUMENT_INVALIDE;
  };
  EXPECT_TRUE(Refuse([&] { XiDefinirIndex(U, 0, 1, true); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirIndex(U, 4, 1, true); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirIndex(U, 1, -1, true); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 2, U, 4, ComparerCardinal); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 0, U, 4, ComparerCardinal); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 4, 1, U, 4, ComparerCardinal); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 1, U + 14, 4, ComparerCardinal); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 1, U - 1, 1, ComparerByte); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 1, U, 4, nullptr); }));
  EXPECT_TRUE(Refuse([&] { XiPremier(U, 4); }));
  EXPECT_TRUE(Refuse([&] { XiPositionner(U, -1, 1); }));
  EXPECT_TRUE(Refuse([&] { XiChercher(U, 4); }));
  EXPECT_TRUE(Refuse([&] { XiRang(U, 4); }));
  EXPECT_TRUE(Refuse([&] { XiSuivant(U, 99); }));
  EXPECT_TRUE(Refuse([&] { XiPrecedent(U, 99); }));
  EXPECT_TRUE(Refuse([&] { XiDernier(U, 4); }));
  // Once records exist, declaring an index would leave it without them.
  Table.Ajouter({1, "a", 0});
  EXPECT_TRUE(Refuse([&] { XiDefinirIndex(U, 1, 1, false); }));
  EXPECT_TRUE(Refuse([&] { XiDefinirColonne(U, 1, 1, U, 4, ComparerCardinal); }));
  EXPECT_EQ(Table.Parcourir(1), (TNumeros{1}));
}

TEST(Xi, StatusIsPerThread) {
  TTable Table;
  Table.Ajouter({1, "a", 0});
  ASSERT_EQ(XiStatut, 1);
  int32_t StatutAutre = 99;
  std::thread Autre([&] {
    StatutAutre = XiStatut;  // a new thread starts at 0
    XiStatut = -3;
  });
  Autre.join();
  EXPECT_EQ(StatutAutre, 0);
  EXPECT_EQ(XiStatut, 1);
}

TEST(Xi, ModulesAnnounceThemselves) {
  TListeModules Liste;
  AjouterModulesFramework(Liste);
  std::string Messages;
  {
    const TInstallation<DefinirRecepteurMessageDebug> Recepteur(
        [&](const std::string& Texte) { Messages += Texte + "|"; });
    XiStatut = 5;
    XiIndexEnConflit = 2;
    for (const auto& Module : Liste) {
      if (Module.Nom != "Memoire" && Module.Nom != "Debug" && Module.Nom != "Xi") continue;
      if (Module.Initialisation) Module.Initialisation();
      if (Module.Finalisation) Module.Finalisation();
    }
  }
  EXPECT_EQ(Messages,
            "Initialisation du module Memoire.|Initialisation du module Debug.|Finalisation du module Debug.|"
            "Initialisation du module Xi.|");
  EXPECT_EQ(XiStatut, 0);
  EXPECT_EQ(XiIndexEnConflit, 0);
}

// ---------------------------------------------------------------------------------------------------
// Random sequences against a simple model: a map from record number to record.

struct TConfiguration {
  uint32_t Graine;
  int32_t Maximum;
  bool CleUnique;
  int32_t Taille;
};

class XiModele : public ::testing::TestWithParam<TConfiguration> {
 protected:
  // The order of an index: its key columns, then the record number.
  TNumeros Ordre(int32_t Index) const {
    TNumeros R;
    for (const auto& [n, E] : Modele) R.push_back(n);
    auto Cle = [&](uint32_t a, uint32_t b) -> int {
      const TEnreg &A = Modele.at(a), &B = Modele.at(b);
      switch (Index) {
        case 1:
          return A.Cle < B.Cle ? -1 : A.Cle > B.Cle;
        case 2: {
          const int c = ComparerTextesLocale(A.Nom, B.Nom, COLLATION_IGNORER_CASSE | COLLATION_TRI_CHAINES);
          return c != 0 ? c : A.Octet > B.Octet ? -1 : A.Octet < B.Octet;
        }
        case 3:
          return A.Octet < B.Octet ? -1 : A.Octet > B.Octet;
        default:
          return 0;
      }
    };
    std::stable_sort(R.begin(), R.end(), [&](uint32_t a, uint32_t b) { return Cle(a, b) < 0; });
    return R;
  }

  uint32_t ProchainNumero() const {
    uint32_t n = 1;
    while (Modele.count(n)) ++n;
    return n;
  }

  bool CleDejaPrise(uint32_t Cle, uint32_t Sauf) const {
    for (const auto& [n, E] : Modele)
      if (E.Cle == Cle && n != Sauf) return true;
    return false;
  }

  TEnreg Hasard() {
    static const char* Noms[] = {"abc", "ABC", "Abd", "é", "E", "co-op", "coop", "zoé", "", "TA_B", "TAb"};
    return TEnreg{static_cast<uint32_t>(Alea() % 40) | (Alea() % 5 == 0 ? 0x80000000u : 0u),
                  Noms[Alea() % std::size(Noms)], static_cast<uint8_t>(Alea() % 4)};
  }

  uint32_t NumeroVivant() {
    auto It = Modele.begin();
    std::advance(It, Alea() % Modele.size());
    return It->first;
  }

  void Verifier(TTable& Table) {
    ASSERT_EQ(XiNombre(Table.T), Modele.size());
    for (int32_t Index = 0; Index <= 3; ++Index) {
      const TNumeros Attendu = Ordre(Index);
      ASSERT_EQ(Table.Parcourir(Index), Attendu) << "index " << Index;
      TNumeros Arriere = Attendu;
      std::reverse(Arriere.begin(), Arriere.end());
      ASSERT_EQ(Table.ParcourirArriere(Index), Arriere) << "index " << Index;
      if (!Attendu.empty()) {
        const uint32_t p = Alea() % Attendu.size() + 1;
        ASSERT_TRUE(XiPositionner(Table.T, Index, p));
        ASSERT_EQ(XiNumeroCourant(Table.T), Attendu[p - 1]);
        ASSERT_EQ(Lire(Table.T), Modele.at(Attendu[p - 1]));
        const int32_t Autre = (Index + 1) % 4;
        const TNumeros OrdreAutre = Ordre(Autre);
        ASSERT_EQ(XiRang(Table.T, Autre),
                  std::find(OrdreAutre.begin(), OrdreAutre.end(), Attendu[p - 1]) - OrdreAutre.begin() + 1);
      }
    }
    // Every number, live or not.
    const uint32_t Plus = Modele.empty() ? 0 : Modele.rbegin()->first;
    for (uint32_t n = 0; n <= Plus + 2; ++n) {
      const bool Vivant = Modele.count(n) == 1;
      ASSERT_EQ(XiAller(Table.T, n), Vivant) << n;
      ASSERT_EQ(XiStatut, Vivant ? 1 : 0);
      if (Vivant) {
        ASSERT_EQ(Lire(Table.T), Modele.at(n));
      }
    }
    // A key search on index 1: the first record whose key is not before the searched one.
    const TEnreg Cherche = Hasard();
    Ecrire(Table.T, Cherche);
    const TNumeros Ordre1 = Ordre(1);
    const auto Pos =
        std::find_if(Ordre1.begin(), Ordre1.end(), [&](uint32_t n) { return Modele.at(n).Cle >= Cherche.Cle; });
    ASSERT_EQ(XiChercher(Table.T, 1), Pos - Ordre1.begin() + 1);
    const int32_t StatutAttendu = Pos == Ordre1.end() ? 0 : Modele.at(*Pos).Cle == Cherche.Cle ? 1 : 2;
    ASSERT_EQ(XiStatut, StatutAttendu);
  }

  std::mt19937 Alea;
  std::map<uint32_t, TEnreg> Modele;
};

TEST_P(XiModele, RandomSequences) {
  const TConfiguration C = GetParam();
  Alea.seed(C.Graine);
  TTable Table(C.Maximum, C.CleUnique, C.Taille);
  for (int Pas = 0; Pas < 1500; ++Pas) {
    SCOPED_TRACE("pas " + std::to_string(Pas));
    unsigned Choix = Alea() % 10;
    if (Choix < 4 && Modele.size() >= 60) Choix = 4;  // keep the table small enough to check often
    if (Choix < 4) {
      const TEnreg E = Hasard();
      const bool Plein = C.Maximum > 0 && Modele.size() == static_cast<std::size_t>(C.Maximum);
      const bool Conflit = C.CleUnique && CleDejaPrise(E.Cle, 0);
      ASSERT_EQ(Table.Ajouter(E), !Plein && !Conflit);
      ASSERT_EQ(XiStatut, Plein ? -1 : Conflit ? -2 : 1);
      if (!Plein && !Conflit) {
        const uint32_t n = ProchainNumero();
        ASSERT_EQ(XiNumeroCourant(Table.T), n);
        Modele[n] = E;
      } else if (!Plein) {
        ASSERT_EQ(XiIndexEnConflit, 1);  // a full table refuses before the keys are checked
      }
      ASSERT_EQ(Lire(Table.T), E);
    } else if (Choix < 6 && !Modele.empty()) {
      const uint32_t n = NumeroVivant();
      if (Alea() % 2) {
        ASSERT_TRUE(XiAller(Table.T, n));
      } else {
        const TNumeros O = Ordre(3);
        ASSERT_TRUE(XiPositionner(Table.T, 3, std::find(O.begin(), O.end(), n) - O.begin() + 1));
      }
      ASSERT_TRUE(XiSupprimer(Table.T));
      ASSERT_EQ(XiStatut, 0);
      Modele.erase(n);
    } else if (Choix < 8 && !Modele.empty()) {
      const uint32_t n = NumeroVivant();
      ASSERT_TRUE(XiAller(Table.T, n));
      TEnreg E = Lire(Table.T);
      const TEnreg Nouveau = Hasard();
      switch (Alea() % 3) {
        case 0:
          E.Cle = Nouveau.Cle;
          break;
        case 1:
          E.Nom = Nouveau.Nom;
          break;
        default:
          E = Nouveau;
      }
      Ecrire(Table.T, E);
      const bool Conflit = C.CleUnique && CleDejaPrise(E.Cle, n);
      ASSERT_EQ(XiModifier(Table.T), !Conflit);
      ASSERT_EQ(XiStatut, Conflit ? -5 : 0);
      if (!Conflit) Modele[n] = E;
    } else if (Choix == 8) {
      XiAller(Table.T, Alea() % 3 == 0 ? 0 : Modele.empty() ? 0 : NumeroVivant());
      const uint32_t Sauve = XiNumeroCourant(Table.T);
      XiEmpiler(Table.T);
      Table.Parcourir(static_cast<int32_t>(Alea() % 4));
      ASSERT_EQ(XiDepiler(Table.T), Sauve != 0);
      ASSERT_EQ(XiNumeroCourant(Table.T), Sauve);
    } else {
      ASSERT_NO_FATAL_FAILURE(Verifier(Table));
    }
  }
  ASSERT_NO_FATAL_FAILURE(Verifier(Table));
}

INSTANTIATE_TEST_SUITE_P(Xi, XiModele,
                         ::testing::Values(TConfiguration{11, 0, true, TailleEnreg},
                                           TConfiguration{12, 0, false, TailleEnreg},
                                           TConfiguration{13, 25, true, TailleEnreg},
                                           TConfiguration{14, 0, false, 65536},      // four records to a page
                                           TConfiguration{15, 12, false, 100000}));  // two to a page

// Tables of a thousand records and more, grown, emptied and grown again, with moves on the way: an index keeps
// its record numbers in blocks that split as they fill and join as they empty, and every order must
// stay the model's throughout.
class XiGrandeTable : public XiModele {
 protected:
  TEnreg Nouveau() {
    TEnreg E = Hasard();
    E.Cle = static_cast<uint32_t>(Alea() % 100000);
    return E;
  }
};

TEST_P(XiGrandeTable, SuitLeModeleEnCroissantEtEnDecroissant) {
  const TConfiguration C = GetParam();
  Alea.seed(C.Graine);
  TTable Table(0, C.CleUnique, C.Taille);
  for (std::size_t Cible : {1500u, 40u, 1200u, 0u, 700u}) {
    SCOPED_TRACE("vers " + std::to_string(Cible));
    while (Modele.size() != Cible) {
      if (Modele.size() < Cible) {
        const TEnreg E = Nouveau();
        const bool Conflit = C.CleUnique && CleDejaPrise(E.Cle, 0);
        ASSERT_EQ(Table.Ajouter(E), !Conflit);
        if (!Conflit) Modele[ProchainNumero()] = E;
      } else {
        const uint32_t n = NumeroVivant();
        ASSERT_TRUE(XiAller(Table.T, n));
        ASSERT_TRUE(XiSupprimer(Table.T));
        Modele.erase(n);
      }
      if (!Modele.empty() && Alea() % 4 == 0) {
        const uint32_t n = NumeroVivant();
        ASSERT_TRUE(XiAller(Table.T, n));
        TEnreg E = Alea() % 2 ? Nouveau() : Lire(Table.T);
        E.Nom = Nouveau().Nom;
        Ecrire(Table.T, E);
        const bool Conflit = C.CleUnique && CleDejaPrise(E.Cle, n);
        ASSERT_EQ(XiModifier(Table.T), !Conflit);
        if (!Conflit) Modele[n] = E;
      }
    }
    ASSERT_NO_FATAL_FAILURE(Verifier(Table));
  }
}

INSTANTIATE_TEST_SUITE_P(Xi, XiGrandeTable,
                         ::testing::Values(TConfiguration{31, 0, true, TailleEnreg},
                                           TConfiguration{32, 0, false, TailleEnreg}));

// A comparator that answers -2 (as a failed locale comparison did) for some pairs: the key order may
// suffer, but every index keeps each live record exactly once and deletions and moves touch only the
// record they are meant for.
int32_t ComparateurCapricieux(const uint8_t* A, const uint8_t* B, int32_t) {
  if (A[0] % 3 == 0 || B[0] % 5 == 0) return -2;
  return A[0] < B[0] ? -1 : A[0] > B[0];
}

TEST(Xi, AComparatorAnsweringMinusTwoNeverCorruptsAnIndex) {
  std::mt19937 Alea(21);
  TTable Table(0, false, TailleEnreg, ComparateurCapricieux);
  std::map<uint32_t, TEnreg> Modele;
  for (int Pas = 0; Pas < 3000; ++Pas) {
    const unsigned Choix = Alea() % 3;
    if (Choix == 0 || Modele.empty()) {
      const TEnreg E{static_cast<uint32_t>(Alea() % 30), "a", 0};
      ASSERT_TRUE(Table.Ajouter(E));
      Modele[XiNumeroCourant(Table.T)] = E;
    } else {
      auto It = Modele.begin();
      std::advance(It, Alea() % Modele.size());
      ASSERT_TRUE(XiAller(Table.T, It->first));
      if (Choix == 1) {
        ASSERT_TRUE(XiSupprimer(Table.T));
        Modele.erase(It);
      } else {
        It->second.Cle = Alea() % 30;
        Ecrire(Table.T, It->second);
        ASSERT_TRUE(XiModifier(Table.T));
      }
    }
    if (Pas % 50 == 0 || Pas == 2999) {
      TNumeros Parcours = Table.Parcourir(1);
      std::sort(Parcours.begin(), Parcours.end());
      TNumeros Attendu;
      for (const auto& [n, E] : Modele) Attendu.push_back(n);
      ASSERT_EQ(Parcours, Attendu) << "pas " << Pas;
      for (const auto& [n, E] : Modele) {
        ASSERT_TRUE(XiAller(Table.T, n));
        ASSERT_EQ(Lire(Table.T), E);
        const uint32_t Rang = XiRang(Table.T, 1);
        ASSERT_TRUE(XiPositionner(Table.T, 1, Rang));
        ASSERT_EQ(XiNumeroCourant(Table.T), n);
      }
    }
  }
}

}  // namespace
}  // namespace kz

/*
 * Checks a bit array first on small arrays with hand-worked results, then against a naive model.
 * Helpers build arrays with chosen bits set, and the fixed tests pin the word layout, the answers
 * of failed searches, the clearing of spare bits and the shifts made by insertion and removal. The
 * last test applies one random sequence of operations to both the array and TModele, and Comparer
 * checks the words and the queries after each step. An operation must reach both sides before
 * Comparer runs, or the two drift apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/ArrayOfBit.h"

namespace kz {
namespace {

// As Debut it stands for position 0 and as Fin for Taille - 1, as TModele::CompterBits spells out.
// BitZeroSuivant gives it no such meaning and answers -1.
constexpr int32_t Extreme = TArrayOfBit::PositionExtreme;

// A bit array made of the given bits from position 0, the rest clear.
TPtr<TArrayOfBit> Bits(int32_t Taille, std::initializer_list<int> Valeurs) {
  TPtr<TArrayOfBit> B(Create<TArrayOfBit>(Taille));
  int32_t i = 0;
  for (int v : Valeurs) {
    if (v) B->ActiverBit(i);
    ++i;
  }
  return B;
}

// NombreUns must not exceed Taille, since ActiverBit throws ERangeError from position Taille on.
TPtr<TArrayOfBit> Premiers(int32_t Taille, int32_t NombreUns) {
  TPtr<TArrayOfBit> B(Create<TArrayOfBit>(Taille));
  for (int32_t i = 0; i < NombreUns; ++i) B->ActiverBit(i);
  return B;
}

TEST(ArrayOfBit, EmptyArrayHasNoWords) {
  auto B = Bits(0, {});
  EXPECT_EQ(B->NombreMots(), 0);
  EXPECT_EQ(B->PremierBitZero(), 0);
  EXPECT_EQ(B->DernierBitUn(), -1);
  EXPECT_EQ(B->CompterBits(Extreme, Extreme), 0);
  EXPECT_EQ(B->PositionBitNumero(1), 0);
  EXPECT_EQ(B->BitZeroSuivant(1, -1), -1);
  B->InsererBit(0);  // no words: nothing, not even a range check
  B->SupprimerBit(5);
  EXPECT_EQ(TArrayOfBit::CompterBits(nullptr, Extreme, Extreme), 0);
}

TEST(ArrayOfBit, SearchesAndCountsStopAtTaille) {
  // 40 positions take two words, which leaves 24 spare bits in the second. The searches must not
  // report those: a full array has its first zero at Taille, 40, while BitZeroSuivant answers -1
  // when it runs out of positions.
  auto Plein = Premiers(40, 40);
  EXPECT_EQ(Plein->NombreMots(), 2);
  EXPECT_EQ(Plein->PremierBitZero(), 40);
  EXPECT_EQ(Plein->PositionBitNumero(40), 39);
  EXPECT_EQ(Plein->PositionBitNumero(41), 40);
  EXPECT_EQ(Plein->PositionBitNumero(0), -1);
  EXPECT_EQ(Plein->BitZeroSuivant(1, 10), -1);
  EXPECT_EQ(Plein->BitZeroSuivant(1, -1), -1);
  EXPECT_EQ(Plein->DernierBitUn(), 39);
  EXPECT_EQ(Plein->CompterBits(Extreme, Extreme), 40);

  auto Moitie = Premiers(64, 32);
  EXPECT_EQ(Moitie->CompterBits(0, 5), 6);
  // Positions 3 to 31 are set and 32 to 40 are clear, hence 29.
  EXPECT_EQ(Moitie->CompterBits(3, 40), 29);
  EXPECT_EQ(Moitie->CompterBits(-100, 2), 3);  // negative positions count as clear
  EXPECT_EQ(Moitie->CompterBits(5, 4), 0);
  EXPECT_EQ(Moitie->CompterBits(0, 1000), 32);  // beyond the words reads as clear
  EXPECT_EQ(Moitie->BitZeroSuivant(1, -1), 32);
  // The zeros after 5 are 32, 33 and 34, so the third is 34. After 31 there are 32 zeros, the last
  // at 63, so asking for a 33rd fails.
  EXPECT_EQ(Moitie->BitZeroSuivant(3, 5), 34);
  EXPECT_EQ(Moitie->BitZeroSuivant(32, 31), 63);
  EXPECT_EQ(Moitie->BitZeroSuivant(33, 31), -1);
  EXPECT_EQ(Moitie->BitZeroSuivant(0, 31), -1);
  EXPECT_EQ(Moitie->BitZeroSuivant(1, 63), -1);
  EXPECT_EQ(Moitie->BitZeroSuivant(1, Extreme), -1);
}

TEST(ArrayOfBit, WordLayoutIsBitIModulo32OfWordIDiv32) {
  TPtr<TArrayOfBit> B(Create<TArrayOfBit>(70));
  EXPECT_EQ(B->NombreMots(), 3);
  B->ActiverBit(0);
  B->ActiverBit(33);
  B->ActiverBit(69);
  EXPECT_EQ(B->Mots()[0], 0x00000001u);
  EXPECT_EQ(B->Mots()[1], 0x00000002u);
  EXPECT_EQ(B->Mots()[2], 0x00000020u);
  B->Mots()[1] = 0x80000000u;  // owners write the words in place
  EXPECT_TRUE(B->Bit(63));
  EXPECT_FALSE(B->Bit(33));
  EXPECT_EQ(B->DernierBitUn(), 69);
  B->DesactiverBit(69);
  EXPECT_EQ(B->DernierBitUn(), 63);
  EXPECT_FALSE(B->Bit(-1));
  EXPECT_FALSE(B->Bit(70));
  EXPECT_THROW(B->ActiverBit(70), ERangeError);
  EXPECT_THROW(B->ActiverBit(-1), ERangeError);
}

TEST(ArrayOfBit, ShrinkingClearsTheBitsBeyondTaille) {
  TPtr<TArrayOfBit> B(Create<TArrayOfBit>(40));
  B->ActiverBit(35);
  // 33 positions still need two words, so the word holding bit 35 is kept. Shrinking has to clear
  // the bit, or it would reappear when the size returns to 40.
  B->SetTaille(33);
  EXPECT_EQ(B->NombreMots(), 2);
  B->SetTaille(40);
  EXPECT_FALSE(B->Bit(35));
  EXPECT_EQ(B->Mots()[1], 0u);
  B->ActiverBit(2);
  B->SetTaille(-5);
  EXPECT_EQ(B->NombreMots(), 0);
  B->SetTaille(64);
  EXPECT_EQ(B->CompterBits(Extreme, Extreme), 0);
}

TEST(ArrayOfBit, SupprimerAndInsererMoveTheHigherBits) {
  auto B = Bits(32, {1, 1, 0, 1});
  B->SupprimerBit(0);
  // The array starts as 0b1011; dropping bit 0 moves bits 1 and 3 down to 0 and 2.
  EXPECT_EQ(B->Mots()[0], 0b0101u);

  auto C = Bits(32, {1, 1, 0, 1});
  C->InsererBit(1);
  // Bit 0 lies below the insertion point and stays; bits 1 and 3 move to 2 and 4.
  EXPECT_EQ(C->Mots()[0], 0b10101u);

  // Across a word boundary: bit 32 moves to 31 and back.
  TPtr<TArrayOfBit> D(Create<TArrayOfBit>(96));
  D->ActiverBit(32);
  D->ActiverBit(95);
  D->SupprimerBit(3);
  EXPECT_EQ(D->Mots()[0], 0x80000000u);
  EXPECT_EQ(D->Mots()[1], 0u);
  EXPECT_EQ(D->Mots()[2], 0x40000000u);
  D->InsererBit(0);
  EXPECT_TRUE(D->Bit(32));
  EXPECT_TRUE(D->Bit(95));
  EXPECT_EQ(D->CompterBits(Extreme, Extreme), 2);
  D->InsererBit(40);  // bit 95 is pushed out
  EXPECT_EQ(D->CompterBits(Extreme, Extreme), 1);

  EXPECT_THROW(D->SupprimerBit(96), ERangeError);
  EXPECT_THROW(D->InsererBit(-1), ERangeError);
}

TEST(ArrayOfBit, InsererNeverSetsAPositionAtOrBeyondTaille) {
  auto B = Premiers(40, 40);
  // The shift would carry bit 39 to position 40, a spare bit of the second word. It is dropped
  // instead, so 1 to 39 stay set, eight of them in word 1.
  B->InsererBit(0);
  EXPECT_EQ(B->DernierBitUn(), 39);
  EXPECT_EQ(B->Mots()[1], 0xFFu);
  EXPECT_EQ(B->CompterBits(Extreme, Extreme), 39);
}

// The bits of the words as a plain vector, with the same operations written the obvious way.
struct TModele {
  int32_t Taille = 0;
  std::vector<bool> Bits;  // one per position of the words

  void SetTaille(int32_t T) {
    Taille = T;
    // Rounds up to whole words: 33 positions give 64 / 32 = 2 words, so 64 entries.
    Bits.resize(T <= 0 ? 0 : static_cast<size_t>((T + 31) / 32) * 32, false);
    for (size_t i = std::max(T, 0); i < Bits.size(); ++i) Bits[i] = false;
  }
  bool Lit(int64_t i) const { return i >= 0 && i < Taille && Bits[i]; }
  int32_t PremierBitZero() const {
    if (Bits.empty()) return 0;
    for (int32_t i = 0; i < Taille; ++i)
      if (!Bits[i]) return i;
    return Taille;
  }
  int32_t DernierBitUn() const {
    for (int32_t i = Taille - 1; i >= 0; --i)
      if (Bits[i]) return i;
    return -1;
  }
  int32_t PositionBitNumero(int32_t N) const {
    if (N <= 0) return -1;
    for (int32_t i = 0; i < Taille; ++i)
      if (Bits[i] && --N == 0) return i;
    return Taille;
  }
  int32_t BitZeroSuivant(int32_t Nombre, int32_t Depuis) const {
    if (Nombre <= 0) return -1;
    // Widened before the addition, so that no value of Depuis can overflow.
    int64_t p = int64_t{Depuis} + 1;
    if (p < 0 || p >= Taille) return -1;
    for (; p < Taille; ++p)
      if (!Bits[p] && --Nombre == 0) return static_cast<int32_t>(p);
    return -1;
  }
  int32_t CompterBits(int32_t Debut, int32_t Fin) const {
    if (Bits.empty()) return 0;
    int64_t D = Debut == Extreme ? 0 : Debut;
    int64_t F = Fin == Extreme ? Taille - 1 : Fin;
    int32_t n = 0;
    for (int64_t i = D; i <= F; ++i) n += Lit(i);
    return n;
  }
  void Supprimer(int32_t Position) {
    Bits.erase(Bits.begin() + Position);
    // Keeps the entry count a whole number of words after the removal.
    Bits.push_back(false);
  }
  void Inserer(int32_t Position) {
    Bits.insert(Bits.begin() + Position, false);
    Bits.pop_back();
    // The insertion may have pushed a set bit from Taille - 1 to Taille, where it must not
    // survive.
    for (size_t i = Taille; i < Bits.size(); ++i) Bits[i] = false;
  }
};

// Returns void because the ASSERT macros leave the function with a bare return. The positions come
// from the caller's generator, so a failing run repeats exactly.
void Comparer(const TArrayOfBit& B, const TModele& M, std::mt19937& Alea) {
  ASSERT_EQ(B.Taille(), M.Taille);
  ASSERT_EQ(static_cast<size_t>(B.NombreMots()) * 32, M.Bits.size());
  for (size_t i = 0; i < M.Bits.size(); ++i)
    ASSERT_EQ(((B.Mots()[i / 32] >> (i % 32)) & 1) != 0, M.Bits[i]) << "position " << i;
  ASSERT_EQ(B.PremierBitZero(), M.PremierBitZero());
  ASSERT_EQ(B.DernierBitUn(), M.DernierBitUn());
  // Runs past both ends: at most Taille bits can be set, so Taille + 1 is never found.
  for (int32_t N = -1; N <= M.Taille + 2; ++N) ASSERT_EQ(B.PositionBitNumero(N), M.PositionBitNumero(N)) << N;
  std::uniform_int_distribution<int32_t> Position(-40, M.Taille + 40);
  for (int k = 0; k < 20; ++k) {
    const int32_t Nombre = std::uniform_int_distribution<int32_t>(-1, 40)(Alea);
    const int32_t Depuis = k == 0 ? Extreme : Position(Alea);
    ASSERT_EQ(B.BitZeroSuivant(Nombre, Depuis), M.BitZeroSuivant(Nombre, Depuis)) << Nombre << " " << Depuis;
    // The two strides give each extreme alone and both together: k = 16 leaves 1 modulo 5 and 2
    // modulo 7.
    int32_t Debut = k % 5 == 1 ? Extreme : Position(Alea);
    int32_t Fin = k % 7 == 2 ? Extreme : Position(Alea);
    ASSERT_EQ(B.CompterBits(Debut, Fin), M.CompterBits(Debut, Fin)) << Debut << ".." << Fin;
  }
  ASSERT_EQ(B.CompterBits(Extreme, Extreme), M.CompterBits(Extreme, Extreme));
}

TEST(ArrayOfBit, AgreesWithAPlainBitVectorAcrossWordBoundaries) {
  for (uint32_t Graine : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 Alea(Graine);
    TPtr<TArrayOfBit> B(Create<TArrayOfBit>(0));
    TModele M;
    for (int Etape = 0; Etape < 400; ++Etape) {
      // 0 resizes, 1 to 3 set a run, 4 clears one, 5 and 6 remove a bit, 7 to 9 insert one. While
      // there are no words, only a resize has an effect.
      const int Operation = std::uniform_int_distribution<int>(0, 9)(Alea);
      if (Operation == 0) {
        const int32_t T = std::uniform_int_distribution<int32_t>(-3, 200)(Alea);
        B->SetTaille(T);
        M.SetTaille(T);
      } else if (Operation <= 4 && M.Taille > 0) {
        // Runs of set bits, so that full words show up.
        const int32_t P = std::uniform_int_distribution<int32_t>(0, M.Taille - 1)(Alea);
        const int32_t Longueur = std::uniform_int_distribution<int32_t>(1, 70)(Alea);
        const bool Valeur = Operation != 4;
        for (int32_t i = P; i < std::min(M.Taille, P + Longueur); ++i) {
          Valeur ? B->ActiverBit(i) : B->DesactiverBit(i);
          M.Bits[i] = Valeur;
        }
      } else if (Operation <= 6 && !M.Bits.empty()) {
        // Drawn over the words rather than Taille, because removal and insertion accept the spare
        // positions too: with Taille 40, P goes up to 63.
        const int32_t P = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(M.Bits.size()) - 1)(Alea);
        B->SupprimerBit(P);
        M.Supprimer(P);
      } else if (!M.Bits.empty()) {
        const int32_t P = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(M.Bits.size()) - 1)(Alea);
        B->InsererBit(P);
        M.Inserer(P);
      }
      // An ASSERT inside Comparer leaves only Comparer; this wrapper ends the test at the first
      // divergence.
      ASSERT_NO_FATAL_FAILURE(Comparer(*B, M, Alea)) << "graine " << Graine << ", étape " << Etape;
    }
  }
}

}  // namespace
}  // namespace kz

/*
 * Stores bits in 32-bit words and searches, counts and shifts them a word at a time. The code
 * relies on positions at or beyond Taille being clear: SetTaille and InsererBit restore this
 * through NettoyerFin, and the searches for clear bits must mask or clamp those positions because
 * they look free. Positions are computed in 64 bits, since the words can span up to 2^31
 * positions.
 */
#include "framework/ArrayOfBit.h"

#include <algorithm>
#include <bit>
#include <string>

namespace kz {

namespace {

constexpr uint32_t ToutUn = 0xFFFFFFFFu;

// The position (0..31) of the N-th set bit of Mot, counting from 1. REQUIRES: 1 <= N <= popcount(Mot).
int32_t NiemeBitUn(uint32_t Mot, int32_t N) {
  // Each turn clears the lowest set bit. For binary 10110 and N = 2, one turn leaves 10100, whose
  // lowest set bit is at position 2.
  for (; N > 1; --N) Mot &= Mot - 1;
  return std::countr_zero(Mot);
}

// The bits of a word below Nombre (0..32).
constexpr uint32_t BitsSous(int64_t Nombre) { return Nombre >= 32 ? ToutUn : (1u << Nombre) - 1u; }

}  // namespace

KZ_IMPLEMENTER_CLASSE(TArrayOfBit)

TArrayOfBit::TArrayOfBit(int32_t Taille) { SetTaille(Taille); }

TArrayOfBit::~TArrayOfBit() { SetTaille(0); }

void TArrayOfBit::SetTaille(int32_t Taille) {
  // Widened: Taille + 31 overflows near the top of the range.
  const size_t NombreMots = Taille <= 0 ? 0 : static_cast<size_t>((int64_t{Taille} + 31) / 32);
  // Going from 50 to 40 keeps two words, so only the size changes and the tail is trimmed.
  if (NombreMots != FMots.size()) {
    FMots.resize(NombreMots, 0);
    FMots.shrink_to_fit();
  }
  FTaille = Taille;
  NettoyerFin();
}

void TArrayOfBit::NettoyerFin() {
  if (FMots.empty()) return;
  // Between 1 and 32 bits of the last word are in use: 8 for a size of 40. At 32 the mask keeps
  // the whole word.
  const int64_t Reste = int64_t{FTaille} - int64_t{NombreMots() - 1} * 32;
  FMots.back() &= BitsSous(Reste);
}

void TArrayOfBit::ActiverBit(int32_t Position) {
  if (Position < 0 || Position >= FTaille)
    throw ERangeError("TArrayOfBit : position " + std::to_string(Position) + " hors limites");
  // Position 37 is bit 5 of word 1.
  FMots[Position >> 5] |= 1u << (Position & 31);
}

void TArrayOfBit::DesactiverBit(int32_t Position) {
  if (Position < 0 || Position >= FTaille)
    throw ERangeError("TArrayOfBit : position " + std::to_string(Position) + " hors limites");
  FMots[Position >> 5] &= ~(1u << (Position & 31));
}

void TArrayOfBit::VerifierPositionMot(int32_t Position) const {
  // The limit is the end of the words, not Taille: with a size of 40, positions up to 63 pass.
  if (Position < 0 || int64_t{Position} >= int64_t{NombreMots()} * 32)
    throw ERangeError("TArrayOfBit : position " + std::to_string(Position) + " hors limites");
}

int32_t TArrayOfBit::PremierBitZero() const {
  // Taille may be negative here, and the final clamp would then return it.
  if (FMots.empty()) return 0;
  int64_t Position = int64_t{NombreMots()} * 32;
  for (size_t i = 0; i < FMots.size(); ++i) {
    if (FMots[i] == ToutUn) continue;
    Position = static_cast<int64_t>(i) * 32 + std::countr_one(FMots[i]);
    break;
  }
  // With 40 bits all set, word 1 has 8 low ones, giving 32 + 8 = 40, which is Taille.
  return static_cast<int32_t>(std::min<int64_t>(Position, FTaille));
}

int32_t TArrayOfBit::DernierBitUn() const {
  for (size_t i = FMots.size(); i-- > 0;) {
    if (FMots[i] == 0) continue;
    // If word 1 is 0x10, it has 27 leading zeros, so the result is 32 + 31 - 27 = 36.
    return static_cast<int32_t>(static_cast<int64_t>(i) * 32 + 31 - std::countl_zero(FMots[i]));
  }
  return -1;
}

int32_t TArrayOfBit::PositionBitNumero(int32_t N) const {
  if (N <= 0) return -1;
  int64_t Base = 0;
  for (uint32_t Mot : FMots) {
    // Zero and full words are counted whole; only a word holding the N-th bit is searched.
    const int32_t Uns = std::popcount(Mot);
    if (Uns < N) {
      // N becomes the rank within the remaining words: with 3 bits set in word 0, the 5th bit is
      // the 2nd from word 1 on.
      N -= Uns;
      Base += 32;
      continue;
    }
    return static_cast<int32_t>(std::min<int64_t>(Base + NiemeBitUn(Mot, N), FTaille));
  }
  return static_cast<int32_t>(std::min<int64_t>(Base, FTaille));
}

int32_t TArrayOfBit::BitZeroSuivant(int32_t Nombre, int32_t Depuis) const {
  if (Nombre <= 0) return -1;
  // A Depuis of -1 starts at position 0; widening keeps the addition from overflowing at the
  // maximum.
  const int64_t Debut = int64_t{Depuis} + 1;
  if (Debut < 0 || Debut >= FTaille) return -1;
  for (int64_t i = Debut >> 5; i < NombreMots(); ++i) {
    // Unused positions of the last word are clear but are not slots, so they are masked off; the
    // next line drops those before Debut in the first word.
    uint32_t Zeros = ~FMots[i] & BitsSous(FTaille - i * 32);
    if (i == Debut >> 5) Zeros &= ~BitsSous(Debut & 31);
    if (Zeros == 0) continue;
    const int32_t Libres = std::popcount(Zeros);
    if (Libres < Nombre) {
      Nombre -= Libres;
      continue;
    }
    return static_cast<int32_t>(i * 32 + NiemeBitUn(Zeros, Nombre));
  }
  return -1;
}

void TArrayOfBit::SupprimerBit(int32_t Position) {
  if (FMots.empty()) return;
  VerifierPositionMot(Position);
  const size_t Premier = static_cast<size_t>(Position) >> 5;
  const uint32_t Bas = BitsSous(Position & 31);
  // Goes upward so that each word takes its top bit from a neighbour not yet shifted. Removing
  // position 1 from binary 11010 gives 1100.
  for (size_t i = Premier; i < FMots.size(); ++i) {
    const uint32_t Mot = FMots[i];
    const uint32_t Retenue = i + 1 < FMots.size() ? FMots[i + 1] << 31 : 0;
    FMots[i] = i == Premier ? (Mot & Bas) | ((Mot >> 1) & ~Bas) | Retenue : (Mot >> 1) | Retenue;
  }
}

void TArrayOfBit::InsererBit(int32_t Position) {
  if (FMots.empty()) return;
  VerifierPositionMot(Position);
  const size_t Premier = static_cast<size_t>(Position) >> 5;
  // Goes downward so that the carry comes from a word not yet shifted. Word Premier is handled
  // apart because its bits below Position stay: inserting at 2 in 1101 gives 11001.
  for (size_t i = FMots.size() - 1; i > Premier; --i) FMots[i] = (FMots[i] << 1) | (FMots[i - 1] >> 31);
  const uint32_t Bas = BitsSous(Position & 31);
  FMots[Premier] = (FMots[Premier] & Bas) | ((FMots[Premier] & ~Bas) << 1);
  // A bit pushed to Taille or beyond is lost too, so that positions beyond Taille stay clear.
  NettoyerFin();
}

int32_t TArrayOfBit::CompterBits(int32_t Debut, int32_t Fin) const {
  if (FMots.empty()) return 0;
  int64_t Premier = Debut == PositionExtreme ? 0 : Debut;
  int64_t Dernier = Fin == PositionExtreme ? int64_t{FTaille} - 1 : Fin;
  Premier = std::max<int64_t>(Premier, 0);
  // Positions beyond the words read as clear.
  Dernier = std::min<int64_t>(Dernier, int64_t{NombreMots()} * 32 - 1);
  // Also stops a negative Dernier before it is used as a word index.
  if (Dernier < Premier) return 0;
  int32_t Nombre = 0;
  for (int64_t i = Premier >> 5; i <= Dernier >> 5; ++i) {
    uint32_t Mot = FMots[i];
    if (Mot == 0) continue;
    // Both masks apply when the range lies in one word: 4 .. 9 keeps just bits 4 to 9.
    if (i == Premier >> 5) Mot &= ~BitsSous(Premier & 31);
    if (i == Dernier >> 5) Mot &= BitsSous((Dernier & 31) + 1);
    Nombre += std::popcount(Mot);
  }
  return Nombre;
}

int32_t TArrayOfBit::CompterBits(const TArrayOfBit* Bits, int32_t Debut, int32_t Fin) {
  return Bits ? Bits->CompterBits(Debut, Fin) : 0;
}

}  // namespace kz

#pragma once
// A bit sequence of a given size stored in 32-bit words: the occupancy map of the arrays (bit i set
// means slot i holds an element), also used elsewhere as a plain bit set.
//
// Layout, which other components rely on when they read the words directly: bit i is bit (i mod 32)
// of word (i div 32), bit 0 being the least significant. There are (Taille + 31) div 32 words, none
// when Taille <= 0.
//
// Invariant: every position at or beyond Taille reads as clear, and every search and count stops at
// Taille. Code that writes the words directly must keep it.
//
// The searches and counts take whole words at once where a word is all zeros or all ones, since rank
// to slot conversions and free-slot searches of large arrays run on them.
#include <cstdint>
#include <vector>

#include "platform/rtl/System.h"

namespace kz {

class TArrayOfBit : public TObject {
  KZ_CLASSE(TArrayOfBit, TObject)
 public:
  // As a range start, from the first position; as a range end, to the last one.
  static constexpr int32_t PositionExtreme = INT32_MIN;

  // All bits clear.
  explicit TArrayOfBit(int32_t Taille);
  ~TArrayOfBit() override;

  int32_t Taille() const { return FTaille; }
  // Kept words keep their bits, new words are zero, and bits at or beyond the new size are cleared,
  // so that growing again later exposes clear bits.
  void SetTaille(int32_t Taille);

  // The words, NombreMots() of them. The pointer is invalidated by SetTaille.
  int32_t NombreMots() const { return static_cast<int32_t>(FMots.size()); }
  uint32_t* Mots() { return FMots.data(); }
  const uint32_t* Mots() const { return FMots.data(); }

  // False outside 0 .. Taille - 1.
  bool Bit(int32_t Position) const {
    return Position >= 0 && Position < FTaille && (FMots[Position >> 5] >> (Position & 31)) & 1u;
  }
  // REQUIRES: 0 <= Position < Taille, else ERangeError.
  void ActiverBit(int32_t Position);
  void DesactiverBit(int32_t Position);

  // The first clear position; Taille when every position is set, 0 without words.
  int32_t PremierBitZero() const;
  // The highest set position, -1 when none.
  int32_t DernierBitUn() const;
  // The position of the N-th set bit counting from 1; -1 for N <= 0, Taille when fewer are set.
  int32_t PositionBitNumero(int32_t N) const;
  // The position of the Nombre-th clear bit after Depuis, below Taille; -1 when there is none, when
  // Nombre <= 0, or when Depuis + 1 lies outside 0 .. Taille - 1.
  int32_t BitZeroSuivant(int32_t Nombre, int32_t Depuis) const;

  // Removes the bit at Position: higher bits move down, the topmost position of the words becomes
  // clear. Nothing without words. REQUIRES: Position inside the words, else ERangeError.
  void SupprimerBit(int32_t Position);
  // Inserts a clear bit at Position: bits from Position upward move up, the one pushed past the last
  // position is lost. Nothing without words. REQUIRES: Position inside the words, else ERangeError.
  void InsererBit(int32_t Position);

  // The number of set bits in Debut .. Fin inclusive (PositionExtreme: from the first, to the last
  // position). Negative positions count as clear; 0 when Fin < Debut.
  int32_t CompterBits(int32_t Debut, int32_t Fin) const;
  // The same on a bit array that may be missing: 0 for null.
  static int32_t CompterBits(const TArrayOfBit* Bits, int32_t Debut, int32_t Fin);

 private:
  // Clears the bits of the last word at or beyond Taille.
  void NettoyerFin();
  void VerifierPositionMot(int32_t Position) const;

  std::vector<uint32_t> FMots;
  int32_t FTaille = 0;
};

}  // namespace kz

/*
 * Turns raw field bytes into the -1, 0 or 1 that orders a table column. Numbers are loaded from
 * their bytes first, short strings go to the locale collation, and the descending variants swap
 * either operands or results. The double comparators share one tolerant loop.
 */
#include "framework/Comparai.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/os/Collation.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

uint32_t LireCardinal(const uint8_t* P) { return LireU32A({P, 4}, 0); }

double LireDouble(const uint8_t* P) { return LireDoubleA({P, 8}, 0); }

}  // namespace

int32_t ComparerOctets(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  for (int32_t i = 0; i < Taille; ++i)
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  return 0;
}

int32_t ComparerChaines(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  const auto Champ = [Taille](const uint8_t* P) {
    // The length byte stays in view even when Taille is zero; a negative Taille would become a
    // huge size in the cast.
    return std::span<const uint8_t>(P, static_cast<std::size_t>(std::max(Taille, 1)));
  };
  return ComparerTextesLocale(VueChaineCourte(Champ(A)), VueChaineCourte(Champ(B)),
                              COLLATION_IGNORER_CASSE | COLLATION_TRI_CHAINES);
}

int32_t ComparerByte(const uint8_t* A, const uint8_t* B, int32_t) { return *A < *B ? -1 : *A > *B ? 1 : 0; }

int32_t ComparerByteDecroissant(const uint8_t* A, const uint8_t* B, int32_t) { return *B < *A ? -1 : *B > *A ? 1 : 0; }

int32_t ComparerCardinal(const uint8_t* A, const uint8_t* B, int32_t) {
  const uint32_t a = LireCardinal(A), b = LireCardinal(B);
  return a < b ? -1 : a > b ? 1 : 0;
}

int32_t ComparerCardinalDecroissant(const uint8_t* A, const uint8_t* B, int32_t) {
  const uint32_t a = LireCardinal(A), b = LireCardinal(B);
  return a < b ? 1 : a > b ? -1 : 0;
}

int32_t ComparerTableauDoubles(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  for (int32_t Decalage = 0; Taille - Decalage >= 8; Decalage += 8) {
    const double a = LireDouble(A + Decalage), b = LireDouble(B + Decalage);
    // For 1000000 and 1000000.0000005 the tolerance is about 1e-6, so they are equal; near zero
    // the fixed 1e-12 takes over.
    const double Tolerance = std::fmax(1e-12 * std::fmin(std::fabs(a), std::fabs(b)), 1e-12);
    if (std::fabs(a - b) <= Tolerance) continue;
    return a < b ? -1 : 1;
  }
  return 0;
}

int32_t ComparerDouble(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  return ComparerTableauDoubles(A, B, Taille);
}

int32_t ComparerDoubleDecroissant(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  // Swapping the operands reverses the order but leaves the tolerance unchanged, so the same pairs
  // count as equal.
  return ComparerTableauDoubles(B, A, Taille);
}

}  // namespace kz

#include "framework/Comparai.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/os/Collation.h"

namespace kz {

namespace {

uint32_t LireCardinal(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
         static_cast<uint32_t>(P[3]) << 24;
}

double LireDouble(const uint8_t* P) {
  double Valeur;
  std::memcpy(&Valeur, P, sizeof Valeur);  // records are little-endian, as is the host
  return Valeur;
}

std::string_view LireChaineCourte(const uint8_t* P, int32_t Taille) {
  std::size_t Longueur = P[0];
  if (Taille > 0 && Longueur > static_cast<std::size_t>(Taille - 1)) Longueur = static_cast<std::size_t>(Taille - 1);
  return std::string_view(reinterpret_cast<const char*>(P + 1), Longueur);
}

}  // namespace

int32_t ComparerOctets(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  for (int32_t i = 0; i < Taille; ++i)
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  return 0;
}

int32_t ComparerChaines(const uint8_t* A, const uint8_t* B, int32_t Taille) {
  return ComparerTextesLocale(LireChaineCourte(A, Taille), LireChaineCourte(B, Taille),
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
  return ComparerTableauDoubles(B, A, Taille);
}

}  // namespace kz

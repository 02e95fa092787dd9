#include "framework/Duree.h"

#include <algorithm>
#include <cmath>

namespace kz {

namespace {
constexpr long double Tolerance = 1e-12L;
}

double MultiplierDuree(TypeDuree Duree, int32_t Facteur) {
  return static_cast<double>(static_cast<long double>(Facteur) * static_cast<long double>(Duree));
}

bool DureeInfinie(TypeDuree Duree) { return std::isinf(Duree); }

bool DureeNAN(TypeDuree Duree) { return std::isnan(Duree); }

int8_t ComparerDurees(TypeDuree D1, TypeDuree D2) {
  // A comparison involving a NaN is unordered, which the tolerance test reads as the same value.
  if (std::isnan(D1) || std::isnan(D2)) return 0;
  // Infinities compare exactly: the relative tolerance of an infinite magnitude would make
  // +infinity the same as -infinity.
  if (std::isinf(D1) || std::isinf(D2)) return D1 < D2 ? -1 : D1 == D2 ? 0 : 1;
  const long double A = D1;
  const long double B = D2;
  const long double Epsilon = std::max(Tolerance * std::min(std::fabs(A), std::fabs(B)), Tolerance);
  if (std::fabs(A - B) <= Epsilon) return 0;
  return A < B ? -1 : 1;
}

int8_t ComparerDureeReel(TypeDuree Duree, double X) { return ComparerDurees(Duree, X); }

bool DureeEgaleReel(TypeDuree Duree, double X) { return ComparerDureeReel(Duree, X) == 0; }

bool DureeSuperieureReel(TypeDuree Duree, double X) { return ComparerDureeReel(Duree, X) == 1; }

}  // namespace kz

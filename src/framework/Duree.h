#pragma once
// Durations: a floating-point number of days (1 = one day, 0.25 = six hours). NaN and the two
// infinities are durations of their own.
//
// Comparisons are tolerant: two durations are the same when they differ by at most 1e-12 of the
// smaller magnitude, and never less than 1e-12 days. This is not a strict weak order; never hand it
// to the standard library's sorts or searches. A NaN compares equal to everything: test DureeNAN first
// where that matters.
#include <cstdint>

namespace kz {

using TypeDuree = double;

// Facteur x Duree, computed in extended precision and rounded to double.
double MultiplierDuree(TypeDuree Duree, int32_t Facteur);
// Plus or minus infinity.
bool DureeInfinie(TypeDuree Duree);
bool DureeNAN(TypeDuree Duree);

// -1, 0 or 1 with the tolerance above.
int8_t ComparerDurees(TypeDuree D1, TypeDuree D2);
int8_t ComparerDureeReel(TypeDuree Duree, double X);
bool DureeEgaleReel(TypeDuree Duree, double X);
bool DureeSuperieureReel(TypeDuree Duree, double X);

inline TypeDuree DureeDepuisReel(double X) { return X; }
inline double ValeurDuree(TypeDuree Duree) { return Duree; }

}  // namespace kz

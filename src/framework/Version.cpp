/*
 * Converts version records to and from their fixed 272-byte form and compares their numeric parts.
 * Each comparison first turns the caller's count or last index into a number of parts from 0 to 4,
 * which also keeps its array accesses in bounds.
 */
#include "framework/Version.h"

#include <algorithm>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// How many parts an index or a count covers: 0 for none, 4 only when asked for exactly.
int PartiesComparees(int32_t Nombre) {
  if (Nombre <= 0) return 0;
  return Nombre == 4 ? 4 : std::min<int32_t>(Nombre, 3);
}

// The same for parts 0..DernierIndice.
int PartiesJusquA(int32_t DernierIndice) {
  if (DernierIndice < 0) return 0;
  // The cap comes before the + 1, so even the largest int32_t cannot overflow: it gives 2 + 1 = 3.
  return DernierIndice == 3 ? 4 : std::min<int32_t>(DernierIndice, 2) + 1;
}

}  // namespace

std::array<uint8_t, TypeVersion::TailleEncodee> TypeVersion::Encoder() const {
  std::array<uint8_t, TailleEncodee> Octets{};
  const auto Texte = Nom.Encoder();
  std::copy(Texte.begin(), Texte.end(), Octets.begin());
  // The parts land at offsets 256, 260, 264 and 268, the last ending at byte 271.
  for (std::size_t I = 0; I < 4; ++I) EcrireU32A(Octets, 256 + 4 * I, Parties[I]);
  return Octets;
}

TypeVersion TypeVersion::Decoder(std::span<const uint8_t> Octets) {
  // Checked once here, so that the fixed offsets below stay inside the input; bytes past the 272nd
  // are ignored.
  if (Octets.size() < TailleEncodee) throw EReadError("Version tronquée");
  TypeVersion V;
  V.Nom = ShortString<255>::Decoder(Octets.first(256));
  for (std::size_t I = 0; I < 4; ++I) V.Parties[I] = LireU32A(Octets, 256 + 4 * I);
  return V;
}

bool VersionsEgales(const TypeVersion& A, const TypeVersion& B, int32_t NombreParties) {
  const int N = PartiesComparees(NombreParties);
  // Without this exit, std::equal over an empty range would answer true.
  if (N == 0) return false;
  return std::equal(A.Parties.begin(), A.Parties.begin() + N, B.Parties.begin());
}

bool VersionInferieure(const TypeVersion& V, const TypePartiesVersion& P, int32_t DernierIndice) {
  const int N = PartiesJusquA(DernierIndice);
  for (int I = 0; I < N; ++I)
    if (V.Parties[I] != P[I]) return V.Parties[I] < P[I];
  return false;
}

bool VersionEgaleParties(const TypeVersion& V, const TypePartiesVersion& P, int32_t DernierIndice) {
  const int N = PartiesJusquA(DernierIndice);
  if (N == 0) return false;
  return std::equal(V.Parties.begin(), V.Parties.begin() + N, P.begin());
}

}  // namespace kz

#pragma once
// Version records of four numbers and their comparisons; the network bases compare their versions
// with them.
#include <array>
#include <cstdint>
#include <span>

#include "platform/rtl/ShortString.h"

namespace kz {

using TypePartiesVersion = std::array<uint32_t, 4>;

// A name and four parts, most significant first. Stored as 272 bytes: the name as a 256-byte short
// string (length byte, text, zero padding), then the four parts as 32-bit little-endian numbers.
struct TypeVersion {
  static constexpr std::size_t TailleEncodee = 272;

  ShortString<255> Nom;
  TypePartiesVersion Parties{};

  std::array<uint8_t, TailleEncodee> Encoder() const;
  // REQUIRES: at least TailleEncodee bytes (EReadError otherwise).
  static TypeVersion Decoder(std::span<const uint8_t> Octets);
};

// Whether the first NombreParties parts are equal; never the names. False for 0 or less. The fourth
// part takes part only when NombreParties is exactly 4: 5 and more compare three parts.
bool VersionsEgales(const TypeVersion& A, const TypeVersion& B, int32_t NombreParties);

// Whether V is older than P over parts 0..DernierIndice, compared as unsigned numbers from the
// first, the first difference deciding; equal parts give False. False for a negative DernierIndice;
// the fourth part takes part only when DernierIndice is exactly 3 (4 and more compare three parts).
bool VersionInferieure(const TypeVersion& V, const TypePartiesVersion& P, int32_t DernierIndice);

// Whether parts 0..DernierIndice of V and P are equal, under the same index rules.
bool VersionEgaleParties(const TypeVersion& V, const TypePartiesVersion& P, int32_t DernierIndice);

}  // namespace kz

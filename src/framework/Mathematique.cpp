/*
 * Computes a CRC one byte at a time from a 256-entry table built at compile time.
 */
#include "framework/Mathematique.h"

#include <array>

namespace kz {

namespace {

constexpr std::array<uint32_t, 256> FaireTable() {
  std::array<uint32_t, 256> Table{};
  for (uint32_t I = 0; I < 256; ++I) {
    uint32_t C = I;
    for (int K = 0; K < 8; ++K) C = (C & 1) ? (C >> 1) ^ 0xEDB88320u : C >> 1;
    Table[I] = C;
  }
  return Table;
}

constexpr std::array<uint32_t, 256> TableCRC = FaireTable();

}  // namespace

uint32_t TMethodesMathematique::CalculerCRC(const void* Tampon, std::size_t Longueur) {
  const auto* Octets = static_cast<const uint8_t*>(Tampon);
  uint32_t Crc = 0;
  // The low byte of the running value, mixed with the input byte, picks the entry. An empty buffer
  // gives 0, and leading zero bytes do not change the result.
  for (std::size_t I = 0; I < Longueur; ++I) Crc = TableCRC[(Crc ^ Octets[I]) & 0xFF] ^ (Crc >> 8);
  return Crc;
}

uint32_t TMethodesMathematique::CalculerCRCChaine(std::string_view Texte) {
  return CalculerCRC(Texte.data(), Texte.size());
}

}  // namespace kz

#pragma once
// TMethodesMathematique: the CRC of a buffer or a text.
//
// The reflected CRC-32 table of polynomial 0xEDB88320, applied from 0 with no final inversion, so
// this is not the value zlib or the common CRC-32 give: "123456789" gives 0x2DFD2D88.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kz {

class TMethodesMathematique {
 public:
  TMethodesMathematique() = delete;

  static uint32_t CalculerCRC(const void* Tampon, std::size_t Longueur);
  static uint32_t CalculerCRCChaine(std::string_view Texte);
};

}  // namespace kz

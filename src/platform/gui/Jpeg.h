#pragma once
// The JPEG picture, decoded with libjpeg (baseline and progressive, grey or colour). Decoding refuses
// pictures above 16384 pixels on a side or 64 million pixels, so a damaged or hostile file cannot make
// the program allocate without bound.
#include "platform/gui/Graphics.h"

namespace kz {

class TJPEGImage : public TGraphic {
  KZ_CLASSE(TJPEGImage, TGraphic)
 public:
  TJPEGImage();

 protected:
  // EInvalidGraphic when the data is not a JPEG picture libjpeg can read, or is too large.
  void Decoder(std::span<const uint8_t> Octets) override;
};

}  // namespace kz

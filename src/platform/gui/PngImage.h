#pragma once
// The PNG picture: decoded with its alpha channel, drawn blended. A transparent colour may be set on
// top of the alpha (the pixels of that colour are then left out too), as the PNG component allowed.
#include "platform/gui/Graphics.h"

namespace kz {

class TPNGObject : public TGraphic {
  KZ_CLASSE(TPNGObject, TGraphic)
 public:
  TPNGObject();

  TColor TransparentColor() const { return FCouleurTransparente; }
  // Also makes the picture transparent (clNone: alpha channel only).
  void SetTransparentColor(TColor Couleur);
  TColor CouleurTransparente() const override { return FCouleurTransparente; }

 protected:
  // PNG data only; EInvalidGraphic otherwise.
  void Decoder(std::span<const uint8_t> Octets) override;

 private:
  TColor FCouleurTransparente = clNone;
};

}  // namespace kz

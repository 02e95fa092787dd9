/*
 * Decodes PNG bytes through Qt and keeps a transparent colour, which also turns transparency on,
 * or off for clNone.
 */
#include "platform/gui/PngImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TPNGObject)

TPNGObject::TPNGObject() = default;

void TPNGObject::SetTransparentColor(TColor Couleur) {
  FCouleurTransparente = Couleur;
  SetTransparent(Couleur != clNone);
  Changed();
}

void TPNGObject::Decoder(std::span<const uint8_t> Octets) { DecoderParQt(Octets, "PNG"); }

}  // namespace kz

#pragma once
// TAffichage: a display of a tab, standing for one screen of the main window. It carries a PNG strip
// of square tiles as high as the picture (the tab strip's button shows them); its menu glyph is the
// fifth tile.
#include <cstdint>
#include <string>

#include "platform/gui/PngImage.h"
#include "ui/skin/ObjetAffichage.h"

namespace kz {

class TGroupeDeTravail;
class TOnglet;

class TAffichage : public TObjetAffichage {
  KZ_CLASSE(TAffichage, TObjetAffichage)
 public:
  // See TObjetAffichage for a key already taken.
  TAffichage(TCollectionAffichage* ACollection, const std::string& ACle);
  ~TAffichage() override;
  // ChoisirImagePropre decides whether the display owns its picture (an empty one is then made).
  void AfterConstruction() override;

  // The owner of the display's collection, null outside a tab.
  TOnglet* Onglet() const;
  TGroupeDeTravail* GroupeDeTravail() const;

  // The strip; null only when the display owns none and none was set.
  TPNGObject* Image() const { return FImage; }
  bool ImagePropre() const { return FImagePropre; }
  // Frees an owned picture and shows Png, not owned (the caller keeps it alive). The glyph already
  // made stays.
  void SetImage(TPNGObject* Png);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V) { FTransparent = V; }
  TColor CouleurTransparente() const { return FCouleurTransparente; }
  void SetCouleurTransparente(TColor V) { FCouleurTransparente = V; }
  // The glyph made on first use (null before).
  TBitmap* GlypheCache() const { return FGlypheCache; }

  // Its work group's selection colour, else 0.
  TColor CouleurSelection() const override;
  // The fifth tile (x from 4h to 5h, h the strip's height) on CouleurTransparente, h x h, transparent
  // when Transparent; made once and kept. A strip narrower than five tiles gives an empty picture.
  TBitmap* Glyphe() override;

 protected:
  // Whether the display owns its picture: yes here.
  virtual bool ChoisirImagePropre() { return true; }

 private:
  TPNGObject* FImage = nullptr;
  bool FImagePropre = false;
  TBitmap* FGlypheCache = nullptr;  // owned
  bool FTransparent = true;
  TColor FCouleurTransparente = 0xFF00FF;
};

}  // namespace kz

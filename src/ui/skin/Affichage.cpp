/*
 * Holds a display's picture strip and cuts the menu glyph out of it. Ownership of the picture is
 * settled in AfterConstruction and given up by SetImage, and the destructor frees according to
 * that flag. The glyph uses the strip and transparency settings found at the first request, so
 * later changes to them do not reach it.
 */
#include "ui/skin/Affichage.h"

#include "ui/controls/VMPNGImage.h"
#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/Onglet.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAffichage)

TAffichage::TAffichage(TCollectionAffichage* ACollection, const std::string& ACle)
    : TObjetAffichage(ACollection, ACle) {}

TAffichage::~TAffichage() {
  if (FImagePropre) kz::Free(FImage);
  kz::Free(FGlypheCache);
}

void TAffichage::AfterConstruction() {
  TObjetAffichage::AfterConstruction();
  // Asked here and not in the constructor, where a virtual call would not reach a derived class's
  // override.
  FImagePropre = ChoisirImagePropre();
  if (FImagePropre && !FImage) FImage = Create<TVMPngObject>();
}

TOnglet* TAffichage::Onglet() const { return dynamic_cast<TOnglet*>(Parent()); }

TGroupeDeTravail* TAffichage::GroupeDeTravail() const {
  const TOnglet* O = Onglet();
  return O ? O->GroupeDeTravail() : nullptr;
}

void TAffichage::SetImage(TPNGObject* Png) {
  if (FImagePropre && FImage != Png) kz::Free(FImage);
  FImagePropre = false;
  FImage = Png;
}

TColor TAffichage::CouleurSelection() const {
  const TGroupeDeTravail* G = GroupeDeTravail();
  return G ? G->CouleurSelection() : 0;
}

TBitmap* TAffichage::Glyphe() {
  if (FGlypheCache) return FGlypheCache;
  FGlypheCache = Create<TBitmap>();
  const int32_t H = FImage ? FImage->Height() : 0;
  // The empty bitmap is already cached at this point, so later calls return it too. A strip 16
  // high must be at least 80 wide, and its columns 64 to 79 are copied.
  if (H <= 0 || FImage->Width() < 5 * H) return FGlypheCache;
  const TPtr<TBitmap> Bande(Create<TBitmap>());
  DessinerSurFondTransparent(FImage, Bande.get(), FCouleurTransparente);
  FGlypheCache->SetSize(H, H);
  for (int32_t Y = 0; Y < H; ++Y) {
    const uint32_t* Source = Bande->ScanLine(Y) + 4 * H;
    std::copy(Source, Source + H, FGlypheCache->ScanLine(Y));
  }
  FGlypheCache->Changed();
  FGlypheCache->SetTransparentMode(tmFixed);
  FGlypheCache->SetTransparentColor(FCouleurTransparente);
  FGlypheCache->SetTransparent(FTransparent);
  return FGlypheCache;
}

}  // namespace kz

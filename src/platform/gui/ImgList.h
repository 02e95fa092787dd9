#pragma once
// Image lists: pictures of one size kept together and drawn by index, each with its mask (the
// pixels of the mask colour, or the masked ones of the mask bitmap, let the background through).
#include <cstdint>
#include <vector>

#include "platform/gui/Graphics.h"

namespace kz {

class TCustomImageList : public TObject {
  KZ_CLASSE(TCustomImageList, TObject)
 public:
  TCustomImageList(int32_t Largeur, int32_t Hauteur);
  ~TCustomImageList() override;

  int32_t Width() const { return FLargeur; }
  int32_t Height() const { return FHauteur; }
  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }

  // Adds every image of Image (cut in Width-wide pieces, left to right) with the pixels of
  // CouleurMasque transparent; answers the index of the first, -1 when Image is empty.
  int32_t AddMasked(const TBitmap* Image, TColor CouleurMasque);
  // The same with a mask bitmap: its white pixels are transparent. Masque may be null (opaque).
  int32_t Add(const TBitmap* Image, const TBitmap* Masque);
  // Puts the first image of Image, masked as AddMasked does, in place of image Index.
  void ReplaceMasked(int32_t Index, const TBitmap* Image, TColor CouleurMasque);
  void Delete(int32_t Index);
  void Clear();
  // Draws image Index with its top-left corner at (X, Y). A disabled draw greys the picture.
  void Draw(TCanvas& Canevas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true) const;
  // The image with its transparent pixels, for tests and copies.
  const TBitmap* Image(int32_t Index) const;

 private:
  int32_t FLargeur;
  int32_t FHauteur;
  std::vector<TPtr<TBitmap>> FImages;
};

class TImageList : public TCustomImageList {
  KZ_CLASSE(TImageList, TCustomImageList)
 public:
  TImageList(int32_t Largeur, int32_t Hauteur) : TCustomImageList(Largeur, Hauteur) {}
};

}  // namespace kz

/*
 * Keeps a row of equally sized bitmaps, cut from wider pictures, and paints them by index. Both
 * adding methods first turn the masked pixels transparent, then have Morceau cut pieces that are
 * stored as bitmaps of their own, so the source picture is not needed afterwards. Indices follow
 * the order of adding, and those after a deleted image move down by one.
 */
#include "platform/gui/ImgList.h"

#include <QPainter>
#include <utility>

#include "platform/gui/PontQt.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomImageList)
KZ_IMPLEMENTER_CLASSE(TImageList)

TCustomImageList::TCustomImageList(int32_t Largeur, int32_t Hauteur)
    : FLargeur(std::max(1, Largeur)), FHauteur(std::max(1, Hauteur)) {}

TCustomImageList::~TCustomImageList() = default;

namespace {

// A Width x Height piece of Source at X, transparent where Source does not reach.
QImage Morceau(const QImage& Source, int X, int Largeur, int Hauteur) {
  QImage R(Largeur, Hauteur, QImage::Format_ARGB32);
  R.fill(0);
  QPainter P(&R);
  P.setCompositionMode(QPainter::CompositionMode_Source);
  P.drawImage(0, 0, Source, X, 0, Largeur, Hauteur);
  return R;
}

}  // namespace

int32_t TCustomImageList::AddMasked(const TBitmap* Image, TColor CouleurMasque) {
  if (!Image || Image->Empty()) return -1;
  const int32_t Premier = Count();
  const QImage Masquee = MasquerCouleur(Image->Image(), CouleurMasque);
  // Whole pieces only, but at least one: with images 16 wide, a picture of 50 gives 3 and its last
  // 2 columns are dropped, while one of 10 gives a single image whose right side stays
  // transparent.
  const int32_t Nombre = std::max(1, Image->Width() / FLargeur);
  for (int32_t I = 0; I < Nombre; ++I) {
    TPtr<TBitmap> B(Create<TBitmap>());
    B->Image() = Morceau(Masquee, I * FLargeur, FLargeur, FHauteur);
    FImages.push_back(std::move(B));
  }
  return Premier;
}

int32_t TCustomImageList::Add(const TBitmap* Image, const TBitmap* Masque) {
  if (!Image || Image->Empty()) return -1;
  const int32_t Premier = Count();
  QImage Source = Image->Image().convertToFormat(QImage::Format_ARGB32);
  if (Masque && !Masque->Empty()) {
    const QImage M = Masque->Image().convertToFormat(QImage::Format_ARGB32);
    // Stops at the smaller of the two pictures, so pixels the mask does not cover keep their own
    // alpha.
    for (int Y = 0; Y < Source.height() && Y < M.height(); ++Y)
      for (int X = 0; X < Source.width() && X < M.width(); ++X)
        if ((M.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF) Source.setPixel(X, Y, 0);
  }
  const int32_t Nombre = std::max(1, Source.width() / FLargeur);
  for (int32_t I = 0; I < Nombre; ++I) {
    TPtr<TBitmap> B(Create<TBitmap>());
    B->Image() = Morceau(Source, I * FLargeur, FLargeur, FHauteur);
    FImages.push_back(std::move(B));
  }
  return Premier;
}

void TCustomImageList::ReplaceMasked(int32_t Index, const TBitmap* Image, TColor CouleurMasque) {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste d'images hors limites");
  if (!Image || Image->Empty()) return;
  // The bitmap object stays and its picture changes, so a pointer got earlier from Image(Index)
  // still holds.
  FImages[static_cast<size_t>(Index)]->Image() =
      Morceau(MasquerCouleur(Image->Image(), CouleurMasque), 0, FLargeur, FHauteur);
}

void TCustomImageList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste d'images hors limites");
  FImages.erase(FImages.begin() + Index);
}

void TCustomImageList::Clear() { FImages.clear(); }

const TBitmap* TCustomImageList::Image(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste d'images hors limites");
  return FImages[static_cast<size_t>(Index)].get();
}

void TCustomImageList::Draw(TCanvas& Canevas, int32_t X, int32_t Y, int32_t Index, bool Enabled) const {
  // An index out of range draws nothing here, where Image, Delete and ReplaceMasked throw.
  if (Index < 0 || Index >= Count()) return;
  const TBitmap* B = FImages[static_cast<size_t>(Index)].get();
  if (Enabled) {
    Canevas.Draw(X, Y, B);
    return;
  }
  // Greyed, the transparency kept.
  QImage Grise = B->Image();
  for (int Yi = 0; Yi < Grise.height(); ++Yi) {
    // scanLine detaches Grise from the stored picture it shares its pixels with, so the greying
    // touches the copy alone.
    auto* Ligne = reinterpret_cast<QRgb*>(Grise.scanLine(Yi));
    for (int Xi = 0; Xi < Grise.width(); ++Xi) {
      const int G = qGray(Ligne[Xi]);
      Ligne[Xi] = qRgba(G, G, G, qAlpha(Ligne[Xi]));
    }
  }
  TCanvas::TPeintre P(Canevas);
  if (P) P->drawImage(X, Y, Grise);
}

}  // namespace kz

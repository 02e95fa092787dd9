#pragma once
// TVMCustomPuceTitre / TVMPuceTitre: a section title, a bullet picture, the caption and a horizontal
// line running from the caption to the right edge (right to left: the bullet on the right, the line on
// the left). With VertAutoSize the title is as high as the bullet or the font's "W", whichever is
// higher, plus 3. The pure layout is DispositionPuceTitre.
#include <cstdint>

#include "platform/gui/StdCtrls.h"

namespace kz {

struct TDispositionPuceTitre {
  int32_t Hauteur = 0;  // the title's height (VertAutoSize's, or the one it had)
  TRect Puce;           // the bullet is drawn at its top-left corner
  TRect Texte;          // the caption, on one line, at the bottom
  TRect Trait;          // filled with CouleurTrait
  friend bool operator==(const TDispositionPuceTitre&, const TDispositionPuceTitre&) = default;
};

// The layout of a title Largeur × Hauteur: HauteurW the height of "W" in its font, LargeurTexte the
// caption's width, the bullet LargeurPuce × HauteurPuce, the line LargeurTrait thick. The text line is
// centred on Hauteur - HauteurW / 2; the bullet's box is 6 pixels wider than the bullet.
TDispositionPuceTitre DispositionPuceTitre(int32_t Largeur, int32_t Hauteur, bool VertAutoSize, int32_t HauteurW,
                                           int32_t LargeurTexte, int32_t LargeurPuce, int32_t HauteurPuce,
                                           int32_t LargeurTrait, bool DroiteAGauche);

class TVMCustomPuceTitre : public TLabel {
  KZ_CLASSE(TVMCustomPuceTitre, TLabel)
 public:
  explicit TVMCustomPuceTitre(TComponent* Owner);
  // The first layout, with the bullet of the whole object (a descendant's own).
  void AfterConstruction() override;

  // A change repaints.
  TPicture* Picture() { return &FPicture; }
  void SetPicture(const TGraphic* Graphique) { FPicture.SetGraphic(Graphique); }
  TColor CouleurTrait() const { return FCouleurTrait; }
  void SetCouleurTrait(TColor V);
  int32_t LargeurTrait() const { return FLargeurTrait; }
  void SetLargeurTrait(int32_t V);
  bool VertAutoSize() const { return FVertAutoSize; }
  void SetVertAutoSize(bool V);

  // The bullet: the Picture's size and graphic here.
  virtual int32_t LargeurPuce();
  virtual int32_t HauteurPuce();
  virtual const TGraphic* ImagePuce();

  void Paint() override;

 protected:
  // The title's layout for its current size, font and bullet.
  TDispositionPuceTitre Disposition();
  void FontChanged() override;
  void TextChanged() override;
  // VertAutoSize's height, then a repaint.
  void Ajuster();

 private:
  TPicture FPicture;
  TColor FCouleurTrait;
  int32_t FLargeurTrait = 1;
  bool FVertAutoSize = true;
};

class TVMPuceTitre : public TVMCustomPuceTitre {
  KZ_CLASSE(TVMPuceTitre, TVMCustomPuceTitre)
 public:
  explicit TVMPuceTitre(TComponent* Owner) : TVMCustomPuceTitre(Owner) {}
};

}  // namespace kz

#pragma once
// TVMSkinPuceTitre: the section title whose bullet is the skin's "puce" element (an 8 × 8 disc of the
// default scheme's Couleur4 when the skin has none), whose colour and line take Couleur1 and Couleur4
// of the skin scheme and, with the skin font switch, whose font is the skin's font 2. It finds its
// skin data among its parents.
#include <cstdint>

#include "ui/skin/VMPuceTitre.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinPuceTitre : public TEnveloppeSkinnable<TVMCustomPuceTitre> {
  KZ_CLASSE(TVMSkinPuceTitre, TEnveloppeSkinnable<TVMCustomPuceTitre>)
 public:
  explicit TVMSkinPuceTitre(TComponent* Owner);

  static constexpr const char* NomElement = "puce";
  static constexpr int32_t CotePuceDefaut = 8;

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  // The element's rectangle's size, or CotePuceDefaut without the element.
  int32_t LargeurPuce() override;
  int32_t HauteurPuce() override;
  // The element's part of its skin picture (transparent in the element's colour unless 0), or the
  // default disc on magenta; kept in Picture.
  const TGraphic* ImagePuce() override;
  void Paint() override;

 private:
  // The "puce" element of the current skin data, looked up once per skin data; null when none.
  const TElementSkin* ElementPuce();

  const TVMbsSkinData* FSkinElement = nullptr;  // the skin data the element was looked up in
  int32_t FIndexElement = -1;
};

}  // namespace kz

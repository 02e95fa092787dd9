/*
 * Draws a section title's bullet from the skin's picture, or as a plain disc when the skin offers
 * none. ElementPuce finds the element and remembers its index; the size methods and ImagePuce all
 * go through it. AppliquerSkin drops that memory, sets colours and font, then has the title
 * adjusted.
 */
#include "ui/skin/VMSkinPuceTitre.h"

#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinPuceTitre)

namespace {

constexpr TColor Magenta = 0xFF00FF;

// A null element gives an empty rectangle, which sends ImagePuce to its default disc.
TRect ZonePuce(const TElementSkin* Element) { return Element ? Element->Rectangle("Image") : TRect{}; }

}  // namespace

TVMSkinPuceTitre::TVMSkinPuceTitre(TComponent* Owner) : TEnveloppeSkinnable(Owner) {
  // The picture is rebuilt from the skin at each painting: its changes ask for nothing.
  Picture()->OnChange = nullptr;
  Ajuster();
}

const TElementSkin* TVMSkinPuceTitre::ElementPuce() {
  TVMbsSkinData* Skin = VMSkinInformations()->GetVMSkinData();
  // The index is kept for as long as the skin data pointer stays the same. A change inside the
  // same skin data goes unnoticed here until AppliquerSkin clears FSkinElement.
  if (Skin != FSkinElement) {
    FSkinElement = Skin;
    FIndexElement = Skin && !Skin->Vide() ? Skin->IndexElement(NomElement) : -1;
  }
  if (!Skin) return nullptr;
  const TElementSkin* Element = Skin->Element(FIndexElement);
  // An element with the right name but another kind counts as none.
  return Element && Element->Genre == gesPuce ? Element : nullptr;
}

int32_t TVMSkinPuceTitre::LargeurPuce() {
  const TElementSkin* Element = ElementPuce();
  return Element ? ZonePuce(Element).Width() : CotePuceDefaut;
}

int32_t TVMSkinPuceTitre::HauteurPuce() {
  const TElementSkin* Element = ElementPuce();
  return Element ? ZonePuce(Element).Height() : CotePuceDefaut;
}

const TGraphic* TVMSkinPuceTitre::ImagePuce() {
  const TElementSkin* Element = ElementPuce();
  const TRect Zone = ZonePuce(Element);
  // FSkinElement is current and not null here, because ElementPuce has just returned an element
  // from it.
  TBitmap* Source = Element ? FSkinElement->ImageElement(Element->Image) : nullptr;
  TPtr<TBitmap> Puce(Create<TBitmap>());
  if (!Source || Zone.Width() <= 0 || Zone.Height() <= 0) {
    Puce->SetSize(CotePuceDefaut, CotePuceDefaut);
    TCanvas& C = *Puce->Canvas();
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(Magenta);
    // The whole square is magenta first, so the corners left around the disc become transparent.
    C.FillRect(Rect(0, 0, CotePuceDefaut, CotePuceDefaut));
    C.Brush()->SetColor(JeuCouleursDefaut().Couleur4);
    // Without a pen the ellipse has no outline, and the disc is one colour up to its edge.
    C.Pen()->SetStyle(psClear);
    C.Ellipse(0, 0, CotePuceDefaut, CotePuceDefaut);
    Puce->SetTransparentMode(tmFixed);
    Puce->SetTransparentColor(Magenta);
    Puce->SetTransparent(true);
  } else {
    Puce->SetSize(Zone.Width(), Zone.Height());
    DessinerPartieSkin(*Puce, Rect(0, 0, Zone.Width(), Zone.Height()), *Source, Zone, *Element);
    const auto Transparente = static_cast<TColor>(Element->Couleur("Transparente", 0));
    // 0 stands for no transparent colour, so black cannot be chosen as one.
    if (Transparente != 0) {
      Puce->SetTransparentMode(tmFixed);
      Puce->SetTransparentColor(Transparente);
      Puce->SetTransparent(true);
    }
  }
  Picture()->SetGraphic(Puce.get());
  // Read back from Picture, because the local Puce goes out of scope on return.
  return Picture()->Graphic();
}

void TVMSkinPuceTitre::AppliquerSkin(TVMbsSkinData* SkinData) {
  FSkinElement = nullptr;  // looked up again
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  SetCouleurTrait(J.Couleur4);
  if (VMSkinInformations()->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(2));
  Ajuster();
}

void TVMSkinPuceTitre::Paint() {
  SkinDepuisParent();
  TEnveloppeSkinnable::Paint();
}

}  // namespace kz

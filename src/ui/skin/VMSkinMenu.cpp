/*
 * Colours a popup menu from a skin scheme each time it opens. Popup settles which control to ask,
 * hooks the items for drawing, searches for skin data from that control up through its parents,
 * and passes what it finds to AppliquerCouleurs before the base class shows the menu.
 */
#include "ui/skin/VMSkinMenu.h"

#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinPopupMenu)

namespace {

// The colour with its saturation and lightness moved by these amounts, in the conversion's percent.
TColor Nuancer(TColor Couleur, double Saturation, double Luminosite) {
  double H = 0, S = 0, L = 0;
  TUtilitairesCouleur::CouleurVersTSL(Couleur, H, S, L);
  return TUtilitairesCouleur::TSLVersCouleur(H, S + Saturation, L + Luminosite);
}

}  // namespace

void TVMSkinPopupMenu::AppliquerCouleurs(const TVMbsSkinData& SkinData) {
  const TJeuxCouleurs& S = SkinData.SkinJeuxCouleurs();
  if (Degrade()) {
    SetColor(Nuancer(S.Couleur1, -0.3, -0.07));
    // Color() is the shade set just above, so the bar matches the menu's own colour; the order of
    // the two calls matters.
    SetBarColor(Color());
    SetEndGradientColor(Nuancer(S.Couleur4, 0.3, 0.07));
  } else {
    SetColor(S.Couleur4);
    SetBarColor(S.Couleur4);
  }
  SetBarWidth(10);
  SetSelectedColor(S.Couleur6);
  SetSelectedBorderColor(S.Couleur4);
  SetSeparatorColor(S.Couleur6);
}

void TVMSkinPopupMenu::Popup(int32_t X, int32_t Y) {
  TComponent* Controle = PopupComponent() ? PopupComponent() : Owner();
  AccrocherDessin(Items());
  TVMbsSkinData* SkinData = nullptr;
  // Searched again at each popup, so a change of scheme shows the next time; without skin data the
  // menu keeps the colours it already has.
  if (Controle && TOutilSkinnable::TrouverSkinData(Controle, SkinData) && SkinData) AppliquerCouleurs(*SkinData);
  TVMPopupMenu::Popup(X, Y);
}

}  // namespace kz

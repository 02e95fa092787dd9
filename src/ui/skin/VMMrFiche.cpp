/*
 * Turns an information box into the help box by adding to the inherited style and by cutting its
 * picture out of a strip.
 */
#include "ui/skin/VMMrFiche.h"

#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomMrFiche)
KZ_IMPLEMENTER_CLASSE(TVMMrFiche)

TVMCustomMrFiche::TVMCustomMrFiche(TComponent* Owner, const std::string& Caption, const TClass* ClasseFrame,
                                   TVMbsSkinData* SkinData)
    : TVMMessagesInformations(Owner, Caption, ClasseFrame, SkinData) {}

void TVMCustomMrFiche::AppliquerStyle() {
  TVMMessagesInformations::AppliquerStyle();
  if (PanelTitre()) PanelTitre()->SetColor(0x77E4FC);
  SetDifferable(false);
}

void TVMCustomMrFiche::ChargerImage() {
  constexpr int32_t Cote = 18;
  TPtr<TGraphic> Bande(ChargerGraphiqueRessource<TVMPngObject>("MonsieurFiche"));
  TPtr<TBitmap> Image(Create<TBitmap>());
  Image->SetSize(Cote, Cote);
  Image->Canvas()->Brush()->SetColor(clFuchsia);
  // Filled with the key colour first, so the strip's see-through pixels stay transparent in the
  // result.
  Image->Canvas()->FillRect(Rect(0, 0, Cote, Cote));
  // Drawn at -54 (3 x 18), so columns 54 to 71 of the strip land on the bitmap.
  Image->Canvas()->Draw(-3 * Cote, 0, Bande.get());
  Image->SetTransparentColor(clFuchsia);
  Image->SetTransparent(true);
  SetImage(Image.get());
}

}  // namespace kz

/*
 * Builds a fixed-size wait window with a picture above a text strip, widening it when the text
 * needs more room. The constructor does all the layout, then installs the show and hide handlers,
 * which share the list of disabled windows with BeforeDestruction.
 */
#include "ui/controls/Patience.h"

#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TPatienter)

TPatienter::TPatienter(TComponent* Proprietaire, const std::string& Texte) : TForm(Proprietaire) {
  SetName("Patienter");
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetPosition(poMainFormCenter);
  SetScaled(false);
  SetCaption("Patientez");
  TPatienter::SetBounds(0, 0, 172, 203);

  FPanel = Create<TPanel>(this);
  FPanel->SetName("Panel");
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetColor(clWhite);
  FPanel->SetBevelWidth(2);

  FTexte = Create<TGraphicPanel>(this);
  FTexte->SetName("Texte");
  FTexte->SetParent(FPanel);
  FTexte->SetHeight(31);
  FTexte->SetAlign(alBottom);
  FTexte->SetBevelOuter(bvNone);
  FTexte->SetColor(clNavy);
  // A provisional caption, replaced by Texte once the strip has been measured.
  FTexte->SetCaption("Loading...");

  FImage = Create<TImage>(this);
  FImage->SetName("Image1");
  FImage->SetParent(FPanel);
  FImage->SetAlign(alClient);
  FImage->SetCenter(true);
  TPtr<TGraphic> Image(ChargerGraphiqueRessource<TVMPngObject>("PATIENTER"));
  FImage->Picture()->SetGraphic(Image.get());

  // The strip measures with the font it paints with.
  TFont Police;
  Police.SetName("Arial");
  Police.SetSize(10);
  Police.SetStyle(Styles({fsBold}));
  Police.SetColor(clWhite);
  FTexte->Canvas()->Font()->Assign(Police);
  FTexte->Font()->Assign(Police);
  const int32_t Largeur = FTexte->Canvas()->TextWidth(Texte);
  // A text 200 pixels wide needs 204; in a narrower strip it makes the client area 216 wide, and
  // the strip follows through its alignment.
  if (Largeur + 4 > FTexte->Width()) TPatienter::SetClientWidth(Largeur + 16);
  FTexte->SetCaption(Texte);

  OnShow = [this](TObject*) { FFenetres = DisableTaskWindows(nullptr); };
  OnHide = [this](TObject*) {
    EnableTaskWindows(FFenetres);
    FFenetres.clear();
  };
}

// Covers destruction without a hide. After a hide the list is already empty and nothing is enabled
// twice.
void TPatienter::BeforeDestruction() {
  EnableTaskWindows(FFenetres);
  FFenetres.clear();
  TForm::BeforeDestruction();
}

}  // namespace kz

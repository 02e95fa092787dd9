/*
 * Builds two dialog forms in code. The larger one has a column of pictures on the left, a title
 * and text that a scroll bar slides inside a fixed frame, and a row of buttons at the bottom. Its
 * pictures share one place and its buttons start hidden at the same left edge, so the code that
 * opens the form must choose, place and show what it needs. The smaller form only takes the
 * screen's message font.
 */
#include "ui/controls/ZelMessageJPEG.h"

#include "ui/controls/RessourcesImages.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TZelMessageJPEG)
KZ_IMPLEMENTER_CLASSE(TZelMessageForm)

namespace {

TZelPanel* Panneau(TZelMessageJPEG* Fiche, TWinControl* Parent, const char* Nom) {
  auto* P = Create<TZelPanel>(Fiche);
  P->SetName(Nom);
  P->SetParent(Parent);
  P->SetBevelOuter(bvNone);
  return P;
}

TImage* Image(TZelMessageJPEG* Fiche, TWinControl* Parent, const char* Nom, const char* Ressource) {
  auto* I = Create<TImage>(Fiche);
  I->SetName(Nom);
  I->SetParent(Parent);
  // The same bounds for each picture: 4 + 48 = 52 fits in the panel 58 wide.
  I->SetBounds(4, 15, 48, 48);
  I->SetCenter(true);
  I->SetProportional(true);
  I->SetAutoSize(true);
  TPtr<TGraphic> Picture(ChargerGraphiqueRessource<TJPEGImage>(Ressource));
  I->Picture()->SetGraphic(Picture.get());
  return I;
}

TLabel* Etiquette(TZelMessageJPEG* Fiche, TWinControl* Parent, const char* Nom, bool Gras) {
  auto* L = Create<TLabel>(Fiche);
  L->SetName(Nom);
  L->SetParent(Parent);
  L->SetTransparent(true);
  L->SetWordWrap(true);
  L->Font()->SetName("Arial");
  L->Font()->SetHeight(-12);
  L->Font()->SetColor(clBlack);
  L->Font()->SetStyle(Gras ? Styles({fsBold}) : 0);
  return L;
}

TZelSpeedButton* Bouton(TZelMessageJPEG* Fiche, const char* Nom, TModalResult Resultat, int32_t Largeur) {
  auto* B = Create<TZelSpeedButton>(Fiche);
  B->SetName(Nom);
  // The button panel must already exist when this is called, hence the order in the constructor.
  B->SetParent(Fiche->PanelPourLesBoutons);
  // A height of 25 from 4 leaves 4 pixels below in the panel 33 high.
  B->SetBounds(0, 4, Largeur, 25);
  B->Font()->SetName("Arial");
  B->Font()->SetHeight(-12);
  B->Font()->SetStyle(Styles({fsBold}));
  B->Font()->SetColor(clBlack);
  B->SetModalResult(Resultat);
  B->SetVisible(false);
  return B;
}

}  // namespace

TZelMessageJPEG::TZelMessageJPEG(TComponent* Owner) : TForm(Owner) {
  SetName("ZelMessageJPEG");
  SetBorderStyle(bsDialog);
  TZelMessageJPEG::SetBounds(0, 0, 528, 237);
  Font()->SetName("MS Sans Serif");

  PanelPourLesImages = Panneau(this, this, "PanelPourLesImages");
  PanelPourLesImages->SetWidth(58);
  PanelPourLesImages->SetAlign(alLeft);
  ImageInformationND = Image(this, PanelPourLesImages, "ImageInformationND", "MSGINFORMATION");
  ImageConfirmationND = Image(this, PanelPourLesImages, "ImageConfirmationND", "MSGCONFIRMATION");
  ImageAideND = Image(this, PanelPourLesImages, "ImageAideND", "MSGAIDE");

  PanelTitreTexteScrollbar = Panneau(this, this, "PanelTitreTexteScrollbar");
  PanelTitreTexteScrollbar->SetColor(clWhite);
  // Starts at 58, where the picture panel ends. This is the fixed frame; PanelTitreEtTexte, which
  // holds both labels, moves inside it.
  PanelTitreTexteScrollbar->SetBounds(58, 4, 438, 118);
  PanelTitreEtTexte = Panneau(this, PanelTitreTexteScrollbar, "PanelTitreEtTexte");
  PanelTitreEtTexte->SetColor(clWhite);
  LabelTitre = Etiquette(this, PanelTitreEtTexte, "LabelTitre", true);
  LabelTexte = Etiquette(this, PanelTitreEtTexte, "LabelTexte", false);
  ScrollBarTitreEtTexte = Create<TScrollBar>(this);
  ScrollBarTitreEtTexte->SetName("ScrollBarTitreEtTexte");
  ScrollBarTitreEtTexte->SetKind(sbVertical);
  ScrollBarTitreEtTexte->SetParent(PanelTitreTexteScrollbar);
  ScrollBarTitreEtTexte->SetWidth(15);
  // The lambda keeps the form's address; the bar is created with the form as owner.
  ScrollBarTitreEtTexte->OnChange = [this](TObject* S) { ScrollBarTitreEtTexteChange(S); };

  PanelPourLesBoutons = Panneau(this, this, "PanelPourLesBoutons");
  PanelPourLesBoutons->SetHeight(33);
  PanelPourLesBoutons->SetAlign(alBottom);
  BoutonMDBYes = Bouton(this, "BoutonMDBYes", mrYes, 75);
  BoutonMDBNo = Bouton(this, "BoutonMDBNo", mrNo, 75);
  BoutonMDBCancel = Bouton(this, "BoutonMDBCancel", mrCancel, 75);
  BoutonMDBOk = Bouton(this, "BoutonMDBOk", mrOk, 75);
  BoutonMDBYesToAll = Bouton(this, "BoutonMDBYesToAll", mrYesToAll, 97);
  BoutonMDBNoToAll = Bouton(this, "BoutonMDBNoToAll", mrNoToAll, 97);
}

void TZelMessageJPEG::ScrollBarTitreEtTexteChange(TObject*) {
  // The panel goes up as the bar goes down: position 40 puts its top at -40, hiding the first 40
  // pixels.
  PanelTitreEtTexte->SetTop(-ScrollBarTitreEtTexte->Position());
}

TZelMessageForm::TZelMessageForm(TComponent* Owner) : TForm(Owner) {
  SetName("ZelMessageForm");
  // With no screen object the form keeps its default font.
  if (TScreen* Ecran = Screen()) Font()->Assign(*Ecran->MessageFont());
}

}  // namespace kz

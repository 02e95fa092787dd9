/*
 * Runs a modal text entry: SaisirTexteMemo makes the form, fills it, shows it and copies the text
 * back only when it ends with mrOk. AfterConstruction creates the controls without positions;
 * Disposer places them and runs again at each resize of the form or its panels. GTailleFicheMemo
 * links one entry to the next: DoHide stores the client size, which AfterConstruction and DoShow
 * apply.
 */
#include "controller/screens/SaisirMemo.h"

#include <algorithm>

#include "localisation/Traduction.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkin.h"

namespace kz {

namespace {

TPoint GTailleFicheMemo{539, 155};

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteOuFrancais(Cle, Francais); }

constexpr int32_t HauteurPanelBoutons = 32;
constexpr int32_t Marge = 6;

}  // namespace

TPoint TailleFicheMemo() { return GTailleFicheMemo; }
void DefinirTailleFicheMemo(TPoint Taille) { GTailleFicheMemo = Taille; }

TPoint TailleMinimaleFicheMemo(int32_t HauteurFiche, int32_t HauteurMemo, int32_t LargeurLibelle, int32_t LargeurFiche,
                               int32_t BordurePanel, int32_t LargeurPanel) {
  // The form's height less the memo's is everything around the memo, so 40 is the height left to
  // the memo. With a label of 200, a form of 545 x 185, a borderless panel of 539 and a memo 97
  // high: 200 + 545 - 539 = 206 wide, 185 - 97 + 40 = 128 high.
  return {LargeurLibelle + LargeurFiche + 2 * BordurePanel - LargeurPanel, HauteurFiche - HauteurMemo + 40};
}

KZ_IMPLEMENTER_CLASSE(TFicheMemo)

TFicheMemo::TFicheMemo(TComponent* Owner) : TVMSkinFormArrondie(Owner) {}

void TFicheMemo::AfterConstruction() {
  TVMSkinFormArrondie::AfterConstruction();
  SetName("FicheMemo");
  SetResizeable(true);
  VMSkinInformations()->SetVMSkinData(SkinDataPrincipale());
  FPanelBoutons = Create<TVMSkinPanel>(this);
  FPanelBoutons->SetName("PanelBoutons");
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(alBottom);
  FPanelBoutons->SetHeight(HauteurPanelBoutons);
  FPanelBoutons->SetBevelOuter(bvNone);
  FLabelRetourALaLigne = Create<TLabel>(this);
  FLabelRetourALaLigne->SetName("LabelRetourALaLigne");
  FLabelRetourALaLigne->SetParent(FPanelBoutons);
  FLabelRetourALaLigne->SetTransparent(true);
  FLabelRetourALaLigne->SetCaption(Texte("SaisirMemoAideRetourChariot", "Maj + Entrée pour aller à la ligne"));
  FImageResize = Create<TImage>(this);
  FImageResize->SetName("ImageResize");
  FImageResize->SetParent(FPanelBoutons);
  try {
    TPtr<TGraphic> Poignee(ChargerGraphiqueRessource<TVMPngObject>("RetaillageFenetre"));
    FImageResize->Picture()->SetGraphic(Poignee.get());
  } catch (const Exception&) {
    // Without its picture the grip still resizes.
  }
  FBtnAnnule = Create<TVMbsSkinButton>(this);
  FBtnAnnule->SetName("BtnAnnule");
  FBtnAnnule->SetParent(FPanelBoutons);
  FBtnAnnule->SetModalResult(mrCancel);
  // Escape presses this button, so ShowModal ends with mrCancel and the caller's text is left
  // alone.
  FBtnAnnule->SetCancel(true);
  FBtnAnnule->SetCaption(Texte("SaisirMemoAnnuler", "Annuler"));
  FBtnValider = Create<TVMbsSkinButton>(this);
  FBtnValider->SetName("BtnValider");
  FBtnValider->SetParent(FPanelBoutons);
  FBtnValider->SetModalResult(mrOk);
  FBtnValider->SetCaption(Texte("SaisirMemoValider", "Valider"));
  FPanelTitreEtMemo = Create<TVMSkinPanel>(this);
  FPanelTitreEtMemo->SetName("PanelTitreEtMemo");
  FPanelTitreEtMemo->SetParent(this);
  FPanelTitreEtMemo->SetAlign(alClient);
  FPanelTitreEtMemo->SetBevelOuter(bvNone);
  FLabelMemo = Create<TLabel>(this);
  FLabelMemo->SetName("LabelMemo");
  FLabelMemo->SetParent(FPanelTitreEtMemo);
  FLabelMemo->SetTransparent(true);
  FMemoTexte = Create<TVMSkinMemo>(this);
  FMemoTexte->SetName("MemoTexte");
  FMemoTexte->SetParent(FPanelTitreEtMemo);
  FSkinScrollBarMemo = Create<TVMbsSkinScrollBar>(this);
  FSkinScrollBarMemo->SetName("SkinScrollBarMemo");
  FSkinScrollBarMemo->SetKind(sbVertical);
  FSkinScrollBarMemo->SetParent(FPanelTitreEtMemo);
  FSkinScrollBarMemo->SetVisible(false);
  FMemoTexte->SetVScrollBar(FSkinScrollBarMemo);
  // Enter validates; Shift + Enter breaks the line.
  FMemoTexte->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
    // Set anew at each key down for the key press that follows: plain Enter and Shift + Enter both
    // arrive there as '\r', and only this flag tells them apart.
    FEntreeValidee = Key == VK_RETURN && !(Shift & ssShift);
    if (!FEntreeValidee) return;
    Key = 0;
    if (FBtnValider->Enabled()) FBtnValider->Click();
  };
  FMemoTexte->OnKeyPress = [this](TObject*, char& Key) {
    // The character of a plain Enter breaks no line: the key validated.
    if (Key == '\r' && FEntreeValidee) Key = 0;
    FEntreeValidee = false;
  };
  // Assigned once every control exists, since Disposer moves them all.
  FPanelBoutons->OnPostResize = [this](TObject*) { Disposer(); };
  FPanelTitreEtMemo->OnPostResize = [this](TObject*) { Disposer(); };
  SetClientWidth(GTailleFicheMemo.X);
  SetClientHeight(GTailleFicheMemo.Y);
}

void TFicheMemo::Disposer() {
  // A resize that comes before the memo is made places nothing.
  if (!FMemoTexte || !FPanelBoutons) return;
  const int32_t L = FPanelBoutons->ClientWidth(), H = FPanelBoutons->ClientHeight();
  const int32_t LargeurBouton = 90, HauteurBouton = 25, Haut = (H - HauteurBouton) / 2;
  // Placed from the right edge, the grip taking the last 14 pixels. For L = 539: grip at 525,
  // Valider at 431, Annuler at 335, and the label gets the 323 pixels left of it.
  FImageResize->SetBounds(L - 14, H - 14, 12, 12);
  FBtnValider->SetBounds(L - 18 - LargeurBouton, Haut, LargeurBouton, HauteurBouton);
  FBtnAnnule->SetBounds(L - 18 - 2 * LargeurBouton - Marge, Haut, LargeurBouton, HauteurBouton);
  FLabelRetourALaLigne->SetBounds(Marge, Haut + 6, std::max(0, FBtnAnnule->Left() - 2 * Marge), 16);
  const int32_t LP = FPanelTitreEtMemo->ClientWidth(), HP = FPanelTitreEtMemo->ClientHeight();
  FLabelMemo->SetBounds(Marge, Marge, LP - 2 * Marge, 16);
  const int32_t HautMemo = Marge + 20;
  // The memo gives up 16 pixels only while the bar shows. For LP = 539 it is then 511 wide and
  // ends at 517, where the bar starts; without the bar it is 527 wide. The floor of 10 keeps sizes
  // positive in a tiny form.
  const int32_t LargeurBarre = FSkinScrollBarMemo->Visible() ? 16 : 0;
  FMemoTexte->SetBounds(Marge, HautMemo, std::max(10, LP - 2 * Marge - LargeurBarre), std::max(10, HP - HautMemo));
  FSkinScrollBarMemo->SetBounds(LP - Marge - 16, HautMemo, 16, std::max(10, HP - HautMemo));
}

void TFicheMemo::Resize() {
  TVMSkinFormArrondie::Resize();
  Disposer();
}

void TFicheMemo::DoShow() {
  SetClientWidth(GTailleFicheMemo.X);
  SetClientHeight(GTailleFicheMemo.Y);
  // Laid out before the minimum is computed, because that minimum is measured from the memo's
  // current height.
  Disposer();
  const TPoint Minimum = TailleMinimaleFicheMemo(
      Height(), FMemoTexte->Height(), FLabelRetourALaLigne->Canvas()->TextWidth(FLabelRetourALaLigne->Caption()),
      Width(), FPanelBoutons->BorderWidth(), FPanelBoutons->Width());
  // At least 220 wide whatever the label's length: the two buttons, their gap and the grip's
  // margin take 204. The zeros set no maximum.
  SetConstraints({std::max(Minimum.X, 2 * 90 + 40), Minimum.Y, 0, 0});
  // A disabled memo cannot take the focus, so a text that is only shown starts on Annuler.
  SetActiveControl(FMemoTexte->Enabled() ? static_cast<TWinControl*>(FMemoTexte)
                                         : static_cast<TWinControl*>(FBtnAnnule));
  TVMSkinFormArrondie::DoShow();
}

void TFicheMemo::DoHide() {
  // Stored after a cancelled entry too, and as a client size because DoShow restores it with
  // SetClientWidth and SetClientHeight.
  GTailleFicheMemo = {ClientWidth(), ClientHeight()};
  TVMSkinFormArrondie::DoHide();
}

bool SaisirTexteMemo(const std::string& Titre, const std::string& Libelle, int32_t Gauche, int32_t Haut,
                     int32_t LongueurMax, std::string& Texte, bool Modifiable) {
  TPtr<TFicheMemo> Fiche(Create<TFicheMemo>(Application()));
  // (0, 0) means no position given; a single non-zero coordinate is enough to place the form.
  if (Gauche != 0 || Haut != 0) {
    Fiche->SetPosition(poDesigned);
    Fiche->SetBounds(Gauche, Haut, Fiche->Width(), Fiche->Height());
  } else {
    Fiche->SetPosition(poMainFormCenter);
  }
  Fiche->MemoTexte()->SetEnabled(Modifiable);
  Fiche->BtnValider()->SetEnabled(Modifiable);
  Fiche->SetCaption(Titre);
  Fiche->LabelMemo()->SetCaption(Libelle);
  Fiche->MemoTexte()->SetMaxLength(LongueurMax);
  // A limit of 0 or less keeps the whole starting text; a limit of 5 starts "Bonjour" as "Bonjo".
  Fiche->MemoTexte()->SetText(LongueurMax > 0 ? Texte.substr(0, static_cast<std::size_t>(LongueurMax)) : Texte);
  if (Fiche->ShowModal() != mrOk) return false;
  Texte = Fiche->MemoTexte()->Text();
  return true;
}

}  // namespace kz

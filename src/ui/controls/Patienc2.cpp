/*
 * Builds the wait form and holds the picture its instances display. The module's start function
 * loads that picture, so it has to run before a form is created for the image to be filled.
 * Showing the form stores the list of windows it disabled; hiding or destroying it hands that list
 * back and empties it.
 */
#include "ui/controls/Patienc2.h"

#include "platform/rtl/Modules.h"
#include "ui/controls/RessourcesImages.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TPatience2)

namespace {

TBitmap* GImageAttente = nullptr;

}  // namespace

void InitialiserModulePatienc2() {
  MessageDebug("Initialisation du module Patienc2.");
  // Frees the picture of an earlier call, so that initialising twice does not leak it.
  FreeAndNil(GImageAttente);
  GImageAttente = ChargerGraphiqueRessource<TBitmap>("PATIENCE2");
}

void FinaliserModulePatienc2() {
  MessageDebug("Finalisation du module Patienc2.");
  FreeAndNil(GImageAttente);
}

TPatience2::TPatience2(TComponent* Owner, const std::string& Texte) : TForm(Owner) {
  SetName("Patience2");
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetPosition(poMainFormCenter);
  SetCaption("Patientez 2");
  TPatience2::SetBounds(0, 0, 218, 49);

  FPanel = Create<TPanel>(this);
  FPanel->SetName("Panel1");
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetColor(clBlue);
  FPanel->SetBevelInner(bvLowered);

  FImage = Create<TImage>(this);
  FImage->SetName("Image1");
  FImage->SetParent(FPanel);
  FImage->SetBounds(3, 8, 38, 32);
  FImage->SetCenter(true);
  if (GImageAttente) FImage->Picture()->SetGraphic(GImageAttente);

  FTexte = Create<TLabel>(this);
  FTexte->SetName("Texte");
  // Automatic sizing stays off until the text is set, so that the bounds given below hold.
  FTexte->SetAutoSize(false);
  FTexte->SetParent(FPanel);
  FTexte->SetTransparent(true);
  FTexte->SetAlignment(taCenter);
  FTexte->SetWordWrap(true);
  FTexte->Font()->SetName("Arial");
  FTexte->Font()->SetHeight(-13);
  FTexte->Font()->SetStyle(Styles({fsBold}));
  FTexte->Font()->SetColor(clWhite);
  FTexte->SetBounds(48, 5, 160, 17);
  FTexte->SetCaption(Texte);
  // Sized in its width of 160, then given that width back (automatic sizing narrows a label to its
  // widest line) so that the text stays centred in it.
  FTexte->SetAutoSize(true);
  FTexte->SetWidth(160);
  // A label 33 high in a panel 49 high goes to top 8. One as tall as the panel or taller starts at
  // 0, so its first line stays visible.
  if (FTexte->Height() < FPanel->Height())
    FTexte->SetTop((FPanel->Height() - FTexte->Height()) / 2);
  else
    FTexte->SetTop(0);

  OnShow = [this](TObject* S) { FormShow(S); };
  OnHide = [this](TObject* S) { FormHide(S); };
}

void TPatience2::FormShow(TObject*) { FFenetres = DisableTaskWindows(nullptr); }

void TPatience2::FormHide(TObject*) {
  EnableTaskWindows(FFenetres);
  // Emptied so that BeforeDestruction, after a normal hide, does not enable the same windows
  // again.
  FFenetres.clear();
}

void TPatience2::BeforeDestruction() {
  EnableTaskWindows(FFenetres);
  FFenetres.clear();
  TForm::BeforeDestruction();
}

}  // namespace kz

#pragma once
// SaisirMemo: the multi-line text entry of the screens (TFicheMemo), a skinned rounded form with a
// title, a label, a skinned memo and two buttons, used to type a message to a user. Enter validates,
// Shift + Enter breaks the line. The form can be resized by its grip; its size is kept for the next
// entry while the program runs (539 x 155 at the start).
//
// Main thread only: the entry runs a nested loop while it is shown.
#include <cstdint>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinFormArrondie.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

// The size the memo form had when last hidden (539 x 155 before the first entry).
TPoint TailleFicheMemo();
void DefinirTailleFicheMemo(TPoint Taille);

// The smallest size the form may take: its height less the memo's plus 40 pixels; the label's width
// plus what the form has around the button panel (its width, plus twice the panel's border, less the
// panel's width).
TPoint TailleMinimaleFicheMemo(int32_t HauteurFiche, int32_t HauteurMemo, int32_t LargeurLibelle, int32_t LargeurFiche,
                               int32_t BordurePanel, int32_t LargeurPanel);

class TFicheMemo : public TVMSkinFormArrondie {
  KZ_CLASSE(TFicheMemo, TVMSkinFormArrondie)
 public:
  explicit TFicheMemo(TComponent* Owner);
  void AfterConstruction() override;

  TVMSkinPanel* PanelBoutons() const { return FPanelBoutons; }
  TLabel* LabelRetourALaLigne() const { return FLabelRetourALaLigne; }
  TVMbsSkinButton* BtnAnnule() const { return FBtnAnnule; }
  TVMbsSkinButton* BtnValider() const { return FBtnValider; }
  TLabel* LabelMemo() const { return FLabelMemo; }
  TVMSkinMemo* MemoTexte() const { return FMemoTexte; }

 protected:
  void DoShow() override;
  void DoHide() override;
  void Resize() override;

 private:
  void Disposer();
  TVMSkinPanel* FPanelBoutons = nullptr;
  TLabel* FLabelRetourALaLigne = nullptr;
  TImage* FImageResize = nullptr;
  TVMbsSkinButton* FBtnAnnule = nullptr;
  TVMbsSkinButton* FBtnValider = nullptr;
  TVMSkinPanel* FPanelTitreEtMemo = nullptr;
  TLabel* FLabelMemo = nullptr;
  TVMSkinMemo* FMemoTexte = nullptr;
  TVMbsSkinScrollBar* FSkinScrollBarMemo = nullptr;
  bool FEntreeValidee = false;  // the last key down was a plain Enter
};

// Asks for a text in the memo form: titled Titre, Libelle above the memo, at (Gauche, Haut) when
// either is not 0 (else centred on the main form), at most LongueurMax characters, starting with
// Texte. Without Modifiable the text is shown only. True when validated; Texte then holds the text.
bool SaisirTexteMemo(const std::string& Titre, const std::string& Libelle, int32_t Gauche, int32_t Haut,
                     int32_t LongueurMax, std::string& Texte, bool Modifiable);

}  // namespace kz

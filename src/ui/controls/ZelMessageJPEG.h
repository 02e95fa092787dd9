#pragma once
// The forms of the plain message box: the hidden template TZelMessageJPEG, whose panels are lent to
// each box for the time it is shown, and TZelMessageForm, the box itself.
#include <cstdint>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "ui/controls/VCLBtns.h"
#include "ui/controls/ZelPanel.h"

namespace kz {

class TZelMessageJPEG : public TForm {
  KZ_CLASSE(TZelMessageJPEG, TForm)
 public:
  explicit TZelMessageJPEG(TComponent* Owner);

  TZelPanel* PanelPourLesImages;
  TImage* ImageInformationND;
  TImage* ImageConfirmationND;
  TImage* ImageAideND;
  TZelPanel* PanelTitreTexteScrollbar;
  TZelPanel* PanelTitreEtTexte;
  TLabel* LabelTitre;
  TLabel* LabelTexte;
  TScrollBar* ScrollBarTitreEtTexte;
  TZelPanel* PanelPourLesBoutons;
  TZelSpeedButton* BoutonMDBYes;
  TZelSpeedButton* BoutonMDBNo;
  TZelSpeedButton* BoutonMDBCancel;
  TZelSpeedButton* BoutonMDBOk;
  TZelSpeedButton* BoutonMDBYesToAll;
  TZelSpeedButton* BoutonMDBNoToAll;
  // The width already taken by the buttons placed at the right end of the button panel.
  int32_t LargeurBoutons = 0;

  // Scrolls the title and the text with the scroll bar.
  void ScrollBarTitreEtTexteChange(TObject* Sender);
};

class TZelMessageForm : public TForm {
  KZ_CLASSE(TZelMessageForm, TForm)
 public:
  // Takes the screen's message font.
  explicit TZelMessageForm(TComponent* Owner);
};

}  // namespace kz

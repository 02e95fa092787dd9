#pragma once
// TPatienter: the plain wait window (a picture and a text strip), shown while an operation runs.
// Showing it disables every other window of the program; hiding it enables them again.
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "ui/controls/GraphicPanel.h"

namespace kz {

class TPatienter : public TForm {
  KZ_CLASSE(TPatienter, TForm)
 public:
  // The strip shows Texte; a text too wide for it widens the window to the text width plus 16.
  TPatienter(TComponent* Proprietaire, const std::string& Texte);

  // A form freed while shown enables the windows its show disabled.
  void BeforeDestruction() override;

  TPanel* Panel() const { return FPanel; }
  TImage* Image1() const { return FImage; }
  TGraphicPanel* Texte() const { return FTexte; }

 private:
  TPanel* FPanel;
  TImage* FImage;
  TGraphicPanel* FTexte;
  TTaskWindowList FFenetres;
};

}  // namespace kz

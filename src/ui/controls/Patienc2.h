#pragma once
// TPatience2: the small borderless wait form, a fixed picture and a text on a blue panel. Its caller
// creates it with the application as owner, shows it, repaints it, does its work, then hides and frees
// it. Showing it disables every other window of the program; hiding it enables them again.
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace kz {

class TPatience2 : public TForm {
  KZ_CLASSE(TPatience2, TForm)
 public:
  TPatience2(TComponent* Owner, const std::string& Texte);

  // A form freed while shown enables the windows its show disabled.
  void BeforeDestruction() override;

  TPanel* Panel1() const { return FPanel; }
  TImage* Image1() const { return FImage; }
  TLabel* Texte() const { return FTexte; }

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);

 private:
  TPanel* FPanel;
  TImage* FImage;
  TLabel* FTexte;
  TTaskWindowList FFenetres;
};

// The wait picture shared by every TPatience2: loaded at module start ("PATIENCE2", a bitmap resource)
// and freed at module end.
void InitialiserModulePatienc2();
void FinaliserModulePatienc2();

}  // namespace kz

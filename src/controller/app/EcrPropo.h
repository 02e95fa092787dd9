#pragma once
// The about box (TAboutBox): the logo, the product's title and version, and the maker's contact
// labels, one under the other, those without text left out; the web and mail labels open through the
// desktop's handler, web and mail links only.
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"

namespace kz {

class TAboutBox : public TVMSkinBoiteDeDialogue {
  KZ_CLASSE(TAboutBox, TVMSkinBoiteDeDialogue)
 public:
  explicit TAboutBox(TComponent* Owner, TVMbsSkinData* SkinData = nullptr);
  // The content, once the box has made its panels.
  void AfterConstruction() override;

  TImage* ImageLogo() const { return FImageLogo; }
  TLabel* ProductName() const { return FProductName; }
  TLabel* Version() const { return FVersion; }
  TLabel* Societe() const { return FSociete; }
  TLabel* BoitePostale() const { return FBoitePostale; }
  TLabel* LabelWeb() const { return FLabelWeb; }
  TLabel* LabelEMail() const { return FLabelEMail; }
  // The web label's text, or "mailto:" and the mail label's, when it is a web or mail link.
  void LabelWebClick();
  void LabelEMailClick();

 private:
  TLabel* Ligne(const char* Nom, const std::string& Texte, bool Gras = false);

  TImage* FImageLogo = nullptr;
  TLabel* FProductName = nullptr;
  TLabel* FVersion = nullptr;
  TLabel* FSociete = nullptr;
  TLabel* FBoitePostale = nullptr;
  TLabel* FLabelWeb = nullptr;
  TLabel* FLabelEMail = nullptr;
};

// Makes the about box on skin 1, shows it modally and frees it.
void AfficherAPropos();

}  // namespace kz

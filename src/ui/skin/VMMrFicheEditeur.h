#pragma once
// TVMMrFicheEditeur: the help box whose content is the rich-text editor frame, showing a help text
// (HTML) read only, or editable in design mode. Help texts are stored help boxes (resources of type
// "DFM", TEtatTraductionEditeur) of the language module or of the program.
#include <string>

#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMMrFiche.h"
#include "ui/skin/VMSkinCadreEditeur.h"

namespace kz {

class TVMMrFicheEditeur : public TVMCustomMrFiche {
  KZ_CLASSE(TVMMrFicheEditeur, TVMCustomMrFiche)
 public:
  // The help box with its Close button and its content frame of the help kind; then SetMode(Mode)
  // and, when a name is given, SetFichierRTF(FichierRTF).
  TVMMrFicheEditeur(TComponent* Owner, TVMModeEditeur Mode, TVMbsSkinData* SkinData,
                    const std::string& FichierRTF = "");
  void AfterConstruction() override;

  TVMSkinCadreEditeur* Cadre() const;
  TVMModeEditeur Mode() const { return FMode; }
  // The content frame's mode. In design mode the caption is edited in place: an edit control, made
  // once, lies over the title band (parent colour, the band's font and caption, no border), 2 pixels
  // below its top and 24 from its left, as wide as the band less 32 and as high as a line of its text
  // (auto-size; placed again when the box is laid out). Leaving design mode gives its text to the
  // caption and frees it.
  void SetMode(TVMModeEditeur V);
  // The caption edit of design mode, null in view mode.
  TEdit* EditionTitre() const { return FEditionTitre; }
  // The box's caption: the caption edit's text in design mode, the title band's otherwise. Writing
  // it lays the box out again, unless the box is being loaded (EnChargement).
  std::string Caption() const;
  void SetCaption(const std::string& Texte);
  // The content frame's help text being written (TVMSkinCadreEditeur::SetFichierRTF).
  std::string FichierRTF() const;
  void SetFichierRTF(const std::string& Nom);
  void SetTexteHtml(const std::string& Html);
  // The text and caption of the help box stored under that name ("DFM", the language module's
  // first): False, the box left as it was, when there is none or it cannot be read.
  bool ChargerAide(const std::string& Nom);

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;
  void Resize() override;

 private:
  TVMModeEditeur FMode;
  std::string FFichierInitial;
  void PlacerEditionTitre();
  TEdit* FEditionTitre = nullptr;
};

}  // namespace kz

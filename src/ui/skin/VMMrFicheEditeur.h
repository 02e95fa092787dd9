#pragma once
// TVMMrFicheEditeur: the help box whose content is the rich-text editor frame, showing a help text
// (HTML) read only, or editable in design mode. Help texts are stored help boxes (resources of type
// "DFM", TEtatTraductionEditeur) of the language module or of the program.
#include <string>

#include "ui/skin/VMMrFiche.h"
#include "ui/skin/VMSkinCadreEditeur.h"

namespace kz {

class TVMMrFicheEditeur : public TVMCustomMrFiche {
  KZ_CLASSE(TVMMrFicheEditeur, TVMCustomMrFiche)
 public:
  // The help box titled Titre with its Close button, its content frame of the help kind, in Mode,
  // showing Html.
  TVMMrFicheEditeur(TComponent* Owner, TVMModeEditeur Mode, TVMbsSkinData* SkinData, const std::string& Html = "",
                    const std::string& Titre = "");
  void AfterConstruction() override;

  TVMSkinCadreEditeur* Cadre() const;
  TVMModeEditeur Mode() const { return FMode; }
  void SetMode(TVMModeEditeur V);
  void SetTexteHtml(const std::string& Html);
  // The text and caption of the help box stored under that name ("DFM", the language module's
  // first): False, the box left as it was, when there is none or it cannot be read.
  bool ChargerAide(const std::string& Nom);

 private:
  TVMModeEditeur FMode;
  std::string FHtmlInitial;
};

}  // namespace kz

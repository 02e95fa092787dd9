#pragma once
// TVMMrFicheEditeur: the help box whose content is the rich-text editor frame, showing a help text
// (HTML) read only, or editable in design mode. Help texts are resources of type "AIDE" of the
// program or of its language module.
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
  // The help text of that name ("AIDE", the language module's first): False, the box left as it was,
  // when there is none.
  bool ChargerAide(const std::string& Nom);

 private:
  TVMModeEditeur FMode;
  std::string FHtmlInitial;
};

}  // namespace kz

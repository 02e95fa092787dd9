#pragma once
// TVMCustomMrFiche / TVMMrFiche: the help box, an information box with a yellow title and the help
// character's picture, never queued.
#include "ui/skin/VMMessages.h"

namespace kz {

class TVMCustomMrFiche : public TVMMessagesInformations {
  KZ_CLASSE(TVMCustomMrFiche, TVMMessagesInformations)
 public:
  explicit TVMCustomMrFiche(TComponent* Owner, const std::string& Caption = "", const TClass* ClasseFrame = nullptr,
                            TVMbsSkinData* SkinData = nullptr);

 protected:
  void AppliquerStyle() override;
  // The fourth 18 x 18 picture of the help character's strip.
  void ChargerImage() override;
};

class TVMMrFiche : public TVMCustomMrFiche {
  KZ_CLASSE(TVMMrFiche, TVMCustomMrFiche)
 public:
  using TVMCustomMrFiche::TVMCustomMrFiche;
};

}  // namespace kz

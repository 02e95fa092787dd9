/*
 * Forwards the skinned controls' questions to the application through one global pointer, which is
 * never freed here. Each forwarding function tests the pointer when called, so a control may ask
 * before the application is installed or after it is removed. DefinirApplicationSkin hands back
 * the previous pointer so that its caller can restore it.
 */
#include "ui/skin/ApplicationSkin.h"

namespace kz {

namespace {
IApplicationSkin* GApplication = nullptr;
}

IApplicationSkin* DefinirApplicationSkin(IApplicationSkin* Application) {
  IApplicationSkin* Ancienne = GApplication;
  GApplication = Application;
  return Ancienne;
}

IApplicationSkin* ApplicationSkin() { return GApplication; }

TVMbsSkinData* SkinDataParIndex(uint8_t Numero) {
  return GApplication ? GApplication->SkinDataParIndex(Numero) : nullptr;
}
TVMbsSkinData* SkinDataPrincipale() { return GApplication ? GApplication->SkinDataPrincipale() : nullptr; }
std::string TitreApplicationSkin() { return GApplication ? GApplication->Titre() : std::string(); }
std::string TitreDepuisRessource(const std::string& NomRessource) {
  return GApplication ? GApplication->TitreDepuisRessource(NomRessource) : std::string();
}
void AfficherTexte(const std::string& IdentifiantAide) {
  if (GApplication && !IdentifiantAide.empty()) GApplication->AfficherTexte(IdentifiantAide);
}

}  // namespace kz

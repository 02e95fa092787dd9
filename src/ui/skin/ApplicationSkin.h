#pragma once
// The upward hook from the skinned controls to the application: the few things they ask of it, which
// the application installs at start-up (and gives back when it ends). Without an application the
// answers are empty: no skin data, an empty title and help text, no help shown.
#include <cstdint>
#include <string>

namespace kz {

class TVMbsSkinData;

class IApplicationSkin {
 public:
  // The skin at position Numero AND 0x7F, null when there is none.
  virtual TVMbsSkinData* SkinDataParIndex(uint8_t Numero) = 0;
  // The skin data skinned controls take by default.
  virtual TVMbsSkinData* SkinDataPrincipale() = 0;
  // The product title.
  virtual std::string Titre() = 0;
  // The hint text of a help identifier (empty when it has none).
  virtual std::string TitreDepuisRessource(const std::string& NomRessource) = 0;
  // Shows the help of an identifier (an empty one does nothing).
  virtual void AfficherTexte(const std::string& IdentifiantAide) = 0;

 protected:
  ~IApplicationSkin() = default;
};

// Installs the application's answers (null: none); returns what was installed before.
IApplicationSkin* DefinirApplicationSkin(IApplicationSkin* Application);
IApplicationSkin* ApplicationSkin();

// The hook's answers, empty without an application.
TVMbsSkinData* SkinDataParIndex(uint8_t Numero);
TVMbsSkinData* SkinDataPrincipale();
std::string TitreApplicationSkin();
std::string TitreDepuisRessource(const std::string& NomRessource);
void AfficherTexte(const std::string& IdentifiantAide);

}  // namespace kz

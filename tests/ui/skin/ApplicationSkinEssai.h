#pragma once
// For the skinned components' tests: an application's answers to the skinned controls
// (ApplicationSkin.h) that record the help shown, and the skin file the build draws, loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

class TApplicationEssai final : public IApplicationSkin {
 public:
  TVMbsSkinData* SkinDataParIndex(uint8_t Numero) override { return (Numero & 0x7F) == 1 ? Principale : nullptr; }
  TVMbsSkinData* SkinDataPrincipale() override { return SkinDataParIndex(1); }
  std::string Titre() override { return "KALZANE 2008 "; }
  std::string TitreDepuisRessource(const std::string& Nom) override { return "Aide de " + Nom; }
  void AfficherTexte(const std::string& Identifiant) override { Montres.push_back(Identifiant); }
  TVMbsSkinData* Principale = nullptr;
  std::vector<std::string> Montres;
};

// The title the desktop controller gives its skinned controls: its product title, in one part.
inline const char* const TitreProgrammeEssai = "KALZANE 2008";

// For a test program whose windows should read as the running program's ("Confirmation - KALZANE
// 2008"): the skinned controls' hook answers the program's title for the whole run; no skin data, no
// help. A test that installs an application of its own gives this one back.
class TEnvironnementApplicationProgramme final : public ::testing::Environment, public IApplicationSkin {
 public:
  void SetUp() override { FAvant = DefinirApplicationSkin(this); }
  void TearDown() override { DefinirApplicationSkin(FAvant); }
  TVMbsSkinData* SkinDataParIndex(uint8_t) override { return nullptr; }
  TVMbsSkinData* SkinDataPrincipale() override { return nullptr; }
  std::string Titre() override { return TitreProgrammeEssai; }
  std::string TitreDepuisRessource(const std::string&) override { return {}; }
  void AfficherTexte(const std::string&) override {}

 private:
  IApplicationSkin* FAvant = nullptr;
};

// The skin file of the build (KZ_FICHIER_SKIN), loaded; with Olive, its first scheme given.
inline TPtr<TVMbsSkinData> SkinConstruit(bool Olive = false) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  const TOuEchec<> Charge = Skin->ChargerFichier(KZ_FICHIER_SKIN);
  EXPECT_TRUE(Charge) << Charge.Echec().Message;
  if (Olive) Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  return Skin;
}

}  // namespace kz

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

// The skin file of the build (KZ_FICHIER_SKIN), loaded; with Olive, its first scheme given.
inline TPtr<TVMbsSkinData> SkinConstruit(bool Olive = false) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  std::string Erreur;
  EXPECT_TRUE(Skin->ChargerFichier(KZ_FICHIER_SKIN, Erreur)) << Erreur;
  if (Olive) Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  return Skin;
}

}  // namespace kz

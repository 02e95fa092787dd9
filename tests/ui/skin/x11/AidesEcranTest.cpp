// Every help box the French language module stores, rebuilt from its resource and shown on the build's
// skin as the screen shows it (window shapes included): its caption and text are there (with what a
// screen's help must tell), and KZ_REGENERER_REFERENCES=1 keeps each picture in docs/images as
// aide-<identifier>.png.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "platform/os/Ressources.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMCadreTraductionEditeur.h"
#include "ui/skin/VMMrFicheEditeur.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

TEST(AidesEcran, EveryStoredHelpBoxShowsItsCaptionAndText) {
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  const auto Charge = ChargerModuleDonnees((fs::path(KZ_FICHIER_SKIN).parent_path() / "Francais.kzl").string());
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  const THandleModule Module = *Charge;
  const THandleModule Avant = FindResourceHInstance(HInstance());
  DefinirModuleRessources(HInstance(), Module);
  const TPtr<TVMbsSkinData> Skin = SkinConstruit(true);
  // What a help must tell for its screen to be used without a surprise, by identifier.
  const std::map<std::string, std::vector<std::string>> ADire = {
      // A password typed over the default one moves the entry on to the next user who still has it.
      {"MFicheUtilisateurs", {"utilisateur suivant dont le mot de"}},
  };
  int Nombre = 0;
  for (const auto& Entree : fs::directory_iterator(fs::path(Source) / "assets/aides/francais")) {
    if (Entree.path().extension() != ".html") continue;
    const std::string Id = Entree.path().stem().string();
    SCOPED_TRACE(Id);
    ++Nombre;
    TPtr<TVMTraductionEditeur> E(Create<TVMTraductionEditeur>(Application(), true, Skin.get()));
    ASSERT_TRUE(E->ChargerRessourceFiche(Id));
    auto* Boite = dynamic_cast<TVMMrFicheEditeur*>(E->Boite());
    ASSERT_NE(Boite, nullptr);
    EXPECT_EQ(Boite->Titre().rfind("Aide - ", 0), 0u) << Boite->Titre();
    EXPECT_EQ(Boite->ContenuLargeur(), 480);
    EXPECT_GT(E->Cadre()->Editeur()->Texte().size(), 200u);
    if (const auto Dire = ADire.find(Id); Dire != ADire.end()) {
      for (const std::string& Phrase : Dire->second) {
        EXPECT_NE(E->Cadre()->Editeur()->Texte().find(Phrase), std::string::npos) << Phrase;
      }
    }
    Boite->Show();
    const QImage I = CapturerEcran(*Boite);
    EXPECT_EQ(I.width(), Boite->Width());
    if (std::getenv("KZ_REGENERER_REFERENCES"))
      I.save(QString::fromStdString((fs::path(Source) / "docs/images" / ("aide-" + Id + ".png")).string()));
    Boite->Hide();
  }
  EXPECT_GE(Nombre, 5);
  DefinirModuleRessources(HInstance(), Avant == HInstance() ? 0 : Avant);
  LibererModule(Module);
}

}  // namespace
}  // namespace kz

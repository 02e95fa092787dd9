// The French language module and Config.lng that the build places next to the programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "localisation/ChangementDeLangue.h"
#include "localisation/SourcesTraduction.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

std::vector<TEntreeChaines> ChainesDuModule(THandleModule Module) {
  std::string Ressource;
  EXPECT_TRUE(LireRessource(Module, "RCDATA", "CHAINES", Ressource));
  return AnalyserChaines(Ressource);
}

TEST(ModuleFrancais, ConfigLngChoosesTheFrenchModuleForEveryLocale) {
  const TInstallation<DefinirRepertoireDonnees> Repertoire(RepertoireProgramme());
  LibererConfigurationLangue();
  for (const char* Locale : {"fr_FR.UTF-8", "fr_CA", "en_US", "C"}) {
    std::string Nom;
    NomModuleDeLangue(Locale, Nom);
    EXPECT_EQ(Nom, RepertoireProgramme() + "/Francais.kzl") << Locale;
  }
  std::string Chemin = "avant";
  CheminMiseAJour(Chemin);
  EXPECT_EQ(Chemin, "");  // no refresh address is shipped
  LibererConfigurationLangue();
}

TEST(ModuleFrancais, TheModuleHoldsTheTextsOfItsSource) {
  const auto Charge = ChargerModuleDonnees(RepertoireProgramme() + "/Francais.kzl");
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  const THandleModule Module = *Charge;
  const auto Entrees = ChainesDuModule(Module);
  LibererModule(Module);

  std::map<std::string, std::string> Textes;
  for (const TEntreeChaines& E : Entrees) EXPECT_TRUE(Textes.emplace(E.Cle, E.TexteUTF8).second) << E.Cle;
  EXPECT_EQ(Textes["EslPrincipalPreferences"],
            "Pr\xc3\xa9"
            "f\xc3\xa9rences");
  EXPECT_EQ(Textes["EslParametresControleurPortEcouteUDP"],
            "Port d'\xc3\xa9"
            "coute UDP  :");
  EXPECT_EQ(Textes["EslParametresControleurCommentaire"],
            "Pour toute modification, le contr\xc3\xb4leur doit \xc3\xaatre arr\xc3\xaat\xc3\xa9.");
  EXPECT_EQ(Textes["SupConstUtilisateurs1"], "Utilisateurs");
  // The end of the main window's title while a user is logged in ("... - SPR connecté").
  EXPECT_EQ(Textes["EslPrincipalConnecte"], "connect\xc3\xa9");
  // The import's question: the plannings go with the rest, and the connected programs are cut.
  EXPECT_EQ(Textes["ListeUtilisateursEcraserConfigActuelle"],
            "Les utilisateurs, les profils, les affectations, les profils serveurs et leurs plannings actuels "
            "seront remplac\xc3\xa9s par ceux de KZ 5.0 : un planning que le fichier ne contient pas sera "
            "supprim\xc3\xa9.");
  EXPECT_EQ(Textes["ListeUtilisateursKZVaArreterControleur"],
            "Le contr\xc3\xb4leur va \xc3\xaatre arr\xc3\xaat\xc3\xa9 pendant la r\xc3\xa9"
            "cup\xc3\xa9ration : les programmes connect\xc3\xa9s seront d\xc3\xa9"
            "connect\xc3\xa9s.");
  // A key with accents is looked up as the program holds it (Windows-1252).
  EXPECT_EQ(Textes["SupConstAccèderALeurOccupation"],
            "Acc\xc3\xa9"
            "der \xc3\xa0 leur occupation");

  // Every line of the source made it, and nothing else.
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  if (!Source) GTEST_SKIP() << "KZ_SOURCE_DIR not set";
  std::ifstream Fichier(std::string(Source) + "/assets/langue/francais/chaines.txt");
  ASSERT_TRUE(Fichier);
  std::set<std::string> Clefs;
  std::string Ligne;
  while (std::getline(Fichier, Ligne))
    if (!Ligne.empty() && Ligne[0] != '#') Clefs.insert(Utf8VersCp1252(Ligne.substr(0, Ligne.find('='))));
  EXPECT_EQ(Clefs.size(), Textes.size());
  for (const std::string& Cle : Clefs) EXPECT_EQ(Textes.count(Cle), 1u) << Cle;
}

TEST(ModuleFrancais, TheStartUpInstalledItAsTheProgramsResourceModule) {
  if (const char* Donnees = std::getenv("KZ_DONNEES"); Donnees && *Donnees)
    GTEST_SKIP() << "the data folder is not the program's";
  const THandleModule Ressources = FindResourceHInstance(HInstance());
  ASSERT_NE(Ressources, HInstance());
  EXPECT_EQ(NomFichierModule(Ressources), RepertoireProgramme() + "/Francais.kzl");
  EXPECT_FALSE(ChainesDuModule(Ressources).empty());
}

}  // namespace
}  // namespace kz

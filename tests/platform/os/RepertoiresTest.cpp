#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/Repertoires.h"

namespace kz {
namespace {

TEST(Repertoires, TheDataFolderIsSetThenEnvironmentThenProgramFolder) {
  const std::string Programme = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  ::unsetenv("KZ_DONNEES");
  DefinirRepertoireDonnees("");
  EXPECT_EQ(RepertoireProgramme(), Programme);
  EXPECT_EQ(CheminProgramme(), std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(RepertoireDonnees(), Programme);

  ::setenv("KZ_DONNEES",
           "/srv/donn\xc3\xa9"
           "es/",
           1);                                     // the system's UTF-8
  EXPECT_EQ(RepertoireDonnees(), "/srv/données");  // the core's Windows-1252
  EXPECT_EQ(FichierDonnees("controleur.txt"), "/srv/données/controleur.txt");

  DefinirRepertoireDonnees("/tmp/essai/");
  EXPECT_EQ(RepertoireDonnees(), "/tmp/essai");
  EXPECT_EQ(FichierDonnees("Config.lng"), "/tmp/essai/Config.lng");
  DefinirRepertoireDonnees("/");
  EXPECT_EQ(FichierDonnees("x"), "/x");

  DefinirRepertoireDonnees("");
  ::unsetenv("KZ_DONNEES");
  EXPECT_EQ(RepertoireDonnees(), Programme);
}

TEST(Repertoires, PathsCrossToTheSystemAsUtf8) {
  EXPECT_EQ(CheminVersSysteme("/données/€"),
            "/donn\xc3\xa9"
            "es/\xe2\x82\xac");
  EXPECT_EQ(CheminDepuisSysteme("/donn\xc3\xa9"
                                "es/\xe2\x82\xac"),
            "/données/€");
  EXPECT_EQ(CheminDepuisSysteme("/\xe4\xb8\x80"), "/?");
}

}  // namespace
}  // namespace kz

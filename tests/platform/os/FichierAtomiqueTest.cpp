#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/FichierAtomique.h"

namespace kz {
namespace {

class TFichierAtomique : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-atomique-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
  }
  void TearDown() override { std::filesystem::remove_all(Dossier); }
  static std::string Lire(const std::string& Chemin) {
    std::ifstream F(Chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  std::size_t NombreFichiers() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(Dossier), std::filesystem::directory_iterator()));
  }
  std::string Dossier;
};

TEST_F(TFichierAtomique, CreatesThenReplacesWithoutLeavingTemporaryFiles) {
  const std::string Chemin = Dossier + "/controleur.txt";
  ASSERT_TRUE(EcrireFichierAtomique(Chemin, "une ligne bien plus longue que la suivante\r\n"));
  ASSERT_TRUE(EcrireFichierAtomique(Chemin, std::string("court\0x", 7), 0600));
  EXPECT_EQ(Lire(Chemin), std::string("court\0x", 7));
  struct stat Etat;
  ASSERT_EQ(::stat(Chemin.c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 0777, 0600u);
  EXPECT_EQ(NombreFichiers(), 1u);
}

TEST_F(TFichierAtomique, AFailureLeavesTheTargetAsItWas) {
  // The target is a folder: the rename fails and the temporary file goes.
  const std::string Chemin = Dossier + "/cible";
  std::filesystem::create_directory(Chemin);
  std::filesystem::create_directory(Chemin + "/occupe");
  EXPECT_FALSE(EcrireFichierAtomique(Chemin, "x"));
  EXPECT_TRUE(std::filesystem::is_directory(Chemin));
  EXPECT_EQ(NombreFichiers(), 1u);
  // A missing folder.
  EXPECT_FALSE(EcrireFichierAtomique(Dossier + "/absent/fichier", "x"));
  EXPECT_FALSE(EcrireFichierAtomique("", "x"));
}

TEST_F(TFichierAtomique, AWriteCutShortByAFullDiskLeavesThePreviousFileWhole) {
  const std::string Chemin = Dossier + "/controleur.txt";
  ASSERT_TRUE(EcrireFichierAtomique(Chemin, "avant\r\n"));
  std::string Vus;
  DefinirPanneEcritureAtomique([&](const std::string& Cible) -> std::optional<std::size_t> {
    Vus = Cible;
    return 3;
  });
  errno = 0;
  const bool Ecrit = EcrireFichierAtomique(Chemin, "une ligne bien plus longue\r\n");
  const int Erreur = errno;
  DefinirPanneEcritureAtomique(nullptr);
  EXPECT_FALSE(Ecrit);
  EXPECT_EQ(Erreur, ENOSPC);
  EXPECT_EQ(Vus, Chemin);
  EXPECT_EQ(Lire(Chemin), "avant\r\n");
  EXPECT_EQ(NombreFichiers(), 1u);
  // The seam gone, writes go through again.
  ASSERT_TRUE(EcrireFichierAtomique(Chemin, "après\r\n"));
  EXPECT_EQ(Lire(Chemin), "après\r\n");
}

TEST_F(TFichierAtomique, OnlyTheTemporariesOfAReplacementCutShortAreRemoved) {
  const std::string Chemin = Dossier + "/annuaire";
  const auto Creer = [&](const std::string& Nom) { std::ofstream(Dossier + "/" + Nom) << "x"; };
  Creer("annuaire");
  Creer("annuaire.temporaire-a1B2c3");  // left by a killed save
  Creer("annuaire.temporaire-Zz9Zz9");
  // Anything else stays: a copy kept aside, a name of another length or with other characters,
  // another file's temporary, and a folder.
  for (const char* Nom : {"annuaire.illisible", "annuaire.temporaire-abcde", "annuaire.temporaire-abcdefg",
                          "annuaire.temporaire-ab.def", "autre.temporaire-a1B2c3", "annuaire.backup"})
    Creer(Nom);
  std::filesystem::create_directory(Dossier + "/annuaire.temporaire-dossie");
  EXPECT_EQ(SupprimerTemporairesAbandonnes(Chemin), 2);
  EXPECT_EQ(NombreFichiers(), 8u);
  EXPECT_FALSE(std::filesystem::exists(Dossier + "/annuaire.temporaire-a1B2c3"));
  EXPECT_TRUE(std::filesystem::exists(Chemin));
  EXPECT_EQ(SupprimerTemporairesAbandonnes(Dossier + "/absent/annuaire"), 0);
}

}  // namespace
}  // namespace kz

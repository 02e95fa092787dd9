/*
 * Checks where settings and read-only files are looked for, how the data folder is created, and
 * how paths change encoding at the system boundary. The fixture clears the environment variables
 * and the folder set by DefinirRepertoireDonnees, hands the test a fresh temporary directory, and
 * undoes it all afterwards. The tests change a variable or the set folder and expect the very next
 * call to follow, so a result kept from an earlier call would fail here. The encoding test needs
 * none of this state and runs without the fixture.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

// The variables the data folder is chosen from, set (or unset) for one test.
class RepertoiresEnvironnement : public ::testing::Test {
 protected:
  // Saving, clearing and restoring all run from this list, so a variable that a test sets without
  // naming it here would leak into the tests that follow.
  static constexpr const char* Noms[] = {"KZ_DONNEES", "STATE_DIRECTORY", "XDG_DATA_HOME", "HOME"};
  void SetUp() override {
    // The values are copied into strings before the unsetenv loop, because a pointer from getenv
    // need not stay valid once the environment changes.
    for (const char* Nom : Noms)
      if (const char* V = std::getenv(Nom)) FAnciennes.emplace_back(Nom, V);
    for (const char* Nom : Noms) ::unsetenv(Nom);
    DefinirRepertoireDonnees("");
    // A writable array, since mkdtemp replaces the X characters in place.
    char Modele[] = "/tmp/kz-repertoires-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
  }
  void TearDown() override {
    DefinirRepertoireDonnees("");
    for (const char* Nom : Noms) ::unsetenv(Nom);
    // Puts back just the variables that were set before. One that was absent stays unset thanks to
    // the loop above, and one that was set but empty returns as empty, since getenv gave a
    // non-null pointer for it.
    for (const auto& [Nom, Valeur] : FAnciennes) ::setenv(Nom.c_str(), Valeur.c_str(), 1);
    std::error_code Erreur;
    // The error_code overload does not throw on a file system error, so a failed cleanup does not
    // fail the test.
    std::filesystem::remove_all(FDossier, Erreur);
  }
  std::filesystem::path FDossier;

 private:
  std::vector<std::pair<std::string, std::string>> FAnciennes;
};

TEST_F(RepertoiresEnvironnement, TheDataFolderComesFromTheFirstVariableSetThenTheHome) {
  struct Cas {
    const char* KzDonnees;
    const char* Etat;
    const char* Xdg;
    const char* Maison;
    const char* Attendu;
  };
  // A null pointer means unset and "" means set but empty; both must let the next variable decide.
  // The first two variables name the folder itself, while XDG_DATA_HOME gets "/kalzane" added and
  // HOME "/.local/share/kalzane". Of a STATE_DIRECTORY list, the part before the colon counts.
  const Cas Table[] = {
      {"/srv/kz/", "/var/lib/kalzane", "/x", "/home/a", "/srv/kz"},
      {"", "/var/lib/kalzane", "/x", "/home/a", "/var/lib/kalzane"},
      {nullptr, "/var/lib/kalzane:/var/lib/autre", "/x", "/home/a", "/var/lib/kalzane"},
      {nullptr, nullptr, "/x/", "/home/a", "/x/kalzane"},
      {nullptr, "", "relatif", "/home/a", "/home/a/.local/share/kalzane"},  // a relative XDG folder is ignored
      {nullptr, nullptr, nullptr, "/home/a/", "/home/a/.local/share/kalzane"},
  };
  for (const Cas& C : Table) {
    const std::pair<const char*, const char*> Valeurs[] = {
        {"KZ_DONNEES", C.KzDonnees}, {"STATE_DIRECTORY", C.Etat}, {"XDG_DATA_HOME", C.Xdg}, {"HOME", C.Maison}};
    // Unsetting matters as much as setting: a value left by the previous row would win over the
    // one under test.
    for (const auto& [Nom, Valeur] : Valeurs)
      if (Valeur)
        ::setenv(Nom, Valeur, 1);
      else
        ::unsetenv(Nom);
    EXPECT_EQ(RepertoireDonnees(), C.Attendu) << C.Attendu;
  }
  // The folder a program sets wins over them all; the empty text gives the environment back.
  DefinirRepertoireDonnees("/tmp/essai/");
  EXPECT_EQ(RepertoireDonnees(), "/tmp/essai");
  EXPECT_EQ(FichierDonnees("Config.lng"), "/tmp/essai/Config.lng");
  DefinirRepertoireDonnees("/");
  // The root keeps its slash, yet joining must not double it: "/x", not "//x".
  EXPECT_EQ(FichierDonnees("x"), "/x");
  DefinirRepertoireDonnees("");
  // HOME is still "/home/a/" from the last row of the table, the other three being unset.
  EXPECT_EQ(RepertoireDonnees(), "/home/a/.local/share/kalzane");
}

TEST_F(RepertoiresEnvironnement, WithoutHomeTheAccountsHomeServes) {
  const passwd* Compte = ::getpwuid(::getuid());
  ASSERT_NE(Compte, nullptr);
  EXPECT_EQ(RepertoirePersonnel(), Compte->pw_dir);
  EXPECT_EQ(RepertoireDonnees(), std::string(Compte->pw_dir) + "/.local/share/kalzane");
}

TEST_F(RepertoiresEnvironnement, TheEnvironmentsBytesBecomeTheCoresWindows1252) {
  ::setenv("KZ_DONNEES",
           "/srv/donn\xc3\xa9"
           "es/",
           1);                                     // the system's UTF-8
  EXPECT_EQ(RepertoireDonnees(), "/srv/données");  // the core's Windows-1252
  EXPECT_EQ(FichierDonnees("controleur.txt"), "/srv/données/controleur.txt");
}

TEST_F(RepertoiresEnvironnement, AMissingDataFolderIsMadeOwnerOnlyWithItsParents) {
  ::setenv("XDG_DATA_HOME", (FDossier / "xdg").c_str(), 1);
  const TOuEchec<> Prepare = PreparerRepertoireDonnees();
  ASSERT_TRUE(Prepare) << Prepare.Echec().Message;
  for (const auto& Dossier : {FDossier / "xdg", FDossier / "xdg" / "kalzane"}) {
    ASSERT_TRUE(std::filesystem::is_directory(Dossier));
    struct stat Etat;
    ASSERT_EQ(::stat(Dossier.c_str(), &Etat), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type that
    // st_mode also carries.
    EXPECT_EQ(Etat.st_mode & 07777, 0700u) << Dossier;
  }
  // An existing folder is kept as it is.
  std::filesystem::permissions(FDossier / "xdg" / "kalzane", std::filesystem::perms::owner_all |
                                                                 std::filesystem::perms::group_read |
                                                                 std::filesystem::perms::group_exec);
  ASSERT_TRUE(PreparerRepertoireDonnees());
  struct stat Etat;
  ASSERT_EQ(::stat((FDossier / "xdg" / "kalzane").c_str(), &Etat), 0);
  // 0750 is what was set by hand just above; a second call that forced its own mode would give
  // 0700.
  EXPECT_EQ(Etat.st_mode & 07777, 0750u);
  // A file in the way is refused with the system's reason.
  std::ofstream(FDossier / "fichier") << "x";
  ::setenv("KZ_DONNEES", (FDossier / "fichier").c_str(), 1);
  const TOuEchec<> Fichier = PreparerRepertoireDonnees();
  ASSERT_FALSE(Fichier);
  EXPECT_EQ(Fichier.Echec().Code, CE_Ecriture);
  EXPECT_EQ(Fichier.Echec().Message, SysErrorMessage(ENOTDIR));
  ::setenv("KZ_DONNEES", (FDossier / "fichier" / "sous").c_str(), 1);
  EXPECT_FALSE(PreparerRepertoireDonnees());
}

TEST_F(RepertoiresEnvironnement, ReadOnlyFilesAreTakenFromTheDataFolderThenTheInstallation) {
  const std::string Programme = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(RepertoireProgramme(), Programme);
  EXPECT_EQ(CheminProgramme(), std::filesystem::read_symlink("/proc/self/exe").string());
  const std::vector<std::string> Installation = RepertoiresInstallation();
  ASSERT_EQ(Installation.size(), 2u);
  EXPECT_EQ(Installation[0], Programme);
  // The second folder is a sibling of the program's: a program in /opt/kz/bin gives
  // /opt/kz/share/kalzane.
  EXPECT_EQ(Installation[1], std::filesystem::path(Programme).parent_path().string() + "/share/kalzane");

  // The test program's folder holds no file of that name; the data folder holds one.
  const std::string Nom = "kz-essai-lecture-seule.txt";
  DefinirRepertoireDonnees(FDossier.string());
  // An empty path means not found.
  EXPECT_EQ(FichierInstallation(Nom), "");
  EXPECT_EQ(FichierDonneesOuInstallation(Nom), "");
  std::ofstream(FDossier / Nom) << "x";
  EXPECT_EQ(FichierDonneesOuInstallation(Nom), (FDossier / Nom).string());
  EXPECT_EQ(TexteRepertoiresRecherche(),
            Citer(FDossier.string()) + ", " + Citer(Installation[0]) + ", " + Citer(Installation[1]));
  // A file next to the program: the build places the language files there.
  DefinirRepertoireDonnees((FDossier / "vide").string());
  // The folder "vide" is never created, so the search has to go on to the installation.
  EXPECT_EQ(FichierInstallation("Config.lng"), Programme + "/Config.lng");
  EXPECT_EQ(FichierDonneesOuInstallation("Config.lng"), Programme + "/Config.lng");
}

TEST(Repertoires, PathsCrossToTheSystemAsUtf8) {
  EXPECT_EQ(CheminVersSysteme("/données/€"),
            "/donn\xc3\xa9"
            "es/\xe2\x82\xac");
  EXPECT_EQ(CheminDepuisSysteme("/donn\xc3\xa9"
                                "es/\xe2\x82\xac"),
            "/données/€");
  // U+4E00 has no place in Windows-1252: its three bytes become a single "?", so this direction
  // can lose information.
  EXPECT_EQ(CheminDepuisSysteme("/\xe4\xb8\x80"), "/?");
}

}  // namespace
}  // namespace kz

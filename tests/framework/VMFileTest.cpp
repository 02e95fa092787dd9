/*
 * Checks the file helpers against a real temporary directory, with paths held in Windows-1252 and
 * converted by CheminVersSysteme before the test itself opens or stats the files it named. The
 * fixture gives each test a fresh directory and removes it afterwards. Tests that need files make
 * them through Creer, then compare what TFile, TDirectory, TPath or CopierFichier answer with what
 * the system sees.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/VMDirectory.h"
#include "framework/VMFile.h"
#include "framework/VMPath.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

class Fichiers : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-fichiers-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;  // ASCII, so the same in Windows-1252 and in the system's UTF-8
  }
  void TearDown() override { fs::remove_all(FDossier); }

  // A file named in Windows-1252, created through the system's name for it.
  std::string Creer(const std::string& Nom, const std::string& Contenu) {
    const std::string Chemin = FDossier + "/" + Nom;
    // The temporary stream is destroyed at the end of this statement, so the contents are flushed
    // and the file is closed before the path is returned.
    std::ofstream(CheminVersSysteme(Chemin), std::ios::binary) << Contenu;
    return Chemin;
  }
  static std::string Lire(const std::string& Chemin) {
    std::ifstream Flux(CheminVersSysteme(Chemin), std::ios::binary);
    std::ostringstream Contenu;
    // A missing file and an empty one both give an empty string here.
    Contenu << Flux.rdbuf();
    return Contenu.str();
  }

  std::string FDossier;
};

TEST_F(Fichiers, ExistenceOfFilesDirectoriesAndPaths) {
  const std::string Fichier = Creer("données.txt", "x");
  EXPECT_TRUE(fs::exists(FDossier + "/donn\xc3\xa9"
                                    "es.txt"));  // the system sees UTF-8
  const std::string Manquant = FDossier + "/manquant";
  struct {
    std::string Chemin;
    bool Repertoire, Fichier, Chemin_;
  } const Cas[] = {
      {FDossier, true, false, true},
      {Fichier, false, true, true},
      {Manquant, false, false, false},
      {"", false, false, false},
  };
  for (const auto& C : Cas) {
    EXPECT_EQ(TDirectory::Existe(C.Chemin), C.Repertoire) << C.Chemin;
    EXPECT_EQ(TFile::Existe(C.Chemin), C.Fichier) << C.Chemin;
    EXPECT_EQ(TPath::Existe(C.Chemin), C.Chemin_) << C.Chemin;
  }
}

TEST_F(Fichiers, SizeOrTheOpenFailure) {
  EXPECT_EQ(TFile::Taille(Creer("taille", std::string(12345, 'z'))), 12345);
  EXPECT_EQ(TFile::Taille(Creer("vide", "")), 0);
  try {
    TFile::Taille(FDossier + "/manquant");
    FAIL() << "no exception";
  } catch (const EFOpenError& E) {
    // rfind from position 0 can match only at the start, so the prefix is checked and the reason
    // after it is left free.
    EXPECT_EQ(E.Message().rfind("Impossible d'ouvrir le fichier \"" + FDossier + "/manquant\". ", 0), 0u)
        << E.Message();
  }
  EXPECT_THROW(TFile::Taille(FDossier), EFOpenError);
}

TEST_F(Fichiers, NomCompletPrefixesOnlyBareNames) {
  const std::string Courant = fs::current_path().string();
  std::string R;
  TFile::NomComplet("Config.lng", R);
  EXPECT_EQ(R, Courant + "/Config.lng");
  TFile::NomComplet("/etc/passwd", R);
  EXPECT_EQ(R, "/etc/passwd");
  // A relative path that already has a directory part comes back unchanged; it is not joined to
  // the current directory.
  TFile::NomComplet("journaux/connexions", R);
  EXPECT_EQ(R, "journaux/connexions");
}

TEST_F(Fichiers, CopyKeepsModeAndOverwritesOnlyWhenAsked) {
  const std::string Source = Creer("source", "contenu");
  // Set explicitly because the umask decides the mode that Creer leaves.
  ASSERT_EQ(::chmod(CheminVersSysteme(Source).c_str(), 0640), 0);
  const std::string Copie = FDossier + "/copie é";
  ASSERT_TRUE(CopierFichier(Source, Copie, false));
  EXPECT_EQ(Lire(Copie), "contenu");
  struct stat Etat;
  ASSERT_EQ(::stat(CheminVersSysteme(Copie).c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 0777, 0640u);

  const std::string Autre = Creer("autre", "autre contenu");
  // Cleared first, so the EEXIST read below comes from the refused copy and not from an earlier
  // call.
  errno = 0;
  EXPECT_FALSE(CopierFichier(Autre, Copie, false));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Lire(Copie), "contenu");
  EXPECT_TRUE(CopierFichier(Autre, Copie, true));
  EXPECT_EQ(Lire(Copie), "autre contenu");

  EXPECT_FALSE(CopierFichier(FDossier + "/manquant", FDossier + "/x", true));
  EXPECT_FALSE(CopierFichier(FDossier, FDossier + "/x", true));
  EXPECT_FALSE(CopierFichier(Source, FDossier + "/pas/de/dossier", true));
  // Only a regular file is copied: a FIFO is not waited on, a device is neither copied empty nor
  // copied without end.
  ASSERT_EQ(::mkfifo((FDossier + "/tube").c_str(), 0600), 0);
  // The devices are reached through links, so the refusal has to depend on the target and not on
  // the link.
  fs::create_symlink("/dev/null", FDossier + "/null");
  fs::create_symlink("/dev/zero", FDossier + "/zero");
  for (const char* Nom : {"tube", "null", "zero"}) {
    EXPECT_FALSE(CopierFichier(FDossier + "/" + Nom, FDossier + "/x", true)) << Nom;
    EXPECT_FALSE(fs::exists(FDossier + "/x")) << Nom;
  }
  // No temporary file is left behind.
  int Nombre = 0;
  for (const auto& Entree : fs::directory_iterator(FDossier)) (void)Entree, ++Nombre;
  // The six are the source, its copy, autre, tube, null and zero; the refused copies to x add
  // nothing.
  EXPECT_EQ(Nombre, 6);
}

}  // namespace
}  // namespace kz

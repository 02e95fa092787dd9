// The user directory's save and the security settings file when the disk refuses the write: a folder
// that cannot be written and a disk that is full. What was on the disk must stay whole, nothing half
// written or temporary may be left behind, and the failure is reported.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AideBaseUtilisateurs.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "network/users/Utilisateur.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using essai_utilisateurs::LireFichier;
using essai_utilisateurs::TAnnuaire;

// A folder in which nothing can be created or renamed: read-only mode bits and, since root ignores
// them, the immutable attribute where the file system has it. Actif() tells whether it worked here.
class TDossierLectureSeule {
 public:
  explicit TDossierLectureSeule(std::string Dossier) : FDossier(std::move(Dossier)) {
    ::chmod(FDossier.c_str(), 0555);
    if (!Inscriptible()) return;
    const int Fd = ::open(FDossier.c_str(), O_RDONLY | O_DIRECTORY);
    if (Fd < 0) return;
    int Drapeaux = 0;
    if (::ioctl(Fd, FS_IOC_GETFLAGS, &Drapeaux) == 0) {
      Drapeaux |= FS_IMMUTABLE_FL;
      FImmuable = ::ioctl(Fd, FS_IOC_SETFLAGS, &Drapeaux) == 0;
    }
    ::close(Fd);
  }
  ~TDossierLectureSeule() {
    if (FImmuable) {
      const int Fd = ::open(FDossier.c_str(), O_RDONLY | O_DIRECTORY);
      int Drapeaux = 0;
      if (Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Drapeaux) == 0) {
        Drapeaux &= ~FS_IMMUTABLE_FL;
        ::ioctl(Fd, FS_IOC_SETFLAGS, &Drapeaux);
      }
      if (Fd >= 0) ::close(Fd);
    }
    ::chmod(FDossier.c_str(), 0755);
  }
  TDossierLectureSeule(const TDossierLectureSeule&) = delete;
  TDossierLectureSeule& operator=(const TDossierLectureSeule&) = delete;

  bool Actif() const { return !Inscriptible(); }

 private:
  bool Inscriptible() const {
    const std::string Essai = FDossier + "/essai-ecriture";
    const int Fd = ::open(Essai.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (Fd < 0) return false;
    ::close(Fd);
    ::unlink(Essai.c_str());
    return true;
  }

  std::string FDossier;
  bool FImmuable = false;
};

// A disk that takes no more than Octets bytes per file: the file size limit of the process, with the
// signal it raises ignored, so that a write past it fails as on a full disk (EFBIG instead of ENOSPC).
class TDisquePlein {
 public:
  explicit TDisquePlein(rlim_t Octets) {
    FSignal = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &FLimite);
    rlimit Limite = FLimite;
    Limite.rlim_cur = Octets;
    ::setrlimit(RLIMIT_FSIZE, &Limite);
  }
  ~TDisquePlein() {
    ::setrlimit(RLIMIT_FSIZE, &FLimite);
    ::signal(SIGXFSZ, FSignal);
  }
  TDisquePlein(const TDisquePlein&) = delete;
  TDisquePlein& operator=(const TDisquePlein&) = delete;

 private:
  rlimit FLimite{};
  sighandler_t FSignal = SIG_DFL;
};

std::vector<std::string> Fichiers(const std::string& Dossier) {
  std::vector<std::string> Noms;
  for (const auto& E : std::filesystem::directory_iterator(Dossier)) Noms.push_back(E.path().filename().string());
  std::sort(Noms.begin(), Noms.end());
  return Noms;
}

// ---- The user directory.

class SauvegardeImpossible : public TAnnuaire {
 protected:
  // A directory loaded from its file in a folder of its own: the built-in accounts, saved.
  void SetUp() override {
    TAnnuaire::SetUp();
    DossierBase = Dossier + "/base";
    std::filesystem::create_directory(DossierBase);
    DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
    ASSERT_TRUE(ChargerBaseUtilisateurs());
    Avant = LireFichier(CheminBaseUtilisateurs());
    ASSERT_GT(Avant.size(), 64u);
  }

  std::string DossierBase;
  std::string Avant;
};

TEST_F(SauvegardeImpossible, AReadOnlyFolderKeepsTheFileWholeAndTheEditIsSavedOnceWritable) {
  {
    TDossierLectureSeule LectureSeule(DossierBase);
    if (!LectureSeule.Actif()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
    EXPECT_TRUE(CreerUtilisateur("NEW"));  // the edit stands; its save fails
    EXPECT_FALSE(EnregistrerBaseUtilisateurs());
    EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
    EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
  }
  EXPECT_TRUE(EnregistrerBaseUtilisateurs());
  const std::string Apres = LireFichier(CheminBaseUtilisateurs());
  EXPECT_GT(Apres.size(), Avant.size());
  EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
}

TEST_F(SauvegardeImpossible, AFullDiskKeepsTheFileWholeAndLeavesNoTemporaryFile) {
  {
    TDisquePlein Plein(64);
    EXPECT_TRUE(CreerUtilisateur("NEW"));
    EXPECT_FALSE(EnregistrerBaseUtilisateurs());
  }
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
  EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
  // The directory in memory is whole: it loads again from the file it saves once there is room.
  ASSERT_TRUE(EnregistrerBaseUtilisateurs());
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  EXPECT_TRUE(SelectionnerUtilisateurParCode("NEW"));
}

// ---- "controleur.txt".

class ParametresImpossibles : public ::testing::Test {
 protected:
  static constexpr const char* Defaut =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";
  static constexpr const char* Niveau4 =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;";

  void SetUp() override {
    char Modele[] = "/tmp/kz-parametres-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    FInstallationRepertoire.emplace(Dossier);
    P.Lier(&BL, &Limitation);
    ASSERT_EQ(P.Appliquer(Defaut), RPS_Applique);
  }
  void TearDown() override {
    P.Lier(nullptr, nullptr);
    FInstallationRepertoire.reset();
    std::filesystem::remove_all(Dossier);
  }
  std::string Fichier() const { return Dossier + "/controleur.txt"; }

  std::string Dossier;
  TClassBlackListageClientServeur BL;
  TClassLimitationDemandeDePresence Limitation;
  TClassParametreSecuriteClientServeur P;
  std::optional<TInstallation<DefinirRepertoireDonnees>> FInstallationRepertoire;
};

TEST_F(ParametresImpossibles, AReadOnlyFolderAppliesTheSettingsButSaysTheyWereNotSaved) {
  TDossierLectureSeule LectureSeule(Dossier);
  if (!LectureSeule.Actif()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
  EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Defaut) + "\r\n");
  EXPECT_EQ(Fichiers(Dossier), std::vector<std::string>{"controleur.txt"});
}

TEST_F(ParametresImpossibles, AFullDiskKeepsTheFormerFileWhole) {
  {
    TDisquePlein Plein(16);
    EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
  }
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Defaut) + "\r\n");
  EXPECT_EQ(Fichiers(Dossier), std::vector<std::string>{"controleur.txt"});
}

TEST_F(ParametresImpossibles, AMissingFileInAReadOnlyFolderStillLoadsTheSettingsInForce) {
  std::filesystem::remove(Fichier());
  TDossierLectureSeule LectureSeule(Dossier);
  if (!LectureSeule.Actif()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
  TClassParametreSecuriteClientServeur Autre;
  EXPECT_TRUE(Autre.Charger());
  EXPECT_EQ(Autre.Parametres(), Defaut);
  EXPECT_FALSE(std::filesystem::exists(Fichier()));
}

}  // namespace
}  // namespace kz

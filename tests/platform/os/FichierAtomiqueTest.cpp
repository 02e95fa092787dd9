#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/os/FichierAtomique.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/RaisonSysteme.h"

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

// What the checked opening makes of every kind of path: only a regular file (links to it followed) is
// opened; nothing else is, and a link that leads nowhere is never taken for a missing file. Nothing
// here blocks: a FIFO with no writer is looked at, not opened.
TEST_F(TFichierAtomique, OnlyARegularFileIsOpenedForReadingAndEveryOtherKindIsNamed) {
  namespace fs = std::filesystem;
  const auto Lien = [&](const std::string& Nom, const std::string& Cible) {
    fs::create_symlink(Cible, Dossier + "/" + Nom);
  };
  std::ofstream(Dossier + "/ordinaire") << "contenu";
  Lien("lien-ordinaire", Dossier + "/ordinaire");
  Lien("lien-casse", Dossier + "/nulle-part");
  Lien("lien-dossier-casse", Dossier + "/nulle-part/");
  Lien("boucle-a", Dossier + "/boucle-b");
  Lien("boucle-b", Dossier + "/boucle-a");
  ASSERT_EQ(::mkfifo((Dossier + "/tube").c_str(), 0600), 0);
  Lien("lien-tube", Dossier + "/tube");
  Lien("zero", "/dev/zero");
  Lien("aleatoire", "/dev/urandom");
  fs::create_directory(Dossier + "/dossier");
  TDescripteur Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un Adresse = {};
  Adresse.sun_family = AF_UNIX;
  const std::string CheminSocket = Dossier + "/socket";
  std::memcpy(Adresse.sun_path, CheminSocket.c_str(), CheminSocket.size() + 1);
  ASSERT_EQ(::bind(Socket.Fd(), reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse), 0);
  struct Cas {
    std::string Nom;
    TypeGenreFichier Genre;
    std::string Description;
  };
  std::vector<Cas> Table = {
      {"ordinaire", GF_Ordinaire, "un fichier ordinaire"},
      {"lien-ordinaire", GF_Ordinaire, "un fichier ordinaire"},
      {"absent", GF_Absent, "absent"},
      {"sans-dossier/absent", GF_Absent, "absent"},
      {"lien-casse", GF_LienCasse, "un lien symbolique vers un chemin absent"},
      {"lien-dossier-casse", GF_LienCasse, "un lien symbolique vers un chemin absent"},
      {"boucle-a", GF_BoucleLiens, "un lien symbolique qui ne mène à aucun fichier (boucle de liens)"},
      {"tube", GF_Tube, "un tube nommé (FIFO)"},
      {"lien-tube", GF_Tube, "un tube nommé (FIFO)"},
      {"zero", GF_PeripheriqueCaracteres, "un périphérique en mode caractère"},
      {"aleatoire", GF_PeripheriqueCaracteres, "un périphérique en mode caractère"},
      {"dossier", GF_Dossier, "un dossier"},
      {"socket", GF_Socket, "une socket"},
      {"ordinaire/sous", GF_Inaccessible, "un chemin inaccessible (" + SysErrorMessage(ENOTDIR) + ")"},
  };
  // A block device where the machine has one.
  for (const char* Disque : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
    struct stat Etat;
    if (::stat(Disque, &Etat) == 0 && S_ISBLK(Etat.st_mode)) {
      Lien("disque", Disque);
      Table.push_back({"disque", GF_PeripheriqueBlocs, "un périphérique en mode bloc"});
      break;
    }
  }
  for (const Cas& C : Table) {
    SCOPED_TRACE(C.Nom);
    const std::string Chemin = Dossier + "/" + C.Nom;
    EXPECT_EQ(GenreFichier(Chemin), C.Genre);
    TFichierLecture Fichier(Chemin);
    EXPECT_EQ(Fichier.Genre(), C.Genre);
    EXPECT_EQ(Fichier.Ouvert(), C.Genre == GF_Ordinaire);
    EXPECT_EQ(Fichier.Description(), C.Description);
    if (Fichier.Ouvert()) {
      EXPECT_EQ(Fichier.LireTout().ValeurOu("?"), "contenu");
    }
  }
  // Nothing was made or changed: the dangling link is still a link to the same place.
  EXPECT_FALSE(fs::exists(Dossier + "/nulle-part"));
  EXPECT_EQ(fs::read_symlink(Dossier + "/lien-casse"), Dossier + "/nulle-part");
}

// A file is read up to the size it had when it was opened: what is added meanwhile (or a file that
// never ends) is not read.
TEST_F(TFichierAtomique, AFileIsReadUpToTheSizeItHadWhenOpened) {
  const std::string Chemin = Dossier + "/croissant";
  std::ofstream(Chemin) << "debut";
  TFichierLecture Fichier(Chemin);
  ASSERT_TRUE(Fichier.Ouvert());
  EXPECT_EQ(Fichier.Taille(), 5);
  std::ofstream(Chemin, std::ios::app) << " et la suite";
  char Tampon[64];
  EXPECT_EQ(Fichier.Lire(Tampon, 2), 2);
  EXPECT_EQ(Fichier.LireTout().ValeurOu("?"), "but");
  EXPECT_EQ(Fichier.Lire(Tampon, sizeof Tampon), 0);
  EXPECT_EQ(Fichier.Erreur(), 0);
}

}  // namespace
}  // namespace kz

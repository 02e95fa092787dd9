// Where the skin file is found, and how a newer one from the user's skin folder is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/gui/EnvironnementGui.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "ui/skin/FichierSkin.h"
#include "ui/skin/SkinEssai.h"

namespace kz {
namespace {

using namespace essai;

// Each test gets its own folder tree under Racine: Donnees for the local skin file, Dossier for
// the user's skin folder, and a registry kept in files. The installed folders and registry point
// the lookup there, and Journal collects the message lines, so a test only places files and names
// folders before it calls the lookup.
class LocalisationSkin : public ::testing::Test {
 protected:
  LocalisationSkin() {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array.
    char Modele[] = "/tmp/kz-skin-XXXXXX";
    Racine = mkdtemp(Modele);
    Donnees = Racine + "/donnees";
    Dossier = Racine + "/skins";
    std::filesystem::create_directories(Donnees);
    std::filesystem::create_directories(Dossier);
    std::filesystem::create_directories(Racine + "/utilisateur");
    FRepertoire.emplace(Donnees);
    // Never the build's own skin file, next to the test program.
    FInstallation.emplace(std::vector<std::string>{Racine + "/installation"});
    FRegistre = CreerRegistreFichiers(Racine + "/machine", Racine + "/utilisateur");
    FInstallationRegistre.emplace(FRegistre.get());
    FJournal.emplace([this](const std::string& L) { Journal.push_back(L); });
  }
  // The installations go in the reverse order of their making, the registry's before FRegistre,
  // whose raw pointer it was given; the folders are removed last.
  ~LocalisationSkin() override {
    FJournal.reset();
    FInstallationRegistre.reset();
    FInstallation.reset();
    FRepertoire.reset();
    std::filesystem::remove_all(Racine);
  }
  void Ecrire(const std::string& Chemin, const std::vector<uint8_t>& Octets, int64_t Date) {
    // The temporary stream is closed at the end of this statement. The date has to be set after
    // that, since a later write would replace it, and the lookup compares dates.
    std::ofstream(Chemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(Octets.data()), static_cast<std::streamsize>(Octets.size()));
    const timespec Dates[2] = {{Date, 0}, {Date, 0}};
    utimensat(AT_FDCWD, Chemin.c_str(), Dates, 0);
  }
  // A file that cannot be opened reads as an empty vector.
  std::vector<uint8_t> Lire(const std::string& Chemin) {
    std::ifstream F(Chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
  }
  // NomValeur is either the shared name KZSkin2008 or the program's path, which takes precedence.
  void Nommer(const std::string& NomValeur, const std::string& Valeur) {
    FRegistre->CreerCle(RR_Utilisateur, "Software\\Velmora\\Skin");
    FRegistre->EcrireValeur(RR_Utilisateur, "Software\\Velmora\\Skin", NomValeur, {VR_Chaine, Valeur});
  }
  std::string Racine, Donnees, Dossier;
  std::unique_ptr<IRegistre> FRegistre;
  std::vector<std::string> Journal;

 private:
  std::optional<TInstallation<DefinirRepertoireDonnees>> FRepertoire;
  std::optional<TInstallation<DefinirRepertoiresInstallation>> FInstallation;
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallationRegistre;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FJournal;
};

TEST_F(LocalisationSkin, ANewerSoundFileIsCopiedWithItsDateAndTheSameOneIsNotCopiedAgain) {
  const std::string Local = Donnees + "/" + NomFichierSkin;
  std::vector<uint8_t> Ancien = PetitFichier();
  Ancien[Ancien.size() - 80] ^= 1;  // another picture name byte: a different, still local file
  Ecrire(Local, Ancien, 1000);
  // Read-only, so the lookup has to replace a local file that lacks write permission.
  chmod(Local.c_str(), 0444);
  Ecrire(Dossier + "/" + NomFichierSkin, PetitFichier(), 2000);
  Nommer("KZSkin2008", Dossier);  // without the trailing separator
  std::string Chemin;
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_EQ(Chemin, Local);
  EXPECT_EQ(Lire(Local), PetitFichier());
  struct stat Etat {};
  ASSERT_EQ(stat(Local.c_str(), &Etat), 0);
  // The copy takes its source's date, not the time of copying, so the next lookup compares 2000
  // with 2000 and finds nothing newer.
  EXPECT_EQ(Etat.st_mtim.tv_sec, 2000);
  EXPECT_TRUE(Etat.st_mode & S_IWUSR);  // writable again
  // Same date now: nothing is copied (a change of the local file would stay).
  Ecrire(Local, Ancien, 2000);
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  // The bytes differ from the source while the dates are equal: the date alone decides.
  EXPECT_EQ(Lire(Local), Ancien);
  EXPECT_TRUE(Journal.empty());
}

TEST_F(LocalisationSkin, TheProgramsOwnValueWinsAndAnEmptyOneCountsAsAbsent) {
  const std::string Autre = Racine + "/autre";
  std::filesystem::create_directories(Autre);
  Ecrire(Autre + "/" + NomFichierSkin, PetitFichier(), 3000);
  Nommer("KZSkin2008", Dossier + "/");  // holds no skin file
  Nommer(CheminProgramme(), Autre + "/");
  std::string Chemin;
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_EQ(Lire(Chemin), PetitFichier());
  // With this file gone, the second lookup could only bring one back from Autre, which would show
  // that the emptied value still wins.
  std::filesystem::remove(Chemin);
  // This string has length 1, so a test for length 0 would not take it for empty.
  Nommer(CheminProgramme(), std::string(1, '\0'));  // only the terminating zero
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_FALSE(std::filesystem::exists(Chemin));  // the other value's folder had none
}

TEST_F(LocalisationSkin, ADamagedNewerFileIsRefusedAndTheLocalOneKept) {
  const std::string Local = Donnees + "/" + NomFichierSkin;
  Ecrire(Local, PetitFichier(), 1000);
  std::vector<uint8_t> Abime = PetitFichier();
  // Ten bytes short, yet dated 2000 against 1000: the date calls for a copy, and the damage has to
  // stop it.
  Abime.resize(Abime.size() - 10);
  Ecrire(Dossier + "/" + NomFichierSkin, Abime, 2000);
  Nommer("KZSkin2008", Dossier);
  std::string Chemin;
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_EQ(Chemin, Local);
  EXPECT_EQ(Lire(Local), PetitFichier());
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_NE(Journal[0].find("refusé"), std::string::npos) << Journal[0];
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Donnees), std::filesystem::directory_iterator()), 1);
}

TEST_F(LocalisationSkin, TheLocalFileIsTheDataFoldersCopyElseTheInstalledOne) {
  // The fixture names this folder without making it, so the other tests find no installed file.
  std::filesystem::create_directories(Racine + "/installation");
  Ecrire(Racine + "/installation/" + NomFichierSkin, PetitFichier(), 1000);
  std::string Chemin;
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_EQ(Chemin, Racine + "/installation/" + NomFichierSkin);
  // Same date as the installed file: the data folder's copy wins by its place, not by being newer.
  Ecrire(Donnees + "/" + NomFichierSkin, PetitFichier(), 1000);
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  EXPECT_EQ(Chemin, Donnees + "/" + NomFichierSkin);
}

TEST_F(LocalisationSkin, AMissingSkinFileIsSaidOnceAndAnswersFalse) {
  std::vector<std::string> Boites;
  // Records the text and answers mrOk in place of a real box. Boites is declared first so that it
  // outlives this handler, which refers to it.
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage Boutons, TObject*,
          int32_t, int32_t, int32_t, bool) {
        Boites.push_back(Texte);
        EXPECT_EQ(Boutons, BM_OK);
        return mrOk;
      });
  std::string Chemin;
  EXPECT_FALSE(VerifierFichierSkin(Chemin));
  EXPECT_EQ(Boites.size(), 1u);
  Ecrire(Donnees + "/" + NomFichierSkin, PetitFichier(), 1000);
  EXPECT_TRUE(VerifierFichierSkin(Chemin));
  EXPECT_EQ(Chemin, Donnees + "/" + NomFichierSkin);
  // Success adds no box; the one counted comes from the failed call.
  EXPECT_EQ(Boites.size(), 1u);
}

}  // namespace
}  // namespace kz

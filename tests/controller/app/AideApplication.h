#pragma once
// What the application tests share: temporary folders, environment variables put back at the end, the
// message log captured, an action run from the loop once ready, and a fixture that gives each test a
// fake event loop and a fresh application instance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VariableEnvironnement.h"
#include "controller/app/ApplicationVelmora.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz::essai {

namespace fs = std::filesystem;

class TDossierTemporaire {
 public:
  TDossierTemporaire() {
    char Modele[] = "/tmp/kz-app-XXXXXX";
    if (::mkdtemp(Modele)) FChemin = Modele;
  }
  ~TDossierTemporaire() {
    std::error_code Erreur;
    if (!FChemin.empty()) fs::remove_all(FChemin, Erreur);
  }
  TDossierTemporaire(const TDossierTemporaire&) = delete;
  TDossierTemporaire& operator=(const TDossierTemporaire&) = delete;

  const fs::path& Chemin() const { return FChemin; }
  std::string Sous(const std::string& Nom) const {
    fs::create_directories(FChemin / Nom);
    return (FChemin / Nom).string();
  }
  // The same, owner-only (0700), as the controller makes its data folder.
  std::string SousPrive(const std::string& Nom) const {
    const std::string Chemin = Sous(Nom);
    fs::permissions(Chemin, fs::perms::owner_all);
    return Chemin;
  }

 private:
  fs::path FChemin;
};

// A file's bytes, empty when it cannot be read.
inline std::string LireFichier(const fs::path& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

// The lock folder, the data folder and the settings roots of the program, in a temporary folder, for
// the object's life.
struct TDossiersProgramme {
  TDossierTemporaire Dossier;
  TVariableEnvironnement Verrous{"KZ_VERROUS", Dossier.Sous("verrous")};
  TVariableEnvironnement Donnees{"KZ_DONNEES", Dossier.SousPrive("donnees")};
  TVariableEnvironnement RegistreMachine{"KZ_REGISTRE_MACHINE", Dossier.Sous("machine")};
  TVariableEnvironnement RegistreUtilisateur{"KZ_REGISTRE_UTILISATEUR", Dossier.Sous("utilisateur")};
};

// The message boxes asked while the object lives: their texts kept, each answered with Reponse.
class TBoitesCapturees {
 public:
  std::vector<std::string> Boites;
  int32_t Reponse = mrOk;

 private:
  TInstallation<DefinirGestionnaireAfficherMessage> FInstallation{
      [this](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*,
             int32_t, int32_t, int32_t, bool) {
        Boites.push_back(Texte);
        return Reponse;
      }};
};

// The user directory of the process made afresh, its file in Dossier's data folder, and loaded.
inline void NouvelAnnuaire(const TDossierTemporaire& Dossier) {
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
  DefinirCheminBaseUtilisateurs(Dossier.Sous("donnees") + "/DudEzuDI2008.Profils");
  ASSERT_TRUE(ChargerBaseUtilisateurs());
}

// Runs Action on the application's loop once Condition holds, from inside the nested loop that the
// caller is about to start; after about two seconds of turns without it, Abandon (when given) instead.
inline void QuandPret(std::function<bool()> Condition, std::function<void()> Action, int Essais = 400,
                      std::function<void()> Abandon = nullptr) {
  Application()->Boucle().Poster(
      [Condition = std::move(Condition), Action = std::move(Action), Essais, Abandon = std::move(Abandon)]() mutable {
        if (Condition()) {
          Action();
        } else if (Essais > 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          QuandPret(std::move(Condition), std::move(Action), Essais - 1, std::move(Abandon));
        } else if (Abandon) {
          Abandon();
        }
      });
}

// Each test: a fake loop as the program's loop, the message log captured, the program's folders
// (TDossiersProgramme), and no application instance before or after.
class TestApplication : public ::testing::Test, protected TDossiersProgramme {
 protected:
  void SetUp() override {
    FInstallationBoucle.emplace(&FBoucle);
    FClassePrecedente = ClasseApplication();
    TInstanceApplicationVelmora::Finaliser();
    FInstallationJournal.emplace([this](const std::string& Ligne) { Journal.push_back(Ligne); });
    DefinirParametresProgramme({});
  }
  void TearDown() override {
    TInstanceApplicationVelmora::Finaliser();
    DefinirClasseApplication(FClassePrecedente);
    DefinirParametresProgramme({});
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
  }

  TBoucleEvenementsFactice FBoucle;
  std::vector<std::string> Journal;

 private:
  TClassRef FClassePrecedente = nullptr;
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
};

}  // namespace kz::essai

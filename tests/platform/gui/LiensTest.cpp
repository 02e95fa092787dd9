// Links opened with the desktop's opener, as a user with a desktop that cannot open them meets it: the
// opener's end status decides whether the box and the log say the link was not opened; what the opener
// and the toolkit say in their own words goes to the trace, never to the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VariableEnvironnement.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/Liens.h"
#include "platform/gui/TraceBureau.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

using essai::TVariableEnvironnement;

class Liens : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::path(::testing::TempDir()) / ("kz-liens-" + std::to_string(::getpid()));
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  // An opener in the test's folder, the only program PATH finds: a shell script of that body.
  void Ouvreur(const std::string& Corps) {
    const fs::path Chemin = FDossier / "xdg-open";
    std::ofstream(Chemin) << "#!/bin/sh\n" << Corps << "\n";
    fs::permissions(Chemin, fs::perms::owner_all);
  }
  // Turns the loop until Condition holds (false after the delay).
  static bool Attendre(const std::function<bool()>& Condition) {
    QElapsedTimer Chrono;
    Chrono.start();
    while (!Condition()) {
      if (Chrono.elapsed() > 20000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // What the same turn queued (the box) runs too.
    QCoreApplication::processEvents();
    return true;
  }

  fs::path FDossier;
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  std::vector<std::string> Trace, Boites;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal{
      [this](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); }};
  const TInstallation<DefinirTraceBureau> InstallationTrace{[this](const std::string& L) { Trace.push_back(L); }};
  const TInstallation<DefinirGestionnaireAfficherMessage> InstallationBoites{
      [this](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*,
             int32_t, int32_t, int32_t, bool) {
        Boites.push_back(Texte);
        return mrOk;
      }};
};

bool Contient(const std::vector<std::string>& Lignes, const std::string& Texte) {
  for (const std::string& L : Lignes)
    if (L.find(Texte) != std::string::npos) return true;
  return false;
}

// The opener's end status decides: 3 (nothing opens the link) and any other failure are logged in the
// program's words and said in the box; 0 says nothing. Whatever the opener writes goes to the trace.
TEST_F(Liens, TheOpenersEndStatusDecidesAndItsOutputGoesToTheTrace) {
  const TVariableEnvironnement Chemin("PATH", FDossier.string());
  const std::string Url = "mailto:chef@exemple.fr";
  struct TCas {
    const char* Quoi;
    const char* Corps;
    const char* Ligne;  // null: nothing logged, no box
  } const Table[] = {
      {"nothing opens the link", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3",
       "Lien \"mailto:chef@exemple.fr\" non ouvert : l'ouvreur du bureau (xdg-open) a fini en code 3 : aucun "
       "programme de ce poste ne sait l'ouvrir (navigateur web ou messagerie)."},
      {"the opening failed", "echo \"xdg-open: no method available for opening '$1'\"\nexit 4",
       "Lien \"mailto:chef@exemple.fr\" non ouvert : l'ouvreur du bureau (xdg-open) a fini en code 4 : "
       "l'ouverture a échoué."},
      {"killed", "echo \"xdg-open: no method available for opening '$1'\"\nkill -9 $$",
       "Lien \"mailto:chef@exemple.fr\" non ouvert : l'ouvreur du bureau (xdg-open) a été arrêté par le signal 9."},
      {"opened", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 0", nullptr},
  };
  for (const TCas& C : Table) {
    SCOPED_TRACE(C.Quoi);
    Journal.clear();
    Trace.clear();
    Boites.clear();
    Ouvreur(C.Corps);
    EXPECT_TRUE(OuvrirLienOuDire(Url));
    ASSERT_TRUE(Attendre([&] { return !Trace.empty() && (!C.Ligne || !Boites.empty()); }));
    EXPECT_EQ(Trace,
              std::vector<std::string>{"Ouvreur de liens : xdg-open: no method available for opening '" + Url + "'"});
    if (!C.Ligne) {
      EXPECT_TRUE(Journal.empty()) << Journal[0].second;
      EXPECT_TRUE(Boites.empty());
      continue;
    }
    EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{{NJ_Avertissement, C.Ligne}}));
    ASSERT_EQ(Boites.size(), 1u);
    EXPECT_NE(Boites[0].find("aucun programme de ce poste ne sait l'ouvrir"), std::string::npos) << Boites[0];
    EXPECT_NE(Boites[0].find(Url), std::string::npos) << Boites[0];
  }
}

// Without an opener, the toolkit looks for a browser itself: when it finds none, the log says so in the
// program's words and the caller's box says it; what the toolkit says of it, and any of its messages,
// go to the trace.
TEST_F(Liens, WithoutAnOpenerTheLogSaysInFrenchWhatFailedAndTheToolkitsWordsGoToTheTrace) {
  TracerMessagesBoiteAOutils();
  const TVariableEnvironnement Chemin("PATH", FDossier.string());
  const TVariableEnvironnement Navigateur("BROWSER", std::nullopt);
  EXPECT_FALSE(OuvrirLienOuDire("https://exemple.fr/aide"));
  EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                         {NJ_Avertissement,
                          "Lien \"https://exemple.fr/aide\" non ouvert : ce poste n'a pas d'ouvreur de liens "
                          "(xdg-open), et aucun navigateur web ni aucune messagerie n'a été trouvé."}}));
  EXPECT_EQ(Boites.size(), 1u);
  Journal.clear();
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
  EXPECT_TRUE(Journal.empty()) << Journal[0].second;
  EXPECT_TRUE(Contient(Trace, "Boîte à outils : QStandardPaths: XDG_RUNTIME_DIR not set")) << Trace.size();
  qInstallMessageHandler(nullptr);
}

}  // namespace
}  // namespace kz

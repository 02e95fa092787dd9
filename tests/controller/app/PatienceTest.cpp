// The wait service and the result text.
#include <gtest/gtest.h>

#include <optional>

#include "controller/app/Patience.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

// Records what the service writes: log lines go to Journal, message boxes to Boites. Both
// receivers are lambdas that capture this, so they must be gone before the fixture is.
class Patience : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler outlives a test: the service sets a plain one on first use, and leaving it would
    // make the next test depend on test order.
    GestionnaireExecuterAvecPatience() = nullptr;
    FInstallationJournal.emplace([this](const std::string& Ligne) { Journal.push_back(Ligne); });
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string& Titre,
                                             TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject*, int32_t,
                                             int32_t, int32_t, bool Immediat) {
      // One string per box, title first, as in "Titre|raté|0|8|immédiat". The leading bool, the
      // TObject and the three integers are not recorded.
      Boites.push_back(Titre + "|" + Texte + "|" + std::to_string(Genre) + "|" + std::to_string(Boutons) + "|" +
                       (Immediat ? "immédiat" : "différé"));
      // Stands for the user's answer. Getting 6 back from AfficherResultat shows that a box was
      // opened.
      return 6;
    });
  }
  void TearDown() override {
    // A test may have installed a lambda holding references to its own locals, which are dead by
    // now.
    GestionnaireExecuterAvecPatience() = nullptr;
    FInstallationGestionnaire.reset();
    FInstallationJournal.reset();
  }
  std::vector<std::string> Journal;
  std::vector<std::string> Boites;

 private:
  // Declared after the two vectors, so even without TearDown these would be destroyed before the
  // vectors they write to.
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

TEST_F(Patience, WithoutAWindowTheTextGoesToTheLogAndTheOperationRuns) {
  int Appels = 0;
  ExecuterAvecPatience("Chargement en cours", [&] { ++Appels; });
  EXPECT_EQ(Appels, 1);
  EXPECT_EQ(Journal, std::vector<std::string>{"Chargement en cours"});
  EXPECT_TRUE(GestionnaireExecuterAvecPatience());  // the plain handler was set on first use

  // The service never swallows an exception of the operation.
  EXPECT_THROW(ExecuterAvecPatience("x", [] { throw EAbort("annulé"); }), EAbort);
}

TEST_F(Patience, AnInstalledHandlerReplacesThePlainOne) {
  std::string Vu;
  // The handler takes over the whole job: if it did not call Methode, the operation would not run
  // and Appels would stay 0.
  GestionnaireExecuterAvecPatience() = [&](const std::string& Texte, const std::function<void()>& Methode) {
    Vu = "écran : " + Texte;
    Methode();
  };
  int Appels = 0;
  ExecuterAvecPatience("Patientez", [&] { ++Appels; });
  EXPECT_EQ(Vu, "écran : Patientez");
  EXPECT_EQ(Appels, 1);
  EXPECT_TRUE(Journal.empty());
}

TEST_F(Patience, TheResultTextIsTheMessageThenEveryDescendantDepthFirst) {
  TErreur* Racine = Create<TErreur>("TClasse.Operation");
  std::string Texte;
  TexteResultat(Racine, Texte);
  EXPECT_EQ(Texte, "TClasse.Operation");  // no "Détail :" block without children

  TErreur* Un = Create<TErreur>("un");
  Un->AjouterResultat(Create<TErreur>("un.un"));
  Racine->AjouterResultat(Un);
  Racine->AjouterResultat(Create<TErreurAnnulation>("deux"));
  // Texte still holds the first result, so this also checks that the text is replaced, not
  // appended to. The "Détail :" heading appears once, although "un" has a child of its own.
  TexteResultat(Racine, Texte);
  EXPECT_EQ(Texte, "TClasse.Operation\r\n\r\nDétail :\r\n\r\nun\r\nun.un\r\ndeux");
  TexteResultat(nullptr, Texte);
  EXPECT_EQ(Texte, "");
}

TEST_F(Patience, AfficherResultatShowsErrorsAndOtherResultsAndCanIgnoreACancellation) {
  EXPECT_EQ(AfficherResultat(Create<TErreur>("raté"), "Titre", false), 6);
  EXPECT_EQ(AfficherResultat(Create<TResultat>(TResultat::StaticClass()), "Titre", false), 6);
  // The ignored cancellation returns 1 without opening a box, hence three entries in Boites for
  // four calls.
  EXPECT_EQ(AfficherResultat(Create<TErreurAnnulation>("annulé"), "Titre", true), 1);
  EXPECT_EQ(AfficherResultatObjet(Create<TErreurAnnulation>("annulé"), "T", false), 6);
  EXPECT_EQ(Boites,
            (std::vector<std::string>{"Titre|raté|0|8|immédiat", "Titre||3|8|immédiat", "T|annulé|0|8|immédiat"}));
  TObject Autre;
  EXPECT_THROW(AfficherResultatObjet(&Autre, "T", false), EInvalidCast);
}

}  // namespace
}  // namespace kz

/*
 * Checks what a message request does without a handler, when it is not to be shown, and with a
 * handler in place. The fixture diverts the message journal into a list, which tells whether the
 * plain default wrote something. Handlers are held by TInstallation objects, so their scope
 * decides when the default comes back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

class ServiceMessagesTest : public ::testing::Test {
 protected:
  // Declared before FJournal so that it is destroyed after it: the receiver is gone before the
  // list it writes to.
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> FJournal{
      [this](const std::string& L) { Journal.push_back(L); }};
};

TEST_F(ServiceMessagesTest, ThePlainDefaultWritesTheMessageDownAndAnswersTheDefaultButton) {
  // With a Yes button the answer is 6, even beside others; the remaining cases give 1,
  // BM_Reessayer alone included.
  struct TCas {
    TypeBoutonsMessage Boutons;
    int32_t Reponse;
  } const Cas[] = {
      {BM_OK, 1},
      {BM_Oui | BM_Non, 6},
      {BM_Oui | BM_Annuler, 6},
      {BM_OK | BM_Annuler, 1},
      {BM_Oui | BM_Non | BM_OuiPourTous | BM_NonPourTous, 6},
      {BM_Reessayer, 1},
  };
  for (const auto& C : Cas)
    EXPECT_EQ(AfficherMessage(true, "Texte", "Titre", GM_Confirmation, C.Boutons), C.Reponse) << int(C.Boutons);
  ASSERT_EQ(Journal.size(), std::size(Cas));
  EXPECT_EQ(Journal[0], "Titre : Texte");
}

TEST_F(ServiceMessagesTest, NotShownAnswersOkOrYesWithoutAWord) {
  EXPECT_EQ(AfficherMessage(false, "Texte", "", GM_Information, BM_OK), 1);
  EXPECT_EQ(AfficherMessage(false, "Texte", "", GM_Information, BM_Oui | BM_Non), 6);
  EXPECT_TRUE(Journal.empty());
}

TEST_F(ServiceMessagesTest, AnInstalledHandlerReceivesTheArgumentsUnchanged) {
  std::vector<std::string> Vus;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
          TypeBoutonsMessage Boutons, TObject* Controle, int32_t, int32_t, int32_t, bool Immediat) {
        // The expected "1|3|101" reads as kind 1, buttons 3, then shown, not immediate and no
        // control.
        Vus.push_back(Texte + "|" + Titre + "|" + std::to_string(Genre) + "|" + std::to_string(Boutons) + "|" +
                      std::to_string(Afficher) + std::to_string(Immediat) + std::to_string(Controle == nullptr));
        // Differs from the default answers 1 and 6, so the 7 can only come from this handler.
        return 7;
      });
  EXPECT_FALSE(Gestionnaire.Precedent());
  EXPECT_EQ(AfficherMessage(true, "Quitter ?", "Kalzane", GM_Confirmation, BM_Oui | BM_Non, nullptr, 0, 0, 0, false),
            7);
  EXPECT_EQ(Vus, (std::vector<std::string>{"Quitter ?|Kalzane|1|3|101"}));
  EXPECT_TRUE(Journal.empty());

  std::vector<int32_t> Delais;
  {
    const TInstallation<DefinirGestionnaireAfficherMessageAvecDelai> AvecDelai(
        [&](const std::string&, const std::string&, int32_t DelaiMs, TypeGenreMessage, TypeBoutonsMessage, int32_t,
            bool) { Delais.push_back(DelaiMs); });
    AfficherMessageAvecDelai("Erreur", "", 5000, GM_Information, BM_OK);
    EXPECT_EQ(Delais, (std::vector<int32_t>{5000}));
  }
  // Once the handler is gone, the plain default again.
  AfficherMessageAvecDelai("Erreur", "", 5000, GM_Information, BM_OK);
  // With an empty title the text stands alone, without the " : " separator.
  EXPECT_EQ(Journal, (std::vector<std::string>{"Erreur"}));
}

}  // namespace
}  // namespace kz

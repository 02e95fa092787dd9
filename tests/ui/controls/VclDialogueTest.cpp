// The plain message boxes: the box's layout as pure functions, then the queue and the boxes behind
// the service's entry points with a presenter that answers in place of the user, real modal runs for
// the delay and the keys, and the module installing its handlers in the service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <optional>

#include "framework/Xi.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/VclDialogue.h"
#include "ui/controls/ZelMessageJPEG.h"

namespace kz {
namespace {

// A plain information box that asks Oui or Non takes the word "Confirmation" but keeps the
// information colour and picture. An unknown kind, 6 here, gives no word and falls back to the
// information colour without a picture.
TEST(BoiteMessage, CaptionWordColourAndPictureFollowTheKind) {
  struct TCas {
    TypeGenreMessage Genre;
    TypeBoutonsMessage Boutons;
    const char* Mot;
    TColor Couleur;
    TypeImageMessage Image;
  };
  const TCas Cas[] = {
      {GM_Information, BM_OK, "Information", 0x99CC99, IM_Information},
      {GM_Information, BM_Oui | BM_Non, "Confirmation", 0x99CC99, IM_Information},
      {GM_Confirmation, BM_OK, "Confirmation", 0x9999CC, IM_Confirmation},
      {GM_Conseil, BM_OK, "Conseil", 0x99CC99, IM_Information},
      {GM_Information2, BM_Oui, "Information", 0x99CC99, IM_Information},
      {GM_Aide, BM_OK, "Aide", 0xCCCC99, IM_Aide},
      {GM_Alerte, BM_OK, "Alerte", 0x0000FF, IM_Aucune},
      {6, BM_OK, nullptr, 0x99CC99, IM_Aucune},
  };
  for (const auto& C : Cas) {
    // A fresh string for each case: the function must leave it empty when it returns false, and an
    // old word would hide that.
    std::string Mot;
    EXPECT_EQ(MotTitreMessage(C.Genre, C.Boutons, Mot), C.Mot != nullptr) << int(C.Genre);
    EXPECT_EQ(Mot, C.Mot ? C.Mot : "") << int(C.Genre);
    EXPECT_EQ(CouleurMessage(C.Genre), C.Couleur) << int(C.Genre);
    EXPECT_EQ(ImageMessage(C.Genre), C.Image) << int(C.Genre);
  }
}

// Buttons are laid from the right edge with 4 pixels before each: 500 - 4 - 75 = 421, then 421 - 4
// - 75 = 342, then 263. With the wider buttons the row runs 500 - 4 - 97 = 399, 399 - 4 - 75 =
// 320, 219, 140. The order of the pairs is therefore right to left.
TEST(BoiteMessage, ButtonsArePlacedFromTheRightWithTheirKeys) {
  const int32_t Largeurs[6] = {75, 75, 75, 75, 97, 97};
  using V = std::vector<std::pair<TypeBoutonMDB, int32_t>>;
  EXPECT_EQ(PositionsBoutons(BM_OK, 500, Largeurs), (V{{MDB_Ok, 421}}));
  EXPECT_EQ(PositionsBoutons(BM_OK | BM_Annuler, 500, Largeurs), (V{{MDB_Ok, 421}, {MDB_Cancel, 342}}));
  EXPECT_EQ(PositionsBoutons(BM_Oui | BM_Non, 500, Largeurs), (V{{MDB_No, 421}, {MDB_Yes, 342}}));
  EXPECT_EQ(PositionsBoutons(BM_Oui | BM_Annuler, 500, Largeurs), (V{{MDB_Cancel, 421}, {MDB_Yes, 342}}));
  EXPECT_EQ(PositionsBoutons(BM_Oui | BM_Non | BM_Annuler, 500, Largeurs),
            (V{{MDB_Cancel, 421}, {MDB_No, 342}, {MDB_Yes, 263}}));
  EXPECT_EQ(PositionsBoutons(BM_Oui | BM_Non | BM_OuiPourTous | BM_NonPourTous, 500, Largeurs),
            (V{{MDB_NoToAll, 399}, {MDB_No, 320}, {MDB_YesToAll, 219}, {MDB_Yes, 140}}));
  // Sets of buttons that are not in the table get no places at all, rather than a partial row.
  for (int Autre : {0, 0x10, 0x14, 0x01, 0x06, 0x20, 0x09})
    EXPECT_TRUE(PlacementBoutons(static_cast<TypeBoutonsMessage>(Autre)).Places.empty()) << Autre;
  struct TCles {
    TypeBoutonsMessage Boutons;
    int32_t ParDefaut, Echap;
  };
  // Escape goes to Cancel when the set has it, otherwise to No, and to Ok when that is the single
  // button. A set outside the table has neither a default nor an escape button.
  for (const auto& C : {TCles{BM_Oui | BM_Non, MDB_Yes, MDB_No}, TCles{BM_Oui | BM_Annuler, MDB_Yes, MDB_Cancel},
                        TCles{BM_Oui | BM_Non | BM_Annuler, MDB_Yes, MDB_Cancel}, TCles{BM_OK, MDB_Ok, MDB_Ok},
                        TCles{BM_OK | BM_Annuler, MDB_Ok, MDB_Cancel},
                        TCles{BM_Oui | BM_Non | BM_OuiPourTous | BM_NonPourTous, MDB_Yes, MDB_No},
                        TCles{BM_Reessayer, AucunBoutonMDB, AucunBoutonMDB}}) {
    EXPECT_EQ(PlacementBoutons(C.Boutons).ParDefaut, C.ParDefaut) << int(C.Boutons);
    EXPECT_EQ(PlacementBoutons(C.Boutons).Echap, C.Echap) << int(C.Boutons);
  }
}

TEST(BoiteMessage, ButtonCaptionsHaveABlankOnEachSide) {
  EXPECT_EQ(LegendeBouton(MDB_Yes, BM_Oui), " &Oui ");
  EXPECT_EQ(LegendeBouton(MDB_No, BM_Non), " &Non ");
  EXPECT_EQ(LegendeBouton(MDB_Cancel, BM_Annuler), " Annuler ");
  EXPECT_EQ(LegendeBouton(MDB_Ok, BM_OK), " Fermer ");
  // "Valider" needs exactly OK with Annuler. Adding Oui to the set brings the caption back to
  // "Fermer".
  EXPECT_EQ(LegendeBouton(MDB_Ok, BM_OK | BM_Annuler), " Valider ");
  EXPECT_EQ(LegendeBouton(MDB_Ok, BM_OK | BM_Annuler | BM_Oui), " Fermer ");
  // These two captions do not depend on the set, so 0 will do.
  EXPECT_EQ(LegendeBouton(MDB_YesToAll, 0), " Oui pour tous ");
  EXPECT_EQ(LegendeBouton(MDB_NoToAll, 0), " Non pour tous ");
}

// The content's height is both labels plus 23: 14 + 14 + 23 = 51. The visible part is at least 118
// and at most 418, and the box is 37 higher, so 155 to 455. A text of 81 gives 118, still the
// smallest box, and 82 gives 119 and 156.
TEST(BoiteMessage, HeightsFallInThreeBuckets) {
  struct TCas {
    int32_t Titre, Texte;  // heights at width 408
    THauteursMessage Attendu;
  };
  const TCas Cas[] = {
      {14, 14, {false, 408, 51, 155, 118}},   {14, 80, {false, 408, 117, 155, 118}},
      {14, 81, {false, 408, 118, 155, 118}},  {14, 82, {false, 408, 119, 156, 119}},
      {14, 380, {false, 408, 417, 454, 417}}, {14, 381, {false, 408, 418, 455, 418}},
  };
  for (const auto& C : Cas) {
    std::vector<int32_t> Largeurs;
    const auto H = CalculerHauteursMessage(
        [&](int32_t L) {
          // Records the widths asked for: when the text fits, the labels must be measured once, at
          // the full 408.
          Largeurs.push_back(L);
          return std::make_pair(C.Titre, C.Texte);
        },
        15);
    EXPECT_EQ(H, C.Attendu) << C.Texte;
    EXPECT_EQ(Largeurs, (std::vector<int32_t>{408}));
  }
  // Above 418 the scroll bar shows and the labels are measured again, narrower.
  std::vector<int32_t> Largeurs;
  const auto H = CalculerHauteursMessage(
      [&](int32_t L) {
        Largeurs.push_back(L);
        // At width 408 the content is 14 + 382 + 23 = 419, one more than the limit. The bar's 15
        // pixels leave 393 for the labels, which now need 14 + 420 + 23 = 457, while the visible
        // part stays at 418 and the box at 455.
        return std::make_pair(14, L == 408 ? 382 : 420);
      },
      15);
  EXPECT_EQ(H, (THauteursMessage{true, 393, 457, 455, 418}));
  EXPECT_EQ(Largeurs, (std::vector<int32_t>{408, 393}));
}

TEST(BoiteMessage, LineMarkersAndTheFallbackBoxStyle) {
  // A marker has a backslash at both ends, so two markers in a row give two line breaks. An
  // incomplete marker is left in the text as it is.
  EXPECT_EQ(RemplacerSautsDeLigne("a\\crlf\\b\\crlf\\\\crlf\\"), "a\r\nb\r\n\r\n");
  EXPECT_EQ(RemplacerSautsDeLigne("\\crl"), "\\crl");
  EXPECT_EQ(StyleMessageBox(BM_Oui | BM_Non | BM_Annuler), MB_YESNOCANCEL);
  EXPECT_EQ(StyleMessageBox(BM_Oui | BM_Non), MB_YESNO);
  // Retry with Cancel wins over the OK that is also in the set. Oui with Annuler but without Non
  // has no matching platform style and falls back to a single OK.
  EXPECT_EQ(StyleMessageBox(BM_Annuler | BM_Reessayer | BM_OK), MB_RETRYCANCEL);
  EXPECT_EQ(StyleMessageBox(BM_OK | BM_Annuler), MB_OKCANCEL);
  EXPECT_EQ(StyleMessageBox(BM_OK), MB_OK);
  EXPECT_EQ(StyleMessageBox(BM_Oui | BM_Annuler), MB_OK);
}

// What a presenter saw of one box.
struct TBoiteVue {
  std::string Titre, Texte, Legende;
  int32_t HauteurClient = 0;
  bool Barre = false;
  std::vector<std::pair<std::string, int32_t>> Boutons;  // visible ones: caption and left edge
  TWinControl* ParentControle = nullptr;
};

// Installs the plain boxes as the service's handlers and a presenter that stands in for the modal
// run. A test sets the answers in Reponses, may act during a box through Pendant, and then reads
// what was shown in Vues.
class Service : public ::testing::Test {
 protected:
  Service() {
    DefinirGestionnaireAfficherMessage(AfficherMessageBoiteSimple);
    DefinirGestionnaireAfficherMessageAvecDelai(AfficherMessageAvecDelaiBoiteSimple);
    FPresentateur.emplace([this](TZelMessageForm& Boite) {
      // The labels and buttons are read from the template, not from the box: its panels are moved
      // into the box while it is shown, which the parent check below confirms.
      TZelMessageJPEG& M = *FicheModeleMessage();
      TBoiteVue V;
      V.Titre = M.LabelTitre->Caption();
      V.Texte = M.LabelTexte->Caption();
      V.Legende = Boite.Caption();
      V.HauteurClient = Boite.ClientHeight();
      V.Barre = M.ScrollBarTitreEtTexte->Visible();
      for (TZelSpeedButton* B :
           {M.BoutonMDBYes, M.BoutonMDBNo, M.BoutonMDBCancel, M.BoutonMDBOk, M.BoutonMDBYesToAll, M.BoutonMDBNoToAll})
        if (B->Visible()) V.Boutons.emplace_back(B->Caption(), B->Left());
      // Sorted by left edge from right to left, the order in which the buttons are placed, so
      // tests can compare whole lists.
      std::sort(V.Boutons.begin(), V.Boutons.end(), [](auto& A, auto& B) { return A.second > B.second; });
      if (Controle) V.ParentControle = Controle->Parent();
      EXPECT_EQ(M.PanelPourLesBoutons->Parent(), &Boite);
      Vues.push_back(V);
      // Runs after the box has been recorded and before an answer is taken. If it throws, the box
      // is still in Vues and no answer has been used up.
      if (Pendant) Pendant(Boite);
      const int32_t R = Reponses.empty() ? mrOk : Reponses.front();
      if (!Reponses.empty()) Reponses.erase(Reponses.begin());
      return R;
    });
  }
  ~Service() override {
    // The presenter is removed first. The queue must then be empty and no display under way, since
    // both are shared state that would otherwise leak into the next test.
    FPresentateur.reset();
    EXPECT_EQ(XiNombreFile(), 0u);
    EXPECT_FALSE(AffichageFileEnCours());
    // After every box the template has its panels back.
    TZelMessageJPEG& M = *FicheModeleMessage();
    EXPECT_EQ(M.PanelPourLesImages->Parent(), &M);
    EXPECT_EQ(M.PanelTitreTexteScrollbar->Parent(), &M);
    EXPECT_EQ(M.PanelPourLesBoutons->Parent(), &M);
  }
  static uint32_t XiNombreFile() { return XiNombre(FileMessages()); }
  // Asks for a message that is to be shown, without a control and with zeros for the three
  // numbers. Immediat decides between showing it now and leaving it in the queue.
  int32_t Message(const std::string& Texte, TypeGenreMessage Genre, TypeBoutonsMessage Boutons, bool Immediat,
                  const std::string& Titre = "Titre") {
    return AfficherMessage(true, Texte, Titre, Genre, Boutons, nullptr, 0, 0, 0, Immediat);
  }

  // Optional, so that the destructor can end the installation before its checks instead of after
  // them.
  std::optional<TInstallation<DefinirPresentateurMessage>> FPresentateur;
  std::vector<TBoiteVue> Vues;
  std::vector<int32_t> Reponses;
  std::function<void(TZelMessageForm&)> Pendant;
  TControl* Controle = nullptr;
};

// A message that is not to be shown is answered as if accepted: mrOk when the set has OK, mrYes
// for Oui or Non. The destructor also checks that it left nothing in the queue.
TEST_F(Service, NothingIsShownWhenNotAsked) {
  EXPECT_EQ(AfficherMessage(false, "t", "", GM_Information, BM_OK, nullptr, 0, 0, 0, true), mrOk);
  EXPECT_EQ(AfficherMessage(false, "t", "", GM_Information, BM_OK | BM_Annuler, nullptr, 0, 0, 0, true), mrOk);
  EXPECT_EQ(AfficherMessage(false, "t", "", GM_Alerte, BM_Oui | BM_Non, nullptr, 0, 0, 0, true), mrYes);
  EXPECT_TRUE(Vues.empty());
}

TEST_F(Service, WaitingMessagesAreShownInArrivalOrderByTheNextImmediateOne) {
  const uint32_t Avant = NumeroMessage();
  Reponses = {mrYes, mrNo, mrCancel};
  // A waiting message returns mrCancel at once, whatever its buttons, because nobody has answered
  // it yet.
  EXPECT_EQ(Message("premier", GM_Information, BM_OK, false), mrCancel);
  EXPECT_EQ(Message("deuxième", GM_Information, BM_Oui | BM_Non, false), mrCancel);
  EXPECT_TRUE(Vues.empty());
  // This mrCancel is a real answer, the third one prepared: the call runs the queue from the
  // oldest message and ends with its own.
  EXPECT_EQ(Message("troisième", GM_Confirmation, BM_OK | BM_Annuler, true), mrCancel);
  ASSERT_EQ(Vues.size(), 3u);
  EXPECT_EQ(Vues[0].Texte, "premier");
  EXPECT_EQ(Vues[1].Texte, "deuxième");
  EXPECT_EQ(Vues[2].Texte, "troisième");
  EXPECT_EQ(NumeroMessage(), Avant + 3);
  // The caption: the program's file name, " - ", the kind's word.
  EXPECT_EQ(Vues[0].Legende, TitreApplication() + " - Information");
  EXPECT_EQ(Vues[1].Legende, TitreApplication() + " - Confirmation");
  EXPECT_EQ(Vues[2].Boutons, (std::vector<std::pair<std::string, int32_t>>{{" Valider ", 421}, {" Annuler ", 342}}));
  EXPECT_EQ(Vues[0].Boutons, (std::vector<std::pair<std::string, int32_t>>{{" Fermer ", 421}}));
}

TEST_F(Service, TheLastAnswerIsTheAnswerOfTheLastBoxShown) {
  // The first answer, mrNo, goes to the waiting message and is lost to the caller, who receives
  // mrYes from its own box.
  Reponses = {mrNo, mrYes};
  Message("a", GM_Information, BM_Oui | BM_Non, false);
  EXPECT_EQ(Message("b", GM_Information, BM_Oui | BM_Non, true), mrYes);
}

TEST_F(Service, ATitleIsCutTo255CharactersAndMarkersBreakLines) {
  Message("un\\crlf\\deux", GM_Information, BM_OK, true, std::string(300, 't'));
  ASSERT_EQ(Vues.size(), 1u);
  EXPECT_EQ(Vues[0].Titre, std::string(255, 't'));
  EXPECT_EQ(Vues[0].Texte, "un\r\ndeux");
}

TEST_F(Service, ALongTextGetsAScrollBarAndTheTallestBox) {
  std::string Long;
  // Forty lines are far beyond the visible limit, so the box takes its greatest height of 455,
  // against 155 for the short text.
  for (int I = 0; I < 40; ++I) Long += "ligne " + std::to_string(I) + "\\crlf\\";
  Message("court", GM_Information, BM_OK, true);
  Message(Long, GM_Information, BM_OK, true);
  ASSERT_EQ(Vues.size(), 2u);
  EXPECT_FALSE(Vues[0].Barre);
  EXPECT_EQ(Vues[0].HauteurClient, 155);
  EXPECT_TRUE(Vues[1].Barre);
  EXPECT_EQ(Vues[1].HauteurClient, 455);
}

TEST_F(Service, ButtonsOutsideTheTableShowNoButtonAndOtherKindsNoCaption) {
  // The box is still shown, with an empty button row. A kind without a word leaves the whole
  // caption empty, the program's name included.
  Message("r", GM_Information, BM_Reessayer, true);
  Message("x", 7, BM_OK, true);
  ASSERT_EQ(Vues.size(), 2u);
  EXPECT_TRUE(Vues[0].Boutons.empty());
  EXPECT_EQ(Vues[1].Legende, "");
}

TEST_F(Service, AControlShownInPlaceOfTheTextGoesBackToItsParent) {
  TForm* F = Create<TForm>(Application());
  auto* P = Create<TPanel>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 200, 80);
  // Makes the presenter note the control's parent while the box is up.
  Controle = P;
  Pendant = [&](TZelMessageForm& Boite) {
    // The box is sized around the control: 58 + 200 + 4 = 262 wide and 4 + 80 + 33 = 117 high,
    // with the control's corner at (58, 4).
    EXPECT_EQ(Boite.ClientWidth(), 262);
    EXPECT_EQ(Boite.ClientHeight(), 117);
    EXPECT_EQ(P->BoundsRect(), Rect(58, 4, 258, 84));
  };
  EXPECT_EQ(AfficherMessage(true, "", "", GM_Information, BM_OK, P, 0, 0, 0, true), mrOk);
  ASSERT_EQ(Vues.size(), 1u);
  EXPECT_NE(Vues[0].ParentControle, nullptr);
  EXPECT_NE(Vues[0].ParentControle, F);
  EXPECT_EQ(P->Parent(), F);
  // A control that had no parent is given back without one, alive.
  P->SetParent(nullptr);
  AfficherMessage(true, "", "", GM_Information, BM_OK, P, 0, 0, 0, true);
  EXPECT_EQ(P->Parent(), nullptr);
  // Reading the width shows that the box did not destroy the control along with itself. The
  // control still belongs to the form, which frees it at the end.
  EXPECT_EQ(P->Width(), 200);
  F->Free();
}

TEST_F(Service, AMessageAskedFromAShownBoxWaitsForTheRunningLoop) {
  Reponses = {mrOk, mrNo};
  int32_t Imbrique = -1;
  Pendant = [&](TZelMessageForm&) {
    // The guard matters because this also runs for the nested box. Without it each box would ask
    // for another one and the queue would not empty.
    if (Imbrique == -1) Imbrique = Message("imbriqué", GM_Information, BM_Oui | BM_Non, true);
  };
  // The nested request, though immediate, returns mrCancel and joins the queue. The outer call
  // then shows it and returns its answer, mrNo, as the last one given.
  EXPECT_EQ(Message("premier", GM_Information, BM_OK, true), mrNo);
  EXPECT_EQ(Imbrique, mrCancel);
  ASSERT_EQ(Vues.size(), 2u);
  EXPECT_EQ(Vues[1].Texte, "imbriqué");
}

TEST_F(Service, ABoxThatFailsStillGivesEverythingBack) {
  Pendant = [](TZelMessageForm&) { throw EConvertError("la boîte échoue"); };
  EXPECT_THROW(Message("échec", GM_Information, BM_OK, true), EConvertError);
  Pendant = nullptr;
  // Had the failure left the display marked as running, this message would wait in the queue and
  // return mrCancel instead of mrOk.
  EXPECT_EQ(Message("après", GM_Information, BM_OK, true), mrOk);
  EXPECT_EQ(Vues.back().Texte, "après");
}

TEST_F(Service, TheReplaceableHandlersTakeEveryArgument) {
  std::vector<std::string> Appels;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
          TypeBoutonsMessage Boutons, TObject*, int32_t A, int32_t B, int32_t C, bool Immediat) {
        // The digits after the title are the flag 1, the kind 3, the buttons 8, the sum 1 + 2 + 3
        // = 6 and the immediate flag 0, hence "13860". An argument lost or swapped on the way
        // would show.
        Appels.push_back(Texte + "|" + Titre + "|" + std::to_string(Afficher) + std::to_string(Genre) +
                         std::to_string(Boutons) + std::to_string(A + B + C) + std::to_string(Immediat));
        return 42;
      });
  const TInstallation<DefinirGestionnaireAfficherMessageAvecDelai> GestionnaireAvecDelai(
      [&](const std::string& Texte, const std::string&, int32_t Delai, TypeGenreMessage, TypeBoutonsMessage, int32_t,
          bool) { Appels.push_back(Texte + "|" + std::to_string(Delai)); });
  EXPECT_EQ(AfficherMessage(true, "t", "x", 3, 8, nullptr, 1, 2, 3, false), 42);
  AfficherMessageAvecDelai("d", "", 5000, 0, 8, 0, true);
  EXPECT_EQ(Appels, (std::vector<std::string>{"t|x|13860", "d|5000"}));
}

TEST_F(Service, AnObjectThatIsNotAControlCountsAsNoControl) {
  // A component without being a control: the box must fall back to its text and its usual height.
  TComponent* Objet = Create<TComponent>(nullptr);
  EXPECT_EQ(AfficherMessage(true, "texte", "Titre", GM_Information, BM_OK, Objet, 0, 0, 0, true), mrOk);
  ASSERT_EQ(Vues.size(), 1u);
  EXPECT_EQ(Vues[0].Texte, "texte");
  EXPECT_EQ(Vues[0].HauteurClient, 155);
  Objet->Free();
}

TEST_F(Service, TheModuleInstallsItsBoxesAndGivesTheReplacedHandlersBack) {
  // Checked before any call: a plain box left installed without its queue would open the platform's
  // box and wait for a user.
  const auto EstBoiteSimple = [](const TGestionnaireAfficherMessage& G) {
    // target returns null when the stored callable has another type, so an empty handler or a
    // lambda is told apart before the pointers are compared.
    auto* const F = G.target<decltype(&AfficherMessageBoiteSimple)>();
    return F && *F == &AfficherMessageBoiteSimple;
  };
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> InstallationJournal(
      [&](const std::string& Ligne) { Journal.push_back(Ligne); });
  // The test program's module start replaced the service's plain default, which its end gives back.
  FinaliserModuleVclDialogue();
  // The setter returns the handler it replaces, so passing nullptr both reads and clears it. An
  // empty result means that the service was back to its default.
  EXPECT_FALSE(DefinirGestionnaireAfficherMessage(nullptr));
  EXPECT_FALSE(DefinirGestionnaireAfficherMessageAvecDelai(nullptr));
  // Without a handler the service writes the message to the journal and answers mrYes for Oui or
  // Non. The title goes in front with " : ", and an empty title leaves the text alone.
  EXPECT_EQ(AfficherMessage(true, "au journal", "Titre", GM_Information, BM_Oui | BM_Non), mrYes);
  AfficherMessageAvecDelai("au journal aussi", "", 5000, GM_Information, BM_OK);
  EXPECT_EQ(Journal, (std::vector<std::string>{"Titre : au journal", "au journal aussi"}));
  EXPECT_TRUE(Vues.empty());

  std::vector<std::string> Recus;
  const TGestionnaireAfficherMessage Enregistreur = [&](bool, const std::string& Texte, const std::string&,
                                                        TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t,
                                                        int32_t, int32_t, bool) {
    Recus.push_back(Texte);
    return 42;
  };
  // A handler is put in place before the module starts, so that its end has something recognisable
  // to give back.
  DefinirGestionnaireAfficherMessage(Enregistreur);
  InitialiserModuleVclDialogue();
  Reponses = {mrNo};
  EXPECT_EQ(AfficherMessage(true, "en boîte", "Titre", GM_Confirmation, BM_Oui | BM_Non), mrNo);
  AfficherMessageAvecDelai("en boîte aussi", "", 5000, GM_Information, BM_OK);
  // An expectation that fails does not stop the test, so the size is tested again before the
  // elements are read.
  EXPECT_EQ(Vues.size(), 2u);
  if (Vues.size() == 2) {
    EXPECT_EQ(Vues[0].Texte, "en boîte");
    EXPECT_EQ(Vues[1].Texte, "en boîte aussi");
  }
  EXPECT_TRUE(Recus.empty());

  FinaliserModuleVclDialogue();
  const auto Rendu = DefinirGestionnaireAfficherMessage(nullptr);
  EXPECT_TRUE(Rendu && !EstBoiteSimple(Rendu));
  // The handler is called only once it is known not to be the plain box; the 42 then proves that
  // it is the recorder.
  if (Rendu && !EstBoiteSimple(Rendu)) {
    DefinirGestionnaireAfficherMessage(Rendu);
    EXPECT_EQ(AfficherMessage(true, "rendu", "", GM_Information, BM_OK), 42);
  }
  EXPECT_EQ(Recus, (std::vector<std::string>{"rendu"}));
  // No handler for delayed messages was set before the module started, so its end gives back an
  // empty one.
  EXPECT_FALSE(DefinirGestionnaireAfficherMessageAvecDelai(nullptr));
  EXPECT_EQ(Journal.size(), 2u);

  // As the test program's module start left it.
  DefinirGestionnaireAfficherMessage(nullptr);
  InitialiserModuleVclDialogue();
}

TEST_F(Service, ADelayedBoxClosesItselfWithTheAnswerOne) {
  int32_t Reponse = -1;
  // Runs the box for real inside the presenter and keeps its own answer, since the presenter would
  // return mrOk in any case.
  Pendant = [&](TZelMessageForm& Boite) { Reponse = Boite.ShowModal(); };
  const auto Debut = std::chrono::steady_clock::now();
  AfficherMessageAvecDelai("Erreur réseau", "", 50, GM_Information, BM_OK, 0, true);
  EXPECT_EQ(Reponse, mrOk);
  // A wide limit: it shows that the delay closed the box without depending on the machine's speed.
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::seconds(4));
  // Without the delay, the box waits for its user.
  Reponse = -1;
  Pendant = [&](TZelMessageForm& Boite) {
    // Stands in for the user with an answer that the delay does not give. A box that closed by
    // itself would leave mrOk here instead of mrAbort.
    Application()->Boucle().DemarrerMinuterie(150, false, [&] { Boite.SetModalResult(mrAbort); });
    Reponse = Boite.ShowModal();
  };
  AfficherMessageAvecDelai("sans délai", "", 0, GM_Information, BM_OK, 0, true);
  EXPECT_EQ(Reponse, mrAbort);
}

TEST_F(Service, EnterAndEscapeAnswerWithTheDefaultAndCancelButtons) {
  auto Touche = [](TZelMessageForm& Boite, int Cle) {
    // The key is posted before ShowModal because that call blocks; the event loop it runs then
    // delivers the key to the open box.
    Application()->Boucle().Poster([&Boite, Cle] {
      QKeyEvent E(QEvent::KeyPress, Cle, Qt::NoModifier);
      QApplication::sendEvent(Boite.Widget(), &E);
    });
    return Boite.ShowModal();
  };
  std::vector<int32_t> Obtenues;
  for (int Cle : {Qt::Key_Return, Qt::Key_Escape}) {
    // The key is captured by value because it changes from one turn of the loop to the next.
    Pendant = [&, Cle](TZelMessageForm& Boite) { Obtenues.push_back(Touche(Boite, Cle)); };
    Message("?", GM_Confirmation, BM_Oui | BM_Non, true);
  }
  Pendant = [&](TZelMessageForm& Boite) { Obtenues.push_back(Touche(Boite, Qt::Key_Escape)); };
  Message("?", GM_Confirmation, BM_OK | BM_Annuler, true);
  // Enter gives the default, Yes; Escape gives No when there is no Cancel button, and Cancel when
  // there is one.
  EXPECT_EQ(Obtenues, (std::vector<int32_t>{mrYes, mrNo, mrCancel}));
}

}  // namespace
}  // namespace kz

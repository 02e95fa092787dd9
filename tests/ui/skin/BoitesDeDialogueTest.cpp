// The skinned dialog and message boxes: their button rows, the answers of real modal runs through the
// skinned handlers (each box answered by events posted from timers), the box that closes itself after
// a delay, the queue of information boxes shown in order, and the layout of the check-box frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>

#include "platform/gui/EnvironnementGui.h"
#include "platform/net/BoucleEvenements.h"
#include "ui/skin/VMMessagesAvecDelai.h"
#include "ui/skin/VMMessagesSkines.h"
#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// Checks the button tables and row arithmetic as plain functions first, then real modal runs, then
// a frame's layout. A call that shows a box returns only once that box has closed, so the modal
// tests arm a timer through Pendant beforehand; its action runs inside the blocked call, finds the
// box with BoiteAffichee and usually clicks or types. These actions capture the test's locals by
// reference, which holds because the blocked call keeps them alive. The queue of waiting messages
// is shared by the whole program, so a test that fills it also empties it. The last group drives a
// box that is never shown through INCheckBox and reads the result from its frame.
TEST(BoutonsDialogue, ModalResultsCaptionsAndTheCloseButtonsAnswer) {
  // Indexed by the value of TVMBDBouton, so the entries must stay in the order of that
  // enumeration. Two buttons share the answer 1: VMBFermer ends a box with the same result as
  // VMBOK.
  const int32_t Attendu[NombreVMBDBoutons] = {0, 6, 10, 7, 9, 2, 1, 4, 1, 0, 0};
  for (int B = 0; B < NombreVMBDBoutons; ++B) EXPECT_EQ(ResultatModal(static_cast<TVMBDBouton>(B)), Attendu[B]) << B;
  EXPECT_EQ(CaptionBouton(VMBYes), "&Oui");
  EXPECT_EQ(CaptionBouton(VMBCancel), "&Annuler");
  EXPECT_EQ(CaptionBouton(VMBAucun), "");
  struct {
    TVMBDBoutons Boutons;
    TVMBDBouton Fermeture;
  } const Cas[] = {
      {BD(VMBYes) | BD(VMBNo) | BD(VMBCancel), VMBCancel},
      {BD(VMBYes) | BD(VMBNo), VMBNo},
      {BD(VMBYes) | BD(VMBNoToAll) | BD(VMBNo), VMBNoToAll},
      {BD(VMBFermer), VMBFermer},
      {0, VMBFermer},
  };
  // The closing button is the mildest refusal offered: VMBCancel wins over VMBNo, and VMBNoToAll
  // also wins over VMBNo when both are there. With no button at all the answer falls back to
  // VMBFermer.
  for (const auto& C : Cas) EXPECT_EQ(BoutonFermeture(C.Boutons), C.Fermeture) << C.Boutons;
}

TEST(BoutonsDialogue, TheRowIsPlacedFromTheRightInItsFixedOrder) {
  std::array<int32_t, NombreVMBDBoutons> L{};
  L[VMBYes] = 75;
  L[VMBNo] = 80;
  L[VMBCancel] = 90;
  const TVMBDBoutons B = BD(VMBYes) | BD(VMBNo) | BD(VMBCancel);
  // The widths add up to 75 + 80 + 90 = 245, and the row takes one pixel more. A gap of 2 is
  // counted once per button, the first included: 245 + 3 × 2 + 1 = 252.
  EXPECT_EQ(LargeurRangee(B, L, 0), 246);
  EXPECT_EQ(LargeurRangee(B, L, 2), 252);
  // Placed from the right edge without a gap: 246 - 90 = 156, then 156 - 80 = 76, then 76 - 75 =
  // 1, the spare pixel being left over on the left.
  const auto G = PlacerBoutons(B, L, 246, 0);
  EXPECT_EQ(G[VMBCancel], 156);
  EXPECT_EQ(G[VMBNo], 76);
  EXPECT_EQ(G[VMBYes], 1);
  // The gap goes before each further button, not after the last: 252 - 90 = 162, 162 - 80 - 2 =
  // 80, 80 - 75 - 2 = 3. The rightmost button still touches the edge.
  const auto G2 = PlacerBoutons(B, L, 252, 2);
  EXPECT_EQ(G2[VMBCancel], 162);
  EXPECT_EQ(G2[VMBNo], 80);
  EXPECT_EQ(G2[VMBYes], 3);
}

TEST(BoutonsDialogue, TheCallersButtonBitsBecomeTheBoxsButtons) {
  struct {
    TypeBoutonsMessage Message;
    TVMBDBoutons Boutons;
  } const Cas[] = {
      {BM_OK, BD(VMBFermer)},
      {BM_OK | BM_Annuler, BD(VMBOK) | BD(VMBCancel)},
      {BM_Oui | BM_Non, BD(VMBYes) | BD(VMBNo)},
      {BM_Oui | BM_Non | BM_Annuler | BM_OK, BD(VMBYes) | BD(VMBNo) | BD(VMBCancel) | BD(VMBFermer)},
      {BM_Reessayer | 0x20, BD(VMBRetry)},
      {BM_OuiPourTous | BM_NonPourTous, BD(VMBYesToAll) | BD(VMBNoToAll)},
  };
  // BM_OK becomes VMBOK only when paired with BM_Annuler alone; by itself or beside yes, no and
  // cancel it becomes VMBFermer. The 0x20 bit adds no button.
  for (const auto& C : Cas) EXPECT_EQ(BoutonsDepuisMessage(C.Message), C.Boutons) << int(C.Message);
}

// The dialog box on top, or null.
TVMCustomBoiteDeDialogue* BoiteAffichee() {
  TVMCustomBoiteDeDialogue* Haut = nullptr;
  // Goes on to the end of the list instead of stopping at the first match, so that of two nested
  // boxes the later one is returned. Forms that are hidden or not in a modal run, such as the box
  // of the check-box fixture, do not count.
  for (int I = 0; I < Screen()->FormCount(); ++I)
    if (auto* B = dynamic_cast<TVMCustomBoiteDeDialogue*>(Screen()->Forms(I)); B && B->Visible() && B->Modal())
      Haut = B;
  return Haut;
}

// Runs Action on the box shown Ms milliseconds from now (inside its modal loop). A box already answered
// whose loop has not ended yet (a loaded machine runs several timers in one turn) is not the one meant:
// Action waits 10 milliseconds more for the next.
void Pendant(int Ms, std::function<void(TVMCustomBoiteDeDialogue*)> Action) {
  // The lambda is mutable because a retry moves Action out of it into the next timer.
  Application()->Boucle().DemarrerMinuterie(Ms, false, [Action = std::move(Action)]() mutable {
    TVMCustomBoiteDeDialogue* B = BoiteAffichee();
    // The assertion leaves only this lambda, so with no box on screen the test is marked failed
    // and Action never runs.
    ASSERT_NE(B, nullptr);
    if (B->ModalResult() != mrNone) return Pendant(10, std::move(Action));
    Action(B);
  });
}

void Touche(TVMCustomBoiteDeDialogue* B, int Code) {
  QKeyEvent Bas(QEvent::KeyPress, Code, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the caller can look at the box's answer on
  // the next line. Only the press is sent, never the release, and it goes to the focused widget
  // when there is one.
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : B->Widget(), &Bas);
}

TEST(MessagesSkines, AFalseAfficherShowsNothing) {
  for (TypeGenreMessage G = 0; G < 7; ++G)
    EXPECT_EQ(AfficherMessageSkine(false, "t", "T", G, BM_OK, nullptr, 0, 0, 0, true), G == 3 || G == 4 ? 1 : 6);
}

TEST(MessagesSkines, ButtonsReadYesNoCancelAndAnswerTheirResults) {
  // No box should open here and no timer is armed to answer one.
  std::vector<std::string> Lus;
  std::pair<std::string, std::string> Titres;
  Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
    std::vector<std::pair<int32_t, std::string>> Rangee;
    for (int I = 0; I < B->PanelBoutons()->ControlCount(); ++I) {
      TControl* C = B->PanelBoutons()->Controls(I);
      Rangee.push_back({C->Left(), C->Caption()});
    }
    // The order of the panel's controls need not be their order on screen, so the captions are
    // sorted by their left edge before being compared.
    std::sort(Rangee.begin(), Rangee.end());
    for (const auto& [X, Texte] : Rangee) Lus.push_back(Texte);
    EXPECT_EQ(B->Bouton(VMBCancel)->Left() + B->Bouton(VMBCancel)->Width(), B->PanelBoutons()->ClientWidth());
    // The window carries the band's title for the window system (task lists).
    Titres = {B->Titre(), B->Widget()->windowTitle().toStdString()};
    B->Bouton(VMBNo)->Click();
  });
  EXPECT_EQ(AfficherMessageSkine(true, "Enregistrer ?", "Question", GM_Confirmation, BM_Oui | BM_Non | BM_Annuler,
                                 nullptr, 0, 0, 0, true),
            mrNo);
  EXPECT_EQ(Lus, (std::vector<std::string>{"&Oui", "&Non", "&Annuler"}));
  // Searching backwards from position 0 can only match at the start, so this means "begins with".
  // The title passed by the caller, "Question", is not the one expected for a confirmation.
  EXPECT_EQ(Titres.first.rfind("Confirmation", 0), 0u) << Titres.first;
  EXPECT_EQ(Titres.second, Titres.first);
  EXPECT_EQ(BoiteAffichee(), nullptr);
}

TEST(MessagesSkines, TheTitleCloseButtonAndEscapeAnswerCancelOrNo) {
  struct {
    TypeBoutonsMessage Boutons;
    bool ParEchap;
    int32_t Reponse;
  } const Cas[] = {
      {BM_Oui | BM_Non | BM_Annuler, false, mrCancel},
      {BM_Oui | BM_Non, false, mrNo},
      {BM_Oui | BM_Non | BM_Annuler, true, mrCancel},
      {BM_Oui | BM_Non, true, mrNo},
      {BM_OK, true, mrOk},
  };
  for (const auto& C : Cas) {
    Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
      if (C.ParEchap)
        Touche(B, Qt::Key_Escape);
      else
        B->PanelTitre()->BoutonFermerImage()->Click();
    });
    // The cancel button answers when the box has one, otherwise the no button; with BM_OK alone
    // the box holds only VMBFermer, whose result is mrOk. This is the choice BoutonFermeture
    // makes.
    EXPECT_EQ(AfficherMessageSkine(true, "Texte", "Titre", GM_Alerte, C.Boutons, nullptr, 0, 0, 0, true), C.Reponse)
        << int(C.Boutons) << " " << C.ParEchap;
  }
}

TEST(MessagesSkines, AnAlertAskedWithoutTitleIsTitledPicturedAndClosedByEnter) {
  for (const bool AvecDelai : {false, true}) {
    std::string Titre;
    bool Image = false, Focalise = false;
    // What the box shows is copied into locals while it is up, since it may no longer exist once
    // the call below has returned.
    Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
      Titre = B->Titre();
      const TGraphic* G = B->PanelTitre()->Image()->Graphic();
      Image = G && !G->Empty();
      Focalise = B->ActiveControl() == B->Bouton(VMBFermer);
      Touche(B, Qt::Key_Return);
      // Enter not taken: the box goes all the same, the test having failed.
      if (B->ModalResult() == mrNone && B->Visible()) B->Bouton(VMBFermer)->Click();
    });
    const std::string Texte = "Impossible d'ouvrir le port TCP \"49300\".";
    if (AvecDelai)
      AfficherMessageAvecDelaiSkine(Texte, "", 0, GM_Alerte, BM_OK, 0, true);
    else
      EXPECT_EQ(AfficherMessageSkine(true, Texte, "", GM_Alerte, BM_OK, nullptr, 0, 0, 0, true), mrOk);
    EXPECT_EQ(Titre.rfind("Alerte - ", 0), 0u) << Titre;
    EXPECT_TRUE(Image);
    EXPECT_TRUE(Focalise);
  }
  // A title given stays.
  std::string Titre;
  Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
    Titre = B->Titre();
    B->Bouton(VMBFermer)->Click();
  });
  AfficherMessageSkine(true, "Texte", "Réseau", GM_Alerte, BM_OK, nullptr, 0, 0, 0, true);
  EXPECT_EQ(Titre, "Réseau");
}

TEST(MessagesSkines, ADelayedBoxClosesItself) {
  const int Avant = Screen()->FormCount();
  bool Vue = false;
  // This action only looks and presses nothing, so the call below can return only because the
  // box's own delay has run out. The look has to come before that delay ends.
  Pendant(5, [&](TVMCustomBoiteDeDialogue* B) {
    Vue = true;
    EXPECT_NE(Supports<IDelai>(B), nullptr);
    EXPECT_EQ(Supports<IDelai>(B)->GetDelai(), 60);
  });
  AfficherMessageAvecDelaiSkine("Erreur de socket", "Réseau", 60, GM_Information, BM_OK, 0, true);
  EXPECT_TRUE(Vue);
  // The box is freed once closed.
  Application()->ProcessMessages();
  EXPECT_EQ(Screen()->FormCount(), Avant);
}

TEST(MessagesSkines, QueuedInformationBoxesShowInOrderOnceTheScreenIsFree) {
  std::vector<std::string> Vus;
  auto Noter = [&](TVMCustomBoiteDeDialogue* B) {
    Vus.push_back(Supports<INCheckBox>(B)->GetMessage());
    B->Bouton(VMBFermer)->Click();
  };
  Pendant(10, [&](TVMCustomBoiteDeDialogue* Premiere) {
    // While a box is on screen, information boxes wait; a confirmation shows at once, above it.
    EXPECT_EQ(AfficherMessageSkine(true, "deux", "", GM_Information, BM_OK, nullptr, 0, 0, 0, true), 0);
    EXPECT_EQ(AfficherMessageSkine(true, "trois", "", GM_Information2, BM_OK, nullptr, 0, 0, 0, false), 0);
    EXPECT_EQ(NombreMessagesEnAttente(), 2);
    // Armed before the confirmation, which blocks in a modal loop of its own inside this action
    // until its yes button is clicked.
    Pendant(10, [&](TVMCustomBoiteDeDialogue* B) { B->Bouton(VMBYes)->Click(); });
    EXPECT_EQ(AfficherMessageSkine(true, "sûr ?", "", GM_Confirmation, BM_Oui | BM_Non, nullptr, 0, 0, 0, true), mrYes);
    // Both timers must be started before the first box is closed, because the two waiting boxes
    // then open one after the other within the outer call. A timer that fires while an answered
    // box is still leaving its loop tries again 10 milliseconds later, so no box is noted twice.
    Pendant(10, Noter);
    Pendant(40, Noter);
    Noter(Premiere);
  });
  // Returns the first box's own answer, yet only after the queued boxes have been shown too, as
  // the list checked next already holds all three.
  EXPECT_EQ(AfficherMessageSkine(true, "un", "", GM_Information, BM_OK, nullptr, 0, 0, 0, true), mrOk);
  EXPECT_EQ(Vus, (std::vector<std::string>{"un", "deux", "trois"}));
  EXPECT_EQ(NombreMessagesEnAttente(), 0);
  EXPECT_EQ(NombreMessagesAffiches(), 0);
}

TEST(MessagesSkines, ABoxAskedForLaterWaitsForTheIdleStep) {
  // With the last argument false the box is queued even though the screen is free, and the answer
  // 0 says that nobody has replied yet.
  EXPECT_EQ(AfficherMessageSkine(true, "plus tard", "", GM_Information, BM_OK, nullptr, 0, 0, 0, false), 0);
  EXPECT_EQ(NombreMessagesEnAttente(), 1);
  bool Vue = false;
  Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
    Vue = true;
    EXPECT_TRUE(AfficherMessageEnAttente());  // a box on screen: nothing more
    B->Bouton(VMBFermer)->Click();
  });
  // Shows the waiting box and blocks until the timer's action has closed it; the result is true
  // when there was something to show or a box was already up, and false once the queue is empty.
  EXPECT_TRUE(AfficherMessageEnAttente());
  EXPECT_TRUE(Vue);
  EXPECT_FALSE(AfficherMessageEnAttente());
}

TEST(MessagesSkines, AControlShownInABoxGoesBackToItsParent) {
  TForm* F = Create<TForm>(Application());
  auto* C = Create<TCustomControl>(F);
  C->SetParent(F);
  C->SetBounds(0, 0, 200, 80);
  Pendant(10, [&](TVMCustomBoiteDeDialogue* B) {
    EXPECT_EQ(C->Parent(), B->Frame());
    EXPECT_EQ(B->ContenuLargeur(), 200);
    EXPECT_EQ(B->ContenuHauteur(), 80);
    B->Bouton(VMBYes)->Click();
  });
  EXPECT_EQ(AfficherMessageSkine(true, "", "Choix", GM_Alerte, BM_Oui | BM_Non, C, 0, 0, 0, true), mrYes);
  // The box only borrows the control for its run. F still owns it, so freeing F releases both.
  EXPECT_EQ(C->Parent(), F);
  F->Free();
}

// -- The check-box frame

class TCadreNCheckBox : public ::testing::Test {
 protected:
  // N is a second view of the same object, so B must be declared, and thus built, before it, and
  // only B is freed.
  TCadreNCheckBox() : B(Create<TVMInformationNCheckBox>(Application())), N(Supports<INCheckBox>(B)) {}
  ~TCadreNCheckBox() override { B->Free(); }
  TFrameNCheckBox& Cadre() { return *dynamic_cast<TFrameNCheckBox*>(B->Frame()); }
  TVMInformationNCheckBox* B;
  INCheckBox* N;
};

TEST_F(TCadreNCheckBox, AShortMessageTakesTheLeastHeight) {
  N->SetMessage("Le fichier est enregistré.");
  EXPECT_EQ(Cadre().Height(), 118);
  EXPECT_EQ(Cadre().Width(), 418);
  EXPECT_EQ(Cadre().LabelMessage()->Top(), 0);
  EXPECT_TRUE(Cadre().LabelMessage()->Visible());
  EXPECT_FALSE(Cadre().LabelTitreMessage()->Visible());
  EXPECT_FALSE(Cadre().ScrollBar()->Visible());
  // The box is sized to its frame.
  EXPECT_EQ(B->ContenuLargeur(), 418);
  EXPECT_EQ(B->ContenuHauteur(), 118);
  // A title moves the message 15 pixels below it.
  N->SetTitreMessage("Enregistrement");
  EXPECT_EQ(Cadre().LabelMessage()->Top(), Cadre().LabelTitreMessage()->Height() + 15);
}

TEST_F(TCadreNCheckBox, ALongMessageScrolls) {
  std::string Long;
  for (int I = 0; I < 60; ++I) Long += "Une ligne de texte qui se répète pour remplir la boîte. ";
  N->SetMessage(Long);
  const TFrameNCheckBox& C = Cadre();
  // Stops the test here if there is no bar, since the checks below read its position and range.
  ASSERT_TRUE(C.ScrollBar()->Visible());
  const int32_t Y = C.PanelMessages()->Height();
  EXPECT_GT(Y, 418);
  EXPECT_EQ(C.Height(), 418);
  EXPECT_EQ(C.ScrollBar()->Left(), 400);
  EXPECT_EQ(C.ScrollBar()->Kind(), sbVertical);
  // The range is the part that does not fit: a panel 1000 high gives 1000 - 418 = 582, and at that
  // value the panel's foot meets the frame's foot. The panel is also narrowed to 397 to leave room
  // for the bar.
  EXPECT_EQ(C.ScrollBar()->MaxValue(), Y - 418);
  EXPECT_EQ(C.PanelMessages()->Width(), 418 - 19 - 2);
  C.ScrollBar()->SetValue(30);
  EXPECT_EQ(C.PanelMessages()->Top(), -30);
  // Short again: the bar goes.
  N->SetMessage("Court.");
  EXPECT_FALSE(C.ScrollBar()->Visible());
  EXPECT_EQ(C.PanelMessages()->Width(), 418);
}

TEST_F(TCadreNCheckBox, TheBottomCheckBoxSitsAtTheFootOfTheLeastHeight) {
  N->SetMessage("Court.");
  N->SetTexteCheckBoxBas("Ne plus afficher ce message");
  TVMSkinCheckBox* Bas = Cadre().CheckBoxBas();
  EXPECT_TRUE(Bas->Visible());
  // Measured from the least height, not from the message: a check box 20 high sits at 118 - 20 - 4
  // = 94.
  EXPECT_EQ(Bas->Top(), 118 - Bas->Height() - 4);
  N->SetCheckBoxBasCoche(true);
  EXPECT_TRUE(N->GetCheckBoxBasCoche());
}

TEST_F(TCadreNCheckBox, NamedControlsStackInListOrder) {
  N->SetMessage("Choisissez :");
  // The last argument is the position in the list, -1 meaning at the end; the one before it is the
  // group.
  N->AjouterCheckBox("A", "Premier", nullptr, true, 0, -1);
  N->AjouterRadioButton("B", "Deuxième", nullptr, false, 1, -1);
  N->AjouterCheckBox("C", "Troisième", nullptr, false, 0, 5);  // beyond the end: appended
  // Positions count from 1 here, while the insertion index used by AjouterBouton below counts from
  // 0.
  EXPECT_EQ(N->NomControleVisible(3), "C");
  EXPECT_TRUE(N->GetCoche("A"));
  EXPECT_FALSE(N->GetCoche("inconnu"));
  EXPECT_EQ(Cadre().Controle("B")->Left(), 8);
  EXPECT_EQ(Cadre().Controle("B")->Top(), Cadre().Controle("A")->Height() + 4);
  // Each control adds 4 to its height and the total loses 2: three controls 20 high give 60 + 12 -
  // 2 = 70.
  const int32_t Hauteur =
      Cadre().Controle("A")->Height() + Cadre().Controle("B")->Height() + Cadre().Controle("C")->Height() + 3 * 4 - 2;
  EXPECT_EQ(Cadre().PanelCheckBox()->Height(), Hauteur);
  N->SetGroupeIndex("B", 3);
  EXPECT_EQ(N->GetGroupeIndex("B"), 3);
  EXPECT_EQ(N->GetGroupeIndex("A"), 0);
  // Hidden controls are not counted.
  Cadre().Controle("A")->SetVisible(false);
  EXPECT_EQ(N->NombreControlesVisibles(), 2);
  EXPECT_EQ(N->NomControleVisible(2), "C");
  // A position past the last visible control gives an empty name, not a failure.
  EXPECT_EQ(N->NomControleVisible(3), "");
  N->AjouterBouton("", "Détails", nullptr, 0);  // an empty name takes the text, inserted first
  EXPECT_EQ(N->NomControleVisible(1), "Détails");
}

TEST_F(TCadreNCheckBox, AControlRemovedFromItsOwnClickIsFreedAfterIt) {
  N->AjouterCheckBox(
      "A", "Retirez-moi", [this](TObject*) { N->SupprimerControle("A"); }, false, 0, -1);
  auto* A = dynamic_cast<TVMCustomCBRB*>(Cadre().Controle("A"));
  A->Click();  // removes itself, then goes on with its click: no use after free
  // The name is gone from the list at once, though the object must outlive its click: the handler
  // being run belongs to the control itself. A must not be used after the messages are processed
  // below.
  EXPECT_EQ(Cadre().Controle("A"), nullptr);
  EXPECT_FALSE(Cadre().PanelCheckBox()->Visible());
  Application()->ProcessMessages();
}

}  // namespace
}  // namespace kz

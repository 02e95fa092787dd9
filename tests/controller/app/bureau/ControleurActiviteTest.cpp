// The activity watcher: what counts as input (a table), the delay on a fake clock, the controller's
// lock at the next idle moment, and real input reaching the watcher through the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include "AideApplication.h"
#include "controller/app/ControleurActiviteUtilisateur.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {
namespace {

TEST(ControleurActivite, WhatCountsAsInput) {
  struct TCas {
    TypeEntreeUtilisateur Genre;
    TPoint Position;
    bool Active;
    TPoint Derniere;
    bool Compte;
    TPoint DerniereApres;
  };
  const TCas Cas[] = {
      {EU_Clavier, {0, 0}, false, {5, 5}, true, {5, 5}},             // keys count, active or not
      {EU_Clavier, {0, 0}, true, {5, 5}, true, {5, 5}},              //
      {EU_BoutonSouris, {9, 9}, false, {5, 5}, true, {5, 5}},        // buttons never move the last place
      {EU_Molette, {9, 9}, true, {5, 5}, true, {5, 5}},              // the wheel
      {EU_DeplacementSouris, {9, 9}, true, {5, 5}, true, {9, 9}},    // a real move while active
      {EU_DeplacementSouris, {5, 5}, true, {5, 5}, false, {5, 5}},   // the same place: nobody moved
      {EU_DeplacementSouris, {9, 9}, false, {5, 5}, false, {5, 5}},  // another program is active
      {EU_DeplacementSouris, {5, 6}, true, {5, 5}, true, {5, 6}},    // one pixel is a move
  };
  for (const TCas& C : Cas) {
    TPoint Derniere = C.Derniere;
    EXPECT_EQ(EntreeCompte({C.Genre, C.Position, C.Active}, Derniere), C.Compte)
        << int(C.Genre) << " " << C.Position.X << "," << C.Position.Y << " active " << C.Active;
    EXPECT_EQ(Derniere, C.DerniereApres);
  }
}

class TObservateurEssai : public TControleurActiviteUtilisateur {
 public:
  using TControleurActiviteUtilisateur::TControleurActiviteUtilisateur;
  std::vector<int64_t> Ecoules;
  TBoucleEvenementsFactice* Temps = nullptr;

 protected:
  void SurDelaiEcoule() override { Ecoules.push_back(Temps->Maintenant()); }
};

TEST(ControleurActivite, TheDelayRunsFromTheLastInputAndFiresOnce) {
  TBoucleEvenementsFactice Temps;
  TObservateurEssai W(&Temps);
  W.Temps = &Temps;
  EXPECT_EQ(ControleurCourant(), &W);
  EXPECT_FALSE(W.EnMarche());
  const TEntreeUtilisateur Touche{EU_Clavier, {}, true};
  W.SignalerEntree(Touche);  // stopped: input does not start it
  EXPECT_FALSE(W.EnMarche());

  W.DefinirDelai(180);
  EXPECT_TRUE(W.EnMarche());
  Temps.Avancer(100'000);
  W.SignalerEntree(Touche);  // the count starts afresh at 100 s
  Temps.Avancer(179'000);
  EXPECT_TRUE(W.Ecoules.empty());
  // Moves that nobody made do not delay the lock.
  W.SignalerEntree({EU_DeplacementSouris, {40, 40}, false});
  W.SignalerEntree({EU_DeplacementSouris, {-1, -1}, true});
  Temps.Avancer(1'000);
  EXPECT_EQ(W.Ecoules, std::vector<int64_t>{280'000});
  EXPECT_FALSE(W.EnMarche());
  // Fired once: input does not start it again, only a new delay does.
  W.SignalerEntree(Touche);
  Temps.Avancer(500'000);
  EXPECT_EQ(W.Ecoules.size(), 1u);

  W.DefinirDelai(1);
  W.DefinirDelai(180);  // running: the new delay applies from the next restart
  Temps.Avancer(1'000);
  EXPECT_EQ(W.Ecoules.size(), 2u);
  W.DefinirDelai(180);
  W.DefinirDelai(0);  // off: nothing fires
  Temps.Avancer(1'000'000);
  EXPECT_EQ(W.Ecoules.size(), 2u);
  EXPECT_EQ(Temps.NombreMinuteries(), 0u);
}

class VerrouillageAuto : public essai::TestApplication {};

TEST_F(VerrouillageAuto, TheControllerLocksAtTheNextIdleMomentThenGivesTheIdleStepBack) {
  DefinirClasseApplication(&TApplicationVelmora::StaticClass());
  TApplicationVelmora* A = ApplicationCourante();
  A->Initialiser();
  std::vector<std::string> Etapes;
  A->SurInactivite = [&](TObject*, bool&) { Etapes.push_back("inactivité"); };
  TControleurActiviteUtilisateurControleur W(&FBoucle);
  W.PreparerVerrouillage = [&] { Etapes.push_back("fenêtres fermées"); };
  W.Verrouiller = [&] { Etapes.push_back("verrouillé"); };
  W.DefinirDelai(180);
  FBoucle.Avancer(180'000);
  EXPECT_EQ(Etapes, std::vector<std::string>{"fenêtres fermées"});
  EXPECT_FALSE(W.EnMarche());
  FBoucle.Executer();  // the idle moment
  EXPECT_EQ(Etapes, (std::vector<std::string>{"fenêtres fermées", "verrouillé"}));
  FBoucle.Executer();
  EXPECT_EQ(Etapes, (std::vector<std::string>{"fenêtres fermées", "verrouillé", "inactivité"}));
  A->Finaliser();
}

TEST_F(VerrouillageAuto, TheLockWaitsUntilANestedLoopHasUnwound) {
  DefinirClasseApplication(&TApplicationVelmora::StaticClass());
  TApplicationVelmora* A = ApplicationCourante();
  A->Initialiser();
  TControleurActiviteUtilisateurControleur W(&FBoucle);
  int Verrouillages = 0;
  bool Imbriquee = true;
  W.Verrouiller = [&] { ++Verrouillages; };
  W.BoucleImbriqueeEnCours = [&] { return Imbriquee; };
  W.DefinirDelai(1);
  FBoucle.Avancer(1'000);
  // An in-place entry or a modal box still runs its loop: its idle moments do not lock.
  FBoucle.Executer();
  FBoucle.Executer();
  EXPECT_EQ(Verrouillages, 0);
  Imbriquee = false;
  FBoucle.Executer();
  EXPECT_EQ(Verrouillages, 1);
  FBoucle.Executer();
  EXPECT_EQ(Verrouillages, 1) << "once";
  A->Finaliser();
}

// What opens again while the lock waits for a nested loop to unwind (the entry a refusal box gives
// back once the lock has closed the box) is ended and closed at the next idle moment in its turn: the
// lock never waits for the user.
TEST_F(VerrouillageAuto, WhatOpensAgainWhileTheLockWaitsIsClosedInItsTurn) {
  DefinirClasseApplication(&TApplicationVelmora::StaticClass());
  TApplicationVelmora* A = ApplicationCourante();
  A->Initialiser();
  TControleurActiviteUtilisateurControleur W(&FBoucle);
  // A refusal box over an in-place entry: each closing ends the innermost loop, and the box closed
  // gives the entry back.
  std::vector<std::string> Ouvertes{"saisie", "boîte"};
  int Verrouillages = 0;
  W.PreparerVerrouillage = [&] {
    if (!Ouvertes.empty()) Ouvertes.pop_back();
  };
  W.BoucleImbriqueeEnCours = [&] { return !Ouvertes.empty(); };
  W.Verrouiller = [&] { ++Verrouillages; };
  W.DefinirDelai(1);
  FBoucle.Avancer(1'000);
  EXPECT_EQ(Ouvertes, std::vector<std::string>{"saisie"});
  for (int I = 0; I < 3; ++I) FBoucle.Executer();
  EXPECT_TRUE(Ouvertes.empty());
  EXPECT_EQ(Verrouillages, 1);
  A->Finaliser();
}

// The toolkit's own windows (the file window, the platform's message box) are cancelled with the
// program's forms; the form named "FicheProfile" and the window given stay.
TEST_F(VerrouillageAuto, TheSecondaryWindowsClosedIncludeTheToolkitsOwn) {
  TForm* Principale = Create<TForm>(Application());
  Principale->SetBounds(0, 0, 200, 100);
  Principale->Show();
  TForm* Profil = Create<TForm>(Application());
  Profil->SetName("FicheProfile");
  Profil->Show();
  TForm* Autre = Create<TForm>(Application());
  Autre->Show();
  QFileDialog Fichiers;
  Fichiers.setOption(QFileDialog::DontUseNativeDialog, true);
  Fichiers.open();
  QMessageBox Boite;
  Boite.open();
  ASSERT_TRUE(FenetreBoiteAOutilsOuverte());
  EXPECT_TRUE(FermerFenetresSecondaires(Principale));
  EXPECT_FALSE(Fichiers.isVisible());
  EXPECT_EQ(Fichiers.result(), QDialog::Rejected);
  EXPECT_FALSE(Boite.isVisible());
  EXPECT_FALSE(Autre->Visible());
  EXPECT_TRUE(Profil->Visible());
  EXPECT_TRUE(Principale->Visible());
  EXPECT_FALSE(FenetreBoiteAOutilsOuverte());
  EXPECT_FALSE(FermerFenetresSecondaires(Principale)) << "nothing left to close";
  Profil->Free();
  Autre->Free();
  Principale->Free();
}

TEST(ControleurActivite, RealInputOfAnyWindowRestartsTheCount) {
  TBoucleEvenementsFactice Temps;
  TObservateurEssai W(&Temps);
  W.Temps = &Temps;
  TForm* F = Create<TForm>(Application());
  F->SetBounds(10, 10, 120, 80);
  F->Show();
  W.DefinirDelai(2);
  Temps.Avancer(1'500);
  QKeyEvent Touche(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(F->Widget(), &Touche);
  Temps.Avancer(1'500);
  EXPECT_TRUE(W.Ecoules.empty()) << "a key restarted the count";
  QMouseEvent Clic(QEvent::MouseButtonPress, QPointF(20, 20), F->Widget()->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(F->Widget(), &Clic);
  Temps.Avancer(1'500);
  EXPECT_TRUE(W.Ecoules.empty()) << "a click restarted the count";
  Temps.Avancer(600);
  EXPECT_EQ(W.Ecoules.size(), 1u);
  F->Free();
}

}  // namespace
}  // namespace kz

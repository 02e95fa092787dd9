// The wait screen: its parts by option, its size from what it shows, values reaching the progress
// gauge (at most twice a second when asked), the interruption, the other windows disabled while it
// shows, its life ending with its last IPatience reference; compared with its reference picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/os/LanceurCommandes.h"
#include "platform/rtl/Horloge.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMGaugeInfinie.h"
#include "ui/skin/VMSkinPanelArrondi.h"
#include "ui/skin/VMbsSkinCtrls.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {
namespace {

// Runs each test on a fake clock that moves only when the test advances it, so the refresh delay
// and the gauge's animation do not depend on the machine's speed.
class TEcranAttente : public ::testing::Test {
 protected:
  // The fake clock is a member, already built when the constructor's body installs it. The
  // destructor puts the former clock back before that member is destroyed, so the current clock
  // never points to a dead object.
  TEcranAttente() { Ancienne = DefinirHorlogeCourante(&Horloge); }
  ~TEcranAttente() override { DefinirHorlogeCourante(Ancienne); }
  THorlogeFactice Horloge;
  IHorloge* Ancienne = nullptr;
};

TEST_F(TEcranAttente, PartsFollowTheOptions) {
  struct TCas {
    TVMPatienceOptions Options;
    bool Infinie, Jauge, Info, Bouton;
  };
  // The four booleans are, in order, the endless gauge, the progress gauge, the secondary text and
  // the interrupt button. The two gauges exclude each other: VMPOInfinie chooses the first, its
  // absence the second.
  const TCas Cas[] = {
      {OptionPatience(VMPOInfinie), true, false, false, false},
      {0, false, true, false, false},
      {OptionPatience(VMPOAvecInterruption) | OptionPatience(VMPOInfoSecondaire), false, true, true, true},
      {OptionPatience(VMPOInfinie) | OptionPatience(VMPOAvecInterruption), true, false, false, true},
  };
  for (const TCas& K : Cas) {
    TPtr<TVMCustomPatience> P(Create<TVMCustomPatience>(Application(), "Traitement", K.Options, nullptr));
    EXPECT_EQ(P->JaugeInfinie()->Visible(), K.Infinie) << int(K.Options);
    // The endless gauge is animated exactly when it is shown; hidden, it must not keep running.
    EXPECT_EQ(P->JaugeInfinie()->Anime(), K.Infinie) << int(K.Options);
    EXPECT_EQ(P->JaugeProgression()->Visible(), K.Jauge) << int(K.Options);
    EXPECT_EQ(P->LabelInfo()->Visible(), K.Info) << int(K.Options);
    EXPECT_EQ(P->BoutonInterrompre()->Visible(), K.Bouton) << int(K.Options);
    // At least 416 x 96; the logo a square as high as the content.
    EXPECT_GE(P->ClientWidth(), 416);
    EXPECT_GE(P->ClientHeight(), 96);
    EXPECT_EQ(P->Logo()->Width(), P->Logo()->Height());
    EXPECT_EQ(P->LabelTexte()->Left(), P->Logo()->Left() + P->Logo()->Width() + 4);
  }
  // With no text and no options given, the screen takes its own: the usual caption and the endless
  // gauge.
  TPtr<TVMCustomPatience> Defaut(Create<TVMCustomPatience>(Application()));
  EXPECT_EQ(Defaut->LabelTexte()->Caption(), "Traitement en cours ...");
  EXPECT_EQ(Defaut->Options(), OptionPatience(VMPOInfinie));
  EXPECT_EQ(Defaut->LabelPatienter()->Caption(), "Veuillez patienter");
  EXPECT_EQ(Defaut->BoutonInterrompre()->Caption(), "&Interrompre");
  IArrondi* A = Supports<IArrondi>(Defaut.get());
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetRayonCourbure(), 8);
  EXPECT_TRUE(A->GetBordure());
  EXPECT_EQ(A->GetLargeurBordure(), 2u);
  // No skin data was given, so the border takes the default colour scheme. PatienceSkinee below
  // checks the same colour with a skin.
  EXPECT_EQ(A->GetCouleurBordure()->CouleurActive(), JeuCouleursDefaut().Couleur6);
}

// The published colour and border properties read "Inutilisé" and change nothing when written; the
// screen keeps its own colour, frameless border and border width.
TEST_F(TEcranAttente, ThePublishedColourAndBorderPropertiesAreUnused) {
  TPtr<TVMSkinPatience> P(Create<TVMSkinPatience>(Application(), "Traitement", OptionPatience(VMPOInfinie), nullptr));
  // Read before the loop writes to the properties, to be compared with the real values afterwards.
  const TColor Couleur = P->Color();
  const int32_t Bord = P->BorderWidth();
  std::vector<std::string> Noms;
  // Walks the published properties through the type information, the way a form loader or an
  // inspector would reach them, rather than through the C++ methods.
  for (const TypeInfoPropriete* Info : ListeInfosProprietes(&P->ClassType())) {
    Noms.push_back(Info->Nom);
    EXPECT_EQ(Info->NomDuType, "string") << Info->Nom;
    // \xE9 is the single byte for the accented e in Latin-1; the text is not compared as UTF-8,
    // where that letter takes two bytes.
    EXPECT_EQ(std::get<std::string>(Info->LireValeur(P.get())), "Inutilis\xE9") << Info->Nom;
    Info->EcrireValeur(P.get(), std::string("clRed"));
    EXPECT_EQ(std::get<std::string>(Info->LireValeur(P.get())), "Inutilis\xE9") << Info->Nom;
  }
  // Also fixes the order in which the properties are listed and that there are no others.
  EXPECT_EQ(Noms, (std::vector<std::string>{"Color", "BorderWidth", "BorderIcons", "BorderStyle"}));
  EXPECT_EQ(P->Color(), Couleur);
  EXPECT_EQ(P->BorderWidth(), Bord);
  EXPECT_EQ(P->BorderStyle(), bsNone);
  EXPECT_EQ(P->BorderIcons(), TBorderIcons{});
}

TEST_F(TEcranAttente, ValuesReachTheGaugeAndTheInterruptionIsRead) {
  // The returned interface already holds one reference, which belongs to the test: the _Release at
  // the end returns 0 and frees the screen. P below is only a second view of the same object and
  // must not be used after that.
  IPatience* I = CreerPatience("Copie",
                               OptionPatience(VMPOActualisationSurTimer) | OptionPatience(VMPOAfficherRestant) |
                                   OptionPatience(VMPOAvecInterruption),
                               nullptr);
  auto* P = dynamic_cast<TVMCustomPatience*>(I);
  ASSERT_NE(P, nullptr);
  I->SetValeurMax(200);
  EXPECT_EQ(P->JaugeProgression()->MaxValue(), 200);
  // Moves past the 500 ms refresh delay, so that the first value goes to the gauge at once.
  Horloge.Avancer(1000);
  I->SetValeur(30);
  EXPECT_EQ(P->JaugeProgression()->Value(), 30);
  // With VMPOAfficherRestant the text is what remains: 200 - 30 = 170.
  EXPECT_EQ(P->TexteProgression(), "170");
  Horloge.Avancer(100);
  I->Progresser(10);
  // The value itself is up to date at 1100 ms; only the gauge waits, since 100 ms have passed
  // since its last refresh.
  EXPECT_EQ(P->Valeur(), 40u);
  EXPECT_EQ(P->JaugeProgression()->Value(), 30) << "refreshed at most every 500 ms";
  // 100 + 400 = 500 ms since the refresh at 1000 ms: the limit is included, and the gauge jumps
  // from 30 to 50, catching up on both steps.
  Horloge.Avancer(400);
  I->Progresser(10);
  EXPECT_EQ(P->JaugeProgression()->Value(), 50);
  EXPECT_FALSE(I->GetInterrompu());
  // The click only raises a flag that the working code reads with GetInterrompu; the screen stays
  // and still accepts texts afterwards.
  P->BoutonInterrompre()->Click();
  EXPECT_TRUE(I->GetInterrompu());
  I->SetTexteInfoProgression("fichier 3 sur 10");
  EXPECT_EQ(P->LabelInfo()->Caption(), "fichier 3 sur 10");
  EXPECT_EQ(I->_Release(), 0);
}

TEST_F(TEcranAttente, TheGaugeWritesItsProgressTextAndPercentageAsTheOptionsSay) {
  struct TCas {
    TVMPatienceOptions Options;
    const char* Texte;
  };
  // For 30 out of 200: the number is 30, the percentage 30 * 100 / 200 = 15, and the remainder 200
  // - 30 = 170. VMPOAfficherRestant replaces the number instead of being added to it, and with no
  // option nothing is written.
  const TCas Cas[] = {
      {0, ""},
      {OptionPatience(VMPOChiffreProgression), "30"},
      {OptionPatience(VMPOPourcentageProgression), "15%"},
      {OptionPatience(VMPOChiffreProgression) | OptionPatience(VMPOAfficherRestant), "170"},
      {OptionPatience(VMPOChiffreProgression) | OptionPatience(VMPOPourcentageProgression), "30 15%"},
  };
  for (const TCas& K : Cas) {
    TPtr<TVMCustomPatience> P(Create<TVMCustomPatience>(Application(), "Copie", K.Options, nullptr));
    P->SetValeurMax(200);
    // Without VMPOActualisationSurTimer the value reaches the gauge at once, although the fake
    // clock has not moved.
    P->SetValeur(30);
    EXPECT_EQ(P->JaugeProgression()->TexteAffiche(), K.Texte) << int(K.Options);
  }
}

TEST_F(TEcranAttente, APressAnywhereDragsTheScreen) {
  TPtr<TVMCustomPatience> P(Create<TVMCustomPatience>(Application(), "Copie", 0, nullptr));
  P->Show();
  const TPoint Depart = Point(P->Left(), P->Top());
  // On the rounded panel, then on the text: no window manager here, the screen follows by hand.
  for (TControl* Sous : std::initializer_list<TControl*>{P->Fond(), P->LabelTexte()}) {
    // Both rounds send their events to the panel's widget; for the text, the position is taken
    // inside the label, so the panel's widget has to pass the press on to it.
    QWidget* W = P->Fond()->Widget();
    // A point near the panel's left edge, or one two pixels inside the label.
    const QPointF Ici = Sous == P->Fond() ? QPointF(3, 40) : QPointF(Sous->Left() + 2, Sous->Top() + 2);
    const TPoint Avant = Point(P->Left(), P->Top());
    QMouseEvent Appui(QEvent::MouseButtonPress, Ici, W->mapToGlobal(Ici), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(W, &Appui);
    const QPointF La = Ici + QPointF(25, 15);
    // Both the local and the global position move by (25, 15). The left button is given as held,
    // but no button as the cause of the event, as Qt does for a move.
    QMouseEvent Deplace(QEvent::MouseMove, La, W->mapToGlobal(Ici) + QPointF(25, 15), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(W, &Deplace);
    QMouseEvent Relache(QEvent::MouseButtonRelease, La, W->mapToGlobal(Ici) + QPointF(25, 15), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(W, &Relache);
    EXPECT_EQ(Point(P->Left(), P->Top()), Point(Avant.X + 25, Avant.Y + 15));
  }
  // The two drags add up: 2 x 25 = 50 across and 2 x 15 = 30 down.
  EXPECT_EQ(Point(P->Left(), P->Top()), Point(Depart.X + 50, Depart.Y + 30));
}

TEST_F(TEcranAttente, ShowingDisablesTheOtherWindowsAndTheLastReferenceFreesIt) {
  TForm* Autre = Create<TForm>(Application());
  Autre->Show();
  IPatience* I = CreerPatience("Enregistrement", OptionPatience(VMPOInfinie), nullptr);
  auto* Ecran = dynamic_cast<TVMCustomPatience*>(I);
  ASSERT_NE(Ecran, nullptr);
  // A weak reference, which reads as null once the screen is destroyed; Ecran itself would then be
  // dangling and could not be tested.
  TReferenceFaible<TVMCustomPatience> Garde(Ecran);
  I->Afficher();
  EXPECT_TRUE(Ecran->Visible());
  EXPECT_FALSE(IsWindowEnabled(Autre));
  I->Masquer();
  EXPECT_TRUE(IsWindowEnabled(Autre));
  // The count goes from 1 to 2, then back to 1 with the screen still alive, and the last _Release
  // brings it to 0 and destroys it.
  I->_AddRef();
  EXPECT_EQ(I->_Release(), 1);
  EXPECT_NE(Garde.get(), nullptr);
  EXPECT_EQ(I->_Release(), 0);
  EXPECT_EQ(Garde.get(), nullptr) << "freed with its last reference";
  // The flag shows that the code given was really run, since the check inside it would otherwise
  // pass unnoticed by never being reached.
  bool Execute = false;
  ExecuterAvecPatienceSkin(
      "Patience",
      [&] {
        Execute = true;
        EXPECT_FALSE(IsWindowEnabled(Autre));
      },
      nullptr);
  EXPECT_TRUE(Execute);
  EXPECT_TRUE(IsWindowEnabled(Autre));
  // The exception must come out unchanged to the caller, and the other window must be enabled
  // again on that path as well.
  EXPECT_THROW(ExecuterAvecPatienceSkin(
                   "Patience", [] { throw EAbort("stop"); }, nullptr),
               EAbort);
  EXPECT_TRUE(IsWindowEnabled(Autre)) << "the screen goes when the code raises";
  Autre->Free();
}

// Escape gives up a work that can be asked to end: the screen goes at once, the other windows are
// enabled again, the work is asked to end, and a later wait of the same routine is given up too. A work
// that cannot be asked to end keeps the screen: Escape does nothing, the work runs to its end, and the
// screen goes with it. The key is given to the screen's window itself, whatever window is in front.
TEST(EcranAttenteAbandon, EscapeGivesUpAWorkThatCanEndAndOtherwiseKeepsTheScreen) {
  TForm* Autre = Create<TForm>(Application());
  Autre->Show();
  // Finds the visible wait screen among the application's forms, because ExecuterAvecPatienceSkin
  // does not hand it to its caller. Returns null if there is none.
  const auto Ecran = [] {
    TVMCustomPatience* Trouve = nullptr;
    for (int32_t I = 0; I < Screen()->FormCount(); ++I)
      if (auto* P = dynamic_cast<TVMCustomPatience*>(Screen()->Forms(I)); P && P->Visible()) Trouve = P;
    return Trouve;
  };
  const auto Echap = [](TVMCustomPatience* P) {
    QKeyEvent Touche(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(P->Widget(), &Touche);
  };
  // Both cases start from fresh counters, with the same timer and the same key; only the second
  // gives ExecuterHorsDuFil a way to ask the work to end.
  for (const bool Interruptible : {false, true}) {
    SCOPED_TRACE(Interruptible ? "a work that can be asked to end" : "a work that cannot");
    TReferenceFaible<TVMCustomPatience> Vu;
    // Atomic because the work reads it on another thread while the interruption sets it.
    std::atomic<bool> Arreter{false};
    int Interruptions = 0, Secondes = 0;
    bool Cache = false, AutreActive = false, Fini = false;
    // Escape once the work waits (the loop turns), then the work ends on its own after a while.
    const auto Minuterie = Application()->Boucle().DemarrerMinuterie(20, true, [&] {
      TVMCustomPatience* P = Vu.get();
      // Secondes counts timer ticks during which the screen is visible, not seconds. Ticks 0 and 1
      // return, the third sends Escape, about 60 ms after the start; later ticks find a larger
      // count, so the key is sent only once.
      if (!P || !P->Visible() || Secondes++ != 2) return;
      Echap(P);
      // Read right after the key, inside the same tick: the screen must already be hidden and the
      // other window enabled while the work is still being given up.
      Cache = !P->Visible();
      AutreActive = IsWindowEnabled(Autre);
    });
    const auto Debut = std::chrono::steady_clock::now();
    ExecuterAvecPatienceSkin(
        "Enregistrement",
        [&] {
          Vu.Assigner(Ecran());
          // An ASSERT leaves only this lambda, not the test; Fini then stays false and is reported
          // after the call.
          ASSERT_TRUE(Vu);
          // The work spins until it is asked to stop, or for 1.5 s at most, so that the case that
          // cannot be interrupted still ends.
          const auto Travail = [&] {
            const auto Limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (!Arreter && std::chrono::steady_clock::now() < Limite) std::this_thread::yield();
          };
          if (Interruptible) {
            ExecuterHorsDuFil(Travail, [&] {
              ++Interruptions;
              Arreter = true;
            });
            // Given up: the next wait does not wait.
            Arreter = false;
            const auto Avant = std::chrono::steady_clock::now();
            // Arreter was reset, so left alone this work would last its full 1500 ms. Ending in
            // less than 1000 ms shows that the earlier Escape still counts for later waits. This
            // interruption does not touch Interruptions, which therefore stays at 1.
            ExecuterHorsDuFil(Travail, [&] { Arreter = true; });
            EXPECT_LT(std::chrono::steady_clock::now() - Avant, std::chrono::milliseconds(1000));
          } else {
            ExecuterHorsDuFil(Travail);
          }
          Fini = true;
        },
        nullptr);
    // The timer's lambda refers to variables of this round of the loop, so it is stopped before
    // they go out of scope.
    Application()->Boucle().Arreter(Minuterie);
    EXPECT_TRUE(Fini);
    // Hidden by Escape in the interruptible case only; in the other the screen was still visible
    // right after the key.
    EXPECT_EQ(Cache, Interruptible);
    EXPECT_EQ(AutreActive, Interruptible) << "the other windows, while the work is given up";
    EXPECT_EQ(Interruptions, Interruptible ? 1 : 0);
    if (Interruptible) {
      // The two waits together take less than the 1500 ms that a single uninterrupted work would
      // need.
      EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::milliseconds(1500)) << "it waited";
    }
    EXPECT_EQ(Vu.get(), nullptr) << "gone with the work";
    EXPECT_TRUE(IsWindowEnabled(Autre));
  }
  Autre->Free();
}

// A command the operation runs under the skinned wait screen leaves the loop turning: the gauge moves
// while the command works. The stand-in command waits (20 s at most) for a file that the loop writes
// once it has seen the gauge at two places while the command ran.
TEST(EcranAttenteCommande, TheGaugeMovesWhileACommandRuns) {
  // The process number in the name keeps two runs at the same time from seeing each other's file.
  // A file left by an earlier run is removed first, or the command would succeed without the gauge
  // having moved.
  const std::string Repere =
      (std::filesystem::temp_directory_path() / ("kz-jauge-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(Repere);
  // Lets the timer look at the gauge only while the command runs, so that movement before or after
  // it is not counted.
  bool EnCommande = false;
  // A set keeps distinct positions only: two entries mean that the gauge has really moved.
  std::set<int32_t> Positions;
  const auto Minuterie = Application()->Boucle().DemarrerMinuterie(15, true, [&] {
    if (!EnCommande) return;
    for (int32_t I = 0; I < Screen()->FormCount(); ++I)
      if (auto* P = dynamic_cast<TVMCustomPatience*>(Screen()->Forms(I)); P && P->Visible())
        Positions.insert(P->JaugeInfinie()->Position());
    // Opening the stream is enough to create the empty file the command waits for; the temporary
    // closes it at once.
    if (Positions.size() >= 2) std::ofstream{Repere};
  });
  TResultatCommande Resultat;
  ExecuterAvecPatienceSkin(
      "Enregistrement du service",
      [&] {
        EnCommande = true;
        // The argument after the script becomes $0 in the shell, so the path needs no quoting
        // inside the script text. The loop makes at most 400 turns of 0.05 s, which is 20 s, and
        // the final test sets the exit code: success only if the file is there.
        Resultat = CreerLanceurCommandesSysteme()->Executer(
            "/bin/sh", {"-c",
                        "i=0; while [ ! -e \"$0\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
                        "[ -e \"$0\" ]",
                        Repere});
        EnCommande = false;
      },
      nullptr);
  Application()->Boucle().Arreter(Minuterie);
  std::filesystem::remove(Repere);
  EXPECT_TRUE(Resultat.Reussie()) << "the command saw the loop's file";
  EXPECT_GE(Positions.size(), 2u);
  // Outside the wait screen, a command blocks its caller again: nothing of the loop runs meanwhile.
  bool Tourne = false;
  // Due after 1 ms, while the command sleeps for 100 ms: if the loop turned during the command,
  // the timer would have fired.
  const auto Autre = Application()->Boucle().DemarrerMinuterie(1, false, [&] { Tourne = true; });
  EXPECT_TRUE(CreerLanceurCommandesSysteme()->Executer("/bin/sh", {"-c", "sleep 0.1"}).Reussie());
  EXPECT_FALSE(Tourne);
  // The timer is still pending and refers to the local Tourne, so it must be stopped before the
  // test returns.
  Application()->Boucle().Arreter(Autre);
}

TEST_F(TEcranAttente, TheWaitScreen) {
  TPtr<TVMCustomPatience> P(
      Create<TVMCustomPatience>(Application(), "Enregistrement de la base des utilisateurs",
                                OptionPatience(VMPOInfinie) | OptionPatience(VMPOAvecInterruption), nullptr));
  P->Show();
  // 10 * 120 = 1200 ms on the fake clock, then an explicit refresh: the endless gauge is drawn at
  // the same place on every run, as the reference picture needs.
  Horloge.Avancer(10 * 120);
  P->JaugeInfinie()->Actualiser();
  const QImage I = Capturer(*P);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/ecran-patience.png",
                                 TTolerance::TexteLisse(I.width(), I.height())));
}

TEST_F(TEcranAttente, TheWaitScreenWithItsProgress) {
  TPtr<TVMCustomPatience> P(Create<TVMCustomPatience>(
      Application(), "Copie des journaux",
      OptionPatience(VMPOChiffreProgression) | OptionPatience(VMPOPourcentageProgression), nullptr));
  // 30 out of 80 is 37.5 %, not a whole percentage like the 15 % of the table above.
  P->SetValeurMax(80);
  P->SetValeur(30);
  P->Show();
  const QImage I = Capturer(*P);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/ecran-patience-progression.png",
                                 TTolerance::TexteLisse(I.width(), I.height())));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST(PatienceSkinee, TheSkinsSchemeColoursTheScreenAndTheRoundedPanel) {
  // Declared first and held to the end of the test, so the skin data outlives both the wait screen
  // and the panel that use it.
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  IPatience* I = CreerPatience("Texte", OptionPatience(VMPOInfinie), Skin.get());
  auto* P = dynamic_cast<TVMCustomPatience*>(I);
  ASSERT_NE(P, nullptr);
  // The skin is given at creation here, and its scheme replaces the default one for the background
  // as well as the border.
  EXPECT_EQ(P->Color(), JeuCouleursSkin().Couleur1);
  EXPECT_EQ(P->Arrondi()->GetCouleurBordure()->CouleurActive(), JeuCouleursSkin().Couleur6);
  EXPECT_EQ(I->_Release(), 0);

  TForm* F = Create<TForm>(Application());
  auto* Panneau = Create<TVMSkinPanelArrondi>(F);
  Panneau->SetParent(F);
  // The panel, unlike the wait screen, receives its skin after it was created, and must take the
  // new colours at that moment.
  Panneau->VMSkinInformations()->SetVMSkinData(Skin.get());
  EXPECT_EQ(Panneau->Color(), JeuCouleursSkin().Couleur1);
  EXPECT_EQ(Panneau->Arrondi()->GetCouleurBordure()->CouleurActive(), JeuCouleursSkin().Couleur6);
  // The panel's border looks the same whether active or not.
  EXPECT_EQ(Panneau->Arrondi()->GetCouleurBordure()->CouleurInactive(), JeuCouleursSkin().Couleur6);
  EXPECT_NE(Supports<ISkinnable>(Panneau), nullptr);
  F->Free();
}

}  // namespace
}  // namespace kz

// The plain wait window around an operation, with a display: on screen and painted before the
// operation runs, every other window disabled meanwhile, gone afterwards however the operation ends.
// The skinned wait routines of the wait hooks: the screen while the code runs and gone after, the
// current screen for the routines that hand it to the code, the counted routine's gauge, the choices.
#include <gtest/gtest.h>

#include "controller/app/Patience.h"
#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/Patience.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMGaugeInfinie.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

TPatienter* FenetrePatience() {
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    if (auto* P = dynamic_cast<TPatienter*>(Screen()->Forms(I))) return P;
  return nullptr;
}

TEST(PatienceBureau, TheWaitWindowIsShownAndPaintedWhileTheOperationRuns) {
  TForm* Autre = Create<TForm>(Application());
  Autre->SetBounds(0, 0, 100, 60);
  Autre->Show();
  GestionnaireExecuterAvecPatience() = nullptr;
  bool Vue = false;
  ExecuterAvecPatience("Enregistrement du service en cours ...", [&] {
    TPatienter* P = FenetrePatience();
    ASSERT_NE(P, nullptr);
    Vue = true;
    EXPECT_TRUE(P->Visible());
    EXPECT_EQ(P->Texte()->Caption(), "Enregistrement du service en cours ...");
    EXPECT_FALSE(IsWindowEnabled(Autre)) << "the other windows wait";
    // Its picture and its navy strip are on it already.
    const QImage Image = Capturer(*P);
    EXPECT_EQ(QColor(Image.pixel(P->Width() / 2, P->Height() - 10)), QColor(0, 0, 0x80));
  });
  EXPECT_TRUE(Vue);
  EXPECT_EQ(FenetrePatience(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Autre));

  // An exception of the operation goes on to the caller; the window goes all the same.
  EXPECT_THROW(ExecuterAvecPatience("x", [] { throw Exception("échec"); }), Exception);
  EXPECT_EQ(FenetrePatience(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Autre));
  Autre->Free();
}

// The skinned wait screens on screen, and how many exist.
TVMSkinPatience* EcranVisible() {
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    if (auto* P = dynamic_cast<TVMSkinPatience*>(Screen()->Forms(I)); P && P->Visible()) return P;
  return nullptr;
}
int32_t NombreEcrans() {
  int32_t N = 0;
  for (int32_t I = 0; I < Screen()->FormCount(); ++I) N += dynamic_cast<TVMSkinPatience*>(Screen()->Forms(I)) ? 1 : 0;
  return N;
}

TEST(PatienceSkinee, EachRoutineShowsItsScreenWhileTheCodeRunsAndRemovesItHoweverTheCodeEnds) {
  TObject Argument;
  // The routines with an argument hand it to the code.
  auto AvecArgument = [&Argument](auto Routine) {
    return [&Argument, Routine](const std::function<void()>& Code) {
      Routine(
          "Texte",
          [&](TObject* A) {
            EXPECT_EQ(A, &Argument);
            Code();
          },
          &Argument, nullptr);
    };
  };
  struct TCas {
    const char* Routine;
    std::function<void(const std::function<void()>&)> Lancer;
    bool Courante;  // PatienceCourante holds the screen meanwhile
    bool Infinie;
  };
  const TCas Cas[] = {
      {"procédure ou méthode", [](const auto& Code) { ExecuterAvecPatienceSkin("Texte", Code, nullptr); }, false, true},
      {"procédure (Valeur)", AvecArgument(AttendreAvecPatienceValeur), true, true},
      {"méthode (A)", AvecArgument(AttendreAvecPatienceMethodeArgument), false, true},
      {"avec choix", [](const auto& Code) { AttendreAvecPatienceChoix("Texte", Code, false, false, nullptr); }, true,
       true},
      {"compté", [](const auto& Code) { AttendreAvecPatienceCompte("Texte", Code, 1, nullptr); }, false, false},
  };
  const int32_t Avant = NombreEcrans();
  for (const TCas& K : Cas) {
    for (const bool Leve : {false, true}) {
      SCOPED_TRACE(std::string(K.Routine) + (Leve ? ", le code lève" : ""));
      int32_t Appels = 0;
      auto Code = [&] {
        ++Appels;
        TVMSkinPatience* P = EcranVisible();
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->LabelTexte()->Caption(), "Texte");
        EXPECT_EQ(P->JaugeInfinie()->Visible(), K.Infinie);
        EXPECT_EQ(PatienceCourante(), K.Courante ? static_cast<IPatience*>(P) : nullptr);
        if (Leve) throw EAbort("arrêt");
      };
      if (Leve)
        EXPECT_THROW(K.Lancer(Code), EAbort);
      else
        K.Lancer(Code);
      EXPECT_EQ(Appels, 1);
      EXPECT_EQ(EcranVisible(), nullptr);
      EXPECT_EQ(NombreEcrans(), Avant) << "the screen goes with its last reference";
      EXPECT_EQ(PatienceCourante(), nullptr);
    }
  }
}

TEST(PatienceSkinee, TheCountedRoutineCountsDownEveryTenthCall) {
  std::vector<uint32_t> Vues;
  std::vector<std::string> Textes;
  AttendreAvecPatienceCompte(
      "Copie",
      [&] {
        TVMSkinPatience* P = EcranVisible();
        ASSERT_NE(P, nullptr);
        EXPECT_TRUE(P->JaugeProgression()->Visible());
        Vues.push_back(P->Valeur());
        Textes.push_back(P->TexteProgression());
      },
      25, nullptr);
  ASSERT_EQ(Vues.size(), 25u);
  for (size_t Appel = 1; Appel <= Vues.size(); ++Appel) {
    // Calls 1 to 10 see the 25 set first, 11 to 20 the 15 left after the tenth, 21 to 25 the 5 left.
    const uint32_t Attendu = 25 - 10 * static_cast<uint32_t>((Appel - 1) / 10);
    EXPECT_EQ(Vues[Appel - 1], Attendu) << "call " << Appel;
    EXPECT_EQ(Textes[Appel - 1], std::to_string(Attendu)) << "call " << Appel;
  }
  // No call: the screen shows and goes.
  int32_t Appels = 0;
  AttendreAvecPatienceCompte(
      "Copie", [&] { ++Appels; }, 0, nullptr);
  EXPECT_EQ(Appels, 0);
  EXPECT_EQ(EcranVisible(), nullptr);
}

TEST(PatienceSkinee, TheChoicesGiveAFiniteGaugeAndTheInterruptButtonWhenAsked) {
  struct TCas {
    bool JaugeFinie, AvecInterruption;
  };
  for (const TCas K : {TCas{false, false}, TCas{true, false}, TCas{false, true}, TCas{true, true}}) {
    SCOPED_TRACE(std::to_string(K.JaugeFinie) + "/" + std::to_string(K.AvecInterruption));
    bool Vu = false;
    AttendreAvecPatienceChoix(
        "Analyse",
        [&] {
          TVMSkinPatience* P = EcranVisible();
          ASSERT_NE(P, nullptr);
          Vu = true;
          EXPECT_EQ(P->JaugeInfinie()->Visible(), !K.JaugeFinie);
          EXPECT_EQ(P->JaugeProgression()->Visible(), K.JaugeFinie);
          EXPECT_EQ(P->BoutonInterrompre()->Visible(), K.AvecInterruption);
          // The code reads the interruption through the current screen.
          ASSERT_EQ(PatienceCourante(), static_cast<IPatience*>(P));
          EXPECT_FALSE(PatienceCourante()->GetInterrompu());
          if (K.AvecInterruption) {
            P->BoutonInterrompre()->Click();
            EXPECT_TRUE(PatienceCourante()->GetInterrompu());
          }
        },
        K.JaugeFinie, K.AvecInterruption, nullptr);
    EXPECT_TRUE(Vu);
    EXPECT_EQ(PatienceCourante(), nullptr);
  }
}

}  // namespace
}  // namespace kz

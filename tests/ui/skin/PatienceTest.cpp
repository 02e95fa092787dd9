// The wait screens' rules: the progress values and their refresh, the wait screen's size and layout,
// the progress wait form's size, the memo's scroll range.
#include <gtest/gtest.h>

#include "ui/skin/VMEcranPatience.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMSkinMemo.h"

namespace kz {
namespace {

TEST(ProgressionPatience, ValuesMoveWithinTheirRange) {
  TProgressionPatience P;
  P.Options = OptionPatience(VMPODecroissant);
  P.SetValeurMax(100, 0);
  EXPECT_EQ(P.Valeur, 100u) << "counting down starts at the maximum";
  P.SetValeur(3, 0);
  // 3 - 5 would wrap round in unsigned arithmetic; the step stops at 0 instead.
  P.Progresser(5, 0);
  EXPECT_EQ(P.Valeur, 0u) << "never below ValeurMin";
  P.SetValeurMin(2, 0);
  EXPECT_EQ(P.Valeur, 0u) << "counting down, the minimum leaves the value";
  P.Progresser(1, 0);
  EXPECT_EQ(P.Valeur, 2u) << "clamped to the minimum";

  TProgressionPatience Q;
  Q.Options = 0;
  Q.SetValeurMin(10, 0);
  EXPECT_EQ(Q.Valeur, 10u);
  // ValeurMax keeps its initial 100 here: 10 + 95 = 105 is cut to 100.
  Q.Progresser(95, 0);
  EXPECT_EQ(Q.Valeur, 100u) << "never above ValeurMax";
  // 100 + UINT32_MAX wraps to 99 in 32 bits, so clamping after a plain 32-bit addition would move
  // the value back.
  Q.Progresser(UINT32_MAX, 0);
  EXPECT_EQ(Q.Valeur, 100u);
}

TEST(ProgressionPatience, TheTimerOptionRefreshesTwiceASecondAtMost) {
  TProgressionPatience P;
  P.Options = OptionPatience(VMPOActualisationSurTimer);
  EXPECT_TRUE(P.SetValeur(1, 1000));
  // The result tells whether to refresh; the value is stored even when the answer is no.
  EXPECT_FALSE(P.SetValeur(2, 1040));
  EXPECT_FALSE(P.SetValeur(3, 1090));
  EXPECT_EQ(P.Valeur, 3u);
  EXPECT_TRUE(P.SetValeurMax(200, 1095)) << "the maximum always refreshes";
  // The refresh at 1095 restarts the 500 ms wait: 1594 is 499 ms later and refused, though 594 ms
  // after the first one, and 1595 is exactly 500 and passes.
  EXPECT_FALSE(P.Progresser(1, 1594));
  EXPECT_TRUE(P.Progresser(1, 1595));
  EXPECT_TRUE(P.SetValeurMin(0, 1600));
  TProgressionPatience Sans;
  Sans.Options = 0;
  for (int64_t T : {0, 1, 2}) EXPECT_TRUE(Sans.SetValeur(static_cast<uint32_t>(T), T));
}

TEST(ProgressionPatience, ProgressText) {
  struct TCas {
    TVMPatienceOptions Options;
    const char* Texte;
  };
  // Counting up, what remains is 100 - 30 = 70; counting down, the value is already what remains,
  // so 30 is shown as it is.
  const TCas Cas[] = {
      {0, "30"},
      {OptionPatience(VMPOAfficherRestant), "70"},
      {OptionPatience(VMPOAfficherRestant) | OptionPatience(VMPODecroissant), "30"},
  };
  for (const TCas& K : Cas) {
    TProgressionPatience P;
    P.Options = K.Options;
    P.ValeurMax = 100;
    P.Valeur = 30;
    EXPECT_EQ(P.TexteProgression(), K.Texte) << int(K.Options);
  }
  // These pin the bits themselves, so moving an option to another bit shows here.
  EXPECT_EQ(OptionPatience(VMPOActualisationSurTimer), 0x80);
  EXPECT_EQ(OptionPatience(VMPOAvecInterruption), 0x01);
}

TEST(TaillePatience, SizeToContentAndLayout) {
  TPartiesPatience P;
  P.Texte = {200, 15};
  P.Info = {250, 14};
  P.Patienter = {110, 15};
  P.Bouton = {90, 25};
  // Info and the button have sizes but are not visible yet, so the first size leaves out Info's
  // width of 250 and the button's height of 25.
  P.HauteurJaugeInfinie = 16;
  // Text, endless gauge, the row: S = 15 + 20, R = 15, C = 200.
  EXPECT_EQ(TaillePatience(P), (TSize{15 + 35 + 200 + 8, 15 + 35 + 4}));
  P.InfoVisible = true;
  P.BoutonVisible = true;
  P.HauteurJauge = 16;
  // S = 15 + 18 + 20 + 20 = 73, R = 25, C = max(250, 200, 94 + 110) = 250.
  const TSize T = TaillePatience(P);
  EXPECT_EQ(T, (TSize{25 + 73 + 250 + 8, 25 + 73 + 4}));
  const TDispositionPatience D = DisposerPatience(P, T);
  // The logo is a square as high as the window, 25 + 73 + 4 = 102; the other parts start 4 pixels
  // to its right, at 106, and 106 + 250 gives the width of 356.
  EXPECT_EQ(D.Logo, Bounds(0, 0, 102, 102));
  EXPECT_EQ(D.Texte, Bounds(106, 0, 200, 15));
  // Each part starts 4 pixels below the one before: 15 + 4 = 19, 19 + 14 + 4 = 37, then 57, and 77
  // for the row shared by Patienter and the button.
  EXPECT_EQ(D.Info, Bounds(106, 19, 250, 14));
  EXPECT_EQ(D.JaugeInfinie, Bounds(106, 37, 356 - 106, 16));
  EXPECT_EQ(D.Jauge, Bounds(106, 57, 356 - 106, 16));
  EXPECT_EQ(D.Patienter, Bounds(106, 77, 110, 15));
  EXPECT_EQ(D.Bouton, Bounds(106 + 114, 77, 90, 25));
}

TEST(TailleFichePatience, HeightsWithAndWithoutTraceAndInterruption) {
  struct TCas {
    const char* Nom;
    bool Bouton, Jauge, Trace;
    int32_t Texte, Largeur, Hauteur;
  };
  // The height is 51 plus 45 for the button's panel, 44 for the gauge's and 300 for the trace's.
  // Without the trace the width is the text's plus 30, but at least 250: 400 gives 430, and 100
  // gives 250.
  const TCas Cas[] = {
      {"gauge, trace, interruption", true, true, true, 100, 590, 45 + 44 + 300 + 51},
      // The trace without interruption shows the button's panel (to close): its 45 pixels count.
      {"trace, no interruption", true, false, true, 100, 590, 45 + 300 + 51},
      {"gauge only", false, true, false, 100, 250, 44 + 51},
      {"nothing, long text", false, false, false, 400, 430, 51},
      {"interruption only", true, false, false, 0, 250, 96},
  };
  for (const TCas& K : Cas) {
    TPartiesFichePatience P;
    P.PanneauBouton = K.Bouton;
    P.PanneauJauge = K.Jauge;
    P.PanneauTrace = K.Trace;
    P.LargeurTexte = K.Texte;
    EXPECT_EQ(TailleFichePatience(P), (TSize{K.Largeur, K.Hauteur})) << K.Nom;
  }
}

TEST(AscenseurMemo, ScrollRange) {
  struct TCas {
    const char* Nom;
    int32_t Client, Ligne, Lignes, Premiere;
    TAscenseurMemo A;
  };
  // 60 / 15 = 4 lines fit, so 10 lines need the bar and 4 do not. The page is stored as 4 + 1 = 5:
  // by the usual Windows rule the last position is then 10 - 5 + 1 = 6, which shows the last 4
  // lines. A line height of 0 must not be divided by.
  const TCas Cas[] = {
      {"10 lines, 4 visible", 60, 15, 10, 3, {true, 0, 10, 5, 3}},
      {"down to 4 lines", 60, 15, 4, 0, {}},
      {"a line's height of 0: one line per page", 60, 0, 2, 1, {true, 0, 2, 2, 1}},
      {"empty", 60, 15, 0, 0, {}},
  };
  for (const TCas& K : Cas) EXPECT_EQ(CalculerAscenseurMemo(K.Client, K.Ligne, K.Lignes, K.Premiere), K.A) << K.Nom;
}

}  // namespace
}  // namespace kz

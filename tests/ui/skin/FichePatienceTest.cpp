// The progress wait form: its parts and client size from what it shows (the trace keeps its 300
// pixels without an interruption), the trace's order, the other windows disabled while it shows, and
// the wait for the closing click.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/net/BoucleEvenements.h"
#include "ui/skin/VMEcranPatience.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// The heights are sums of parts: 44 for the gauge, 45 for the button's panel, 300 for the trace,
// and 51 present in every row. With all three shown, 44 + 45 + 300 + 51 = 440; the gauge alone
// gives 44 + 51 = 95, since neither an interruption nor a trace brings the button's panel.
TEST(FichePatience, PartsAndSizeFollowWhatItShows) {
  struct TCas {
    bool Jauge, Interruption, Trace;
    int32_t Hauteur, LargeurMin;
    const char* Bouton;
  };
  const TCas Cas[] = {
      {true, true, true, 440, 590, "&Interrompre"},
      {false, false, true, 45 + 300 + 51, 590, "&Fermer"},  // the button's panel shows with the trace
      {true, false, false, 44 + 51, 250, "&Fermer"},
      {false, true, false, 45 + 51, 250, "&Interrompre"},
  };
  for (const TCas& K : Cas) {
    TPtr<TFichePatience> F(
        CreerFichePatience(nullptr, "Service", "Enregistrement du service", K.Jauge, K.Interruption, K.Trace, false));
    F->Show();
    EXPECT_EQ(F->Caption(), "Service");
    EXPECT_EQ(F->PanelTexte()->Caption(), "Enregistrement du service");
    EXPECT_EQ(F->PanelGauge()->Visible(), K.Jauge);
    EXPECT_EQ(F->PanelTrace()->Visible(), K.Trace);
    EXPECT_EQ(F->PanelBouton()->Visible(), K.Interruption || K.Trace);
    EXPECT_EQ(F->BtnInterrompre()->Enabled(), K.Interruption);
    EXPECT_EQ(F->BtnInterrompre()->Caption(), K.Bouton);
    // With nothing to interrupt, the form counts as finished from the start.
    EXPECT_EQ(F->Termine(), !K.Interruption);
    EXPECT_EQ(F->ClientHeight(), K.Hauteur) << K.Jauge << K.Interruption << K.Trace;
    EXPECT_GE(F->ClientWidth(), K.LargeurMin);
    F->Hide();
  }
}

TEST(FichePatience, TheTraceGrowsAtItsEndOrOnTop) {
  for (bool EnTete : {false, true}) {
    TPtr<TFichePatience> F(CreerFichePatience(nullptr, "Service", "Suppression", false, true, true, EnTete));
    F->AjouterTrace("un\r\n");
    F->AjouterTrace("deux\r\n");
    // Each text brings its own line end, and on top it goes in whole before the older ones.
    EXPECT_EQ(F->Memo1()->Text(), EnTete ? "deux\r\nun\r\n" : "un\r\ndeux\r\n");
    EXPECT_TRUE(F->Memo1()->ReadOnly());
    EXPECT_EQ(F->Memo1()->VScrollBar(), F->VMbsSkinScrollBar1());
  }
}

TEST(FichePatience, ShowingDisablesTheOtherWindowsUntilTheClosingClick) {
  TForm* Autre = Create<TForm>(Application());
  Autre->Show();
  TPtr<TFichePatience> F(CreerFichePatience(nullptr, "Service", "Suppression", true, true, true, false));
  F->Show();
  EXPECT_FALSE(IsWindowEnabled(Autre));
  // Clicked before the wait begins, the button interrupts. The flag is cleared again by the time
  // the button has become the closing one, so the second click can set it anew.
  F->BtnInterrompre()->Click();
  EXPECT_TRUE(F->Interrompu());
  // Finished: the button closes, once clicked.
  Application()->Boucle().DemarrerMinuterie(20, false, [&] {
    EXPECT_EQ(F->BtnInterrompre()->Caption(), "&Fermer");
    EXPECT_TRUE(F->BtnInterrompre()->Enabled());
    EXPECT_FALSE(F->Interrompu());
    F->BtnInterrompre()->Click();
  });
  // Blocks until the closing click, which therefore has to come from the timer, run while this
  // call waits.
  F->AttendreFin();
  EXPECT_TRUE(F->Termine());
  EXPECT_TRUE(F->Interrompu());
  // The test adds nothing to the trace itself, so this end line is all it holds.
  EXPECT_EQ(F->Memo1()->Text(), "Fin de traitement\r\n");
  F->Hide();
  EXPECT_TRUE(IsWindowEnabled(Autre));
  Autre->Free();
}

// Here the button is never clicked: closing the form has to end the wait too, or AttendreFin would
// not return.
TEST(FichePatience, TheWaitEndsWhenTheFormIsClosed) {
  TPtr<TFichePatience> F(CreerFichePatience(nullptr, "Service", "Suppression", false, false, true, false));
  F->Show();
  Application()->Boucle().DemarrerMinuterie(20, false, [&] { F->Close(); });
  F->AttendreFin();
  EXPECT_FALSE(F->Visible());
}

}  // namespace
}  // namespace kz

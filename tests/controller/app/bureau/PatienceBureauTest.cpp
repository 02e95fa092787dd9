// The plain wait window around an operation, with a display: on screen and painted before the
// operation runs, every other window disabled meanwhile, gone afterwards however the operation ends.
#include <gtest/gtest.h>

#include "controller/app/Patience.h"
#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/Patience.h"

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

}  // namespace
}  // namespace kz

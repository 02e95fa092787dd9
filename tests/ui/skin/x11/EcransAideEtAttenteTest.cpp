// The help box, the wait screen and the skinned memo as the screen shows them (the program starts its
// own Xvfb, so that window shapes show): each compared with its reference picture, which docs/images
// shows too.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/VMEcranPatience.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMMrFicheEditeur.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// Checks four windows by what the X display really shows: every test builds one window from fixed
// contents, shows it without a modal loop, grabs it with CapturerEcran and compares the grab with
// a stored picture, within a tolerance for smoothed text. Contents may be set before or after
// Show, but the grab has to come last. The tests share no state, and each frees its own window at
// the end.
TEST(EcransAideEtAttente, TheHelpBox) {
  auto* B = Create<TVMMrFicheEditeur>(Application(), VMMVisualisation, nullptr);
  B->SetTexteHtml(
      "<p style='font-family:Arial;font-size:9pt'><b>Les profils de serveurs</b></p>"
      "<p style='font-family:Arial;font-size:9pt'>Un profil de serveur réunit les droits que les serveurs de "
      "données accordent aux utilisateurs qui s'y connectent. Chaque utilisateur reçoit un profil par "
      "serveur dans l'écran des affectations.</p>"
      "<p style='font-family:Arial;font-size:9pt'>Pour en savoir plus : "
      "<a href='https://aide.velmora.fr/profils'>l'aide en ligne</a>.</p>");
  B->SetCaption("Aide - Profils de serveurs");
  B->SetContenuLargeur(380);
  B->SetContenuHauteur(130);
  B->Show();
  const QImage I = CapturerEcran(*B);
  // The display behind the window is black, so a black corner proves that the window's shape was
  // applied; without it this pixel would be one of the box's own.
  EXPECT_EQ(PixelCapture(I, I.width() - 1, 0), clBlack);  // a rounded corner
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/ecran-boite-aide.png", TTolerance::TexteLisse()));
  B->Free();
}

TEST(EcransAideEtAttente, TheWaitScreenWithItsProgress) {
  auto* P =
      Create<TVMCustomPatience>(Application(), "Enregistrement du service du contrôleur",
                                OptionPatience(VMPOChiffreProgression) | OptionPatience(VMPOPourcentageProgression) |
                                    OptionPatience(VMPOAvecInterruption) | OptionPatience(VMPOInfoSecondaire),
                                nullptr);
  P->SetTexteInfoProgression("Étape 3 sur 8");
  P->SetValeurMax(8);
  // Three of eight is 37.5 %. The step text above is a separate string that nothing here derives
  // from the value, so change both together.
  P->SetValeur(3);
  P->Show();
  const QImage I = CapturerEcran(*P);
  EXPECT_EQ(PixelCapture(I, 0, 0), clBlack);  // the rounded border's corner
  EXPECT_TRUE(
      ConformeAReference(I, "tests/ui/skin/references/ecran-patience-progression-x11.png", TTolerance::TexteLisse()));
  P->Free();
}

TEST(EcransAideEtAttente, ASkinnedMemoWithItsScrollBar) {
  auto* F = Create<TForm>(Application());
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 300, 110);
  F->SetColor(0xE0F0F0);
  auto* M = Create<TVMSkinMemo>(F);
  M->SetParent(F);
  M->SetBounds(10, 10, 260, 90);
  auto* B = Create<TVMbsSkinScrollBar>(F);
  B->SetParent(F);
  B->SetKind(sbVertical);
  B->SetBounds(272, 10, 17, 90);
  // The memo ends at x = 270 and the bar starts at 272 with the same top and height; this link is
  // what ties the two controls together.
  M->SetVScrollBar(B);
  F->Show();
  M->SetText(
      "Création du service DUREVI60Service\r\nÉcriture de l'unité\r\nRechargement du gestionnaire\r\n"
      "Activation au démarrage\r\nDémarrage du service\r\nService démarré\r\nFin de traitement\r\n");
  // Scrolls only once the seven lines are in, so that the picture shows the text and the bar away
  // from their starting position.
  M->LineScroll(2);
  const QImage I = CapturerEcran(*F);
  EXPECT_TRUE(B->Visible());
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/ecran-memo.png", TTolerance::TexteLisse()));
  F->Free();
}

TEST(EcransAideEtAttente, TheProgressWaitForm) {
  TFichePatience* F = CreerFichePatience(nullptr, "Service du contrôleur", "Enregistrement du service en cours", true,
                                         true, true, false);
  F->Show();
  for (const char* Ligne :
       {"Écriture de l'unité DUREVI60Service\r\n", "Rechargement du gestionnaire\r\n", "Activation au démarrage\r\n"})
    F->AjouterTrace(Ligne);
  F->ProgressBar()->SetValue(60);
  // The percentage is a caption of its own, set by hand to agree with the bar's 60.
  F->PanelPourcent()->SetCaption("60%");
  const QImage I = CapturerEcran(*F);
  EXPECT_EQ(I.width(), F->Width());
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/ecran-fiche-patience.png", TTolerance::TexteLisse()));
  F->Free();
}

}  // namespace
}  // namespace kz

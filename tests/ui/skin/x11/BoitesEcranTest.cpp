// The skinned boxes and a rounded form as the screen shows them (the program starts its own Xvfb, so
// that window shapes show): each compared with its reference picture, which docs/images shows too.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMFormArrondie.h"
#include "ui/skin/VMMessagesNCheckBox.h"
#include "ui/skin/VMMessagesSkines.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// The windows of this program read as the running program's: their titles end with its title.
::testing::Environment* const EnvironnementApplicationProgramme =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementApplicationProgramme);

// The box laid out as the handlers do, shown without a modal loop, grabbed from the screen.
QImage Ecran(TCustomForm& F) {
  F.Show();
  return CapturerEcran(F);
}

TEST(BoitesEcran, AnInformationBox) {
  auto* B = Create<TVMInformationNCheckBox>(Application());
  INCheckBox* N = Supports<INCheckBox>(B);
  N->SetTitreMessage("Sauvegarde terminée");
  N->SetMessage(
      "Le fichier des utilisateurs a été enregistré. Les programmes connectés reçoivent les "
      "modifications.");
  const QImage I = Ecran(*B);
  EXPECT_EQ(PixelCapture(I, I.width() - 1, 0), clBlack);  // the screen behind a rounded corner
  EXPECT_NE(PixelCapture(I, 0, 0), clBlack);              // the square one
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/boite-information.png", TTolerance::TexteLisse()));
  B->Free();
}

TEST(BoitesEcran, AConfirmationBox) {
  auto* B = Create<TVMConfirmationNCheckBox>(Application(), BD(VMBYes) | BD(VMBNo) | BD(VMBCancel), nullptr);
  INCheckBox* N = Supports<INCheckBox>(B);
  N->SetTitreMessage("Quitter");
  N->SetMessage("Voulez-vous enregistrer les modifications avant de quitter ?");
  const QImage I = Ecran(*B);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/boite-confirmation.png", TTolerance::TexteLisse()));
  B->Free();
}

TEST(BoitesEcran, ABoxWithThreeCheckBoxes) {
  auto* B = Create<TVMSkinBoiteDeDialogueNCheckBox>(Application(), BD(VMBOK) | BD(VMBCancel), "Exportation", nullptr);
  INCheckBox* N = Supports<INCheckBox>(B);
  N->SetMessage("Choisissez ce qui est exporté :");
  N->AjouterCheckBox("Utilisateurs", "Les utilisateurs", nullptr, true, 0, -1);
  N->AjouterCheckBox("Profils", "Les profils d'utilisateurs", nullptr, true, 0, -1);
  N->AjouterCheckBox("Serveurs", "Les profils de serveurs", nullptr, false, 2, -1);
  N->SetTexteCheckBoxBas("Ne plus poser la question");
  const QImage I = Ecran(*B);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/boite-cases.png", TTolerance::TexteLisse()));
  B->Free();
}

// An alert asked through the skinned handler without a title ("cannot open the port") is titled
// and pictured as the other boxes are.
TEST(BoitesEcran, AnAlertAskedWithoutTitle) {
  QImage I;
  Application()->Boucle().DemarrerMinuterie(50, false, [&I] {
    for (int K = 0; K < Screen()->FormCount(); ++K)
      if (auto* B = dynamic_cast<TVMCustomBoiteDeDialogue*>(Screen()->Forms(K)); B && B->Visible() && B->Modal()) {
        I = CapturerEcran(*B);
        B->Bouton(VMBFermer)->Click();
      }
  });
  AfficherMessageSkine(true, "Impossible d'ouvrir le port TCP \"49300\".", "", GM_Alerte, BM_OK, nullptr, 0, 0, 0,
                       true);
  ASSERT_FALSE(I.isNull());
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/boite-alerte.png", TTolerance::TexteLisse()));
}

TEST(BoitesEcran, ARoundedForm) {
  auto* F = Create<TVMCustomFormArrondie>(Application());
  F->SetCaption("Paramètres de connexion");
  F->SetAide(true);
  F->SetBounds(0, 0, 320, 160);
  const QImage I = Ecran(*F);
  EXPECT_EQ(PixelCapture(I, 319, 0), clBlack);  // a rounded corner
  EXPECT_NE(PixelCapture(I, 0, 0), clBlack);    // the square one
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/forme-arrondie.png", TTolerance::TexteLisse()));
  F->Free();
}

}  // namespace
}  // namespace kz

// The rounded forms: the hit-test of their title band and resize edges (a pure table), the layout of
// the band in the non-client area, the border width rule, the title hidden without changing the client
// height, Escape and the title's close button closing the form, the help button of its band and a
// dialog box's; the skinned form's colours and its band showing whether the form is active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMBoiteDeDialogue.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMFormArrondie.h"
#include "ui/skin/VMSkinFormArrondie.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {
namespace {

TEST(FormeArrondie, TheGripIsTheBottomRightCornerOfTheWidenedClientArea) {
  EXPECT_EQ(ZonePoignee(416, 170, 4, 16, 16), Rect(408, 162, 424, 178));
}

TEST(FormeArrondie, HitTestOfTheBandAndTheEdges) {
  // A 424 x 211 window, a 22-pixel band, BorderWidth 4: client 416 x 177 at (4, 30).
  TZonesFormeArrondie Z;
  Z.Largeur = 424;
  Z.Hauteur = 211;
  Z.HauteurBande = 22;
  Z.AvecBande = true;
  Z.Bande = Rect(0, -26, 416, -4);
  Z.ZoneRedimensionnement = ZonePoignee(416, 177, 4, 16, 16);
  struct {
    bool Resizeable;
    TPoint P;
    bool SurBouton;
    int32_t Code;
  } const Cas[] = {
      {false, {100, 50}, false, HTCLIENT},   {false, {100, -10}, false, HTOBJECT},  // the free part of the band
      {false, {400, -10}, true, HTBORDER},                                          // a title button
      {false, {100, -28}, false, HTNOWHERE},                                        // the border above the band
      {false, {415, 180}, false, HTNOWHERE},                                        // no grip when not resizeable
      {true, {100, 50}, false, HTCLIENT},    {true, {415, 180}, false, HTBOTTOMRIGHT},
      {true, {100, 178}, false, HTBOTTOM},   // |178 + 26 - 211| <= 7
      {true, {100, 177}, false, HTNOWHERE},  // |177 + 26 - 211| = 8: below the client area, off the edge
      {true, {100, 176}, false, HTCLIENT},   {true, {417, 50}, false, HTRIGHT},  // |417 - 424| <= 7
      {true, {416, 50}, false, HTNOWHERE},                                       // |416 - 424| = 8
      {true, {415, 50}, false, HTCLIENT},    {true, {100, -30}, false, HTTOP},   // |-30 + 30| < 8
      {true, {100, -23}, false, HTTOP},      {true, {100, -22}, false, HTOBJECT},
      {true, {-2, 50}, false, HTLEFT},       {true, {7, 50}, false, HTLEFT},
      {true, {8, 50}, false, HTCLIENT},      {true, {2, -10}, false, HTLEFT},  // an edge wins over the band
  };
  for (const auto& C : Cas) {
    Z.Resizeable = C.Resizeable;
    EXPECT_EQ(CodeZoneFormeArrondie(Z, C.P, 416, 177, C.SurBouton), C.Code)
        << C.Resizeable << " " << C.P.X << "," << C.P.Y;
  }
  // Without the band, the top edge is the client area's own.
  Z.AvecBande = false;
  Z.HauteurBande = 0;
  Z.Resizeable = true;
  EXPECT_EQ(CodeZoneFormeArrondie(Z, {100, -5}, 416, 177, false), HTTOP);
  EXPECT_EQ(CodeZoneFormeArrondie(Z, {100, -10}, 416, 177, false), HTNOWHERE);
}

class TFormeArrondie : public ::testing::Test {
 protected:
  TFormeArrondie() : F(Create<TVMCustomFormArrondie>(Application())) { F->SetCaption("Réglages"); }
  ~TFormeArrondie() override { F->Free(); }
  TVMCustomFormArrondie* F;
};

TEST_F(TFormeArrondie, ANewFormIsFramelessAndItsBandLiesAboveTheClientArea) {
  EXPECT_EQ(F->BorderStyle(), bsNone);
  EXPECT_EQ(F->Width(), 424);
  EXPECT_EQ(F->Height(), 211);
  EXPECT_EQ(F->Position(), poScreenCenter);
  EXPECT_EQ(F->BorderWidth(), 4);
  EXPECT_EQ(F->Color(), JeuCouleursDefaut().Couleur1);
  EXPECT_EQ(F->Arrondi()->GetRayonCourbure(), 8);
  EXPECT_EQ(F->Arrondi()->GetCoinsArrondis(), CoinsArrondisDefaut);
  TVMCustomPanelTitre* Bande = F->PanelTitre();
  ASSERT_NE(Bande, nullptr);
  EXPECT_EQ(Bande->Caption(), "Réglages");
  const int32_t T = Bande->Height();
  EXPECT_EQ(F->ZoneClient(), Rect(4, T + 8, 420, 207));
  // The band at (4, 4) of the window, as wide as it less 8.
  EXPECT_EQ(Bande->BoundsRect(), Bounds(0, -T - 4, 416, T));
  F->Show();
  EXPECT_EQ(Bande->Widget()->geometry(), QRect(4, 4, 416, T));
  const QImage I = Capturer(*F);
  // The rounded shape (given at the first painting), its top-left corner square.
  HRGN Forme = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(F, Forme), ERROR);
  EXPECT_TRUE(PtInRegion(Forme, 0, 0));
  EXPECT_FALSE(PtInRegion(Forme, 423, 0));
  EXPECT_TRUE(PtInRegion(Forme, 212, 105));
  DeleteObject(Forme);
  EXPECT_EQ(PixelCapture(I, 0, 100), JeuCouleursDefaut().Couleur6);  // the 2-pixel border
  EXPECT_EQ(PixelCapture(I, 1, 100), JeuCouleursDefaut().Couleur6);
  EXPECT_EQ(PixelCapture(I, 2, 100), JeuCouleursDefaut().Couleur1);
}

TEST_F(TFormeArrondie, BorderWidthNeverReachesIntoTheCorners) {
  F->SetBorderWidth(1);
  EXPECT_EQ(F->BorderWidth(), 4);
  F->SetBorderWidth(9);
  EXPECT_EQ(F->BorderWidth(), 9);
}

TEST_F(TFormeArrondie, HidingTheTitleKeepsTheClientHeight) {
  const int32_t Client = F->ClientHeight();
  const int32_t Hauteur = F->Height();
  const int32_t T = F->PanelTitre()->Height();
  F->SetAvecTitre(false);
  EXPECT_EQ(F->ClientHeight(), Client);
  EXPECT_EQ(F->Height(), Hauteur - T - 4);
  EXPECT_EQ(F->WMNCHitTest({100, -3}), HTNOWHERE);
  F->SetAvecTitre(true);
  EXPECT_EQ(F->Height(), Hauteur);
}

TEST_F(TFormeArrondie, EscapeAndTheCloseButtonCloseTheForm) {
  bool Evenement = false;
  F->OnBoutonFermerTitreClick = [&](TObject*) { Evenement = true; };
  F->Show();
  F->PanelTitre()->BoutonFermerImage()->Click();
  EXPECT_TRUE(Evenement);
  EXPECT_FALSE(F->Visible());
  F->Show();
  F->Widget()->activateWindow();
  QApplication::processEvents();
  QKeyEvent Echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(F->Widget(), &Echap);
  EXPECT_FALSE(F->Visible());
}

TEST_F(TFormeArrondie, ResizeableFormsAnswerTheirEdges) {
  F->SetBounds(0, 0, 424, 211);
  const int32_t T = F->PanelTitre()->Height();
  EXPECT_EQ(F->WMNCHitTest({200, 180 - T}), HTCLIENT);
  F->SetResizeable(true);
  EXPECT_EQ(F->WMNCHitTest({F->ClientWidth() - 1, F->ClientHeight() - 1}), HTBOTTOMRIGHT);
  EXPECT_EQ(F->WMNCHitTest({200, -10}), HTOBJECT);
  EXPECT_EQ(F->WMNCHitTest({F->ClientWidth() - 15, -10}), HTBORDER);  // the close button
}

// The help button of a rounded form's band and of a dialog box's: the stored help text when the
// band shows the button and the window has a help identifier, else the window's own event.
TEST(BoutonAideTitre, ShowsTheHelpTextOrTellsTheWindow) {
  TApplicationEssai App;
  IApplicationSkin* Avant = DefinirApplicationSkin(&App);
  TPtr<TVMCustomFormArrondie> Forme(Create<TVMCustomFormArrondie>(Application()));
  TPtr<TVMCustomBoiteDeDialogue> Boite(Create<TVMCustomBoiteDeDialogue>(Application()));
  struct TFenetre {
    const char* Nom;
    TObject* Objet;
    TVMCustomPanelTitre* Bande;
    TNotifyEvent* SurAide;
    std::function<void(bool)> SetAide;
    std::function<void(const std::string&)> SetIdentifiantAide;
  };
  const TFenetre Fenetres[] = {
      {"forme", Forme.get(), Forme->PanelTitre(), &Forme->OnBoutonAideTitreClick, [&](bool V) { Forme->SetAide(V); },
       [&](const std::string& V) { Forme->SetIdentifiantAide(V); }},
      {"boîte", Boite.get(), Boite->PanelTitre(), &Boite->OnBoutonAideTitreClick, [&](bool V) { Boite->SetAide(V); },
       [&](const std::string& V) { Boite->SetIdentifiantAide(V); }},
  };
  struct TCas {
    bool Bouton;
    const char* Identifiant;
    bool Texte;
  };
  const TCas Cas[] = {{true, "EcranUtilisateurs", true}, {true, "", false}, {false, "EcranUtilisateurs", false}};
  for (const TFenetre& F : Fenetres) {
    ASSERT_NE(F.Bande, nullptr) << F.Nom;
    for (const TCas& K : Cas) {
      App.Montres.clear();
      TObject* Emetteur = nullptr;
      *F.SurAide = [&](TObject* Sender) { Emetteur = Sender; };
      F.SetAide(K.Bouton);
      F.SetIdentifiantAide(K.Identifiant);
      ASSERT_TRUE(F.Bande->OnAideClick) << F.Nom;
      F.Bande->OnAideClick(F.Bande);
      EXPECT_EQ(App.Montres, K.Texte ? std::vector<std::string>{K.Identifiant} : std::vector<std::string>{})
          << F.Nom << " " << K.Bouton << " " << K.Identifiant;
      EXPECT_EQ(Emetteur, K.Texte ? nullptr : F.Objet) << F.Nom << " " << K.Bouton << " " << K.Identifiant;
    }
  }
  DefinirApplicationSkin(Avant);
}

TEST(FormeArrondieSkinee, TakesItsColoursFromTheSkinThenTellsItsOwner) {
  TPtr<TVMbsSkinData> Skin(SkinConstruit(true));
  TVMSkinFormArrondie* F = Create<TVMSkinFormArrondie>(Application());
  auto* Bande = dynamic_cast<TVMSkinPanelTitreDlg*>(F->PanelTitre());
  ASSERT_NE(Bande, nullptr);
  EXPECT_EQ(F->OnPostInitSkinData, nullptr);
  // Before any skin: the default scheme's colours.
  EXPECT_EQ(F->Color(), JeuCouleursDefaut().Couleur1);
  EXPECT_EQ(Supports<ISkinnable>(F), static_cast<ISkinnable*>(F->VMSkinInformations()));
  TObject* Averti = nullptr;
  int Avertissements = 0;
  F->OnPostInitSkinData = [&](TObject* Sender) {
    Averti = Sender;
    ++Avertissements;
    EXPECT_EQ(F->Color(), Skin->SkinJeuxCouleurs().Couleur1);  // the colours are taken first
  };
  F->VMSkinInformations()->SetVMSkinData(Skin.get());
  const TJeuxCouleurs& J = Skin->SkinJeuxCouleurs();
  EXPECT_EQ(F->Color(), J.Couleur1);
  EXPECT_EQ(F->Arrondi()->GetCouleurBordure()->CouleurActive(), J.Couleur6);
  EXPECT_EQ(Avertissements, 1);
  EXPECT_EQ(Averti, Skin.get());
  // The band, a child, takes the skin too: dark while active.
  EXPECT_EQ(Bande->Color(), J.Couleur6);
  F->Free();
}

TEST(FormeArrondieSkinee, TheBandShowsWhetherTheFormIsActive) {
  TPtr<TVMbsSkinData> Skin(SkinConstruit(true));
  TVMSkinFormArrondie* F = Create<TVMSkinFormArrondie>(Application());
  F->VMSkinInformations()->SetVMSkinData(Skin.get());
  auto* Bande = dynamic_cast<TVMSkinPanelTitreDlg*>(F->PanelTitre());
  ASSERT_NE(Bande, nullptr);
  const TJeuxCouleurs& J = Skin->SkinJeuxCouleurs();
  F->Deactivate();
  EXPECT_FALSE(Bande->Active());
  EXPECT_EQ(Bande->Color(), J.Couleur4);
  F->Activate();
  EXPECT_TRUE(Bande->Active());
  EXPECT_EQ(Bande->Color(), J.Couleur6);
  // The application losing the focus greys the band; coming back lights it only on the active form.
  F->ApplicationActivee(false);
  EXPECT_FALSE(Bande->Active());
  F->ApplicationActivee(true);
  EXPECT_EQ(Bande->Active(), Screen()->ActiveForm() == F);
  F->Free();
}

}  // namespace
}  // namespace kz

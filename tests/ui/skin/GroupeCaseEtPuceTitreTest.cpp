// The group box whose caption is a check box, and the section titles with their bullet: where the
// check box stands in the band and how the band grows for it, its state and events through the box,
// a click and a double click on it; the bullet title's layout (a table), its height, its painting,
// and the skinned forms (colours, the skin's bullet, the default disc without skin).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMCheckBoxGroupBox.h"
#include "ui/skin/VMPuceTitre.h"
#include "ui/skin/VMSkinCheckBoxGroupBox.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPuceTitre.h"

namespace kz {
namespace {

TEST(CaseTitre, StandsOnTheBandsTopLineAgainstTheEdge) {
  // BorderWidth 10, a 1-pixel frame, a 20-pixel band, a client area 180 wide, a check box 60 wide.
  EXPECT_EQ(PositionCaseTitre(10, 1, 20, 180, 60, false), (TPoint{-11, -30}));
  // Right to left: its right edge one pixel past the window's (its own last column is blank).
  EXPECT_EQ(PositionCaseTitre(10, 1, 20, 180, 60, true), (TPoint{131, -30}));
}

class TGroupeCase : public ::testing::Test {
 protected:
  TGroupeCase() : F(Create<TForm>(Application())), G(Create<TVMCustomCheckBoxGroupBox>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 300, 200);
    G->SetParent(F);
    G->SetBounds(10, 10, 200, 120);
    G->SetCaption("Adresse du serveur");
  }
  ~TGroupeCase() override { F->Free(); }
  // A press and release (or a double click: press, release, second press, release) at (5, 5) of W.
  static void Cliquer(QWidget* W, bool Double = false) {
    const QPointF P(5, 5);
    auto Envoyer = [&](QEvent::Type Type, Qt::MouseButtons Boutons) {
      QMouseEvent E(Type, P, W->mapToGlobal(P), Qt::LeftButton, Boutons, Qt::NoModifier);
      QApplication::sendEvent(W, &E);
    };
    Envoyer(QEvent::MouseButtonPress, Qt::LeftButton);
    Envoyer(QEvent::MouseButtonRelease, Qt::NoButton);
    if (!Double) return;
    Envoyer(QEvent::MouseButtonDblClick, Qt::LeftButton);
    Envoyer(QEvent::MouseButtonRelease, Qt::NoButton);
  }
  TForm* F;
  TVMCustomCheckBoxGroupBox* G;
};

TEST_F(TGroupeCase, TheCaptionIsTheCheckBoxsAndTheBandGrowsToIt) {
  TVMCustomCheckBox* C = G->CheckBox();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Caption(), "Adresse du serveur");
  EXPECT_EQ(G->TVMCustomGroupBox::Caption(), "");
  EXPECT_FALSE(C->TabStop());
  // The check box is higher than the font's "W": the band takes its height.
  const int32_t B = G->BorderWidth();
  ASSERT_GT(C->Height(), G->HauteurTitre());
  EXPECT_EQ(G->ZoneClient().Top, C->Height() + B);
  EXPECT_EQ(G->ClientHeight(), 120 - C->Height() - 2 * B);
  EXPECT_EQ(C->Left(), -1 - B);
  EXPECT_EQ(C->Top(), -B - C->Height());
  // A larger font: the check box and the band grow together.
  G->Font()->SetSize(14);
  EXPECT_EQ(C->Font()->Size(), 14);
  EXPECT_EQ(G->ZoneClient().Top, C->Height() + B);
  EXPECT_EQ(C->Top(), -B - C->Height());
}

TEST_F(TGroupeCase, StateAndEventsGoThroughTheCheckBox) {
  int Clics = 0;
  G->SetOnCBClick([&](TObject*) { ++Clics; });
  G->SetCBChecked(true);
  EXPECT_TRUE(G->CheckBox()->Checked());
  EXPECT_EQ(Clics, 1);
  G->SetCBChecked(true);  // no change, no event
  EXPECT_EQ(Clics, 1);
  G->SetCBAllowGrayed(true);
  EXPECT_TRUE(G->CheckBox()->AllowGrayed());
  G->SetCBState(cbGrayed);
  EXPECT_EQ(G->CBState(), cbGrayed);
  EXPECT_EQ(Clics, 2);
  G->SetTag(7);
  EXPECT_EQ(G->Tag(), 7);
  EXPECT_EQ(G->CheckBox()->Tag(), 7);
}

TEST_F(TGroupeCase, AClickTogglesTheCaptionADoubleClickTogglesTwice) {
  F->Show();
  int Clics = 0;
  G->SetOnCBClick([&](TObject*) { ++Clics; });
  QWidget* W = G->CheckBox()->Widget();
  // The check box is shown in the band, above the client area.
  EXPECT_EQ(W->geometry().topLeft(), QPoint(-1, 0));
  Cliquer(W);
  EXPECT_TRUE(G->CBChecked());
  Cliquer(W, true);
  EXPECT_TRUE(G->CBChecked());
  EXPECT_EQ(Clics, 3);
}

TEST_F(TGroupeCase, TheCheckBoxIsPaintedInTheBandOverTheFrame) {
  G->SetCBChecked(true);
  F->Show();
  const QImage I = Capturer(*F);
  TVMCustomCheckBox* C = G->CheckBox();
  // The square's frame at the box's left edge, and its tick, in the band.
  const int32_t A = (G->HauteurTitre() + 6 - TVMCustomCheckBox::HauteurCase) / 2;
  EXPECT_EQ(PixelCapture(I, 10, 10 + A), C->CouleurCadre());
  EXPECT_EQ(PixelCapture(I, 10 + 5, 10 + A + 5), C->CouleurCoche());
}

TEST(PuceTitre, Layout) {
  struct {
    int32_t Largeur, Hauteur;
    bool Auto;
    int32_t HW, Texte, LP, HP, Trait;
    bool DaG;
    TDispositionPuceTitre Attendu;
  } const Cas[] = {
      // A 9 x 9 bullet, "W" 14 high: 17 high, the text line centred on y = 10.
      {200, 30, true, 14, 50, 9, 9, 1, false, {17, Rect(0, 6, 15, 14), Rect(15, 3, 65, 17), Rect(67, 13, 200, 14)}},
      // Without a picture the text starts 6 pixels from the left.
      {200, 30, true, 14, 50, 0, 0, 1, false, {17, Rect(0, 10, 6, 10), Rect(6, 3, 56, 17), Rect(58, 13, 200, 14)}},
      // A tall bullet sets the height; without VertAutoSize the height stays.
      {200, 30, true, 14, 50, 20, 20, 2, false, {23, Rect(0, 6, 26, 26), Rect(26, 9, 76, 23), Rect(78, 18, 200, 20)}},
      {200, 30, false, 14, 50, 9, 9, 1, false, {30, Rect(0, 19, 15, 27), Rect(15, 16, 65, 30), Rect(67, 26, 200, 27)}},
      // Right to left: the bullet on the right, the text before it, the line on the left.
      {200, 30, true, 14, 50, 9, 9, 1, true, {17, Rect(185, 6, 199, 14), Rect(135, 3, 185, 17), Rect(0, 13, 130, 14)}},
      // A text wider than the room starts at 0.
      {100, 30, true, 14, 120, 9, 9, 1, true, {17, Rect(85, 6, 99, 14), Rect(0, 3, 85, 17), Rect(0, 13, -5, 14)}},
  };
  for (const auto& C : Cas) {
    EXPECT_EQ(DispositionPuceTitre(C.Largeur, C.Hauteur, C.Auto, C.HW, C.Texte, C.LP, C.HP, C.Trait, C.DaG), C.Attendu)
        << C.Largeur << " " << C.LP << " " << C.DaG;
  }
}

class TPuces : public ::testing::Test {
 protected:
  TPuces() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 300, 100);
    F->SetColor(clWhite);
  }
  ~TPuces() override { F->Free(); }
  static int32_t HauteurW(TControl& C) {
    TCanvas Canevas;
    Canevas.Font()->Assign(*C.Font());
    return Canevas.TextHeight("W");
  }
  TForm* F;
};

TEST_F(TPuces, ATitleWithoutPictureDrawsTheLineAndNoBullet) {
  auto* T = Create<TVMPuceTitre>(F);
  T->SetParent(F);
  T->SetBounds(0, 0, 200, 10);
  T->SetCaption("Réseau");
  T->SetColor(clWhite);
  const int32_t HW = HauteurW(*T);
  EXPECT_EQ(T->Height(), HW + 3);  // VertAutoSize
  EXPECT_EQ(T->Font()->Name(), "Arial");
  EXPECT_EQ(T->CouleurTrait(), JeuCouleursDefaut().Couleur4);
  F->Show();
  const QImage I = Capturer(*F);
  const int32_t Y = T->Height() - 4;  // the 1-pixel line
  EXPECT_EQ(PixelCapture(I, 199, Y), JeuCouleursDefaut().Couleur4);
  EXPECT_EQ(PixelCapture(I, 199, Y - 1), clWhite);
  for (int32_t X = 0; X < 6; ++X) EXPECT_EQ(PixelCapture(I, X, Y - 3), clWhite) << X;  // no bullet
  // A picture makes the title as high as it and shows at the bullet's place.
  TPtr<TBitmap> Puce(Create<TBitmap>());
  Puce->SetSize(4, 30);
  Puce->Canvas()->Brush()->SetColor(clRed);
  Puce->Canvas()->FillRect(Rect(0, 0, 4, 30));
  T->SetPicture(Puce.get());
  EXPECT_EQ(T->Height(), 33);
  QApplication::processEvents();
  const QImage J = Capturer(*F);
  const TDispositionPuceTitre D = DispositionPuceTitre(200, 33, true, HW, 0, 4, 30, 1, false);
  EXPECT_EQ(PixelCapture(J, 1, D.Puce.Top + 1), clRed);
}

TEST_F(TPuces, TheSkinnedTitleTakesTheSkinsBulletAndColours) {
  TPtr<TVMbsSkinData> Skin(SkinConstruit(true));
  auto* P = Create<TVMSkinPanel>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 300, 100);
  auto* T = Create<TVMSkinPuceTitre>(F);
  T->SetBounds(0, 0, 200, 10);
  T->SetCaption("Réseau");
  // Without skin data: the 8 x 8 grey disc on magenta, transparent.
  EXPECT_EQ(T->LargeurPuce(), 8);
  EXPECT_EQ(T->HauteurPuce(), 8);
  const auto* Disque = dynamic_cast<const TBitmap*>(T->ImagePuce());
  ASSERT_NE(Disque, nullptr);
  EXPECT_TRUE(Disque->Transparent());
  EXPECT_EQ(Disque->TransparentColor(), static_cast<TColor>(0xFF00FF));
  EXPECT_EQ(const_cast<TBitmap*>(Disque)->Canvas()->Pixel(4, 4), JeuCouleursDefaut().Couleur4);
  EXPECT_EQ(const_cast<TBitmap*>(Disque)->Canvas()->Pixel(0, 0), static_cast<TColor>(0xFF00FF));
  // On a skinned panel: the skin's "puce" element, its colours.
  P->VMSkinInformations()->SetVMSkinData(Skin.get());
  T->SetParent(P);
  EXPECT_EQ(T->VMSkinInformations()->GetVMSkinData(), Skin.get());
  const TElementSkin* Element = Skin->Element(Skin->IndexElement("puce"));
  ASSERT_NE(Element, nullptr);
  const TRect Zone = Element->Rectangle("Image");
  EXPECT_EQ(T->LargeurPuce(), Zone.Width());
  EXPECT_EQ(T->HauteurPuce(), Zone.Height());
  auto* Image = const_cast<TBitmap*>(dynamic_cast<const TBitmap*>(T->ImagePuce()));
  ASSERT_NE(Image, nullptr);
  TBitmap* Source = Skin->ImageElement(Element->Image);
  for (int32_t Y = 0; Y < Zone.Height(); ++Y)
    for (int32_t X = 0; X < Zone.Width(); ++X)
      ASSERT_EQ(Image->Canvas()->Pixel(X, Y), Source->Canvas()->Pixel(Zone.Left + X, Zone.Top + Y)) << X << "," << Y;
  EXPECT_TRUE(Image->Transparent());
  const TJeuxCouleurs& J = Skin->SkinJeuxCouleurs();
  EXPECT_EQ(T->Color(), J.Couleur1);
  EXPECT_EQ(T->CouleurTrait(), J.Couleur4);
  EXPECT_EQ(T->Font()->Name(), Skin->Police(2)->Name());
  EXPECT_EQ(T->Height(), std::max(Zone.Height(), HauteurW(*T)) + 3);
  // The skin data gone, the default disc again.
  P->VMSkinInformations()->SetVMSkinData(nullptr);
  Skin.reset();
  EXPECT_EQ(T->LargeurPuce(), 8);
}

TEST_F(TPuces, TheSkinnedCheckBoxGroupBoxTakesTheSchemesColours) {
  TPtr<TVMbsSkinData> Skin(SkinConstruit(true));
  auto* P = Create<TVMSkinPanel>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 300, 100);
  P->VMSkinInformations()->SetVMSkinData(Skin.get());
  auto* G = Create<TVMSkinCheckBoxGroupBox>(F);
  G->SetParent(P);
  G->SetBounds(5, 5, 200, 80);
  const TJeuxCouleurs& J = Skin->SkinJeuxCouleurs();
  EXPECT_EQ(G->VMSkinInformations()->GetVMSkinData(), Skin.get());
  EXPECT_EQ(G->Color(), J.Couleur1);
  EXPECT_EQ(G->CheckBox()->CouleurCoche(), J.Couleur6);
  EXPECT_EQ(G->CheckBox()->CouleurAppui(), J.Couleur4);
  EXPECT_EQ(G->Arrondi()->GetCouleurBordure()->CouleurActive(), J.Couleur4);
  EXPECT_EQ(G->Font()->Name(), Skin->Police(1)->Name());
  EXPECT_EQ(G->CheckBox()->Font()->Name(), Skin->Police(1)->Name());
  P->VMSkinInformations()->SetVMSkinData(nullptr);
}

}  // namespace
}  // namespace kz

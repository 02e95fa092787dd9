// The skinned gauge, panels and slider: their geometry as tables, the gauge's own recoloured copy of
// the skin picture, the skin shape of the windows, the slider driven by mouse and keys, and a
// reference picture of them with the skin and without.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/FormeSkinneeEssai.h"
#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

int Rouge(TColor C) { return C & 0xFF; }
int Vert(TColor C) { return (C >> 8) & 0xFF; }

TEST(PlageSkin, ProportionsAndTheSlidersPositions) {
  struct TCas {
    int32_t Longueur, Min, Max, Valeur, Attendu;
  };
  for (const TCas& C : {TCas{100, 0, 100, 50, 50}, TCas{100, 0, 100, 0, 0}, TCas{100, 0, 100, 100, 100},
                        TCas{100, 0, 100, 150, 100}, TCas{100, 0, 100, -5, 0}, TCas{90, 10, 40, 20, 30},
                        TCas{100, 5, 5, 5, 0}, TCas{0, 0, 100, 50, 0}, TCas{7, 0, 3, 2, 4}})
    EXPECT_EQ(TControleSkinPlage::Proportion(C.Longueur, C.Min, C.Max, C.Valeur), C.Attendu)
        << C.Longueur << " " << C.Min << ".." << C.Max << " " << C.Valeur;
}

class TControlesSkin : public TFormeSkinnee {
 protected:
  TControlesSkin() : TFormeSkinnee(260, 120, 60) {}
  template <class T>
  T* Ajouter(TWinControl* Parent, int32_t X, int32_t Y, int32_t L) {
    auto* C = Create<T>(F);
    C->SetParent(Parent);
    C->SetBounds(X, Y, L, C->Height());
    return C;
  }
};

TEST_F(TControlesSkin, DefaultsOfTheWrappers) {
  auto* G = Ajouter<TVMbsSkinGauge>(P, 5, 5, 100);
  auto* Pa = Ajouter<TVMbsSkinPanel>(P, 5, 25, 100);
  auto* E = Ajouter<TVMbsSkinPanelEdit>(P, 5, 45, 100);
  auto* S = Ajouter<TVMbsSkinSlider>(P, 120, 5, 100);
  for (TControl* C : std::initializer_list<TControl*>{G, Pa, E, S}) {
    EXPECT_EQ(C->Height(), 17) << C->ClassName();
    ASSERT_TRUE(Supports<ISkinnable>(C)) << C->ClassName();
    // The skin data comes from the skinned parent.
    EXPECT_EQ(Supports<ISkinnable>(C)->GetVMSkinData(), Skin.get()) << C->ClassName();
  }
  EXPECT_EQ(G->ClassType().ClassParent(), &TJaugeSkin::StaticClass());
  EXPECT_EQ(G->VMCouleur(), 0x33FF33);
  EXPECT_EQ(E->Font()->Name(), "Arial");
  EXPECT_EQ(E->Font()->Style(), Styles({fsBold}));
  EXPECT_EQ(E->Font()->Color(), clBlack);
  // The slider takes the scheme's lightest colour.
  EXPECT_EQ(S->Color(), Skin->SkinJeuxCouleurs().Couleur1);
  struct TCas {
    int32_t Mode;
    TRect Attendu;
  };
  for (const TCas& C : {TCas{0, Rect(2, 2, 100, 17)}, TCas{1, Rect(2, 1, 99, 17)}, TCas{2, Rect(0, 0, 100, 17)},
                        TCas{-1, Rect(0, 0, 100, 17)}}) {
    TRect R = Rect(9, 9, 9, 9);
    E->RectangleSaisie(C.Mode, R);
    EXPECT_EQ(R, C.Attendu) << C.Mode;
  }
}

TEST_F(TControlesSkin, TheGaugeRecoloursItsOwnCopyOfTheSkinPicture) {
  const TElementSkin* E = Skin->Element(Skin->IndexElement("gauge"));
  ASSERT_TRUE(E);
  TBitmap* Partagee = Skin->ImageElement(E->Image);
  const TRect Barre = E->Rectangle("Barre");
  const uint32_t Avant = Partagee->ScanLine(Barre.Top + 8)[Barre.Left + 16];
  auto* G = Ajouter<TVMbsSkinGauge>(P, 5, 5, 100);
  ASSERT_TRUE(G->ImageSkin());
  EXPECT_NE(G->ImageSkin(), Partagee);
  // The skin's bar colour is its dominant colour, here not the default green.
  TPtr<TBitmap> Seule(Create<TBitmap>());
  Seule->SetSize(Barre.Width(), Barre.Height());
  DessinerPartieSkin(*Seule, Rect(0, 0, Barre.Width(), Barre.Height()), *Partagee, Barre, *E);
  EXPECT_EQ(G->CouleurSkin(), TUtilitairesCouleur::CouleurDominante(*Seule));
  EXPECT_NE(G->CouleurSkin(), 0x33FF33);
  G->SetValue(50);
  Montrer();
  // The bar over the left half, in VMCouleur's hue; the track on the right; the skin's own untouched.
  QImage I = Capturer(*G);
  const TColor Gauche = PixelCapture(I, 25, 8), Droite = PixelCapture(I, 75, 8);
  EXPECT_GT(Vert(Gauche), Rouge(Gauche) + 60) << std::hex << Gauche;
  EXPECT_NE(Gauche, Droite);
  G->SetVMCouleur(0x0000FF);
  I = Capturer(*G);
  const TColor Barre2 = PixelCapture(I, 25, 8);
  EXPECT_GT(Rouge(Barre2), Vert(Barre2) + 60) << std::hex << Barre2;
  // The whole copy is recoloured (the pale track takes the hue too) but stays pale.
  EXPECT_GE(Vert(PixelCapture(I, 75, 8)), 0xE0);
  EXPECT_EQ(Partagee->ScanLine(Barre.Top + 8)[Barre.Left + 16], Avant);
  // Drawn from the skin, the window takes the rounded skin shape.
  HRGN Forme = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(G, Forme), ERROR);
  HRGN Attendue = RegionSkin(G, 0);
  EXPECT_TRUE(EqualRgn(Forme, Attendue));
  DeleteObject(Attendue);
  DeleteObject(Forme);
}

TEST_F(TControlesSkin, AGaugeWithoutSkinIsNeverRecolouredAndHasNoShape) {
  auto* G = Ajouter<TVMbsSkinGauge>(F, 5, 70, 100);
  G->SetVMCouleur(0x0000FF);
  EXPECT_EQ(G->ImageSkin(), nullptr);
  EXPECT_EQ(G->VMCouleur(), 0x0000FF);
  G->SetValue(100);
  Montrer();
  const QImage I = Capturer(*G);
  EXPECT_EQ(PixelCapture(I, 50, 8), ColorToRGB(clHighlight));
  HRGN Forme = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(G, Forme), ERROR);
  DeleteObject(Forme);
}

TEST_F(TControlesSkin, TheSliderFollowsTheMouseAndTheKeys) {
  auto* S = Ajouter<TVMbsSkinSlider>(F, 10, 70, 111);
  int Changements = 0;
  S->OnChange = [&](TObject*) { ++Changements; };
  Montrer();
  // The thumb is 11 wide: a course of 100 pixels for 0..100.
  EXPECT_EQ(S->PositionCurseur(40), 40);
  EXPECT_EQ(S->ValeurEn(45), 40);
  EXPECT_EQ(S->ValeurEn(0), 0);
  EXPECT_EQ(S->ValeurEn(500), 100);
  auto Souris = [&](QEvent::Type Genre, int X, bool Bouton) {
    QWidget* W = S->Widget();
    QMouseEvent E(Genre, QPointF(X, 8), W->mapToGlobal(QPointF(X, 8)), Bouton ? Qt::LeftButton : Qt::NoButton,
                  Genre == QEvent::MouseButtonRelease || !Bouton ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  };
  Souris(QEvent::MouseButtonPress, 35, true);
  EXPECT_EQ(S->Value(), 30);
  EXPECT_TRUE(S->Focused());
  Souris(QEvent::MouseMove, 65, true);
  EXPECT_EQ(S->Value(), 60);
  Souris(QEvent::MouseButtonRelease, 65, true);
  Souris(QEvent::MouseMove, 5, false);
  EXPECT_EQ(S->Value(), 60);
  EXPECT_EQ(Changements, 2);
  auto Touche = [&](int Cle) {
    QKeyEvent E(QEvent::KeyPress, Cle, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &E);
  };
  Touche(Qt::Key_Right);
  EXPECT_EQ(S->Value(), 61);
  Touche(Qt::Key_Home);
  EXPECT_EQ(S->Value(), 0);
  Touche(Qt::Key_Left);
  EXPECT_EQ(S->Value(), 0);
  Touche(Qt::Key_End);
  EXPECT_EQ(S->Value(), 100);
  EXPECT_EQ(Changements, 5);
}

// Disabled (the security level while the controller runs), the slider is greyed: from the skin or
// without one, its thumb keeps no colour of its own.
TEST_F(TControlesSkin, ADisabledSliderIsGreyed) {
  for (const bool Skinne : {true, false}) {
    TWinControl* Parent = Skinne ? static_cast<TWinControl*>(P) : F;
    auto* S = Ajouter<TVMbsSkinSlider>(Parent, 135, Skinne ? 32 : 92, 120);
    S->SetValue(50);
    Montrer();
    const int32_t X = S->PositionCurseur(50) + S->LargeurCurseur() / 2, Y = S->Height() / 2;
    const QImage Actif = Capturer(*S);
    S->SetEnabled(false);
    const QImage Inactif = Capturer(*S);
    EXPECT_NE(Actif, Inactif) << Skinne;
    if (Skinne) {
      // The skin's thumb in grey.
      const QRgb Pouce = Inactif.pixel(X, Y);
      EXPECT_EQ(qRed(Pouce), qGreen(Pouce));
      EXPECT_EQ(qGreen(Pouce), qBlue(Pouce));
    } else {
      // The built-in track fades to the button face.
      EXPECT_EQ(PixelCapture(Inactif, 5, Y), ColorToRGB(clBtnFace));
      EXPECT_NE(PixelCapture(Actif, 5, Y), ColorToRGB(clBtnFace));
    }
    S->Free();
  }
}

// The gauge at 60 in the skin's colour and in red, a panel with a caption and the slider at 30, on a
// skinned panel; below, the same without skin.
TEST_F(TControlesSkin, ReferencePicture) {
  for (const bool Skinne : {true, false}) {
    TWinControl* Parent = Skinne ? static_cast<TWinControl*>(P) : F;
    const int32_t Y = Skinne ? 0 : 60;
    auto* G = Ajouter<TVMbsSkinGauge>(Parent, 5, Y + 5, 120);
    G->SetValue(60);
    auto* R = Ajouter<TVMbsSkinGauge>(Parent, 135, Y + 5, 120);
    R->SetValue(60);
    R->SetVMCouleur(0x0000FF);
    auto* Pa = Ajouter<TVMbsSkinPanel>(Parent, 5, Y + 32, 120);
    Pa->SetCaption("Panneau");
    auto* S = Ajouter<TVMbsSkinSlider>(Parent, 135, Y + 32, 120);
    S->SetValue(30);
  }
  Montrer();
  const QImage I = Capturer(*F);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/controles-skin.png", TTolerance::TexteLisse(260, 120)));
}

}  // namespace
}  // namespace kz

// The endless gauge: where its strip stands after so many steps, the clock driving it, its picture
// strip, and what it paints, compared with its reference picture.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMGaugeInfinie.h"

namespace kz {
namespace {

// With a width of 100 the positions run from -43 to 97, a cycle of 141 steps: step 140 gives 97,
// step 141 is back at -43 and step 282 ends the second cycle. A negative count gives the start
// position instead of wrapping backwards.
TEST(JaugeInfinie, PositionsOverTheSteps) {
  EXPECT_EQ(DepartJaugeInfinie(3, 13), -43);  // 2 - 3 x (13 + 2): the strip enters fully hidden
  struct TCas {
    int64_t Pas;
    int32_t Largeur, NbImage, Tuile, Position;
  };
  // In the narrow row the strip starts at 2 - 1 x (6 + 2) = -6 and runs up to 1. After 50 steps,
  // six cycles of 8 leave 2 steps, hence -4.
  const TCas Cas[] = {
      {0, 100, 3, 13, -43},   {1, 100, 3, 13, -42},   {43, 100, 3, 13, 0},    {140, 100, 3, 13, 97},
      {141, 100, 3, 13, -43}, {142, 100, 3, 13, -42}, {282, 100, 3, 13, -43}, {-5, 100, 3, 13, -43},
      {10, 50, 1, 6, 4},      {50, 4, 1, 6, -4},  // a narrow gauge: a cycle of 8
  };
  for (const TCas& K : Cas)
    EXPECT_EQ(PositionJaugeInfinie(K.Pas, K.Largeur, K.NbImage, K.Tuile), K.Position) << K.Pas << " in " << K.Largeur;
}

class TJaugeSurFiche : public ::testing::Test {
 protected:
  // The fake clock is installed before the gauge exists, so its steps depend on Horloge.Avancer
  // alone. StartAuto is cleared before the gauge gets its parent, so the tests begin with a
  // stopped gauge.
  TJaugeSurFiche() : F(Create<TForm>(Application())) {
    Ancienne = DefinirHorlogeCourante(&Horloge);
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 140, 40);
    J = Create<TVMGaugeInfinie>(F);
    J->SetStartAuto(false);
    J->SetParent(F);
    J->SetLeft(10);
    J->SetTop(10);
  }
  // The form frees the gauge it owns while the fake clock is still installed. The previous clock
  // must come back before the member Horloge is destroyed, or the current clock would be a dead
  // object.
  ~TJaugeSurFiche() override {
    F->Free();
    DefinirHorlogeCourante(Ancienne);
  }
  THorlogeFactice Horloge;
  IHorloge* Ancienne = nullptr;
  TForm* F;
  TVMGaugeInfinie* J = nullptr;
};

TEST_F(TJaugeSurFiche, DefaultsAndStrip) {
  EXPECT_EQ(J->Width(), 100);
  EXPECT_EQ(J->Height(), 17) << "the picture's height + 4";
  EXPECT_EQ(J->LargeurTuile(), 13);
  EXPECT_EQ(J->NbImage(), 3);
  EXPECT_EQ(J->CouleurFond(), clWhite);
  EXPECT_EQ(J->Couleur(), 0x0000FF);
  EXPECT_EQ(J->CouleurTransparente(), 0xFF00FF);
  EXPECT_FALSE(J->ChangeCouleurPicture());
  ASSERT_NE(J->Bande(), nullptr);
  // A tile takes 13 pixels plus a gap of 2, with no gap after the last one: 43 pixels for three
  // tiles, 28 for two.
  EXPECT_EQ(J->Bande()->Width(), 3 * 15 - 2);
  EXPECT_EQ(J->Bande()->Height(), 13);
  EXPECT_EQ(J->Bande()->Canvas()->Pixel(13, 5), 0xFF00FF) << "the gap between two tiles";
  J->SetNbImage(2);
  EXPECT_EQ(J->Bande()->Width(), 2 * 15 - 2);
  IArrondi* A = Supports<IArrondi>(J);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetRayonCourbure(), 2);
  EXPECT_EQ(A->GetCoinsArrondis(), 15);
  EXPECT_FALSE(A->GetBordure());
}

TEST_F(TJaugeSurFiche, TheClockMovesTheStripOnePixelPer10Ms) {
  EXPECT_FALSE(J->Anime()) << "never started: no step";
  Horloge.Avancer(1000);
  J->Actualiser();
  EXPECT_EQ(J->Position(), -43);
  J->Demarrer();
  EXPECT_TRUE(J->Anime());
  struct TCas {
    int64_t Ms;
    int32_t Position;
  };
  // The delays add up, one step per full 10 ms: 9 ms gives no step, 10 ms one, 440 ms 44 (-43 + 44
  // = 1), 1400 ms 140, and 1410 ms wraps to the start.
  for (const TCas& K : {TCas{9, -43}, TCas{1, -42}, TCas{430, 1}, TCas{960, 97}, TCas{10, -43}}) {
    Horloge.Avancer(K.Ms);
    J->Actualiser();
    EXPECT_EQ(J->Position(), K.Position) << K.Ms;
  }
  // A loop busy for 200 ms: the strip jumps 20 pixels at once.
  Horloge.Avancer(200);
  J->Actualiser();
  EXPECT_EQ(J->Position(), -23);
  J->Arreter();
  EXPECT_FALSE(J->Anime());
}

TEST_F(TJaugeSurFiche, ItsTimerRunsOnTheLoop) {
  DefinirHorlogeCourante(Ancienne);
  // Puts the fake clock back when the test ends, even after a failed ASSERT, so the fixture's
  // destructor finds the state it expects.
  const TALaSortie Retour([this] { DefinirHorlogeCourante(&Horloge); });
  F->Show();
  J->SetVisible(false);
  J->SetStartAuto(false);
  J->Arreter();
  J->SetStartAuto(true);  // starts it
  EXPECT_TRUE(J->Anime());
  J->Arreter();
  J->SetVisible(true);  // visible with StartAuto: starts it
  ASSERT_TRUE(J->Anime());
  // A two-second limit: if the timer never moves the strip, the loop still returns and the check
  // below fails instead of hanging.
  const int64_t Fin = HorlogeSysteme().MillisecondesMonotones() + 2000;
  Application()->Boucle().ExecuterJusqua(
      [&] { return J->Position() > -40 || HorlogeSysteme().MillisecondesMonotones() > Fin; });
  EXPECT_GT(J->Position(), -40);
}

TEST_F(TJaugeSurFiche, PaintsTheStripInItsRoundedBox) {
  F->SetColor(0x808080);
  F->Show();
  J->Demarrer();
  Horloge.Avancer(10 * 73);  // the strip's left edge at 30
  J->Actualiser();
  ASSERT_EQ(J->Position(), 30);
  const QImage I = Capturer(*J);
  ASSERT_EQ(I.size(), QSize(100, 17));
  const TColor Cadre = static_cast<TColor>(ColorToRGB(JeuCouleursDefaut().Couleur5));
  EXPECT_EQ(PixelCapture(I, 50, 0), Cadre);
  EXPECT_EQ(PixelCapture(I, 0, 8), Cadre);
  EXPECT_EQ(PixelCapture(I, 1, 1), Cadre) << "the corners are cut by a diagonal";
  EXPECT_EQ(PixelCapture(I, 10, 8), clWhite) << "before the strip";
  // Sample points add the 2-pixel frame, the strip's position 30 and an offset within the strip: 6
  // falls in the first tile, 13 in the first gap column, and 43 + 2 just past the strip's end.
  EXPECT_EQ(PixelCapture(I, 2 + 30 + 6, 2 + 10), 0x3E8B2E) << "a tile";
  EXPECT_EQ(PixelCapture(I, 2 + 30 + 13, 8), clWhite) << "the gap: the transparent colour left out";
  EXPECT_EQ(PixelCapture(I, 2 + 30 + 43 + 2, 8), clWhite) << "after the strip";
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/jauge-infinie.png"));

  // Without a picture: rounded blocks in Couleur.
  J->Image()->SetSize(0, 0);
  EXPECT_EQ(J->Bande(), nullptr);
  const QImage Blocs = Capturer(*J);
  EXPECT_EQ(PixelCapture(Blocs, 2 + 30 + 6, 8), 0x0000FF);
  EXPECT_EQ(PixelCapture(Blocs, 2 + 30 + 14, 8), clWhite);
  EXPECT_EQ(PixelCapture(Blocs, 2 + 30 + 15 + 6, 8), 0x0000FF);
}

}  // namespace
}  // namespace kz

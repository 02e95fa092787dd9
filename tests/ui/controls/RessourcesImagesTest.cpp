// Pictures from the resources, the colour-blind list, text written on pictures, and the wait forms.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/Patienc2.h"
#include "ui/controls/Patience.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {
namespace {

TEST(GraphiqueRessource, AMissingResourceGivesATwoByTwoPictureOfTheClassAsked) {
  for (TGraphicClass Classe :
       {&TBitmap::StaticClass(), &TVMPngObject::StaticClass(), &TJPEGImage::StaticClass(), &TIcon::StaticClass()}) {
    // A missing name is not an error here: the caller gets a small picture it can use without
    // testing for null, and owns it.
    TPtr<TGraphic> G(ChargerGraphiqueRessource(Classe, "ABSENTE"));
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(&G->ClassType(), Classe) << Classe->ClassName();
    EXPECT_EQ(G->Width(), 2) << Classe->ClassName();
    EXPECT_EQ(G->Height(), 2) << Classe->ClassName();
  }
  // PATIENCE2 is a resource that loads as a bitmap, so the exception comes from asking for a class
  // that is not a graphic, not from the name.
  EXPECT_THROW(ChargerGraphiqueRessource(&TObject::StaticClass(), "PATIENCE2"), EInvalidCast);
}

TEST(GraphiqueRessource, ThePicturesOfTheControlsAreInTheResources) {
  TPtr<TBitmap> Attente(ChargerGraphiqueRessource<TBitmap>("PATIENCE2"));
  EXPECT_EQ(Attente->Width(), 32);
  TPtr<TVMPngObject> Patienter(ChargerGraphiqueRessource<TVMPngObject>("patienter"));  // case ignored
  EXPECT_EQ(Patienter->Width(), 128);
  EXPECT_EQ(qAlpha(Patienter->Image().pixel(0, 0)), 0);
  for (const char* Nom : {"MSGINFORMATION", "MSGCONFIRMATION", "MSGAIDE"}) {
    TPtr<TJPEGImage> J(ChargerGraphiqueRessource<TJPEGImage>(Nom));
    EXPECT_EQ(J->Width(), 48) << Nom;
  }
  TPtr<TJPEGImage> J(Create<TJPEGImage>());
  // This loader fills a picture the caller already holds, and a missing name throws instead of
  // giving a two by two picture.
  ChargerJPEGRessource(HInstance(), "MSGAIDE", J.get());
  EXPECT_EQ(J->Height(), 48);
  EXPECT_THROW(ChargerJPEGRessource(HInstance(), "ABSENTE", J.get()), EResNotFound);
}

TEST(GraphiqueRessource, TheColourBlindListKeepsEveryRegistration) {
  // Holds only while nothing has registered FEU for TBitmap, so this check must come before the
  // two registrations.
  EXPECT_FALSE(AVarianteDaltonien(&TBitmap::StaticClass(), "FEU"));
  EnregistrerVarianteDaltonien(&TBitmap::StaticClass(), "FEU");
  EnregistrerVarianteDaltonien(&TBitmap::StaticClass(), "FEU");
  // The key is the class name, "-#", then the resource name; the class counts, so the same name
  // under TVMPngObject is not found.
  EXPECT_TRUE(EstVarianteDaltonien("TBitmap-#FEU"));
  EXPECT_TRUE(AVarianteDaltonien(&TBitmap::StaticClass(), "FEU"));
  EXPECT_FALSE(AVarianteDaltonien(&TVMPngObject::StaticClass(), "FEU"));
}

TEST(GraphiqueRessource, TextOnAPngKeepsItsSizeAndItsTransparentOutside) {
  TPtr<TVMPngObject> Png(ChargerGraphiqueRessource<TVMPngObject>("PATIENTER"));
  EcrireTexteSurGraphique(Png.get(), "12", "Arial", Styles({fsBold}), clRed, 20);
  EXPECT_EQ(Png->Width(), 128);
  EXPECT_EQ(Png->Height(), 128);
  EXPECT_EQ(Png->TransparentColor(), clFuchsia);
  // Drawn on white, the corners outside the drawing stay white; the text shows in the middle.
  TPtr<TBitmap> Fond(Create<TBitmap>());
  // The white must be laid down before the picture is drawn, because transparent pixels show
  // whatever was there before.
  Fond->SetSize(128, 128);
  Fond->Canvas()->Brush()->SetColor(clWhite);
  Fond->Canvas()->FillRect(Rect(0, 0, 128, 128));
  Fond->Canvas()->Draw(0, 0, Png.get());
  EXPECT_EQ(Fond->Canvas()->Pixel(0, 0), clWhite);
  int Rouges = 0;
  // Counts exact red in the central 28 by 28 square (50 to 77 of 128). Blended edge pixels do not
  // count, and the low threshold leaves room for differences in font rendering.
  for (int Y = 50; Y < 78; ++Y)
    for (int X = 50; X < 78; ++X) Rouges += Fond->Canvas()->Pixel(X, Y) == clRed;
  EXPECT_GT(Rouges, 10);
}

TEST(GraphiqueRessource, ATextImageIsAlwaysAPicture) {
  // With no such resource, the text goes on the two by two picture, so Appliquer still gives a
  // picture.
  TTraitementImageEcriture Absente(&TVMPngObject::StaticClass(), "ABSENTE", "x", "Arial", 8, clBlack, 0);
  TPtr<TGraphic> G(Absente.Appliquer());
  EXPECT_EQ(G->Width(), 2);
  TTraitementImageEcriture Attente(&TBitmap::StaticClass(), "PATIENCE2", "5", "Arial", 10, clRed, 0);
  TPtr<TGraphic> B(Attente.Appliquer());
  EXPECT_EQ(B->Width(), 32);
  EXPECT_TRUE(B->Is<TBitmap>());
}

TEST(GraphiqueRessource, APictureFlattenedOnATransparentColour) {
  TPtr<TVMPngObject> Png(ChargerGraphiqueRessource<TVMPngObject>("PATIENTER"));
  TPtr<TBitmap> B(Create<TBitmap>());
  // Blue differs from the fuchsia asked for below, so the last check shows that the brush colour
  // survives the call.
  B->Canvas()->Brush()->SetColor(clBlue);
  // The bitmap has been given no size: it takes the picture's.
  DessinerSurFondTransparent(Png.get(), B.get(), clFuchsia);
  EXPECT_EQ(B->Width(), 128);
  EXPECT_TRUE(B->Transparent());
  EXPECT_EQ(B->TransparentColor(), clFuchsia);
  // This corner has zero alpha in the picture, so it shows the background fill, which is also the
  // bitmap's transparent colour.
  EXPECT_EQ(B->Canvas()->Pixel(0, 0), clFuchsia);
  EXPECT_EQ(B->Canvas()->Brush()->Color(), clBlue);
}

// Two shown forms stand for the application's other windows, whose enabled state the wait forms
// change. Each test must be done with its wait form before the destructor frees them.
class Attente : public ::testing::Test {
 protected:
  Attente() : Principale(Create<TForm>(Application())), Autre(Create<TForm>(Application())) {
    Principale->Show();
    Autre->Show();
  }
  ~Attente() override {
    Principale->Free();
    Autre->Free();
  }
  TForm* Principale;
  TForm* Autre;
};

TEST_F(Attente, TheSmallWaitFormWrapsItsTextAndCentresItWhileItFits) {
  TPtr<TPatience2> Court(Create<TPatience2>(Application(), "Un instant..."));
  EXPECT_EQ(Court->ClientWidth(), 218);
  EXPECT_EQ(Court->Panel1()->Height(), 49);
  EXPECT_EQ(Court->Texte()->Width(), 160);
  // Centred in the 49-pixel panel with integer division: a text 16 high would start at (49 - 16) /
  // 2 = 16.
  EXPECT_EQ(Court->Texte()->Top(), (49 - Court->Texte()->Height()) / 2);
  EXPECT_EQ(Court->Image1()->Picture()->Width(), 32);
  TPtr<TPatience2> Long(
      Create<TPatience2>(Application(),
                         "Ouverture de la base en cours, veuillez patienter pendant que le fichier est de nouveau "
                         "disponible et que les tables sont relues"));
  EXPECT_GT(Long->Texte()->Height(), 49);
  // Centring a text taller than the panel would give a negative top, -8 for a height of 65; it
  // starts at 0 so that its first line stays visible.
  EXPECT_EQ(Long->Texte()->Top(), 0);
}

TEST_F(Attente, TheWaitFormsDisableTheOtherWindowsAndEnableThemAgainWhenTheOperationThrows) {
  // Takes over the form it is given and frees it in the handler, so the caller must not use the
  // pointer afterwards.
  auto Executer = [&](TForm* Fenetre) {
    try {
      Fenetre->Show();
      Fenetre->Repaint();
      EXPECT_FALSE(IsWindowEnabled(Principale));
      EXPECT_FALSE(IsWindowEnabled(Autre));
      EXPECT_TRUE(IsWindowEnabled(Fenetre));
      // Thrown while the other windows are disabled, so only the hiding and freeing in the handler
      // can enable them again.
      throw EConvertError("l'opération échoue");
    } catch (const EConvertError&) {
      Fenetre->Hide();
      Fenetre->Free();
    }
    EXPECT_TRUE(IsWindowEnabled(Principale));
    EXPECT_TRUE(IsWindowEnabled(Autre));
  };
  Executer(Create<TPatience2>(Application(), "Patientez"));
  Executer(Create<TPatienter>(Application(), "Patientez"));
  // A window already disabled by someone else stays so.
  EnableWindow(Autre, false);
  // A plain pointer, because the form must be gone before the checks that follow, not at the end
  // of the test.
  auto* P = Create<TPatienter>(Application(), "Patientez");
  P->Show();
  P->Free();  // freed while shown
  EXPECT_TRUE(IsWindowEnabled(Principale));
  // The wait form gives back only what it disabled itself; enabling every window on the way out
  // would break this.
  EXPECT_FALSE(IsWindowEnabled(Autre));
}

TEST_F(Attente, ALongTextWidensThePlainWaitWindow) {
  TPtr<TPatienter> Court(Create<TPatienter>(Application(), "Patientez"));
  EXPECT_EQ(Court->ClientWidth(), 172);
  EXPECT_EQ(Court->ClientHeight(), 203);
  EXPECT_EQ(Court->Texte()->Caption(), "Patientez");
  EXPECT_EQ(Court->Texte()->Height(), 31);
  EXPECT_EQ(Court->Image1()->Picture()->Width(), 128);
  const std::string Texte = "Enregistrement du service du contrôleur en cours";
  TPtr<TPatienter> Long(Create<TPatienter>(Application(), Texte));
  // Measured with the label's own canvas, so the expected widths follow whatever font is in use.
  const int32_t Largeur = Long->Texte()->Canvas()->TextWidth(Texte);
  // 168 is the short window's 172 less the 4 taken off for the label. A text that fitted would not
  // widen the window, so the test stops here. With a text 300 wide, the window is 316 and the
  // label 312.
  ASSERT_GT(Largeur + 4, 168);
  EXPECT_EQ(Long->ClientWidth(), Largeur + 16);
  EXPECT_EQ(Long->Texte()->Width(), Largeur + 16 - 4);
}

}  // namespace
}  // namespace kz

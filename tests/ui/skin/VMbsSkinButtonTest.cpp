// The skinned button: its geometry as tables (caption width, glyph and caption placement, glyph
// number, alignment groups), the skin shapes of the skinned windows as ASCII, then real buttons on the
// offscreen platform driven by mouse and keys (default, cancel, groups, the focus), and a reference
// picture of its four looks with the skin and without.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/ActnList.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImageActionEssai.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MasqueRegion.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMUtilitairesAffichage.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

TEST(GeometrieBoutonSkin, TheCaptionRuleGivesAtLeastSeventyFive) {
  struct TCas {
    size_t Caracteres;
    int32_t Texte, Attendu;
  };
  for (const TCas& C : {TCas{7, 38, 75}, TCas{0, 0, 75}, TCas{20, 45, 75}, TCas{20, 46, 76}, TCas{25, 100, 130},
                        TCas{26, 100, 160}, TCas{30, 10, 75}, TCas{30, 16, 76}})
    EXPECT_EQ(LargeurBoutonCharte(C.Caracteres, C.Texte), C.Attendu) << C.Caracteres << " " << C.Texte;
}

TEST(GeometrieBoutonSkin, GlyphAndCaptionPlacedByLayoutAndMargin) {
  // Content 0..100 x 0..40 (centre 50, 20), glyph 16 x 16, caption 30 x 14, spacing 4:
  // hw = (16 + 30 + 4) / 2 = 25, hh = (14 + 16 + 4) / 2 = 17.
  const TRect R = Rect(0, 0, 100, 40);
  struct TCas {
    TButtonLayout Layout;
    int32_t Margin;
    TPoint Glyphe, Texte;
  };
  for (const TCas& C : {
           TCas{blGlyphLeft, -1, {25, 12}, {45, 13}},
           TCas{blGlyphLeft, 3, {3, 12}, {23, 13}},
           TCas{blGlyphRight, -1, {59, 12}, {25, 13}},
           TCas{blGlyphRight, 3, {81, 12}, {47, 13}},
           TCas{blGlyphTop, -1, {42, 3}, {35, 23}},
           TCas{blGlyphTop, 2, {42, 2}, {35, 22}},
           TCas{blGlyphBottom, -1, {42, 21}, {35, 3}},
           TCas{blGlyphBottom, 2, {42, 22}, {35, 4}},
       }) {
    const TPlacementBouton P = PlacerGlypheEtTexte(R, C.Layout, C.Margin, 4, {16, 16}, {30, 14});
    EXPECT_EQ(P.Glyphe, C.Glyphe) << C.Layout << " " << C.Margin;
    EXPECT_EQ(P.Texte, C.Texte) << C.Layout << " " << C.Margin;
  }
  // Without glyph and centred, the caption alone is centred.
  const TPlacementBouton Seul = PlacerGlypheEtTexte(Rect(4, 4, 71, 22), blGlyphLeft, -1, 0, {}, {38, 14});
  EXPECT_EQ(Seul.Texte, Point(18, 6));
}

TEST(GeometrieBoutonSkin, GlyphNumberByLook) {
  struct TCas {
    int32_t Nombre;
    bool Enfonce, Survole, Actif;
    int32_t Attendu;
  };
  for (const TCas& C : {TCas{1, true, false, true, 1}, TCas{3, true, false, true, 3}, TCas{2, true, false, true, 1},
                        TCas{4, false, true, true, 4}, TCas{3, false, true, true, 1}, TCas{2, false, false, false, 2},
                        TCas{1, false, false, false, 1}, TCas{4, false, false, true, 1}})
    EXPECT_EQ(NumeroGlyphe(C.Nombre, C.Enfonce, C.Survole, C.Actif), C.Attendu)
        << C.Nombre << C.Enfonce << C.Survole << C.Actif;
}

TEST(GeometrieBoutonSkin, AlignmentGroupsPackAgainstTheirEnd) {
  // Three buttons: 10..85, 90..165, 170..245; the middle one grew to 100 keeping its right edge (65).
  const std::vector<TRect> Boutons = {Bounds(10, 0, 75, 26), Bounds(65, 0, 100, 26), Bounds(170, 0, 75, 26)};
  // Right: it moves to touch the last one, the first to touch it; the last stays.
  EXPECT_EQ(RangerGroupeAlignement(Boutons, 1, true), (std::vector<int32_t>{-5, 70, 170}));
  // Left: it starts at the first one's right, the last one follows it; the first stays.
  EXPECT_EQ(RangerGroupeAlignement(Boutons, 1, false), (std::vector<int32_t>{10, 85, 185}));
  // The last one changed in a right group: everything left of it follows it.
  EXPECT_EQ(RangerGroupeAlignement(Boutons, 2, true), (std::vector<int32_t>{-5, 70, 170}));
  // A lone button and an index out of the group change nothing.
  EXPECT_EQ(RangerGroupeAlignement({Bounds(3, 0, 75, 26)}, 0, true), (std::vector<int32_t>{3}));
  EXPECT_EQ(RangerGroupeAlignement(Boutons, 7, true), (std::vector<int32_t>{10, 65, 170}));
}

TEST(RegionSkin, TheThreeShapes) {
  HRGN Arrondie = RegionSkin(8, 6, 0);
  EXPECT_EQ(MasqueRegion(Arrondie, 8, 6),
            ".######.\n"
            "########\n"
            "########\n"
            "########\n"
            "########\n"
            ".######.\n");
  DeleteObject(Arrondie);
  HRGN Coins = RegionSkin(8, 6, 1);
  EXPECT_EQ(MasqueRegion(Coins, 8, 6),
            "..###...\n"
            ".#####..\n"
            "#######.\n"
            "#######.\n"
            ".#####..\n"
            "..###...\n");
  DeleteObject(Coins);
  HRGN Entiere = RegionSkin(8, 6, 2);
  EXPECT_EQ(RectanglesRegion(Entiere), (std::vector<TRect>{Rect(0, 0, 8, 6)}));
  DeleteObject(Entiere);
}

// ---------------------------------------------------------------------------------------------------
// Real buttons

class TBoutonSkin : public ::testing::Test {
 protected:
  TBoutonSkin() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 400, 120);
  }
  ~TBoutonSkin() override { F->Free(); }
  TVMbsSkinButton* Bouton(const std::string& Texte, int32_t X, int32_t Y = 10) {
    auto* B = Create<TVMbsSkinButton>(F);
    B->SetParent(F);
    B->SetBounds(X, Y, 75, 26);
    B->SetCaption(Texte);
    B->OnClick = [this, B](TObject* S) {
      EXPECT_EQ(S, B);
      Clics.push_back(B->Caption());
    };
    return B;
  }
  void Montrer() {
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  void Taper(int Cle, bool Relachee = false, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QWidget* Cible = QApplication::focusWidget() ? QApplication::focusWidget() : F->Widget();
    QKeyEvent E(Relachee ? QEvent::KeyRelease : QEvent::KeyPress, Cle, M);
    QApplication::sendEvent(Cible, &E);
  }
  static void Souris(TWinControl* C, QEvent::Type Genre, int X, int Y) {
    QWidget* W = C->Widget();
    const Qt::MouseButtons Boutons = Genre == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton Bouton = Genre == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent E(Genre, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), Bouton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  static void Entrer(TWinControl* C) {
    QEnterEvent E(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(C->Widget(), &E);
  }
  static void Sortir(TWinControl* C) {
    QEvent E(QEvent::Leave);
    QApplication::sendEvent(C->Widget(), &E);
  }
  TForm* F;
  std::vector<std::string> Clics;
};

TEST_F(TBoutonSkin, DefaultsAndTheCaptionWidthRule) {
  TVMbsSkinButton* B = Bouton("Valider", 100);
  EXPECT_EQ(B->BoundsRect(), Bounds(100, 10, 75, 26));
  EXPECT_EQ(B->Font()->Name(), "Arial");
  EXPECT_TRUE(B->TabStop());
  EXPECT_TRUE(B->CanFocused());
  EXPECT_EQ(B->Margin(), -1);
  EXPECT_EQ(B->GroupeAlignement(), taRightJustify);
  EXPECT_EQ(B->GroupeAlignementIndex(), -1);
  EXPECT_TRUE(Supports<ISkinnable>(B));
  // A 30-character caption: 60 + its width, keeping the right edge (right-justified).
  const std::string Long = "Enregistrer puis fermer la fic";
  ASSERT_EQ(Long.size(), 30u);
  B->SetCaption(Long);
  const int32_t Attendu = 60 + TVMRetaillageObjet::LargeurTexte(*B->Font(), Long);
  EXPECT_EQ(B->Width(), Attendu);
  EXPECT_EQ(B->Left() + B->Width(), 175);
  // Left-justified, the left edge stays; a bigger font widens it again.
  B->SetGroupeAlignement(taLeftJustify);
  B->SetCaption("Valider");
  EXPECT_EQ(B->BoundsRect(), Bounds(175 - Attendu, 10, 75, 26));
  B->Font()->SetSize(20);
  EXPECT_EQ(B->Left(), 175 - Attendu);
  EXPECT_EQ(B->Width(), 30 + TVMRetaillageObjet::LargeurTexte(*B->Font(), "Valider"));
  // Without the rule the width is the caller's.
  B->SetCharteGraphique(false);
  B->SetWidth(50);
  B->SetCaption("Annuler tout ce qui a été fait jusqu'ici");
  EXPECT_EQ(B->Width(), 50);
  // Margins below -1 are refused; a group makes it unfocusable.
  B->SetMargin(-2);
  EXPECT_EQ(B->Margin(), -1);
  B->SetGroupIndex(1);
  EXPECT_FALSE(B->CanFocused());
  EXPECT_FALSE(B->TabStop());
}

TEST_F(TBoutonSkin, AWiderButtonRepacksItsRightAlignedGroup) {
  TVMbsSkinButton* A = Bouton("Oui", 150);
  TVMbsSkinButton* B = Bouton("Non", 225);
  TVMbsSkinButton* C = Bouton("Annuler", 300);
  TVMbsSkinButton* Autre = Bouton("Aide", 10);
  for (TVMbsSkinButton* X : {A, B, C}) X->SetGroupeAlignementIndex(1);
  // The middle one grows: it keeps its right edge, then touches the last one, the first follows.
  B->SetCaption("Non, garder");
  const int32_t L = B->Width();
  EXPECT_GT(L, 75);
  EXPECT_EQ(C->Left(), 300);
  EXPECT_EQ(B->Left(), 300 - L);
  EXPECT_EQ(A->Left(), 300 - L - 75);
  EXPECT_EQ(Autre->Left(), 10);
  // The alignment is shared by the group without moving anyone.
  A->SetGroupeAlignement(taLeftJustify);
  EXPECT_EQ(C->GroupeAlignement(), taLeftJustify);
  EXPECT_EQ(Autre->GroupeAlignement(), taRightJustify);
  EXPECT_EQ(C->Left(), 300);
  // Left-justified, a narrower button keeps its left edge and pulls the ones right of it.
  B->SetCaption("Non");
  EXPECT_EQ(B->Left(), A->Left() + 75);
  EXPECT_EQ(C->Left(), B->Left() + 75);
}

TEST_F(TBoutonSkin, EnterClicksTheFocusedDefaultButtonOnce) {
  TVMbsSkinButton* Valider = Bouton("Valider", 10);
  Valider->SetDefault(true);
  Valider->SetModalResult(mrOk);
  Montrer();
  Valider->SetFocus();
  ASSERT_TRUE(Valider->Focused());
  Taper(Qt::Key_Return);
  EXPECT_EQ(Clics, (std::vector<std::string>{"Valider"}));
  EXPECT_EQ(F->ModalResult(), mrOk);
}

TEST_F(TBoutonSkin, EnterGoesToTheFocusedSkinnedButtonElseToTheDefaultAndEscapeToCancel) {
  TVMbsSkinButton* Valider = Bouton("Valider", 10);
  TVMbsSkinButton* Annuler = Bouton("Annuler", 90);
  TVMbsSkinButton* Aide = Bouton("Aide", 170);
  auto* Autre = Create<TPanel>(F);
  Autre->SetParent(F);
  Autre->SetBounds(10, 50, 50, 30);
  Autre->SetTabStop(true);
  Valider->SetDefault(true);
  Annuler->SetCancel(true);
  Annuler->SetModalResult(mrCancel);
  Montrer();
  // The focus on a control that is not a skinned button: Enter reaches the default one.
  Autre->SetFocus();
  Taper(Qt::Key_Return);
  EXPECT_EQ(Clics, (std::vector<std::string>{"Valider"}));
  EXPECT_TRUE(Valider->DefautActif());
  // Another skinned button focused: that one answers Enter, the default one does not.
  Aide->SetFocus();
  EXPECT_FALSE(Valider->DefautActif());
  Taper(Qt::Key_Return);
  EXPECT_EQ(Clics, (std::vector<std::string>{"Valider", "Aide"}));
  // Escape clicks the cancel button wherever the focus is; not with Shift.
  Taper(Qt::Key_Escape);
  EXPECT_EQ(Clics.back(), "Annuler");
  EXPECT_EQ(F->ModalResult(), mrCancel);
  Taper(Qt::Key_Escape, false, Qt::ShiftModifier);
  EXPECT_EQ(Clics.size(), 3u);
  // A hidden or disabled default button answers nothing.
  Autre->SetFocus();
  Valider->SetEnabled(false);
  Taper(Qt::Key_Return);
  Valider->SetEnabled(true);
  Valider->Hide();
  Taper(Qt::Key_Return);
  EXPECT_EQ(Clics.size(), 3u);
}

TEST_F(TBoutonSkin, SpaceAndTheAcceleratorClick) {
  TVMbsSkinButton* B = Bouton("&Fermer", 10);
  Montrer();
  B->SetFocus();
  Taper(Qt::Key_Space);
  EXPECT_TRUE(B->Down());
  EXPECT_EQ(B->Aspect(), 2);
  EXPECT_TRUE(Clics.empty());
  Taper(Qt::Key_Space, true);
  EXPECT_FALSE(B->Down());
  EXPECT_EQ(Clics.size(), 1u);
  // Alt+F anywhere in the form.
  EXPECT_TRUE(F->DialogChar('f', ssAlt));
  EXPECT_EQ(Clics.size(), 2u);
}

TEST_F(TBoutonSkin, TheMouseClicksOnAReleaseInsideAndTakesTheFocus) {
  TVMbsSkinButton* B = Bouton("Valider", 10);
  Montrer();
  Entrer(B);
  EXPECT_TRUE(B->Survole());
  EXPECT_EQ(B->Aspect(), 1);
  Souris(B, QEvent::MouseButtonPress, 10, 10);
  EXPECT_TRUE(B->Focused());
  EXPECT_TRUE(B->Down());
  EXPECT_TRUE(B->Presse());
  EXPECT_EQ(B->Aspect(), 2);
  EXPECT_TRUE(Clics.empty());
  Souris(B, QEvent::MouseButtonRelease, 10, 10);
  EXPECT_EQ(Clics.size(), 1u);
  EXPECT_FALSE(B->Down());
  // Dragged out before the release: up, no click; the look is normal while outside.
  Souris(B, QEvent::MouseButtonPress, 10, 10);
  Sortir(B);
  EXPECT_EQ(B->Aspect(), 0);
  Souris(B, QEvent::MouseButtonRelease, 200, 10);
  EXPECT_EQ(Clics.size(), 1u);
  EXPECT_FALSE(B->Down());
  // Disabled: nothing.
  B->SetEnabled(false);
  EXPECT_EQ(B->Aspect(), 3);
  Souris(B, QEvent::MouseButtonPress, 10, 10);
  Souris(B, QEvent::MouseButtonRelease, 10, 10);
  EXPECT_EQ(Clics.size(), 1u);
}

TEST_F(TBoutonSkin, GroupedButtonsLatchOneAtATimeAndClickOnThePress) {
  TVMbsSkinButton* A = Bouton("A", 10);
  TVMbsSkinButton* B = Bouton("B", 90);
  for (TVMbsSkinButton* X : {A, B}) X->SetGroupIndex(3);
  Montrer();
  Souris(A, QEvent::MouseButtonPress, 5, 5);
  EXPECT_EQ(Clics, (std::vector<std::string>{"A"}));
  Souris(A, QEvent::MouseButtonRelease, 5, 5);
  EXPECT_TRUE(A->Down());
  EXPECT_FALSE(A->Focused());  // grouped buttons are not focusable
  Souris(B, QEvent::MouseButtonPress, 5, 5);
  Souris(B, QEvent::MouseButtonRelease, 5, 5);
  EXPECT_TRUE(B->Down());
  EXPECT_FALSE(A->Down());
  // Pressing the down one again: nothing without AllowAllUp; with it, up and a click on release.
  Souris(B, QEvent::MouseButtonPress, 5, 5);
  Souris(B, QEvent::MouseButtonRelease, 5, 5);
  EXPECT_TRUE(B->Down());
  EXPECT_EQ(Clics.size(), 2u);
  B->SetAllowAllUp(true);
  Souris(B, QEvent::MouseButtonPress, 5, 5);
  Souris(B, QEvent::MouseButtonRelease, 5, 5);
  EXPECT_FALSE(B->Down());
  EXPECT_EQ(Clics, (std::vector<std::string>{"A", "B", "B"}));
  // Down in a group: the look stays down when the mouse leaves.
  A->SetDown(true);
  Sortir(A);
  EXPECT_EQ(A->Aspect(), 2);
}

TEST_F(TBoutonSkin, AClickRunsItsOwnHandlerElseTheLinkedAction) {
  enum TClic : uint8_t { Aucun, Propre, DeLAction };
  struct TCas {
    const char* Nom;
    bool Lie;
    TClic Clic;
    const char* Attendu;
  };
  for (const TCas& C :
       {TCas{"sans action", false, Propre, "bouton"},
        TCas{"le gestionnaire de l'action pour OnClick", true, DeLAction, "action"},
        TCas{"un autre OnClick", true, Propre, "bouton"}, TCas{"sans OnClick", true, Aucun, "action"}}) {
    SCOPED_TRACE(C.Nom);
    std::vector<std::string> Journal;
    auto* A = Create<TAction>(F);
    A->OnExecute = [&Journal, A](TObject* S) { Journal.push_back(S == A ? "action" : "action, autre émetteur"); };
    TVMbsSkinButton* B = Bouton("Valider", 10);
    B->SetModalResult(mrOk);
    B->OnClick = nullptr;
    if (C.Clic == Propre)
      B->OnClick = [&Journal, B](TObject* S) { Journal.push_back(S == B ? "bouton" : "bouton, autre émetteur"); };
    if (C.Lie) B->SetAction(A);
    if (C.Clic == Aucun) B->OnClick = nullptr;
    ASSERT_EQ(C.Clic == DeLAction, B->OnClick && EstGestionnaireAction(B->OnClick, *A));
    F->SetModalResult(mrNone);
    Montrer();
    Souris(B, QEvent::MouseButtonPress, 10, 10);
    Souris(B, QEvent::MouseButtonRelease, 10, 10);
    // Once, by one of the two, and the form has the button's result.
    EXPECT_EQ(Journal, std::vector<std::string>{C.Attendu});
    EXPECT_EQ(F->ModalResult(), mrOk);
    B->Free();
    A->Free();
  }
}

TEST_F(TBoutonSkin, AButtonWithoutGlyphTakesTheActionsPictureOnFuchsia) {
  // A 16 x 16 picture, a red square 4 x 4 in its middle.
  TPtr<TImageList> Images = ListeUneImage(16, 16, Bounds(6, 6, 4, 4));
  auto* Liste = Create<TActionList>(F);
  Liste->SetImages(Images.get());
  auto* A = Create<TAction>(F);
  A->SetActionList(Liste);
  TVMbsSkinButton* B = Bouton("", 10);
  // A button with a glyph of its own keeps it.
  TVMbsSkinButton* Garde = Bouton("", 100);
  TPtr<TBitmap> Bleu(Create<TBitmap>());
  Bleu->SetSize(8, 8);
  Bleu->Canvas()->Brush()->SetColor(clBlue);
  Bleu->Canvas()->FillRect(Rect(0, 0, 8, 8));
  Garde->SetGlyph(Bleu.get());
  B->SetAction(A);
  Garde->SetAction(A);
  // No picture yet: no glyph; the picture given later reaches the button.
  EXPECT_TRUE(B->Glyph()->Empty());
  A->SetImageIndex(0);
  ASSERT_EQ(B->Glyph()->Width(), 16);
  ASSERT_EQ(B->Glyph()->Height(), 16);
  EXPECT_EQ(B->Glyph()->Canvas()->Pixel(0, 0), clFuchsia);
  EXPECT_EQ(B->Glyph()->Canvas()->Pixel(15, 15), clFuchsia);
  EXPECT_EQ(B->Glyph()->Canvas()->Pixel(7, 7), clRed);
  EXPECT_EQ(Garde->Glyph()->Width(), 8);
  EXPECT_EQ(Garde->Glyph()->Canvas()->Pixel(0, 0), clBlue);
  // Drawn, the fuchsia is transparent and the picture shows.
  Montrer();
  const QImage Image = Capturer(*B);
  EXPECT_EQ(PixelsDeCouleur(Image, clRed), 16);
  EXPECT_EQ(PixelsDeCouleur(Image, clFuchsia), 0);
}

TEST_F(TBoutonSkin, TheGlyphTakenFromTheActionFollowsItsPicture) { VerifierQueLeGlypheSuitLAction<TVMbsSkinButton>(F); }

TEST_F(TBoutonSkin, LosingTheFocusPullsTheButtonUp) {
  TVMbsSkinButton* A = Bouton("A", 10);
  TVMbsSkinButton* B = Bouton("B", 90);
  Montrer();
  A->SetFocus();
  Taper(Qt::Key_Space);
  EXPECT_TRUE(A->Down());
  B->SetFocus();
  EXPECT_FALSE(A->Down());
  EXPECT_TRUE(Clics.empty());
}

// The four looks (normal, hot, down, disabled) with the skin on a skinned panel, and the own look
// without skin below them, the first one focused.
TEST_F(TBoutonSkin, ReferencePictureOfTheFourLooks) {
  TPtr<TVMbsSkinData> Skin = SkinConstruit(true);
  F->SetBounds(0, 0, 340, 80);
  auto* P = Create<TVMSkinPanel>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 340, 40);
  P->SetBevelOuter(bvNone);
  P->VMSkinInformations()->SetVMSkinData(Skin.get());
  std::vector<TVMbsSkinButton*> Avec, Sans;
  for (int I = 0; I < 4; ++I) {
    for (const bool Skinne : {true, false}) {
      auto* B = Create<TVMbsSkinButton>(F);
      B->SetParent(Skinne ? static_cast<TWinControl*>(P) : F);
      B->SetBounds(5 + 83 * I, Skinne ? 7 : 47, 75, 26);
      B->SetCaption("Valider");
      (Skinne ? Avec : Sans).push_back(B);
    }
  }
  Montrer();
  for (auto* Liste : {&Avec, &Sans}) {
    Entrer((*Liste)[1]);
    Entrer((*Liste)[2]);
    (*Liste)[2]->SetGroupIndex(1);
    (*Liste)[2]->SetDown(true);
    (*Liste)[3]->SetEnabled(false);
  }
  EXPECT_EQ(Avec[0]->SkinData(), Skin.get());
  EXPECT_EQ(Sans[0]->SkinData(), nullptr);
  EXPECT_EQ(Avec[1]->Aspect(), 1);
  EXPECT_EQ(Avec[2]->Aspect(), 2);
  EXPECT_EQ(Avec[3]->Aspect(), 3);
  Avec[0]->SetFocus();
  QApplication::processEvents();
  const QImage I = Capturer(*F);
  // Own look: the hot button's navy frame and light fill, the normal one's face.
  EXPECT_EQ(PixelCapture(I, 5 + 83, 47), 0x800000);
  EXPECT_EQ(PixelCapture(I, 5 + 83 + 3, 47 + 3), 0xD2BDB6);
  EXPECT_EQ(PixelCapture(I, 5 + 83 * 2 + 3, 47 + 3), 0xB59385);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/bouton-skin.png", TTolerance::TexteLisse(340, 80)));
}

}  // namespace
}  // namespace kz

// The system's check boxes, radio buttons and rounded group boxes: their states and change events,
// the keyboard and mouse, auto-size, the grouping of radio buttons, the group box's caption band and
// rounded frame in its non-client area, and their skinned forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMGroupBox.h"
#include "ui/skin/VMRadioButton.h"
#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinGroupBox.h"
#include "ui/skin/VMSkinRadioButton.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {
namespace {

class TCases : public ::testing::Test {
 protected:
  TCases() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 300, 200);
  }
  ~TCases() override { F->Free(); }

  template <class T>
  T* Nouveau(int32_t X, int32_t Y, const std::string& Texte = "Oui") {
    auto* C = Create<T>(F);
    C->SetParent(F);
    C->SetLeft(X);
    C->SetTop(Y);
    C->SetCaption(Texte);
    return C;
  }
  // A click on the control: press and release at (3, 3) of its widget.
  static void Cliquer(TWinControl* C, Qt::MouseButton Bouton = Qt::LeftButton) {
    QWidget* W = C->Widget();
    QMouseEvent Bas(QEvent::MouseButtonPress, QPointF(3, 3), W->mapToGlobal(QPointF(3, 3)), Bouton, Bouton,
                    Qt::NoModifier);
    QApplication::sendEvent(W, &Bas);
    QMouseEvent Haut(QEvent::MouseButtonRelease, QPointF(3, 3), W->mapToGlobal(QPointF(3, 3)), Bouton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(W, &Haut);
  }
  TForm* F;
};

TEST(TailleCaseACocher, TextBoxAndMargins) {
  // A check box's box is 11 wide with 14 around it; an empty caption takes 12 less.
  EXPECT_EQ(TailleCaseACocher(11, 14, 20, 14, false), (TSize{45, 20}));
  EXPECT_EQ(TailleCaseACocher(11, 14, 0, 14, true), (TSize{13, 20}));
  // The box is higher than a small text.
  EXPECT_EQ(TailleCaseACocher(11, 14, 5, 6, false), (TSize{30, 15}));
  // A radio button has 12 around its round box.
  EXPECT_EQ(TailleCaseACocher(11, 12, 20, 14, false), (TSize{43, 20}));
}

TEST_F(TCases, ClickingCyclesThroughTheStatesAndTellsEachChange) {
  auto* C = Nouveau<TVMCheckBox>(10, 10);
  C->SetAllowGrayed(true);
  std::vector<TCheckBoxState> Vus;
  C->OnClick = [&](TObject*) { Vus.push_back(C->State()); };
  F->Show();
  for (int I = 0; I < 3; ++I) Cliquer(C);
  EXPECT_EQ(Vus, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
  // Without AllowGrayed the box only flips; a click of another button does nothing.
  C->SetAllowGrayed(false);
  Cliquer(C);
  EXPECT_TRUE(C->Checked());
  Cliquer(C, Qt::RightButton);
  EXPECT_TRUE(C->Checked());
  // A disabled box keeps its state.
  C->SetEnabled(false);
  C->Click();
  EXPECT_TRUE(C->Checked());
}

TEST_F(TCases, SettingTheSameStateDoesNothingUnlessGrayed) {
  auto* C = Nouveau<TVMCheckBox>(10, 10);
  int Changements = 0;
  C->OnClick = [&](TObject*) { ++Changements; };
  C->SetChecked(false);
  EXPECT_EQ(Changements, 0);
  C->SetState(cbGrayed);
  EXPECT_EQ(Changements, 1);
  EXPECT_FALSE(C->Checked());
  C->SetChecked(false);  // from grayed: a change
  EXPECT_EQ(Changements, 2);
  EXPECT_EQ(C->State(), cbUnchecked);
  C->SetCheckedSansEvenement(true);
  EXPECT_EQ(Changements, 2);
  EXPECT_EQ(C->State(), cbChecked);
}

TEST_F(TCases, TheKeyboardAndTheAcceleratorClickTheBox) {
  auto* C = Nouveau<TVMCheckBox>(10, 10, "&Valider");
  auto* Autre = Nouveau<TVMCheckBox>(10, 40, "Autre");
  F->Show();
  F->Widget()->activateWindow();
  QApplication::processEvents();
  C->SetFocus();
  uint16_t Touche = VK_SPACE;
  C->KeyUp(Touche, 0);
  EXPECT_TRUE(C->Checked());
  Touche = VK_RETURN;
  C->KeyUp(Touche, 0);
  EXPECT_FALSE(C->Checked());
  // Alt+V from another control focuses and clicks it.
  Autre->SetFocus();
  EXPECT_TRUE(F->DialogChar('v', ssAlt));
  EXPECT_TRUE(C->Checked());
  EXPECT_TRUE(C->Focused());
  C->SetEnabled(false);
  EXPECT_FALSE(F->DialogChar('v', ssAlt));
}

TEST_F(TCases, AutoSizeFollowsTheCaptionAndTheFont) {
  auto* C = Nouveau<TVMCheckBox>(10, 10, "Oui");
  TCanvas Mesure;
  Mesure.Font()->Assign(*C->Font());
  const int32_t T = Mesure.TextHeight("W");
  EXPECT_EQ(C->Width(), Mesure.TextWidth("Oui") + 25);
  EXPECT_EQ(C->Height(), std::max(11, T + 2) + 4);
  C->SetCaption("");
  EXPECT_EQ(C->Width(), 13);
  // Word wrap keeps the width and grows downwards.
  C->SetCaption("Un texte assez long pour aller sur plusieurs lignes");
  C->SetAutoSize(false);
  C->SetWordWrap(true);
  C->SetWidth(120);
  C->SetAutoSize(true);
  EXPECT_EQ(C->Width(), 120);
  EXPECT_GT(C->Height(), 2 * T);
  auto* R = Nouveau<TVMRadioButton>(10, 80, "Oui");
  EXPECT_EQ(R->Width(), Mesure.TextWidth("Oui") + 23);
}

TEST_F(TCases, ThePaintingShowsTheStateAndTheEnabledLook) {
  auto* C = Nouveau<TVMCheckBox>(10, 10);
  F->Show();
  const TJeuxCouleurs& J = JeuCouleursDefaut();
  QImage I = Capturer(*C);
  // Box frame (1, a) with a = (T + 6 - 11) / 2, white inside, no tick.
  TCanvas Mesure;
  Mesure.Font()->Assign(*C->Font());
  const int32_t A = (Mesure.TextHeight("W") + 6 - 11) / 2;
  EXPECT_EQ(PixelCapture(I, 1, A), J.Couleur4);
  EXPECT_EQ(PixelCapture(I, 5, A + 5), clWhite);
  C->SetChecked(true);
  I = Capturer(*C);
  EXPECT_EQ(PixelCapture(I, 5, A + 5), J.Couleur6);
  EXPECT_EQ(PixelCapture(I, 3, A + 2), J.Couleur6);  // the tick's corner
  EXPECT_EQ(PixelCapture(I, 2, A + 1), clWhite);
  // Grayed: the tick is hatched.
  C->SetState(cbGrayed);
  I = Capturer(*C);
  int Pleins = 0;
  for (int X = 3; X < 10; ++X) Pleins += PixelCapture(I, X, A + 3) == J.Couleur6;
  EXPECT_GT(Pleins, 0);
  EXPECT_LT(Pleins, 7);
  // Disabled: frame and tick in the inactive colour, the inside not filled.
  C->SetState(cbChecked);
  C->SetCouleurInactive(clRed);
  C->SetEnabled(false);
  I = Capturer(*C);
  EXPECT_EQ(PixelCapture(I, 1, A), clRed);
  EXPECT_EQ(PixelCapture(I, 5, A + 5), clRed);
  EXPECT_EQ(PixelCapture(I, 2, A + 1), ColorToRGB(C->Color()));
}

TEST_F(TCases, RadioButtonsUncheckTheirGroupAmongTheirSiblings) {
  auto* A = Nouveau<TVMRadioButton>(10, 10, "A");
  auto* B = Nouveau<TVMRadioButton>(10, 30, "B");
  auto* C = Nouveau<TVMRadioButton>(10, 50, "C");
  A->SetGroupeIndex(1);
  B->SetGroupeIndex(1);
  C->SetGroupeIndex(2);
  C->SetChecked(true);
  int ClicsA = 0;
  A->OnClick = [&](TObject*) { ++ClicsA; };
  F->Show();
  Cliquer(A);
  EXPECT_TRUE(A->Checked());
  EXPECT_TRUE(A->TabStop());
  EXPECT_EQ(ClicsA, 1);
  Cliquer(B);
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  EXPECT_FALSE(A->TabStop());
  EXPECT_TRUE(C->Checked());  // another group
  // A checked button stays checked and tells nothing.
  Cliquer(A);
  const int Avant = ClicsA;
  A->Click();
  EXPECT_TRUE(A->Checked());
  EXPECT_EQ(ClicsA, Avant);
}

// Only the checked button of a group is a tab stop (the first while none is), however it was checked;
// the arrows move within the group, around it, and check the button they reach; a focus given by the
// program, from a radio button or not, checks nothing (before, any focus coming from a radio button
// checked the button, Tab's included).
TEST_F(TCases, TheArrowsCheckWithinTheGroupAndNoOtherFocusDoes) {
  // The skinned buttons are radio buttons of the system too.
  auto* A = Nouveau<TVMSkinRadioButton>(10, 10, "A");
  auto* B = Nouveau<TVMSkinRadioButton>(10, 30, "B");
  auto* C = Nouveau<TVMRadioButton>(10, 50, "C");
  auto* Case = Nouveau<TVMCheckBox>(10, 80, "Case");
  F->Show();
  F->Widget()->activateWindow();
  QApplication::processEvents();
  B->SetCheckedSansEvenement(true);
  EXPECT_EQ((std::vector<bool>{A->TabStop(), B->TabStop(), C->TabStop()}), (std::vector<bool>{false, true, false}));
  B->SetCheckedSansEvenement(false);
  EXPECT_EQ((std::vector<bool>{A->TabStop(), B->TabStop(), C->TabStop()}), (std::vector<bool>{true, false, false}));
  A->SetFocus();
  B->SetFocus();  // from a radio button: nothing
  Case->SetFocus();
  C->SetFocus();
  EXPECT_FALSE(A->Checked() || B->Checked() || C->Checked());
  TaperTouche(Qt::Key_Down);
  EXPECT_TRUE(A->Focused()) << "around the group";
  EXPECT_TRUE(A->Checked());
  TaperTouche(Qt::Key_Up);
  EXPECT_TRUE(C->Focused());
  EXPECT_TRUE(C->Checked());
  EXPECT_FALSE(A->Checked());
  EXPECT_EQ((std::vector<bool>{A->TabStop(), B->TabStop(), C->TabStop()}), (std::vector<bool>{false, false, true}));
  TaperTouche(Qt::Key_Tab);
  EXPECT_TRUE(Case->Focused());
  TaperTouche(Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_TRUE(C->Focused()) << "Shift+Tab comes back to the checked button";
  EXPECT_TRUE(C->Checked());
}

TEST_F(TCases, TheGroupBoxKeepsItsCaptionBandAndFrameOutsideItsClientArea) {
  auto* G = Create<TVMGroupBox>(F);
  G->SetParent(F);
  G->SetBounds(10, 10, 150, 100);
  G->SetCaption("Groupe");
  TCanvas Mesure;
  Mesure.Font()->Assign(*G->Font());
  const int32_t T = Mesure.TextHeight("W");
  EXPECT_EQ(G->BorderWidth(), 10);
  EXPECT_EQ(G->ZoneClient(), Rect(10, 10 + T, 140, 90));
  // The least border keeps the client area off the rounded corners: 1 + round(8 × 0.3).
  G->SetBorderWidth(1);
  EXPECT_EQ(G->BorderWidth(), 3);
  G->SetBorderWidth(10);
  auto* Enfant = Create<TCustomControl>(G);
  Enfant->SetParent(G);
  Enfant->SetAlign(alClient);
  EXPECT_EQ(Enfant->BoundsRect(), Rect(0, 0, 130, 80 - T));
  F->Show();
  const QImage I = Capturer(*G);
  // The frame runs through the middle of the caption line, under the caption.
  const int32_t YCadre = T / 2 + 3;
  EXPECT_EQ(PixelCapture(I, 75, YCadre), JeuCouleursDefaut().Couleur4);
  EXPECT_EQ(PixelCapture(I, 0, 50), JeuCouleursDefaut().Couleur4);
  EXPECT_NE(PixelCapture(I, 2, YCadre), JeuCouleursDefaut().Couleur4);  // the caption's background
}

TEST_F(TCases, TheGroupBoxPassesEnabledToItsChildrenWhenAsked) {
  auto* G = Create<TVMGroupBox>(F);
  G->SetParent(F);
  auto* C = Create<TVMCheckBox>(G);
  C->SetParent(G);
  G->SetEnabled(false);
  EXPECT_FALSE(C->Enabled());
  G->SetEnabled(true);
  EXPECT_TRUE(C->Enabled());
  G->SetGestionActivation(false);
  G->SetEnabled(false);
  EXPECT_TRUE(C->Enabled());
}

TEST_F(TCases, SkinnedControlsTakeTheSchemeOfTheirSkin) {
  TPtr<TVMbsSkinData> S(Create<TVMbsSkinData>(nullptr));
  const TJeuxCouleurs& J = JeuxCouleursNommes()[5];
  S->SetSkinJeuxCouleurs(J);
  auto* Cadre = Create<TVMSkinFrame>(F, S.get());
  Cadre->SetParent(F);
  EXPECT_EQ(Cadre->Color(), J.Couleur1);
  auto* C = Create<TVMSkinCheckBox>(Cadre);
  C->SetParent(Cadre);
  auto* R = Create<TVMSkinRadioButton>(Cadre);
  R->SetParent(Cadre);
  auto* G = Create<TVMSkinGroupBox>(Cadre);
  G->SetParent(Cadre);
  EXPECT_EQ(C->CouleurCoche(), J.Couleur6);
  EXPECT_EQ(C->CouleurAppui(), J.Couleur4);
  EXPECT_EQ(C->Color(), Cadre->Color());  // it follows its parent's colour
  EXPECT_EQ(R->CouleurCoche(), J.Couleur6);
  EXPECT_EQ(R->CouleurAppui(), JeuCouleursDefaut().Couleur4);
  EXPECT_EQ(G->Arrondi()->GetCouleurBordure()->CouleurActive(), J.Couleur4);
}

TEST_F(TCases, TheSkinnedFrameTellsItsLife) {
  std::vector<std::string> Vie;
  TPtr<TVMbsSkinData> S(Create<TVMbsSkinData>(nullptr));
  S->SetSkinJeuxCouleurs(JeuxCouleursNommes()[2]);
  auto* Cadre = Create<TVMSkinFrame>(F);
  EXPECT_TRUE(Cadre->Name().empty());
  Cadre->OnShowingChanged = [&] { Vie.push_back("visible"); };
  Cadre->OnPostInitSkinData = [&](TObject* Sender) { Vie.push_back(Sender == S.get() ? "skin" : "?"); };
  Cadre->OnDestroy = [&] { Vie.push_back("fin"); };
  Cadre->SetVisible(false);
  Cadre->VMSkinInformations()->SetVMSkinData(S.get());
  EXPECT_EQ(Cadre->Color(), JeuxCouleursNommes()[2].Couleur1);
  Cadre->Free();
  EXPECT_EQ(Vie, (std::vector<std::string>{"visible", "skin", "fin"}));
}

}  // namespace
}  // namespace kz

// The edit over Qt's line edit, driven with real key and mouse events, and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/TextesBoitesEssai.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

// A control that takes Enter as the default button does.
class TDefaut : public TCustomControl {
 public:
  explicit TDefaut(TComponent* Owner) : TCustomControl(Owner) {}
  bool DialogKey(uint16_t Key, TShiftState) override {
    if (Key != VK_RETURN) return false;
    ++Clics;
    return true;
  }
  int Clics = 0;
};

class TSaisie : public ::testing::Test {
 protected:
  TSaisie() : F(Create<TForm>(Application())), E(Create<TEdit>(F)), Autre(Create<TEdit>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 300, 120);
    E->SetParent(F);
    E->SetBounds(10, 10, 150, 21);
    Autre->SetParent(F);
    Autre->SetBounds(10, 40, 150, 21);
    E->OnChange = [this](TObject*) { ++Changements; };
    F->Show();
    F->Widget()->activateWindow();
    E->SetFocus();
    QApplication::processEvents();
  }
  ~TSaisie() override { F->Free(); }
  QLineEdit& Ligne() { return *static_cast<QLineEdit*>(E->Widget()); }
  void Ecrire(const std::string& Texte) {
    for (char C : Texte) TaperTouche(C >= 'a' && C <= 'z' ? Qt::Key_A + (C - 'a') : 0, TexteQt(std::string(1, C)));
  }
  TForm* F;
  TEdit* E;
  TEdit* Autre;
  int Changements = 0;
};

TEST_F(TSaisie, TypingChangesTheTextOnceACharacterAndMarksItModified) {
  Ecrire("abé");
  EXPECT_EQ(E->Text(), "abé");
  EXPECT_EQ(Changements, 3);
  EXPECT_TRUE(E->Modified());
  TaperTouche(Qt::Key_Backspace, "\b");
  EXPECT_EQ(E->Text(), "ab");
  E->SetText("Programme");
  EXPECT_EQ(Changements, 5);
  EXPECT_FALSE(E->Modified());
  EXPECT_EQ(Ligne().text(), "Programme");
  E->SetText("Programme");
  EXPECT_EQ(Changements, 5);
}

TEST_F(TSaisie, KeyHandlersDecideWhatTheEditReceives) {
  E->OnKeyPress = [](TObject*, char& C) {
    if (C == 'x') C = 0;                          // refused
    if (C >= 'a' && C <= 'z') C = C - 'a' + 'A';  // changed
  };
  E->OnKeyDown = [](TObject*, uint16_t& K, TShiftState) {
    if (K == VK_LEFT) K = 0;
  };
  Ecrire("axb");
  EXPECT_EQ(E->Text(), "AB");
  TaperTouche(Qt::Key_Left);
  EXPECT_EQ(E->SelStart(), 2);
  TaperTouche(Qt::Key_Home);
  EXPECT_EQ(E->SelStart(), 0);
}

TEST_F(TSaisie, EnterGoesToTheFormsDefaultControlAndTabToTheNextEditWhichSelectsItsText) {
  auto* D = Create<TDefaut>(F);
  D->SetParent(F);
  Autre->SetText("tout");
  TaperTouche(Qt::Key_Return, "\r");
  EXPECT_EQ(D->Clics, 1);
  TaperTouche(Qt::Key_Tab, "\t");
  EXPECT_TRUE(Autre->Focused());
  EXPECT_EQ(Autre->SelLength(), 4);
  Autre->SetAutoSelect(false);
  TaperTouche(Qt::Key_Tab, "\t");  // back to E (D takes no focus)
  EXPECT_TRUE(E->Focused());
  TaperTouche(Qt::Key_Tab, "\t");
  EXPECT_EQ(Autre->SelLength(), 0);
}

TEST_F(TSaisie, AClickPlacesTheCursorInsteadOfSelectingAllAndReachesTheMouseHandlers) {
  Autre->SetText("cliquer ici");
  std::vector<std::string> Souris;
  Autre->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    Souris.push_back("bas " + std::to_string(B) + " " + std::to_string((S & ssLeft) != 0) + " " + std::to_string(X) +
                     "," + std::to_string(Y) + " curseur " + std::to_string(Autre->SelStart()));
  };
  Autre->OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int32_t X, int32_t Y) {
    Souris.push_back("haut " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  QWidget* W = Autre->Widget();
  // A click focuses as the window system does it (Qt gives the focus only to real clicks).
  W->setFocus(Qt::MouseFocusReason);
  QMouseEvent Bas(QEvent::MouseButtonPress, QPointF(5, 10), W->mapToGlobal(QPointF(5, 10)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W, &Bas);
  QMouseEvent Haut(QEvent::MouseButtonRelease, QPointF(5, 10), W->mapToGlobal(QPointF(5, 10)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(W, &Haut);
  EXPECT_TRUE(Autre->Focused());
  EXPECT_EQ(Autre->SelLength(), 0);
  // The handlers hear the press once the caret is placed (at the start: the click is left of "c").
  EXPECT_EQ(Souris, (std::vector<std::string>{"bas 0 1 5,10 curseur 0", "haut 0 5,10"}));
}

TEST_F(TSaisie, ADisabledEditShowsGreyedTextOnTheButtonFaceWhateverItsColours) {
  E->SetText("SPR");
  E->SetColor(clWhite);
  E->Font()->SetColor(clNavy);
  const QPalette& P = Ligne().palette();
  EXPECT_EQ(P.color(QPalette::Active, QPalette::Text), CouleurQt(clNavy));
  EXPECT_EQ(P.color(QPalette::Active, QPalette::Base), CouleurQt(clWhite));
  E->SetEnabled(false);
  EXPECT_FALSE(Ligne().isEnabled());
  EXPECT_EQ(Ligne().palette().color(QPalette::Disabled, QPalette::Text), CouleurQt(clGrayText));
  EXPECT_EQ(Ligne().palette().color(QPalette::Disabled, QPalette::Base), CouleurQt(clBtnFace));
  // What the screen shows: no pixel of the text's own colour is left.
  const QImage I = Ligne().grab().toImage();
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) ASSERT_NE(I.pixel(X, Y) & 0xFFFFFF, CouleurQt(clNavy).rgb() & 0xFFFFFF);
}

TEST_F(TSaisie, MaxLengthSelectionAndReadOnly) {
  E->SetMaxLength(5);
  Ecrire("abcdefg");
  EXPECT_EQ(E->Text(), "abcde");
  E->SetSelStart(1);
  E->SetSelLength(2);
  EXPECT_EQ(E->SelText(), "bc");
  E->SetSelText("X");
  EXPECT_EQ(E->Text(), "aXde");
  EXPECT_TRUE(E->CanUndo());
  E->Undo();
  EXPECT_EQ(E->Text(), "abcde");
  E->SetReadOnly(true);
  E->SelectAll();
  E->ClearSelection();
  Ecrire("z");
  EXPECT_EQ(E->Text(), "abcde");
  EXPECT_FALSE(E->CanUndo());
}

TEST_F(TSaisie, ClipboardCarriesWindows1252TextAndAPasswordIsNeverCopied) {
  Clipboard()->SetAsText("déjà vu");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "déjà vu");
  E->PasteFromClipboard();
  EXPECT_EQ(E->Text(), "déjà vu");
  E->SelectAll();
  E->SetSelLength(4);
  E->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "déjà");
  EXPECT_EQ(E->Text(), " vu");

  E->SetPasswordChar('*');
  E->SetText("secret");
  EXPECT_EQ(Ligne().displayText(), "******");
  Clipboard()->SetAsText("avant");
  E->SelectAll();
  E->CopyToClipboard();
  E->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "avant");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}

// A character Windows-1252 cannot hold is refused where it is typed or pasted: the text stays as it
// was (never a "?"), the control hears of no change, and one box names the characters.
TEST_F(TSaisie, ACharacterOutsideWindows1252IsRefusedWhereItIsTypedAndNamedInABox) {
  std::vector<std::string> Boites;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Boites));
  Ecrire("ab");
  const int Avant = Changements;
  TaperTouche(0, QString::fromUtf16(u"ж"));  // ж
  EXPECT_EQ(E->Text(), "ab");
  EXPECT_EQ(Ligne().text(), QString("ab"));
  // Pasted (or dropped) among storable characters: refused whole, the caret where it was.
  Ligne().insert(QString::fromUtf16(u"éДx😀"));
  EXPECT_EQ(Ligne().text(), QString("ab"));
  EXPECT_EQ(Ligne().cursorPosition(), 2);
  EXPECT_EQ(Changements, Avant);
  Application()->ProcessMessages();
  ASSERT_EQ(Boites.size(), 1u) << "one box for refusals in a row";
  // One character is named in the singular.
  EXPECT_NE(Boites[0].find(": le caractère " + CaractereAffiche(U'\u0436') + " (U+0436) n'existe pas dans"),
            std::string::npos)
      << Boites[0];
  // What can be stored still passes, accents and the euro sign included.
  Ligne().insert(QString::fromUtf16(u"é€"));
  EXPECT_EQ(E->Text(), "abé\x80");
  Application()->ProcessMessages();
  Boites.clear();
  // The box shows each character beside its code, but for one without a shape of its own (a zero-width
  // space, a combining accent).
  Ligne().insert(QString::fromUtf16(u"Дм\u200B\u0301"));
  Application()->ProcessMessages();
  ASSERT_EQ(Boites.size(), 1u);
  EXPECT_NE(Boites[0].find(": les caractères " + CaractereAffiche(U'\u0414') + " (U+0414), " +
                           CaractereAffiche(U'\u043C') + " (U+043C), U+200B, U+0301 n'existent pas dans"),
            std::string::npos)
      << Boites[0];
  EXPECT_EQ(E->Text(), "abé\x80");
}

// With AutoSize the edit is as high as a line of its text in its font, within its frame, whatever
// height it is given; it follows its font and its border style. Without, it keeps the height given.
TEST_F(TSaisie, AnAutoSizedEditIsAsHighAsALineOfItsText) {
  auto Ligne = [](const TFont& Police) {
    TCanvas Mesure;
    Mesure.Font()->Assign(Police);
    return Mesure.TextHeight("Ag");
  };
  EXPECT_FALSE(E->AutoSize());
  E->SetBounds(10, 10, 150, 40);
  EXPECT_EQ(E->Height(), 40);
  E->SetAutoSize(true);
  EXPECT_EQ(E->BoundsRect(), Rect(10, 10, 160, 10 + Ligne(*E->Font()) + 4)) << "two-pixel frame each side";
  E->SetBorderStyle(bsNone);
  EXPECT_EQ(E->Height(), Ligne(*E->Font()));
  E->SetHeight(60);
  EXPECT_EQ(E->Height(), Ligne(*E->Font()));
  E->Font()->SetSize(24);
  EXPECT_EQ(E->Height(), Ligne(*E->Font()));
  EXPECT_GT(E->Height(), 30);
  E->SetAutoSize(false);
  E->SetHeight(21);
  EXPECT_EQ(E->Height(), 21);
}

}  // namespace
}  // namespace kz

// The skinned memo: the external scroll bar it drives, one line per wheel notch, its editing menu and
// OnPopup, its rounded border, and a reference picture of a memo with its bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MenuOuvert.h"
#include "ui/skin/FormeSkinneeEssai.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// Memo and bar are siblings under P, tied only by SetVScrollBar, so a test can act on either one
// and check the other.
class TMemoSkin : public TFormeSkinnee {
 protected:
  TMemoSkin() : TFormeSkinnee(240, 120, 120), M(Create<TVMSkinMemo>(F)), B(Create<TVMbsSkinScrollBar>(F)) {
    M->SetParent(P);
    B->SetParent(P);
    B->SetKind(sbVertical);
    // The line height is measured with the memo's own font, so the sizes below hold whatever font
    // the platform supplies.
    TCanvas Mesure;
    Mesure.Font()->Assign(*M->Font());
    Ligne = Mesure.TextHeight("Wq");
    // Four lines and a half fit.
    M->SetBounds(10, 10, 180, 4 * Ligne + Ligne / 2);
    // Flush with the memo's right edge (10 + 180 = 190) and as tall as it, so the memo's bounds
    // must be set first.
    B->SetBounds(190, 10, 17, M->Height());
    M->SetVScrollBar(B);
    // The clipboard outlives a test, and its content decides whether "Coller" is enabled.
    Clipboard()->Clear();
  }
  // The break goes before each line but the first: N lines have N - 1 breaks and no empty last
  // line that would upset the counts.
  static std::string Lignes(int N) {
    std::string T;
    for (int I = 0; I < N; ++I) T += (I ? "\r\n" : "") + std::string("Ligne numéro ") + std::to_string(I + 1);
    return T;
  }
  // A scroll area takes its wheel events on the viewport, not on the outer widget. Delta is Qt's
  // angle, 120 a notch, negative towards the end of the text.
  void Molette(int Delta) {
    QWidget* Vue = static_cast<QPlainTextEdit*>(M->Widget())->viewport();
    const QPointF Pt(20, 20);
    QWheelEvent E(Pt, Vue->mapToGlobal(Pt), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(Vue, &E);
  }
  // Asks for a new menu at each call, so the states are those of the moment.
  std::string Etats() { return EtatsItems(*M->CreerMenuContextuel()->Items()); }
  TVMSkinMemo* M;
  TVMbsSkinScrollBar* B;
  int32_t Ligne = 0;
};

TEST_F(TMemoSkin, TheBarShowsWhenTheLinesDoNotFitAndFollowsTheFirstVisibleOne) {
  Montrer();
  EXPECT_FALSE(B->Visible());
  M->SetText(Lignes(10));
  EXPECT_TRUE(B->Visible());
  EXPECT_EQ(B->MinValue(), 0);
  EXPECT_EQ(B->MaxValue(), 10);
  // The half-visible line counts as a whole one: 4.5 gives 5.
  EXPECT_EQ(B->PageSize(), 5);
  EXPECT_EQ(B->Value(), 0);
  M->LineScroll(2);
  EXPECT_EQ(B->Value(), 2);
  B->SetValue(3);  // as the user moves it
  EXPECT_EQ(M->FirstVisibleLine(), 3);
  // Four lines fit in the height of four and a half, so the bar goes and its range falls back to
  // 0.
  M->SetText(Lignes(4));
  EXPECT_FALSE(B->Visible());
  EXPECT_EQ(B->MaxValue(), 0);
  M->SetText(Lignes(10));
  M->Hide();
  EXPECT_FALSE(B->Visible());
  M->Show();
  EXPECT_TRUE(B->Visible());
  // A taller memo holds every line.
  M->SetHeight(12 * Ligne);
  EXPECT_FALSE(B->Visible());
}

TEST_F(TMemoSkin, AWheelNotchScrollsExactlyOneLine) {
  Montrer();
  M->SetText(Lignes(20));
  // One notch is one line here, where Qt's default is three.
  Molette(-120);
  EXPECT_EQ(M->FirstVisibleLine(), 1);
  EXPECT_EQ(B->Value(), 1);
  Molette(-120);
  Molette(120);
  EXPECT_EQ(M->FirstVisibleLine(), 1);
}

TEST_F(TMemoSkin, TheMenuOffersWhatAReadOnlyMemoCanDo) {
  Montrer();
  M->SetText(Lignes(3));
  Clipboard()->SetAsText("collé");
  M->SetSelStart(0);
  M->SetSelLength(5);
  EXPECT_EQ(Etats(), "Annuler- | Couper+ Copier+ Coller+ Supprimer+ | Sélectionner tout+ ");
  M->SetReadOnly(true);
  EXPECT_EQ(Etats(), "Annuler- | Couper- Copier+ Coller- Supprimer- | Sélectionner tout+ ");
  M->SelectAll();
  EXPECT_EQ(Etats(), "Annuler- | Couper- Copier+ Coller- Supprimer- | Sélectionner tout- ");
  M->SetReadOnly(false);
  // The text is still wholly selected, so this empties the memo; that leaves something to undo and
  // nothing to select.
  M->CreerMenuContextuel()->Items()->Find("Supprimer")->Click();
  EXPECT_EQ(M->Text(), "");
  EXPECT_EQ(Etats(), "Annuler+ | Couper- Copier- Coller+ Supprimer- | Sélectionner tout- ");
}

TEST_F(TMemoSkin, ARightClickTellsOnPopupThenPopsTheMenuUp) {
  Montrer();
  M->SetText("Bonjour");
  TObject* Vu = nullptr;
  M->OnPopup = [&](TObject* Sender) { Vu = Sender; };
  int Items = 0;
  // Set up before the event is sent, because the menu opens and must be closed while sendEvent
  // runs.
  PendantLeMenu([&](QMenu& Menu) {
    Items = static_cast<int>(Menu.actions().size());
    ToucheMenu(Menu, Qt::Key_Escape);
  });
  QWidget* Vue = static_cast<QPlainTextEdit*>(M->Widget())->viewport();
  QContextMenuEvent Evenement(QContextMenuEvent::Mouse, QPoint(20, 8), Vue->mapToGlobal(QPoint(20, 8)));
  QApplication::sendEvent(Vue, &Evenement);
  ASSERT_TRUE(M->MenuContextuel());
  EXPECT_EQ(Vu, M->MenuContextuel());
  // Six commands and two separators, which Qt counts as actions.
  EXPECT_EQ(Items, 8);
}

TEST_F(TMemoSkin, ItsRoundedBorderAndAFreedBarForgotten) {
  ASSERT_TRUE(Supports<IArrondi>(M));
  ASSERT_TRUE(Supports<ISkinnable>(M));
  EXPECT_EQ(M->Arrondi()->GetRayonCourbure(), 2);
  EXPECT_EQ(M->Arrondi()->GetCoinsArrondis(), 15);
  EXPECT_FALSE(M->Arrondi()->GetParentRayonCourbure());
  EXPECT_EQ(M->Arrondi()->GetCouleurBordure()->CouleurActive(), JeuCouleursDefaut().Couleur4);
  Montrer();
  M->SetText(Lignes(10));
  EXPECT_EQ(M->VMSkinInformations()->GetVMSkinData(), Skin.get());
  // Freed while the text still overflows: the memo must drop its pointer, or the next SetText
  // would drive a dead bar.
  B->Free();
  EXPECT_EQ(M->VScrollBar(), nullptr);
  M->SetText(Lignes(12));  // nothing left to drive
}

TEST_F(TMemoSkin, ReferencePicture) {
  Montrer();
  M->SetText(Lignes(10));
  // Scrolled so that the picture shows the thumb away from the top.
  M->LineScroll(3);
  QApplication::processEvents();
  EXPECT_TRUE(
      ConformeAReference(Capturer(*F), "tests/ui/skin/references/memo-skin.png", TTolerance::TexteLisse(240, 120)));
}

}  // namespace
}  // namespace kz

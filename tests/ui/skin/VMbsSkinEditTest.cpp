// The skinned edits: the context menu's items and states, what its items do, the menu popping up on a
// right click, the text shown from its start when the edit is left, the skin's frame and colours, and
// a reference picture of an edit and a password edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MenuOuvert.h"
#include "ui/skin/FormeSkinneeEssai.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"

namespace kz {
namespace {

class TSaisiesSkin : public TFormeSkinnee {
 protected:
  TSaisiesSkin() : TFormeSkinnee(260, 60, 60) {
    E = Ajouter<TVMbsSkinEdit>(10);
    Clipboard()->Clear();
  }
  template <class T>
  T* Ajouter(int32_t Y) {
    auto* S = Create<T>(F);
    S->SetParent(P);
    S->SetBounds(10, Y, 150, S->Height());
    return S;
  }
  std::string Etats() { return EtatsItems(*E->CreerMenuContextuel()->Items()); }
  void Cliquer(const std::string& Legende) {
    TMenuItem* M = E->CreerMenuContextuel()->Items()->Find(Legende);
    ASSERT_TRUE(M) << Legende;
    M->Click();
  }
  TVMbsSkinEdit* E;
};

TEST_F(TSaisiesSkin, TheContextMenuOffersWhatTheEditCanDo) {
  EXPECT_EQ(E->Height(), 17);
  EXPECT_EQ(E->SkinData(), Skin.get());
  Montrer();
  E->SetText("Bonjour");
  E->SetSelStart(0);
  EXPECT_EQ(Etats(), "Annuler- | Couper- Copier- Coller- Supprimer- | Sélectionner tout+ ");
  E->SelectAll();
  EXPECT_EQ(Etats(), "Annuler- | Couper+ Copier+ Coller- Supprimer+ | Sélectionner tout- ");
  Clipboard()->SetAsText("salut");
  E->SetSelStart(2);
  E->SetSelLength(3);
  EXPECT_EQ(Etats(), "Annuler- | Couper+ Copier+ Coller+ Supprimer+ | Sélectionner tout+ ");
  E->SetReadOnly(true);
  EXPECT_EQ(Etats(), "Annuler- | Couper- Copier+ Coller- Supprimer- | Sélectionner tout+ ");
  E->SetReadOnly(false);
  // The items do the edit's operations.
  Cliquer("Copier");
  EXPECT_EQ(Clipboard()->AsText(), "njo");
  Cliquer("Supprimer");
  EXPECT_EQ(E->Text(), "Bour");
  Cliquer("Sélectionner tout");
  EXPECT_EQ(E->SelLength(), 4);
  Cliquer("Coller");
  EXPECT_EQ(E->Text(), "njo");
  EXPECT_NE(Etats().find("Annuler+"), std::string::npos);
  Cliquer("Annuler");
  EXPECT_EQ(E->Text(), "Bour");
  // Each menu replaces the previous one.
  TVMSkinPopupMenu* Premier = E->MenuContextuel();
  TReferenceFaible<TVMSkinPopupMenu> Faible(Premier);
  E->CreerMenuContextuel();
  EXPECT_FALSE(Faible);
  EXPECT_EQ(E->MenuContextuel()->Owner(), E);
}

TEST_F(TSaisiesSkin, ARightClickPopsTheMenuUp) {
  Montrer();
  E->SetText("Bonjour");
  E->SetFocus();
  E->SelectAll();
  std::vector<std::string> Vus;
  PendantLeMenu([&](QMenu& M) {
    for (QAction* A : M.actions()) Vus.push_back(A->isSeparator() ? "|" : A->isEnabled() ? "+" : "-");
    ToucheMenu(M, Qt::Key_Escape);
  });
  QContextMenuEvent Evenement(QContextMenuEvent::Mouse, QPoint(20, 8), E->Widget()->mapToGlobal(QPoint(20, 8)));
  QApplication::sendEvent(E->Widget(), &Evenement);
  EXPECT_EQ(Vus, (std::vector<std::string>{"-", "|", "+", "+", "-", "+", "|", "-"}));
  ASSERT_TRUE(E->MenuContextuel());
}

TEST_F(TSaisiesSkin, LeavingTheEditShowsItsTextFromTheStart) {
  auto* Autre = Ajouter<TVMbsSkinEdit>(32);
  Montrer();
  E->SetText("Un texte bien plus long que la saisie ne peut en montrer d'un coup");
  E->SetFocus();
  E->SelectAll();
  Autre->SetFocus();
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 0);
}

TEST_F(TSaisiesSkin, TheSkinsFrameAndColours) {
  const TElementSkin* El = Skin->Element(Skin->IndexElement("edit"));
  ASSERT_TRUE(El);
  auto* Mdp = Ajouter<TVMbsSkinPasswordEdit>(32);
  EXPECT_EQ(Mdp->PasswordChar(), '*');
  EXPECT_EQ(Mdp->ClassType().ClassParent(), &TVMbsSkinEdit::StaticClass());
  Mdp->SetText("secret");
  E->SetText("Durand");
  Montrer();
  // The first tab stop has the focus: the active frame and background.
  ASSERT_TRUE(E->Focused());
  EXPECT_EQ(E->Color(), static_cast<TColor>(El->Couleur("FondActif", 0)));
  // The frame is the element's: its left column's middle pixel, as the picture has it.
  TBitmap* Image = Skin->ImageElement(El->Image);
  const TRect Cadre = El->Rectangle("CadreActif");
  const uint32_t Attendu = Image->ScanLine(Cadre.Top + Cadre.Height() / 2)[Cadre.Left] & 0xFFFFFF;
  const QImage I = Capturer(*E);
  EXPECT_EQ(ColorToRGB(PixelCapture(I, 0, 8)),
            ColorToRGB(static_cast<TColor>(((Attendu & 0xFF) << 16) | (Attendu & 0xFF00) | (Attendu >> 16))));
  // The skin shape.
  HRGN Forme = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(E, Forme), ERROR);
  HRGN Attendue = RegionSkin(E, 0);
  EXPECT_TRUE(EqualRgn(Forme, Attendue));
  DeleteObject(Attendue);
  DeleteObject(Forme);
  // The password is never copied, even from the menu.
  Clipboard()->SetAsText("avant");
  Mdp->SelectAll();
  Mdp->CreerMenuContextuel()->Items()->Find("Copier")->Click();
  EXPECT_EQ(Clipboard()->AsText(), "avant");
  Mdp->SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(
      ConformeAReference(Capturer(*F), "tests/ui/skin/references/saisies-skin.png", TTolerance::TexteLisse(260, 60)));
}

}  // namespace
}  // namespace kz

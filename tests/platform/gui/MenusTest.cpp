// Popup menus over Qt menus: the item tree, owner-drawn measuring and drawing through the
// application's style, the menu window seen from the handlers, choosing an item with real keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/MenuOuvert.h"
#include "platform/gui/Menus.h"

namespace kz {
namespace {

TMenuItem* Item(TComponent* Owner, const std::string& Texte) {
  auto* I = Create<TMenuItem>(Owner);
  I->SetCaption(Texte);
  return I;
}

// Records the items inserted in its tree.
class TMenuTemoin : public TPopupMenu {
 public:
  explicit TMenuTemoin(TComponent* Owner) : TPopupMenu(Owner) {}
  void ItemInsere(TMenuItem* Item) override { Inseres.push_back(Item->Caption()); }
  std::vector<std::string> Inseres;
};

TEST(Menus, ItemsFormATreeThatFreesItsBranchesAndTellsTheMenu) {
  TPtr<TMenuTemoin> M(Create<TMenuTemoin>(nullptr));
  auto* A = Item(nullptr, "&Fichier");
  auto* B = Item(nullptr, "Ouvrir");
  auto* C = Item(nullptr, "-");
  A->Add(B);
  M->Items()->Add(A);
  M->Items()->Insert(0, C);
  EXPECT_EQ(M->Items()->Count(), 2);
  // B joined A before A joined the menu: only the items inserted into the menu's tree are told.
  EXPECT_EQ(M->Inseres, (std::vector<std::string>{"&Fichier", "-"}));
  EXPECT_EQ(A->MenuIndex(), 1);
  EXPECT_EQ(B->GetParentMenu(), M.get());
  EXPECT_TRUE(C->IsLine());
  EXPECT_EQ(M->Items()->Find("Fichier"), A);
  EXPECT_EQ(M->Items()->Find("Absent"), nullptr);
  EXPECT_THROW(B->Add(A), EInvalidOperation);
  // An item moved to another parent leaves the first one.
  M->Items()->Add(B);
  EXPECT_EQ(A->Count(), 0);
  EXPECT_EQ(B->Parent(), M->Items());
  const TReferenceFaible<TMenuItem> Sous(B);
  B->Free();
  EXPECT_FALSE(Sous);
  EXPECT_EQ(M->Items()->Count(), 2);
  TReferenceFaible<TMenuItem> Branche(Item(nullptr, "x"));
  A->Add(Branche.get());
  EXPECT_EQ(M->Inseres.back(), "x");
  M.reset();  // the root frees the whole tree
  EXPECT_FALSE(Branche);
}

TEST(Menus, ShortcutTexts) {
  EXPECT_EQ(ShortCutToText(ShortCut('C', ssCtrl)), "Ctrl+C");
  EXPECT_EQ(ShortCutToText(ShortCut(VK_F1, ssShift)), "Maj+F1");
  EXPECT_EQ(ShortCutToText(ShortCut(VK_DELETE, 0)), "Suppr");
  EXPECT_EQ(ShortCutToText(0), "");
}

// Each case: the items as "text" (an item), "-" (a separator), "(text)" or "(-)" (hidden), and what
// shows, "x" for a shown item and "." for one left out.
TEST(Menus, SeparatorsNeverLeadTrailOrFollowEachOther) {
  const struct {
    std::vector<std::string> Elements;
    std::string Affiches;
  } Cas[] = {
      {{"a", "-", "b"}, "xxx"},
      {{"-", "a", "-", "b", "-"}, ".xx x."},
      {{"(a)", "(b)", "(c)", "-", "d", "-", "e"},
       "...."
       "xxx"},
      {{"a", "-", "-", "b"}, "xx.x"},
      {{"a", "-", "(b)", "-", "c"}, "xx..x"},
      {{"a", "(-)", "b"}, "x.x"},
      {{"-", "-"}, ".."},
      {{"a", "-", "(b)", "-"}, "x..."},
      {{}, ""},
  };
  for (const auto& C : Cas) {
    std::vector<TElementMenuVu> Elements;
    for (const std::string& E : C.Elements) Elements.push_back({E.front() != '(', E == "-" || E == "(-)"});
    std::string Vu;
    for (const bool A : ReduireSeparateurs(Elements)) Vu += A ? 'x' : '.';
    std::string Attendu = C.Affiches;
    std::erase(Attendu, ' ');
    EXPECT_EQ(Vu, Attendu) << ::testing::PrintToString(C.Elements);
  }
  // The same rule over an item's sub-items.
  TPtr<TPopupMenu> M(Create<TPopupMenu>(nullptr));
  for (const char* T : {"Service", "-", "Quitter"}) M->Items()->Add(Item(M.get(), T));
  M->Items()->Items(0)->SetVisible(false);
  EXPECT_EQ(SousElementsAffiches(M->Items()), (std::vector<bool>{false, false, true}));
}

// An owner-drawn menu whose handlers record what they are asked.
class TMenuDessine : public ::testing::Test {
 protected:
  TMenuDessine() : M(Create<TPopupMenu>(nullptr)) {
    M->SetOwnerDraw(true);
    for (const char* T : {"Annuler", "-", "Couper"}) {
      TMenuItem* I = Item(M.get(), T);
      I->OnMeasureItem = [this](TObject* S, TCanvas&, int32_t& W, int32_t& H) {
        auto* It = static_cast<TMenuItem*>(S);
        H = It->IsLine() ? 11 : 20 + It->MenuIndex();
        W = 100;
        ++Mesures;
      };
      I->OnDrawItem = [this](TObject* S, TCanvas& C, const TRect& R, bool Choisi) {
        auto* It = static_cast<TMenuItem*>(S);
        C.Brush()->SetColor(Choisi ? clRed : clLime);
        C.FillRect(R);
        Dessins.push_back(It->Caption() + (Choisi ? "*" : ""));
        Rectangles.push_back(R);
        if (TFenetreMenu* F = FenetreMenuEnDessin()) {
          Fenetre = F->BoundsRect();
          if (F->Bordure()) {
            F->RetirerBordure();
            F->DefinirRegion(CreateRectRgn(0, 0, F->BoundsRect().Width(), 10));
          }
        }
      };
      M->Items()->Add(I);
    }
  }
  TPtr<TPopupMenu> M;
  int Mesures = 0;
  std::vector<std::string> Dessins;
  std::vector<TRect> Rectangles;
  TRect Fenetre;
};

TEST_F(TMenuDessine, TheHandlersMeasureAndDrawEveryItemAndTheItemsFillTheWindow) {
  std::vector<int> Hauteurs;
  QImage Image;
  QSize Taille;
  PendantLeMenu([&](QMenu& Q) {
    for (QAction* A : Q.actions()) Hauteurs.push_back(Q.actionGeometry(A).height());
    Taille = Q.size();
    Image = Q.grab().toImage();
    Q.close();
  });
  M->Popup(50, 60);
  EXPECT_GE(Mesures, 3);
  EXPECT_EQ(Hauteurs, (std::vector<int>{20, 11, 22}));
  // The platform's room for a check mark widens every item.
  EXPECT_EQ(Taille, QSize(112, 53));
  ASSERT_EQ(Rectangles.size(), 3u);
  EXPECT_EQ(Rectangles[0], Rect(0, 0, 112, 20));
  EXPECT_EQ(Rectangles[2], Rect(0, 31, 112, 53));
  EXPECT_EQ(Fenetre, Bounds(50, 60, 112, 53));
  // What the handlers painted, with no frame left after the first one took it away.
  EXPECT_EQ(PixelCapture(Image, 0, 0), clLime);
  EXPECT_EQ(PixelCapture(Image, 111, 52), clLime);
  EXPECT_FALSE(M->Ouvert());
}

TEST_F(TMenuDessine, KeysChooseAnItemWhichIsClickedOnceTheMenuIsGone) {
  std::string Clique;
  bool OuvertAuClic = true;
  M->Items()->Items(2)->OnClick = [&](TObject* S) {
    Clique = static_cast<TMenuItem*>(S)->Caption();
    OuvertAuClic = M->Ouvert();
  };
  M->Items()->Items(0)->SetEnabled(false);
  bool Surgi = false;
  M->OnPopup = [&](TObject*) { Surgi = true; };
  PendantLeMenu([&](QMenu& Q) {
    ToucheMenu(Q, Qt::Key_Down);  // the disabled first item and the separator are passed over
    (void)Q.grab();
    ToucheMenu(Q, Qt::Key_Return);
  });
  M->Popup(10, 10);
  EXPECT_TRUE(Surgi);
  EXPECT_EQ(Clique, "");  // posted
  Application()->ProcessMessages();
  EXPECT_EQ(Clique, "Couper");
  EXPECT_FALSE(OuvertAuClic);
  ASSERT_FALSE(Dessins.empty());
  EXPECT_EQ(Dessins.back(), "Couper*");
}

TEST_F(TMenuDessine, EscapeClosesWithoutClickAndAnItemFreedMeanwhileIsNotClicked) {
  int Clics = 0;
  for (int32_t I = 0; I < M->Items()->Count(); ++I) M->Items()->Items(I)->OnClick = [&](TObject*) { ++Clics; };
  PendantLeMenu([&](QMenu& Q) { ToucheMenu(Q, Qt::Key_Escape); });
  M->Popup(10, 10);
  Application()->ProcessMessages();
  EXPECT_EQ(Clics, 0);
  // Chosen, then freed before the click comes.
  PendantLeMenu([&](QMenu& Q) {
    ToucheMenu(Q, Qt::Key_Down);
    ToucheMenu(Q, Qt::Key_Return);
  });
  M->Popup(10, 10);
  M->Items()->Items(0)->Free();
  Application()->ProcessMessages();
  EXPECT_EQ(Clics, 0);
}

TEST(Menus, RightAlignedMenusEndAtThePointAndPlainMenusAreDrawnByTheStyle) {
  TPtr<TPopupMenu> M(Create<TPopupMenu>(nullptr));
  M->Items()->Add(Item(M.get(), "Premier"));
  auto* Sous = Item(M.get(), "Sous-menu");
  Sous->Add(Item(M.get(), "Dedans"));
  M->Items()->Add(Sous);
  M->SetAlignment(paRight);
  QRect G;
  int Actions = 0;
  PendantLeMenu([&](QMenu& Q) {
    G = Q.geometry();
    Actions = static_cast<int>(Q.actions().size());
    EXPECT_NE(Q.actions()[1]->menu(), nullptr);
    Q.close();
  });
  M->Popup(300, 100);
  EXPECT_EQ(G.right() + 1, 300);
  EXPECT_EQ(G.top(), 100);
  EXPECT_EQ(Actions, 2);
  EXPECT_EQ(M->PopupPoint(), Point(300, 100));
}

}  // namespace
}  // namespace kz

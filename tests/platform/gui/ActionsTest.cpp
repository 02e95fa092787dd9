// Actions and their links: a control follows its action's changes, keeps or takes its handler as the
// link says, and whichever of the action, the control and the list goes first leaves nothing of it in
// the others (the sanitizer's build sees a dangling link). The action's picture copied on fuchsia.
#include <gtest/gtest.h>

#include "platform/gui/ActnList.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImageActionEssai.h"

namespace kz {

namespace {

// A control that counts the changes its action tells it.
class TTemoinAction : public TGraphicControl {
  KZ_CLASSE(TTemoinAction, TGraphicControl)
 public:
  explicit TTemoinAction(TComponent* Owner) : TGraphicControl(Owner) {}
  int32_t Changements = 0;
  void ActionChange(TAction* Sender) override {
    TGraphicControl::ActionChange(Sender);
    ++Changements;
  }
};

KZ_IMPLEMENTER_CLASSE(TTemoinAction)

class Actions : public ::testing::Test {
 protected:
  Actions()
      : F(Create<TForm>(Application())),
        Liste(Create<TActionList>(F)),
        A(Create<TAction>(F)),
        C(Create<TTemoinAction>(F)),
        Images(ListeUneImage(4, 4, Bounds(1, 2, 1, 1))) {
    A->OnExecute = [this](TObject* S) { Journal.push_back(S); };
  }
  ~Actions() override { F->Free(); }

  TForm* F;
  TActionList* Liste;
  TAction* A;
  TTemoinAction* C;
  TPtr<TImageList> Images;
  std::vector<TObject*> Journal;
};

}  // namespace

TEST_F(Actions, TheControlIsToldOfEveryChangeWhileLinked) {
  C->SetAction(A);
  EXPECT_EQ(C->Action(), A);
  EXPECT_EQ(C->Changements, 1);
  A->SetImageIndex(0);
  A->SetImageIndex(0);  // the same: nothing changed
  EXPECT_EQ(C->Changements, 2);
  A->SetActionList(Liste);
  EXPECT_EQ(Liste->ActionCount(), 1);
  EXPECT_EQ(Liste->Actions(0), A);
  EXPECT_EQ(C->Changements, 3);
  Liste->SetImages(Images.get());
  EXPECT_EQ(C->Changements, 4);
  A->Change();
  EXPECT_EQ(C->Changements, 5);
  // Another control on the same action hears the same; one left hears nothing more.
  auto* Autre = Create<TTemoinAction>(F);
  Autre->SetAction(A);
  C->SetAction(nullptr);
  EXPECT_EQ(C->Action(), nullptr);
  A->SetImageIndex(1);
  EXPECT_EQ(C->Changements, 5);
  EXPECT_EQ(Autre->Changements, 2);
}

TEST_F(Actions, OnClickTakesTheActionsHandlerOnlyWhenItHasNoneOrHadTheActions) {
  // Linked without a handler of its own: it gets the action's, marked as such.
  C->SetAction(A);
  ASSERT_TRUE(C->OnClick);
  EXPECT_TRUE(EstGestionnaireAction(C->OnClick, *A));
  // A handler of its own is kept through the action's changes.
  C->OnClick = [this](TObject* S) { Journal.push_back(S); };
  A->SetImageIndex(3);
  EXPECT_FALSE(EstGestionnaireAction(C->OnClick, *A));
  // Cleared, the next change gives it the action's again.
  C->OnClick = nullptr;
  A->Change();
  EXPECT_TRUE(EstGestionnaireAction(C->OnClick, *A));
  // Another action's handler is not this one's, even with the same code.
  auto* B = Create<TAction>(F);
  B->OnExecute = A->OnExecute;
  auto* D = Create<TTemoinAction>(F);
  D->SetAction(B);
  EXPECT_FALSE(EstGestionnaireAction(D->OnClick, *A));
  // A control that had a handler before the link keeps it.
  auto* E = Create<TTemoinAction>(F);
  E->OnClick = [](TObject*) {};
  E->SetAction(A);
  EXPECT_FALSE(EstGestionnaireAction(E->OnClick, *A));
  // Left, the control keeps the action's handler as a plain one, which runs with it as sender.
  C->SetAction(nullptr);
  ASSERT_TRUE(C->OnClick);
  EXPECT_FALSE(EstGestionnaireAction(C->OnClick, *A));
  C->Click();
  EXPECT_EQ(Journal, (std::vector<TObject*>{C}));
}

TEST_F(Actions, WhicheverGoesFirstLeavesTheOthers) {
  A->SetActionList(Liste);
  C->SetAction(A);
  // The control goes: the action's changes reach nobody.
  C->Free();
  A->Change();
  // The action goes: its controls and its list forget it; the handler stays with the control.
  auto* D = Create<TTemoinAction>(F);
  D->SetAction(A);
  A->Free();
  EXPECT_EQ(D->Action(), nullptr);
  EXPECT_EQ(Liste->ActionCount(), 0);
  ASSERT_TRUE(D->OnClick);
  D->Click();
  EXPECT_EQ(Journal, (std::vector<TObject*>{D}));
  // The list goes: its actions have none.
  auto* B = Create<TAction>(F);
  B->SetActionList(Liste);
  Liste->Free();
  EXPECT_EQ(B->ActionList(), nullptr);
  // An action given to another owner stays in its list.
  auto* Autre = Create<TActionList>(F);
  auto* E = Create<TAction>(Autre);
  E->SetActionList(Autre);
  F->InsertComponent(E);
  EXPECT_EQ(Autre->ActionCount(), 1);
}

TEST_F(Actions, ThePictureIsCopiedOnFuchsiaWhenTheListHasIt) {
  TPtr<TBitmap> Glyphe(Create<TBitmap>());
  // No list, no images, no index, an index beyond the list: no picture, the bitmap untouched.
  A->SetImageIndex(0);
  EXPECT_FALSE(CopierImageAction(*A, *Glyphe));
  A->SetActionList(Liste);
  EXPECT_FALSE(CopierImageAction(*A, *Glyphe));
  Liste->SetImages(Images.get());
  for (int32_t Index : {-1, 1}) {
    A->SetImageIndex(Index);
    EXPECT_FALSE(CopierImageAction(*A, *Glyphe)) << Index;
    EXPECT_TRUE(Glyphe->Empty());
  }
  A->SetImageIndex(0);
  ASSERT_TRUE(CopierImageAction(*A, *Glyphe));
  ASSERT_EQ(Glyphe->Width(), 4);
  ASSERT_EQ(Glyphe->Height(), 4);
  for (int32_t Y = 0; Y < 4; ++Y)
    for (int32_t X = 0; X < 4; ++X)
      EXPECT_EQ(Glyphe->Canvas()->Pixel(X, Y), X == 1 && Y == 2 ? clRed : clFuchsia) << X << "," << Y;
}

}  // namespace kz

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

// What a control does when its action tells it of a change.
enum TReaction : uint8_t { Reste, Quitte, RetireLeSuivant, RetireSonActionDeLaListe };

// A control that counts the changes it is told of, once armed, and then reacts.
class TControleReagissant : public TGraphicControl {
  KZ_CLASSE(TControleReagissant, TGraphicControl)
 public:
  explicit TControleReagissant(TComponent* Owner) : TGraphicControl(Owner) {}
  TReaction Reaction = Reste;
  TControl* Suivant = nullptr;
  bool Arme = false;
  int32_t Changements = 0;
  void ActionChange(TAction* Sender) override {
    TGraphicControl::ActionChange(Sender);
    if (!Arme) return;
    ++Changements;
    switch (Reaction) {
      case Reste:
        break;
      case Quitte:
        SetAction(nullptr);
        break;
      case RetireLeSuivant:
        Suivant->SetAction(nullptr);
        break;
      case RetireSonActionDeLaListe:
        Sender->SetActionList(nullptr);
        break;
    }
  }
};

KZ_IMPLEMENTER_CLASSE(TControleReagissant)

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

// Every control linked when a change comes is told of it once, whatever those told before it do with
// their links; one taken out before its turn is not told. The same holds for the actions of a list
// whose image list changes.
TEST_F(Actions, EveryControlStillLinkedIsToldWhateverTheOnesBeforeItDo) {
  struct TCas {
    const char* Nom;
    std::vector<TReaction> Reactions;
    std::vector<int32_t> Attendus;
  };
  for (const TCas& Cas : {
           TCas{"tous restent", {Reste, Reste, Reste}, {1, 1, 1}},
           TCas{"le premier s'en va", {Quitte, Reste}, {1, 1}},
           TCas{"celui du milieu s'en va", {Reste, Quitte, Reste}, {1, 1, 1}},
           TCas{"tous s'en vont", {Quitte, Quitte, Quitte}, {1, 1, 1}},
           TCas{"le premier retire le deuxieme", {RetireLeSuivant, Reste, Reste}, {1, 0, 1}},
       }) {
    SCOPED_TRACE(Cas.Nom);
    std::vector<TControleReagissant*> Controles;
    for (TReaction R : Cas.Reactions) {
      Controles.push_back(Create<TControleReagissant>(F));
      Controles.back()->Reaction = R;
      Controles.back()->SetAction(A);
    }
    for (size_t I = 0; I < Controles.size(); ++I) {
      Controles[I]->Arme = true;
      if (I + 1 < Controles.size()) Controles[I]->Suivant = Controles[I + 1];
    }
    A->Change();
    std::vector<int32_t> Changements;
    for (const TControleReagissant* Controle : Controles) Changements.push_back(Controle->Changements);
    EXPECT_EQ(Changements, Cas.Attendus);
    for (TControleReagissant* Controle : Controles) Controle->Free();
  }
  // A new image list: the action after one that left the list is told too.
  auto* B = Create<TAction>(F);
  A->SetActionList(Liste);
  B->SetActionList(Liste);
  auto* Premier = Create<TControleReagissant>(F);
  auto* Second = Create<TControleReagissant>(F);
  Premier->Reaction = RetireSonActionDeLaListe;
  Premier->SetAction(A);
  Second->SetAction(B);
  Premier->Arme = Second->Arme = true;
  Liste->SetImages(Images.get());
  EXPECT_EQ(Premier->Changements, 2);  // the new images, then its leaving the list
  EXPECT_EQ(Second->Changements, 1);
  EXPECT_EQ(Liste->ActionCount(), 1);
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

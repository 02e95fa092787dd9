// Weak references to components: they follow the component's free notification and leave nothing
// behind when they go first (the sanitizer's build sees a dangling link or a leaked observer).
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Composants.h"

namespace kz {

namespace {

// A component that counts what its links tell it.
class TTemoin : public TComponent {
  KZ_CLASSE(TTemoin, TComponent)
 public:
  TTemoin() : TComponent(nullptr) {}
  int32_t Retraits = 0;

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override {
    TComponent::Notification(Composant, Operation);
    if (Operation == opRemove) ++Retraits;
  }
};

KZ_IMPLEMENTER_CLASSE(TTemoin)

}  // namespace

TEST(ReferenceFaible, BecomesNullWhenTheComponentIsFreedAndFollowsOnlyTheOneItNames) {
  TPtr<TTemoin> Premier(Create<TTemoin>());
  TPtr<TTemoin> Second(Create<TTemoin>());
  TReferenceFaible<TTemoin> Ref(Premier.get());
  EXPECT_EQ(Ref.get(), Premier.get());

  Ref.Assigner(Second.get());
  // The first one no longer concerns it.
  Premier.reset();
  EXPECT_EQ(Ref.get(), Second.get());

  Second.reset();
  EXPECT_FALSE(Ref);
  EXPECT_EQ(Ref.get(), nullptr);
}

TEST(ReferenceFaible, GoingFirstLeavesTheComponentWithoutALinkToIt) {
  TPtr<TTemoin> Composant(Create<TTemoin>());
  {
    TReferenceFaible<TTemoin> Ref(Composant.get());
    ASSERT_TRUE(Ref);
  }
  // The component was told once that the reference's observer went, and frees without reaching it.
  EXPECT_EQ(Composant->Retraits, 1);
  Composant.reset();

  // Several references to one component, gone in any order.
  TPtr<TTemoin> Partage(Create<TTemoin>());
  auto A = std::make_unique<TReferenceFaible<TTemoin>>(Partage.get());
  TReferenceFaible<TTemoin> B(Partage.get());
  A.reset();
  EXPECT_EQ(Partage->Retraits, 1);
  Partage.reset();
  EXPECT_FALSE(B);
}

// A component is being loaded while a scope marks it, or its owner; scopes nest.
TEST(ChargementComposant, MarksTheComponentAndWhatItOwnsForTheScopesLife) {
  TPtr<TComponent> Proprietaire(Create<TComponent>(nullptr));
  auto* Possede = Create<TComponent>(Proprietaire.get());
  TPtr<TComponent> Autre(Create<TComponent>(nullptr));
  EXPECT_FALSE(Proprietaire->EnChargement());
  {
    const TChargementComposant Chargement(*Proprietaire);
    EXPECT_TRUE(Proprietaire->EnChargement());
    EXPECT_TRUE(Possede->EnChargement());
    EXPECT_FALSE(Autre->EnChargement());
    {
      const TChargementComposant Interne(*Proprietaire);
      EXPECT_TRUE(Proprietaire->EnChargement());
    }
    EXPECT_TRUE(Proprietaire->EnChargement()) << "the outer scope still holds";
  }
  EXPECT_FALSE(Proprietaire->EnChargement());
  EXPECT_FALSE(Possede->EnChargement());
}

}  // namespace kz

// The interface array: a set of references found by identity, counted slots, and a serialised form
// without element data.
#include <gtest/gtest.h>

#include <vector>

#include "framework/ArrayOfInterface.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_interfaces {
namespace {

// An interface that counts its references, as the system's own objects do not.
class TCompteur : public IInterface {
 public:
  // Refuses every interface and clears the result.
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++References; }
  // Never deletes: the tests keep these objects on the stack and read References after the array
  // has let go.
  int32_t _Release() override { return --References; }
  ~TCompteur() override = default;
  int32_t References = 0;
};

// With AvecDoublons off, Ajouter answers -1 for a reference already held.
TPtr<TArrayOfIInterface> Ensemble() {
  TPtr<TArrayOfIInterface> T(Create<TArrayOfIInterface>(32, true, false, false));
  T->SetAvecDoublons(false);
  return T;
}

TEST(ArrayOfIInterface, ASetHoldsEachReferenceOnce) {
  TCompteur A, B;
  auto T = Ensemble();
  EXPECT_EQ(T->Ajouter(&A), 0);
  EXPECT_EQ(T->Ajouter(&B), 1);
  EXPECT_EQ(T->Ajouter(&A), -1);
  EXPECT_TRUE(T->Retirer(&A));
  EXPECT_FALSE(T->Retirer(&A));
  EXPECT_EQ(T->GetNombreElements(), 1);
  EXPECT_EQ(T->GetElement(0).Get(), static_cast<IInterface*>(&B));
}

TEST(ArrayOfIInterface, SlotsCountTheirReferences) {
  TCompteur A, B;
  {
    auto T = Ensemble();
    T->Ajouter(&A);
    T->Ajouter(&B);
    EXPECT_EQ(A.References, 1);
    // SetElementIndice does not apply the refusal of duplicates that Ajouter makes, so B can sit
    // in two slots.
    T->SetElementIndice(&B, 0);  // overwritten: A released, B counted twice
    EXPECT_EQ(A.References, 0);
    EXPECT_EQ(B.References, 2);
    T->Effacer(1, true);
    EXPECT_EQ(B.References, 1);
    T->Ajouter(&A);
    T->Inserer(&A, 0, true);  // moves keep the counts
    T->Deplacer(0, 2, true);
    T->Echanger(0, 1, true);
    EXPECT_EQ(A.References, 2);
    EXPECT_EQ(B.References, 1);
    {
      // The copy holds a reference of its own until the end of its block, hence 4 inside and 3
      // after.
      TInterfaceCompte Copie = T->GetElement(0);
      EXPECT_EQ(A.References + B.References, 4);
    }
    EXPECT_EQ(A.References + B.References, 3);
  }
  EXPECT_EQ(A.References, 0);
  EXPECT_EQ(B.References, 0);
}

TEST(ArrayOfIInterface, OrderIsTheReferenceValue) {
  // Elements of a C++ array lie at rising addresses, so they are added in ascending order and the
  // inverse sort has to move them to pass.
  TCompteur Compteurs[6];
  TPtr<TArrayOfIInterface> T(Create<TArrayOfIInterface>(32, true, false, false));
  for (auto& C : Compteurs) T->Ajouter(&C);
  T->SetTriInverse(true);
  T->SetToujoursTrie(true);
  for (int32_t r = 1; r < T->GetNombreElements(); ++r)
    EXPECT_GT(reinterpret_cast<uintptr_t>(T->GetElement(r - 1).Get()),
              reinterpret_cast<uintptr_t>(T->GetElement(r).Get()));
}

TEST(ArrayOfIInterface, SerialisedWithoutElementDataAndReadBackAsNulls) {
  TCompteur A, B;
  auto T = Ensemble();
  T->Ajouter(&A);
  T->Ajouter(&B);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  T->Serialiser(F.get(), nullptr);
  // Header, count, 32 occupancy bytes and two slot numbers of 4 bytes. The cardinal arrays add a
  // value after each slot number; here there is none.
  ASSERT_EQ(F->GetTaille(), 20 + 4 + 32 + 8);
  const uint8_t* M = F->GetMemoire();
  // Bytes 20 to 27 are the count, 2, and the occupancy of the first four slots.
  const std::vector<uint8_t> Corps(M + 20, M + 28);
  EXPECT_EQ(Corps, (std::vector<uint8_t>{2, 0, 0, 0, 1, 1, 0, 0}));
  const std::vector<uint8_t> Slots(M + 56, M + 64);
  EXPECT_EQ(Slots, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
  F->SetPosition(0);
  TPtr<TArrayOfIInterface> Relu(new TArrayOfIInterface());
  Relu->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(Relu->GetNombreElements(), 2);
  // The slot counts as filled although its reference is null: occupancy is kept apart from the
  // value.
  EXPECT_FALSE(Relu->IndiceVide(1));
  EXPECT_EQ(Relu->GetElement(0).Get(), nullptr);
  EXPECT_EQ(Relu->GetElement(1).Get(), nullptr);
  EXPECT_FALSE(Relu->GetAvecDoublons());
}

TEST(ArrayOfIInterface, NotRegisteredByName) {
  // Without a registered name the class cannot be found from a stream, which is why the test above
  // reads into an instance it made itself.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TArrayOfIInterface"), nullptr);
}

TEST(ArrayOfIInterface, ElementTrace) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  TCompteur A;
  EXPECT_EQ(TMethodesIInterface::Tracer(&A, true, Traceur.get()), "IInterface\r\n");
  // Tracing must give back any reference it takes.
  EXPECT_EQ(A.References, 0);
}

}  // namespace
}  // namespace essai_interfaces
}  // namespace kz

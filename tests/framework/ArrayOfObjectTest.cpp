// The object arrays: identity and IComparable order, ownership and release, the element trace and the
// serialised elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/ArrayOfObject.h"
#include "framework/Comparable.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ParametreString.h"
#include "framework/RamasseMiettes.h"
#include "framework/Tracable.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_objets {
namespace {

// Counts its destructions in a shared counter.
class TCompte : public TObjetInterfacable {
  KZ_CLASSE(TCompte, TObjetInterfacable)
 public:
  TCompte() = default;
  explicit TCompte(int* Liberes) : FLiberes(Liberes) {}
  ~TCompte() override {
    if (FLiberes) ++*FLiberes;
  }

 private:
  // Borrowed, and may be null for objects nobody counts. The integer must outlive the object, so
  // the tests declare it before the array.
  int* FLiberes = nullptr;
};
KZ_IMPLEMENTER_CLASSE(TCompte)

// Ordered by Cle, or by Autre when the criterion is 1.
class TCle : public TCustomComparable {
  KZ_CLASSE(TCle, TCustomComparable)
 public:
  TCle(int ACle, int AAutre) : Cle(ACle), Autre(AAutre) {}
  int8_t Comparer(TObject* Objet, uintptr_t Critere) override {
    // Unchecked cast: an array ordered this way must hold nothing but TCle objects, and no null.
    const auto* O = static_cast<TCle*>(Objet);
    const int a = Critere == 1 ? Autre : Cle, b = Critere == 1 ? O->Autre : O->Cle;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  int Cle, Autre;
};
KZ_IMPLEMENTER_CLASSE(TCle)

// A serialisable element: a number. Its reads can be made to fail.
class TNombreSerialisable : public TCustomSerializable {
  KZ_CLASSE(TNombreSerialisable, TCustomSerializable)
 public:
  TNombreSerialisable() { ++Vivants; }
  explicit TNombreSerialisable(int32_t AValeur) : Valeur(AValeur) { ++Vivants; }
  ~TNombreSerialisable() override { --Vivants; }
  void Serialiser(IFormatter* F, TClassRef Format) override {
    // The base part goes first, and Deserialiser reads in the same order; changing one side alone
    // would shift the fields that follow.
    TCustomSerializable::Serialiser(F, Format);
    F->EcrireInteger(Valeur);
  }
  void Deserialiser(IFormatter* F, TClassRef Format) override {
    TCustomSerializable::Deserialiser(F, Format);
    F->LireInteger(Valeur);
    // Thrown once the object exists and its value has been read, so whoever created the object has
    // to free it.
    if (Valeur < 0) throw EReadError("valeur refusée");
  }
  int32_t Valeur = 0;
  // Shared by all the tests in the process, so they compare it with a value taken beforehand
  // instead of with zero.
  static inline int Vivants = 0;
};
KZ_IMPLEMENTER_CLASSE(TNombreSerialisable)

// Traces one line.
class TTracableEssai : public TCustomTracable {
  KZ_CLASSE(TTracableEssai, TCustomTracable)
 public:
  std::string TracerContenu(TCustomTraceur* Traceur) override { return EcrireValeur(Traceur, "Nom", "x"); }
};
KZ_IMPLEMENTER_CLASSE(TTracableEssai)

TPtr<TArrayOfTObject> Nouveau(bool Liberer = false) {
  return TPtr<TArrayOfTObject>(Create<TArrayOfTObject>(32, true, Liberer, false));
}

TEST(ArrayOfObject, SameObjectRefusedOnceAvecDoublonsIsOff) {
  // Declared before the array, so they are destroyed after it, and the array never holds a
  // dangling pointer.
  TPtr<TCompte> A(Create<TCompte>()), B(Create<TCompte>());
  auto T = Nouveau();
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(A.get()), 0);
  EXPECT_EQ(T->Ajouter(A.get()), -1);
  EXPECT_EQ(T->Ajouter(B.get()), 1);
}

TEST(ArrayOfObject, SortedObjectsWithoutIComparableFollowTheirAddresses) {
  std::vector<TPtr<TCompte>> Objets;
  for (int i = 0; i < 20; ++i) Objets.emplace_back(Create<TCompte>());
  auto T = Nouveau();
  for (auto& O : Objets) T->Ajouter(O.get());
  T->SetToujoursTrie(true);
  std::vector<uintptr_t> Adresses;
  // Addresses differ from run to run, so the test checks that they rise instead of expecting a
  // given sequence.
  for (int32_t r = 0; r < T->GetNombreElements(); ++r)
    Adresses.push_back(reinterpret_cast<uintptr_t>(T->GetElement(r)));
  EXPECT_TRUE(std::is_sorted(Adresses.begin(), Adresses.end()));
  for (auto& O : Objets) EXPECT_TRUE(T->Contient(O.get()));
}

TEST(ArrayOfObject, ComparableObjectsFollowTheirComparerWithTheCriterion) {
  // By Cle the order is A, B, C (1, 2, 3); by Autre it is B, C, A (10, 20, 30). Egal shares the
  // key 2 with B but is another object.
  TPtr<TCle> A(Create<TCle>(1, 30)), B(Create<TCle>(2, 10)), C(Create<TCle>(3, 20)), Egal(Create<TCle>(2, 99));
  auto T = Nouveau();
  T->Ajouter(C.get());
  T->Ajouter(A.get());
  T->Ajouter(B.get());
  T->SetToujoursTrie(true);
  EXPECT_EQ(T->GetElement(0), A.get());
  EXPECT_EQ(T->GetElement(2), C.get());
  T->SetCritereComparaison(1);  // sorts again by the other key
  EXPECT_EQ(T->GetElement(0), B.get());
  EXPECT_EQ(T->GetElement(2), A.get());
  T->SetCritereComparaison(0);
  // Two objects are equal when their Comparer says so.
  int32_t Rang;
  EXPECT_TRUE(T->Rechercher(Egal.get(), Rang));
  // Rank 1 is B, found in place of Egal. The same equality makes Ajouter refuse Egal below, though
  // that object was never in the array.
  EXPECT_EQ(Rang, 1);
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(Egal.get()), -1);
}

TEST(ArrayOfObject, EffacerReleasesAnOwnedObjectUnlessAnotherSlotHoldsIt) {
  int Liberes = 0;
  auto T = Nouveau(true);
  auto* A = Create<TCompte>(&Liberes);
  auto* B = Create<TCompte>(&Liberes);
  T->Ajouter(A);
  T->Ajouter(A);
  T->Ajouter(B);
  // A was added twice, so the first erasure leaves one slot pointing at it and must not free it.
  // The second erasure frees one object, and the destruction of the array frees the one left: 2 in
  // all.
  T->Effacer(0, true);
  EXPECT_EQ(Liberes, 0);
  T->Effacer(1, true);
  EXPECT_EQ(Liberes, 1);
  T.reset();  // destruction frees what is left, once
  EXPECT_EQ(Liberes, 2);
}

TEST(ArrayOfObject, OwningViderReleasesADoubledElementOnce) {
  int Liberes = 0;
  auto T = Nouveau(true);
  auto* A = Create<TCompte>(&Liberes);
  T->Ajouter(A);
  T->Ajouter(Create<TCompte>(&Liberes));
  T->Ajouter(A);
  T->Vider();
  // Three slots hold two distinct objects. Freeing slot by slot would destroy A twice.
  EXPECT_EQ(Liberes, 2);
  EXPECT_EQ(T->GetNombreElements(), 0);
  T.reset();
  EXPECT_EQ(Liberes, 2);
}

TEST(ArrayOfObject, AnOwningOverwriteReleasesTheOldObjectUnlessHeldElsewhere) {
  int Liberes = 0;
  auto T = Nouveau(true);
  auto* A = Create<TCompte>(&Liberes);
  T->Ajouter(A);
  T->Ajouter(A);
  T->SetElementIndice(Create<TCompte>(&Liberes), 0);
  EXPECT_EQ(Liberes, 0);  // still in slot 1
  // Slot 1 held the last pointer to A, so A is freed now. The new object then fills both slots and
  // is still freed only once, at the end.
  T->SetElementIndice(T->GetElementIndice(0), 1);
  EXPECT_EQ(Liberes, 1);
  T.reset();
  EXPECT_EQ(Liberes, 2);
}

TEST(ArrayOfObject, ExchangesAndMovesReleaseNothing) {
  int Liberes = 0;
  auto T = Nouveau(true);
  for (int i = 0; i < 5; ++i) T->Ajouter(Create<TCompte>(&Liberes));
  T->Echanger(0, 4, true);
  // Rearranging overwrites slots for a moment; none of these steps may treat that as an element
  // leaving the array.
  T->Deplacer(4, 0, true);
  T->Deplacer(0, 4, false);
  T->SetToujoursTrie(true);
  T->SetTriInverse(true);
  EXPECT_EQ(Liberes, 0);
  EXPECT_EQ(T->GetNombreElements(), 5);
  T.reset();
  EXPECT_EQ(Liberes, 5);
}

TEST(ArrayOfObject, AnArrayHandedToTheCollectorIsFreedWithWhatItOwns) {
  InitialiserModuleRamasseMiettes();
  int Liberes = 0;
  // The last argument hands the array to the collector, so it is kept as a raw pointer: a TPtr
  // would free it a second time.
  auto* T = Create<TArrayOfTObject>(32, true, true, true);
  T->Ajouter(Create<TCompte>(&Liberes));
  EXPECT_TRUE(T->EstDansRamasseMiettes());
  EXPECT_FALSE(Nouveau()->EstDansRamasseMiettes());
  // Frees the array, which then frees its element. T is dangling from here on.
  TSingletonRamasseMiettes::Executer();
  EXPECT_EQ(Liberes, 1);
}

TEST(ArrayOfObject, OnlyTArrayOfTObjectFreesItsElements) {
  int Liberes = 0;
  TPtr<TArrayClass<TMethodesTObject>> Forme(Create<TArrayClass<TMethodesTObject>>(32, true, true, false));
  TPtr<TFixedArrayOfTObject> Fixe(Create<TFixedArrayOfTObject>(1, true, false));
  // A and B stay the property of the test. If either array freed its element despite the owning
  // argument, the counter would show it before these pointers are destroyed.
  TPtr<TCompte> A(Create<TCompte>(&Liberes)), B(Create<TCompte>(&Liberes));
  Forme->Ajouter(A.get());
  Fixe->SetElementIndice(B.get(), 0);
  Forme.reset();
  Fixe.reset();
  EXPECT_EQ(Liberes, 0);
}

TEST(ArrayOfObject, ElementTrace) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  TPtr<TCompte> Muet(Create<TCompte>());
  TPtr<TTracableEssai> Parlant(Create<TTracableEssai>());
  // The "TObject" line is written for every element, null included; a traceable object adds its
  // own trace one level deeper.
  EXPECT_EQ(TMethodesTObject::Tracer(Muet.get(), true, Traceur.get()), "TObject\r\n");
  EXPECT_EQ(TMethodesTObject::Tracer(Parlant.get(), true, Traceur.get()),
            "TObject\r\n  TTracableEssai\r\n    Nom = x\r\n");
  EXPECT_EQ(TMethodesTObject::Tracer(nullptr, true, Traceur.get()), "TObject\r\n");
}

TEST(ArrayOfObject, ElementsAreWrittenAsObjectsAndReadBack) {
  TPtr<TNombreSerialisable> Sept(Create<TNombreSerialisable>(7));
  TPtr<TCompte> NonSerialisable(Create<TCompte>());
  // Taken after Sept was created, so it includes that one; the object read back is counted on top
  // of it.
  const int Avant = TNombreSerialisable::Vivants;
  auto T = Nouveau();
  T->Ajouter(Sept.get());
  T->Ajouter(nullptr);
  T->Ajouter(NonSerialisable.get());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(T.get(), nullptr);
  F->SetPosition(0);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TArrayOfTObject*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  ASSERT_EQ(Relu->GetNombreElements(), 3);
  auto* Element = dynamic_cast<TNombreSerialisable*>(Relu->GetElement(0));
  ASSERT_NE(Element, nullptr);
  EXPECT_EQ(Element->Valeur, 7);
  EXPECT_EQ(Relu->GetElement(1), nullptr);
  EXPECT_EQ(Relu->GetElement(2), nullptr);  // could not be written: written as null
  EXPECT_EQ(F->OctetsRestants(), 0);
  // The stream does not make the array owning, but the objects it read are its own: freed with it.
  EXPECT_FALSE(Relu->LibererElements());
  EXPECT_TRUE(Relu->PossedeElementsLus());
  // Releases the array and the number it read. The count returning to Avant shows that it was
  // freed, and freed once.
  Lu.reset();
  EXPECT_EQ(TNombreSerialisable::Vivants, Avant);
}

// Every shape frees the objects it read, once each, and a reader may take them for itself. An object
// that its stream handed to the collector is taken back from it, so that the idle pass cannot free it
// under the array.
TEST(ArrayOfObject, TheObjectsReadBelongToTheArrayThatReadThem) {
  // Needed by the last part of the test, which runs the collector.
  InitialiserModuleRamasseMiettes();
  TPtr<TNombreSerialisable> Un(Create<TNombreSerialisable>(1)), Deux(Create<TNombreSerialisable>(2));
  const int Avant = TNombreSerialisable::Vivants;
  const std::vector<std::function<TObject*()>> Formes = {
      [] { return Create<TArrayOfTObject>(4, true, false, false); },
      [] { return Create<TPagedArrayOfTObject>(4, true, false, false); },
      [] { return Create<TFixedArrayOfTObject>(2, false, false); },
  };
  for (const auto& Forme : Formes) {
    TPtr<TObject> Objet(Forme());
    // The common interface lets the same steps run on all three shapes.
    auto* Tableau = dynamic_cast<IArrayInterface<TObject*>*>(Objet.get());
    ASSERT_NE(Tableau, nullptr);
    Tableau->Ajouter(Un.get());
    Tableau->Ajouter(Deux.get());
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(Objet.get(), nullptr);
    // The same bytes are read twice, after rewinding: once leaving the elements to the array, once
    // taking them from it.
    for (bool Abandonner : {false, true}) {
      SCOPED_TRACE(Objet->ClassName() + (Abandonner ? " abandoned" : " kept"));
      F->SetPosition(0);
      TPtr<TObject> Lu(F->LireObjet(nullptr));
      ASSERT_NE(Lu, nullptr);
      // Un and Deux are already in Avant, so the two more are the copies made by the reading.
      EXPECT_EQ(TNombreSerialisable::Vivants, Avant + 2);
      std::vector<TObject*> Elements;
      auto* Relu = dynamic_cast<IArrayInterface<TObject*>*>(Lu.get());
      ASSERT_NE(Relu, nullptr);
      // Null elements are left out, so a size of 2 means that both numbers came back.
      for (int32_t r = 0; r < Relu->GetNombreElements(); ++r)
        if (TObject* Element = Relu->GetElement(r)) Elements.push_back(Element);
      ASSERT_EQ(Elements.size(), 2u);
      if (Abandonner) {
        if (auto* Simple = dynamic_cast<TArrayOfTObject*>(Lu.get()))
          Simple->AbandonnerElementsLus();
        else if (auto* Fixe = dynamic_cast<TFixedArrayOfTObject*>(Lu.get()))
          Fixe->AbandonnerElementsLus();
        else
          continue;  // the paged shape's pages hold what it read
      }
      Lu.reset();
      // Abandoned elements outlive the array, which leaves two more alive; the test then owns them
      // and frees them itself. Otherwise the count is back at Avant.
      EXPECT_EQ(TNombreSerialisable::Vivants, Avant + (Abandonner ? 2 : 0));
      if (Abandonner)
        for (TObject* Element : Elements) Free(Element);
    }
  }

  // An element whose stream says it was collected: a parameter made for the collector.
  TPtr<TArrayOfTObject> Tableau(Create<TArrayOfTObject>(4, true, false, false));
  TPtr<TParametreString> Collecte(Create<TParametreString>("Nom", true));
  // Without this, both the TPtr and the collector would free the parameter.
  Collecte->RetirerDuRamasseMiettes();  // this one is the test's; its stream still says collected
  Tableau->Ajouter(Collecte.get());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Tableau.get(), nullptr);
  F->SetPosition(0);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TArrayOfTObject*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  ASSERT_EQ(Relu->GetNombreElements(), 1);
  auto* Parametre = dynamic_cast<TParametreString*>(Relu->GetElement(0));
  ASSERT_NE(Parametre, nullptr);
  // -1 means that the collector does not hold it, so the array is its sole owner.
  EXPECT_EQ(TSingletonRamasseMiettes::IndiceObjet(Parametre), -1);
  TSingletonRamasseMiettes::Executer();
  EXPECT_EQ(Parametre->Nom(), "Nom");  // still alive after the idle pass
}

TEST(ArrayOfObject, AFailedReadFreesTheObjectsItHadMade) {
  auto T = Nouveau();
  // The value -5 is written without complaint and refused only on reading. A comes first, so one
  // element is already complete when the second one throws.
  TPtr<TNombreSerialisable> A(Create<TNombreSerialisable>(1)), B(Create<TNombreSerialisable>(-5));
  const int Avant = TNombreSerialisable::Vivants;
  T->Ajouter(A.get());
  T->Ajouter(B.get());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(T.get(), nullptr);
  F->SetPosition(0);
  EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  // Both the finished element and the one that threw must be gone; only the two originals remain.
  EXPECT_EQ(TNombreSerialisable::Vivants, Avant);
}

TEST(ArrayOfObject, TheModuleRegistersTheThreeClasses) {
  for (const char* Nom : {"TArrayOfTObject", "TPagedArrayOfTObject", "TFixedArrayOfTObject"})
    EXPECT_NE(TGestionnaireNomsDeClasse::TrouverClasse(Nom), nullptr) << Nom;
  // CreerTableau takes its arguments in the same order as the constructor: 16 slots per page
  // first, then the owning flag in third place.
  TPtr<TArrayOfTObject> T(TArrayOfTObject::CreerTableau(16, false, true, false));
  EXPECT_EQ(T->ElementsParPage(), 16);
  EXPECT_TRUE(T->LibererElements());
}

}  // namespace
}  // namespace essai_objets
}  // namespace kz

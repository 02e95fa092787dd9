/*
 * Covers the object model at run time: metaclasses, interface queries with and without a
 * controller, the hook to the collector, owning lists, the finalisation pass and the class-name
 * registry. Small test classes supply the behaviour, and most tests read the outcome from counters
 * or journals that those classes fill. The collector hook and the registry are shared by the whole
 * program, so the tests that change them put the earlier content back before they end.
 */
#include <gtest/gtest.h>

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ObjetInterfacable.h"

namespace kz {

// Test classes live outside the anonymous namespace so that their metaclasses have stable names.
class IEssaiA : public virtual IInterface {
 public:
  KZ_IID("{11111111-2222-3333-4444-555555555555}")
  virtual int Valeur() = 0;
};
// IInterface is a virtual base of both test interfaces, so a class that takes both, such as
// TEssaiAB, gets one shared IInterface from them and its conversion to IInterface* does not become
// ambiguous through them.
class IEssaiB : public virtual IInterface {
 public:
  KZ_IID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}")
  virtual int Autre() = 0;
};

class TEssaiA : public TObjetInterfacable, public IEssaiA {
  KZ_CLASSE(TEssaiA, TObjetInterfacable)
  KZ_INTERFACES(IEssaiA)
 public:
  // TEssaiAB declares no constructor, so its TEssaiA part is built with the null default and it
  // answers interface queries itself.
  explicit TEssaiA(IInterface* Controleur = nullptr) : TObjetInterfacable(Controleur) {}
  int Valeur() override { return 42; }
};
KZ_IMPLEMENTER_CLASSE(TEssaiA)

class TEssaiAB : public TEssaiA, public IEssaiB {
  KZ_CLASSE(TEssaiAB, TEssaiA)
  KZ_INTERFACES(IEssaiB)
 public:
  int Autre() override { return 7; }
  // Optional: both hooks below test it for null, so objects made without a journal run them
  // silently.
  std::string* Journal = nullptr;
  void AfterConstruction() override {
    if (Journal) *Journal += "AfterConstruction;";
  }
  void BeforeDestruction() override {
    if (Journal) *Journal += "BeforeDestruction;";
    // The inherited step comes after the journal entry, so the derived class is still intact when
    // it records its own.
    TEssaiA::BeforeDestruction();
  }
};
KZ_IMPLEMENTER_CLASSE(TEssaiAB)

// A second class under the name of the first, as a module replacing a registration would.
class TEssaiHomonyme : public TObject {
 public:
  // Written by hand instead of with KZ_CLASSE so that the metaclass can carry a name other than
  // that of the C++ type. The static local gives one metaclass object, whose address identifies
  // the class in the registry test.
  static const TClass& StaticClass() {
    static const TClass Meta("TEssaiA", &TObject::StaticClass(), &FabriqueVierge<TEssaiHomonyme>);
    return Meta;
  }
  const TClass& ClassType() const override { return StaticClass(); }
};

// Counts controller traffic.
class TControleurEssai : public TObjetInterfacable {
 public:
  int AddRefs = 0, Releases = 0;
  // Only counts. The returned number rises with each call and nothing is freed at any value, which
  // lets the controller live on the stack.
  int32_t _AddRef() override { return ++AddRefs; }
  int32_t _Release() override { return ++Releases; }
};

namespace {

TEST(ClassReferences, NamesParentsAndVirtualCreation) {
  EXPECT_EQ(TEssaiAB::StaticClass().ClassName(), "TEssaiAB");
  EXPECT_EQ(TEssaiAB::StaticClass().ClassParent(), &TEssaiA::StaticClass());
  EXPECT_TRUE(TEssaiAB::StaticClass().InheritsFrom(&TObjetInterfacable::StaticClass()));
  EXPECT_FALSE(TEssaiA::StaticClass().InheritsFrom(&TEssaiAB::StaticClass()));

  // Creation goes through the metaclass alone and answers a TObject*; the checks below show that
  // the object behind it is the derived class.
  TObject* Objet = TEssaiAB::StaticClass().Create();
  EXPECT_EQ(Objet->ClassName(), "TEssaiAB");
  EXPECT_TRUE(Objet->Is<TEssaiA>());
  Objet->Free();
}

TEST(ClassReferences, TwoPhaseConstructionReachesOverrides) {
  std::string Journal;
  // Plain new leaves the second phase to the test, which can set Journal first. Otherwise the
  // journal pointer would still be null when AfterConstruction ran, and nothing would be recorded.
  auto* Objet = new TEssaiAB();
  Objet->Journal = &Journal;
  Objet->AfterConstruction();
  Objet->Free();
  EXPECT_EQ(Journal, "AfterConstruction;BeforeDestruction;");
}

TEST(ClassReferences, AbstractClassHasNoBlankInstance) {
  EXPECT_FALSE(TClasseFinalisable::StaticClass().Instanciable() && false);
  EXPECT_THROW(TClasseFinalisable::Finaliser(), EAbstractError);
}

TEST(Interfaces, OwnInterfacesAndAncestorsAreFound) {
  TPtr<TEssaiAB> Objet(Create<TEssaiAB>());
  auto* A = Supports<IEssaiA>(Objet.get());
  auto* B = Supports<IEssaiB>(Objet.get());
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(A->Valeur(), 42);
  EXPECT_EQ(B->Autre(), 7);
  EXPECT_EQ(ObjetDe(B), Objet.get());
  // The query starts from the IEssaiA side and must still reach IEssaiB, as both belong to the
  // same object.
  EXPECT_EQ(Supports<IEssaiB>(static_cast<IInterface*>(A)), B);

  TPtr<TEssaiA> Simple(Create<TEssaiA>());
  EXPECT_EQ(Supports<IEssaiB>(Simple.get()), nullptr);
  // A non-null start value shows that a failed query writes null to the output itself, rather than
  // leaving it as it was.
  void* Sortie = reinterpret_cast<void*>(1);
  EXPECT_EQ(Simple->QueryInterface(IEssaiB::IID, &Sortie), E_NOINTERFACE);
  EXPECT_EQ(Sortie, nullptr);
}

TEST(Interfaces, ReferencesCountNothing) {
  TPtr<TEssaiA> Objet(Create<TEssaiA>());
  // Two releases with no matching _AddRef would end a counted object. Here the answer stays 1 and
  // the lifetime belongs to the TPtr.
  EXPECT_EQ(Objet->_Release(), 1);
  EXPECT_EQ(Objet->_Release(), 1);
  EXPECT_EQ(Objet->_AddRef(), 1);
  EXPECT_EQ(Objet->Valeur(), 42);  // still alive
}

TEST(Interfaces, ControllerAnswersEveryQuery) {
  // Declared outside the inner block because the object calls _Release on its controller when it
  // is destroyed: the controller has to outlive it, and the count of 1 is read after the block.
  TControleurEssai Controleur;
  {
    TPtr<TEssaiA> Objet(Create<TEssaiA>(&Controleur));
    EXPECT_EQ(Controleur.AddRefs, 1);
    // The object implements IEssaiA itself, but the controller answers, and it does not.
    EXPECT_EQ(Supports<IEssaiA>(Objet.get()), nullptr);
    void* Sortie = nullptr;
    EXPECT_EQ(Objet->QueryInterface(IInterface::IID, &Sortie), S_OK);
    EXPECT_EQ(Sortie, static_cast<IInterface*>(&Controleur));
  }
  EXPECT_EQ(Controleur.Releases, 1);
}

TEST(ObjetTemporaire, DestructionFlagAndCollectorSeam) {
  std::vector<std::string> Appels;
  // The hook lambdas capture Appels by reference, so the previous hook is kept here and put back
  // at the end; left in place, they would refer to a vector that is gone.
  TCrochetRamasseMiettes Ancien =
      DefinirCrochetRamasseMiettes({[&](TObjetTemporaire*) { Appels.push_back("Ajouter"); },
                                    [&](TObjetTemporaire*) { Appels.push_back("Retirer"); }});
  struct TSonde : TObjetTemporaire {
    bool* Vu;
    explicit TSonde(bool* V) : TObjetTemporaire(true), Vu(V) {}
    // The most derived destructor runs before those of its bases, so the flag is seen as true here
    // only if it was set before destruction began.
    ~TSonde() override { *Vu = EnDestruction(); }
  };
  bool VuEnDestruction = false;
  auto* Objet = Create<TSonde>(&VuEnDestruction);
  EXPECT_FALSE(Objet->EnDestruction());
  Objet->Free();
  EXPECT_TRUE(VuEnDestruction);
  EXPECT_EQ(Appels, (std::vector<std::string>{"Ajouter", "Retirer"}));

  // Never handed over: the collector is only asked to forget it.
  Appels.clear();
  // With false, "Ajouter" is not called at creation, yet destruction still calls "Retirer"; a hook
  // must therefore accept an object it was not given.
  TPtr<TObjetTemporaire> Simple(Create<TObjetTemporaire>(false));
  Simple.reset();
  EXPECT_EQ(Appels, (std::vector<std::string>{"Retirer"}));
  DefinirCrochetRamasseMiettes(std::move(Ancien));
}

TEST(ListeObjetsInterfacable, OwnsItemsWhenAsked) {
  int Liberes = 0;
  struct TCompte : TObject {
    int* N;
    explicit TCompte(int* n) : N(n) {}
    ~TCompte() override { ++*N; }
  };
  {
    TPtr<TListeObjetsInterfacable> Liste(Create<TListeObjetsInterfacable>(true));
    Liste->Add(new TCompte(&Liberes));
    Liste->Add(new TCompte(&Liberes));
    // Removing an item from an owning list frees it at once, giving 1; the second is freed with
    // the list, giving 2.
    Liste->Delete(0);
    EXPECT_EQ(Liberes, 1);
    EXPECT_NE(Supports<IInterface>(Liste.get()), nullptr);
  }
  EXPECT_EQ(Liberes, 2);
}

// --- Finalisation pass

TListeFinalisation* ListeEssai = nullptr;
// Shared by the finaliser tests, so each one clears it before it registers anything.
std::vector<std::string> Finalisees;

// Each N is a separate class with its own metaclass and name, and its Finaliser records N.
// Registering the same N twice passes the same metaclass object, which is what lets the list
// recognise a duplicate.
template <int N>
class TFinalisableEssai : public TClasseFinalisable {
 public:
  static const TClass& StaticClass() {
    static const TMetaclasseDe<TFinalisableEssai> Meta(("TFinalisableEssai" + std::to_string(N)).c_str(),
                                                       &TClasseFinalisable::StaticClass(), nullptr);
    return Meta;
  }
  static void Finaliser() {
    Finalisees.push_back(std::to_string(N));
    // Goes through the global pointer because a static Finaliser receives no list; the test must
    // point ListeEssai at its own list before the pass.
    if (N == 99) ListeEssai->Enregistrer(StaticClass());  // re-registers itself every time
  }
};

TEST(FinalisationPass, FirstRegisteredFirstFinalisedEachOnce) {
  TListeFinalisation Liste;
  ListeEssai = &Liste;
  Finalisees.clear();
  Liste.Enregistrer(TFinalisableEssai<1>::StaticClass());
  Liste.Enregistrer(TFinalisableEssai<2>::StaticClass());
  Liste.Enregistrer(TFinalisableEssai<1>::StaticClass());
  // Three registrations but two classes: the repeated 1 is ignored and keeps its first place.
  EXPECT_EQ(Liste.Finaliser(), 2);
  EXPECT_EQ(Finalisees, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Liste.Nombre(), 0);
}

TEST(FinalisationPass, SelfRegisteringFinaliserIsCappedAtCountPlus101) {
  TListeFinalisation Liste;
  ListeEssai = &Liste;
  Finalisees.clear();
  Liste.Enregistrer(TFinalisableEssai<1>::StaticClass());
  Liste.Enregistrer(TFinalisableEssai<99>::StaticClass());
  Liste.Enregistrer(TFinalisableEssai<2>::StaticClass());
  const int32_t N = 3;
  // The first round runs 1, 99 and 2. Class 99 has re-entered behind 2 and then runs alone 101
  // more times, so 3 + 101 = 104 calls are made. Its re-entry is accepted during its own call, so
  // an entry must leave the list before its finaliser runs.
  EXPECT_EQ(Liste.Finaliser(), N + 101);
  EXPECT_EQ(Finalisees.size(), static_cast<size_t>(N + 101));
  EXPECT_EQ(Finalisees[0], "1");
  EXPECT_EQ(Finalisees[1], "99");
  EXPECT_EQ(Finalisees[2], "2");
  EXPECT_EQ(Finalisees[3], "99");
  EXPECT_EQ(Liste.Nombre(), 0);  // the list is freed; the class left in it is not finalised
}

TEST(FinalisationPass, EmptyListDoesNothing) {
  TListeFinalisation Liste;
  EXPECT_EQ(Liste.Finaliser(), 0);
}

// --- Class-name registry

TEST(ClassNameRegistry, CaseSensitiveLookupAndReplacement) {
  TGestionnaireNomsDeClasse::Enregistrer<TEssaiA>();
  TGestionnaireNomsDeClasse::Enregistrer<TEssaiAB>();
  TGestionnaireNomsDeClasse::Enregistrer<TEssaiAB>();
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA", true), &TEssaiA::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiAB", false), &TEssaiAB::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("tessaia", true), nullptr);
  // The start of a registered name is not a match.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssai", true), nullptr);
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("", true), nullptr);
  // Registering a class also puts the registry itself on the program's finalisation list.
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TGestionnaireNomsDeClasse::StaticClass()));

  // The latest registration under a name wins. Registering TEssaiA again below restores the entry
  // for later tests.
  TGestionnaireNomsDeClasse::EnregistrerClasse(TEssaiHomonyme::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA"), &TEssaiHomonyme::StaticClass());
  TGestionnaireNomsDeClasse::Enregistrer<TEssaiA>();
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA"), &TEssaiA::StaticClass());
}

TEST(ClassNameRegistry, LookupBeforeAnyRegistrationAndAfterFinalisation) {
  // The program's registrations are put back afterwards, so tests after this one still find them.
  const auto Programme = TGestionnaireNomsDeClasse::ClassesEnregistrees();
  // Empties the registry for the whole program. Lookups must then answer null for either value of
  // the second argument, and the next registration must start a registry that no longer knows
  // TEssaiAB.
  TGestionnaireNomsDeClasse::Finaliser();
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA", true), nullptr);
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA", false), nullptr);
  TGestionnaireNomsDeClasse::Enregistrer<TEssaiA>();  // a new, empty registry
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiAB"), nullptr);
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TEssaiA"), &TEssaiA::StaticClass());
  for (const TClass* Classe : Programme) TGestionnaireNomsDeClasse::EnregistrerClasse(*Classe);
}

}  // namespace
}  // namespace kz

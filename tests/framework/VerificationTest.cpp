/*
 * Checks verification runs over trees of verifiables, alone and through the service that registers
 * them, and the texts of the related enumerations and sets. A run passes a TOptionsVerification
 * down the tree; what comes back is null or a chain of TErreur, and a stop request travels up
 * through the Arret flag. The test verifiables write each visit into one shared journal, so a
 * single string shows who was visited, in what order and with which options. For the service, a
 * subscribed listener records the events as well.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "framework/ServiceVerifiables.h"
#include "framework/Verification.h"

namespace kz {
namespace {

// A verifiable that logs the options it receives, then may stop the run, raise, or fail with its own
// error; otherwise it walks its children.
class TVerifiableEssai : public TCustomVerifiable {
  KZ_CLASSE(TVerifiableEssai, TCustomVerifiable)
 public:
  TVerifiableEssai(std::string ANom = std::string(), std::string* AJournal = nullptr)
      : TCustomVerifiable(true), Nom(std::move(ANom)), Journal(AJournal) {}
  TErreur* Verifier(TOptionsVerification* Options) override {
    // Logged as name(kind:options), so A(0:5); means kind OV_Globale with options 1 + 4. A
    // verifiable that is switched off logs nothing.
    if (Journal && Options && GetVerificationActive())
      *Journal += Nom + "(" + std::to_string(Options->Genre) + ":" + std::to_string(Options->Options) + ");";
    // Set before the exception below, so a verifiable with both Arreter and Lever has already
    // asked for the stop when it raises.
    if (Options && Arreter) Options->Arret = true;
    if (Lever) throw Exception("échec de " + Nom);
    // Returning its own error skips the walk, so the children of a failing verifiable are not
    // visited.
    if (!Message.empty() && GetVerificationActive()) return Create<TErreur>(Message);
    return TCustomVerifiable::Verifier(Options);
  }
  std::string Nom;
  std::string* Journal;
  std::string Message;
  bool Arreter = false;
  bool Lever = false;
};
KZ_IMPLEMENTER_CLASSE(TVerifiableEssai)

struct TEvenementVerification {
  TypeEventId Evenement;
  void* Donnee;
};

class TEcouteurVerification : public TObjetAbonne {
  KZ_CLASSE(TEcouteurVerification, TObjetAbonne)
 public:
  std::vector<TEvenementVerification> Recus;
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override {
    (void)Emetteur;
    Recus.push_back({Evenement, Donnee});
    return true;
  }
  int32_t Nombre(TypeEventId Evenement) const {
    int32_t N = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching events.
    for (const auto& R : Recus) N += R.Evenement == Evenement;
    return N;
  }
};
KZ_IMPLEMENTER_CLASSE(TEcouteurVerification)

// The messages of a chain: the root's, then its children's in order, as "root[child,child]".
std::string Messages(TErreur* Chaine) {
  if (!Chaine) return "null";
  std::string Texte = Chaine->GetMessage();
  if (Chaine->NombreFils() == 0) return Texte;
  Texte += "[";
  for (int32_t r = 0; r < Chaine->NombreFils(); ++r) {
    // A child that is not a TErreur becomes null here and shows up as "null" in the text instead
    // of being dropped.
    auto* Enfant = dynamic_cast<TErreur*>(Chaine->Resultat(r));
    Texte += (r ? "," : "") + Messages(Enfant);
  }
  return Texte + "]";
}

// 1 + 4 = 5: without OV_ArretSurErreur, the walk goes on past a failing child.
constexpr TypeOptionsVerification SansArret = OptionsVerification({OV_AvecCorrection, OV_AvecTrace});

// Options, errors and chains go to the collector; each test ends with a collection.
class VerificationTest : public ::testing::Test {
 protected:
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
  // With a null Parent nothing here takes the verifiable over, so the caller has to hold it, as
  // the tests do with a TPtr or Enregistrer.
  TVerifiableEssai* Nouveau(const std::string& Nom, TCustomVerifiable* Parent, const std::string& Message = {}) {
    // Every verifiable made here shares the fixture's journal, which makes the order of visits
    // across the tree visible.
    auto* V = Create<TVerifiableEssai>(Nom, &Journal);
    V->Message = Message;
    if (Parent) Parent->Add(V);
    return V;
  }
  TOptionsVerification* Options(TypeOptionsVerification Ensemble, TypeGenreVerification Genre = OV_Globale) {
    return Create<TOptionsVerification>(Genre, Ensemble, true);
  }
  std::string Journal;
};

TEST(OptionsVerification, EnumerationTexts) {
  const struct {
    // The functions take a plain int32_t, so values outside the enumeration can be passed too.
    std::string (*Texte)(int32_t);
    std::vector<const char*> Noms;
  } Enumerations[] = {
      {TChaineVerification::GenreVerificationEnTexte, {"OV_Globale", "OV_Partielle"}},
      {TChaineVerification::OptionVerificationEnTexte,
       {"OV_AvecCorrection", "OV_ArretSurErreur", "OV_AvecTrace", "OV_AvecMessage"}},
      {TChaineType::EtatInstanceEnTexte, {"EI_Valide", "EI_EnChargement", "EI_Detruite"}},
      {TChaineType::RegleUniciteEnTexte, {"ruiSansRegle", "ruiCleUnique", "ruiCleUniqueSiNonNulle"}},
      {TChaineType::RegleSuppressionReferenceEnTexte,
       {"RSR_Suppression", "RSR_SuppressionInterdite", "RSR_ValeurParDefaut"}},
  };
  for (const auto& E : Enumerations) {
    const auto Nombre = static_cast<int32_t>(E.Noms.size());
    for (int32_t v = 0; v < Nombre; ++v) EXPECT_EQ(E.Texte(v), E.Noms[static_cast<size_t>(v)]);
    // The first value past the end, the top of a byte and a negative number must all give the
    // fallback text.
    for (int32_t Autre : {Nombre, 255, -1}) EXPECT_EQ(E.Texte(Autre), "Inconnu") << E.Noms[0] << " " << Autre;
  }
  // The four options are the bits 1, 2, 4 and 8, which add up to 15.
  EXPECT_EQ(OptionsVerificationToutes, 15);
  EXPECT_EQ(sizeof(TypeEtatInstance), 1u);
  EXPECT_EQ(sizeof(TypeRegleSuppressionReference), 1u);
}

TEST(OptionsVerification, OptionSetTexts) {
  const struct {
    // Two neighbouring values already form a range: 6 is 2 + 4 and gives "..", while 5 is 1 + 4,
    // has a gap and gives a comma.
    TypeOptionsVerification Options;
    const char* Texte;
  } Cas[] = {
      {15, "[OV_AvecCorrection..OV_AvecMessage]"},
      {0, "[]"},
      {5, "[OV_AvecCorrection,OV_AvecTrace]"},
      {6, "[OV_ArretSurErreur..OV_AvecTrace]"},
      {9, "[OV_AvecCorrection,OV_AvecMessage]"},
      {8, "[OV_AvecMessage]"},
      {0xF2, "[OV_ArretSurErreur]"},  // bits beyond the last value are not options
  };
  for (const auto& C : Cas)
    EXPECT_EQ(TChaineVerification::OptionsVerificationEnTexte(C.Options), C.Texte) << int(C.Options);
}

TEST(OptionsVerification, ByteSetTexts) {
  auto Ensemble = [](std::initializer_list<int> Valeurs) {
    std::bitset<256> E;
    for (int v : Valeurs) E.set(static_cast<size_t>(v));
    return E;
  };
  const struct {
    // The same range rule over 0 to 255. The cases ending at 255 check that a run still open at
    // the last value is closed: {254, 255} gives 254..255, while 253 and 255 stay apart.
    std::bitset<256> Ensemble;
    const char* Texte;
  } Cas[] = {
      {Ensemble({1, 2, 3, 7}), "[1..3,7]"},
      {Ensemble({}), "[]"},
      {Ensemble({254, 255}), "[254..255]"},
      {Ensemble({255}), "[255]"},
      {Ensemble({0}), "[0]"},
      {Ensemble({0, 2, 4}), "[0,2,4]"},
      {Ensemble({0, 1, 100, 253, 255}), "[0..1,100,253,255]"},
      {std::bitset<256>().set(), "[0..255]"},
  };
  for (const auto& C : Cas) EXPECT_EQ(TChaineType::EnsembleOctetsEnTexte(C.Ensemble), C.Texte);
}

TEST_F(VerificationTest, WithoutStopEveryChildIsVisitedAndErrorsAreChainedInOrder) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  int32_t Changements = 0;
  IVerifiable* Expediteur = nullptr;
  // Counts the notifications and keeps the last sender, so the test can tell one switch-off from
  // several.
  Racine->SurChangementVerificationActive = [&](IVerifiable* Sender) {
    ++Changements;
    Expediteur = Sender;
  };
  Nouveau("A", Racine.get());
  Nouveau("B", Racine.get(), "b");
  Racine->Add(new TObject);  // not a verifiable: passed over
  Nouveau("C", Racine.get(), "c");

  TOptionsVerification* Run = Options(SansArret);
  TErreur* Chaine = Racine->Verifier(Run);
  EXPECT_EQ(Journal, "A(0:5);B(0:5);C(0:5);");
  // The root of the chain names the method that walked; its children are the errors in visiting
  // order. A had none and leaves no entry.
  EXPECT_EQ(Messages(Chaine), "TCustomVerifiable.Verifier[b,c]");
  EXPECT_FALSE(Run->Arret);
  // Errors switch the verifiable off, with one notification; the next run passes it over.
  EXPECT_FALSE(Racine->GetVerificationActive());
  EXPECT_EQ(Changements, 1);
  EXPECT_EQ(Expediteur, static_cast<IVerifiable*>(Racine.get()));
  Journal.clear();
  // The root is now off, so the run ends there with no error and the children are not reached.
  EXPECT_EQ(Racine->Verifier(Options(SansArret)), nullptr);
  EXPECT_EQ(Journal, "");
  EXPECT_EQ(Changements, 1);
  // Switched on again, it runs again.
  Racine->SetVerificationActive(true);
  // The second call changes nothing and sends no notification, so the count goes from 1 to 2 and
  // not to 3.
  Racine->SetVerificationActive(true);
  EXPECT_EQ(Changements, 2);
  EXPECT_NE(Racine->Verifier(Options(SansArret)), nullptr);
  // All three log again: the failed run switched off the root that walked them, not B and C, which
  // had returned the errors.
  EXPECT_EQ(Journal, "A(0:5);B(0:5);C(0:5);");
}

TEST_F(VerificationTest, StopOnErrorEndsTheWalkAtTheFirstError) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  Nouveau("A", Racine.get());
  Nouveau("B", Racine.get(), "b");
  Nouveau("C", Racine.get(), "c");
  TOptionsVerification* Run = Options(OptionsVerificationToutes);
  // Option 2 is among the 15, so the chain holds b alone and C is not visited.
  EXPECT_EQ(Messages(Racine->Verifier(Run)), "TCustomVerifiable.Verifier[b]");
  EXPECT_EQ(Journal, "A(0:15);B(0:15);");
  EXPECT_FALSE(Run->Arret);  // stopping on an error does not stop the caller's run
}

TEST_F(VerificationTest, AStopAskedDeepInTheTreeClimbsToTheCaller) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  auto* Milieu = Nouveau("M", Racine.get());
  Nouveau("X", Milieu)->Arreter = true;
  Nouveau("Y", Milieu);
  Nouveau("Z", Racine.get());
  TOptionsVerification* Run = Options(SansArret);
  EXPECT_EQ(Racine->Verifier(Run), nullptr);
  // M logs before walking its children. X then asks for the stop, which passes over its sibling Y
  // and, one level up, Z.
  EXPECT_EQ(Journal, "M(0:5);X(0:5);");
  EXPECT_TRUE(Run->Arret);
  EXPECT_TRUE(Racine->GetVerificationActive());  // a stop is no error
  // A run already stopped visits nothing.
  Journal.clear();
  // Run still carries Arret from the first walk; a caller that wants another run has to clear it
  // or build new options.
  EXPECT_EQ(Racine->Verifier(Run), nullptr);
  EXPECT_EQ(Journal, "");
}

TEST_F(VerificationTest, TheStopIsCopiedBackEvenWhenAChildRaises) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  auto* X = Nouveau("X", Racine.get());
  // Both flags are needed: X asks for the stop and then raises, so the normal return path cannot
  // be what carries the stop up.
  X->Arreter = true;
  X->Lever = true;
  TOptionsVerification* Run = Options(SansArret);
  EXPECT_THROW(Racine->Verifier(Run), Exception);
  EXPECT_TRUE(Run->Arret);
}

TEST_F(VerificationTest, OnlyTheSharedOptionsOfTheRunsKindGoDown) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  Nouveau("A", Racine.get());
  // What goes down is the intersection of the run's options with the root's own for that kind.
  // Globale gives 5 and 8, so 0 and no visit; Partielle gives 5 and 12, so 4.
  Racine->SetOptions(OV_Globale, OptionsVerification({OV_AvecMessage}));
  Racine->SetOptions(OV_Partielle, OptionsVerification({OV_AvecTrace, OV_AvecMessage}));
  EXPECT_EQ(Racine->Verifier(Options(SansArret)), nullptr);  // nothing in common
  EXPECT_EQ(Journal, "");
  EXPECT_EQ(Racine->Verifier(Options(SansArret, OV_Partielle)), nullptr);
  // A holds all 15 options itself, so the 4 it logs shows that it received the reduced set.
  EXPECT_EQ(Journal, "A(1:4);");
  // Null options are accepted: the answer is null and nothing is visited.
  EXPECT_EQ(Racine->Verifier(nullptr), nullptr);
  // A kind outside the two has no options.
  EXPECT_EQ(Racine->Verifier(Options(OptionsVerificationToutes, static_cast<TypeGenreVerification>(2))), nullptr);
  EXPECT_EQ(Journal, "A(1:4);");
}

TEST_F(VerificationTest, AddingAndRemovingOptionsReachTheChildrenSettingThemDoesNot) {
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  auto* A = Nouveau("A", Racine.get());
  auto* B = Nouveau("B", A);
  EXPECT_EQ(Racine->GetOptions(OV_Globale), 15);
  EXPECT_EQ(Racine->GetOptions(OV_Partielle), 15);
  // 15 without 2 and 8 leaves 5, at every level of the tree; the other kind is untouched.
  Racine->RetirerOptions(OV_Partielle, OptionsVerification({OV_ArretSurErreur, OV_AvecMessage}));
  for (IVerifiable* V : std::initializer_list<IVerifiable*>{Racine.get(), A, B}) {
    EXPECT_EQ(V->GetOptions(OV_Partielle), 5);
    EXPECT_EQ(V->GetOptions(OV_Globale), 15);
  }
  // Makes B differ from the root, so the next step shows that the change is applied to each one's
  // own set and the root's result is not copied: the root gets 5 + 8 = 13, B gets 0 + 8 = 8.
  B->SetOptions(OV_Partielle, 0);
  Racine->AjouterOptions(OV_Partielle, OptionsVerification({OV_AvecMessage}));
  EXPECT_EQ(Racine->GetOptions(OV_Partielle), 13);
  EXPECT_EQ(B->GetOptions(OV_Partielle), 8);
  Racine->SetOptions(OV_Globale, 1);
  EXPECT_EQ(A->GetOptions(OV_Globale), 15);
}

TEST_F(VerificationTest, TracesItsSwitchAndOptionsPerKind) {
  TCustomTraceur Traceur;
  TPtr<TCustomVerifiable> Racine(Create<TCustomVerifiable>(true));
  // A switched-off child is still traced, indented under its parent; only its VerificationActive
  // line differs.
  Nouveau("A", Racine.get())->SetVerificationActive(false);
  Racine->SetOptions(OV_Partielle, 6);
  EXPECT_EQ(Racine->Tracer(true, &Traceur),
            "TCustomVerifiable\r\n"
            "  VerificationActive = True\r\n"
            "  Options [OV_Globale] = [OV_AvecCorrection..OV_AvecMessage]\r\n"
            "  Options [OV_Partielle] = [OV_ArretSurErreur..OV_AvecTrace]\r\n"
            "  TVerifiableEssai\r\n"
            "    VerificationActive = False\r\n"
            "    Options [OV_Globale] = [OV_AvecCorrection..OV_AvecMessage]\r\n"
            "    Options [OV_Partielle] = [OV_AvecCorrection..OV_AvecMessage]\r\n");
  // With tracing off, both calls return an empty text, whatever the tree holds.
  Racine->SetTraceActive(false);
  EXPECT_EQ(Racine->TracerFin(), "");
  EXPECT_EQ(Racine->TracerContenu(&Traceur), "");
}

// --- The service

class ServiceVerifiablesTest : public VerificationTest {
 protected:
  void SetUp() override {
    Service.reset(Create<TServiceVerifiables>("S", nullptr));
    Service->Abonner(&Ecouteur, {-1});
  }
  // The order matters: the service goes before the verifiables registered with it, and the
  // collection in the base class comes last.
  void TearDown() override {
    Service.reset();
    Enregistres.clear();
    VerificationTest::TearDown();
  }
  // Registered with the service, and freed after it.
  template <class T>
  T* Enregistrer(T* Verifiable) {
    // Ownership is taken before registration. The typed pointer is returned so that a test can set
    // a field in the same expression.
    Enregistres.emplace_back(Verifiable);
    Service->AjouterInterface(Verifiable);
    return Verifiable;
  }
  TPtr<TServiceVerifiables> Service;
  std::vector<TPtr<TCustomVerifiable>> Enregistres;
  TEcouteurVerification Ecouteur;
};

TEST_F(ServiceVerifiablesTest, RegistersOnlyVerifiablesAndEachOnce) {
  TPtr<TVerifiableEssai> V(Nouveau("V", nullptr));
  TPtr<TObjetInterfacable> Autre(Create<TObjetInterfacable>());
  EXPECT_FALSE(Service->AjouterInterface(Autre.get()));
  EXPECT_FALSE(Service->AjouterInterface(nullptr));
  EXPECT_TRUE(Service->AjouterInterface(static_cast<IVerifiable*>(V.get())));
  EXPECT_FALSE(Service->AjouterInterface(static_cast<ITracable*>(V.get())));  // the same object
  EXPECT_EQ(Service->Interfaces()->Count(), 1);
  EXPECT_FALSE(Service->RetirerInterface(Autre.get()));
  // Removal finds the object through another of its interfaces than the one used to add it, so
  // registration goes by object and not by interface pointer.
  EXPECT_TRUE(Service->RetirerInterface(static_cast<ITracable*>(V.get())));
  EXPECT_EQ(Service->Interfaces()->Count(), 0);
}

TEST_F(ServiceVerifiablesTest, VerifiesEveryRegisteredVerifiableWithoutStoppingAndSignalsOnce) {
  Enregistrer(Nouveau("A", nullptr, "a"));
  // B asks for a stop, yet C is expected in the journal: a stop from one registered verifiable
  // does not keep the service from the next.
  Enregistrer(Nouveau("B", nullptr, "b"))->Arreter = true;
  Enregistrer(Nouveau("C", nullptr, "c"));

  EXPECT_EQ(Service->Verifier(Options(OptionsVerificationToutes)), nullptr);  // off
  EXPECT_EQ(Journal, "");
  Service->SetActif(true);
  // Cleared after the switch-on, so the counts below cover the run alone.
  Ecouteur.Recus.clear();
  // 2 + 4 + 8 = 14, and the run's 15 reduced by it gives the 14 in the journal. It includes
  // OV_ArretSurErreur, yet A's error does not end the service's walk.
  Service->SetOptions(OV_Globale, OptionsVerification({OV_ArretSurErreur, OV_AvecTrace, OV_AvecMessage}));
  TOptionsVerification* Run = Options(OptionsVerificationToutes);
  TErreur* Chaine = Service->Verifier(Run);
  EXPECT_EQ(Journal, "A(0:14);B(0:14);C(0:14);");
  EXPECT_EQ(Messages(Chaine), "TServiceVerifiables.Verifier[a,b,c]");
  EXPECT_FALSE(Run->Arret);  // the service hands no stop up
  ASSERT_EQ(Ecouteur.Recus.size(), 1u);
  EXPECT_EQ(Ecouteur.Recus[0].Evenement, EventErreursVerification);
  // Donnee is an untyped pointer, so the chain is cast to TObject to compare the same address as
  // the one sent.
  EXPECT_EQ(Ecouteur.Recus[0].Donnee, static_cast<TObject*>(Chaine));
  // Nothing in common with the service's options: nothing runs, nothing is signalled.
  Journal.clear();
  // 1 and 14 share no bit, so the answer is null.
  EXPECT_EQ(Service->Verifier(Options(OptionsVerification({OV_AvecCorrection}))), nullptr);
  EXPECT_EQ(Journal, "");
  EXPECT_EQ(Ecouteur.Recus.size(), 1u);
}

TEST_F(ServiceVerifiablesTest, AnswersIVerifiableWithItsOwnOptionsAndSwitch) {
  auto* V = Enregistrer(Nouveau("V", nullptr));
  IVerifiable* I = Supports<IVerifiable>(Service.get());
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->GetOptions(OV_Globale), 15);
  EXPECT_EQ(I->GetOptions(OV_Partielle), 15);
  EXPECT_FALSE(I->GetVerificationActive());
  I->SetVerificationActive(true);
  // The interface's switch and the service's Actif are one state, so setting the first is seen
  // through the second.
  EXPECT_TRUE(Service->GetActif());
  // Adding and removing options are forwarded; the service's own stay.
  I->RetirerOptions(OV_Partielle, 3);
  EXPECT_EQ(V->GetOptions(OV_Partielle), 12);
  EXPECT_EQ(I->GetOptions(OV_Partielle), 15);
  I->AjouterOptions(OV_Partielle, 1);
  EXPECT_EQ(V->GetOptions(OV_Partielle), 13);
  // Unlike adding and removing, setting stays with the service: it now answers 2 while V keeps 13.
  I->SetOptions(OV_Partielle, 2);
  EXPECT_EQ(I->GetOptions(OV_Partielle), 2);
  EXPECT_EQ(V->GetOptions(OV_Partielle), 13);
  // Switching off through DesactiverVerification does not reach the service's switch.
  I->DesactiverVerification(nullptr, nullptr);
  EXPECT_TRUE(Service->GetActif());
}

TEST_F(ServiceVerifiablesTest, ARunFromTheServiceSwitchesOffWhatFailedWithOneNotification) {
  auto* Racine = Enregistrer(Create<TCustomVerifiable>(true));
  int32_t Changements = 0;
  Racine->SurChangementVerificationActive = [&](IVerifiable*) { ++Changements; };
  Nouveau("A", Racine, "a");
  // Executer takes its run from the service's own kind and options, hence the 1:5 in the journal.
  Service->SetGenre(OV_Partielle);
  Service->SetOptions(OV_Partielle, SansArret);
  Service->SetActif(true);
  Ecouteur.Recus.clear();

  TObject* Resultat = Service->Executer();
  EXPECT_EQ(Journal, "A(1:5);");
  // Two levels of walking give two nested entries: the service's, then the root's, which holds the
  // error of A.
  EXPECT_EQ(Messages(dynamic_cast<TErreur*>(Resultat)), "TServiceVerifiables.Verifier[TCustomVerifiable.Verifier[a]]");
  EXPECT_EQ(Ecouteur.Nombre(EventErreursVerification), 1);
  EXPECT_EQ(Ecouteur.Nombre(EventExecutionService), 1);
  EXPECT_FALSE(Racine->GetVerificationActive());
  EXPECT_EQ(Changements, 1);

  Journal.clear();
  // The failed root is now off, so this run finds nothing and returns null.
  EXPECT_EQ(Service->Executer(), nullptr);
  EXPECT_EQ(Journal, "");
  // Still the two events of the first run: a run without a result signals neither errors nor an
  // execution.
  EXPECT_EQ(Ecouteur.Recus.size(), 2u);
  EXPECT_EQ(Changements, 1);
}

TEST_F(VerificationTest, TheSingletonRunsInTheIdlePassOnlyWhileSwitchedOn) {
  auto* Service = dynamic_cast<TServiceVerifiables*>(TSingletonVerifiables::Service());
  ASSERT_NE(Service, nullptr);
  // The singleton is shared by the whole process, so the values checked here are those it holds
  // before the test touches it.
  EXPECT_EQ(Service->GetNom(), "TSingletonVerifiables");
  EXPECT_EQ(Service->Genre(), OV_Globale);
  EXPECT_FALSE(TSingletonVerifiables::GetActif());
  EXPECT_NE(dynamic_cast<TStockageVerifiablesParThread*>(Service->Stockage()), nullptr);
  EXPECT_EQ(Service->Stockage()->Proprietaire(), Service);
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TSingletonVerifiables::StaticClass()));
  EXPECT_NE(EventErreursVerification, 0);
  EXPECT_NE(EventErreursVerification, EventExecutionService);
  EXPECT_NE(EventErreursVerification, EventActivationService);

  TPtr<TVerifiableEssai> V(Nouveau("V", nullptr));
  EXPECT_TRUE(TSingletonVerifiables::AjouterInterface(V.get()));
  // The service is still off, so the idle pass leaves V alone although it is registered.
  TServicesApplication::ExecuterServices(0);
  EXPECT_EQ(Journal, "");
  TSingletonVerifiables::SetActif(true);
  TServicesApplication::ExecuterServices(0);
  EXPECT_EQ(Journal, "V(0:15);");
  // Undone by hand because the singleton outlives the test: V is freed at the end of this scope
  // and must no longer be registered by then.
  TSingletonVerifiables::SetActif(false);
  EXPECT_TRUE(TSingletonVerifiables::RetirerInterface(V.get()));
  EXPECT_FALSE(TSingletonVerifiables::RetirerInterface(V.get()));
}

}  // namespace
}  // namespace kz

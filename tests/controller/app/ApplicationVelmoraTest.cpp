// The application object's run protocol: construction through the class reference, Executer,
// the counting of Initialiser and Finaliser, the message loop with its idle moment, the network bases
// and the verification service's events.
#include <gtest/gtest.h>

#include <csignal>

#include "AideApplication.h"
#include "controller/app/ApplicationControleur.h"
#include "framework/ServiceVerifiables.h"
#include "network/netbase/ApplicationNetBases.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

// What the test applications did, in order.
std::vector<std::string> GEtapes;

// A root application whose operations say what they do; it can fail where a test asks.
class TApplicationProtocole : public TApplicationVelmora {
  KZ_CLASSE(TApplicationProtocole, TApplicationVelmora)
 public:
  // The switches are static because the application is built from its class reference, so a test
  // must set them before it holds an instance. They outlive that instance, and SetUp puts them
  // back to false.
  static inline bool EchecInitialiser = false;
  static inline bool EchecBoucle = false;
  static inline bool EchecFinaliser = false;
  // A stop signal comes during the start; the main window's showing is noted.
  static inline bool SignalAuDemarrage = false;

  // The failure comes after the inherited work, so the count of initialisations has already gone
  // up when the exception leaves. Finaliser then has something to undo.
  void Initialiser() override {
    GEtapes.push_back("Initialiser");
    TApplicationVelmora::Initialiser();
    if (EchecInitialiser) throw Exception("échec du démarrage");
    // The signal is raised after the inherited Initialiser, which starts the watch on signals when
    // a loop is current. Raised earlier, SIGTERM could take its default action and kill the test
    // process.
    if (SignalAuDemarrage) ::raise(SIGTERM);
  }
  // This replaces the inherited showing without calling it. The step is noted just for the
  // start-signal test, so the step lists the other tests expect stay free of it.
  void AfficherFichePrincipale() override {
    if (SignalAuDemarrage) GEtapes.push_back("AfficherFichePrincipale");
  }
  // The failure comes before the inherited loop is entered, so no posted event is handled in that
  // case.
  void BoucleDeMessages() override {
    GEtapes.push_back("BoucleDeMessages");
    if (EchecBoucle) throw Exception("échec de la boucle");
    TApplicationVelmora::BoucleDeMessages();
  }
  // The inherited work is done before the failure, so the count is back to 0 even when this
  // throws.
  void Finaliser() override {
    GEtapes.push_back("Finaliser");
    TApplicationVelmora::Finaliser();
    if (EchecFinaliser) throw Exception("échec de la fin");
  }
  void GererException() override {
    try {
      // The bare throw raises the exception being handled again to learn its type, so this method
      // must be called from inside a catch block; elsewhere it would end the program. An exception
      // that is not an Exception passes on to the caller.
      throw;
    } catch (const Exception& E) {
      GEtapes.push_back("GererException " + E.Message());
    }
  }
};
KZ_IMPLEMENTER_CLASSE(TApplicationProtocole)

// A service whose work is to say its name, and optionally to end the application on its n-th run.
class TServiceEssai : public TServiceVelmora {
  KZ_CLASSE(TServiceEssai, TServiceVelmora)
 public:
  explicit TServiceEssai(std::string Nom = {}) : TServiceVelmora(std::move(Nom), nullptr) {}
  // Counts down the runs left before the service ends the application. With 2, the first run
  // leaves 1 and the second reaches 0 and calls Terminer; at 0 the runs go on without ending
  // anything.
  int32_t TerminerAuPassage = 0;

 protected:
  TObject* Traitement() override {
    GEtapes.push_back(GetNom());
    if (TerminerAuPassage > 0 && --TerminerAuPassage == 0) ApplicationCourante()->Terminer();
    return nullptr;
  }
};
KZ_IMPLEMENTER_CLASSE(TServiceEssai)

// A network base that counts the living ones.
class TBaseEssai : public TObject {
  KZ_CLASSE(TBaseEssai, TObject)
 public:
  // Shared by all instances, so a test can see whether the application really freed its bases: the
  // constructor adds one and the destructor takes one away.
  static inline int Vivantes = 0;
  TBaseEssai() { ++Vivantes; }
  ~TBaseEssai() override { --Vivantes; }
};
KZ_IMPLEMENTER_CLASSE(TBaseEssai)

class TApplicationBases : public TApplicationRizude {
  KZ_CLASSE(TApplicationBases, TApplicationRizude)
 public:
  std::vector<int32_t> Creees;
  TObject* CreerNetBase() override {
    // The value pushed is the length before the push, giving 0, 1, 2 and so on. The length of the
    // list is thus the number of bases asked for.
    Creees.push_back(static_cast<int32_t>(Creees.size()));
    return Create<TBaseEssai>();
  }
};
KZ_IMPLEMENTER_CLASSE(TApplicationBases)

class TApplicationVerification : public TApplicationDBVelmora {
  KZ_CLASSE(TApplicationVerification, TApplicationDBVelmora)
 public:
  std::vector<std::string> Recus;
  void SurErreurVerification(IVerifiable* Verifiable, TErreur* Erreur) override {
    // The suffix is added just when a verifiable came with the error, so the expected text also
    // proves that the pointer was not null.
    Recus.push_back("erreur " + Erreur->GetMessage() + (Verifiable ? " de IVerifiable" : ""));
  }
  void SurChangementService(IService* Service) override { Recus.push_back("service " + Service->GetNom()); }
};
KZ_IMPLEMENTER_CLASSE(TApplicationVerification)

namespace {

using essai::TestApplication;

class RunProtocol : public TestApplication {
 protected:
  // The steps and switches are global and would carry over from the previous test. The class is
  // chosen here, before a test's first ApplicationCourante, because that call makes the instance.
  void SetUp() override {
    TestApplication::SetUp();
    GEtapes.clear();
    TApplicationProtocole::EchecInitialiser = TApplicationProtocole::EchecBoucle = false;
    TApplicationProtocole::EchecFinaliser = TApplicationProtocole::SignalAuDemarrage = false;
    DefinirClasseApplication(&TApplicationProtocole::StaticClass());
  }
  void TearDown() override {
    for (TServiceEssai* S : FServices) {
      // Each service leaves the application's register before it is freed, so the register is not
      // left with a pointer to a dead object.
      TServicesApplication::RetirerService(S);
      S->Free();
    }
    TestApplication::TearDown();
  }
  // Makes a service, registers it in the given idle group and keeps it in FServices. The fixture
  // owns it, so the returned pointer is good until TearDown.
  TServiceEssai* Service(const std::string& Nom, int32_t Groupe) {
    auto* S = Create<TServiceEssai>(Nom);
    TServicesApplication::EnregistrerService(S, Groupe, true, 0);
    FServices.push_back(S);
    return S;
  }
  std::vector<TServiceEssai*> FServices;
};

TEST_F(RunProtocol, TheInstanceIsMadeOnceFromTheClassReferenceAndFreedByItsFinalisableClass) {
  TApplicationVelmora* A = ApplicationCourante();
  EXPECT_EQ(A->ClassName(), "TApplicationProtocole");
  EXPECT_EQ(ApplicationCourante(), A);
  EXPECT_EQ(TInstanceApplicationVelmora::Instance(), A);
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TInstanceApplicationVelmora::StaticClass()));
  EXPECT_EQ(A->Titre(), "tests_app");  // the program file's name
  EXPECT_TRUE(A->ServicesActifs());
  EXPECT_EQ(A->NombreInitialisations(), 0);

  // The typed accessors test the class.
  EXPECT_THROW(ApplicationCommuneCourante(), EInvalidCast);
  // The test class derives directly from TApplicationVelmora, so it is none of the more derived
  // classes these accessors ask for, and they throw instead of returning null.
  EXPECT_THROW(ApplicationKZCourante(), EInvalidCast);
  EXPECT_THROW(ApplicationControleurCourante(), EInvalidCast);
  // A class that is not an application is refused when it is set, before any instance is made from
  // it.
  EXPECT_THROW(DefinirClasseApplication(&TBaseEssai::StaticClass()), EInvalidCast);

  // The existing instance must go first: ApplicationCourante returns it as long as it lives,
  // whatever class is set afterwards.
  TInstanceApplicationVelmora::Finaliser();
  EXPECT_EQ(TInstanceApplicationVelmora::Instance(), nullptr);
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  EXPECT_NE(ApplicationCourante(), nullptr);
  EXPECT_NO_THROW(ApplicationCommuneCourante());
  EXPECT_NO_THROW(ApplicationKZCourante());
  EXPECT_EQ(ApplicationControleurCourante(), ApplicationCourante());
}

TEST_F(RunProtocol, TheModeIsDecidedAfterTheMostDerivedIdentityIsSet) {
  struct TCas {
    TClassRef Classe;
    std::vector<std::string> Parametres;
    bool ModeService;
  };
  // The switch is "svc" in any letter case after a single "-" or "/", at any position: "x"
  // followed by "/SVC" counts, while "svc" and "--svc" do not.
  const TCas Cas[] = {
      {&TApplicationControleur::StaticClass(), {"-svc"}, true},
      {&TApplicationControleur::StaticClass(), {"x", "/SVC"}, true},
      {&TApplicationControleur::StaticClass(), {"-Svc"}, true},
      {&TApplicationControleur::StaticClass(), {"svc"}, false},
      {&TApplicationControleur::StaticClass(), {"--svc"}, false},
      {&TApplicationControleur::StaticClass(), {}, false},
      // Without a service name or display name the switch is ignored.
      {&TApplicationProtocole::StaticClass(), {"-svc"}, false},
  };
  for (const TCas& C : Cas) {
    // The previous row's instance is freed first, then the class and parameters are set, so that
    // the next ApplicationCourante builds a new instance that sees both.
    TInstanceApplicationVelmora::Finaliser();
    DefinirClasseApplication(C.Classe);
    DefinirParametresProgramme(C.Parametres);
    TApplicationVelmora* A = ApplicationCourante();
    EXPECT_EQ(A->EstModeService(), C.ModeService) << C.Classe->ClassName() << " " << C.Parametres.size();
  }
  // The controller's override ran inside the construction.
  EXPECT_EQ(ApplicationCourante()->ServiceNT()->NomService(), "");
  // The last row left a TApplicationProtocole, whose service name is empty. A new instance is
  // needed to see the names the controller gives itself.
  TInstanceApplicationVelmora::Finaliser();
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  EXPECT_EQ(ApplicationCourante()->ServiceNT()->NomService(), "DUREVI60Service");
  EXPECT_EQ(ApplicationCourante()->ServiceNT()->NomAffiche(), "Velmora - Ctrl KZ60");
}

TEST_F(RunProtocol, AnExceptionInInitialiserTerminatesYetFinaliserRunsAndExecuterReturns) {
  TApplicationProtocole::EchecInitialiser = true;
  bool EvenementTraite = false;
  // Posted before the run, so it is waiting when the loop is entered. That it stays unhandled
  // shows that the loop checks for termination before it takes an event.
  FBoucle.Poster([&] { EvenementTraite = true; });
  TApplicationVelmora* A = ApplicationCourante();
  EXPECT_NO_THROW(A->Executer());
  // The failed start does not skip the loop's method: it is entered and returns at once, then
  // Finaliser brings the count from 1 back to 0.
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "Finaliser"}));
  EXPECT_FALSE(EvenementTraite);  // the loop ended at once
  EXPECT_TRUE(A->Termine());
  EXPECT_EQ(A->CodeSortie(), 1);
  EXPECT_EQ(A->NombreInitialisations(), 0);
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
  EXPECT_EQ(FBoucle.NombreSurveillances(), 0u);
  EXPECT_EQ(Journal, std::vector<std::string>{"échec du démarrage"});
}

TEST_F(RunProtocol, AnExceptionInATurnGoesToTheHandlerAndTheLoopGoesOn) {
  FBoucle.Poster([] { throw Exception("tour"); });
  FBoucle.Poster([] {
    GEtapes.push_back("suivant");
    ApplicationCourante()->Terminer();
  });
  TApplicationVelmora* A = ApplicationCourante();
  A->Executer();
  // The second event runs after the first one threw, and the exit code stays 0: an exception
  // handed to GererException does not count as a failed run.
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "GererException tour", "suivant",
                                               "Finaliser"}));
  EXPECT_EQ(A->CodeSortie(), 0);
}

TEST_F(RunProtocol, ExceptionsOfTheLoopAndOfFinaliserNeverLeaveExecuter) {
  TApplicationProtocole::EchecBoucle = true;
  TApplicationProtocole::EchecFinaliser = true;
  TApplicationVelmora* A = ApplicationCourante();
  EXPECT_NO_THROW(A->Executer());
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "Finaliser"}));
  // Both messages go to the log, in the order they occurred. GererException is absent from the
  // steps, so exceptions that leave the loop or Finaliser do not pass through it.
  EXPECT_EQ(Journal, (std::vector<std::string>{"échec de la boucle", "échec de la fin"}));
  EXPECT_EQ(A->NombreInitialisations(), 0);
}

TEST_F(RunProtocol, TheIdleMomentRunsGroupZeroThenSurInactiviteThenGroupOne) {
  Service("groupe 0", 0);
  Service("groupe 1", 1);
  FBoucle.Poster([] { GEtapes.push_back("événement"); });
  TApplicationVelmora* A = ApplicationCourante();
  int Appels = 0;
  A->SurInactivite = [&](TObject* Sender, bool& Done) {
    EXPECT_EQ(Sender, nullptr);
    EXPECT_TRUE(Done);
    GEtapes.push_back("SurInactivite");
    // The second call asks for the end, but the idle moment under way is not cut short: group 1
    // still runs, and group 0 runs once more before Finaliser.
    if (++Appels == 2) ApplicationCourante()->Terminer();
  };
  A->Executer();
  EXPECT_EQ(GEtapes,
            (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "événement", "groupe 0", "SurInactivite",
                                      "groupe 1", "groupe 0", "SurInactivite", "groupe 1", "groupe 0", "Finaliser"}));
  // After the loop every service is switched off.
  EXPECT_FALSE(FServices[0]->GetActif());
  EXPECT_FALSE(FServices[1]->GetActif());
}

TEST_F(RunProtocol, WithoutActiveServicesOnlyGroupZeroRunsAtTheIdleMoment) {
  // With the services off, SurInactivite is not called, so the service itself must end the run. It
  // asks for the end on its second run, yet "groupe 0" appears three times because one more run
  // follows the request.
  Service("groupe 0", 0)->TerminerAuPassage = 2;
  Service("groupe 1", 1);
  TApplicationVelmora* A = ApplicationCourante();
  A->SetServicesActifs(false);
  A->SurInactivite = [](TObject*, bool&) { GEtapes.push_back("SurInactivite"); };
  A->Executer();
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "groupe 0", "groupe 0", "groupe 0",
                                               "Finaliser"}));
}

TEST_F(RunProtocol, OnlyTheFirstInitialiserAndTheLastFinaliserDoTheBaseLevelsWork) {
  TApplicationVelmora* A = ApplicationCourante();
  A->Initialiser();
  EXPECT_EQ(A->NombreInitialisations(), 1);
  EXPECT_TRUE(A->ServiceNT()->SurveilleSignaux());
  EXPECT_EQ(FBoucle.NombreSurveillances(), 1u);
  // The nested call raises the count to 2 but adds no second watch to the loop. The first
  // Finaliser only brings it back to 1, so signals stay watched until the second.
  A->Initialiser();
  EXPECT_EQ(A->NombreInitialisations(), 2);
  EXPECT_EQ(FBoucle.NombreSurveillances(), 1u);
  A->Finaliser();
  EXPECT_EQ(A->NombreInitialisations(), 1);
  EXPECT_TRUE(A->ServiceNT()->SurveilleSignaux());
  A->Finaliser();
  EXPECT_EQ(A->NombreInitialisations(), 0);
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
  EXPECT_EQ(FBoucle.NombreSurveillances(), 0u);
  // Without a loop the base level only counts.
  DefinirBoucleCourante(nullptr);
  A->Initialiser();
  EXPECT_EQ(A->NombreInitialisations(), 1);
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
  A->Finaliser();
  EXPECT_EQ(A->NombreInitialisations(), 0);
}

TEST_F(RunProtocol, OnTheSystemsLoopAStopSignalEndsTheRunCleanly) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  // Declared after the loop, this object is destroyed before it, so the installation is over by
  // the time the loop it points to is freed.
  const TInstallation<DefinirBoucleCourante> InstallationBoucle(Boucle.get());
  TApplicationVelmora* A = ApplicationCourante();
  ASSERT_FALSE(A->EstModeService());
  // The signal arrives once the loop runs; its byte wakes the loop through the watched pipe.
  Boucle->Poster([] {
    GEtapes.push_back("signal");
    ::raise(SIGTERM);
  });
  A->Executer();
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "signal", "Finaliser"}));
  // Nothing here calls Terminer, so the signal alone ends the run. A stop asked for this way gives
  // 0, unlike a failed start, which gives 1.
  EXPECT_EQ(A->CodeSortie(), 0);
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
}

// A stop signal that comes while the start runs (before the loop watches anything) ends the run as
// soon as the start is over, with a stop's status, and the main window is never shown (nothing is
// served); the log says why.
TEST_F(RunProtocol, AStopSignalDuringTheStartEndsTheRunBeforeTheMainWindowIsShown) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  const TInstallation<DefinirBoucleCourante> InstallationBoucle(Boucle.get());
  TApplicationProtocole::SignalAuDemarrage = true;
  TApplicationVelmora* A = ApplicationCourante();
  A->Executer();
  // The loop's method is entered, but AfficherFichePrincipale is missing although the switch makes
  // it note its call. That absence is the proof that the window was not shown.
  EXPECT_EQ(GEtapes, (std::vector<std::string>{"Initialiser", "BoucleDeMessages", "Finaliser"}));
  EXPECT_EQ(A->CodeSortie(), 0);
  EXPECT_TRUE(A->Termine());
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
  EXPECT_EQ(Journal, std::vector<std::string>{"Arrêt demandé pendant le démarrage : le programme s'arrête sans "
                                              "avoir servi."});
}

TEST_F(RunProtocol, NetBaseLengthensTheListAndMakesOnlyTheMissingBase) {
  DefinirClasseApplication(&TApplicationBases::StaticClass());
  auto* A = static_cast<TApplicationBases*>(ApplicationCourante());
  // Asking for index 5 of an empty list lengthens it to 6 places and fills just the last; places 0
  // to 4 stay null until they are asked for.
  TObject* Cinq = NetBaseApplicationCourante(5);
  ASSERT_EQ(A->NetBases().size(), 6u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(A->NetBases()[i] != nullptr, i == 5) << i;
  TObject* Deux = A->NetBase(2);
  EXPECT_EQ(A->NetBases().size(), 6u);
  // Asking again returns the same objects, so after four valid requests two bases have been made.
  EXPECT_EQ(A->NetBase(5), Cinq);
  EXPECT_EQ(A->NetBase(2), Deux);
  EXPECT_EQ(A->Creees.size(), 2u);
  EXPECT_EQ(TBaseEssai::Vivantes, 2);
  EXPECT_THROW(A->NetBase(-1), ERangeError);

  // While initialised, the network database reaches the bases through its hook; a base that is not a
  // network base is refused there, and the hook goes with the last Finaliser.
  EXPECT_EQ(ApplicationNetBases(), nullptr);
  A->Initialiser();
  A->Initialiser();
  ASSERT_NE(ApplicationNetBases(), nullptr);
  // The base at 5 exists, but TBaseEssai derives straight from TObject, so the hook's cast to a
  // network base fails.
  EXPECT_THROW(NetBaseApplication(5), EInvalidCast);
  A->Finaliser();
  EXPECT_NE(ApplicationNetBases(), nullptr);
  // The last Finaliser also frees the bases, so Cinq and Deux must not be used from here on.
  // Without the hook, NetBaseApplication returns null instead of throwing.
  A->Finaliser();
  EXPECT_EQ(ApplicationNetBases(), nullptr);
  EXPECT_EQ(NetBaseApplication(5), nullptr);
  EXPECT_TRUE(A->NetBases().empty());
  EXPECT_EQ(TBaseEssai::Vivantes, 0);

  // The controller makes no base: the abstract call.
  TInstanceApplicationVelmora::Finaliser();
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  EXPECT_THROW(NetBaseApplicationCourante(0), EAbstractError);
}

TEST_F(RunProtocol, TheVerificationServicesEventsReachTheApplicationUntilItGoes) {
  DefinirClasseApplication(&TApplicationVerification::StaticClass());
  auto* A = static_cast<TApplicationVerification*>(ApplicationCourante());
  // The test does not make the service itself: it must already exist once the application has been
  // built.
  TServiceVerifiables* Service = TSingletonVerifiables::ServiceExistant();
  ASSERT_NE(Service, nullptr);
  Service->SetActif(true);
  // Switching on and switching off are each announced, which accounts for the two identical
  // "service" entries.
  Service->SetActif(false);
  Service->Declencher(EventErreursVerification, Create<TErreur>("base abîmée"));
  EXPECT_EQ(A->Recus, (std::vector<std::string>{"service TSingletonVerifiables", "service TSingletonVerifiables",
                                                "erreur base abîmée de IVerifiable"}));
  // The service outlives the application, and A is dangling from here on. If the service still
  // held the application's handlers, the two changes below would call into a freed object.
  TInstanceApplicationVelmora::Finaliser();
  Service->SetActif(true);  // nobody left to tell
  Service->SetActif(false);
}

}  // namespace
}  // namespace kz

// The controller's start-up and shutdown: product titles, the hint texts of form resources, the
// single-instance rule, and the order in which Initialiser starts the controller's pieces.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "AideApplication.h"
#include "AideControleur.h"
#include "controller/app/ApplicationControleur.h"
#include "controller/app/Noyau.h"
#include "controller/app/TraductionApplication.h"
#include "framework/CatalogueParametres.h"
#include "framework/Login.h"
#include "framework/VCLRegis.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/Repertoires.h"
#include "platform/os/TextesBoitesEssai.h"
#include "platform/os/VerrouNomme.h"
#include "platform/rtl/Installation.h"

namespace kz {

// What the controller's pieces did, in order.
std::vector<std::string> GEtapesControleur;

class TDefinitionImpressionEssai : public TDefinitionImpression {
  KZ_CLASSE(TDefinitionImpressionEssai, TDefinitionImpression)
 public:
  ~TDefinitionImpressionEssai() override { GEtapesControleur.push_back("définition d'impression libérée"); }
  void Initialiser() override { GEtapesControleur.push_back("définition d'impression"); }
};
KZ_IMPLEMENTER_CLASSE(TDefinitionImpressionEssai)

class TNetBaseEssai : public TObject {
  KZ_CLASSE(TNetBaseEssai, TObject)
 public:
  ~TNetBaseEssai() override { GEtapesControleur.push_back("base libérée"); }
};
KZ_IMPLEMENTER_CLASSE(TNetBaseEssai)

// The controller with the start-up seams saying what they do, and a language module test the test
// chooses.
class TApplicationControleurEssai : public TApplicationControleur {
  KZ_CLASSE(TApplicationControleurEssai, TApplicationControleur)
 public:
  static inline bool LangueChargee = true;
  // The system's random source answers (else it raises as an unavailable one does).
  static inline bool SourceDisponible = true;
  std::vector<std::string>& Etapes = GEtapesControleur;

  TClassRef ClasseDefinitionImpression() override { return &TDefinitionImpressionEssai::StaticClass(); }
  TObject* CreerNetBase() override { return Create<TNetBaseEssai>(); }
  using TApplicationControleur::ServeurArrete;

 protected:
  bool ModuleDeLangueCharge() override {
    Etapes.push_back("ModuleDeLangueCharge");
    return LangueChargee;
  }
  void PreparerSourceAleatoire() override {
    Etapes.push_back("source aléatoire");
    if (!SourceDisponible) throw EOSError("Source aléatoire du système indisponible : Function not implemented");
    TApplicationControleur::PreparerSourceAleatoire();
  }
  void InstallerCrochetsBaseUtilisateurs() override { Etapes.push_back("InstallerCrochetsBaseUtilisateurs"); }
  void InstallerInterlocuteurLocal() override { Etapes.push_back("InstallerInterlocuteurLocal"); }
  void ChargerAnnuaire() override { Etapes.push_back("ChargerAnnuaire"); }
  void CreerFichePrincipale() override {
    Etapes.push_back("CreerFichePrincipale");
    NetBase(0);
    Terminer();  // nothing to wait for in these tests
  }
  void DetruireFiches() override {
    Etapes.push_back(std::string("fiches détruites, service ") +
                     (ServiceNT()->SurveilleSignaux() ? "actif" : "arrêté"));
    if (PendantArret) PendantArret();
  }

 public:
  // What the stop does once the server has stopped (a test's saves).
  static inline std::function<void()> PendantArret;
};
KZ_IMPLEMENTER_CLASSE(TApplicationControleurEssai)

namespace {

using essai::TestApplication;

// Translations for the keys the titles use.
class Traductions {
 public:
  Traductions() {
    FAncienne = DefinirSourceTraductionApplication([](const std::string& Cle, std::string& Texte) {
      static const std::map<std::string, std::string> Table = {
          {"SupConstMonoposte1", "Monoposte"},
          {"SupVersionControleur", "Contrôleur"},
          {"SupVersionServeur", "Serveur"},
          {"SupVersionClient", "Client"},
          {"SupVersionNet", ".NET"},
          {"SupVersionServiceWeb", "Service Web"},
          {"ApplicationControleurServiceDescription", "Contrôleur du réseau"},
      };
      const auto Trouvee = Table.find(Cle);
      if (Trouvee == Table.end()) return false;
      Texte = Trouvee->second;
      return true;
    });
  }
  ~Traductions() { DefinirSourceTraductionApplication(FAncienne); }

 private:
  TSourceTraductionApplication FAncienne;
};

TypeVersion Version(uint32_t P0, uint32_t P1, uint32_t P2, uint32_t P3) {
  TypeVersion V;
  V.Nom = "KALZANE";
  V.Parties = {P0, P1, P2, P3};
  return V;
}

TEST(FormaterTitreProduit, PartsKindsAndName) {
  Traductions T;
  struct TCas {
    TypeVersion V;
    int32_t Parties;
    bool AvecGenre;
    uint8_t Genre;
    bool AvecNom;
    const char* Attendu;
  };
  const TCas Cas[] = {
      // The product title and the application title of the controller.
      {Version(6, 0, 7, 2), 1, false, 0, true, "KALZANE 2008"},
      {Version(6, 0, 7, 2), 0, true, 0, true, "Contrôleur KALZANE "},
      {Version(6, 0, 7, 2), 4, true, 2, true, "Contrôleur KALZANE 2008 - 0.7.2"},
      {Version(4, 1, 0, 0), 1, false, 0, true, "KALZANE 2006"},
      {Version(5, 1, 0, 0), 1, false, 0, true, "KALZANE 2007"},
      // A first part that is not a year brings the second one with it, joined by "." below 4.
      {Version(3, 1, 9, 9), 1, false, 0, true, "KALZANE 3.1"},
      {Version(3, 1, 9, 9), 2, false, 0, true, "KALZANE 3.1"},
      {Version(7, 1, 9, 9), 2, false, 0, true, "KALZANE 7 - 1"},
      {Version(7, 1, 2, 3), 3, false, 0, true, "KALZANE 7 - 1.2"},
      {Version(6, 0, 7, 2), 0, false, 0, true, "KALZANE "},
      {Version(6, 0, 7, 2), 1, false, 0, false, " 2008"},
      // The kinds.
      {Version(6, 0, 7, 2), 0, true, 1, true, "KALZANE Monoposte "},
      {Version(6, 0, 7, 2), 0, true, 3, true, "Serveur KALZANE "},
      {Version(6, 0, 7, 2), 0, true, 4, true, "Client KALZANE "},
      {Version(6, 0, 7, 2), 0, true, 5, true, "KALZANE.NET "},
      {Version(6, 0, 7, 2), 0, true, 6, true, "Service Web KALZANE "},
      {Version(6, 0, 7, 2), 1, true, 9, true, "KALZANE2008"},
  };
  for (const TCas& C : Cas) {
    std::string Titre = "ancien";
    FormaterTitreProduit(C.V, C.Parties, C.AvecGenre, Titre, C.Genre, C.AvecNom);
    EXPECT_EQ(Titre, C.Attendu) << C.Attendu;
  }
}

class DemarrageControleur : public TestApplication {
 protected:
  void SetUp() override {
    TestApplication::SetUp();
    TApplicationControleurEssai::LangueChargee = true;
    TApplicationControleurEssai::SourceDisponible = true;
    GEtapesControleur.clear();
    DefinirClasseApplication(&TApplicationControleurEssai::StaticClass());
  }
  void TearDown() override {
    TApplicationControleurEssai::PendantArret = nullptr;
    LibererInstanceUnique();
    DefinirCrochetVersion(nullptr);
    TestApplication::TearDown();
  }
  TApplicationControleurEssai* Application() {
    return static_cast<TApplicationControleurEssai*>(ApplicationCourante());
  }
  Traductions FTraductions;
};

TEST_F(DemarrageControleur, InitialiserStartsThePiecesInOrderAndFinaliserUndoesThem) {
  TApplicationControleurEssai* A = Application();
  EXPECT_EQ(A->ServiceNT()->Description(), "Contrôleur du réseau");
  A->Executer();
  EXPECT_EQ(A->CodeSortie(), 0);
  // Finaliser: the product level, then the network bases, then the base level (the service host
  // stopped before the windows go).
  EXPECT_EQ(A->Etapes,
            (std::vector<std::string>{"ModuleDeLangueCharge", "définition d'impression", "source aléatoire",
                                      "InstallerCrochetsBaseUtilisateurs", "InstallerInterlocuteurLocal",
                                      "ChargerAnnuaire", "CreerFichePrincipale", "définition d'impression libérée",
                                      "base libérée", "fiches détruites, service arrêté"}));
  EXPECT_EQ(A->Titre(), "KALZANE 2008");
  EXPECT_EQ(A->TitreApplication(), "Contrôleur KALZANE ");
  // The version the server answers is the product's, for the program's life.
  const TypeVersion Annoncee = VersionAnnoncee();
  EXPECT_EQ(Annoncee.Nom.Chaine(), "KALZANE");
  EXPECT_EQ(Annoncee.Parties, (TypePartiesVersion{6, 0, 7, 2}));
  EXPECT_EQ(A->NombreInitialisations(), 0);
  EXPECT_EQ(A->ServiceNT()->Description(), "");
  EXPECT_TRUE(Journal.empty());
  // The lock stays taken after the run: the process is still this controller.
  EXPECT_EQ(TVerrouNomme("Contrôleur KZ").Prendre(), EV_Occupe);
}

// The scrambling keys and the default password that the start read and checked are held through the
// whole stop, not let go as it begins: once the server has stopped, the store changed meanwhile, a user
// made and saved in the directory (as a data server's last order would be) gets the start's default
// password, and the keys read then are the start's. They are let go once the stop is over. Before, they
// were let go first, and the stop's saves took the store's new values.
TEST_F(DemarrageControleur, TheHeldKeysAndDefaultPasswordLastUntilTheStopsLastSave) {
  namespace C = CatalogueParametres;
  const auto Ecrire = [](const TParametreStockeTexte& P, const std::string& Texte) {
    ASSERT_EQ(RegistreProcessus().CreerCle(RR_Machine, P.Cle), RG_Succes);
    ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, P.Cle, P.Nom, ValeurRegistreChaine(Texte)), RG_Succes);
  };
  Ecrire(C::CleCodageParDefaut, "Wx9!");
  Ecrire(C::CleLoginParDefaut, "Lg7#");
  Ecrire(C::MotDePasseParDefaut, "Xq7!site");
  const std::filesystem::path Annuaire = Dossier.Chemin() / "annuaire.Profils";
  std::vector<std::string> Vus;
  TApplicationControleurEssai::PendantArret = [&] {
    Ecrire(C::CleCodageParDefaut, "Yz8?");
    Ecrire(C::CleLoginParDefaut, "Mn6$");
    Ecrire(C::MotDePasseParDefaut, "Autre!pw");
    Vus = {TCustomCodage::CleParDefaut(), TLogin::CleParDefaut(), BaseUtilisateurs::MotDePasseParDefaut()};
    essai::OuvrirAnnuaire(Annuaire);
    EXPECT_TRUE(BaseUtilisateurs::CreerUtilisateur("NEW"));
  };
  TApplicationControleurEssai* A = Application();
  A->Executer();
  EXPECT_EQ(A->CodeSortie(), 0);
  EXPECT_EQ(Vus, (std::vector<std::string>{"Wx9!", "Lg7#", "Xq7!site"}));
  // What the save wrote.
  essai::OuvrirAnnuaire(Annuaire);
  for (const char* Code : {"NEW", "SPR"}) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code)) << Code;
    EXPECT_EQ(TCustomCodage::Classe<TMotDePasse>().Decoder(BaseUtilisateurs::UtilisateurCourant().MotDePasse),
              "Xq7!site")
        << Code;
  }
  essai::LibererAnnuaire();
  // Let go once the stop is over: the store is read again.
  EXPECT_EQ(BaseUtilisateurs::MotDePasseParDefaut(), "Autre!pw");
  EXPECT_EQ(TCustomCodage::CleParDefaut(), "Yz8?");
}

TEST_F(DemarrageControleur, WithoutALanguageModuleTheControllerSaysSoAndStops) {
  TApplicationControleurEssai::LangueChargee = false;
  TApplicationControleurEssai* A = Application();
  A->Executer();
  EXPECT_EQ(A->CodeSortie(), 1);
  EXPECT_EQ(A->Etapes, (std::vector<std::string>{"ModuleDeLangueCharge", "fiches détruites, service arrêté"}));
  // Said once, by the stop's reason: without a user interface no box is shown before it. What is
  // missing follows (the localisation tests check its wording).
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].rfind("Installation incorrecte : impossible de charger le module de ressources. ", 0), 0u)
      << Journal[0];
  EXPECT_EQ(A->NombreInitialisations(), 0);
  EXPECT_FALSE(A->ServiceNT()->SurveilleSignaux());
}

// The random source is the last piece of the product level: without one the controller says why and
// stops before it installs anything of its own.
TEST_F(DemarrageControleur, WithoutARandomSourceTheControllerSaysSoAndStops) {
  TApplicationControleurEssai::SourceDisponible = false;
  TApplicationControleurEssai* A = Application();
  A->Executer();
  EXPECT_EQ(A->CodeSortie(), 1);
  EXPECT_EQ(A->Etapes,
            (std::vector<std::string>{"ModuleDeLangueCharge", "définition d'impression", "source aléatoire",
                                      "définition d'impression libérée", "fiches détruites, service arrêté"}));
  EXPECT_EQ(Journal, std::vector<std::string>{"Source aléatoire du système indisponible : Function not implemented"});
}

TEST_F(DemarrageControleur, ASecondControllerStopsBeforeStartingAnything) {
  TVerrouNomme Premier("Contrôleur KZ");
  ASSERT_EQ(Premier.Prendre(), EV_Pris);
  TApplicationControleurEssai* A = Application();
  A->Executer();
  EXPECT_EQ(A->CodeSortie(), 1);
  EXPECT_EQ(A->Etapes,
            (std::vector<std::string>{"ModuleDeLangueCharge", "définition d'impression", "source aléatoire",
                                      "définition d'impression libérée", "fiches détruites, service arrêté"}));
  // The lock's path and its holder (this very process here) follow.
  const std::string Attendu = "Deuxième Contrôleur ! Verrou " + CheminDepuisSysteme(Premier.Chemin()) +
                              " tenu par le processus " + std::to_string(::getpid()) + " (";
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].rfind(Attendu, 0), 0u) << Journal[0];
  EXPECT_EQ(Journal[0].back(), '.');
}

TEST_F(DemarrageControleur, AServerStoppedForGoodEndsAControllerNobodySees) {
  // Without a user interface: the reason goes to the log and the program ends with status 1.
  TApplicationControleurEssai* A = Application();
  A->ServeurArrete("Un autre contrôleur répond.");
  EXPECT_EQ(A->CodeSortie(), 1);
  EXPECT_TRUE(A->Termine());
  EXPECT_EQ(Journal, std::vector<std::string>{"Un autre contrôleur répond."});

  // Where a box reaches someone, it says so, logged first, and the controller stays, to be started
  // again.
  TInstanceApplicationVelmora::Finaliser();
  Journal.clear();
  std::vector<std::string> Boites;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Boites));
  A = Application();
  A->ServeurArrete("Un autre contrôleur répond.");
  EXPECT_EQ(A->CodeSortie(), 0);
  EXPECT_EQ(Boites, std::vector<std::string>{"Un autre contrôleur répond."});
  EXPECT_EQ(Journal, std::vector<std::string>{"Un autre contrôleur répond."});
}

TEST_F(DemarrageControleur, TitreDepuisRessourceIsEmptyWithoutTheResource) {
  std::string Titre = "ancien";
  Application()->TitreDepuisRessource("AideQuiNExistePas", Titre);
  EXPECT_EQ(Titre, "");
  TInstanceApplicationVelmora::Finaliser();
  DefinirClasseApplication(&TApplicationVelmora::StaticClass());
  Titre = "ancien";
  ApplicationCourante()->TitreDepuisRessource("x", Titre);
  EXPECT_EQ(Titre, "");
}

// Runs Action in a child process and answers its exit status.
int DansUnAutreProcessus(const std::function<int()>& Action) {
  const pid_t Pid = ::fork();
  if (Pid == 0) ::_exit(Action());
  int Etat = 0;
  ::waitpid(Pid, &Etat, 0);
  return WIFEXITED(Etat) ? WEXITSTATUS(Etat) : -1;
}

TEST_F(DemarrageControleur, OneInstanceAtATimeAcrossProcesses) {
  auto Autre = [] { return VerifierInstanceUnique("Contrôleur KZ", "TFormServeurControleur") ? 1 : 0; };
  EXPECT_EQ(DansUnAutreProcessus(Autre), 0);  // nobody holds it: the child takes it and ends
  EXPECT_FALSE(VerifierInstanceUnique("Contrôleur KZ", "TFormServeurControleur"));
  EXPECT_EQ(DansUnAutreProcessus(Autre), 1);
  EXPECT_TRUE(VerifierInstanceUnique("Contrôleur KZ", ""));  // this process's own second try
  LibererInstanceUnique();
  EXPECT_EQ(DansUnAutreProcessus(Autre), 0);
  // An empty name is the program's own name.
  EXPECT_FALSE(VerifierInstanceUnique("", ""));
  EXPECT_EQ(TVerrouNomme("tests_app").Prendre(), EV_Occupe);
}

}  // namespace
}  // namespace kz

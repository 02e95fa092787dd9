// The main window's core without a window: what its creation reads and binds (connection settings,
// security settings, connection-log timer, interlocutors), the host record it fills, the access rule
// without a login, the stop on another controller, and the settings its close paths save.
#include <fstream>
#include <optional>

#include "AideApplication.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/TraductionApplication.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/objects/Interlocuteur.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::TestApplication;

// The one registry key the helpers below read and write; each test picks the root, RR_Machine or
// RR_Utilisateur.
constexpr const char* Connexion = "Software\\Velmora\\Kalzane\\Controleur\\Connexion";

// SetUp prepares the surroundings but makes no window: a test first writes the registry values and
// the security file it needs, then calls Creer, since creation is what reads them.
class FichePrincipale : public TestApplication {
 protected:
  void SetUp() override {
    TestApplication::SetUp();
    FInstallationRepertoire.emplace(Dossier.Sous("donnees"));
    // Finalising before initialising gives each test a module started anew, whatever state it was
    // in before.
    FinaliserModuleEslPrincipal();
    InitialiserModuleEslPrincipal();
    // Stands in for the message box: the call is recorded as "title|text" and answered with 1 at
    // once. An empty title therefore leaves a leading "|".
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage,
                                             TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Messages.push_back(Titre + "|" + Texte);
      return 1;
    });
    // One key gets a real format, because a test checks the text built from it. Any other key
    // comes back in angle brackets, so an expected text shows which key was asked for. The
    // previous source is kept for TearDown to put back.
    FAncienneSource = DefinirSourceTraductionApplication([](const std::string& Cle, std::string& Texte) {
      Texte = Cle == "EslPrincipalFormatErreurAutreControleur" ? "Autre contrôleur %s port %s" : "<" + Cle + ">";
      return true;
    });
  }
  void TearDown() override {
    // The window goes first, while the module, the translation source and the data directory it
    // may use are still in place; the rest is undone in the reverse order of SetUp.
    Fiche.reset();
    FinaliserModuleEslPrincipal();
    DefinirSourceTraductionApplication(FAncienneSource);
    FInstallationGestionnaire.reset();
    FInstallationRepertoire.reset();
    TestApplication::TearDown();
  }

  // A failed ASSERT leaves only this helper, not the test that called it.
  void EcrireParametre(TypeRacineRegistre Racine, const std::string& Nom, const std::string& Texte) {
    IRegistre& R = RegistreProcessus();
    ASSERT_EQ(R.CreerCle(Racine, Connexion), RG_Succes);
    ASSERT_EQ(R.EcrireValeur(Racine, Connexion, Nom, TValeurRegistre{VR_Chaine, Texte}), RG_Succes);
  }
  // A failed read of any kind gives nullopt; otherwise the value's raw data is returned whatever
  // its type, so a binary value can be compared byte by byte.
  std::optional<std::string> LireParametre(TypeRacineRegistre Racine, const std::string& Nom) {
    TValeurRegistre V;
    if (RegistreProcessus().LireValeur(Racine, Connexion, Nom, V) != RG_Succes) return std::nullopt;
    return V.Donnees;
  }
  // Replaces the file's whole content. The temporary stream closes at the end of the statement, so
  // the file is complete before Creer reads it.
  void EcrireSecurite(const std::string& Ligne) { std::ofstream(FichierDonnees("controleur.txt")) << Ligne << "\r\n"; }
  // The new window is built before reset frees the one held, so a test that wants a second window
  // must empty Fiche first. The reference returned is valid only until Fiche is reset.
  TFichePrincipaleControleur& Creer() {
    Fiche.reset(Create<TFichePrincipaleControleur>());
    Fiche->FormCreate();
    return *Fiche;
  }

  TPtr<TFichePrincipaleControleur> Fiche;
  std::vector<std::string> Messages;

 private:
  TSourceTraductionApplication FAncienneSource;
  // Optional, so that the installation begins in SetUp and ends at a chosen point of TearDown
  // rather than with the fixture's own lifetime.
  std::optional<TInstallation<DefinirRepertoireDonnees>> FInstallationRepertoire;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

TEST_F(FichePrincipale, CreationReadsTheSettingsAndBindsTheServer) {
  EcrireParametre(RR_Machine, "Port UDP Serveur", "41001");
  EcrireParametre(RR_Machine, "Port TCP Serveur", "41002");
  TFichePrincipaleControleur& F = Creer();
  EXPECT_EQ(FichePrincipaleControleur(), &F);
  EXPECT_EQ(ServeurControleur(), &F.Serveur());
  EXPECT_EQ(F.Serveur().NomApplication().Vue(), "KZ");
  EXPECT_EQ(F.CodeProduit(), "KZ");
  EXPECT_EQ(F.Serveur().GetPortUdpServeur(), "41001");
  EXPECT_EQ(F.Serveur().GetPortTcpServeur(), "41002");
  EXPECT_EQ(F.Titre(), "<SupVersionControleur> KALZANE 2008 - 0.7.2");
  EXPECT_TRUE(F.EstVerrouille());
  EXPECT_FALSE(F.DemandeInteractive());

  // The remote interlocutor is bound to the server, with the clients' type.
  auto* Distant = dynamic_cast<TInterlocuteurReseau*>(TGestionnaireTypesInterlocuteur::InterlocuteurDistant());
  // Must stop the test here: the cast gives null for another type, and the next lines dereference
  // it.
  ASSERT_NE(Distant, nullptr);
  EXPECT_EQ(Distant->Connexion(), &F.Serveur());
  EXPECT_EQ(Distant->TypeInterlocuteur()->ClassName(), "TTypeInterlocuteurClientsKZ");

  // Freeing the window takes the interlocutor out and leaves no dangling window.
  Fiche.reset();
  // F dangles from here on, so the checks go through the global accessors.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurDistant(), nullptr);
  EXPECT_EQ(FichePrincipaleControleur(), nullptr);
  EXPECT_EQ(ServeurControleur(), nullptr);
}

TEST_F(FichePrincipale, WithoutSettingsTheFormsPortsAreTheDefaults) {
  TFichePrincipaleControleur& F = Creer();
  EXPECT_EQ(F.Serveur().GetPortUdpServeur(), "49300");
  EXPECT_EQ(F.Serveur().GetPortTcpServeur(), "49300");
  EXPECT_TRUE(F.Serveur().ActivationUdpDemandee());
}

TEST_F(FichePrincipale, TheSecurityLevelDrivesTheBlackListTheLimiterAndTheConnectionLog) {
  struct TCas {
    int Niveau;
    int32_t Intervalle;  // ms, 0 without the log
    int32_t MaximumParSeconde;
    bool Detendu;
  };
  for (const TCas& Cas :
       {TCas{1, 0, 1000, true}, TCas{3, 30 * 60 * 1000, 100, false}, TCas{4, 10 * 60 * 1000, 50, false}}) {
    SCOPED_TRACE(Cas.Niveau);
    EcrireSecurite("version 1.0;NiveauSecurite:" + std::to_string(Cas.Niveau) +
                   ";BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;");
    TFichePrincipaleControleur& F = Creer();
    EXPECT_EQ(ParametreSecuriteClientServeur()->NiveauSecurite(), Cas.Niveau);
    EXPECT_EQ(F.Serveur().BlackListe().Reglages().Detendu, Cas.Detendu);
    EXPECT_EQ(F.Serveur().LimitationDemandeDePresence().MaximumParSeconde(), Cas.MaximumParSeconde);
    EXPECT_EQ(F.IntervalleJournal(), Cas.Intervalle);
    // The log's timer is the only one expected in the loop: one at levels 3 and 4, none at level
    // 1.
    EXPECT_EQ(FBoucle.NombreMinuteries(), Cas.Intervalle ? 1u : 0u);
    if (Cas.Intervalle) {
      // A tick writes the day's connection log.
      FBoucle.Avancer(Cas.Intervalle);
      EXPECT_TRUE(fs::exists(ParametreSecuriteClientServeur()->CheminJournal(Now())));
    }
    // Freed before the next case writes its level, which also shows that the timer goes with the
    // window.
    Fiche.reset();
    EXPECT_EQ(FBoucle.NombreMinuteries(), 0u);
  }
}

TEST_F(FichePrincipale, AMissingSecurityFileIsWrittenAndADamagedOneIsKept) {
  Creer();
  EXPECT_TRUE(fs::exists(FichierDonnees("controleur.txt")));
  Fiche.reset();
  EcrireSecurite("version 9;NiveauSecurite:1;");
  // Emptied so that the last check sees only what the second creation logs.
  Journal.clear();
  TFichePrincipaleControleur& F = Creer();
  // The file asks for level 1, so reading 3 shows that its content was not applied; the black list
  // is likewise not relaxed, as at level 3.
  EXPECT_EQ(ParametreSecuriteClientServeur()->NiveauSecurite(), 3);
  EXPECT_FALSE(F.Serveur().BlackListe().Reglages().Detendu);
  std::ifstream Fichier(FichierDonnees("controleur.txt"));
  std::string Ligne;
  std::getline(Fichier, Ligne);
  // getline removes only the "\n", so the "\r" stays; the equality shows the file was not
  // rewritten.
  EXPECT_EQ(Ligne, "version 9;NiveauSecurite:1;\r");
  EXPECT_FALSE(Journal.empty());
}

TEST_F(FichePrincipale, TheHostRecordCarriesTheProductVersion) {
  TFichePrincipaleControleur& F = Creer();
  TypeHostServeur Host{};
  // A filler other than zero makes untouched bytes visible: those at 340 and 357, on either side
  // of the version, must still hold it.
  Host.fill(0xAA);
  F.ServeurRemplirHost(nullptr, Host);
  EXPECT_EQ(Host[0], 0);
  const std::vector<uint8_t> Version(Host.begin() + 341, Host.begin() + 357);
  // Four 32-bit integers, low byte first: 6, 0, 7 and 2, the last three being the figures of the
  // title's 0.7.2.
  EXPECT_EQ(Version, (std::vector<uint8_t>{6, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(Host[340], 0xAA);
  EXPECT_EQ(Host[357], 0xAA);
}

TEST_F(FichePrincipale, WithoutALoginOnlyAnInteractiveRequestIsRefused) {
  TFichePrincipaleControleur& F = Creer();
  EXPECT_TRUE(F.DemanderAcces(true, 0, true));
  EXPECT_TRUE(F.DemanderAcces(false, 7, false));
  F.SetDemandeInteractive(true);
  // The same arguments were accepted above; only the interactive flag differs.
  EXPECT_FALSE(F.DemanderAcces(true, 0, true));
  // The request was answered: the next one is no longer interactive.
  EXPECT_FALSE(F.DemandeInteractive());
  EXPECT_TRUE(F.DemanderAcces(false, 0, false));
}

TEST_F(FichePrincipale, AnotherControllerOnTheNetworkIsNamedWithItsAddressAndPort) {
  EcrireParametre(RR_Machine, "Port UDP Serveur", "41001");
  TFichePrincipaleControleur& F = Creer();
  sockaddr_in Autre{};
  Autre.sin_family = AF_INET;
  Autre.sin_addr.s_addr = htonl(0xC0A8010A);  // 192.168.1.10
  // Every answer read in the same turn reaches the handler: one box.
  F.ServeurSurDetectionServeurPresent(nullptr, Autre, TypeConnexionClient{});
  F.ServeurSurDetectionServeurPresent(nullptr, Autre, TypeConnexionClient{});
  EXPECT_FALSE(F.Serveur().EstActif());
  // Autre's port was left at 0, so the 41001 shown is this controller's own UDP setting.
  EXPECT_EQ(Messages, (std::vector<std::string>{"|Autre contrôleur 192.168.1.10 port 41001"}));
}

TEST_F(FichePrincipale, ClosingAndTheEndOfSessionSaveTheConnectionSettingsInBothRoots) {
  TFichePrincipaleControleur& F = Creer();
  F.Serveur().SetPortTcpServeur("41005");
  F.WMQueryEndSession();
  EXPECT_EQ(LireParametre(RR_Utilisateur, "Port TCP Serveur"), "41005");
  EXPECT_EQ(LireParametre(RR_Machine, "Port TCP Serveur"), "41005");
  // Changed after the first save, so only the close path can have stored it.
  F.Serveur().SetPortUdpServeur("41006");
  EXPECT_TRUE(F.FormCloseQuery());
  F.FormClose();
  EXPECT_EQ(LireParametre(RR_Utilisateur, "Port UDP Serveur"), "41006");
  EXPECT_EQ(LireParametre(RR_Machine, "Port UDP Serveur"), "41006");
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // The value is 1 as four bytes, low byte first.
  EXPECT_EQ(LireParametre(RR_Machine, "Activation UDP"), std::string("\x01\x00\x00\x00", 4));
  // Read again by the next start.
  Fiche.reset();
  TFichePrincipaleControleur& Suivante = Creer();
  EXPECT_EQ(Suivante.Serveur().GetPortUdpServeur(), "41006");
  EXPECT_EQ(Suivante.Serveur().GetPortTcpServeur(), "41005");
}

}  // namespace
}  // namespace kz

// Service registration: the controller's unit, registration and removal against an offline system
// root with the real systemctl, the family and its removal, states from recorded systemd answers, and
// the commands' refusals and messages.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "AideApplication.h"
#include "controller/app/ApplicationControleur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/ServiceControlManager.h"
#include "controller/app/ServiceNTVelmora.h"
#include "platform/os/LanceurCommandesFactice.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Systemctl.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::TestApplication;

using essai::LireFichier;

// Parent folders are created first, so a unit can go into a folder of the test root that does not
// exist yet, such as usr/lib/systemd/system. An existing file is overwritten.
void EcrireFichier(const fs::path& Chemin, const std::string& Texte) {
  fs::create_directories(Chemin.parent_path());
  std::ofstream(Chemin, std::ios::binary) << Texte;
}

// Builds the smallest unit these tests need. The caller decides through Description whether it
// belongs to the family, ExecStart is what the program filter is compared with, and the [Install]
// section lets "systemctl enable" create the link under multi-user.target.wants.
std::string UniteEtrangere(const std::string& Description, const std::string& Programme) {
  return "[Unit]\nDescription=" + Description + "\n\n[Service]\nExecStart=" + Programme +
         "\n\n[Install]\nWantedBy=multi-user.target\n";
}

TEST(ServiceControlManager, TheControllersUnit) {
  // The text is compared whole, so a directive added, dropped or moved in the builder must be
  // changed here too. Some lines depend on each other: ProtectSystem=strict makes the file system
  // read-only, hence ReadWritePaths=/run/lock, and the user registry lies under /var/lib/kalzane,
  // the folder StateDirectory=kalzane provides, because ProtectHome=yes hides the home folders.
  EXPECT_EQ(TexteUniteSystemd(DescriptionUniteControleur("/usr/local/bin/controleur")),
            "[Unit]\n"
            "Description=Velmora - Ctrl KZ60\n"
            "After=network.target\n"
            "\n"
            "[Service]\n"
            "Type=notify\n"
            "ExecStart=/usr/local/bin/controleur -svc\n"
            "Restart=on-failure\n"
            "DynamicUser=yes\n"
            "StateDirectory=kalzane\n"
            "StateDirectoryMode=0700\n"
            "Environment=KZ_REGISTRE_UTILISATEUR=/var/lib/kalzane/utilisateur\n"
            "UMask=0077\n"
            "NoNewPrivileges=yes\n"
            "CapabilityBoundingSet=\n"
            "ProtectSystem=strict\n"
            "ProtectHome=yes\n"
            "PrivateTmp=yes\n"
            "PrivateDevices=yes\n"
            "ProtectKernelTunables=yes\n"
            "ProtectKernelModules=yes\n"
            "ProtectKernelLogs=yes\n"
            "ProtectControlGroups=yes\n"
            "ProtectClock=yes\n"
            "ProtectHostname=yes\n"
            "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK\n"
            "RestrictNamespaces=yes\n"
            "RestrictRealtime=yes\n"
            "RestrictSUIDSGID=yes\n"
            "LockPersonality=yes\n"
            "SystemCallArchitectures=native\n"
            "ReadWritePaths=/run/lock\n"
            "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
}

TEST(ServiceControlManager, TheDisplayNameCarriesTheFamilyPrefixOnce) {
  EXPECT_EQ(NomAfficheServiceEnregistre("Velmora - Ctrl KZ60"), "Velmora - Ctrl KZ60");
  EXPECT_EQ(NomAfficheServiceEnregistre("Ctrl KZ60"), "Velmora - Ctrl KZ60");
  // The prefix is recognised with its spaces, as "Velmora - ". "Velmora-Ctrl" lacks them, so it is
  // treated as a plain name and gets the prefix in front.
  EXPECT_EQ(NomAfficheServiceEnregistre("Velmora-Ctrl"), "Velmora - Velmora-Ctrl");
  TServiceNTVelmora Service;
  Service.SetNomService("S");
  Service.SetNomAffiche("Ctrl");
  // The stray spaces are deliberate: splitting must yield "-a" and "b" with no empty argument
  // between or around them. The program comes first and "-svc" is added last, after the service's
  // own parameters.
  Service.SetParametres(" -a  b ");
  EXPECT_EQ(DescriptionUniteService(Service, "/p").LigneCommande, (std::vector<std::string>{"/p", "-a", "b", "-svc"}));
}

TEST(ServiceControlManager, StatesFromSystemdsAnswers) {
  struct TCas {
    const char* Load;
    const char* Actif;
    const char* Gel;
    // Expected number, as the table reads it: 0 when there is no such unit, 1 stopped, 2 starting,
    // 3 stopping, 4 running, 5 reloading or thawing, 6 freezing, 7 frozen.
    int32_t Etat;
  };
  // The freezer state refines "active" alone: active with "frozen" gives 7 instead of 4. The load
  // state matters in the inactive rows, where "not-found" gives 0 but "masked" still gives 1. The
  // last row is an empty answer, which must read as no service.
  const TCas Cas[] = {
      {"loaded", "active", "running", 4},       {"loaded", "inactive", "running", 1},
      {"loaded", "failed", "running", 1},       {"loaded", "activating", "running", 2},
      {"loaded", "deactivating", "running", 3}, {"loaded", "reloading", "running", 5},
      {"loaded", "active", "thawing", 5},       {"loaded", "active", "freezing", 6},
      {"loaded", "active", "frozen", 7},        {"not-found", "inactive", "running", 0},
      {"not-found", "active", "running", 4},  // deleted while it runs: it still runs
      {"masked", "inactive", "running", 1},     {"", "", "", 0},
  };
  for (const TCas& C : Cas) {
    TEtatUnite Etat;
    Etat.LoadState = C.Load;
    Etat.ActiveState = C.Actif;
    Etat.FreezerState = C.Gel;
    EXPECT_EQ(EtatServiceDepuis(Etat), C.Etat) << C.Load << " " << C.Actif << " " << C.Gel;
  }
}

// The operations against an offline system root, with the real systemctl.
class ServicesSurRacine : public TestApplication {
 protected:
  void SetUp() override {
    TestApplication::SetUp();
    auto Lanceur = CreerLanceurCommandesSysteme();
    // GTEST_SKIP returns from SetUp here, before the two installations are made. TearDown still
    // runs after a skip, which is why they are optionals: resetting an empty one does nothing.
    if (!Lanceur->Executer("systemctl", {"--version"}).Reussie()) GTEST_SKIP() << "systemctl is not available";
    Racine = Dossier.Sous("racine");
    Unites = fs::path(Racine) / "etc/systemd/system";
    fs::create_directories(Unites);
    // No launcher is given, unlike the tests that pass a TLanceurCommandesFactice, and the unit
    // operations are confined to Racine.
    FSysteme.emplace(TSystemeServices{nullptr, Racine});
    Service.SetNomService(NomServiceControleur);
    Service.SetNomAffiche(NomAfficheControleur);
    // Stands in for the message box: it records what would be shown and answers at once. Reponse
    // is read through "this" at the time of each message, so a test can change the answer between
    // two commands.
    FGestionnaire.emplace([this](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                                 TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Messages.push_back({Titre, Texte, Genre});
      return Reponse;
    });
  }
  void TearDown() override {
    // Released in the reverse order of SetUp and before the base class. The handler captures this
    // fixture, so it must not stay installed once the fixture is gone.
    FGestionnaire.reset();
    FSysteme.reset();
    TestApplication::TearDown();
  }

  // Runs systemctl on the test root and returns its output without the trailing newlines, so
  // "enabled\n" compares equal to "enabled". Exit status and error output are dropped: a caller
  // that relies on the command having worked must check its effect.
  std::string Systemctl(const std::vector<std::string>& Arguments) {
    std::vector<std::string> Tous = {"--root=" + Racine};
    Tous.insert(Tous.end(), Arguments.begin(), Arguments.end());
    const TResultatCommande R = CreerLanceurCommandesSysteme()->Executer("systemctl", Tous);
    std::string Sortie = R.Sortie;
    while (!Sortie.empty() && Sortie.back() == '\n') Sortie.pop_back();
    return Sortie;
  }

  // Filled by position in the handler as title, text, kind, although the handler itself receives
  // the text before the title. Keep the two in step when changing either.
  struct TMessage {
    std::string Titre, Texte;
    TypeGenreMessage Genre;
  };
  std::string Racine;
  fs::path Unites;
  TServiceNTVelmora Service;
  std::vector<TMessage> Messages;
  // Answer given to each message, yes unless a test sets another.
  int32_t Reponse = mrYes;

 private:
  std::optional<TInstallation<DefinirSystemeServices>> FSysteme;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FGestionnaire;
};

TEST_F(ServicesSurRacine, RegisteredVerifiedEnabledThenRemoved) {
  ASSERT_TRUE(TServiceControlManager::ServicesDisponibles());
  EXPECT_EQ(TServiceControlManager::EtatServiceApplication(&Service), 0);

  ASSERT_TRUE(TServiceControlManager::CreerService(&Service));
  // The unit file is named after the service with ".service" added. The methods of
  // TServiceControlManager take the name without that suffix.
  const fs::path Fichier = Unites / "DUREVI60Service.service";
  // The text is the controller's unit for the running program, the one the build installs.
  EXPECT_EQ(LireFichier(Fichier), TexteUniteSystemd(DescriptionUniteControleur(CheminProgramme())));
  EXPECT_EQ(Systemctl({"is-enabled", "DUREVI60Service.service"}), "enabled");
  EXPECT_TRUE(fs::is_symlink(Unites / "multi-user.target.wants/DUREVI60Service.service"));
  EXPECT_EQ(TServiceControlManager::EtatServiceApplication(&Service), 1);  // nothing runs in an offline root
  EXPECT_TRUE(TServiceControlManager::ServiceExiste("DUREVI60Service"));

  const TResultatCommande Verification =
      CreerLanceurCommandesSysteme()->Executer("systemd-analyze", {"verify", Fichier.string()});
  // When systemd-analyze cannot be launched the unit's syntax goes unchecked and the test carries
  // on. When it runs, its output explains a refusal.
  if (Verification.Lancee) {
    EXPECT_TRUE(Verification.Reussie()) << Verification.Sortie << Verification.Erreurs;
  }

  ASSERT_TRUE(TServiceControlManager::SupprimerServiceApplication(&Service));
  EXPECT_FALSE(fs::exists(Fichier));
  EXPECT_FALSE(fs::exists(Unites / "multi-user.target.wants/DUREVI60Service.service"));
  EXPECT_EQ(TServiceControlManager::EtatServiceApplication(&Service), 0);
  // A second removal must fail and give "absent" as its reason, which keeps it apart from
  // ES_Indisponible, the answer when there is no systemd to ask.
  EXPECT_FALSE(TServiceControlManager::SupprimerServiceApplication(&Service));
  EXPECT_EQ(TServiceControlManager::DernierEchec(), ES_ServiceAbsent);
}

TEST_F(ServicesSurRacine, TheFamilyAndItsRemovalKeepForeignUnits) {
  ASSERT_TRUE(TServiceControlManager::CreerService(&Service));
  const std::string Programme = CheminProgramme();
  // The path holds a space and is quoted, with an argument after it. The program filter further
  // down must find it as /opt/poste kz/poste, without the quotes or "-svc".
  EcrireFichier(Unites / "poste-kz.service", UniteEtrangere("Velmora - Poste KZ", "\"/opt/poste kz/poste\" -svc"));
  // The literal is cut after \xa9 because a hexadecimal escape takes in each hex digit that
  // follows, and the "e" of "es" is one. The messages below are cut for the same reason.
  EcrireFichier(Unites / "donnees.service", UniteEtrangere("Velmora - Serveur de donn\xc3\xa9"
                                                           "es",
                                                           "/opt/d"));
  // Holds both the family's prefix and "KZ", but the prefix is not at the start of the
  // description, so the unit is not one of the family.
  EcrireFichier(Unites / "imitation.service", UniteEtrangere("Autre - Velmora - KZ", "/opt/i"));
  EcrireFichier(Unites / "ssh.service", UniteEtrangere("OpenBSD Secure Shell server", "/usr/sbin/sshd -D"));
  // A family unit that a package installed: listed, never removed from the package's folder.
  const fs::path Paquet = fs::path(Racine) / "usr/lib/systemd/system/relais-kz.service";
  EcrireFichier(Paquet, UniteEtrangere("Velmora - Relais KZ", "/usr/bin/relais"));

  // The snapshot: every unit, the family's and the others, numbered from 1.
  TListeServices Liste;
  ASSERT_TRUE(Liste.Charger());
  // One unit registered by CreerService, four written beside it and one in the package's folder
  // make six. Valid positions are therefore 1 to 6, and 0 and 7 give a null pointer rather than a
  // neighbour.
  EXPECT_EQ(Liste.Nombre(), 6);
  EXPECT_EQ(Liste.Service(0), nullptr);
  EXPECT_EQ(Liste.Service(7), nullptr);
  ASSERT_NE(Liste.Service(6), nullptr);
  EXPECT_EQ(Liste.Service(1)->Id, "donnees.service");  // systemd's order
  // The order ignores case: "donnees" comes before "DUREVI60Service" since "o" precedes "u",
  // whereas a plain byte comparison would put the capital D first.
  EXPECT_EQ(Liste.Service(2)->Id, "DUREVI60Service.service");
  EXPECT_EQ(Liste.Service(2)->Description, "Velmora - Ctrl KZ60");
  EXPECT_EQ(Liste.Service(2)->Programme, CheminProgramme());

  std::vector<std::string> Noms, NomsAffiches;
  // The last two arguments are filters: the exact program, then a text the display name must hold,
  // an empty string meaning no filter. The two vectors are parallel and are replaced at each call,
  // as the later calls with the same vectors show.
  ASSERT_TRUE(TServiceControlManager::ListerServicesFamille(Noms, NomsAffiches, "", "KZ"));
  EXPECT_EQ(Noms, (std::vector<std::string>{"DUREVI60Service", "poste-kz", "relais-kz"}));
  EXPECT_EQ(NomsAffiches,
            (std::vector<std::string>{"Velmora - Ctrl KZ60", "Velmora - Poste KZ", "Velmora - Relais KZ"}));
  ASSERT_TRUE(TServiceControlManager::ListerServicesFamille(Noms, NomsAffiches, "", ""));
  EXPECT_EQ(Noms.size(), 4u);  // the data server too
  ASSERT_TRUE(TServiceControlManager::ListerServicesFamille(Noms, NomsAffiches, "/opt/poste kz/poste", "KZ"));
  EXPECT_EQ(Noms, (std::vector<std::string>{"poste-kz"}));
  ASSERT_TRUE(TServiceControlManager::ListerServicesFamille(Noms, NomsAffiches, Programme, ""));
  EXPECT_EQ(Noms, (std::vector<std::string>{"DUREVI60Service"}));
  // The program must match whole. "/opt/poste" is merely the beginning of "/opt/poste kz/poste",
  // so nothing is found and the call returns false.
  EXPECT_FALSE(TServiceControlManager::ListerServicesFamille(Noms, NomsAffiches, "/opt/poste", ""));
  EXPECT_TRUE(TServiceControlManager::ServicesFamilleExistent("Relais"));
  // "Secure" does occur in the description of ssh.service, but that unit lacks the family's
  // prefix.
  EXPECT_FALSE(TServiceControlManager::ServicesFamilleExistent("Secure"));

  // No: nothing goes.
  Reponse = mrNo;
  TServiceControlManager::SupprimerServicesFamille("KZ");
  ASSERT_EQ(Messages.size(), 1u);
  // Relais KZ is not announced although the listing above includes it, because its unit lies in
  // the package's folder and will not be removed. The text is in Windows-1252, one byte per
  // accented letter, while the unit files hold UTF-8.
  EXPECT_EQ(Messages[0].Texte,
            "Les services syst\xe8me suivants vont \xeatre supprim\xe9s :\r\n\tVelmora - Ctrl KZ60\r\n\tVelmora - "
            "Poste KZ\r\nVoulez-vous continuer ?");
  EXPECT_EQ(Messages[0].Genre, GM_Confirmation);
  EXPECT_TRUE(fs::exists(Unites / "DUREVI60Service.service"));

  // Yes: the family's own units holding "KZ" go, every other one stays.
  Reponse = mrYes;
  Messages.clear();
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  TServiceControlManager::SupprimerServicesFamille("KZ");
  // The question comes first, then a single report in which the removals are joined by a line
  // break, not one message per service.
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1].Texte,
            "Le service Velmora - Ctrl KZ60 a \xe9t\xe9 supprim\xe9, il n'est plus enregistr\xe9 comme service "
            "syst\xe8me ...\r\nLe service Velmora - Poste KZ a \xe9t\xe9 supprim\xe9, il n'est plus enregistr\xe9 "
            "comme service syst\xe8me ...");
  EXPECT_FALSE(fs::exists(Unites / "DUREVI60Service.service"));
  EXPECT_FALSE(fs::exists(Unites / "poste-kz.service"));
  for (const char* Reste : {"donnees.service", "imitation.service", "ssh.service"})
    EXPECT_TRUE(fs::exists(Unites / Reste)) << Reste;
  EXPECT_TRUE(fs::exists(Paquet));

  // Nothing of ours is left: no question at all.
  Messages.clear();
  // relais-kz still matches "KZ" here, so the question depends on the units that can be removed
  // and not on ServicesFamilleExistent, which stays true below.
  TServiceControlManager::SupprimerServicesFamille("KZ");
  EXPECT_TRUE(Messages.empty());
  // Nor is the window's command enabled while only a package's unit holds "KZ".
  TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
  // Recomputes the state of the commands from the units now present, so it has to come before the
  // state is read.
  Fiche->MettreAJourCommandesServicesNT();
  EXPECT_TRUE(TServiceControlManager::ServicesFamilleExistent("KZ"));
  EXPECT_FALSE(Fiche->CommandeDesenregistrerServicesActive());
}

TEST_F(ServicesSurRacine, NotAServiceThatRegistersItself) {
  // Unsets the variable for the length of the test, so that a notification socket inherited by the
  // test runner is not seen by an application in service mode.
  essai::TVariableEnvironnement Rien{"NOTIFY_SOCKET", std::nullopt};
  // The switch and the application class are set before ApplicationCourante is asked for, and
  // EstModeService then confirms that the switch was taken into account.
  DefinirParametresProgramme({"-svc"});
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  TApplicationVelmora* Application = ApplicationCourante();
  ASSERT_TRUE(Application->EstModeService());
  EXPECT_FALSE(TServiceControlManager::CreerService(Application->ServiceNT()));
  EXPECT_EQ(TServiceControlManager::DernierEchec(), ES_ModeService);
  EXPECT_TRUE(fs::is_empty(Unites));

  // The commands of the window refuse to remove anything while it runs as a service.
  TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
  // The program is still in service mode, yet this registration succeeds: the fixture's Service is
  // passed here, not the application's own as above. It gives the two commands a unit that they
  // must leave in place.
  ASSERT_TRUE(TServiceControlManager::CreerService(&Service));
  // Both handlers must refuse with the same title and text. The messages are cleared at each turn
  // so that the count of one applies to a single command.
  for (auto Commande : {&TFichePrincipaleControleur::CmdDesEnregistrerLeServiceClick,
                        &TFichePrincipaleControleur::CmdDesEnregistrerLesServicesClick}) {
    Messages.clear();
    ((*Fiche).*Commande)();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Titre, "Suppression de services syst\xe8me impossible");
    EXPECT_EQ(Messages[0].Texte,
              "Cette commande n\xe9"
              "cessite que Contr\xf4leur KALZANE ne soit pas d\xe9marr\xe9 en tant que service "
              "syst\xe8me. Lancez Contr\xf4leur KALZANE sans l'option -svc et r\xe9"
              "activez la commande.");
  }
  EXPECT_TRUE(fs::exists(Unites / "DUREVI60Service.service"));
  EXPECT_TRUE(Fiche->CommandesServicesNTVisibles());
  // The states follow the existing unit: registering is off and both removals are on. Service mode
  // does not grey out the removals; the refusal comes when they are clicked.
  EXPECT_FALSE(Fiche->CommandeEnregistrerServiceActive());
  EXPECT_TRUE(Fiche->CommandeDesenregistrerServiceActive());
  EXPECT_TRUE(Fiche->CommandeDesenregistrerServicesActive());
}

TEST_F(ServicesSurRacine, TheCommandsSayWhatHappened) {
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
  Fiche->CmdEnregistrerLeServiceClick();
  // Exactly one message, the result: registering asks for no confirmation. Removing the
  // controller's own service below asks for none either, unlike the removal of the family.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Titre,
            "Cr\xe9"
            "ation du service syst\xe8me termin\xe9"
            "e");
  EXPECT_EQ(Messages[0].Texte,
            "Au prochain d\xe9marrage de l'ordinateur Contr\xf4leur KALZANE sera ex\xe9"
            "cut\xe9 comme un service "
            "syst\xe8me.");
  EXPECT_TRUE(fs::exists(Unites / "DUREVI60Service.service"));
  EXPECT_TRUE(Fiche->CommandeDesenregistrerServiceActive());
  EXPECT_FALSE(Fiche->CommandeEnregistrerServiceActive());
  // The wait text went to the log while it worked.
  EXPECT_NE(std::find(Journal.begin(), Journal.end(),
                      "Cr\xe9"
                      "ation du service syst\xe8me en cours ..."),
            Journal.end());

  Messages.clear();
  Fiche->CmdDesEnregistrerLeServiceClick();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Titre,
            "Suppression de services syst\xe8me termin\xe9"
            "e");
  EXPECT_FALSE(fs::exists(Unites / "DUREVI60Service.service"));
  EXPECT_TRUE(Fiche->CommandeEnregistrerServiceActive());
  EXPECT_FALSE(Fiche->CommandeDesenregistrerServicesActive());

  // Without the right to enable units: its own message, not "try again later"; nothing is left.
  TLanceurCommandesFactice Refus;
  // The single scripted answer is exit status 1 with "Access denied" in the error output. The
  // command must turn that into the advice to run as administrator, not the general advice to try
  // later.
  Refus.Resultats = {TLanceurCommandesFactice::Resultat(1, "", "Failed to enable unit: Access denied\n")};
  // Replaces the fixture's installation for the rest of the test but keeps the same root, so the
  // last check on the unit file looks where registration would have written it.
  const TInstallation<DefinirSystemeServices> SystemeRefusant({&Refus, Racine});
  Messages.clear();
  Fiche->CmdEnregistrerLeServiceClick();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages[0].Titre,
            "Cr\xe9"
            "ation du service syst\xe8me impossible");
  EXPECT_EQ(Messages[0].Texte,
            "Seul l'administrateur du syst\xe8me (root) peut enregistrer ou supprimer un service syst\xe8me : "
            "relancez Contr\xf4leur KALZANE en tant qu'administrateur et r\xe9"
            "activez la commande.");
  EXPECT_FALSE(fs::exists(Unites / "DUREVI60Service.service"));
  // The second argument, "x", does not appear in the text for this reason.
  EXPECT_EQ(TServiceControlManager::MessageEchec(ES_Indisponible, "x"),
            "Veuillez renouveler l'op\xe9ration plus tard.");
}

TEST_F(ServicesSurRacine, TheOlderControllerServiceIsRemovedSilentlyWhenTheWindowIsMade) {
  // The description has no "Velmora - " prefix, so this unit is outside the family and has to be
  // found by its name. poste-kz is the opposite: in the family, but not to be touched.
  EcrireFichier(Unites / "ServiceCRTLKZ.service", UniteEtrangere("Ctrl KZ", "/opt/ancien/controleur"));
  EcrireFichier(Unites / "poste-kz.service", UniteEtrangere("Velmora - Poste KZ", "/opt/poste"));
  Systemctl({"enable", "ServiceCRTLKZ.service"});
  // The helper drops the exit status, so the link is checked here. Without it, finding no link
  // after the removal would say nothing.
  ASSERT_TRUE(fs::is_symlink(Unites / "multi-user.target.wants/ServiceCRTLKZ.service"));
  ASSERT_TRUE(TServiceControlManager::ServiceExiste("ServiceCRTLKZ"));
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  {
    TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
    // Constructing the window leaves the older unit alone; the removal belongs to FormCreate.
    EXPECT_TRUE(fs::exists(Unites / "ServiceCRTLKZ.service"));
    Fiche->FormCreate();
    EXPECT_FALSE(fs::exists(Unites / "ServiceCRTLKZ.service"));
    EXPECT_FALSE(fs::exists(Unites / "multi-user.target.wants/ServiceCRTLKZ.service"));
    EXPECT_FALSE(TServiceControlManager::ServiceExiste("ServiceCRTLKZ"));
    EXPECT_TRUE(fs::exists(Unites / "poste-kz.service")) << "only that unit";
  }
  // None left: the next window asks systemd and changes nothing.
  TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
  Fiche->FormCreate();
  EXPECT_TRUE(Messages.empty()) << Messages[0].Texte;
}

// The older controller service under a stand-in for a running systemd: one that runs is asked to stop
// before it is disabled and its unit removed; one that is stopped is only removed; none: nothing but
// the question. All of it before the window reads its security settings (the file a first start
// writes is not there yet when the service manager is asked anything).
class ServiceAncienSousSystemd : public essai::TestApplication {
 protected:
  // The main window's module holds the security settings it loads.
  void SetUp() override {
    TestApplication::SetUp();
    // The module is set up after the base fixture and taken down before it, since the window made
    // in the test loads its settings into it.
    InitialiserModuleEslPrincipal();
  }
  void TearDown() override {
    FinaliserModuleEslPrincipal();
    TestApplication::TearDown();
  }
  // "systemctl show" of the older unit in that state.
  std::string Show(const std::string& Charge, const std::string& Actif) const {
    // Gives the answer in the "Name=value" lines of "systemctl show". The load and active states
    // alone vary between calls; the other lines are fixed, with ExecStart in the braced form
    // systemd prints.
    return "Id=ServiceCRTLKZ.service\nLoadState=" + Charge + "\nActiveState=" + Actif +
           "\nSubState=running\nFreezerState=running\nDescription=Ctrl KZ\nExecStart={ path=/opt/ancien/controleur ; "
           "argv[]=/opt/ancien/controleur -svc ; ignore_errors=no }\nFragmentPath=" +
           (Unites / "ServiceCRTLKZ.service").string() + "\n";
  }
  // Declared before DossierUnites, which is initialised from it: members are initialised in the
  // order of their declaration.
  const fs::path Unites = fs::path(Dossier.Sous("unites"));
  essai::TVariableEnvironnement DossierUnites{"KZ_UNITES_SYSTEMD", Unites.string()};
};

TEST_F(ServiceAncienSousSystemd, ARunningOlderServiceIsAskedToStopBeforeItIsRemoved) {
  using TAppel = TLanceurCommandesFactice::TAppel;
  const std::string Unite = "ServiceCRTLKZ.service";
  // Calls are compared argument by argument, so the order of the properties counts too. The "--"
  // ends the options, so the unit's name cannot be taken for one.
  const TAppel Etat{
      "systemctl",
      {"show", "--property=Id,LoadState,ActiveState,SubState,FreezerState,Description,ExecStart,FragmentPath", "--",
       Unite}};
  // With --no-block systemctl returns once the stop is queued and does not wait for the service to
  // end, so the controller's window is not held up by a slow stop.
  const TAppel Arret{"systemctl", {"stop", "--no-block", "--", Unite}};
  const TAppel Desactivation{"systemctl", {"disable", "--", Unite}};
  const TAppel Rechargement{"systemctl", {"daemon-reload"}};
  struct TCas {
    const char* Nom;
    std::string Charge, Actif;
    std::vector<TAppel> Appels;
  };
  // For a loaded unit the state is asked twice, first to decide whether a stop is needed and again
  // before the disabling. A running one gets the stop in between, a stopped one does not. An
  // absent one ends after the first question, with no reload.
  const TCas Cas[] = {
      {"running", "loaded", "active", {Etat, Arret, Etat, Desactivation, Rechargement}},
      {"stopped", "loaded", "inactive", {Etat, Etat, Desactivation, Rechargement}},
      {"absent", "not-found", "inactive", {Etat}},
  };
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  const fs::path Securite = fs::path(RepertoireDonnees()) / "controleur.txt";
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // The window of the previous case has written this file. Removing it makes each case a first
    // start, so that its presence can date the reading of the settings.
    fs::remove(Securite);
    fs::create_directories(Unites);
    // The file on disk agrees with the scripted load state: the absent case has no unit file.
    if (C.Charge == "loaded") EcrireFichier(Unites / Unite, UniteEtrangere("Ctrl KZ", "/opt/ancien/controleur"));
    TLanceurCommandesFactice Systemd;
    std::string Actif = C.Actif;
    std::vector<bool> SecuriteLue;  // whether the security settings were there at each call
    Systemd.Repondre = [&](const TAppel& Appel) {
      // Sampled at the moment of each call; looking once after FormCreate could not tell which
      // came first, the settings or systemctl.
      SecuriteLue.push_back(fs::exists(Securite));
      if (Appel.Arguments[0] == "show") return TLanceurCommandesFactice::Resultat(0, Show(C.Charge, Actif));
      if (Appel.Arguments[0] == "stop") Actif = "deactivating";
      return TLanceurCommandesFactice::Resultat(0);
    };
    const TInstallation<DefinirSystemeServices> Systeme({&Systemd, "", true});
    TPtr<TFichePrincipaleControleur> Fiche(Create<TFichePrincipaleControleur>());
    Fiche->FormCreate();
    EXPECT_EQ(Systemd.Appels, C.Appels);
    // One false per expected call, five for the running case: the settings file was absent at each
    // of them.
    EXPECT_EQ(SecuriteLue, std::vector<bool>(C.Appels.size(), false));
    EXPECT_TRUE(fs::exists(Securite)) << "the settings were read once the older service was dealt with";
    EXPECT_FALSE(fs::exists(Unites / Unite));
  }
}

TEST(ServiceControlManager, WithoutSystemdNothingIsAvailable) {
  TLanceurCommandesFactice Lanceur;
  // The root is a folder that does not exist, in contrast with the fixture's, which is offline but
  // available.
  const TInstallation<DefinirSystemeServices> Systeme({&Lanceur, "/chemin/qui/n/existe/pas"});
  EXPECT_FALSE(TServiceControlManager::ServicesDisponibles());
  // 0 is also the state of a service that is not registered, so the state alone cannot tell the
  // two apart. DernierEchec does, with ES_Indisponible after the failed removal.
  EXPECT_EQ(TServiceControlManager::EtatService("DUREVI60Service"), 0);
  EXPECT_FALSE(TServiceControlManager::SupprimerService("DUREVI60Service"));
  EXPECT_EQ(TServiceControlManager::DernierEchec(), ES_Indisponible);
  EXPECT_FALSE(TServiceControlManager::ArreterService("DUREVI60Service"));
  TServiceControlManager::SupprimerServiceAncien();
  // None of the calls above may launch a command, not even the removal of the older service:
  // availability is decided without running systemctl.
  EXPECT_TRUE(Lanceur.Appels.empty());
}

}  // namespace
}  // namespace kz

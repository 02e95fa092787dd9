// The built controller started as a service: readiness and stopping reach a stand-in for systemd's
// notification socket, SIGTERM ends it cleanly, a second controller and a missing language module
// stop it at once, and outside systemd "-svc" simply runs in the foreground.
#include <sys/stat.h>

#include "AideControleur.h"
#include "framework/CatalogueParametres.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/RegistreVolumineux.h"
#include "platform/os/VerrouNomme.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;
using essai::TVariableEnvironnement;

class ControleurEnService : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }

  std::map<std::string, std::optional<std::string>> Environnement(bool AvecNotification = true) {
    return Env.Environnement(AvecNotification);
  }
  fs::path Sortie(const char* Nom) { return Env.Sortie(Nom); }

  essai::TEnvironnementControleur Env;
};

TEST_F(ControleurEnService, ReadyThenStoppingOnSigtermAndAZeroExitStatus) {
  TControleur Controleur({"-svc"}, Environnement(), Sortie("controleur.txt"));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);  // stopping is said once
}

// No size of the settings store stalls the start or the stop, and the stop's save reaches it: a machine
// root of 100,000 values (half of them in the connection settings' key, which the save rewrites) is read
// at the start and saved at the stop, and loads again whole with the save in it. The store costs the
// test about 3 s under the sanitizers on eight busy processors; read and written in a time that grew
// with the square of its size, it held the start for minutes.
TEST_F(ControleurEnService, AStoreOfAHundredThousandValuesStallsNeitherTheStartNorTheStop) {
  const std::string Cle = essai::TEnvironnementControleur::CleConnexion;
  const fs::path Machine = Env.Dossier.Sous("machine");
  // After the ports the environment wrote: a key may come back further in a file.
  const std::string Volumineux = essai::TexteRegistreVolumineux(100000, Cle);
  std::ofstream(Machine / "registre.kzr", std::ios::binary | std::ios::app)
      << Volumineux.substr(Volumineux.find('\n') + 1);
  TControleur Controleur({"-svc"}, Environnement(), Sortie("volumineux.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  ASSERT_EQ(Controleur.Attendre(30000), 0) << Controleur.Erreurs();
  auto Registre = CreerRegistreFichiers(Machine, Env.Dossier.Sous("utilisateur"));
  const TOuEchec<> Lisible = Registre->VerifierFichier(RR_Machine);
  ASSERT_TRUE(Lisible) << Lisible.Echec().Message;
  TValeurRegistre V;
  EXPECT_EQ(Registre->LireValeur(RR_Machine, Cle, CatalogueParametres::DerniereSauvegarde.Nom, V), RG_Succes);
  ASSERT_EQ(Registre->LireValeur(RR_Machine, Cle, CatalogueParametres::PortTcpServeur.Nom, V), RG_Succes);
  EXPECT_EQ(V.Donnees, std::to_string(Env.PortTcp));
  // The first and the last of the large key's values, the last of the others'.
  ASSERT_EQ(Registre->LireValeur(RR_Machine, Cle, essai::NomValeurVolumineuse(0), V), RG_Succes);
  EXPECT_EQ(V.Donnees, "valeur 000000 du magasin");
  ASSERT_EQ(Registre->LireValeur(RR_Machine, Cle, essai::NomValeurVolumineuse(49999), V), RG_Succes);
  EXPECT_EQ(V.Donnees, ValeurRegistreEntier(49999).Donnees);
  EXPECT_EQ(Registre->LireValeur(RR_Machine, "Software\\Essais\\Cle 004999", "Valeur 9", V), RG_Succes);
}

// Under systemd's journal (JOURNAL_STREAM names the stream the output goes to), lines carry the
// journal's priority prefixes and no time; the start line names the version, the mode, the ports and
// the data folder.
TEST_F(ControleurEnService, UnderTheJournalLinesCarryPriorityPrefixes) {
  const fs::path Fichier = Sortie("journal.txt");
  std::ofstream(Fichier).flush();
  struct stat Etat = {};
  ASSERT_EQ(::stat(Fichier.c_str(), &Etat), 0);
  auto Variables = Environnement();
  Variables["JOURNAL_STREAM"] = std::to_string(Etat.st_dev) + ":" + std::to_string(Etat.st_ino);
  TControleur Controleur({"-svc"}, Variables, Fichier);
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  const std::string Journal = Controleur.Erreurs();
  const std::string Depart =
      "<5>Contr\xc3\xb4leur KZ KALZANE 2008 - 0.7.2 (version 6.0.7.2) en service (service) : port UDP " +
      std::to_string(Env.PortUdp) + ", port TCP " + std::to_string(Env.PortTcp) + ", donn\xc3\xa9" + "es " +
      Citer(Env.Donnees.string()) + ".\n";
  EXPECT_NE(Journal.find(Depart), std::string::npos) << Journal;
  std::istringstream Lignes(Journal);
  for (std::string Ligne; std::getline(Lignes, Ligne);)
    EXPECT_TRUE(Ligne.size() >= 3 && Ligne[0] == '<' && Ligne[1] >= '0' && Ligne[1] <= '7' && Ligne[2] == '>') << Ligne;

  // Anywhere else, the time and the level's word.
  TControleur Terminal({"-svc"}, Environnement(), Sortie("terminal.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Terminal.Erreurs();
  ASSERT_TRUE(Terminal.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Terminal.Attendre(), 0);
  EXPECT_NE(Terminal.Erreurs().find(" [notice] Contr\xc3\xb4leur KZ KALZANE"), std::string::npos) << Terminal.Erreurs();
}

// SIGHUP (the terminal or the SSH session closed) stops as SIGTERM does, under systemd and in the
// foreground: the connection settings saved, the stop said, status 0.
TEST_F(ControleurEnService, SighupIsACleanStopWhereverTheControllerRuns) {
  for (const bool SousSystemd : {true, false}) {
    SCOPED_TRACE(SousSystemd ? "under systemd" : "in the foreground");
    fs::remove_all(Env.Dossier.Sous("utilisateur"));
    TControleur Controleur({"-svc"}, Environnement(SousSystemd), Sortie(SousSystemd ? "systemd.txt" : "terminal.txt"));
    if (SousSystemd) {
      EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
    }
    ASSERT_TRUE(Controleur.AttendreTexte(" en service (service)")) << Controleur.Erreurs();
    ASSERT_TRUE(Controleur.Signaler(SIGHUP));
    if (SousSystemd) {
      EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
    }
    EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
    EXPECT_NE(Controleur.Erreurs().find(" arr\xc3\xaat\xc3\xa9 (service) : port UDP " + std::to_string(Env.PortUdp) +
                                        ", port TCP " + std::to_string(Env.PortTcp)),
              std::string::npos)
        << Controleur.Erreurs();
    EXPECT_TRUE(Env.LireParametre(RR_Utilisateur, "Derniere Sauvegarde"));
    EXPECT_EQ(Env.LireParametre(RR_Utilisateur, "Port TCP Serveur"), std::to_string(Env.PortTcp));
  }
}

// Stop signals that come while the controller stops change nothing: two SIGTERMs 20 ms apart end it
// with status 0 in the foreground and as a service; so do signals sent once it said "arrêté", while a
// connected program that keeps its socket open holds the stop (the controller waits for it), and the
// service manager hears of the stop once.
TEST_F(ControleurEnService, SignalsDuringTheStopChangeNeitherHowNorWhenItEnds) {
  const std::string Arrete = " arr\xc3\xaat\xc3\xa9 (";
  for (const bool Service : {false, true}) {
    SCOPED_TRACE(Service ? "as a service" : "in the foreground");
    TControleur Controleur(Service ? std::vector<std::string>{"-svc"} : std::vector<std::string>{},
                           Environnement(Service), Sortie(Service ? "deux-service.txt" : "deux-premier-plan.txt"));
    if (Service) {
      ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
    }
    ASSERT_TRUE(Controleur.AttendreTexte(" en service (")) << Controleur.Erreurs();
    ASSERT_TRUE(Controleur.Signaler(SIGTERM));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Controleur.Signaler(SIGTERM);
    EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
    EXPECT_NE(Controleur.Erreurs().find(Arrete), std::string::npos) << Controleur.Erreurs();
    if (Service) {
      EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
    }
  }
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);

  // A connected program that does not close keeps the stop waiting for its socket: every signal then
  // comes after "arrêté".
  TControleur Controleur({"-svc"}, Environnement(), Sortie("pendant-l-arret.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  essai::TClientEssai Client;
  ASSERT_TRUE(Client.Connecter(Env.PortTcp)) << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  ASSERT_TRUE(Controleur.AttendreTexte(Arrete)) << Controleur.Erreurs();
  for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
    Controleur.Signaler(Signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt) << "the stop is said once";
}

// A lock folder that is missing or not a folder would let a second controller run: the start stops,
// naming the lock, its folder and the reason.
TEST_F(ControleurEnService, ALockThatCannotBeTakenStopsTheStart) {
  std::ofstream(Env.Dossier.Chemin() / "fichier") << "x";
  struct TCas {
    fs::path Dossier;
    int Raison;
  } const Cas[] = {{Env.Dossier.Chemin() / "absent", ENOENT}, {Env.Dossier.Chemin() / "fichier", ENOTDIR}};
  for (const TCas& C : Cas) {
    auto Variables = Environnement();
    Variables["KZ_VERROUS"] = C.Dossier.string();
    TControleur Controleur({"-svc"}, Variables, Sortie("verrou.txt"));
    EXPECT_EQ(Controleur.Attendre(), 1) << Controleur.Erreurs();
    const std::string Attendu = "Verrou " + Citer((C.Dossier / "Contr\xc3\xb4leur KZ.lock").string()) +
                                " impossible \xc3\xa0 prendre dans le dossier " + Citer(C.Dossier.string()) + " : " +
                                Cp1252VersUtf8(SysErrorMessage(C.Raison)) + ".";
    EXPECT_NE(Controleur.Erreurs().find("[erreur] " + Attendu), std::string::npos) << Controleur.Erreurs();
    EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);  // never ready
    EXPECT_FALSE(fs::exists(Env.Annuaire()));                 // nothing started
  }
}

// A data folder found open to others is left as it is and said once, with its mode; an owner-only
// one is not mentioned.
TEST_F(ControleurEnService, ADataFolderOpenToOthersIsSaidOnceAtStart) {
  for (const fs::perms Droits : {fs::perms(0755), fs::perms(0700)}) {
    fs::permissions(Env.Donnees, Droits);
    TControleur Controleur({"-svc"}, Environnement(), Sortie("droits.txt"));
    ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
    ASSERT_TRUE(Controleur.Signaler(SIGTERM));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
    EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
    const std::string Journal = Controleur.Erreurs();
    const std::string Dossier =
        "Dossier des donn\xc3\xa9" + std::string("es ") + Citer(Env.Donnees.string()) + " : droits ";
    const auto Position = Journal.find(Dossier);
    if (Droits == fs::perms(0755)) {
      EXPECT_NE(Journal.find("[avertissement] " + Dossier +
                             "0755, ouvert \xc3\xa0 d'autres que son propri\xc3\xa9taire (0700 attendu)."),
                std::string::npos)
          << Journal;
      EXPECT_EQ(Journal.find(Dossier, Position + 1), std::string::npos) << Journal;
    } else {
      EXPECT_EQ(Position, std::string::npos) << Journal;
    }
    EXPECT_EQ(fs::status(Env.Donnees).permissions() & fs::perms::all, Droits);  // left as it was
  }
}

TEST_F(ControleurEnService, ASecondControllerEndsAtOnceWhileTheFirstRuns) {
  TControleur Premier({"-svc"}, Environnement(), Sortie("premier.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Premier.Erreurs();
  TControleur Second({"/SVC"}, Environnement(), Sortie("second.txt"));
  EXPECT_EQ(Second.Attendre(), 1);
  // It says where the lock is and who holds it.
  const std::string Verrou = fs::path(*Environnement()["KZ_VERROUS"]) / "Contr\xc3\xb4leur KZ.lock";
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur ! Verrou " + Verrou + " tenu par le processus " +
                                  std::to_string(Premier.Pid()) + " (controleur)."),
            std::string::npos)
      << Second.Erreurs();
  // The second one never said it was ready; the first still runs.
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);
  EXPECT_TRUE(Premier.EnVie());
  ASSERT_TRUE(Premier.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Premier.Attendre(), 0);
}

TEST_F(ControleurEnService, WithoutTheLanguageModuleTheServiceNeverStarts) {
  // The data folder's "Config.lng" wins over the installation's and names a module found nowhere.
  std::ofstream(Env.Donnees / "Config.lng") << "Defaut=Absent.kzl\r\n";
  TControleur Controleur({"-svc"}, Environnement(), Sortie("controleur.txt"));
  EXPECT_EQ(Controleur.Attendre(), 1);
  // Said once, naming the file and where it was looked for.
  const std::string Erreurs = Controleur.Erreurs();
  const std::string Texte =
      "Installation incorrecte : impossible de charger le module de ressources. "
      "\"Absent.kzl\" est introuvable (dossiers : " +
      Citer(Env.Donnees.string()) + ", " + Citer(fs::path(KZ_CONTROLEUR).parent_path().string()) + ", ";
  const auto Position = Erreurs.find(Texte);
  EXPECT_NE(Position, std::string::npos) << Erreurs;
  EXPECT_EQ(Erreurs.find("Installation incorrecte", Position + 1), std::string::npos) << Erreurs;
  EXPECT_NE(Erreurs.find("[erreur] Installation incorrecte"), std::string::npos) << Erreurs;
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);
}

TEST_F(ControleurEnService, OutsideSystemdTheServiceSwitchRunsInTheForeground) {
  auto Variables = Environnement(false);
  TControleur Controleur({"-svc"}, Variables, Sortie("controleur.txt"));
  // Running means holding the single-instance lock, which it takes once the stop signals are watched.
  // The system's lock table says so without touching the lock (trying it could make the controller
  // believe that another one runs).
  TVariableEnvironnement Verrous{"KZ_VERROUS", *Variables["KZ_VERROUS"]};
  const std::string Fichier = TVerrouNomme("Contrôleur KZ").Chemin();
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  bool Tenu = false;
  while (!Tenu && std::chrono::steady_clock::now() < Fin && Controleur.EnVie()) {
    struct stat Etat = {};
    if (::stat(Fichier.c_str(), &Etat) == 0) {
      std::ifstream Table("/proc/locks");
      const std::string Inode = ":" + std::to_string(Etat.st_ino) + " ";
      const std::string Pid = " " + std::to_string(Controleur.Pid()) + " ";
      for (std::string Ligne; std::getline(Table, Ligne);)
        if (Ligne.find("FLOCK") != std::string::npos && Ligne.find(Pid) != std::string::npos &&
            Ligne.find(Inode) != std::string::npos)
          Tenu = true;
    }
    if (!Tenu) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(Tenu) << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGINT));
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);
}

}  // namespace
}  // namespace kz

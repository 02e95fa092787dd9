// The stop's save of the connection settings, seen from outside, as an ordinary user runs the
// controller: an account that may not write every root of the settings store ("nobody" when the tests
// run as root, whose rights cover every mode). Each way the two roots take the save or refuse it, with
// the exit status, the store's log lines and what a read of the roots then gives.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "AideControleur.h"
#include "controller/app/TslParametre.h"
#include "framework/VCLRegis.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;
using essai::TEnvironnementControleur;

// A settings root of the test's folder, written as root (or this account) writes it.
void EcrireRacine(const fs::path& Dossier, TypeRacineRegistre Racine, const std::string& Nom,
                  const std::string& Texte) {
  auto Registre = CreerRegistreFichiers(Dossier.string(), Dossier.string());
  ASSERT_EQ(Registre->CreerCle(Racine, TEnvironnementControleur::CleConnexion), RG_Succes);
  ASSERT_EQ(Registre->EcrireValeur(Racine, TEnvironnementControleur::CleConnexion, Nom, ValeurRegistreChaine(Texte)),
            RG_Succes);
}

// The stop, as an account that may write neither the machine's folder (the default /var/lib/kalzane of a
// user) nor, in some rows, the user's: a root this account may not write is said at info level and is
// no error while the next start reads the save back (the other root took it and is read first, or the
// roots already hold the values); exit status 1, with a line at error level, only when it would not
// (the roots, none of which took it, give other values; the root it may not write holds a later save
// of other values; the other root is damaged). Before, every
// stop of such a user ended with status 1 and "[erreur] Magasin de paramètres : enregistrement de [...]
// impossible, "/var/lib/kalzane" : Permission non accordée.", though the user's root took the save.
TEST(ArretControleur, ARootThisAccountMayNotWriteIsNoErrorWhileTheSaveComesBack) {
  essai::TDossierTemporaire Copie;
  const essai::TProgrammeSansDroits SansDroits = essai::ProgrammeSansDroits(Copie);
  if (!SansDroits.Refus.empty()) GTEST_SKIP() << SansDroits.Refus;
  const std::string Cle = "[Software\\\\Velmora\\\\Kalzane\\\\Controleur\\\\Connexion]";
  const auto NonPermise = [&](const char* Racine, const fs::path& Chemin) {
    return "[info] Magasin de paramètres : " + Cle + " n'est pas enregistré dans la racine " + Racine +
           ", que ce compte n'a pas le droit d'écrire (\"" + Chemin.string() + "\" : " + SysErrorMessage(EACCES) + ").";
  };
  // The folders of a row: Systeme, this account's (root's), which the program's account may read and
  // pass through but not write; the machine's and the user's roots, in it or in the program's folders.
  struct TDossiers {
    fs::path Systeme, Machine, Utilisateur;
  };
  struct TCas {
    const char* Nom;
    std::function<TDossiers(TEnvironnementControleur&)> Preparer;  // before the start, the ports in a root
    std::function<void(const TDossiers&)> PendantLeService;        // what happens while it serves
    int Statut;
    std::function<std::vector<std::string>(const TDossiers&, TEnvironnementControleur&)> Lignes;  // in the log
    bool Erreur;                             // a line at error level
    std::vector<TypeRacineRegistre> Datees;  // the roots the stop's save dated
    const char* UdpLu = nullptr;             // what a read of the roots then gives; null: the port served
  };
  const auto Ports = [](TEnvironnementControleur& E, const fs::path& Dossier, TypeRacineRegistre Racine) {
    EcrireRacine(Dossier, Racine, "Port UDP Serveur", std::to_string(E.PortUdp));
    EcrireRacine(Dossier, Racine, "Port TCP Serveur", std::to_string(E.PortTcp));
  };
  // A machine root that the program's account may read and not write, holding the ports and a save.
  const auto MachineLisible = [&](TEnvironnementControleur& E, const fs::path& Dossier, const char* Date) {
    Ports(E, Dossier, RR_Machine);
    EcrireRacine(Dossier, RR_Machine, "Derniere Sauvegarde", Date);
    fs::permissions(Dossier / "registre.kzr",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  };
  const std::string Aucune = "aucune racine du magasin ne les a pris";
  // A root as the stop's error line names it, with its file; and with what refused this account.
  const auto Nommee = [](const char* Nom, const fs::path& Dossier) {
    return std::string("la racine ") + Nom + " " + Citer((Dossier / "registre.kzr").string());
  };
  const auto Refusee = [&](const char* Nom, const fs::path& Dossier, const fs::path& Refus) {
    return Nommee(Nom, Dossier) + " : " + Citer(Refus.string()) + " : " + SysErrorMessage(EACCES);
  };
  // Root's later save of another UDP port in the machine's root, while the controller serves.
  const auto PlusRecente = [](const TDossiers& D) {
    EcrireRacine(D.Machine, RR_Machine, "Derniere Sauvegarde", "01/01/2099 00:00:00");
    EcrireRacine(D.Machine, RR_Machine, "Port UDP Serveur", "1111");
    fs::permissions(D.Machine / "registre.kzr",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  };
  // Neither root writable to the program's account; the machine's readable, holding the ports.
  const auto AucuneInscriptible = [&](TEnvironnementControleur& E) {
    TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "systeme" / "kalzane",
                E.Dossier.Chemin() / "systeme" / "utilisateur"};
    MachineLisible(E, D.Machine, "01/01/2024 00:00:00");
    return D;
  };
  const TCas Cas[] = {
      {"the machine's folder missing where this account may not make it",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "systeme" / "kalzane",
                     E.Dossier.Chemin() / "utilisateur"};
         Ports(E, D.Utilisateur, RR_Utilisateur);
         return D;
       },
       nullptr,
       0,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         return std::vector{NonPermise("de la machine", D.Machine)};
       },
       false,
       {RR_Utilisateur}},
      {"the machine's root readable, not writable, with an older save",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "systeme" / "kalzane",
                     E.Dossier.Chemin() / "utilisateur"};
         MachineLisible(E, D.Machine, "01/01/2024 00:00:00");
         return D;
       },
       nullptr,
       0,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         return std::vector{NonPermise("de la machine", D.Machine / "registre.kzr.verrou")};
       },
       false,
       {RR_Utilisateur}},
      {"the machine's root, not writable, given a later save of another port while it serves",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "systeme" / "kalzane",
                     E.Dossier.Chemin() / "utilisateur"};
         MachineLisible(E, D.Machine, "01/01/2024 00:00:00");
         return D;
       },
       PlusRecente,
       1,
       [&](const TDossiers& D, TEnvironnementControleur& E) {
         return std::vector{NonPermise("de la machine", D.Machine / "registre.kzr.verrou"),
                            "[erreur] Paramètres de connexion (port UDP " + std::to_string(E.PortUdp) + ", port TCP " +
                                std::to_string(E.PortTcp) +
                                ", UDP actif) : le prochain démarrage ne les retrouvera pas, seule " +
                                Nommee("de l'utilisateur", D.Utilisateur) + " les a pris (" +
                                Refusee("de la machine", D.Machine, D.Machine / "registre.kzr.verrou") +
                                "), et il lit d'abord la racine de la machine (sauvegarde du 01/01/2099 00:00:00), qui "
                                "donne port UDP 1111, port TCP " +
                                std::to_string(E.PortTcp) + ", UDP actif."};
       },
       true,
       {RR_Utilisateur},
       "1111"},
      {"the user's folder missing where this account may not make it",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "machine",
                     E.Dossier.Chemin() / "systeme" / "utilisateur"};
         return D;  // the environment's machine root holds the ports
       },
       nullptr,
       0,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         return std::vector{NonPermise("de l'utilisateur", D.Utilisateur)};
       },
       false,
       {RR_Machine}},
      // Neither root takes the save, but the next start reads the same values: no error, whatever the
      // save's date. Before, every such stop ended with 1: "aucune racine du magasin ne les a pris".
      {"neither root writable, the machine's holding the values",
       AucuneInscriptible,
       nullptr,
       0,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         return std::vector{NonPermise("de l'utilisateur", D.Utilisateur),
                            NonPermise("de la machine", D.Machine / "registre.kzr.verrou")};
       },
       false,
       {}},
      {"the user's root root's and read-only to this account (file 0644), holding the values; no machine root",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "systeme" / "kalzane",
                     E.Dossier.Chemin() / "systeme" / "utilisateur"};
         Ports(E, D.Utilisateur, RR_Utilisateur);
         fs::permissions(D.Utilisateur / "registre.kzr", fs::perms::owner_read | fs::perms::owner_write |
                                                             fs::perms::group_read | fs::perms::others_read);
         return D;
       },
       nullptr,
       0,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         return std::vector{NonPermise("de l'utilisateur", D.Utilisateur / "registre.kzr.verrou"),
                            NonPermise("de la machine", D.Machine)};
       },
       false,
       {}},
      {"neither root writable, the machine's given a later save of another port while it serves",
       AucuneInscriptible,
       PlusRecente,
       1,
       [&](const TDossiers& D, TEnvironnementControleur& E) {
         return std::vector{
             NonPermise("de l'utilisateur", D.Utilisateur),
             NonPermise("de la machine", D.Machine / "registre.kzr.verrou"),
             "[erreur] Paramètres de connexion (port UDP " + std::to_string(E.PortUdp) + ", port TCP " +
                 std::to_string(E.PortTcp) + ", UDP actif) : le prochain démarrage ne les retrouvera pas, " + Aucune +
                 " (" + Refusee("de l'utilisateur", D.Utilisateur, D.Utilisateur) + " ; " +
                 Refusee("de la machine", D.Machine, D.Machine / "registre.kzr.verrou") +
                 "), et le magasin donne port UDP 1111, port TCP " + std::to_string(E.PortTcp) + ", UDP actif."};
       },
       true,
       {},
       "1111"},
      {"the machine's root, its own, damaged while it serves",
       [&](TEnvironnementControleur& E) {
         TDossiers D{E.Dossier.Chemin() / "systeme", E.Dossier.Chemin() / "machine",
                     E.Dossier.Chemin() / "utilisateur"};
         EcrireRacine(D.Machine, RR_Machine, "Derniere Sauvegarde", "01/01/2024 00:00:00");
         return D;
       },
       [](const TDossiers& D) {
         std::ofstream(D.Machine / "registre.kzr", std::ios::app) << "ligne abimee sans egal\n";
       },
       1,
       [&](const TDossiers& D, TEnvironnementControleur&) {
         const std::string Texte = essai::LireFichier(D.Machine / "registre.kzr");
         const std::string Raison = "\"" + (D.Machine / "registre.kzr").string() + "\" est endommagé, ligne " +
                                    std::to_string(std::count(Texte.begin(), Texte.end(), '\n')) +
                                    " (une ligne sans « = ») : il n'est pas lu et reste tel quel";
         return std::vector{
             "[erreur] Magasin de paramètres : enregistrement de " + Cle + " impossible, " + Raison + ".",
             "le prochain démarrage ne les retrouvera pas, seule " + Nommee("de l'utilisateur", D.Utilisateur) +
                 " les a pris, et le prochain démarrage s'arrête sur la racine de la machine : " + Raison + "."};
       },
       true,
       {RR_Utilisateur}},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TEnvironnementControleur E;
    ASSERT_TRUE(E.Notification.Liee());
    // The environment's folders made first, then given to the account.
    auto Variables = E.Environnement();
    const TDossiers D = C.Preparer(E);
    ASSERT_FALSE(HasFatalFailure());
    // Everything of the run is the account's, but the system's folder, which it may only read and pass.
    fs::create_directories(D.Systeme);
    ASSERT_TRUE(essai::DonnerAuCompte(E.Dossier.Chemin(), SansDroits.Compte));
    for (const auto& Entree : fs::recursive_directory_iterator(D.Systeme))
      ASSERT_EQ(::lchown(Entree.path().c_str(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(::chown(D.Systeme.c_str(), ::geteuid(), ::getegid()), 0);
    const fs::perms Lecture = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const auto& Entree : fs::recursive_directory_iterator(D.Systeme))
      if (Entree.is_directory()) fs::permissions(Entree.path(), Lecture);
    fs::permissions(D.Systeme, Lecture);

    Variables["KZ_REGISTRE_MACHINE"] = D.Machine.string();
    Variables["KZ_REGISTRE_UTILISATEUR"] = D.Utilisateur.string();
    TControleur Controleur({"-svc"}, SansDroits.Environnement(Variables), E.Sortie("arret.txt"), {},
                           SansDroits.Programme, SansDroits.Compte);
    ASSERT_EQ(E.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
    if (C.PendantLeService) C.PendantLeService(D);
    ASSERT_TRUE(Controleur.Signaler(SIGTERM));
    EXPECT_EQ(Controleur.Attendre(), C.Statut) << Controleur.Erreurs();
    const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
    for (const std::string& Ligne : C.Lignes(D, E))
      EXPECT_NE(Journal.find(Ligne), std::string::npos) << Ligne << "\n" << Journal;
    EXPECT_EQ(Journal.find("[erreur]") != std::string::npos, C.Erreur) << Journal;
    // The next start's read: the saved ports, from the root that took the save and is read first.
    if (fs::exists(D.Machine / "registre.kzr")) {
      const std::string Texte = essai::LireFichier(D.Machine / "registre.kzr");
      const std::size_t Abime = Texte.find("ligne abimee");
      if (Abime != std::string::npos)
        std::ofstream(D.Machine / "registre.kzr", std::ios::trunc) << Texte.substr(0, Abime);
    }
    essai::TVariableEnvironnement M{"KZ_REGISTRE_MACHINE", D.Machine.string()};
    essai::TVariableEnvironnement U{"KZ_REGISTRE_UTILISATEUR", D.Utilisateur.string()};
    TRegistre Registre;
    Registre.SetRacine("Software\\Velmora\\Kalzane\\Controleur");
    TParametresConnexionLus Lus;
    LireParametresConnexion(Lus, Registre);
    EXPECT_EQ(Lus.Udp, C.UdpLu ? std::string(C.UdpLu) : std::to_string(E.PortUdp));
    EXPECT_EQ(Lus.Tcp, std::to_string(E.PortTcp));
    auto Racines = CreerRegistreFichiers(D.Machine.string(), D.Utilisateur.string());
    for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
      TValeurRegistre Date;
      Racines->LireValeur(Racine, TEnvironnementControleur::CleConnexion, "Derniere Sauvegarde", Date);
      EXPECT_EQ(Date.Donnees.starts_with(FormatDateTime("dd/mm/yyyy", Now())),
                std::count(C.Datees.begin(), C.Datees.end(), Racine) == 1)
          << (Racine == RR_Machine ? "machine " : "user ") << Date.Donnees;
    }
    fs::permissions(D.Systeme, fs::perms::owner_all);
    for (const auto& Entree : fs::recursive_directory_iterator(D.Systeme))
      if (Entree.is_directory()) fs::permissions(Entree.path(), fs::perms::owner_all);
  }
}

// The run command's controller started by root leaves the machine root it made owner-only (a 0700
// folder holding a 0600 file); an ordinary user's controller started then on the same machine root
// skips it, which it may not read, said once at info level: it serves on its own root's ports, its
// stop saves there and ends with 0, and root's file stays as it was. The same with the folder opened
// (0755) and the file still 0600. Before, the user's start ended at once with status 1: "[erreur]
// Magasin de paramètres : "…/registre.kzr" est un chemin inaccessible (Permission non accordée), pas un
// fichier ordinaire : il n'est pas lu. Le contrôleur ne démarre pas…".
TEST(ArretControleur, AMachineRootLeftByRootIsSkippedByAnOrdinaryUserWhoseOwnRootServes) {
  if (::geteuid() != 0) GTEST_SKIP() << "a machine root of another account needs root to make it";
  essai::TDossierTemporaire Copie;
  const essai::TProgrammeSansDroits SansDroits = essai::ProgrammeSansDroits(Copie);
  if (!SansDroits.Refus.empty()) GTEST_SKIP() << SansDroits.Refus;
  const auto Mode = [](const fs::path& Chemin) { return static_cast<unsigned>(fs::status(Chemin).permissions()); };
  for (const unsigned ModeDossier : {0700u, 0755u}) {
    SCOPED_TRACE(ModeDossier);
    TEnvironnementControleur E;
    ASSERT_TRUE(E.Notification.Liee());
    auto Variables = E.Environnement();
    const fs::path Systeme = E.Dossier.Chemin() / "systeme", Machine = Systeme / "kalzane";
    const fs::path Fichier = Machine / "registre.kzr";
    fs::create_directories(Systeme);
    // Root's run: the ports in its own user root; the machine's root is made by its stop's save.
    const fs::path RacineRoot = E.Dossier.Chemin() / "root";
    for (const auto& [Nom, Port] : {std::pair{"Port UDP Serveur", E.PortUdp}, std::pair{"Port TCP Serveur", E.PortTcp}})
      EcrireRacine(RacineRoot, RR_Utilisateur, Nom, std::to_string(Port));
    Variables["KZ_REGISTRE_MACHINE"] = Machine.string();
    Variables["KZ_REGISTRE_UTILISATEUR"] = RacineRoot.string();
    {
      TControleur Root({"-svc"}, Variables, E.Sortie("root.txt"));
      ASSERT_EQ(E.Notification.Recevoir(DelaiMs), "READY=1") << Root.Erreurs();
      ASSERT_TRUE(Root.Signaler(SIGTERM));
      ASSERT_EQ(Root.Attendre(), 0) << Root.Erreurs();
    }
    ASSERT_EQ(Mode(Machine), 0700u);
    ASSERT_EQ(Mode(Fichier), 0600u);
    fs::permissions(Machine, static_cast<fs::perms>(ModeDossier));
    const std::string Avant = essai::LireFichier(Fichier);

    // The user's run: its own root holds the ports, the UDP one as the older integer value that the
    // stop's save changes into a text, and an older save. Everything of the run is the user's but the
    // system's folder, root's.
    const fs::path Utilisateur = E.Dossier.Chemin() / "utilisateur-ordinaire";
    EcrireRacine(Utilisateur, RR_Utilisateur, "Port TCP Serveur", std::to_string(E.PortTcp));
    EcrireRacine(Utilisateur, RR_Utilisateur, "Derniere Sauvegarde", "01/01/2024 00:00:00");
    ASSERT_EQ(CreerRegistreFichiers(Machine.string(), Utilisateur.string())
                  ->EcrireValeur(RR_Utilisateur, TEnvironnementControleur::CleConnexion, "Port UDP Ecoute",
                                 ValeurRegistreEntier(E.PortUdp)),
              RG_Succes);
    ASSERT_TRUE(essai::DonnerAuCompte(E.Dossier.Chemin(), SansDroits.Compte));
    for (const auto& Entree : fs::recursive_directory_iterator(Systeme))
      ASSERT_EQ(::lchown(Entree.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(Systeme.c_str(), 0, 0), 0);
    Variables["KZ_REGISTRE_UTILISATEUR"] = Utilisateur.string();
    // What root's run told the notification socket is left behind.
    while (E.Notification.Recevoir(0)) {
    }
    TControleur Controleur({"-svc"}, Variables, E.Sortie("utilisateur.txt"), {}, SansDroits.Programme,
                           SansDroits.Compte);
    ASSERT_EQ(E.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
    EXPECT_TRUE(essai::TClientEssai().Connecter(E.PortTcp));
    ASSERT_TRUE(Controleur.Signaler(SIGTERM));
    EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();

    const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
    const std::string Refus = " (" + SysErrorMessage(EACCES) + ")";
    const std::string Pourquoi = "\"" + Fichier.string() + "\" est " +
                                 (ModeDossier == 0700u ? "un chemin inaccessible" + Refus + ", le dossier " +
                                                             Citer(Machine.string()) + " appartenant"
                                                       : "un fichier ordinaire illisible" + Refus + " et appartient") +
                                 " au compte root";
    const std::string Ignoree =
        "[info] Magasin de paramètres : la racine de la machine, que ce compte n'a pas le droit "
        "de lire, est ignorée (" +
        Pourquoi +
        ") : les réglages viennent de la racine de l'utilisateur et des valeurs par défaut, "
        "et rien n'y est enregistré.";
    EXPECT_EQ(essai::Occurrences(Journal, Ignoree), 1u) << Journal;
    EXPECT_EQ(essai::Occurrences(Journal, "est ignorée"), 1u) << Journal;
    EXPECT_EQ(Journal.find("[erreur]"), std::string::npos) << Journal;
    EXPECT_EQ(Journal.find("pas un fichier ordinaire"), std::string::npos) << Journal;
    // The user's save is in its own root; root's file and modes are as root's run left them.
    auto Racines = CreerRegistreFichiers(Machine.string(), Utilisateur.string());
    TValeurRegistre Date, Port;
    ASSERT_EQ(Racines->LireValeur(RR_Utilisateur, TEnvironnementControleur::CleConnexion, "Derniere Sauvegarde", Date),
              RG_Succes);
    EXPECT_TRUE(Date.Donnees.starts_with(FormatDateTime("dd/mm/yyyy", Now()))) << Date.Donnees;
    ASSERT_EQ(Racines->LireValeur(RR_Utilisateur, TEnvironnementControleur::CleConnexion, "Port UDP Serveur", Port),
              RG_Succes);
    EXPECT_EQ(Port.Donnees, std::to_string(E.PortUdp));
    EXPECT_EQ(Racines->LireValeur(RR_Utilisateur, TEnvironnementControleur::CleConnexion, "Port UDP Ecoute", Port),
              RG_ValeurAbsente);
    EXPECT_EQ(essai::LireFichier(Fichier), Avant);
    EXPECT_EQ(Mode(Machine), ModeDossier);
    EXPECT_EQ(Mode(Fichier), 0600u);
  }
}

}  // namespace
}  // namespace kz

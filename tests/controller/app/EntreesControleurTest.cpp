// What the built controller takes in from outside, seen from outside: the two files it reads at start
// when they are not files (a link that leads nowhere, a FIFO, a device), a settings store it cannot
// parse, a stop signal while it starts,
// a settings file of millions of entries, and a peer's station name that holds a line feed and a
// backslash. Also how the tests run it: a program that cannot start is reported at once, with why, and
// one run as another account reads the sanitizers' suppressions it is given.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "AideControleur.h"
#include "framework/CatalogueParametres.h"
#include "network/server/ClientEssai.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using Horloge = std::chrono::steady_clock;

// A field of /proc/<pid>/status ("VmHWM", "SigCgt"): its text after the colon, empty when absent.
std::string ChampStatut(pid_t Pid, const std::string& Nom) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/status");
  for (std::string Ligne; std::getline(F, Ligne);)
    if (Ligne.rfind(Nom + ":", 0) == 0) return Ligne.substr(Nom.size() + 1);
  return {};
}

// The peak of the process's resident memory, in KiB; 0 when it cannot be read.
long PicMemoireKio(pid_t Pid) { return std::atol(ChampStatut(Pid, "VmHWM").c_str()); }

// Whether the process catches that signal (its handler is installed).
bool SignalIntercepte(pid_t Pid, int Signal) {
  const std::string Masque = ChampStatut(Pid, "SigCgt");
  return !Masque.empty() && (std::stoull(Masque, nullptr, 16) >> (Signal - 1) & 1) != 0;
}

// What a start that must stop came to: its exit status, its log (Windows-1252) and the time it took
// from the launch and, when the program wrote it, from its first log line (written once its modules
// are loaded, just before the start: under the sanitizers most of the run is the loading before it).
struct TDemarrageArrete {
  int Code = -1;
  std::string Journal;
  std::chrono::milliseconds DepuisLancement{0};
  std::optional<std::chrono::milliseconds> DepuisPremiereLigne;
};

TDemarrageArrete AttendreArret(TControleur& Controleur, Horloge::time_point Lancement) {
  while (Controleur.Erreurs().find("fonctionne sans") == std::string::npos && Controleur.EnVie() &&
         Horloge::now() < Lancement + std::chrono::milliseconds(DelaiMs))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto PremiereLigne = Horloge::now();
  TDemarrageArrete Arret;
  Arret.Code = Controleur.Attendre();
  const auto Fin = Horloge::now();
  Arret.Journal = Utf8VersCp1252(Controleur.Erreurs());
  Arret.DepuisLancement = std::chrono::duration_cast<std::chrono::milliseconds>(Fin - Lancement);
  if (Arret.Journal.find("fonctionne sans") != std::string::npos)
    Arret.DepuisPremiereLigne = std::chrono::duration_cast<std::chrono::milliseconds>(Fin - PremiereLigne);
  return Arret;
}

std::string TexteDurees(const TDemarrageArrete& Arret) {
  return (Arret.DepuisPremiereLigne
              ? std::to_string(Arret.DepuisPremiereLigne->count()) + " ms after the first log line, "
              : std::string()) +
         std::to_string(Arret.DepuisLancement.count()) + " ms after the launch";
}

class EntreesControleur : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { essai::LibererAnnuaire(); }

  fs::path Parametres() const { return Env.Donnees / "controleur.txt"; }

  TEnvironnementControleur Env;
};

// Each of the two files the start reads, made a link that leads nowhere, a FIFO (nobody writes it) and
// a link to an endless device: the start stops at once with exit status 1, its log naming the file and
// what it is; nothing is served, and the path is left as it was (no new directory over the link, no
// copy of the device). Before, the dangling link gave a new directory, the FIFO held the start for
// ever (SIGTERM ignored) and the device was read as empty, then copied aside until the disk filled.
TEST_F(EntreesControleur, AFileThatIsNotAFileStopsTheStartAndIsNamed) {
  const struct {
    const char* Nom;
    std::function<void(const fs::path&)> Faire;
    const char* Genre;
  } Genres[] = {
      {"dangling link", [&](const fs::path& C) { fs::create_symlink(Env.Donnees / "nulle-part", C); },
       "un lien symbolique vers un chemin absent"},
      {"FIFO", [](const fs::path& C) { ASSERT_EQ(::mkfifo(C.c_str(), 0600), 0); }, "un tube nommé (FIFO)"},
      {"/dev/zero", [](const fs::path& C) { fs::create_symlink("/dev/zero", C); }, "un périphérique en mode caractère"},
  };
  for (const fs::path& Fichier : {Parametres(), Env.Annuaire()}) {
    for (const auto& G : Genres) {
      SCOPED_TRACE(Fichier.filename().string() + " : " + G.Nom);
      fs::remove_all(Parametres());
      fs::remove_all(Env.Annuaire());
      G.Faire(Fichier);
      const auto Type = fs::symlink_status(Fichier).type();
      const auto Debut = Horloge::now();
      TControleur Controleur({"-svc"}, Env.Environnement(), Env.Sortie("refus.txt"));
      const TDemarrageArrete Arret = AttendreArret(Controleur, Debut);
      EXPECT_EQ(Arret.Code, 1) << Arret.Journal;
      const std::string& Journal = Arret.Journal;
      EXPECT_NE(Journal.find(Fichier.string()), std::string::npos) << Journal;
      EXPECT_NE(Journal.find(std::string(G.Genre) + ", pas un fichier ordinaire"), std::string::npos) << Journal;
      EXPECT_NE(Journal.find("Le contrôleur ne démarre pas"), std::string::npos) << Journal;
      EXPECT_EQ(Journal.find("en service"), std::string::npos) << Journal;
      EXPECT_FALSE(TClientEssai().Connecter(Env.PortTcp));
      EXPECT_EQ(fs::symlink_status(Fichier).type(), Type);
      EXPECT_FALSE(fs::exists(Env.Donnees / "nulle-part"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(Env.Annuaire().string() + ".illisible")));
      std::cout << "[          ] " << Fichier.filename().string() << ", " << G.Nom << ": refused " << TexteDurees(Arret)
                << "\n";
    }
  }
}

// Every other file the start reads, as what it must not take for a file: the settings store's two roots
// and the language files as a FIFO nobody writes, the security settings and the user's store as a file
// of its own the controller may not read (mode 0000, the controller run as "nobody", which root's
// rights do not cover). Each stops the start with exit status 1, its log naming the file, what it is and, for the
// unreadable file, the system's reason; nothing is served and the file stays as it was. Before, a
// FIFO held the start for ever and an unreadable controleur.txt gave a controller serving on the
// defaults, without the file's rules. "nobody" runs the program through a folder it may reach (a hard
// link, or a copy on another file system): the build may lie where only root goes (a clone in /root,
// which is 0700).
TEST_F(EntreesControleur, EveryFileTheStartReadsIsReadOnlyWhenItCanBeAndIsNamedOtherwise) {
  essai::TDossierTemporaire Copie;
  const essai::TProgrammeSansDroits SansDroits = essai::ProgrammeSansDroits(Copie);
  if (!SansDroits.Refus.empty()) GTEST_SKIP() << SansDroits.Refus;
  const std::string& Programme = SansDroits.Programme;
  const auto Tube = [](const fs::path& C) {
    fs::remove(C);
    ASSERT_EQ(::mkfifo(C.c_str(), 0600), 0);
  };
  const auto Illisible = [](const fs::path& C) {
    if (!fs::exists(C)) std::ofstream(C) << "version 1.0;NiveauSecurite:4;\r\n";
    fs::permissions(C, fs::perms::none);
  };
  const std::string Tube1 = "est un tube nommé (FIFO), pas un fichier ordinaire : il n'est pas lu";
  const struct {
    const char* Nom;
    std::function<fs::path(TEnvironnementControleur&)> Fichier;
    std::function<void(const fs::path&)> Faire;
    bool SansDroits;
    std::string Texte;  // what the log says after the file's quoted path
  } Cas[] = {
      {"user store, FIFO", [](auto& E) { return fs::path(E.Dossier.Sous("utilisateur")) / "registre.kzr"; }, Tube,
       false, Tube1},
      {"machine store, FIFO", [](auto& E) { return fs::path(E.Dossier.Sous("machine")) / "registre.kzr"; }, Tube, false,
       Tube1},
      {"Config.lng, FIFO", [](auto& E) { return E.Donnees / "Config.lng"; }, Tube, false, Tube1},
      {"language module, FIFO", [](auto& E) { return E.Donnees / "Francais.kzl"; }, Tube, false, Tube1},
      {"controleur.txt, mode 0000", [](auto& E) { return E.Donnees / "controleur.txt"; }, Illisible, true,
       "est un fichier ordinaire illisible ("},
      {"user store, mode 0000", [](auto& E) { return fs::path(E.Dossier.Sous("utilisateur")) / "registre.kzr"; },
       Illisible, true, "est un fichier ordinaire illisible ("},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TEnvironnementControleur E;
    ASSERT_TRUE(E.Notification.Liee());
    const auto Variables = E.Environnement();
    const fs::path Fichier = C.Fichier(E);
    // Everything of the run is the account's, as a data folder of its own would be, the file made
    // unreadable too: a root of the store that belongs to another account is skipped instead.
    const std::optional<essai::TCompteSansDroits> Compte =
        C.SansDroits ? SansDroits.Compte : std::optional<essai::TCompteSansDroits>();
    C.Faire(Fichier);
    ASSERT_TRUE(essai::DonnerAuCompte(E.Dossier.Chemin(), Compte));
    const auto Type = fs::symlink_status(Fichier).type();
    const auto Debut = Horloge::now();
    TControleur Controleur({"-svc"}, SansDroits.Environnement(Variables), E.Sortie("refus.txt"), {}, Programme, Compte);
    const TDemarrageArrete Arret = AttendreArret(Controleur, Debut);
    EXPECT_EQ(Arret.Code, 1) << Arret.Journal;
    const std::string& Journal = Arret.Journal;
    const std::string Nomme = "\"" + Fichier.string() + "\" " + C.Texte;
    EXPECT_NE(Journal.find(Nomme), std::string::npos) << Journal;
    if (C.Texte.ends_with("(")) {
      // The system's reason, then the end of the sentence.
      const std::size_t Raison = Journal.find(Nomme) + Nomme.size();
      EXPECT_LT(Raison + 1, Journal.find(") : il n'est pas lu", Raison)) << Journal;
    }
    EXPECT_EQ(Journal.find("en service"), std::string::npos) << Journal;
    EXPECT_FALSE(TClientEssai().Connecter(E.PortTcp));
    EXPECT_EQ(fs::symlink_status(Fichier).type(), Type);
    std::cout << "[          ] " << C.Nom << ": refused " << TexteDurees(Arret) << "\n";
  }
}

// A program the tests run that cannot start (absent, not executable, or in a folder its account may
// not search, as a build in /root is for "nobody") ends with the status a shell gives, 127, and says
// why in its log; the test learns it as soon as the child has ended, not after the delay given to a
// start. Before, the check that the child still ran took its status away, and the test waited the
// whole delay for a status it then never had.
TEST(ControleurEnfant, AProgramThatCannotStartIsReportedAtOnceWithItsStatusAndWhy) {
  const std::optional<essai::TCompteSansDroits> Personne = essai::CompteSansDroits();
  const bool Racine = ::geteuid() == 0;
  essai::TDossierTemporaire Dossier;
  const auto Script = [](const fs::path& Chemin, fs::perms Droits) {
    std::ofstream(Chemin) << "#!/bin/sh\nexit 5\n";
    fs::permissions(Chemin, Droits);
  };
  const fs::perms Executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
  const struct {
    const char* Nom;
    fs::path Programme;
    bool SansDroits;
    int Statut;
    std::string Journal;
  } Cas[] = {
      {"a program that ends", Dossier.Chemin() / "fin", false, 5, ""},
      {"absent", Dossier.Chemin() / "absent", false, 127,
       "cannot run " + (Dossier.Chemin() / "absent").string() + ": No such file or directory\n"},
      {"not executable", Dossier.Chemin() / "texte", false, 127,
       "cannot run " + (Dossier.Chemin() / "texte").string() + ": Permission denied\n"},
      {"in root's folder, run as nobody", Dossier.Chemin() / "fin", true, 127,
       "cannot run " + (Dossier.Chemin() / "fin").string() + ": Permission denied\n"},
  };
  Script(Dossier.Chemin() / "fin", Executable);
  Script(Dossier.Chemin() / "texte", fs::perms::owner_read | fs::perms::owner_write);
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    if (C.SansDroits && !(Racine && Personne)) continue;  // only root may run a program as "nobody"
    const fs::path Journal = Dossier.Chemin() / "journal.txt";
    const auto Debut = Horloge::now();
    TControleur Enfant({}, {}, Journal, {}, C.Programme.string(),
                       C.SansDroits ? Personne : std::optional<essai::TCompteSansDroits>());
    while (Enfant.EnVie() && Horloge::now() < Debut + std::chrono::milliseconds(DelaiMs))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Enfant.Attendre(), C.Statut);
    EXPECT_LT(Horloge::now() - Debut, std::chrono::milliseconds(DelaiMs));
    EXPECT_EQ(Enfant.Erreurs(), C.Journal);
  }
}

// A program the tests run as another account ("nobody", as root) is given the sanitizers' suppressions
// where it may read them: the checkout's file lies where that account may not go (a clone in /root,
// mode 0700), and a sanitizer that cannot read its file ends the program with status 1, the status of
// a refusal, even after the program did its work well. Given through ProgrammeSansDroits, from the
// variables given to the program or from this process's environment, the file is a copy that account
// reads, the other options kept; named where the account may not read it, the program does not start
// and its log says which file (status 126). Before, the desktop program run as "nobody" from a clone in
// /root stopped well and ended with status 1, its sanitizer unable to read the suppressions.
TEST(ControleurEnfant, AProgramRunAsAnotherAccountReadsItsSanitizersSuppressions) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root runs a program as another account";
  essai::TDossierTemporaire Copie;
  const essai::TProgrammeSansDroits SansDroits = essai::ProgrammeSansDroits(Copie);
  if (!SansDroits.Refus.empty()) GTEST_SKIP() << SansDroits.Refus;
  const struct {
    const char* Variable;
    std::string Texte;  // what the sanitizer of that variable takes
    bool DansLEnvironnement;
  } Cas[] = {
      {"LSAN_OPTIONS", "leak:libdbus-1.so\n", false},
      {"ASAN_OPTIONS", "interceptor_via_lib:libabsente.so\n", true},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Variable);
    essai::TDossierTemporaire Ferme;  // mode 0700, as /root
    const fs::path Suppressions = Ferme.Chemin() / "sanitizer.supp";
    std::ofstream(Suppressions) << C.Texte;
    const char* Avant = std::getenv(C.Variable);
    const std::string Options = (Avant ? std::string(Avant) + ":" : "") + "suppressions=" + Suppressions.string();
    std::map<std::string, std::optional<std::string>> Variables;
    std::optional<essai::TVariableEnvironnement> Environnement;
    if (C.DansLEnvironnement)
      Environnement.emplace(C.Variable, Options);
    else
      Variables[C.Variable] = Options;

    TControleur Refuse({"--version"}, Variables, Ferme.Chemin() / "refus.txt", {}, SansDroits.Programme,
                       SansDroits.Compte);
    EXPECT_EQ(Refuse.Attendre(), 126);
    EXPECT_EQ(Refuse.Erreurs(),
              "cannot run as the account without rights: it may not read the sanitizer's "
              "suppressions " +
                  Suppressions.string() + ": Permission denied\n");

    const auto Donnees = SansDroits.Environnement(Variables);
    ASSERT_TRUE(Donnees.contains(C.Variable) && Donnees.at(C.Variable));
    const std::string& Donnee = *Donnees.at(C.Variable);
    const std::size_t Fichier = Donnee.rfind("suppressions=");
    ASSERT_NE(Fichier, std::string::npos) << Donnee;
    EXPECT_EQ(Donnee.substr(0, Fichier), Options.substr(0, Options.rfind("suppressions=")));
    const std::string CopieLue = Donnee.substr(Fichier + std::string("suppressions=").size());
    EXPECT_EQ(fs::path(CopieLue).parent_path(), Copie.Chemin());
    EXPECT_EQ(essai::SansDroitsDeRoot([&] { return essai::LireFichier(CopieLue); }), C.Texte);
    TControleur Lance({"--version"}, Donnees, Ferme.Chemin() / "version.txt", {}, SansDroits.Programme,
                      SansDroits.Compte);
    EXPECT_EQ(Lance.Attendre(), 0) << Lance.Erreurs();
    EXPECT_EQ(Lance.Erreurs().rfind("Contr\xc3\xb4leur KZ KALZANE 2008", 0), 0u) << Lance.Erreurs();
  }
}

// A settings store that holds a line it cannot parse stops the start as one it cannot read: exit
// status 1, the log naming the file and the line, nothing served, and the folder as it was (the file's
// bytes, no temporary file). Before, the start took it; every read then failed and the controller
// served on the defaults: the built-in default password, and the default ports instead of the
// machine root's.
TEST_F(EntreesControleur, ASettingsStoreThatCannotBeParsedStopsTheStartNamingTheLine) {
  for (const char* Racine : {"machine", "utilisateur"}) {
    SCOPED_TRACE(Racine);
    TEnvironnementControleur E;
    ASSERT_TRUE(E.Notification.Liee());
    const fs::path Fichier = fs::path(E.Dossier.Sous(Racine)) / "registre.kzr";
    // The machine root holds the ports already; the user's has nothing yet.
    std::string Texte = fs::exists(Fichier) ? essai::LireFichier(Fichier) : "KZREGISTRE 1\n[Software]\n\n";
    Texte += "ligne abimee sans egal\n";
    { std::ofstream(Fichier, std::ios::binary | std::ios::trunc) << Texte; }
    const auto Ligne = std::count(Texte.begin(), Texte.end(), '\n');
    const auto Contenu = [&] {
      std::vector<std::string> Noms;
      for (const auto& F : fs::directory_iterator(Fichier.parent_path())) Noms.push_back(F.path().filename());
      std::sort(Noms.begin(), Noms.end());
      return Noms;
    };
    const std::vector<std::string> Avant = Contenu();
    const auto Debut = Horloge::now();
    TControleur Controleur({"-svc"}, E.Environnement(), E.Sortie("endommage.txt"));
    const TDemarrageArrete Arret = AttendreArret(Controleur, Debut);
    EXPECT_EQ(Arret.Code, 1) << Arret.Journal;
    EXPECT_NE(Arret.Journal.find("Magasin de paramètres : \"" + Fichier.string() + "\" est endommagé, ligne " +
                                 std::to_string(Ligne) +
                                 " (une ligne sans « = ») : il n'est pas lu et reste tel quel. Le contrôleur ne "
                                 "démarre pas : corrigez cette ligne, ou retirez-le pour repartir des réglages par "
                                 "défaut."),
              std::string::npos)
        << Arret.Journal;
    EXPECT_EQ(Arret.Journal.find("en service"), std::string::npos) << Arret.Journal;
    EXPECT_FALSE(TClientEssai().Connecter(E.PortTcp));
    EXPECT_EQ(essai::LireFichier(Fichier), Texte);
    EXPECT_EQ(Contenu(), Avant);
  }
}

// A settings store past the 64 MiB a root's file may hold stops the start saying so, with its size and
// the bound, and the file as it was. Before, the log asked to "corrigez cette ligne" though no line
// was at fault.
TEST_F(EntreesControleur, ASettingsStoreTooLargeStopsTheStartSayingItsSize) {
  TEnvironnementControleur E;
  ASSERT_TRUE(E.Notification.Liee());
  const fs::path Fichier = fs::path(E.Dossier.Sous("machine")) / "registre.kzr";
  const std::uintmax_t Taille = (64u << 20) + 1;
  fs::resize_file(Fichier, Taille);  // sparse: nothing of it is read
  const auto Debut = Horloge::now();
  TControleur Controleur({"-svc"}, E.Environnement(), E.Sortie("volumineux.txt"));
  const TDemarrageArrete Arret = AttendreArret(Controleur, Debut);
  EXPECT_EQ(Arret.Code, 1) << Arret.Journal;
  EXPECT_NE(Arret.Journal.find("Magasin de paramètres : \"" + Fichier.string() + "\" est trop grand (" +
                               std::to_string(Taille) +
                               " octets, pour 67108864 au plus) : il n'est pas lu. Le contrôleur ne démarre pas : "
                               "mettez à sa place un magasin qu'il peut lire, ou retirez-le pour repartir des "
                               "réglages par défaut."),
            std::string::npos)
      << Arret.Journal;
  EXPECT_EQ(Arret.Journal.find("corrigez"), std::string::npos) << Arret.Journal;
  EXPECT_EQ(fs::file_size(Fichier), Taille);
}

// The settings store damaged while the controller runs (a line without "=" appended to the machine's
// root, which holds the scrambling key and the default password): what the start read holds, so SPR,
// made by the start with the default password, still logs in with the empty one; the stop's save of
// the connection settings, which the store refuses, is logged with the file and the line, the file is
// left as it is, and the stop ends with exit status 1. Before, the built-in password took over in
// silence (SPR refused) and the stop ended with 0 and nothing said.
TEST_F(EntreesControleur, ASettingsStoreDamagedWhileItRunsChangesNoPasswordAndItsRefusedSaveIsLogged) {
  {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    for (const TParametreStockeTexte* P :
         {&CatalogueParametres::MotDePasseParDefaut, &CatalogueParametres::CleCodageParDefaut}) {
      ASSERT_EQ(Registre->CreerCle(RR_Machine, P->Cle), RG_Succes);
      ASSERT_EQ(Registre->EcrireValeur(
                    RR_Machine, P->Cle, P->Nom,
                    ValeurRegistreChaine(P == &CatalogueParametres::MotDePasseParDefaut ? "Xq7!site" : "Wx9!")),
                RG_Succes);
    }
  }
  auto C = essai::DemarrerService(Env, "endommage-en-service.txt");
  const fs::path Fichier = fs::path(Env.Dossier.Sous("machine")) / "registre.kzr";
  const std::string Texte = essai::LireFichier(Fichier) + "ligne abimee sans egal\n";
  { std::ofstream(Fichier, std::ios::binary | std::ios::trunc) << Texte; }
  const auto Ligne = std::count(Texte.begin(), Texte.end(), '\n');

  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp));
  ASSERT_TRUE(A.AnnoncerHost(GP_Client, "POSTE-A"));
  EXPECT_EQ(A.Identifier(CodeSuperviseur, "", "", "", essai::CleConnexion(CodeSuperviseur, "", "", "")), 0);

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 1) << C->Erreurs();
  const std::string Journal = Utf8VersCp1252(C->Erreurs());
  EXPECT_NE(Journal.find("[erreur] Magasin de paramètres : enregistrement de "
                         "[Software\\\\Velmora\\\\Kalzane\\\\Controleur\\\\Connexion] impossible, \"" +
                         Fichier.string() + "\" est endommagé, ligne " + std::to_string(Ligne) +
                         " (une ligne sans « = ») : il n'est pas lu et reste tel quel."),
            std::string::npos)
      << Journal;
  EXPECT_EQ(essai::LireFichier(Fichier), Texte);
}

// A stop signal that comes while the controller starts (here while it loads a large directory) ends
// it, once the start is over, with the status of a stop (0) and before anything is served: no "ready"
// for the service manager, no "en service" line.
TEST_F(EntreesControleur, AStopSignalDuringTheStartEndsItBeforeAnythingIsServed) {
  // A directory the start takes a while to load.
  essai::OuvrirAnnuaire(Env.Annuaire());
  const std::string Chiffres = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  ASSERT_TRUE(BaseUtilisateurs::EnUneOperation([&] {
    for (const char A : Chiffres)
      for (const char B : Chiffres)
        for (const char C : std::string("0123456789"))
          if (!BaseUtilisateurs::CreerUtilisateur(std::string{A, B, C})) return false;
    return true;
  }));
  essai::LibererAnnuaire();

  while (Env.Notification.Recevoir(0)) {
  }
  TControleur Controleur({"-svc"}, Env.Environnement(), Env.Sortie("signal.txt"));
  // Sent as soon as the controller catches it: the start is then under way.
  const auto Fin = Horloge::now() + std::chrono::milliseconds(DelaiMs);
  while (!SignalIntercepte(Controleur.Pid(), SIGTERM) && Horloge::now() < Fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
  EXPECT_NE(Journal.find("Arrêt demandé pendant le démarrage"), std::string::npos) << Journal;
  EXPECT_EQ(Journal.find("en service"), std::string::npos) << Journal;
  std::optional<std::string> Message;
  while ((Message = Env.Notification.Recevoir(0))) EXPECT_NE(*Message, "READY=1");
}

// A settings file of 16 MiB of entries that are all set aside ("x;" eight million times): the start
// keeps the first ones' texts for the log and counts the rest. Its peak memory stays near that of a
// start on the default file (it was 577 MB above it when every entry was kept with its text).
TEST_F(EntreesControleur, ASettingsFileOfMillionsOfEntriesSetAsideCostsLittleMemory) {
  const auto PicAuDemarrage = [&](const char* Sortie) {
    auto C = essai::DemarrerService(Env, Sortie);
    const long Pic = PicMemoireKio(C->Pid());
    EXPECT_TRUE(C->Signaler(SIGTERM));
    EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
    return std::make_pair(Pic, Utf8VersCp1252(C->Erreurs()));
  };
  const auto [Reference, JournalReference] = PicAuDemarrage("reference.txt");
  ASSERT_GT(Reference, 0);
  std::string Texte = "version 1.0;";
  Texte.reserve(16u << 20);
  while (Texte.size() + 2 <= (16u << 20)) Texte += "x;";
  { std::ofstream(Parametres(), std::ios::binary | std::ios::trunc) << Texte; }
  const auto [Pic, Journal] = PicAuDemarrage("millions.txt");
  const long Entrees = static_cast<long>((Texte.size() - 12) / 2);
  EXPECT_NE(Journal.find(std::to_string(Entrees - 20) + " autres entrées refusées ou ignorées"), std::string::npos)
      << Journal.substr(0, 4000);
  std::cout << "[          ] peak memory: " << Reference / 1024 << " MiB; with " << Entrees
            << " entries set aside: " << Pic / 1024 << " MiB\n";
  // The line itself and the text it is read into account for a few times 16 MiB.
  EXPECT_LT(Pic - Reference, 160L * 1024) << Reference << " KiB, then " << Pic << " KiB";
}

// A line feed in a peer's station name, which the ban's line carries, is written as its code on that
// line: nothing the peer sends starts a log line of its own. The four characters that write a line
// feed out, which the peer sends after it, are written so that they cannot pass for one: the log's
// backslash is doubled.
TEST_F(EntreesControleur, ALineFeedAndABackslashInAStationNameAreLoggedUnambiguouslyOnOneLine) {
  auto C = essai::DemarrerService(Env, "poste.txt");
  const std::string Poste = "X\n\\x0A[erreur] FAUX";
  // At the default level, three failed identifications ban the station (3 x 100 points, limit 300).
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp));
  ASSERT_TRUE(A.AnnoncerHost(GP_Client, Poste));
  for (int K = 1; K <= 3; ++K) {
    const std::string Faux = "faux" + std::to_string(K);
    EXPECT_GT(A.Identifier("SPR", Faux, "", "", essai::CleConnexion("SPR", Faux, "", "")), 0) << K;
  }
  const std::string Attendu = "poste \"X\\x0A\\\\x0A[erreur] FAUX\"";
  EXPECT_TRUE(C->AttendreTexte(Attendu)) << C->Erreurs();
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  // The peer's text is only ever on the line that quotes it, escaped: it starts none.
  std::istringstream Lignes(C->Erreurs());
  for (std::string Ligne; std::getline(Lignes, Ligne);)
    if (Ligne.find("FAUX") != std::string::npos) {
      EXPECT_NE(Ligne.find(Attendu), std::string::npos) << Ligne;
    }
}

}  // namespace
}  // namespace kz

#pragma once
// The built controller in a child process for the tests that drive the real program: a stand-in for
// systemd's notification socket, the process with its own environment and its output in a file, and a
// data folder and settings roots of its own with the ports it must serve on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AideApplication.h"
#include "SansDroits.h"
#include "framework/MotDePasse.h"
#include "network/server/ClientEssai.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/SerializationUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/Registre.h"

extern char** environ;

namespace kz::essai {

namespace fs = std::filesystem;

// Start-up under the sanitizers takes a while.
inline constexpr int DelaiMs = 60000;

// A datagram socket standing for systemd's notification socket.
class TSocketNotification {
 public:
  explicit TSocketNotification(const fs::path& Chemin) : FChemin(Chemin.string()) {
    FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un Adresse = {};
    Adresse.sun_family = AF_UNIX;
    std::memcpy(Adresse.sun_path, FChemin.c_str(), FChemin.size() + 1);
    FLiee = ::bind(FSocket, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse) == 0;
  }
  ~TSocketNotification() { ::close(FSocket); }
  bool Liee() const { return FLiee; }
  const std::string& Chemin() const { return FChemin; }

  // The next datagram within the delay.
  std::optional<std::string> Recevoir(int Millisecondes) {
    pollfd Attente = {FSocket, POLLIN, 0};
    if (::poll(&Attente, 1, Millisecondes) != 1) return std::nullopt;
    char Tampon[512];
    const ssize_t Lus = ::recv(FSocket, Tampon, sizeof Tampon, 0);
    if (Lus < 0) return std::nullopt;
    return std::string(Tampon, static_cast<std::size_t>(Lus));
  }

 private:
  std::string FChemin;
  int FSocket = -1;
  bool FLiee = false;
};

// Whether a variable holds a sanitizer's options (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS, TSAN_OPTIONS...).
inline bool OptionsSanitizer(const std::string& Nom) { return Nom.ends_with("SAN_OPTIONS"); }

// A sanitizer's options with each suppressions file they name replaced by what Remplacer gives for it
// (the options are separated by ':', ',' or blanks, as the sanitizers read them).
template <typename TRemplacer>
std::string RemplacerSuppressions(const std::string& Options, TRemplacer&& Remplacer) {
  static constexpr const char* Separateurs = ":, \t\r\n";
  static constexpr std::string_view Cle = "suppressions=";
  std::string Resultat;
  for (std::size_t Debut = 0; Debut < Options.size();) {
    const std::size_t Fin = std::min(Options.find_first_of(Separateurs, Debut), Options.size());
    const std::string Option = Options.substr(Debut, Fin - Debut);
    Resultat += Option.starts_with(Cle) ? std::string(Cle) + Remplacer(Option.substr(Cle.size())) : Option;
    if (Fin < Options.size()) Resultat += Options[Fin];
    Debut = Fin + 1;
  }
  return Resultat;
}

// The controller in a child process, its standard error in a file (its standard output too, unless
// a file of its own is given). A program that ends with a sanitizer's report fails the test, whatever
// status the test expects of it: a report's status (1) must not pass for the program's own refusal.
class TControleur {
 public:
  // Programme: the built program unless another one (an installed copy) is named.
  // Compte: the user the program runs as (SansDroits.h), this process's when not given.
  TControleur(const std::vector<std::string>& Arguments, const std::map<std::string, std::optional<std::string>>& Env,
              const fs::path& Erreurs, const fs::path& Sortie = {}, const std::string& Programme = KZ_CONTROLEUR,
              const std::optional<TCompteSansDroits>& Compte = std::nullopt)
      : FErreurs(Erreurs) {
    std::map<std::string, std::string> Variables;
    for (char** E = environ; *E; ++E) {
      const std::string Ligne = *E;
      const auto Egal = Ligne.find('=');
      if (Egal != std::string::npos) Variables[Ligne.substr(0, Egal)] = Ligne.substr(Egal + 1);
    }
    for (const auto& [Nom, Valeur] : Env) {
      if (Valeur)
        Variables[Nom] = *Valeur;
      else
        Variables.erase(Nom);
    }
    std::vector<std::string> Lignes;
    for (const auto& [Nom, Valeur] : Variables) Lignes.push_back(Nom + "=" + Valeur);
    // The sanitizers' suppressions files, which the account must read (ProgrammeSansDroits).
    std::vector<std::string> Suppressions;
    for (const auto& [Nom, Valeur] : Variables)
      if (OptionsSanitizer(Nom))
        RemplacerSuppressions(Valeur, [&](const std::string& Chemin) { return Suppressions.emplace_back(Chemin); });
    std::vector<char*> Envp;
    for (auto& L : Lignes) Envp.push_back(L.data());
    Envp.push_back(nullptr);
    std::vector<std::string> Args = {Programme};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (auto& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);

    FPid = ::fork();
    if (FPid == 0) {
      const int Fd = ::open(FErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (Fd >= 0) {
        ::dup2(Fd, STDERR_FILENO);
        ::dup2(Fd, STDOUT_FILENO);
      }
      if (!Sortie.empty())
        if (const int FdSortie = ::open(Sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); FdSortie >= 0)
          ::dup2(FdSortie, STDOUT_FILENO);
      // A child that cannot start says why in its output, and ends with the status a shell would give.
      if (Compte && !DevenirSansDroits(*Compte)) {
        Dire({"cannot run as the account without rights: ", ::strerrordesc_np(errno), "\n"});
        ::_exit(126);
      }
      // A file the sanitizer cannot read ends the program with 1 at its exit, after it did its work.
      for (const std::string& Fichier : Suppressions)
        if (Compte && ::access(Fichier.c_str(), R_OK) != 0) {
          Dire({"cannot run as the account without rights: it may not read the sanitizer's suppressions ",
                Fichier.c_str(), ": ", ::strerrordesc_np(errno), "\n"});
          ::_exit(126);
        }
      ::execve(Argv[0], Argv.data(), Envp.data());
      Dire({"cannot run ", Argv[0], ": ", ::strerrordesc_np(errno), "\n"});
      ::_exit(127);
    }
  }
  ~TControleur() {
    if (FPid > 0 && !FTermine) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }

  pid_t Pid() const { return FPid; }
  bool Signaler(int Signal) { return !FTermine && ::kill(FPid, Signal) == 0; }
  // The exit status, or -1 for a death by signal or after the delay.
  int Attendre(int Millisecondes = DelaiMs) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (!FTermine && EnVie() && std::chrono::steady_clock::now() < Fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FTermine ? FStatut : -1;
  }
  // Whether the process still runs; once it has ended, Attendre gives its status at once.
  bool EnVie() {
    if (FTermine) return false;
    int Etat = 0;
    const pid_t Fini = ::waitpid(FPid, &Etat, WNOHANG);
    if (Fini == 0) return true;
    FTermine = true;
    FStatut = Fini == FPid && WIFEXITED(Etat) ? WEXITSTATUS(Etat) : -1;
    const std::string Sortie = Erreurs();
    if (Sortie.find("Sanitizer") != std::string::npos || Sortie.find(": runtime error: ") != std::string::npos)
      ADD_FAILURE() << "the program ended (status " << FStatut << ") with a sanitizer's report:\n" << Sortie;
    return false;
  }
  // Waits until its output holds Texte (false after the delay, or once it ended without it).
  bool AttendreTexte(const std::string& Texte, int Millisecondes = DelaiMs) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    for (;;) {
      if (Erreurs().find(Texte) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= Fin || FTermine || !EnVie())
        return Erreurs().find(Texte) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string Erreurs() const {
    std::ifstream F(FErreurs);
    std::stringstream S;
    S << F.rdbuf();
    return S.str();
  }

 private:
  // Writes the pieces to the standard error of a child just forked (no allocation there).
  static void Dire(std::initializer_list<const char*> Morceaux) {
    for (const char* Morceau : Morceaux)
      if (Morceau && ::write(STDERR_FILENO, Morceau, std::strlen(Morceau)) < 0) return;
  }

  fs::path FErreurs;
  pid_t FPid = -1;
  bool FTermine = false;
  int FStatut = -1;
};

// The first arguments of unshare that give a program the namespaces Espaces names ("--net", "--mount"...)
// of its own. Root needs nothing more, and asks for no user namespace: a chroot refuses one even to
// root. Another user cannot make the others without one, in which it is root (-r), where the system
// allows it.
inline std::vector<std::string> EspacesPropres(std::initializer_list<const char*> Espaces) {
  std::vector<std::string> Arguments;
  if (::geteuid() != 0) Arguments.push_back("-r");
  Arguments.insert(Arguments.end(), Espaces.begin(), Espaces.end());
  return Arguments;
}

// The arguments of unshare (the program of a TControleur) that run Programme as a service in a network
// namespace of its own (EspacesPropres), its loopback brought up by ip (iproute2): looked for in the
// PATH and in /usr/sbin and /sbin, which a user's PATH may lack. The shell is named sh in its messages;
// it ends with 98 without ip, with 97 when ip is refused.
inline std::vector<std::string> ArgumentsEspaceReseau(const std::string& Programme = KZ_CONTROLEUR) {
  std::vector<std::string> Arguments = EspacesPropres({"--net"});
  Arguments.insert(Arguments.end(), {"/bin/sh", "-c",
                                     "PATH=\"$PATH:/usr/sbin:/sbin\"; command -v ip >/dev/null || exit 98; "
                                     "ip link set lo up || exit 97; exec \"$1\" -svc",
                                     "sh", Programme});
  return Arguments;
}

// Why a controller started with ArgumentsEspaceReseau, and ended, had no network namespace to run in;
// nothing when it ended for another reason.
inline std::optional<std::string> SansEspaceReseau(TControleur& C) {
  if (C.EnVie()) return std::nullopt;
  const int Statut = C.Attendre();
  if (Statut == 98)
    return "the command ip is not installed (package iproute2, which scripts/install-deps.sh installs): nothing "
           "brings up the loopback of a network namespace";
  if (Statut == 97 || C.Erreurs().find("unshare:") != std::string::npos)
    return "no network namespace here: " + C.Erreurs();
  return std::nullopt;
}

// Whether / is a mount point, as this process's mount table says; a chroot's root is often a mere folder.
inline bool RacineMontee() {
  std::ifstream Table("/proc/self/mountinfo");
  if (!Table) return true;  // no table to tell: nothing to say
  // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...": the fifth field.
  for (std::string Id, Parent, Peripherique, Racine, Point, Reste;
       Table >> Id >> Parent >> Peripherique >> Racine >> Point; std::getline(Table, Reste))
    if (Point == "/") return true;
  return false;
}

// Why a program run by a test may not be given a mount namespace whose mounts stay private (so that what
// it mounts there, a /run or a small file system, is not the machine's), as unshare says it; empty when
// it may (with EspacesPropres({"--mount", "--propagation", "private"})). Another user than root needs a
// user namespace, which the system may refuse; as root in a root that is not a mount point the
// namespace is made, but its root's propagation cannot be changed (only a mount point has one), which
// unshare reports as "Invalid argument".
inline std::string SansEspaceDeMontage() {
  std::string Commande = "unshare";
  for (const std::string& Argument : EspacesPropres({"--mount", "--propagation", "private"}))
    Commande += " " + Argument;
  FILE* Sortie = ::popen((Commande + " true 2>&1").c_str(), "r");
  if (!Sortie) return "unshare could not be started";
  std::string Texte;
  char Tampon[256];
  for (size_t Lus; (Lus = std::fread(Tampon, 1, sizeof Tampon, Sortie)) > 0;) Texte.append(Tampon, Lus);
  if (::pclose(Sortie) == 0) return {};
  while (!Texte.empty() && (Texte.back() == '\n' || Texte.back() == ' ')) Texte.pop_back();
  if (Texte.empty()) Texte = "unshare failed";
  if (::geteuid() != 0) return Texte + " (this user may not have a user namespace here; as root the test needs none)";
  if (!RacineMontee())
    return Texte + " (/ is not a mount point, as in a chroot, and only a mount point's propagation can be made " +
           "private: what the test mounts would reach the machine's mounts)";
  return Texte;
}

// Everything a controller started by a test needs of its own: a data folder holding the language files
// the build makes, a lock folder, both settings roots, a notification socket, and UDP and TCP ports
// reserved for it as long as the environment lives (the controller may be started again on them),
// written to the connection settings the controller reads at start.
class TEnvironnementControleur {
 public:
  TEnvironnementControleur() {
    fs::create_directories(Donnees);
    fs::permissions(Donnees, fs::perms::owner_all);  // as the controller makes it
    for (const char* Fichier : {"Config.lng", "Francais.kzl"})
      fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / Fichier, Donnees / Fichier);
    EcrireParametre("Port UDP Serveur", std::to_string(PortUdp));
    EcrireParametre("Port TCP Serveur", std::to_string(PortTcp));
  }

  // A connection setting (a text) in the machine's root, where the controller reads it when neither
  // root has a save date.
  void EcrireParametre(const std::string& Nom, const std::string& Texte) {
    auto Registre = CreerRegistreFichiers(Dossier.Sous("machine"), Dossier.Sous("utilisateur"));
    ASSERT_EQ(Registre->CreerCle(RR_Machine, CleConnexion), RG_Succes);
    ASSERT_EQ(Registre->EcrireValeur(RR_Machine, CleConnexion, Nom, TValeurRegistre{VR_Chaine, Texte}), RG_Succes);
  }
  void EcrireParametreEntier(const std::string& Nom, int32_t Valeur) {
    auto Registre = CreerRegistreFichiers(Dossier.Sous("machine"), Dossier.Sous("utilisateur"));
    ASSERT_EQ(Registre->CreerCle(RR_Machine, CleConnexion), RG_Succes);
    std::string Octets(4, '\0');
    for (int i = 0; i < 4; ++i)
      Octets[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(Valeur) >> (8 * i));
    ASSERT_EQ(Registre->EcrireValeur(RR_Machine, CleConnexion, Nom, TValeurRegistre{VR_Entier, Octets}), RG_Succes);
  }
  // The setting as the controller left it in either root (the user's first), or nothing.
  std::optional<std::string> LireParametre(TypeRacineRegistre Racine, const std::string& Nom) {
    auto Registre = CreerRegistreFichiers(Dossier.Sous("machine"), Dossier.Sous("utilisateur"));
    TValeurRegistre Valeur;
    if (Registre->LireValeur(Racine, CleConnexion, Nom, Valeur) != RG_Succes) return std::nullopt;
    return Valeur.Donnees;
  }

  // The security settings of that level in the data folder, every address admitted unless banned.
  void EcrireNiveauSecurite(int Niveau) const {
    std::ofstream(Donnees / "controleur.txt")
        << "version 1.0;NiveauSecurite:" << Niveau
        << ";BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;\r\n";
  }

  std::map<std::string, std::optional<std::string>> Environnement(bool AvecNotification = true) {
    return {{"KZ_DONNEES", Donnees.string()},
            {"KZ_VERROUS", Dossier.Sous("verrous")},
            {"KZ_REGISTRE_MACHINE", Dossier.Sous("machine")},
            {"KZ_REGISTRE_UTILISATEUR", Dossier.Sous("utilisateur")},
            {"NOTIFY_SOCKET", AvecNotification ? std::optional<std::string>(Notification.Chemin()) : std::nullopt},
            {"LANG", "fr_FR.UTF-8"},
            // Headless whatever the machine: the desktop tests give a display of their own.
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"QT_QPA_PLATFORM", std::nullopt}};
  }
  fs::path Sortie(const char* Nom) const { return Dossier.Chemin() / Nom; }
  // The user directory's file.
  fs::path Annuaire() const { return Donnees / "DudEzuDI2008.Profils"; }

  static constexpr const char* CleConnexion = "Software\\Velmora\\Kalzane\\Controleur\\Connexion";

  TDossierTemporaire Dossier;
  fs::path Donnees = Dossier.Chemin() / "donnees";
  TSocketNotification Notification{Dossier.Chemin() / "notify"};
  TPortReserve ReserveUdp{SOCK_DGRAM};
  TPortReserve ReserveTcp{SOCK_STREAM};
  const uint16_t PortUdp = ReserveUdp.Port();
  const uint16_t PortTcp = ReserveTcp.Port();
};

// The built program as an account without rights runs it (SansDroits.h): as root, "nobody", through a
// folder of Copie it may reach (a hard link, or a copy on another file system), since the build and the
// sources may lie where only root goes (a clone in /root, which is 0700); otherwise this process's
// account and the program where it is. Whatever else the program needs of the checkout goes there too:
// its environment is given through Environnement. Refus: why it cannot be run so (the test then skips),
// empty otherwise.
struct TProgrammeSansDroits {
  std::string Programme = KZ_CONTROLEUR;
  std::optional<TCompteSansDroits> Compte;
  std::string Refus;
  fs::path Dossier;  // the folder the account reaches, with the program in it

  // Variables (what TControleur is given) with the sanitizers' suppressions files they name, or this
  // process's environment does, copied into Dossier, where the account reads them; as they are when the
  // program runs as this process's account.
  std::map<std::string, std::optional<std::string>> Environnement(
      std::map<std::string, std::optional<std::string>> Variables) const {
    if (!Compte) return Variables;
    for (char** E = environ; *E; ++E) {
      const std::string Ligne = *E;
      const std::string Nom = Ligne.substr(0, Ligne.find('='));
      if (OptionsSanitizer(Nom) && !Variables.contains(Nom)) Variables[Nom] = Ligne.substr(Nom.size() + 1);
    }
    for (auto& [Nom, Valeur] : Variables)
      if (OptionsSanitizer(Nom) && Valeur)
        Valeur = RemplacerSuppressions(*Valeur, [&](const std::string& Chemin) {
          const fs::path Copie = Dossier / (Nom + "." + fs::path(Chemin).filename().string());
          fs::copy_file(Chemin, Copie, fs::copy_options::overwrite_existing);
          fs::permissions(
              Copie, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
          return Copie.string();
        });
    return Variables;
  }
};
inline TProgrammeSansDroits ProgrammeSansDroits(const TDossierTemporaire& Copie) {
  TProgrammeSansDroits P;
  if (::geteuid() != 0) return P;
  P.Dossier = Copie.Chemin();
  P.Compte = CompteSansDroits();
  if (!P.Compte) {
    P.Refus = "no account \"nobody\" to run the controller without root's rights";
    return P;
  }
  fs::permissions(Copie.Chemin(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  P.Programme = (Copie.Chemin() / "controleur").string();
  std::error_code Lien;
  fs::create_hard_link(KZ_CONTROLEUR, P.Programme, Lien);
  if (Lien) fs::copy_file(KZ_CONTROLEUR, P.Programme);
  const std::optional<std::string> Refus = SansDroitsDeRoot(
      [&] { return ::access(P.Programme.c_str(), X_OK) == 0 ? std::string() : ::strerrordesc_np(errno); });
  if (!Refus)
    P.Refus = "the check of what \"nobody\" may run did not end";
  else if (!Refus->empty())
    P.Refus = "\"nobody\" may not run the program from " + Copie.Chemin().string() + ": " + *Refus;
  return P;
}

// Everything under Dossier, and Dossier, made the account's, as the folders of its own would be; false
// when a change of owner was refused. Nothing without an account (the tests run as it already).
inline bool DonnerAuCompte(const fs::path& Dossier, const std::optional<TCompteSansDroits>& Compte) {
  if (!Compte) return true;
  for (const auto& Entree : fs::recursive_directory_iterator(Dossier))
    if (::lchown(Entree.path().c_str(), Compte->Uid, Compte->Gid) != 0) return false;
  return ::chown(Dossier.c_str(), Compte->Uid, Compte->Gid) == 0;
}

// The resident memory of a process, in KiB (0 when it cannot be read).
inline long MemoireResidente(pid_t Pid) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/status");
  std::string Ligne;
  while (std::getline(F, Ligne))
    if (Ligne.rfind("VmRSS:", 0) == 0) return std::atol(Ligne.c_str() + 6);
  return 0;
}

// How many times Motif occurs in Texte.
inline std::size_t Occurrences(const std::string& Texte, const std::string& Motif) {
  std::size_t N = 0;
  for (std::size_t P = Texte.find(Motif); P != std::string::npos; P = Texte.find(Motif, P + 1)) ++N;
  return N;
}

// Starts the controller as a service and waits until it says it is ready (what earlier runs told the
// notification socket is left behind first).
inline std::unique_ptr<TControleur> DemarrerService(TEnvironnementControleur& Env, const char* Sortie) {
  while (Env.Notification.Recevoir(0)) {
  }
  auto C = std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Env.Environnement(), Env.Sortie(Sortie));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C->Erreurs();
  return C;
}

// The directory a test opened in this process (to make a file before a start): closed, no path, the
// tables gone.
inline void LibererAnnuaire() {
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
  BaseUtilisateurs::Finaliser();
}

// The directory file at that path loaded in this process, as a start loads it (a new directory when
// there is none), whatever directory the process had open before: to prepare what the program loads,
// or to read what it wrote.
inline void OuvrirAnnuaire(const fs::path& Chemin) {
  LibererAnnuaire();
  BaseUtilisateurs::Initialiser();
  DefinirCheminBaseUtilisateurs(Chemin.string());
  const TOuEchec<> Charge = ChargerBaseUtilisateurs();
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
}

// In the directory open in this process: the user of that code gets that clear password.
inline void DonnerMotDePasse(const std::string& Code, const std::string& MotDePasse) {
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code));
  TypeUtilisateur Utilisateur = BaseUtilisateurs::UtilisateurCourant();
  Utilisateur.MotDePasse = TMotDePasse(MotDePasse).Code();
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Utilisateur));
}

// In the directory open in this process: a server profile "Compta" and a user of that code and clear
// password holding the administration profile on it. The profile's identifier.
// The user a CM_ENVOYER_UTILISATEUR of the directory carries, its texts scrambled.
inline TypeUtilisateurCrypte UtilisateurRecu(const TOrdreRecu& O) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  Flux->WriteBuffer(O.Donnees.data(), static_cast<int32_t>(O.Donnees.size()));
  Flux->SetPosition(0);
  TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
  S->Lire(Flux.get());
  TypeUtilisateurCrypte U;
  S->Copier(U);
  return U;
}

inline uint32_t AjouterAdministrateurCompta(const std::string& Code, const std::string& MotDePasse) {
  if (!BaseUtilisateurs::SelectionnerGroupeAdministration()) ADD_FAILURE() << "no administration profile";
  const uint32_t Administration = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  TypeProfilServeur Profil;
  BaseUtilisateurs::InitialiserProfilServeur(Profil);
  Profil.Nom = "Compta";
  Profil.PortTcp = "50001";
  EXPECT_TRUE(BaseUtilisateurs::CreerProfilServeur(Profil));
  const uint32_t Compta = BaseUtilisateurs::ProfilServeurCourant().Ident;
  EXPECT_TRUE(BaseUtilisateurs::CreerUtilisateur(Code));
  TypeUtilisateur Utilisateur = BaseUtilisateurs::UtilisateurCourant();
  Utilisateur.MotDePasse = TMotDePasse(MotDePasse).Code();
  EXPECT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Utilisateur));
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Utilisateur.Ident, Administration, Compta);
  return Compta;
}

}  // namespace kz::essai

/*
 * Runs the controller as a child process in a folder of its own and drives many client connections
 * to it from one epoll loop. The controller's files and settings are written at construction, then
 * a start waits for a readiness datagram and a stop for the exit status. Each client is a state
 * machine: Connecter resets it and opens its socket, Executer reads a batch of sockets, Lire cuts
 * the bytes into frames, and Avancer hands them to Traiter, which answers and moves to the next
 * step. The epoll set holds plain pointers to the clients, so a client must stay at its address
 * while its socket is registered.
 */
#include "PiloteControleur.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "framework/CatalogueParametres.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Octets.h"

extern char** environ;

namespace kz::banc {

namespace fs = std::filesystem;

namespace {

// Longest body accepted after the 6-byte header, 10 MiB. A larger length is taken as a broken
// stream, not waited for.
constexpr uint32_t LimiteTrame = 10485760;

TBloc Hasard() {
  TBloc B{};
  RAND_bytes(B.data(), static_cast<int>(B.size()));
  return B;
}

}  // namespace

// Answers the soft limit reached, which may be below Besoin, or 0 when it cannot be read. Raising
// the hard limit needs privilege, so a refusal is passed over: with soft 1024, hard 4096 and
// Besoin 65536, an ordinary user gets 4096.
uint64_t LeverLimiteDescripteurs(uint64_t Besoin) {
  rlimit Limite{};
  if (::getrlimit(RLIMIT_NOFILE, &Limite) != 0) return 0;
  if (Limite.rlim_max < Besoin) {
    const rlimit Voulue{Besoin, Besoin};
    if (::setrlimit(RLIMIT_NOFILE, &Voulue) == 0) ::getrlimit(RLIMIT_NOFILE, &Limite);
  }
  if (Limite.rlim_cur < Limite.rlim_max) {
    Limite.rlim_cur = Limite.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &Limite);
    ::getrlimit(RLIMIT_NOFILE, &Limite);
  }
  return Limite.rlim_cur;
}

// ---------------------------------------------------------------------------------------------------
// The controller

TControleurBanc::TControleurBanc(const std::string& Dossier, const TReglagesControleur& Reglages)
    : FDossier(Dossier),
      FProgramme(Reglages.Programme.empty() ? std::string(KZ_CONTROLEUR) : Reglages.Programme),
      FDonnees(Dossier + "/donnees"),
      FSortie(Dossier + "/controleur.log") {
  // These are the four folders Demarrer hands to the child through its environment. A failure to
  // create one or to copy a file throws, and the caller must catch it.
  for (const char* Sous : {"donnees", "verrous", "machine", "utilisateur"})
    fs::create_directories(FDossier + "/" + Sous);
  for (const char* Fichier : {"Config.lng", "Francais.kzl"})
    fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / Fichier, fs::path(FDonnees) / Fichier,
                  fs::copy_options::overwrite_existing);
  // Level 1 bans nobody and lets a thousand connections come from one address: the load is the
  // benchmark's own, not an attack.
  std::ofstream(FDonnees + "/controleur.txt")
      << "version 1.0;NiveauSecurite:1;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;\r\n";

  // Written through the same kind of store and in the same two folders that the child will open,
  // so it must be done before Demarrer.
  auto Registre = CreerRegistreFichiers(FDossier + "/machine", FDossier + "/utilisateur");
  namespace C = CatalogueParametres;
  Registre->CreerCle(RR_Machine, C::CleConnexion);
  Registre->EcrireValeur(RR_Machine, C::CleConnexion, C::PortUdpServeur.Nom,
                         TValeurRegistre{VR_Chaine, std::to_string(FPortUdp)});
  Registre->EcrireValeur(RR_Machine, C::CleConnexion, C::PortTcpServeur.Nom,
                         TValeurRegistre{VR_Chaine, std::to_string(FPortTcp)});
  // A value below -1 leaves the setting unwritten; -1 and above are stored as the four bytes of
  // the integer.
  if (Reglages.Travailleurs >= -1) {
    TEcrivainOctets Valeur;
    Valeur.EcrireI32(Reglages.Travailleurs);
    Registre->CreerCle(RR_Machine, C::TravailleursReseau.Cle);
    Registre->EcrireValeur(RR_Machine, C::TravailleursReseau.Cle, C::TravailleursReseau.Nom,
                           TValeurRegistre{VR_Entier, std::string(Valeur.Octets().begin(), Valeur.Octets().end())});
  }

  FCheminNotification = FDossier + "/notify";
  // Readiness comes as in the systemd notification protocol: the child sends a datagram to the
  // socket named by NOTIFY_SOCKET.
  FNotification = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un Adresse{};
  Adresse.sun_family = AF_UNIX;
  // The path must fit with its terminating zero. On Linux sun_path has 108 bytes, so 107
  // characters pass and 108 do not.
  if (FCheminNotification.size() < sizeof Adresse.sun_path) {
    std::memcpy(Adresse.sun_path, FCheminNotification.c_str(), FCheminNotification.size() + 1);
    if (::bind(FNotification, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse) != 0) {
      ::close(FNotification);
      // The constructor does not throw for this; Demarrer sees the -1 and reports the path.
      FNotification = -1;
    }
  } else {
    ::close(FNotification);
    FNotification = -1;
  }
}

TControleurBanc::~TControleurBanc() {
  Tuer();
  if (FNotification >= 0) ::close(FNotification);
}

std::string TControleurBanc::CheminAnnuaire() const { return FDonnees + "/DudEzuDI2008.Profils"; }

// SIGKILL cannot be caught, so the blocking wait ends, and it reaps the child so that no zombie
// stays. A second call does nothing.
void TControleurBanc::Tuer() {
  // This test must stay ahead of kill, for which -1 means every process that may be signalled and
  // 0 the caller's own group.
  if (FPid <= 0) return;
  ::kill(FPid, SIGKILL);
  ::waitpid(FPid, nullptr, 0);
  FPid = -1;
}

// Also reaps a child that has ended, which uses up its exit status. Arreter then finds no process
// and answers true.
bool TControleurBanc::EnVie() {
  if (FPid <= 0) return false;
  int Etat = 0;
  if (::waitpid(FPid, &Etat, WNOHANG) != FPid) return true;
  FPid = -1;
  return false;
}

std::string TControleurBanc::DernieresLignes() const {
  std::ifstream F(FSortie);
  std::deque<std::string> Lignes;
  for (std::string L; std::getline(F, L);) {
    Lignes.push_back(L);
    // Keeps a sliding window of the last four lines, enough to explain a failure in one message.
    if (Lignes.size() > 4) Lignes.pop_front();
  }
  std::string Texte;
  for (const std::string& L : Lignes) Texte += (Texte.empty() ? "" : " | ") + L;
  return Texte.empty() ? "(no output)" : Texte;
}

// Prepares the environment, forks, then waits for readiness, the child's end or the time limit. On
// failure FErreur holds the reason and no child is left running.
bool TControleurBanc::Demarrer(double DelaiS) {
  if (FNotification < 0) {
    FErreur = "notification socket could not be bound at " + FCheminNotification;
    return false;
  }
  // All strings and pointer arrays are built before the fork, so that the child allocates nothing
  // before execve. The map lets the values below replace inherited ones without duplicates.
  std::map<std::string, std::string> Variables;
  for (char** E = environ; *E; ++E) {
    const std::string Ligne = *E;
    const auto Egal = Ligne.find('=');
    // Only the first equals sign separates, so a value may contain others.
    if (Egal != std::string::npos) Variables[Ligne.substr(0, Egal)] = Ligne.substr(Egal + 1);
  }
  Variables["KZ_DONNEES"] = FDonnees;
  Variables["KZ_VERROUS"] = FDossier + "/verrous";
  Variables["KZ_REGISTRE_MACHINE"] = FDossier + "/machine";
  Variables["KZ_REGISTRE_UTILISATEUR"] = FDossier + "/utilisateur";
  Variables["NOTIFY_SOCKET"] = FCheminNotification;
  Variables["LANG"] = "fr_FR.UTF-8";
  std::vector<std::string> Lignes;
  for (const auto& [Nom, Valeur] : Variables) Lignes.push_back(Nom + "=" + Valeur);
  std::vector<char*> Envp;
  // These pointers lead into the strings of Lignes, which must not grow or change until execve has
  // used them.
  for (auto& L : Lignes) Envp.push_back(L.data());
  Envp.push_back(nullptr);
  std::string Programme = FProgramme, Option = "-svc";
  char* Argv[] = {Programme.data(), Option.data(), nullptr};

  // Taken before the fork, for the child to compare with.
  const pid_t Parent = ::getpid();
  FPid = ::fork();
  if (FPid < 0) {
    FErreur = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (FPid == 0) {
    // The controller never outlives the benchmark, even one stopped by its overall limit.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, its death signal will not come; a changed
    // parent shows it, and the child leaves.
    if (::getppid() != Parent) ::_exit(126);
    // Truncated at each start, so the lines quoted in an error come from this run. If it cannot be
    // opened, the child keeps the benchmark's own output.
    const int Fd = ::open(FSortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (Fd >= 0) {
      ::dup2(Fd, STDOUT_FILENO);
      ::dup2(Fd, STDERR_FILENO);
    }
    ::execve(Argv[0], Argv, Envp.data());
    ::_exit(127);
  }
  const auto Debut = THorloge::now();
  while (Secondes(Debut) < DelaiS) {
    pollfd Attente{FNotification, POLLIN, 0};
    // The short wait lets a child that died be noticed within about 50 ms instead of at the time
    // limit.
    if (::poll(&Attente, 1, 50) == 1) {
      char Tampon[512];
      const ssize_t N = ::recv(FNotification, Tampon, sizeof Tampon, 0);
      // A notification may hold several assignments, so the text is searched. Messages without
      // this one are ignored.
      if (N > 0 && std::string(Tampon, static_cast<std::size_t>(N)).find("READY=1") != std::string::npos) return true;
    }
    if (!EnVie()) {
      FErreur = "the controller ended before it was ready: " + DernieresLignes();
      return false;
    }
  }
  FErreur =
      "the controller was not ready within " + std::to_string(static_cast<int>(DelaiS)) + " s: " + DernieresLignes();
  // A late child is killed, so it holds no port or file when the caller goes on.
  Tuer();
  return false;
}

// Asks for an orderly stop and succeeds only on exit status 0, or when no child is running. One
// that overruns the limit is killed and counts as a failure.
bool TControleurBanc::Arreter(double DelaiS) {
  if (FPid <= 0) return true;
  ::kill(FPid, SIGTERM);
  const auto Debut = THorloge::now();
  while (Secondes(Debut) < DelaiS) {
    int Etat = 0;
    if (::waitpid(FPid, &Etat, WNOHANG) == FPid) {
      FPid = -1;
      // Death by a signal is a failure too. The message shows the raw wait status: on Linux, exit
      // code 3 appears as 768.
      if (WIFEXITED(Etat) && WEXITSTATUS(Etat) == 0) return true;
      FErreur = "the controller did not stop cleanly (status " + std::to_string(Etat) + "): " + DernieresLignes();
      return false;
    }
    // A stop is therefore timed to within about 10 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FErreur = "the controller did not stop within " + std::to_string(static_cast<int>(DelaiS)) + " s";
  Tuer();
  return false;
}

// Reads the VmRSS line, which the kernel gives in kB; 6 skips its label. Answers -1 without a
// process or without that line, as for a child that ended but was not reaped.
long TControleurBanc::MemoireResidenteKio() const {
  if (FPid <= 0) return -1;
  std::ifstream F("/proc/" + std::to_string(FPid) + "/status");
  for (std::string L; std::getline(F, L);)
    if (L.rfind("VmRSS:", 0) == 0) return std::strtol(L.c_str() + 6, nullptr, 10);
  return -1;
}

long TControleurBanc::TempsProcesseurMs() const {
  if (FPid <= 0) return -1;
  std::ifstream F("/proc/" + std::to_string(FPid) + "/stat");
  std::string Ligne;
  if (!std::getline(F, Ligne)) return -1;
  // The fields after the program's name, which may hold spaces: state is field 3, utime 14, stime 15.
  const auto Fin = Ligne.rfind(')');
  if (Fin == std::string::npos) return -1;
  // Skips the parenthesis and the space after it, so the first field read is number 3, where N
  // starts.
  std::istringstream Champs(Ligne.substr(Fin + 2));
  std::string Champ;
  long Utilisateur = -1, Systeme = -1;
  for (int N = 3; Champs >> Champ && N <= 15; ++N) {
    if (N == 14) Utilisateur = std::strtol(Champ.c_str(), nullptr, 10);
    if (N == 15) Systeme = std::strtol(Champ.c_str(), nullptr, 10);
  }
  if (Utilisateur < 0 || Systeme < 0) return -1;
  // Ticks to milliseconds, multiplied before the division to keep precision: at 100 ticks per
  // second, 137 + 43 give 1800 ms.
  return (Utilisateur + Systeme) * 1000 / ::sysconf(_SC_CLK_TCK);
}

// ---------------------------------------------------------------------------------------------------
// A client

void TClientBanc::Fermer() {
  if (FFd >= 0) ::close(FFd);  // closing also takes it out of the epoll set
  FFd = -1;
}

// The first reason is kept, and later failures do not overwrite it. The socket stays open until
// Fermer.
void TClientBanc::Echouer(const std::string& Raison) {
  if (FEtape == EtapeEchec) return;
  FEtape = EtapeEchec;
  FRaison = Raison;
  FFinEtape = THorloge::now();
}

// The header is 6 bytes: byte 1 is the mode, bytes 2 to 5 the length, and the rest goes to the
// decoder with the session key, still empty before authentication.
std::optional<essai::TOrdreRecu> TClientBanc::Decoder(const TOctets& Trame) const {
  if (Trame.size() < 6) return std::nullopt;
  return essai::DecoderCharge(Trame[1], TOctets(Trame.begin() + 6, Trame.end()), FCleSession);
}

// Orders go out enciphered as soon as a session key is held. New bytes follow those still unsent,
// so the stream keeps its order; the buffer restarts only once all of it has left.
void TClientBanc::Envoyer(uint32_t Code, const TOctets& Donnees) {
  TOctets T = essai::Trame(Code, FNumero, 2, Donnees);
  if (!FCleSession.empty()) T = essai::TrameChiffree(T, FCleSession, {});
  if (FEnvoye == FSortie.size()) {
    FSortie.clear();
    FEnvoye = 0;
  }
  FSortie.insert(FSortie.end(), T.begin(), T.end());
  Ecrire();
}

void TClientBanc::Ecrire() {
  if (FFd < 0) return;
  while (FEnvoye < FSortie.size()) {
    // MSG_NOSIGNAL turns a connection closed by the other side into an error here, where SIGPIPE
    // would end the benchmark.
    const ssize_t N = ::send(FFd, FSortie.data() + FEnvoye, FSortie.size() - FEnvoye, MSG_NOSIGNAL);
    if (N > 0) {
      FEnvoye += static_cast<std::size_t>(N);
      continue;
    }
    if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket is full: the rest stays in FSortie, and Executer calls back here when there is
      // room.
      if (FPilote) FPilote->ArmerEcriture(*this, true);
      return;
    }
    return Echouer(std::string("send: ") + std::strerror(errno));
  }
  FSortie.clear();
  FEnvoye = 0;
  // An idle socket is nearly always writable, so leaving the event armed would make each
  // epoll_wait return at once.
  if (FPilote) FPilote->ArmerEcriture(*this, false);
}

bool TClientBanc::Lire(THorloge::time_point Maintenant) {
  uint8_t Tampon[65536];
  bool Ouvert = true;
  for (;;) {
    const ssize_t N = ::recv(FFd, Tampon, sizeof Tampon, 0);
    if (N > 0) {
      FEntree.insert(FEntree.end(), Tampon, Tampon + N);
      // A short read means the socket was probably emptied. Should more arrive, epoll reports it
      // again, as it is level-triggered.
      if (static_cast<std::size_t>(N) < sizeof Tampon) break;
      continue;
    }
    if (N == 0) {
      // Only noted here: frames received before the end are still cut out below, and Avancer
      // judges the closing after them.
      FFin = true;
      Ouvert = false;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Echouer(std::string("recv: ") + std::strerror(errno));
      Ouvert = false;
    }
    break;
  }
  // The frames, each stamped with the moment its last byte was read.
  while (FEntree.size() - FLu >= 6) {
    const uint8_t* P = FEntree.data() + FLu;
    const uint32_t L = LireU32A(std::span<const uint8_t>(FEntree).subspan(FLu), 2);
    if (P[0] != 1 || P[1] > 2 || L > LimiteTrame) {
      Echouer("the controller sent a malformed frame");
      return false;
    }
    // The body is not all there, so the header stays unread until the next call. A length of 100
    // needs 106 bytes.
    if (FEntree.size() - FLu - 6 < L) break;
    FTrames.push_back({TOctets(P, P + 6 + L), Maintenant});
    FLu += 6 + L;
  }
  if (FLu == FEntree.size()) {
    FEntree.clear();
    FLu = 0;
  } else if (FLu > 65536 && FLu * 2 > FEntree.size()) {
    // Reached only when more than 64 KiB and over half the buffer are consumed, so fewer bytes are
    // moved than dropped: 100000 read out of 150000 moves 50000.
    FEntree.erase(FEntree.begin(), FEntree.begin() + static_cast<std::ptrdiff_t>(FLu));
    FLu = 0;
  }
  return Ouvert;
}

// Treats queued frames until the sequence succeeds or fails. Frames left after that stay in
// FTrames for the owner of the client.
void TClientBanc::Avancer() {
  while (!FTrames.empty() && FEtape != EtapeEchec && FEtape != EtapeLogue && FEtape != EtapeConnecte) {
    // A mode-2 frame that comes before the session key waits for it.
    if (FTrames.front().Octets[1] == 2 && FCleSession.empty()) return;
    const TTrameArrivee Trame = std::move(FTrames.front());
    FTrames.pop_front();
    const auto Ordre = Decoder(Trame.Octets);
    if (!Ordre) return Echouer("a frame of the controller did not decode");
    // The arrival time counts, not the time of treatment, so the benchmark's own deciphering stays
    // out of the step's duration.
    FFinEtape = Trame.Arrivee;
    Traiter(*Ordre);
  }
  if (FFin && FEtape != EtapeEchec && FEtape != EtapeLogue && FEtape != EtapeConnecte)
    Echouer("the controller closed the connection");
}

// Each step waits for one order code and ignores the others; a wrong size or a refusal ends the
// sequence. The answer it sends opens the next step.
void TClientBanc::Traiter(const essai::TOrdreRecu& Ordre) {
  const TOctets& D = Ordre.Donnees;
  switch (FEtape) {
    case EtapeConnexion:
      if (Ordre.Code != 0x110002) return;
      if (D.size() != 8) return Echouer("connection-number order of a wrong size");
      FNumero = LireU32A(D, 4);
      // A client that is not to log in ends here, with its connection number known.
      if (!FLoguer) {
        FEtape = EtapeConnecte;
        return;
      }
      // The step changes before the sending, here and below: Envoyer may fail the client, and a
      // later assignment would hide that failure.
      FEtape = EtapeHost;
      Envoyer(0x6, essai::HostClient(3, "BANC" + std::to_string(FNumero)));
      return;
    case EtapeHost: {
      if (Ordre.Code != 0x6) return;
      if (D.size() != 361) return Echouer("host record of a wrong size");
      const std::string Cle = essai::CleIdentification(FCode, "", "", "");
      const TBloc H = Hasard();
      std::array<uint8_t, 8> R{};
      std::copy_n(H.begin(), 8, R.begin());
      // The mask is kept, since both the token and the check of the controller's final answer are
      // computed from it.
      FMasque = essai::Masque(Cle, R);
      // This second key opens the two envelopes to come, the challenge and the session key.
      FCleConnexion = essai::CleConnexion(FCode, "", "", "");
      FEtape = EtapeIdentification;
      Envoyer(0x40101, essai::Envelopper(TOctets(FMasque.begin(), FMasque.end()), Cle, false, {}));
      return;
    }
    case EtapeIdentification: {
      if (Ordre.Code != 0x40102) return;
      if (D.size() != 95) return Echouer("identification answer of a wrong size");
      // Byte 36 is zero on acceptance; otherwise its value is reported as the reason.
      if (D[36] != 0) return Echouer("identification refused (" + std::to_string(D[36]) + ") for " + FCode);
      // Bytes 37 to 92, a 56-byte envelope whose content must be exactly 16 bytes.
      const auto Defi = essai::Desenvelopper(TOctets(D.begin() + 37, D.begin() + 93), FCleConnexion, true);
      if (!Defi || Defi->size() != 16) return Echouer("challenge unreadable");
      TBloc Challenge{};
      std::copy(Defi->begin(), Defi->end(), Challenge.begin());
      FNonce = Hasard();
      // The 32 bytes of filling are two random blocks of 16 set end to end.
      std::array<uint8_t, 32> Remplissage{};
      const TBloc R1 = Hasard(), R2 = Hasard();
      std::copy(R1.begin(), R1.end(), Remplissage.begin());
      std::copy(R2.begin(), R2.end(), Remplissage.begin() + 16);
      const auto J = essai::Jeton(Challenge, FMasque, FNonce, Remplissage);
      FEtape = EtapeAuthentification;
      Envoyer(0x40103, essai::Envelopper(TOctets(J.begin(), J.end()), FCleConnexion, false, {}));
      return;
    }
    case EtapeAuthentification: {
      if (Ordre.Code != 0x40104) return;
      if (D.size() != 115) return Echouer("authentication answer of a wrong size");
      if (D[0] != 0) return Echouer("authentication refused (" + std::to_string(D[0]) + ")");
      // Recomputed from the nonce and mask this client drew, then compared with the answer from
      // byte 1 on.
      const auto Attendu = essai::ReponseAttendue(FNonce, FMasque);
      if (!std::equal(Attendu.begin(), Attendu.end(), D.begin() + 1))
        return Echouer("the controller's answer block is wrong");
      // The length at bytes 52 to 55 must announce the 56 bytes that follow, from 56 to 111.
      if (LireU32A(D, 52) != 56) return Echouer("session key envelope of a wrong size");
      const auto Session = essai::Desenvelopper(TOctets(D.begin() + 56, D.begin() + 112), FCleConnexion, true);
      if (!Session || Session->size() != 16) return Echouer("session key unreadable");
      // From here Envoyer enciphers and Avancer lets mode-2 frames through, so the login below is
      // the first enciphered order.
      FCleSession.assign(Session->begin(), Session->end());
      TEcrivainOctets Login;
      Login.EcrireU32(0);
      Login.EcrireU8(3);
      Login.EcrireZeros(3);
      FEtape = EtapeLogin;
      Envoyer(0x40001, Login.Octets());
      return;
    }
    case EtapeLogin:
      if (Ordre.Code != 0x40003) return;
      if (D.size() != 2 || D[0] != 0) return Echouer("login refused");
      FEtape = EtapeLogue;
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------------------
// The driver

TPiloteClients::TPiloteClients(uint16_t Port) : FEpoll(::epoll_create1(EPOLL_CLOEXEC)), FPort(Port) {}

// Clients close their own sockets but keep a pointer to the driver, so the driver must outlive
// their last sending.
TPiloteClients::~TPiloteClients() {
  if (FEpoll >= 0) ::close(FEpoll);
}

// Makes a client ready for a new connection, used before or not, and starts it without waiting. On
// false, the client already carries the failed step and its reason.
bool TPiloteClients::Connecter(TClientBanc& Client, uint32_t Source) {
  Client.Fermer();
  Client.FPilote = this;
  Client.FEtape = TClientBanc::EtapeConnexion;
  // Lets the end of this new sequence be signalled once more.
  Client.FSignale = false;
  Client.FRaison.clear();
  Client.FFin = false;
  Client.FNumero = 0;
  Client.FEntree.clear();
  Client.FLu = 0;
  Client.FSortie.clear();
  Client.FEnvoye = 0;
  Client.FEcritureArmee = false;
  Client.FTrames.clear();
  Client.FCleConnexion.clear();
  // An old key left here would encipher the first order of the new connection.
  Client.FCleSession.clear();
  Client.FDebut = THorloge::now();
  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Fd < 0) {
    Client.Echouer(std::string("socket: ") + std::strerror(errno));
    return false;
  }
  Client.FFd = Fd;
  // Small orders leave at once, and the local port is chosen at connect instead of bind, so one
  // port can serve several local addresses.
  const int Un = 1;
  ::setsockopt(Fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &Un, sizeof Un);
  ::setsockopt(Fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &Un, sizeof Un);
  sockaddr_in Locale{};
  Locale.sin_family = AF_INET;
  // Spreads clients over 250 loopback addresses, each with its own range of local ports. Source
  // 250 shares the address of Source 0.
  Locale.sin_addr.s_addr = htonl(0x7F000002u + Source % 250);
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&Locale), sizeof Locale) != 0) {
    Client.Echouer(std::string("bind: ") + std::strerror(errno));
    return false;
  }
  sockaddr_in Distante{};
  Distante.sin_family = AF_INET;
  Distante.sin_port = htons(FPort);
  Distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // EINPROGRESS is the usual answer of a non-blocking connect. A refusal that comes later appears
  // as a recv error in Lire.
  if (::connect(Fd, reinterpret_cast<sockaddr*>(&Distante), sizeof Distante) != 0 && errno != EINPROGRESS) {
    Client.Echouer(std::string("connect: ") + std::strerror(errno));
    return false;
  }
  epoll_event E{};
  // Writing is not watched at first, because the controller speaks first with the connection
  // number.
  E.events = EPOLLIN;
  E.data.ptr = &Client;
  if (::epoll_ctl(FEpoll, EPOLL_CTL_ADD, Fd, &E) != 0) {
    Client.Echouer(std::string("epoll_ctl: ") + std::strerror(errno));
    return false;
  }
  return true;
}

// Asking for the present state costs no system call, so Ecrire can call this after each emptied
// buffer.
void TPiloteClients::ArmerEcriture(TClientBanc& Client, bool Armer) {
  if (Client.FFd < 0 || Client.FEcritureArmee == Armer) return;
  epoll_event E{};
  E.events = EPOLLIN | (Armer ? EPOLLOUT : 0u);
  E.data.ptr = &Client;
  ::epoll_ctl(FEpoll, EPOLL_CTL_MOD, Client.FFd, &E);
  Client.FEcritureArmee = Armer;
}

// Runs the clients until Condition holds or the delay passes, and answers whether it held.
// Condition is tested before any wait and after each batch, so it should be cheap.
bool TPiloteClients::Executer(const std::function<bool()>& Condition, double DelaiS) {
  const auto Debut = THorloge::now();
  std::vector<epoll_event> Evenements(1024);
  std::vector<TClientBanc*> Touches;
  bool Atteinte = Condition();
  while (!Atteinte) {
    const double Reste = DelaiS - Secondes(Debut);
    if (Reste <= 0) break;
    // The added millisecond keeps a remainder such as 0.4 ms from becoming a zero wait that spins.
    // The 50 ms ceiling has Condition tested again even when no socket stirs.
    const int Attente = static_cast<int>(std::min(Reste * 1000 + 1, 50.0));
    const int N = ::epoll_wait(FEpoll, Evenements.data(), static_cast<int>(Evenements.size()), Attente);
    Touches.clear();
    // An interrupted wait gives -1 and simply skips this loop.
    for (int I = 0; I < N; ++I) {
      auto* Client = static_cast<TClientBanc*>(Evenements[I].data.ptr);
      if (Client->FFd < 0) continue;
      if (Evenements[I].events & EPOLLOUT) Client->Ecrire();
      if (Evenements[I].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
        if (!Client->Lire(THorloge::now())) {
          // A stream that ended is read no more (it would be reported readable for ever).
          ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, Client->FFd, nullptr);
        }
      }
      Touches.push_back(Client);
    }
    // The frames are deciphered and answered only once the whole batch was read.
    for (TClientBanc* Client : Touches) {
      // A passive client is read but not advanced: its frames pile up in FTrames, stamped, for its
      // owner to take.
      if (Client->FPassif) continue;
      Client->Avancer();
      const bool Termine = Client->FEtape == TClientBanc::EtapeLogue || Client->FEtape == TClientBanc::EtapeEchec ||
                           Client->FEtape == TClientBanc::EtapeConnecte;
      // A finished client still receives events, so the flag keeps the callback to one call per
      // connection.
      if (Termine && !Client->FSignale) {
        Client->FSignale = true;
        if (FSurFinSequence) FSurFinSequence(*Client);
      }
    }
    Atteinte = Condition();
  }
  return Atteinte;
}

}  // namespace kz::banc

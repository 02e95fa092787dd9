/*
 * Carries a one-line request between two processes of the same user over a Unix stream socket.
 * Both ends derive the address from the name with the same function, so they meet without
 * exchanging anything else. On the listening side the event loop drives everything: readiness of
 * the listener accepts peers, readiness of a peer accumulates its bytes, and a complete request
 * runs the callback, is answered and ends the connection. The asking side is a plain blocking call
 * with a deadline on the reply and needs no loop.
 */
#include "platform/net/AppelInstance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kz {

namespace {

constexpr char Demande[] = "LEVER\n";
constexpr char Reponse[] = "OK\n";
constexpr std::size_t LongueurDemande = sizeof Demande - 1;

// The socket's address for Nom; False when the name cannot make one. Fichier receives the socket
// file's path, empty for an abstract name.
bool Adresse(const std::string& Nom, sockaddr_un& A, socklen_t& Longueur, std::string& Fichier) {
  Fichier.clear();
  // An empty name would designate the folder itself, a slash another folder, and an embedded zero
  // would cut the path short.
  if (Nom.empty() || Nom.find('/') != std::string::npos || Nom.find('\0') != std::string::npos) return false;
  std::memset(&A, 0, sizeof A);
  A.sun_family = AF_UNIX;
  struct stat Etat = {};
  const char* Dossier = std::getenv("XDG_RUNTIME_DIR");
  if (Dossier && *Dossier == '/' && ::stat(Dossier, &Etat) == 0 && S_ISDIR(Etat.st_mode)) {
    const std::string Chemin = std::string(Dossier) + "/" + Nom;
    // The terminating zero must fit too, hence >=. A path too long is refused outright, with no
    // fallback to the abstract name.
    if (Chemin.size() >= sizeof A.sun_path) return false;
    std::memcpy(A.sun_path, Chemin.data(), Chemin.size());
    Longueur = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Chemin.size() + 1);
    Fichier = Chemin;
    return true;
  }
  const std::string Abstrait = "kz-" + std::to_string(::getuid()) + "-" + Nom;
  if (Abstrait.size() + 1 > sizeof A.sun_path) return false;
  std::memcpy(A.sun_path + 1, Abstrait.data(), Abstrait.size());  // sun_path[0] = 0: abstract
  // An abstract name has no terminator: the length alone delimits it, so a trailing zero counted
  // here would make a different name. For user 1000 and Nom "abc", the name is "kz-1000-abc" and
  // the length is the offset + 1 + 11.
  Longueur = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Abstrait.size());
  return true;
}

bool MemeUtilisateur(int Fd) {
  ucred Pair = {};
  socklen_t Taille = sizeof Pair;
  return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Pair, &Taille) == 0 && Taille == sizeof Pair &&
         Pair.uid == ::getuid();
}

}  // namespace

struct TEcouteInstance::TConnexion {
  TDescripteur Fd;
  TIdentifiantSurveillance Surveillance = 0;
  std::string Recu;
};

TEcouteInstance::TEcouteInstance(IBoucleEvenements& Boucle, const std::string& Nom, std::function<void()> Lever)
    : FBoucle(Boucle), FLever(std::move(Lever)) {
  sockaddr_un A;
  socklen_t Longueur = 0;
  std::string Fichier;
  if (!Adresse(Nom, A, Longueur, Fichier)) return;
  TDescripteur Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!Fd.Valide()) return;
  // The lock is held by this process: a socket file left by an instance that ended is stale.
  if (!Fichier.empty()) ::unlink(Fichier.c_str());
  // The mask belongs to the whole process, so it is put back right after bind, which creates the
  // file.
  const mode_t Masque = ::umask(0177);  // the socket file 0600
  const bool Lie = ::bind(Fd.Fd(), reinterpret_cast<const sockaddr*>(&A), Longueur) == 0;
  ::umask(Masque);
  if (!Lie || ::listen(Fd.Fd(), 4) != 0) return;
  // The members are filled only once listening has succeeded; after any earlier return FEcoute
  // stays invalid, and the destructor then leaves the file alone.
  FEcoute = std::move(Fd);
  FFichier = Fichier;
  FSurveillance = FBoucle.SurveillerDescripteur(FEcoute.Fd(), TypeSurveillance::Lecture, [this] { Accepter(); });
}

TEcouteInstance::~TEcouteInstance() {
  while (!FConnexions.empty()) Fermer(FConnexions.back().get());
  if (FSurveillance) FBoucle.Arreter(FSurveillance);
  if (FEcoute.Valide() && !FFichier.empty()) ::unlink(FFichier.c_str());
}

void TEcouteInstance::Accepter() {
  // The listener is non-blocking, so the loop empties the queue and ends when accept4 finds
  // nobody.
  for (;;) {
    TDescripteur Fd(::accept4(FEcoute.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!Fd.Valide()) return;                 // nothing more waiting (or an error: the next readiness tries again)
    if (!MemeUtilisateur(Fd.Fd())) continue;  // closed at once
    // At most four requests at a time: a fifth is closed rather than kept.
    if (FConnexions.size() >= 4) continue;
    auto C = std::make_unique<TConnexion>();
    C->Fd = std::move(Fd);
    // The callback keeps this raw pointer: the object is on the heap, so it stays put when the
    // vector grows or shifts.
    TConnexion* P = C.get();
    C->Surveillance = FBoucle.SurveillerDescripteur(P->Fd.Fd(), TypeSurveillance::Lecture, [this, P] { Lire(P); });
    FConnexions.push_back(std::move(C));
  }
}

void TEcouteInstance::Lire(TConnexion* C) {
  char Tampon[16];
  const ssize_t Lus = ::recv(C->Fd.Fd(), Tampon, sizeof Tampon, 0);
  if (Lus < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (Lus <= 0) return Fermer(C);
  C->Recu.append(Tampon, static_cast<std::size_t>(Lus));
  if (C->Recu.size() < LongueurDemande) {
    // A partial request is kept only while it is a prefix: "LEV" waits for more, "LEX" is closed
    // at once.
    if (std::string_view(Demande).substr(0, C->Recu.size()) != C->Recu) return Fermer(C);
    return;  // the rest is coming
  }
  // Extra bytes fail as well: "LEVER\n" followed by one more byte is 7 long and unequal.
  if (C->Recu != Demande) return Fermer(C);
  if (FLever) FLever();
  (void)::send(C->Fd.Fd(), Reponse, sizeof Reponse - 1, MSG_NOSIGNAL);
  Fermer(C);
}

// C must be in FConnexions and is dangling on return, so callers leave at once. The watch is
// stopped first, while its identifier and descriptor still exist.
void TEcouteInstance::Fermer(TConnexion* C) {
  FBoucle.Arreter(C->Surveillance);
  FConnexions.erase(std::find_if(FConnexions.begin(), FConnexions.end(),
                                 [C](const std::unique_ptr<TConnexion>& P) { return P.get() == C; }));
}

bool DemanderLever(const std::string& Nom, int32_t DelaiMs) {
  sockaddr_un A;
  socklen_t Longueur = 0;
  std::string Fichier;
  if (!Adresse(Nom, A, Longueur, Fichier)) return false;
  TDescripteur Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!Fd.Valide() || ::connect(Fd.Fd(), reinterpret_cast<const sockaddr*>(&A), Longueur) != 0) return false;
  if (::send(Fd.Fd(), Demande, LongueurDemande, MSG_NOSIGNAL) != static_cast<ssize_t>(LongueurDemande)) return false;
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  std::string Recu;
  while (Recu.size() < sizeof Reponse - 1) {
    // Recomputed at each pass, so signals or a split answer do not extend the total: with 500 ms,
    // an "O" received after 200 leaves at most 300 for the rest.
    const auto Reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(Fin - std::chrono::steady_clock::now()).count();
    if (Reste <= 0) return false;
    pollfd P = {Fd.Fd(), POLLIN, 0};
    const int Pret = ::poll(&P, 1, static_cast<int>(Reste));
    if (Pret < 0 && errno == EINTR) continue;
    if (Pret <= 0) return false;
    char Tampon[8];
    const ssize_t Lus = ::recv(Fd.Fd(), Tampon, sizeof Tampon, 0);
    if (Lus < 0 && errno == EINTR) continue;
    // The listener closed without answering, as it does for a refused connection.
    if (Lus <= 0) return false;
    Recu.append(Tampon, static_cast<std::size_t>(Lus));
  }
  return Recu == Reponse;
}

}  // namespace kz

#include "platform/net/SocketsTcp.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/BouclesReseau.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/Verrous.h"

namespace kz {

namespace {

// Socket numbers are unique in the process, whatever server made the socket, on whatever loop.
std::atomic<uint64_t> GDernierNumeroSocket{0};

std::atomic<TEnvoiEcriture> GEnvoiEcriture{&EcrireSocket};

// At most this many connections are accepted per notification, so that a flood of connections
// cannot keep the loop from everything else.
constexpr int MaxAcceptationsParEvenement = 64;
// The pause of the acceptations when the process has no descriptor left.
constexpr int32_t DelaiRepriseAcceptation = 100;
// At most this many bytes are taken per read event of a socket (the level-triggered watch calls again
// while more wait), so that a peer that sends without pause cannot keep the loop from its other
// sockets: what one event takes is processed before the loop goes on.
constexpr int32_t LectureMaxParEvenement = 16 * 1024;

// --- Writing loops
//
// With writing loops, a socket's writes and its close are system calls made on a thread of their own:
// the socket copies what it is given into its queue (TFileEcriture) and its loop sends the queue out
// in order, waits for the descriptor to be writable itself, and reports back to the event loop what
// the owner must hear of (a write event once the queue has room again after a short take, a failed
// write, the disconnection once it closed the descriptor). The loop sees only the bytes and the
// descriptor; every event handler runs on the event loop's thread.

// The most bytes a socket's queue holds (what the system's send buffer grows to): beyond it Envoyer
// takes short, and the write event follows when the queue is half empty, so a dump to a slow client is
// paced by its reader as without a writing loop. A smaller queue would hold a dump back: the dump is
// built in one event, and what the queue refuses waits for that event's end and a write event.
constexpr std::size_t PlafondFileEcriture = 4 * 1024 * 1024;
// The queues a turn of the event loop gives a sleeping writing loop before it is woken without
// waiting for the turn's end.
constexpr std::size_t SignaleesAvantReveil = 16;
// A quiet turn (at most PretsServisSurPlace ready descriptors) that leaves a sleeping loop at most
// FilesServiesSurPlace queues has them served by the event loop's thread itself at the turn's end (the
// sends, the half-close, the close of a descriptor the loop never waited on): waking the loop would
// cost more than the sends. A busy event loop (more ready descriptors in a turn) hands them over: its
// own time is then what the clients wait for. Two of each: the end of one connection and the first
// answer of the next come in one turn. Measured with the benchmark, alternated, load 37 to 55 on 8
// cores (bench/README.md): one client 1,690 -> 2,117 handshakes per second (2,130 with no writing
// loop), 64 clients 4,305 -> 5,015; serving two queues of any turn cost 64 clients a tenth, one
// queue of any turn gained nothing.
constexpr std::size_t FilesServiesSurPlace = 2;
constexpr std::size_t PretsServisSurPlace = 2;
// A queue that holds this much wakes its loop at once (the frames of a dump are written 64 KiB at a
// time while the rest is built).
constexpr std::size_t SeuilReveilImmediat = 64 * 1024;

// A socket's bytes on their way, shared by the socket (event loop's thread) and its writing loop.
struct TFileEcriture {
  TFileEcriture(uint64_t N, TDescripteur D) : Numero(N), Fd(std::move(D)) {}

  const uint64_t Numero;

  TVerrou Verrou;
  // Given by the socket, not yet taken by the loop.
  std::vector<uint8_t> Attente KZ_GARDE_PAR(Verrou);
  // Bytes of Attente and of the loop's piece not yet sent.
  std::size_t Total KZ_GARDE_PAR(Verrou) = 0;
  // The socket took bytes short: a write event once there is room.
  bool EcritureDue KZ_GARDE_PAR(Verrou) = false;
  // A send failed (the system's error number): nothing more goes out.
  int Erreur KZ_GARDE_PAR(Verrou) = 0;
  // Half-close once everything is out (Fermer).
  bool DemiFermeture KZ_GARDE_PAR(Verrou) = false;
  // Close now (the end of the socket).
  bool Fermeture KZ_GARDE_PAR(Verrou) = false;
  // The loop waits for the descriptor to be writable.
  bool AttendSysteme KZ_GARDE_PAR(Verrou) = false;

  // Guarded by the loop's lock: the queue is in the loop's list of queues to serve.
  bool Signalee = false;

  // The loop's own. The descriptor is closed by the loop only (or, once the loop is stopped, by the
  // last owner of the queue), so that its number is not reused while bytes for it are in flight.
  TDescripteur Fd;
  std::vector<uint8_t> Piece;
  std::size_t Position = 0;
  bool DansEpoll = false;
  bool DemiFaite = false;
};

// What a writing loop reports to the event loop.
struct TEvenementEcriture {
  enum class TType : uint8_t { Ecriture, Erreur, Deconnexion };
  uint64_t Numero;
  TType Type;
  int Code;
};

class TBoucleEcriture {
 public:
  using TLivraison = std::function<void(std::vector<TEvenementEcriture>&&)>;

  // Livrer runs on the loop's thread with the reports of one of its turns; it posts them to the event
  // loop.
  explicit TBoucleEcriture(TLivraison Livrer) : FLivrer(std::move(Livrer)) {
    FEpoll = TDescripteur(::epoll_create1(EPOLL_CLOEXEC));
    FReveil = TDescripteur(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!FEpoll.Valide() || !FReveil.Valide()) throw ESocketErreur("Impossible de créer une boucle d'écriture");
    epoll_event E{};
    E.events = EPOLLIN;
    E.data.ptr = nullptr;
    ::epoll_ctl(FEpoll.Fd(), EPOLL_CTL_ADD, FReveil.Fd(), &E);
    FThread = std::thread([this] { Executer(); });
  }
  ~TBoucleEcriture() { Arreter(); }

  // Stops the thread and waits for it; what it still held stays in the queues, unsent. Event loop's
  // thread; again, does nothing.
  void Arreter() {
    if (!FThread.joinable()) return;
    {
      const TGardeVerrou Garde(FVerrou);
      FArret = true;
    }
    Sonner();
    FThread.join();
  }
  TBoucleEcriture(const TBoucleEcriture&) = delete;
  TBoucleEcriture& operator=(const TBoucleEcriture&) = delete;

  // Event loop's thread: File has something to do. The loop is woken once per turn of the event loop
  // at most, when the turn ends, and only if it sleeps; Urgent (a queue that holds a dump's worth)
  // wakes it at once, so that the reader starts on what is ready while the rest is being built.
  void Signaler(const std::shared_ptr<TFileEcriture>& File, const std::shared_ptr<TBoucleEcriture>& Soi,
                bool Urgent = false) {
    {
      const TGardeVerrou Garde(FVerrou);
      if (!File->Signalee) {
        File->Signalee = true;
        FATraiter.push_back(File);
      }
    }
    if (Urgent) Reveiller();
    // Outside a turn of ready descriptors (a timer, a posted call), at once. A nested loop's turn
    // wakes it at its own end: the outer turn may wait for what the nested one sends. A turn that
    // gives it many queues (a broadcast) wakes it then, so that it sends while the turn goes on.
    const void* Tour = TourDescripteursCourant();
    if (!Tour) return Reveiller();
    if (Tour == FTourReveil) {
      if (++FSignaleesTour == SignaleesAvantReveil) Reveiller();
      return;
    }
    FTourReveil = Tour;
    FSignaleesTour = 1;
    FPretsTour = DescripteursPretsTour();
    ApresDescripteursPrets([Faible = std::weak_ptr<TBoucleEcriture>(Soi), Tour] {
      const auto Boucle = Faible.lock();
      if (!Boucle) return;
      if (Boucle->FTourReveil == Tour) Boucle->FTourReveil = nullptr;
      Boucle->FinTour();
    });
  }

 private:
  // Event loop's thread, at the end of a turn that signalled queues: a sleeping loop left few queues
  // has them served here; otherwise, or for what is left of them (a short take, the close of a
  // descriptor in its epoll set), it is woken. A queue taken back from a sleeping loop's list, and
  // that awaits no writability, is out of the loop's reach: the loop serves only what it lists and what
  // its epoll set reports, and it has finished serving everything before it sleeps (a writability it
  // awaits is noted, under the queue's lock, before the descriptor joins the set and cleared only
  // once the loop is awake). Its loop-owned state is then this thread's until it is listed again,
  // under the loop's lock.
  void FinTour() {
    std::vector<std::shared_ptr<TFileEcriture>> SurPlace;
    {
      const TGardeVerrou Garde(FVerrou);
      const auto Attend = [](const std::shared_ptr<TFileEcriture>& File) {
        const TGardeVerrou GardeFile(File->Verrou);
        return File->AttendSysteme;
      };
      if (!FDort || FATraiter.empty() || FATraiter.size() > FilesServiesSurPlace || FPretsTour > PretsServisSurPlace ||
          std::any_of(FATraiter.begin(), FATraiter.end(), Attend)) {
        Reveiller(Garde);
        return;
      }
      SurPlace.swap(FATraiter);
      for (const auto& File : SurPlace) File->Signalee = false;
    }
    std::vector<TEvenementEcriture> Evenements;
    std::vector<std::shared_ptr<TFileEcriture>> Restes;
    for (auto& File : SurPlace)
      if (!Servir(File, Evenements, true)) Restes.push_back(std::move(File));
    if (!Evenements.empty()) FLivrer(std::move(Evenements));
    if (Restes.empty()) return;
    const TGardeVerrou Garde(FVerrou);
    for (auto& File : Restes) {
      if (File->Signalee) continue;
      File->Signalee = true;
      FATraiter.push_back(std::move(File));
    }
    Reveiller(Garde);
  }
  void Reveiller() {
    const TGardeVerrou Garde(FVerrou);
    Reveiller(Garde);
  }
  // The same, FVerrou held.
  void Reveiller(const TGardeVerrou&) KZ_REQUIERT(FVerrou) {
    if (std::exchange(FDort, false)) Sonner();
  }

  void Sonner() {
    const uint64_t Un = 1;
    [[maybe_unused]] const ssize_t N = ::write(FReveil.Fd(), &Un, sizeof Un);
  }

  void Executer();
  // Sends what File holds, then half-closes it when asked, or closes it. SurPlace (the event loop's
  // thread, FinTour): stops, answering false, where the loop must go on (the system took short, a
  // close is due); answers true otherwise.
  bool Servir(const std::shared_ptr<TFileEcriture>& File, std::vector<TEvenementEcriture>& Evenements,
              bool SurPlace = false);
  void Surveiller(const std::shared_ptr<TFileEcriture>& File);
  void Clore(const std::shared_ptr<TFileEcriture>& File, std::vector<TEvenementEcriture>& Evenements);

  TLivraison FLivrer;
  TDescripteur FEpoll;
  TDescripteur FReveil;
  TVerrou FVerrou;
  std::vector<std::shared_ptr<TFileEcriture>> FATraiter KZ_GARDE_PAR(FVerrou);
  bool FDort KZ_GARDE_PAR(FVerrou) = false;
  bool FArret KZ_GARDE_PAR(FVerrou) = false;
  // The event loop's: the turn of ready descriptors at whose end a wake-up is due, and how many
  // queues it signalled.
  const void* FTourReveil = nullptr;
  std::size_t FSignaleesTour = 0;
  std::size_t FPretsTour = 0;
  // The loop's: the queues whose descriptor is in its epoll set, by address (the set's data).
  std::unordered_map<const TFileEcriture*, std::shared_ptr<TFileEcriture>> FSurveillees;
  std::thread FThread;
};

void TBoucleEcriture::Executer() {
  std::vector<std::shared_ptr<TFileEcriture>> Lot;
  std::vector<TEvenementEcriture> Evenements;
  epoll_event Prets[64];
  for (;;) {
    bool Attendre = false;
    {
      const TGardeVerrou Garde(FVerrou);
      if (FArret) return;
      for (auto& File : FATraiter) {
        File->Signalee = false;
        Lot.push_back(std::move(File));
      }
      FATraiter.clear();
      Attendre = Lot.empty();
      FDort = Attendre;
    }
    const int N = ::epoll_wait(FEpoll.Fd(), Prets, 64, Attendre ? -1 : 0);
    if (Attendre) {
      const TGardeVerrou Garde(FVerrou);
      FDort = false;
    }
    for (int I = 0; I < N; ++I) {
      if (!Prets[I].data.ptr) {
        uint64_t Compte = 0;
        [[maybe_unused]] const ssize_t Lu = ::read(FReveil.Fd(), &Compte, sizeof Compte);
        continue;
      }
      const auto It = FSurveillees.find(static_cast<const TFileEcriture*>(Prets[I].data.ptr));
      if (It == FSurveillees.end()) continue;
      {
        const TGardeVerrou Garde(It->second->Verrou);
        It->second->AttendSysteme = false;
      }
      Lot.push_back(It->second);
    }
    for (const auto& File : Lot) Servir(File, Evenements);
    Lot.clear();
    if (!Evenements.empty()) {
      FLivrer(std::move(Evenements));
      Evenements.clear();
    }
  }
}

bool TBoucleEcriture::Servir(const std::shared_ptr<TFileEcriture>& File, std::vector<TEvenementEcriture>& Evenements,
                             bool SurPlace) {
  TFileEcriture& F = *File;
  if (!F.Fd.Valide()) return true;
  for (;;) {
    if (F.Position == F.Piece.size()) {
      const TGardeVerrou Garde(F.Verrou);
      if (F.Fermeture) break;
      if (F.Attente.empty() || F.Erreur) {
        if (F.DemiFermeture && !F.DemiFaite && !F.Erreur) {
          ::shutdown(F.Fd.Fd(), SHUT_WR);
          F.DemiFaite = true;
        }
        // An idle socket holds no queue.
        std::vector<uint8_t>().swap(F.Piece);
        F.Position = 0;
        return true;
      }
      F.Piece.swap(F.Attente);
      F.Attente.clear();
      F.Position = 0;
    } else {
      const TGardeVerrou Garde(F.Verrou);
      if (F.Fermeture) break;
    }
    const std::size_t Reste = F.Piece.size() - F.Position;
    const long N = GEnvoiEcriture.load(std::memory_order_relaxed)(F.Fd.Fd(), F.Piece.data() + F.Position, Reste);
    if (N == kErreurSocket) {
      const int Code = errno;
      {
        const TGardeVerrou Garde(F.Verrou);
        F.Erreur = Code;
        F.Total = 0;
        std::vector<uint8_t>().swap(F.Attente);
      }
      std::vector<uint8_t>().swap(F.Piece);
      F.Position = 0;
      Evenements.push_back({F.Numero, TEvenementEcriture::TType::Erreur, Code});
      return true;
    }
    const auto Pris = static_cast<std::size_t>(std::max(N, 0L));
    F.Position += Pris;
    {
      const TGardeVerrou Garde(F.Verrou);
      F.Total -= Pris;
      if (F.EcritureDue && F.Total <= PlafondFileEcriture / 2) {
        F.EcritureDue = false;
        Evenements.push_back({F.Numero, TEvenementEcriture::TType::Ecriture, 0});
      }
      // The system took it short: the rest waits for the descriptor to be writable. Taken whole, it
      // waits no more, whoever noted the wait (the event loop's thread, serving a quiet turn's queue,
      // notes one and hands the queue back to the loop without watching the descriptor): a queue left
      // marked would never be signalled again, and what the socket is given later would stay unsent.
      F.AttendSysteme = Pris < Reste;
    }
    if (Pris < Reste) {
      if (SurPlace) return false;
      Surveiller(File);
      return true;
    }
  }
  // The loop closes a descriptor it may be waiting on; one it never waited on (out of its reach) is
  // closed here.
  if (SurPlace && F.DansEpoll) return false;
  Clore(File, Evenements);
  return true;
}

void TBoucleEcriture::Surveiller(const std::shared_ptr<TFileEcriture>& File) {
  epoll_event E{};
  E.events = EPOLLOUT | EPOLLONESHOT;
  E.data.ptr = File.get();
  if (File->DansEpoll) {
    ::epoll_ctl(FEpoll.Fd(), EPOLL_CTL_MOD, File->Fd.Fd(), &E);
    return;
  }
  File->DansEpoll = true;
  FSurveillees.emplace(File.get(), File);
  ::epoll_ctl(FEpoll.Fd(), EPOLL_CTL_ADD, File->Fd.Fd(), &E);
}

void TBoucleEcriture::Clore(const std::shared_ptr<TFileEcriture>& File, std::vector<TEvenementEcriture>& Evenements) {
  // Closing the descriptor takes it out of the epoll set.
  File->Fd.Fermer();
  std::vector<uint8_t>().swap(File->Piece);
  File->Position = 0;
  Evenements.push_back({File->Numero, TEvenementEcriture::TType::Deconnexion, 0});
  if (File->DansEpoll) {
    File->DansEpoll = false;
    FSurveillees.erase(File.get());  // may release the queue: File is the caller's reference
  }
}

class TClientPosix;

// A socket given back by a network loop, on its way to the server's loop: its number, descriptor,
// peer, whether a write event is due, and what to raise with it there.
using TRendreClient = std::function<void(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante,
                                         bool EcritureDue, std::function<void(ISocketClientTcp&)> Repris)>;

// The client sockets one loop serves: the server's own loop's, or a network loop's. Its table and
// everything in it are that loop's thread's; a network loop's clientele is made by the server (on its
// loop) and then reached by posts, and its flags under its lock.
class TClientele : public std::enable_shared_from_this<TClientele> {
 public:
  // Reseau: the network loop it lives on (null: the server's loop, Boucle). Oublier (network loops):
  // tells the server's loop that a socket is gone (0: every socket of this clientele); Rendre (network
  // loops): hands a socket given back to the server's loop; any thread.
  TClientele(IBoucleEvenements& Boucle, TBoucleReseau* Reseau, const TEvenementsServeurTcp& Evenements,
             std::function<void(uint64_t)> Oublier, TRendreClient Rendre = nullptr)
      : FBoucle(Boucle),
        FReseau(Reseau),
        FEvenements(Evenements),
        FOublier(std::move(Oublier)),
        FRendre(std::move(Rendre)) {}

  IBoucleEvenements& Boucle() { return FBoucle; }
  TBoucleReseau* Reseau() { return FReseau; }
  const TEvenementsServeurTcp& Evenements() const { return FEvenements; }

  // A call on the loop for a client, skipped when the clientele or the client has gone meanwhile.
  template <class F>
  void PosterPourClient(uint64_t Numero, F Appel);
  void PosterDeconnexion(uint64_t Numero);

  // Network loop: the hand-over of an accepted connection, on the loop's thread.
  void Recevoir(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante);
  // Network loop, its thread: socket Numero, whose descriptor and watches it let go, is given back to
  // the server's loop. Its object may be in one of its own events: it goes once the loop's turn moves
  // on.
  void Rendre(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante, bool EcritureDue,
              std::function<void(ISocketClientTcp&)> Repris);
  // Network loop's thread: lets every socket go, closing its descriptor. ALaFin: the loop ends, and
  // each socket raises its disconnection event unless the server is going; otherwise the server goes
  // (no event). Once done, nothing more is made or raised here.
  void Vider(bool ALaFin);
  // Whether the clientele was let go (any thread).
  bool Videe() {
    const TGardeVerrou Garde(FVerrou);
    return FVidee;
  }
  // The server goes: no event from now on but those already running; answers whether it was let go.
  bool Clore() {
    const TGardeVerrou Garde(FVerrou);
    FClose = true;
    return FVidee;
  }
  // Waits until it was let go.
  void AttendreVidee() {
    TGardeAttente Garde(FVerrou);
    while (!FVidee) Garde.Attendre(FCondition);
  }
  // The identifier of the call its loop runs at its end.
  uint64_t Terme = 0;

  std::map<uint64_t, std::unique_ptr<TClientPosix>> Clients;

 private:
  IBoucleEvenements& FBoucle;
  TBoucleReseau* FReseau;
  const TEvenementsServeurTcp& FEvenements;
  std::function<void(uint64_t)> FOublier;
  TRendreClient FRendre;
  // The objects of the sockets given back, until a call posted behind their event destroys them.
  std::vector<std::unique_ptr<TClientPosix>> FRendus;
  TVerrou FVerrou;
  std::condition_variable FCondition;
  bool FVidee KZ_GARDE_PAR(FVerrou) = false;
  bool FClose KZ_GARDE_PAR(FVerrou) = false;
};

class TClientPosix final : public ISocketClientTcp {
 public:
  // Without Ecrivain, the socket writes and closes its descriptor itself; with it, its writing loop
  // does, and the descriptor belongs to the queue they share.
  TClientPosix(TClientele& Clientele, IBoucleEvenements& Boucle, uint64_t Numero, TDescripteur Fd,
               const sockaddr_in& Distante, std::shared_ptr<TBoucleEcriture> Ecrivain)
      : FServeur(Clientele),
        FBoucle(Boucle),
        FNumero(Numero),
        FDescripteur(Fd.Fd()),
        FDistante(Distante),
        FEcrivain(std::move(Ecrivain)) {
    if (FEcrivain)
      FFile = std::make_shared<TFileEcriture>(Numero, std::move(Fd));
    else
      FFd = std::move(Fd);
  }
  ~TClientPosix() override { ArreterSurveillances(); }
  TClientPosix(const TClientPosix&) = delete;
  TClientPosix& operator=(const TClientPosix&) = delete;

  void Demarrer() {
    FLecture = FBoucle.SurveillerDescripteur(FDescripteur, TypeSurveillance::Lecture, [this] { SurLisible(); });
  }

  bool Connecte() const override { return FEtat == TEtat::Connecte && Ouvert(); }

  int32_t OctetsEnAttente() override {
    if (!Ouvert()) return 0;
    // The read event asked already: its handler's first question costs no second system call.
    if (FAttenteConnue >= 0) return std::exchange(FAttenteConnue, -1);
    int N = 0;
    if (::ioctl(FDescripteur, FIONREAD, &N) != 0) return 0;
    return std::min<int32_t>(N, LectureMaxParEvenement);
  }

  int32_t Recevoir(uint8_t* Destination, int32_t Taille) override {
    if (!Connecte() || Taille <= 0) return 0;
    const long N = LireSocket(FDescripteur, Destination, static_cast<size_t>(Taille));
    if (N >= 0) return static_cast<int32_t>(N);
    return N == kBloquerait ? 0 : ErreurSocket;
  }

  int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) override {
    if (!Connecte() || Taille <= 0) return 0;
    if (FFile) return Confier(Donnees, static_cast<std::size_t>(Taille));
    const long N = EcrireSocket(FDescripteur, Donnees, static_cast<size_t>(Taille));
    if (N == kErreurSocket) {
      PosterErreur(eeSend, errno);
      return ErreurSocket;
    }
    const int32_t Pris = N < 0 ? 0 : static_cast<int32_t>(N);
    // What the system did not take goes out on the write event that follows.
    if (Pris < Taille) ArmerEcriture();
    return Pris;
  }

  uint64_t Numero() const override { return FNumero; }
  const sockaddr_in& AdresseDistante() const override { return FDistante; }

  bool RendreAuServeur(std::function<void(ISocketClientTcp& Client)> Repris) override {
    // A socket of the server's loop, or one that writes through a writing loop, stays where it is.
    if (!FServeur.Reseau() || FEtat != TEtat::Connecte || !FFd.Valide()) return false;
    const bool EcritureDue = FEcriture != 0;
    FEtat = TEtat::Ferme;
    ArreterSurveillances();
    FServeur.Rendre(FNumero, std::move(FFd), FDistante, EcritureDue, std::move(Repris));
    return true;
  }

  void Couper() override {
    if (FEtat == TEtat::Ferme) return;
    FReste.clear();
    if (FFile) {
      // What the writing loop has not taken yet goes; it closes the descriptor at its next turn.
      const TGardeVerrou Garde(FFile->Verrou);
      std::vector<uint8_t>().swap(FFile->Attente);
      FFile->Total = 0;
    }
    Terminer();
  }

  void Fermer(std::span<const uint8_t> Reste) override {
    if (FEtat != TEtat::Connecte) return;
    FEtat = TEtat::Fermeture;
    // Whatever happens, the socket goes within the delay.
    FDelai = FBoucle.DemarrerMinuterie(DelaiMaxFermeture, false, [this] {
      FDelai = 0;
      Terminer();
    });
    if (FFile) {
      // Behind what the loop already holds: the rest, then the half-close.
      {
        const TGardeVerrou Garde(FFile->Verrou);
        FFile->Attente.insert(FFile->Attente.end(), Reste.begin(), Reste.end());
        FFile->Total += Reste.size();
        FFile->DemiFermeture = true;
        if (FFile->AttendSysteme) return;
      }
      FEcrivain->Signaler(FFile, FEcrivain);
      return;
    }
    FReste.assign(Reste.begin(), Reste.end());
    FPositionReste = 0;
    Vider();
  }

  // The watches of the loop.
  void SurLisible();
  void SurInscriptible();
  // The loop ends: the descriptor closes at once (the peer sees the end), nothing more is watched.
  void Abandonner() {
    FEtat = TEtat::Ferme;
    ArreterSurveillances();
    FFd.Fermer();
  }

  // A write event is due once the system takes more (a send taken short before the socket was given
  // back by its network loop).
  void ArmerEcriture() {
    if (!FEcriture && FFd.Valide())
      FEcriture =
          FBoucle.SurveillerDescripteur(FDescripteur, TypeSurveillance::Ecriture, [this] { SurInscriptible(); });
  }

 private:
  enum class TEtat { Connecte, Fermeture, Ferme };

  // The descriptor is still there for reads: with a writing loop, until the socket ends (the loop
  // closes it afterwards).
  bool Ouvert() const { return FFile ? FEtat != TEtat::Ferme : FFd.Valide(); }

  // Copies what the queue has room for; the loop is told when the queue was idle.
  int32_t Confier(const uint8_t* Donnees, std::size_t Taille) {
    std::size_t Pris = 0;
    bool Signaler = false;
    bool Urgent = false;
    int Erreur = 0;
    {
      const TGardeVerrou Garde(FFile->Verrou);
      Erreur = FFile->Erreur;
      if (!Erreur) {
        Pris = FFile->Total >= PlafondFileEcriture ? 0 : std::min(Taille, PlafondFileEcriture - FFile->Total);
        FFile->Attente.insert(FFile->Attente.end(), Donnees, Donnees + Pris);
        FFile->Total += Pris;
        // A short take owes a write event once the loop has made room.
        if (Pris < Taille) FFile->EcritureDue = true;
        Signaler = Pris > 0 && !FFile->AttendSysteme;
        Urgent = FFile->Total >= SeuilReveilImmediat;
      }
    }
    // A send of the loop failed: every later one fails too, as the system's would.
    if (Erreur) {
      PosterErreur(eeSend, Erreur);
      return ErreurSocket;
    }
    if (Signaler) FEcrivain->Signaler(FFile, FEcrivain, Urgent);
    return static_cast<int32_t>(Pris);
  }

  void ArreterSurveillances() {
    for (TIdentifiantSurveillance* Id : {&FLecture, &FEcriture, &FDelai})
      if (*Id) {
        FBoucle.Arreter(*Id);
        *Id = 0;
      }
  }

  // Writes out the rest, then half-closes and waits for the peer's end (reads are discarded), so that
  // the last frames are not lost to a reset caused by unread input.
  void Vider() {
    while (FPositionReste < FReste.size()) {
      const long N = EcrireSocket(FDescripteur, FReste.data() + FPositionReste, FReste.size() - FPositionReste);
      if (N == kErreurSocket) return Terminer();
      if (N <= 0) return ArmerEcriture();
      FPositionReste += static_cast<size_t>(N);
    }
    FReste.clear();
    ::shutdown(FDescripteur, SHUT_WR);
  }

  void Ecarter() {
    uint8_t Tampon[4096];
    for (;;) {
      const long N = LireSocket(FDescripteur, Tampon, sizeof Tampon);
      if (N == kBloquerait) return;
      if (N <= 0) return Terminer();  // the peer's end, or a broken connection
    }
  }

  void Terminer();
  void PosterErreur(TErrorEvent Evenement, int Code);

  TClientele& FServeur;
  IBoucleEvenements& FBoucle;
  uint64_t FNumero;
  // The descriptor the socket reads and watches; the socket owns it (FFd) without a writing loop,
  // the queue shared with the loop owns it (FFile) with one.
  int FDescripteur;
  TDescripteur FFd;
  sockaddr_in FDistante;
  std::shared_ptr<TBoucleEcriture> FEcrivain;
  std::shared_ptr<TFileEcriture> FFile;
  TEtat FEtat = TEtat::Connecte;
  TIdentifiantSurveillance FLecture = 0;
  TIdentifiantSurveillance FEcriture = 0;
  TIdentifiantSurveillance FDelai = 0;
  std::vector<uint8_t> FReste;
  size_t FPositionReste = 0;
  // The count of waiting bytes the read event found, until its handler asks for it; -1 otherwise.
  int32_t FAttenteConnue = -1;
};

class TServeurPosix final : public ISocketServeurTcp {
 public:
  TServeurPosix(IBoucleEvenements& Boucle, std::size_t BouclesEcriture, TBouclesReseau* Reseau) : FBoucle(Boucle) {
    FPrincipale = std::make_shared<TClientele>(Boucle, nullptr, FEvenements, nullptr);
    const std::size_t NombreReseau = Reseau ? Reseau->Taille() : 0;
    for (std::size_t I = 0; I < NombreReseau; ++I) {
      TBoucleReseau& Sienne = (*Reseau)[I];
      auto Clientele = std::make_shared<TClientele>(
          Sienne.Boucle(), &Sienne, FEvenements,
          [this, Principale = &FBoucle, Jeton = std::weak_ptr<int>(FJeton), I](uint64_t Numero) {
            Principale->Poster([this, Jeton, I, Numero] {
              if (!Jeton.expired()) Oublier(I, Numero);
            });
          },
          [this, Principale = &FBoucle, Jeton = std::weak_ptr<int>(FJeton)](
              uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante, bool EcritureDue,
              std::function<void(ISocketClientTcp&)> Repris) {
            // The descriptor closes if the server or its loop goes first.
            ConfierDescripteur(
                *Principale, std::move(Fd),
                [this, Jeton, Numero, Distante, EcritureDue, Repris = std::move(Repris)](TDescripteur Recu) {
                  if (!Jeton.expired()) Reprendre(Numero, std::move(Recu), Distante, EcritureDue, Repris);
                });
          });
      Clientele->Terme = Sienne.AuTerme([Faible = std::weak_ptr<TClientele>(Clientele)] {
        if (const auto Soi = Faible.lock()) Soi->Vider(true);
      });
      // A loop that has already ended serves nothing: the clientele holds nothing yet.
      if (!Clientele->Terme) Clientele->Vider(true);
      FClienteles.push_back(std::move(Clientele));
    }
    // The sockets of network loops write inline; the writing loops serve those of the server's loop
    // (with network loops, those given back to it).
    for (std::size_t I = 0; I < BouclesEcriture; ++I)
      FEcrivains.push_back(std::make_shared<TBoucleEcriture>(
          [this, Jeton = std::weak_ptr<int>(FJeton)](std::vector<TEvenementEcriture>&& Evenements) {
            FBoucle.Poster([this, Jeton, Evenements = std::move(Evenements)] {
              if (!Jeton.expired()) Livrer(Evenements);
            });
          }));
  }
  ~TServeurPosix() override {
    FJeton.reset();
    // The writing loops stop first (the sockets still hold them): what they held is dropped, and the
    // descriptors close with their sockets below.
    for (const auto& Ecrivain : FEcrivains) Ecrivain->Arreter();
    FEcrivains.clear();
    TServeurPosix::Fermer();
    // Each running network loop lets its sockets go on its own thread (or as it ends, if it is asked
    // to meanwhile); the events they may be raising right now finish before the server goes.
    for (const auto& Clientele : FClienteles)
      if (!Clientele->Clore()) Clientele->Reseau()->Poster([Clientele] { Clientele->Vider(false); });
    for (const auto& Clientele : FClienteles) Clientele->AttendreVidee();
    FPrincipale->Clients.clear();
  }
  TServeurPosix(const TServeurPosix&) = delete;
  TServeurPosix& operator=(const TServeurPosix&) = delete;

  void DefinirEvenements(TEvenementsServeurTcp Evenements) override { FEvenements = std::move(Evenements); }

  void Ouvrir(const sockaddr_in& Adresse) override {
    Fermer();
    FEcoute = EcouterTcp(Adresse);
    // A listening socket keeps its port: asked once, not at each host record answered.
    FPort = PortLocal(FEcoute.Fd());
    FSurveillance = FBoucle.SurveillerDescripteur(FEcoute.Fd(), TypeSurveillance::Lecture, [this] { Accepter(); });
  }

  void Fermer() override {
    for (TIdentifiantSurveillance* Id : {&FSurveillance, &FReprise})
      if (*Id) {
        FBoucle.Arreter(*Id);
        *Id = 0;
      }
    FEcoute.Fermer();
  }

  bool Ouvert() const override { return FEcoute.Valide(); }
  uint16_t Port() const override { return FEcoute.Valide() ? FPort : 0; }
  std::size_t NombreConnexions() const override { return FPrincipale->Clients.size() + FRoutes.size(); }

  bool PosterAuClient(uint64_t Numero, std::function<void(ISocketClientTcp& Client)> Appel) override {
    TClientele* Clientele = FPrincipale.get();
    // A socket the server's loop serves: one accepted there, or one given back to it.
    if (!FPrincipale->Clients.contains(Numero)) {
      const auto It = FRoutes.find(Numero);
      if (It == FRoutes.end()) return false;
      Clientele = FClienteles[It->second].get();
      // An ended loop runs nothing more (and its object may be gone).
      if (Clientele->Videe()) return false;
    }
    Clientele->PosterPourClient(Numero, [Appel = std::move(Appel)](TClientPosix& Client) { Appel(Client); });
    return true;
  }

  // What a writing loop reported in one of its turns, in its order.
  void Livrer(const std::vector<TEvenementEcriture>& Evenements);

 private:
  void Accepter() {
    // The limit may change while the process runs (an administrator's prlimit): read at each event.
    const TLimiteDescripteurs Limite = LimiteDescripteurs();
    for (int I = 0; I < MaxAcceptationsParEvenement && FEcoute.Valide(); ++I) {
      sockaddr_in Distante{};
      TDescripteur Fd = AccepterTcp(FEcoute.Fd(), Distante);
      if (!Fd.Valide()) {
        // AccepterTcp makes no call after a failed accept: errno is accept's.
        const int Erreur = errno;
        // The connection went before it could be taken: the next one may be waiting.
        if (Erreur == ECONNABORTED || Erreur == EPROTO || Erreur == EINTR) continue;
        if (Erreur == EMFILE || Erreur == ENFILE || Erreur == ENOBUFS || Erreur == ENOMEM) Suspendre(Erreur);
        return;
      }
      FEnEchec = false;
      const uint64_t Numero = ++GDernierNumeroSocket;
      const bool Reserve = Limite.DansLaReserve(Fd.Fd());
      // Refused by the owner: closed here, nothing more.
      if (FEvenements.SurAcceptation && !FEvenements.SurAcceptation(Numero, Distante)) continue;
      if (FClienteles.empty() || (FEvenements.GarderSurServeur && FEvenements.GarderSurServeur(Numero, Distante)) ||
          !Remettre(Numero, Fd, Distante)) {
        TClientPosix& Client = Servir(Numero, std::move(Fd), Distante);
        if (FEvenements.SurConnexion) FEvenements.SurConnexion(Client);
      }
      // Into the reserve: the owner frees descriptors, which close at the end of the turn or on other
      // threads; the next connection waits for the next turn.
      if (Reserve) return SignalerReserve(Numero, Limite);
    }
  }

  void SignalerReserve(uint64_t Numero, const TLimiteDescripteurs& Limite) {
    if (FEvenements.SurReserveDescripteurs) FEvenements.SurReserveDescripteurs(Numero, Limite);
  }

  // Makes and watches the socket of a connection the server's loop serves, over Fd.
  TClientPosix& Servir(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante) {
    std::shared_ptr<TBoucleEcriture> Ecrivain;
    if (!FEcrivains.empty()) Ecrivain = FEcrivains[Numero % FEcrivains.size()];
    auto Client =
        std::make_unique<TClientPosix>(*FPrincipale, FBoucle, Numero, std::move(Fd), Distante, std::move(Ecrivain));
    TClientPosix& Ref = *Client;
    FPrincipale->Clients.emplace(Numero, std::move(Client));
    Ref.Demarrer();
    return Ref;
  }

  // Hands an accepted connection (taking Fd) to the network loop of its peer's address, which makes
  // its socket; false, leaving Fd, when that loop has ended: the server's loop serves it then.
  bool Remettre(uint64_t Numero, TDescripteur& Fd, const sockaddr_in& Distante) {
    const std::size_t Indice = IndiceBoucleAdresse(Distante, FClienteles.size());
    const std::shared_ptr<TClientele>& Clientele = FClienteles[Indice];
    if (Clientele->Videe()) return false;
    FRoutes.emplace(Numero, Indice);
    Clientele->Reseau()->Confier(std::move(Fd), [Clientele, Numero, Distante](TDescripteur Recu) {
      Clientele->Recevoir(Numero, std::move(Recu), Distante);
    });
    return true;
  }

  // A socket given back by its network loop: served here from now on, as if accepted here.
  void Reprendre(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante, bool EcritureDue,
                 const std::function<void(ISocketClientTcp&)>& Repris) {
    FRoutes.erase(Numero);
    TClientPosix& Ref = Servir(Numero, std::move(Fd), Distante);
    if (Repris) Repris(Ref);
    if (!EcritureDue) return;
    // A writing loop's queue is empty and takes more at once: the event comes next.
    if (FEcrivains.empty()) return Ref.ArmerEcriture();
    FPrincipale->PosterPourClient(Numero, [this](TClientPosix& Client) {
      if (Client.Connecte() && FEvenements.SurEcriture) FEvenements.SurEcriture(Client);
    });
  }

  // A network loop's notice: its socket Numero is gone (0: all of them, the loop ended).
  void Oublier(std::size_t Indice, uint64_t Numero) {
    if (Numero) {
      FRoutes.erase(Numero);
      return;
    }
    std::erase_if(FRoutes, [Indice](const auto& Route) { return Route.second == Indice; });
  }

  // Out of descriptors (or memory), the waiting connection stays in the queue and the listening
  // socket stays readable: watching it on would spin the loop at full speed without taking anything.
  // The watch stops and comes back after a pause, and the connection is taken as soon as a
  // descriptor frees. The first failure of a run is reported; the owner is asked, at each, to free
  // descriptors.
  void Suspendre(int Erreur) {
    if (FSurveillance) FBoucle.Arreter(FSurveillance);
    FSurveillance = 0;
    if (!FReprise)
      FReprise = FBoucle.DemarrerMinuterie(DelaiRepriseAcceptation, false, [this] {
        FReprise = 0;
        if (FEcoute.Valide() && !FSurveillance)
          FSurveillance =
              FBoucle.SurveillerDescripteur(FEcoute.Fd(), TypeSurveillance::Lecture, [this] { Accepter(); });
      });
    if (!FEnEchec && FEvenements.SurErreurAcceptation) FEvenements.SurErreurAcceptation(Erreur);
    FEnEchec = true;
    // No descriptor left at all: the owner frees some for the retry.
    if (Erreur == EMFILE || Erreur == ENFILE) SignalerReserve(0, LimiteDescripteurs());
  }

  IBoucleEvenements& FBoucle;
  TDescripteur FEcoute;
  uint16_t FPort = 0;
  TIdentifiantSurveillance FSurveillance = 0;
  TIdentifiantSurveillance FReprise = 0;
  bool FEnEchec = false;
  TEvenementsServeurTcp FEvenements;
  std::shared_ptr<int> FJeton = std::make_shared<int>(0);
  // The sockets of the server's loop.
  std::shared_ptr<TClientele> FPrincipale;
  // Those of each network loop, and the loop of each socket handed over (by number) until its loop's
  // notice that it is gone.
  std::vector<std::shared_ptr<TClientele>> FClienteles;
  std::unordered_map<uint64_t, std::size_t> FRoutes;
  std::vector<std::shared_ptr<TBoucleEcriture>> FEcrivains;
};

void TServeurPosix::Livrer(const std::vector<TEvenementEcriture>& Evenements) {
  auto& Clients = FPrincipale->Clients;
  for (const TEvenementEcriture& E : Evenements) {
    if (E.Type == TEvenementEcriture::TType::Deconnexion) {
      auto It = Clients.find(E.Numero);
      if (It == Clients.end()) continue;
      // The client lives until its event has returned.
      std::unique_ptr<TClientPosix> Client = std::move(It->second);
      Clients.erase(It);
      if (FEvenements.SurDeconnexion) FEvenements.SurDeconnexion(*Client);
      continue;
    }
    auto It = Clients.find(E.Numero);
    // A socket closed meanwhile has nothing more to report.
    if (It == Clients.end() || !It->second->Connecte()) continue;
    if (E.Type == TEvenementEcriture::TType::Ecriture) {
      if (FEvenements.SurEcriture) FEvenements.SurEcriture(*It->second);
    } else {
      int32_t Code = E.Code;
      if (FEvenements.SurErreur) FEvenements.SurErreur(*It->second, eeSend, Code);
    }
  }
}

template <class F>
void TClientele::PosterPourClient(uint64_t Numero, F Appel) {
  FBoucle.Poster([Faible = weak_from_this(), Numero, Appel = std::move(Appel)]() mutable {
    const auto Soi = Faible.lock();
    if (!Soi) return;
    auto It = Soi->Clients.find(Numero);
    if (It != Soi->Clients.end()) Appel(*It->second);
  });
}

void TClientele::PosterDeconnexion(uint64_t Numero) {
  FBoucle.Poster([Faible = weak_from_this(), Numero] {
    const auto Soi = Faible.lock();
    if (!Soi) return;
    auto It = Soi->Clients.find(Numero);
    if (It == Soi->Clients.end()) return;
    {
      // The client lives until its event has returned.
      std::unique_ptr<TClientPosix> Client = std::move(It->second);
      Soi->Clients.erase(It);
      if (Soi->FEvenements.SurDeconnexion) Soi->FEvenements.SurDeconnexion(*Client);
    }
    if (Soi->FOublier) Soi->FOublier(Numero);
  });
}

void TClientele::Recevoir(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante) {
  {
    // The server went meanwhile: the connection closes here.
    const TGardeVerrou Garde(FVerrou);
    if (FVidee || FClose) return;
  }
  auto Client = std::make_unique<TClientPosix>(*this, FBoucle, Numero, std::move(Fd), Distante, nullptr);
  TClientPosix& Ref = *Client;
  Clients.emplace(Numero, std::move(Client));
  Ref.Demarrer();
  if (FEvenements.SurConnexion) FEvenements.SurConnexion(Ref);
}

void TClientele::Rendre(uint64_t Numero, TDescripteur Fd, const sockaddr_in& Distante, bool EcritureDue,
                        std::function<void(ISocketClientTcp&)> Repris) {
  if (auto It = Clients.find(Numero); It != Clients.end()) {
    FRendus.push_back(std::move(It->second));
    Clients.erase(It);
    if (FRendus.size() == 1)
      FBoucle.Poster([Faible = weak_from_this()] {
        if (const auto Soi = Faible.lock()) Soi->FRendus.clear();
      });
  }
  if (FRendre) FRendre(Numero, std::move(Fd), Distante, EcritureDue, std::move(Repris));
}

void TClientele::Vider(bool ALaFin) {
  bool AvecEvenements = ALaFin;
  {
    const TGardeVerrou Garde(FVerrou);
    if (FVidee) return;
    if (FClose) AvecEvenements = false;
  }
  // The server goes while the loop runs: the loop keeps nothing for it.
  if (!ALaFin && FReseau) FReseau->RetirerAuTerme(Terme);
  FRendus.clear();
  std::map<uint64_t, std::unique_ptr<TClientPosix>> Partants;
  Partants.swap(Clients);
  for (auto& [Numero, Client] : Partants) {
    Client->Abandonner();
    if (AvecEvenements && FEvenements.SurDeconnexion) FEvenements.SurDeconnexion(*Client);
    Client.reset();
  }
  {
    const TGardeVerrou Garde(FVerrou);
    FVidee = true;
    FCondition.notify_all();
  }
  if (AvecEvenements && FOublier) FOublier(0);
}

void TClientPosix::SurLisible() {
  if (FEtat == TEtat::Fermeture) return Ecarter();
  if (FEtat != TEtat::Connecte) return;
  if (const int32_t Attente = OctetsEnAttente(); Attente > 0) {
    FAttenteConnue = Attente;
    if (FServeur.Evenements().SurLecture) FServeur.Evenements().SurLecture(*this);
    FAttenteConnue = -1;
    return;
  }
  // Readable with nothing waiting: the peer's end, or an error.
  uint8_t Octet = 0;
  const ssize_t N = ::recv(FDescripteur, &Octet, 1, MSG_PEEK);
  if (N > 0) {
    if (FServeur.Evenements().SurLecture) FServeur.Evenements().SurLecture(*this);
    return;
  }
  if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (N < 0) {
    int32_t Code = errno;
    if (FServeur.Evenements().SurErreur) FServeur.Evenements().SurErreur(*this, eeReceive, Code);
    if (FEtat != TEtat::Connecte) return;  // the handler closed it
  }
  Terminer();
}

void TClientPosix::SurInscriptible() {
  if (FEcriture) FBoucle.Arreter(FEcriture);
  FEcriture = 0;
  if (FEtat == TEtat::Fermeture) return Vider();
  if (FEtat == TEtat::Connecte && FServeur.Evenements().SurEcriture) FServeur.Evenements().SurEcriture(*this);
}

void TClientPosix::Terminer() {
  if (FEtat == TEtat::Ferme) return;
  FEtat = TEtat::Ferme;
  ArreterSurveillances();
  if (FFile) {
    // The loop closes the descriptor behind whatever it is doing, and reports the disconnection.
    {
      const TGardeVerrou Garde(FFile->Verrou);
      FFile->Fermeture = true;
    }
    FEcrivain->Signaler(FFile, FEcrivain);
    return;
  }
  FFd.Fermer();
  FServeur.PosterDeconnexion(FNumero);
}

void TClientPosix::PosterErreur(TErrorEvent Evenement, int Code) {
  FServeur.PosterPourClient(FNumero, [this, Evenement, Code](TClientPosix& Client) {
    // A socket closed meanwhile has nothing more to report.
    if (Client.FEtat != TEtat::Connecte) return;
    int32_t CodeErreur = Code;
    if (FServeur.Evenements().SurErreur) FServeur.Evenements().SurErreur(Client, Evenement, CodeErreur);
  });
}

}  // namespace

TEnvoiEcriture DefinirEnvoiEcriture(TEnvoiEcriture Envoi) {
  return GEnvoiEcriture.exchange(Envoi ? Envoi : &EcrireSocket);
}

std::unique_ptr<ISocketServeurTcp> CreerSocketServeurTcp(IBoucleEvenements& Boucle, std::size_t BouclesEcriture,
                                                         TBouclesReseau* BouclesReseau) {
  return std::make_unique<TServeurPosix>(Boucle, BouclesEcriture, BouclesReseau);
}

}  // namespace kz

#include "platform/net/SocketsTcp.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "platform/net/Sockets.h"

namespace kz {

namespace {

// Socket numbers are unique in the process, whatever server made the socket.
uint64_t GDernierNumeroSocket = 0;

// At most this many connections are accepted per notification, so that a flood of connections
// cannot keep the loop from everything else.
constexpr int MaxAcceptationsParEvenement = 64;
// The pause of the acceptations when the process has no descriptor left.
constexpr int32_t DelaiRepriseAcceptation = 100;

class TServeurPosix;

class TClientPosix final : public ISocketClientTcp {
 public:
  TClientPosix(TServeurPosix& Serveur, IBoucleEvenements& Boucle, uint64_t Numero, TDescripteur Fd,
               const sockaddr_in& Distante)
      : FServeur(Serveur), FBoucle(Boucle), FNumero(Numero), FFd(std::move(Fd)), FDistante(Distante) {}
  ~TClientPosix() override { ArreterSurveillances(); }
  TClientPosix(const TClientPosix&) = delete;
  TClientPosix& operator=(const TClientPosix&) = delete;

  void Demarrer() {
    FLecture = FBoucle.SurveillerDescripteur(FFd.Fd(), TypeSurveillance::Lecture, [this] { SurLisible(); });
  }

  bool Connecte() const override { return FEtat == TEtat::Connecte && FFd.Valide(); }

  int32_t OctetsEnAttente() override {
    if (!FFd.Valide()) return 0;
    // The read event asked already: its handler's first question costs no second system call.
    if (FAttenteConnue >= 0) return std::exchange(FAttenteConnue, -1);
    int N = 0;
    if (::ioctl(FFd.Fd(), FIONREAD, &N) != 0) return 0;
    return N;
  }

  int32_t Recevoir(uint8_t* Destination, int32_t Taille) override {
    if (!Connecte() || Taille <= 0) return 0;
    const long N = LireSocket(FFd.Fd(), Destination, static_cast<size_t>(Taille));
    if (N >= 0) return static_cast<int32_t>(N);
    return N == kBloquerait ? 0 : ErreurSocket;
  }

  int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) override {
    if (!Connecte() || Taille <= 0) return 0;
    const long N = EcrireSocket(FFd.Fd(), Donnees, static_cast<size_t>(Taille));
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

  void Fermer(std::span<const uint8_t> Reste) override {
    if (FEtat != TEtat::Connecte) return;
    FEtat = TEtat::Fermeture;
    FReste.assign(Reste.begin(), Reste.end());
    FPositionReste = 0;
    // Whatever happens, the socket goes within the delay.
    FDelai = FBoucle.DemarrerMinuterie(DelaiMaxFermeture, false, [this] {
      FDelai = 0;
      Terminer();
    });
    Vider();
  }

  // The watches of the loop.
  void SurLisible();
  void SurInscriptible();

 private:
  enum class TEtat { Connecte, Fermeture, Ferme };

  void ArmerEcriture() {
    if (!FEcriture && FFd.Valide())
      FEcriture = FBoucle.SurveillerDescripteur(FFd.Fd(), TypeSurveillance::Ecriture, [this] { SurInscriptible(); });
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
      const long N = EcrireSocket(FFd.Fd(), FReste.data() + FPositionReste, FReste.size() - FPositionReste);
      if (N == kErreurSocket) return Terminer();
      if (N <= 0) return ArmerEcriture();
      FPositionReste += static_cast<size_t>(N);
    }
    FReste.clear();
    ::shutdown(FFd.Fd(), SHUT_WR);
  }

  void Ecarter() {
    uint8_t Tampon[4096];
    for (;;) {
      const long N = LireSocket(FFd.Fd(), Tampon, sizeof Tampon);
      if (N == kBloquerait) return;
      if (N <= 0) return Terminer();  // the peer's end, or a broken connection
    }
  }

  void Terminer();
  void PosterErreur(TErrorEvent Evenement, int Code);

  TServeurPosix& FServeur;
  IBoucleEvenements& FBoucle;
  uint64_t FNumero;
  TDescripteur FFd;
  sockaddr_in FDistante;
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
  explicit TServeurPosix(IBoucleEvenements& Boucle) : FBoucle(Boucle) {}
  ~TServeurPosix() override {
    FJeton.reset();
    Fermer();
    FClients.clear();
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
  std::size_t NombreConnexions() const override { return FClients.size(); }

  // A call on the loop for a client, skipped when the server or the client has gone meanwhile.
  template <class F>
  void PosterPourClient(uint64_t Numero, F Appel) {
    FBoucle.Poster([Jeton = std::weak_ptr<int>(FJeton), this, Numero, Appel = std::move(Appel)]() mutable {
      if (Jeton.expired()) return;
      auto It = FClients.find(Numero);
      if (It != FClients.end()) Appel(*It->second);
    });
  }

  void PosterDeconnexion(uint64_t Numero) {
    FBoucle.Poster([Jeton = std::weak_ptr<int>(FJeton), this, Numero] {
      if (Jeton.expired()) return;
      auto It = FClients.find(Numero);
      if (It == FClients.end()) return;
      // The client lives until its event has returned.
      std::unique_ptr<TClientPosix> Client = std::move(It->second);
      FClients.erase(It);
      if (FEvenements.SurDeconnexion) FEvenements.SurDeconnexion(*Client);
    });
  }

  const TEvenementsServeurTcp& Evenements() const { return FEvenements; }

 private:
  void Accepter() {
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
      auto Client = std::make_unique<TClientPosix>(*this, FBoucle, Numero, std::move(Fd), Distante);
      TClientPosix& Ref = *Client;
      FClients.emplace(Numero, std::move(Client));
      Ref.Demarrer();
      if (FEvenements.SurConnexion) FEvenements.SurConnexion(Ref);
    }
  }

  // Out of descriptors (or memory), the waiting connection stays in the queue and the listening
  // socket stays readable: watching it on would spin the loop at full speed without taking anything.
  // The watch stops and comes back after a pause, and the connection is taken as soon as a
  // descriptor frees. The first failure of a run is reported.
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
  }

  IBoucleEvenements& FBoucle;
  TDescripteur FEcoute;
  uint16_t FPort = 0;
  TIdentifiantSurveillance FSurveillance = 0;
  TIdentifiantSurveillance FReprise = 0;
  bool FEnEchec = false;
  std::map<uint64_t, std::unique_ptr<TClientPosix>> FClients;
  TEvenementsServeurTcp FEvenements;
  std::shared_ptr<int> FJeton = std::make_shared<int>(0);
};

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
  const ssize_t N = ::recv(FFd.Fd(), &Octet, 1, MSG_PEEK);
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

std::unique_ptr<ISocketServeurTcp> CreerSocketServeurTcp(IBoucleEvenements& Boucle) {
  return std::make_unique<TServeurPosix>(Boucle);
}

}  // namespace kz

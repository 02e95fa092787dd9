// The presence datagrams of the controller's UDP side, over a real socket on 127.0.0.1: a datagram
// arrives, the server's read event takes it, cuts its frames and dispatches them through the UDP order
// table (presence requests and answers, host exchange, disconnection) with the peer table and the
// presence limiter in force. Traffic stays on the loopback interface.
//
// Input: one option byte, then the datagram.
//   bit 0  the rest is an order record, put in a frame by the harness (so that mutations reach the
//          handlers); otherwise it is the datagram's bytes as they are
#include <arpa/inet.h>
#include <poll.h>

#include "Fuzz.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VclCommUdp.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/net/Sockets.h"
#include "platform/os/ServiceMessages.h"

namespace {

using namespace kz;

TBoucleEvenementsFactice* Boucle = nullptr;
TCommunicationUdpServeur* Communication = nullptr;
TDescripteur* Pair = nullptr;
sockaddr_in AdresseServeur{};

sockaddr_in Boucle127(uint16_t Port) {
  sockaddr_in A{};
  AdresseDepuisTexte("127.0.0.1", Port, A);
  return A;
}

bool Lisible(int Fd, int AttenteMs) {
  pollfd P{Fd, POLLIN, 0};
  return ::poll(&P, 1, AttenteMs) > 0 && (P.revents & POLLIN);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  Boucle = new TBoucleEvenementsFactice();
  DefinirBoucleCourante(Boucle);
  DefinirGestionnaireAfficherMessage([](bool, const std::string&, const std::string&, TypeGenreMessage,
                                        TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) { return 1; });
  DefinirRecepteurJournalMessages([](const std::string&) {});
  uint16_t Port;
  {
    TDescripteur Libre = OuvrirUdp(Boucle127(0), false);
    Port = PortLocal(Libre.Fd());
  }
  AdresseServeur = Boucle127(Port);
  Communication = Create<TCommunicationUdpServeur>();
  Communication->SetNomApplication("KZ");
  Communication->SetAdresseLiaison("127.0.0.1");
  Communication->SetPortLocal(std::to_string(Port));
  // Every datagram is taken: the limiter's blocks would otherwise hide the handlers for seconds.
  Communication->LimitationDemandeDePresence().SetMaximumParSeconde(INT32_MAX);
  if (!Communication->Activer()) fuzz::Echec("the UDP side does not activate");
  Pair = new TDescripteur(OuvrirUdp(Boucle127(0), false));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  if (Taille < 1 || Taille > TCommunicationUdp::TailleMaxDatagramme + 1) return 0;
  std::vector<uint8_t> Datagramme(Donnees + 1, Donnees + Taille);
  if (Donnees[0] & 1) {
    std::vector<uint8_t> Trame;
    ConstruireTrameCompressee(Datagramme, Trame);
    Datagramme = std::move(Trame);
  }
  if (EnvoyerUdp(Pair->Fd(), Datagramme.data(), Datagramme.size(), AdresseServeur) < 0) return 0;
  if (Communication->Descripteur() < 0) fuzz::Echec("the UDP side closed its socket");
  for (int Attente = 100; Lisible(Communication->Descripteur(), Attente); Attente = 0)
    Boucle->Signaler(Communication->Descripteur(), TypeSurveillance::Lecture);
  Boucle->TraiterEnAttente();
  // What the server answered is read and dropped.
  uint8_t Tampon[TCommunicationUdp::TailleMaxDatagramme];
  sockaddr_in Source{};
  while (RecevoirUdp(Pair->Fd(), Tampon, sizeof Tampon, Source) > 0) {
  }
  return 0;
}

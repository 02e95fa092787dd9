#pragma once
// A scripted TCP server socket and its client sockets (the scripted socket of SocketFactice.h), driven
// by the test: the test accepts connections, hands them bytes, signals write readiness and errors, and
// closes them from the peer's side. Disconnection events go through the current event loop (a test
// runs it with the fake loop), as the real sockets post them.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "network/transport/SocketFactice.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"
#include "platform/net/SocketsTcp.h"

namespace kz::test {

class TServeurTcpFactice;

class TClientTcpFactice final : public TSocketScripte<ISocketClientTcp> {
 public:
  TClientTcpFactice(TServeurTcpFactice& Serveur, uint64_t Numero, const sockaddr_in& Adresse)
      : FServeur(Serveur), FNumero(Numero), FAdresse(Adresse) {}

  // Fermer: asked, and the bytes handed over to go out before the close.
  bool FermetureDemandee = false;
  std::vector<uint8_t> Reste;
  // Couper: asked (the close then comes as Fermer's, with no last bytes).
  bool Coupee = false;

  // Everything the peer will have received: what was taken, then the rest written at the close.
  std::vector<uint8_t> ToutEnvoye() const {
    std::vector<uint8_t> Tout = Envoye;
    Tout.insert(Tout.end(), Reste.begin(), Reste.end());
    return Tout;
  }

  uint64_t Numero() const override { return FNumero; }
  const sockaddr_in& AdresseDistante() const override { return FAdresse; }
  void Fermer(std::span<const uint8_t> R) override;
  void Couper() override {
    Coupee = true;
    Fermer({});
  }

 private:
  TServeurTcpFactice& FServeur;
  uint64_t FNumero;
  sockaddr_in FAdresse;
};

class TServeurTcpFactice final : public ISocketServeurTcp {
 public:
  // Clients whose disconnection event has run, kept for inspection.
  std::vector<std::unique_ptr<TClientTcpFactice>> Termines;
  sockaddr_in AdresseOuverte{};
  bool EchecOuverture = false;

  void DefinirEvenements(TEvenementsServeurTcp E) override { FEvenements = std::move(E); }
  void Ouvrir(const sockaddr_in& Adresse) override {
    if (EchecOuverture) throw ESocketErreur("bind : Address already in use");
    AdresseOuverte = Adresse;
    FOuvert = true;
  }
  void Fermer() override { FOuvert = false; }
  bool Ouvert() const override { return FOuvert; }
  uint16_t Port() const override { return FOuvert ? ntohs(AdresseOuverte.sin_port) : 0; }

  TClientTcpFactice& Accepter(const char* Adresse, uint16_t Port = 50000) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(Port);
    A.sin_addr.s_addr = inet_addr(Adresse);
    auto Client = std::make_unique<TClientTcpFactice>(*this, ++FDernierNumero, A);
    TClientTcpFactice& Ref = *Client;
    FClients.emplace(Ref.Numero(), std::move(Client));
    if (FEvenements.SurConnexion) FEvenements.SurConnexion(Ref);
    return Ref;
  }
  // The peer's bytes arrive: one read event.
  void Recevoir(TClientTcpFactice& Client, std::span<const uint8_t> Octets) {
    Client.ARecevoir.insert(Client.ARecevoir.end(), Octets.begin(), Octets.end());
    if (Client.EstConnecte && FEvenements.SurLecture) FEvenements.SurLecture(Client);
  }
  void SignalerEcriture(TClientTcpFactice& Client) {
    if (Client.EstConnecte && FEvenements.SurEcriture) FEvenements.SurEcriture(Client);
  }
  // The process nears its descriptor limit: Client was accepted into the reserve (null: none could be).
  void SignalerReserve(TClientTcpFactice* Client, const TLimiteDescripteurs& Limite) {
    if (FEvenements.SurReserveDescripteurs) FEvenements.SurReserveDescripteurs(Client ? Client->Numero() : 0, Limite);
  }
  void SignalerErreur(TClientTcpFactice& Client, TErrorEvent Evenement, int32_t Code) {
    if (FEvenements.SurErreur) FEvenements.SurErreur(Client, Evenement, Code);
  }
  // The peer closes: the disconnection event comes through the loop.
  void FermetureDistante(TClientTcpFactice& Client) {
    Client.EstConnecte = false;
    PosterDeconnexion(Client.Numero());
  }
  void PosterDeconnexion(uint64_t Numero) {
    BoucleCourante()->Poster([this, Numero] {
      auto It = FClients.find(Numero);
      if (It == FClients.end()) return;
      Termines.push_back(std::move(It->second));
      FClients.erase(It);
      if (FEvenements.SurDeconnexion) FEvenements.SurDeconnexion(*Termines.back());
    });
  }
  size_t NombreClients() const { return FClients.size(); }

 private:
  TEvenementsServeurTcp FEvenements;
  std::map<uint64_t, std::unique_ptr<TClientTcpFactice>> FClients;
  uint64_t FDernierNumero = 1000;
  bool FOuvert = false;
};

inline void TClientTcpFactice::Fermer(std::span<const uint8_t> R) {
  if (FermetureDemandee) return;
  FermetureDemandee = true;
  EstConnecte = false;
  Reste.assign(R.begin(), R.end());
  FServeur.PosterDeconnexion(FNumero);
}

}  // namespace kz::test

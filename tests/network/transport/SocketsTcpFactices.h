#pragma once
// A scripted TCP server socket and its client sockets, driven by the test: the test accepts
// connections, hands them bytes, signals write readiness and errors, and closes them from the peer's
// side. Disconnection events go through the current event loop (a test runs it with the fake loop),
// as the real sockets post them.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"
#include "platform/net/SocketsTcp.h"

namespace kz::test {

class TServeurTcpFactice;

class TClientTcpFactice final : public ISocketClientTcp {
 public:
  TClientTcpFactice(TServeurTcpFactice& Serveur, uint64_t Numero, const sockaddr_in& Adresse)
      : FServeur(Serveur), FNumero(Numero), FAdresse(Adresse) {}

  bool EstConnecte = true;
  // One entry per call of Envoyer: how many bytes it takes (ErreurSocket for an error). When the
  // script is exhausted, every piece is taken whole, unless Bloque is set (nothing is taken).
  std::deque<int32_t> Script;
  bool Bloque = false;
  std::vector<int32_t> Pieces;
  std::vector<uint8_t> Envoye;
  std::vector<uint8_t> ARecevoir;
  // Fermer: asked, and the bytes handed over to go out before the close.
  bool FermetureDemandee = false;
  std::vector<uint8_t> Reste;

  // Everything the peer will have received: what was taken, then the rest written at the close.
  std::vector<uint8_t> ToutEnvoye() const {
    std::vector<uint8_t> Tout = Envoye;
    Tout.insert(Tout.end(), Reste.begin(), Reste.end());
    return Tout;
  }

  bool Connecte() const override { return EstConnecte; }
  int32_t OctetsEnAttente() override { return static_cast<int32_t>(ARecevoir.size()); }
  int32_t Recevoir(uint8_t* Destination, int32_t Taille) override {
    const int32_t N = std::min<int32_t>(Taille, static_cast<int32_t>(ARecevoir.size()));
    std::memcpy(Destination, ARecevoir.data(), static_cast<size_t>(N));
    ARecevoir.erase(ARecevoir.begin(), ARecevoir.begin() + N);
    return N;
  }
  int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) override {
    if (!EstConnecte) return 0;
    Pieces.push_back(Taille);
    int32_t Pris = Bloque ? 0 : Taille;
    if (!Script.empty()) {
      Pris = Script.front();
      Script.pop_front();
      if (Pris == ErreurSocket) return ErreurSocket;
      Pris = std::min(Pris, Taille);
    }
    Envoye.insert(Envoye.end(), Donnees, Donnees + Pris);
    return Pris;
  }
  uint64_t Numero() const override { return FNumero; }
  const sockaddr_in& AdresseDistante() const override { return FAdresse; }
  void Fermer(std::span<const uint8_t> R) override;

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

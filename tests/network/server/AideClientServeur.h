#pragma once
// Helpers of the client-server component tests: a concrete component, a component with its TCP
// server over the scripted sockets, frames as a peer sends and reads them, and the pump that joins two
// components through a pair of scripted sockets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "network/server/VclClientServeur.h"
#include "network/transport/SocketsTcpFactices.h"
#include "platform/net/BoucleEvenements.h"

namespace kz::essai_cs {

using test::TClientTcpFactice;
using test::TServeurTcpFactice;

// The component with the operations its descendant provides.
class TComposantEssai final : public TVmClientServeur {
 public:
  std::string GetPortUdpServeur() override { return PortUdp; }
  void SetPortUdpServeur(const std::string& V) override { PortUdp = V; }
  std::string GetPortTcpServeur() override { return PortTcp; }
  void SetPortTcpServeur(const std::string& V) override { PortTcp = V; }
  void EnvoyerMessage(uint32_t, uint8_t, uint32_t, const std::string&) override {}
  void EnvoyerMessageConnexion(uint32_t, const std::string&) override {}
  void EnvoyerMessageUtilisateur(const TypeCodeUtilisateur&, const std::string&) override {}
  bool DemandeStreamAutorisee(const TypeInfosEchange&, uint8_t) override { return Autorise; }
  uint32_t NumeroConnexionAmont(uint32_t Connexion) override {
    const auto It = Amont.find(Connexion);
    return It == Amont.end() ? 0 : It->second;
  }
  bool ReponseArrivee() const { return FReponseArrivee; }

  std::string PortUdp, PortTcp;
  bool Autorise = true;
  std::map<uint32_t, uint32_t> Amont;
};

inline TypeParametresCryptage ParametresAES(const std::string& Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = Cle;
  return P;
}

// A component whose TCP server runs over scripted sockets (active, no UDP communication).
struct TCote {
  TPtr<TComposantEssai> Composant;
  TServeurTcpFactice* Serveur = nullptr;

  TCote() {
    Composant.reset(Create<TComposantEssai>());
    auto* Tcp = Create<TCommunicationTcpServeur>();
    auto S = std::make_unique<TServeurTcpFactice>();
    Serveur = S.get();
    Tcp->SetSocketServeur(std::move(S));
    Tcp->SetPortLocal("49300");
    Composant->SetCommunicationTcp(Tcp);
    Composant->Activer(CS_Tcp);
    EXPECT_TRUE(Composant->EstActifTcp());
  }
  // The sockets' disconnections are posted to the loop: they run while their server still stands.
  ~TCote() {
    Composant->Desactiver(MDA_Aucun, CS_Toutes, true);
    if (IBoucleEvenements* Boucle = BoucleCourante()) Boucle->TraiterEnAttente();
  }
  TCote(const TCote&) = delete;
  TCote& operator=(const TCote&) = delete;
  TCommunicationTcpServeur& Tcp() const { return *Composant->CommunicationTcp(); }

  // A new connection; its record takes these crypt settings and login state.
  TClientTcpFactice& Connecter(const TypeParametresCryptage& Envoi, const TypeParametresCryptage& Reception,
                               uint8_t EtatLogin) {
    TClientTcpFactice& Client = Serveur->Accepter("127.0.0.1");
    const TClientTcp* Enregistre = Tcp().ClientParSocket(&Client);
    if (!Enregistre) throw std::runtime_error("a connection has no record");
    TypeConnexionClient C = Enregistre->Valeurs();
    C.ParametresEnvoi = Envoi;
    C.ParametresReception = Reception;
    C.EtatLogin = EtatLogin;
    // A connection logs in only after an identification succeeded on it.
    C.Identifiee = C.EstLogue();
    EXPECT_TRUE(Tcp().MettreAJourClientCourant(C, false));
    return Client;
  }
  // Authenticated with Cle both ways and logged in.
  TClientTcpFactice& ConnecterAuthentifie(const std::string& Cle) {
    return Connecter(ParametresAES(Cle), ParametresAES(Cle), 0);
  }
  // The record of N; the test stops when there is none.
  const TClientTcp& Enregistrement(uint32_t N) const {
    const TClientTcp* C = Tcp().Client(N);
    if (!C) throw std::runtime_error("client #" + std::to_string(N) + " has no record");
    return *C;
  }
  TypeConnexionClient Client(uint32_t N) const { return Enregistrement(N).Valeurs(); }
};

class TLecteurPair : public ICommunicationTrames {
 public:
  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) override {
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ADD_FAILURE() << "damaged frame"; }

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

// The orders in bytes a peer received (deciphered with Reception).
inline std::vector<TEnregistrementOrdre> Decoder(const std::vector<uint8_t>& Octets,
                                                 const TypeParametresCryptage& Reception) {
  TLecteurPair Pair;
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};
  File->Ajouter(Octets.data(), Octets.size());
  std::vector<TEnregistrementOrdre> Ordres;
  TEnregistrementOrdre O;
  while (LireTrame(Pair, File.get(), sockaddr_in{}, Reception, O)) Ordres.push_back(O);
  EXPECT_EQ(File->TailleDisponible(), 0u);
  return Ordres;
}

inline std::vector<uint32_t> Codes(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::vector<uint32_t> C;
  for (const auto& O : Ordres) C.push_back(O.Code);
  return C;
}

// A frame as a peer sends it on connection N, enciphered with Envoi.
inline std::vector<uint8_t> Trame(uint32_t Code, uint32_t N, const std::vector<uint8_t>& Donnees,
                                  const TypeParametresCryptage& Envoi) {
  std::vector<uint8_t> T;
  EXPECT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, {N, 2}, Donnees), T));
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};
  std::vector<uint8_t> Stockage;
  const auto Chiffree = CrypterTrame(*Crypteur, T, Envoi, Stockage);
  return {Chiffree.begin(), Chiffree.end()};
}

// Two components joined by one connection each way: what one writes on its socket, the other reads
// on its own. Pomper delivers until neither has anything more to say.
struct TLiaison {
  TCote& A;
  TCote& B;
  TClientTcpFactice* PairDeA = nullptr;  // A's socket towards B
  TClientTcpFactice* PairDeB = nullptr;  // B's socket towards A
  std::size_t LusDeA = 0, LusDeB = 0;

  TLiaison(TCote& A_, TCote& B_, const std::string& Cle) : A(A_), B(B_) {
    PairDeA = &A.ConnecterAuthentifie(Cle);
    PairDeB = &B.ConnecterAuthentifie(Cle);
  }
  // A conversation that never ends fails the test rather than hanging it.
  void Pomper(int MaximumTours = 100000) {
    for (int Tour = 0; Livrer(*PairDeA, LusDeA, B, *PairDeB) | Livrer(*PairDeB, LusDeB, A, *PairDeA); ++Tour) {
      if (Tour == MaximumTours) {
        ADD_FAILURE() << "the two sides keep talking";
        return;
      }
    }
  }

 private:
  static bool Livrer(TClientTcpFactice& De, std::size_t& Lus, TCote& Vers, TClientTcpFactice& Socket) {
    if (De.Envoye.size() == Lus) return false;
    const std::vector<uint8_t> Octets(De.Envoye.begin() + static_cast<std::ptrdiff_t>(Lus), De.Envoye.end());
    Lus = De.Envoye.size();
    Vers.Serveur->Recevoir(Socket, Octets);
    return true;
  }
};

}  // namespace kz::essai_cs

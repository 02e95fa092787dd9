// The dispatch of decoded order records through the controller's TCP communication: its order table
// with every handler it registers (the common orders, requests and network orders, identification,
// authentication, login, relayed clients, streams, exclusive mode ...), the black list scoring the
// sender as the server wires it, and a client connected from 192.168.1.20 on a scripted socket.
//
// Input: a sequence of order records as frames carry them once inflated (TrameTransport.h), each
// preceded by its length (u16, little-endian; the last one takes what is left). Each record is put in
// a frame and arrives on the client's socket, as a peer would send it, so that the whole path from
// the socket's read event to the handler runs, with the connection rules of the TCP side.
#include <arpa/inet.h>

#include <algorithm>

#include "Fuzz.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/SocketsTcpFactices.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"

namespace {

using namespace kz;

TBoucleEvenementsFactice* Boucle = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz({kz::AjouterModulesRtl, kz::AjouterModulesFramework, kz::AjouterModulesTransport});
  Boucle = new TBoucleEvenementsFactice();
  DefinirBoucleCourante(Boucle);
  // A peer must never pile up message boxes; should one be asked for, it is answered at once.
  DefinirGestionnaireAfficherMessage([](bool, const std::string&, const std::string&, TypeGenreMessage,
                                        TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) { return 1; });
  DefinirRecepteurJournalMessages([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  TPtr<TClassBlackListageClientServeur> BlackListe(Create<TClassBlackListageClientServeur>());
  BlackListe->AppliquerNiveau(3);
  {
    TPtr<TCommunicationTcpServeur> Communication(Create<TCommunicationTcpServeur>());
    auto Socket = std::make_unique<test::TServeurTcpFactice>();
    test::TServeurTcpFactice& Serveur = *Socket;
    Communication->SetSocketServeur(std::move(Socket));
    Communication->SetPortLocal("49300");
    Communication->SetBlackListe(BlackListe.get());
    if (!Communication->Activer()) fuzz::Echec("the communication does not activate");
    test::TClientTcpFactice& Client = Serveur.Accepter("192.168.1.20");

    std::size_t Position = 0;
    while (Position < Taille) {
      std::size_t Longueur = Taille - Position;
      if (Longueur >= 2) {
        Longueur = std::min<std::size_t>(Donnees[Position] | Donnees[Position + 1] << 8, Taille - Position - 2);
        Position += 2;
      }
      std::vector<uint8_t> Trame;
      ConstruireTrameCompressee(std::span<const uint8_t>(Donnees + Position, Longueur), Trame);
      Position += Longueur;
      Serveur.Recevoir(Client, Trame);
      Serveur.SignalerEcriture(Client);
      Boucle->TraiterEnAttente();
      if (!Client.EstConnecte) break;
    }
    Communication->Desactiver(MDA_Aucun, true);
    Boucle->TraiterEnAttente();
  }
  Boucle->TraiterEnAttente();
  return 0;
}

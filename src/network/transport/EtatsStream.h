#pragma once
// The per-connection state of the stream transfers (docs/protocol.md, "Stream transfer"), kept in the
// TCP server's client records: the stream being served to a connection (made, filled, pulled in
// pieces, freed at its acknowledgement) and the stream being received from it. The records own the
// streams; what is read here only names them.
//
// Main thread only.
#include <cstdint>
#include <functional>

#include "network/transport/ClientsTcp.h"
#include "platform/rtl/Streams.h"

namespace kz {

// The stream served to a connection: the stream, the connection's user code, its size and the next
// position asked for.
struct TEtatStreamEnvoi {
  TMemoryStream* Stream = nullptr;
  TypeCodeUtilisateur Code;
  int32_t Taille = 0;
  int32_t Position = 0;
};

// The stream received from a connection: the stream, the announced size, the bytes received so far
// and the connection's user code.
struct TEtatStreamReception {
  TMemoryStream* Stream = nullptr;
  TypeCodeUtilisateur Code;
  int32_t Taille = 0;
  int32_t Recu = 0;
};

// How a record whose values changed is written back (the server writes and announces it).
using TEcritureClient = std::function<void(const TypeConnexionClient& Client)>;

class TEtatsStream {
 public:
  // The client table (not owned); null: no connection has a state.
  void DefinirClients(TTableClientsTcp* Clients) { FClients = Clients; }
  void DefinirEcriture(TEcritureClient Ecriture) { FEcriture = std::move(Ecriture); }

  // A new, empty stream to serve in place of the previous one (freed). Nothing for an unknown
  // connection; likewise below.
  void CreerEnvoi(uint32_t Connexion);
  // False for an unknown connection (Etat untouched).
  bool LireEnvoi(uint32_t Connexion, TEtatStreamEnvoi& Etat) const;
  void EcrireEnvoi(uint32_t Connexion, int32_t Taille, int32_t Position);
  void LibererEnvoi(uint32_t Connexion);

  void CreerReception(uint32_t Connexion);
  bool LireReception(uint32_t Connexion, TEtatStreamReception& Etat) const;
  void EcrireReception(uint32_t Connexion, int32_t Taille, int32_t Recu);
  void LibererReception(uint32_t Connexion);

 private:
  TClientTcp* Client(uint32_t Connexion) const { return FClients ? FClients->Client(Connexion) : nullptr; }

  TTableClientsTcp* FClients = nullptr;
  TEcritureClient FEcriture;
};

}  // namespace kz

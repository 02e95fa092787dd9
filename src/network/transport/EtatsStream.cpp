/*
 * Gives access by connection number to the transfer state held in the client records, with
 * parallel methods for the sending and receiving sides. Creer and Liberer act on the record's
 * stream, Lire takes a snapshot, and Ecrire stores the two counters through a modified copy of the
 * record.
 */
#include "network/transport/EtatsStream.h"

namespace kz {

void TEtatsStream::CreerEnvoi(uint32_t Connexion) {
  if (TClientTcp* C = Client(Connexion)) C->CreerStreamEnvoi();
}

bool TEtatsStream::LireEnvoi(uint32_t Connexion, TEtatStreamEnvoi& Etat) const {
  const TClientTcp* C = Client(Connexion);
  if (!C) return false;
  const TypeConnexionClient& V = C->Valeurs();
  // The values are copies but the stream pointer is borrowed: it must not be kept past the next
  // CreerEnvoi or LibererEnvoi for this connection.
  Etat = {C->StreamEnvoi(), V.CodeUtilisateur, V.TailleStreamEnvoi, V.PositionStreamEnvoi};
  return true;
}

void TEtatsStream::EcrireEnvoi(uint32_t Connexion, int32_t Taille, int32_t Position) {
  const TClientTcp* C = Client(Connexion);
  if (!C) return;
  TypeConnexionClient V = C->Valeurs();
  V.TailleStreamEnvoi = Taille;
  V.PositionStreamEnvoi = Position;
  // When FEcriture is set it replaces the direct write, so the function given must store the
  // record itself or the new counters are lost.
  if (FEcriture)
    FEcriture(V);
  else
    FClients->Ecrire(V);
}

void TEtatsStream::LibererEnvoi(uint32_t Connexion) {
  if (TClientTcp* C = Client(Connexion)) C->LibererStreamEnvoi();
}

void TEtatsStream::CreerReception(uint32_t Connexion) {
  if (TClientTcp* C = Client(Connexion)) C->CreerStreamReception();
}

bool TEtatsStream::LireReception(uint32_t Connexion, TEtatStreamReception& Etat) const {
  const TClientTcp* C = Client(Connexion);
  if (!C) return false;
  const TypeConnexionClient& V = C->Valeurs();
  Etat = {C->StreamReception(), V.CodeUtilisateur, V.TailleStreamReception, V.RecuStreamReception};
  return true;
}

void TEtatsStream::EcrireReception(uint32_t Connexion, int32_t Taille, int32_t Recu) {
  const TClientTcp* C = Client(Connexion);
  if (!C) return;
  TypeConnexionClient V = C->Valeurs();
  V.TailleStreamReception = Taille;
  V.RecuStreamReception = Recu;
  if (FEcriture)
    FEcriture(V);
  else
    FClients->Ecrire(V);
}

void TEtatsStream::LibererReception(uint32_t Connexion) {
  if (TClientTcp* C = Client(Connexion)) C->LibererStreamReception();
}

}  // namespace kz

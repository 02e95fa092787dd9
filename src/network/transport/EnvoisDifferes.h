#pragma once
// The frames the TCP server has decided to send but not yet built: each is an order record and the
// connections it goes to (with each one's send setting as it stood when the record was sent), in the
// order the server sent them. Preparer deflates and enciphers the whole list at once on the network's
// pool of workers and answers the frames, still in that order, for the server to queue on its
// connections as it would have queued them one by one.
//
// Nothing here touches a connection, a socket or the client table: the workers see the records, the
// settings copied into them and their own cipher object (one per worker, so that each keeps its key
// schedules for itself; the calling thread uses the communication's). When a test replaced the communication's random
// source, the envelopes are made on the calling thread in order with the communication's own cipher, so that they are
// what they were before (the deflate still runs on the pool).
//
// Main thread only (Preparer runs the workers and returns once they are done).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/transport/Cryptageclientserveur.h"
#include "platform/rtl/PoolTravailleurs.h"
#include "platform/rtl/System.h"

namespace kz {

struct TDestinataireDiffere {
  uint32_t Connexion = 0;
  // The socket the connection had when the record was sent: a frame never goes to another one.
  uint64_t NumeroSocket = 0;
  TypeParametresCryptage Envoi;
  // Filled by Preparer: the frame as this connection receives it (empty for mode 1: the envelope's
  // frame itself).
  std::vector<uint8_t> Trame;
};

struct TEnvoiDiffere {
  std::vector<uint8_t> Enregistrement;
  std::vector<TDestinataireDiffere> Destinataires;
  // A frame for several connections (a broadcast): it is not held back by the batch.
  bool Diffusion = false;
  // Filled by Preparer: the deflated frame; False when it could not be built (nothing is sent then,
  // as without the pool).
  std::vector<uint8_t> Trame;
  bool Construite = false;
  // The frame as Destinataire I receives it.
  const std::vector<uint8_t>& TrameDe(std::size_t I) const {
    return Destinataires[I].Envoi.EstAES() ? Destinataires[I].Trame : Trame;
  }
};

class TEnvoisDifferes {
 public:
  TEnvoisDifferes() = default;
  TEnvoisDifferes(const TEnvoisDifferes&) = delete;
  TEnvoisDifferes& operator=(const TEnvoisDifferes&) = delete;

  // The list waits for Preparer once it holds this many records or bytes.
  static constexpr std::size_t MaximumEnvois = 256;
  static constexpr std::size_t MaximumOctets = 1 << 20;
  // Fewer records and envelopes than these are built on the calling thread: waking the workers
  // would cost more.
  static constexpr std::size_t MinimumEnvoisPool = 3;
  static constexpr std::size_t MinimumEnveloppesPool = 16;

  void Ajouter(std::vector<uint8_t> Enregistrement, std::vector<TDestinataireDiffere> Destinataires, bool Diffusion);
  bool Vide() const { return FEnvois.empty(); }
  bool Plein() const { return FEnvois.size() >= MaximumEnvois || FOctets >= MaximumOctets; }

  // Builds every frame of the list (Pool null: on this thread) and answers them in the order they were
  // added; the list is empty afterwards. Crypteur: the communication's.
  std::vector<TEnvoiDiffere> Preparer(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur);

 private:
  std::vector<TEnvoiDiffere> FEnvois;
  std::size_t FOctets = 0;
  std::vector<TPtr<TClassCryptageClientServeur>> FCrypteurs;
};

}  // namespace kz

#pragma once
// TBufferDynamique: the first-in first-out byte queue of the transport.
//
// Every TCP connection holds two (bytes received and not yet cut into frames; bytes the socket did not
// take yet), every UDP peer one. Appended bytes are kept in chunks: a large piece is a chunk of its
// own, never copied again; a small one joins the last chunk while that one is below
// TailleFusionMorceaux and not read past, so that a frame trickling in a byte at a time costs about
// its own size, not a chunk (and its bookkeeping) per byte. A
// reader sets a save point, reads ahead, then either commits (the bytes read are released) or rolls
// back (they will be read again): this is how the frame reader waits for a frame to be complete.
//
// Lifetime: reference counted, because a socket event may hold a queue while the connection owning it
// goes away. Create with Create<TBufferDynamique>() (count 1); every holder keeps a TReferenceFile (the
// owner the one made with the queue, anyone else one from ReferenceSur), which gives its reference
// back when it goes; the last one frees the queue. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/Socket.h"
#include "platform/rtl/System.h"

namespace kz {

class TBufferDynamique : public TObject {
  KZ_CLASSE(TBufferDynamique, TObject)
 public:
  // The largest piece handed to a socket at once.
  static constexpr int32_t TaillePieceSocket = 1024;
  // Pieces are joined into chunks of up to this many bytes.
  static constexpr std::size_t TailleFusionMorceaux = 4096;

  TBufferDynamique() = default;
  ~TBufferDynamique() override = default;

  int32_t References() const { return FReferences; }
  void AjouterReference() { ++FReferences; }
  // Drops one reference; at 0 or below the queue is freed. REQUIRES: made by Create<TBufferDynamique>.
  void RelacherReference();

  // Appends a copy of the bytes as one chunk; nothing for Taille 0. Always True.
  bool Ajouter(const void* Donnees, std::size_t Taille);
  // Copies Taille bytes out and moves past them, crossing chunks. False, and nothing moves, when
  // fewer bytes are available.
  bool Lire(void* Destination, std::size_t Taille);
  std::size_t TailleDisponible() const { return FDisponible; }
  bool EstVide() const { return FCourant == FMorceaux.size(); }
  // The chunks held (read ones included until released).
  std::size_t NombreMorceaux() const { return FMorceaux.size() - FDebut; }

  // The reading position becomes the save point. Chunks read before it are released.
  void PoserPointDeSauvegarde();
  // Reading goes back to the save point, which is dropped. Without a save point nothing moves.
  void RevenirAuPointDeSauvegarde();
  // Releases the chunks read entirely; the save point is dropped.
  void Valider();
  // Releases every chunk: empty, no save point.
  void Vider();

  // Appends what the socket has received as one chunk. False when the socket reports nothing waiting;
  // True otherwise, also when the read fails (nothing is queued then).
  bool LireSocket(ISocket& Socket);
  // Hands the queue to the socket in pieces of at most Piece bytes (1024 by default) until it takes a
  // piece short; the bytes it did not take stay queued, in order. Always True.
  bool EcrireSocket(ISocket& Socket, std::size_t Piece = TaillePieceSocket);

 private:
  void Avancer(std::size_t Taille);
  // Releases the chunks read before FCourant, which becomes the front.
  void LibererLus();
  // Queues the bytes: joined to the last chunk when they fit (see the head of this file), else moved
  // in as a chunk of their own.
  void Empiler(std::vector<uint8_t>&& Morceau);

  int32_t FReferences = 1;
  // FDebut indexes the front chunk: the save point's chunk when there is one; the slots before it
  // hold released (empty) chunks, dropped in one move once they are half the list. FCourant indexes
  // the chunk where reading stands; FMorceaux.size() when everything was read. An empty queue holds
  // no memory: most connections are idle, and a queue of each direction is kept per connection.
  std::vector<std::vector<uint8_t>> FMorceaux;
  std::size_t FDebut = 0;
  std::size_t FCourant = 0;
  std::size_t FPosition = 0;
  int64_t FPositionSauvee = -1;
  std::size_t FDisponible = 0;
  // What was available at the save point, plus what came since: going back costs nothing, whatever the
  // number of chunks (a frame trickling in a byte at a time is looked at after every read).
  std::size_t FDisponibleSauve = 0;
};

// A reference held on a queue: given back (RelacherReference) when the holder goes.
struct TRelacherReference {
  void operator()(TBufferDynamique* File) const {
    if (File) File->RelacherReference();
  }
};
using TReferenceFile = std::unique_ptr<TBufferDynamique, TRelacherReference>;

// A reference of one's own on a queue that another holder keeps alive now.
inline TReferenceFile ReferenceSur(TBufferDynamique& File) {
  File.AjouterReference();
  return TReferenceFile(&File);
}

}  // namespace kz

#pragma once
// The frames the TCP server has decided to send but not yet built: each is an order record and the
// connections it goes to (with each one's send setting as it stood when the record was sent), in the
// order the server sent them. Preparer deflates and enciphers the whole list at once on the network's
// pool of workers and answers the frames, still in that order, for the server to queue on its
// connections as it would have queued them one by one. A long run of records (a dump) is built while
// the server goes on: Relayer hands each full list to the workers without waiting (up to
// MaximumListesLancees at a time) and answers the frames of the lists handed before it that are
// built; Preparer answers those still on the workers before the others.
//
// Nothing here touches a connection, a socket or the client table: the workers see the records, the
// settings copied into them and a cipher object of the slot they run on, which keeps its key schedules
// for itself. When a test replaced the communication's random source, the envelopes are made on the
// calling thread in order with the communication's own cipher, so that they are what they were before
// (the deflate still runs on the pool).
//
// One thread at a time, the loop that drives the pool under the driver number given at construction
// (the main loop's is 0): every round is handed under it. The cipher objects are this list's own, one
// per worker and one for that driver's slot (TObjetsEmplacements): another loop's lists, whose rounds
// run on the same workers, use theirs. While a list is on the workers, they own it: nothing here is
// read or changed before it is collected (by Relayer, Preparer or the destructor).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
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
  // The connection's socket was on its way to or from its network loop: the owner counts there the
  // frames it still waits for.
  bool EnRoute = false;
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
  // Conducteur: the driver number under which the owner's loop hands its rounds to the pool.
  explicit TEnvoisDifferes(std::size_t Conducteur = 0) : FCrypteurs(Conducteur) {}
  // Waits for the lists still on the workers (their frames are dropped).
  ~TEnvoisDifferes();
  TEnvoisDifferes(const TEnvoisDifferes&) = delete;
  TEnvoisDifferes& operator=(const TEnvoisDifferes&) = delete;

  // The list waits for Preparer once it holds this many records or bytes.
  static constexpr std::size_t MaximumEnvois = 256;
  static constexpr std::size_t MaximumOctets = 1 << 20;
  // A list is built on the calling thread unless it holds at least MinimumEnvoisPool records of
  // MinimumOctetsPool bytes in all, or MinimumEnveloppesPool envelopes; a second round of envelopes
  // likewise. Waking the workers costs more than it saves on a login's answers (6 to 16 records of a
  // few KiB): a round of a few empty tasks costs the caller 4 to 27 us (median; 53 us at the 90th
  // percentile) on this kind of machine under load, the workers' own wake-ups come on top, and a
  // record's level-9 deflate and envelope take about 47 us per KiB (codec.envoi.1KiB). Measured with
  // the benchmark (one client, load 35 to 40 on 8 cores): 1,753 handshakes per second with a 2 KiB
  // threshold, 1,895 with 16 KiB, 1,648 with none; at 64 clients 4,877 and 5,195 against 4,280 (a
  // turn gathers several clients' answers, which still go to the workers).
  static constexpr std::size_t MinimumEnvoisPool = 3;
  static constexpr std::size_t MinimumOctetsPool = 16 * 1024;
  static constexpr std::size_t MinimumEnveloppesPool = 16;
  // Lists on the workers at most, and their records' bytes: beyond, Relayer waits for the oldest. A
  // worker the system leaves aside for a while holds up its list; the main thread goes on meanwhile.
  static constexpr std::size_t MaximumListesLancees = 16;
  static constexpr std::size_t MaximumOctetsLances = 4 << 20;
  // Records (and as many frame buffers) kept for reuse at most.
  static constexpr std::size_t MaximumReserve = 4 * MaximumEnvois;

  // A record to send: its recipients are added to it with AjouterDestinataire, at once.
  TEnvoiDiffere& Ajouter(std::span<const uint8_t> Enregistrement, bool Diffusion);
  void AjouterDestinataire(TEnvoiDiffere& Envoi, uint32_t Connexion, uint64_t NumeroSocket,
                           const TypeParametresCryptage& Parametres);
  // Takes back records answered by Preparer or Relayer once their frames are queued: their buffers
  // serve the next records (a dump would otherwise allocate and free a few per record, the frames on
  // the workers and the frees here).
  void Recycler(std::vector<TEnvoiDiffere> Envois);
  // No record waits: none added since the last Preparer, none on the workers.
  bool Vide() const { return FEnvois.empty() && FLancees.empty(); }
  // The list being filled is full.
  bool Plein() const { return FEnvois.size() >= MaximumEnvois || FOctets >= MaximumOctets; }

  // Builds every frame left (Pool null: on this thread) and answers them in the order they were added:
  // first those of the lists on the workers, then those added since. Nothing is left afterwards.
  // Crypteur: the communication's.
  std::vector<TEnvoiDiffere> Preparer(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur);
  // Hands the list being filled to the workers and returns without waiting for it; answers the frames
  // of the lists handed before it that the workers have finished (and of the oldest, waited for, when
  // too many are on the workers), in the order they were added. The caller queues them before
  // anything else reaches the connections. Crypteur: the communication's; it must outlive the lists
  // handed.
  // ALaFin: called once the workers have built the list (any thread: see TPoolTravailleurs::Lancer),
  // so that its owner collects it (Recolter) without waiting for its next record.
  std::vector<TEnvoiDiffere> Relayer(TPoolTravailleurs& Pool, TClassCryptageClientServeur& Crypteur,
                                     std::function<void()> ALaFin = {});
  // Answers the frames of the lists on the workers that are built, oldest first, up to the first
  // still on them; waits for none. The caller queues them before anything else reaches the connections.
  std::vector<TEnvoiDiffere> Recolter(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur) {
    return FinirLancees(Pool, Crypteur, 0);
  }
  // Lists are on the workers.
  bool Lancees() const { return !FLancees.empty(); }
  // The records added since the last Preparer are enough work for the workers: Preparer would build
  // them there.
  bool PourLePool() const;

 private:
  // A list being built: its records, each one's digest (for several recipients), and the round that
  // deflates them (null once collected, or when built on this thread).
  struct TListe {
    std::vector<TEnvoiDiffere> Envois;
    std::vector<std::array<uint8_t, 16>> Condenses;
    std::shared_ptr<TPoolTravailleurs::TTour> Tour;
    // A replaced random source: the envelopes are made on the calling thread, in order, at the end.
    bool EnOrdre = false;
    // The bytes of its records.
    std::size_t Octets = 0;
  };
  // Starts the first round of Liste (deflates, digests, the envelopes of records with few recipients):
  // launched on Pool when Lancee, otherwise run to its end (Pool null: here).
  void Commencer(TListe& Liste, TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur, bool Lancee,
                 std::function<void()> ALaFin = {});
  // Collects Liste's round and makes what is left: the envelopes made in order, and those of the
  // records with many recipients (a second round). Answers the records.
  std::vector<TEnvoiDiffere> Finir(TListe& Liste, TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur);
  // Collects the lists on the workers, oldest first: Nombre of them in any case, then those whose round
  // is done. Answers their records in order.
  std::vector<TEnvoiDiffere> FinirLancees(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur,
                                          std::size_t Nombre);

  std::vector<TEnvoiDiffere> FEnvois;
  std::size_t FOctets = 0;
  // Records and frame buffers given back, kept empty with their capacity (not beyond a few lists'
  // worth, nor buffers beyond 64 KiB); empty lists with theirs.
  std::vector<TEnvoiDiffere> FReserve;
  std::vector<std::vector<uint8_t>> FTampons;
  std::vector<std::vector<TEnvoiDiffere>> FListesLibres;
  // The lists on the workers, oldest first (a deque: a list stays where its round reads it), and the
  // bytes of their records.
  std::deque<TListe> FLancees;
  std::size_t FOctetsLances = 0;
  // The cipher objects of the slots a round may run on: each worker's and the driver's. Without a pool
  // the list is built with the communication's cipher.
  TObjetsEmplacements<TPtr<TClassCryptageClientServeur>> FCrypteurs;
};

}  // namespace kz

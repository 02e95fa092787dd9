#pragma once
// The watch of silent connections: a connection that has not sent a whole frame for a while before
// it authenticated, or that left a frame half sent and went silent, is closed. Neither may hold a
// socket, a record and its queues for ever (a scan of the port, a client that died in the middle of
// a frame, a peer that opens connections and says nothing).
//
// TSurveillanceConnexions keeps, per socket number, when the connection last completed a frame,
// when it last sent a byte, and whether its last read left part of a frame waiting; the TCP server
// feeds it and asks it, at each tick of its timer, which connections are due (DecisionInactivite).
// Times are the monotonic milliseconds of HorlogeCourante(). Main thread only.
//
// It also keeps what waits in the input of the connections that have not identified (the server
// tells it at each read), and their total: past a budget, the connections silent longest are closed
// (ConnexionsAFermer), so that peers which proved nothing cannot hold the controller's memory with
// frames they never finish.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/CatalogueParametres.h"

namespace kz {

struct TActiviteConnexion {
  int64_t DerniereTrame = 0;  // acceptance, then each read that completed at least one frame
  int64_t DernierOctet = 0;   // acceptance, then each read
  bool TrameIncomplete = false;
  // What waits in its input after its last read, counted while it has not identified (0 otherwise).
  std::size_t EnAttente = 0;
};

enum TypeDecisionInactivite : uint8_t {
  DI_Garder,
  // To be asked whether the connection authenticated: it completed no frame for the delay.
  DI_VerifierAuthentification,
  DI_FermerNonAuthentifiee,  // no whole frame for the delay, and not authenticated
  DI_FermerTrameIncomplete,  // part of a frame waiting, and nothing received for the delay
};

// The decision for one connection. Authentifiee is asked only after DI_VerifierAuthentification:
// pass nullptr first, then the answer.
TypeDecisionInactivite DecisionInactivite(const TActiviteConnexion& Activite, int64_t Maintenant, int64_t DelaiMs,
                                          const bool* Authentifiee);

// The connections (by socket number) to close so that what waits in the input of the connections that
// have not identified, Total, comes down to Cible at most: among those holding some, the ones holding
// part of a frame first, each group silent longest first (its last byte the oldest), then in the order
// they came (socket numbers grow). Empty when Total is within Cible.
std::vector<uint64_t> ConnexionsAFermer(std::vector<std::pair<uint64_t, TActiviteConnexion>> Candidates,
                                        std::size_t Total, std::size_t Cible);

class TSurveillanceConnexions {
 public:
  // The setting's default, a minute: long enough for any login, short enough not to pile up dead
  // connections.
  static constexpr int32_t DelaiParDefautMs = CatalogueParametres::DelaiConnexionSilencieuse.Defaut * 1000;
  // What the connections that have not identified may leave in their inputs, all together: 256 of
  // their largest frames (TailleMaxTrameNonIdentifiee) held unfinished. A login's frames are whole
  // within a read or two, so the peers that come near it hold parts of frames they do not finish.
  static constexpr std::size_t BudgetEntree = 1024 * 1024;
  // Past the budget, connections are closed until this much is left: the next ones are closed only
  // after a quarter of the budget came again.
  static constexpr std::size_t CibleEntree = BudgetEntree / 4 * 3;

  int32_t DelaiMs() const { return FDelaiMs; }
  void SetDelaiMs(int32_t Valeur) { FDelaiMs = Valeur > 0 ? Valeur : DelaiParDefautMs; }

  void Accepter(uint64_t Socket, int64_t Maintenant);
  // A read: whether it completed a frame, whether bytes of an incomplete one wait, and what waits in
  // its input if it counts (the connection has not identified; 0 otherwise).
  void Lecture(uint64_t Socket, int64_t Maintenant, bool TrameComplete, bool TrameIncomplete,
               std::size_t EnAttente = 0);
  // What waited in the connection's input was dropped (it is being closed).
  void AbandonnerEntree(uint64_t Socket);
  // The connection completed its login steps (or is checked again later): its silence counts from now.
  void Relancer(uint64_t Socket, int64_t Maintenant);
  void Retirer(uint64_t Socket);
  void Vider() {
    FActivites.clear();
    FEnAttente = 0;
  }
  std::size_t Nombre() const { return FActivites.size(); }
  // What waits in the inputs of the connections that have not identified, all together.
  std::size_t EnAttente() const { return FEnAttente; }
  // The connections to close to come down to CibleEntree, once the total is past BudgetEntree (empty
  // otherwise).
  std::vector<uint64_t> AuDelaDuBudget() const;

  // The sockets whose decision is not DI_Garder, with their decision before authentication is known.
  std::vector<std::pair<uint64_t, TypeDecisionInactivite>> Echeances(int64_t Maintenant) const;
  const TActiviteConnexion* Activite(uint64_t Socket) const;

 private:
  void Compter(TActiviteConnexion& Activite, std::size_t EnAttente);

  int32_t FDelaiMs = DelaiParDefautMs;
  std::unordered_map<uint64_t, TActiviteConnexion> FActivites;
  std::size_t FEnAttente = 0;
};

}  // namespace kz

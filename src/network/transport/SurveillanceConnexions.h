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

class TSurveillanceConnexions {
 public:
  // The setting's default, a minute: long enough for any login, short enough not to pile up dead
  // connections.
  static constexpr int32_t DelaiParDefautMs = CatalogueParametres::DelaiConnexionSilencieuse.Defaut * 1000;

  int32_t DelaiMs() const { return FDelaiMs; }
  void SetDelaiMs(int32_t Valeur) { FDelaiMs = Valeur > 0 ? Valeur : DelaiParDefautMs; }

  void Accepter(uint64_t Socket, int64_t Maintenant);
  // A read: whether it completed a frame, and whether bytes of an incomplete one wait.
  void Lecture(uint64_t Socket, int64_t Maintenant, bool TrameComplete, bool TrameIncomplete);
  // The connection completed its login steps (or is checked again later): its silence counts from now.
  void Relancer(uint64_t Socket, int64_t Maintenant);
  void Retirer(uint64_t Socket);
  void Vider() { FActivites.clear(); }
  std::size_t Nombre() const { return FActivites.size(); }

  // The sockets whose decision is not DI_Garder, with their decision before authentication is known.
  std::vector<std::pair<uint64_t, TypeDecisionInactivite>> Echeances(int64_t Maintenant) const;
  const TActiviteConnexion* Activite(uint64_t Socket) const;

 private:
  int32_t FDelaiMs = DelaiParDefautMs;
  std::unordered_map<uint64_t, TActiviteConnexion> FActivites;
};

}  // namespace kz

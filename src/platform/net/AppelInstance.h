#pragma once
// The running desktop instance's ear for a second start: a local stream socket of the user's session,
// named after the single-instance lock, on which a second start by the same user asks it to bring its
// window forward. Nothing else travels: the request is the five bytes "LEVER" and a line feed, the
// answer "OK" and a line feed; anything else is dropped unanswered.
//
// The socket is $XDG_RUNTIME_DIR/<Nom> when that variable names an existing folder (the session's
// private folder, mode 0700; the socket itself is made 0600), else the abstract name
// "kz-<uid>-<Nom>". Either way a connection is served only when its peer runs under the listener's
// own user id (SO_PEERCRED): another user's request is closed at once. A name that would not fit a
// socket address (or holds a "/") is refused.
//
// Main thread only (the loop's thread), except DemanderLever, which any thread may call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/Descripteur.h"

namespace kz {

class TEcouteInstance {
 public:
  // Listens in Boucle; Lever runs on the loop's thread for each valid request, before the answer.
  TEcouteInstance(IBoucleEvenements& Boucle, const std::string& Nom, std::function<void()> Lever);
  // Stops listening, closes the connections and removes the socket file.
  ~TEcouteInstance();
  TEcouteInstance(const TEcouteInstance&) = delete;
  TEcouteInstance& operator=(const TEcouteInstance&) = delete;

  // False when the socket could not be made (the instance is then simply not reachable).
  bool Ecoute() const { return FEcoute.Valide(); }

 private:
  struct TConnexion;
  void Accepter();
  void Lire(TConnexion* C);
  void Fermer(TConnexion* C);

  IBoucleEvenements& FBoucle;
  std::function<void()> FLever;
  TDescripteur FEcoute;
  TIdentifiantSurveillance FSurveillance = 0;
  std::string FFichier;  // the socket file to remove, empty for an abstract name
  std::vector<std::unique_ptr<TConnexion>> FConnexions;
};

// Asks the instance listening on Nom to bring its window forward and waits, at most DelaiMs
// milliseconds, for its answer: True when it answered "OK". False at once when nobody listens.
bool DemanderLever(const std::string& Nom, int32_t DelaiMs);

}  // namespace kz

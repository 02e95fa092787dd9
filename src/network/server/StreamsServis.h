#pragma once
// The streams a component serves, and the long processing they hold: one per connection with a
// prepared stream announced, given back by its acknowledgement or when the connection goes, so that
// a peer can neither switch the verification service back on early nor keep it off by leaving. The
// first stream served switches the verification service off; the last one given back switches it on
// again when it was on.
//
// Main thread only.
#include <cstdint>
#include <set>

namespace kz {

class TStreamsServis {
 public:
  int32_t Compteur() const { return FCompteur; }
  // A stream was announced to that connection; a second one (which replaced the first) is still one.
  void Servi(uint32_t Connexion);
  // Gives back the stream served to that connection, when there is one.
  bool Rendre(uint32_t Connexion);
  // +1 or -1 on the count, never below 0, switching the verification service as above.
  void Ajuster(int32_t Delta);

 private:
  std::set<uint32_t> FConnexions;
  int32_t FCompteur = 0;
  bool FActiviteVerificationSauvee = false;
};

}  // namespace kz

/*
 * Carries bytes and the close from the server's thread to a connection's loop, and holds each
 * loop's table of connections. An addition that answers true asks for a notice, and later ones
 * ride on it until Prendre empties the box. The box is shared under its lock; the table needs
 * none, being thread-local.
 */
#include "network/transport/ConnexionsBoucle.h"

namespace kz {

bool TBoiteEnvoi::Ajouter(std::span<const uint8_t> Octets) {
  const TGardeVerrou Garde(FVerrou);
  if (!FFermeture) FOctets.insert(FOctets.end(), Octets.begin(), Octets.end());
  // Two additions before a Prendre answer true, then false: one notice covers both.
  return !std::exchange(FAvis, true) && !FRendue;
}

bool TBoiteEnvoi::Fermer(std::span<const uint8_t> Reste) {
  const TGardeVerrou Garde(FVerrou);
  if (!FFermeture) FOctets.insert(FOctets.end(), Reste.begin(), Reste.end());
  FFermeture = true;
  return !std::exchange(FAvis, true) && !FRendue;
}

void TBoiteEnvoi::Couper() {
  const TGardeVerrou Garde(FVerrou);
  // The swap frees the storage too, which clear() would keep.
  std::vector<uint8_t>().swap(FOctets);
  FFermeture = true;
  FCoupure = true;
}

void TBoiteEnvoi::AvisPerdu() {
  const TGardeVerrou Garde(FVerrou);
  // Otherwise later additions would answer false until a Prendre.
  FAvis = false;
}

void TBoiteEnvoi::Rendue() {
  const TGardeVerrou Garde(FVerrou);
  FRendue = true;
}

TBoiteEnvoi::TContenu TBoiteEnvoi::Prendre() {
  const TGardeVerrou Garde(FVerrou);
  // Cleared under the same lock as the take, so an addition is either in this content or asks for
  // a new notice. The close flags stay set for later calls.
  FAvis = false;
  return {std::exchange(FOctets, {}), FFermeture, FCoupure};
}

void TBoiteEnvoi::DefinirBlackListe(std::shared_ptr<const TInstantaneBlackListe> Instantane) {
  const TGardeVerrou Garde(FVerrou);
  FBlackListe = std::move(Instantane);
}

std::shared_ptr<const TInstantaneBlackListe> TBoiteEnvoi::BlackListe() {
  const TGardeVerrou Garde(FVerrou);
  return FBlackListe;
}

TClassCryptageClientServeur& TConnexionsBoucle::Crypteur() {
  if (!FCrypteur) FCrypteur.reset(Create<TClassCryptageClientServeur>());
  return *FCrypteur;
}

TConnexionsBoucle& TConnexionsBoucle::DuThread() {
  thread_local TConnexionsBoucle Connexions;
  return Connexions;
}

TConnexionsBoucle::TConnexion& TConnexionsBoucle::Ajouter(ISocketClientTcp& Socket,
                                                          std::shared_ptr<TBoiteEnvoi> Boite) {
  auto Connexion = std::make_unique<TConnexion>();
  Connexion->Socket = &Socket;
  Connexion->Genre = Boite->Service.Genre;
  Connexion->Boite = std::move(Boite);
  // The returned reference survives a rehash; a number already present loses its old state.
  return *(FConnexions[Socket.Numero()] = std::move(Connexion));
}

TConnexionsBoucle::TConnexion* TConnexionsBoucle::Connexion(uint64_t NumeroSocket) {
  const auto It = FConnexions.find(NumeroSocket);
  return It == FConnexions.end() ? nullptr : It->second.get();
}

std::unique_ptr<TConnexionsBoucle::TConnexion> TConnexionsBoucle::Retirer(uint64_t NumeroSocket) {
  const auto It = FConnexions.find(NumeroSocket);
  if (It == FConnexions.end()) return nullptr;
  // Moved out before the erase, so the state outlives its entry.
  std::unique_ptr<TConnexion> Connexion = std::move(It->second);
  FConnexions.erase(It);
  return Connexion;
}

}  // namespace kz

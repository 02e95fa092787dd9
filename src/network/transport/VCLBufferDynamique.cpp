#include "network/transport/VCLBufferDynamique.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBufferDynamique)

void TBufferDynamique::RelacherReference() {
  if (--FReferences <= 0) Free();
}

bool TBufferDynamique::Ajouter(const void* Donnees, std::size_t Taille) {
  if (Taille == 0) return true;
  const auto* Octets = static_cast<const uint8_t*>(Donnees);
  Empiler(std::vector<uint8_t>(Octets, Octets + Taille));
  return true;
}

void TBufferDynamique::Empiler(std::vector<uint8_t>&& Morceau) {
  const std::size_t Taille = Morceau.size();
  // The last chunk may grow while reading has not gone past it: positions and the save point stay
  // valid, since bytes only join its end. When everything was read, FCourant already indexes the slot
  // a new chunk takes (offset 0).
  if (FCourant < FMorceaux.size() && FMorceaux.back().size() + Taille <= TailleFusionMorceaux)
    FMorceaux.back().insert(FMorceaux.back().end(), Morceau.begin(), Morceau.end());
  else
    FMorceaux.push_back(std::move(Morceau));
  FDisponible += Taille;
  if (FPositionSauvee >= 0) FDisponibleSauve += Taille;
}

void TBufferDynamique::Avancer(std::size_t Taille) {
  FPosition += Taille;
  FDisponible -= Taille;
  if (FPosition == FMorceaux[FCourant].size()) {
    ++FCourant;
    FPosition = 0;
  }
}

bool TBufferDynamique::Lire(void* Destination, std::size_t Taille) {
  if (Taille > FDisponible) return false;
  auto* Sortie = static_cast<uint8_t*>(Destination);
  while (Taille > 0) {
    const std::vector<uint8_t>& Morceau = FMorceaux[FCourant];
    const std::size_t Part = std::min(Taille, Morceau.size() - FPosition);
    std::memcpy(Sortie, Morceau.data() + FPosition, Part);
    Sortie += Part;
    Taille -= Part;
    Avancer(Part);
  }
  return true;
}

void TBufferDynamique::LibererLus() {
  if (FCourant == FMorceaux.size()) {
    FMorceaux.clear();
    FDebut = FCourant = 0;
    return;
  }
  for (std::size_t I = FDebut; I < FCourant; ++I) std::vector<uint8_t>().swap(FMorceaux[I]);
  FDebut = FCourant;
  // A long queue drained a piece at a time moves its remaining chunks once per halving, not per chunk.
  if (FDebut * 2 >= FMorceaux.size()) {
    FMorceaux.erase(FMorceaux.begin(), FMorceaux.begin() + static_cast<std::ptrdiff_t>(FDebut));
    FCourant -= FDebut;
    FDebut = 0;
  }
}

void TBufferDynamique::PoserPointDeSauvegarde() {
  // Nothing can go back before the save point, so the chunks read before it are released now.
  LibererLus();
  FPositionSauvee = static_cast<int64_t>(FPosition);
  FDisponibleSauve = FDisponible;
}

void TBufferDynamique::RevenirAuPointDeSauvegarde() {
  if (FPositionSauvee < 0) return;
  FCourant = FDebut;
  FPosition = static_cast<std::size_t>(FPositionSauvee);
  FPositionSauvee = -1;
  FDisponible = FDisponibleSauve;
}

void TBufferDynamique::Valider() {
  LibererLus();
  FPositionSauvee = -1;
}

void TBufferDynamique::Vider() {
  FMorceaux.clear();
  FDebut = FCourant = 0;
  FPosition = 0;
  FPositionSauvee = -1;
  FDisponible = 0;
}

bool TBufferDynamique::LireSocket(ISocket& Socket) {
  const int32_t Attente = Socket.OctetsEnAttente();
  if (Attente <= 0) return false;
  std::vector<uint8_t> Morceau(static_cast<std::size_t>(Attente));
  const int32_t Lus = Socket.Recevoir(Morceau.data(), Attente);
  if (Lus <= 0) return true;
  Morceau.resize(static_cast<std::size_t>(std::min(Lus, Attente)));
  Empiler(std::move(Morceau));
  return true;
}

bool TBufferDynamique::EcrireSocket(ISocket& Socket, std::size_t Piece) {
  // Pieces of the usual size are copied on the stack; larger ones into one buffer for the call.
  uint8_t Pile[TaillePieceSocket];
  std::vector<uint8_t> Tas;
  Piece = std::max<std::size_t>(Piece, 1);
  if (Piece > sizeof Pile) Tas.resize(std::min(Piece, FDisponible));
  uint8_t* Travail = Tas.empty() ? Pile : Tas.data();
  const std::size_t TailleTravail = Tas.empty() ? std::min(Piece, sizeof Pile) : Tas.size();
  for (;;) {
    const auto Taille = static_cast<int32_t>(std::min(FDisponible, TailleTravail));
    if (Taille == 0) break;
    PoserPointDeSauvegarde();
    Lire(Travail, static_cast<std::size_t>(Taille));
    const int32_t Envoyes = Socket.Envoyer(Travail, Taille);
    if (Envoyes >= Taille) {  // a socket never takes more than it was given
      Valider();
      continue;
    }
    RevenirAuPointDeSauvegarde();
    if (Envoyes > 0) {
      PoserPointDeSauvegarde();
      Lire(Travail, static_cast<std::size_t>(Envoyes));
      Valider();
    }
    break;
  }
  return true;
}

}  // namespace kz

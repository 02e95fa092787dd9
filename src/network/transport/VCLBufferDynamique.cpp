#include "network/transport/VCLBufferDynamique.h"

#include <algorithm>
#include <cstring>

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBufferDynamique)

void TBufferDynamique::RelacherReference() {
  if (--FReferences <= 0) Free();
}

bool TBufferDynamique::Ajouter(const void* Donnees, std::size_t Taille) {
  if (Taille == 0) return true;
  const auto* Octets = static_cast<const uint8_t*>(Donnees);
  // When everything was read, FCourant already indexes the slot the new chunk takes (offset 0).
  FMorceaux.emplace_back(Octets, Octets + Taille);
  FDisponible += Taille;
  return true;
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

void TBufferDynamique::RecalculerDisponible() {
  FDisponible = 0;
  for (std::size_t i = FCourant; i < FMorceaux.size(); ++i) FDisponible += FMorceaux[i].size();
  FDisponible -= FPosition;
}

void TBufferDynamique::PoserPointDeSauvegarde() {
  // Nothing can go back before the save point, so the chunks read before it are released now.
  FMorceaux.erase(FMorceaux.begin(), FMorceaux.begin() + static_cast<std::ptrdiff_t>(FCourant));
  FCourant = 0;
  FPositionSauvee = static_cast<int64_t>(FPosition);
}

void TBufferDynamique::RevenirAuPointDeSauvegarde() {
  if (FPositionSauvee < 0) return;
  FCourant = 0;
  FPosition = static_cast<std::size_t>(FPositionSauvee);
  FPositionSauvee = -1;
  RecalculerDisponible();
}

void TBufferDynamique::Valider() {
  FMorceaux.erase(FMorceaux.begin(), FMorceaux.begin() + static_cast<std::ptrdiff_t>(FCourant));
  FCourant = 0;
  FPositionSauvee = -1;
}

void TBufferDynamique::Vider() {
  FMorceaux.clear();
  FCourant = 0;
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
  FDisponible += Morceau.size();
  FMorceaux.push_back(std::move(Morceau));
  return true;
}

bool TBufferDynamique::EcrireSocket(ISocket& Socket) {
  uint8_t Travail[TaillePieceSocket];
  for (;;) {
    const auto Taille = static_cast<int32_t>(std::min<std::size_t>(FDisponible, TaillePieceSocket));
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

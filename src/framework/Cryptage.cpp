#include "framework/Cryptage.h"

#include <algorithm>
#include <limits>

#include "framework/NombreAleatoire.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TZoneEncryption)

namespace {

// Zone's bytes XORed with the generator seeded by Cle, two bytes per draw.
void Brouiller(std::string_view Cle, char* Zone, std::size_t Taille) {
  TNombreAleatoire::Initialiser(Cle);
  std::size_t I = 0;
  for (; I + 1 < Taille; I += 2) {
    const uint16_t Tirage = TNombreAleatoire::Suivant();
    Zone[I] = static_cast<char>(static_cast<uint8_t>(Zone[I]) ^ (Tirage & 0xFF));
    Zone[I + 1] = static_cast<char>(static_cast<uint8_t>(Zone[I + 1]) ^ (Tirage >> 8));
  }
  if (I < Taille) {
    const uint16_t Tirage = TNombreAleatoire::Suivant();
    Zone[I] = static_cast<char>(static_cast<uint8_t>(Zone[I]) ^ (Tirage & 0xFF));
  }
}

}  // namespace

void TZoneEncryption::Crypter(std::string& Zone) const { Brouiller(FCle, Zone.data(), Zone.size()); }

void TZoneEncryption::Crypter(TStream* Flux) const {
  const int64_t Taille = Flux->GetSize();
  // A single read or write of the platform's streams moves at most MaxInt bytes.
  if (Taille > std::numeric_limits<int32_t>::max()) throw EStreamError("Flux trop grand pour être crypté");
  std::string Zone(static_cast<std::size_t>(Taille), '\0');
  Flux->SetPosition(0);
  if (Taille > 0) Flux->ReadBuffer(Zone.data(), static_cast<int32_t>(Taille));
  Crypter(Zone);
  Flux->SetPosition(0);
  if (Taille > 0) Flux->WriteBuffer(Zone.data(), static_cast<int32_t>(Taille));
}

KZ_IMPLEMENTER_CLASSE(TEncryption)

void TEncryption::Crypter(std::string_view Texte, uint16_t n, std::string& Resultat) {
  // Resultat may be the storage Texte views.
  std::string Sortie(Texte);
  Crypter(Sortie, n);
  Resultat = std::move(Sortie);
}

void TEncryption::Crypter(std::string& Texte, uint16_t n) {
  const std::size_t LongueurCle = std::min<std::size_t>(n, Texte.size());
  Brouiller(std::string_view(Texte).substr(0, LongueurCle), Texte.data() + LongueurCle, Texte.size() - LongueurCle);
}

}  // namespace kz

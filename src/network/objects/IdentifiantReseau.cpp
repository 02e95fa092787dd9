#include "network/objects/IdentifiantReseau.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace kz {

namespace {

int64_t EntierSigne(const uint8_t* Octets) {
  uint64_t Valeur = 0;
  for (int K = 7; K >= 0; --K) Valeur = (Valeur << 8) | Octets[K];
  return static_cast<int64_t>(Valeur);
}

// The registry, null before the first registration and after finalisation.
TAssociationIdentifiantObject*& Registre() {
  static TAssociationIdentifiantObject* Association = nullptr;
  return Association;
}

}  // namespace

TGUID IdentifiantDepuisOctets(const uint8_t* O) {
  TGUID G;
  G.D1 = static_cast<uint32_t>(O[0]) | static_cast<uint32_t>(O[1]) << 8 | static_cast<uint32_t>(O[2]) << 16 |
         static_cast<uint32_t>(O[3]) << 24;
  G.D2 = static_cast<uint16_t>(O[4] | O[5] << 8);
  G.D3 = static_cast<uint16_t>(O[6] | O[7] << 8);
  for (int K = 0; K < 8; ++K) G.D4[K] = O[8 + K];
  return G;
}

TGUID CreerIdentifiant() {
  uint8_t Octets[16];
  std::size_t Lus = 0;
  while (Lus < sizeof Octets) {
    const ssize_t N = ::getrandom(Octets + Lus, sizeof Octets - Lus, 0);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) throw EOSError(std::string("Source aléatoire indisponible : ") + std::strerror(errno));
    Lus += static_cast<std::size_t>(N);
  }
  // Version 4 (random) and the standard variant, as the system's GUID generator makes them; these
  // bits also keep the result away from the null identifier.
  Octets[7] = static_cast<uint8_t>((Octets[7] & 0x0F) | 0x40);
  Octets[8] = static_cast<uint8_t>((Octets[8] & 0x3F) | 0x80);
  return IdentifiantDepuisOctets(Octets);
}

void EcrireIdentifiant(IFormatter* Formatter, const TGUID& Identifiant) {
  const auto Octets = Identifiant.Octets();
  Formatter->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
}

void LireIdentifiant(IFormatter* Formatter, TGUID& Identifiant) {
  auto Octets = Identifiant.Octets();
  if (Formatter->LireTampon(Octets.data(), static_cast<int32_t>(Octets.size())) == 16)
    Identifiant = IdentifiantDepuisOctets(Octets.data());
}

int ComparerIdentifiants(const TGUID& A, const TGUID& B) {
  const auto OA = A.Octets(), OB = B.Octets();
  for (int Moitie = 0; Moitie < 2; ++Moitie) {
    const int64_t a = EntierSigne(OA.data() + 8 * Moitie), b = EntierSigne(OB.data() + 8 * Moitie);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// --- TGestionnaireIdentificationReseau

KZ_IMPLEMENTER_CLASSE(TAssociationIdentifiantObject)
KZ_IMPLEMENTER_CLASSE(TGestionnaireIdentificationReseau)

bool TGestionnaireIdentificationReseau::Enregistrer(TObject* Objet) {
  auto* ObjetReseau = Supports<IObjetReseau>(Objet);
  if (!ObjetReseau) return false;
  if (!Registre()) {
    Registre() = Create<TAssociationIdentifiantObject>();
    TClasseFinalisable::Enregistrer<TGestionnaireIdentificationReseau>();
  }
  TGUID Identifiant;
  ObjetReseau->GetIdentifiant(Identifiant);
  if (EstIdentifiantNul(Identifiant)) {
    Identifiant = CreerIdentifiant();
    ObjetReseau->SetIdentifiant(Identifiant);
  }
  Registre()->Associer(Identifiant, Objet);
  return true;
}

bool TGestionnaireIdentificationReseau::Retirer(TObject* Objet) {
  if (!Registre()) return false;
  auto* ObjetReseau = Supports<IObjetReseau>(Objet);
  if (!ObjetReseau) return false;
  TGUID Identifiant;
  ObjetReseau->GetIdentifiant(Identifiant);
  if (EstIdentifiantNul(Identifiant)) return false;
  bool Retire = false;
  if (Registre()->Valeur(Identifiant) == Objet) {
    Registre()->Associer(Identifiant, nullptr);
    Retire = true;
  }
  ObjetReseau->SetIdentifiant(IdentifiantNul);
  return Retire;
}

TObject* TGestionnaireIdentificationReseau::Trouver(const TGUID& Identifiant) {
  return Registre() ? Registre()->Valeur(Identifiant) : nullptr;
}

void TGestionnaireIdentificationReseau::Finaliser() { FreeAndNil(Registre()); }

int32_t TGestionnaireIdentificationReseau::Nombre() { return Registre() ? Registre()->NombreAssociations() : 0; }

}  // namespace kz

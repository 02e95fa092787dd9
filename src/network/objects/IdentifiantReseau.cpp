/*
 * Makes, transfers and orders 16-byte identifiers, and keeps the map from an identifier to its
 * live object. The manager's methods share the pointer held by Registre(): Enregistrer creates the
 * map on demand, and the others accept its absence. An object must be withdrawn while it still
 * carries the identifier it was registered under, since that is the key to its entry.
 */
#include "network/objects/IdentifiantReseau.h"

#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

// The registry, null before the first registration and after finalisation.
TAssociationIdentifiantObject*& Registre() {
  // Returned by reference so that Enregistrer can fill the pointer and Finaliser can reset it.
  static TAssociationIdentifiantObject* Association = nullptr;
  return Association;
}

}  // namespace

// O must point to at least 16 bytes. The first three fields are little-endian: bytes 01 02 03 04
// give D1 = 0x04030201, while D4 is copied byte by byte.
TGUID IdentifiantDepuisOctets(const uint8_t* O) {
  const std::span<const uint8_t> Octets(O, 16);
  TGUID G;
  G.D1 = LireU32A(Octets, 0);
  G.D2 = LireU16A(Octets, 4);
  G.D3 = LireU16A(Octets, 6);
  for (int K = 0; K < 8; ++K) G.D4[K] = Octets[8 + K];
  return G;
}

TGUID CreerIdentifiant() {
  uint8_t Octets[16];
  TirerOctetsAleatoires(Octets);
  // Version 4 (random) and the standard variant, as the system's GUID generator makes them; these
  // bits also keep the result away from the null identifier.
  Octets[7] = static_cast<uint8_t>((Octets[7] & 0x0F) | 0x40);
  // This byte ends up between 0x80 and 0xBF: 0xFF becomes 0xBF, 0x00 becomes 0x80.
  Octets[8] = static_cast<uint8_t>((Octets[8] & 0x3F) | 0x80);
  return IdentifiantDepuisOctets(Octets);
}

void EcrireIdentifiant(IFormatter* Formatter, const TGUID& Identifiant) {
  const auto Octets = Identifiant.Octets();
  Formatter->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
}

void LireIdentifiant(IFormatter* Formatter, TGUID& Identifiant) {
  // Reading goes to a local buffer, so a short read spoils only that buffer.
  auto Octets = Identifiant.Octets();
  if (Formatter->LireTampon(Octets.data(), static_cast<int32_t>(Octets.size())) == 16)
    Identifiant = IdentifiantDepuisOctets(Octets.data());
}

int ComparerIdentifiants(const TGUID& A, const TGUID& B) {
  const auto OA = A.Octets(), OB = B.Octets();
  for (int Moitie = 0; Moitie < 2; ++Moitie) {
    // The halves are signed: one made of eight 0xFF bytes is -1 and sorts before one made of
    // zeros. The second half counts only when the first ones are equal.
    const int64_t a = LireI64A(OA, 8 * Moitie), b = LireI64A(OB, 8 * Moitie);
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
    // The object must learn its new identifier; otherwise Retirer would see a null one and leave
    // the entry behind.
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
  // Another object may have been registered under this identifier since; its entry must survive
  // the departure of the former holder.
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

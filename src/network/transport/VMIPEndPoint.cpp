/*
 * Turns an address and port into a socket address or text, and carries them through a formatter.
 * Deserialiser reads the fields in the order Serialiser writes them, after the inherited data, and
 * both swap the port's bytes.
 */
#include "network/transport/VMIPEndPoint.h"

#include <array>

#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TIPEndPoint)

sockaddr_in TIPEndPoint::VersSockAddr() const {
  sockaddr_in Resultat{};
  Resultat.sin_family = Famille();
  Resultat.sin_port = PortVersReseau(FPort);
  Resultat.sin_addr.s_addr = FAdresse.Adresse();
  return Resultat;
}

std::string TIPEndPoint::VersTexte() const { return FAdresse.VersTexte() + ':' + std::to_string(FPort); }

// The values are composed byte by byte so that the stream holds the same bytes on any host.
void TIPEndPoint::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  const auto& O = FAdresse.Octets();
  Formatter->EcrireCardinal(LireU32A(O, 0));
  // Port 8080 (0x1F90) is handed over as 0x901F, so that its low byte, 1F, goes out first.
  if (Famille() == TIPAddress::FamilleIPv4)
    Formatter->EcrireWord(static_cast<uint16_t>((FPort >> 8) | (FPort & 0xFF) << 8));
}

void TIPEndPoint::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  uint32_t Valeur = 0;
  if (Formatter->LireCardinal(Valeur) != 4) return;
  std::array<uint8_t, 4> Octets{};
  EcrireU32A(Octets, 0, Valeur);
  const TIPAddress Adresse(Octets);
  uint16_t Port = 0;
  if (Adresse.Famille() == TIPAddress::FamilleIPv4) {
    uint16_t Reseau = 0;
    if (Formatter->LireWord(Reseau) != 2) return;
    Port = static_cast<uint16_t>((Reseau >> 8) | (Reseau & 0xFF) << 8);
  }
  // Both fields change only after the last read succeeded, so a short stream cannot pair a new
  // address with the old port.
  FAdresse = Adresse;
  FPort = Port;
}

}  // namespace kz

#include "network/transport/VMIPEndPoint.h"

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
  Formatter->EcrireCardinal(uint32_t{O[0]} | uint32_t{O[1]} << 8 | uint32_t{O[2]} << 16 | uint32_t{O[3]} << 24);
  if (Famille() == TIPAddress::FamilleIPv4)
    Formatter->EcrireWord(static_cast<uint16_t>((FPort >> 8) | (FPort & 0xFF) << 8));
}

void TIPEndPoint::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  uint32_t Valeur = 0;
  if (Formatter->LireCardinal(Valeur) != 4) return;
  const TIPAddress Adresse({static_cast<uint8_t>(Valeur), static_cast<uint8_t>(Valeur >> 8),
                            static_cast<uint8_t>(Valeur >> 16), static_cast<uint8_t>(Valeur >> 24)});
  uint16_t Port = 0;
  if (Adresse.Famille() == TIPAddress::FamilleIPv4) {
    uint16_t Reseau = 0;
    if (Formatter->LireWord(Reseau) != 2) return;
    Port = static_cast<uint16_t>((Reseau >> 8) | (Reseau & 0xFF) << 8);
  }
  FAdresse = Adresse;
  FPort = Port;
}

}  // namespace kz

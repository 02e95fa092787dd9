/*
 * Converts IPv4 addresses and ports between dotted text, four octets, the 16-byte record and
 * sockaddr_in. AdresseDepuisTexte and EstAdresseIpValide share the strict reader LireQuatreOctets,
 * while DecomposerAdresseIp cuts part by part and accepts larger values; both ways rest on
 * LireDecimal. Addresses are copied as bytes, not shifted, so the first octet stays first in
 * memory on any host.
 */
#include "network/transport/VMIPAddress.h"

#include <cstring>

#include "platform/net/Sockets.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

std::array<uint8_t, TailleAdresseSocket> EncoderAdresseSocket(const sockaddr_in& Adresse) {
  // The braces zero the array, which gives the last eight bytes of the record their zeros without
  // a write.
  std::array<uint8_t, TailleAdresseSocket> Octets{};
  EcrireU16A(Octets, 0, Adresse.sin_family);
  // Port and address are already in network order in memory: their bytes go out as they lie.
  std::memcpy(&Octets[2], &Adresse.sin_port, 2);
  std::memcpy(&Octets[4], &Adresse.sin_addr.s_addr, 4);
  return Octets;
}

sockaddr_in DecoderAdresseSocket(std::span<const uint8_t> Octets) {
  TLecteurOctets L(Octets);
  sockaddr_in Adresse{};
  Adresse.sin_family = static_cast<sa_family_t>(L.LireU16());
  L.LireDans({reinterpret_cast<uint8_t*>(&Adresse.sin_port), 2});
  L.LireDans({reinterpret_cast<uint8_t*>(&Adresse.sin_addr.s_addr), 4});
  // Skipping the padding still requires it to be there: a record cut after the address is refused
  // although every useful field was read.
  L.Sauter(8);
  return Adresse;
}

namespace {

bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at least one digit, any number of leading zeros. Saturates above Plafond.
bool LireDecimal(std::string_view Texte, int64_t Plafond, int64_t& Valeur) {
  // Without this test the empty part in "1..2.3" would read as 0.
  if (Texte.empty()) return false;
  Valeur = 0;
  for (char c : Texte) {
    if (!EstChiffre(c)) return false;
    Valeur = Valeur * 10 + (c - '0');
    // With Plafond 255, "2559" goes 2, 25, 255, 2559 and is held at 256. Further digits give at
    // least 2560 and come back to 256, so a long text cannot overflow and stays above the limit
    // for the caller to see.
    if (Valeur > Plafond) Valeur = Plafond + 1;
  }
  return true;
}

// On False, Octets may already hold the first parts, so it is to be used only after True.
bool LireQuatreOctets(std::string_view Texte, std::array<uint8_t, 4>& Octets) {
  for (int i = 0; i < 4; ++i) {
    const std::size_t Point = Texte.find('.');
    // The first three parts must end at a dot and the last must not: "1.2.3" fails at i = 2, and
    // "1.2.3.4.5" at i = 3, where the rest "4.5" still has one.
    if ((i < 3) != (Point != std::string_view::npos)) return false;
    int64_t Valeur;
    if (!LireDecimal(Texte.substr(0, Point), 255, Valeur) || Valeur > 255) return false;
    Octets[i] = static_cast<uint8_t>(Valeur);
    if (i < 3) Texte.remove_prefix(Point + 1);
  }
  return true;
}

}  // namespace

TIPAddress::TIPAddress(uint32_t Adresse) { std::memcpy(FOctets.data(), &Adresse, 4); }

uint32_t TIPAddress::Adresse() const {
  uint32_t Valeur;
  std::memcpy(&Valeur, FOctets.data(), 4);
  return Valeur;
}

std::string TIPAddress::VersTexte() const {
  sockaddr_in Adresse{};
  Adresse.sin_family = AF_INET;
  std::memcpy(&Adresse.sin_addr.s_addr, FOctets.data(), 4);
  return TexteAdresse(Adresse);
}

TIPAddress AdresseQuelconque() { return TIPAddress(); }
TIPAddress AdresseDiffusion() { return TIPAddress::DepuisOctets(255, 255, 255, 255); }
TIPAddress AdresseBoucleLocale() { return TIPAddress::DepuisOctets(127, 0, 0, 1); }

std::optional<TIPAddress> AdresseDepuisTexte(std::string_view Texte) {
  std::string SansBlancs;
  for (char c : Texte)
    if (c != ' ') SansBlancs += c;
  std::array<uint8_t, 4> Octets;
  if (!LireQuatreOctets(SansBlancs, Octets)) return std::nullopt;
  return TIPAddress(Octets);
}

bool EstAdresseIpValide(std::string_view Texte) {
  std::array<uint8_t, 4> Octets;
  return LireQuatreOctets(Texte, Octets);
}

void DecomposerAdresseIp(std::string_view Texte, int32_t& A, int32_t& B, int32_t& C, int32_t& D) {
  std::string Reste(Texte);
  int32_t* Parties[4] = {&A, &B, &C, &D};
  // Each part is stored as soon as it converts: "1.2.x.4" sets A to 1 and B to 2 before the
  // exception. Whatever follows a fourth dot stays in Reste and is ignored.
  for (int32_t* Partie : Parties) {
    std::string Jeton;
    ExtraireJetonIp(Reste, '.', Jeton);
    int64_t Valeur;
    if (!LireDecimal(Jeton, INT32_MAX, Valeur) || Valeur > INT32_MAX)
      throw EConvertError("'" + Jeton + "' is not a valid integer value");
    *Partie = static_cast<int32_t>(Valeur);
  }
}

void ExtraireJetonIp(std::string& Texte, char Separateur, std::string& Jeton) {
  const std::size_t Position = Texte.find(Separateur);
  if (Position == std::string::npos) {
    Jeton = std::move(Texte);
    // A moved-from string has no guaranteed content, so it is emptied explicitly; the next
    // extraction then yields an empty part.
    Texte.clear();
    return;
  }
  Jeton = Texte.substr(0, Position);
  Texte.erase(0, Position + 1);
}

uint16_t PortVersReseau(uint16_t Port) {
  // Port 8080 (0x1F90) is laid out as 1F then 90 whatever the host's own order; PortVersHote reads
  // the two bytes back the same way.
  uint8_t Octets[2] = {static_cast<uint8_t>(Port >> 8), static_cast<uint8_t>(Port & 0xFF)};
  uint16_t Valeur;
  std::memcpy(&Valeur, Octets, 2);
  return Valeur;
}

uint16_t PortVersHote(uint16_t Port) {
  uint8_t Octets[2];
  std::memcpy(Octets, &Port, 2);
  return static_cast<uint16_t>((Octets[0] << 8) | Octets[1]);
}

}  // namespace kz

#pragma once
// TIPAddress: the IPv4 address value the communications, the black lists and the screens pass
// around, with the conversions between dotted text and address.
//
// One rule for dotted text everywhere (AdresseDepuisTexte, EstAdresseIpValide, DecomposerAdresseIp):
// an address is four decimal numbers separated by three dots. Leading zeros are allowed and do not
// change the base: "010.000.000.001" is 10.0.0.1, never an octal 8.0.0.1. The shorthand forms some
// socket libraries accept ("10.1", a single number, hexadecimal parts) are not addresses here.
//
// TIPAddress is a small value: copy it freely.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kz {

class TIPAddress {
 public:
  static constexpr uint16_t FamilleIPv4 = 2;

  // 0.0.0.0
  TIPAddress() = default;
  // Adresse as the socket functions hold it (in_addr.s_addr: the first octet in the lowest byte
  // in memory).
  explicit TIPAddress(uint32_t Adresse);
  explicit TIPAddress(const std::array<uint8_t, 4>& Octets) : FOctets(Octets) {}
  static TIPAddress DepuisOctets(uint8_t A, uint8_t B, uint8_t C, uint8_t D) { return TIPAddress({A, B, C, D}); }

  // The network-order value, as in_addr.s_addr holds it.
  uint32_t Adresse() const;
  uint16_t Famille() const { return FamilleIPv4; }
  const std::array<uint8_t, 4>& Octets() const { return FOctets; }

  // "a.b.c.d", without leading zeros.
  std::string VersTexte() const;
  // The first octet is 127.
  bool EstBoucleLocale() const { return FOctets[0] == 127; }

  friend bool operator==(const TIPAddress&, const TIPAddress&) = default;

 private:
  std::array<uint8_t, 4> FOctets{};
};

// The 16-byte address record of the record tables, the user directory's file and the protocol trace:
// the family (u16, little-endian), the port and the four address bytes in network order, as they lie
// in a sockaddr_in, then eight zeros. The decoder takes the first 16 bytes (EReadError when fewer)
// and ignores the zeros.
constexpr std::size_t TailleAdresseSocket = 16;
std::array<uint8_t, TailleAdresseSocket> EncoderAdresseSocket(const sockaddr_in& Adresse);
sockaddr_in DecoderAdresseSocket(std::span<const uint8_t> Octets);

TIPAddress AdresseQuelconque();    // 0.0.0.0
TIPAddress AdresseDiffusion();     // 255.255.255.255
TIPAddress AdresseBoucleLocale();  // 127.0.0.1

// The address of a text with every blank (' ') removed, or none when it is not a dotted address.
std::optional<TIPAddress> AdresseDepuisTexte(std::string_view Texte);

// True when the text is exactly four decimal numbers, each of at least one digit and below 256,
// separated by three dots; no blanks or signs.
bool EstAdresseIpValide(std::string_view Texte);

// Cuts the text at the dots and converts the first four parts, first octet first. A part that is
// not a decimal number (including an empty or missing part) raises EConvertError "'%s' is not a
// valid integer value". Values are not limited to 255.
void DecomposerAdresseIp(std::string_view Texte, int32_t& A, int32_t& B, int32_t& C, int32_t& D);

// Jeton := the text before the first Separateur and Texte := what follows it; without the separator,
// Jeton := the whole text and Texte := "".
void ExtraireJetonIp(std::string& Texte, char Separateur, std::string& Jeton);

// 16-bit conversions between host and network byte order.
uint16_t PortVersReseau(uint16_t Port);
uint16_t PortVersHote(uint16_t Port);

}  // namespace kz

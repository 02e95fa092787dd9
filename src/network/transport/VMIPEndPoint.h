#pragma once
// TIPEndPoint: an IPv4 address and a port, serialisable, from which the socket address of a UDP
// broadcast is built. Its class name is registered at module start so that a stream can re-create it.
//
// Serialised data (after the inherited data): the address as a Cardinal whose little-endian bytes
// are the four octets in order (the network-order value unchanged), then, for family 2, the port as a
// Word in network byte order (high byte first on the wire). Six bytes in all.
#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "framework/Serialisation.h"
#include "network/transport/VMIPAddress.h"

namespace kz {

class TIPEndPoint : public TCustomSerializable {
  KZ_CLASSE(TIPEndPoint, TCustomSerializable)
 public:
  // The blank state a stream fills: 0.0.0.0, port 0.
  TIPEndPoint() = default;
  // Copies the address value.
  TIPEndPoint(const TIPAddress& Adresse, uint16_t Port) : FAdresse(Adresse), FPort(Port) {}
  // Adresse as in_addr.s_addr holds it.
  TIPEndPoint(uint32_t Adresse, uint16_t Port) : FAdresse(Adresse), FPort(Port) {}

  const TIPAddress& Adresse() const { return FAdresse; }
  // Host byte order.
  uint16_t Port() const { return FPort; }
  uint16_t Famille() const { return FAdresse.Famille(); }

  // The 16-byte socket address: family 2, the port in network order, the address, zeros.
  sockaddr_in VersSockAddr() const;
  // "a.b.c.d:port"
  std::string VersTexte() const;

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  // A short read (the formatter's LectureIncomplete) leaves the address and port unchanged.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  TIPAddress FAdresse;
  uint16_t FPort = 0;
};

}  // namespace kz

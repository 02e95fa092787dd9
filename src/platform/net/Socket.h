#pragma once
// ISocket: a connected stream socket as the transport sees it — the four calls the byte queue and the
// frame writer make, and nothing else.
//
// This is deliberately the smallest contract the transport needs today. Connection objects that own
// a descriptor of Sockets.h and are driven by the event loop implement it when the TCP communication
// is built; tests implement it with a scripted fake.
//
// Thread rules: a socket is used from the event loop's thread only.
#include <cstdint>

namespace kz {

class ISocket {
 public:
  static constexpr int32_t ErreurSocket = -1;

  virtual ~ISocket() = default;

  // True when the handle is valid and the connection is established. Nothing is given to a socket
  // that is not connected.
  virtual bool Connecte() const = 0;
  // The number of received bytes to read now; 0 or less when there are none. A socket may answer fewer
  // than wait: the rest comes at its next read event.
  virtual int32_t OctetsEnAttente() = 0;
  // Reads at most Taille bytes into Destination. Answers the count read (possibly fewer than asked),
  // or ErreurSocket. REQUIRES: Destination holds Taille bytes, Taille > 0.
  virtual int32_t Recevoir(uint8_t* Destination, int32_t Taille) = 0;
  // Hands at most Taille bytes to the system without blocking. Answers the count taken (0 when the
  // socket would block), or ErreurSocket; never raises. REQUIRES: Taille > 0.
  virtual int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) = 0;
};

}  // namespace kz

#pragma once
// The scripted stream socket of the tests: records every piece it is given and takes as much of each
// as the script says; serves reads from a byte string. TSocketFactice is the plain one; the TCP
// server's scripted client sockets (SocketsTcpFactices.h) are the same socket with a number, an address
// and a close.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/net/Socket.h"

namespace kz::test {

// Interface: ISocket or an interface derived from it.
template <class Interface>
class TSocketScripte : public Interface {
 public:
  bool EstConnecte = true;
  // One entry per call of Envoyer: how many bytes it takes (ErreurSocket for an error). When the
  // script is exhausted, every piece is taken whole, unless Bloque is set (nothing is taken).
  std::deque<int32_t> Script;
  bool Bloque = false;
  std::vector<int32_t> Pieces;  // sizes offered, in order
  std::vector<uint8_t> Envoye;  // bytes taken, in order

  std::vector<uint8_t> ARecevoir;  // bytes waiting to be read
  int32_t LimiteLecture = -1;      // when >= 0, a read gives at most this many bytes
  bool ErreurLecture = false;

  bool Connecte() const override { return EstConnecte; }

  int32_t OctetsEnAttente() override { return static_cast<int32_t>(ARecevoir.size()); }

  int32_t Recevoir(uint8_t* Destination, int32_t Taille) override {
    if (ErreurLecture) return ISocket::ErreurSocket;
    int32_t N = std::min<int32_t>(Taille, static_cast<int32_t>(ARecevoir.size()));
    if (LimiteLecture >= 0) N = std::min(N, LimiteLecture);
    std::memcpy(Destination, ARecevoir.data(), static_cast<size_t>(N));
    ARecevoir.erase(ARecevoir.begin(), ARecevoir.begin() + N);
    return N;
  }

  // A socket no longer connected takes nothing and records nothing.
  int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) override {
    if (!EstConnecte) return 0;
    Pieces.push_back(Taille);
    int32_t Pris = Bloque ? 0 : Taille;
    if (!Script.empty()) {
      Pris = Script.front();
      Script.pop_front();
      if (Pris == ISocket::ErreurSocket) return ISocket::ErreurSocket;
      Pris = std::min(Pris, Taille);
    }
    Envoye.insert(Envoye.end(), Donnees, Donnees + Pris);
    return Pris;
  }
};

using TSocketFactice = TSocketScripte<ISocket>;

}  // namespace kz::test

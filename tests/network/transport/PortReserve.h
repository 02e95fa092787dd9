#pragma once
// Ports of the tests: one reserved for a test's whole life, shared by every test program.
#include <cstdint>

#include "platform/rtl/Descripteur.h"

namespace kz::essai {

// A port of that kind (SOCK_STREAM, SOCK_DGRAM) reserved on this machine for as long as the object
// lives, for a program the test starts and that binds the port itself (several times, if it is
// restarted). No other socket can take it meanwhile: it lies below the system's range of ephemeral
// ports, so no bind to port 0 and no outgoing connection of any process is given it, and the
// reservation holds an exclusive lock on a file of its own in "/tmp/kz-ports", so no other test
// program that reserves ports picks it. It was free when reserved (a bind to it succeeded).
class TPortReserve {
 public:
  explicit TPortReserve(int Genre);
  TPortReserve(const TPortReserve&) = delete;
  TPortReserve& operator=(const TPortReserve&) = delete;
  uint16_t Port() const { return FPort; }

 private:
  TDescripteur FVerrou;
  uint16_t FPort = 0;
};

}  // namespace kz::essai

/*
 * Fills buffers with random bytes from the kernel, either directly or through a per-thread reserve
 * that is refilled by the direct path. No state is shared between threads, so no lock is needed.
 */
#include "platform/os/SourceAleatoire.h"

#include <string.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

void TirerOctetsAleatoires(std::span<uint8_t> Octets) {
  std::size_t Lus = 0;
  while (Lus < Octets.size()) {
    // With flags 0 the call blocks until the kernel's source is initialised, and it may return
    // fewer bytes than asked, hence the loop.
    const ssize_t N = ::getrandom(Octets.data() + Lus, Octets.size() - Lus, 0);
    if (N < 0) {
      if (errno == EINTR) continue;
      throw EOSError(std::string("Source aléatoire du système indisponible : ") + SysErrorMessage(errno));
    }
    Lus += static_cast<std::size_t>(N);
  }
}

void AttendreSourceAleatoire() {
  uint8_t Octet = 0;
  TirerOctetsAleatoires({&Octet, 1});
  ::explicit_bzero(&Octet, sizeof Octet);
}

namespace {

struct TReserveAleatoire {
  std::array<uint8_t, 4096> Octets{};
  // Starting at the end marks the reserve as empty, so the first request fills it.
  std::size_t Position = Octets.size();
  ~TReserveAleatoire() { ::explicit_bzero(Octets.data(), Octets.size()); }
};

}  // namespace

void TirerOctetsAleatoiresEnReserve(std::span<uint8_t> Octets) {
  thread_local TReserveAleatoire Reserve;
  while (!Octets.empty()) {
    if (Reserve.Position == Reserve.Octets.size()) {
      // Position moves only after a successful fill: if this throws, the reserve still counts as
      // empty and the next call tries again.
      TirerOctetsAleatoires(Reserve.Octets);
      Reserve.Position = 0;
    }
    // A request for 100 bytes at Position 4090 takes the last 6, refills, then takes 94.
    const std::size_t N = std::min(Octets.size(), Reserve.Octets.size() - Reserve.Position);
    uint8_t* Source = Reserve.Octets.data() + Reserve.Position;
    std::memcpy(Octets.data(), Source, N);
    std::memset(Source, 0, N);
    Reserve.Position += N;
    Octets = Octets.subspan(N);
  }
}

}  // namespace kz

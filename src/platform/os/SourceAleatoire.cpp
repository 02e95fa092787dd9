#include "platform/os/SourceAleatoire.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/rtl/SysUtils.h"

namespace kz {

void TirerOctetsAleatoires(std::span<uint8_t> Octets) {
  std::size_t Lus = 0;
  while (Lus < Octets.size()) {
    const ssize_t N = ::getrandom(Octets.data() + Lus, Octets.size() - Lus, 0);
    if (N < 0) {
      if (errno == EINTR) continue;
      throw EOSError(std::string("Source aléatoire du système indisponible : ") + std::strerror(errno));
    }
    Lus += static_cast<std::size_t>(N);
  }
}

}  // namespace kz

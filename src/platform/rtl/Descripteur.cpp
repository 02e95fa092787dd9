/*
 * Closes a held descriptor, or replaces it with another owner's, emptying the giver so nothing is
 * closed twice.
 */
#include "platform/rtl/Descripteur.h"

#include <unistd.h>

namespace kz {

TDescripteur& TDescripteur::operator=(TDescripteur&& Autre) noexcept {
  if (this != &Autre) {
    Fermer();
    FFd = Autre.Liberer();
  }
  return *this;
}

bool TDescripteur::Fermer() {
  const int Fd = Liberer();
  return Fd < 0 || ::close(Fd) == 0;
}

}  // namespace kz

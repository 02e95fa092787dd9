/*
 * Tells whether a path leads to a directory by following it with stat.
 */
#include "framework/VMDirectory.h"

#include <sys/stat.h>

#include "platform/os/Repertoires.h"

namespace kz {

bool TDirectory::Existe(const std::string& Chemin) {
  struct stat Etat;
  return !Chemin.empty() && ::stat(CheminVersSysteme(Chemin).c_str(), &Etat) == 0 && S_ISDIR(Etat.st_mode);
}

}  // namespace kz
